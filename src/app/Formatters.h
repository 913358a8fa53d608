#pragma once

#include <platform/AppKit/NumberFormatter.h>

namespace vistrels {

// The inspector's shared number formatters, made once on first use.
platform::NumberFormatter makePixelFormatter(int minimum);
// Whole pixels of at least 100, shown as "3000 px": image width and height.
const platform::NumberFormatter& dimensionFormatter();
// Whole pixels of at least 0: image margin, frame-line weight.
const platform::NumberFormatter& pixelFormatter();
// Decimals of at least 1 in the user's locale: frame-line width and height.
const platform::NumberFormatter& ratioFormatter();

} // namespace vistrels
