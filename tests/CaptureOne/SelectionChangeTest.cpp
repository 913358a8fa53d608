/*
 * Walks a table of all eight SelectionChange cases, each with its raw string and the descriptor it
 * encodes to. For each case it checks the raw-value round trip, the descriptor encoding, that
 * decoding from that descriptor yields nothing, and that an Encoder/Decoder round trip returns the
 * same value. Six steps encode as enumerated four-character codes, while firstVariant and
 * lastVariant encode as an empty descriptor.
 */
#include <CaptureOne/AppleEventDescriptorRepresentable.h>
#include <CaptureOne/SelectionChange.h>

#include <gtest/gtest.h>

using captureone::SelectionChange;
using platform::AEDescriptor;
using platform::fourCharCode;

namespace {

TEST(SelectionChangeTest, StepsTravelAsEnumeratedCodesAndAreNeverReadBack) {
    struct Row {
        SelectionChange change;
        QString raw;
        AEDescriptor descriptor;
    };
    const std::vector<Row> rows = {
        {SelectionChange::previousCollection, "previous collection",
         AEDescriptor::withEnumCode(fourCharCode("SPCo"))},
        {SelectionChange::nextCollection, "next collection",
         AEDescriptor::withEnumCode(fourCharCode("SNCo"))},
        {SelectionChange::previousSet, "previous set",
         AEDescriptor::withEnumCode(fourCharCode("SPSe"))},
        {SelectionChange::nextSet, "next set", AEDescriptor::withEnumCode(fourCharCode("SNSe"))},
        {SelectionChange::previousVariant, "previous variant",
         AEDescriptor::withEnumCode(fourCharCode("SPVa"))},
        {SelectionChange::nextVariant, "next variant",
         AEDescriptor::withEnumCode(fourCharCode("SNVa"))},
        {SelectionChange::firstVariant, "first variant", AEDescriptor()},
        {SelectionChange::lastVariant, "last variant", AEDescriptor()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.raw.toStdString());
        EXPECT_EQ(row.change.rawValue(), row.raw);
        EXPECT_EQ(SelectionChange::fromRawValue(row.raw), row.change);
        EXPECT_EQ(captureone::descriptor(row.change), row.descriptor);
        // Even the descriptor produced for a value does not read back as a SelectionChange.
        EXPECT_FALSE(captureone::fromDescriptor<SelectionChange>(row.descriptor));
        EXPECT_EQ(
            platform::Decoder(platform::Encoder::encodeValue(row.change)).decode<SelectionChange>(),
            row.change);
    }
    // The empty descriptor used for firstVariant carries zero bytes of data.
    EXPECT_EQ(captureone::descriptor(SelectionChange(SelectionChange::firstVariant)).data().size(),
              0);
    // A text descriptor holding a valid raw value is refused too, and raw values match
    // case-sensitively.
    EXPECT_FALSE(captureone::fromDescriptor<SelectionChange>(AEDescriptor::withString("next set")));
    EXPECT_FALSE(SelectionChange::fromRawValue("Next Set"));
}

} // namespace
