/*
 * Lists each client operation that calls a handler of its version's script, paired with a label,
 * so a test can run all of them against one CaptureOne instance. Arguments are fixed placeholders.
 * Operations with several forms get one entry per form with a suffix, such as the path and URL
 * forms of setCaptureFolder or the reset and increment camera actions. Each SelectionChange value
 * from previousCollection to lastVariant also gets its own entry, appended after the fixed list.
 */
#pragma once

#include <CaptureOne/CaptureOne.h>

#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

// Every operation of the client that calls a handler of its version's script, with plain
// arguments, by name.
inline std::vector<std::pair<QString, std::function<void(captureone::CaptureOne&)>>>
everyOperation() {
    using namespace captureone;
    // Captured by value in the lambdas, so it stays valid after this function returns.
    const QUrl url = QUrl::fromLocalFile("/x");
    std::vector<std::pair<QString, std::function<void(CaptureOne&)>>> operations = {
        {"currentDocument", [](CaptureOne& c) { c.currentDocument(); }},
        {"capture", [](CaptureOne& c) { c.capture(); }},
        {"liveView", [](CaptureOne& c) { c.liveView(true); }},
        {"toggleLiveView", [](CaptureOne& c) { c.toggleLiveView(); }},
        {"listFavorites", [](CaptureOne& c) { c.listFavorites(); }},
        {"information", [](CaptureOne& c) { c.information("c"); }},
        {"folderInfo", [url](CaptureOne& c) { c.folderInfo(url); }},
        {"variants", [](CaptureOne& c) { c.variants("c"); }},
        {"validate",
         [](CaptureOne& c) {
             c.validate({"c", {"a", ""}, true});
         }},
        {"setCaptureFolder path", [](CaptureOne& c) { c.setCaptureFolder(QStringLiteral("/x")); }},
        {"setCaptureFolder URL", [url](CaptureOne& c) { c.setCaptureFolder(url); }},
        {"getCaptureFolderName", [](CaptureOne& c) { c.getCaptureFolderName(); }},
        {"getCaptureFolder", [](CaptureOne& c) { c.getCaptureFolder(); }},
        {"browseFolder", [url](CaptureOne& c) { c.browseFolder(url); }},
        {"makeDirectoriesAndAddToFavs",
         [](CaptureOne& c) { c.makeDirectoriesAndAddToFavs({"a"}, true); }},
        {"addFavorites", [url](CaptureOne& c) { c.addFavorites({url}); }},
        {"removeFavorites", [url](CaptureOne& c) { c.removeFavorites({url}); }},
        {"removeAllFavorites", [](CaptureOne& c) { c.removeAllFavorites(); }},
        {"setOverlay", [](CaptureOne& c) { c.setOverlay("/o.png"); }},
        {"toggleOverlay", [](CaptureOne& c) { c.toggleOverlay(); }},
        {"toggleGrid", [](CaptureOne& c) { c.toggleGrid(); }},
        {"toggleGuides", [](CaptureOne& c) { c.toggleGuides(); }},
        {"getCaptureName", [](CaptureOne& c) { c.getCaptureName(); }},
        {"setCaptureName", [](CaptureOne& c) { c.setCaptureName("f", "n"); }},
        {"setCaptureCounter", [](CaptureOne& c) { c.setCaptureCounter(1); }},
        {"listStyles", [](CaptureOne& c) { c.listStyles(); }},
        {"setCaptureStyles", [](CaptureOne& c) { c.setCaptureStyles({"s"}); }},
        {"listProcessRecipes", [](CaptureOne& c) { c.listProcessRecipes(); }},
        {"processVariants", [](CaptureOne& c) { c.processVariants("r"); }},
        {"listAttributeSettings",
         [](CaptureOne& c) { c.listAttributeSettings(CameraAttribute::iso); }},
        {"adjustCameraSetting reset",
         [](CaptureOne& c) {
             // Reset and increment are listed separately so each action form is called.
             c.adjustCameraSetting(CameraAttribute::iso, {CameraAction::reset, "100"});
         }},
        {"adjustCameraSetting increment",
         [](CaptureOne& c) {
             c.adjustCameraSetting(CameraAttribute::iso, {CameraAction::increment, "100"});
         }},
        {"valueOfCameraAttribute",
         [](CaptureOne& c) { c.valueOfCameraAttribute(CameraAttribute::iso); }},
        {"moveCaptureFolder", [](CaptureOne& c) { c.moveCaptureFolder(true); }},
        {"resetCrop", [](CaptureOne& c) { c.resetCrop(); }},
        {"toggleSortOrder", [](CaptureOne& c) { c.toggleSortOrder(); }},
        {"setStarRating", [](CaptureOne& c) { c.setStarRating(3, false); }},
        {"setColorTag", [](CaptureOne& c) { c.setColorTag(ColorTag::red, false); }},
    };
    // Steps through the enumerators as integers, so it relies on previousCollection to lastVariant
    // being a contiguous range; each label ends with that change's raw value.
    for (int change = SelectionChange::previousCollection; change <= SelectionChange::lastVariant;
         ++change)
        operations.emplace_back(
            "changeSelection " + SelectionChange(SelectionChange::Value(change)).rawValue(),
            [change](CaptureOne& c) { c.changeSelection(SelectionChange::Value(change)); });
    // Built anew on each call, so callers may change their copy freely.
    return operations;
}

} // namespace testsupport
