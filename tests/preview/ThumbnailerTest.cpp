// The installed thumbnailer, run as a file manager runs it: the entry's Exec line with %s, %i,
// %u and %o filled in, without a display, on documents made by this program and on hostile ones.
#include "HangTimeout.h"
#include "PillowThumbnail.h"

#include <overlay/OverlayGen.h>
#include <platform/Foundation/AtomicWriter.h>
#include <platform/Foundation/PropertyList.h>
#include <platform/Foundation/UTType.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <Desktop.h>
#include <Python.h>
#include <functional>
#include <limits>
#include <sys/stat.h>

using namespace overlay;
using pictor::Color;
using pictor::Size;

namespace {

// Only the three keys these tests use are kept.
struct Entry {
    QString tryExec, exec;
    QStringList mimeTypes;
};

// The keys of the [Thumbnailer Entry] group of a desktop-entry style file.
Entry readEntry(const QString& path) {
    QFile f(path);
    Entry entry;
    // An unreadable file gives an empty Entry, so the tests fail on an empty Exec or TryExec
    // rather than here.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // Each group header switches inGroup, so keys of any other group are ignored.
        if (line.startsWith(u'['))
            inGroup = line == QLatin1String("[Thumbnailer Entry]");
        else if (inGroup && line.contains(u'=')) {
            // Splitting at the first '=' keeps a value that itself contains '=' whole.
            const QString key = line.section(u'=', 0, 0).trimmed();
            const QString value = line.section(u'=', 1).trimmed();
            if (key == QLatin1String("TryExec"))
                entry.tryExec = value;
            else if (key == QLatin1String("Exec"))
                entry.exec = value;
            else if (key == QLatin1String("MimeType"))
                entry.mimeTypes = value.split(u';', Qt::SkipEmptyParts);
        }
    }
    return entry;
}

// The defaults stand for "not run": thumbnail returns them unchanged when the program cannot be
// found.
struct Outcome {
    bool ran = false;
    bool crashed = false;
    int exitCode = -1;
    QString err;
};

class Thumbnailer : public ::testing::Test {
protected:
    // The build is installed once for the whole suite; an installation error is stored rather than
    // asserted, so each test reports it from SetUp.
    static void SetUpTestSuite() {
        prefix_ = testsupport::temporaryDirectory() + "/prefix";
        setUpError_ = testsupport::installBuild(prefix_, "thumbnailer");
        entry_ = readEntry(prefix_ + "/share/thumbnailers/vistrels.thumbnailer");
    }

    void SetUp() override {
        ASSERT_TRUE(setUpError_.isEmpty()) << setUpError_.toStdString();
        // Every test gets its own directory, also used as HOME, so outputs and leftovers of one
        // test never meet another's.
        dir_ = testsupport::temporaryDirectory();
    }

    QString bin() const { return prefix_ + "/bin"; }
    QString output() const { return path("out.png"); }
    QString path(const QString& name) const { return dir_ + u'/' + name; }

