// Searches by keys on the sample dictionaries: the probed books, the search word, results,
// entries and candidates, and what reaches the engine.
#include "WordbookTestSupport.h"

#include <filesystem>

#include "codepage.h"
#include "tivdevice.h"
#include "winfile.h"

namespace {

using namespace wordbooktest;
using M = CMainFrame;

class Search : public WordbookTest { };

// Nothing is pressed before the first check, so the transcript still holds what the start itself
// spoke: the label of the focused book list and its first title. Moving down then speaks the
// second title alone, without the label.
TEST_F(Search, TheDefaultFoldersAreProbedAtStart)
{
    Start();
    EXPECT_EQ(Spoken(), Lines { "辞書選択: サンプル国語辞典/ことわざ辞典" });
    ASSERT_EQ(Frame().BookList.size(), 2u);
    EXPECT_EQ(Frame().FixedBookCount, 2);
    EXPECT_EQ(Utf8(Frame().BookList[0].Path), "\\SD\\epwing\\plus");
    EXPECT_EQ(Frame().BookList[0].BookNumber, 0);
    EXPECT_EQ(Utf8(Frame().BookList[1].Title), "話題の用語辞典");
    EXPECT_EQ(Utf8(Frame().BookList[1].Path), "\\SD\\epwing\\wadai");
    EXPECT_EQ(SpokenAfter("sp+4"), Lines { "話題の用語辞典" });
}

// SearchFor restarts the program, so its book argument counts moves from the top of a new list: 0
// stays on the first book, and 1 presses sp+4 once to reach 話題の用語辞典. In between, sp+1-5 goes back
// to the word, and one step further on is the button.
TEST_F(Search, EnterOnTheWordOrTheSearchButtonSearches)
{
    EXPECT_EQ(SearchFor(u"さくら"), (Lines { "検索開始", "検索結果: さくら【桜】" }));
    EXPECT_EQ(Frame().ScreenId, M::ResultScreen);
    EXPECT_EQ(Frame().FocusItem, M::ItemResults);
    ASSERT_EQ(Frame().Results.size(), 1u);
    EXPECT_EQ(Frame().Candidates.size(), 4u);
    EXPECT_TRUE(DeviceFileExists(kWorkFile)) << "the work file stays";

    // Back on the search screen at the word, then the search button.
    EXPECT_EQ(SpokenAfter("sp+1-5"), Lines { "検索ワード: さくら" });
    EXPECT_EQ(SpokenAfter("sp+4-5"), Lines { "検索開始" });
    EXPECT_EQ(Frame().FocusItem, M::ItemSearch);
    EXPECT_EQ(SpokenAfter("ent"), (Lines { "検索開始", "検索結果: さくら【桜】" }));

    // The second book of the list.
    EXPECT_EQ(SearchFor(u"てんじ", 1), (Lines { "検索開始", "検索結果: てんじ【点字】" }));
}

// bs+1-4 turns typing mode on, and the braille chords 1-4, 1 and 2-3-4-5 type c, a and t. The
// first enter is used up by ending typing mode, silently and on the same screen; the second one
// searches for cat.
TEST_F(Search, LeavingTypingWithEnterDoesNotSearch)
{
    Start();
    h.Keys("sp+4-5 bs+1-4");
    EXPECT_TRUE(Frame().TypingMode);
    h.Keys("1-4 1 2-3-4-5");
    EXPECT_EQ(SpokenAfter("ent"), Lines {});
    EXPECT_FALSE(Frame().TypingMode);
    EXPECT_EQ(Frame().ScreenId, M::SearchScreen);
    EXPECT_EQ(SpokenAfter("ent").front(), "検索開始");
    EXPECT_EQ(Utf8(Frame().SearchWord), "cat");
    EXPECT_EQ(Frame().ScreenId, M::ResultScreen);
}

TEST_F(Search, AnEmptyWordOrBookListBeeps)
{
    Start();
    h.Keys("sp+4-5");
    h.ClearTranscript();
    EXPECT_EQ(SpokenAfter("ent"), Lines {});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Frame().ScreenId, M::SearchScreen);

