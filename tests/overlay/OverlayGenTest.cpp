/*
 * Tests OverlayGen, an observable model holding a canvas size with margin, a background colour and
 * a list of AspectRatio frame lines. It covers the model's change signals, equality, description
 * text and coded form. Each write emits objectWillChange before the value is stored, then a signal
 * carrying the new value. Encoding writes size, ratios and backgroundColor in that order. Decoding
 * requires size and ratios and defaults the background. The interop tests run Python's plistlib as
 * an independent reader and writer in binary and XML formats, and check that malformed documents
 * report the path of the failing key.
 */
#include "CodingHelpers.h"
#include "FrameLines.h"

#include <overlay/OverlayGen.h>
#include <platform/Foundation/PropertyList.h>
#include <platform/Foundation/UTType.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <Python.h>

using namespace overlay;
using namespace overlaytest;
using pictor::Color;
using pictor::Size;
using platform::DecodingError;
using platform::Value;

namespace {

// Without an id the frame line keeps whatever id plainFrameLine gave it. With one, the id is
// parsed from the text.
AspectRatio line(double w, double h, const char* id = nullptr) {
    AspectRatio r = testsupport::plainFrameLine(w, h);
    if (id)
        r.id = QUuid(QString::fromLatin1(id));
    return r;
}

std::unique_ptr<OverlayGen> readPlist(const QByteArray& bytes) {
    // Decodes property-list bytes into an owned OverlayGen. Failures surface as thrown decoding
    // errors.
    return platform::PropertyListDecoder().decode<std::unique_ptr<OverlayGen>>(bytes);
}

// ---- fields and notification ---------------------------------------------------------------

TEST(OverlayGen, IntegerInitializerMakesTheSize) {
    const OverlayGen o(3000, 2000, 0, Color::clear(), {AspectRatio::defaultRatio()});
    EXPECT_EQ(o.size(), Size(3000.0, 2000.0, 0.0));
    EXPECT_EQ(o.backgroundColor(), Color::clear());
    EXPECT_EQ(o.ratios().size(), 1u);
}

// Each handler reads the model, so the order of events shows what was stored when. The "will"
// event still sees width 3000 while the size is set to 100, and only the following "size" event
// carries 100. Setting an unchanged size notifies all the same, and modifySize emits sizeChanged
// like setSize.
TEST(OverlayGen, EveryWriteNotifiesBeforeTheValueIsStored) {
    OverlayGen o(3000, 2000, 0, Color::clear(), {});
    QStringList events;
    QObject::connect(&o, &OverlayGen::objectWillChange, [&] {
        events << QStringLiteral("will %1 %2").arg(o.size().width).arg(o.ratios().size());
    });
    QObject::connect(&o, &OverlayGen::sizeChanged,
                     [&](const Size& s) { events << QStringLiteral("size %1").arg(s.width); });
    QObject::connect(&o, &OverlayGen::ratiosChanged, [&](const std::vector<AspectRatio>& r) {
        events << QStringLiteral("ratios %1").arg(r.size());
    });
    QObject::connect(&o, &OverlayGen::backgroundColorChanged,
                     [&](const Color& c) { events << QStringLiteral("bg %1").arg(c.red()); });

    o.setSize(o.size()); // unchanged still notifies
    o.setSize(Size(100, 50, 0));
    o.modifyRatios([](std::vector<AspectRatio>& r) { r.push_back(AspectRatio::defaultRatio()); });
    o.modifySize([](Size& s) { s.margin = 5; });
    o.setBackgroundColor(Color(1, 0, 0, 1));
    o.setRatios({});
    EXPECT_EQ(events, QStringList({"will 3000 0", "size 3000", "will 3000 0", "size 100",
                                   "will 100 0", "ratios 1", "will 100 1", "size 100", "will 100 1",
                                   "bg 1", "will 100 1", "ratios 0"}));
    EXPECT_EQ(o.size().margin, 5.0);
}

// Reading any property, the description or the encoded form emits nothing.
TEST(OverlayGen, ReadingNotifiesNothing) {
    OverlayGen o(10, 10, 0, Color::clear(), {line(1, 1)});
    QSignalSpy spy(&o, &OverlayGen::objectWillChange);
    (void)o.size();
    (void)o.ratios();
    (void)o.description();
    platform::Encoder::encodeValue(o);
    EXPECT_EQ(spy.count(), 0);
}

// Size (margin included) and the ratios (each id and the count) decide equality, while the
// background colour does not.
TEST(OverlayGen, EqualityIgnoresTheBackground) {
    const AspectRatio r = line(16, 9);
    const OverlayGen a(3000, 2000, 0, Color::clear(), {r});
    const OverlayGen b(3000, 2000, 0, Color(1, 0, 0, 1), {r});
    EXPECT_TRUE(a == b);
    AspectRatio changed = r;
    changed.id = QUuid::createUuid();
    EXPECT_FALSE(a == OverlayGen(3000, 2000, 0, Color::clear(), {changed}));
    EXPECT_FALSE(a == OverlayGen(3000, 2000, 1, Color::clear(), {r}));
    EXPECT_FALSE(a == OverlayGen(3000, 2000, 0, Color::clear(), {r, r}));
}

// The description is "overlay_" followed by the top-level ratios as WxH joined by "_", with
// children left out. Each value is cut toward zero: 4.5 → 4, 2.39 → 2, −3.7 → −3, −0.5 → 0, 0.99 →
// 0. 1e20 is printed in full digits and NaN as "nan".
TEST(OverlayGen, DescriptionNamesTheTopLevelRatios) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<AspectRatio> ratios;
        const char* text;
    };
    AspectRatio nested = line(16, 9);
    nested.children = std::vector<AspectRatio>{line(4, 3)};
    const Case cases[] = {
        {{line(16, 9), line(4.5, 3), line(1, 1)}, "overlay_16x9_4x3_1x1"},
        {{}, "overlay_"},
        {{nested}, "overlay_16x9"},
        {{line(2.39, -3.7), line(-0.5, 0.99)}, "overlay_2x-3_0x0"},
        {{line(1e20, nan)}, "overlay_100000000000000000000xnan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlayGen(1, 1, 0, Color::clear(), c.ratios).description(),
                  QString::fromLatin1(c.text));
    }
}

