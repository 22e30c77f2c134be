// A progress that asks to cancel once it has reached a given value: 0 cancels at once.
#pragma once

#include "common/bcprogress.h"

class CancelAt : public BcProgress
{
public:
    explicit CancelAt(int limit = 0)
        : m_limit(limit)
    {
    }
    bool isCanceled() const override { return value() >= m_limit; }

private:
    int m_limit;
};