    // A failed open is reported but the path is still returned, so the case goes on and fails at
    // the thumbnailer.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    QString writeDocument(const QString& name, const OverlayGen& overlay) const {
        return writeFile(name, platform::PropertyListEncoder().encode(overlay));
    }
    QString writeValue(const QString& name, const platform::Value& value) const {
        // Writing a Value directly allows documents the encoder would never produce, such as one
        // with a key removed.
        return writeFile(name, platform::plist::serialize(value, platform::plist::Format::binary));
    }

    // Runs the entry's Exec line with the file manager's substitutions, in an environment
    // without a display; the thumbnail goes to output().
    Outcome thumbnail(const QString& input, bool inputAsURI = false, int size = 256) const {
        const QString output = this->output();
        Outcome outcome;
        // FullyEncoded escapes spaces, non-ASCII letters and '#', so %u is a URI a file manager
        // would pass.
        const QString uri = QUrl::fromLocalFile(input).toString(QUrl::FullyEncoded);
        QStringList command;
        // Fields are split before substitution, so a path containing spaces still becomes a single
        // argument.
        for (const QString& field : entry_.exec.split(u' ', Qt::SkipEmptyParts)) {
            QString arg;
            for (qsizetype i = 0; i < field.size(); ++i) {
                // A '%' at the end of a field is kept as it is; an unknown code adds nothing, so
                // "%x" disappears.
                if (field[i] != u'%' || i + 1 == field.size()) {
                    arg += field[i];
                    continue;
                }
                const QChar code = field[++i];
                if (code == u's')
                    arg += QString::number(size);
                else if (code == u'i')
                    arg += inputAsURI ? uri : input;
                else if (code == u'u')
                    arg += uri;
                else if (code == u'o')
                    arg += output;
                else if (code == u'%')
                    arg += u'%';
            }
            command << arg;
        }
        // The program is looked up in the installed bin directory only, so nothing else on the
        // caller's PATH is run.
        const QString program = QStandardPaths::findExecutable(command.value(0), {bin()});
        if (program.isEmpty())
            return outcome;
        // The environment starts empty, so the program sees no display variables, only PATH, HOME
        // and the few kept ones.
        QProcessEnvironment env;
        env.insert("PATH", bin() + ":/usr/bin:/bin");
        env.insert("HOME", dir_);
        for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LANG"})
            if (qEnvironmentVariableIsSet(keep))
                env.insert(keep, qEnvironmentVariable(keep));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, command.mid(1));
        // A long wait only guards the test run against a hang.
        outcome.ran = process.waitForFinished(testsupport::hangTimeoutMs);
        // ran is false only after the hang timeout; the process is then killed so the test can go
        // on.
        if (!outcome.ran)
            process.kill();
        // Anything but a normal exit, such as death by a signal, counts as a crash.
        outcome.crashed = process.exitStatus() != QProcess::NormalExit;
        outcome.exitCode = process.exitCode();
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

    // Pillow's view of the thumbnail, compared with the exported PNG of the same overlay when
    // one is given.
    QJsonObject pillow(const QString& exported = {}) const {
        return pillowThumbnail(output(), exported);
    }

    // These are static because SetUpTestSuite fills them once for every test of the suite.
    static inline QString prefix_;
    static inline QString setUpError_;
    static inline Entry entry_;
    QString dir_;
};

// A frame with a clear fill and no nested frames.
AspectRatio frame(double w, double h, Color color, double weight, GridType rows = GridType::none(),
                  GridType columns = GridType::none()) {
    return AspectRatio(w, h, color, Color::clear(), weight, rows, columns, std::nullopt);
}

} // namespace

TEST_F(Thumbnailer, TheInstalledEntryNamesTheInstalledProgramForTheDocumentType) {
    // TryExec must resolve to a program in the installed bin directory.
    EXPECT_FALSE(QStandardPaths::findExecutable(entry_.tryExec, {bin()}).isEmpty())
        << entry_.tryExec.toStdString();
    // The size and output codes are both required; the input may be given as %i or %u.
    for (const char* code : {"%s", "%o"})
        EXPECT_TRUE(entry_.exec.contains(code)) << code;
    EXPECT_TRUE(entry_.exec.contains("%i") || entry_.exec.contains("%u"));
    // The document type only: exported PNGs are the desktop's own PNG thumbnailer's.
    EXPECT_EQ(
        entry_.mimeTypes,
        QStringList{platform::UTType::withIdentifier("vistrel.aspect-ratio")->preferredMIMEType()});

    // Qt Core and Gui only: no widgets, no network.
    QProcess readelf;
    // readelf -d lists the shared libraries the program needs.
    readelf.start("readelf", {"-d", bin() + "/vistrels-thumbnailer"});
    ASSERT_TRUE(readelf.waitForFinished(testsupport::hangTimeoutMs));
    const QString dynamic = QString::fromUtf8(readelf.readAllStandardOutput());
    EXPECT_TRUE(dynamic.contains("libQt6Core")) << dynamic.toStdString();
    EXPECT_FALSE(dynamic.contains("libQt6Widgets"));
    EXPECT_FALSE(dynamic.contains("libQt6Network"));
}

