// Loads arbitrary bytes as the schedule file, then saves and reloads the book.
#include "ScheduleBook.h"

#include <windows.h>
#include <winfile.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CString path = u"\\temp\\MySchedule.csv";
    static const CString names[8] = { u"", u"日", u"月", u"火", u"水", u"木", u"金", u"土" };
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
    // A fixed today keeps runs repeatable: dates before 2015 take the pool path of loading, later
    // ones the rule path.
    ScheduleBook book(MakeDate(2015, 1, 1));
    book.Load(path);
    book.Save(path, u"h", names);
    // This load reads what Save wrote, so its escapes and line layout pass through the parser too.
    book.Load(path);
    return 0;
}
