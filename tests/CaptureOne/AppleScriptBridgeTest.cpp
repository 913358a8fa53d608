/*
 * Exercises the bridge that runs AppleScript handlers and whole scripts, and loads scripts from
 * files. execute() sends a handler name and its arguments as descriptors, then returns the reply
 * as a descriptor or converted to a type, or throws. The fixture's ScopedScriptingComponent gives
 * access to a RecordingScriptingComponent, which records every call. It answers handler calls from
 * its replies table, keyed by handler name, and whole-script runs from executeResult. The tests
 * check the recorded calls and every field and formatted description of the errors thrown.
 */
#include "ScriptingTestSupport.h"

#include <CaptureOne/AppleScriptBridge.h>
#include <CaptureOne/CaptureNaming.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using captureone::AppleScriptBridge;
using captureone::CaptureOneError;
using platform::AEDescriptor;
using platform::AppleScript;
using platform::Value;
using testsupport::RecordingScriptingComponent;
using Error = AppleScriptBridge::Error;

namespace {

// Every test gets a fresh component. Calls are recorded even for handlers that the script's source
// does not define, such as removeAllFavorites.
class AppleScriptBridgeTest : public ::testing::Test {
protected:
    testsupport::ScopedScriptingComponent component;
    AppleScript script{QStringLiteral("on setOverlay(thePath)\nend setOverlay")};
};

// Handler names go out exactly as given, with case and surrounding spaces kept. Arguments keep
// their order and descriptor types, and the int64 3 travels as a 32-bit integer.
TEST_F(AppleScriptBridgeTest, HandlerCallsNameTheHandlerExactlyAndListTheArgumentsInOrder) {
    captureone::execute(script, QStringLiteral("removeAllFavorites"), {});
    captureone::execute(script, QStringLiteral("SetOverlay"), QStringLiteral("/tmp/o.png"));
    captureone::execute(script, QStringLiteral(" three "), QStringLiteral("one"), true,
                        std::int64_t(3));
    captureone::execute(script, QStringLiteral("array"), std::vector<QString>{"x", "y"});

    ASSERT_EQ(component->calls.size(), 4u);
    EXPECT_EQ(component->handlerNames(),
              (std::vector<QString>{"removeAllFavorites", "SetOverlay", " three ", "array"}));
    EXPECT_TRUE(component->calls[0].args.empty()); // '----' is there, and empty
    EXPECT_EQ(component->calls[1].args, std::vector{AEDescriptor::withString("/tmp/o.png")});
    EXPECT_EQ(component->calls[2].args,
              (std::vector{AEDescriptor::withString("one"), AEDescriptor::withBoolean(true),
                           AEDescriptor::withInt32(3)}));
    // The array form sends each element as an argument of its own.
    EXPECT_EQ(component->calls[3].args,
              (std::vector{AEDescriptor::withString("x"), AEDescriptor::withString("y")}));
    // The component receives the script's source text unchanged.
    EXPECT_EQ(component->calls[0].source, "on setOverlay(thePath)\nend setOverlay");
}

// execute() without a type returns the reply descriptor, and with a type it converts the reply.
// executeThrowingOnNil converts and throws when the conversion gives nothing. An empty argument
// vector is accepted in the typed forms.
TEST_F(AppleScriptBridgeTest, ReplyIsReturnedConvertedOrDropped) {
    component->replies["name"] =
        platform::ScriptResult::success(AEDescriptor::withString("Session"));
    component->replies["flag"] = platform::ScriptResult::success(AEDescriptor::withBoolean(true));
    EXPECT_EQ(captureone::execute(script, QStringLiteral("name"), {}).stringValue(), "Session");
    EXPECT_EQ(captureone::execute<QString>(script, QStringLiteral("name")), "Session");
    EXPECT_EQ(captureone::executeThrowingOnNil<QString>(script, QStringLiteral("name"),
                                                        std::vector<bool>{}),
              "Session");

    // A reply that does not convert: absent, or resultWasNil naming the handler.
    EXPECT_FALSE(captureone::execute<QString>(script, QStringLiteral("flag")));
    // A text reply cannot be read as a CaptureNaming, so the typed call is empty instead of
    // failing.
    EXPECT_FALSE(captureone::execute<captureone::CaptureNaming>(script, QStringLiteral("name"),
                                                                std::vector<QString>{"a"}));
    try {
        // Nothing is set up for getName, and what comes back does not convert. The error quotes
        // the handler name in the second of its three lines.
        captureone::executeThrowingOnNil<captureone::CaptureNaming>(script,
                                                                    QStringLiteral("getName"));
        FAIL() << "no error";
    } catch (const CaptureOneError& e) {
        EXPECT_EQ(e.kind(), CaptureOneError::Kind::resultWasNil);
        EXPECT_EQ(e.description(), "Unexpected Type\n"
                                   "Result of script \"getName\" was unexpectedly nil.\n"
                                   "Please report this error to the developer");
    }
}

// Any error information makes the call fail. The message is used only when it is text, and the
// number only when it is an integer; otherwise the error gets a fixed message or no number.
TEST_F(AppleScriptBridgeTest, ErrorInformationDecidesFailureAndGivesMessageAndNumber) {
    struct Case {
        const char* name;
        platform::ScriptResult answer;
        QString message;
        std::optional<std::int64_t> number;
    };
    // Each case pairs the error information the component returns with the message and number the
    // thrown error must carry. For example, the text "1" or the real 1.5 gives no number.
    const std::vector<Case> cases = {
        {"message and number",
         RecordingScriptingComponent::error(Value(QStringLiteral("Can’t get document 1.")),
                                            Value(-1728)),
         "Can’t get document 1.", -1728},
        {"no message", RecordingScriptingComponent::error(std::nullopt, Value(-1708)),
         "No error message provided", -1708},
        {"message not text", RecordingScriptingComponent::error(Value(12), std::nullopt),
         "No error message provided", std::nullopt},
        {"number not integer",
         RecordingScriptingComponent::error(Value(QStringLiteral("m")), Value(QStringLiteral("1"))),
         "m", std::nullopt},
        {"real number", RecordingScriptingComponent::error(Value(QStringLiteral("m")), Value(1.5)),
         "m", std::nullopt},
        {"empty information", RecordingScriptingComponent::error(std::nullopt, std::nullopt),
         "No error message provided", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reply alongside the error information does not make the call a success.
        platform::ScriptResult answer = c.answer;
        answer.reply = AEDescriptor::withString("ignored");
        // The answer is stored under the same handler name on each pass, replacing the previous
        // case's answer.
        component->replies["setOverlay"] = answer;
        try {
            captureone::execute(script, QStringLiteral("setOverlay"), QStringLiteral("/a b.png"),
                                false);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::couldNotExecute);
            EXPECT_EQ(e.method(), "setOverlay");
            EXPECT_EQ(e.error(), c.message);
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.script(), "on setOverlay(thePath)\nend setOverlay");
            EXPECT_EQ(e.args().size(), 2u);
            // The description has three lines: the message; the handler and its arguments as
            // descriptor text, with false printed as 'fals'; and the fixed no-recovery line.
            EXPECT_EQ(e.description(), c.message +
                                           "\nError Executing handler 'setOverlay' with "
                                           "['utxt'(\"/a b.png\"), 'fals']\nNo suggested recovery");
        }
    }
}

