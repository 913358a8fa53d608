#include "InfoPlist.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "MessageBoxes.h"

#include <ContactForm/ContactFormViewController.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace contactform;
using testsupport::LoopbackServer;
using testsupport::plistString;

namespace {

const platform::Bundle& resources() {
    return platform::Bundle::module(QStringLiteral("KXWidgets_ContactForm"));
}

// A form in a window of its own, on an information dictionary of the test's choosing.
struct Form {
    explicit Form(const QList<QPair<QString, QString>>& info)
        : main(*platform::Bundle::open(testsupport::bundleWithInfo(info))),
          controller(new ContactFormViewController(resources(), main.infoDictionary())) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(controller);
        window.show();
    }
    ~Form() { testsupport::closeMessageBoxes(); }

    QPushButton* button(const char* name) const {
        return controller->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    platform::Bundle main;
    QWidget window;
    ContactFormViewController* controller;
};

QList<QPair<QString, QString>> appInfo(const QString& emailURL = {}) {
    QList<QPair<QString, QString>> info = {
        {"CFBundleName", plistString("Vistrels")},
        {"CFBundleVersion", plistString("5")},
        {"CFBundleShortVersionString", plistString("1.5")},
        {"CFBundleIdentifier", plistString("com.quillon.vistrels")},
    };
    if (!emailURL.isNull())
        info.append({"email-url", plistString(emailURL)});
    return info;
}

TEST(ContactFormViewController, LoadsTheFormFromItsInterfaceFile) {
    Form form(appInfo());
    ContactFormViewController& c = *form.controller;
    for (QObject* outlet :
         std::initializer_list<QObject*>{c.emailGridView, c.nameField, c.emailField, c.subjectField,
                                         c.bodyField, c.debugEmailButton})
        EXPECT_TRUE(outlet);
    EXPECT_EQ(c.subjectField->text(), QStringLiteral("Vistrels Feedback"));
    EXPECT_EQ(c.versionString(), QStringLiteral("Vistrels 1.5 (5)"));
    EXPECT_EQ(c.property("versionString").toString(), QStringLiteral("Vistrels 1.5 (5)"));
    // The debug check box's row is hidden, and the check box is on: messages are delivered.
    EXPECT_TRUE(c.debugEmailButton->isHidden());
    EXPECT_TRUE(c.debugEmailButton->isChecked());
    EXPECT_TRUE(c.emailField->isVisible());

    // Sending is offered only while the message has text other than white space.
    QPushButton* send = form.button("sendButton");
    ASSERT_TRUE(send);
    EXPECT_FALSE(c.formCanSend());
    EXPECT_FALSE(send->isEnabled());
    c.bodyField->setPlainText(QStringLiteral(" \n\t\n "));
    EXPECT_FALSE(c.formCanSend());
    EXPECT_FALSE(c.formIsEmpty());
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClicks(c.bodyField, QStringLiteral("Hi"));
    EXPECT_TRUE(c.formCanSend());
    EXPECT_TRUE(send->isEnabled());
    c.bodyField->clear();
    EXPECT_FALSE(send->isEnabled());
}

TEST(ContactFormViewController, CancelAsksUnlessTheFormIsEmpty) {
    {
        // Only the default subject: closes at once.
        Form form(appInfo());
        testsupport::LogCapture log;
        form.button("cancelButton")->click();
        EXPECT_FALSE(form.window.isVisible());
        EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Form is empty. Dismissing feedback window")));
    }
    for (const char* answer : {"No", "Yes"}) {
        Form form(appInfo());
        form.controller->nameField->setText(QStringLiteral("Jane"));
        form.button("cancelButton")->click();
        QMessageBox* sheet = testsupport::waitForMessageBox();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->text(), QStringLiteral("Are you sure you want to cancel?"));
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        ASSERT_EQ(sheet->buttons().size(), 2);
        testsupport::buttonWithText(*sheet, QString::fromLatin1(answer))->click();
        QApplication::processEvents();
        EXPECT_EQ(form.window.isVisible(), std::string_view(answer) == "No") << answer;
        EXPECT_EQ(form.controller->nameField->text(), QStringLiteral("Jane"));
    }
}

TEST(ContactFormViewController, SenderAddressFallsBackOnTheBundleIdentifier) {
    struct Case {
        QString name;
        QString bundleID;
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {"Vistrels", "a.b.c", "", "vistrels@feedback.b.a"},
        {"My App", "com..quillon.app.", "", "my app@feedback.quillon.com"},
        {"Vistrels", "single", "", "vistrels@feedback."},
        {"Vistrels", "", "", "vistrels@feedback."},
        {"Vistrels", "a.b.c", "Jane <jane@example.org>", "Jane <jane@example.org>"},
    };
    for (const Case& c : cases) {
        Form form({{"CFBundleName", plistString(c.name)},
                   {"CFBundleIdentifier", plistString(c.bundleID)}});
        form.controller->emailField->setText(c.typed);
        EXPECT_EQ(form.controller->senderAddress(), c.expected) << c.bundleID.toStdString();
    }
}

