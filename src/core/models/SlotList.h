#pragma once

#include "core/models/Slot.h"

#include <QList>

// The service's answer to the open-times request.
struct SlotList {
    QString type;
    QString mode;
    std::optional<QString> link;
    QList<Slot> slots;

    static SlotList fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};
