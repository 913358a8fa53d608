#pragma once

#include <QString>

#include <optional>

namespace platform {

// A uniform type: an identifier with its preferred file-name extension and MIME type. The
// types this program knows are PNG and its own document type "vistrel.aspect-ratio".
class UTType {
public:
    static const UTType& png();
    // A type that this program declares itself; for an identifier it does not declare, a
    // type with that identifier and no extension or MIME type.
    static UTType exportedAs(const QString& identifier);

    // Known types by identifier, by file-name extension (any letter case) or by MIME type.
    static std::optional<UTType> withIdentifier(const QString& identifier);
    static std::optional<UTType> withFilenameExtension(const QString& extension);
    static std::optional<UTType> withMIMEType(const QString& mimeType);

    const QString& identifier() const { return identifier_; }
    const QString& preferredFilenameExtension() const { return extension_; }
    const QString& preferredMIMEType() const { return mimeType_; }
    // The identifier, as error texts show a type.
    const QString& description() const { return identifier_; }

    friend bool operator==(const UTType& a, const UTType& b) {
        return a.identifier_ == b.identifier_;
    }

private:
    UTType(QString identifier, QString extension, QString mimeType)
        : identifier_(std::move(identifier)), extension_(std::move(extension)),
          mimeType_(std::move(mimeType)) {}
    QString identifier_, extension_, mimeType_;
};

} // namespace platform
