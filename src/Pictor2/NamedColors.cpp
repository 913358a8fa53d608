/*
 * Defines the named colour getters and the name lookup behind Color::name. A macro stamps out one
 * function per colour that builds its Color from a six-digit string on first call and keeps it in
 * a function-local static. A constant array pairs each name with its getter, and two lazily built
 * statics are derived from that array: a hash from name to getter and a list of names. Lookups go
 * from Color::name through the hash to the getter, so a colour is only built the first time
 * something asks for it.
 */
#include "NamedColors.h"

#include <QHash>

namespace pictor {
namespace colors {

// Each expansion defines name() with its own static, and C++ runs that static's first-call
// initialization once even under concurrent calls. Afterwards every call returns the same object,
// so the reference stays valid for the rest of the program. Color::hexString runs at that first
// call, not at program start, so the order in which statics in different files start up does not
// affect it.
#define PICTOR_NAMED_COLOR(name, hex)                                                              \
    const Color& name() {                                                                          \
        static const Color value = Color::hexString(hex);                                          \
        return value;                                                                              \
    }

// A colour added here also needs a declaration in the header and a row in the array below; without
// the row the getter works, but Color::name and names() never see the name. Names given equal
// strings, such as aqua and cyan, still get separate static objects.
PICTOR_NAMED_COLOR(aliceblue, u"F0F8FF")
PICTOR_NAMED_COLOR(antiquewhite, u"FAEBD7")
PICTOR_NAMED_COLOR(aqua, u"00FFFF")
PICTOR_NAMED_COLOR(aquamarine, u"7FFFD4")
PICTOR_NAMED_COLOR(azure, u"F0FFFF")
PICTOR_NAMED_COLOR(beige, u"F5F5DC")
PICTOR_NAMED_COLOR(bisque, u"FFE4C4")
PICTOR_NAMED_COLOR(black, u"000000")
PICTOR_NAMED_COLOR(blanchedalmond, u"FFEBCD")
PICTOR_NAMED_COLOR(blue, u"0000FF")
PICTOR_NAMED_COLOR(blueviolet, u"8A2BE2")
PICTOR_NAMED_COLOR(brown, u"A52A2A")
PICTOR_NAMED_COLOR(burlywood, u"DEB887")
PICTOR_NAMED_COLOR(cadetblue, u"5F9EA0")
PICTOR_NAMED_COLOR(chartreuse, u"7FFF00")
PICTOR_NAMED_COLOR(chocolate, u"D2691E")
PICTOR_NAMED_COLOR(coral, u"FF7F50")
PICTOR_NAMED_COLOR(cornflowerblue, u"6495ED")
PICTOR_NAMED_COLOR(cornsilk, u"FFF8DC")
PICTOR_NAMED_COLOR(crimson, u"DC143C")
PICTOR_NAMED_COLOR(cyan, u"00FFFF")
PICTOR_NAMED_COLOR(darkblue, u"00008B")
PICTOR_NAMED_COLOR(darkcyan, u"008B8B")
PICTOR_NAMED_COLOR(darkgoldenrod, u"B8860B")
PICTOR_NAMED_COLOR(darkgray, u"A9A9A9")
PICTOR_NAMED_COLOR(darkgreen, u"006400")
PICTOR_NAMED_COLOR(darkgrey, u"A9A9A9")
PICTOR_NAMED_COLOR(darkkhaki, u"BDB76B")
PICTOR_NAMED_COLOR(darkmagenta, u"8B008B")
PICTOR_NAMED_COLOR(darkolivegreen, u"556B2F")
PICTOR_NAMED_COLOR(darkorange, u"FF8C00")
PICTOR_NAMED_COLOR(darkorchid, u"9932CC")
PICTOR_NAMED_COLOR(darkred, u"8B0000")
PICTOR_NAMED_COLOR(darksalmon, u"E9967A")
PICTOR_NAMED_COLOR(darkseagreen, u"8FBC8F")
PICTOR_NAMED_COLOR(darkslateblue, u"483D8B")
PICTOR_NAMED_COLOR(darkslategray, u"2F4F4F")
PICTOR_NAMED_COLOR(darkslategrey, u"2F4F4F")
PICTOR_NAMED_COLOR(darkturquoise, u"00CED1")
PICTOR_NAMED_COLOR(darkviolet, u"9400D3")
PICTOR_NAMED_COLOR(deeppink, u"FF1493")
PICTOR_NAMED_COLOR(deepskyblue, u"00BFFF")
PICTOR_NAMED_COLOR(dimgray, u"696969")
PICTOR_NAMED_COLOR(dimgrey, u"696969")
PICTOR_NAMED_COLOR(dodgerblue, u"1E90FF")
PICTOR_NAMED_COLOR(firebrick, u"B22222")
PICTOR_NAMED_COLOR(floralwhite, u"FFFAF0")
PICTOR_NAMED_COLOR(forestgreen, u"228B22")
PICTOR_NAMED_COLOR(fuchsia, u"FF00FF")
PICTOR_NAMED_COLOR(gainsboro, u"DCDCDC")
PICTOR_NAMED_COLOR(ghostwhite, u"F8F8FF")
PICTOR_NAMED_COLOR(gold, u"FFD700")
PICTOR_NAMED_COLOR(goldenrod, u"DAA520")
PICTOR_NAMED_COLOR(gray, u"808080")
PICTOR_NAMED_COLOR(green, u"008000")
PICTOR_NAMED_COLOR(greenyellow, u"ADFF2F")
PICTOR_NAMED_COLOR(grey, u"808080")
PICTOR_NAMED_COLOR(honeydew, u"F0FFF0")
PICTOR_NAMED_COLOR(hotpink, u"FF69B4")
PICTOR_NAMED_COLOR(indianred, u"CD5C5C")
PICTOR_NAMED_COLOR(indigo, u"4B0082")
PICTOR_NAMED_COLOR(ivory, u"FFFFF0")
PICTOR_NAMED_COLOR(khaki, u"F0E68C")
PICTOR_NAMED_COLOR(lavender, u"E6E6FA")
PICTOR_NAMED_COLOR(lavenderblush, u"FFF0F5")
PICTOR_NAMED_COLOR(lawngreen, u"7CFC00")
PICTOR_NAMED_COLOR(lemonchiffon, u"FFFACD")
PICTOR_NAMED_COLOR(lightblue, u"ADD8E6")
PICTOR_NAMED_COLOR(lightcoral, u"F08080")
PICTOR_NAMED_COLOR(lightcyan, u"E0FFFF")
PICTOR_NAMED_COLOR(lightgoldenrodyellow, u"FAFAD2")
PICTOR_NAMED_COLOR(lightgray, u"D3D3D3")
PICTOR_NAMED_COLOR(lightgreen, u"90EE90")
PICTOR_NAMED_COLOR(lightgrey, u"D3D3D3")
PICTOR_NAMED_COLOR(lightpink, u"FFB6C1")
PICTOR_NAMED_COLOR(lightsalmon, u"FFA07A")
PICTOR_NAMED_COLOR(lightseagreen, u"20B2AA")
PICTOR_NAMED_COLOR(lightskyblue, u"87CEFA")
PICTOR_NAMED_COLOR(lightslategray, u"778899")
PICTOR_NAMED_COLOR(lightslategrey, u"778899")
PICTOR_NAMED_COLOR(lightsteelblue, u"B0C4DE")
PICTOR_NAMED_COLOR(lightyellow, u"FFFFE0")
PICTOR_NAMED_COLOR(lime, u"00FF00")
PICTOR_NAMED_COLOR(limegreen, u"32CD32")
PICTOR_NAMED_COLOR(linen, u"FAF0E6")
PICTOR_NAMED_COLOR(magenta, u"FF00FF")
PICTOR_NAMED_COLOR(maroon, u"800000")
PICTOR_NAMED_COLOR(mediumaquamarine, u"66CDAA")
PICTOR_NAMED_COLOR(mediumblue, u"0000CD")
PICTOR_NAMED_COLOR(mediumorchid, u"BA55D3")
PICTOR_NAMED_COLOR(mediumpurple, u"9370DB")
PICTOR_NAMED_COLOR(mediumseagreen, u"3CB371")
PICTOR_NAMED_COLOR(mediumslateblue, u"7B68EE")
PICTOR_NAMED_COLOR(mediumspringgreen, u"00FA9A")
PICTOR_NAMED_COLOR(mediumturquoise, u"48D1CC")
PICTOR_NAMED_COLOR(mediumvioletred, u"C71585")
PICTOR_NAMED_COLOR(midnightblue, u"191970")
PICTOR_NAMED_COLOR(mintcream, u"F5FFFA")
PICTOR_NAMED_COLOR(mistyrose, u"FFE4E1")
PICTOR_NAMED_COLOR(moccasin, u"FFE4B5")
PICTOR_NAMED_COLOR(navajowhite, u"FFDEAD")
PICTOR_NAMED_COLOR(navy, u"000080")
PICTOR_NAMED_COLOR(oldlace, u"FDF5E6")
PICTOR_NAMED_COLOR(olive, u"808000")
PICTOR_NAMED_COLOR(olivedrab, u"6B8E23")
PICTOR_NAMED_COLOR(orange, u"FFA500")
PICTOR_NAMED_COLOR(orangered, u"FF4500")
PICTOR_NAMED_COLOR(orchid, u"DA70D6")
PICTOR_NAMED_COLOR(palegoldenrod, u"EEE8AA")
PICTOR_NAMED_COLOR(palegreen, u"98FB98")
PICTOR_NAMED_COLOR(paleturquoise, u"AFEEEE")
PICTOR_NAMED_COLOR(palevioletred, u"DB7093")
PICTOR_NAMED_COLOR(papayawhip, u"FFEFD5")
PICTOR_NAMED_COLOR(peachpuff, u"FFDAB9")
PICTOR_NAMED_COLOR(peru, u"CD853F")
PICTOR_NAMED_COLOR(pink, u"FFC0CB")
PICTOR_NAMED_COLOR(plum, u"DDA0DD")
PICTOR_NAMED_COLOR(powderblue, u"B0E0E6")
PICTOR_NAMED_COLOR(purple, u"800080")
PICTOR_NAMED_COLOR(red, u"FF0000")
PICTOR_NAMED_COLOR(rosybrown, u"BC8F8F")
PICTOR_NAMED_COLOR(royalblue, u"4169E1")
PICTOR_NAMED_COLOR(saddlebrown, u"8B4513")
PICTOR_NAMED_COLOR(salmon, u"FA8072")
PICTOR_NAMED_COLOR(sandybrown, u"F4A460")
PICTOR_NAMED_COLOR(seagreen, u"2E8B57")
PICTOR_NAMED_COLOR(seashell, u"FFF5EE")
PICTOR_NAMED_COLOR(sienna, u"A0522D")
PICTOR_NAMED_COLOR(silver, u"C0C0C0")
PICTOR_NAMED_COLOR(skyblue, u"87CEEB")
PICTOR_NAMED_COLOR(slateblue, u"6A5ACD")
PICTOR_NAMED_COLOR(slategray, u"708090")
PICTOR_NAMED_COLOR(slategrey, u"708090")
PICTOR_NAMED_COLOR(snow, u"FFFAFA")
PICTOR_NAMED_COLOR(springgreen, u"00FF7F")
PICTOR_NAMED_COLOR(steelblue, u"4682B4")
PICTOR_NAMED_COLOR(tan, u"D2B48C")
PICTOR_NAMED_COLOR(teal, u"008080")
PICTOR_NAMED_COLOR(thistle, u"D8BFD8")
PICTOR_NAMED_COLOR(tomato, u"FF6347")
PICTOR_NAMED_COLOR(turquoise, u"40E0D0")
PICTOR_NAMED_COLOR(violet, u"EE82EE")
PICTOR_NAMED_COLOR(wheat, u"F5DEB3")
PICTOR_NAMED_COLOR(white, u"FFFFFF")
PICTOR_NAMED_COLOR(whitesmoke, u"F5F5F5")
PICTOR_NAMED_COLOR(yellow, u"FFFF00")
PICTOR_NAMED_COLOR(yellowgreen, u"9ACD32")

#undef PICTOR_NAMED_COLOR

namespace {
using Constant = const Color& (*)();
// One row of the lookup array. name points at a string literal, which lives for the whole program,
// so views onto it can serve as hash keys without copying.
struct Entry {
    // Null-terminated UTF-16; QStringView(name) measures it up to the terminator.
    const char16_t* name;
    // A getter that runs only when a colour is asked for, so building the hash builds no colours.
    Constant constant;
};

// The single source for both lookups: table() keys the hash by these names and names() returns
// them in this order, which is alphabetical. Each string must spell its getter's colour exactly,
// because the string here, not the function name, is what Color::name accepts.
constexpr Entry entries[] = {
    {u"aliceblue", &aliceblue},
    {u"antiquewhite", &antiquewhite},
    {u"aqua", &aqua},
    {u"aquamarine", &aquamarine},
    {u"azure", &azure},
    {u"beige", &beige},
    {u"bisque", &bisque},
    {u"black", &black},
    {u"blanchedalmond", &blanchedalmond},
    {u"blue", &blue},
    {u"blueviolet", &blueviolet},
    {u"brown", &brown},
    {u"burlywood", &burlywood},
    {u"cadetblue", &cadetblue},
    {u"chartreuse", &chartreuse},
    {u"chocolate", &chocolate},
    {u"coral", &coral},
    {u"cornflowerblue", &cornflowerblue},
    {u"cornsilk", &cornsilk},
    {u"crimson", &crimson},
    {u"cyan", &cyan},
    {u"darkblue", &darkblue},
    {u"darkcyan", &darkcyan},
    {u"darkgoldenrod", &darkgoldenrod},
    {u"darkgray", &darkgray},
    {u"darkgreen", &darkgreen},
    {u"darkgrey", &darkgrey},
    {u"darkkhaki", &darkkhaki},
    {u"darkmagenta", &darkmagenta},
    {u"darkolivegreen", &darkolivegreen},
    {u"darkorange", &darkorange},
    {u"darkorchid", &darkorchid},
    {u"darkred", &darkred},
    {u"darksalmon", &darksalmon},
    {u"darkseagreen", &darkseagreen},
    {u"darkslateblue", &darkslateblue},
    {u"darkslategray", &darkslategray},
    {u"darkslategrey", &darkslategrey},
    {u"darkturquoise", &darkturquoise},
    {u"darkviolet", &darkviolet},
    {u"deeppink", &deeppink},
    {u"deepskyblue", &deepskyblue},
    {u"dimgray", &dimgray},
    {u"dimgrey", &dimgrey},
    {u"dodgerblue", &dodgerblue},
    {u"firebrick", &firebrick},
    {u"floralwhite", &floralwhite},
    {u"forestgreen", &forestgreen},
    {u"fuchsia", &fuchsia},
    {u"gainsboro", &gainsboro},
    {u"ghostwhite", &ghostwhite},
    {u"gold", &gold},
    {u"goldenrod", &goldenrod},
    {u"gray", &gray},
    {u"green", &green},
    {u"greenyellow", &greenyellow},
    {u"grey", &grey},
    {u"honeydew", &honeydew},
    {u"hotpink", &hotpink},
    {u"indianred", &indianred},
    {u"indigo", &indigo},
    {u"ivory", &ivory},
    {u"khaki", &khaki},
    {u"lavender", &lavender},
    {u"lavenderblush", &lavenderblush},
    {u"lawngreen", &lawngreen},
    {u"lemonchiffon", &lemonchiffon},
    {u"lightblue", &lightblue},
    {u"lightcoral", &lightcoral},
    {u"lightcyan", &lightcyan},
    {u"lightgoldenrodyellow", &lightgoldenrodyellow},
    {u"lightgray", &lightgray},
    {u"lightgreen", &lightgreen},
    {u"lightgrey", &lightgrey},
    {u"lightpink", &lightpink},
    {u"lightsalmon", &lightsalmon},
    {u"lightseagreen", &lightseagreen},
    {u"lightskyblue", &lightskyblue},
    {u"lightslategray", &lightslategray},
    {u"lightslategrey", &lightslategrey},
    {u"lightsteelblue", &lightsteelblue},
    {u"lightyellow", &lightyellow},
    {u"lime", &lime},
    {u"limegreen", &limegreen},
    {u"linen", &linen},
    {u"magenta", &magenta},
    {u"maroon", &maroon},
    {u"mediumaquamarine", &mediumaquamarine},
    {u"mediumblue", &mediumblue},
    {u"mediumorchid", &mediumorchid},
    {u"mediumpurple", &mediumpurple},
    {u"mediumseagreen", &mediumseagreen},
    {u"mediumslateblue", &mediumslateblue},
    {u"mediumspringgreen", &mediumspringgreen},
    {u"mediumturquoise", &mediumturquoise},
    {u"mediumvioletred", &mediumvioletred},
    {u"midnightblue", &midnightblue},
    {u"mintcream", &mintcream},
    {u"mistyrose", &mistyrose},
    {u"moccasin", &moccasin},
    {u"navajowhite", &navajowhite},
    {u"navy", &navy},
    {u"oldlace", &oldlace},
    {u"olive", &olive},
    {u"olivedrab", &olivedrab},
    {u"orange", &orange},
    {u"orangered", &orangered},
    {u"orchid", &orchid},
    {u"palegoldenrod", &palegoldenrod},
    {u"palegreen", &palegreen},
    {u"paleturquoise", &paleturquoise},
    {u"palevioletred", &palevioletred},
    {u"papayawhip", &papayawhip},
    {u"peachpuff", &peachpuff},
    {u"peru", &peru},
    {u"pink", &pink},
    {u"plum", &plum},
    {u"powderblue", &powderblue},
    {u"purple", &purple},
    {u"red", &red},
    {u"rosybrown", &rosybrown},
    {u"royalblue", &royalblue},
    {u"saddlebrown", &saddlebrown},
    {u"salmon", &salmon},
    {u"sandybrown", &sandybrown},
    {u"seagreen", &seagreen},
    {u"seashell", &seashell},
    {u"sienna", &sienna},
    {u"silver", &silver},
    {u"skyblue", &skyblue},
    {u"slateblue", &slateblue},
    {u"slategray", &slategray},
    {u"slategrey", &slategrey},
    {u"snow", &snow},
    {u"springgreen", &springgreen},
    {u"steelblue", &steelblue},
    {u"tan", &tan},
    {u"teal", &teal},
    {u"thistle", &thistle},
    {u"tomato", &tomato},
    {u"turquoise", &turquoise},
    {u"violet", &violet},
    {u"wheat", &wheat},
    {u"white", &white},
    {u"whitesmoke", &whitesmoke},
    {u"yellow", &yellow},
    {u"yellowgreen", &yellowgreen},
};

// Built on the first call from entries and kept for the life of the program; later calls just
// return it. The keys are views, so the hash borrows the literals rather than owning strings,
// which works only because those literals never go away.
const QHash<QStringView, Constant>& table() {
    // The immediately invoked lambda lets the static be const and completely filled before any
    // caller sees it.
    static const QHash<QStringView, Constant> table = [] {
        QHash<QStringView, Constant> t;
        // insert replaces the value on a repeated key, so a name listed twice would keep the later
        // row's getter.
        for (const Entry& e : entries)
            t.insert(QStringView(e.name), e.constant);
        return t;
    }();
    return table;
}
} // namespace

// Owned QString copies of the names, made once on the first call in the array's order; every later
// call returns that same list.
const QStringList& names() {
    static const QStringList list = [] {
        QStringList l;
        for (const Entry& e : entries)
            l.append(QString::fromUtf16(e.name));
        return l;
    }();
    return list;
}

} // namespace colors

// Returns the very object that colors::black() holds, so both calls give the same address and
// whichever runs first builds it.
const Color& Color::black() {
    return colors::black();
}

// The match is exact and case-sensitive, so "Red" or " red" finds nothing and gives nullopt. A hit
// returns a copy of the stored colour, so changing the result never touches the shared one.
std::optional<Color> Color::name(QStringView name) {
    // Only the first call to table() builds the whole hash; every later call just returns it.
    const auto found = colors::table().constFind(name);
    if (found == colors::table().constEnd())
        return std::nullopt;
    // Calling the getter may construct that one colour now if nothing asked for it before.
    return found.value()();
}

} // namespace pictor
