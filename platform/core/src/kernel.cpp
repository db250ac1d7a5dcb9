// Windows, message queues, timers, threads, events and the clock.
//
// One process-wide lock guards every queue, window and waitable object; one
// condition variable wakes every waiter. The suite's traffic is small, and a
// single lock makes cross-thread SendMessage and message-aware waits simple to
// get right.
//
// In a library that a program loads, windows, messages, timers, thread ids and the clock
// are the program's (hostbridge.h); this copy keeps only the library's events and threads.
//
// The lock, the condition variable and the tables are never destroyed (tivlifetime.h):
// threads that were never joined may still end while the process exits.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "handles.h"
#include "hostbridge.h"
#include "kernel_internal.h"
#include "perthread.h"
#include "tivactivity.h"
#include "tivclock.h"
#include "tivlifetime.h"
#include "windows.h"

namespace tiv::kernel {

std::mutex g_mu; // has no destructor to run
std::condition_variable& g_cv = tiv::Immortal<std::condition_variable>();

namespace {

// Lives on the sending thread's stack. SendMessageW does not return until done is set, and the
// receiver must not touch the message once it has set done and let go of the lock.
struct SentMessage {
    HWND hwnd;
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT result = 0;
    bool done = false;
};

// due is in the milliseconds of NowLocked. A timer stays in its queue after firing and repeats
// until it is removed.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    TIMERPROC proc;
    std::uint64_t due;
};

struct ThreadQueue {
    DWORD tid;
    std::deque<MSG> posted;
    std::deque<SentMessage*> sent;
    std::vector<Timer> timers;
    // Kept apart from posted, so that messages already posted are delivered before the quit.
    bool quit = false;
    int quitCode = 0;
};

struct WindowEntry {
    DWORD owner;
    WNDPROC proc;
    std::u16string className;
    std::u16string name;
    HWND parent = nullptr;
    DWORD process = kProgramProcessId;
};

// Its address serves as its handle. refs counts the open handle, the running thread and each wait
// in progress; the object is deleted when the count reaches 0.
struct KObject {
    enum Kind { Event, Thread } kind;
    bool manualReset = false;
    bool signaled = false;
    // Threads
    bool suspended = false;
    // 0 until the thread has started; CreateThread waits for it to change.
    DWORD tid = 0;
    DWORD exitCode = STILL_ACTIVE;
    int priority = THREAD_PRIORITY_NORMAL;
    int refs = 1;
};

auto& g_queues = tiv::Immortal<std::unordered_map<DWORD, ThreadQueue*>>();
// Ordered by id, and ids only grow, so the map's order is the order of creation that GetWindow
// walks.
auto& g_windows = tiv::Immortal<std::map<std::intptr_t, WindowEntry>>();
auto& g_classes = tiv::Immortal<std::map<std::u16string, WNDPROC>>();
auto& g_registered = tiv::Immortal<std::map<std::u16string, UINT>>();
auto& g_objects = tiv::Immortal<std::unordered_map<HANDLE, KObject*>>();
std::intptr_t g_nextWindow = 0x10010;
UINT g_nextRegistered = 0xC000;
std::atomic<DWORD> g_nextTid { 1000 };

// Clock
std::atomic<bool> g_virtual { false };
std::uint64_t g_virtualNow = 0;
std::time_t g_virtualWallStart = 0;
// The thread that switched to the virtual clock drives it: its own sleeps move it on.
std::thread::id g_clockDriver;

// The id outlives the thread's state, so that it stays the same to the thread's very end.
thread_local constinit DWORD t_tid = 0;

// Thread ids are the host's in a loaded library, so that its posts to threads and its
// windows' owners mean the same threads as the host's.
DWORD MyTid()
{
    if (auto* host = tiv::host::Host()) return host->currentThreadId();
    if (t_tid == 0) t_tid = g_nextTid++;
    return t_tid;
}

struct ThreadState {
    ThreadQueue* queue = nullptr;
    ~ThreadState();
};

using States = tiv::platform::PerThread<ThreadState>;

// Ends the calling thread's queue and its windows; senders still waiting get 0.
// Caller holds g_mu.
void EndThreadQueueLocked(ThreadState& state)
{
    if (!state.queue) return;
    for (auto* s : state.queue->sent)
        s->done = true;
    DWORD tid = state.queue->tid;
    for (auto it = g_windows.begin(); it != g_windows.end();)
        it = it->second.owner == tid ? g_windows.erase(it) : std::next(it);
    g_queues.erase(tid);
    delete state.queue;
    state.queue = nullptr;
    g_cv.notify_all();
}

ThreadState::~ThreadState()
{
    if (!queue) return;
    std::lock_guard lock(g_mu);
    EndThreadQueueLocked(*this);
}

// Caller holds g_mu.
ThreadQueue* QueueOf(DWORD tid)
{
    auto it = g_queues.find(tid);
    return it == g_queues.end() ? nullptr : it->second;
}

// The calling thread's queue, made on first use; null once the thread has ended.
// Caller holds g_mu.
ThreadQueue* MyQueue()
{
    ThreadState* state = States::Get();
    if (!state) return nullptr;
    if (!state->queue) {
        state->queue = new ThreadQueue;
        state->queue->tid = MyTid();
        g_queues[state->queue->tid] = state->queue;
    }
    return state->queue;
}

// The calling thread's queue if it has one. Caller holds g_mu.
ThreadQueue* ExistingQueue()
{
    ThreadState* state = States::Peek();
    return state ? state->queue : nullptr;
}

// Handles every message sent to this thread; caller holds the lock, which is
// released around each call.
void DispatchSentLocked(std::unique_lock<std::mutex>& lock)
{
    ThreadQueue* q = ExistingQueue();
    while (q && !q->sent.empty()) {
        SentMessage* s = q->sent.front();
        // Taken off the queue before the call, so that a nested wait or send inside the procedure
        // does not handle it twice.
        q->sent.pop_front();
        // Looked up at delivery, not at sending: a window removed in between gives 0.
        auto it = g_windows.find(HwndToId(s->hwnd));
        WNDPROC proc = it == g_windows.end() ? nullptr : it->second.proc;
        // The procedure may call back into these functions and take g_mu, which is not recursive.
        lock.unlock();
        LRESULT r = proc ? proc(s->hwnd, s->msg, s->w, s->l) : 0;
        lock.lock();
        // The result goes in before done under the same lock hold; after the next release the
        // sender may return and its stack frame be gone.
        s->result = r;
        s->done = true;
        g_cv.notify_all();
        q = ExistingQueue();
    }
    // In a loaded library the messages sent to this thread's windows queue in the host's
    // copy: its peek handles them (a message id that is never posted removes nothing).
    if (auto* host = tiv::host::Host()) {
        // The host's peek can run window procedures, which may need this copy's lock, for example
        // to set an event.
        lock.unlock();
        MSG ignored;
        host->peekMessage(&ignored, nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu, PM_NOREMOVE);
        lock.lock();
    }
}

// A wait in a loaded library cannot be woken by a send in the host's copy: it looks for
// sent messages this often.
constexpr std::chrono::milliseconds kHostSendPoll { 5 };

std::uint64_t NowLocked()
{
    if (g_virtual) return g_virtualNow;
    // The host's monotonic clock counts from its boot, as a device's tick count does: each
    // process starts at a different value.
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

// Takes a due timer of this thread as a WM_TIMER message.
bool TakeDueTimerLocked(ThreadQueue* q, MSG* out, bool remove)
{
    if (!q || q->timers.empty()) return false;
    std::uint64_t now = NowLocked();
    Timer* best = nullptr;
    // The timer that is longest overdue wins; on a tie, the one added first.
    for (auto& t : q->timers)
        if (t.due <= now && (!best || t.due < best->due)) best = &t;
    if (!best) return false;
    *out = MSG { best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
        static_cast<DWORD>(now), {} };
    // Counted from now, not from the old due time, so late ticks merge: a 100 ms timer due at 1000
    // and taken at 1350 gives one message and is next due at 1450. The minimum of 1 keeps a zero
    // interval from being due again at once.
    if (remove) best->due = now + std::max<UINT>(best->interval, 1);
    return true;
}

std::uint64_t NextDueLocked(ThreadQueue* q)
{
    std::uint64_t next = UINT64_MAX;
    if (q)
        for (auto& t : q->timers)
            next = std::min(next, t.due);
    return next;
}

bool MatchesFilter(const MSG& m, HWND hwnd, UINT first, UINT last)
{
    // A null window accepts messages for every window and for the thread; two zero bounds accept
    // every message number.
    if (hwnd && m.hwnd != hwnd) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

bool TakePostedLocked(ThreadQueue* q, MSG* out, HWND hwnd, UINT first, UINT last, bool remove)
{
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
        if (!MatchesFilter(*it, hwnd, first, last)) continue;
        *out = *it;
        if (remove) q->posted.erase(it);
        return true;
    }
    return false;
}

// Caller holds g_mu.
BOOL PostLocked(ThreadQueue* q, HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (!q) return FALSE;
    q->posted.push_back(MSG { hwnd, msg, w, l, static_cast<DWORD>(NowLocked()), {} });
    g_cv.notify_all();
    return TRUE;
}

KObject* ObjectLocked(HANDLE h)
{
    auto it = g_objects.find(h);
    return it == g_objects.end() ? nullptr : it->second;
}

void ReleaseObjectLocked(HANDLE h, KObject* o)
{
    // The caller must not use the object after this, as dropping the last reference deletes it.
    if (--o->refs == 0) {
        g_objects.erase(h);
        delete o;
    }
}

bool IsSignaledLocked(KObject* o)
{
    return o->signaled;
}

void ConsumeLocked(KObject* o)
{
    // Auto-reset events let one wait through; manual-reset events and ended threads stay
    // signalled.
    if (o->kind == KObject::Event && !o->manualReset) o->signaled = false;
}

} // namespace

HWND CreateWindowWithProc(WNDPROC proc, std::u16string_view className, std::u16string_view name, HWND parent)
{
    // The host's function takes null-terminated strings, which a string view does not promise, so
    // both names are copied.
    if (auto* host = tiv::host::Host())
        return host->createWindowWithProc(
            proc, std::u16string(className).c_str(), std::u16string(name).c_str());
    std::lock_guard lock(g_mu);
    // Makes sure the creating thread has a queue; posts and sends to the window look it up by
    // owner and fail without it.
    MyQueue();
    std::intptr_t id = g_nextWindow;
    g_nextWindow += 4;
    g_windows[id] = WindowEntry { MyTid(), proc, std::u16string(className), std::u16string(name), parent };
    return HwndFromId(id);
}

bool SetWindowProcessId(HWND hwnd, DWORD process)
{
    std::lock_guard lock(g_mu);
    auto it = g_windows.find(HwndToId(hwnd));
    if (it == g_windows.end()) return false;
    it->second.process = process;
    return true;
}

bool RemoveWindow(HWND hwnd)
{
    if (auto* host = tiv::host::Host()) return host->removeWindow(hwnd);
    std::lock_guard lock(g_mu);
    return g_windows.erase(HwndToId(hwnd)) > 0;
}

void KillWindowTimers(HWND hwnd)
{
    std::lock_guard lock(g_mu);
    for (auto& [tid, q] : g_queues)
        q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                            [&](const Timer& t) { return t.hwnd == hwnd; }),
            q->timers.end());
}

} // namespace tiv::kernel

