/*
 * Reads and writes the user's XDG autostart entry for the application. set() builds the entry
 * text, with the running executable quoted as its Exec line, and replaces the file atomically; it
 * throws Error on failure. isEnabled() parses the same file back, looking only at the two switches
 * that set() writes.
 */
#include "app/services/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Exec values are unescaped once as strings and then split by the quoting
// rules of the desktop entry format, so the path is quoted and escaped for both.
QString quotedExec(const QString &path)
{
    // Double quote, backtick, dollar and backslash get a backslash for the quoting rules. Then
    // every backslash is doubled for the string unescaping. So /x$y ends as "/x\\$y", which
    // unescapes to "/x\$y" and splits to the argument /x$y.
    QString escaped;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    // A lone percent would start a field code, so 50% becomes 50%%.
    escaped.replace(u'%', QStringLiteral("%%"));
    // The doubling comes after the loop so that the backslashes the loop added are doubled as
    // well.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + escaped + u'"';
}

// Both switches are written: desktops read either one, and an entry here with
// them off also masks a system-wide entry of the same name.
QString entryText(bool enabled)
{
    // Enabled writes Hidden=false with X-GNOME-Autostart-enabled=true, and disabled writes the
    // reverse.
    const QString on = enabled ? QStringLiteral("true") : QStringLiteral("false");
    const QString hidden = enabled ? QStringLiteral("false") : QStringLiteral("true");
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Brindaro\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "Hidden=%2\n"
                          "X-GNOME-Autostart-enabled=%3\n")
        .arg(quotedExec(QCoreApplication::applicationFilePath()), hidden, on);
}

} // namespace

// m_description is declared before m_utf8, so it is set before the conversion. The UTF-8 copy
// lives as long as the Error, so what() returns a lasting pointer.
LoginItem::Error::Error(QString description)
    : m_description(std::move(description)), m_utf8(m_description.toUtf8())
{
}

QString LoginItem::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/brindaro.desktop");
}

bool LoginItem::isEnabled()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Keys count only inside the [Desktop Entry] group; each new group header turns the flag on or
    // off.
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // The comparisons are exact and case-sensitive, so any other value, or no switch at all,
        // leaves the entry enabled.
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return false;
    }
    return true;
}

bool LoginItem::needsApproval() { return false; }

void LoginItem::set(bool enabled)
{
    const QString path = filePath();
    const QString folder = QFileInfo(path).absolutePath();
    // The isDir check rejects a folder path that exists but is not a directory.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw Error(QCoreApplication::translate("LoginItem", "Couldn't create the folder %1.")
                        .arg(QDir::toNativeSeparators(folder)));

    // QSaveFile writes to a temporary file and renames it on commit(), so a failure leaves any
    // earlier entry unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Error(QCoreApplication::translate("LoginItem", "Couldn't write %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    file.write(entryText(enabled).toUtf8());
    if (!file.commit())
        throw Error(QCoreApplication::translate("LoginItem", "Couldn't write %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
}