// execute() without a handler name runs the whole script and is answered from executeResult. Its
// nil error quotes an empty script name. A failing run has no method and no arguments, and says
// Error Executing Script where the handler line would be.
TEST_F(AppleScriptBridgeTest, WholeScriptRunsAndFailsWithoutAHandlerName) {
    component->executeResult = platform::ScriptResult::success(AEDescriptor::withString("done"));
    EXPECT_EQ(captureone::execute(script).stringValue(), "done");
    EXPECT_EQ(captureone::execute<QString>(script), "done");
    EXPECT_FALSE(captureone::execute<QUrl>(script));
    try {
        captureone::executeThrowingOnNil<QUrl>(script);
        FAIL() << "no error";
    } catch (const CaptureOneError& e) {
        EXPECT_EQ(e.failureReason(), "Result of script \"\" was unexpectedly nil.");
    }

    component->executeResult =
        RecordingScriptingComponent::error(Value(QStringLiteral("Syntax error")), Value(-2740));
    try {
        captureone::execute(script);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_FALSE(e.method());
        EXPECT_TRUE(e.args().empty());
        EXPECT_EQ(e.number(), -2740);
        EXPECT_EQ(e.description(), "Syntax error\nError Executing Script\nNo suggested recovery");
    }
}

// The bytes written here load as a script without source text. An error raised while running it
// therefore shows a fixed text where the source would be.
TEST_F(AppleScriptBridgeTest, AScriptWithoutSourceIsNamedSoInTheError) {
    QTemporaryDir dir;
    QFile file(dir.filePath("compiled.scpt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FasdUAS 1.101.10");
    file.close();
    std::unique_ptr<AppleScript> compiled =
        captureone::loadScript(QUrl::fromLocalFile(file.fileName()));
    // Empty error information still fails the call, as in the case table above.
    component->replies["run"] = RecordingScriptingComponent::error(std::nullopt, std::nullopt);
    try {
        captureone::execute(*compiled, QStringLiteral("run"), {});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.script(), "Script has no source code available");
    }
}

