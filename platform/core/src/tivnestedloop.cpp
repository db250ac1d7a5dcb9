/*
 * Keeps one process-wide hook and runs a copy of it outside the mutex at each wait notification,
 * so the hook may replace itself without deadlocking.
 */
#include "tivnestedloop.h"

#include <mutex>

#include "tivlifetime.h"

namespace tiv {

namespace {

struct WaitHook {
    std::mutex mutex;
    std::function<void()> hook;
};

WaitHook& Hook()
{
    static WaitHook& hook = Immortal<WaitHook>();
    return hook;
}

} // namespace

void NotifyNestedLoopWait()
{
    std::function<void()> hook;
    {
        std::lock_guard lock(Hook().mutex);
        hook = Hook().hook;
    }
    if (hook) hook();
}

void SetNestedLoopWaitHook(std::function<void()> hook)
{
    std::lock_guard lock(Hook().mutex);
    Hook().hook = std::move(hook);
}

} // namespace tiv
