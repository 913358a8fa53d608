#pragma once

#include <overlay/AspectRatio.h>

#include <QUuid>

#include <optional>

namespace overlay {
class OverlayGen;
}

// Shorthands for the tree operations on an overlay's frame lines (its `ratios`, nested through
// `AspectRatio::children`). Each edit changes the frame lines in one step, so the overlay's
// observers see one change. Parents and replaced frame lines are found by id; removed and moved
// frame lines by their whole current value, as read from the tree.
namespace vistrels {

// `child` goes last under the frame line with `parent`'s id; nothing changes without one.
void addChild(overlay::OverlayGen& overlay, const overlay::AspectRatio& child,
              const overlay::AspectRatio& parent);
// `child` leaves its list and goes last under the frame line with `newParent`'s id.
void moveChild(overlay::OverlayGen& overlay, const overlay::AspectRatio& child,
               const overlay::AspectRatio& newParent);
// Removes the frame line equal to `child`, with everything nested in it.
void removeChild(overlay::OverlayGen& overlay, const overlay::AspectRatio& child);
// Appends `child` at the top level without looking for its id in the tree.
void addChildToRoot(overlay::OverlayGen& overlay, const overlay::AspectRatio& child);
// `child` leaves its list and goes last at the top level, with its nested frame lines.
void moveChildToRoot(overlay::OverlayGen& overlay, const overlay::AspectRatio& child);
// The frame line with `child`'s id is replaced, subtree and all, by `replacement`.
void replaceChild(overlay::OverlayGen& overlay, const overlay::AspectRatio& child,
                  const overlay::AspectRatio& replacement);

// The frame line with the id anywhere in the tree, depth first.
std::optional<overlay::AspectRatio> child(const overlay::OverlayGen& overlay, const QUuid& id);
// Whether a frame line with the id is anywhere in the tree.
bool isChild(const overlay::OverlayGen& overlay, const QUuid& id);
// Whether a frame line with the id is nested at any depth below `ratio` (not `ratio` itself).
bool isChild(const overlay::AspectRatio& ratio, const QUuid& id);

} // namespace vistrels
