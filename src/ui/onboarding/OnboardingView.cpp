/*
 * Builds the four-step welcome guide as a stack of pages under the app icon, with step dots, Back
 * and Continue beneath. goBack and advance move m_step, and showStep brings the stack, the dots
 * and the buttons into line with it, so the stack's page order must match the step numbers.
 * showAccount follows the model's snapshot signal and swaps the sign-in panel for a signed-in
 * line. The notification switch mirrors the notification service through coroutines run in m_work,
 * and the login switch is re-read from the login item after every change.
 */
#include "ui/onboarding/OnboardingView.h"

#include "app/AppModel.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AppIcon.h"
#include "ui/components/Decorative.h"
#include "ui/components/Icons.h"
#include "ui/components/Presence.h"
#include "ui/components/Style.h"
#include "ui/onboarding/StepDots.h"
#include "ui/onboarding/WrappingCheckBox.h"
#include "ui/shared/SignInPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Every guide label goes through here. Plain text shows an account email or a shortcut label as
// given rather than reading it as markup. Word wrap starts on, and callers switch it off for short
// lines.
QLabel *text(const QString &name, const QString &value, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(value);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// Bold in the given font and centred across the page. The welcome step passes the large title font
// and the later steps the plain title font.
QLabel *title(const QString &value, const QFont &font, QWidget *parent)
{
    QLabel *label = text(QStringLiteral("stepTitle"), value, Style::weighted(font, QFont::Bold), parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// A page of the stack: its members centred, at most 440 wide.
QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    // No margins of its own, because the view's outer layout already adds 32 on each side.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    page->setMaximumWidth(440);
    return layout;
}

// Without a tone, the symbol and the text wear the palette's own text colour.
QWidget *symbolLine(const QString &symbol, const QString &value, const Style::Tone &tone, const QString &name,
                    QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *icon = new QLabel(line);
    Decorative::mark(icon);
    // The icon is drawn 3 points larger than the callout font the text uses.
    if (tone)
        Icons::apply(icon, symbol, Style::callout().pointSizeF() + 3, tone);
    else
        Icons::apply(icon, symbol, Style::callout().pointSizeF() + 3);
    // Top-aligned so that a wrapped label keeps the symbol beside its first line.
    row->addWidget(icon, 0, Qt::AlignTop);
    QLabel *label = text(name, value, Style::callout(), line);
    if (tone)
        Style::setForeground(label, tone);
    // Stretch 1 gives the text all the width the icon leaves.
    row->addWidget(label, 1);
    return line;
}

} // namespace

OnboardingView::OnboardingView(AppModel *model, const SettingsServices &services, CommandRegistry *commands,
                               QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_services(services)
{
    setObjectName(QStringLiteral("onboardingView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(18);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("appIcon"));
    Decorative::mark(icon);
    // The pixmap is requested at the screen's device pixel ratio so the 84-point icon stays sharp
    // on high-density displays. scaledContents fits it to the fixed 84 by 84 label.
    icon->setPixmap(AppIcon::icon().pixmap(QSize(84, 84), devicePixelRatioF()));
    icon->setFixedSize(84, 84);
    icon->setScaledContents(true);
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("steps"));
    // Insertion order sets the stack index each step maps to: welcome 0, sign-in 1, loop 2, tips
    // 3. This must match steps.
    m_pages->addWidget(makeWelcome());
    m_pages->addWidget(makeSignIn());
    m_pages->addWidget(makeLoop());
    m_pages->addWidget(makeTips());
    // Each step takes up to 440 across, centred.
    m_pages->setFixedWidth(440);
    layout->addWidget(m_pages, 1, Qt::AlignHCenter | Qt::AlignTop);
    // m_pageShown plays its entry each time showStep changes the page.
    m_pageShown = new Presence(m_pages, Presence::Slide::none, true);

    auto *footer = new QHBoxLayout;
    // One dot per step, pushed left by the stretch, with Back and Continue on the right.
    m_dots = new StepDots(steps, this);
    footer->addWidget(m_dots, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_back->setObjectName(QStringLiteral("back"));
    connect(m_back, &QPushButton::clicked, this, &OnboardingView::goBack);
    footer->addWidget(m_back);
    m_next = new QPushButton(this);
    m_next->setObjectName(QStringLiteral("continue"));
    m_next->setDefault(true);
    Style::makeProminent(m_next);
    connect(m_next, &QPushButton::clicked, this, &OnboardingView::advance);
    footer->addWidget(m_next);
    layout->addLayout(footer);

    // Return is the window's default action: a plain window has no default button of its own.
    commands->claim(Command::continueGuide, m_next);
    // Added to this view so that the action's shortcut is live in the guide's window.
    addAction(commands->action(Command::continueGuide));

    // showAccount runs now and on each snapshot change, so the sign-in step follows the account as
    // it signs in or out. showStep then gives Continue its text and hides Back; neither is set
    // before this.
    connect(model, &AppModel::snapshotChanged, this, &OnboardingView::showAccount);
    showAccount();
    showStep();
}

OnboardingView::~OnboardingView()
{
    // Cancels the notification work held in m_work. The coroutines check run.current() after their
    // await, so once cancelled they leave the switch untouched.
    m_work.cancelAll();
}

QWidget *OnboardingView::makeWelcome()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("welcomeStep"));
    QVBoxLayout *layout = pageLayout(page);
    layout->addWidget(title(QStringLiteral("Welcome to Brindaro 2"), Style::largeTitle(), page));
    QLabel *body = text(QStringLiteral("welcomeText"),
                        QStringLiteral("Share a link and let people book time that's really free. Your best hours come "
                                       "first, and every meeting lands on Google Calendar with a Meet link."),
                        Style::body(), page);
    body->setAlignment(Qt::AlignHCenter);
    Style::setForeground(body, Style::secondaryText);
    layout->addWidget(body);
    // The stretch keeps the text at the top of the page rather than spreading it over the stack's
    // height.
    layout->addStretch(1);
    return page;
}

QWidget *OnboardingView::makeSignIn()
{
    // Kept in m_signInPage because showAccount later inserts and removes the sign-in panel in this
    // page's layout.
    m_signInPage = new QWidget;
    m_signInPage->setObjectName(QStringLiteral("signInStep"));
    QVBoxLayout *layout = pageLayout(m_signInPage);
    layout->addWidget(title(QStringLiteral("Sign in"), Style::title(), m_signInPage));
    // The line starts with empty text; showAccount fills in the email.
    m_signedIn = symbolLine(QStringLiteral("checkmark.circle.fill"), QString(),
                            Style::successText, QStringLiteral("signedInText"), m_signInPage);
    // Found by the object name symbolLine gave it, since symbolLine returns only the row.
    m_signedInText = m_signedIn->findChild<QLabel *>(QStringLiteral("signedInText"));
    // One line, centred: a wrapping label would be squeezed to its narrowest.
    m_signedInText->setWordWrap(false);
    layout->addWidget(m_signedIn, 0, Qt::AlignHCenter);
    // The layout now holds the title at 0, the signed-in line at 1 and the stretch at 2.
    // showAccount inserts the panel at 1, between the title and the line.
    layout->addStretch(1);
    return m_signInPage;
}

QWidget *OnboardingView::makeLoop()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("loopStep"));
    QVBoxLayout *layout = pageLayout(page);
    layout->addWidget(title(QStringLiteral("Stay in the loop"), Style::title(), page));
    auto *toggles = new QVBoxLayout;
    toggles->setSpacing(10);
    m_notif = new WrappingCheckBox(QStringLiteral("notifySwitch"),
                                   QStringLiteral("Notify me about new bookings, cancellations and upcoming meetings"),
                                   page);
    // Only a toggle made by the user reaches here, because setNotif blocks the box's signals when
    // it mirrors the service.
    connect(m_notif->box(), &QCheckBox::toggled, this, &OnboardingView::requestNotifications);
    toggles->addWidget(m_notif);
    m_login = new WrappingCheckBox(QStringLiteral("loginSwitch"),
                                   QStringLiteral("Open Brindaro at login (lives in the tray)"), page);
    // Read once, when the guide is made.
    m_login->box()->setChecked(m_services.loginItem.isEnabled());
    // Connected after the initial state is set, so reading the login item does not call
    // applyLoginItem back.
    connect(m_login->box(), &QCheckBox::toggled, this, &OnboardingView::applyLoginItem);
    toggles->addWidget(m_login);
    layout->addLayout(toggles);
    layout->addStretch(1);
    return page;
}

