/*
 * Builds an SVG document in a pugixml tree reached through a shared pointer. The constructor
 * writes the XML declaration and a root "svg" carrying the size and namespaces, and each addShape
 * appends one drawable's element to that root. Afterwards, groupElements, breakGroups or setSvg
 * can rework the root. svg_ is a handle into document_, so setSvg must repoint it after replacing
 * the root. svgString serialises the whole tree, and every writeSVG overload ends in the URL form,
 * which writes that text atomically.
 */
#include "SVGContext.h"

#include "Sketch.h"

#include <platform/Foundation/AtomicWriter.h>
#include <platform/Foundation/Describe.h>
#include <platform/Foundation/Error.h>
#include <platform/Foundation/FileWrapper.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <sstream>
#include <unordered_map>

namespace pictor {

namespace {

// The declaration is added first so it comes before the root "svg" that the constructor appends.
std::shared_ptr<pugi::xml_document> newDocument() {
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_node declaration = document->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "no";
    return document;
}

// True when the root has children and all of them are elements.
bool holdsOnlyElements(pugi::xml_node root) {
    // Both regrouping passes move the root's children wholesale; an empty root, or one holding
    // text, comments or other non-element nodes, is left untouched.
    if (!root.first_child())
        return false;
    for (pugi::xml_node child : root.children())
        if (child.type() != pugi::node_element)
            return false;
    return true;
}

// A sketch dimension as a whole number: the fraction dropped; 0 when it has no such value.
std::int64_t wholeNumber(double value) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    // NaN, infinities and values outside the int64 range would make the cast undefined, so they
    // map to 0; otherwise the cast truncates toward zero, 3.7 → 3 and −2.5 → −2.
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return 0;
    return static_cast<std::int64_t>(value);
}

// The unqualified name of a type ("Rectangle" for pictor::Rectangle).
QString typeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails (status not 0) the raw name is used; free on a null result does
    // nothing.
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    const qsizetype template_ = name.indexOf(u'<');
    // The last "::" is searched backwards from the first '<', so scopes inside template arguments
    // are ignored: "pictor::DrawableBase<pictor::Rectangle>" gives
    // "DrawableBase<pictor::Rectangle>".
    const qsizetype scope = name.lastIndexOf(QStringLiteral("::"), template_ < 0 ? -1 : template_);
    return scope < 0 ? name : name.mid(scope + 2);
}

QString quoted(const QString& text) {
    return QStringLiteral("“") + text + QStringLiteral("”");
}

} // namespace

SVGContext::SVGContext(std::int64_t width, std::int64_t height, bool debug)
    : debug(debug), width_(width), height_(height), document_(newDocument()),
      svg_(document_, document_->append_child("svg")) {
    svg_.addAttribute(width, QStringLiteral("width"));
    svg_.addAttribute(height, QStringLiteral("height"));
    svg_.addAttribute(svgNamespace(), QStringLiteral("xmlns"));
    svg_.addAttribute(inkscapeNamespace(), QStringLiteral("xmlns:inkscape"));
}

SVGContext::SVGContext(const Sketch& sketch, bool debug)
    : SVGContext(wholeNumber(sketch.size().width), wholeNumber(sketch.size().height), debug) {
    // The body goes through the AnyDrawable overload, so it prints its console line.
    addShape(sketch.body());
}

void SVGContext::addShape(const AnyDrawable& shape) {
    // Checked before printing, so a drawable without an SVG form leaves neither a line nor an
    // element.
    if (!dynamic_cast<const SVGDrawable*>(&shape.get()))
        return;
    platform::printLine(QStringLiteral("Adding ") + typeName(shape.type()) +
                        QStringLiteral(" to SVG"));
    if (const std::optional<XMLElement> element = svgElement(shape.get(), debug))
        svg_.addChild(*element);
}

VisibleArea SVGContext::visibleArea() const {
    return {0, 0, double(width_), double(height_), 1};
}

void SVGContext::addShape(const SVGDrawable& shape) {
    // No cast is needed and nothing is printed; a drawable that gives no element is skipped.
    if (const std::optional<XMLElement> element = debug ? shape.debugSVG() : shape.svgElement())
        svg_.addChild(*element);
}

void SVGContext::addShapes(const SVGDrawableList& shapes) {
    for (const auto& shape : shapes)
        if (shape)
            addShape(*shape);
}

