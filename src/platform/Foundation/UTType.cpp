/*
 * Resolves uniform types from one fixed table of declarations, each pairing an identifier with its
 * extension and MIME type. exportedAs matches an identifier exactly and otherwise gives a bare
 * type. The three lookups compare without regard to letter case through findDeclared, then rebuild
 * the type through exportedAs from the table's identifier, so withIdentifier("PUBLIC.PNG") gives a
 * type whose identifier is "public.png".
 */
#include "UTType.h"

#include <array>

namespace platform {

namespace {

struct Declaration {
    const char16_t* identifier;
    const char16_t* extension;
    const char16_t* mimeType;
};

constexpr std::array<Declaration, 2> declarations{{
    {u"public.png", u"png", u"image/png"},
    {u"vistrel.aspect-ratio", u"vistrel", u"application/x-vistrel-aspect-ratio"},
}};

// Returns the first declaration the predicate accepts, so the table's order decides between two
// entries that could both match.
template <class Match> std::optional<UTType> findDeclared(Match match) {
    for (const Declaration& d : declarations)
        if (match(d))
            return UTType::exportedAs(QString::fromUtf16(d.identifier));
    return std::nullopt;
}

} // namespace

const UTType& UTType::png() {
    static const UTType type = exportedAs(QStringLiteral("public.png"));
    return type;
}

UTType UTType::exportedAs(const QString& identifier) {
    for (const Declaration& d : declarations)
        if (identifier == QString::fromUtf16(d.identifier))
            return UTType(identifier, QString::fromUtf16(d.extension),
                          QString::fromUtf16(d.mimeType));
    // An identifier missing from the table, such as "public.jpeg", still gives a type, with an
    // empty extension and MIME type.
    return UTType(identifier, {}, {});
}

std::optional<UTType> UTType::withIdentifier(const QString& identifier) {
    return findDeclared([&](const Declaration& d) {
        return identifier.compare(QString::fromUtf16(d.identifier), Qt::CaseInsensitive) == 0;
    });
}

std::optional<UTType> UTType::withFilenameExtension(const QString& extension) {
    return findDeclared([&](const Declaration& d) {
        return extension.compare(QString::fromUtf16(d.extension), Qt::CaseInsensitive) == 0;
    });
}

std::optional<UTType> UTType::withMIMEType(const QString& mimeType) {
    return findDeclared([&](const Declaration& d) {
        return mimeType.compare(QString::fromUtf16(d.mimeType), Qt::CaseInsensitive) == 0;
    });
}

} // namespace platform
