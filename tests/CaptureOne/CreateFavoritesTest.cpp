/*
 * Checks that CreateFavorites compares by its directory names in order and its flag, and codes
 * them under dirNames and setCapture.
 */
#include <CaptureOne/CreateFavorites.h>

#include <gtest/gtest.h>

using captureone::CreateFavorites;
using platform::Decoder;
using platform::Encoder;

namespace {

TEST(CreateFavoritesTest, EqualityGoesByNamesInOrderAndTheFlag) {
    const CreateFavorites request({"Day 1", "Day 2"}, true);
    EXPECT_EQ(request, CreateFavorites({"Day 1", "Day 2"}, true));
    EXPECT_NE(request, CreateFavorites({"Day 2", "Day 1"}, true));
    EXPECT_NE(request, CreateFavorites({"Day 1", "Day 2"}, false));

    const platform::Value coded = Encoder::encodeValue(request);
    EXPECT_EQ(coded.toDictionary().find("dirNames")->toArray().size(), 2u);
    EXPECT_EQ(coded.toDictionary().find("setCapture")->toBool(), true);
    EXPECT_EQ(Decoder(coded).decode<CreateFavorites>(), request);
    platform::Dictionary withoutFlag = coded.toDictionary();
    // setCapture has no default: a dictionary without it fails to decode.
    withoutFlag.remove("setCapture");
    EXPECT_THROW(Decoder(platform::Value(withoutFlag)).decode<CreateFavorites>(),
                 platform::DecodingError);
}

} // namespace
