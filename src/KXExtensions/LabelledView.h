#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kx {

// The caption text of a key in the application's default string table; a key without a
// translation is shown as itself.
QString localizedCaption(const QString& key);

// Puts a caption in the small secondary font centred under a control, with no gap between
// them. The control's own label (a check box's text, a buddy label) is hidden.
class LabelledView {
public:
    explicit LabelledView(QString title) : title(std::move(title)) {}

    // A new container holding `content` (reparented into it) above the caption.
    QWidget* body(QWidget* content) const;

    const QString title;
};

// The control with its caption under it (see LabelledView).
QWidget* labelled(QWidget* control, const QString& title);

// The same layout as a container of its own: `content` makes the captioned widget and is
// called each time the body is built.
class WideLabelledView {
public:
    WideLabelledView(QString title, std::function<QWidget*()> content)
        : title(std::move(title)), content(std::move(content)) {}

    QWidget* body() const;

    const QString title;
    std::function<QWidget*()> content;
};

} // namespace kx
