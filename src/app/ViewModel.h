#pragma once

#include <platform/AppKit/FileDocument.h>
#include <platform/Foundation/Error.h>
#include <platform/Foundation/PropertyList.h>
#include <platform/Foundation/UTType.h>

#include <memory>
#include <vector>

namespace overlay {
class OverlayGen;
}

namespace vistrels {

// The document behind every window: the overlay being edited, read from and written to either
// a property-list document file or an exported PNG that carries the property list in its
// extended attribute "vistrel.aspect-ratio" and, as XML, in a compressed text chunk of the same
// keyword (read when the attribute is missing).
class ViewModel : public platform::FileDocument {
    Q_OBJECT
public:
    class FileError : public platform::Error {
    public:
        enum class Kind { unsupportedFileType, missingVistrelData };
        static FileError unsupportedFileType(platform::UTType contentType);
        static FileError missingVistrelData();

        Kind kind() const { return kind_; }
        // "Unsupported file type <identifier>." or
        // "The file does not contain frame line information."
        std::optional<QString> failureReason() const override;
        // "Only PNGs exported by Vistrels may be edited." for missingVistrelData.
        std::optional<QString> recoverySuggestion() const override;

    private:
        FileError(Kind kind, std::optional<platform::UTType> type)
            : kind_(kind), contentType_(std::move(type)) {}
        Kind kind_;
        std::optional<platform::UTType> contentType_;
    };

    // A new document: 3000 × 2000 pixels, no margin, clear background, one default frame line.
    ViewModel();
    // Reads a document file or an exported PNG; throws FileError or the decoder's error.
    explicit ViewModel(const platform::FileDocumentReadConfiguration& configuration);
    ~ViewModel() override;

    // The overlay edited in this document's window; the same object for the document's life.
    overlay::OverlayGen& overlay() const { return *overlay_; }

    // The PNG (with the property list in its text chunk and its extended attribute, which may be
    // left out where the file system refuses it; painted and encoded only as the file is
    // written) or the document file.
    platform::FileWrapper
    fileWrapper(const platform::FileDocumentWriteConfiguration& configuration) const override;

    static const std::vector<platform::UTType>& readableContentTypes();
    static const std::vector<platform::UTType>& writableContentTypes();

private:
    std::unique_ptr<overlay::OverlayGen> overlay_;
    platform::PropertyListEncoder encoder_;
    platform::PropertyListDecoder decoder_;
};

} // namespace vistrels
