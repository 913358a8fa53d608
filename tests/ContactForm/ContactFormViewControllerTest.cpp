/*
 * Exercises ContactFormViewController against information dictionaries chosen per test. Form
 * writes a temporary bundle with the given Info entries and embeds a controller, loaded from the
 * module's interface file, in a window of its own. The tests cover sending being enabled only for
 * non-blank text, cancelling, the fallback sender address, and the query built from the fields in
 * a fixed order. They also check how the endpoint is read. For real sends, a RecordingSession is
 * installed so each request is noted before it goes to a LoopbackServer, and the test waits for
 * the message box that reports the reply.
 */
#include "InfoPlist.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "MessageBoxes.h"

#include <ContactForm/ContactFormViewController.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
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

// The module bundle supplies the interface file. The per-test main bundle supplies only the
// information dictionary.
const platform::Bundle& resources() {
    return platform::Bundle::module(QStringLiteral("KXWidgets_ContactForm"));
}

// A form in a window of its own, on an information dictionary of the test's choosing.
struct Form {
    // Members are initialised in declaration order (main, window, controller), so main exists
    // before its dictionary is read. The controller is created without a parent; the layout
    // reparents it to window, which then deletes it.
    explicit Form(const QList<QPair<QString, QString>>& info)
        : main(*platform::Bundle::open(testsupport::bundleWithInfo(info))),
          controller(new ContactFormViewController(resources(), main.infoDictionary())) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(controller);
        window.show();
    }
    // The body runs before the members are destroyed, so any box this form left open is closed
    // before the next case waits for one.
    ~Form() { testsupport::closeMessageBoxes(); }

    // Looks the button up by object name and returns nullptr if there is none.
    QPushButton* button(const char* name) const {
        return controller->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QLabel* sendingLabel() const { return controller->findChild<QLabel*>("sendingLabel"); }
    // Types a message and sends it.
    void send(const QString& message = QStringLiteral("Hello")) {
        // The text is typed as key events, as a user would type it.
        QTest::keyClicks(controller->bodyField, message);
        button("sendButton")->click();
    }

    platform::Bundle main;
    QWidget window;
    ContactFormViewController* controller;
};

// email-url is added only for a non-null argument. The default {} is null, so the key is absent,
// while an empty non-null string would still add it.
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
    // The default subject is the bundle name followed by " Feedback".
    EXPECT_EQ(c.subjectField->text(), QStringLiteral("Vistrels Feedback"));
    EXPECT_EQ(c.versionString(), QStringLiteral("Vistrels 1.5 (5)"));
    EXPECT_EQ(c.property("versionString").toString(), QStringLiteral("Vistrels 1.5 (5)"));
    // The debug check box's row is hidden, and the check box is on: messages are delivered.
    EXPECT_TRUE(c.debugEmailButton->isHidden());
    EXPECT_TRUE(c.debugEmailButton->isChecked());
    EXPECT_TRUE(c.emailField->isVisible());
    EXPECT_FALSE(form.sendingLabel()->isVisible());

    // Sending is offered only while the message has text other than white space.
    QPushButton* send = form.button("sendButton");
    ASSERT_TRUE(send);
    EXPECT_FALSE(c.formCanSend());
    EXPECT_FALSE(send->isEnabled());
    // A body of only white space is not empty, yet still cannot be sent: formIsEmpty and
    // formCanSend differ here.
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
        // The capture must be in place before the click to catch the dismissal message.
        testsupport::LogCapture log;
        form.button("cancelButton")->click();
        EXPECT_FALSE(form.window.isVisible());
        EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Form is empty. Dismissing feedback window")));
    }
    // "No" keeps the form open and "Yes" closes it. In both cases the typed name is left alone.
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
        // Lets the answer reach the controller before the window is checked.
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
    // With no typed address, the sender is the lowercased name, then "@feedback.", then the bundle
    // identifier's non-empty components without the last one, reversed. For example, "a.b.c" drops
    // "c" and gives "b.a". An identifier with one component or none leaves only "feedback.", and a
    // typed address is used exactly as typed.
    const Case cases[] = {
        {"Vistrels", "a.b.c", "", "vistrels@feedback.b.a"},
        {"My App", "com..quillon.app.", "", "my app@feedback.quillon.com"},
        {"Vistrels", "single", "", "vistrels@feedback."},
        {"Vistrels", "", "", "vistrels@feedback."},
        {"Vistrels", "a.b.c", "Jane <jane@example.org>", "Jane <jane@example.org>"},
    };
    for (const Case& c : cases) {
        // Only the name and identifier are set, so the other keys are absent.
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
    // The default footer, percent-encoded: %0A is a newline, %20 a space, and %28 and %29 the
    // parentheses.
    const QString footer = QStringLiteral("%0A%0A-------%0AVistrels%201.5%20%285%29");
    // Fields come in the order NAME, FROM, SUBJECT, BODY, with NOEMAIL=on appended only when the
    // debug box is off. An empty name falls back to the subject and an empty address to the
    // bundle-derived sender. Values are percent-encoded as UTF-8, so "+" becomes %2B, "@" becomes
    // %40 and "é" becomes %C3%A9.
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
        // Both the endpoint's own query and its fragment are dropped from the built URL.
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

// A session that notes every request it is given before sending it.
class RecordingSession : public QNetworkAccessManager {
public:
    QList<QPair<Operation, QNetworkRequest>> sent;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* data) override {
        sent.append({operation, request});
        // Forwards to the base class so the request is still really sent.
        return QNetworkAccessManager::createRequest(operation, request, data);
    }
};

