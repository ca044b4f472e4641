/*
 * Walks the host through a device sign-in. The panel builds four faces (start, waiting with code
 * and address, done, failed) and shows the one that matches the DeviceSignIn phase, which it
 * follows through phaseChanged. The flow is parented to the model, so an exchange under way
 * outlives the panel, and the destructor arranges for it to be deleted once it stops running.
 * startSignIn ties the model's signedIn to success and starts the flow at the model's base URL.
 */
#include "ui/shared/SignInPanel.h"

#include "app/AppModel.h"
#include "ui/components/Decorative.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only starting and waiting count as running. Any other phase lets the flow be deleted at once.
bool running(const DeviceSignIn::Phase &phase)
{
    return phase.kind == DeviceSignIn::Phase::Kind::starting || phase.kind == DeviceSignIn::Phase::Kind::waiting;
}

// A symbol and a text in one colour; the text wraps and takes the height its lines need.
QWidget *symbolLine(const QString &symbol, const QString &text, const Style::Tone &tone, const QString &name,
                    QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(line);
    Decorative::mark(icon); // before any text: screen readers may already be asking
    Icons::apply(icon, symbol, Style::body().pointSizeF() + 2, tone);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *label = new QLabel(line);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    // Height-for-width lets the layout give the wrapped text as many lines as it needs at the
    // width it receives.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    Style::setForeground(label, tone);
    row->addWidget(label, 1);
    return line;
}

// scripts/demo runs the app on its fake service, which approves every code by
// itself, and says so with BRINDARO_DEMO=1: there the code needs no one to
// confirm it.
bool demoApprovesCodes() { return qEnvironmentVariable("BRINDARO_DEMO") == QLatin1String("1"); }

} // namespace

