#pragma once

#include <Pictor2/Size.h>

#include <optional>

namespace overlay::layout {

// The two process-wide slots that frame lines are laid out from while an overlay's body is
// built: the size the next frame line is fitted into, and the canvas every frame line is centred
// on. Absent until the first body is built; they then keep the last overlay's values. A body
// sets them once and passes its sizes down to its frame lines, so bodies built on two threads
// at once never mix their sizes; the slots themselves are read and written under a lock.
std::optional<pictor::Size> parentSize();
std::optional<pictor::Size> canvasSize();

} // namespace overlay::layout
