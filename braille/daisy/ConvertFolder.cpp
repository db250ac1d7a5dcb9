/*
 * Turns a sorted listing of book files into groups and runs them strictly one after another.
 * ConvertFolder builds a GroupRun for each group, and RunGroup starts a worker on it and polls
 * until that worker ends. The worker passes its file count back through SetFilesDone under the
 * caller's progressLock, and the polling loop reads it under the same lock to work out the
 * percentage. The pass's result crosses without a lock, because it is read only after the wait has
 * seen the thread finish.
 */
#include "ConvertFolder.h"

#include "BookPass.h"
#include "ConvertJob.h"
#include "FolderPath.h"
#include "ShiftJis.h"
#include "afxwin.h"
#include "codepage.h"
#include "winfile.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace daisy {
namespace {

// What the driver and one group's worker share.
struct GroupRun {
    ConvertJob job;
    CCriticalSection* progressLock = nullptr;
    int filesDone = 0; // guarded by progressLock
    int result = 0; // the pass's, read once the worker has ended
};

// Guards g_pacer, which one thread may replace while a worker is about to call it.
std::mutex g_pacerLock;
std::function<void(int)> g_pacer;

void SetFilesDone(GroupRun& run, int n)
{
    {
        CSingleLock lock(run.progressLock, TRUE);
        run.filesDone = n;
    }
    std::function<void(int)> pacer;
    {
        // The pacer is copied under its lock and called after both locks are released, so a slow
        // pacer holds up neither the polling loop nor a call to SetConversionPacer.
        std::lock_guard lock(g_pacerLock);
        pacer = g_pacer;
    }
    if (pacer) pacer(n);
}

UINT ConversionThread(LPVOID param)
{
    auto* run = static_cast<GroupRun*>(param);
    run->result = ConvertRudIzIrado(run->job);
    // The count is set to the full group whatever the pass returned, so a pass that stopped early
    // still counts all its files as done.
    CSingleLock lock(run->progressLock, TRUE);
    run->filesDone = run->job.FileCount();
    return 0;
}

CString WithoutTrailingBackslashes(CString folder)
{
    return folder.TrimRight(u'\\');
}

std::string Ansi(const CString& text)
{
    return WideToMb(
        std::u16string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())), CP_ACP);
}

bool HasExtension(const CString& name, const char16_t* extension)
{
    if (name.GetLength() < 4) return false;
    CString tail = name.Right(4);
    tail.MakeUpper();
    return tail == extension;
}

// The book files of the folder, sorted; kind is the kind met first. False when the folder
// cannot be listed or holds none.
bool ListBooks(const CString& folder, int& kind, std::vector<CString>& paths)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(folder + u"\\*", &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    kind = -1;
    do {
        const CString name(found.cFileName);
        if (name == u"." || name == u".." || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        // The kind is settled by the listing order, before the sort; files of the other kind are
        // then skipped.
        if (kind < 0) {
            if (HasExtension(name, u".BES"))
                kind = kKindBes;
            else if (HasExtension(name, u".BET"))
                kind = kKindBet;
        }
        if (kind < 0 || !HasExtension(name, kind == kKindBes ? u".BES" : u".BET")) continue;
        paths.push_back(folder + u"\\" + name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // Ordinal order of the whole paths; equal ones keep their listing order.
    std::stable_sort(paths.begin(), paths.end());
    return !paths.empty();
}

std::string VolumeLabel(int first, int last)
{
    CString label;
    if (first == last)
        label.Format(u"第%d巻", first);
    else
        label.Format(u"第%d巻から第%d巻", first, last);
    const std::string text = Ansi(label);
    return std::string(CutSjis(text, kMaxJobLabel));
}

// Runs one group's worker and reports the percentage until it ends; the pass's result.
int RunGroup(GroupRun& run, int done, int total, const std::function<void(int)>& onPercent)
{
    // Started suspended so that m_bAutoDelete is cleared before the thread can run. Otherwise a
    // quick worker could delete its own object, and the handle waited on below would be gone.
    CWinThread* thread = AfxBeginThread(ConversionThread, &run, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread) {
        onPercent(done * 100 / total);
        return kPassNoMemory;
    }
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    DWORD wait = WaitForSingleObject(thread->m_hThread, 500);
    onPercent(done * 100 / total);
    int count = done;
    while (wait == WAIT_TIMEOUT) {
        wait = WaitForSingleObject(thread->m_hThread, 100);
        // Shows the count read in the previous round. With 45 files, 20 done before this group and
        // 3 in it, that is 23 * 100 / 45 = 51. A full count gives 99, as 100 is left to
        // ConvertFolder.
        onPercent(count == total ? 99 : count * 100 / total);
        CSingleLock lock(run.progressLock, TRUE);
        count = run.filesDone + done;
    }
    delete thread;
    return run.result;
}

} // namespace

std::string AnsiToUtf8(std::string_view text)
{
    // The lines are ASCII and half-width katakana (U+FF61 to U+FF9F) but for a few two-byte
    // characters; a line that holds one goes through the code-page conversion whole.
    std::size_t kana = 0;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) continue;
        // A byte outside 0xA1 to 0xDF may be half of a two-byte character, so the line cannot be
        // converted byte by byte.
        if (b < 0xA1 || b > 0xDF) return WideToMb(MbToWide(text, CP_ACP), CP_UTF8);
        ++kana;
    }
    // Each katakana byte grows to three bytes, hence two extra for each.
    std::string out(text.size() + 2 * kana, '\0');
    char* to = out.data();
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *to++ = c;
            continue;
        }
        // For example, 0xB1 gives U+FF71, written as EF BD B1.
        const unsigned code = 0xFF61 + (b - 0xA1);
        *to++ = static_cast<char>(0xE0 | (code >> 12));
        *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