// A missing file fails at load time with couldNotLoadScript. The error keeps the URL and the
// load's error dictionary, and that dictionary is printed into the failure reason. Only the start
// of the reason is compared.
TEST_F(AppleScriptBridgeTest, LoadFailuresCarryTheLoadsErrorInformation) {
    QTemporaryDir dir;
    const QUrl missing = QUrl::fromLocalFile(dir.filePath("Missing.applescript"));
    try {
        captureone::loadScript(missing);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::couldNotLoadScript);
        EXPECT_EQ(e.at(), missing);
        EXPECT_EQ(e.errorInfo().find(AppleScript::errorNumberKey)->toInt(), -43);
        EXPECT_TRUE(e.failureReason()->startsWith(
            "The script Missing.applescript could not be loaded: {\n"
            "    NSAppleScriptErrorMessage = \"The file “Missing.applescript” couldn’t be read: "));
    }

    // A URL ending in a slash is named by its last component.
    try {
        // The name used here is Scripts, not an empty string.
        captureone::loadScript(QUrl::fromLocalFile(dir.filePath("Scripts") + '/'));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.failureReason()->startsWith("The script Scripts could not be loaded: "))
            << e.failureReason()->toStdString();
    }

    // Bytes that are neither source text nor a compiled script: no information at all.
    QFile file(dir.filePath("Bad.applescript"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The explicit length of 3 writes the zero byte too, which a plain C-string write would stop
    // at.
    file.write("\xff\xfe\x00", 3);
    file.close();
    try {
        captureone::loadScript(QUrl::fromLocalFile(file.fileName()));
        FAIL() << "no error";
    } catch (const Error& e) {
        // With no information, the dictionary prints as an empty pair of braces inside the reason.
        EXPECT_TRUE(e.errorInfo().empty());
        EXPECT_EQ(e.description(), "Error Loading Script\n"
                                   "The script Bad.applescript could not be loaded: {\n}\n"
                                   "No suggested recovery");
    }
}

// Each factory-made error has a three-line description whose last line is the no-recovery text,
// and recoverySuggestion() is empty. For a compile failure, the title and the reason are the same
// text.
TEST_F(AppleScriptBridgeTest, EveryErrorHasThreeLinesEndingWithoutRecovery) {
    const std::vector<std::pair<Error, QString>> cases = {
        {Error::couldNotLocateResource("Actions"),
         "Error Locating Resource\nCould not locate bundle resource called Actions"},
        {Error::couldNotCompileSource("use application \"x\""),
         "The AppleScript source could not be compiled\n"
         "The AppleScript source could not be compiled"},
        {Error::executionError("Boom", 5, "src"), "Boom\nThe script returned an error"},
    };
    for (const auto& [error, firstLines] : cases) {
        EXPECT_EQ(error.description(), firstLines + "\nNo suggested recovery");
        EXPECT_EQ(error.description().count(u'\n'), 2);
        EXPECT_FALSE(error.recoverySuggestion());
    }
}

// Bundle resources are looked up by name and extension. The error for a missing resource keeps the
// name it looked for.
TEST_F(AppleScriptBridgeTest, ResourcesOfTheMainBundleAreLoadedByName) {
    try {
        AppleScriptBridge::executeAppleScript("NoSuchScript", QStringLiteral("applescript"), "x",
                                              {});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::couldNotLocateResource);
        EXPECT_EQ(e.called(), "NoSuchScript");
    }
    // No call was recorded, so a failed lookup stops before anything is compiled or run.
    EXPECT_TRUE(component->calls.empty());
    // Any text resource of the main bundle loads as a script; here the information dictionary.
    AppleScriptBridge::executeAppleScript("Info", QStringLiteral("plist"), "run", {});
    ASSERT_EQ(component->calls.size(), 1u);
    // The resource's text is passed on as script source, so the recorded source is the XML of the
    // plist.
    EXPECT_TRUE(component->calls[0].source.startsWith("<?xml"));
    AppleScriptBridge::checkPermissions("com.captureone.captureone16"); // nothing to ask on Linux
}

} // namespace
