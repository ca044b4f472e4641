#pragma once

#include "app/AppSection.h"

#include <QWidget>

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

    // Bookings counts the upcoming bookings, Today today's; every other section 0 (no badge).
    static int badge(AppSection section, qsizetype upcoming, qsizetype today);
    // "Shortcut Ctrl+N" for the section's position.
    static QString accessibilityHint(AppSection section);

    QListWidget *sectionList() const { return m_list; }
    void refresh();

private:
    void rebuildShareLinks();
    void selectCurrent();

    AppModel *m_model;
    QListWidget *m_list;
    QWidget *m_shareLinks;
    QVBoxLayout *m_shareLayout;
    AccountFooter *m_footer;
    QTimer *m_pending;
};
