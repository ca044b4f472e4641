#pragma once

#include "core/api/BrindaroAPI.h"
#include "core/api/CancelToken.h"
#include "core/models/Slot.h"
#include "ui/shared/OwnerInUse.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>

#include <QCoro/QCoroTask>

#include <optional>

class AppModel;

// What the quick share window holds: the chosen type, the loaded times, the
// picks and the link. Only the newest load writes; an overtaken, cancelled or
// orphaned one ends without a word. All of it belongs to the account in use:
// when another account (or none) comes, it goes, and that account's times load.
class QuickShareState : public QObject {
    Q_OBJECT
public:
    explicit QuickShareState(AppModel *model, QObject *parent = nullptr);
    ~QuickShareState() override;

    const QString &typeSlug() const { return m_typeSlug; }
    const QList<Slot> &slots() const { return m_slots; }
    const QList<Slot> &picked() const { return m_picked; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &link() const { return m_link; }

    std::optional<EventType> type() const;
    QString shareText() const;
    QTimeZone zone() const { return QTimeZone::systemTimeZone(); }

    // The window came on screen: an empty type takes the default one, then loads.
    void appear();
    // The window went away: the running load is cancelled and writes nothing.
    void disappear();
    // The host chose a type; another type than the current one loads anew.
    void chooseType(const QString &slug);
    // Loads 14 days of times for the current type, replacing any running load.
    // Until the keyring and the account in use have answered it shows as
    // loading and asks nothing; an empty type then takes the default one.
    void load();

    void toggle(const Slot &slot);
    void suggestBest();
    void copyShareLink();
    void copyTimes();

Q_SIGNALS:
    void typeSlugChanged();
    void slotsChanged();
    void pickedChanged();
    void loadingChanged();
    void errorChanged();
    void linkChanged();
    // A fourth pick was refused.
    void pickRefused();
    // "Copy Times" is done; the window closes.
    void closeRequested();

private:
    QCoro::Task<void> run(quint64 ticket, QString slug, BrindaroAPI client);
    void stopRunning();
    bool waitsForAccount() const;
    // A load waiting for the account goes once it may.
    void resume();
    // Another account, or none, is in use: what showed for the former one goes.
    void accountMoved();
    // An empty type takes the default one; once the account in use is
    // known, a type chosen for a former account stays only if this one has it.
    void takeDefaultType();
    std::optional<QString> typeLink() const;

    void setSlots(QList<Slot> slots);
    void setPicked(QList<Slot> picked);
    void setLoading(bool loading);
    void setError(std::optional<QString> error);
    void setLink(QString link);

    QPointer<AppModel> m_model;
    QString m_typeSlug;
    QList<Slot> m_slots;
    QList<Slot> m_picked;
    bool m_loading = false;
    std::optional<QString> m_error;
    QString m_link;

    CancelToken m_cancel;
    quint64 m_run = 0;
    // A load has begun and waits for the keyring or the account.
    bool m_waiting = false;
    // Whose times show, or are on their way; none while off screen.
    std::optional<OwnerInUse> m_whose;
    // The type was chosen for a former account: the next account that is
    // known keeps it only when it has such a type.
    bool m_typeOfFormerAccount = false;
};
