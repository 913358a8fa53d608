/*
 * Shows errors as blocking warning alerts with a single OK button, building their texts from the
 * error through ErrorTexts.
 */
#include "Alert.h"

#include <platform/Foundation/ErrorTexts.h>

#include <QMessageBox>

namespace platform {

namespace {
void runAlert(QWidget* parent, Qt::WindowModality modality, const QString& text,
              const QString& informative) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    // Window modality needs a parent window, so without one the alert is application-modal.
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
    // When the error gives no failure reason, its description takes that place in the informative
    // text, since the main text is the caller's message.
    if (!texts.failureReason)
        texts.failureReason = texts.description;
    runAlert(window, Qt::WindowModal, message, texts.informativeText());
}

} // namespace platform
