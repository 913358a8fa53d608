#pragma once

#include <Pictor2/Drawable.h>

namespace overlay {

// An empty drawable that marks where the layout slots change while a body is built. No back-end
// has a form for it, so it leaves no trace.
class FauxDrawable final : public pictor::DrawableBase<FauxDrawable> {
public:
    FauxDrawable() = default;
};

} // namespace overlay
