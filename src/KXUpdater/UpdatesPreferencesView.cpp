/*
 * Builds the updates settings tab and keeps its controls in step with the updater and the
 * include-betas default. Each control writes through its setting object on user input. Every
 * change, from the tab or elsewhere, reaches refresh, which reads all values afresh and sets the
 * controls with their signals blocked so that nothing is written back.
 */
#include "UpdatesPreferencesView.h"

#include "KeyObserver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kxupdater {

UpdatesPreferencesView::UpdatesPreferencesView(QWidget* parent)
    : UpdatesPreferencesView(platform::Updater::shared(), platform::Bundle::main(),
                             platform::UserDefaults::standard(), parent) {}

// Members are built in their header order. includeBetas passes this widget as owner, so its
// KeyObserver is destroyed with the view.
UpdatesPreferencesView::UpdatesPreferencesView(platform::Updater& updater,
                                               const platform::Bundle& bundle,
                                               platform::UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), updater(updater),
      updaterDelegate(std::make_shared<UpdaterDelegate>(bundle, defaults)),
      checkForUpdates(updater, keyPaths::automaticallyChecksForUpdates),
      updateFrequency(updater, keyPaths::updateCheckInterval), includeBetas(this, defaults),
      sendsSystemProfile(updater, keyPaths::sendsSystemProfile),
      automaticallyDownloadsUpdates(updater, keyPaths::automaticallyDownloadsUpdates),
      lastUpdateCheckDate(updater, keyPaths::lastUpdateCheckDate) {
    // The updater keeps the delegate until the next tab replaces it, so the choice of feed
    // holds for every check, also while the settings window is closed.
    updater.setDelegate(updaterDelegate);
    // The controls must exist before any signal is connected to refresh, which dereferences every
    // control pointer without a null check.
    buildBody();

    // A write through a setting signals twice, once from the updater's change signal and once from
    // setValue. One click can therefore run refresh twice, and the second run only sets the
    // controls to the same values.
    for (UpdaterObservable* observed : std::initializer_list<UpdaterObservable*>{
             checkForUpdates.storage.get(), updateFrequency.storage.get(),
             sendsSystemProfile.storage.get(), automaticallyDownloadsUpdates.storage.get(),
             lastUpdateCheckDate.storage.get()})
        connect(observed, &UpdaterObservable::objectWillChange, this,
                &UpdatesPreferencesView::refresh);
    // This is connected to backingValueChanged rather than objectWillChange because backingValue
    // is assigned between the two signals, so refresh would show the old choice.
    connect(&includeBetas.observer(), &KeyObserver::backingValueChanged, this,
            &UpdatesPreferencesView::refresh);
    // Fills the controls once, since no change signal has fired yet.
    refresh();
}

UpdatesPreferencesView::~UpdatesPreferencesView() = default;

QString UpdatesPreferencesView::lastCheckText() const {
    if (const std::optional<QDateTime> date = lastUpdateCheckDate.wrappedValue())
        return dateFormatter.string(*date);
    return tr("Never");
}

void UpdatesPreferencesView::buildBody() {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);

    auto* checking = new QHBoxLayout;
    checkForUpdatesToggle_ = new QCheckBox(tr("Check for Updates:"));
    checking->addWidget(checkForUpdatesToggle_);
    frequencyPicker_ = new QComboBox;
    // The item data are the intervals in seconds that the updater stores, matching
    // UpdateFrequency's raw values; refresh looks up the current interval by this data.
    frequencyPicker_->addItem(tr("Hourly"), 3600.0);
    frequencyPicker_->addItem(tr("Daily"), 86400.0);
    frequencyPicker_->addItem(tr("Weekly"), 604800.0);
    frequencyPicker_->setFixedWidth(100);
    checking->addWidget(frequencyPicker_);
    checking->addStretch(1);
    checkNowButton_ = new QPushButton(tr("Check Now…"));
    checking->addWidget(checkNowButton_);
    stack->addLayout(checking);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);

    auto* form = new QFormLayout;
    includeBetasToggle_ = new QCheckBox(tr("Include beta releases"));
    sendsSystemProfileToggle_ = new QCheckBox(tr("Send anonymous system information"));
    automaticallyDownloadsToggle_ = new QCheckBox(tr("Download updates automatically"));
    form->addRow(includeBetasToggle_);
    form->addRow(sendsSystemProfileToggle_);
    form->addRow(automaticallyDownloadsToggle_);
    stack->addLayout(form);

    auto* last = new QHBoxLayout;
    last->setContentsMargins(0, 8, 0, 0);
    last->addWidget(new QLabel(tr("Last check for updates:")));
    lastCheckLabel_ = new QLabel;
    last->addWidget(lastCheckLabel_);
    last->addStretch(1);
    stack->addLayout(last);

    setFixedWidth(600);

    connect(checkForUpdatesToggle_, &QCheckBox::toggled, this,
            [this](bool on) { checkForUpdates.setWrappedValue(on); });
    // activated fires only on a user's choice, not on setCurrentIndex from refresh. The stored
    // data becomes the new interval; for example, "Daily" writes 86400.
    connect(frequencyPicker_, &QComboBox::activated, this, [this](int index) {
        updateFrequency.setWrappedValue(frequencyPicker_->itemData(index).toDouble());
    });
    connect(checkNowButton_, &QPushButton::clicked, this,
            [this] { updater.checkForUpdates(this); });
    // This write goes to the user defaults, not the updater. The KeyObserver's observation reads
    // it back, and its signal triggers refresh.
    connect(includeBetasToggle_, &QCheckBox::toggled, this,
            [this](bool on) { includeBetas.setWrappedValue(on); });
    connect(sendsSystemProfileToggle_, &QCheckBox::toggled, this,
            [this](bool on) { sendsSystemProfile.setWrappedValue(on); });
    connect(automaticallyDownloadsToggle_, &QCheckBox::toggled, this,
            [this](bool on) { automaticallyDownloadsUpdates.setWrappedValue(on); });
}

void UpdatesPreferencesView::refresh() {
    // Read once and used both for the checkbox and to disable the interval picker while automatic
    // checks are off.
    const bool checking = checkForUpdates.wrappedValue();
    {
        // Without the blocker, setChecked would emit toggled and write the value straight back to
        // the updater.
        const QSignalBlocker block(checkForUpdatesToggle_);
        checkForUpdatesToggle_->setChecked(checking);
    }
    {
        // An interval of none of the entries selects none of them.
        const QSignalBlocker block(frequencyPicker_);
        // findData returns -1 for an interval outside the three entries, and index -1 clears the
        // selection.
        frequencyPicker_->setCurrentIndex(
            frequencyPicker_->findData(updateFrequency.wrappedValue()));
        frequencyPicker_->setEnabled(checking);
    }
    const std::pair<QCheckBox*, bool> toggles[] = {
        {includeBetasToggle_, includeBetas.wrappedValue()},
        {sendsSystemProfileToggle_, sendsSystemProfile.wrappedValue()},
        {automaticallyDownloadsToggle_, automaticallyDownloadsUpdates.wrappedValue()},
    };
    for (const auto& [toggle, value] : toggles) {
        const QSignalBlocker block(toggle);
        toggle->setChecked(value);
    }
    lastCheckLabel_->setText(lastCheckText());
}

} // namespace kxupdater