using namespace tiv::kernel;

WORD RegisterClassW(const WNDCLASSW* wc)
{
    if (auto* host = tiv::host::Host()) return host->registerClass(wc);
    if (!wc || !wc->lpszClassName) return 0;
    std::lock_guard lock(g_mu);
    // Registering a name again replaces its procedure for windows made later; existing windows
    // keep the one copied into their entry.
    g_classes[wc->lpszClassName] = wc->lpfnWndProc;
    return static_cast<WORD>(g_classes.size());
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param)
{
    if (auto* host = tiv::host::Host())
        return host->createWindowEx(
            exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
    WNDPROC proc = nullptr;
    {
        std::lock_guard lock(g_mu);
        auto it = g_classes.find(className ? className : u"");
        if (it == g_classes.end()) {
            SetLastError(1407); // class not found
            return nullptr;
        }
        proc = it->second;
    }
    HWND h = CreateWindowWithProc(proc, className ? className : u"", windowName ? windowName : u"", parent);
    CREATESTRUCTW cs {};
    cs.lpCreateParams = param;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    // WM_CREATE is a direct call on the creating thread, with the window already in the table, so
    // the procedure can use its handle. An answer of -1 takes the window out again, with no
    // destroy messages.
    if (proc(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        RemoveWindow(h);
        return nullptr;
    }
    return h;
}

BOOL DestroyWindow(HWND hwnd)
{
    if (auto* host = tiv::host::Host()) return host->destroyWindow(hwnd);
    WNDPROC proc = nullptr;
    {
        std::lock_guard lock(g_mu);
        auto it = g_windows.find(HwndToId(hwnd));
        if (it == g_windows.end()) return FALSE;
        proc = it->second.proc;
    }
    // The order matters to procedures: at WM_DESTROY the window and its timers still exist, at
    // WM_NCDESTROY IsWindow is already false. The procedure was copied above because the entry is
    // gone by then.
    proc(hwnd, WM_DESTROY, 0, 0);
    KillWindowTimers(hwnd);
    RemoveWindow(hwnd);
    proc(hwnd, WM_NCDESTROY, 0, 0);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    if (auto* host = tiv::host::Host()) return host->isWindow(hwnd);
    std::lock_guard lock(g_mu);
    return g_windows.count(HwndToId(hwnd)) ? TRUE : FALSE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    if (auto* host = tiv::host::Host()) return host->findWindow(className, windowName);
    std::lock_guard lock(g_mu);
    // Null arguments match anything; of several matches the window made first is returned.
    for (auto& [id, w] : g_windows) {
        if (className && w.className != className) continue;
        if (windowName && w.name != windowName) continue;
        return HwndFromId(id);
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    if (auto* host = tiv::host::Host()) return host->windowThread(hwnd, processId);
    std::lock_guard lock(g_mu);
    auto it = g_windows.find(HwndToId(hwnd));
    if (processId) *processId = it == g_windows.end() ? 0 : it->second.process;
    return it == g_windows.end() ? 0 : it->second.owner;
}

// Windows are walked in the order they were made.
HWND GetWindow(HWND hwnd, UINT relation)
{
    std::lock_guard lock(g_mu);
    if (relation == GW_HWNDFIRST) return g_windows.empty() ? nullptr : HwndFromId(g_windows.begin()->first);
    auto it = g_windows.find(HwndToId(hwnd));
    if (it == g_windows.end()) return nullptr;
    if (relation == GW_HWNDNEXT) {
        ++it;
        return it == g_windows.end() ? nullptr : HwndFromId(it->first);
    }
    if (relation == GW_HWNDPREV) return it == g_windows.begin() ? nullptr : HwndFromId(std::prev(it)->first);
    return nullptr;
}

HWND GetParent(HWND hwnd)
{
    std::lock_guard lock(g_mu);
    auto it = g_windows.find(HwndToId(hwnd));
    return it == g_windows.end() ? nullptr : it->second.parent;
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM, LPARAM)
{
    // Closing a window destroys it unless its own procedure handles WM_CLOSE without coming here.
    // The 0 for the rest lets WM_CREATE succeed.
    if (msg == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (auto* host = tiv::host::Host()) return host->postMessage(hwnd, msg, w, l);
    std::lock_guard lock(g_mu);
    DWORD tid = MyTid();
    if (hwnd) {
        auto it = g_windows.find(HwndToId(hwnd));
        if (it == g_windows.end()) return FALSE;
        tid = it->second.owner;
    }
    // A null window posts to the calling thread, whose queue is made if needed. For a window the
    // owner's queue must still exist, else the result is FALSE.
    return PostLocked(hwnd ? QueueOf(tid) : MyQueue(), hwnd, msg, w, l);
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM w, LPARAM l)
{
    if (auto* host = tiv::host::Host()) return host->postThreadMessage(threadId, msg, w, l);
    std::lock_guard lock(g_mu);
    // Another thread's queue is not made here: posting to it fails until that thread has made its
    // own, for instance through GetMessageW.
    return PostLocked(threadId == MyTid() ? MyQueue() : QueueOf(threadId), nullptr, msg, w, l);
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (auto* host = tiv::host::Host()) return host->sendMessage(hwnd, msg, w, l);
    std::unique_lock lock(g_mu);
    auto it = g_windows.find(HwndToId(hwnd));
    if (it == g_windows.end()) return 0;
    if (it->second.owner == MyTid()) {
        WNDPROC proc = it->second.proc;
        // A window of this thread is called directly, ahead of anything queued, and without the
        // lock since the procedure may call back in.
        lock.unlock();
        return proc(hwnd, msg, w, l);
    }
    ThreadQueue* q = QueueOf(it->second.owner);
    if (!q) return 0;
    // The sender needs a queue of its own, or messages sent to it while it waits would have
    // nowhere to go.
    MyQueue();
    SentMessage s { hwnd, msg, w, l };
    q->sent.push_back(&s);
    g_cv.notify_all();
    while (!s.done) {
        // Messages sent here are handled during the wait. If A sends to B and B's procedure sends
        // back to A, both would otherwise wait forever.
        DispatchSentLocked(lock);
        // Tested again because the dispatch released the lock: the wake-up for done may have come
        // then, and waiting would miss it.
        if (s.done) break;
        g_cv.wait(lock);
    }
    return s.result;
}

void PostQuitMessage(int exitCode)
{
    if (auto* host = tiv::host::Host()) return host->postQuitMessage(exitCode);
    std::lock_guard lock(g_mu);
    ThreadQueue* q = MyQueue();
    if (!q) return;
    // A flag, not a message: GetMessageW reports it once no posted message matches.
    q->quit = true;
    q->quitCode = exitCode;
    g_cv.notify_all();
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last)
{
    if (auto* host = tiv::host::Host()) return host->getMessage(msg, hwnd, first, last);
    std::unique_lock lock(g_mu);
    for (;;) {
        // Each pass looks in a fixed order: sent messages, posted ones, the quit flag, then due
        // timers. Any wake-up starts again from the top, as one condition variable serves every
        // thread and a wake-up may be meant for another.
        DispatchSentLocked(lock);
        ThreadQueue* q = MyQueue();
        if (!q) {
            // The thread has ended: nothing will ever arrive.
            *msg = MSG { nullptr, WM_QUIT, 0, 0, 0, {} };
            return FALSE;
        }
        if (TakePostedLocked(q, msg, hwnd, first, last, true)) return msg->message != WM_QUIT;
        if (q->quit) {
            // Cleared so that the quit is reported once, and a later loop on this thread can run.
            q->quit = false;
            *msg = MSG { nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, 0, {} };
            return FALSE;
        }
        if (TakeDueTimerLocked(q, msg, true)) return TRUE;
        std::uint64_t due = NextDueLocked(q);
        // Real time says nothing about virtual timers, so under the virtual clock the thread
        // sleeps until a notification, which AdvanceVirtualClock sends.
        if (due == UINT64_MAX || g_virtual) {
            g_cv.wait(lock);
        } else {
            std::uint64_t now = NowLocked();
            // A timer that became due since the check gives a wait of 0 and another pass: due 1500
            // at 1480 waits 20 ms, at 1510 none.
            g_cv.wait_for(lock, std::chrono::milliseconds(due > now ? due - now : 0));
        }
    }
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    if (auto* host = tiv::host::Host()) return host->peekMessage(msg, hwnd, first, last, remove);
    std::unique_lock lock(g_mu);
    DispatchSentLocked(lock);
    ThreadQueue* q = MyQueue();
    if (!q) return FALSE;
    if (TakePostedLocked(q, msg, hwnd, first, last, remove & PM_REMOVE)) return TRUE;
    if (q->quit) {
        // A mere look leaves the flag set, so the next GetMessageW or PeekMessageW still sees the
        // quit.
        if (remove & PM_REMOVE) q->quit = false;
        *msg = MSG { nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, 0, {} };
        return TRUE;
    }
    return TakeDueTimerLocked(q, msg, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (auto* host = tiv::host::Host()) return host->dispatchMessage(msg);
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // TakeDueTimerLocked puts the timer's callback into lParam. It is called even when the
        // window is null, which is how window-less timers reach their code.
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    WNDPROC proc = nullptr;
    {
        std::lock_guard lock(g_mu);
        auto it = g_windows.find(HwndToId(msg->hwnd));
        if (it == g_windows.end()) return 0;
        proc = it->second.proc;
    }
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (auto* host = tiv::host::Host()) return host->registerWindowMessage(name);
    if (!name || !*name) return 0;
    std::lock_guard lock(g_mu);
    // A known name returns its earlier id and the counter stands still; the first new name gets
    // 0xC000, the second 0xC001.
    auto [it, added] = g_registered.try_emplace(name, g_nextRegistered);
    if (added) ++g_nextRegistered;
    return it->second;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (auto* host = tiv::host::Host()) return host->setTimer(hwnd, id, elapse, proc);
    std::lock_guard lock(g_mu);
    DWORD tid = MyTid();
    if (hwnd) {
        auto it = g_windows.find(HwndToId(hwnd));
        if (it == g_windows.end()) return 0;
        // A window's timer goes into its owner's queue, whichever thread sets it, so that the
        // owner's message loop fetches its WM_TIMER.
        tid = it->second.owner;
    }
    ThreadQueue* q = tid == MyTid() ? MyQueue() : QueueOf(tid);
    if (!q) return 0;
    // Shared by all threads under g_mu, so window-less timers of two threads do not get the same
    // id, which KillTimer relies on.
    static UINT_PTR nextAnonymous = 0x7F00;
    if (!hwnd) {
        // A window-less timer gets an id of its own unless it replaces one of this thread's.
        bool known = false;
        for (auto& t : q->timers)
            known |= !t.hwnd && t.id == id && id != 0;
        // An id the thread does not know is dropped for a fresh one, the first being 0x7F01;
        // callers must kill the timer by the returned id.
        if (!known) id = ++nextAnonymous;
    }
    std::uint64_t due = NowLocked() + std::max<UINT>(elapse, 1);
    for (auto& t : q->timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = elapse;
            t.proc = proc;
            t.due = due;
            g_cv.notify_all();
            return hwnd ? id : id;
        }
    q->timers.push_back(Timer { hwnd, id, elapse, proc, due });
    g_cv.notify_all();
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    if (auto* host = tiv::host::Host()) return host->killTimer(hwnd, id);
    std::lock_guard lock(g_mu);
    bool removed = false;
    for (auto& [tid, q] : g_queues) {
        auto before = q->timers.size();
        q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                            [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }),
            q->timers.end());
        removed |= q->timers.size() != before;
        // Drop a WM_TIMER of this timer that is already queued.
        q->posted.erase(
            std::remove_if(q->posted.begin(), q->posted.end(),
                [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; }),
            q->posted.end());
    }
    return removed ? TRUE : FALSE;
}

// Clock

namespace tiv {

// Takes g_mu, so code that already holds it must call NowLocked instead; the mutex is not
// recursive.
std::uint64_t ClockNowMs()
{
    if (auto* host = tiv::host::Host()) return host->clockNowMs();
    std::lock_guard lock(kernel::g_mu);
    return kernel::NowLocked();
}

WallTime ClockWallTime()
{
    if (auto* host = tiv::host::Host()) {
        WallTime now {};
        host->clockWallTime(&now.seconds, &now.milliseconds);
        return now;
    }
    std::lock_guard lock(kernel::g_mu);
    if (kernel::g_virtual) {
        return WallTime { kernel::g_virtualWallStart + static_cast<std::time_t>(kernel::g_virtualNow / 1000),
            static_cast<int>(kernel::g_virtualNow % 1000) };
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return WallTime { static_cast<std::time_t>(ms / 1000), static_cast<int>(ms % 1000) };
}

void UseVirtualClock(std::time_t wallStart)
{
    std::lock_guard lock(kernel::g_mu);
    // The tick count begins at 100 seconds, and the wall start is moved back by as much, so the
    // wall clock reads wallStart at first: for 5000, 4900 + 100 = 5000.
    kernel::g_virtualNow = 100000;
    kernel::g_virtualWallStart = wallStart - 100;
    kernel::g_virtual = true;
    kernel::g_clockDriver = std::this_thread::get_id();
    kernel::g_cv.notify_all();
}

void UseRealClock()
{
    std::lock_guard lock(kernel::g_mu);
    kernel::g_virtual = false;
    // A GetMessageW that waits without a limit under the virtual clock must look again and set a
    // real timeout.
    kernel::g_cv.notify_all();
}

bool IsVirtualClock()
{
    if (auto* host = tiv::host::Host()) return host->isVirtualClock();
    return kernel::g_virtual;
}

void AdvanceVirtualClock(std::uint64_t ms)
{
    std::lock_guard lock(kernel::g_mu);
    // Time moves by request only; the notification lets waiting message loops find the timers that
    // are now due.
    kernel::g_virtualNow += ms;
    kernel::g_cv.notify_all();
}

void SetVirtualWallTime(std::time_t wall)
{
    std::lock_guard lock(kernel::g_mu);
    // Moves the wall clock but not the tick count, so no timer is affected. With the tick count at
    // 250000, a wall of 1000 gives a start of 750, and 750 + 250 reads 1000.
    kernel::g_virtualWallStart = wall - static_cast<std::time_t>(kernel::g_virtualNow / 1000);
}

std::uint64_t NextTimerDue()
{
    std::lock_guard lock(kernel::g_mu);
    return kernel::NextDueLocked(kernel::ExistingQueue());
}

bool NoMessageWaiting(DWORD threadId)
{
    std::lock_guard lock(kernel::g_mu);
    const kernel::ThreadQueue* q = kernel::QueueOf(threadId);
    // A thread without a queue counts as idle. Due timers and a pending quit are not looked at.
    return !q || (q->posted.empty() && q->sent.empty());
}

} // namespace tiv

DWORD GetTickCount()
{
    // Wraps to 0 after 4294967296 ms, about 49.7 days, so compare ticks by unsigned difference.
    return static_cast<DWORD>(tiv::ClockNowMs());
}

void Sleep(DWORD ms)
{
    if (auto* host = tiv::host::Host()) return host->sleep(ms);
    bool drives;
    {
        std::lock_guard lock(tiv::kernel::g_mu);
        drives = tiv::kernel::g_virtual && tiv::kernel::g_clockDriver == std::this_thread::get_id();
    }
    // Threads other than the driver sleep in real time even under the virtual clock; if they moved
    // it too, the clock would run once for each sleeper.
    if (!drives) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    // No one else moves the clock while its driver sleeps; a real pause lets simulated
    // devices on other threads answer in between.
    tiv::AdvanceVirtualClock(ms);
    // Sleep(5000) moves the clock by five seconds and takes about 1 ms; Sleep(0) moves nothing and
    // does not pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<DWORD>(ms, 1)));
}

namespace {

void FillSystemTime(const std::tm& tm, int ms, SYSTEMTIME* st)
{
    st->wYear = static_cast<WORD>(tm.tm_year + 1900);
    st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st->wDay = static_cast<WORD>(tm.tm_mday);
    st->wHour = static_cast<WORD>(tm.tm_hour);
    st->wMinute = static_cast<WORD>(tm.tm_min);
    st->wSecond = static_cast<WORD>(tm.tm_sec);
    st->wMilliseconds = static_cast<WORD>(ms);
}

} // namespace

void GetLocalTime(SYSTEMTIME* st)
{
    if (!st) return;
    auto now = tiv::ClockWallTime();
    std::tm tm {};
    localtime_r(&now.seconds, &tm);
    FillSystemTime(tm, now.milliseconds, st);
}

void GetSystemTime(SYSTEMTIME* st)
{
    if (!st) return;
    auto now = tiv::ClockWallTime();
    std::tm tm {};
    gmtime_r(&now.seconds, &tm);
    FillSystemTime(tm, now.milliseconds, st);
}

// Threads and synchronisation

namespace {

struct ThreadStart {
    HANDLE handle;
    LPTHREAD_START_ROUTINE start;
    LPVOID param;
};

void ThreadMain(ThreadStart s)
{
    KObject* o = nullptr;
    {
        std::unique_lock lock(g_mu);
        // Already in the table, as CreateThread adds it before starting the thread; the thread's
        // own reference keeps it there if the handle is closed early.
        o = ObjectLocked(s.handle);
        o->tid = MyTid();
        g_cv.notify_all();
        // The tid is announced before this wait, so CreateThread returns even for a thread that
        // starts suspended.
        g_cv.wait(lock, [&] { return !o->suspended; });
    }
    DWORD code = s.start(s.param);
    {
        std::lock_guard lock(g_mu);
        // Before the handle is signalled: a waiter may then rely on the thread's windows
        // being gone, or end the process while this thread is still winding down.
        if (ThreadState* state = States::Peek()) EndThreadQueueLocked(*state);
        // Code and signal change under one lock hold, so a waiter released by the signal reads the
        // final code, not STILL_ACTIVE.
        o->exitCode = code;
        o->signaled = true;
        ReleaseObjectLocked(s.handle, o);
        g_cv.notify_all();
    }
}

} // namespace

HANDLE CreateThread(
    void*, std::size_t, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags, LPDWORD threadId)
{
    if (!start) return nullptr;
    auto* o = new KObject { KObject::Thread };
    o->manualReset = true;
    o->suspended = (flags & CREATE_SUSPENDED) != 0;
    o->refs = 2; // the handle and the running thread
    HANDLE h = o;
    {
        std::lock_guard lock(g_mu);
        g_objects[h] = o;
    }
    try {
        std::thread(ThreadMain, ThreadStart { h, start, param }).detach();
    } catch (...) {
        std::lock_guard lock(g_mu);
        // No thread was started, so nothing else holds the object and it is deleted outright,
        // whatever refs says.
        g_objects.erase(h);
        delete o;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::unique_lock lock(g_mu);
    g_cv.wait(lock, [&] { return o->tid != 0; });
    if (threadId) *threadId = o->tid;
    return h;
}

DWORD ResumeThread(HANDLE thread)
{
    std::lock_guard lock(g_mu);
    KObject* o = ObjectLocked(thread);
    if (!o || o->kind != KObject::Thread) return static_cast<DWORD>(-1);
    // Suspension is a flag, not a count: the result is 1 or 0, and one call is enough to start the
    // thread.
    DWORD previous = o->suspended ? 1 : 0;
    o->suspended = false;
    g_cv.notify_all();
    return previous;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    std::lock_guard lock(g_mu);
    KObject* o = ObjectLocked(thread);
    if (!o || o->kind != KObject::Thread) return FALSE;
    o->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    std::lock_guard lock(g_mu);
    KObject* o = ObjectLocked(thread);
    return o ? o->priority : 0;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    std::lock_guard lock(g_mu);
    KObject* o = ObjectLocked(thread);
    if (!o || o->kind != KObject::Thread || !exitCode) return FALSE;
    *exitCode = o->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    return MyTid();
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR)
{
    auto* o = new KObject { KObject::Event };
    o->manualReset = manualReset;
    o->signaled = initialState;
    std::lock_guard lock(g_mu);
    g_objects[o] = o;
    return o;
}

static BOOL SetEventState(HANDLE event, bool state, bool pulse = false)
{
    std::lock_guard lock(g_mu);
    KObject* o = ObjectLocked(event);
    if (!o || o->kind != KObject::Event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    o->signaled = state;
    g_cv.notify_all();
    if (pulse) o->signaled = false;
    return TRUE;
}

BOOL SetEvent(HANDLE event)
{
    return SetEventState(event, true);
}
BOOL ResetEvent(HANDLE event)
{
    return SetEventState(event, false);
}
BOOL PulseEvent(HANDLE event)
{
    return SetEventState(event, true, true);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms)
{
    if (!handles || count == 0) return WAIT_FAILED;
    // Measured on the real clock even when the virtual one is in use; not used for INFINITE.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock lock(g_mu);
    std::vector<KObject*> objs(count);
    for (DWORD i = 0; i < count; ++i) {
        objs[i] = ObjectLocked(handles[i]);
        if (!objs[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // Another thread may close a handle during the wait; this reference keeps the object alive
        // until release runs.
        ++objs[i]->refs;
    }
    auto release = [&] {
        for (DWORD i = 0; i < count; ++i)
            ReleaseObjectLocked(handles[i], objs[i]);
    };
    for (;;) {
        // Comes before the tests, as it may release the lock and the handlers may signal the very
        // objects waited for.
        DispatchSentLocked(lock);
        if (waitAll) {
            // Nothing is consumed until all are signalled in one look, so a wait that times out
            // leaves auto-reset events as they were.
            if (std::all_of(objs.begin(), objs.end(), IsSignaledLocked)) {
                for (auto* o : objs)
                    ConsumeLocked(o);
                release();
                return WAIT_OBJECT_0;
            }
        } else {
            // The lowest index wins, and just that event is consumed: with 1 and 2 signalled, the
            // result is WAIT_OBJECT_0 + 1.
            for (DWORD i = 0; i < count; ++i)
                if (objs[i]->signaled) {
                    ConsumeLocked(objs[i]);
                    release();
                    return WAIT_OBJECT_0 + i;
                }
        }
        if (ms == 0) break;
        const bool bridged = tiv::host::Host() != nullptr;
        if (ms == INFINITE) {
            if (bridged)
                g_cv.wait_for(lock, kHostSendPoll);
            else
                g_cv.wait(lock);
        } else if (bridged && std::chrono::steady_clock::now() + kHostSendPoll < deadline) {
            // Short waits until less than a poll is left, then one up to the deadline: 12 ms
            // becomes about 5, 5 and 2.
            g_cv.wait_for(lock, kHostSendPoll);
        } else if (g_cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look at the deadline. If the objects are signalled now, the loop goes round
            // once more, so that consuming is done in one place.
            DispatchSentLocked(lock);
            bool any = waitAll ? std::all_of(objs.begin(), objs.end(), IsSignaledLocked)
                               : std::any_of(objs.begin(), objs.end(), IsSignaledLocked);
            if (!any) break;
        }
    }
    release();
    return WAIT_TIMEOUT;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms)
{
    return WaitForMultipleObjects(1, &handle, FALSE, ms);
}

namespace {
// CloseHandle reaches events and threads through this closer.
const bool g_closerRegistered = (RegisterHandleCloser(&CloseKernelHandle), true);
} // namespace

// Drops the handle's reference alone; a running thread or a wait keeps the object alive. False
// tells CloseHandle to try the next closer.
bool CloseKernelHandle(HANDLE handle)
{
    std::lock_guard lock(g_mu);
    KObject* o = ObjectLocked(handle);
    if (!o) return false;
    ReleaseObjectLocked(handle, o);
    return true;
}

void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    // Recursive, as a thread may enter a critical section it already holds.
    if (cs) cs->impl = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    if (!cs) return;
    delete static_cast<std::recursive_mutex*>(cs->impl);
    // With null here, later Enter and Leave calls do nothing and a second delete has no effect.
    cs->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    if (cs && cs->impl) static_cast<std::recursive_mutex*>(cs->impl)->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    if (cs && cs->impl) static_cast<std::recursive_mutex*>(cs->impl)->unlock();
}

LONG InterlockedIncrement(LONG volatile* value)
{
    // Returns the value after the change, whereas InterlockedExchange returns the one before.
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(LONG volatile* value)
{
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(LONG volatile* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