void SVGContext::setSvg(const XMLElement& root) {
    // The copy is inserted beside the old root before that is removed, so it keeps the root's
    // place after the declaration; svg_ is then repointed because its old node is gone.
    pugi::xml_node copy = document_->insert_copy_after(root.node(), svg_.node());
    document_->remove_child(svg_.node());
    svg_ = XMLElement(document_, copy);
}

void SVGContext::groupElements(SVGAttribute attribute) {
    pugi::xml_node root = svg_.node();
    if (!holdsOnlyElements(root))
        return;
    const std::string key = rawValue(attribute).toStdString();

    // Layers are kept on a side node of the same document until the root is refilled.
    pugi::xml_node holding = document_->append_child("layers");
    std::unordered_map<std::string, pugi::xml_node> layers;
    // Taking the first child each time works because append_move takes it out of the root; the
    // loop ends when the root is empty.
    while (pugi::xml_node element = root.first_child()) {
        // A missing attribute reads as the empty text, so all such elements share one layer.
        const std::string value = element.attribute(key.c_str()).value();
        // One "g" per distinct value, made at the first element with that value; later elements
        // join it in document order.
        auto [found, added] = layers.try_emplace(value);
        if (added)
            found->second = holding.append_child("g");
        found->second.append_move(element);
    }
    int number = 0;
    // Numbers follow the unordered map's iteration order, not the order in which values first
    // appeared: values "red" and "blue" may be labelled "1-red" and "2-blue" or the reverse.
    for (auto& [value, layer] : layers) {
        ++number;
        const QString label = QString::number(number) + u'-' + QString::fromStdString(value);
        // The value becomes the layer's id as it is, and that id is empty for elements without the
        // attribute.
        layer.append_attribute("id") = value.c_str();
        layer.append_attribute("inkscape:groupmode") = "layer";
        layer.append_attribute("inkscape:label") = label.toUtf8().constData();
        root.append_move(layer);
    }
    // The emptied side node is dropped so it is not saved with the document.
    document_->remove_child(holding);
}

void SVGContext::breakGroups() {
    pugi::xml_node root = svg_.node();
    if (!holdsOnlyElements(root))
        return;
    std::vector<pugi::xml_node> elements;
    // The children are listed first because a group's children are moved into the root during the
    // walk; those moved children, "g" ones included, are not in the list and are not visited, so
    // only one level is dissolved.
    for (pugi::xml_node element : root.children())
        elements.push_back(element);
    for (pugi::xml_node element : elements) {
        if (std::string_view(element.name()) == "g") {
            // Each child goes in just before its group, which keeps document order; nodes of any
            // type are moved.
            while (pugi::xml_node child = element.first_child())
                root.insert_move_before(child, element);
            root.remove_child(element);
        }
    }
}

QString SVGContext::svgString(XMLOutputOptions options) const {
    std::ostringstream out;
    // A pretty layout indents two spaces per level; format_raw writes no line breaks.
    const unsigned flags = options.prettyPrint ? pugi::format_indent : pugi::format_raw;
    document_->save(out, "  ", flags, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

void SVGContext::writeSVG(const QUrl& fileURL, XMLOutputOptions options) const {
    // Checked before any text is built or any folder is made, so a URL that is not a local file
    // writes nothing.
    if (!fileURL.isLocalFile())
        throw platform::GenericError(
            QStringLiteral("The file %1 couldn’t be saved.").arg(quoted(fileURL.toString())),
            QStringLiteral("Only files on this computer can be written."));
    const QString path = fileURL.toLocalFile();
    const QByteArray bytes = svgString(options).toUtf8();
    // The folder is made before the write, so a new subfolder such as "SVG" can be used.
    platform::createDirectory(QFileInfo(path).absolutePath());
    platform::writeAtomically(path, bytes);
}

void SVGContext::writeSVG(const QString& path, XMLOutputOptions options) const {
    // A relative path is resolved against the current folder before it becomes a file URL.
    writeSVG(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), options);
}

void SVGContext::writeSVG(const QString& name, const QUrl& folder, bool includeSubDir,
                          XMLOutputOptions options) const {
    QString path = folder.toLocalFile();
    if (includeSubDir)
        path = QDir(path).filePath(QStringLiteral("SVG"));
    path = QDir(path).filePath(name);
    // The check is case-sensitive: name "plot" in folder /out with the subfolder gives
    // /out/SVG/plot.svg, while "plot.SVG" becomes "plot.SVG.svg".
    if (!path.endsWith(QStringLiteral(".svg")))
        path += QStringLiteral(".svg");
    writeSVG(QUrl::fromLocalFile(path), options);
}

} // namespace pictor
