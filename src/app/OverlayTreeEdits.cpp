/*
 * Each edit runs inside one modifyRatios call on the overlay, handing the outline library the
 * frame-line vector and the member pointer it needs to walk nested lists, while the lookups read
 * the overlay's ratios without changing them.
 */
#include "OverlayTreeEdits.h"

#include <OutlineView/TreeOperations.h>
#include <overlay/OverlayGen.h>

namespace vistrels {

using overlay::AspectRatio;
using overlay::OverlayGen;

namespace {
// Pointer to the member holding a frame line's nested list; every outline call here passes it so
// the tree operations can descend into children.
constexpr auto children = &AspectRatio::children;
} // namespace

void addChild(OverlayGen& overlay, const AspectRatio& child, const AspectRatio& parent) {
    overlay.modifyRatios([&](std::vector<AspectRatio>& ratios) {
        outline::addChild(ratios, child, parent, std::nullopt, children);
    });
}

void moveChild(OverlayGen& overlay, const AspectRatio& child, const AspectRatio& newParent) {
    overlay.modifyRatios([&](std::vector<AspectRatio>& ratios) {
        outline::moveChild(ratios, child, newParent, std::nullopt, children);
    });
}

void removeChild(OverlayGen& overlay, const AspectRatio& child) {
    overlay.modifyRatios(
        [&](std::vector<AspectRatio>& ratios) { outline::removeChild(ratios, child, children); });
}

void addChildToRoot(OverlayGen& overlay, const AspectRatio& child) {
    // Only the top-level vector is touched, so a `child` whose id already exists somewhere in the
    // tree is appended a second time.
    overlay.modifyRatios([&](std::vector<AspectRatio>& ratios) { ratios.push_back(child); });
}

void moveChildToRoot(OverlayGen& overlay, const AspectRatio& child) {
    overlay.modifyRatios([&](std::vector<AspectRatio>& ratios) {
        outline::moveChildToRoot(ratios, child, std::nullopt, children);
    });
}

void replaceChild(OverlayGen& overlay, const AspectRatio& child, const AspectRatio& replacement) {
    overlay.modifyRatios([&](std::vector<AspectRatio>& ratios) {
        outline::replaceChild(ratios, child, replacement, children);
    });
}

std::optional<AspectRatio> child(const OverlayGen& overlay, const QUuid& id) {
    return outline::searchForChild(overlay.ratios(), id, children);
}

bool isChild(const OverlayGen& overlay, const QUuid& id) {
    return outline::isChild(overlay.ratios(), id, children);
}

bool isChild(const AspectRatio& ratio, const QUuid& id) {
    // A frame line whose `children` is unset has nothing below it, so the search is skipped and
    // the answer is false.
    return ratio.children && outline::isChild(*ratio.children, id, children);
}

} // namespace vistrels