SignInPanel::SignInPanel(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_layout(new QVBoxLayout(this))
    , m_demo(demoApprovesCodes())
{
    setObjectName(QStringLiteral("signInPanel"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    // Parented to the model, not the panel: an exchange under way must survive the panel.
    m_auth = new DeviceSignIn(model->transport(), model->tokenStore(), model->desktopServices(), model);
    // Every face must exist before showPhase below, which uses their buttons and labels directly.
    // The faces join the layout in this order.
    m_startFace = makeStartFace();
    m_waitingFace = makeWaitingFace();
    m_doneFace = makeDoneFace();
    m_failedFace = makeFailedFace();
    for (QWidget *face : {m_startFace, m_waitingFace, m_doneFace, m_failedFace})
        m_layout->addWidget(face);
    connect(m_auth, &DeviceSignIn::phaseChanged, this, &SignInPanel::showPhase);
    // Matches the face to the phase the flow already has, without waiting for a signal.
    showPhase(m_auth->phase());
}

SignInPanel::~SignInPanel()
{
    if (!m_auth)
        return;
    // A flow that is not starting or waiting is deleted through the event loop.
    if (!running(m_auth->phase())) {
        m_auth->deleteLater();
        return;
    }
    // Let the exchange finish; the flow goes once it has ended, whichever way.
    DeviceSignIn *auth = m_auth;
    // The connection's context is the flow itself, so the lambda lives exactly as long as the flow
    // does, with the panel already gone.
    connect(auth, &DeviceSignIn::phaseChanged, auth, [auth](const DeviceSignIn::Phase &phase) {
        if (!running(phase))
            auth->deleteLater();
    });
}

QString SignInPanel::codeAccessibleLabel(const QString &code)
{
    QStringList characters;
    // For example, the code AB12 becomes "Code A B 1 2", so a screen reader spells it character by
    // character.
    for (const QChar c : code)
        characters << QString(c);
    return QStringLiteral("Code ") + characters.join(QLatin1Char(' '));
}

void SignInPanel::startSignIn()
{
    if (!m_auth || !m_model)
        return;
    // If the model is destroyed before the exchange succeeds, the guarded pointer becomes null and
    // the callback does nothing.
    QPointer<AppModel> model = m_model;
    // Each start replaces the callback, so Try Again leaves one handler, not two.
    m_auth->onSuccess = [model] {
        if (model)
            model->signedIn();
    };
    m_auth->start(m_model->baseURL());
}

void SignInPanel::showPhase(const DeviceSignIn::Phase &phase)
{
    using Kind = DeviceSignIn::Phase::Kind;
    const Kind kind = phase.kind;
    // Sign in is enabled only while idle and with a token store to save into. During starting it
    // stays disabled, which blocks a second start. Other phases leave it as it was, because its
    // face is hidden then.
    if (kind == Kind::idle || kind == Kind::starting)
        m_signIn->setEnabled(kind == Kind::idle && m_model && m_model->tokenStore());
    if (kind == Kind::waiting) {
        // The text is set only when it changes, so a repeated waiting phase leaves the label and
        // any selection in it alone.
        if (m_code->text() != phase.code) {
            m_code->setText(phase.code);
            m_code->setAccessibleName(codeAccessibleLabel(phase.code));
        }
        if (m_url != phase.url) {
            m_url = phase.url;
            m_address->setText(phase.url.toString());
            // A new address resets the button's "Copied" text.
            m_copyAddress->setText(QStringLiteral("Copy"));
        }
        showBrowserOpened(phase.browserOpened);
    }
    if (kind == Kind::failed && m_failure->text() != phase.message) {
        m_failure->setText(phase.message);
        // The message also names the line holding it, so the face is announced with the failure
        // text.
        m_failure->parentWidget()->setAccessibleName(phase.message);
    }
    // Hidden, never deleted: the button whose click changed the phase may still be on the stack.
    const QList<QPair<QWidget *, bool>> faces = {
        {m_startFace, kind == Kind::idle || kind == Kind::starting},
        {m_waitingFace, kind == Kind::waiting},
        {m_doneFace, kind == Kind::done},
        {m_failedFace, kind == Kind::failed},
    };
    for (const auto &[face, shown] : faces) {
        // When isHidden equals shown, the face is in the wrong state. Only then is setVisible
        // called, so no face is hidden or shown again needlessly.
        if (face->isHidden() == shown)
            face->setVisible(shown);
    }
}

QWidget *SignInPanel::makeStartFace()
{
    auto *face = new QWidget(this);
    face->setObjectName(QStringLiteral("signInStartFace"));
    auto *layout = new QVBoxLayout(face);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Created here because showPhase enables and disables it from the first call on.
    m_signIn = new QPushButton(Icons::icon(QStringLiteral("person.badge.key"), Qt::white, 32),
                               QStringLiteral("Sign in with your Brindaro account"), face);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    m_signIn->setMinimumHeight(36);
    m_signIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Style::makeProminent(m_signIn);
    connect(m_signIn, &QPushButton::clicked, this, &SignInPanel::startSignIn);
    layout->addWidget(m_signIn);
    auto *hint = new QLabel(QStringLiteral("Opens your browser. Sign in with Google and approve this computer. "
                                           "The token is stored in the system keyring."),
                            face);
    hint->setWordWrap(true);
    hint->setFont(Style::caption());
    Style::setForeground(hint, Style::secondaryText);
    layout->addWidget(hint);
    return face;
}

QWidget *SignInPanel::makeWaitingFace()
{
    auto *face = new QWidget(this);
    face->setObjectName(QStringLiteral("signInWaitingFace"));
    auto *layout = new QVBoxLayout(face);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_prompt = new QLabel(face);
    m_prompt->setObjectName(QStringLiteral("signInPrompt"));
    m_prompt->setWordWrap(true);
    m_prompt->setFont(Style::callout());
    layout->addWidget(m_prompt);

    // Where no browser could be started the host opens the page by hand.
    m_manual = new QWidget(face);
    m_manual->setObjectName(QStringLiteral("signInManual"));
    auto *manualRow = new QHBoxLayout(m_manual);
    manualRow->setContentsMargins(0, 0, 0, 0);
    m_address = new QLabel(m_manual);
    m_address->setObjectName(QStringLiteral("signInAddress"));
    m_address->setTextFormat(Qt::PlainText);
    m_address->setWordWrap(true);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QSizePolicy addressPolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    addressPolicy.setHeightForWidth(true);
    m_address->setSizePolicy(addressPolicy);
    manualRow->addWidget(m_address, 1);
    m_copyAddress = new QPushButton(QStringLiteral("Copy"), m_manual);
    m_copyAddress->setObjectName(QStringLiteral("signInCopyAddress"));
    m_copyAddress->setAccessibleDescription(QStringLiteral("Copies the address to open"));
    connect(m_copyAddress, &QPushButton::clicked, this, [this] {
        // Before a waiting phase has given a valid address, there is nothing to copy.
        if (!m_model || !m_url.isValid())
            return;
        m_model->desktop().copy(m_url.toString());
        m_copyAddress->setText(QStringLiteral("Copied"));
    });
    manualRow->addWidget(m_copyAddress, 0, Qt::AlignTop);
    layout->addWidget(m_manual);

    m_code = new QLabel(face);
    m_code->setObjectName(QStringLiteral("signInCode"));
    m_code->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The code's size follows the body font: at a body size of 13 pt it is 30 pt.
    mono.setPointSizeF(Style::body().pointSizeF() * 30.0 / 13.0);
    mono.setBold(true);
    m_code->setFont(mono);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_code);

    auto *row = new QHBoxLayout;
    auto *again = new QPushButton(QStringLiteral("Open Browser Again"), face);
    again->setObjectName(QStringLiteral("signInOpenAgain"));
    connect(again, &QPushButton::clicked, this, [this] {
        if (m_model && m_url.isValid())
            showBrowserOpened(m_model->desktop().open(m_url));
    });
    row->addWidget(again);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), face);
    cancel->setObjectName(QStringLiteral("signInCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_auth)
            m_auth->cancel();
    });
    row->addWidget(cancel);
    auto *busy = new QProgressBar(face);
    // A range of 0 to 0 turns the bar into an indicator that is busy with no progress value.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(48, 6);
    row->addWidget(busy);
    row->addStretch();
    layout->addLayout(row);
    return face;
}

