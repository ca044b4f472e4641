/*
 * Starts its own dbus-daemon for a test. The config, written into a temporary directory, declares
 * a session bus listening on a socket in that directory, with EXTERNAL auth and a policy that
 * allows every send, eavesdrop and name. The daemon's printed address is what isValid checks and
 * what connect uses. Each connect call opens a new named connection. The destructor closes those
 * connections before it stops the daemon.
 */
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

// A bus daemon of the test's own: no activatable services, so nothing from
// the machine answers on it, and it goes away with the test.
class PrivateBus {
public:
    PrivateBus()
    {
        // Any failed step leaves the address empty, so isValid reports false.
        if (!m_dir.isValid())
            return;
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                       "<auth>EXTERNAL</auth>"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(m_dir.path())
                       .toUtf8());
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // --print-address makes the first line of output the bus address; each wait gives up after
        // five seconds.
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString &name : std::as_const(m_names))
            QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }

    bool isValid() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }

    // A new, separate connection to this bus.
    QDBusConnection connect()
    {
        // A fresh unique name, because connectToBus with a name already in use hands back that
        // existing connection.
        const QString name = QStringLiteral("private-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_names.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};
