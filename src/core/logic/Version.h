#pragma once

#include <QString>

// Dotted numeric version comparison.
namespace Version {

// Whether `version` is later than `other` ("2.0.1" over "2.0"); parts that
// are not whole numbers count as 0 and missing parts as 0.
bool isNewer(const QString &version, const QString &other);

} // namespace Version
