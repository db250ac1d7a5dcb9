#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "tlhelp32.h"
#include "winfile.h"

namespace {

// Returns the id and name pairs in the order of a fresh snapshot, which the tests rely on for the
// first and last entry.
std::vector<std::pair<DWORD, std::u16string>> Processes()
{
    std::vector<std::pair<DWORD, std::u16string>> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32W entry {};
    // The size has to be set before the first call, which refuses a record that is too short.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        found.emplace_back(entry.th32ProcessID, entry.szExeFile);
    // This error marks the normal end of the list, as opposed to a failed call. It is read before
    // closing the snapshot can change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(CloseToolhelp32Snapshot(snapshot));
    return found;
}

TEST(ToolHelp, SnapshotListsTheProgramAndTheStandInsOfTheMoment)
{
    auto before = Processes();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.front().first, 1u) << "the program itself comes first";

    DWORD task = tiv::StartStandInProcess(u"tivtask.exe");
    EXPECT_NE(task, 1u);
    auto during = Processes();
    // The new process is the one extra entry and comes last, so the earlier entries keep their
    // places.
    ASSERT_EQ(during.size(), before.size() + 1);
    EXPECT_EQ(during.back(), std::make_pair(task, std::u16string(u"tivtask.exe")));

    tiv::EndStandInProcess(task);
    EXPECT_EQ(Processes().size(), before.size());
}

TEST(ToolHelp, RefusesBadFlagsHandlesAndShortRecords)
{
    EXPECT_EQ(CreateToolhelp32Snapshot(0, 0), INVALID_HANDLE_VALUE);
    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof entry;
    EXPECT_FALSE(Process32First(nullptr, &entry));
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    EXPECT_FALSE(Process32First(snapshot, nullptr));
    entry.dwSize = 4;
    EXPECT_FALSE(Process32First(snapshot, &entry));
    EXPECT_TRUE(CloseToolhelp32Snapshot(snapshot));
    EXPECT_FALSE(CloseToolhelp32Snapshot(snapshot));
}

TEST(ToolHelp, WindowsWalkInOrderWithTheirParentsAndProcesses)
{
    CWnd top, child, later;
    ASSERT_TRUE(top.CreateEx(0, u"Top", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
    ASSERT_TRUE(child.CreateEx(0, u"Child", u"", 0, 0, 0, 0, 0, top.m_hWnd, nullptr));
    ASSERT_TRUE(later.CreateEx(0, u"Later", u"", 0, 0, 0, 0, 0, nullptr, nullptr));

    std::vector<HWND> walk;
    // With neither class nor title given, the search returns the first window, and the walk goes
    // on from there.
    for (HWND w = FindWindowW(nullptr, nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        walk.push_back(w);
    // A window missing from the walk gives walk.size(), which makes the neighbour checks below
    // fail. Positions are compared with each other because windows of other code may be in the
    // walk too.
    auto at = [&](HWND w) { return std::find(walk.begin(), walk.end(), w) - walk.begin(); };
    ASSERT_EQ(at(top.m_hWnd) + 1, at(child.m_hWnd));
    ASSERT_EQ(at(child.m_hWnd) + 1, at(later.m_hWnd));
    EXPECT_EQ(GetWindow(child.m_hWnd, GW_HWNDPREV), top.m_hWnd);
    EXPECT_EQ(GetParent(child.m_hWnd), top.m_hWnd);
    EXPECT_EQ(GetParent(top.m_hWnd), nullptr);

    DWORD process = 0;
    EXPECT_NE(GetWindowThreadProcessId(later.m_hWnd, &process), 0u);
    EXPECT_EQ(process, 1u);
    ASSERT_TRUE(tiv::SetWindowProcess(later.m_hWnd, 7));
    GetWindowThreadProcessId(later.m_hWnd, &process);
    EXPECT_EQ(process, 7u);
    EXPECT_FALSE(tiv::SetWindowProcess(nullptr, 7));
    // A null window gives thread 0 and also overwrites the 7 left in process by the call before.
    EXPECT_EQ(GetWindowThreadProcessId(nullptr, &process), 0u);
    EXPECT_EQ(process, 0u);
}

} // namespace
