/*
 * Builds the General pane on a SettingsForm: a startup card with the login-item switch, its
 * approval and error captions and the tray switch, then a read-only card listing keyboard
 * shortcuts. The login switch talks only to the injected LoginItemAccess. The tray switch writes
 * to the model, and showModel redraws it whenever the model signals menuBarShowsNextChanged. The
 * approval caption is worked out again at construction, on each show and after each login change.
 */
#include "ui/settings/GeneralSettings.h"

#include "app/AppModel.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/Style.h"
#include "ui/settings/SettingsForm.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

GeneralSettings::GeneralSettings(AppModel *model, LoginItemAccess loginItem, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_loginItem(std::move(loginItem))
{
    setObjectName(QStringLiteral("generalSettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(QStringLiteral("generalForm"), this);
    layout->addWidget(form);

    QVBoxLayout *rows = form->addSection(QStringLiteral("startupSection"));
    QWidget *card = rows->parentWidget();
    m_login = new QCheckBox(QStringLiteral("Open Brindaro at login"), card);
    m_login->setObjectName(QStringLiteral("loginSwitch"));
    // Read once: a change made elsewhere shows the next time the pane is made.
    m_login->setChecked(m_loginItem.isEnabled());
    connect(m_login, &QCheckBox::toggled, this, &GeneralSettings::applyLoginItem);
    rows->addWidget(m_login);
    m_approval = SettingsForm::caption(QStringLiteral("loginApproval"),
                                       QStringLiteral("Approve Brindaro in your desktop's autostart settings."),
                                       Style::orange(), card);
    rows->addWidget(m_approval);
    // Starts empty and hidden; only a failed set call gives it text.
    m_loginError = SettingsForm::caption(QStringLiteral("loginError"), QString(), Style::red(), card);
    m_loginError->hide();
    rows->addWidget(m_loginError);
    m_showsNext = new QCheckBox(QStringLiteral("Show next meeting in the tray"), card);
    m_showsNext->setObjectName(QStringLiteral("showsNextSwitch"));
    connect(m_showsNext, &QCheckBox::toggled, this, [this](bool on) {
        if (m_model)
            m_model->setMenuBarShowsNext(on);
    });
    rows->addWidget(m_showsNext);

    QVBoxLayout *keys = form->addSection(QStringLiteral("keyboardSection"), QStringLiteral("Keyboard"));
    const QList<std::pair<QString, QString>> shortcuts{
        {QStringLiteral("Quick Share (anywhere)"), CommandRegistry::globalShareLabel()},
        {QStringLiteral("Command palette"), CommandRegistry::shortcutLabel(Command::palette)},
        {QStringLiteral("Sections"), CommandRegistry::sectionShortcutsLabel()},
        {QStringLiteral("Refresh"), CommandRegistry::shortcutLabel(Command::refresh)},
    };
    // Numbers the value labels shortcut0 to shortcut3 in the order of the list above.
    int index = 0;
    for (const auto &[label, keysText] : shortcuts) {
        auto *value = new QLabel(keys->parentWidget());
        value->setObjectName(QStringLiteral("shortcut%1").arg(index++));
        value->setTextFormat(Qt::PlainText);
        value->setText(keysText);
        Style::setForeground(value, Style::secondaryText);
        keys->addLayout(SettingsForm::valueRow(label, value));
    }

    connect(model, &AppModel::menuBarShowsNextChanged, this, &GeneralSettings::showModel);
    showModel();
    showApproval();
}

void GeneralSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showApproval();
}

void GeneralSettings::applyLoginItem(bool on)
{
    // The text is cleared on success, so an earlier failure's message does not linger once a later
    // change works.
    const std::optional<QString> failure = m_loginItem.set(on);
    m_loginError->setText(failure.value_or(QString()));
    m_loginError->setVisible(failure.has_value());
    if (failure) {
        // Showing the real state is no host action: it must not switch the item again.
        const QSignalBlocker blocker(m_login);
        // After a failure the switch shows what isEnabled reports, which may still differ from
        // `on`.
        m_login->setChecked(m_loginItem.isEnabled());
    }
    showApproval();
}

void GeneralSettings::showModel()
{
    if (!m_model)
        return;
    // Blocked so that showing the model's value does not call setMenuBarShowsNext back and come
    // round again through menuBarShowsNextChanged.
    const QSignalBlocker blocker(m_showsNext);
    m_showsNext->setChecked(m_model->menuBarShowsNext());
}

void GeneralSettings::showApproval()
{
    // An empty needsApproval keeps the caption hidden instead of being called, since calling an
    // empty std::function throws.
    m_approval->setVisible(m_loginItem.needsApproval && m_loginItem.needsApproval());
}
