/*
 * Tests AppleScript through its replaceable scripting component: with the default component every
 * compile and run fails with the same error information, and with a recording component installed
 * runs go through it until the scope ends. It also checks that loading from a URL keeps text
 * source or compiled data and reports refused paths with an error number, and how error
 * dictionaries print. The global component is swapped only through ScopedScriptingComponent, so
 * each test leaves the default in place.
 */
#include "ScriptingTestSupport.h"
#include "TestFiles.h"

#include <platform/AppleEvents/AppleScript.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::AEDescriptor;
using platform::AppleScript;
using platform::Dictionary;
using platform::Value;

namespace {

// Writes the bytes into the folder through the shared test helper and returns the result as a file
// URL.
QUrl writeFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    return QUrl::fromLocalFile(testsupport::writeFile(QDir(folder).filePath(name), bytes));
}

// With nothing installed the default component is UnavailableScriptingComponent, and compile, run
// and event run all fail with its errorInfo.
TEST(AppleScriptTest, WithoutAppleScriptEveryCompileAndRunFailsWithItsReason) {
    ASSERT_NE(dynamic_cast<platform::UnavailableScriptingComponent*>(
                  AppleScript::scriptingComponent().get()),
              nullptr);
    AppleScript script(QStringLiteral("return 1"));
    std::optional<Dictionary> error;
    EXPECT_FALSE(script.compile(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->find(AppleScript::errorMessageKey)->toString(),
              "AppleScript is not available on this system.");
    // -1750 is the error number this component is expected to report.
    EXPECT_EQ(error->find(AppleScript::errorNumberKey)->toInt(), -1750);
    EXPECT_FALSE(script.isCompiled());

    error.reset();
    EXPECT_FALSE(script.executeAndReturnError(&error));
    EXPECT_EQ(error, platform::UnavailableScriptingComponent::errorInfo());
    error.reset();
    EXPECT_FALSE(script.executeAppleEvent(AEDescriptor(), &error));
    EXPECT_EQ(error, platform::UnavailableScriptingComponent::errorInfo());
}

TEST(AppleScriptTest, RunsGoThroughTheInstalledComponentUntilItIsRemoved) {
    AppleScript script(QStringLiteral("on run\nend run"));
    {
        testsupport::ScopedScriptingComponent component;
        component->executeResult = platform::ScriptResult::success(AEDescriptor::withInt32(7));
        // Preset to an empty dictionary so the test can see a success reset it to nullopt.
        std::optional<Dictionary> error = Dictionary();
        const std::optional<AEDescriptor> reply = script.executeAndReturnError(&error);
        EXPECT_FALSE(error); // a success clears what the caller passed in
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->int32Value(), 7);
        // After a successful run the script counts as compiled, even though compile was never
        // called directly.
        EXPECT_TRUE(script.isCompiled());
        EXPECT_EQ(component->executed, std::vector<QString>{"on run\nend run"});
    }
    std::optional<Dictionary> error;
    // Once the scope has ended the previous, unavailable component is back and a run fails.
    EXPECT_FALSE(AppleScript(QStringLiteral("x")).executeAndReturnError(&error));
    EXPECT_TRUE(error);
    // Installing nothing puts a default one in place.
    auto previous = AppleScript::setScriptingComponent(nullptr);
    EXPECT_NE(previous, AppleScript::scriptingComponent());
    EXPECT_NE(dynamic_cast<platform::UnavailableScriptingComponent*>(
                  AppleScript::scriptingComponent().get()),
              nullptr);
}

TEST(AppleScriptTest, LoadingFromAFileKeepsTheSourceOrSaysWhyNot) {
    QTemporaryDir dir;
    std::optional<Dictionary> error;

    // A text file keeps its source exactly, tabs and newlines included, and sets no error.
    auto script = AppleScript::contentsOfURL(
        writeFile(dir.path(), "a.applescript", "on setOverlay(p)\n\treturn p\nend setOverlay\n"),
        &error);
    ASSERT_TRUE(script);
    EXPECT_FALSE(error);
    EXPECT_EQ(script->source(), "on setOverlay(p)\n\treturn p\nend setOverlay\n");

    // A compiled script without its source.
    script = AppleScript::contentsOfURL(
        writeFile(dir.path(), "b.scpt", QByteArray("FasdUAS 1.101.10\x0e\0\0\0\x04", 21)), &error);
    ASSERT_TRUE(script);
    EXPECT_FALSE(script->source());
    EXPECT_TRUE(script->compiledData().startsWith("FasdUAS"));

    // A FIFO is refused at once instead of waiting for a writer.
    const QString fifo = dir.filePath("fifo.applescript");
    // The FIFO has no writer, so opening it for reading would block; the load is expected to
    // refuse it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Missing, a folder, a FIFO, not text: nothing; the first three say why.
    struct Case {
        QUrl url;
        std::optional<std::int64_t> number;
    };
    // Missing files and web URLs expect -43, a folder and a FIFO -36; invalid UTF-8 and an
    // embedded NUL byte fail with no error information.
    for (const Case& c :
         {Case{QUrl::fromLocalFile(dir.filePath("missing.applescript")), -43},
          Case{QUrl::fromLocalFile(dir.path()), -36}, Case{QUrl::fromLocalFile(fifo), -36},
          Case{QUrl("https://example.com/x.applescript"), -43},
          Case{writeFile(dir.path(), "c.applescript", "on x()\xff\xfe"), {}},
          Case{writeFile(dir.path(), "d.applescript", QByteArray("a\0b", 3)), {}}}) {
        SCOPED_TRACE(c.url.toString().toStdString());
        // Refilled before each case so a case that reports nothing must actively clear it.
        error = Dictionary(); // stale information is cleared
        EXPECT_FALSE(AppleScript::contentsOfURL(c.url, &error));
        if (!c.number) {
            EXPECT_FALSE(error);
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->find(AppleScript::errorNumberKey)->toInt(), *c.number);
        EXPECT_TRUE(error->find(AppleScript::errorMessageKey)->isString());
    }
}

TEST(AppleScriptTest, ErrorInformationPrintsAsADictionary) {
    Dictionary info;
    info.set(AppleScript::errorNumberKey, Value(-43));
    info.set(AppleScript::errorMessageKey, Value(QStringLiteral("File \"x\" wasn’t found.")));
    info.set(QStringLiteral("NSAppleScriptErrorRange"),
             Value(Value::Array{Value(1), Value(QStringLiteral("two"))}));
    // Keys are printed in sorted order rather than the order set; the message, holding spaces and
    // quotes, is quoted and escaped, while a plain word like two in the array is left bare.
    EXPECT_EQ(platform::errorInfoDescription(info),
              "{\n"
              "    NSAppleScriptErrorMessage = \"File \\\"x\\\" wasn’t found.\";\n"
              "    NSAppleScriptErrorNumber = -43;\n"
              "    NSAppleScriptErrorRange = (\n"
              "        1,\n"
              "        two\n"
              "    );\n"
              "}");
    EXPECT_EQ(platform::errorInfoDescription({}), "{\n}");
}

} // namespace
