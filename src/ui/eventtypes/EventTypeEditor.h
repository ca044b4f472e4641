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

// The form of one event type. It edits its own copy, and every change of the
// copy by the host replaces the type with the same id in the draft; filling
// the controls never counts as a change.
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
    void editSlug(const QString &typed);

    AppModel *m_model;
    EventType m_t;

    ColorSwatch *m_colorButton;
    QLineEdit *m_title;
    QCheckBox *m_active;
    QList<ColorSwatch *> m_swatches;
    QPlainTextEdit *m_description;
    QLabel *m_prefix;
    QLineEdit *m_slug;
    // What the slug field shows: the slug, or the slug and the hyphen just typed.
    QString m_slugShown;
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
