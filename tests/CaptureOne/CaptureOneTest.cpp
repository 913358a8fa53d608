/*
 * Tests the Capture One client in three layers: the version table, the shared per-version
 * instances that find a running application and call their version's script, and a probe program
 * run from a copied installation so that once-per-run values are built from bundles made here. The
 * fixture swaps in a recording scripting component and a running-applications list. The recording
 * component keeps each call's handler name, arguments and source, and can be told to reply with an
 * error. The running-applications list counts how often it is read. Each fixture test sets the
 * running identifiers before asking the instances anything.
 */
#include "HangTimeout.h"
#include "ScriptingTestSupport.h"

#include <CaptureOne/AppleScriptBridge.h>
#include <CaptureOne/CaptureOne.h>
#include <platform/Foundation/Bundle.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using captureone::AppleScriptBridge;
using captureone::CaptureOne;
using captureone::CaptureOneVersion;
using platform::AEDescriptor;

namespace {

// Each row pairs a version with its raw value, the number it is shown with and its bundle
// identifier; from v20 on, the raw value and the shown number differ, e.g. v20 is raw "13" but
// shown "20".
TEST(CaptureOneVersionTest, EachVersionHasItsNumbersIdentifierAndScript) {
    struct Row {
        CaptureOneVersion version;
        QString raw, human, bundleID;
    };
    const std::vector<Row> rows = {
        {CaptureOneVersion::v11, "11", "11", "com.phaseone.captureone11"},
        {CaptureOneVersion::v12, "12", "12", "com.phaseone.captureone12"},
        {CaptureOneVersion::v20, "13", "20", "com.captureone.captureone13"},
        {CaptureOneVersion::v21, "14", "21", "com.captureone.captureone14"},
        {CaptureOneVersion::v22, "15", "22", "com.captureone.captureone15"},
        {CaptureOneVersion::v23, "16", "23", "com.captureone.captureone16"},
    };
    // Rows follow allCases order, so a version added without a row fails here before the loop
    // runs.
    ASSERT_EQ(CaptureOneVersion::allCases().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.human.toStdString());
        EXPECT_EQ(CaptureOneVersion::allCases()[i], row.version);
        EXPECT_EQ(row.version.rawValue(), row.raw);
        EXPECT_EQ(row.version.humanVersion(), row.human);
        EXPECT_EQ(row.version.bundleID(), row.bundleID);
        EXPECT_EQ(row.version.description(), "Capture One " + row.human);
        EXPECT_EQ(row.version.scriptName(), "CaptureOne" + row.human + "Actions");
        EXPECT_EQ(row.version.scriptURL().fileName(),
                  "CaptureOne" + row.human + "Actions.applescript");
        // The script must exist as a file in the installed resource bundle, not just have a name.
        EXPECT_TRUE(QFile::exists(row.version.scriptURL().toLocalFile()));
        EXPECT_EQ(CaptureOneVersion::fromRawValue(row.raw), row.version);
        // Coding goes through the raw value, so a round trip must land on the same version.
        EXPECT_EQ(platform::Decoder(platform::Encoder::encodeValue(row.version))
                      .decode<CaptureOneVersion>(),
                  row.version);
    }
    // Shown numbers such as "20" are not raw values, and lookup is exact: no trimming, no prefix,
    // and numbers outside the table such as "10" or "17" give nothing.
    for (const char* text : {"20", "21", "10", "17", " 13", "13 ", "", "v20"})
        EXPECT_FALSE(CaptureOneVersion::fromRawValue(text)) << text;
    // v20 encodes as its raw "13", so decoding "20" throws rather than mapping the shown number
    // back.
    EXPECT_EQ(platform::Encoder::encodeValue(CaptureOneVersion(CaptureOneVersion::v20)),
              platform::Value(QStringLiteral("13")));
    EXPECT_THROW(
        platform::Decoder(platform::Value(QStringLiteral("20"))).decode<CaptureOneVersion>(),
        platform::DecodingError);
}

