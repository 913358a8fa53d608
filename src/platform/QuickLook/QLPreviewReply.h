#pragma once

#include <platform/CoreGraphics/CGGeometry.h>

#include <functional>

namespace platform {

class CGContext;

// The answer to a preview request: a picture of `contextSize` points that its drawing function
// paints when the host asks for it. A vector reply (not a bitmap) may be drawn at any scale.
class QLPreviewReply {
public:
    // Paints the picture into a context whose user space spans the context size. May throw.
    using DrawingFunction = std::function<void(CGContext& context, QLPreviewReply& reply)>;

    QLPreviewReply(CGSize contextSize, bool isBitmap, DrawingFunction drawing)
        : contextSize_(contextSize), isBitmap_(isBitmap), drawing_(std::move(drawing)) {}

    CGSize contextSize() const { return contextSize_; }
    bool isBitmap() const { return isBitmap_; }

    // Runs the drawing function; a reply without one paints nothing.
    void draw(CGContext& context) {
        if (drawing_)
            drawing_(context, *this);
    }

private:
    CGSize contextSize_;
    bool isBitmap_;
    DrawingFunction drawing_;
};

} // namespace platform
