/*
 * Tests SVGContext, which holds an SVG root of a given width and height. It takes drawables
 * through addShape, addShapes or a block builder, and can regroup the root's top-level elements
 * into Inkscape layers by an attribute or dissolve one level of groups. The tests compare the
 * serialised text in pretty and compact form, read it back with Python's ElementTree, write it
 * through paths and URLs, and render it with rsvg-convert before sampling pixels with Pillow.
 * Helpers at the top build elements, summarise the tree's shape as a string, and capture the
 * "Adding … to SVG" lines that adding a drawable prints.
 */
#include "HangTimeout.h"
#include "QtPrinters.h"

#include <Pictor2/BezierPath.h>
#include <Pictor2/Circle.h>
#include <Pictor2/EmptyDrawable.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/Path.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/SVGContext.h>
#include <Pictor2/Sketch.h>
#include <Pictor2/StyledShape.h>
#include <platform/Foundation/Error.h>

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QSize>

#include <gtest/gtest.h>

#include <Python.h>
#include <limits>

using pictor::AnyDrawable;
using pictor::BezierPath;
using pictor::Color;
using pictor::SVGAttribute;
using pictor::SVGContext;
using pictor::Vector;
using pictor::XMLElement;

namespace {

// Sets the attributes in list order, and the expected serialised texts depend on that order.
XMLElement element(const QString& name, std::vector<std::pair<QString, QString>> attributes = {}) {
    XMLElement e(name);
    for (const auto& [key, value] : attributes)
        e.setAttribute(key, value);
    return e;
}

// The names of the root's children, with "g" followed by its children in brackets.
QString outline(const XMLElement& root) {
    QStringList parts;
    // Only element children are listed, so comments and text nodes never show in an outline. Tests
    // that care about comments inspect svgString instead.
    for (const XMLElement& child : root.childElements()) {
        QString part = child.name();
        // Only "g" elements are recursed into. For example, a group holding a rect and a line
        // gives "g[rect line]".
        if (child.name() == "g")
            part += u'[' + outline(child) + u']';
        parts << part;
    }
    // Siblings are separated by one space, and a root with no element children gives an empty
    // string.
    return parts.join(u' ');
}

QString readFile(const QString& path) {
    QFile file(path);
    // An unreadable or missing file yields an empty string, so it shows up as a content mismatch
    // rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A drawable without an SVG form, like the overlay's grid.
class PlainDrawable final : public pictor::DrawableBase<PlainDrawable> {};

// Minimal Sketch whose size and body are fixed at construction. This lets the sketch constructor
// of SVGContext be fed any size, including non-finite ones.
class TestSketch final : public pictor::Sketch {
public:
    TestSketch(pictor::Size size, AnyDrawable body) : size_(size), body_(std::move(body)) {}
    pictor::Size size() const override { return size_; }
    void setSize(const pictor::Size& size) override { size_ = size; }
    AnyDrawable body() const override { return body_; }

private:
    pictor::Size size_;
    AnyDrawable body_;
};

// Unrotated 100 by 50 rectangle centred at (x, y). With the defaults, its corner lies at the
// origin.
pictor::Rectangle rectangle(double x = 50, double y = 25) {
    return pictor::Rectangle(Vector(x, y, 1), 100, 50, pictor::Angle::degrees(0));
}

// Quadratic curve shared by the debug tests, because its debug form is a g holding a polyline and
// a path rather than a single path.
const BezierPath curve({{0, 0, 1}, {1, 1, 1}, {2, 0, 1}}, BezierPath::Style::curve());

// Runs `body` and gives what it printed to standard output.
template <class F> std::string printed(F&& body) {
    ::testing::internal::CaptureStdout();
    // Everything the body writes to standard output between capture start and end is returned,
    // including output from nested calls.
    body();
    return ::testing::internal::GetCapturedStdout();
}

// Outcome of render. On any failure only error is set, and size and pixels stay empty.
struct Rendering {
    QString error;
    QSize size;
    // "r,g,b,a" of each asked pixel.
    QStringList pixels;
};

// Renders the written document with rsvg-convert and reads the asked pixels with Pillow.
Rendering render(const SVGContext& context, const std::vector<QPoint>& points) {
    // The SVG and the PNG rendered from it sit side by side in a temporary folder.
    const QString folder = testsupport::temporaryDirectory();
    context.writeSVG(folder + "/drawing.svg");
    QProcess rsvg;
    rsvg.start("rsvg-convert", {"-o", folder + "/drawing.png", folder + "/drawing.svg"});
    // A hang past the shared timeout, a crash or a non-zero exit all count as failure.
    if (!rsvg.waitForFinished(testsupport::hangTimeoutMs) ||
        rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0)
        return {"rsvg-convert failed: " + QString::fromUtf8(rsvg.readAllStandardError()), {}, {}};
    // Even a successful run is reported as failed if it printed anything to standard error, so
    // warnings about the document are not ignored.
    if (const QByteArray err = rsvg.readAllStandardError(); !err.isEmpty())
        return {"rsvg-convert complained: " + QString::fromUtf8(err), {}, {}};
    // The PNG path comes first, followed by each point as an x, y pair. The script reads them two
    // at a time.
    QStringList args{folder + "/drawing.png"};
    for (const QPoint& p : points)
        args << QString::number(p.x()) << QString::number(p.y());
    // The script prints the image size as "w h" and then one comma-joined RGBA tuple per point, in
    // the order asked.
    const auto result = testsupport::runPython(
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1]).convert('RGBA')\n"
        "print(im.size[0], im.size[1])\n"
        "a = sys.argv[2:]\n"
        "for i in range(0, len(a), 2):\n"
        "    print(','.join(str(c) for c in im.getpixel((int(a[i]), int(a[i + 1])))))\n",
        {}, args);
    if (result.exitCode != 0)
        return {"Pillow failed: " + QString::fromUtf8(result.err), {}, {}};
    // The first output line holds the size. The remaining lines are the pixel values, one per
    // asked point.
    QStringList lines = QString::fromUtf8(result.out).trimmed().split(u'\n');
    const QStringList size = lines.takeFirst().split(u' ');
    return {{}, QSize(size[0].toInt(), size[1].toInt()), lines};
}

} // namespace

