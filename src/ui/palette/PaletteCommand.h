#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// One entry of the command palette's table.
struct PaletteCommand {
    // Drawn afresh for every entry of every build; never reused.
    quint64 id = 0;
    QString title;
    QString subtitle;
    QString symbol;
    std::function<void()> run;
    // Booking entries: the start, which becomes the subtitle only for a row that is
    // shown, so a keystroke does not format two hundred dates.
    QDateTime start;
};
