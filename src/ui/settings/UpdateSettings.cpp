/*
 * Builds the Updates pane: a selectable version label from the build info, a checkbox for
 * automatic checks, a button that checks now, a caption with the time of the last check, and a
 * note whose text depends on whether the updater has a release feed. Clicks and toggles go
 * straight to the updater. The updater's signals, each show of the pane and the end of the
 * constructor all run showUpdater, which reads the updater's state back into the controls. The
 * updater is held in a QPointer, so once it is destroyed every control falls back to disabled,
 * unchecked or hidden.
 */
#include "ui/settings/UpdateSettings.h"

#include "app/services/Updater.h"
#include "core/BuildInfo.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsLogic.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// An empty build string becomes no value at all, so versionText never receives an empty text.
std::optional<QString> buildValue(const char *value)
{
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

UpdateSettings::UpdateSettings(Updater *updater, QWidget *parent)
    : QWidget(parent)
    , m_updater(updater)
{
    setObjectName(QStringLiteral("updateSettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(QStringLiteral("updateForm"), this);
    layout->addWidget(form);

    QVBoxLayout *rows = form->addSection(QStringLiteral("updatesSection"));
    QWidget *card = rows->parentWidget();
    auto *version = new QLabel(card);
    version->setObjectName(QStringLiteral("versionValue"));
    version->setTextFormat(Qt::PlainText);
    version->setText(SettingsLogic::versionText(buildValue(BuildInfo::version), buildValue(BuildInfo::build)));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addLayout(SettingsForm::valueRow(QStringLiteral("Version"), version));
    m_automatic = new QCheckBox(QStringLiteral("Automatically check for updates"), card);
    m_automatic->setObjectName(QStringLiteral("automaticSwitch"));
    // The guard covers a null updater, and an updater destroyed after the pane was built.
    connect(m_automatic, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updater)
            m_updater->setAutomatic(on);
    });
    rows->addWidget(m_automatic);
    auto *checkRow = new QHBoxLayout;
    m_check = new QPushButton(QStringLiteral("Check for Updates…"), card);
    m_check->setObjectName(QStringLiteral("checkForUpdates"));
    connect(m_check, &QPushButton::clicked, this, [this] {
        if (m_updater)
            m_updater->check();
    });
    // Starts empty; showUpdater fills it in and decides whether it shows.
    m_lastCheck = SettingsForm::caption(QStringLiteral("lastChecked"), QString(), QColor(), card);
    // Kept on one line so that it stays at the right end of the button's row.
    m_lastCheck->setWordWrap(false);
    checkRow->addWidget(m_check);
    checkRow->addStretch(1);
    checkRow->addWidget(m_lastCheck);
    rows->addLayout(checkRow);

    // A build without a release feed is updated with the system's packages:
    // no check to offer, and no switch that would do nothing.
    const bool offered = updater && updater->hasFeed();
    m_automatic->setVisible(offered);
    m_check->setVisible(offered);
    QVBoxLayout *about = form->addSection(QStringLiteral("updateNoteSection"));
    about->addWidget(SettingsForm::caption(
        QStringLiteral("updateNote"),
        offered ? QStringLiteral("Brindaro looks for a newer version in its release feed and opens the download page "
                                 "for you. It never downloads or installs anything by itself.")
                : QStringLiteral("Updates to Brindaro come with your system's software updates."),
        QColor(), about->parentWidget()));

    // Without an updater nothing calls showUpdater except the constructor and showEvent.
    if (updater) {
        connect(updater, &Updater::canCheckChanged, this, &UpdateSettings::showUpdater);
        connect(updater, &Updater::automaticChanged, this, &UpdateSettings::showUpdater);
        connect(updater, &Updater::checked, this, &UpdateSettings::showUpdater);
    }
    showUpdater();
}

void UpdateSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The relative text is worked out when the pane is drawn.
    showUpdater();
}

void UpdateSettings::showUpdater()
{
    m_check->setEnabled(m_updater && m_updater->canCheck());
    // Enabled whenever an updater exists, even one without a feed; without a feed the switch is
    // hidden anyway.
    m_automatic->setEnabled(m_updater);
    {
        // setChecked emits toggled, which would write the value just read back into the updater.
        // The blocker holds that signal until the end of this scope.
        const QSignalBlocker blocker(m_automatic);
        m_automatic->setChecked(m_updater && m_updater->automatic());
    }
    // Without a feed there is no last check to report, even if the updater has one stored.
    const std::optional<QDateTime> last = m_updater && m_updater->hasFeed() ? m_updater->lastCheck() : std::nullopt;
    const QString text = last ? SettingsLogic::lastCheckedText(*last, QDateTime::currentDateTimeUtc()) : QString();
    // Skips setText when nothing changed, so a signal that changes nothing here also lays nothing
    // out again.
    if (m_lastCheck->text() != text)
        m_lastCheck->setText(text);
    m_lastCheck->setVisible(last.has_value());
}
