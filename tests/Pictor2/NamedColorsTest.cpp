/*
 * Checks the named colour table against Qt's SVG keyword list and its lookups: every keyword
 * resolves through Color::name, each colors:: function equals its name, aliases share values,
 * lookup is exact, and first use from many threads yields one object.
 */
#include <Pictor2/NamedColors.h>

#include <QColor>
#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace pictor;

// Qt's table of SVG colour keywords serves as the independent reference.
TEST(NamedColors, MatchTheSVGKeywordTable) {
    // Qt's list holds transparent besides the 147 keywords; it is dropped because Color::name does
    // not know it.
    QStringList reference = QColor::colorNames();
    reference.removeAll(QStringLiteral("transparent"));
    ASSERT_EQ(reference.size(), 147);
    EXPECT_EQ(QSet<QString>(colors::names().begin(), colors::names().end()),
              QSet<QString>(reference.begin(), reference.end()));

    for (const QString& name : reference) {
        const QColor qt = QColor::fromString(name);
        const std::optional<Color> ours = Color::name(name);
        ASSERT_TRUE(ours) << name.toStdString();
        // QColor::name gives the #rrggbb form; the colour must equal that text parsed by
        // hexString, carry channels as byte over 255, be opaque, and print back in upper case.
        EXPECT_EQ(*ours, Color::hexString(qt.name())) << name.toStdString();
        EXPECT_EQ(ours->red(), qt.red() / 255.0) << name.toStdString();
        EXPECT_EQ(ours->alpha(), 1.0) << name.toStdString();
        EXPECT_EQ(ours->toHex(), qt.name().toUpper()) << name.toStdString();
    }
}

TEST(NamedColors, ConstantsEqualTheirNames) {
    struct Case {
        const Color& constant;
        const char16_t* name;
    };
    const Case cases[] = {
        {colors::aliceblue(), u"aliceblue"},
        {colors::black(), u"black"},
        {colors::lightgoldenrodyellow(), u"lightgoldenrodyellow"},
        {colors::red(), u"red"},
        {colors::white(), u"white"},
        {colors::yellowgreen(), u"yellowgreen"},
        {colors::gray(), u"gray"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Color::name(c.name), c.constant);

    // Channels are byte values over 255, so 250/255 is compared exactly, not rounded.
    EXPECT_EQ(colors::lightgoldenrodyellow(), Color(250 / 255.0, 250 / 255.0, 210 / 255.0, 1));
    EXPECT_EQ(colors::white(), Color(1, 1, 1, 1));
    EXPECT_EQ(colors::red(), Color(1, 0, 0, 1));
}

TEST(NamedColors, AliasesShareValues) {
    EXPECT_EQ(colors::gray(), colors::grey());
    EXPECT_EQ(colors::gray(), Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 1));
    EXPECT_EQ(colors::darkslategray(), colors::darkslategrey());
    EXPECT_EQ(colors::aqua(), colors::cyan());
    EXPECT_EQ(colors::fuchsia(), colors::magenta());
}

TEST(NamedColors, LookupIsExactAndCaseSensitive) {
    // No case folding, trimming or extra names: clear, transparent, rebeccapurple and grey50 are
    // all outside the table.
    for (const char16_t* text : {u"Red", u"RED", u" red", u"red ", u"", u"clear", u"transparent",
                                 u"rebeccapurple", u"grey50"})
        EXPECT_FALSE(Color::name(text)) << QString::fromUtf16(text).toStdString();
}

TEST(NamedColors, ClearAndBlackDifferOnlyInAlpha) {
    EXPECT_EQ(Color::clear(), Color(0, 0, 0, 0));
    EXPECT_EQ(Color::black(), Color(0, 0, 0, 1));
    // Color::black and colors::black return the same object, checked by address.
    EXPECT_EQ(&Color::black(), &colors::black());
}

TEST(NamedColors, FirstUseFromManyThreadsSeesOneValue) {
    // Eight threads wait on go so that their first calls to mediumspringgreen and to a name lookup
    // overlap; every thread must then see the same address and value.
    std::vector<const Color*> seen(8);
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            seen[i] = &colors::mediumspringgreen();
            (void)Color::name(u"papayawhip");
        });
    go = true;
    for (auto& t : threads)
        t.join();
    for (const Color* c : seen) {
        EXPECT_EQ(c, seen[0]);
        // hexString also accepts the text without a leading #.
        EXPECT_EQ(*c, Color::hexString(u"00FA9A"));
    }
}
