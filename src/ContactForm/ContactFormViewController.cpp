/*
 * Builds the feedback form into this widget from a bundled interface file, puts it in a window,
 * and sends its texts as one GET request. submitAction builds the address with
 * feedbackRequestComponents, starts the reply and locks the form through setSending. The reply's
 * header, data and finished signals and the deadline timer all lead to endRequest, which ends only
 * the current request held in reply_, unlocks the form, then shows the thank-you sheet or a
 * failure alert built from FeedbackError. formCanSend follows the message text and reply_, and is
 * recomputed whenever either changes.
 */
#include "ContactFormViewController.h"

#include "FeedbackError.h"

#include <platform/AppKit/Alert.h>
#include <platform/AppKit/WindowController.h>
#include <platform/Foundation/Logging.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUiLoader>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace contactform {

namespace {

// Serves as the interface file's base name, the root widget class expected in that file, and the
// prefix of fatal messages.
const QString className = QStringLiteral("ContactFormViewController");

const platform::Bundle& resourceBundle() {
    return platform::Bundle::module(QStringLiteral("KXWidgets_ContactForm"));
}

// Builds the interface file into an existing form: its root is the form itself.
class FormLoader : public QUiLoader {
public:
    explicit FormLoader(QWidget* root) : root_(root) {}
    QWidget* createWidget(const QString& name, QWidget* parent,
                          const QString& objectName) override {
        // Only a parentless widget of this class is the file's root: handing back the existing
        // form makes load() return it, which loadInterface checks, and clearing root_ keeps a
        // second such widget from reusing the form.
        if (!parent && name == className && root_) {
            QWidget* root = root_;
            root_ = nullptr;
            root->setObjectName(objectName);
            return root;
        }
        return QUiLoader::createWidget(name, parent, objectName);
    }

private:
    QWidget* root_;
};

// Searches by object name anywhere below root; a missing outlet ends the program instead of
// leaving a null pointer for later code.
template <class T> T* outlet(QWidget& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s: the outlet %s is not connected", qUtf8Printable(className), name);
    return found;
}

QString encoded(const QString& text) {
    // Percent encoding yields only ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"https" || scheme == u"http");
}

bool isRedirect(int status) {
    return status >= 300 && status <= 399;
}

// Why a request that did not end in a 2xx status failed.
QString failureReason(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // With no status attribute (no HTTP answer at all), code stays 0 and the status branch below
    // is skipped.
    const int code = status.isValid() ? status.toInt() : 0;
    switch (reply.error()) {
    case QNetworkReply::TooManyRedirectsError:
        return ContactFormViewController::tr("The feedback server redirected too many times.");
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
        if (const QByteArray location = reply.rawHeader("Location"); !location.isEmpty())
            return ContactFormViewController::tr(
                       "The feedback server redirected to “%1”, which is not followed.")
                .arg(reply.url().resolved(QUrl::fromEncoded(location)).toDisplayString());
        break;
    case QNetworkReply::TimeoutError:
        return ContactFormViewController::tr("The feedback server did not answer in time.");
    default:
        break;
    }
    // A status outside 200–299 is reported with its reason phrase when there is one, e.g. "404
    // (Not Found)", else as the bare number.
    if (status.isValid() && (code < 200 || code > 299)) {
        const QString phrase =
            reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        return ContactFormViewController::tr("The feedback server answered with HTTP status %1.")
            .arg(phrase.isEmpty() ? QString::number(code)
                                  : QStringLiteral("%1 (%2)").arg(code).arg(phrase));
    }
    // Otherwise the network layer's own message, or a generic text when it reports no error
    // either.
    if (reply.error() != QNetworkReply::NoError)
        return reply.errorString();
    return ContactFormViewController::tr(
        "The feedback server did not answer with an HTTP response.");
}

} // namespace

platform::WindowController& ContactFormViewController::shared() {
    // Made once, on the first call, under thread-safe static initialization; the controller is
    // released from its unique_ptr and only its window is ever deleted.
    static platform::WindowController* controller = [] {
        platform::WindowController* made = makewindowController().release();
        // The window goes before the application object does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                         [made] { delete made->window(); });
        return made;
    }();
    return *controller;
}