// A context with no children serialises as a self-closing root carrying width, height, and the SVG
// and Inkscape namespace declarations.
TEST(SVGContext, EmptyDocumentText) {
    const SVGContext context(300, 200, false);
    EXPECT_EQ(context.svgString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
              "<svg width=\"300\" height=\"200\" xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" />\n");
    EXPECT_EQ(context.width(), 300);
    EXPECT_EQ(context.height(), 200);
}

// Pretty output indents nested elements by two spaces and ends each line with a newline. Compact
// output drops all of that whitespace, including the space before "/>" and the break after the
// declaration.
TEST(SVGContext, PrettyAndCompactText) {
    SVGContext context(10, 10, false);
    XMLElement group = element("g");
    // The title holds <, & and double quotes, which must come out as &lt;, &amp; and &quot;.
    group.addChild(element("rect", {{"x", "1.0"}, {"title", "a<b & \"c\""}}));
    context.svg().addChild(group);
    const QString declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
    const QString root = "<svg width=\"10\" height=\"10\" xmlns=\"http://www.w3.org/2000/svg\" "
                         "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">";
    const QString rect = "<rect x=\"1.0\" title=\"a&lt;b &amp; &quot;c&quot;\"";
    EXPECT_EQ(context.svgString(),
              declaration + "\n" + root + "\n  <g>\n    " + rect + " />" + "\n  </g>\n</svg>\n");
    EXPECT_EQ(context.svgString(pictor::XMLOutputOptions::compact()),
              declaration + root + "<g>" + rect + "/></g></svg>");
    // Writing changes nothing.
    EXPECT_EQ(context.svgString(), context.svgString());
}

// Groups one element by id so that the layer attributes can be read back by an independent parser.
// The id mixes non-ASCII and markup characters to check that escaping round-trips.
TEST(SVGContext, IndependentXMLReaderSeesNamespacesAndSize) {
    SVGContext context(300, 200, false);
    context.svg().addChild(element("rect", {{"x", "0.0"}, {"id", "Ébauche <1> & \"2\""}}));
    context.groupElements(SVGAttribute::id);
    // ElementTree reports names as {namespace}tag, so reading the root tag and inkscape:groupmode
    // through their full namespaces confirms the declarations take effect.
    const auto result = testsupport::runPython(
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.fromstring(sys.stdin.buffer.read())\n"
        "print(root.tag, root.get('width'), root.get('height'))\n"
        "layer = root[0]\n"
        "print(layer.tag, layer.get('{http://www.inkscape.org/namespaces/inkscape}groupmode'))\n"
        "print(layer.get('{http://www.inkscape.org/namespaces/inkscape}label'))\n"
        "print(layer[0].tag, layer[0].get('id'))\n",
        context.svgString().toUtf8());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The layer label is the layer's 1-based position, a hyphen, and the grouping value, so the
    // single layer here is labelled "1-" followed by the id.
    EXPECT_EQ(QString::fromUtf8(result.out).trimmed(),
              "{http://www.w3.org/2000/svg}svg 300 200\n"
              "{http://www.w3.org/2000/svg}g layer\n"
              "1-Ébauche <1> & \"2\"\n"
              "{http://www.w3.org/2000/svg}rect Ébauche <1> & \"2\"");
}

// Five top-level elements with three distinct strokes, plus one element without a stroke, become
// four layers. Elements lacking the attribute share a layer whose id is the empty string.
TEST(SVGContext, GroupingFilesElementsIntoLayersByAttribute) {
    SVGContext context(100, 100, false);
    // root is a handle on the context's root, so children added through it and the regrouping done
    // by the context are seen by both.
    XMLElement root = context.svg();
    root.addChild(element("rect", {{"stroke", "#FF0000"}, {"x", "1"}}));
    root.addChild(element("rect", {{"stroke", "#0000FF"}}));
    root.addChild(element("circle", {{"stroke", "#000000"}}));
    root.addChild(element("line", {{"stroke", "#FF0000"}, {"x", "2"}}));
    root.addChild(element("polyline"));
    context.groupElements(SVGAttribute::stroke);

    const std::vector<XMLElement> layers = root.childElements();
    ASSERT_EQ(layers.size(), 4u);
    QMap<QString, QString> contents;
    // Layer order is not asserted. Only the label number must match the position, e.g. a third
    // layer with id #000000 is labelled "3-#000000".
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const XMLElement& layer = layers[i];
        ASSERT_EQ(layer.name(), "g");
        // Dereferenced without a check because every layer, including the one for missing values,
        // is expected to carry an id.
        const QString id = *layer.attribute("id");
        // Layers carry exactly these three attributes in this order, so the grouping value appears
        // only as the id.
        EXPECT_EQ(layer.attributeNames(),
                  (std::vector<QString>{"id", "inkscape:groupmode", "inkscape:label"}));
        EXPECT_EQ(layer.attribute("inkscape:groupmode"), "layer");
        EXPECT_EQ(layer.attribute("inkscape:label"), QString::number(i + 1) + u'-' + id);
        contents[id] = outline(layer);
    }
    EXPECT_EQ(contents, (QMap<QString, QString>{{"#FF0000", "rect line"},
                                                {"#0000FF", "rect"},
                                                {"#000000", "circle"},
                                                {"", "polyline"}}));
    // Within a layer the elements keep document order.
    const XMLElement red = *std::find_if(layers.begin(), layers.end(), [](const XMLElement& l) {
        return l.attribute("id") == "#FF0000";
    });
    // The rect with x=1 comes before the line with x=2, matching the order in which they were
    // added.
    EXPECT_EQ(red.childElements()[0].attribute("x"), "1");
    EXPECT_EQ(red.childElements()[1].attribute("x"), "2");
}

