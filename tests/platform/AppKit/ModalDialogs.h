#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace testsupport {

// Answers the modal dialogs (alerts, file panels) that open while it lives, in order: the n-th
// dialog gets the n-th answer, which must close it. A dialog beyond the answers is rejected, so
// a test never hangs; `extra` counts those.
class ModalAnswers {
public:
    using Answer = std::function<void(QWidget* dialog)>;
    explicit ModalAnswers(std::vector<Answer> answers);
    ~ModalAnswers();

    int seen() const { return seen_; }
    int extra() const { return extra_; }
    // The text and informative text of each message box seen, joined by "\n".
    const QStringList& messages() const { return messages_; }

private:
    void poll();
    std::vector<Answer> answers_;
    QTimer timer_;
    QPointer<QWidget> current_;
    int seen_ = 0;
    int extra_ = 0;
    QStringList messages_;
};

// Answers for message boxes and file panels.
ModalAnswers::Answer clickButton(const QString& text);
ModalAnswers::Answer chooseFile(const QString& path, int filterIndex = 0);

} // namespace testsupport
