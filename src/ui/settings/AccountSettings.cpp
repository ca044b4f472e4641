#include "ui/settings/AccountSettings.h"

#include "app/AppModel.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Confirmation.h"
#include "ui/components/ServiceText.h"
#include "ui/components/Style.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsLogic.h"
#include "ui/shared/SignInPanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

AccountSettings::AccountSettings(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("accountSettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new SettingsForm(QStringLiteral("accountForm"), this);
    layout->addWidget(m_form);

    m_panelRows = m_form->addSection(QStringLiteral("signInSection"), QStringLiteral("Account"));

    QVBoxLayout *rows = m_form->addSection(QStringLiteral("signedInSection"), QStringLiteral("Signed in"));
    QWidget *card = rows->parentWidget();
    m_name = valueLabel(QStringLiteral("accountName"), card);
    rows->addLayout(SettingsForm::valueRow(QStringLiteral("Name"), m_name));
    m_email = valueLabel(QStringLiteral("accountEmail"), card);
    rows->addLayout(SettingsForm::valueRow(QStringLiteral("Email"), m_email));
    m_page = new QPushButton(card);
    m_page->setObjectName(QStringLiteral("bookingPageLink"));
    m_page->setFlat(true);
    m_page->setCursor(Qt::PointingHandCursor);
    AccessibleRole::makeLink(m_page);
    connect(m_page, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->desktop().open(m_pageURL);
    });
    rows->addLayout(SettingsForm::valueRow(QStringLiteral("Booking page"), m_page));
    auto *actions = new QHBoxLayout;
    auto *dashboard = new QPushButton(QStringLiteral("Web Dashboard"), card);
    dashboard->setObjectName(QStringLiteral("webDashboard"));
    connect(dashboard, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->desktop().open(SettingsLogic::dashboard(m_model->baseURL()));
    });
    m_signOut = new QPushButton(QStringLiteral("Sign Out…"), card);
    m_signOut->setObjectName(QStringLiteral("signOut"));
    connect(m_signOut, &QPushButton::clicked, this, &AccountSettings::confirmSignOut);
    actions->addWidget(dashboard);
    actions->addStretch(1);
    actions->addWidget(m_signOut);
    rows->addLayout(actions);

    QVBoxLayout *server = m_form->addSection(QStringLiteral("serverSection"), QStringLiteral("Server"));
    card = server->parentWidget();
    m_server = new QLineEdit(card);
    m_server->setObjectName(QStringLiteral("serverField"));
    m_server->setClearButtonEnabled(true);
    auto *serverRow = SettingsForm::valueRow(QStringLiteral("Server URL"), m_server);
    serverRow->setStretchFactor(m_server, 3);
    server->addLayout(serverRow);
    // Every edit is the stored address at once; Return only adds a refresh now.
    connect(m_server, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setServerURL(text);
    });
    connect(m_server, &QLineEdit::returnPressed, this, [this] {
        if (m_model)
            m_model->refreshInBackground(false);
    });
    m_serverCaption = SettingsForm::caption(QStringLiteral("serverCaption"), QString(), Style::orange(), card);
    server->addWidget(m_serverCaption);
    server->addWidget(SettingsForm::caption(
        QStringLiteral("keyringCaption"),
        QStringLiteral("Your token is stored in the system keyring. Saved data is cached for offline use."), QColor(),
        card));

    connect(model, &AppModel::snapshotChanged, this, &AccountSettings::showModel);
    connect(model, &AppModel::serverURLChanged, this, &AccountSettings::showModel);
    connect(model, &AppModel::accountLoadingChanged, this, &AccountSettings::showModel);
    colourTexts();
    showModel();
}

void AccountSettings::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A light or dark palette needs its own shade of red and blue.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        colourTexts();
}

