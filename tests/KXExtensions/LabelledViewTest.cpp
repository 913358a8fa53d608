/*
 * Checks kx::labelled, which places a control in a new box with a smaller caption centred under
 * it, and kx::WideLabelledView, which builds such a box from a fresh control on each body() call.
 * Captions are found by the object name "caption", and their geometry is measured after show. The
 * tests also check that captions are translated in the "Localizable" context, that growing
 * controls fill the width, and that the wrapped control's own label text is hidden.
 */
#include <KXExtensions/LabelledView.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

QLabel* captionOf(QWidget* box) {
    // findChild searches all descendants, so the caption is found at any nesting depth.
    return box->findChild<QLabel*>(QStringLiteral("caption"));
}

void layOut(QWidget* box) {
    // Showing activates the layout, so child geometries are meaningful afterwards.
    box->show();
}

// The caption sits right under the control, centred on it.
void expectCaptionUnder(QWidget* control, QLabel* caption) {
    ASSERT_NE(caption, nullptr);
    // QRect::bottom() is top + height - 1, so the extra pixel means the caption starts on the very
    // next row, with no gap.
    EXPECT_EQ(caption->geometry().top(), control->geometry().bottom() + 1);
    EXPECT_NEAR(caption->geometry().center().x(), control->geometry().center().x(), 1);
}

TEST(LabelledView, CaptionSitsDirectlyUnderTheCentredControl) {
    auto* field = new QLineEdit;
    std::unique_ptr<QWidget> box(kx::labelled(field, QStringLiteral("Width")));
    layOut(box.get());

    QLabel* caption = captionOf(box.get());
    expectCaptionUnder(field, caption);
    EXPECT_EQ(caption->text(), "Width");
    EXPECT_EQ(field->parentWidget(), box.get());
    EXPECT_LT(caption->font().pointSizeF(), field->font().pointSizeF());
    // The caption is smaller than the control's font and uses the placeholder text colour.
    EXPECT_EQ(caption->palette().color(QPalette::WindowText),
              caption->palette().color(QPalette::PlaceholderText));
}

TEST(LabelledView, GrowingControlsFillTheWidthOthersStayCentred) {
    auto* field = new QLineEdit;
    auto* toggle = new QCheckBox;
    std::unique_ptr<QWidget> fieldBox(kx::labelled(field, QStringLiteral("A long caption text")));
    std::unique_ptr<QWidget> toggleBox(kx::labelled(toggle, QStringLiteral("A long caption text")));
    fieldBox->resize(400, fieldBox->sizeHint().height());
    toggleBox->resize(400, toggleBox->sizeHint().height());
    layOut(fieldBox.get());
    layOut(toggleBox.get());
    // A line edit grows to the full 400 pixels, while a checkbox keeps its size hint width and
    // stays centred above its caption.
    EXPECT_EQ(field->width(), 400);
    EXPECT_EQ(toggle->width(), toggle->sizeHint().width());
    expectCaptionUnder(toggle, captionOf(toggleBox.get()));
}

TEST(LabelledView, ControlsShowNoLabelOfTheirOwn) {
    auto* toggle = new QCheckBox(QStringLiteral("Erase"));
    std::unique_ptr<QWidget> box(kx::labelled(toggle, QStringLiteral("Clear Parent")));
    EXPECT_TRUE(toggle->text().isEmpty());
    // The checkbox's own text is removed but kept as its accessible name.
    EXPECT_EQ(toggle->accessibleName(), "Erase");

    // A label naming its buddy inside a composite control is hidden too; other labels stay.
    auto* composite = new QWidget;
    auto* buddyLabel = new QLabel(QStringLiteral("Rows"), composite);
    auto* plainLabel = new QLabel(QStringLiteral("px"), composite);
    buddyLabel->setBuddy(new QLineEdit(composite));
    std::unique_ptr<QWidget> other(kx::labelled(composite, QStringLiteral("Grid")));
    EXPECT_TRUE(buddyLabel->isHidden());
    EXPECT_FALSE(plainLabel->isHidden());
}

// Answers one key, like a loaded translation file would.
class OneEntryTranslator : public QTranslator {
public:
    // Any other key gets an empty string, which Qt's lookup treats as untranslated, so the source
    // text is used instead.
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) == "Localizable" && QByteArray(source) == "Margin")
            return QStringLiteral("Rand");
        return {};
    }
    bool isEmpty() const override { return false; }
};

TEST(LabelledView, CaptionsGoThroughTheTranslationLookup) {
    OneEntryTranslator translator;
    QCoreApplication::installTranslator(&translator);
    std::unique_ptr<QWidget> translated(kx::labelled(new QLineEdit, QStringLiteral("Margin")));
    std::unique_ptr<QWidget> untranslated(
        kx::labelled(new QLineEdit, QStringLiteral("Fill Colour")));
    // The translator is removed before the checks, so the captions must have been translated while
    // labelled() built them.
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(captionOf(translated.get())->text(), "Rand");
    EXPECT_EQ(captionOf(untranslated.get())->text(), "Fill Colour");
}

TEST(WideLabelledView, BuildsTheSameLayoutFromFreshContentEachTime) {
    int calls = 0;
    QLineEdit* last = nullptr;
    // The factory counts its calls and records the control it made last, so each body() can be
    // matched to its content.
    const kx::WideLabelledView view(QStringLiteral("Height"), [&] {
        ++calls;
        return last = new QLineEdit;
    });

    std::unique_ptr<QWidget> first(view.body());
    QLineEdit* firstContent = last;
    std::unique_ptr<QWidget> second(view.body());
    EXPECT_EQ(calls, 2);
    // Each body() call made a new control instead of reusing the first one.
    EXPECT_NE(firstContent, last);

    layOut(second.get());
    expectCaptionUnder(last, captionOf(second.get()));
    EXPECT_EQ(captionOf(second.get())->text(), "Height");
}

} // namespace
