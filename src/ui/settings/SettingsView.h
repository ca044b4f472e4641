#pragma once

#include "app/BannerState.h"
#include "ui/settings/SettingsServices.h"

#include <QList>
#include <QWidget>

#include <functional>

class AppModel;
class BannerStack;
class QButtonGroup;
class QStackedWidget;

// The settings window: General, Account, Calendar, Notifications, Updates and About.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(AppModel *model, const SettingsServices &services, QWidget *parent = nullptr);

    static constexpr QSize windowSize{520, 400};

    // The panes, shown one at a time by the tab buttons along the top.
    int count() const;
    int currentIndex() const;
    QString title(int index) const;
    void select(int index);

protected:
    // Tab goes by the screen: the tabs, the banners, then the pane.
    bool focusNextPrevChild(bool next) override;

private:
    void buildPane(int index);
    // Of `entries`, those about the host's own settings and account.
    static QList<BannerState::Entry> ownEntries(const QList<BannerState::Entry> &entries);

    BannerStack *m_banners;
    QButtonGroup *m_buttons;
    QStackedWidget *m_panes;
    // What makes each pane not shown yet; empty once made.
    QList<std::function<QWidget *(QWidget *)>> m_makers;
};
