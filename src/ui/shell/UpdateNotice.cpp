/*
 * Turns an update check's result into message text and shows it in a box. texts decides what to
 * say: a newer version always gets a notice with a download button, while up-to-date and failed
 * results speak only when the check was user-initiated. show runs on the updater's checked signal
 * and keeps at most one box, tracked by a QPointer that reads null once a closed box deletes
 * itself.
 */
#include "ui/shell/UpdateNotice.h"

#include "app/services/DesktopServices.h"

#include <QMessageBox>
#include <QPushButton>

std::optional<UpdateNotice::Texts> UpdateNotice::texts(const Updater::Result &result, bool userInitiated,
                                                       const QString &currentVersion)
{
    using Kind = Updater::Result::Kind;
    switch (result.kind) {
    case Kind::available:
        return Texts{tr("A new version of Brindaro is available"),
                     tr("Brindaro %1 is out; you have %2. Its download page has the new version.")
                         .arg(result.version, currentVersion),
                     true};
    case Kind::upToDate:
        if (!userInitiated)
            return std::nullopt;
        return Texts{tr("You're up to date"), tr("Brindaro %1 is the newest version.").arg(currentVersion), false};
    case Kind::failed:
        if (!userInitiated)
            return std::nullopt;
        return Texts{tr("Couldn't check for updates"), result.message, false};
    }
    // Reached only for a kind outside the three handled cases.
    return std::nullopt;
}

UpdateNotice::UpdateNotice(Updater *updater, std::shared_ptr<DesktopServices> desktop, QString currentVersion,
                           QObject *parent)
    : QObject(parent), m_desktop(std::move(desktop)), m_currentVersion(std::move(currentVersion))
{
    connect(updater, &Updater::checked, this, &UpdateNotice::show);
}

UpdateNotice::~UpdateNotice()
{
    // The box has no parent, so it is deleted here. If it was already closed, the QPointer is null
    // and nothing happens.
    delete m_box;
}

void UpdateNotice::show(const Updater::Result &result, bool userInitiated)
{
    const std::optional<Texts> shown = texts(result, userInitiated, m_currentVersion);
    if (!shown)
        return;
    // One window at a time: a newer answer replaces the one on screen.
    if (m_box)
        m_box->deleteLater();
    auto *box = new QMessageBox;
    box->setIcon(QMessageBox::Information);
    box->setObjectName(QStringLiteral("updateNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(shown->title);
    // The version and any failure text come from outside: never rich text.
    box->setTextFormat(Qt::PlainText);
    // The body follows the title after a blank line, all in plain text.
    box->setText(shown->title + QStringLiteral("\n\n") + shown->body);
    if (shown->offersDownload) {
        QPushButton *download = box->addButton(tr("Open Download Page"), QMessageBox::AcceptRole);
        download->setObjectName(QStringLiteral("openDownload"));
        box->addButton(tr("Later"), QMessageBox::RejectRole);
        // The URL is copied into the lambda, so a later click opens this result's page after the
        // result itself is gone.
        const QUrl page = result.downloadUrl;
        connect(download, &QPushButton::clicked, this, [this, page] { m_desktop->open(page); });
    } else {
        box->addButton(QMessageBox::Ok);
    }
    m_box = box;
    box->open();
}
