#include "SVGContext.h"
#include "Circle.h"

#include <Error.h>
#include <Python.h>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QSize>

using pictor::SVGAttribute;
using pictor::SVGContext;
using pictor::XMLElement;

namespace {

XMLElement element(const QString& name, std::vector<std::pair<QString, QString>> attributes = {}) {
    XMLElement e(name);
    for (const auto& [key, value] : attributes)
        e.setAttribute(key, value);
    return e;
}

// The names of the root's children, with "g" followed by its children in brackets.
QString outline(const XMLElement& root) {
    QStringList parts;
    for (const XMLElement& child : root.childElements()) {
        QString part = child.name();
        if (child.name() == "g")
            part += u'[' + outline(child) + u']';
        parts << part;
    }
    return parts.join(u' ');
}

QString readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

struct Rendering {
    QString error;
    QSize size;
    // "r,g,b,a" of each asked pixel.
    QStringList pixels;
};

// Renders the written document with rsvg-convert and reads the asked pixels with Pillow.
Rendering render(const SVGContext& context, const std::vector<QPoint>& points) {
    const QString folder = testsupport::temporaryDirectory();
    context.writeSVG(folder + "/drawing.svg");
    QProcess rsvg;
    rsvg.start("rsvg-convert", {"-o", folder + "/drawing.png", folder + "/drawing.svg"});
    if (!rsvg.waitForFinished(60000) || rsvg.exitStatus() != QProcess::NormalExit ||
        rsvg.exitCode() != 0)
        return {"rsvg-convert failed: " + QString::fromUtf8(rsvg.readAllStandardError()), {}, {}};
    if (const QByteArray err = rsvg.readAllStandardError(); !err.isEmpty())
        return {"rsvg-convert complained: " + QString::fromUtf8(err), {}, {}};
    QStringList args{folder + "/drawing.png"};
    for (const QPoint& p : points)
        args << QString::number(p.x()) << QString::number(p.y());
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
    QStringList lines = QString::fromUtf8(result.out).trimmed().split(u'\n');
    const QStringList size = lines.takeFirst().split(u' ');
    return {{}, QSize(size[0].toInt(), size[1].toInt()), lines};
}

} // namespace

TEST(SVGContext, EmptyDocumentText) {
    const SVGContext context(300, 200, false);
    EXPECT_EQ(context.svgString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
              "<svg width=\"300\" height=\"200\" xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" />\n");
    EXPECT_EQ(context.width(), 300);
    EXPECT_EQ(context.height(), 200);
}

TEST(SVGContext, PrettyAndCompactText) {
    SVGContext context(10, 10, false);
    XMLElement group = element("g");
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

TEST(SVGContext, IndependentXMLReaderSeesNamespacesAndSize) {
    SVGContext context(300, 200, false);
    context.svg().addChild(element("rect", {{"x", "0.0"}}));
    const auto result = testsupport::runPython(
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.fromstring(sys.stdin.buffer.read())\n"
        "print(root.tag, root.get('width'), root.get('height'), [c.tag for c in root])\n",
        context.svgString().toUtf8());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(),
              "{http://www.w3.org/2000/svg}svg 300 200 ['{http://www.w3.org/2000/svg}rect']");
}

TEST(SVGContext, GroupingFilesElementsIntoLayersByAttribute) {
    SVGContext context(100, 100, false);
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
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const XMLElement& layer = layers[i];
        ASSERT_EQ(layer.name(), "g");
        const QString id = *layer.attribute("id");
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
    EXPECT_EQ(red.childElements()[0].attribute("x"), "1");
    EXPECT_EQ(red.childElements()[1].attribute("x"), "2");
}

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
    withComment.svg().node().append_child(pugi::node_comment).set_value("note");
    const QString text = withComment.svgString();
    withComment.groupElements(SVGAttribute::stroke);
    withComment.breakGroups();
    EXPECT_EQ(withComment.svgString(), text);
}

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
    EXPECT_EQ(root.childElements().size(), 3u);
}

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
        EXPECT_EQ(readFile(folder + u'/' + c.written), expected) << c.written.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder + "/SVG/plan.svg.svg"));

    context.writeSVG(QUrl::fromLocalFile(folder + "/by-url/a.svg"));
    EXPECT_EQ(readFile(folder + "/by-url/a.svg"), expected);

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
    old.write(QByteArray(100000, 'x'));
    old.close();
    const SVGContext context(1, 1, false);
    context.writeSVG(path);
    EXPECT_EQ(readFile(path), context.svgString());
}

TEST(SVGContext, FailedWritesThrowAndLeaveFilesAlone) {
    const QString folder = testsupport::temporaryDirectory();
    const SVGContext context(1, 1, false);

    // The folder that should hold the file is a file.
    QFile blocker(folder + "/SVG");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep");
    blocker.close();
    EXPECT_THROW(context.writeSVG("plan", QUrl::fromLocalFile(folder), true), platform::Error);
    EXPECT_EQ(readFile(folder + "/SVG"), "keep");

    // The target is a folder.
    ASSERT_TRUE(QDir(folder).mkdir("taken.svg"));
    EXPECT_THROW(context.writeSVG(folder + "/taken.svg"), platform::Error);
    EXPECT_TRUE(QFileInfo(folder + "/taken.svg").isDir());

    EXPECT_THROW(context.writeSVG(QUrl("https://example.com/a.svg")), platform::Error);
}

TEST(SVGContext, WrittenDocumentRendersWithRsvg) {
    SVGContext context(60, 40, false);
    XMLElement filled = element(
        "rect",
        {{"x", "10.0"}, {"y", "5.0"}, {"width", "20.0"}, {"height", "10.0"}, {"stroke", "none"}});
    filled.fillColor(pictor::Color(1, 0, 0, 1));
    context.svg().addChild(filled);
    XMLElement ring = *pictor::Circle(pictor::Vector(45, 25, 1), 10).svgElement();
    ring.strokeWidth(4);
    context.svg().addChild(ring);

    const Rendering rendering =
        render(context, {{11, 6}, {29, 14}, {9, 6}, {30, 15}, {20, 25}, {55, 25}, {45, 25}});
    ASSERT_TRUE(rendering.error.isEmpty()) << rendering.error.toStdString();
    EXPECT_EQ(rendering.size, QSize(60, 40));
    EXPECT_EQ(rendering.pixels, (QStringList{"255,0,0,255", "255,0,0,255", "0,0,0,0", "0,0,0,0",
                                             "0,0,0,0", "0,0,0,255", "0,0,0,0"}));
}