TEST_F(Thumbnailer, ShowsTheOverlayAsTheExportedPNGShowsIt) {
    // The application's new document; an overlay whose row grid is not symmetric (a line every
    // 700 pixels from the top edge), with a nested frame line in thirds, so a flipped or shifted
    // drawing shows; a portrait one on an opaque background with a filled frame line.
    AspectRatio nested(3, 2, Color(0, 0, 1, 1), Color::clear(), 30, GridType::pixels(700),
                       GridType::none(), std::vector<AspectRatio>{});
    nested.children->push_back(
        frame(1, 1, Color(1, 0, 0, 1), 20, GridType::none(), GridType::divisor(3)));
    AspectRatio filled(4, 5, Color(0, 0.5, 0, 1), Color(1, 1, 0, 0.5), 40, GridType::divisor(4),
                       GridType::none(), std::nullopt);
    struct Case {
        const char* name;
        std::shared_ptr<OverlayGen> overlay;
        int width, height;
    };
    // The expected sizes follow the 3:2 and 2:3 documents fitted into 256, as fittedSize does.
    const Case cases[] = {
        {"new document",
         std::make_shared<OverlayGen>(3000, 2000, 0, Color::clear(),
                                      std::vector<AspectRatio>{AspectRatio::defaultRatio()}),
         256, 171},
        {"rows not symmetric",
         std::make_shared<OverlayGen>(3000, 2000, 0, Color::clear(),
                                      std::vector<AspectRatio>{nested}),
         256, 171},
        {"portrait on white",
         std::make_shared<OverlayGen>(2000, 3000, 50, Color(1, 1, 1, 1),
                                      std::vector<AspectRatio>{filled}),
         171, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString document = writeDocument(QString(c.name) + ".vistrel", *c.overlay);
        // render() gives the application's own exported PNG, which is the reference for the
        // thumbnail.
        const QString exported = writeFile(QString(c.name) + ".png", c.overlay->render());
        const Outcome outcome = thumbnail(document);
        ASSERT_TRUE(outcome.ran && !outcome.crashed);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        // Even a successful run must write nothing to standard error.
        EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
        const QJsonObject seen = pillow(exported);
        EXPECT_EQ(seen["format"].toString(), "PNG");
        EXPECT_EQ(seen["mode"].toString(), "RGBA");
        EXPECT_EQ(seen["width"].toInt(), c.width);
        EXPECT_EQ(seen["height"].toInt(), c.height);
        EXPECT_GT(seen["drawn"].toInt(), 100); // the frame lines are there ...
        // ... where the exported picture has them, in its colours
        EXPECT_LE(seen["alphaDiff"].toInt(), 48);
        EXPECT_LE(seen["colourDiff"].toInt(), 64);
    }
}

TEST_F(Thumbnailer, TakesTheInputAsAFileURI) {
    const OverlayGen overlay(3000, 2000, 0, Color::clear(), {AspectRatio::defaultRatio()});
    // A space, an é and a '#' in the name must all be escaped in the URI; an unescaped '#' would
    // start a fragment.
    const QString document = writeDocument(QString::fromUtf8("my frames é #1.vistrel"), overlay);
    // true passes the URI in place of the path for %i.
    const Outcome outcome = thumbnail(document, true);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(pillow()["width"].toInt(), 256);
}

TEST_F(Thumbnailer, HostileDocumentsGiveAThumbnailOrOneLineOfErrorAndNoFile) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each maker returns a lambda so a document is written only when its case runs; [=, this]
    // copies name, size and ratios so they outlive this call.
    const auto overlayFile = [&](const char* name, Size size,
                                 const std::vector<AspectRatio>& ratios) {
        return [=, this] { return writeDocument(name, OverlayGen(size, Color::clear(), ratios)); };
    };
    const auto one = std::vector<AspectRatio>{frame(1, 1, Color(1, 0, 0, 1), 10)};
    const auto grid = [](GridType rows, GridType columns) {
        return std::vector<AspectRatio>{frame(3, 2, Color(1, 0, 0, 1), 1, rows, columns)};
    };
    // The document is encoded to a Value, one key is removed and the rest written as a binary
    // property list.
    const auto withoutKey = [&](const char* name, const char* key) {
        return [=, this] {
            platform::Value value = platform::Encoder::encodeValue(
                OverlayGen(3000, 2000, 0, Color(1, 0, 0, 1), {AspectRatio::defaultRatio()}));
            value.toDictionary().remove(key);
            return writeValue(name, value);
        };
    };
    // Divisors at the int64 extremes must not overflow or hang.
    const std::int64_t biggest = std::numeric_limits<std::int64_t>::max();
    const std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    // Each of 200 passes wraps the previous frame in a new one, alternating 2:3 and 3:2, giving
    // 201 levels with the 1:1 frame innermost.
    AspectRatio deep = frame(1, 1, Color(0, 0, 1, 1), 2);
    for (int i = 0; i < 200; ++i) {
        AspectRatio outer = frame(i % 2 ? 3 : 2, i % 2 ? 2 : 3, Color(0, 0, 1, 1), 2);
        outer.children = std::vector<AspectRatio>{deep};
        deep = outer;
    }

    // A picture case must exit 0 with a PNG of the given size; an error case must exit 1 with one
    // line of error and no output.
    enum Expect { picture, error };
    struct Case {
        const char* name;
        std::function<QString()> make;
        Expect expect;
        int width = 0, height = 0;
    };
    // The first eight documents are extreme but valid and must give a thumbnail within the hang
    // timeout.
    const std::vector<Case> cases = {
        {"1e12 x 1e12 with dense grids",
         overlayFile("huge.vistrel", Size(1e12, 1e12, 0.0),
                     grid(GridType::pixels(1), GridType::divisor(1000000000))),
         picture, 256, 256},
        {"1e6 x 1e6", overlayFile("million.vistrel", Size(1e6, 1e6, 0.0), one), picture, 256, 256},
        {"weights of 1e9 and -1e9",
         overlayFile("weights.vistrel", Size(3000, 2000, 0),
                     {frame(1, 1, Color(1, 0, 0, 1), 1e9), frame(2, 1, Color(0, 1, 0, 1), -1e9)}),
         picture, 256, 171},
        {"a line every pixel",
         overlayFile("pixels.vistrel", Size(3000, 2000, 0),
                     grid(GridType::pixels(1), GridType::pixels(1))),
         picture, 256, 171},
        {"divisors at the ends of the integers",
         overlayFile("divisors.vistrel", Size(3000, 2000, 0),
                     grid(GridType::divisor(biggest), GridType::divisor(smallest))),
         picture, 256, 171},
        {"grids of zero and less",
         overlayFile("zero.vistrel", Size(3000, 2000, 0),
                     grid(GridType::pixels(-3), GridType::divisor(0))),
         picture, 256, 171},
        {"frame lines nested 200 deep", overlayFile("deep.vistrel", Size(3000, 2000, 0), {deep}),
         picture, 256, 171},
        {"no background colour", withoutKey("nobackground.vistrel", "backgroundColor"), picture,
         256, 171},

        {"size not a number", overlayFile("nan.vistrel", Size(nan, 2000.0, 0.0), one), error},
        {"negative size", overlayFile("negative.vistrel", Size(-3000.0, -2000.0, 0.0), one), error},
        {"zero size", overlayFile("zero-size.vistrel", Size(0, 0, 0), one), error},
        {"infinite size", overlayFile("inf.vistrel", Size(inf, inf, 0.0), one), error},
        {"no size", withoutKey("nosize.vistrel", "size"), error},
        {"no ratios", withoutKey("noratios.vistrel", "ratios"), error},
        {"empty file", [&] { return writeFile("empty.vistrel", {}); }, error},
        {"text", [&] { return writeFile("text.vistrel", "hello\n"); }, error},
        {"random bytes",
         [&] {
             // The fixed seed 11 makes the random bytes the same on every run.
             QByteArray bytes(65536, '\0');
             QRandomGenerator random(11);
             for (char& b : bytes)
                 b = char(random.generate());
             return writeFile("random.vistrel", bytes);
         },
         error},
        {"binary header, garbage after",
         [&] { return writeFile("bplist.vistrel", "bplist00" + QByteArray(4096, '\xff')); }, error},
        {"truncated document",
         [&] {
             const QByteArray bytes = platform::PropertyListEncoder().encode(
                 OverlayGen(3000, 2000, 0, Color::clear(), {AspectRatio::defaultRatio()}));
             // The last 40 bytes are cut off, so the document is incomplete.
             return writeFile("cut.vistrel", bytes.left(bytes.size() - 40));
         },
         error},
        {"nesting deeper than the decoder allows",
         [&] {
             // 5000 nested arrays must give an error, not a crash.
             return writeFile("nest.vistrel", "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
                                                  QByteArray("<array>").repeated(5000) +
                                                  QByteArray("</array>").repeated(5000) +
                                                  "</plist>");
         },
         error},
        {"exported PNG with its document attached",
         [&] {
             // The input is a PNG with the document attached as an extended attribute; it must be
             // refused like any other file that is not a document.
             const OverlayGen overlay(300, 200, 0, Color::clear(), {AspectRatio::defaultRatio()});
             QString png = path("overlay_1x1.png");
             // (On a file system without extended attributes the PNG alone.)
             platform::writeAtomically(
                 png, overlay.render(),
                 {{"vistrel.aspect-ratio", platform::PropertyListEncoder().encode(overlay), true}});
             return png;
         },
         error},
        {"100 000 frame lines",
         [&] {
             // Written by Python's plistlib: quick, and a writer other than ours.
             QString file = path("many.vistrel");
             // 100 000 frames from a writer other than ours must be refused with an error.
             const auto python = testsupport::runPython(R"PY(
import plistlib, sys, uuid
c = {"red": 1.0, "green": 0.0, "blue": 0.0, "alpha": 1.0}
r = lambda i: {"id": str(uuid.UUID(int=i)).upper(), "width": float(1 + i % 7), "height": float(1 + i % 5),
               "color": c, "fillColor": c, "weight": 2.0, "rowType": {"none": {}}, "columnType": {"none": {}},
               "clearParent": True}
doc = {"size": {"width": 3000.0, "height": 2000.0, "margin": 0.0}, "ratios": [r(i) for i in range(100000)]}
open(sys.argv[1], "wb").write(plistlib.dumps(doc, fmt=plistlib.FMT_BINARY))
)PY",
                                                        {}, {file});
             EXPECT_EQ(python.exitCode, 0) << python.err.toStdString();
             return file;
         },
         error},
        {"missing file", [&] { return path("missing.vistrel"); }, error},
        {"folder",
         [&] {
             QDir(dir_).mkdir("folder.vistrel");
             return path("folder.vistrel");
         },
         error},
        {"pipe",
         [&] {
             ::mkfifo(QFile::encodeName(path("pipe.vistrel")).constData(), 0600);
             return path("pipe.vistrel");
         },
         error},
        {"sparse file of a gigabyte",
         [&] {
             QFile f(path("large.vistrel"));
             // 1 << 30 bytes, a gigabyte, created sparse so it costs no disk space.
             EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30));
             return path("large.vistrel");
         },
         error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString input = c.make();
        const Outcome outcome = thumbnail(input);
        // Every case must end within the hang timeout.
        ASSERT_TRUE(outcome.ran);
        ASSERT_FALSE(outcome.crashed) << outcome.err.toStdString();
        if (c.expect == picture) {
            ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
            const QJsonObject seen = pillow();
            EXPECT_EQ(seen["format"].toString(), "PNG");
            EXPECT_EQ(seen["width"].toInt(), c.width);
            EXPECT_EQ(seen["height"].toInt(), c.height);
            // The output is removed so the next case's checks see only its own file.
            QFile::remove(output());
        } else {
            EXPECT_EQ(outcome.exitCode, 1);
            // One line: the program, the file and the reason.
            EXPECT_TRUE(outcome.err.endsWith(u'\n') && outcome.err.count(u'\n') == 1)
                << outcome.err.toStdString();
            // The line begins with the program's name and the input exactly as passed.
            EXPECT_TRUE(outcome.err.startsWith("vistrels-thumbnailer: " + input + ": "))
                << outcome.err.toStdString();
            EXPECT_FALSE(QFile::exists(output()));
        }
        // Nothing else is left beside the output either (no temporary file).
        EXPECT_TRUE(QDir(dir_).entryList({".out.png*"}, QDir::Hidden | QDir::Files).isEmpty());
    }
}