// Where feedback goes by default: the maker's web site of this build, as Python reads its built
// Info.plist.
QString defaultEndpoint() {
    // An empty result means the built Info.plist has no website key, which the assert below
    // catches.
    const std::optional<QString> site = testsupport::infoPlistString(
        platform::Bundle::main().resourcePath() + QStringLiteral("/Info.plist"),
        QStringLiteral("KXWebsiteURL"));
    return site ? *site + QStringLiteral("/email/app-feedback") : QString();
}

TEST(ContactFormViewController, EndpointComesFromTheInformationDictionary) {
    // No "email-url", or one that is not a string: the maker's default endpoint.
    ASSERT_FALSE(defaultEndpoint().isEmpty());
    for (const auto& info :
         {appInfo(), QList<QPair<QString, QString>>{{"email-url", "<integer>3</integer>"}}}) {
        Form form(info);
        const std::optional<QUrl> url = form.controller->feedbackRequestComponents();
        ASSERT_TRUE(url);
        EXPECT_EQ(url->toString(QUrl::RemoveQuery), defaultEndpoint());
    }

    // One that does not read as a URL sends nothing, and says nothing.
    {
        RecordingSession session;
        // A space in the host makes the address unparsable, so no request components can be built.
        Form form(appInfo(QStringLiteral("http://exa mple.com/x")));
        form.controller->setNetworkAccessManager(&session);
        EXPECT_FALSE(form.controller->feedbackRequestComponents());
        form.send();
        // Gives any queued request a chance to reach the session before the check.
        QApplication::processEvents();
        EXPECT_TRUE(session.sent.isEmpty());
        EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());
        EXPECT_FALSE(form.controller->isSending());
    }

    // One that reads as a URL but names no web server to send to: the user is told, and the
    // message stays in the form.
    for (const QString& address : {QStringLiteral("send"), QStringLiteral("/email/app-feedback"),
                                   QStringLiteral("file:///tmp/feedback"),
                                   QStringLiteral("mailto:feedback@quillon.example")}) {
        // These addresses parse as URLs, but as a relative path, a file URL or a mail address none
        // names an HTTP server.
        SCOPED_TRACE(address.toStdString());
        Form form(appInfo(address));
        ASSERT_TRUE(form.controller->feedbackRequestComponents());
        form.send();
        QMessageBox* box = testsupport::waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("Your feedback could not be sent."));
        EXPECT_EQ(box->informativeText(),
                  QStringLiteral("The feedback address “%1” is not a web address.\n\nYour "
                                 "message is still in the form.")
                      .arg(address));
        EXPECT_FALSE(form.controller->isSending());
        // "Hello" is the default message that send() types.
        EXPECT_EQ(form.controller->bodyField->toPlainText(), QStringLiteral("Hello"));
        testsupport::closeMessageBoxes();
    }
}

