#pragma once

#include <platform/Foundation/XMLElement.h>

#include <QString>

#include <vector>

namespace testsupport {

using Attributes = std::vector<QString>;

// An element's attributes as "name=value", in document order.
inline Attributes attributes(const platform::XMLElement& element) {
    Attributes list;
    for (const QString& name : element.attributeNames())
        list.push_back(name + u'=' + *element.attribute(name));
    return list;
}

} // namespace testsupport
