#pragma once

#include <platform/Foundation/Bundle.h>
#include <platform/Foundation/UserDefaults.h>

#include <QIcon>
#include <QWidget>

class QCheckBox;

namespace platform {
class Updater;
}

namespace kxupdater {

// A settings pane that switches the updater's feed itself: while it is on screen it follows the
// include-betas choice and sets the feed to the release or beta appcast on the maker's update
// host. The application uses the updates tab and its delegate instead.
class UpdatesViewController : public QWidget {
    Q_OBJECT
public:
    static inline const QString preferencePaneIdentifier = QStringLiteral("updates");
    static inline const QString preferencePaneTitle = QStringLiteral("Updates");
    static QIcon toolbarItemIcon();

    explicit UpdatesViewController(QWidget* parent = nullptr);
    UpdatesViewController(platform::Updater& updater, const platform::Bundle& bundle,
                          platform::UserDefaults& defaults, QWidget* parent = nullptr);

    QCheckBox* includeBetasToggle() const { return includeBetasToggle_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void includeBetaReleasesChanged();

    platform::Updater& updater_;
    platform::Bundle bundle_;
    platform::UserDefaults& defaults_;
    QCheckBox* includeBetasToggle_;
    QMetaObject::Connection includeBetaReleasesObserver;
};

} // namespace kxupdater