TEST(ContactFormViewController, SendsOneGetWithASixtySecondTimeout) {
    LoopbackServer server;
    server.on("/feedback", LoopbackServer::answer(200));
    RecordingSession session;
    Form form(appInfo(server.url("/feedback").toString()));
    form.controller->setNetworkAccessManager(&session);
    form.send();
    // Waiting for the result box ensures the exchange has finished before the request is
    // inspected.
    ASSERT_TRUE(testsupport::waitForMessageBox());
    ASSERT_EQ(session.sent.size(), 1);
    const auto& [operation, request] = session.sent.first();
    EXPECT_EQ(operation, QNetworkAccessManager::GetOperation);
    EXPECT_EQ(request.url(), *form.controller->feedbackRequestComponents());
    // The timeout is 60000 ms, and no raw headers are added beyond Qt's own defaults.
    EXPECT_EQ(request.transferTimeout(), 60000);
    EXPECT_TRUE(request.rawHeaderList().isEmpty());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, QByteArray("GET"));
}

TEST(ContactFormViewController, ReplyDecidesBetweenThanksAndFailure) {
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        LoopbackServer::Response response;
        bool success;
        QString reason;         // the failure's reason
        // Zero means the request count is not checked for that case.
        qsizetype requests = 0; // how many the server sees, where it matters
        milliseconds timeout = ContactFormViewController::defaultTimeout;
    };
    const milliseconds shortDeadline(300);
    const QString timedOut = QStringLiteral("The feedback server did not answer in time.");
    // Any 2xx status counts as success, so 200 and 299 do. From 300 on, the reason gives the
    // status and its phrase. In "two redirects", the endpoint leads to /next, which answers 301 to
    // /thanks, so the server sees 3 requests. The loop case redirects to itself until the redirect
    // limit is hit.
    const Case cases[] = {
        {"200", LoopbackServer::answer(200, "ok"), true, {}},
        {"299", LoopbackServer::answer(299), true, {}},
        {"300", LoopbackServer::answer(300, "choose"), false,
         "The feedback server answered with HTTP status 300 (Multiple Choices)."},
        {"404", LoopbackServer::answer(404), false,
         "The feedback server answered with HTTP status 404 (Not Found)."},
        {"500", LoopbackServer::answer(500), false,
         "The feedback server answered with HTTP status 500 (Internal Server Error)."},
        {"closed", LoopbackServer::close(), false, "Connection closed"},
        // The status alone decides: a body that never ends, or that would unpack to 32 MB, is
        // not read.
        {"endless 200", LoopbackServer::endless(200), true, {}},
        {"endless 500", LoopbackServer::endless(500), false,
         "The feedback server answered with HTTP status 500 (Internal Server Error)."},
        {"gzip bomb",
         LoopbackServer::gzipped(200, QByteArray(qsizetype(32) * 1024 * 1024, '\0')),
         true,
         {}},
        {"two redirects", LoopbackServer::redirect("/next"), true, {}, 3},
        {"redirect loop", LoopbackServer::redirect("/email/app-feedback"), false,
         "The feedback server redirected too many times."},
        {"redirect to a file", LoopbackServer::redirect("file:///etc/passwd"), false,
         "The feedback server redirected to “file:///etc/passwd”, which is not followed."},
        // Servers far slower than the deadline.
        {"silent", LoopbackServer::silent(), false, timedOut, 0, shortDeadline},
        {"trickle", LoopbackServer::trickled(LoopbackServer::answer(200), milliseconds(100)), false,
         timedOut, 0, shortDeadline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        server.on("/email/app-feedback", c.response);
        // The 301 from /next carries a body, which following the redirect does not need.
        LoopbackServer::Response next = LoopbackServer::redirect("/thanks", 301);
        next.body = "moved";
        server.on("/next", next);
        server.on("/thanks", LoopbackServer::answer(200));
        RecordingSession session;
        // The endpoint's "x=1" query is replaced by the form's query, as the checks below show.
        Form form(appInfo(server.url("/email/app-feedback?x=1").toString()));
        ContactFormViewController& f = *form.controller;
        f.setNetworkAccessManager(&session);
        f.setTimeout(c.timeout);
        f.nameField->setText(QStringLiteral("Jane"));
        f.emailField->setText(QStringLiteral("jane@example.org"));
        form.send();

        // Fifty hops of the redirect loop take a while on a busy machine.
        QMessageBox* box = testsupport::waitForMessageBox();
        const QByteArray query("NAME=Jane&FROM=jane%40example.org&SUBJECT=Vistrels%20Feedback&"
                               "BODY=Hello%0A%0A-------%0AVistrels%201.5%20%285%29");
        // Redirects are followed within the one reply, so the session sees a single request in
        // every case.
        ASSERT_EQ(session.sent.size(), 1);
        const auto& [operation, sent] = session.sent.first();
        EXPECT_EQ(operation, QNetworkAccessManager::GetOperation);
        EXPECT_EQ(sent.url().path(), QStringLiteral("/email/app-feedback"));
        EXPECT_EQ(sent.url().query(QUrl::FullyEncoded).toLatin1(), query);
        // A short deadline may run out before the server has taken the request in: what it
        // received counts only where the deadline is the default one.
        if (c.timeout == ContactFormViewController::defaultTimeout) {
            ASSERT_FALSE(server.requests().isEmpty());
            const LoopbackServer::Request& request = server.requests().first();
            EXPECT_EQ(request.method, QByteArray("GET"));
            EXPECT_EQ(request.path, QByteArray("/email/app-feedback"));
            EXPECT_EQ(request.query, query);
            if (c.requests > 0) {
                EXPECT_EQ(server.requests().size(), c.requests);
            }
        }

        ASSERT_TRUE(box);
        EXPECT_FALSE(f.isSending());
        // On success, OK on the window-modal thanks box hides the form and clears it. On failure,
        // the form stays open with its texts and can send again.
        if (c.success) {
            EXPECT_EQ(box->text(), QStringLiteral("Thank you for your feedback!"));
            EXPECT_EQ(box->windowModality(), Qt::WindowModal);
            EXPECT_TRUE(form.window.isVisible());
            box->button(QMessageBox::Ok)->click();
            QApplication::processEvents();
            EXPECT_FALSE(form.window.isVisible());
            // Opened again, the form starts a new message.
            EXPECT_TRUE(f.formIsEmpty());
            EXPECT_EQ(f.subjectField->text(), QStringLiteral("Vistrels Feedback"));
            EXPECT_FALSE(form.button("sendButton")->isEnabled());
        } else {
            EXPECT_EQ(box->text(), QStringLiteral("Your feedback could not be sent."));
            EXPECT_EQ(box->informativeText(),
                      c.reason + QStringLiteral("\n\nYour message is still in the form: check "
                                                "your network connection and send it again."));
            box->button(QMessageBox::Ok)->click();
            QApplication::processEvents();
            EXPECT_TRUE(form.window.isVisible());
            // The texts stay, and can be sent again.
            EXPECT_EQ(f.nameField->text(), QStringLiteral("Jane"));
            EXPECT_EQ(f.bodyField->toPlainText(), QStringLiteral("Hello"));
            EXPECT_TRUE(form.button("sendButton")->isEnabled());
        }
    }
}

