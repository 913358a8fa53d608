/*
 * Answers a preview request by decoding the whole file as an overlay, then replying with a vector
 * picture of the overlay's size whose drawing happens later.
 */
#include "PreviewProvider.h"

#include <CoreGraphicsRendering/SketchDrawing.h>
#include <KXExtensions/CodingFiles.h>
#include <overlay/OverlayGen.h>
#include <platform/Foundation/PropertyList.h>

#include <memory>

namespace preview {

platform::QLPreviewReply
PreviewProvider::providePreview(const platform::QLFilePreviewRequest& request) {
    const platform::PropertyListDecoder decoder;
    const QUrl& fileURL = request.fileURL();
    // Shared so the drawing closure keeps the overlay alive after this method returns.
    std::shared_ptr<const overlay::OverlayGen> overlay =
        kx::decode<std::unique_ptr<overlay::OverlayGen>>(decoder, fileURL);
    const pictor::Size size = overlay->size();
    return platform::QLPreviewReply(
        platform::CGSize{size.width, size.height}, false,
        [overlay](platform::CGContext& context, platform::QLPreviewReply&) {
            cgr::draw(context, *overlay);
        });
}

} // namespace preview
