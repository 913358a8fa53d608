#include "EveryOperation.h"
#include "ScriptingTestSupport.h"

#include <CaptureOne/CaptureOne.h>
#include <platform/AppleEvents/AppleScript.h>

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using captureone::CaptureOne;
using captureone::CaptureOneVersion;

namespace {

// Every handler the client calls on a version's script, with its number of arguments.
std::map<QString, int> handlersCalledByTheClient() {
    testsupport::ScopedScriptingComponent component;
    testsupport::ScopedRunningApplications running;
    CaptureOne c(CaptureOneVersion::v21);
    running.setBundleIdentifiers({c.bundleID()});
    for (const auto& [name, operation] : testsupport::everyOperation()) {
        try {
            operation(c);
        } catch (const platform::Error&) {
            // The null replies do not convert; the call has been made all the same.
        }
    }

    std::map<QString, int> handlers;
    for (const auto& call : component->calls) {
        EXPECT_EQ(call.source, c.appleScript().source());
        const auto [it, added] = handlers.emplace(call.name, int(call.args.size()));
        EXPECT_EQ(it->second, int(call.args.size())) << call.name.toStdString();
    }
    return handlers;
}

// The handlers a script defines ("on name(a, b)" … "end name"), with their parameter counts.
std::map<QString, int> handlersDefinedIn(const QString& source) {
    static const QRegularExpression definition(QStringLiteral(R"(^on (\w+)\(([^)]*)\)\s*$)"),
                                               QRegularExpression::MultilineOption);
    std::map<QString, int> handlers;
    for (auto it = definition.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        const QString parameters = match.captured(2).trimmed();
        handlers[match.captured(1)] = parameters.isEmpty() ? 0 : int(parameters.count(u',') + 1);
        EXPECT_TRUE(source.contains("\nend " + match.captured(1) + "\n"))
            << match.captured(1).toStdString();
    }
    return handlers;
}

TEST(HandlerScriptsTest, EachVersionsScriptDefinesEveryHandlerTheClientCallsForItsOwnVersion) {
    const std::map<QString, int> called = handlersCalledByTheClient();
    ASSERT_EQ(called.size(), 38u);
    EXPECT_EQ(called.at("setOverlay"), 1);
    EXPECT_EQ(called.at("makeDirsAndFaves"), 2);

    const QString sourceBundle =
        QStringLiteral(VISTRELS_SOURCE_DIR "/resources/Shutterlink_CaptureOne.bundle");
    for (CaptureOneVersion version : CaptureOneVersion::allCases()) {
        SCOPED_TRACE(version.description().toStdString());
        // The copy in the build tree is the one in the sources.
        QFile installed(version.scriptURL().toLocalFile());
        QFile original(sourceBundle + '/' + version.scriptName() + ".applescript");
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = installed.readAll();
        EXPECT_EQ(bytes, original.readAll());

        const auto script = platform::AppleScript::contentsOfURL(version.scriptURL(), nullptr);
        ASSERT_TRUE(script && script->source());
        const QString& source = *script->source();
        EXPECT_EQ(handlersDefinedIn(source), called);
        // It addresses its own version, and no other.
        for (CaptureOneVersion other : CaptureOneVersion::allCases())
            EXPECT_EQ(source.contains("application id \"" + other.bundleID() + '"'),
                      other == version)
                << other.bundleID().toStdString();
    }
}

} // namespace
