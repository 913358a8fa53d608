#pragma once

#include <QPointer>
#include <QTreeView>
#include <QWidget>

namespace platform {
class Bundle;
}

namespace outline {

// The container of the outline: made only by loading the interface file "UIOutlineView", whose
// tree view named "outlineView" becomes the `outlineView` outlet.
class UIOutlineView : public QWidget {
    Q_OBJECT

public:
    QPointer<QTreeView> outlineView;

    // Prints "Loading nib UIOutlineView", loads "UIOutlineView.ui" from the bundle and gives the
    // last container among the file's top-level widgets (the root widget, then its direct
    // children); none when the file is missing or holds no container.
    static UIOutlineView* loadFromNib(const platform::Bundle& bundle);

private:
    explicit UIOutlineView(QWidget* parent) : QWidget(parent) {}
    friend class ContainerLoader;
};

} // namespace outline