// When no element has the attribute, all elements fall into one layer with an empty id and label
// "1-", and they keep their order.
TEST(SVGContext, GroupingByAnAbsentAttributeMakesOneUnnamedLayer) {
    SVGContext context(100, 100, false);
    context.svg().addChild(element("rect"));
    context.svg().addChild(element("circle"));
    context.groupElements(SVGAttribute::id);
    const std::vector<XMLElement> layers = context.svg().childElements();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].attribute("id"), "");
    EXPECT_EQ(layers[0].attribute("inkscape:label"), "1-");
    EXPECT_EQ(outline(context.svg()), "g[rect circle]");
}

// Running groupElements and then breakGroups must reproduce the original text exactly, both for an
// empty root and for a root holding a group next to a comment.
TEST(SVGContext, RootsWithoutChildrenOrWithOtherNodesStayAsTheyAre) {
    SVGContext empty(10, 10, false);
    const QString emptyText = empty.svgString();
    empty.groupElements(SVGAttribute::stroke);
    empty.breakGroups();
    EXPECT_EQ(empty.svgString(), emptyText);

    SVGContext withComment(10, 10, false);
    XMLElement group = element("g");
    group.addChild(element("rect"));
    withComment.svg().addChild(group);
    // The comment is added through the underlying pugixml node, as a non-element child.
    withComment.svg().node().append_child(pugi::node_comment).set_value("note");
    const QString text = withComment.svgString();
    withComment.groupElements(SVGAttribute::stroke);
    withComment.breakGroups();
    EXPECT_EQ(withComment.svgString(), text);
}

