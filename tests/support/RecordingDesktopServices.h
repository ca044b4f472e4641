#pragma once

#include "app/services/DesktopServices.h"

#include <QStringList>

// Records clipboard texts and opened addresses, applying the real rules.
class RecordingDesktopServices : public DesktopServices {
public:
    void copy(const QString &text) override { copies.append(text); }
    bool open(const QUrl &url) override
    {
        if (!isWebAddress(url) || noBrowser) {
            refused.append(url);
            return false;
        }
        opened.append(url);
        return true;
    }
    bool openMail(const QString &address) override
    {
        const QUrl link = mailLink(address);
        if (link.isEmpty())
            return false;
        opened.append(link);
        return true;
    }
    void bringToFront() override { ++fronted; }

    QString clipboard() const { return copies.isEmpty() ? QString() : copies.last(); }

    QStringList copies;
    QList<QUrl> opened;
    QList<QUrl> refused;
    int fronted = 0;
    // As on a computer where no browser can be started.
    bool noBrowser = false;
};