class CaptureOneTest : public ::testing::Test {
protected:
    // Lets tests name running applications by a version's bundle identifier.
    static QString id(CaptureOneVersion version) { return version.bundleID(); }
    // Records each script call and hands back any reply configured under a handler name.
    testsupport::ScopedScriptingComponent component;
    // Supplies the running-applications list the instances consult, and counts its reads.
    testsupport::ScopedRunningApplications running;
};

TEST_F(CaptureOneTest, TheOldestRunningVersionIsFound) {
    // Six shared instances in allCases order; index 3 is v21.
    ASSERT_EQ(CaptureOne::allVersions().size(), 6u);
    // With v23 and v21 both running the search yields v21, because versions are tried oldest first
    // and the first match wins.
    running.setBundleIdentifiers({id(CaptureOneVersion::v23), id(CaptureOneVersion::v21)});
    const auto found = CaptureOne::runningCaptureOne();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->version(), CaptureOneVersion::v21);
    // Compared as pointers: runningCaptureOne returns the shared instance, not a new client.
    EXPECT_EQ(found, CaptureOne::allVersions()[3]); // the shared instance

    // Identifiers are compared exactly; applications without one are passed over.
    running.set({{std::nullopt, QStringLiteral("Finder"), 1},
                 {QStringLiteral("com.captureone.Captureone14"), std::nullopt, 2},
                 {QStringLiteral("com.captureone.captureone14 "), std::nullopt, 3}});
    // A differently cased identifier and one with a trailing space both fail to match v21's, and
    // Finder has no identifier, so nothing is found.
    EXPECT_FALSE(CaptureOne::runningCaptureOne());
    running.set({{std::nullopt, QStringLiteral("Finder"), 1},
                 {id(CaptureOneVersion::v20), QStringLiteral("Capture One 20"), 2}});
    ASSERT_TRUE(CaptureOne::runningCaptureOne());
    EXPECT_EQ(CaptureOne::runningCaptureOne()->version(), CaptureOneVersion::v20);
    // The found instance keeps the matching running application, here the one with process
    // identifier 2.
    EXPECT_EQ(CaptureOne::allVersions()[2]->captureOne()->processIdentifier, 2);
    // v21's instance reports no application once its identifier is gone from the list.
    EXPECT_FALSE(CaptureOne::allVersions()[3]->captureOne());

    std::vector<QString> keys;
    // versionedEvents is keyed by each version's shown number and iterates in version order.
    for (const auto& [key, instance] : CaptureOne::versionedEvents()) {
        keys.push_back(key);
        EXPECT_EQ(instance->version().humanVersion(), key);
    }
    EXPECT_EQ(keys, (std::vector<QString>{"11", "12", "20", "21", "22", "23"}));
}

// Each version tried reads the list once: no match costs six reads, v12 (second in order) is found
// after two, and a single instance's check reads once.
TEST_F(CaptureOneTest, RunningApplicationsAreReadAnewForEveryVersionTried) {
    running.setBundleIdentifiers({QStringLiteral("org.example.other")});
    EXPECT_FALSE(CaptureOne::runningCaptureOne());
    EXPECT_EQ(running.reads(), 6);
    running.resetReads();
    running.setBundleIdentifiers({id(CaptureOneVersion::v12)});
    EXPECT_TRUE(CaptureOne::runningCaptureOne());
    EXPECT_EQ(running.reads(), 2);
    running.resetReads();
    EXPECT_TRUE(CaptureOne::allVersions()[1]->captureOneIsRunning());
    EXPECT_EQ(running.reads(), 1);
}

// Counts reads of the real system list: all six versions are tried and none is found on a machine
// without Capture One.
TEST(CaptureOneOnLinuxTest, NoCaptureOneRunsOnThisMachine) {
    int reads = 0;
    const auto previous = platform::Workspace::shared().setRunningApplicationsProvider([&reads] {
        ++reads;
        return platform::Workspace::systemRunningApplications();
    });
    EXPECT_FALSE(CaptureOne::runningCaptureOne());
    EXPECT_EQ(reads, 6);
    // The provider is process-wide, so the one returned when this provider was set is put back for
    // later tests.
    platform::Workspace::shared().setRunningApplicationsProvider(previous);
}

