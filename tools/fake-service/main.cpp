/*
 * Turns the command line into a Faults value and an accepted token, starts a FakeServer on the
 * loopback address, and reports where it listens. Faults given here are only starting values: the
 * server's /admin/faults path can change them while it runs, and dropAfterPost, takeThenDrop and
 * method can be set only there. The order of steps matters to callers: the base address is printed
 * and flushed before the event loop starts, and the token line follows only when the token was
 * made up. Exit code 2 means a bad --port and 1 means the server could not listen.
 */
#include "FakeServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brindaro-fake-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A loopback stand-in for the Brindaro scheduling service, with demo data, for tests and demos.\n"
        "\n"
        "It listens on 127.0.0.1 only. The first line it prints on standard output is its base\n"
        "address, exactly \"http://127.0.0.1:<port>\" (so the chosen port is the number after the\n"
        "last colon). When no --token is given it makes one up and prints \"token: <token>\" as the\n"
        "second line. Requests under /sync/ need \"Authorization: Bearer <token>\"; tokens issued\n"
        "through the device-code sign-in are accepted too.\n"
        "\n"
        "  curl -H \"Authorization: Bearer <token>\" http://127.0.0.1:<port>/sync/me\n"
        "\n"
        "Sign-in: POST /auth/device/start, then POST /auth/device/poll (428 until approved). The\n"
        "approval page is the verification_uri_complete it hands out (/device?code=...).\n"
        "\n"
        "Faults apply to /sync/ and /auth/ requests and can also be set while running (loopback only):\n"
        "  curl -X POST 'http://127.0.0.1:<port>/admin/faults?status=503&count=2'\n"
        "  curl -X POST 'http://127.0.0.1:<port>/admin/faults?latency=1500&drop=1&malformed=1'\n"
        "  curl -X POST 'http://127.0.0.1:<port>/admin/faults?dropAfterPost=1'  (read a POST, then hang up)\n"
        "  curl -X POST 'http://127.0.0.1:<port>/admin/faults?takeThenDrop=1'  (carry out a PUT or POST, then\n"
        "                                                                      hang up unanswered)\n"
        "  curl -X POST 'http://127.0.0.1:<port>/admin/faults?status=422&method=PUT'  (only PUTs suffer the\n"
        "                                                                      status, drop and malformed faults)\n"
        "  curl -X POST -d '{\"horizonDays\":30}' http://127.0.0.1:<port>/admin/settings  (change settings as the\n"
        "                                                                      web would)\n"
        "  curl -X POST http://127.0.0.1:<port>/admin/stats   (POSTs received, by path)\n"
        "  curl -X POST http://127.0.0.1:<port>/admin/requests   (the latest requests: method, path, headers\n"
        "                                                         but the token)\n"
        "  curl -X POST http://127.0.0.1:<port>/admin/reset"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one (default)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption token(QStringLiteral("token"), QStringLiteral("Access token to accept."), QStringLiteral("token"));
    const QCommandLineOption autoApprove(QStringLiteral("auto-approve"),
                                         QStringLiteral("Approve every device code at its first poll."));
    const QCommandLineOption failStatus(QStringLiteral("fail-status"),
                                        QStringLiteral("Answer the next requests with this status."), QStringLiteral("status"));
    const QCommandLineOption failCount(QStringLiteral("fail-count"),
                                       QStringLiteral("How many requests get --fail-status (default 1)."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption latency(QStringLiteral("latency"), QStringLiteral("Delay every answer by this many milliseconds."),
                                     QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption malformed(QStringLiteral("malformed"),
                                       QStringLiteral("Send a broken JSON body in the next n answers."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption drop(QStringLiteral("drop"),
                                  QStringLiteral("Close the connection of the next n requests without answering."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    parser.addOptions({port, token, autoApprove, failStatus, failCount, latency, malformed, drop});
    parser.process(app);

    Faults faults;
    // The count is read only together with a status. So "--fail-status 503" alone fails one
    // request, because --fail-count defaults to 1, while "--fail-count 3" without a status has no
    // effect.
    if (parser.isSet(failStatus)) {
        faults.status = parser.value(failStatus).toInt();
        faults.statusCount = parser.value(failCount).toInt();
    }
    // QString::toInt gives 0 for text that is not a number, which leaves that fault off rather
    // than stopping the program.
    faults.latencyMs = parser.value(latency).toInt();
    faults.malformed = parser.value(malformed).toInt();
    faults.drop = parser.value(drop).toInt();

    QString accepted = parser.value(token);
    // Only a made-up token is printed later, because a caller that passed --token already knows
    // it.
    const bool generated = accepted.isEmpty();
    if (generated) {
        // Builds 24 characters, each picked from this 36-character alphabet. bounded(36) yields 0
        // to 35, which matches the alphabet's length, so every index lands on a letter or digit.
        const char *alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int i = 0; i < 24; ++i)
            accepted += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    }

    FakeServer server(accepted, parser.isSet(autoApprove), faults);
    bool portOk = false;
    // toUInt fails on a negative number or on text, and a value above 65535 would be cut short by
    // the quint16 cast. Both cases are caught here and refused with exit code 2, before any
    // attempt to listen.
    const uint wanted = parser.value(port).toUInt(&portOk);
    if (!portOk || wanted > 65535) {
        std::fprintf(stderr, "brindaro-fake-service: --port must be a number from 0 to 65535\n");
        return 2;
    }
    // A wanted port of 0 lets start pick a free port, so the value in chosen can differ from the
    // one asked for. A return of 0 means listening failed.
    const quint16 chosen = server.start(quint16(wanted));
    if (chosen == 0) {
        std::fprintf(stderr, "brindaro-fake-service: cannot listen on 127.0.0.1:%u\n", wanted);
        return 1;
    }
    std::printf("%s\n", qPrintable(server.base()));
    if (generated)
        std::printf("token: %s\n", qPrintable(accepted));
    // When stdout is a pipe it is block-buffered, so without this flush a parent process waiting
    // for the address or token lines could block until the server exits.
    std::fflush(stdout);
    // Serves requests until the application is quit. Nothing after this point prints anything.
    return app.exec();
}
