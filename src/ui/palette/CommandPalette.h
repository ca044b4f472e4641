#pragma once

#include "core/models/Booking.h"
#include "ui/palette/PaletteCommand.h"

#include <QList>
#include <QWidget>

class AppModel;
class CommandRegistry;
class PaletteRow;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class QVariantAnimation;

// The command palette: a panel near the top of the window's content with a
// search field and up to twelve matching commands. It fills the area it is
// given; a click outside the panel, Escape or running a command closes it.
//
// Return and a click run the entry on screen. The table can change under the
// palette (a refresh, the minute tick) before the list is redrawn; the entry
// the host chose is the one shown, not whatever the new table holds there.
class CommandPalette : public QWidget {
    Q_OBJECT
public:
    CommandPalette(AppModel *model, CommandRegistry *commands, QWidget *parent = nullptr);

    QString query() const;
    int index() const { return m_index; }
    // The rows on screen.
    const QList<PaletteCommand> &results() const { return m_results; }
    QWidget *panel() const { return m_panel; }

    // Runs the shown entry at `position` after closing; nothing for a position
    // outside the shown rows.
    void run(int position);
    // Clears the flag that shows the palette, then the query.
    void close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab go round the field and the shown rows, never below the backdrop.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void render();
    void select(int index);
    void placePanel();
    void scrollToSelection();

    AppModel *m_model;
    CommandRegistry *m_commands;
    QWidget *m_panel;
    QLineEdit *m_field;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QList<PaletteRow *> m_rows;
    QLabel *m_empty;
    QTimer *m_redraw;
    QVariantAnimation *m_scrolling;
    QList<Booking> m_latest;
    bool m_latestStale = true;
    QList<PaletteCommand> m_results;
    int m_index = 0;
    bool m_closed = false;
};
