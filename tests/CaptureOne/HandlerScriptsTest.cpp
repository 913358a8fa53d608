/*
 * Checks that the handler script shipped for each Capture One version matches the calls the client
 * makes through it. handlersCalledByTheClient runs every operation against a v21 client, with a
 * scripting component that records each call, and gathers the descriptor types seen at each
 * argument position of each handler. handlerParameters is the expected table of parameter names
 * and allowed types, and handlersDefinedIn reads "on name(…)" definitions out of a script's
 * source. The test first compares the recorded calls with the table. Then, for every version, it
 * checks that the build-tree script equals the source copy, that the script defines exactly the
 * table's handlers with the same parameter names in order, and that each `application id` it names
 * is that version's bundle identifier.
 */
#include "EveryOperation.h"
#include "ScriptingTestSupport.h"

#include <CaptureOne/CaptureOne.h>
#include <platform/AppleEvents/AppleScript.h>

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using captureone::CaptureOne;
using captureone::CaptureOneVersion;

namespace {

using platform::DescType;
namespace ae = platform::ae;

// Each handler's parameters in the order the client sends its arguments, with the descriptor
// types the client may send for each.
struct Parameter {
    QString name;
    std::set<DescType> types;
};
// Returns a function-local static table built on the first call. The local type sets are rebuilt
// on every call but are read only during that first initialisation. Keys must spell the handler
// names exactly as the scripts define them, because the test compares whole maps, and each
// vector's order is the argument order.
const std::map<QString, std::vector<Parameter>>& handlerParameters() {
    const std::set<DescType> text{ae::typeUnicodeText};
    const std::set<DescType> flag{ae::typeBoolean};
    const std::set<DescType> integer{ae::typeSInt32};
    const std::set<DescType> list{ae::typeAEList};
    const std::set<DescType> file{ae::typeFileURL};
    // Either a text descriptor or a type descriptor may arrive in these two positions.
    const std::set<DescType> optionalText{ae::typeUnicodeText, ae::typeType};
    static const std::map<QString, std::vector<Parameter>> parameters = {
        {"currentDocument", {}},
        {"selectVariant", {{"isFirst", flag}}},
        {"changeSelection", {{"theChange", {ae::typeEnumerated}}}},
        {"captureImage", {}},
        {"liveView", {{"state", flag}}},
        {"toggleLiveView", {}},
        {"favoritesList", {}},
        {"collectionInfo", {{"collectionName", text}}},
        {"folderInfo", {{"theFolder", file}}},
        {"variantsIn", {{"collectionName", text}}},
        {"setCaptureFolder", {{"theFolder", {ae::typeUnicodeText, ae::typeFileURL}}}},
        {"getCaptureFolderName", {}},
        {"getCaptureFolder", {}},
        {"browseFolder", {{"theFolder", file}}},
        {"makeDirsAndFaves", {{"dirNames", list}, {"setCapture", flag}}},
        {"addFavorites", {{"theFolders", list}, {"setCapture", flag}}},
        {"removeFavorites", {{"theFolders", list}}},
        {"removeAllFavorites", {}},
        {"setOverlay", {{"thePath", text}}},
        {"toggleOverlay", {}},
        {"toggleGrid", {}},
        {"toggleGuides", {}},
        {"getCaptureName", {}},
        {"setCaptureName", {{"captureFormat", optionalText}, {"captureName", optionalText}}},
        {"setCaptureCounter", {{"theCounter", integer}}},
        {"listStyles", {}},
        {"setCaptureStyles", {{"theStyles", list}}},
        {"listProcessRecipes", {}},
        {"processVariants", {{"recipeName", text}}},
        {"availableCameraValues", {{"theAttribute", text}}},
        {"resetSetting", {{"theAttribute", text}, {"defaultValue", text}}},
        {"adjustSetting", {{"theAttribute", text}, {"theAction", text}}},
        {"valueOfSetting", {{"theAttribute", text}}},
        {"moveCaptureFolder", {{"goUp", flag}}},
        {"resetCrop", {}},
        {"toggleSortOrder", {}},
        {"setStarRating", {{"theRating", integer}, {"primaryOnly", flag}}},
        {"setColorTag", {{"theTag", integer}, {"primaryOnly", flag}}},
    };
    return parameters;
}

// Every handler the client calls on a version's script, with the types of the arguments it sent.
std::map<QString, std::vector<std::set<DescType>>> handlersCalledByTheClient() {
    testsupport::ScopedScriptingComponent component;
    testsupport::ScopedRunningApplications running;
    // Only v21 is driven, so the recorded calls, and the script source each carries, belong to
    // that version's script.
    CaptureOne c(CaptureOneVersion::v21);
    // The version's bundle identifier is registered before any operation runs.
    running.setBundleIdentifiers({c.bundleID()});
    for (const auto& [name, operation] : testsupport::everyOperation()) {
        try {
            operation(c);
        } catch (const platform::Error&) {
            // The null replies do not convert; the call has been made all the same.
        }
    }

    std::map<QString, std::vector<std::set<DescType>>> handlers;
    for (const auto& call : component->calls) {
        EXPECT_EQ(call.source, c.appleScript().source());
        // The first call of a handler fixes its arity. Later calls with a different argument count
        // fail the check below, and the min() bound keeps indexing in range. For example, a first
        // call with 2 arguments followed by one with 1 gives a failure, and only position 0 is
        // updated from the second call.
        auto& types = handlers[call.name];
        if (types.empty())
            types.resize(call.args.size());
        EXPECT_EQ(types.size(), call.args.size()) << call.name.toStdString();
        for (std::size_t i = 0; i < std::min(types.size(), call.args.size()); ++i)
            types[i].insert(call.args[i].descriptorType());
    }
    return handlers;
}

// The handlers a script defines ("on name(a, b)" … "end name"), with their parameter names.
std::map<std::string, std::vector<std::string>> handlersDefinedIn(const QString& source) {
    // MultilineOption lets ^ and $ match at each line, so only lines that are exactly "on
    // name(params)" count. Trailing spaces are allowed, but a trailing comment or a handler
    // written without parentheses is not picked up.
    static const QRegularExpression definition(QStringLiteral(R"(^on (\w+)\(([^)]*)\)\s*$)"),
                                               QRegularExpression::MultilineOption);
    std::map<std::string, std::vector<std::string>> handlers;
    for (auto it = definition.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        // A name defined twice appends its parameters to the same vector, so the duplicate shows
        // up as a doubled parameter list in the comparison.
        std::vector<std::string>& names = handlers[match.captured(1).toStdString()];
        // SkipEmptyParts turns "on f()" into an empty list, and "on f(a, b)" into {"a", "b"} after
        // trimming.
        for (const QString& parameter : match.captured(2).split(u',', Qt::SkipEmptyParts))
            names.push_back(parameter.trimmed().toStdString());
        // The closing line must sit between two newlines, so an "end name" on the last line
        // without a trailing newline fails.
        EXPECT_TRUE(source.contains("\nend " + match.captured(1) + "\n"))
            << match.captured(1).toStdString();
    }
    return handlers;
}

TEST(HandlerScriptsTest, EachVersionsScriptDefinesEveryHandlerTheClientCallsForItsOwnVersion) {
    // The client sends each handler the arguments the table names, of the types it names.
    const auto called = handlersCalledByTheClient();
    const auto& expected = handlerParameters();
    // Equal sizes, together with the per-handler lookup below, mean the client calls no handler
    // the table lacks and skips none it has.
    ASSERT_EQ(called.size(), expected.size());
    std::map<std::string, std::vector<std::string>> expectedNames;
    for (const auto& [handler, parameters] : expected) {
        SCOPED_TRACE(handler.toStdString());
        // operator[] creates an entry even for handlers without parameters, matching the empty
        // entry handlersDefinedIn makes for "on f()".
        expectedNames[handler.toStdString()];
        ASSERT_TRUE(called.count(handler));
        const auto& sent = called.at(handler);
        ASSERT_EQ(sent.size(), parameters.size());
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            // std::includes works on the sorted std::set ranges. It passes when every type seen at
            // position i is among the allowed ones. The table may allow more than was sent:
            // setCaptureFolder accepts both text and file URLs.
            EXPECT_TRUE(std::includes(parameters[i].types.begin(), parameters[i].types.end(),
                                      sent[i].begin(), sent[i].end()))
                << parameters[i].name.toStdString();
            expectedNames[handler.toStdString()].push_back(parameters[i].name.toStdString());
        }
    }

