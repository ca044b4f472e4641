/*
 * Header lookup ignoring case: the first matching pair wins, absent gives empty.
 */
#include "core/api/HTTPTransport.h"

QByteArray HTTPRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
