#pragma once

#include "app/services/Updater.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class DesktopServices;

// Tells the host what an update check found, in a small window whose one
// action opens the download page. Automatic checks speak only when a newer
// version exists; checks the host asked for always answer.
class UpdateNotice : public QObject {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString body;
        bool offersDownload = false;

        bool operator==(const Texts &) const = default;
    };

    // What to show for a result; none when nothing should be shown.
    static std::optional<Texts> texts(const Updater::Result &result, bool userInitiated,
                                      const QString &currentVersion);

    UpdateNotice(Updater *updater, std::shared_ptr<DesktopServices> desktop, QString currentVersion,
                 QObject *parent = nullptr);
    ~UpdateNotice() override;

    // The window on screen, if any (for tests).
    QMessageBox *window() const { return m_box; }

    void show(const Updater::Result &result, bool userInitiated);

private:
    std::shared_ptr<DesktopServices> m_desktop;
    QString m_currentVersion;
    QPointer<QMessageBox> m_box;
};
