#pragma once

#include "core/api/CancelToken.h"

#include <QCoro/QCoroTask>

#include <chrono>

// Waits `duration`, or less when `cancel` fires; a cancellation throws CancelledError.
QCoro::Task<void> cancellablePause(std::chrono::milliseconds duration, CancelToken cancel);