void SetConversionPacer(std::function<void(int)> pacer)
{
    std::lock_guard lock(g_pacerLock);
    g_pacer = std::move(pacer);
}

int ConvertFolder(const CString& inputFolderText, const CString& outputFolderText,
    const CString& templateFolder, const std::function<void(int)>& onPercent, CCriticalSection& progressLock)
{
    if (inputFolderText.IsEmpty()) return kConvertNoInputFolder;
    if (outputFolderText.IsEmpty()) return kConvertNoOutputFolder;
    const CString inputFolder = WithoutTrailingBackslashes(inputFolderText);
    const CString outputFolder = WithoutTrailingBackslashes(outputFolderText);
    int kind = kKindBes;
    std::vector<CString> paths;
    if (!ListBooks(inputFolder, kind, paths)) return kConvertNoBooks;

    const int total = static_cast<int>(paths.size());
    const int slash = inputFolder.ReverseFind(u'\\');
    const CString bookName = slash < 0 ? inputFolder : inputFolder.Mid(slash + 1);
    bool failed = false;
    // 45 files make groups starting at v = 0, 20 and 40, with w = 20, 20 and 5; their first
    // volumes are 1, 21 and 41.
    for (int v = 0; v < total; v += kMaxGroupFiles) {
        const int w = std::min(total - v, kMaxGroupFiles);
        GroupRun run;
        run.progressLock = &progressLock;
        run.job.kind = kind;
        run.job.firstVolume = v + 1;
        for (int i = 0; i < w; ++i)
            run.job.inputPaths.push_back(Ansi(paths[static_cast<std::size_t>(v + i)]));
        run.job.volumeLabel = VolumeLabel(v + 1, v + w);
        run.job.title = std::string(CutSjis(Ansi(bookName), kMaxJobTitle));
        run.job.templateFolder = Ansi(WithoutTrailingBackslashes(templateFolder));
        run.job.textToUtf8 = AnsiToUtf8;
        // The callback holds a reference to this round's run, which stays alive because RunGroup
        // returns only once the worker has ended or could not be started.
        run.job.reportProgress = [&run](int n) { SetFilesDone(run, n); };
        CString groupFolder;
        if (total <= kMaxGroupFiles)
            groupFolder.Format(u"%s\\%s", outputFolder.GetString(), bookName.GetString());
        else
            groupFolder.Format(
                u"%s\\%s_%04d", outputFolder.GetString(), bookName.GetString(), v / kMaxGroupFiles + 1);
        run.job.outputFolder = Ansi(groupFolder);
        CreateDirectoryPath(groupFolder + u"\\");
        // Any result but kPassOk marks the whole conversion as failed, kPassEmptyVolume included,
        // yet the loop goes on to the next group.
        if (RunGroup(run, v, total, onPercent) != kPassOk) failed = true;
    }
    onPercent(100);
    return failed ? kConvertGroupFailed : kConvertDone;
}

} // namespace daisy
