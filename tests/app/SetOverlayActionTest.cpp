/*
 * Checks that overlayFileName turns a description into a PNG file name of at most NAME_MAX bytes.
 * When the description fits, the name is the description plus ".png". Otherwise it is a prefix of
 * whole characters, then a dash, sixteen hex digits and ".png". The name is the same on every call
 * and differs between descriptions. Each name is also created in a temporary folder, so the file
 * system is shown to accept it.
 */
#include <app/SetOverlayAction.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

using vistrels::overlayFileName;

namespace {

TEST(SetOverlayActionTest, TheDescriptionIsTheNameWhileItFitsAndIsShortenedUniquelyPastIt) {
    const QString e = QString::fromUtf8("é");     // two bytes in UTF-8
    const QString ratio = QString::fromUtf8("∶"); // three
    const QString clef = QString::fromUtf8("𝄞");  // four, a surrogate pair
    struct Case {
        const char* name;
        QString description;
        bool fits;
    };
    // The limit cases take 8 + 243 + 4 bytes for ".png", which is 255. The multi-byte one reaches
    // the same total with 8 + 81 + 54 × 3 + 4.
    const std::vector<Case> cases = {
        {"short", "overlay_16x9_4x3", true},
        {"at the limit", "overlay_" + QString(243, u'1'), true},
        {"at the limit, multi-byte", "overlay_" + QString(81, u'x') + ratio.repeated(54), true},
        {"one byte past", "overlay_" + QString(244, u'1'), false},
        {"two-byte characters past", "overlay_" + e.repeated(200), false},
        {"three-byte characters past", "overlay_" + ratio.repeated(100), false},
        {"pairs past", "overlay_" + clef.repeated(100), false},
        {"a pair straddling the cut", "overlay_" + QString(224, u'1') + clef.repeated(20), false},
        {"sixty 16:9 lines", "overlay_" + QStringList(60, "16x9").join(u'_'), false},
    };
    QTemporaryDir folder;
    QSet<QString> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = overlayFileName(c.description);
        const QByteArray bytes = QFile::encodeName(name);
        EXPECT_LE(bytes.size(), NAME_MAX);
        EXPECT_EQ(QString::fromUtf8(bytes), name); // whole characters only
        EXPECT_TRUE(name.endsWith(".png"));
        if (c.fits) {
            EXPECT_EQ(name, c.description + ".png");
        } else {
            // A prefix of the description, cut no more than one character short of the limit.
            const qsizetype cut = name.size() - 21;
            // 21 is the length of the suffix: a dash, 16 hex digits and ".png". It is all ASCII,
            // so it counts the same in UTF-16 units as in bytes.
            EXPECT_EQ(name.left(cut), c.description.left(cut));
            // More than 251 bytes means fewer than four bytes go unused, which is less than one
            // character of up to four bytes.
            EXPECT_GT(bytes.size(), NAME_MAX - 4);
            EXPECT_TRUE(QRegularExpression("^-[0-9a-f]{16}\\.png$").match(name.mid(cut)).hasMatch())
                << name.mid(cut).toStdString();
        }
        EXPECT_EQ(overlayFileName(c.description), name);
        // Every case must get a different name.
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        // The file system takes the name.
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    }
    // Long descriptions that differ only past the cut get names of their own.
    const QString common = "overlay_" + QString(300, u'1');
    EXPECT_NE(overlayFileName(common + "x2"), overlayFileName(common + "x3"));
    EXPECT_EQ(overlayFileName(common + "x2").left(200), overlayFileName(common + "x3").left(200));
}

} // namespace
