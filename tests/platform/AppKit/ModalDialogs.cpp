/*
 * Answers modal dialogs in tests. A timer polls every 5 ms for the active modal widget and hands
 * each newly shown one to the next answer, recording the texts of message boxes. Past the end of
 * the list, dialogs are rejected, other widgets are closed, and each is counted as extra.
 * clickButton and chooseFile build answers and reject any dialog of another kind. The timer fires
 * only while an event loop runs, such as inside a modal exec.
 */
#include "ModalDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace testsupport {

ModalAnswers::ModalAnswers(std::vector<Answer> answers) : answers_(std::move(answers)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

ModalAnswers::~ModalAnswers() {
    timer_.stop();
}

void ModalAnswers::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // current_ holds the modal answered last, so a dialog still open on the next tick is not
    // answered twice.
    if (!modal || modal == current_ || !modal->isVisible())
        return;
    current_ = modal;
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        messages_ << box->text() + u'\n' + box->informativeText();
    const int index = seen_++;
    if (index < int(answers_.size())) {
        answers_[std::size_t(index)](modal);
    } else {
        ++extra_;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

ModalAnswers::Answer clickButton(const QString& text) {
    return [text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (box) {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == text) {
                    button->click();
                    return;
                }
            }
        }
        if (auto* d = qobject_cast<QDialog*>(dialog))
            d->reject();
    };
}

ModalAnswers::Answer chooseFile(const QString& path, int filterIndex) {
    return [path, filterIndex](QWidget* dialog) {
        auto* panel = qobject_cast<QFileDialog*>(dialog);
        if (!panel) {
            if (auto* d = qobject_cast<QDialog*>(dialog))
                d->reject();
            return;
        }
        const QStringList filters = panel->nameFilters();
        if (filterIndex < filters.size()) {
            panel->selectNameFilter(filters.at(filterIndex));
            emit panel->filterSelected(filters.at(filterIndex));
        }
        panel->selectFile(path);
        static_cast<QDialog*>(panel)->accept();
    };
}

} // namespace testsupport
