/*
 * Checks the shared workspace's list of running applications. An installed provider replaces the
 * system list and is asked once per read, and removing it brings the system list back. Child
 * processes, each launched with one launch variable set, show the name and bundle identifier the
 * system list reports, and the list comes sorted by process identifier.
 */
#include <platform/AppleEvents/Workspace.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using platform::RunningApplication;
using platform::Workspace;

namespace {

std::optional<RunningApplication> withPid(const std::vector<RunningApplication>& list,
                                          long long pid) {
    for (const RunningApplication& application : list)
        if (application.processIdentifier == pid)
            return application;
    return std::nullopt;
}

TEST(WorkspaceTest, AnInstalledProviderIsAskedAtEveryReadUntilRemoved) {
    int reads = 0;
    // The setter returns the provider it replaces, so an empty result means none was installed;
    // the lambda holds reads by reference and is removed at the end of this test.
    const Workspace::Provider previous =
        Workspace::shared().setRunningApplicationsProvider([&reads] {
            ++reads;
            return std::vector<RunningApplication>{{QStringLiteral("com.example.a"), {}, 7}};
        });
    EXPECT_FALSE(previous);
    EXPECT_EQ(Workspace::shared().runningApplications().size(), 1u);
    EXPECT_EQ(Workspace::shared().runningApplications()[0].processIdentifier, 7);
    // One call for each of the two reads above, so nothing is cached between reads.
    EXPECT_EQ(reads, 2);
    // An empty provider removes the installed one, which comes back as the non-empty result.
    EXPECT_TRUE(Workspace::shared().setRunningApplicationsProvider({}));
    EXPECT_TRUE(withPid(Workspace::shared().runningApplications(), getpid()));
    EXPECT_EQ(reads, 2);
}

TEST(WorkspaceTest, TheSystemListNamesProcessesAndTheIdentifierTheyWereLaunchedUnder) {
    struct Launch {
        QString variable, value;
        std::optional<QString> identifier;
    };
    const std::vector<Launch> launches = {
        {"GIO_LAUNCHED_DESKTOP_FILE", "/usr/share/applications/org.example.Viewer.desktop",
         "org.example.Viewer"},
        {"FLATPAK_ID", "org.example.Flat", "org.example.Flat"},
        {"UNRELATED", "x", std::nullopt},
    };
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.variable.toStdString());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Either variable may come from the test's own environment, so both are cleared and only
        // the inserted one can decide the identifier.
        environment.remove(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"));
        environment.remove(QStringLiteral("FLATPAK_ID"));
        environment.insert(launch.variable, launch.value);
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral("sleep"), {QStringLiteral("infinity")});
        ASSERT_TRUE(child.waitForStarted());

        const auto found = withPid(Workspace::systemRunningApplications(), child.processId());
        // The child is killed before the assertions, so a failing ASSERT_TRUE, which returns from
        // the test, does not leave it running.
        child.kill();
        child.waitForFinished();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->localizedName, "sleep");
        EXPECT_EQ(found->bundleIdentifier, launch.identifier);
    }
    const auto list = Workspace::systemRunningApplications();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.processIdentifier < b.processIdentifier;
    }));
}

} // namespace
