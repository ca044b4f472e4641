/*
 * Follows one desktop portal setting over D-Bus. start() subscribes to SettingChanged and reads
 * once with ReadOne, falling back to Read. Replies and signals both go through fromReply, and
 * adopt() stores and announces only values that come out as a Boolean.
 */
#include "app/services/AnimationSetting.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

AnimationSetting::AnimationSetting(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

void AnimationSetting::start()
{
    // A bus that is not connected leaves m_started false, so a later start() can still try.
    if (m_started || !m_bus.isConnected())
        return;
    m_started = true;
    // The slot's argument types must be known before the bus can match it.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(QStringLiteral("ReadOne"));
}

void AnimationSetting::read(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call << group << key;
    // Five-second timeout; the watcher is parented to this object and deleted once finished.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher *answer) {
        answer->deleteLater();
        const QDBusMessage reply = answer->reply();
        // Any other error, such as no portal on the bus, leaves the value unknown.
        if (reply.type() == QDBusMessage::ReplyMessage) {
            adopt(fromReply(reply.arguments().value(0)));
            return;
        }
        // Portals before version 2 know only Read.
        if (method == QLatin1String("ReadOne") && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            read(QStringLiteral("Read"));
    });
}

std::optional<bool> AnimationSetting::fromReply(const QVariant &reply)
{
    QVariant value = reply;
    // Up to three variant layers are peeled, either as a QDBusVariant or as a QDBusArgument
    // carrying a variant. Whatever is left must be a bool.
    for (int depth = 0; depth < 3; ++depth) {
        if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        } else if (value.metaType() == QMetaType::fromType<QDBusArgument>()
                   && value.value<QDBusArgument>().currentType() == QDBusArgument::VariantType) {
            QDBusVariant inner;
            value.value<QDBusArgument>() >> inner;
            value = inner.variant();
        } else {
            break;
        }
    }
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

void AnimationSetting::onSettingChanged(const QString &changedGroup, const QString &changedKey, const QDBusVariant &value)
{
    // Changes to any other group or key are ignored.
    if (changedGroup == group && changedKey == key)
        adopt(fromReply(QVariant::fromValue(value)));
}

void AnimationSetting::adopt(std::optional<bool> value)
{
    // An unreadable value never clears a known one. changed() is emitted even when the value
    // equals the previous one.
    if (!value)
        return;
    m_value = value;
    Q_EMIT changed(*value);
}
