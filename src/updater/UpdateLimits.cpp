/*
 * Keeps one process-wide table that current() hands out by reference.
 */
#include "updater/UpdateLimits.h"

UpdateLimits& UpdateLimits::current()
{
    static UpdateLimits limits;
    return limits;
}

void UpdateLimits::reset() { current() = UpdateLimits{}; }
