#pragma once

#include <QMetaType>
#include <QString>

// A message across the top of the main window: an error, being offline, or a
// short confirmation.
struct Banner {
    enum class Kind { error, offline, info };

    QString message;
    Kind kind = Kind::error;
    bool retry = false;

    bool operator==(const Banner &) const = default;
};

Q_DECLARE_METATYPE(Banner)
