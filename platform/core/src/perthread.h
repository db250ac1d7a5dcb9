// Per-thread objects that code running late in a thread's life may still reach.
//
// A thread's thread-locals are destroyed when it ends, in the reverse order of their first
// use; at exit, the main thread's are destroyed before any static. A library's exit step run
// from a static destructor, or a thread-local destructor that runs after this one, would
// otherwise find a destroyed object. Here the slot that points to the object has no
// destructor, so it stays readable to the thread's very end: once the object is gone, Get()
// gives null and the caller carries on without it.
#pragma once

#include <utility>

namespace tiv::platform {

template <class T> class PerThread {
public:
    // The calling thread's object, made on first use; null once it has been destroyed.
    static T* Get()
    {
        if (!s_slot.object && !s_slot.ended) {
            s_slot.object = new T();
            s_reaper.armed = true; // first use: registers the destructor below for this thread
        }
        return s_slot.object;
    }

    // The object when it exists, without making one.
    static T* Peek() { return s_slot.object; }

private:
    struct Slot {
        T* object;
        bool ended;
    };
    struct Reaper {
        bool armed = false;
        ~Reaper()
        {
            // Marked ended before the object goes: its destructor may reach Get() itself.
            s_slot.ended = true;
            delete std::exchange(s_slot.object, nullptr);
        }
    };

    static inline thread_local constinit Slot s_slot {};
    static inline thread_local Reaper s_reaper;
};

} // namespace tiv::platform
