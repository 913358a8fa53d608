#include "Alert.h"

#include <platform/Foundation/Error.h>

#include <QMessageBox>

namespace platform {

ErrorTexts ErrorTexts::of(const std::exception& error) {
    if (const auto* e = dynamic_cast<const Error*>(&error))
        return {e->localizedDescription(), e->failureReason(), e->recoverySuggestion()};
    return {QString::fromUtf8(error.what()), std::nullopt, std::nullopt};
}

QString ErrorTexts::informativeText() const {
    QStringList paragraphs;
    if (failureReason)
        paragraphs << *failureReason;
    if (recoverySuggestion)
        paragraphs << *recoverySuggestion;
    return paragraphs.join(QStringLiteral("\n\n"));
}

namespace {
void runAlert(QWidget* parent, Qt::WindowModality modality, const QString& text,
              const QString& informative) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowModality(parent ? modality : Qt::ApplicationModal);
    box.setText(text);
    box.setInformativeText(informative);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
} // namespace

void presentError(const std::exception& error, QWidget* parent) {
    const ErrorTexts texts = ErrorTexts::of(error);
    runAlert(parent, Qt::ApplicationModal, texts.description, texts.informativeText());
}

void presentDocumentError(const QString& message, const std::exception& error, QWidget* window) {
    ErrorTexts texts = ErrorTexts::of(error);
    if (!texts.failureReason)
        texts.failureReason = texts.description;
    runAlert(window, Qt::WindowModal, message, texts.informativeText());
}

} // namespace platform