TEST(ContactFormViewController, QueryCarriesTheMessageInOrder) {
    struct Case {
        const char* name;
        QString nameText, email, body;
        bool debugOn;
        QString query;
    };
    const QString footer = QStringLiteral("%0A%0A-------%0AVistrels%201.5%20%285%29");
    const Case cases[] = {
        {"everything", "Jane Doe", "jane+vistrels@example.org", "1 + 1 = 2 & more: é?", true,
         "NAME=Jane%20Doe&FROM=jane%2Bvistrels%40example.org&SUBJECT=Vistrels%20Feedback&"
         "BODY=1%20%2B%201%20%3D%202%20%26%20more%3A%20%C3%A9%3F" +
             footer},
        {"empty name, e-mail and body", "", "", "", true,
         "NAME=Vistrels%20Feedback&FROM=vistrels%40feedback.quillon.com&"
         "SUBJECT=Vistrels%20Feedback&BODY=" +
             footer},
        {"debug check box off", "", "", "Hi", false,
         "NAME=Vistrels%20Feedback&FROM=vistrels%40feedback.quillon.com&"
         "SUBJECT=Vistrels%20Feedback&BODY=Hi" +
             footer + "&NOEMAIL=on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form form(appInfo("https://feedback.quillon.example/send?old=1&NAME=x#top"));
        ContactFormViewController& f = *form.controller;
        f.nameField->setText(c.nameText);
        f.emailField->setText(c.email);
        f.bodyField->setPlainText(c.body);
        f.debugEmailButton->setChecked(c.debugOn);
        const std::optional<QUrl> url = f.feedbackRequestComponents();
        ASSERT_TRUE(url);
        // The endpoint's own query is replaced.
        EXPECT_EQ(url->toString(QUrl::RemoveQuery | QUrl::RemoveFragment),
                  QStringLiteral("https://feedback.quillon.example/send"));
        EXPECT_EQ(url->query(QUrl::FullyEncoded), c.query);
    }
}

TEST(ContactFormViewController, EndpointComesFromTheInformationDictionary) {
    // No "email-url", or one that is not a string: the maker's default endpoint.
    for (const auto& info :
         {appInfo(), QList<QPair<QString, QString>>{{"email-url", "<integer>3</integer>"}}}) {
        Form form(info);
        const std::optional<QUrl> url = form.controller->feedbackRequestComponents();
        ASSERT_TRUE(url);
        EXPECT_EQ(url->toString(QUrl::RemoveQuery),
                  QStringLiteral("https://www.quillon.example/email/app-feedback"));
    }
    // One that does not parse sends nothing, and says nothing.
    for (const QString& bad : {QStringLiteral("http://exa mple.com/x"), QStringLiteral("send")}) {
        LoopbackServer server;
        Form form(appInfo(bad));
        EXPECT_FALSE(form.controller->feedbackRequestComponents()) << bad.toStdString();
        form.controller->bodyField->setPlainText(QStringLiteral("Hi"));
        form.button("sendButton")->click();
        QTest::qWait(50);
        EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());
    }
}

TEST(ContactFormViewController, RequestIsAGetWithASixtySecondTimeout) {
    const QNetworkRequest request =
        ContactFormViewController::feedbackRequest(QUrl("https://any.example/x?y=1"));
    EXPECT_EQ(request.transferTimeout(), 60000);
    EXPECT_EQ(request.url(), QUrl("https://any.example/x?y=1"));
    EXPECT_TRUE(request.rawHeaderList().isEmpty());
}

TEST(ContactFormViewController, ReplyDecidesBetweenThanksAndFailure) {
    struct Case {
        const char* name;
        LoopbackServer::Response response;
        bool success;
        QString reason; // part of the failure's text
    };
    const Case cases[] = {
        {"200", LoopbackServer::answer(200, "ok"), true, {}},
        {"299", LoopbackServer::answer(299), true, {}},
        {"300", LoopbackServer::answer(300), false, "HTTP status 300 (Multiple Choices)"},
        {"404", LoopbackServer::answer(404), false, "HTTP status 404 (Not Found)"},
        {"500", LoopbackServer::answer(500), false, "HTTP status 500 (Internal Server Error)"},
        {"closed", LoopbackServer::close(), false, "closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        server.on("/email/app-feedback", c.response);
        Form form(appInfo(server.url("/email/app-feedback?x=1").toString()));
        ContactFormViewController& f = *form.controller;
        f.nameField->setText(QStringLiteral("Jane"));
        f.emailField->setText(QStringLiteral("jane@example.org"));
        QTest::keyClicks(f.bodyField, QStringLiteral("Hello"));
        form.button("sendButton")->click();

        ASSERT_TRUE(server.waitForRequests(1));
        const LoopbackServer::Request& request = server.requests().first();
        EXPECT_EQ(request.method, QByteArray("GET"));
        EXPECT_EQ(request.path, QByteArray("/email/app-feedback"));
        EXPECT_EQ(request.query,
                  QByteArray("NAME=Jane&FROM=jane%40example.org&SUBJECT=Vistrels%20Feedback&"
                             "BODY=Hello%0A%0A-------%0AVistrels%201.5%20%285%29"));

        QMessageBox* box = testsupport::waitForMessageBox();
        ASSERT_TRUE(box);
        if (c.success) {
            EXPECT_EQ(box->text(), QStringLiteral("Thank you for your feedback!"));
            EXPECT_EQ(box->windowModality(), Qt::WindowModal);
            EXPECT_TRUE(form.window.isVisible());
            box->button(QMessageBox::Ok)->click();
            QApplication::processEvents();
            EXPECT_FALSE(form.window.isVisible());
        } else {
            EXPECT_EQ(box->text(), QStringLiteral("Your feedback could not be sent."));
            EXPECT_TRUE(box->informativeText().contains(c.reason))
                << box->informativeText().toStdString();
            box->button(QMessageBox::Ok)->click();
            QApplication::processEvents();
            EXPECT_TRUE(form.window.isVisible());
        }
        // Either way the texts stay.
        EXPECT_EQ(f.nameField->text(), QStringLiteral("Jane"));
        EXPECT_EQ(f.bodyField->toPlainText(), QStringLiteral("Hello"));
    }
}

} // namespace
