/*
 * Wraps pugixml nodes as handles that share ownership of their document, converting names and
 * values between QString and UTF-8 on every call. A handle made by name creates a document of its
 * own holding one root element. Handles from childElements share their parent's document pointer,
 * and addChild compares these pointers to choose between moving a node within one tree and copying
 * it into another.
 */
#include "XMLElement.h"

#include "NumberText.h"

namespace platform {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

// The node is appended to the document made just before it, so document_ must be initialized ahead
// of node_, as the member order keeps it.
XMLElement::XMLElement(const QString& name)
    : document_(std::make_shared<pugi::xml_document>()),
      node_(document_->append_child(name.toUtf8().constData())) {}

XMLElement::XMLElement(std::shared_ptr<pugi::xml_document> document, pugi::xml_node node)
    : document_(std::move(document)), node_(node) {}

QString XMLElement::name() const {
    return text(node_.name());
}

void XMLElement::setAttribute(const QString& name, const QString& value) {
    const QByteArray key = name.toUtf8();
    pugi::xml_attribute attribute = node_.attribute(key.constData());
    if (!attribute)
        attribute = node_.append_attribute(key.constData());
    attribute.set_value(value.toUtf8().constData());
}

std::optional<QString> XMLElement::attribute(const QString& name) const {
    const pugi::xml_attribute attribute = node_.attribute(name.toUtf8().constData());
    if (!attribute)
        return std::nullopt;
    return text(attribute.value());
}

std::vector<QString> XMLElement::attributeNames() const {
    std::vector<QString> names;
    for (const pugi::xml_attribute& attribute : node_.attributes())
        names.push_back(text(attribute.name()));
    return names;
}

bool XMLElement::hasChildNodes() const {
    return bool(node_.first_child());
}

std::vector<XMLElement> XMLElement::childElements() const {
    std::vector<XMLElement> children;
    for (pugi::xml_node child : node_.children())
        if (child.type() == pugi::node_element)
            children.emplace_back(document_, child);
    return children;
}

// In the same document the node is moved, so the child handle still reaches it in its new place;
// from another document it is deep-copied, and later changes made through the child do not reach
// this tree.
void XMLElement::addChild(const XMLElement& child) {
    if (child.document_ == document_)
        node_.append_move(child.node_);
    else
        node_.append_copy(child.node_);
}

void XMLElement::addAttribute(double value, const QString& key) {
    setAttribute(key, numberText(value));
}

} // namespace platform
