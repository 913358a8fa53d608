/*
 * Checks UTType lookups in both directions. A known type is found by identifier, by filename
 * extension in any letter case, and by MIME type, and each lookup returns a value equal to
 * exportedAs. Unregistered extensions, MIME types and identifiers look up as false. exportedAs
 * with an unknown identifier still gives a type that has that identifier but no extension or MIME
 * type.
 */
#include <platform/Foundation/UTType.h>

#include <gtest/gtest.h>

using namespace platform;

TEST(UTType, KnownTypesByIdentifierExtensionAndMIMEType) {
    struct Row {
        QString identifier, extension, mimeType;
    };
    const Row rows[] = {
        {QStringLiteral("public.png"), QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("vistrel.aspect-ratio"), QStringLiteral("vistrel"),
         QStringLiteral("application/x-vistrel-aspect-ratio")},
    };
    for (const Row& row : rows) {
        const UTType type = UTType::exportedAs(row.identifier);
        EXPECT_EQ(type.identifier(), row.identifier);
        // For these types the description is the identifier itself.
        EXPECT_EQ(type.description(), row.identifier);
        EXPECT_EQ(type.preferredFilenameExtension(), row.extension);
        EXPECT_EQ(type.preferredMIMEType(), row.mimeType);
        EXPECT_EQ(UTType::withIdentifier(row.identifier), type);
        EXPECT_EQ(UTType::withFilenameExtension(row.extension), type);
        // Upper case extension lookup must find the same type: "PNG" gives public.png.
        EXPECT_EQ(UTType::withFilenameExtension(row.extension.toUpper()), type);
        EXPECT_EQ(UTType::withMIMEType(row.mimeType), type);
    }
    EXPECT_EQ(UTType::png(), UTType::exportedAs(QStringLiteral("public.png")));
    // Compared through operator== only, so the test does not depend on an operator!= existing.
    EXPECT_FALSE(UTType::png() == UTType::exportedAs(QStringLiteral("vistrel.aspect-ratio")));
}

TEST(UTType, UnknownTypes) {
    EXPECT_FALSE(UTType::withFilenameExtension(QStringLiteral("jpg")));
    EXPECT_FALSE(UTType::withMIMEType(QStringLiteral("image/jpeg")));
    EXPECT_FALSE(UTType::withIdentifier(QStringLiteral("public.jpeg")));
    // exportedAs builds a type even when nothing is registered for the identifier.
    const UTType other = UTType::exportedAs(QStringLiteral("com.example.other"));
    EXPECT_EQ(other.identifier(), QStringLiteral("com.example.other"));
    EXPECT_TRUE(other.preferredFilenameExtension().isEmpty());
    EXPECT_TRUE(other.preferredMIMEType().isEmpty());
}
