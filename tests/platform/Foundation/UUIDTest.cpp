/*
 * Checks UUID text handling: uuidString writes the 36-character hyphenated form in upper case, and
 * uuidFromString reads it back in any letter case. Every other shape is rejected, including
 * braces, missing hyphens, wrong length, non-hex digits and surrounding spaces. It also checks
 * that the Coding<QUuid> path encodes a UUID as this text and turns bad text or a non-string into
 * a DecodingError.
 */
#include <platform/Foundation/UUID.h>

#include <gtest/gtest.h>

using namespace platform;

TEST(UUID, TextIsUpperCaseAndReadsInEitherCase) {
    const QUuid uuid = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    EXPECT_EQ(uuidString(uuid), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(uuidFromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")), uuid);
    EXPECT_EQ(uuidFromString(QStringLiteral("e621e1f8-C36C-495a-93fc-0C247A3E6E5F")), uuid);
    const QUuid fresh = QUuid::createUuid();
    EXPECT_EQ(uuidFromString(uuidString(fresh)), fresh);
}

TEST(UUID, OtherTextIsRejected) {
    // Each rejected form differs from the valid text in one way: empty, braced, without hyphens,
    // one digit short, a non-hex G, a plus for a hyphen, and a leading space.
    for (const char* text :
         {"", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", "E621E1F8C36C495A93FC0C247A3E6E5F",
          "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
          "E621E1F8-C36C-495A-93FC+0C247A3E6E5F", " E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(uuidFromString(QString::fromLatin1(text))) << text;
    }
}

TEST(UUID, CodedAsItsText) {
    const QUuid uuid = QUuid::createUuid();
    EXPECT_EQ(Encoder::encodeValue(uuid), Value(uuidString(uuid)));
    // Decoding goes through uuidFromString, so lower case text decodes too.
    EXPECT_EQ(Coding<QUuid>::decode(Decoder(Value(uuidString(uuid).toLower()))), uuid);

    const Value bad(QStringLiteral("not-a-uuid"));
    // A path given to the Decoder comes back unchanged in the error, so a failure can be traced to
    // its key.
    const CodingPath path{CodingKey::key(QStringLiteral("id"))};
    try {
        Coding<QUuid>::decode(Decoder(bad, path));
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(e.codingPath(), path);
        EXPECT_EQ(e.debugDescription(),
                  QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    }
    // A number where text is expected is an error as well.
    EXPECT_THROW(Coding<QUuid>::decode(Decoder(Value(7))), DecodingError);
}