QWidget *OnboardingView::makeTips()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tipsStep"));
    QVBoxLayout *layout = pageLayout(page);
    layout->addWidget(title(QStringLiteral("You're all set"), Style::title(), page));
    auto *tips = new QVBoxLayout;
    tips->setSpacing(8);
    // The labels come from the command registry, so the tips show whatever shortcuts it reports.
    tips->addWidget(symbolLine(QStringLiteral("command"),
                               CommandRegistry::shortcutLabel(Command::palette)
                                   + QStringLiteral(" opens the command palette"),
                               {}, QStringLiteral("paletteTip"), page));
    tips->addWidget(symbolLine(QStringLiteral("paperplane"),
                               CommandRegistry::globalShareLabel()
                                   + QStringLiteral(" shares a few open times from anywhere"),
                               {}, QStringLiteral("shareTip"), page));
    tips->addWidget(symbolLine(QStringLiteral("menubar.rectangle"), QStringLiteral("The tray shows your next meeting"),
                               {}, QStringLiteral("trayTip"), page));
    // Short lines: kept whole, the block centred.
    for (QLabel *label : page->findChildren<QLabel *>(QRegularExpression(QStringLiteral("Tip$"))))
        label->setWordWrap(false);
    // Stretches on either side centre the tips as one block, keeping the symbols in a single
    // column.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(tips);
    centred->addStretch(1);
    layout->addLayout(centred);
    layout->addStretch(1);
    return page;
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Checked each time the guide is shown, so the switch matches the notification permission as
    // it stands then. The task runs on its own and is not awaited.
    checkNotifications();
}

