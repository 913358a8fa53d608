#pragma once

#include <platform/QuickLook/QLPreviewProvider.h>

namespace preview {

// Answers preview requests for overlay documents with a vector drawing of the overlay.
class PreviewProvider : public platform::QLPreviewProvider {
public:
    PreviewProvider() = default;
    ~PreviewProvider() override = default;
    PreviewProvider(const PreviewProvider&) = delete;
    PreviewProvider& operator=(const PreviewProvider&) = delete;

    // Decodes the whole file as an overlay and replies with a vector picture of the overlay's
    // size (its margin not added) that draws the overlay as the context comes. Throws the file's
    // reading error or the decoder's error, unchanged.
    platform::QLPreviewReply providePreview(const platform::QLFilePreviewRequest& request) override;
};

} // namespace preview
