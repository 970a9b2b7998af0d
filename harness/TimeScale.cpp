/*
 * Keeps the wait factor in one process-wide atomic value that every thread reads and tests may
 * set.
 */
#include "harness/TimeScale.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<double> scale{1.0};

}  // namespace

double TimeScale()
{
    return scale;
}

void SetTimeScale(double factor)
{
    scale = std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

long long ScaledMilliseconds(double milliseconds)
{
    return static_cast<long long>(milliseconds * scale);
}
