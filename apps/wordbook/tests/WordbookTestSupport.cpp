/*
 * Drives a whole Wordbook program under a shell harness and reads back what the device spoke,
 * beeped or wrote. A test begins with the settings and work files deleted; Start launches a
 * program, keys go in through the harness, and its transcript comes back as UTF-8 lines. Start
 * closes a running program first, so one test may start several times on the same device files.
 * TearDown closes the program before it puts hidden folders back and removes written ones.
 */
#include "WordbookTestSupport.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "LexBuild.h"
#include "codepage.h"
#include "tivdevice.h"
#include "tivkeys.h"
#include "winfile.h"

namespace wordbooktest {

std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

std::string DeviceText(const std::u16string& path)
{
    std::string bytes;
    if (!ReadDeviceFile(path, bytes)) return {};
    return WideToMb(MbToWide(bytes, CP_ACP), CP_UTF8);
}

void WriteDeviceText(const std::u16string& path, const std::string& utf8)
{
    ASSERT_TRUE(ReplaceDeviceFile(path, WideToMb(MbToWide(utf8, CP_UTF8), CP_ACP)));
}

bool DeviceFileExists(const std::u16string& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Contains(const Lines& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void WordbookTest::WriteDictionary(const std::u16string& folder, const std::string& source)
{
    // Recorded before anything is written, so that TearDown removes the folder even when the build
    // stops halfway.
    m_written.push_back(folder);
    lexbuild::Source parsed;
    std::string error;
    ASSERT_TRUE(lexbuild::ParseSource(source, parsed, error)) << error;
    ASSERT_TRUE(lexbuild::WriteDictionary(parsed, DevicePathToHost(folder), nullptr, error)) << error;
}

void WordbookTest::SetUp()
{
    DeleteFileW(kSettingsPath.c_str());
    DeleteFileW(kWorkFile.c_str());
}

void WordbookTest::TearDown()
{
    if (app && Running()) Close();
    for (const std::u16string& folder : m_hidden)
        std::filesystem::rename(DevicePathToHost(folder + u".hidden"), DevicePathToHost(folder));
    for (const std::u16string& folder : m_written)
        std::filesystem::remove_all(DevicePathToHost(folder));
}

void WordbookTest::Start()
{
    if (app && Running()) Close();
    app = std::make_unique<CMainApp>();
    ASSERT_TRUE(h.Start(*app, u"Wordbook"));
    ASSERT_NE(app->Frame(), nullptr);
}

void WordbookTest::Close()
{
    h.Close();
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 5000));
}

Lines WordbookTest::Spoken() const
{
    Lines lines;
    for (const std::u16string& text : h.Texts(tiv::DeviceEvent::Speech))
        lines.push_back(WideToMb(text, CP_UTF8));
    return lines;
}

Lines WordbookTest::SpokenAfter(const std::string& keys)
{
    // Clearing first limits the result, and a later Beeps(), to these keys.
    h.ClearTranscript();
    EXPECT_TRUE(h.Keys(keys)) << keys;
    h.Pump();
    return Spoken();
}

Lines WordbookTest::SpokenAfterAnswering(const std::string& keys, const std::string& answers)
{
    // The answers come from a second thread because this one is busy in SpokenAfter until the keys
    // have been handled. The thread polls for the dialog up to 2000 times at 5 ms, about ten
    // seconds, so that its keys do not arrive before the dialog runs.
    std::thread user([this, answers] {
        for (int i = 0; i < 2000 && !Frame().FileDialog().IsRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::istringstream names(answers);
        for (std::string name; names >> name;)
            h.Shell().SendBrailleKey(*tiv::ParseKeyName(name));
    });
    const Lines spoken = SpokenAfter(keys);
    // A std::thread destroyed without a join would end the process.
    user.join();
    return spoken;
}

int WordbookTest::Beeps() const
{
    int beeps = 0;
    for (const tiv::DeviceEvent& e : h.Transcript())
        if (e.kind == tiv::DeviceEvent::Beep) ++beeps;
    return beeps;
}

void WordbookTest::Fill(const std::u16string& text)
{
    Frame().Edit().SetText(CString(text), 0);
}

Lines WordbookTest::SearchFor(const std::u16string& word, int book)
{
    Start();
    // Start leaves the focus on the first book, which this count of moves relies on.
    for (int i = 0; i < book; ++i)
        h.Keys("sp+4");
    h.Keys("sp+4-5");
    Fill(word);
    return SpokenAfter("ent");
}

void WordbookTest::HideFolder(const std::u16string& folder)
{
    std::filesystem::rename(DevicePathToHost(folder), DevicePathToHost(folder + u".hidden"));
    // Listed after the rename, so that TearDown does not try to put back a folder that was never
    // moved.
    m_hidden.push_back(folder);
}

} // namespace wordbooktest
