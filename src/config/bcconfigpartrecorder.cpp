/*
 * Nests recorders per thread: each remembers the one active before it and restores it when
 * destroyed, so a part goes to the innermost recorder only.
 */
#include "config/bcconfigpartrecorder.h"

namespace {

thread_local BcConfigPartRecorder *activeRecorder = nullptr;

} // namespace

BcConfigPartRecorder::BcConfigPartRecorder(std::vector<QDomElement> *parts)
    : m_parts(parts)
    , m_outer(activeRecorder)
{
    activeRecorder = this;
}

BcConfigPartRecorder::~BcConfigPartRecorder()
{
    activeRecorder = m_outer;
}

void BcConfigPartRecorder::noteBuilt(const QDomElement &part)
{
    if (activeRecorder)
        activeRecorder->m_parts->push_back(part);
}
