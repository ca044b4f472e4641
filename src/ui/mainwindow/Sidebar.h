#pragma once

#include "ui/components/KeyedChildren.h"
#include "ui/components/ViewRefresh.h"

#include "app/AppSection.h"

#include "core/models/EventType.h"

#include <QWidget>

#include <optional>

class AppModel;
class AccountFooter;
class QListWidget;
class QTimer;
class QVBoxLayout;

// The section list with count badges, one copy button per active event type, and the account footer.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    explicit Sidebar(AppModel *model, QWidget *parent = nullptr);

    // "Shortcut Ctrl+N" for the section's position.
    static QString accessibilityHint(AppSection section);

    // What a share-link row shows.
    struct ShareLink {
        EventType type;
        QString link;
        // The link copies: the account in use is known.
        bool enabled = true;
        bool operator==(const ShareLink &) const = default;
    };

    QListWidget *sectionList() const { return m_list; }
    // Brings badges, selection and share links up to the model; rows that did not change stay untouched.
    void refresh();

private:
    void updateShareLinks(const QList<ShareLink> &links);
    void selectCurrent();

    AppModel *m_model;
    QListWidget *m_list;
    QWidget *m_shareLinks;
    QVBoxLayout *m_shareLayout;
    std::optional<QList<ShareLink>> m_shownLinks;
    // After the header at position 0.
    KeyedChildren<QString, QWidget> m_shareRows{m_shareLayout, 1};
    AccountFooter *m_footer;
    ViewRefresh *m_pending;
};

// The share-link rows for the model's active event types, in their order.
QList<Sidebar::ShareLink> sidebarShareLinks(const AppModel &model);