TEST(OverlayGen, DocumentTypeIsTheAspectRatioType) {
    EXPECT_EQ(utTypeAspectRatio().identifier(), QStringLiteral("vistrel.aspect-ratio"));
}

// ---- coded form ----------------------------------------------------------------------------

Value sizeValue(Value w, Value h, Value m) {
    return dict({{"width", std::move(w)}, {"height", std::move(h)}, {"margin", std::move(m)}});
}

TEST(OverlayGenCoding, WritesThreeKeysInOrder) {
    const OverlayGen o(3000, 2000, 10, Color(0, 0, 1, 0.5), {line(1, 1)});
    const Value written = platform::Encoder::encodeValue(o);
    QStringList keys;
    // The test relies on the dictionary keeping insertion order. The size is written as reals even
    // though it was built from integers.
    for (const auto& entry : written.toDictionary())
        keys << entry.first;
    EXPECT_EQ(keys, QStringList({"size", "ratios", "backgroundColor"}));
    EXPECT_EQ(*written.toDictionary().find("size"),
              sizeValue(Value(3000.0), Value(2000.0), Value(10.0)));
}

TEST(OverlayGenCoding, BackgroundDefaultsToClearOnlyWhenAbsent) {
    // Integer sizes are accepted. The unknown "extra" key is ignored and not written back. The
    // missing background decodes as (0, 0, 0, 0) but is still written on encoding.
    const Value noBackground = dict({{"size", sizeValue(Value(30), Value(20), Value(0))},
                                     {"ratios", Value(Value::Array{})},
                                     {"extra", Value(QStringLiteral("ignored"))}});
    const auto o = platform::Decoder(noBackground).decode<std::unique_ptr<OverlayGen>>();
    EXPECT_EQ(o->backgroundColor(), Color(0, 0, 0, 0));
    EXPECT_TRUE(o->ratios().empty());
    const Value written = platform::Encoder::encodeValue(*o);
    EXPECT_TRUE(written.toDictionary().contains("backgroundColor"));
    EXPECT_FALSE(written.toDictionary().contains("extra"));
}

TEST(OverlayGenCoding, MalformedTopLevelFailsAtTheKey) {
    const Value size = sizeValue(Value(30), Value(20), Value(0));
    struct Case {
        const char* name;
        Value coded;
        DecodingError::Kind kind;
        QString where; // the missing key, or the failing value's path
    };
    const Case cases[] = {
        {"no ratios", dict({{"size", size}}), DecodingError::Kind::keyNotFound, "ratios"},
        {"no size", dict({{"ratios", Value(Value::Array{})}}), DecodingError::Kind::keyNotFound,
         "size"},
        {"background as text",
         dict({{"size", size},
               {"ratios", Value(Value::Array{})},
               {"backgroundColor", Value(QStringLiteral("red"))}}),
         DecodingError::Kind::typeMismatch, "backgroundColor"},
        {"ratios as a dictionary", dict({{"size", size}, {"ratios", dict({})}}),
         DecodingError::Kind::typeMismatch, "ratios"},
        {"size without margin",
         dict({{"size", dict({{"width", Value(1)}, {"height", Value(1)}})},
               {"ratios", Value(Value::Array{})}}),
         DecodingError::Kind::keyNotFound, "margin"},
        {"not a dictionary", Value(Value::Array{}), DecodingError::Kind::typeMismatch, ""},
    };
    // A keyNotFound error is checked by the name of the missing key. Every other kind is checked
    // by the coding path of the failing value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = decodingError<std::unique_ptr<OverlayGen>>(c.coded);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        if (c.kind == DecodingError::Kind::keyNotFound) {
            EXPECT_EQ(error->key()->stringValue, c.where);
        } else {
            EXPECT_EQ(platform::codingPathText(error->codingPath()), c.where);
        }
    }
}