void SignInPanel::showBrowserOpened(bool opened)
{
    // Demo mode takes precedence over whether a browser opened.
    const QString prompt =
        m_demo   ? QStringLiteral("The demo service approves this code by itself; you are signed in in a moment.")
        : opened ? QStringLiteral("Confirm this code in your browser:")
                 : QStringLiteral("No browser could be opened. Open this address in one and confirm the code there:");
    if (m_prompt->text() != prompt)
        m_prompt->setText(prompt);
    // An address to open by hand only where someone has to confirm there.
    const bool manual = !opened && !m_demo;
    // Same toggle as for the faces: visibility changes only when it differs from what is wanted.
    if (m_manual->isHidden() == manual)
        m_manual->setVisible(manual);
}

QWidget *SignInPanel::makeDoneFace()
{
    QWidget *face = symbolLine(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Signed in"),
                               Style::successText, QStringLiteral("signInDoneText"), this);
    face->setObjectName(QStringLiteral("signInDoneFace"));
    face->setAccessibleName(QStringLiteral("Signed in"));
    return face;
}

QWidget *SignInPanel::makeFailedFace()
{
    auto *face = new QWidget(this);
    face->setObjectName(QStringLiteral("signInFailedFace"));
    auto *layout = new QVBoxLayout(face);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QWidget *line = symbolLine(QStringLiteral("exclamationmark.triangle.fill"), QString(), Style::warningText,
                               QStringLiteral("signInMessage"), face);
    // The label is found by the object name given to symbolLine, so the two strings must match.
    m_failure = line->findChild<QLabel *>(QStringLiteral("signInMessage"));
    layout->addWidget(line);
    auto *retry = new QPushButton(QStringLiteral("Try Again"), face);
    retry->setObjectName(QStringLiteral("signInTryAgain"));
    // Try Again reuses startSignIn, which installs a fresh success callback and starts the flow
    // again.
    connect(retry, &QPushButton::clicked, this, &SignInPanel::startSignIn);
    auto *row = new QHBoxLayout;
    row->addWidget(retry);
    row->addStretch();
    layout->addLayout(row);
    return face;
}
