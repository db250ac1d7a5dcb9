// Shared by Wordbook's window tests: the program under the test shell on the sample
// dictionaries of the device seed, the transcript, epwingwordbook.ini and the folders.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainApp.h"
#include "MainFrame.h"
#include "tivharness.h"

namespace wordbooktest {

using Lines = std::vector<std::string>;

inline const std::u16string kSettingsPath = u"\\flashdisk\\program\\epwingwordbook.ini";
inline const std::u16string kWorkFile = u"\\windows\\epwingwork.dat";

std::string Utf8(const CString& text);
// A device file's text read in the multibyte code page, as UTF-8; empty when it is missing.
std::string DeviceText(const std::u16string& path);
// Writes UTF-8 text to a device file in the multibyte code page.
void WriteDeviceText(const std::u16string& path, const std::string& utf8);
bool DeviceFileExists(const std::u16string& path);
bool Contains(const Lines& lines, const std::string& text);

class WordbookTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Start();
    void Close();
    bool Running() { return h.Shell().RegisteredFrame() != nullptr; }
    CMainFrame& Frame() { return *app->Frame(); }

    Lines Spoken() const;
    // What the keys made the device speak.
    Lines SpokenAfter(const std::string& keys);
    // The same for keys that open the folder dialog, while a user answers it with the answer
    // keys.
    Lines SpokenAfterAnswering(const std::string& keys, const std::string& answers);
    int Beeps() const;
    // Writes the text into the focused edit as if it had been typed there.
    void Fill(const std::u16string& text);
    // From the start: the word typed into the search word field and searched with enter.
    Lines SearchFor(const std::u16string& word, int book = 0);
    // Moves a default folder out of the way for one test (put back at the end).
    void HideFolder(const std::u16string& folder);
    // Writes a dictionary folder for one test at the device path, from a lexbuild source.
    void WriteDictionary(const std::u16string& folder, const std::string& source);

    std::unique_ptr<CMainApp> app; // outlives the harness, which closes its program
    tiv::ShellHarness h;

private:
    std::vector<std::u16string> m_hidden;
    std::vector<std::u16string> m_written;
};

} // namespace wordbooktest
