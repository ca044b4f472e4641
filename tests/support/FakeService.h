#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <optional>

// Runs brindaro-fake-service on a free loopback port for one test and stops
// it when destroyed.
//
//   FakeService service;                       // accepts token()
//   QVERIFY(service.start({"--auto-approve"}));
//   BrindaroAPI api(service.baseUrl(), ...);
//   QVERIFY(service.admin("faults?status=503&count=2"));
class FakeService {
public:
    explicit FakeService(QString token = QStringLiteral("test-token"));
    ~FakeService();

    // Starts the binary with `--port 0 --token <token>` and `arguments`; waits
    // for the address it prints. False when it does not come up.
    bool start(const QStringList &arguments = {});
    void stop();

    QUrl baseUrl() const { return m_base; }
    QString token() const { return m_token; }
    quint16 port() const { return quint16(m_base.port()); }

    // POST /admin/<command> (for example "faults?drop=1" or "reset"), with
    // `body` as JSON when there is one; true on 200.
    bool admin(const QString &command, const QByteArray &body = {});
    // The same, giving the answer's body; none unless the status is 200.
    std::optional<QByteArray> adminAnswer(const QString &command, const QByteArray &body = {});

private:
    QString m_token;
    QProcess m_process;
    QUrl m_base;
};
