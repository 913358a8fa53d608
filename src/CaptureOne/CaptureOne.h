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

#include <platform/AppKit/Workspace.h>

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
    virtual ~CaptureOne();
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
    virtual CaptureOneVersion version() const { return version_; }
    virtual void setVersion(CaptureOneVersion version) { version_ = version; }
    virtual QString bundleID() const;
    virtual bool captureOneIsRunning() const;
    virtual std::optional<platform::RunningApplication> captureOne() const;
    platform::AppleScript& appleScript() const { return *appleScript_; }

    virtual QString currentDocument();
    // "selectVariant" with true or false for the variant ends, else "changeSelection"; no
    // running check.
    virtual void changeSelection(SelectionChange change);
    virtual void capture();
    virtual void liveView(bool state);
    virtual bool toggleLiveView();
    // The favourites without duplicates, in ascending code-point order.
    virtual std::vector<QString> listFavorites();
    virtual CaptureOneCollection::Information information(const QString& collectionName);
    virtual CollectionType folderInfo(const QUrl& folder);
    virtual std::vector<QString> variants(const QString& collectionName);
    // Counts, for each collection name (then each favourite, when asked), the comparator
    // collection's variants that begin with the name.
    virtual CaptureOneValidation::Result validate(const CaptureOneValidation::Request& request);
    virtual QString setCaptureFolder(const QString& path);
    virtual QString setCaptureFolder(const QUrl& folder);
    virtual QString getCaptureFolderName();
    virtual QUrl getCaptureFolder();
    // No running check.
    virtual void browseFolder(const QUrl& folder);
    // Throws Error::unexpectedType when the reply has no text.
    virtual QString makeDirectoriesAndAddToFavs(const std::vector<QString>& names, bool setCapture);
    virtual void addFavorites(const std::vector<QUrl>& folders);
    virtual void removeFavorites(const std::vector<QUrl>& folders);
    virtual void removeAllFavorites();
    // Makes Capture One use the image file at the path as its overlay.
    virtual void setOverlay(const QString& path);
    virtual void toggleOverlay();
    virtual void toggleGrid();
    virtual void toggleGuides();
    virtual CaptureNaming getCaptureName();
    virtual CaptureNaming setCaptureName(const std::optional<QString>& captureFormat,
                                         const std::optional<QString>& captureName);
    virtual void setCaptureCounter(std::int64_t counter);
    virtual std::vector<QString> listStyles();
    virtual void setCaptureStyles(const std::vector<QString>& styles);
    virtual std::vector<QString> listProcessRecipes();
    virtual void processVariants(const std::optional<QString>& recipe);
    // The reply's text split at every "|", without empty pieces; empty when it has no text.
    virtual std::vector<QString> listAttributeSettings(CameraAttribute attribute);
    virtual void adjustCameraSetting(CameraAttribute attribute, const CameraSetting& settings);
    virtual QString valueOfCameraAttribute(CameraAttribute attribute);
    virtual void moveCaptureFolder(bool up);
    virtual void resetCrop();
    virtual void toggleSortOrder();
    virtual void setStarRating(std::int64_t rating, bool primaryOnly);
    virtual void setColorTag(ColorTag tag, bool primaryOnly);

    // Sets the settings on the selected variants (or only the primary variant) with a script of
    // its own. Throws couldNotCompileSource or executionError.
    virtual void makeAdjustments(const CaptureOneAdjustments& adjustments, bool primaryOnly,
                                 bool absolute);
    // Sets the settings on the first variant of each image at the files; no running check.
    virtual void makeAdjustments(const std::vector<QUrl>& images,
                                 const CaptureOneAdjustments& adjustments);
    virtual QString makeAdjustmentsScript(const CaptureOneAdjustments& adjustments,
                                          bool primaryOnly, bool absolute) const;
    virtual QString makeAdjustmentsHandlerScript(const CaptureOneAdjustments& adjustments) const;

protected:
    // Throws Error::captureOneNotRunning when this version is not running.
    void checkRunning() const;

private:
    CaptureOneVersion version_;
    std::unique_ptr<platform::AppleScript> appleScript_;
};

} // namespace captureone