    // The folders have to be gone before Start, which probes them. Start also closes the program
    // still running from the first half.
    HideFolder(u"\\SD\\epwing\\plus");
    HideFolder(u"\\SD\\epwing\\wadai");
    Start();
    EXPECT_TRUE(Frame().BookList.empty());
    EXPECT_EQ(Spoken(), Lines { "辞書選択:" });
    h.Keys("sp+4-5");
    Fill(u"さくら");
    h.ClearTranscript();
    EXPECT_EQ(SpokenAfter("ent"), Lines {});
    EXPECT_EQ(Beeps(), 1);
    // The one line spoken is the button's label as the focus reaches it; the enter that follows
    // adds the beep.
    EXPECT_EQ(SpokenAfter("sp+4-5 ent"), Lines { "検索開始" });
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Frame().ScreenId, M::SearchScreen);
}

TEST_F(Search, ResultsToTheEntryAndBack)
{
    SearchFor(u"さくら");
    EXPECT_EQ(SpokenAfter("ent"), Lines { "検索結果: さくら【桜】" });
    EXPECT_EQ(Frame().ScreenId, M::EntryScreen);
    EXPECT_EQ(Utf8(Frame().Edit().GetText()),
        "さくら【桜】\r\n春に淡い紅色の花を咲かせる木。\r\n花の散り方を雪にたとえることもある。花見");
    EXPECT_TRUE(Frame().Edit().IsReadOnly());
    EXPECT_EQ(SpokenAfter("down"), Lines { "春に淡い紅色の花を咲かせる木。" });
    EXPECT_EQ(SpokenAfter("sp+4-5"), Lines { "閉じる" });
    EXPECT_EQ(SpokenAfter("sp+4-5"), Lines { "検索結果: さくら【桜】" });
    // The entry's first line and the result list speak the same words, so ScreenId is what shows
    // that exit left the entry.
    EXPECT_EQ(SpokenAfter("sp+1-3-5-6"), Lines { "検索結果: さくら【桜】" });
    EXPECT_EQ(Frame().ScreenId, M::ResultScreen);
    EXPECT_EQ(SpokenAfter("sp+4-5 ent"), (Lines { "開く", "検索結果: さくら【桜】" }));
    EXPECT_EQ(SpokenAfter("sp+1-5"), Lines { "開く" }) << "back at the item it was left from";
    EXPECT_EQ(Frame().ScreenId, M::ResultScreen);
    EXPECT_EQ(Frame().FocusItem, M::ItemOpen);
}

TEST_F(Search, ACandidateIsSearchedByItsWord)
{
    // No entry for "さく": the list begins where it would have been.
    EXPECT_EQ(SearchFor(u"さく"), (Lines { "検索開始", "検索結果:" }));
    EXPECT_TRUE(Frame().Results.empty());
    ASSERT_EQ(Frame().Candidates.size(), 5u);
    h.ClearTranscript();
    EXPECT_EQ(SpokenAfter("ent"), Lines { "検索結果:" }) << "an empty result list only shows again";
    EXPECT_EQ(Beeps(), 0);

    EXPECT_EQ(SpokenAfter("sp+4-5 sp+4-5"), (Lines { "開く", "前方一致検索候補: さくら【桜】" }));
    // The list starts at さくら, so two moves down pass the ○ line and stop at さくらんぼ, which is what
    // enter then searches.
    EXPECT_EQ(SpokenAfter("sp+4 sp+4"), (Lines { "○さくら－がり【桜狩り】", "さくらんぼ【桜桃】" }));
    EXPECT_EQ(SpokenAfter("ent"), (Lines { "検索開始", "検索結果: さくらんぼ【桜桃】" }));

    // A line that begins with "○" is searched with its dash; the search button searches too.
    SearchFor(u"さく");
    // The four keys go to the open button, into the candidates, down to the ○ line and on to the
    // search button; back() takes what the last of them spoke.
    EXPECT_EQ(SpokenAfter("sp+4-5 sp+4-5 sp+4 sp+4-5").back(), "検索開始");
    EXPECT_EQ(SpokenAfter("ent"), (Lines { "検索開始", "検索結果: さくら－がり【桜狩り】" }));
    EXPECT_EQ(Utf8(Frame().SearchWord), "さく") << "the word field keeps what was typed";

    // With no candidates the search button beeps.
    SearchFor(u"はなみ");
    EXPECT_TRUE(Frame().Candidates.empty());
    h.Keys("sp+4-5 sp+4-5 sp+4-5");
    EXPECT_EQ(Frame().FocusItem, M::ItemSearch);
    h.ClearTranscript();
    EXPECT_EQ(SpokenAfter("ent"), Lines {});
    EXPECT_EQ(Beeps(), 1);
}