void OnboardingView::goBack()
{
    // Back is hidden on the first step, and this guard also covers direct calls.
    if (m_step == 0)
        return;
    --m_step;
    showStep();
}

void OnboardingView::advance()
{
    // With steps at 4, Continue moves 0 to 1, 1 to 2 and 2 to 3. Only on step 3 does it fall
    // through to finish the guide.
    if (m_step < steps - 1) {
        ++m_step;
        showStep();
        return;
    }
    // The flag goes to the injected settings store when one is given, and sync writes it at once,
    // before the window closes. Otherwise it goes to a default QSettings.
    if (m_services.defaults) {
        m_services.defaults->setValue(onboardedKey(), true);
        m_services.defaults->sync();
    } else {
        QSettings().setValue(onboardedKey(), true);
    }
    // The flag is written before the window closes.
    window()->close();
}

void OnboardingView::showStep()
{
    // A new step fades in; the dots ease along with it.
    if (m_pages->currentIndex() != m_step) {
        // At construction the stack already shows index 0, so the first call skips the entry
        // effect.
        m_pages->setCurrentIndex(m_step);
        m_pageShown->enter();
    }
    m_dots->setCurrent(m_step);
    m_back->setVisible(m_step > 0);
    // Step 3 reads "Get Started"; every earlier step reads "Continue".
    m_next->setText(m_step < steps - 1 ? QStringLiteral("Continue") : QStringLiteral("Get Started"));
}

void OnboardingView::showAccount()
{
    // A model that is already destroyed counts as signed out, since m_model is a QPointer.
    const std::optional<Account> account = m_model ? m_model->account() : std::nullopt;
    // Acts only on a change. Signed out with no panel creates one, and signed in with a panel
    // removes it. The other two cases leave the page as it is.
    if (!account && !m_panel) {
        // A fresh panel each time it comes back: an earlier one may still show "Signed in".
        m_panel = new SignInPanel(m_model, m_signInPage);
        // Index 1 places the panel under the title and above the signed-in line.
        static_cast<QVBoxLayout *>(m_signInPage->layout())->insertWidget(1, m_panel);
    } else if (account && m_panel) {
        // Hidden at once and deleted when control returns to the event loop. m_panel is cleared
        // now, so the next sign-out builds a new panel.
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    m_signedIn->setVisible(account.has_value());
    const QString signedIn = account ? QStringLiteral("Signed in as ") + account->email : QString();
    // setText is skipped when the text already matches, so repeated snapshot signals leave the
    // label alone.
    if (m_signedInText->text() != signedIn)
        m_signedInText->setText(signedIn);
}

void OnboardingView::requestNotifications(bool on)
{
    // Turning it off withdraws nothing and changes no stored setting.
    if (on)
        askNotifications();
}

void OnboardingView::applyLoginItem(bool on)
{
    // A failure shows only as the real state; putting the switch there is no new request.
    (void)m_services.loginItem.set(on);
    // The blocker stops this correction from emitting toggled and calling applyLoginItem again.
    const QSignalBlocker blocker(m_login->box());
    m_login->box()->setChecked(m_services.loginItem.isEnabled());
}

QCoro::Task<void> OnboardingView::checkNotifications()
{
    QPointer<NotificationCenter> center = m_services.notifications;
    // With no notification service the switch keeps whatever state it has.
    if (!center)
        co_return;
    // run registers this check with m_work. After the await, run.current() decides whether the
    // answer may still touch the switch.
    WorkScope::Run run(m_work);
    const bool allowed = co_await center->authorized();
    if (run.current())
        setNotif(allowed);
}

QCoro::Task<void> OnboardingView::askNotifications()
{
    QPointer<NotificationCenter> center = m_services.notifications;
    // With no service the request cannot be made, so the switch the user just turned on goes back
    // off.
    if (!center) {
        setNotif(false);
        co_return;
    }
    WorkScope::Run run(m_work);
    // The switch then shows what the service granted rather than what was asked for.
    const bool allowed = co_await center->requestAuthorization();
    if (run.current())
        setNotif(allowed);
}

void OnboardingView::setNotif(bool on)
{
    // Blocks toggled so that mirroring the service does not call requestNotifications and ask
    // again.
    const QSignalBlocker blocker(m_notif->box());
    m_notif->box()->setChecked(on);
}