// Only the root's direct g children are dissolved. Their children, including the comment, take the
// group's place in order. The nested group survives, and the dissolved group's stroke attribute is
// dropped rather than passed down.
TEST(SVGContext, BreakingGroupsDissolvesOneLevel) {
    SVGContext context(10, 10, false);
    XMLElement root = context.svg();
    root.addChild(element("rect"));
    XMLElement group = element("g", {{"stroke", "#FF0000"}});
    group.addChild(element("circle"));
    XMLElement inner = element("g");
    inner.addChild(element("line"));
    group.addChild(inner);
    group.node().append_child(pugi::node_comment).set_value("kept");
    group.addChild(element("circle"));
    root.addChild(group);
    root.addChild(element("line"));

    context.breakGroups();
    EXPECT_EQ(outline(root), "rect circle g[line] circle line");
    // Child nodes of every kind move up, in order.
    EXPECT_TRUE(context.svgString().contains("<!--kept-->"));
    EXPECT_FALSE(context.svgString().contains("#FF0000"));
}

// Dissolving the layers puts the elements back at top level in layer order, which can differ from
// the original order. The expectation is therefore built from the layers as they came out.
TEST(SVGContext, BreakingGroupsUndoesLayers) {
    SVGContext context(10, 10, false);
    XMLElement root = context.svg();
    root.addChild(element("rect", {{"stroke", "#FF0000"}}));
    root.addChild(element("circle", {{"stroke", "#0000FF"}}));
    root.addChild(element("line", {{"stroke", "#FF0000"}}));
    context.groupElements(SVGAttribute::stroke);
    QStringList layerOrder;
    for (const XMLElement& layer : root.childElements())
        layerOrder << outline(layer);
    context.breakGroups();
    EXPECT_EQ(outline(root), layerOrder.join(u' '));
    // Only the three original elements remain, with no leftover layer g.
    EXPECT_EQ(root.childElements().size(), 3u);
}

// setSvg installs a caller-built root, and its own attributes are what gets serialised: width 5
// only, with no namespaces added.
TEST(SVGContext, ReplacingTheRoot) {
    SVGContext context(10, 10, false);
    XMLElement replacement = element("svg", {{"width", "5"}});
    replacement.addChild(element("rect"));
    context.setSvg(replacement);
    EXPECT_EQ(context.svg().attribute("width"), "5");
    EXPECT_EQ(outline(context.svg()), "rect");
    EXPECT_TRUE(context.svgString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                               "standalone=\"no\"?>\n<svg width=\"5\">"));
    // The document shares the root.
    EXPECT_EQ(context.makeDoc()->document_element().attribute("width").as_int(), 5);
}

