/*
 * Builds the image tab's form. Width, height and margin fields edit members of a single size
 * binding over the overlay, and the colour picker edits the background colour. The overlay's
 * sizeChanged signal drives refresh(), which makes the three fields read their values again.
 */
#include "ImageEditView.h"

#include "CustomColorPicker.h"
#include "FormSection.h"
#include "Formatters.h"

#include <KXExtensions/LabelledView.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/NumberField.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vistrels {

ImageEditView::ImageEditView(overlay::OverlayGen& overlay, QWidget* parent)
    : QWidget(parent), overlay_(overlay) {
    // Each member binding below reads the whole size and writes it back with one member replaced,
    // so every field edit calls setSize with a complete size.
    const platform::Binding<pictor::Size> size(
        [&overlay] { return overlay.size(); },
        [&overlay](const pictor::Size& value) { overlay.setSize(value); });
    // Width and height use the formatter with minimum 100; margin uses the one with minimum 0.
    width_ = numberField(dimensionFormatter(), size.member(&pictor::Size::width),
                         tr("Set the width of the image in pixels"));
    height_ = numberField(dimensionFormatter(), size.member(&pictor::Size::height),
                          tr("Set the height of the image in pixels"));
    margin_ = numberField(pixelFormatter(), size.member(&pictor::Size::margin),
                          tr("Set the margin of the image in pixels"));
    // The picker is not covered by refresh(); it is given only the binding.
    background_ = new CustomColorPicker(platform::Binding<pictor::Color>(
        [&overlay] { return overlay.backgroundColor(); },
        [&overlay](const pictor::Color& color) { overlay.setBackgroundColor(color); }));
    background_->setToolTip(tr("Set the fill color of the image."));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sectionHeader(tr("Dimensions")));
    auto* dimensions = new QHBoxLayout;
    // Top alignment keeps the fields level with the "×" label when the captions under them differ
    // in height.
    dimensions->addWidget(kx::labelled(width_, tr("Width")), 0, Qt::AlignTop);
    // The multiplication sign sits on the fields' line, above the captions.
    auto* times = new QLabel(QStringLiteral("\u00D7"));
    dimensions->addWidget(times, 0, Qt::AlignTop);
    dimensions->addWidget(kx::labelled(height_, tr("Height")), 0, Qt::AlignTop);
    dimensions->addStretch();
    layout->addLayout(dimensions);
    auto* margin = new QHBoxLayout;
    margin->addWidget(kx::labelled(margin_, tr("Margin")));
    margin->addStretch();
    layout->addLayout(margin);
    layout->addWidget(divider());
    layout->addWidget(sectionHeader(tr("Style")));
    auto* style = new QHBoxLayout;
    style->addWidget(kx::labelled(background_, tr("Background")));
    style->addStretch();
    layout->addLayout(style);
    layout->addStretch();

    // The connection is tied to this widget's lifetime, so it drops when the view is deleted, even
    // if the overlay lives on.
    connect(&overlay_, &overlay::OverlayGen::sizeChanged, this, &ImageEditView::refresh);
}

// Only the number fields are refreshed; the background colour does not change on a size change.
void ImageEditView::refresh() {
    width_->refresh();
    height_->refresh();
    margin_->refresh();
}

} // namespace vistrels
