/*
 * ContactForm::sendFeedback shows the window of the shared ContactFormViewController. The first
 * test checks that the window has a fixed size and only a close button, that a repeated request
 * reuses the same window, and that closing only hides it, so typed text survives. feedbackWindows
 * counts the top-level widgets that hold a controller, to prove no second window appears. A death
 * test checks that a bundle without the interface file aborts construction.
 */
#include <ContactForm/ContactForm.h>
#include <ContactForm/ContactFormViewController.h>
#include <platform/AppKit/WindowController.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace contactform;

namespace {

// Counts hidden top-level widgets as well, so a second form window would make the result 2 whether
// or not it is shown.
int feedbackWindows() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->findChild<ContactFormViewController*>())
            ++count;
    return count;
}

TEST(ContactForm, SendFeedbackShowsTheOneWindowOfTheRun) {
    ContactForm contactForm;
    contactForm.sendFeedback();
    QWidget* window = ContactFormViewController::shared().window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Send Feedback"));
    EXPECT_GE(window->width(), 480);
    EXPECT_GE(window->height(), 400);
    // Titled and closable: it neither resizes nor minimises.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);

    // A second request while it is open brings the same window forward.
    contactForm.sendFeedback(&contactForm);
    EXPECT_EQ(ContactFormViewController::shared().window(), window);
    EXPECT_EQ(feedbackWindows(), 1);

    // Closing only hides it; it comes back with its texts.
    auto* form = window->findChild<ContactFormViewController*>();
    form->nameField->setText(QStringLiteral("Jane"));
    window->close();
    EXPECT_FALSE(window->isVisible());
    contactForm.sendFeedback();
    EXPECT_EQ(ContactFormViewController::shared().window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(form->nameField->text(), QStringLiteral("Jane"));
    EXPECT_EQ(feedbackWindows(), 1);
    // The shared controller outlives this test, so its window is hidden again at the end.
    window->close();
}

TEST(ContactFormViewControllerDeathTest, MissingInterfaceFileStopsTheProgram) {
    // The "threadsafe" style runs the death test in a fresh execution of the test binary instead
    // of a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The temporary directory, opened as a bundle, holds no ContactFormViewController.ui, so
    // construction must stop with the message below.
    const auto empty = platform::Bundle::open(QDir::tempPath());
    ASSERT_TRUE(empty);
    EXPECT_DEATH(ContactFormViewController(*empty, std::nullopt),
                 "Could not load the interface file ContactFormViewController.ui");
}

} // namespace
