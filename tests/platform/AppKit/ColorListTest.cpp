/*
 * Tests reading GIMP palette files into named colour entries, and attaching a colour list to the
 * shared colour panel. Each test writes palette text into a temporary directory through
 * writePalette. It then checks the parsed entries and the rejected inputs, or the custom colours
 * of QColorDialog after the list is attached.
 */
#include <platform/AppKit/ColorList.h>

#include <QColorDialog>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::ColorList;
using platform::ColorPanel;

namespace {

// The file is opened write-only, which truncates it, so one name can be reused for several cases.
// A failed open is recorded as a test failure, but the path is still returned.
QString writePalette(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return file.fileName();
}

TEST(ColorListTest, GimpPalettesReadWithTheirColourNames) {
    QTemporaryDir dir;
    // The text covers comment lines, a tab and runs of spaces. The expected entries show that the
    // name after the three numbers loses its outer spaces but keeps its inner double space. A line
    // with no name gives an empty name, and the blank line adds no entry.
    const auto colors = ColorList::readGimpPalette(
        writePalette(dir, "a.gpl",
                     "GIMP Palette\nName: Frames\nColumns: 2\n#\n# comment\n"
                     "255 255 255\tWhite\n  0 128   7 Deep  Green \n\n12 34 56\n"));
    ASSERT_TRUE(colors);
    ASSERT_EQ(colors->size(), 3u);
    EXPECT_EQ((*colors)[0], (ColorList::Entry{"White", QColor(255, 255, 255)}));
    EXPECT_EQ((*colors)[1], (ColorList::Entry{"Deep  Green", QColor(0, 128, 7)}));
    EXPECT_EQ((*colors)[2], (ColorList::Entry{"", QColor(12, 34, 56)}));

    // Each case overwrites bad.gpl: a value above 255, only two numbers, a negative value, another
    // palette header, and an empty file.
    for (const QByteArray& bad :
         {QByteArray("GIMP Palette\n256 0 0 Too red\n"),
          QByteArray("GIMP Palette\n1 2 Two values\n"), QByteArray("GIMP Palette\n-1 2 3\n"),
          QByteArray("JASC-PAL\n0100\n1\n0 0 0\n"), QByteArray()})
        EXPECT_FALSE(ColorList::readGimpPalette(writePalette(dir, "bad.gpl", bad))) << bad.data();
    // Neither a missing path nor a directory reads as a palette.
    EXPECT_FALSE(ColorList::readGimpPalette(dir.filePath("missing.gpl")));
    EXPECT_FALSE(ColorList::readGimpPalette(dir.path()));
}

TEST(ColorListTest, AttachedListsFillTheCustomColoursInOrder) {
    std::vector<ColorList::Entry> many;
    many.reserve(20);
    // Entry i is (i, 2i, 3i), so slot 5 must hold (5, 10, 15). Twenty entries are more than
    // QColorDialog's sixteen custom slots, so every slot gets a colour.
    for (int i = 0; i < 20; ++i)
        many.emplace_back(QString::number(i), QColor(i, 2 * i, 3 * i));
    ColorPanel::shared().attachColorList(ColorList("Vistrels", many));
    ASSERT_EQ(ColorPanel::shared().colorLists().size(), 1u);
    EXPECT_EQ(ColorPanel::shared().colorLists()[0].name(), "Vistrels");
    for (int slot = 0; slot < QColorDialog::customCount(); ++slot)
        EXPECT_EQ(QColorDialog::customColor(slot), QColor(slot, 2 * slot, 3 * slot));
}

} // namespace
