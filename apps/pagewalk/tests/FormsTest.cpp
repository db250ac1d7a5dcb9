// Forms of the page screen: what each way of sending sends, the field actions, the file
// chooser, and a password kept out of the settings file.
#include "PagewalkTestSupport.h"

#include <thread>

#include "PageHistory.h"
#include "tivctrl.h"

namespace {

using namespace pagewalktest;

// The form's fields as the page gives them, in Shift-JIS.
const std::string kInitialFields
    = "name=%8ER%93c&pw=&news=yes&size=m&color=blue"
      "&memo=%82%B1%82%B1%82%C9%8F%91%82%A2%82%C4%82%AD%82%BE%82%B3%82%A2&form=1&attach=";
const std::string kEcho = "/pagewalk/echo?";

class Forms : public PagewalkTest {
protected:
    void SetUp() override
    {
        PagewalkTest::SetUp();
        Start();
        Open("/pagewalk/forms.html");
    }
    // Enter on the element: the data it sends, as the server received it.
    std::string Send(const std::string& element)
    {
        GoTo(element);
        EXPECT_EQ(After("ent"), Join({ Said("読み込んでいます"), Said("送信の結果") })) << element;
        return LastTarget();
    }
};

TEST_F(Forms, FromATextFieldTheFirstSubmitButtonSends)
{
    EXPECT_EQ(Send("name"), kEcho + kInitialFields + "&send=%91%97%90M%82%B7%82%E9");
}

TEST_F(Forms, EachButtonSendsItself)
{
    EXPECT_EQ(Send("下書き"), kEcho + kInitialFields + "&draft=%89%BA%8F%91%82%AB");
    Open("/pagewalk/forms.html");
    EXPECT_EQ(Send("画像のボタン"), kEcho + kInitialFields + "&go.x=0&go.y=0");
}

TEST_F(Forms, FieldActionsAndReset)
{
    GoTo("大");
    EXPECT_EQ(After("sp"), Said("大 選択"));
    GoTo("中");
    EXPECT_EQ(Frame().OutputEdit->GetControl(), 16) << "the other radio button of the group is off";
    GoTo("メールでも受け取る");
    EXPECT_EQ(After("sp"), Said(" メールでも受け取る チェックあり"));
    GoTo("color");
    EXPECT_EQ(After("sp"), Said("緑")) << "the next option";
    EXPECT_EQ(After("sp"), Join({ { "beep: 32" }, Said("緑") })) << "past the last option";
    EXPECT_EQ(After("bs bs"), Join({ Said("青"), Said("赤") }));
    EXPECT_EQ(After("bs+sp+1"), Join({ { "beep: 32" }, Said("赤") }));
    GoTo("name");
    EXPECT_TRUE(h.Keys("1-2-3"));
    const std::string changed = "name=%8ER%93cl&pw=&news=yes&mail=yes&size=l&color=red";
    EXPECT_EQ(Send("name").substr(0, kEcho.size() + changed.size()), kEcho + changed);

    Open("/pagewalk/forms.html");
    GoTo("大");
    EXPECT_TRUE(h.Keys("sp"));
    GoTo("name");
    EXPECT_TRUE(h.Keys("1-2-3"));
    GoTo("元に戻す");
    EXPECT_EQ(After("ent"), Said("元に戻す"));
    EXPECT_EQ(Send("name"), kEcho + kInitialFields + "&send=%91%97%90M%82%B7%82%E9")
        << "back as the page gave it";
}

TEST_F(Forms, AGetActionWithAQueryGetsTheDataAfterASecondQuestionMark)
{
    EXPECT_EQ(Send("駅 名"), "/pagewalk/echo?from=search?q=%89w+%96%BC");
}

TEST_F(Forms, APostFormSendsItsDataAsTheBody)
{
    EXPECT_EQ(Send("こんにちは"), "/pagewalk/echo");
    const auto request = Sites().Http().Requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "note=%82%B1%82%F1%82%C9%82%BF%82%CD&post=%91%97%82%E9");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(Forms, AFileFieldTakesThePathChosen)
{
    ASSERT_TRUE(ReplaceDeviceFile(u"\\flashdisk\\資料.txt", "x"));
    GoTo("attach");
    // The user, at the chooser that opens: the folder typed, the name by Japanese input.
    std::thread user([this] {
        // Its title is shown before keys reach it: wait until they do.
        while (!Frame().FileDialog->IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (char16_t c : std::u16string(u"\\flashdisk\\"))
            h.Shell().SendBrailleKey(tiv::AsciiToBrailleKey(c));
        // The frame passes keys on to the chooser by posting them again, while Japanese input
        // goes straight to it: the name waits until the folder has been typed there.
        auto typed = [] {
            for (const auto& e : tiv::DeviceTranscript())
                if (e.text.ends_with(u"\\flashdisk\\")) return true;
            return false;
        };
        for (int i = 0; i < 5000 && !typed(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h.Shell().SendJapaneseText(u"資料.txt");
        h.Shell().SendBrailleKey(tiv::brlkey::Enter);
    });
    EXPECT_TRUE(h.Keys("ent"));
    user.join();
    EXPECT_EQ(WideToMb(MbToWide(HtmlGetElement(IndexOf("attach"))->value, CP_ACP), CP_UTF8),
        "\\flashdisk\\資料.txt");
    EXPECT_EQ(Frame().GetModalKeyWnd(), nullptr);
    EXPECT_NE(Send("name").find("&attach=%5Cflashdisk%5C%8E%91%97%BF.txt&"), std::string::npos);
}

TEST_F(Forms, TheShellClosingThePageWhileTheChooserIsOpenEndsBoth)
{
    GoTo("attach");
    const HWND frame = h.Shell().RegisteredFrame();
    std::thread shell([this, frame] {
        while (!Frame().FileDialog->IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::SendMessage(frame, WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(h.Keys("ent"));
    shell.join();
    h.Pump();
    EXPECT_FALSE(Running()) << "closed once the chooser's loop has ended";
}

TEST_F(Forms, AGetFormWithAPasswordStaysOutOfTheSettingsFile)
{
    GoTo("pw");
    EXPECT_TRUE(h.Keys("1-2-3-4"));
    const std::string sent = Send("送信する");
    EXPECT_NE(sent.find("&pw=p&"), std::string::npos);
    EXPECT_EQ(Frame().History[0].url, CString(WideUrl("/pagewalk/forms.html")));
    EXPECT_EQ(std::string(HistoryCurrent()->url), Url(sent)) << "the page history in memory keeps it";
    h.Close();
    EXPECT_EQ(DeviceText(kSettingsPath).find("pw=p"), std::string::npos);
}

} // namespace