// The default options: gaiji with a replacement show it, the others vanish, links keep their text.
TEST_F(Search, TextIsShownFiltered)
{
    EXPECT_EQ(SearchFor(u"たか"), (Lines { "検索開始", "検索結果: たか【はしごだか】" }));
    // Results and EntryText keep the raw marks, and filtering happens on the way to the list and
    // the edit. B021 has a replacement and becomes はしごだか; B022 has none and disappears.
    EXPECT_EQ(Utf8(Frame().Results[0].Heading), "たか【[B021]】");
    h.Keys("ent");
    EXPECT_EQ(Utf8(Frame().Edit().GetText()), "たか【はしごだか】\r\n「高」の古い字形。人名に多く使われる。");
    EXPECT_EQ(Utf8(Frame().EntryText), "たか【[B021]】\r\n「高」の古い字形。[B022]人名に多く使われる。");
}

// The folder from the settings comes after the two default books, so its index is 2. It exists but
// is empty, and the search has to fail before the work file is written: the text put there
// beforehand must still be there afterwards.
TEST_F(Search, AFolderWithoutADictionaryIsAnnounced)
{
    CreateDirectoryW(u"\\SD\\nodictionary", nullptr);
    WriteDeviceText(
        kSettingsPath, "[WORDBOOK_LIST]\nLIST_SIZE=1\nTITLE_0000=空\nPATH_0000=\\SD\\nodictionary\n");
    WriteDeviceText(kWorkFile, "前の検索\n<次項目:1>\n");
    // The engine's complaint about the missing catalog reaches no one.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SearchFor(u"さくら", 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Spoken(), (Lines { "検索開始", "辞書が見つかりませんでした", "検索ワード: さくら" }));
    EXPECT_EQ(Frame().ScreenId, M::SearchScreen);
    EXPECT_EQ(DeviceText(kWorkFile), "前の検索\n<次項目:1>\n") << "the work file is left alone";
}

// A word that looks like an option or a text position is only searched: no file is written and
// no text is decoded from a position.
TEST_F(Search, WordsReachTheEngineOnlyAsSearchWords)
{
    const std::filesystem::path root = GetDeviceRoot();
    for (const char16_t* word : { u"-Otest", u"/Otest", u"0x10", u"012" }) {
        SCOPED_TRACE(WideToMb(word, CP_UTF8));
        SearchFor(word);
        EXPECT_EQ(Frame().ScreenId, M::ResultScreen);
        EXPECT_TRUE(Frame().Results.empty());
        EXPECT_FALSE(Contains({ DeviceText(kWorkFile) }, "End of data"));
        // Were -Otest or /Otest taken as an option, a file named test would give it away. The
        // whole device tree is walked for it, and then the working directory is checked.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            EXPECT_NE(entry.path().filename(), "test") << entry.path();
        EXPECT_FALSE(std::filesystem::exists("test"));
    }
}

TEST_F(Search, OutputOffSilencesTheSearchWhileTheScreensChange)
{
    Start();
    // A first argument of 1 turns the program's announcements off and 0 turns them on again. In
    // between, 検索開始 is missing while the list box, which speaks for itself, is still heard.
    Frame().SendMessage(WM_TIV_OUTPUT_OFF, 1, 0);
    h.Keys("sp+4-5");
    Fill(u"さくら");
    EXPECT_EQ(SpokenAfter("ent"), Lines { "検索結果: さくら【桜】" }) << "the list box still speaks";
    EXPECT_EQ(Frame().ScreenId, M::ResultScreen);
    Frame().SendMessage(WM_TIV_OUTPUT_OFF, 0, 0);
    EXPECT_EQ(
        SpokenAfter("sp+1-5 ent"), (Lines { "検索ワード: さくら", "検索開始", "検索結果: さくら【桜】" }));
}

} // namespace
