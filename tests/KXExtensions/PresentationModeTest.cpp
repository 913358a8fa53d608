/*
 * Checks kx::PresentationMode::dismissSheet and the kx::mainWindow and kx::keyWindow lookups. When
 * the main window has a window-modal dialog, the dialog is finished first. The presenting widget's
 * window is hidden in every case, including when no window is active. testsupport::activate makes
 * a window the active one before each lookup.
 */
#include "HangTimeout.h"
#include "WindowEvents.h"

#include <KXExtensions/PresentationMode.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::activate;

namespace {

TEST(PresentationMode, DismissSheetEndsTheMainWindowsSheetThenDismisses) {
    QMainWindow main;
    activate(&main);
    auto* sheet = new QDialog(&main);
    sheet->setWindowModality(Qt::WindowModal);
    QSignalSpy finished(sheet, &QDialog::finished);
    activate(sheet);
    // With the modal dialog active, the main window is still the main window, and the dialog is
    // the key window.
    EXPECT_EQ(kx::mainWindow(), &main);
    EXPECT_EQ(kx::keyWindow(), sheet);

    // The presented view lives in a window of its own, which is dismissed as well.
    QDialog presenter;
    presenter.show();
    kx::PresentationMode mode(&presenter);
    mode.dismissSheet();

    EXPECT_FALSE(sheet->isVisible());
    // finished fired once, so the sheet was ended as a dialog and not just hidden.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(presenter.isVisible());
    EXPECT_FALSE(mode.isPresented());
    EXPECT_TRUE(main.isVisible());
}

TEST(PresentationMode, DismissSheetWithoutASheetOnlyDismisses) {
    QMainWindow main;
    activate(&main);
    auto* dialog = new QDialog(&main); // shown, but not a sheet of the main window
    dialog->show();
    // Reactivating the main window makes the plain dialog not the key window, and it is left open.
    activate(&main);

    QWidget content;
    content.show();
    kx::PresentationMode(&content).dismissSheet();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(content.isVisible());
}

TEST(PresentationMode, DismissSheetWithNoWindowsStillDismisses) {
    QWidget content;
    content.setAttribute(Qt::WA_ShowWithoutActivating);
    content.show();
    // Showing without activating and clearing the active window leaves no key window and no main
    // window.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(kx::keyWindow(), nullptr);
    ASSERT_EQ(kx::mainWindow(), nullptr);
    kx::PresentationMode(&content).dismissSheet();
    EXPECT_FALSE(content.isVisible());
}

} // namespace
