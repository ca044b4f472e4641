#include "app/HostActions.h"

namespace {

QCoro::Task<void> createPollAndCopy(BrindaroAPI client, QString title, QString type,
                                   std::function<void(const QString &)> copy, std::shared_ptr<bool> copied)
{
    const std::optional<QString> url = co_await client.createPoll(std::move(title), std::move(type));
    if (url) {
        copy(*url);
        *copied = true;
    }
}

QCoro::Task<void> openConnectLink(BrindaroAPI client, std::function<void(const QUrl &)> open)
{
    const std::optional<QUrl> url = co_await client.connectLink();
    // The connection ends in the browser; the next refresh shows it.
    if (url)
        open(*url);
}

std::function<QString()> fixed(const QString &text)
{
    return [text] { return text; };
}

} // namespace

QCoro::Task<void> HostActions::perform(std::optional<Part> part, Operation operation,
                                       std::function<QString()> confirmation, QString failureText)
{
    WorkScope::Run work(m_context.work);
    if (part)
        m_context.began(*part);
    const BrindaroAPI client = co_await m_context.client(work.token());
    std::exception_ptr failure;
    try {
        QCoro::Task<void> call = operation(client);
        co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!work.current())
        co_return;
    if (failure) {
        m_context.failed(part, failure, failureText, [this, part, operation, confirmation, failureText] {
            perform(part, operation, confirmation, failureText);
        });
        co_return;
    }
    co_await m_context.taken(part);
    if (work.current() && confirmation)
        m_context.confirm(confirmation());
}

void HostActions::cancel(const Booking &booking)
{
    const QString id = booking.id;
    perform(Part::bookings, [id](const BrindaroAPI &client) { return client.cancel(id); },
            fixed(QStringLiteral("Booking cancelled. ") + booking.name + QStringLiteral(" was notified.")),
            tr("The booking wasn't cancelled"));
}

void HostActions::setNoShow(const Booking &booking, bool value)
{
    const QString id = booking.id;
    perform(Part::bookings, [id, value](const BrindaroAPI &client) { return client.setNoShow(id, value); },
            fixed(value ? QStringLiteral("Marked as no-show") : QStringLiteral("No-show cleared")),
            value ? tr("The booking wasn't marked as a no-show") : tr("The no-show wasn't cleared"));
}

void HostActions::deletePoll(const Poll &poll)
{
    const QString id = poll.id;
    perform(Part::polls, [id](const BrindaroAPI &client) { return client.deletePoll(id); },
            fixed(QStringLiteral("Poll deleted")), tr("The poll wasn't deleted"));
}

void HostActions::createPoll(const QString &title, const QString &type)
{
    auto copied = std::make_shared<bool>(false);
    perform(
        Part::polls,
        [title, type, copy = m_context.copy, copied](const BrindaroAPI &client) {
            return createPollAndCopy(client, title, type, copy, copied);
        },
        [copied] { return *copied ? QStringLiteral("Poll created. Link copied.") : QStringLiteral("Poll created"); },
        tr("The poll wasn't created"));
}

void HostActions::connectGoogle()
{
    perform(
        std::nullopt,
        [open = m_context.open](const BrindaroAPI &client) { return openConnectLink(client, open); }, {},
        tr("The calendar connection didn't open"));
}
