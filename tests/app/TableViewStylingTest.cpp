#include <app/TableViewStyling.h>

#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vistrels {
namespace {

// A red window: whatever a view does not paint itself shows red.
std::unique_ptr<QWidget> redWindow() {
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::red);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->resize(200, 200);
    new QVBoxLayout(window.get());
    return window;
}

// The colour in the middle of the view's empty viewport, as the window shows it.
QColor middleOf(QWidget* window, QAbstractItemView* view) {
    const QImage shot = window->grab().toImage();
    const QPoint middle = view->viewport()->mapTo(window, view->viewport()->rect().center());
    return shot.pixelColor(middle);
}

TEST(TableViewStylingTest, ViewsEnteringAWindowShowWhatLiesBehind) {
    installTableViewStyling();
    installTableViewStyling();

    for (QAbstractItemView* view :
         std::initializer_list<QAbstractItemView*>{new QTreeView, new QTableView}) {
        auto window = redWindow();
        window->layout()->addWidget(view);
        window->show();
        EXPECT_FALSE(view->viewport()->autoFillBackground());
        EXPECT_EQ(view->palette().color(QPalette::Base).alpha(), 0);
        EXPECT_EQ(middleOf(window.get(), view), QColor(Qt::red));

        // Out of the window and into another one: the same steps again, with the same result.
        view->setParent(nullptr);
        auto other = redWindow();
        other->layout()->addWidget(view);
        other->show();
        EXPECT_EQ(middleOf(other.get(), view), QColor(Qt::red));
    }
}

TEST(TableViewStylingTest, AScrollAreaAroundATableDrawsNoBackground) {
    installTableViewStyling();
    auto window = redWindow();
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* view = new QTreeView;
    area->setWidget(view);
    window->layout()->addWidget(area);
    window->show();
    EXPECT_FALSE(area->viewport()->autoFillBackground());
    EXPECT_EQ(middleOf(window.get(), view), QColor(Qt::red));
}

TEST(TableViewStylingTest, OtherViewsKeepTheirBackground) {
    installTableViewStyling();
    auto window = redWindow();
    auto* area = new QScrollArea;
    window->layout()->addWidget(area);
    window->show();
    EXPECT_TRUE(area->viewport()->autoFillBackground());
}

} // namespace
} // namespace vistrels
