#pragma once

#include <QObject>

namespace vistrels {

// The application's delegate: at launch it offers the application's palette in the colour
// panel, and each time the application becomes active it looks for a running Capture One and
// publishes the answer, which enables the set-overlay commands.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);

    // Whether a Capture One was found running when the application last became active.
    bool captureOneIsRunning() const { return captureOneIsRunning_; }
    // Every assignment signals objectWillChange() before it, also when the value stays the same,
    // and captureOneIsRunningChanged() after it.
    void setCaptureOneIsRunning(bool running);

    // Once, when launching has finished.
    void applicationDidFinishLaunching();
    // Each time the application becomes the active one; the application's state turning active
    // calls it.
    void applicationDidBecomeActive();

    // The palette "KXColors.gpl" of the main bundle, attached to the colour panel as "Vistrels".
    // Without it, or when it is no palette, the panel stays as it was.
    void attachColorList();
    // Asks whether a Capture One runs, publishes it and logs "Capture One is running." or
    // "Capture One is not running.".
    void updateCaptureOneIsRunning();

signals:
    void objectWillChange();
    void captureOneIsRunningChanged(bool running);

private:
    bool captureOneIsRunning_ = false;
};

} // namespace vistrels
