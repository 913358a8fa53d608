/*
 * The delegate's behaviour. The constructor watches the application's state and calls
 * applicationDidBecomeActive whenever it turns active, which checks again for Capture One and
 * stores the answer through setCaptureOneIsRunning. applicationDidFinishLaunching is not connected
 * here, so the owner must call it. A QGuiApplication must exist before construction, because
 * qGuiApp is used.
 */
#include "AppDelegate.h"

#include <CaptureOne/CaptureOne.h>
#include <platform/AppKit/ColorList.h>
#include <platform/Foundation/Bundle.h>
#include <platform/Foundation/Logging.h>

#include <QGuiApplication>

namespace vistrels {

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {
    // With this as context, the connection ends when the delegate is destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    applicationDidBecomeActive();
            });
}

void AppDelegate::setCaptureOneIsRunning(bool running) {
    // The signal comes before the store, so a directly connected slot still reads the old value.
    emit objectWillChange();
    captureOneIsRunning_ = running;
    emit captureOneIsRunningChanged(running);
}

void AppDelegate::applicationDidFinishLaunching() {
    attachColorList();
}

void AppDelegate::applicationDidBecomeActive() {
    updateCaptureOneIsRunning();
}

void AppDelegate::attachColorList() {
    const std::optional<QString> path =
        platform::Bundle::main().pathForResource(QStringLiteral("KXColors"), QStringLiteral("gpl"));
    // A missing resource returns without a log, as does a file that is not a palette.
    if (!path)
        return;
    std::optional<std::vector<platform::ColorList::Entry>> colors =
        platform::ColorList::readGimpPalette(*path);
    if (!colors)
        return;
    platform::ColorPanel::shared().attachColorList(
        platform::ColorList(QStringLiteral("Vistrels"), std::move(*colors)));
}

void AppDelegate::updateCaptureOneIsRunning() {
    // A null result from runningCaptureOne counts as not running.
    setCaptureOneIsRunning(captureone::CaptureOne::runningCaptureOne() != nullptr);
    // Logs the value just stored, read back through the getter.
    qCInfo(platform::systemLog).noquote()
        << (captureOneIsRunning() ? QStringLiteral("Capture One is running.")
                                  : QStringLiteral("Capture One is not running."));
}

} // namespace vistrels