    const QString sourceBundle =
        QStringLiteral(VISTRELS_SOURCE_DIR "/resources/Shutterlink_CaptureOne.bundle");
    static const QRegularExpression applicationId(
        QStringLiteral(R"re(application id "([^"]*)")re"));
    for (CaptureOneVersion version : CaptureOneVersion::allCases()) {
        SCOPED_TRACE(version.description().toStdString());
        // The copy in the build tree is the one in the sources.
        QFile installed(version.scriptURL().toLocalFile());
        // The same script file name is looked up in the source bundle directory given by the
        // build's source-tree macro.
        QFile original(sourceBundle + '/' + version.scriptName() + ".applescript");
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = installed.readAll();
        // A byte-for-byte comparison: any difference between the installed copy and the source
        // copy fails.
        EXPECT_EQ(bytes, original.readAll());

        const auto script = platform::AppleScript::contentsOfURL(version.scriptURL(), nullptr);
        ASSERT_TRUE(script && script->source());
        const QString& source = *script->source();
        // Each handler takes its parameters under the names and in the order the client sends;
        // besides them the script has one helper of its own.
        std::map<std::string, std::vector<std::string>> defined = handlersDefinedIn(source);
        // operator[] makes an empty entry if the helper is absent, which fails this check and is
        // then erased like a real one. After the erase, defined must equal the table exactly: no
        // handler missing or extra, and the same parameter order.
        EXPECT_EQ(defined["folderPath"], std::vector<std::string>{"theFolder"});
        defined.erase("folderPath");
        EXPECT_EQ(defined, expectedNames);
        // Every application it addresses is its own version.
        int addressed = 0;
        // addressed counts each match, including any whose check fails.
        for (auto it = applicationId.globalMatch(source); it.hasNext(); ++addressed)
            EXPECT_EQ(it.next().captured(1), version.bundleID());
        // At least one application reference per table entry, that is 38.
        EXPECT_GE(addressed, int(expected.size()));
    }
}

} // namespace
