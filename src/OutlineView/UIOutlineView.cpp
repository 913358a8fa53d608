/*
 * Loads the outline container from the bundle's interface file through a loader that can build the
 * container class. Each container it finds among the root and the root's direct children gets its
 * tree view outlet set. One of them is then detached from the loaded tree and returned.
 */
#include "UIOutlineView.h"

#include "TextForm.h"

#include <platform/Foundation/Bundle.h>

#include <QFile>
#include <QUiLoader>

namespace outline {

// Builds interface files that name the container class.
class ContainerLoader : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        // Other classes go to the stock loader, so the file's ordinary widgets still load.
        if (className != QLatin1String("UIOutlineView"))
            return QUiLoader::createWidget(className, parent, name);
        auto* container = new UIOutlineView(parent);
        container->setObjectName(name);
        return container;
    }
};

UIOutlineView* UIOutlineView::loadFromNib(const platform::Bundle& bundle) {
    printLine(QStringLiteral("Loading nib UIOutlineView"));
    const auto path = bundle.pathForResource(QStringLiteral("UIOutlineView"), QStringLiteral("ui"));
    if (!path)
        return nullptr;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    ContainerLoader loader;
    QWidget* root = loader.load(&file);
    if (!root)
        return nullptr;

    QList<UIOutlineView*> containers;
    if (auto* container = qobject_cast<UIOutlineView*>(root))
        containers << container;
    // The root comes first when it is a container, so a container child comes after it.
    containers << root->findChildren<UIOutlineView*>(QString(), Qt::FindDirectChildrenOnly);
    for (UIOutlineView* container : containers)
        container->outlineView = container->findChild<QTreeView*>(QStringLiteral("outlineView"),
                                                                  Qt::FindDirectChildrenOnly);

    if (containers.isEmpty()) {
        delete root;
        return nullptr;
    }
    // The last container wins, so a container child is taken over a container root.
    UIOutlineView* chosen = containers.constLast();
    if (chosen != root) {
        // Detach the child first, because deleting the root also deletes its children.
        chosen->setParent(nullptr);
        delete root;
    }
    return chosen;
}

} // namespace outline