// Covers file naming in the folder-URL writer. ".svg" is appended unless the name already ends in
// lowercase ".svg", so "plan.SVG" becomes "plan.SVG.svg". includeSubDir puts the file in an SVG
// subfolder, and folders inside the name are created.
TEST(SVGContext, WritersNameTheFileAndCreateItsFolder) {
    SVGContext context(300, 200, false);
    context.svg().addChild(element("rect"));
    const QString folder = testsupport::temporaryDirectory();
    const QUrl folderURL = QUrl::fromLocalFile(folder);
    const QString expected = context.svgString();

    struct Case {
        QString name;
        bool includeSubDir;
        QString written;
    };
    const std::vector<Case> cases = {
        {"plan", true, "SVG/plan.svg"},
        {"plan.svg", true, "SVG/plan.svg"},
        {"plan.SVG", false, "plan.SVG.svg"},
        {"deep/plan", false, "deep/plan.svg"},
    };
    for (const Case& c : cases) {
        context.writeSVG(c.name, folderURL, c.includeSubDir);
        // Each case writes the same document, so every file must hold the text captured before
        // writing.
        EXPECT_EQ(readFile(folder + u'/' + c.written), expected) << c.written.toStdString();
    }
    // Confirms that "plan.svg" was not given a second extension.
    EXPECT_FALSE(QFile::exists(folder + "/SVG/plan.svg.svg"));

    // The URL overload writes to exactly the given local path, creating the by-url folder on the
    // way.
    context.writeSVG(QUrl::fromLocalFile(folder + "/by-url/a.svg"));
    EXPECT_EQ(readFile(folder + "/by-url/a.svg"), expected);

    // A relative path given to the string overload resolves against the current directory. The
    // directory is restored right after the write so later tests see the usual one.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    context.writeSVG(QStringLiteral("relative/b.svg"));
    QDir::setCurrent(previous);
    EXPECT_EQ(readFile(folder + "/relative/b.svg"), expected);
}

TEST(SVGContext, WritingReplacesAnExistingFileWhole) {
    const QString folder = testsupport::temporaryDirectory();
    const QString path = folder + "/plan.svg";
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is far longer than the new document, so any leftover tail would show in the
    // comparison.
    old.write(QByteArray(100000, 'x'));
    old.close();
    const SVGContext context(1, 1, false);
    context.writeSVG(path);
    EXPECT_EQ(readFile(path), context.svgString());
}

// Each failure must throw platform::Error and leave whatever is on disk untouched.
TEST(SVGContext, FailedWritesThrowAndLeaveFilesAlone) {
    const QString folder = testsupport::temporaryDirectory();
    const SVGContext context(1, 1, false);

    // The folder that should hold the file is a file.
    QFile blocker(folder + "/SVG");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep");
    blocker.close();
    // The SVG subfolder cannot be created because a file already has that name, and that file's
    // content must survive.
    EXPECT_THROW(context.writeSVG("plan", QUrl::fromLocalFile(folder), true), platform::Error);
    EXPECT_EQ(readFile(folder + "/SVG"), "keep");

    // The target is a folder.
    ASSERT_TRUE(QDir(folder).mkdir("taken.svg"));
    // The target path is a folder, and it must still be a folder after the failed write.
    EXPECT_THROW(context.writeSVG(folder + "/taken.svg"), platform::Error);
    EXPECT_TRUE(QFileInfo(folder + "/taken.svg").isDir());

    // A URL that is not a local file is refused.
    EXPECT_THROW(context.writeSVG(QUrl("https://example.com/a.svg")), platform::Error);
}

// Renders a red-filled rectangle without a stroke and a circle stroked 4 wide on a 60 by 40
// canvas. The rect's inner corners (11,6) and (29,14) are red, while (9,6), (30,15) and (20,25)
// lie outside both shapes. (55,25) lies on the circle's ring, 10 from its centre x of 45, so it is
// opaque black, and the unfilled centre (45,25) stays clear.
TEST(SVGContext, WrittenDocumentRendersWithRsvg) {
    SVGContext context(60, 40, false);
    XMLElement filled = element(
        "rect",
        {{"x", "10.0"}, {"y", "5.0"}, {"width", "20.0"}, {"height", "10.0"}, {"stroke", "none"}});
    pictor::fillColor(filled, pictor::Color(1, 0, 0, 1));
    context.svg().addChild(filled);
    // Dereferenced because the circle's element is expected to exist.
    XMLElement ring = *pictor::Circle(pictor::Vector(45, 25, 1), 10).svgElement();
    pictor::strokeWidth(ring, 4);
    context.svg().addChild(ring);

    const Rendering rendering =
        render(context, {{11, 6}, {29, 14}, {9, 6}, {30, 15}, {20, 25}, {55, 25}, {45, 25}});
    ASSERT_TRUE(rendering.error.isEmpty()) << rendering.error.toStdString();
    EXPECT_EQ(rendering.size, QSize(60, 40));
    EXPECT_EQ(rendering.pixels, (QStringList{"255,0,0,255", "255,0,0,255", "0,0,0,0", "0,0,0,0",
                                             "0,0,0,0", "0,0,0,255", "0,0,0,0"}));
}

