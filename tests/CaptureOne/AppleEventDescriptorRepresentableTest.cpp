/*
 * Checks how values become Apple event descriptors with descriptor() and come back with
 * fromDescriptor(). It covers which types satisfy the AppleEventDescriptorRepresentable concept,
 * the descriptor type each basic value uses, and how lists, optionals and raw-value types make the
 * round trip. It also covers the builders for URL, string and mixed lists, and unique(). Each
 * expectation is built with AEDescriptor factory calls, so the tests fix the exact form that goes
 * out. A failed read gives an empty optional; the tests never expect a throw.
 */
#include <CaptureOne/AppleEventDescriptorRepresentable.h>
#include <CaptureOne/CameraAttribute.h>
#include <CaptureOne/ColorTag.h>

#include <QDateTime>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

using captureone::descriptor;
using captureone::fromDescriptor;
using platform::AEDescriptor;
namespace ae = platform::ae;

namespace {

// The concept reaches through containers: a vector of optional URLs qualifies only if every layer
// does.
static_assert(captureone::AppleEventDescriptorRepresentable<QString>);
static_assert(captureone::AppleEventDescriptorRepresentable<std::vector<std::optional<QUrl>>>);
static_assert(captureone::AppleEventDescriptorRepresentable<captureone::ColorTag>);
// double converts (0.25 below) but float does not satisfy the concept, and neither does a raw
// AEDescriptor.
static_assert(!captureone::AppleEventDescriptorRepresentable<AEDescriptor>);
static_assert(!captureone::AppleEventDescriptorRepresentable<float>);

// Each scalar goes out through the one factory for its type, and 64-bit integers are narrowed to
// 32 bits: 1 << 40 = 1099511627776 is above 2147483647, so the maximum is sent.
TEST(AppleEventDescriptorRepresentableTest, BasicValuesTravelAsTheirDescriptorTypes) {
    EXPECT_EQ(descriptor(QStringLiteral("a")), AEDescriptor::withString("a"));
    EXPECT_EQ(descriptor(true), AEDescriptor::withBoolean(true));
    EXPECT_EQ(descriptor(false), AEDescriptor::withBoolean(false));
    EXPECT_EQ(descriptor(0.25), AEDescriptor::withDouble(0.25));
    EXPECT_EQ(descriptor(std::int64_t(-5)), AEDescriptor::withInt32(-5));
    // Beyond 32 bits an integer goes out as the nearest end of the range.
    EXPECT_EQ(descriptor(std::int64_t(1) << 40), AEDescriptor::withInt32(2147483647));
    // The expected minimum is written as -2147483647 - 1 because 2147483648 on its own is not an
    // int literal.
    EXPECT_EQ(descriptor(-(std::int64_t(1) << 40)), AEDescriptor::withInt32(-2147483647 - 1));
    // Dates are checked only by round trip, not by descriptor form. The fixed UTC instant keeps
    // the machine's time zone out of the result.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    EXPECT_EQ(fromDescriptor<QDateTime>(descriptor(date)), date);

    // Booleans and numbers read whatever the coercion gives; text, dates and URLs can fail.
    EXPECT_EQ(fromDescriptor<bool>(AEDescriptor::withDescriptorType(ae::typeBoolean, "\x05")),
              true);
    EXPECT_EQ(fromDescriptor<bool>(AEDescriptor::withString("x")), false);
    // A failed number read gives 0, so a caller cannot tell it from a real 0.
    EXPECT_EQ(fromDescriptor<std::int64_t>(AEDescriptor::withString("x")), 0);
    EXPECT_EQ(fromDescriptor<std::int64_t>(AEDescriptor::withInt32(-3)), -3);
    // A boolean descriptor does not read as text, so the string read fails rather than producing a
    // word for true.
    EXPECT_FALSE(fromDescriptor<QString>(AEDescriptor::withBoolean(true)));
    EXPECT_FALSE(fromDescriptor<QDateTime>(AEDescriptor::withString("today")));
    EXPECT_FALSE(fromDescriptor<QUrl>(AEDescriptor::withString("/tmp")));
}

// An empty vector still becomes a list descriptor with zero items, so the receiver sees a list and
// not a missing value.
TEST(AppleEventDescriptorRepresentableTest, ListsKeepOrderAndSkipUnreadableItems) {
    const std::vector<QString> empty;
    const AEDescriptor none = descriptor(empty);
    EXPECT_TRUE(none.isList());
    EXPECT_EQ(none.numberOfItems(), 0);
    EXPECT_EQ(fromDescriptor<std::vector<QString>>(none), empty);

    const AEDescriptor three = descriptor(std::vector<QString>{"a", "b", "c"});
    // description() prints the items in order with their type code, which checks order and item
    // type in one comparison.
    EXPECT_EQ(three.description(), R"(['utxt'("a"), 'utxt'("b"), 'utxt'("c")])");

    // Inserting at index 0 appends: the items come back in the order first, true, third, so index
    // 0 is not an insert at the front.
    AEDescriptor mixed = AEDescriptor::listDescriptor();
    mixed.insertDescriptor(AEDescriptor::withString("first"), 0);
    mixed.insertDescriptor(AEDescriptor::withBoolean(true), 0);
    mixed.insertDescriptor(AEDescriptor::withString("third"), 0);
    // The boolean item cannot be read as text and is dropped, while the text items on either side
    // keep their order.
    EXPECT_EQ(fromDescriptor<std::vector<QString>>(mixed),
              (std::vector<QString>{"first", "third"}));
    // A descriptor without items reads as an empty list.
    EXPECT_EQ(captureone::fromDescriptorOrEmpty<QString>(AEDescriptor::withString("x")), empty);
    // On a real list, fromDescriptorOrEmpty reads the same two strings that fromDescriptor does.
    EXPECT_EQ(captureone::fromDescriptorOrEmpty<QString>(mixed).size(), 2u);
}

// An absent optional goes out as the missing-value type code, the same descriptor that
// missingValue() returns.
TEST(AppleEventDescriptorRepresentableTest, AbsentOptionalsAreTheMissingValue) {
    const std::optional<QString> absent;
    EXPECT_EQ(descriptor(absent), AEDescriptor::withTypeCode(ae::cMissingValue));
    EXPECT_EQ(descriptor(absent), captureone::missingValue());
    EXPECT_EQ(descriptor(std::optional<QString>("x")), AEDescriptor::withString("x"));
    // Reading an optional never fails: it is empty when the wrapped type cannot read it.
    const auto read = fromDescriptor<std::optional<QString>>(captureone::missingValue());
    // The read has two layers: the outer optional is the read result, which is set; the inner one
    // is empty because missing value holds no text.
    ASSERT_TRUE(read);
    EXPECT_FALSE(*read);
    EXPECT_EQ(*fromDescriptor<std::optional<QString>>(AEDescriptor::withString("y")), "y");
}

// Raw-value types travel as the string of their raw value. Reading matches case-sensitively, so
// "aperture" fails, and an integer never maps to a case.
TEST(AppleEventDescriptorRepresentableTest, RawValueTypesGoByTheirRawValue) {
    EXPECT_EQ(descriptor(captureone::CameraAttribute(captureone::CameraAttribute::shutterSpeed)),
              AEDescriptor::withString("Shutter Speed"));
    EXPECT_EQ(fromDescriptor<captureone::CameraAttribute>(AEDescriptor::withString("Aperture")),
              captureone::CameraAttribute::aperture);
    EXPECT_FALSE(fromDescriptor<captureone::CameraAttribute>(AEDescriptor::withString("aperture")));
    EXPECT_FALSE(fromDescriptor<captureone::CameraAttribute>(AEDescriptor::withInt32(1)));
}

// fileListDescriptor gives file URL items and is what descriptor() makes of a vector of URLs.
// pathListDescriptor sends the local paths as text, keeping spaces and non-ASCII letters
// unescaped.
TEST(AppleEventDescriptorRepresentableTest, UrlListsAsFilesOrAsPaths) {
    const std::vector<QUrl> urls{QUrl::fromLocalFile("/Volumes/A/x 1.jpg"),
                                 QUrl::fromLocalFile("/b/ü.tif")};
    const AEDescriptor files = captureone::fileListDescriptor(urls);
    ASSERT_EQ(files.numberOfItems(), 2);
    EXPECT_EQ(files.descriptorAtIndex(1)->descriptorType(), ae::typeFileURL);
    EXPECT_EQ(files, descriptor(urls));
    const AEDescriptor paths = captureone::pathListDescriptor(urls);
    EXPECT_EQ(paths.description(), R"(['utxt'("/Volumes/A/x 1.jpg"), 'utxt'("/b/ü.tif")])");
    // Any other URL goes as the path it names.
    EXPECT_EQ(captureone::pathListDescriptor({QUrl("http://host/a/b%20c.png")}).description(),
              R"(['utxt'("/a/b c.png")])");
    // stringListDescriptor builds the same descriptor as descriptor() on a vector of strings.
    EXPECT_EQ(captureone::stringListDescriptor({"p", "q"}),
              descriptor(std::vector<QString>{"p", "q"}));
    // listDescriptor keeps its items as given. An empty AEDescriptor is not dropped; it prints as
    // 'null'().
    EXPECT_EQ(
        captureone::listDescriptor({AEDescriptor::withInt32(1), AEDescriptor()}).description(),
        "[1, 'null'()]");
}

// The result is sorted before comparing, so this fixes only which elements remain, once each, and
// not their order.
TEST(AppleEventDescriptorRepresentableTest, UniqueKeepsEachElementOnce) {
    std::vector<QString> distinct =
        captureone::unique(std::vector<QString>{"b", "a", "b", "a", "c"});
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(distinct, (std::vector<QString>{"a", "b", "c"}));
    EXPECT_TRUE(captureone::unique(std::vector<int>{}).empty());
}

} // namespace
