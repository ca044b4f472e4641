#pragma once

#include "DemoData.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QJsonArray>
#include <QSet>

class QTcpSocket;

// Faults the next requests to the service paths suffer.
struct Faults {
    int status = 0;      // answer this status ...
    int statusCount = 0; // ... to this many requests
    int latencyMs = 0;   // before every answer
    int malformed = 0;   // this many answers get a broken JSON body
    int drop = 0;        // this many connections are closed without an answer
    int dropAfterPost = 0; // this many POSTs are read whole, then their connection closed unanswered
    int takeThenDrop = 0;  // this many writes (PUT, POST) are carried out, then their connection closed unanswered
    QString method;        // status, drop and malformed faults hit only requests of this method (empty: any)
};

// The loopback stand-in of the scheduling service. Routes by hand on top of
// QAbstractHttpServer, which hands over the socket: needed to delay answers
// and to drop connections.
class FakeServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };

    FakeServer(QString token, bool autoApprove, Faults faults, QObject *parent = nullptr);

    // Listens on 127.0.0.1 only; gives the port, 0 on failure.
    quint16 start(quint16 port);
    QString base() const { return m_base; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Answer route(const QHttpServerRequest &request);
    Answer admin(const QHttpServerRequest &request, const QString &path);
    Answer device(const QHttpServerRequest &request, const QString &path);
    Answer approvalPage(const QHttpServerRequest &request, const QString &path);
    Answer sync(const QHttpServerRequest &request, const QString &path);
    bool authorized(const QHttpServerRequest &request) const;
    void record(const QHttpServerRequest &request);

    Answer bookings(bool upcoming, const QUrlQuery &query);
    Answer changes(const QUrlQuery &query);
    Answer slots(const QUrlQuery &query);
    Answer createPoll(const QJsonObject &body);
    QJsonObject *booking(const QString &id);
    void touch(QJsonObject &booking);

    static void write(QTcpSocket *socket, const Answer &answer);

    struct DeviceCode {
        QString userCode;
        QDateTime expires;
        bool approved = false;
    };

    QString m_base;
    QSet<QString> m_tokens;
    bool m_autoApprove = false;
    Faults m_faults;
    DemoData m_data;
    QHash<QString, DeviceCode> m_devices; // by device code
    int m_nextPoll = 1;
    QHash<QString, int> m_posts; // POSTs received, by path, shown at /admin/stats
    QJsonArray m_requests;       // the latest requests to the service, shown at /admin/requests
};
