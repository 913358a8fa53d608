#pragma once

#include "AppInfo.h"

#include <platform/Foundation/Bundle.h>

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QTimer;

namespace platform {
class WindowController;
}

namespace contactform {

// The feedback form: name, e-mail address, subject and message, loaded from the interface file
// "ContactFormViewController.ui" of the bundle "KXWidgets_ContactForm". Sending makes one GET
// request to the maker's feedback endpoint with the message as query items; the answer's status
// decides, its body is never read.
class ContactFormViewController : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool formCanSend READ formCanSend WRITE setFormCanSend NOTIFY formCanSendChanged)
    Q_PROPERTY(QString versionString READ versionString CONSTANT)
public:
    // The names of the request's query items.
    struct FormNames {
        static inline const QString name = QStringLiteral("NAME");
        static inline const QString from = QStringLiteral("FROM");
        static inline const QString subject = QStringLiteral("SUBJECT");
        static inline const QString body = QStringLiteral("BODY");
        static inline const QString redirect = QStringLiteral("REDIRECT");
        static inline const QString noEmail = QStringLiteral("NOEMAIL");
    };

    // How long sending may take, whatever the server does; also the request's own timeout.
    static constexpr std::chrono::seconds defaultTimeout{60};

    // The run's feedback window, made on first use and kept to the end of the program.
    static platform::WindowController& shared();
    // A new window "Send Feedback" around a new form.
    static std::unique_ptr<platform::WindowController> makewindowController();

    // The form from the module's resource bundle, with the main bundle's information dictionary.
    explicit ContactFormViewController(QWidget* parent = nullptr);
    // The form from the interface file in `resources`, with an information dictionary (none
    // reads as an empty one). Stops the program when the interface file is missing or lacks an
    // outlet.
    ContactFormViewController(const platform::Bundle& resources,
                              std::optional<platform::Dictionary> infoDictionary,
                              QWidget* parent = nullptr);
    ~ContactFormViewController() override;

    // The outlets, connected by the interface file.
    QPointer<QWidget> emailGridView;
    QPointer<QLineEdit> nameField;
    QPointer<QLineEdit> emailField;
    QPointer<QLineEdit> subjectField;
    QPointer<QPlainTextEdit> bodyField;
    QPointer<QCheckBox> debugEmailButton;

    const AppInfo info;

    // Whether name, e-mail address and message are all empty (the subject does not count).
    bool formIsEmpty() const;
    // Whether the message may be sent: it has text other than white space and is not being sent
    // already; false until it is first edited.
    bool formCanSend() const { return formCanSend_; }
    void setFormCanSend(bool value);
    QString versionString() const { return info.versionString(); }

    // The e-mail address as typed, else "<name>@feedback.<reversed domain of the bundle id>".
    QString senderAddress() const;
    // The endpoint with the message's query items; none when the endpoint does not parse.
    std::optional<QUrl> feedbackRequestComponents() const;

    // Whether a send is under way: the form is locked and says so.
    bool isSending() const;
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    // Sends through `session` (which must outlive the form's requests) instead of its own.
    void setNetworkAccessManager(QNetworkAccessManager* session) { session_ = session; }

public slots:
    // Sends the form, once at a time; returns at once. A success thanks the user, empties the
    // form and closes the window; a failure is shown and the form keeps its texts.
    void submitAction();
    // Closes the window, asking first unless the form is empty.
    void cancelAction();
    void textDidChange();

signals:
    void formCanSendChanged(bool formCanSend);

private:
    void loadInterface(const platform::Bundle& resources);
    void viewDidLoad();
    void setSending(QNetworkReply* reply);
    void statusArrived(QNetworkReply* reply, bool bodyStarted);
    void endRequest(QNetworkReply* reply, bool timedOut);
    void thank();
    void presentFailure(const QString& reason, bool networkFailure);

    platform::Dictionary infoDictionary_;
    QNetworkAccessManager* session_;
    QPointer<QLabel> sendingLabel_;
    QPointer<QNetworkReply> reply_;
    QTimer* deadline_;
    std::chrono::milliseconds timeout_ = defaultTimeout;
    bool formCanSend_ = false;
};

} // namespace contactform
