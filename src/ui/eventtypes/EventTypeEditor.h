#pragma once

#include "core/models/EventType.h"

#include <QList>
#include <QScrollArea>

#include <functional>

class AppModel;
class BufferPreview;
class ColorSwatch;
class ElidedLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// The form of one event type. It shows its own copy, which follows the
// type in the draft (where the host's changes not yet saved stay on top of
// the service's newer values); a change by the host makes only the fields it
// changed on that type. Filling the controls never counts as a change.
class EventTypeEditor : public QScrollArea {
    Q_OBJECT
public:
    EventTypeEditor(AppModel *model, const EventType &type, QWidget *parent = nullptr);

    QString typeId() const { return m_t.id; }
    const EventType &edited() const { return m_t; }

    void addQuestion();

private:
    void change(const std::function<void(EventType &)> &edit);
    void display();
    void displayQuestions();
    void showHandle();
    void fitDescription();
    void pickColor();
    void editTitle(const QString &text);
    void editSlug(const QString &typed);
    // The types the edited one must stand apart from: the draft's, else the service's.
    QList<EventType> types() const;
    // What a field keeps on the type while its text is refused: the
    // service's value, or where the service has no such type yet, the value
    // from before the host began typing (`before`).
    QString keptValue(QString EventType::*field, const QString &before) const;
    void showProblems();
    void followTypes();
    void sendHeldSlug();

    AppModel *m_model;
    EventType m_t;
    // What the title and the slug were when the host began typing in them; none between runs.
    std::optional<QString> m_titleBefore;
    std::optional<QString> m_slugBefore;

    ColorSwatch *m_colorButton;
    QLineEdit *m_title;
    QLabel *m_titleProblem;
    QCheckBox *m_active;
    QList<ColorSwatch *> m_swatches;
    QPlainTextEdit *m_description;
    QLabel *m_prefix;
    QLineEdit *m_slug;
    // What the slug field shows: the slug, or the slug and the hyphen just typed.
    QString m_slugShown;
    // The field holds a slug refused for being another type's; the type keeps its last good one.
    bool m_slugHeld = false;
    QLabel *m_slugProblem;
    ElidedLabel *m_link;
    QComboBox *m_duration;
    QLabel *m_beforeLabel;
    QSpinBox *m_before;
    QLabel *m_afterLabel;
    QSpinBox *m_after;
    BufferPreview *m_preview;
    QComboBox *m_location;
    QLineEdit *m_detail;
    QLabel *m_note;
    QVBoxLayout *m_questionList;
    QList<QWidget *> m_questionRows;
    QLineEdit *m_newQuestion;
    QPushButton *m_addQuestion;
};
