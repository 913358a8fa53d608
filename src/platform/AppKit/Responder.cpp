/*
 * Sends a named method up a widget's parent chain, from the focus widget to the window and then to
 * a main window's central widget. It stops at the first object whose meta-object has a method with
 * that signature.
 */
#include "Responder.h"

#include <QMainWindow>
#include <QMetaMethod>
#include <QWidget>

namespace platform {

namespace {
bool perform(QObject* object, const QByteArray& signature) {
    const int index = object->metaObject()->indexOfMethod(signature.constData());
    if (index < 0)
        return false;
    return object->metaObject()->method(index).invoke(object, Qt::DirectConnection);
}
} // namespace

bool sendAction(const char* signature, QWidget* window) {
    if (!window)
        return false;
    window = window->window();
    // Normalizing removes whitespace, so "exportPNG( )" matches the stored signature
    // "exportPNG()".
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    QWidget* first = window->focusWidget() ? window->focusWidget() : window;
    for (QObject* object = first; object; object = object->parent()) {
        if (perform(object, normalized))
            return true;
        if (object == window)
            break;
    }
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget())
        return perform(main->centralWidget(), normalized);
    return false;
}

} // namespace platform
