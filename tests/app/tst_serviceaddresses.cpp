/*
 * Checks, row by row, how ServiceAddresses turns a stored address into the base URL it uses, and
 * how it compares addresses and builds poll links. In the rows, https to any host is kept, and
 * plain http is kept only for loopback hosts. Everything else falls back to the build's default
 * server. Each `_data` slot fills the table that Qt Test feeds, one row at a time, to the slot of
 * the same name.
 */
#include "app/ServiceAddresses.h"
#include "core/BuildInfo.h"

#include <QtTest>

class TestServiceAddresses : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void baseURL_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // The fallback is read from BuildInfo, so the rows hold whatever default server the build
        // names.
        const QString fallback = QString::fromUtf8(BuildInfo::defaultServer);
        QTest::newRow("empty") << "" << fallback;
        QTest::newRow("https") << "https://cal.example" << "https://cal.example";
        QTest::newRow("https with path") << "https://cal.example/base" << "https://cal.example/base";
        QTest::newRow("loopback v4") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080";
        QTest::newRow("localhost") << "http://localhost:9" << "http://localhost:9";
        QTest::newRow("loopback v6") << "http://[::1]:9" << "http://[::1]:9";
        QTest::newRow("loopback v4 range") << "http://127.8.9.10:9" << "http://127.8.9.10:9";
        // The expected text is the short form, so the address comes back re-serialised rather than
        // as it was stored.
        QTest::newRow("loopback v6 written long") << "http://[0:0:0:0:0:0:0:1]:9" << "http://[::1]:9";
        // An IPv4 loopback written inside an IPv6 address counts as loopback and keeps its written
        // form.
        QTest::newRow("loopback v4 in v6") << "http://[::ffff:127.0.0.1]:9" << "http://[::ffff:127.0.0.1]:9";
        QTest::newRow("http private network") << "http://10.0.0.1:9" << fallback;
        QTest::newRow("http v6 remote") << "http://[2001:db8::1]:9" << fallback;
        // The host only starts with loopback digits and is really a domain name, so it must be
        // judged as a parsed host, not by its text prefix.
        QTest::newRow("http host named like loopback") << "http://127.0.0.1.cal.example" << fallback;
        QTest::newRow("http remote") << "http://cal.example" << fallback;
        QTest::newRow("other scheme") << "ftp://cal.example" << fallback;
        QTest::newRow("no host") << "https://" << fallback;
        // Text that does not parse as an address takes the fallback rather than failing.
        QTest::newRow("not an address") << "cal example" << fallback;
        // Without a scheme the host is never recognised, so the fallback applies.
        QTest::newRow("relative") << "cal.example" << fallback;
    }
    void baseURL()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // Comparing toString() checks scheme, host, port and path together.
        QCOMPARE(ServiceAddresses::baseURL(stored).toString(), expected);
    }


    void sameService_data()
    {
        QTest::addColumn<QString>("inUse");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<bool>("same");
        QTest::newRow("identical") << "https://a.example" << "https://a.example" << true;
        // A trailing slash, host letter case and an explicit default port (443 for https) do not
        // make a different service.
        QTest::newRow("trailing slash") << "https://a.example/" << "https://a.example" << true;
        QTest::newRow("host case") << "https://A.example/base" << "https://a.example/base/" << true;
        QTest::newRow("default port") << "https://a.example:443" << "https://a.example" << true;
        QTest::newRow("other host") << "https://a.example" << "https://b.example" << false;
        // Scheme, port and path each count, even for the same host.
        QTest::newRow("other scheme") << "http://localhost:8080" << "https://localhost:8080" << false;
        QTest::newRow("other port") << "http://127.0.0.1:8080" << "http://127.0.0.1:8081" << false;
        QTest::newRow("other path") << "https://a.example/one" << "https://a.example/two" << false;
        // A recorded host that merely extends the one in use must not match by prefix.
        QTest::newRow("host as path prefix") << "https://a.example" << "https://a.example.evil" << false;
        // An unparsable recorded value yields false rather than an error.
        QTest::newRow("garbage") << "https://a.example" << "::" << false;
    }
    void sameService()
    {
        QFETCH(QString, inUse);
        QFETCH(QString, recorded);
        QFETCH(bool, same);
        QCOMPARE(ServiceAddresses::sameService(QUrl(inUse), recorded), same);
    }

    void pollLink()
    {
        // The link is the base followed by "/poll/" and the poll id.
        QCOMPARE(ServiceAddresses::pollLink(QUrl("https://a.example"), "abc"), QStringLiteral("https://a.example/poll/abc"));
    }
};

QTEST_GUILESS_MAIN(TestServiceAddresses)
#include "tst_serviceaddresses.moc"
