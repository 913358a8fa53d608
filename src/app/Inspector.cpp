#include "Inspector.h"

#include "FormSection.h"
#include "ImageEditView.h"
#include "OverlayTreeEdits.h"
#include "RatioEditView.h"
#include "SidebarMetrics.h"
#include "ViewModel.h"

#include <overlay/OverlayGen.h>
#include <platform/AppKit/SystemImage.h>
#include <platform/Foundation/UserDefaults.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vistrels {

namespace {

struct TabInfo {
    const char* title;
    const char* icon;
    const char* selectedIcon;
    const char* help;
};

const TabInfo tabs[2] = {
    {QT_TRANSLATE_NOOP("Inspector", "Image"), "doc", "doc.fill",
     QT_TRANSLATE_NOOP("Inspector", "Adjust document settings.")},
    {QT_TRANSLATE_NOOP("Inspector", "Frame Line"), "aspectratio", "aspectratio.fill",
     QT_TRANSLATE_NOOP("Inspector", "Adjust settings of the selected frame line.")},
};

// The height the frame-line form asks for, measured once a run on the form shown, else on one
// made for the purpose over an overlay of its own.
int frameLineFormHeight(const QWidget* shown) {
    static int measured = 0;
    if (measured == 0) {
        if (const auto* form = qobject_cast<const RatioEditView*>(shown)) {
            measured = form->sizeHint().height();
        } else {
            const overlay::AspectRatio ratio = overlay::AspectRatio::defaultRatio();
            overlay::OverlayGen scratch(1, 1, 0, pictor::Color::clear(), {ratio});
            const RatioEditView made(ratio, scratch);
            measured = made.sizeHint().height();
        }
    }
    return measured;
}

} // namespace

std::int64_t Inspector::tabSelection() {
    const auto& defaults = platform::UserDefaults::standard();
    return defaults.contains(tabKey) ? defaults.integer(tabKey) : 1;
}

void Inspector::setTabSelection(std::int64_t tab) {
    platform::UserDefaults::standard().setInteger(tabKey, tab);
}

Inspector::Inspector(ViewModel& overlayModel,
                     platform::Binding<std::optional<overlay::AspectRatio>> selection,
                     QWidget* parent)
    : QWidget(parent), overlayModel_(overlayModel), selection_(std::move(selection)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget;
    bar->setFixedHeight(barHeight);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addStretch();
    QAbstractButton* buttons[2];
    for (int i = 0; i < 2; ++i) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        button->setAccessibleName(tr(tabs[i].title));
        button->setToolTip(tr(tabs[i].help));
        const int tab = i + 1;
        connect(button, &QToolButton::clicked, this, [tab] { setTabSelection(tab); });
        barLayout->addWidget(button);
        buttons[i] = button;
    }
    barLayout->addStretch();
    imageTab_ = buttons[0];
    frameLineTab_ = buttons[1];
    layout->addWidget(bar);

    layout->addWidget(divider());

    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(scroll_, 1);
    setMinimumHeight(100);

    platform::UserDefaults::standard().observe(tabKey, this, [this] { rebuild(); });
    connect(&overlayModel_.overlay(), &overlay::OverlayGen::ratiosChanged, this,
            &Inspector::ratiosChanged);
    rebuild();
}

QSize Inspector::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    // The tab bar and divider as the layout has them, and the form in place of the scroll area.
    const QLayoutItem* scrollItem = layout()->itemAt(layout()->indexOf(scroll_));
    const int chrome = hint.height() - scrollItem->sizeHint().height();
    const int shown = content_ ? content_->sizeHint().height() : 0;
    const int form = 2 * scroll_->frameWidth() + std::max(shown, frameLineFormHeight(content_));
    hint.setHeight(std::max(hint.height(), chrome + form));
    return hint;
}

void Inspector::selectionChanged() {
    rebuild();
}

void Inspector::ratiosChanged() {
    // A frame-line form whose frame line has left the tree turns into the disabled form; a
    // disabled one whose selection came back into the tree turns live again.
    auto* form = qobject_cast<RatioEditView*>(content_);
    if (!form)
        return;
    const auto selected = selection_.get();
    const bool found = selected && isChild(overlayModel_.overlay(), selected->id);
    if (found == form->disabled())
        rebuild();
}

void Inspector::rebuild() {
    // The grid link lives with the frame-line form on screen: a form built again for another
    // selection keeps it, a form shown again after another tab starts with it off.
    const auto* shownForm = qobject_cast<RatioEditView*>(content_);
    const bool linkGridSettings = shownForm && shownForm->linkGridSettings();
    shownTab_ = tabSelection();
    updateTabButtons();

    QWidget* content = nullptr;
    if (shownTab_ == 1) {
        content = new ImageEditView(overlayModel_.overlay());
    } else if (shownTab_ == 2) {
        auto* form = new RatioEditView(selection_.get(), overlayModel_.overlay());
        form->setLinkGridSettings(linkGridSettings);
        content = form;
    } else {
        auto* text = new QLabel(tr("Invalid Tab: %1").arg(shownTab_));
        text->setAlignment(Qt::AlignCenter);
        content = text;
    }
    content_ = content;
    scroll_->setWidget(content); // deletes the previous content
}

void Inspector::updateTabButtons() {
    QAbstractButton* buttons[2] = {imageTab_, frameLineTab_};
    for (int i = 0; i < 2; ++i) {
        const bool selected = shownTab_ == i + 1;
        const QColor tint = selected ? palette().color(QPalette::Highlight)
                                     : palette().color(QPalette::PlaceholderText);
        buttons[i]->setIcon(platform::systemImage(
            QString::fromLatin1(selected ? tabs[i].selectedIcon : tabs[i].icon), tint));
        buttons[i]->setCheckable(true);
        buttons[i]->setChecked(selected);
    }
}

} // namespace vistrels
