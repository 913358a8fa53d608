#pragma once

#include "Drawable.h"
#include "SVGAttribute.h"
#include "SVGAttributeText.h"
#include "SVGDrawable.h"

#include <QString>
#include <QUrl>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace pictor {

class Sketch;

// Drawables with an SVG form, each held by a shared copy.
using SVGDrawableList = std::vector<std::shared_ptr<const SVGDrawable>>;

// How XML text is laid out.
struct XMLOutputOptions {
    // Every element on its own line, indented by its depth; otherwise all on one line.
    bool prettyPrint = true;

    static XMLOutputOptions pretty() { return {true}; }
    static XMLOutputOptions compact() { return {false}; }
};

// Builds one SVG document from drawables: each drawable's element is appended to the root
// "svg" in the order added (its debug form while `debug` is on). Drawables without an SVG form
// or without an element are passed over. The root can be sorted into Inkscape layers and
// top-level groups can be dissolved; the result is given as text or written to a file.
class SVGContext final : public DrawingContext {
public:
    static QString svgNamespace() { return QStringLiteral("http://www.w3.org/2000/svg"); }
    static QString inkscapeNamespace() {
        return QStringLiteral("http://www.inkscape.org/namespaces/inkscape");
    }

    SVGContext(std::int64_t width, std::int64_t height, bool debug);
    // Appends the element of each drawable the block gives, in order, without console lines.
    template <std::invocable Block>
    requires std::same_as<std::invoke_result_t<Block>, SVGDrawableList>
    SVGContext(std::int64_t width, std::int64_t height, bool debug, Block&& shapes)
        : SVGContext(width, height, debug) {
        addShapes(std::forward<Block>(shapes)());
    }
    // Adds each drawable the block gives, in order, with addShape(const AnyDrawable&).
    template <std::invocable Block>
    requires std::same_as<std::invoke_result_t<Block>, std::vector<AnyDrawable>>
    SVGContext(std::int64_t width, std::int64_t height, bool debug, Block&& shapes)
        : SVGContext(width, height, debug) {
        for (const AnyDrawable& shape : std::forward<Block>(shapes)())
            addShape(shape);
    }
    // The sketch's size with the fractions dropped (a size that is not finite or does not fit
    // a 64-bit integer counts as 0; the margin plays no part), then its body added once.
    SVGContext(const Sketch& sketch, bool debug);

    SVGContext(const SVGContext&) = delete;
    SVGContext& operator=(const SVGContext&) = delete;

    // The drawables as a list, in the order written.
    template <std::derived_from<SVGDrawable>... Drawables>
    static SVGDrawableList buildBlock(const Drawables&... drawables) {
        return {std::make_shared<const Drawables>(drawables)...};
    }

    // For a drawable with an SVG form: prints "Adding <type name> to SVG" to standard output,
    // then appends its element. A drawable without one is passed over silently.
    void addShape(const AnyDrawable& shape) override;
    // The document's canvas: width × height units from the origin, a unit a pixel.
    VisibleArea visibleArea() const override;
    // Appends the drawable's element, without a console line.
    void addShape(const SVGDrawable& shape);
    void addShapes(const SVGDrawableList& shapes);
    template <std::derived_from<SVGDrawable>... Drawables>
    void addShapes(const Drawables&... shapes) {
        (addShape(static_cast<const SVGDrawable&>(shapes)), ...);
    }

    // The root element. Appending to it, or changing it in place, changes the document.
    XMLElement svg() const { return svg_; }
    // Makes `root` the document's root element (its subtree is copied in).
    void setSvg(const XMLElement& root);
    std::int64_t width() const { return width_; }
    std::int64_t height() const { return height_; }
    // When true, drawables added later are asked for their debug form.
    bool debug = false;

    // Files the root's elements into one layer group per value of `attribute` (elements
    // without it under the empty text). A root without children, or with a child that is
    // not an element, stays as it is.
    void groupElements(SVGAttribute attribute);
    // Replaces each top-level "g" by its child nodes (one level only). A root without
    // children, or with a child that is not an element, stays as it is.
    void breakGroups();

    // The document around the root element, with the declaration version "1.0", encoding
    // "UTF-8", standalone "no". The root is shared, not copied.
    std::shared_ptr<pugi::xml_document> makeDoc() const { return document_; }
    // The declaration followed by the root and its content.
    QString svgString(XMLOutputOptions options = {}) const;

    // Write the document's text as UTF-8, atomically, replacing any file of that name; the
    // folder that holds the file is created first. Throw platform::Error on failure.
    void writeSVG(const QUrl& fileURL, XMLOutputOptions options = {}) const;
    // A relative path is taken from the current folder.
    void writeSVG(const QString& path, XMLOutputOptions options = {}) const;
    // The file `name` (".svg" appended unless the name already ends in exactly ".svg") in
    // `folder`, or in its subfolder "SVG" when `includeSubDir` is true.
    void writeSVG(const QString& name, const QUrl& folder, bool includeSubDir,
                  XMLOutputOptions options = {}) const;

private:
    std::int64_t width_;
    std::int64_t height_;
    std::shared_ptr<pugi::xml_document> document_;
    XMLElement svg_;
};

} // namespace pictor
