#pragma once

#include <overlay/AspectRatio.h>
#include <platform/Foundation/Binding.h>

#include <QColor>
#include <QWidget>

class QLabel;
class QLocale;

namespace vistrels {

// The label of a frame line in the list: its ratio as text ("16∶9") with monospaced digits,
// beside the symbol of its shape (landscape, portrait or square) in the frame line's colour,
// made opaque. It only reads through the binding; refresh() shows the frame line's current
// values.
class FrameLineLabel : public QWidget {
    Q_OBJECT

public:
    // The width of the icon's column, whatever the symbol.
    static constexpr int iconWidth = 20;

    explicit FrameLineLabel(platform::Binding<overlay::AspectRatio> ratio,
                            QWidget* parent = nullptr);

    // "16∶9", "1.5∶1": each number in the locale's default form for decimals, with the ratio
    // sign and no spaces.
    static QString title(const overlay::AspectRatio& ratio, const QLocale& locale);
    // The symbol's colour: the line colour, opaque.
    static QColor iconColor(const overlay::AspectRatio& ratio);

    // What the label shows now.
    QString titleText() const;
    QString iconName() const { return iconName_; }
    QColor shownIconColor() const { return iconColor_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* iconLabel() const { return icon_; }

public slots:
    // Reads the frame line again.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    platform::Binding<overlay::AspectRatio> ratio_;
    QLabel* icon_;
    QLabel* title_;
    QString iconName_;
    QColor iconColor_;
};

// `font`, or a font of the same size whose digits all have the same width when `font`'s
// digits differ in width.
QFont monospacedDigitFont(const QFont& font);

} // namespace vistrels
