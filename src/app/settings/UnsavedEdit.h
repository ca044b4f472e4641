#pragma once

#include "app/Failure.h"
#include "core/models/HostSettings.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A settings edit of the host's that the service has not taken yet, as one
// value: whose it is, the document it is built on, the host's changes, and
// why the service does not have it. Its file holds exactly this value, so a
// restart restores the same state.
struct UnsavedEdit {
    // The service's address (as requests go to it) and the account there.
    struct Owner {
        QString server;
        std::optional<qint64> account;

        // Same account on the same service; an address recorded in another
        // spelling of the same service counts as the same.
        bool sameAs(const Owner &other) const;
    };

    struct Kept {
        Failure::Cause cause = Failure::Cause::unreachable;
        QString reason;
        // Kept before it was ever sent: no document of the service could be had.
        bool unsent = false;

        bool operator==(const Kept &) const = default;
    };

    Owner owner;
    // The document the host's changes are on; every change is told against it.
    HostSettings base;
    // `base` with the host's changes.
    HostSettings edited;
    // Why the service does not have it; none while it waits for its first
    // try or is on its way.
    std::optional<Kept> kept;
    // A write of this document left and its answer never came: the service
    // may have it. The next document read tells; until then nothing of the
    // host's is put over what someone else changed after it.
    std::optional<HostSettings> sent;

    // The file's content: the base document, and of the edited value (and
    // the sent one) only the fields that differ from it.
    QByteArray toFile() const;
    // None for a file that does not read back as it was written, or that
    // does not say whose edit it holds.
    static std::optional<UnsavedEdit> fromFile(const QByteArray &bytes);
};
