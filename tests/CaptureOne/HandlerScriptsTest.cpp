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
    const auto attempt = [](const auto& operation) {
        try {
            operation();
        } catch (const platform::Error&) {
            // The null replies do not convert; the call has been made all the same.
        }
    };
    const QUrl url = QUrl::fromLocalFile("/x");
    attempt([&] { c.currentDocument(); });
    for (int change = captureone::SelectionChange::previousCollection;
         change <= captureone::SelectionChange::lastVariant; ++change)
        attempt([&] { c.changeSelection(captureone::SelectionChange::Value(change)); });
    attempt([&] { c.capture(); });
    attempt([&] { c.liveView(true); });
    attempt([&] { c.toggleLiveView(); });
    attempt([&] { c.listFavorites(); });
    attempt([&] { c.information("c"); });
    attempt([&] { c.folderInfo(url); });
    attempt([&] { c.variants("c"); });
    attempt([&] { c.validate({"c", {"a"}, true}); });
    attempt([&] { c.setCaptureFolder(QStringLiteral("/x")); });
    attempt([&] { c.setCaptureFolder(url); });
    attempt([&] { c.getCaptureFolderName(); });
    attempt([&] { c.getCaptureFolder(); });
    attempt([&] { c.browseFolder(url); });
    attempt([&] { c.makeDirectoriesAndAddToFavs({"a"}, true); });
    attempt([&] { c.addFavorites({url}); });
    attempt([&] { c.removeFavorites({url}); });
    attempt([&] { c.removeAllFavorites(); });
    attempt([&] { c.setOverlay("/o.png"); });
    attempt([&] { c.toggleOverlay(); });
    attempt([&] { c.toggleGrid(); });
    attempt([&] { c.toggleGuides(); });
    attempt([&] { c.getCaptureName(); });
    attempt([&] { c.setCaptureName("f", "n"); });
    attempt([&] { c.setCaptureCounter(1); });
    attempt([&] { c.listStyles(); });
    attempt([&] { c.setCaptureStyles({"s"}); });
    attempt([&] { c.listProcessRecipes(); });
    attempt([&] { c.processVariants("r"); });
    attempt([&] { c.listAttributeSettings(captureone::CameraAttribute::iso); });
    attempt([&] {
        c.adjustCameraSetting(captureone::CameraAttribute::iso,
                              {captureone::CameraAction::reset, "100"});
    });
    attempt([&] {
        c.adjustCameraSetting(captureone::CameraAttribute::iso,
                              {captureone::CameraAction::increment, "100"});
    });
    attempt([&] { c.valueOfCameraAttribute(captureone::CameraAttribute::iso); });
    attempt([&] { c.moveCaptureFolder(true); });
    attempt([&] { c.resetCrop(); });
    attempt([&] { c.toggleSortOrder(); });
    attempt([&] { c.setStarRating(3, false); });
    attempt([&] { c.setColorTag(captureone::ColorTag::red, false); });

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
