// Heap a decoded booking holds: the cache's 10,000 bookings decoded as the app
// decodes them, counted by the allocator before and after.
#include "LargeSnapshot.h"

#include "core/api/JSON.h"

#include <QDateTime>

#include <cstdio>

#include <malloc.h>

int main()
{
    const QDateTime now = QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC);
    QByteArray bytes = JSON::encode(LargeSnapshot::make(now).toJson());
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    Snapshot decoded = JSON::decode<Snapshot>(bytes);
    bytes = QByteArray();
    malloc_trim(0);
    const size_t after = mallinfo2().uordblks;
    const qsizetype count = decoded.upcoming.size() + decoded.history.size();
    std::printf("%lld bookings: %.0f bytes of heap per booking (the record alone %zu)\n", qint64(count),
                double(after - before) / double(count), sizeof(Booking));
    return 0;
}
