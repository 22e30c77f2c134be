// Checks for conditions that only a bug breaks: a failed check logs where it failed and
// the caller carries on safely (returns, skips) instead of crashing. Where a null is
// expected (a project that has closed) a plain guard stays.
#pragma once

#include "common/bclogging.h"

#define BC_ASSERT_LOG(cond) qCWarning(lcCommon, "Assertion \"%s\" failed in %s (%s:%d)", #cond, Q_FUNC_INFO, __FILE__, __LINE__)

// Returns from the function (with the value given, if any) when cond does not hold.
#define BC_ASSERT_RECOVER_RETURN(cond, ...)                                                                 \
    do {                                                                                                   \
        if (Q_UNLIKELY(!(cond))) {                                                                         \
            BC_ASSERT_LOG(cond);                                                                           \
            return __VA_ARGS__;                                                                            \
        }                                                                                                  \
    } while (false)

// Runs the recovery statement when cond does not hold.
#define BC_ASSERT_RECOVER(cond, recovery)                                                                   \
    do {                                                                                                   \
        if (Q_UNLIKELY(!(cond))) {                                                                         \
            BC_ASSERT_LOG(cond);                                                                           \
            recovery;                                                                                      \
        }                                                                                                  \
    } while (false)