// ---- interop with an independent property-list reader and writer ---------------------------

const char* const pythonDocuments = R"PY(
import plistlib, sys
fmt = plistlib.FMT_BINARY if sys.argv[1] == 'binary' else plistlib.FMT_XML
col = lambda r, g, b, a: {'red': r, 'green': g, 'blue': b, 'alpha': a}
doc = {
    'comment': 'not ours',
    'size': {'width': 3000, 'height': 2000.0, 'margin': 100},
    'ratios': [
        {'id': 'e621e1f8-c36c-495a-93fc-0c247a3e6e5f', 'width': 16, 'height': 9,
         'color': col(1, 0, 0, 1), 'weight': 10, 'extra': [1, 2],
         'rowType': {'pixels': {'_0': 100}}, 'clearParent': False,
         'children': [
             {'id': '00000000-0000-0000-0000-000000000001', 'width': 4.0, 'height': 3,
              'color': col(0, 1, 0, 1), 'fillColor': col(0, 0, 0, 0.5), 'weight': 2.5,
              'columnType': {'divisor': {'_0': 3}}, 'children': []}]},
        {'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'width': 1, 'height': 1,
         'color': col(0, 0, 1, 1), 'weight': 10},
    ],
}
sys.stdout.buffer.write(plistlib.dumps(doc, fmt=fmt))
)PY";