TEST_F(CaptureOneTest, SetOverlaySendsThePathToItsVersionsScript) {
    running.setBundleIdentifiers({id(CaptureOneVersion::v21)});
    const auto captureOne = CaptureOne::runningCaptureOne();
    ASSERT_TRUE(captureOne);
    // A path with spaces and quotes goes through as one string argument, not spliced into the
    // script source.
    captureOne->setOverlay(QStringLiteral("/run/user/1000/vistrels/overlay_16x9 \"x\".png"));
    ASSERT_EQ(component->calls.size(), 1u);
    EXPECT_EQ(component->calls[0].name, "setOverlay");
    EXPECT_EQ(component->calls[0].args, std::vector{AEDescriptor::withString(
                                            "/run/user/1000/vistrels/overlay_16x9 \"x\".png")});
    // The call's source addresses v21's application by bundle identifier.
    EXPECT_TRUE(
        component->calls[0].source.contains("application id \"com.captureone.captureone14\""));

    // From here the handler replies with an error message and number, which setOverlay turns into
    // a thrown AppleScriptBridge::Error.
    component->replies["setOverlay"] = testsupport::RecordingScriptingComponent::error(
        platform::Value(QStringLiteral("Capture One got an error: No document.")),
        platform::Value(-1728));
    try {
        captureOne->setOverlay(QStringLiteral("/o.png"));
        FAIL() << "no error";
    } catch (const AppleScriptBridge::Error& e) {
        // The description joins the reply's message, the handler with its arguments shown as
        // descriptors, and a fixed recovery line.
        EXPECT_EQ(e.description(),
                  "Capture One got an error: No document.\n"
                  "Error Executing handler 'setOverlay' with ['utxt'(\"/o.png\")]\n"
                  "No suggested recovery");
    }
}

// captureone17 belongs to no version, so every instance fails its running check and throws
// captureOneNotRunning carrying its own version, before any script call is made.
TEST_F(CaptureOneTest, WithoutItsVersionRunningEveryInstanceRefusesAndSendsNothing) {
    running.setBundleIdentifiers({QStringLiteral("com.captureone.captureone17")});
    for (const auto& instance : CaptureOne::allVersions()) {
        const QString human = instance->version().humanVersion();
        try {
            instance->setOverlay(QStringLiteral("/o.png"));
            FAIL() << "no error";
        } catch (const captureone::CaptureOneError& e) {
            EXPECT_EQ(e.kind(), captureone::CaptureOneError::Kind::captureOneNotRunning);
            EXPECT_EQ(e.version(), instance->version());
            EXPECT_EQ(e.description(), "Capture One " + human + " is not running\nCapture One " +
                                           human + " is not running.\nLaunch Capture One " + human);
        }
    }
    EXPECT_TRUE(component->calls.empty());
}

// setVersion changes the identifier used for the running check, while the script stays that of the
// version the client was built with, so the call below reaches v21's application only once v22 is
// running.
TEST_F(CaptureOneTest, ChangingTheVersionChangesTheCheckButNotTheScript) {
    CaptureOne client(CaptureOneVersion::v21);
    client.setVersion(CaptureOneVersion::v22);
    EXPECT_EQ(client.bundleID(), "com.captureone.captureone15");
    running.setBundleIdentifiers({id(CaptureOneVersion::v21)});
    // With only v21 running, the v22 check fails even though the script targets v21.
    EXPECT_FALSE(client.captureOneIsRunning());
    try {
        client.toggleGrid();
        FAIL() << "no error";
    } catch (const captureone::CaptureOneError& e) {
        EXPECT_EQ(e.version(), CaptureOneVersion::v22);
    }
    running.setBundleIdentifiers({id(CaptureOneVersion::v22)});
    client.toggleGrid();
    ASSERT_EQ(component->calls.size(), 1u);
    EXPECT_TRUE(component->calls[0].source.contains("\"com.captureone.captureone14\""));
}

