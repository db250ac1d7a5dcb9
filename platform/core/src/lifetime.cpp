#include "tivlifetime.h"

#if defined(__SANITIZE_ADDRESS__)
#define TIV_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIV_LEAK_CHECKER 1
#endif
#endif

#ifdef TIV_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace tiv::detail {

// The leak checker takes the object, and what it holds, as kept on purpose: it stays
// reachable even once a library that made it is unloaded.
void KeepForever([[maybe_unused]] const void* object)
{
#ifdef TIV_LEAK_CHECKER
    __lsan_ignore_object(object);
#endif
}

} // namespace tiv::detail
