#pragma once

#include "AspectRatio.h"

#include <Pictor2/Color.h>
#include <Pictor2/Size.h>
#include <Pictor2/Sketch.h>

#include <QObject>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace platform {
class Encoder;
class Decoder;
class UTType;
} // namespace platform

namespace overlay {

// The root of an overlay document: the picture size with its margin, the colour behind
// everything, and the top-level frame lines. One object is shared by the document and its views;
// every change fires objectWillChange() first, then the field's own signal with the new value.
class OverlayGen : public QObject, public pictor::Sketch {
    Q_OBJECT

public:
    OverlayGen(pictor::Size size, pictor::Color backgroundColor, std::vector<AspectRatio> ratios,
               QObject* parent = nullptr);
    OverlayGen(std::int64_t width, std::int64_t height, std::int64_t margin,
               pictor::Color backgroundColor, std::vector<AspectRatio> ratios,
               QObject* parent = nullptr);

    pictor::Size size() const override { return size_; }
    const pictor::Color& backgroundColor() const { return backgroundColor_; }
    const std::vector<AspectRatio>& ratios() const { return ratios_; }

    // Each notifies, even when the value does not change.
    void setSize(const pictor::Size& size) override;
    void setBackgroundColor(pictor::Color color);
    void setRatios(std::vector<AspectRatio> ratios);
    // In-place edits: objectWillChange() once, then `edit` on the field, then the field's signal.
    template <class F> void modifySize(F&& edit) { modify(size_, &OverlayGen::sizeChanged, edit); }
    template <class F> void modifyBackgroundColor(F&& edit) {
        modify(backgroundColor_, &OverlayGen::backgroundColorChanged, edit);
    }
    template <class F> void modifyRatios(F&& edit) {
        modify(ratios_, &OverlayGen::ratiosChanged, edit);
    }

    // The overlay's drawing: the background, then every frame line with its nested ones. Each
    // read builds a new tree from the current fields and sets the layout slots.
    pictor::AnyDrawable body() const override;
    // PNG bytes of the overlay: its size cut to whole pixels, a transparent sRGB bitmap, the
    // body painted into it. Throws cgr::CoreGraphicsRenderer::RenderError.
    QByteArray render() const;

    // "overlay_16x9_4x3": "overlay_" and one item per top-level frame line, whole numbers
    // toward zero, joined by "_"; "overlay_" alone without frame lines.
    QString description() const;

    // "size", "ratios", "backgroundColor" (optional on reading, clear when absent).
    void encode(platform::Encoder& encoder) const;
    static std::unique_ptr<OverlayGen> decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("OverlayGen"); }

signals:
    void objectWillChange();
    void sizeChanged(const pictor::Size& size);
    void backgroundColorChanged(const pictor::Color& backgroundColor);
    void ratiosChanged(const std::vector<AspectRatio>& ratios);

private:
    template <class T, class Signal, class F> void modify(T& field, Signal changed, F& edit) {
        emit objectWillChange();
        T value = field;
        edit(value);
        field = std::move(value);
        emit(this->*changed)(field);
    }

    pictor::Size size_;
    pictor::Color backgroundColor_;
    std::vector<AspectRatio> ratios_;
};

// Size and frame lines; the background colour is not compared.
bool operator==(const OverlayGen& a, const OverlayGen& b);

// The document type "vistrel.aspect-ratio", also the name of the extended attribute that carries
// the document inside exported PNG files.
const platform::UTType& utTypeAspectRatio();

} // namespace overlay

// Reading a document gives a new object: PropertyListDecoder().decode<std::unique_ptr<OverlayGen>>.
template <> struct platform::Coding<std::unique_ptr<overlay::OverlayGen>> {
    static void encode(const std::unique_ptr<overlay::OverlayGen>& v, Encoder& e) { v->encode(e); }
    static std::unique_ptr<overlay::OverlayGen> decode(const Decoder& d) {
        return overlay::OverlayGen::decode(d);
    }
    static QString typeName() { return overlay::OverlayGen::codingTypeName(); }
};