// A copy of the installation, with the probe program and a resource bundle of our making.
class Installation {
public:
    // The temporary directory sits two levels above the probe; QTemporaryDir fills in the XXXXXX
    // with a unique suffix.
    Installation()
        : dir_(QDir(QStringLiteral(CAPTUREONE_PROBE "/../..")).absolutePath() +
               QStringLiteral("/probe-XXXXXX")) {
        EXPECT_TRUE(dir_.isValid());
        EXPECT_TRUE(QDir(dir_.path()).mkpath("bin"));
        program_ = dir_.filePath("bin/captureone_probe");
        // The probe runs from this copy so it looks for its resources under this directory, not
        // the build tree.
        EXPECT_TRUE(QFile::copy(QStringLiteral(CAPTUREONE_PROBE), program_));
        // Nothing is created here until makeBundle is called, so a run without it finds no
        // resource bundle at all.
        resources_ = dir_.filePath(VISTRELS_RESOURCE_SUBDIR);
    }
    // The bundle with all six scripts, as installed.
    QString makeBundle() {
        QString bundle = resources_ + "/Shutterlink_CaptureOne.bundle";
        EXPECT_TRUE(QDir().mkpath(bundle));
        // Only plain files of the installed bundle are copied; subdirectories are not.
        const QString installed = captureone::resourceBundle().bundlePath();
        for (const QString& name : QDir(installed).entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(installed + u'/' + name, bundle + u'/' + name));
        return bundle;
    }
    // Every call reuses the same QProcess, so read a run's output before starting the next.
    QProcess& run(const QStringList& runningIdentifiers) {
        process_.start(program_, runningIdentifiers);
        // Bounded wait, so a hung probe fails the test instead of blocking it.
        EXPECT_TRUE(process_.waitForFinished(testsupport::hangTimeoutMs));
        return process_;
    }

private:
    // Declared before process_, so on destruction the process is torn down before the directory
    // holding its program is removed.
    QTemporaryDir dir_;
    QString program_, resources_;
    QProcess process_;
};

TEST(CaptureOneBundleTest, AVersionWhoseScriptDoesNotLoadIsNeverFound) {
    Installation installation;
    const QString bundle = installation.makeBundle();
    // Overwriting v21's script with bytes that do not load as text drops only that version: it is
    // missing from both lists, and its running application is never matched.
    QFile script(bundle + "/CaptureOne21Actions.applescript");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("\xff\xfe not text");
    script.close();

    QProcess& probe = installation.run({"com.captureone.captureone14"});
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(probe.readAllStandardOutput(), "allVersions: 11 12 20 22 23\n"
                                             "versionedEvents: 11=11 12=12 20=20 22=22 23=23\n"
                                             "running: none\n");
    // With v21 and v22 running, v22 is found because no v21 instance exists in this run.
    QProcess& both =
        installation.run({"com.captureone.captureone14", "com.captureone.captureone15"});
    EXPECT_TRUE(both.readAllStandardOutput().endsWith("running: 22\n"));
}

// Unlike an unloadable script, a missing bundle or a missing script stops the probe before it
// prints anything, with stderr naming what is missing.
TEST(CaptureOneBundleTest, AMissingBundleOrScriptStopsTheProgramWithItsName) {
    {
        Installation installation;
        QProcess& probe = installation.run({});
        // Either a crash or a nonzero exit counts as stopping.
        EXPECT_TRUE(probe.exitStatus() == QProcess::CrashExit || probe.exitCode() != 0);
        EXPECT_TRUE(probe.readAllStandardError().contains(
            "unable to find bundle named Shutterlink_CaptureOne"));
        EXPECT_TRUE(probe.readAllStandardOutput().isEmpty());
    }
    Installation installation;
    ASSERT_TRUE(QFile::remove(installation.makeBundle() + "/CaptureOne20Actions.applescript"));
    QProcess& probe = installation.run({});
    EXPECT_TRUE(probe.exitStatus() == QProcess::CrashExit || probe.exitCode() != 0);
    EXPECT_TRUE(
        probe.readAllStandardError().contains("Could not locate CaptureOne20Actions.applescript"));
    EXPECT_TRUE(probe.readAllStandardOutput().isEmpty());
}

} // namespace
