/*
 * Checks that UIOutlineView::loadFromNib builds a view from a bundle's UIOutlineView.ui file.
 * NibBundle writes that file into a temporary bundle directory, and each test hands the result of
 * bundle() to the loader. The cases cover two containers in one file, a container as the root
 * widget, no container, no file, and the installed bundle. Each loaded view is held by a
 * unique_ptr, and the test checks that its outlet is its child and that it has no parent of its
 * own.
 */
#include <OutlineView/OutlineView.h>
#include <OutlineView/UIOutlineView.h>
#include <platform/Foundation/Bundle.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using outline::UIOutlineView;

namespace {

// The container's layout holds a QTreeView named "outlineView", the name the outlet is read under.
// %1 appears twice, so the layout name follows the container, e.g. "firstLayout" for "first".
QString containerXml(const QString& name) {
    return QStringLiteral(R"(<widget class="UIOutlineView" name="%1">
  <layout class="QVBoxLayout" name="%1Layout">
   <item><widget class="QTreeView" name="outlineView"/></item>
  </layout>
 </widget>)")
        .arg(name);
}

// A bundle holding an interface file whose root widget holds the given XML.
class NibBundle {
public:
    // With asRoot the body becomes the root widget itself. Otherwise it goes inside the layout of
    // a QWidget named "root", so it must be a run of <item> elements.
    explicit NibBundle(const QString& body, bool asRoot = false) {
        // The bundle directory has to exist before the file inside it can be opened for writing.
        QDir(dir_.path()).mkpath("Test.bundle");
        QFile file(dir_.path() + "/Test.bundle/UIOutlineView.ui");
        file.open(QIODevice::WriteOnly);
        const QString root = asRoot ? body
                                    : QStringLiteral(R"(<widget class="QWidget" name="root">
  <layout class="QVBoxLayout" name="rootLayout">%1</layout>
 </widget>)")
                                          .arg(body);
        file.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>root</class>
 %1
</ui>
)")
                       .arg(root)
                       .toUtf8());
    }
    // The result of Bundle::open is dereferenced without a check, so this relies on the directory
    // made in the constructor.
    platform::Bundle bundle() const {
        return *platform::Bundle::open(dir_.path() + "/Test.bundle");
    }

private:
    // QTemporaryDir deletes the directory when the NibBundle is destroyed, so the bundle must be
    // loaded while the NibBundle is alive.
    QTemporaryDir dir_;
};

// Wraps a widget as a layout item for the non-root form.
QString item(const QString& xml) {
    return "<item>" + xml + "</item>";
}

} // namespace

// Of two containers the loader ends up with the second. Stdout is captured to check that exactly
// one loading line is printed. The view must also come out detached from the "root" wrapper.
TEST(UIOutlineViewLoading, TakesTheLastContainerWithItsOutlet) {
    NibBundle nib(item(containerXml("first")) + item(containerXml("second")));
    ::testing::internal::CaptureStdout();
    std::unique_ptr<UIOutlineView> view(UIOutlineView::loadFromNib(nib.bundle()));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Loading nib UIOutlineView\n");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), "second");
    ASSERT_TRUE(view->outlineView);
    EXPECT_EQ(view->outlineView->parent(), view.get());
    EXPECT_EQ(view->parent(), nullptr);
}

// A container that is the root widget itself is also found.
TEST(UIOutlineViewLoading, RootContainerIsTaken) {
    NibBundle nib(containerXml("only"), true);
    std::unique_ptr<UIOutlineView> view(UIOutlineView::loadFromNib(nib.bundle()));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), "only");
    EXPECT_TRUE(view->outlineView);
}

// A tree view outside any container gives nullptr, and so does a bundle that has no
// UIOutlineView.ui file.
TEST(UIOutlineViewLoading, NoContainerOrNoFileGivesNothing) {
    NibBundle withoutContainer(item(R"(<widget class="QTreeView" name="outlineView"/>)"));
    EXPECT_EQ(UIOutlineView::loadFromNib(withoutContainer.bundle()), nullptr);

    QTemporaryDir empty;
    QDir(empty.path()).mkpath("Empty.bundle");
    EXPECT_EQ(UIOutlineView::loadFromNib(*platform::Bundle::open(empty.path() + "/Empty.bundle")),
              nullptr);
}

// Loads the interface file installed with the library, whose tree view is set to single selection.
TEST(UIOutlineViewLoading, InstalledInterfaceFileGivesATreeView) {
    std::unique_ptr<UIOutlineView> view(UIOutlineView::loadFromNib(outline::outlineBundle()));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->outlineView);
    EXPECT_EQ(view->outlineView->selectionMode(), QAbstractItemView::SingleSelection);
}
