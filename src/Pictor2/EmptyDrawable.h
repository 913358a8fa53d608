#pragma once

#include "Drawable.h"

namespace pictor {

// A drawable without content: what an empty or absent composing block gives. No back-end has
// a form for it, so it leaves no trace.
class EmptyDrawable final : public DrawableBase<EmptyDrawable> {
public:
    EmptyDrawable() = default;
};

} // namespace pictor
