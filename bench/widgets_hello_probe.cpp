// A Qt Widgets program's start up to its first window: an application object and an empty
// main window, ended once the window has painted. Built twice for bench_app_start: linked with
// Qt Widgets alone, and also with the libraries the application links besides (Svg, UiTools,
// Network, OpenGL), which it then loads without using them.
#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <unistd.h>

namespace {

class Window : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        QMetaObject::invokeMethod(
            qApp,
            [] {
                std::fflush(nullptr);
                ::_exit(0);
            },
            Qt::QueuedConnection);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Window window;
    window.resize(1100, 700);
    window.show();
    return QApplication::exec();
}