// All cases add to one context. A type line is printed for a style over a drawable without an SVG
// form and for an empty group, even though they add nothing. Empty, plain and list drawables
// neither print nor add.
TEST(SVGContext, AddingADrawablePrintsItsTypeAndAppendsItsElement) {
    SVGContext context(100, 100, false);
    struct Case {
        AnyDrawable drawable;
        std::string line;
        QString added;
    };
    const std::vector<Case> cases = {
        {rectangle(), "Adding Rectangle to SVG\n", "rect"},
        {pictor::EmptyDrawable(), "", ""},
        {PlainDrawable(), "", ""},
        {PlainDrawable().strokeColor(Color(1, 0, 0, 1)), "Adding StyledShape to SVG\n", ""},
        {pictor::GroupDrawable({}), "Adding GroupDrawable to SVG\n", ""},
        {pictor::GroupDrawable({rectangle(), pictor::Line(0, 0, 1, 1)}),
         "Adding GroupDrawable to SVG\n", "g[rect line]"},
        {pictor::Circle(1, 2, 3), "Adding Circle to SVG\n", "circle"},
        {pictor::Path(), "Adding Path to SVG\n", "polyline"},
        {curve, "Adding BezierPath to SVG\n", "path"},
        {pictor::DrawableList<pictor::Line>({pictor::Line(0, 0, 1, 1)}), "", ""},
    };
    for (const Case& c : cases) {
        const QString before = outline(context.svg());
        EXPECT_EQ(printed([&] { context.addShape(c.drawable); }), c.line);
        const QString after = outline(context.svg());
        // Stripping the earlier outline and the separating space leaves only what this case added,
        // e.g. "rect" followed by "rect rect" leaves "rect".
        EXPECT_EQ(after.mid(before.size()).trimmed(), c.added) << c.line;
    }
}

// Drawing a group adds each member on its own instead of one g. Empty members neither print nor
// add.
TEST(SVGContext, DrawingAGroupAddsItsMembersOneByOne) {
    SVGContext context(100, 100, false);
    const pictor::GroupDrawable group({rectangle(), pictor::EmptyDrawable(), curve});
    EXPECT_EQ(printed([&] { group.draw(context); }),
              "Adding Rectangle to SVG\nAdding BezierPath to SVG\n");
    EXPECT_EQ(outline(context.svg()), "rect path");
}

// The debug flag is read on each add, so the first curve stays a plain path and later curves
// become g[polyline path]. A group added in debug mode gives g[path rect], and addShapes also uses
// the debug form.
TEST(SVGContext, DebugModeAsksDrawablesAddedAfterwardsForTheirDebugForm) {
    SVGContext context(100, 100, false);
    context.addShape(curve);
    context.debug = true;
    context.addShape(curve);
    context.addShape(AnyDrawable(curve));
    // Members of a group are always asked for their plain form.
    context.addShape(AnyDrawable(pictor::GroupDrawable({curve, rectangle()})));
    context.addShapes(curve, rectangle());
    EXPECT_EQ(outline(context.svg()),
              "path g[polyline path] g[polyline path] g[path rect] g[polyline path] rect");
}

// Elements from buildBlock are added without any printing, whether passed to the constructor or to
// addShapes, and the constructor's true argument gives the curve's debug form. A plain vector of
// AnyDrawable goes through addShape and prints one line for each drawable that has an SVG form.
TEST(SVGContext, BlocksOfDrawables) {
    const pictor::Circle circle(1, 2, 3);
    std::string output = printed([&] {
        SVGContext svgOnly(10, 10, false,
                           [&] { return SVGContext::buildBlock(rectangle(), circle, curve); });
        EXPECT_EQ(outline(svgOnly.svg()), "rect circle path");
        SVGContext debugBlock(10, 10, true, [&] { return SVGContext::buildBlock(curve); });
        EXPECT_EQ(outline(debugBlock.svg()), "g[polyline path]");
        SVGContext listed(10, 10, false);
        listed.addShapes(SVGContext::buildBlock(circle, rectangle()));
        EXPECT_EQ(outline(listed.svg()), "circle rect");
    });
    EXPECT_EQ(output, "");

    output = printed([&] {
        SVGContext drawables(10, 10, false, [&] {
            return std::vector<AnyDrawable>{rectangle(), pictor::EmptyDrawable(), circle};
        });
        EXPECT_EQ(outline(drawables.svg()), "rect circle");
    });
    EXPECT_EQ(output, "Adding Rectangle to SVG\nAdding Circle to SVG\n");
}

