/*
 * Reads and writes the overlay document. To read, it picks the bytes by content type (the whole
 * file for the document type; for a PNG, the extended attribute, then the PNG text chunk) and
 * decodes them into an OverlayGen. To write, it encodes the overlay, and for a PNG it defers
 * painting to a closure that runs as the file is written. Both constructors connect the overlay's
 * objectWillChange to documentChanged, so every edit marks the document as changed. Any failure
 * while opening leaves as a platform::Error.
 */
#include "ViewModel.h"

#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <Pictor2/Color.h>
#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>
#include <platform/CoreGraphics/PNGText.h>
#include <platform/Foundation/Coding.h>
#include <platform/Foundation/Logging.h>

#include <functional>
#include <iostream>
#include <memory>
#include <new>

namespace vistrels {

namespace {

using platform::viewModelLog;

// A function-local static, so the key is built once on first use and shared by reading and
// writing.
const QString& extendedAttributesKey() {
    static const QString key = QStringLiteral("NSFileExtendedAttributes");
    return key;
}

// The keyword of the PNG text chunk that carries the overlay's XML property list: the document
// type's identifier, as the extended attribute's name.
QByteArray descriptionKeyword() {
    return overlay::utTypeAspectRatio().identifier().toLatin1();
}

// Each new document's single frame line gets its own random color from defaultRatio.
std::unique_ptr<overlay::OverlayGen> defaultOverlay() {
    return std::make_unique<overlay::OverlayGen>(3000, 2000, 0, pictor::Color::clear(),
                                                 std::vector{overlay::AspectRatio::defaultRatio()});
}

// The document bytes of a read configuration, by its content type.
QByteArray documentData(const platform::FileDocumentReadConfiguration& configuration) {
    // For the document type, the whole file is the property list. A wrapper that yields no regular
    // contents is reported as corrupt, not as missing data.
    if (configuration.contentType == overlay::utTypeAspectRatio()) {
        if (const std::optional<QByteArray> contents = configuration.file.regularFileContents())
            return *contents;
        qCCritical(viewModelLog,
                   "Could not read file contents of FileWrapper. Throwing data corrupted.");
        throw platform::DecodingError::dataCorrupted({{}, QStringLiteral("File is corrupt"), {}});
    }
    if (configuration.contentType == platform::UTType::png()) {
        const platform::Dictionary& attributes = configuration.file.fileAttributes();
        const platform::Value* extended = attributes.find(extendedAttributesKey());
        // A missing dictionary, or an entry that is not data, falls through to the text chunk.
        if (extended && extended->isDictionary()) {
            const platform::Value* data =
                extended->toDictionary().find(overlay::utTypeAspectRatio().identifier());
            if (data && data->isData())
                return data->toData();
        }
        // The attribute is lost wherever the file went through something that drops extended
        // attributes; the picture carries the description too.
        if (const std::optional<QByteArray>& contents = configuration.file.regularFileContents())
            if (std::optional<QByteArray> text = platform::pngText(*contents, descriptionKeyword()))
                return *text;
        // Neither the attribute nor the text chunk held the description.
        qCCritical(viewModelLog, "Could not read document data from extended attributes.");
        throw ViewModel::FileError::missingVistrelData();
    }
    qCCritical(viewModelLog, "Unknown content type.");
    throw ViewModel::FileError::missingVistrelData();
}

} // namespace

ViewModel::FileError ViewModel::FileError::unsupportedFileType(platform::UTType contentType) {
    return FileError(Kind::unsupportedFileType, std::move(contentType));
}

ViewModel::FileError ViewModel::FileError::missingVistrelData() {
    return FileError(Kind::missingVistrelData, std::nullopt);
}

// contentType_ is set only by unsupportedFileType, so it is dereferenced only when present. The
// final nullopt covers a kind outside the enumeration.
std::optional<QString> ViewModel::FileError::failureReason() const {
    switch (kind_) {
    case Kind::unsupportedFileType:
        return QStringLiteral("Unsupported file type %1.").arg(contentType_->identifier());
    case Kind::missingVistrelData:
        return QStringLiteral("The file does not contain frame line information.");
    }
    return std::nullopt;
}

std::optional<QString> ViewModel::FileError::recoverySuggestion() const {
    if (kind_ == Kind::missingVistrelData)
        return QStringLiteral("Only PNGs exported by Vistrels may be edited.");
    return std::nullopt;
}

// Connected before any edit can happen, so the first change already marks the document as edited.
ViewModel::ViewModel() : overlay_(defaultOverlay()) {
    connect(overlay_.get(), &overlay::OverlayGen::objectWillChange, this,
            &FileDocument::documentChanged);
}

// A function-try-block: it also catches what documentData and the decoder throw. A constructor's
// handler always rethrows, so each clause throws what it wants to leave. platform::Error passes
// through unchanged; bad_alloc and other standard exceptions become a GenericError.
ViewModel::ViewModel(const platform::FileDocumentReadConfiguration& configuration) try {
    qCInfo(viewModelLog, "Opening %s document.",
           qUtf8Printable(configuration.contentType.identifier()));
    const QByteArray data = documentData(configuration);
    qCInfo(viewModelLog, "Decoding document data.");
    try {
        // A decoding failure is logged, then printed to standard output (with debugText for a
        // DecodingError, which carries more detail), then rethrown as it is.
        overlay_ = decoder_.decode<std::unique_ptr<overlay::OverlayGen>>(data);
    } catch (const platform::Error& error) {
        qCCritical(viewModelLog, "Failed to decode plist with error %s",
                   qUtf8Printable(error.localizedDescription()));
        const auto* decoding = dynamic_cast<const platform::DecodingError*>(&error);
        std::cout << (decoding ? decoding->debugText() : error.description()).toStdString()
                  << std::endl;
        throw;
    }
    qCDebug(viewModelLog, "Successfully decoded document from File Wrapper.");
    // Reached only after a successful decode, so overlay_ is not null here.
    connect(overlay_.get(), &overlay::OverlayGen::objectWillChange, this,
            &FileDocument::documentChanged);
} catch (const platform::Error&) {
    throw;
} catch (const std::bad_alloc&) {
    // Nothing else may leave an open: whatever went wrong becomes an error the user can read.
    qCCritical(viewModelLog, "Failed to open the document: out of memory");
    throw platform::GenericError(QStringLiteral("The document could not be opened."),
                                 QStringLiteral("There is not enough memory to read it."));
} catch (const std::exception& error) {
    qCCritical(viewModelLog, "Failed to open the document: %s", error.what());
    throw platform::GenericError(QStringLiteral("The document could not be opened."),
                                 QString::fromUtf8(error.what()));
}

ViewModel::~ViewModel() = default;

platform::FileWrapper
ViewModel::fileWrapper(const platform::FileDocumentWriteConfiguration& configuration) const {
    if (configuration.contentType == platform::UTType::png()) {
        // Builds the same readable error for a bad_alloc while taking the drawing and one while
        // painting it.
        const auto outOfMemory = [] {
            return platform::GenericError(QStringLiteral("The overlay could not be rendered."),
                                          QStringLiteral("There is not enough memory to draw it."));
        };
        // The drawing is taken now; the picture is painted and encoded band by band while the
        // file is written, so a picture of any size takes the memory of a band.
        std::shared_ptr<const cgr::CoreGraphicsRenderer> renderer;
        try {
            // Shared so that the write closure can keep the renderer alive after fileWrapper
            // returns.
            renderer = std::make_shared<const cgr::CoreGraphicsRenderer>(*overlay_);
        } catch (const std::bad_alloc&) {
            throw outOfMemory();
        }
        // The attribute carries the property list in encoder_'s format. The text chunk gets a
        // separate XML encoding.
        const QByteArray plist = encoder_.encode(*overlay_);
        // The picture also carries the description in a text chunk, as an XML property list, so
        // that it survives copies that drop extended attributes (and file systems too small for
        // the attribute).
        platform::PropertyListEncoder xml;
        xml.outputFormat = platform::PropertyListEncoder::OutputFormat::xml;
        const QByteArray text = xml.encode(*overlay_);
        std::optional<QByteArray> description = platform::pngTextChunk(descriptionKeyword(), text);
        // pngTextChunk yields nothing when the XML is too large. The message gives the size in MB
        // to one decimal, e.g. 2,500,000,000 bytes → "2500.0 MB".
        if (!description)
            throw cgr::CoreGraphicsRenderer::RenderError::failedToRenderPNGRepresentation(
                QStringLiteral("The overlay's description (%1 MB of XML) does not fit in the "
                               "picture's text chunk, which holds at most 2 GB.")
                    .arg(double(text.size()) / 1e6, 0, 'f', 1));
        // The closure captures the renderer and the chunk by value, so it can run after this call.
        // A bad_alloc raised while painting a band becomes the same readable error.
        platform::FileWrapper wrapper = platform::FileWrapper::regularFile(
            [renderer, description = std::move(*description),
             outOfMemory](const std::function<void(const QByteArray&)>& write) {
                try {
                    renderer->renderPNG(write, description);
                } catch (const std::bad_alloc&) {
                    throw outOfMemory();
                }
            });
        // Stored under NSFileExtendedAttributes and keyed by the type's identifier: the same path
        // documentData reads.
        platform::Dictionary attributes = wrapper.fileAttributes();
        platform::Dictionary extended;
        extended.set(overlay::utTypeAspectRatio().identifier(), platform::Value(plist));
        attributes.set(extendedAttributesKey(), platform::Value(std::move(extended)));
        wrapper.setFileAttributes(std::move(attributes));
        wrapper.setExtendedAttributeOptional(overlay::utTypeAspectRatio().identifier());
        return wrapper;
    }
    // The document type's file is just the encoded property list.
    if (configuration.contentType == overlay::utTypeAspectRatio())
        return platform::FileWrapper::regularFile(encoder_.encode(*overlay_));
    throw FileError::unsupportedFileType(configuration.contentType);
}

// The same two types as writableContentTypes, built once and returned by reference.
const std::vector<platform::UTType>& ViewModel::readableContentTypes() {
    static const std::vector<platform::UTType> types{platform::UTType::png(),
                                                     overlay::utTypeAspectRatio()};
    return types;
}

const std::vector<platform::UTType>& ViewModel::writableContentTypes() {
    static const std::vector<platform::UTType> types{platform::UTType::png(),
                                                     overlay::utTypeAspectRatio()};
    return types;
}

} // namespace vistrels
