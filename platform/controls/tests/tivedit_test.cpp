/*
 * Tests the edit control through the keys, routing cells and Japanese input records it receives,
 * and checks the text, the cursor, the refusal beeps and the transcript of speech and braille. The
 * fixture attaches one edit to a stub shell that counts beeps. Most tests load a text, send keys
 * and then compare. Beeps and transcript add up within a test, so expected values are running
 * totals unless the test resets them.
 */
#include "ctrl_test_support.h"
#include "readoption.h"

namespace {

using namespace tiv::brlkey;
using ctrltest::Events;
using ctrltest::LastSpeech;

class EditTest : public ctrltest::CtrlTest {
protected:
    void SetUp() override
    {
        // The base class creates the shell window, which has to exist before Attach hands it to
        // the edit.
        CtrlTest::SetUp();
        Attach(edit);
    }
    // An editable single line under a label, as the programs set it up.
    void ShowTextEdit(const CString& label, const CString& text)
    {
        // Empty forgets a cursor placed earlier, so the new text starts with the cursor at its
        // end.
        edit.Empty();
        edit.SetMask(0);
        edit.SetAsciiOnly(0);
        edit.SetMultiLine(0);
        edit.SetViewMode(1);
        edit.SetControl(4);
        edit.SetLanguMode(0);
        edit.SetReadOnlyMode(0);
        edit.SetLabel(label);
        edit.SetText(text, 0);
        // This announces label and text, so tests that look at later events clear the transcript
        // first.
        edit.SetFocus(label, 1);
    }
    void Keys(std::initializer_list<UINT> keys)
    {
        for (UINT k : keys)
            edit.OnBrailleKey(k);
    }
    CTivEdit edit;
};

// The frames' announce: the clearing PlayBrl and the empty PlayTts leave no trace.
TEST_F(EditTest, AnnounceSequenceGivesOneBrailleLineAndOneSpeech)
{
    edit.SetAsciiOnly(0);
    edit.SetControl(4);
    edit.PlayBrl(0, u"", 0);
    edit.PlayBrl(-1, u"保存しました", -1);
    edit.SetSync(1);
    edit.PlayTts(u"");
    edit.PlayTts(u"保存しました");
    edit.SetSync(0);
    EXPECT_EQ(Events(), (std::vector<std::u16string> { u"B:保存しました@-1", u"S:保存しました" }));
    // The first argument is the cursor cell recorded after the "@".
    edit.PlayBrl(12, u"詳細 本文", 1);
    EXPECT_EQ(Events().back(), u"B:詳細 本文@12");
}

TEST_F(EditTest, FocusShowsLabelAndTextWithCursorAtTheEnd)
{
    ShowTextEdit(u"名前", u"abc");
    // The braille cursor counts the label: 2 cells, a blank and 3 letters give 6. GetCursorPos
    // counts in the text alone and gives 3.
    EXPECT_EQ(Events(), (std::vector<std::u16string> { u"B:名前 abc@6", u"S:名前 abc" }));
    EXPECT_EQ(edit.GetCursorPos(), 3);
}

// One row of the typing table: the text to start from with the cursor at its end, the keys to
// press, and the text, cursor and number of beeps expected afterwards.
struct TypingCase {
    const char* name;
    const char16_t* start;
    std::vector<UINT> keys;
    const char16_t* text;
    int cursor;
    int beeps;
};

TEST_F(EditTest, TypingTable)
{
    const TypingCase cases[] = {
        { "chords type lower case", u"", { Dot1, Dot1 | Dot2, Dot1 | Dot4 }, u"abc", 3, 0 },
        { "space inserts a blank", u"ab", { Space, Dot2 }, u"ab 1", 4, 0 },
        { "bs deletes before the cursor", u"abc", { Backspace, Backspace }, u"a", 1, 0 },
        { "bs at the start beeps", u"", { Backspace }, u"", 0, 1 },
        { "typing after moving left inserts", u"ac", { CharLeft, Dot1 | Dot2 }, u"abc", 2, 0 },
        { "left at the start beeps", u"a", { First, CharLeft }, u"a", 0, 1 },
        { "enter is left to the caller", u"a", { Enter }, u"a", 1, 0 },
        { "command chords type nothing", u"a", { Backspace | Dot1 | Dot4, Space | Dot1 | Dot3 | Dot4 }, u"a",
            1, 0 },
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one shell, so the count starts again for each of them.
        shell.beeps = 0;
        ShowTextEdit(u"", c.start);
        for (UINT k : c.keys)
            edit.OnBrailleKey(k);
        EXPECT_EQ(edit.GetText(0), c.text);
        EXPECT_EQ(edit.GetCursorPos(), c.cursor);
        EXPECT_EQ(shell.beeps, c.beeps);
    }
}

TEST_F(EditTest, TypingEchoesAndShowsTheCursor)
{
    ShowTextEdit(u"ID", u"");
    tiv::ClearDeviceTranscript();
    Keys({ Dot1 | Dot3 | Dot4 | Dot5 | Dot6, Backspace });
    // Backspace speaks the character it removed, hence the second "y". The cursor goes from cell
    // 4, after label, blank and one letter, back to 3.
    EXPECT_EQ(Events(), (std::vector<std::u16string> { u"B:ID y@4", u"S:y", u"B:ID @3", u"S:y" }));
    EXPECT_EQ(edit.OnBrailleKey(Space | Dot1 | Dot4), 0); // not an edit key: the caller's
}

TEST_F(EditTest, ReadOnlyRefusesChangesButMoves)
{
    ShowTextEdit(u"", u"abc");
    edit.SetReadOnlyMode(1);
    Keys({ Dot1, Space, Backspace });
    EXPECT_EQ(edit.GetText(), u"abc");
    // One beep for each refused key: a letter, a blank and a deletion.
    EXPECT_EQ(shell.beeps, 3);
    Keys({ First, CharRight });
    EXPECT_EQ(edit.GetCursorPos(), 1);
    // Moving speaks the character the cursor lands on.
    EXPECT_EQ(LastSpeech(), u"b");
}

TEST_F(EditTest, LinesMoveByScrollKeysAndAnnounceTheLine)
{
    edit.SetMultiLine(1);
    edit.SetText(u"one\r\ntwo long\r\nx", 0);
    // The column comes first, then the line: column 6 of "two long".
    edit.SetCursor(6, 1);
    EXPECT_EQ(edit.GetCursorLine(), 1);
    EXPECT_EQ(edit.GetCursorPos(), 6);
    EXPECT_EQ(edit.GetLineCount(), 3);
    tiv::ClearDeviceTranscript();

    // One scroll key with the line, column and speech expected after it. The beeps are the total
    // since the start of the test.
    struct Step {
        UINT key;
        int line, column;
        const char16_t* spoken;
        int beeps;
    };
    const Step steps[] = {
        { ScrollUp, 0, 3, u"one", 0 }, // column clamped to the shorter line
        { ScrollUp, 0, 3, u"one", 1 }, // first line: beep, stay
        { ScrollDown, 1, 3, u"two long", 1 },
        { ScrollDown, 2, 1, u"x", 1 },
        { ScrollDown, 2, 1, u"x", 2 },
    };
    // The column is not remembered across lines: 6 is cut to 3 on "one" and stays 3 on the way
    // down to "two long", then becomes 1 on "x".
    for (const Step& s : steps) {
        edit.OnBrailleKey(s.key);
        EXPECT_EQ(edit.GetCursorLine(), s.line) << s.key;
        EXPECT_EQ(edit.GetCursorPos(), s.column) << s.key;
        EXPECT_EQ(LastSpeech(), s.spoken) << s.key;
        EXPECT_EQ(shell.beeps, s.beeps) << s.key;
    }
    std::vector<std::u16string> events = Events();
    EXPECT_NE(std::find(events.begin(), events.end(), u"B:x@1"), events.end()); // only the cursor's line
    EXPECT_EQ(edit.GetLine(1), u"two long");
    // Space with dot 1 or dot 4 is the caller's (programs page with them); the edit keeps still.
    EXPECT_EQ(edit.OnBrailleKey(Previous), 0);
    EXPECT_EQ(edit.OnBrailleKey(Next), 0);
    EXPECT_EQ(edit.GetCursorLine(), 2);
}

// A line break counts as one step for the user but is two characters in the text. Enter puts in
// both, Backspace removes both, and CharLeft passes both, from offset 3 to 1.
TEST_F(EditTest, EnterAndBsInMultiLineWorkOnWholeLineBreaks)
{
    edit.SetMultiLine(1);
    edit.SetText(u"ab", 0);
    edit.SetCursor(1, 0);
    EXPECT_EQ(edit.OnBrailleKey(Enter), 1);
    EXPECT_EQ(edit.GetText(), u"a\r\nb");
    EXPECT_EQ(edit.GetCursorLine(), 1);
    EXPECT_EQ(edit.GetCursorPos(), 0);
    edit.OnBrailleKey(Backspace);
    EXPECT_EQ(edit.GetText(), u"ab");
    EXPECT_EQ(edit.GetCursorPos(), 1);
    edit.OnBrailleKey(Enter);
    edit.OnBrailleKey(CharLeft);
    EXPECT_EQ(edit.GetCursorOffset(), 1); // over the CR LF pair in one step
}

TEST_F(EditTest, CursorPlacementAcrossSetText)
{
    edit.SetText(u"hello", 0);
    EXPECT_EQ(edit.GetCursorPos(), 5); // fresh text: at the end
    edit.SetCursor(2);
    edit.SetText(u"help!", 0);
    EXPECT_EQ(edit.GetCursorPos(), 2); // a placed cursor stays
    edit.SetText(u"h", 0);
    EXPECT_EQ(edit.GetCursorPos(), 1); // clamped
    edit.Empty();
    edit.SetText(u"new", 0);
    EXPECT_EQ(edit.GetCursorPos(), 3);
    edit.SetMultiLine(1);
    edit.SetCursor(0, 9);
    edit.SetText(u"a\r\nbb\r\nccc", 0);
    EXPECT_EQ(edit.GetCursorLine(), 2); // a line past the end is the last line
    EXPECT_EQ(edit.GetLine(), u"ccc");
}

TEST_F(EditTest, RoutingKeyPutsTheCursorOnThatCell)
{
    ShowTextEdit(u"名前", u"abcd");
    // Cell 5 less the three cells before the text is position 2, the "c". A cell within the label
    // goes to the start of the text, and one past the end goes to its end.
    edit.OnBrailleCursor(5); // label and blank take three cells
    EXPECT_EQ(edit.GetCursorPos(), 2);
    EXPECT_EQ(LastSpeech(), u"c");
    edit.OnBrailleCursor(0);
    EXPECT_EQ(edit.GetCursorPos(), 0);
    edit.OnBrailleCursor(99);
    EXPECT_EQ(edit.GetCursorPos(), 4);
}

TEST_F(EditTest, JapaneseInputInsertsAtTheCursor)
{
    ShowTextEdit(u"", u"予定");
    edit.SetCursor(1);
    JPNDATA data {};
    data.dwSize = sizeof(data);
    data.dwInput = 1;
    std::u16string word = u"会議";
    // copy adds no terminator; dwLength tells how many characters count.
    word.copy(data.szText, word.size());
    data.dwLength = static_cast<DWORD>(word.size());
    COPYDATASTRUCT cds { JPNDATA_COPYDATA_ID, sizeof(data), &data };
    const JPNDATA* record = tiv::JpnDataFrom(&cds);
    // The result points into the sender's record, so it can be used only as long as that record
    // lives.
    ASSERT_EQ(record, &data);
    EXPECT_TRUE(edit.OnReadJPNEditTXT(record));
    EXPECT_EQ(edit.GetText(), u"予会議定");
    // Two characters went in at position 1, which leaves the cursor behind them at 3.
    EXPECT_EQ(edit.GetCursorPos(), 3);
    EXPECT_EQ(LastSpeech(), u"会議");

    edit.SetAsciiOnly(1);
    EXPECT_FALSE(edit.OnReadJPNEditTXT(record));
    edit.SetAsciiOnly(0);
    edit.SetReadOnlyMode(1);
    EXPECT_FALSE(edit.OnReadJPNEditTXT(record));
    EXPECT_EQ(edit.GetText(), u"予会議定");
    // One beep for the ASCII-only refusal and one for the read-only refusal.
    EXPECT_EQ(shell.beeps, 2);
}

TEST_F(EditTest, JapaneseInputRecordsAreCheckedBeforeUse)
{
    JPNDATA data {};
    // Each record breaks one condition: too few bytes, another request id, no data pointer.
    COPYDATASTRUCT shortRecord { JPNDATA_COPYDATA_ID, 16, &data };
    COPYDATASTRUCT otherRequest { 4, sizeof(data), &data };
    COPYDATASTRUCT noData { JPNDATA_COPYDATA_ID, sizeof(data), nullptr };
    EXPECT_EQ(tiv::JpnDataFrom(&shortRecord), nullptr);
    EXPECT_EQ(tiv::JpnDataFrom(&otherRequest), nullptr);
    EXPECT_EQ(tiv::JpnDataFrom(&noData), nullptr);
    EXPECT_EQ(tiv::JpnDataFrom(nullptr), nullptr);
    EXPECT_FALSE(edit.OnReadJPNEditTXT(nullptr));

    // A length beyond the record reads only the record's own text.
    for (char16_t& c : data.szText)
        c = u'x';
    // The array is filled to its last character, so no terminator ends the reading early and the
    // cut has to come from the limit on the length.
    data.dwLength = 0xFFFFFFFF;
    EXPECT_TRUE(edit.OnReadJPNEditTXT(&data));
    EXPECT_EQ(edit.GetText().GetLength(), JPNDATA_TEXT_MAX);
}

TEST_F(EditTest, PasswordAndCheckBoxPresentations)
{
    edit.SetMask(8);
    ShowTextEdit(u"パスワード", u"secret");
    // ShowTextEdit has set the mask back to 0, so it is set again before the focus whose speech is
    // checked.
    edit.SetMask(8);
    edit.SetFocus(u"パスワード", 1);
    EXPECT_EQ(LastSpeech(), u"パスワード ******");
    edit.OnBrailleKey(Dot1);
    EXPECT_EQ(LastSpeech(), u"*");
    // The mask changes what is presented, not what GetText returns.
    EXPECT_EQ(edit.GetText(), u"secreta");

    edit.Empty();
    edit.SetMask(0);
    edit.SetControl(1);
    edit.SetLabel(u"保存する");
    // With control 1 a text of one blank is announced as checked. That blank follows the one after
    // the label, which makes two in the expected speech.
    edit.SetText(u" ", 0);
    edit.SetReadOnlyMode(1);
    edit.SetFocus(u"保存する", 1);
    EXPECT_EQ(LastSpeech(), u"保存する  チェックあり");

    edit.Empty();
    edit.SetControl(9);
    edit.SetLabel(u"次のページ");
    edit.SetText(u"", 0);
    edit.SetFocus(u"次のページ", 1);
    EXPECT_EQ(LastSpeech(), u"次のページ リンク");
}

TEST_F(EditTest, ReadAllAndReadStop)
{
    edit.SetMultiLine(1);
    edit.SetText(u"first\r\nsecond line", 0);
    edit.SetCursor(2, 1);
    edit.OnReadAll();
    EXPECT_TRUE(edit.IsReadingAll());
    EXPECT_EQ(LastSpeech(), u"second line");
    // Stopping places the cursor at the given column of the line being read and ends the reading.
    edit.PositionAtReadStop(7);
    EXPECT_FALSE(edit.IsReadingAll());
    EXPECT_EQ(edit.GetCursorPos(), 7);
    edit.OnReadAll();
    edit.OnReadAllEnd(1);
    EXPECT_FALSE(edit.IsReadingAll());
}

TEST_F(EditTest, WindowTextIsTheEditText)
{
    // The text is set and read back before Create, so it does not depend on a window of the edit.
    edit.SetWindowText(u"abc");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, u"abc");
    EXPECT_TRUE(edit.Create(nullptr, 7));
    EXPECT_TRUE(IsWindow(edit.GetSafeHwnd()));
    EXPECT_EQ(edit.GetDlgCtrlID(), 7);
}

} // namespace