TEST(ContactFormViewController, SendingLocksTheFormUntilTheAnswerComes) {
    // A silent server with a 300 ms deadline keeps the send pending long enough to inspect the
    // locked form, then ends it with a failure box.
    LoopbackServer server;
    server.on("/feedback", LoopbackServer::silent());
    RecordingSession session;
    Form form(appInfo(server.url("/feedback").toString()));
    ContactFormViewController& f = *form.controller;
    f.setNetworkAccessManager(&session);
    f.setTimeout(std::chrono::milliseconds(300));
    QPushButton* send = form.button("sendButton");
    form.send();

    // While it sends, the window says so and nothing sends the message again.
    EXPECT_TRUE(f.isSending());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(f.formCanSend());
    EXPECT_TRUE(form.sendingLabel()->isVisible());
    EXPECT_EQ(form.sendingLabel()->text(), QStringLiteral("Sending your feedback…"));
    EXPECT_FALSE(f.nameField->isEnabled());
    EXPECT_TRUE(f.bodyField->isReadOnly());
    // Both a button click and a direct submitAction call during the send are ignored: the session
    // still holds one request afterwards.
    send->click();
    f.submitAction();
    // Closed while sending, the window comes back with the answer.
    form.window.close();

    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(session.sent.size(), 1);
    // The window was closed during the send and is shown again together with the answer.
    EXPECT_TRUE(form.window.isVisible());
    EXPECT_FALSE(form.sendingLabel()->isVisible());
    EXPECT_TRUE(f.nameField->isEnabled());
    EXPECT_FALSE(f.bodyField->isReadOnly());
    EXPECT_TRUE(send->isEnabled());
}

} // namespace
