// Objects of the platform that outlive every static.
//
// At exit the main thread's thread-locals go first, then the statics of the program and of
// each library it loaded (each library carries its own copy of the platform) in no order the
// platform controls, while threads that were never joined may still be running. Tables, locks
// and lists that any of that code can reach are therefore made once and never destroyed.
#pragma once

#include <utility>

namespace tiv {

namespace detail {
void KeepForever(const void* object);
} // namespace detail

// A new T that is never destroyed. A library that the host unloads leaves it behind on purpose.
template <class T, class... Args> T& Immortal(Args&&... args)
{
    T* object = new T(std::forward<Args>(args)...);
    detail::KeepForever(object);
    return *object;
}

} // namespace tiv
