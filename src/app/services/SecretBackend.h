#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The raw secret operations under one service name. Every call returns within
// its time-out; a missing, locked or silent keyring is a failure, never a hang.
class SecretBackend {
public:
    virtual ~SecretBackend() = default;

    enum class ReadStatus { found, notFound, failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::failed;
        QByteArray data;
    };

    virtual ReadResult read(const QString &account) = 0;
    // Starts a read and calls `done` on this thread when it ends, however late:
    // a locked keyring's read may end only once the host unlocks it.
    virtual void readLater(const QString &account, std::function<void(ReadResult)> done) { done(read(account)); }
    // Replaces the item in place; the old item stays when this fails.
    virtual bool write(const QString &account, const QByteArray &data) = 0;
    // Removes the item; a missing item counts as removed.
    virtual bool remove(const QString &account) = 0;
};

// The Secret Service through QtKeychain (libsecret). Jobs run asynchronously;
// each call waits for its job in a local event loop that ignores user input,
// for at most `timeout`.
class QtKeychainBackend : public SecretBackend {
public:
    explicit QtKeychainBackend(QString service, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    ReadResult read(const QString &account) override;
    // No time-out: the job stays alive until the keyring answers.
    void readLater(const QString &account, std::function<void(ReadResult)> done) override;
    bool write(const QString &account, const QByteArray &data) override;
    bool remove(const QString &account) override;

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
};
