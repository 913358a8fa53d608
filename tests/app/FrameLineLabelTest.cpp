/*
 * Checks the label that shows one frame line: a title written as width∶height in the label's
 * locale, a filled shape symbol chosen by the ratio, that symbol drawn in the line's colour made
 * opaque, and a fixed-width icon column. Each test holds an AspectRatio on the heap through Held
 * and builds the label from that binding. Where a test changes the value afterwards, it calls
 * refresh before checking what the label shows.
 */
#include "FrameLines.h"

#include <app/FrameLineLabel.h>
#include <platform/Foundation/PropertyList.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace vistrels {
namespace {

using overlay::AspectRatio;

// A frame line held by the test, bound the way the list binds one of the document's.
struct Held {
    // Shared, so the binding's getter and setter keep the frame line alive and see the test's own
    // writes through value.
    std::shared_ptr<AspectRatio> value;
    explicit Held(AspectRatio ratio) : value(std::make_shared<AspectRatio>(std::move(ratio))) {}
    platform::Binding<AspectRatio> binding() const {
        // The shared_ptr is copied into both lambdas, so the binding shares ownership of the frame
        // line rather than pointing at this Held.
        auto held = value;
        return {[held] { return *held; }, [held](const AspectRatio& r) { *held = r; }};
    }
};

// Starts from the support code's default frame line and changes only its colour, which defaults to
// opaque (0.2, 0.4, 0.6).
AspectRatio ratio(double width, double height, pictor::Color color = {0.2, 0.4, 0.6, 1}) {
    AspectRatio r = testsupport::defaultFrameLine(width, height);
    r.color = color;
    return r;
}

// The colour in the middle of the shown symbol (every shape symbol is filled there).
QColor middleOfIcon(const FrameLineLabel& label) {
    // Reads the pixel at the integer centre; for example, a 20 × 20 image gives (10, 10).
    const QImage image = label.iconLabel()->pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(FrameLineLabelTest, TitleAndSymbolFollowTheRatio) {
    struct Case {
        double width, height;
        const char* title;
        const char* symbol;
    };
    // Titles put the ratio sign U+2236 between the numbers. Decimals appear only as far as needed
    // (1.5, 2.39), and 1920 gets a US group separator. The symbol is a square only when width
    // equals height, and portrait when height is greater (2∶3).
    const Case cases[] = {
        {1.5, 1, "1.5∶1", "rectangle.fill"},      {1, 1, "1∶1", "square.fill"},
        {2, 3, "2∶3", "rectangle.portrait.fill"}, {16, 9, "16∶9", "rectangle.fill"},
        {2.39, 1, "2.39∶1", "rectangle.fill"},    {1920, 1080, "1,920∶1,080", "rectangle.fill"},
    };
    for (const Case& c : cases) {
        Held held(ratio(c.width, c.height));
        FrameLineLabel label(held.binding());
        // The locale is set after construction, so the label must rewrite its title when the
        // locale changes, not only when it is built.
        label.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(label.titleText(), QString::fromUtf8(c.title)) << c.title;
        EXPECT_EQ(label.iconName(), QString::fromUtf8(c.symbol)) << c.title;
        // A non-null pixmap shows that the named symbol was actually found and drawn.
        EXPECT_FALSE(label.iconLabel()->pixmap().isNull()) << c.symbol;
    }
}

TEST(FrameLineLabelTest, NumbersAreWrittenInTheLocale) {
    // title is static and takes the locale directly. German uses a decimal comma and a dot between
    // groups, so 2.35 and 1000 become 2,35 and 1.000.
    EXPECT_EQ(FrameLineLabel::title(ratio(1.5, 1), QLocale(QLocale::German, QLocale::Germany)),
              QString::fromUtf8("1,5∶1"));
    EXPECT_EQ(FrameLineLabel::title(ratio(2.35, 1000), QLocale(QLocale::German, QLocale::Germany)),
              QString::fromUtf8("2,35∶1.000"));

    Held held(ratio(1.5, 1));
    FrameLineLabel label(held.binding());
    label.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(label.titleText(), QString::fromUtf8("1,5∶1"));
}

TEST(FrameLineLabelTest, FollowsEveryChangeOnRefresh) {
    Held held(ratio(16, 9));
    FrameLineLabel label(held.binding());
    label.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    // rotate swaps the sides: 16∶9 becomes 9∶16, which selects the portrait symbol.
    held.value->rotate();
    label.refresh();
    EXPECT_EQ(label.titleText(), QString::fromUtf8("9∶16"));
    EXPECT_EQ(label.iconName(), "rectangle.portrait.fill");

    // Width and colour change together, and one refresh must pick up both: 16∶16 is square and the
    // middle pixel turns red.
    held.value->width = 16;
    held.value->color = pictor::Color(1, 0, 0, 1);
    label.refresh();
    EXPECT_EQ(label.titleText(), QString::fromUtf8("16∶16"));
    EXPECT_EQ(label.iconName(), "square.fill");
    EXPECT_EQ(middleOfIcon(label).rgb(), QColor(Qt::red).rgb());
}

TEST(FrameLineLabelTest, SymbolIsDrawnInTheOpaqueLineColour) {
    // Semi-transparent: the same red, green and blue, fully opaque.
    Held translucent(ratio(1, 1, pictor::Color(0.2, 0.4, 0.6, 0.25)));
    FrameLineLabel label(translucent.binding());
    // The expected colour keeps red, green and blue but drops the alpha of 0.25, which would
    // otherwise draw the symbol faintly.
    const QColor expected = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_EQ(label.shownIconColor(), expected);
    const QColor drawn = middleOfIcon(label);
    EXPECT_EQ(drawn.alpha(), 255);
    // Drawn channels may differ by one from the exact colour because floating point is rounded to
    // 8 bits.
    EXPECT_NEAR(drawn.red(), expected.red(), 1);
    EXPECT_NEAR(drawn.green(), expected.green(), 1);
    EXPECT_NEAR(drawn.blue(), expected.blue(), 1);

    // A read colour outside 0…1 shows clamped.
    const auto wild = platform::JSONDecoder().decode<pictor::Color>(
        R"({"red": 1.5, "green": -0.25, "blue": 0.5, "alpha": 3})");
    // The decoder accepts components outside 0…1, and iconColor clamps each one: 1.5 gives 1,
    // −0.25 gives 0, 0.5 stays, and alpha 3 gives 1.
    EXPECT_EQ(FrameLineLabel::iconColor(ratio(1, 1, wild)), QColor::fromRgbF(1, 0, 0.5f, 1));
}

TEST(FrameLineLabelTest, IconColumnIsTwentyWideAndDigitsLineUp) {
    Held held(ratio(16, 9));
    FrameLineLabel label(held.binding());
    EXPECT_EQ(label.iconLabel()->width(), FrameLineLabel::iconWidth);
    EXPECT_EQ(FrameLineLabel::iconWidth, 20);

    // Each digit 1–9 must advance exactly as far as 0, so that titles in a column line their
    // digits up.
    const QFontMetricsF metrics(label.titleLabel()->font());
    for (char digit = '1'; digit <= '9'; ++digit)
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char(digit)),
                  metrics.horizontalAdvance(QLatin1Char('0')))
            << digit;
}

} // namespace
} // namespace vistrels
