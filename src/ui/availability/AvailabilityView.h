#pragma once

#include "ui/components/ViewRefresh.h"

#include "core/models/DayAvailability.h"
#include "ui/availability/AvailabilityLogic.h"

#include <QWidget>

class AppModel;
class CommandRegistry;
class EmptyState;
class Presence;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class RulesForm;
class SkeletonList;
class WeekGrid;

// The Availability page: a sentence of weekdays and hours, the week grid and
// the booking rules, all editing the model's draft settings. Built once; a new
// draft updates only what differs.
class AvailabilityView : public QWidget {
    Q_OBJECT
public:
    using Mode = AvailabilityLogic::Mode;

    // `commands` may be null (Ctrl+Return then has no action to run).
    AvailabilityView(AppModel *model, CommandRegistry *commands = nullptr, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    QList<DayAvailability> sentencePreview() const { return m_preview; }
    // Replaces the weekdays the sentence names; nothing while it names none.
    void applyNL();
    // Brings the page up to the model.
    void refresh();

private:
    void setMode(Mode mode);
    void sentenceEdited(const QString &text);
    void updateSaving();

    AppModel *m_model;
    Mode m_mode = Mode::hours;
    QList<DayAvailability> m_preview;
    ViewRefresh *m_pending;

    SkeletonList *m_placeholder;
    EmptyState *m_signedOut;
    QScrollArea *m_editor;
    QLineEdit *m_sentence;
    QPushButton *m_apply;
    QLabel *m_previewLine;
    Presence *m_previewShown;
    QButtonGroup *m_modes;
    QLabel *m_total;
    QProgressBar *m_saving;
    QLabel *m_caption;
    WeekGrid *m_grid;
    RulesForm *m_rules;
};