TEST(SVGContext, SketchSizeDropsTheFraction) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::tuple<double, double, std::int64_t, std::int64_t>> cases = {
        {2999.9, 1999.5, 2999, 1999}, {-0.5, 3, 0, 3},
        {-7.9, 0.99, -7, 0},          {nan, inf, 0, 0},
        {-inf, 1e300, 0, 0},          {9.2e18, -9.2e18, 9200000000000000000, -9200000000000000000},
    };
    for (const auto& [width, height, expectedWidth, expectedHeight] : cases) {
        const TestSketch sketch(pictor::Size(width, height, 100), pictor::EmptyDrawable());
        const SVGContext context(sketch, false);
        EXPECT_EQ(context.width(), expectedWidth) << width;
        EXPECT_EQ(context.height(), expectedHeight) << height;
        EXPECT_EQ(context.svg().attribute("width"), QString::number(expectedWidth));
        EXPECT_EQ(context.svg().attribute("height"), QString::number(expectedHeight));
    }
}

// Building from a sketch adds its body exactly once, printing one line for the group. Even with
// true passed, the members come out plain, as one g.
TEST(SVGContext, SketchBodyIsAddedOnce) {
    const TestSketch sketch(pictor::Size(300, 200, 0), pictor::GroupDrawable({rectangle(), curve}));
    std::string output = printed([&] {
        const SVGContext context(sketch, true);
        EXPECT_EQ(outline(context.svg()), "g[rect path]");
    });
    EXPECT_EQ(output, "Adding GroupDrawable to SVG\n");
}

// Styled shapes carry their stroke colour into the element, and the unstyled circle's black stroke
// makes its own layer. The list is sorted because only layer membership is checked.
TEST(SVGContext, LayersOfStyledShapesByStroke) {
    SVGContext context(100, 100, false);
    context.addShape(rectangle().strokeColor(Color(1, 0, 0, 1)));
    context.addShape(rectangle().strokeColor(Color(0, 0, 1, 1)));
    context.addShape(pictor::Circle(1, 1, 1));
    context.groupElements(SVGAttribute::stroke);
    QStringList ids;
    for (const XMLElement& layer : context.svg().childElements())
        ids << *layer.attribute("id") + u':' + outline(layer);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"#000000:circle", "#0000FF:rect", "#FF0000:rect"}));
}

// Both rectangles have no stroke, so the sampled pixels are pure fill colour. Each probe lies just
// inside an edge or just outside it.
TEST(SVGContext, RectanglePixelsWhereTheElementSaysThem) {
    SVGContext context(200, 100, false);
    context.addShape(pictor::Rectangle(Vector(60, 40, 1), 80, 40, pictor::Angle::degrees(0))
                         .fillColor(Color(0, 0, 1, 1))
                         .strokeColor(std::nullopt));
    context.addShape(pictor::Rectangle(Vector(150, 50, 1), 20, 60, pictor::Angle::degrees(90))
                         .fillColor(Color(0, 1, 0, 1))
                         .strokeColor(std::nullopt));
    // The first covers x 20…100, y 20…60; the second, turned a quarter about (150, 50),
    // covers x 120…180, y 40…60.
    const Rendering rendering = render(context, {{20, 20},
                                                 {99, 59},
                                                 {19, 40},
                                                 {100, 40},
                                                 {60, 19},
                                                 {60, 60},
                                                 {121, 41},
                                                 {178, 58},
                                                 {150, 35}});
    ASSERT_TRUE(rendering.error.isEmpty()) << rendering.error.toStdString();
    EXPECT_EQ(rendering.size, QSize(200, 100));
    EXPECT_EQ(rendering.pixels,
              (QStringList{"0,0,255,255", "0,0,255,255", "0,0,0,0", "0,0,0,0", "0,0,0,0", "0,0,0,0",
                           "0,255,0,255", "0,255,0,255", "0,0,0,0"}));
}
