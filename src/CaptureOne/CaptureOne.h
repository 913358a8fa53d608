#pragma once

#include "CameraAttribute.h"
#include "CameraSetting.h"
#include "CaptureNaming.h"
#include "CaptureOneAdjustment.h"
#include "CaptureOneCollection.h"
#include "CaptureOneError.h"
#include "CaptureOneValidation.h"
#include "CaptureOneVersion.h"
#include "CollectionType.h"
#include "ColorTag.h"
#include "SelectionChange.h"

#include <platform/AppleEvents/Workspace.h>

#include <QString>
#include <QUrl>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class AppleScript;
}

namespace captureone {

// The scripting client of one Capture One version: it holds that version's handler script and
// asks Capture One to do things by calling the script's handlers. Every operation runs
// synchronously on the caller's thread; one thread uses an instance at a time.
//
// Unless said otherwise an operation first makes the running check (no application with the
// version's bundle identifier runs: throws Error::captureOneNotRunning and sends nothing), then
// calls its handler; a script error throws AppleScriptBridge::Error::couldNotExecute, and a
// required result that does not read throws Error::resultWasNil naming the handler.
class CaptureOne {
public:
    using Error = CaptureOneError;

    // Loads the version's script. Throws AppleScriptBridge::Error::couldNotLoadScript when it
    // does not load.
    explicit CaptureOne(CaptureOneVersion version);
    ~CaptureOne();
    CaptureOne(const CaptureOne&) = delete;
    CaptureOne& operator=(const CaptureOne&) = delete;

    // One instance per version whose script loads, oldest first; made once per run.
    static const std::vector<std::shared_ptr<CaptureOne>>& allVersions();
    // The same instances by human version ("11", …, "23"); made once per run.
    static std::map<QString, std::shared_ptr<CaptureOne>>& versionedEvents();
    // The instance of allVersions() of the oldest version found running, or nothing. Reads the
    // running applications anew for each version it tries.
    static std::shared_ptr<CaptureOne> runningCaptureOne();

    // The version this instance checks for. Changing it changes the bundle identifier the
    // running check looks for, not the script that was loaded.
    CaptureOneVersion version() const { return version_; }
    void setVersion(CaptureOneVersion version) { version_ = version; }
    QString bundleID() const;
    bool captureOneIsRunning() const;
    std::optional<platform::RunningApplication> captureOne() const;
    platform::AppleScript& appleScript() const { return *appleScript_; }

    QString currentDocument();
    // "selectVariant" with true or false for the variant ends, else "changeSelection"; no
    // running check.
    void changeSelection(SelectionChange change);
    void capture();
    void liveView(bool state);
    bool toggleLiveView();
    // The favourites without duplicates, in ascending code-point order.
    std::vector<QString> listFavorites();
    CaptureOneCollection::Information information(const QString& collectionName);
    CollectionType folderInfo(const QUrl& folder);
    std::vector<QString> variants(const QString& collectionName);
    // Counts, for each collection name (then each favourite, when asked), the comparator
    // collection's variants that begin with the name.
    CaptureOneValidation::Result validate(const CaptureOneValidation::Request& request);
    QString setCaptureFolder(const QString& path);
    QString setCaptureFolder(const QUrl& folder);
    QString getCaptureFolderName();
    QUrl getCaptureFolder();
    // No running check.
    void browseFolder(const QUrl& folder);
    // Throws Error::unexpectedType when the reply has no text.
    QString makeDirectoriesAndAddToFavs(const std::vector<QString>& names, bool setCapture);
    void addFavorites(const std::vector<QUrl>& folders);
    void removeFavorites(const std::vector<QUrl>& folders);
    void removeAllFavorites();
    // Makes Capture One use the image file at the path as its overlay.
    void setOverlay(const QString& path);
    void toggleOverlay();
    void toggleGrid();
    void toggleGuides();
    CaptureNaming getCaptureName();
    CaptureNaming setCaptureName(const std::optional<QString>& captureFormat,
                                 const std::optional<QString>& captureName);
    void setCaptureCounter(std::int64_t counter);
    std::vector<QString> listStyles();
    void setCaptureStyles(const std::vector<QString>& styles);
    std::vector<QString> listProcessRecipes();
    void processVariants(const std::optional<QString>& recipe);
    // The reply's text split at every "|", without empty pieces; empty when it has no text.
    std::vector<QString> listAttributeSettings(CameraAttribute attribute);
    void adjustCameraSetting(CameraAttribute attribute, const CameraSetting& settings);
    QString valueOfCameraAttribute(CameraAttribute attribute);
    void moveCaptureFolder(bool up);
    void resetCrop();
    void toggleSortOrder();
    void setStarRating(std::int64_t rating, bool primaryOnly);
    void setColorTag(ColorTag tag, bool primaryOnly);

    // Sets the settings on the selected variants (or only the primary variant) with a script of
    // its own. Throws couldNotCompileSource or executionError.
    void makeAdjustments(const CaptureOneAdjustments& adjustments, bool primaryOnly, bool absolute);
    // Sets the settings on the first variant of each image at the files; no running check.
    void makeAdjustments(const std::vector<QUrl>& images, const CaptureOneAdjustments& adjustments);
    QString makeAdjustmentsScript(const CaptureOneAdjustments& adjustments, bool primaryOnly,
                                  bool absolute) const;
    QString makeAdjustmentsHandlerScript(const CaptureOneAdjustments& adjustments) const;

private:
    // Throws Error::captureOneNotRunning when this version is not running.
    void checkRunning() const;

    CaptureOneVersion version_;
    std::unique_ptr<platform::AppleScript> appleScript_;
};

} // namespace captureone