// The fields absent from the document keep their plainFrameLine values, so equality holds only if
// the decoder's defaults for missing keys match them. Both ids are written in upper case here: the
// lowercase id in the document must decode to the same QUuid.
std::vector<AspectRatio> expectedRatios() {
    AspectRatio child = line(4, 3, "00000000-0000-0000-0000-000000000001");
    child.color = Color(0, 1, 0, 1);
    child.fillColor = Color(0, 0, 0, 0.5);
    child.weight = 2.5;
    child.columnType = GridType::divisor(3);
    // The child's empty "children" list must decode as present-but-empty. The second ratio, which
    // has none, keeps children unset.
    child.children = std::vector<AspectRatio>{};
    AspectRatio first = line(16, 9, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    first.rowType = GridType::pixels(100);
    first.clearParent = false;
    first.children = std::vector<AspectRatio>{child};
    AspectRatio second = line(1, 1, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    second.color = Color(0, 0, 1, 1);
    return {first, second};
}

TEST(OverlayGenInterop, ReadsDocumentsWrittenByPlistlib) {
    for (const char* format : {"binary", "xml"}) {
        SCOPED_TRACE(format);
        const auto python =
            testsupport::runPython(QString::fromUtf8(pythonDocuments), {}, {format});
        ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
        const auto o = readPlist(python.out);
        EXPECT_EQ(o->size(), Size(3000.0, 2000.0, 100.0));
        EXPECT_EQ(o->backgroundColor(), Color::clear());
        EXPECT_EQ(o->ratios(), expectedRatios());
    }
}

// Reads our bytes from stdin. It prints the top-level key order and every leaf as [type name,
// value] in JSON. It then writes plistlib's own re-encoding to stderr in the other format: XML
// when the input began with b'bplist', otherwise binary.
const char* const pythonCheck = R"PY(
import plistlib, sys, json
data = sys.stdin.buffer.read()
doc = plistlib.loads(data)
def describe(v):
    if isinstance(v, dict):
        return {k: describe(x) for k, x in v.items()}
    if isinstance(v, list):
        return [describe(x) for x in v]
    return [type(v).__name__, v]
print(json.dumps({'keys': list(doc.keys()), 'doc': describe(doc)}))
sys.stdout.flush()
fmt = plistlib.FMT_XML if data.startswith(b'bplist') else plistlib.FMT_BINARY
sys.stderr.buffer.write(plistlib.dumps(doc, fmt=fmt))
)PY";

TEST(OverlayGenInterop, PlistlibReadsOurDocuments) {
    AspectRatio nested = line(4, 3);
    nested.children = std::vector<AspectRatio>{};
    nested.rowType = GridType::divisor(-2);
    AspectRatio top = line(16, 9);
    top.children = std::vector<AspectRatio>{nested, line(9, 16)};
    top.columnType = GridType::pixels(100);
    const OverlayGen o(3000, 2000, 25, Color(0.1, 0.2, 0.3, 0.4), {top, line(2.35, 1)});

    for (auto format : {platform::plist::Format::binary, platform::plist::Format::xml}) {
        platform::PropertyListEncoder encoder;
        encoder.outputFormat = format;
        const QByteArray bytes = encoder.encode(o);
        const auto python = testsupport::runPython(QString::fromUtf8(pythonCheck), bytes);
        // stdout is shown on failure because stderr carries the re-encoded document.
        ASSERT_EQ(python.exitCode, 0) << python.out.toStdString();
        const QJsonObject seen = QJsonDocument::fromJson(python.out).object();
        EXPECT_EQ(seen["keys"].toArray(), QJsonArray({"size", "ratios", "backgroundColor"}));
        const QJsonObject doc = seen["doc"].toObject();
        // plistlib sees what we wrote: the width as a real, the id as upper case without braces,
        // and clearParent written although it was left at true. It also sees the pixel count as an
        // integer and rowType none as an empty dictionary. An empty children list is written as an
        // array, while unset children are left out altogether.
        EXPECT_EQ(doc["size"].toObject()["width"], QJsonArray({"float", 3000.0}));
        const QJsonObject first = doc["ratios"].toArray()[0].toObject();
        EXPECT_EQ(first["id"],
                  QJsonArray({"str", top.id.toString(QUuid::WithoutBraces).toUpper()}));
        EXPECT_EQ(first["clearParent"], QJsonArray({"bool", true}));
        EXPECT_EQ(first["columnType"].toObject()["pixels"].toObject()["_0"],
                  QJsonArray({"int", 100}));
        EXPECT_EQ(first["rowType"].toObject()["none"], QJsonObject());
        const QJsonArray children = first["children"].toArray();
        ASSERT_EQ(children.size(), 2);
        EXPECT_EQ(children[0].toObject()["children"], QJsonArray());
        EXPECT_FALSE(children[1].toObject().contains("children"));
        EXPECT_FALSE(doc["ratios"].toArray()[1].toObject().contains("children"));

        // plistlib's own re-encoding (in the other format) reads back equal, background included.
        const auto back = readPlist(python.err);
        // Equality ignores the background, so the background is compared separately.
        EXPECT_TRUE(*back == o);
        EXPECT_EQ(back->backgroundColor(), o.backgroundColor());
    }
}

// Writes one malformed document chosen by the first argument. The cases are a nested child without
// weight, clearParent as text, rowType with two case keys, the background as text, and an id
// wrapped in braces.
const char* const pythonBroken = R"PY(
import plistlib, sys
col = {'red': 1, 'green': 0, 'blue': 0, 'alpha': 1}
good = {'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'width': 1, 'height': 1, 'color': col,
        'weight': 10}
def doc(ratio, **top):
    d = {'size': {'width': 10, 'height': 10, 'margin': 0}, 'ratios': [ratio]}
    d.update(top)
    return d
case = sys.argv[1]
if case == 'weight':
    r = dict(good); del r['weight']; d = doc(dict(good, children=[r]))
elif case == 'clearParent':
    d = doc(dict(good, clearParent='yes'))
elif case == 'rowType':
    d = doc(dict(good, rowType={'pixels': {'_0': 1}, 'divisor': {'_0': 2}}))
elif case == 'background':
    d = doc(good, backgroundColor='clear')
elif case == 'id':
    d = doc(dict(good, id='{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}'))
sys.stdout.buffer.write(plistlib.dumps(d, fmt=plistlib.FMT_BINARY))
)PY";

// A missing key reports the path of its containing dictionary, here the nested child. The braced
// id fails as dataCorrupted at the id itself. The double rowType fails as the GridType key-count
// mismatch at rowType.
TEST(OverlayGenInterop, MalformedDocumentsNameTheKey) {
    struct Case {
        const char* name;
        DecodingError::Kind kind;
        QString path;
    };
    const Case cases[] = {
        {"weight", DecodingError::Kind::keyNotFound, "ratios.Index 0.children.Index 0"},
        {"clearParent", DecodingError::Kind::typeMismatch, "ratios.Index 0.clearParent"},
        {"rowType", DecodingError::Kind::typeMismatch, "ratios.Index 0.rowType"},
        {"background", DecodingError::Kind::typeMismatch, "backgroundColor"},
        {"id", DecodingError::Kind::dataCorrupted, "ratios.Index 0.id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto python = testsupport::runPython(QString::fromUtf8(pythonBroken), {}, {c.name});
        ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
        const auto error = decodingError([&] { readPlist(python.out); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(platform::codingPathText(error->codingPath()), c.path);
    }
}

} // namespace
