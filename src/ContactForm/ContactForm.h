#pragma once

#include <QObject>

namespace contactform {

// The feedback form as the application holds it: "Send Feedback" shows the one feedback window
// of the run, made the first time.
class ContactForm : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void sendFeedback(QObject* sender = nullptr);
};

} // namespace contactform
