#pragma once

#include <QObject>

#include <memory>

// Tells when the computer woke from sleep.
class WakeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~WakeSource() override = default;

    // logind's PrepareForSleep(false) on the system bus; never fires without a bus.
    static std::shared_ptr<WakeSource> system();

Q_SIGNALS:
    void woke();
};