void AccountSettings::colourTexts()
{
    // Each is read on what lies behind it: the link on the card, the red on the
    // button's face, which the style paints up to half again lighter than the
    // palette's button colour.
    // No link while the page is not known: plain text, not a link that does nothing.
    const QColor page = m_page->isEnabled() ? Style::linkText(this) : Style::secondaryText(this);
    Style::setForeground(m_page, Style::readableOn(page, Style::secondaryBackground(this)));
    Style::setForeground(m_signOut, Style::readableOn(Style::destructiveText(this),
                                                      palette().color(QPalette::Button).lighter(150)));
}

void AccountSettings::showModel()
{
    if (!m_model)
        return;
    // Which section shows follows the account and whether one is on its way:
    // an expired sign-in over a cached account keeps the rows (the main window
    // offers signing in again), a sign-in that succeeded offers no second one,
    // and an edit of the address never adds a section above the field.
    const SettingsLogic::AccountSection shown =
        SettingsLogic::accountSection(m_model->account(), m_model->accountLoading());
    const bool signedIn = !shown.signIn;

    QWidget *panelSection = m_form->section(QStringLiteral("signInSection"));
    if (!signedIn && !m_panel) {
        // A panel coming back starts afresh: an earlier one may still show "Signed in".
        m_panel = new SignInPanel(m_model, panelSection);
        m_panelRows->addWidget(m_panel);
    } else if (signedIn && m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    panelSection->setVisible(!signedIn);
    m_form->section(QStringLiteral("signedInSection"))->setVisible(signedIn);
    if (signedIn)
        showAccount(shown);
    showServer();
}

void AccountSettings::showAccount(const SettingsLogic::AccountSection &shown)
{
    setTextIfChanged(m_name, shown.name);
    setTextIfChanged(m_email, shown.email);
    // Until the account answers its page is not known: the former one's is not offered.
    const QString link = shown.pageKnown ? m_model->pageLink() : QStringLiteral("Loading\u2026");
    const QString text = ServiceText::escapedMnemonic(link);
    if (m_page->text() != text) {
        m_page->setText(text);
        m_page->setAccessibleName(link);
    }
    if (m_page->isEnabled() != shown.pageKnown) {
        m_page->setEnabled(shown.pageKnown);
        m_page->setCursor(shown.pageKnown ? Qt::PointingHandCursor : Qt::ArrowCursor);
        colourTexts();
    }
    m_pageURL = shown.pageKnown ? SettingsLogic::bookingPage(link, m_model->baseURL()) : QUrl();
}

void AccountSettings::showServer()
{
    const QString stored = m_model->serverURL();
    if (m_server->text() != stored) {
        const QSignalBlocker blocker(m_server);
        m_server->setText(stored);
    }
    const std::optional<QString> caption = SettingsLogic::serverCaption(stored, m_model->baseURL());
    setTextIfChanged(m_serverCaption, caption.value_or(QString()));
    m_serverCaption->setVisible(caption.has_value());
}

QString AccountSettings::signOutDetail() const
{
    QStringList detail{
        QStringLiteral("Your booking page keeps working. You can revoke this computer's token in the web dashboard.")};
    // What sign-out lets go: the host hears it before, not after.
    if (m_model)
        detail += m_model->signOutLosses();
    return detail.join(QLatin1Char(' '));
}

void AccountSettings::confirmSignOut()
{
    if (m_confirm)
        return;
    QMessageBox *box = Confirmation::make({QStringLiteral("Sign Out"),
                                           QStringLiteral("Sign out of Brindaro on this computer?"), signOutDetail(),
                                           QStringLiteral("Sign Out"), QStringLiteral("Cancel")},
                                          this);
    // What would be let go can change while the question is open: it says what pressing it does now.
    connect(m_model, &AppModel::signOutLossesChanged, box, [this, box] {
        const QString detail = signOutDetail();
        if (box->informativeText() != detail)
            box->setInformativeText(detail);
    });
    box->setObjectName(QStringLiteral("signOutConfirmation"));
    QPushButton *confirm = Confirmation::destroyButton(box);
    confirm->setObjectName(QStringLiteral("confirmSignOut"));
    connect(confirm, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->signOut();
    });
    m_confirm = box;
    box->open();
}
