// What every library's exports file shares: no exception leaves a C export.
#pragma once

namespace tiv {

// Runs call() and returns its result; an exception becomes the export's failure code.
template <class F> int GuardedExport(int failure, F&& call) noexcept
{
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

} // namespace tiv
