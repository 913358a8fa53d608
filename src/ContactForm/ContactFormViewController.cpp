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
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUiLoader>
#include <QVBoxLayout>

#include <algorithm>

namespace contactform {

namespace {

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

template <class T> T* outlet(QWidget& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s: the outlet %s is not connected", qUtf8Printable(className), name);
    return found;
}

QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

platform::WindowController& ContactFormViewController::shared() {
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

ContactFormViewController::ContactFormViewController(
    const platform::Bundle& resources, std::optional<platform::Dictionary> infoDictionary,
    QWidget* parent)
    : QWidget(parent), info(infoDictionary.value_or(platform::Dictionary())),
      infoDictionary_(std::move(infoDictionary).value_or(platform::Dictionary())),
      session_(new QNetworkAccessManager(this)) {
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
    if (loader.load(&file) != this)
        qFatal("Could not build %s from its interface file: %s", qUtf8Printable(className),
               qUtf8Printable(loader.errorString()));
    emailGridView = outlet<QWidget>(*this, "emailGridView");
    nameField = outlet<QLineEdit>(*this, "nameField");
    emailField = outlet<QLineEdit>(*this, "emailField");
    subjectField = outlet<QLineEdit>(*this, "subjectField");
    bodyField = outlet<QPlainTextEdit>(*this, "bodyField");
    debugEmailButton = outlet<QCheckBox>(*this, "debugEmailButton");
}

void ContactFormViewController::viewDidLoad() {
    subjectField->setText(info.name + QStringLiteral(" Feedback"));
    connect(bodyField, &QPlainTextEdit::textChanged, this,
            &ContactFormViewController::textDidChange);
    // The debug check box's row of the grid stays hidden.
    if (auto* grid = qobject_cast<QGridLayout*>(emailGridView->layout())) {
        const int index = grid->indexOf(debugEmailButton.data());
        if (index >= 0) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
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
    if (formCanSend_ == value)
        return;
    formCanSend_ = value;
    emit formCanSendChanged(value);
}

void ContactFormViewController::textDidChange() {
    setFormCanSend(!bodyField->toPlainText().trimmed().isEmpty());
}

void ContactFormViewController::cancelAction() {
    if (formIsEmpty()) {
        qCInfo(platform::systemLog).noquote() << "Form is empty. Dismissing feedback window";
        window()->close();
        return;
    }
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
    const platform::Value* configured = infoDictionary_.find(QStringLiteral("email-url"));
    if (configured && configured->isString()) {
        // A configured address that does not read as an absolute URL sends nothing.
        url = QUrl(configured->toString(), QUrl::StrictMode);
        if (!url.isValid() || url.isRelative())
            return std::nullopt;
    } else {
        url = QUrl(QStringLiteral(VISTRELS_FEEDBACK_ENDPOINT), QUrl::StrictMode);
    }

    const QString name =
        nameField->text().isEmpty() ? info.name + QStringLiteral(" Feedback") : nameField->text();
    const QString body = bodyField->toPlainText() + info.defaultFooter();
    // Only unreserved characters stay as they are: "+", "&" and "=" in a value are encoded too,
    // so no server reads them as a space or a separator.
    QStringList items = {
        FormNames::name + u'=' + encoded(name),
        FormNames::from + u'=' + encoded(senderAddress()),
        FormNames::subject + u'=' + encoded(subjectField->text()),
        FormNames::body + u'=' + encoded(body),
    };
    if (debugEmailButton->checkState() == Qt::Unchecked)
        items << FormNames::noEmail + QStringLiteral("=on");
    url.setQuery(items.join(u'&'), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QNetworkRequest ContactFormViewController::feedbackRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setTransferTimeout(60 * 1000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferNetwork);
    return request;
}

void ContactFormViewController::submitAction() {
    const std::optional<QUrl> url = feedbackRequestComponents();
    if (!url)
        return;
    QNetworkReply* reply = session_->get(feedbackRequest(*url));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { requestFinished(reply); });
}

void ContactFormViewController::requestFinished(QNetworkReply* reply) {
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    if (status.isValid() && code >= 200 && code <= 299 &&
        reply->error() == QNetworkReply::NoError) {
        auto* sheet = new QMessageBox(window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->setIcon(QMessageBox::Information);
        sheet->setText(tr("Thank you for your feedback!"));
        sheet->setStandardButtons(QMessageBox::Ok);
        connect(sheet, &QMessageBox::finished, this, [this] { window()->close(); });
        sheet->show();
        return;
    }

    QString reason;
    if (status.isValid() && (code < 200 || code > 299)) {
        const QString phrase =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        reason = tr("The feedback server answered with HTTP status %1.")
                     .arg(phrase.isEmpty() ? QString::number(code)
                                           : QStringLiteral("%1 (%2)").arg(code).arg(phrase));
    } else if (reply->error() != QNetworkReply::NoError) {
        reason = reply->error() == QNetworkReply::OperationCanceledError
                     ? tr("The feedback server did not answer in time.")
                     : reply->errorString();
    } else {
        reason = tr("The feedback server did not answer with an HTTP response.");
    }
    // The application's error presentation, without holding up the event loop.
    const platform::ErrorTexts texts = platform::ErrorTexts::of(FeedbackError(reason));
    auto* alert = new QMessageBox(window());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::ApplicationModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(texts.description);
    alert->setInformativeText(texts.informativeText());
    alert->setStandardButtons(QMessageBox::Ok);
    alert->show();
}

} // namespace contactform