namespace {

// Direct entry: the answer keys that end it are not typed.
TEST_F(EditTest, DirectEntryEndsOnTheAnswerKeysWithoutTypingThem)
{
    ShowTextEdit(u"URL", u"ab");
    Keys({ DirectEntry, No });
    EXPECT_EQ(edit.GetText(), CString(u"ab"));
    EXPECT_FALSE(edit.IsDirectEntry());
    Keys({ DirectEntry, Dot1, Yes });
    EXPECT_EQ(edit.GetText(), CString(u"aba"));
    // The No chord is also the letter "n", so only the mode decides whether it answers or types.
    Keys({ No }); // outside direct entry "n" is typed
    EXPECT_EQ(edit.GetText(), CString(u"aban"));
    Keys({ DirectEntry, Exit });
    EXPECT_FALSE(edit.IsDirectEntry());
}

} // namespace

namespace {

// The caller that sets the warning-message option reports the move itself.
TEST_F(EditTest, ScrollKeysAreSilentWhileWarningMessagesAreOne)
{
    edit.SetMultiLine(1);
    edit.SetText(u"one\r\ntwo", 0);
    edit.SetCursor(0, 0);
    ASSERT_TRUE(SetWarningMessage(1));
    tiv::ClearDeviceTranscript();
    // The second key finds no further line and would normally beep.
    Keys({ ScrollDown, ScrollDown });
    EXPECT_EQ(edit.GetCursorLine(), 1);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(shell.beeps, 0);
    // The option is set by a free function and not on the edit, so it is put back here; the next
    // key then shows that the beep returns.
    ASSERT_TRUE(SetWarningMessage(0));
    Keys({ ScrollDown });
    EXPECT_EQ(shell.beeps, 1);
}

} // namespace
