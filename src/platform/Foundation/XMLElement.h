#pragma once

#include "NumberText.h"

#include <QString>

#include <pugixml.hpp>

#include <concepts>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// An element of an XML tree (pugixml). Copies of an
// XMLElement refer to the same element. An element made by name owns a tree of its own;
// appending it to another element copies its subtree into that element's tree, so build an
// element completely before appending it.
class XMLElement {
public:
    explicit XMLElement(const QString& name);
    // The element `node` inside `document`, kept alive by this handle.
    XMLElement(std::shared_ptr<pugi::xml_document> document, pugi::xml_node node);

    QString name() const;

    // Replaces the value of an attribute of that name in its place, or appends the attribute.
    void setAttribute(const QString& name, const QString& value);
    std::optional<QString> attribute(const QString& name) const;
    // Attribute names in document order.
    std::vector<QString> attributeNames() const;

    // Child nodes of every kind (elements, text, comments).
    bool hasChildNodes() const;
    std::vector<XMLElement> childElements() const;
    void addChild(const XMLElement& child);

    // Attribute forms of values: a number in its shortest text (1500.0, 1e-05), an integer in
    // plain decimal, any text unchanged.
    void addAttribute(const QString& value, const QString& key) { setAttribute(key, value); }
    void addAttribute(double value, const QString& key);
    template <NonBoolIntegral Integer> void addAttribute(Integer value, const QString& key) {
        setAttribute(key, QString::number(value));
    }
    pugi::xml_node node() const { return node_; }
    const std::shared_ptr<pugi::xml_document>& document() const { return document_; }

private:
    std::shared_ptr<pugi::xml_document> document_;
    pugi::xml_node node_;
};

} // namespace platform
