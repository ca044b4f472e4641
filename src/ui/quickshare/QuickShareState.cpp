#include "ui/quickshare/QuickShareState.h"

#include "app/AppModel.h"
#include "core/logic/DefaultType.h"
#include "ui/quickshare/QuickShareLogic.h"

#include <QLocale>

#include <algorithm>

QuickShareState::QuickShareState(AppModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    if (!model)
        return;
    // Queued: each of these comes amid a change of the model, which is settled
    // (a refresh begun, or the account known) only once the change is over.
    for (auto moved : {&AppModel::keyringAnswered, &AppModel::accountLoadingChanged, &AppModel::loadingChanged})
        connect(model, moved, this, &QuickShareState::resume, Qt::QueuedConnection);
    // Another account may also come in one step, with its snapshot.
    for (auto moved : {&AppModel::needsSignInChanged, &AppModel::canActChanged, &AppModel::snapshotChanged})
        connect(model, moved, this, &QuickShareState::accountMoved, Qt::QueuedConnection);
}

QuickShareState::~QuickShareState()
{
    stopRunning();
}

std::optional<EventType> QuickShareState::type() const
{
    if (!m_model)
        return std::nullopt;
    return m_model->type(m_typeSlug);
}

std::optional<QString> QuickShareState::typeLink() const
{
    // The snapshot may still be the former account's: its handle is not this one's.
    if (!m_model || !m_model->canAct())
        return std::nullopt;
    const std::optional<EventType> found = type();
    if (!found)
        return std::nullopt;
    return m_model->link(*found);
}

QString QuickShareState::shareText() const
{
    return QuickShareLogic::shareText(m_picked, type(), m_link, zone(), QLocale());
}

void QuickShareState::takeDefaultType()
{
    if (!m_model)
        return;
    const QList<EventType> types = m_model->activeTypes();
    QString slug = m_typeSlug;
    if (m_typeOfFormerAccount && OwnerInUse::of(*m_model).owner) {
        m_typeOfFormerAccount = false;
        if (std::none_of(types.begin(), types.end(), [&slug](const EventType &t) { return t.slug == slug; }))
            slug.clear();
    }
    if (slug.isEmpty())
        slug = DefaultType::defaultTypeSlug(types);
    if (slug == m_typeSlug)
        return;
    m_typeSlug = slug;
    Q_EMIT typeSlugChanged();
}

void QuickShareState::appear()
{
    if (m_model)
        m_whose = OwnerInUse::of(*m_model);
    takeDefaultType();
    load();
}

void QuickShareState::disappear()
{
    stopRunning();
    m_whose.reset();
}

void QuickShareState::accountMoved()
{
    if (!m_model || !m_whose)
        return;
    const OwnerInUse now = OwnerInUse::of(*m_model);
    if (m_whose->sameAs(now))
        return;
    m_whose = now;
    // Nothing of the former account's may be copied, nor land later.
    stopRunning();
    setError(std::nullopt);
    setPicked({});
    setSlots({});
    setLink(QString());
    m_typeOfFormerAccount = true;
    takeDefaultType();
    // Without a type only the account on its way can bring one.
    if (m_typeSlug.isEmpty() && !waitsForAccount())
        setLoading(false);
    else
        load();
}

void QuickShareState::chooseType(const QString &slug)
{
    if (slug == m_typeSlug)
        return;
    m_typeSlug = slug;
    Q_EMIT typeSlugChanged();
    load();
}

void QuickShareState::stopRunning()
{
    ++m_run;
    m_cancel.cancel();
    m_waiting = false;
}

bool QuickShareState::waitsForAccount() const
{
    const std::shared_ptr<TokenStore> tokens = m_model->tokenStore();
    return QuickShareLogic::waitsForAccount(!tokens || tokens->ready(), m_model->accountLoading(),
                                            m_model->loading());
}

void QuickShareState::load()
{
    if (!m_model)
        return;
    // Without a type only the account on its way can bring one.
    if (m_typeSlug.isEmpty() && !waitsForAccount())
        return;
    stopRunning();
    m_cancel = CancelToken();
    setLoading(true);
    setError(std::nullopt);
    setPicked({});
    // Times of an earlier type must never stay pickable while this one loads or after it fails.
    setSlots({});
    m_waiting = true;
    resume();
}

void QuickShareState::resume()
{
    if (!m_waiting || !m_model || waitsForAccount())
        return;
    m_waiting = false;
    m_whose = OwnerInUse::of(*m_model);
    // The account's types are known now.
    takeDefaultType();
    if (m_typeSlug.isEmpty()) {
        setLoading(false);
        return;
    }
    BrindaroAPI client = m_model->api();
    client.setCancelToken(m_cancel);
    run(m_run, m_typeSlug, std::move(client));
}

QCoro::Task<void> QuickShareState::run(quint64 ticket, QString slug, BrindaroAPI client)
{
    QPointer<QuickShareState> self(this);
    std::optional<SlotList> answer;
    QString failure;
    try {
        SlotList list = co_await client.slots(slug, QuickShareLogic::loadDays,
                                              QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        answer = std::move(list);
    } catch (const APIError &error) {
        failure = error.errorDescription();
    } catch (const CancelledError &) {
        // Only an overtaken or closed load is cancelled; the check below ends it.
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    if (!self || ticket != m_run)
        co_return;
    if (answer) {
        setLink(QuickShareLogic::answerLink(answer->link, typeLink()));
        setSlots(std::move(answer->slots));
    } else {
        setLink(typeLink().value_or(QString()));
        setError(failure);
    }
    setLoading(false);
}

void QuickShareState::toggle(const Slot &slot)
{
    const QuickShareLogic::Toggle result = QuickShareLogic::toggle(m_picked, slot);
    if (result.refused) {
        Q_EMIT pickRefused();
        return;
    }
    setPicked(result.picked);
}

void QuickShareState::suggestBest()
{
    setPicked(QuickShareLogic::suggestBest(m_slots, zone()));
}

void QuickShareState::copyShareLink()
{
    if (m_link.isEmpty())
        return;
    if (m_model)
        m_model->copyText(m_link, QStringLiteral("Link copied"));
}

void QuickShareState::copyTimes()
{
    if (m_picked.isEmpty())
        return;
    if (m_model)
        m_model->copyText(shareText(), QStringLiteral("Times copied"));
    Q_EMIT closeRequested();
}

void QuickShareState::setSlots(QList<Slot> slots)
{
    // Every answer, even an equal one, is a new list: the day sections follow it.
    if (slots.isEmpty() && m_slots.isEmpty())
        return;
    m_slots = std::move(slots);
    Q_EMIT slotsChanged();
}

void QuickShareState::setPicked(QList<Slot> picked)
{
    if (picked == m_picked)
        return;
    m_picked = std::move(picked);
    Q_EMIT pickedChanged();
}

void QuickShareState::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void QuickShareState::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void QuickShareState::setLink(QString link)
{
    if (link == m_link)
        return;
    m_link = std::move(link);
    Q_EMIT linkChanged();
}
