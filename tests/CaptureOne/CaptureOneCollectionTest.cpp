/*
 * Tests how a collection's Information is read from the list a script handler returns, how
 * collection kinds map to their four-character codes, and how Information is coded to and from
 * property-list values and JSON. The record helper builds the list that fromDescriptor reads, and
 * each check gives it one wrong item to show which inputs read as nothing. The coding test also
 * checks the JSON layout with a Python script run through testsupport::runPython.
 */
#include <CaptureOne/AppleEventDescriptorRepresentable.h>
#include <CaptureOne/CaptureOneCollection.h>
#include <platform/Foundation/PropertyList.h>

#include <gtest/gtest.h>

#include <Python.h>

using captureone::CaptureOneCollection;
using Information = CaptureOneCollection::Information;
using Kind = CaptureOneCollection::Kind;
using platform::AEDescriptor;
using platform::Decoder;
using platform::Encoder;
using platform::Value;

namespace {

// Builds the list in the order name, kind code, folder, rules, count; a nullopt count leaves only
// four items, which lets a test show that the count is required.
AEDescriptor record(AEDescriptor name, AEDescriptor code, AEDescriptor folder, AEDescriptor rules,
                    std::optional<AEDescriptor> count) {
    std::vector<AEDescriptor> items{std::move(name), std::move(code), std::move(folder),
                                    std::move(rules)};
    if (count)
        items.push_back(*count);
    return captureone::listDescriptor(items);
}

TEST(CaptureOneCollectionTest, InformationReadsFromItsFiveItemList) {
    const AEDescriptor name = AEDescriptor::withString("Trip");
    const AEDescriptor album = AEDescriptor::withString("CCal");
    const QUrl folder = QUrl::fromLocalFile("/Pictures/Trip");
    const auto read = [](const AEDescriptor& d) {
        return captureone::fromDescriptor<Information>(d);
    };

    // A folder item that is plain text rather than a file URL reads as no folder, while text rules
    // are kept; here folder "x" gives nullopt and the count 12 is taken as is.
    EXPECT_EQ(read(record(name, album, AEDescriptor::withString("x"), AEDescriptor::withString("r"),
                          AEDescriptor::withInt32(12))),
              (Information{"Trip", Kind::album, 12, "r", std::nullopt}));
    // The missing value in the rules slot reads as nullopt, a file URL folder is kept, and a count
    // of zero is accepted.
    EXPECT_EQ(read(record(name, AEDescriptor::withString("CCff"), AEDescriptor::withFileURL(folder),
                          captureone::missingValue(), AEDescriptor::withInt32(0))),
              (Information{"Trip", Kind::catalogFolder, 0, std::nullopt, folder}));
    // Missing count, unknown or lower-case kind, no name: nothing.
    EXPECT_FALSE(read(
        record(name, album, captureone::missingValue(), captureone::missingValue(), std::nullopt)));
    // Kind codes match case-sensitively, so "ccal" is not the album code.
    EXPECT_FALSE(read(record(name, AEDescriptor::withString("ccal"), captureone::missingValue(),
                             captureone::missingValue(), AEDescriptor::withInt32(1))));
    EXPECT_FALSE(read(record(AEDescriptor::withBoolean(true), album, captureone::missingValue(),
                             captureone::missingValue(), AEDescriptor::withInt32(1))));
    // A bare string rather than a list reads as nothing.
    EXPECT_FALSE(read(AEDescriptor::withString("Trip")));

    // Turning an Information back into a descriptor gives the null descriptor, even with every
    // field set.
    EXPECT_EQ(captureone::descriptor(Information{"Trip", Kind::album, 1, "r", folder}),
              AEDescriptor::nullDescriptor());
}

// Each kind must map the same code string both through fromRawValue and through the Decoder.
TEST(CaptureOneCollectionTest, KindsGoByTheirCodes) {
    const std::vector<std::pair<Kind, QString>> kinds = {
        {Kind::album, "CCal"}, {Kind::catalogFolder, "CCff"}, {Kind::favorite, "CCfv"},
        {Kind::group, "CCgp"}, {Kind::project, "CCpj"},       {Kind::smartAlbum, "CCsm"}};
    for (const auto& [kind, code] : kinds) {
        EXPECT_EQ(Kind::fromRawValue(code), kind);
        EXPECT_EQ(Decoder(Value(code)).decode<Kind>(), kind);
    }
    // An unknown code throws DecodingError rather than decoding to some default kind.
    EXPECT_THROW(Decoder(Value(QStringLiteral("ccsm"))).decode<Kind>(), platform::DecodingError);
}

TEST(CaptureOneCollectionTest, InformationCodesAbsentFieldsByLeavingThemOut) {
    const Information bare{"Trip", Kind::project, 3, std::nullopt, std::nullopt};
    // Fields that are nullopt must be dropped as keys rather than stored as nulls, and decoding
    // the result must give back an equal value.
    const Value coded = Encoder::encodeValue(bare);
    EXPECT_FALSE(coded.toDictionary().contains("rules"));
    EXPECT_FALSE(coded.toDictionary().contains("folder"));
    EXPECT_EQ(coded.toDictionary().find("kind")->toString(), "CCpj");
    EXPECT_EQ(Decoder(coded).decode<Information>(), bare);

    const Information full{"Trip", Kind::smartAlbum, 7, "rating > 2",
                           QUrl::fromLocalFile("/Pictures/Trip 2024/")};
    // The folder path holds a space and ends in a slash, so the JSON round trip must keep that URL
    // exactly.
    const QByteArray json = platform::JSONEncoder().encode(full);
    EXPECT_EQ(platform::JSONDecoder().decode<Information>(json), full);
    // The folder is coded as URLs code themselves: its text under "relative".
    const auto result = testsupport::runPython(
        "import json, sys\nd = json.load(sys.stdin)\nprint(d['folder']['relative'], "
        "d['variantCount'])",
        json);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The expected output shows the space escaped as %20 and the variant count stored under the
    // key variantCount.
    EXPECT_EQ(result.out, "file:///Pictures/Trip%202024/ 7\n");

    // Replaces the folder with one whose relative text is empty, which must fail to decode rather
    // than yield an empty URL.
    platform::Dictionary badFolder = Encoder::encodeValue(full).toDictionary();
    platform::Dictionary relative;
    relative.set("relative", Value(QString()));
    badFolder.set("folder", Value(relative));
    EXPECT_THROW(Decoder(Value(badFolder)).decode<Information>(), platform::DecodingError);

    // A collection made from a name alone must round-trip through the encoder and decoder.
    EXPECT_EQ(Decoder(Encoder::encodeValue(CaptureOneCollection{"Selects"}))
                  .decode<CaptureOneCollection>(),
              CaptureOneCollection{"Selects"});
}

} // namespace
