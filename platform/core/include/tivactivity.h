// Work a program has under way away from its message queue, such as a network request in
// flight. Whoever feeds the program scripted input (the console's "idle" line) waits for it
// to end, and for the program to have handled what it posted, before giving the next line.
#pragma once

#include "windows.h"

namespace tiv {

// Counts as running work from construction to destruction.
class ActivityScope {
public:
    ActivityScope();
    ~ActivityScope();
    ActivityScope(const ActivityScope&) = delete;
    ActivityScope& operator=(const ActivityScope&) = delete;
};

// How many scopes of the process are alive.
int RunningActivities();

// True when the thread's queue holds no posted and no sent message (timers not counted).
bool NoMessageWaiting(DWORD threadId);

} // namespace tiv
