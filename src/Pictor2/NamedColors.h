/*
 * Gives each named colour a getter that returns a reference to one shared Color, and names() gives
 * the full list of names. Code that needs a fixed colour calls the getter directly. Code that
 * holds a name as text goes through Color::name, which calls the same getters, so both routes
 * reach the same object.
 */
#pragma once

#include "Color.h"

#include <QStringList>

namespace pictor {

// The colours of the CSS colour keywords (the 147 of the SVG 1.1 table, "gray" and "grey" both),
// each made once on first use from its six-digit value and never changed afterwards.
// Color::name() looks them up by exact, case-sensitive name; Color::clear() has no name.
namespace colors {

// Every getter here returns a reference to an object that lives until the program ends, so keeping
// the reference is allowed; the first call is what builds the colour.
const Color& aliceblue();
const Color& antiquewhite();
// Same six-digit value as cyan().
const Color& aqua();
const Color& aquamarine();
const Color& azure();
const Color& beige();
const Color& bisque();
// Color::black() returns this same object.
const Color& black();
const Color& blanchedalmond();
const Color& blue();
const Color& blueviolet();
const Color& brown();
const Color& burlywood();
const Color& cadetblue();
const Color& chartreuse();
const Color& chocolate();
const Color& coral();
const Color& cornflowerblue();
const Color& cornsilk();
const Color& crimson();
// Built from the same string as aqua() but held in a separate object.
const Color& cyan();
const Color& darkblue();
const Color& darkcyan();
const Color& darkgoldenrod();
// darkgrey() gives the same value through a separate function and object, and Color::name accepts
// both spellings.
const Color& darkgray();
const Color& darkgreen();
const Color& darkgrey();
const Color& darkkhaki();
const Color& darkmagenta();
const Color& darkolivegreen();
const Color& darkorange();
const Color& darkorchid();
const Color& darkred();
const Color& darksalmon();
const Color& darkseagreen();
const Color& darkslateblue();
const Color& darkslategray();
const Color& darkslategrey();
const Color& darkturquoise();
const Color& darkviolet();
const Color& deeppink();
const Color& deepskyblue();
const Color& dimgray();
const Color& dimgrey();
const Color& dodgerblue();
const Color& firebrick();
const Color& floralwhite();
const Color& forestgreen();
// Same six-digit value as magenta().
const Color& fuchsia();
const Color& gainsboro();
const Color& ghostwhite();
const Color& gold();
const Color& goldenrod();
// grey() below has the same value, and both spellings are in names().
const Color& gray();
const Color& green();
const Color& greenyellow();
const Color& grey();
const Color& honeydew();
const Color& hotpink();
const Color& indianred();
const Color& indigo();
const Color& ivory();
const Color& khaki();
const Color& lavender();
const Color& lavenderblush();
const Color& lawngreen();
const Color& lemonchiffon();
const Color& lightblue();
const Color& lightcoral();
const Color& lightcyan();
const Color& lightgoldenrodyellow();
const Color& lightgray();
const Color& lightgreen();
const Color& lightgrey();
const Color& lightpink();
const Color& lightsalmon();
const Color& lightseagreen();
const Color& lightskyblue();
const Color& lightslategray();
const Color& lightslategrey();
const Color& lightsteelblue();
const Color& lightyellow();
const Color& lime();
const Color& limegreen();
const Color& linen();
const Color& magenta();
const Color& maroon();
const Color& mediumaquamarine();
const Color& mediumblue();
const Color& mediumorchid();
const Color& mediumpurple();
const Color& mediumseagreen();
const Color& mediumslateblue();
const Color& mediumspringgreen();
const Color& mediumturquoise();
const Color& mediumvioletred();
const Color& midnightblue();
const Color& mintcream();
const Color& mistyrose();
const Color& moccasin();
const Color& navajowhite();
const Color& navy();
const Color& oldlace();
const Color& olive();
const Color& olivedrab();
const Color& orange();
const Color& orangered();
const Color& orchid();
const Color& palegoldenrod();
const Color& palegreen();
const Color& paleturquoise();
const Color& palevioletred();
const Color& papayawhip();
const Color& peachpuff();
const Color& peru();
const Color& pink();
const Color& plum();
const Color& powderblue();
const Color& purple();
// Color::name finds it only as lowercase "red".
const Color& red();
const Color& rosybrown();
const Color& royalblue();
const Color& saddlebrown();
const Color& salmon();
const Color& sandybrown();
const Color& seagreen();
const Color& seashell();
const Color& sienna();
const Color& silver();
const Color& skyblue();
const Color& slateblue();
const Color& slategray();
const Color& slategrey();
const Color& snow();
const Color& springgreen();
const Color& steelblue();
const Color& tan();
const Color& teal();
const Color& thistle();
const Color& tomato();
const Color& turquoise();
const Color& violet();
const Color& wheat();
const Color& white();
const Color& whitesmoke();
const Color& yellow();
// Last in alphabetical order and last in names().
const Color& yellowgreen();

// The 147 names in alphabetical order.
const QStringList& names();

} // namespace colors
} // namespace pictor
