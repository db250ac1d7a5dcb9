// Records the library's callbacks (plain function pointers, so one recorder per process) and
// lets a test wait for them.
#pragma once

#include "BoardNet.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace boardnet::testing {

struct RecordedEvent {
    char kind; // 'g' game, 's' service
    int event;
    int code;
    int count;
    std::vector<NPUserRecord> users; // service event 10
    NPChallengeRecord challenge {}; // service event 1
    std::string messageName, message; // service events 11 and 12
    int messageGid = 0;
    NPPositionRecord position {}; // game events
};

class EventRecorder {
public:
    static EventRecorder& Get()
    {
        static EventRecorder recorder;
        return recorder;
    }

    static int OnGame(int event, const NPPositionRecord* position)
    {
        RecordedEvent e { 'g', event, 0, 0, {}, {}, {}, {}, 0, *position };
        Get().Add(std::move(e));
        return 0;
    }

    static void OnService(int event, int code, const void* data, int count)
    {
        RecordedEvent e { 's', event, code, count, {}, {}, {}, {}, 0, {} };
        if (event == 10 && data != nullptr) {
            const auto* users = static_cast<const NPUserRecord*>(data);
            e.users.assign(users, users + count);
        } else if (event == 1 && data != nullptr) {
            std::memcpy(&e.challenge, data, sizeof e.challenge);
        } else if ((event == 11 || event == 12) && data != nullptr) {
            const auto* m = static_cast<const NPMessageRecord*>(data);
            e.messageGid = m->gid;
            e.messageName = m->name;
            e.message = m->message;
        }
        Get().Add(std::move(e));
    }

    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
        m_next = 0;
    }

    // Waits (up to 10 s) for the next event of that kind and number; events before it are
    // passed over. A copy of it, or an event of number -1 when none came.
    RecordedEvent WaitFor(char kind, int event)
    {
        std::unique_lock lock(m_mutex);
        RecordedEvent found { kind, -1, 0, 0, {}, {}, {}, {}, 0, {} };
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            for (; m_next < m_events.size(); ++m_next) {
                if (m_events[m_next].kind == kind && m_events[m_next].event == event) {
                    found = m_events[m_next++];
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    std::vector<RecordedEvent> All()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

    // Events of that kind and number recorded after the last one WaitFor matched.
    int CountAfterMark(char kind, int event)
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (std::size_t i = m_next; i < m_events.size(); ++i)
            n += m_events[i].kind == kind && m_events[i].event == event;
        return n;
    }

private:
    void Add(RecordedEvent e)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(e));
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<RecordedEvent> m_events;
    std::size_t m_next = 0;
};

} // namespace boardnet::testing