TEST_F(Thumbnailer, AWriteThatFailsPartWayLeavesNoPartOfAPicture) {
    // Files may grow to 512 bytes only (the limit's signal ignored, so the write fails with an
    // error): a file the thumbnailer made is removed again; the caller's own file, held open, is
    // left empty.
    const QString document = writeDocument(
        "doc.vistrel", OverlayGen(3000, 2000, 0, Color::clear(),
                                  {frame(3, 2, Color(1, 0, 0, 1), 10, GridType::divisor(7),
                                         GridType::divisor(9))}));
    const QString program = QStandardPaths::findExecutable(entry_.tryExec, {bin()});
    QProcessEnvironment env;
    env.insert("HOME", dir_);
    // PATH is kept here because the program is started through /bin/sh.
    for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LANG"})
        if (qEnvironmentVariableIsSet(keep))
            env.insert(keep, qEnvironmentVariable(keep));
    const auto run = [&] {
        // trap '' XFSZ ignores the file-size signal, so writing past ulimit -f 1 fails with an
        // error instead of killing the process; exec then runs the program, "$0", with the
        // remaining arguments.
        return testsupport::runProgram("/bin/sh",
                                       {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"",
                                        program, "-s", "1024", document, output()},
                                       env);
    };
    const auto oneLine = [&](const QByteArray& err) {
        // Here the line names the output file, not the input, since the write is what failed.
        return err.startsWith("vistrels-thumbnailer: " + QFile::encodeName(output()) + ": ") &&
               err.count('\n') == 1 && err.endsWith('\n');
    };

    // With no output beforehand the thumbnailer creates the file and must remove it after the
    // failed write.
    const auto made = run();
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_TRUE(oneLine(made.err)) << made.err.toStdString();
    EXPECT_FALSE(QFile::exists(output()));

    // The second run targets a caller's empty file held open for reading.
    writeFile("out.png", {});
    QFile held(output());
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    const auto callers = run();
    EXPECT_EQ(callers.exitCode, 1);
    EXPECT_TRUE(oneLine(callers.err)) << callers.err.toStdString();
    EXPECT_TRUE(QFile::exists(output()));
    // The held descriptor reads nothing: the partial picture left no bytes in the caller's file.
    EXPECT_EQ(held.readAll(), QByteArray());
    EXPECT_EQ(QDir(dir_).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"doc.vistrel", "out.png"}));
}
