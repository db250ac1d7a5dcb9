// What every library's exports file shares: no exception leaves a C export.
#pragma once

namespace tiv {

// Runs call() and returns its result; an exception becomes the export's failure value, of
// the export's return type.
template <class R, class F> R GuardedExport(R failure, F&& call) noexcept
{
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

} // namespace tiv
