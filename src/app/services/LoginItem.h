#pragma once

#include <QString>

#include <exception>

// Starting at login through the XDG autostart folder:
// $XDG_CONFIG_HOME/autostart/brindaro.desktop. Nothing is kept in memory;
// every call looks at the file.
namespace LoginItem {

// Why switching failed, in words the host can read.
class Error : public std::exception {
public:
    explicit Error(QString description);
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// The autostart entry's path.
QString filePath();

// True when the entry exists and neither Hidden=true nor
// X-GNOME-Autostart-enabled=false switches it off.
bool isEnabled();

// Autostart needs no approval on Linux.
bool needsApproval();

// Writes the entry (atomically) with both switches set. Throws LoginItem::Error.
void set(bool enabled);

} // namespace LoginItem
