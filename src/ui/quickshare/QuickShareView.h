#pragma once

#include "ui/components/KeyedChildren.h"
#include "ui/quickshare/QuickShareLogic.h"

#include <QList>
#include <QWidget>

#include <functional>

class AppModel;
class CommandRegistry;
class FlowChips;
class Presence;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QuickShareState;

// The window "share": choose a type, pick up to three open times of the next
// days, preview the text and copy it or the type's link.
class QuickShareView : public QWidget {
    Q_OBJECT
public:
    QuickShareView(AppModel *model, CommandRegistry *commands, QWidget *parent = nullptr);
    ~QuickShareView() override;

    QuickShareState *state() const { return m_state; }
    // The system alert sound of a refused pick; tests listen here.
    void setAlertSound(std::function<void()> alert) { m_alert = std::move(alert); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildErrorPage();
    void fillTypes();
    void showTypeSlug();
    void showContent();
    void showDays();
    void orderTabs();
    void showPicked();
    void showLink();

    AppModel *m_model;
    QuickShareState *m_state;
    std::function<void()> m_alert;

    QComboBox *m_picker;
    QStackedWidget *m_content;
    QWidget *m_placeholder;
    QWidget *m_errorPage;
    QLabel *m_errorText;
    QWidget *m_empty;
    QWidget *m_daysPage;
    QVBoxLayout *m_daysLayout;
    KeyedChildren<QDate, QWidget> m_sections; // by day
    QLabel *m_preview;
    Presence *m_previewShown;
    QPushButton *m_suggest;
    QPushButton *m_copyLink;
    QPushButton *m_copyTimes;
};