std::unique_ptr<platform::WindowController> ContactFormViewController::makewindowController() {
    // The form starts parentless; the layout reparents it into the window, which owns it from then
    // on.
    auto* form = new ContactFormViewController;
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    window->setWindowTitle(tr("Send Feedback"));
    window->setMinimumSize(480, 400);
    // Titled and closable only: the window keeps the size of its content.
    window->setFixedSize(form->size().expandedTo(form->minimumSizeHint()).expandedTo({480, 400}));
    return std::make_unique<platform::WindowController>(window);
}

ContactFormViewController::ContactFormViewController(QWidget* parent)
    : ContactFormViewController(resourceBundle(), platform::Bundle::main().infoDictionary(),
                                parent) {}

// The same dictionary feeds info and infoDictionary_, which is kept for the "email-url" lookup;
// info is declared first, so it is initialized from the optional before the optional is moved
// from.
ContactFormViewController::ContactFormViewController(
    const platform::Bundle& resources, std::optional<platform::Dictionary> infoDictionary,
    QWidget* parent)
    : QWidget(parent), info(infoDictionary.value_or(platform::Dictionary())),
      infoDictionary_(std::move(infoDictionary).value_or(platform::Dictionary())),
      session_(new QNetworkAccessManager(this)), deadline_(new QTimer(this)) {
    // Single-shot: it covers one request and each send restarts it.
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, [this] {
        // After endRequest, reply_ is null, so a late timeout does nothing.
        if (reply_)
            endRequest(reply_, true);
    });
    // The outlets must exist before viewDidLoad uses them.
    loadInterface(resources);
    viewDidLoad();
}

ContactFormViewController::~ContactFormViewController() = default;

void ContactFormViewController::loadInterface(const platform::Bundle& resources) {
    const std::optional<QString> path = resources.pathForResource(className, QStringLiteral("ui"));
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly))
        qFatal("Could not load the interface file %s.ui in bundle %s", qUtf8Printable(className),
               qUtf8Printable(resources.bundlePath()));
    FormLoader loader(this);
    // Any other result means the file's root is not of this class, and the program stops.
    if (loader.load(&file) != this)
        qFatal("Could not build %s from its interface file: %s", qUtf8Printable(className),
               qUtf8Printable(loader.errorString()));
    emailGridView = outlet<QWidget>(*this, "emailGridView");
    nameField = outlet<QLineEdit>(*this, "nameField");
    emailField = outlet<QLineEdit>(*this, "emailField");
    subjectField = outlet<QLineEdit>(*this, "subjectField");
    bodyField = outlet<QPlainTextEdit>(*this, "bodyField");
    debugEmailButton = outlet<QCheckBox>(*this, "debugEmailButton");
    sendingLabel_ = outlet<QLabel>(*this, "sendingLabel");
}

void ContactFormViewController::viewDidLoad() {
    // The subject starts as "<application name> Feedback", e.g. "Notes Feedback"; thank() puts
    // this text back.
    subjectField->setText(info.name + QStringLiteral(" Feedback"));
    sendingLabel_->hide();
    // Only the message drives formCanSend; name, address and subject edits do not.
    connect(bodyField, &QPlainTextEdit::textChanged, this,
            &ContactFormViewController::textDidChange);
    // The debug check box's row of the grid stays hidden.
    if (auto* grid = qobject_cast<QGridLayout*>(emailGridView->layout())) {
        // indexOf gives -1 when the check box is not directly in this grid, and then nothing is
        // hidden.
        const int index = grid->indexOf(debugEmailButton.data());
        if (index >= 0) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            // Every widget in that row is hidden, so a label beside the box goes too; the box's
            // state still counts in feedbackRequestComponents.
            for (int c = 0; c < grid->columnCount(); ++c)
                if (QLayoutItem* item = grid->itemAtPosition(row, c); item && item->widget())
                    item->widget()->hide();
        }
    }
}

bool ContactFormViewController::formIsEmpty() const {
    return nameField->text().isEmpty() && emailField->text().isEmpty() &&
           bodyField->toPlainText().isEmpty();
}

void ContactFormViewController::setFormCanSend(bool value) {
    // Emits only on a real change, so listeners see each value once.
    if (formCanSend_ == value)
        return;
    formCanSend_ = value;
    emit formCanSendChanged(value);
}

void ContactFormViewController::textDidChange() {
    // A message of only spaces and line feeds trims to empty and gives false; any other text gives
    // true unless a reply is pending.
    setFormCanSend(!isSending() && !bodyField->toPlainText().trimmed().isEmpty());
}

