#pragma once

#include "DateFormatter.h"
#include "KXIncludeBetas.h"
#include "UpdaterDelegate.h"
#include "UpdaterSetting.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kxupdater {

// The updates tab of the settings window: automatic checks and their interval, a check now,
// the beta channel, the system profile, automatic downloads and the date of the last check.
// Making the tab makes a new UpdaterDelegate and installs it as the updater's delegate.
class UpdatesPreferencesView : public QWidget {
    Q_OBJECT
public:
    // On the program's one updater, its main bundle and the standard user defaults.
    explicit UpdatesPreferencesView(QWidget* parent = nullptr);
    UpdatesPreferencesView(platform::Updater& updater, const platform::Bundle& bundle,
                           platform::UserDefaults& defaults, QWidget* parent = nullptr);
    ~UpdatesPreferencesView() override;

    platform::Updater& updater;
    const std::shared_ptr<UpdaterDelegate> updaterDelegate;
    UpdaterSetting<bool> checkForUpdates;
    UpdaterSetting<double> updateFrequency;
    KXIncludeBetas includeBetas;
    UpdaterSetting<bool> sendsSystemProfile;
    UpdaterSetting<bool> automaticallyDownloadsUpdates;
    UpdaterValue<std::optional<QDateTime>> lastUpdateCheckDate;
    DateFormatter dateFormatter;

    // "Never" before the first check, else the date of the last one.
    QString lastCheckText() const;

    QCheckBox* checkForUpdatesToggle() const { return checkForUpdatesToggle_; }
    QComboBox* frequencyPicker() const { return frequencyPicker_; }
    QPushButton* checkNowButton() const { return checkNowButton_; }
    QCheckBox* includeBetasToggle() const { return includeBetasToggle_; }
    QCheckBox* sendsSystemProfileToggle() const { return sendsSystemProfileToggle_; }
    QCheckBox* automaticallyDownloadsToggle() const { return automaticallyDownloadsToggle_; }
    QLabel* lastCheckLabel() const { return lastCheckLabel_; }

private:
    void buildBody();
    // Shows the current values; runs whenever one of them changes.
    void refresh();

    QCheckBox* checkForUpdatesToggle_ = nullptr;
    QComboBox* frequencyPicker_ = nullptr;
    QPushButton* checkNowButton_ = nullptr;
    QCheckBox* includeBetasToggle_ = nullptr;
    QCheckBox* sendsSystemProfileToggle_ = nullptr;
    QCheckBox* automaticallyDownloadsToggle_ = nullptr;
    QLabel* lastCheckLabel_ = nullptr;
};

} // namespace kxupdater
