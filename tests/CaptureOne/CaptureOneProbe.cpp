// Builds the Capture One client's once-per-run values in a process of its own, from the
// installation this program runs in, and prints them: the versions whose script loaded, the
// keys of the versioned instances and the version found running among applications with the
// bundle identifiers given as arguments.
#include <CaptureOne/CaptureOne.h>
#include <platform/AppleEvents/Workspace.h>

#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<platform::RunningApplication> running;
    for (int i = 1; i < argc; ++i)
        running.push_back({QString::fromUtf8(argv[i]), std::nullopt, 100 + i});
    platform::Workspace::shared().setRunningApplicationsProvider([running] { return running; });

    QStringList versions;
    for (const auto& instance : captureone::CaptureOne::allVersions())
        versions << instance->version().humanVersion();
    QStringList keys;
    for (const auto& [key, instance] : captureone::CaptureOne::versionedEvents())
        keys << key + u'=' + instance->version().humanVersion();
    const auto found = captureone::CaptureOne::runningCaptureOne();
    std::printf("allVersions: %s\nversionedEvents: %s\nrunning: %s\n",
                qUtf8Printable(versions.join(u' ')), qUtf8Printable(keys.join(u' ')),
                found ? qUtf8Printable(found->version().humanVersion()) : "none");
    return 0;
}