void ContactFormViewController::cancelAction() {
    // An untouched form closes without asking, even though the subject holds its default text.
    if (formIsEmpty()) {
        qCInfo(platform::systemLog).noquote() << "Form is empty. Dismissing feedback window";
        window()->close();
        return;
    }
    // Window-modal to the feedback window and deleted on close; only the Yes button closes the
    // window, any other answer keeps the form.
    auto* sheet = new QMessageBox(window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setIcon(QMessageBox::Question);
    sheet->setText(tr("Are you sure you want to cancel?"));
    QAbstractButton* yes = sheet->addButton(tr("Yes"), QMessageBox::YesRole);
    sheet->addButton(tr("No"), QMessageBox::NoRole);
    connect(sheet, &QMessageBox::finished, this, [this, sheet, yes] {
        if (sheet->clickedButton() == yes)
            window()->close();
    });
    sheet->show();
}

QString ContactFormViewController::senderAddress() const {
    if (!emailField->text().isEmpty())
        return emailField->text();
    QStringList pieces = info.bundleID.split(u'.', Qt::SkipEmptyParts);
    if (!pieces.isEmpty())
        pieces.removeLast();
    std::reverse(pieces.begin(), pieces.end());
    return info.name.toLower() + QStringLiteral("@feedback.") + pieces.join(u'.');
}

std::optional<QUrl> ContactFormViewController::feedbackRequestComponents() const {
    QUrl url;
    // Only a string value overrides the built-in endpoint; a value of any other type is ignored.
    const platform::Value* configured = infoDictionary_.find(QStringLiteral("email-url"));
    if (configured && configured->isString()) {
        // A configured address that does not read as a URL sends nothing.
        url = QUrl(configured->toString(), QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
    } else {
        url = QUrl(QStringLiteral(VISTRELS_FEEDBACK_ENDPOINT), QUrl::StrictMode);
    }

    // An empty name field sends "<application name> Feedback" as the name.
    const QString name =
        nameField->text().isEmpty() ? info.name + QStringLiteral(" Feedback") : nameField->text();
    // The message always carries the footer, so every request includes the application's version
    // string.
    const QString body = bodyField->toPlainText() + info.defaultFooter();
    // Only unreserved characters stay as they are: "+", "&" and "=" in a value are encoded too,
    // so no server reads them as a space or a separator.
    QStringList items = {
        FormNames::name + u'=' + encoded(name),
        FormNames::from + u'=' + encoded(senderAddress()),
        FormNames::subject + u'=' + encoded(subjectField->text()),
        FormNames::body + u'=' + encoded(body),
    };
    // An unchecked box adds NOEMAIL=on; a checked or partly checked box leaves it out.
    if (debugEmailButton->checkState() == Qt::Unchecked)
        items << FormNames::noEmail + QStringLiteral("=on");
    // The values are already encoded, so the query is set strictly as it stands; an address that
    // then fails to validate gives nothing.
    url.setQuery(items.join(u'&'), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool ContactFormViewController::isSending() const {
    return !reply_.isNull();
}

void ContactFormViewController::submitAction() {
    // A submit while a reply is pending is ignored, so at most one request runs.
    if (isSending())
        return;
    const std::optional<QUrl> url = feedbackRequestComponents();
    // An unparsable address ends the send silently, with no alert.
    if (!url)
        return;
    // A relative address, or one of another scheme, names no server to send to.
    if (!isWebAddress(*url)) {
        // Shown without its query so the message text does not fill the alert; false marks
        // retrying as pointless.
        presentFailure(tr("The feedback address “%1” is not a web address.")
                           .arg(url->toDisplayString(QUrl::RemoveQuery)),
                       false);
        return;
    }
    QNetworkRequest request(*url);
    // Milliseconds clamped to 1..INT_MAX: 60 s gives 60000, and a zero or negative timeout becomes
    // 1 ms instead of switching Qt's transfer timeout off.
    request.setTransferTimeout(int(std::clamp<std::chrono::milliseconds::rep>(
        timeout_.count(), 1, std::numeric_limits<int>::max())));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferNetwork);
    QNetworkReply* reply = session_->get(request);
    // The body is never read: whatever the server sends, little of it is held.
    reply->setReadBufferSize(qint64(16) * 1024);
    // Headers arriving, body data arriving and the transfer's end each try to end the request; the
    // first with a usable status wins and endRequest ignores the rest.
    connect(reply, &QNetworkReply::metaDataChanged, this,
            [this, reply] { statusArrived(reply, false); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { statusArrived(reply, true); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { endRequest(reply, false); });
    // Unlike the transfer timeout, which restarts with each received byte, this fires even while
    // data trickles in; the 1 ms floor keeps a zero timeout from firing at once.
    deadline_->start(std::max(timeout_, std::chrono::milliseconds(1)));
    // Locks the form only after the reply is wired up.
    setSending(reply);
}

void ContactFormViewController::setSending(QNetworkReply* reply) {
    // reply_ is a QPointer, so it also reads null once the reply object is deleted.
    reply_ = reply;
    const bool sending = reply != nullptr;
    // What is being sent stays as it is until the answer comes.
    emailGridView->setEnabled(!sending);
    bodyField->setReadOnly(sending);
    sendingLabel_->setVisible(sending);
    // Recomputes formCanSend, which depends on isSending.
    textDidChange();
}

void ContactFormViewController::statusArrived(QNetworkReply* reply, bool bodyStarted) {
    // bodyStarted is false for headers and true for data. A 3xx seen only in headers is skipped,
    // since a followed redirect brings a new status; once data arrives, even a 3xx is final and
    // counts as a failure.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect's status is not the answer while the request follows it.
    if (!status.isValid() || (!bodyStarted && isRedirect(status.toInt())))
        return;
    // Ending at the first non-redirect status means a large or slow body is never waited for.
    endRequest(reply, false);
}

void ContactFormViewController::endRequest(QNetworkReply* reply, bool timedOut) {
    // Late signals from an earlier request, or a second end of this one after setSending(nullptr)
    // cleared reply_, are ignored.
    if (reply != reply_)
        return;
    deadline_->stop();
    // Drops the reply's connections to this form, so the finished signal that abort may raise
    // later goes unhandled.
    reply->disconnect(this);
    // Stopped once this handler is done: the rest of the answer is not wanted.
    QMetaObject::invokeMethod(
        reply,
        [reply] {
            // Queued, so the reply is neither aborted nor deleted inside the signal that led here.
            reply->abort();
            reply->deleteLater();
        },
        Qt::QueuedConnection);
    // Read now, before the queued abort runs.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 204 succeeds; a 302 reached at body data fails with its status text; a timeout fails
    // whatever the status.
    const bool success = !timedOut && status.isValid() && status.toInt() >= 200 &&
                         status.toInt() <= 299 && reply->error() == QNetworkReply::NoError;
    const QString reason = success    ? QString()
                           : timedOut ? tr("The feedback server did not answer in time.")
                                      : failureReason(*reply);
    // The form is unlocked before the answer shows, so after a failure it is editable with its
    // texts kept.
    setSending(nullptr);
    // The form may have been closed while it was sending: the answer shows on it all the same.
    if (!window()->isVisible())
        window()->show();
    if (success)
        thank();
    else
        presentFailure(reason, true);
}

void ContactFormViewController::thank() {
    auto* sheet = new QMessageBox(window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setIcon(QMessageBox::Information);
    sheet->setText(tr("Thank you for your feedback!"));
    sheet->setStandardButtons(QMessageBox::Ok);
    // Runs however the sheet is dismissed.
    connect(sheet, &QMessageBox::finished, this, [this] {
        // The next "Send Feedback" starts a new message.
        nameField->clear();
        emailField->clear();
        bodyField->clear();
        subjectField->setText(info.name + QStringLiteral(" Feedback"));
        window()->close();
    });
    sheet->show();
}

void ContactFormViewController::presentFailure(const QString& reason, bool networkFailure) {
    // The application's error presentation, without holding up the event loop.
    const platform::ErrorTexts texts =
        platform::ErrorTexts::of(FeedbackError(reason, networkFailure));
    auto* alert = new QMessageBox(window());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Application-modal, unlike the window-modal sheets for thanks and cancelling.
    alert->setWindowModality(Qt::ApplicationModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(texts.description);
    alert->setInformativeText(texts.informativeText());
    alert->setStandardButtons(QMessageBox::Ok);
    alert->show();
}

} // namespace contactform
