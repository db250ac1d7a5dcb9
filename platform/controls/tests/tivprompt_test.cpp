/*
 * Tests a prompt control that asks a question with a yes or no answer, or shows a message with a
 * single answer. SetPrompt opens it, SetFocus reads it out, and keys go to OnBrailleKey until that
 * returns 0, when GetSelectKey tells the answer. Ask does the first two steps for a question.
 */
#include "ctrl_test_support.h"

namespace {

using namespace tiv::brlkey;
using ctrltest::Events;
using ctrltest::LastSpeech;

class PromptTest : public ctrltest::CtrlTest {
protected:
    void SetUp() override
    {
        CtrlTest::SetUp();
        Attach(prompt);
        prompt.OpenRes(u"\\windows\\tivwrdJpn.lng");
    }
    void Ask(int choice)
    {
        // The second argument is 1 for a yes or no question and 0 for a message; the third is the
        // starting choice, 0 for yes.
        prompt.SetPrompt(u"保存しますか？", 1, choice);
        prompt.SetFocus();
    }
    CTivPromptCtrl prompt;
};

TEST_F(PromptTest, FocusReadsQuestionAndChoice)
{
    Ask(0);
    EXPECT_EQ(
        Events(), (std::vector<std::u16string> { u"B:保存しますか？ はい@8", u"S:保存しますか？ はい" }));
}

TEST_F(PromptTest, AnswerTable)
{
    struct Case {
        int choice;
        std::vector<UINT> keys;
        UINT selectKey;
    };
    // The reported key is the answer, not the key pressed: Enter on choice 0 gives Yes. Back and
    // Exit close without an answer and give 0.
    const Case cases[] = {
        { 0, { Yes }, Yes },
        { 0, { No }, No },
        { 0, { Enter }, Yes },
        { 1, { Enter }, No }, // the third argument starts on no
        { 0, { Next, Enter }, No },
        { 1, { Previous, Enter }, Yes },
        { 0, { Back }, 0 },
        { 1, { Exit }, 0 },
    };
    for (const Case& c : cases) {
        Ask(c.choice);
        int open = 1;
        for (UINT key : c.keys)
            open = prompt.OnBrailleKey(key);
        EXPECT_EQ(open, 0);
        EXPECT_FALSE(prompt.IsOpen());
        EXPECT_EQ(prompt.GetSelectKey(), c.selectKey);
    }
}

TEST_F(PromptTest, OtherKeysBeepAndKeepThePromptOpen)
{
    Ask(0);
    EXPECT_EQ(prompt.OnBrailleKey(Dot1), 1);
    EXPECT_EQ(prompt.OnBrailleKey(Previous), 1); // already on the first choice
    EXPECT_EQ(shell.beeps, 2);
    // A move speaks the answer alone, while Repeat speaks the question with it.
    EXPECT_EQ(prompt.OnBrailleKey(Last), 1);
    EXPECT_EQ(LastSpeech(), u"いいえ");
    EXPECT_EQ(prompt.OnBrailleKey(Repeat), 1);
    EXPECT_EQ(LastSpeech(), u"保存しますか？ いいえ");
    EXPECT_TRUE(prompt.IsOpen());
    EXPECT_EQ(prompt.GetSelectKey(), 0u);
}

TEST_F(PromptTest, MessagePromptHasOneAnswer)
{
    // A message has one answer, so the starting choice of 1 has no effect and Yes does not close
    // it.
    prompt.SetPrompt(u"完了しました", 0, 1);
    prompt.SetFocus();
    EXPECT_EQ(LastSpeech(), u"完了しました OK");
    EXPECT_EQ(prompt.OnBrailleKey(Yes), 1);
    EXPECT_EQ(prompt.OnBrailleKey(Enter), 0);
    EXPECT_EQ(prompt.GetSelectKey(), Enter);
}

TEST_F(PromptTest, ClosedPromptTakesNoKey)
{
    // SetPrompt has not been called, so the prompt is still closed.
    EXPECT_EQ(prompt.OnBrailleKey(Yes), 0);
    EXPECT_EQ(prompt.OnBrailleCursor(0), 0);
    prompt.SetFocus();
    EXPECT_TRUE(Events().empty());
}

} // namespace

TEST_F(PromptTest, AnswersComeFromThePromptModule)
{
    // Answers only for the path SetUp gave to OpenRes, so hearing these texts shows that the
    // prompt passes its module on.
    tiv::SetResourceTextLoader([](const CString& module, UINT id) {
        if (module != CString(u"\\windows\\tivwrdJpn.lng")) return CString();
        return id == CTivPromptCtrl::kYesText ? CString(u"する")
            : id == CTivPromptCtrl::kNoText   ? CString(u"しない")
                                              : CString();
    });
    Ask(1);
    EXPECT_EQ(LastSpeech(), u"保存しますか？ しない");
    prompt.OnBrailleKey(Previous);
    EXPECT_EQ(LastSpeech(), u"する");
    prompt.SetPrompt(u"完了", 0, 0); // no text 3: the built-in answer
    prompt.SetFocus();
    EXPECT_EQ(LastSpeech(), u"完了 OK");
    // PromptTest has no TearDown of its own, so the loader is removed here; a failed EXPECT does
    // not end the test, so this line is still reached.
    tiv::SetResourceTextLoader(nullptr);
}
