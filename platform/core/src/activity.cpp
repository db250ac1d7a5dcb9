#include "tivactivity.h"

#include <atomic>

#include "hostbridge.h"
#include "tivlifetime.h"

namespace tiv {

namespace {

std::atomic<int>& Count()
{
    static std::atomic<int>& count = Immortal<std::atomic<int>>(0);
    return count;
}

// A loaded library counts its work in the host program's copy.
void Note(int delta)
{
    if (auto* host = host::Host())
        host->noteActivity(delta);
    else
        Count() += delta;
}

} // namespace

void NoteActivity(int delta)
{
    Note(delta);
}

ActivityScope::ActivityScope()
{
    Note(1);
}

ActivityScope::~ActivityScope()
{
    Note(-1);
}

int RunningActivities()
{
    return Count().load();
}

} // namespace tiv
