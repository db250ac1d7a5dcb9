// Message loops run inside a handler (a modal dialog, a question that waits for its answer).
// Such a loop tells the platform each time it is about to wait for input, so that whoever
// feeds the program input line by line (the console shell) knows the line it gave is handled
// as far as it can be, and gives the next.
#pragma once

#include <functional>

namespace tiv {

// Called by a nested loop on its thread before it waits when its queue is empty.
void NotifyNestedLoopWait();
// The one receiver of those calls; an empty function removes it.
void SetNestedLoopWaitHook(std::function<void()> hook);

} // namespace tiv
