// LabelVoice by keys against the sample lookup service over HTTPS.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LabelVoiceTestSupport.h"
#include "readoption.h"

namespace {

using namespace labelvoicetest;
using samplesites::AllDeviceBytes;

// The codes stand for what the sample service answers: it knows a product for the first two and
// none for the third, which leads to the web-search prompt.
const std::string kJanBook = "9784003101018";
const std::string kJanFood = "4901234567894";
const std::string kJanUnknown = "1234567890128";

// SetUp has stored an empty login, so the program waits idle on the first field and has spoken its
// name.
TEST_F(LabelVoiceTest, StartsOnTheUserIdField)
{
    Start();
    EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenLogin);
    EXPECT_EQ(Frame().FocusItem, CMainFrame::ItemUserId);
    EXPECT_TRUE(Contains(Spoken(), "ユーザID"));
    EXPECT_EQ(Frame().Idle, 1);
}

// Follows one login through the request, the settings file and a second start. The password is
// made of characters that have a meaning in a form body, so a value sent without encoding would
// show: p&ss=+1 has to arrive as p%26ss%3D%2B1.
TEST_F(LabelVoiceTest, LoginSendsEncodedValuesAndKeepsOnlyTheProtectedPassword)
{
    Start();
    Fill(u"tanaka");
    // Moves the focus from the user ID to the password. Fill writes into whichever field has the
    // focus, so this step has to stand between the two calls.
    h.Keys("sp+4-5");
    Fill(u"p&ss=+1");
    const Lines spoken = SpokenAfter("ent");
    EXPECT_EQ(LastTarget(), "/labelvoice/barcode/accesskey.php");
    EXPECT_EQ(LastBody(), "appid=" + kAppId + "&userid=tanaka&password=p%26ss%3D%2B1");
    EXPECT_EQ(spoken.front(), "ログインします");
    EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenSearch);
    EXPECT_EQ(Frame().FocusItem, CMainFrame::ItemJanCode);
    EXPECT_EQ(Frame().SearchFocus, CMainFrame::ItemJanCode);
    EXPECT_EQ(Frame().AccessKey.str(), u"K5e1b07c2");
    h.Keys("sp+1-3-5-6");
    h.Pump();
    EXPECT_FALSE(Running());

    // The file is read only after the frame has gone, because the login is saved on closing.
    const std::string ini = DeviceText(kSettingsPath);
    EXPECT_NE(ini.find("USER_ID=tanaka"), std::string::npos);
    EXPECT_NE(ini.find("PASSWORD=DPAPI:"), std::string::npos);
    // Looks through all the bytes on the device and not just the settings file: neither the clear
    // password nor the access key may be left in any of them.
    const std::string everything = AllDeviceBytes();
    EXPECT_EQ(everything.find("p&ss=+1"), std::string::npos);
    EXPECT_EQ(everything.find("K5e1b07c2"), std::string::npos);
    for (const std::string& line : h.ConsoleLines()) {
        EXPECT_EQ(line.find("p&ss"), std::string::npos) << line;
        EXPECT_EQ(line.find("K5e1b07c2"), std::string::npos) << line;
    }

    // The next start reads the protected password back.
    CMainApp again;
    tiv::ShellHarness h2;
    ASSERT_TRUE(h2.Start(again, u"LabelVoice"));
    EXPECT_EQ(again.Frame()->UserId.str(), u"tanaka");
    EXPECT_EQ(again.Frame()->Password.str(), u"p&ss=+1");
    h2.Close();
}

// The clear password in the file plays the older version of it. LoadSettings replaces it while the
// program starts, so the file is already changed here, before any login or close. The frame still
// holds the password itself.
TEST_F(LabelVoiceTest, PlainPasswordOfAnOlderFileIsStoredProtectedAtOnce)
{
    WriteSettings("tanaka", "p%ss", Base());
    Start();
    EXPECT_EQ(Frame().Password.str(), u"p%ss");
    const std::string ini = DeviceText(kSettingsPath);
    EXPECT_EQ(ini.find("p%ss"), std::string::npos);
    EXPECT_NE(ini.find("PASSWORD=DPAPI:"), std::string::npos);
    h.Close();
}

// Each row starts a program of its own and tries one login. With both fields empty the trial user
// of the settings file is sent with an empty password; as soon as one field is filled, both are
// sent as they stand. A refused demo has a message of its own, different from that of a refused
// login.
TEST_F(LabelVoiceTest, LoginOutcomes)
{
    const struct {
        const char* name;
        const char16_t* user;
        const char16_t* password;
        const char* trial;
        const char* body;
        const char* said;
        int screen;
    } cases[] = {
        { "both empty start the demo", u"", u"", "trial", "&userid=trial&password=", "デモ版で起動します",
            CMainFrame::ScreenSearch },
        { "one filled logs in as it is", u"tanaka", u"", "trial",
            "&userid=tanaka&password=", "IDまたはパスワードが違います", CMainFrame::ScreenLogin },
        { "a wrong password is refused", u"tanaka", u"wrong", "trial", "&userid=tanaka&password=wrong",
            "IDまたはパスワードが違います", CMainFrame::ScreenLogin },
        { "a refused demo", u"", u"", "nobody", "&userid=nobody&password=", "デモ版の取得に失敗しました",
            CMainFrame::ScreenLogin },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the start, so that the row's program finds an empty login and its own
        // trial user.
        WriteSettings("", "", Base(), c.trial);
        CMainApp program;
        tiv::ShellHarness shell;
        ASSERT_TRUE(shell.Start(program, u"LabelVoice"));
        CMainFrame& frame = *program.Frame();
        frame.Edit().SetText(CString(c.user), 0);
        shell.Keys("sp+4-5");
        frame.Edit().SetText(CString(c.password), 0);
        shell.ClearTranscript();
        shell.Keys("ent");
        // Idle is 1 again once the request has ended; read earlier, the spoken texts could lack
        // the outcome.
        ASSERT_TRUE(shell.WaitUntil([&] { return frame.Idle == 1; }, 20000));
        EXPECT_EQ(LastBody(), "appid=" + kAppId + c.body);
        Lines said;
        for (const auto& text : shell.Texts(tiv::DeviceEvent::Speech))
            said.push_back(Utf8(text));
        EXPECT_TRUE(Contains(said, c.said));
        EXPECT_EQ(frame.ScreenId, c.screen);
        shell.Close();
    }
}

// Follows one product from the typed code to the summary, the details and back to the code entry.
// Computer braille is switched off first, which shows that the code field takes such digits anyway
// and leaves the user's setting as it was.
TEST_F(LabelVoiceTest, JanCodeInComputerBrailleShowsTheProduct)
{
    StartInDemo();
    RegOptionOpen();
    SetComputerBrlMode(0);
    RegOptionClose();
    h.Keys(Typed(kJanFood));
    EXPECT_EQ(GetComputerBrlMode(), 0); // set back after each key
    EXPECT_EQ(Frame().Edit().GetText(0).str(), MbToWide(kJanFood, CP_UTF8));
    const Lines spoken = SpokenAfter("ent");
    EXPECT_EQ(spoken.front(), "検索中");
    EXPECT_EQ(LastTarget(), "/labelvoice/barcode/request.php");
    EXPECT_EQ(LastBody(), "appid=" + kAppId + "&barcode=" + kJanFood + "&accesskey=Kdemo0042");
    EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenResult);
    EXPECT_EQ(Frame().FocusItem, CMainFrame::ItemSummary);
    // The summary lacks 注記 and JAN because neither is in ProductFieldLabels. The details carry
    // them behind the listed fields, in document order.
    EXPECT_EQ(Utf8(Frame().Summary.str()),
        "山田食品　緑茶 500ml　飲料　賞味期限：2026年10月　冷やしてお飲みください　");
    EXPECT_EQ(Utf8(Frame().Details.str()),
        "メーカー：山田食品\r\n商品名：緑茶 500ml\r\n分類名：飲料\r\n賞味期限：2026年10月\r\n"
        "コメント：冷やしてお飲みください\r\n注記：開けたら冷蔵\r\nJAN：4901234567894\r\n");
    EXPECT_TRUE(Contains(spoken, "概要"));
    // The answer as received is kept.
    std::string kept;
    ASSERT_TRUE(ReadDeviceFile(u"\\windows\\barcode_result.txt", kept));
    EXPECT_NE(kept.find("4901234567894"), std::string::npos);

    // The details view speaks its whole text in one line and opens at its first line, which
    // the braille display shows; the scroll keys then move through the lines.
    h.ClearTranscript();
    const Lines details = SpokenAfter("sp+4-5");
    ASSERT_FALSE(details.empty());
    // With position 0 rfind can match at the start only, so this checks that the line begins with
    // the given text.
    EXPECT_EQ(details.back().rfind("詳細 メーカー：山田食品 商品名", 0), 0u);
    // The latest braille text since the transcript was cleared, or an empty string if there was
    // none.
    auto brailleShown = [&] {
        const auto shown = h.Texts(tiv::DeviceEvent::Braille);
        return shown.empty() ? std::string() : Utf8(shown.back());
    };
    EXPECT_EQ(brailleShown(), "メーカー：山田食品");
    h.Keys("down");
    EXPECT_EQ(brailleShown(), "商品名：緑茶 500ml");
    // The first key returns to the first line; the second finds no line above it and the display
    // stays there.
    h.Keys("up up");
    EXPECT_EQ(brailleShown(), "メーカー：山田食品");
    // 218 goes back to the code entry.
    SpokenAfter("sp+1-3-5-6");
    EXPECT_TRUE(Running());
    EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenSearch);
    EXPECT_EQ(Frame().FocusItem, CMainFrame::ItemJanCode);
}

// A digit typed away from the code field drops the old code, puts the focus on the field and
// becomes the first digit of a new one. It is tried from the search button, the result screen and
// the web-search prompt: after 12 and a move to the button, typing 7 leaves 7 and not 127.
TEST_F(LabelVoiceTest, NewCodeKeysStartANewCodeFromAnywhere)
{
    StartInDemo();
    // From the search button: the field is emptied and takes the digit.
    h.Keys(Typed("12") + " sp+4-5");
    EXPECT_EQ(Frame().FocusItem, CMainFrame::ItemSearch);
    h.Keys(Typed("7"));
    EXPECT_EQ(Frame().FocusItem, CMainFrame::ItemJanCode);
    EXPECT_EQ(Frame().Edit().GetText(0).str(), u"7");
    // A letter on the field beeps and types nothing.
    h.ClearTranscript();
    h.Keys("1-3-4");
    EXPECT_EQ(h.Texts(tiv::DeviceEvent::Beep).size(), 1u);
    EXPECT_EQ(Frame().Edit().GetText(0).str(), u"7");

    // From the result screen.
    Fill(MbToWide(kJanBook, CP_UTF8));
    SpokenAfter("ent");
    ASSERT_EQ(Frame().ScreenId, CMainFrame::ScreenResult);
    EXPECT_EQ(Utf8(Frame().Summary.str()), "点字のはじめかた　山田花子　みなみ書房　1200円　");
    h.Keys(Typed("3"));
    EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenSearch);
    EXPECT_EQ(Frame().Edit().GetText(0).str(), u"3");

    // From the web-search prompt.
    Fill(MbToWide(kJanUnknown, CP_UTF8));
    SpokenAfter("ent");
    ASSERT_EQ(Frame().InputLayer, CMainFrame::LayerPrompt);
    h.Keys(Typed("5"));
    EXPECT_EQ(Frame().InputLayer, CMainFrame::LayerScreen);
    EXPECT_EQ(Frame().Edit().GetText(0).str(), u"5");
}

// Only a JAN code (13 digits, or 8 for the short form) goes to the service; anything else
// beeps on the device and sends nothing.
TEST_F(LabelVoiceTest, CodeThatIsNoJanCodeBeepsAndSendsNothing)
{
    StartInDemo();
    // The lengths next to the valid 8 and 13 are tried, namely 7, 12 and 14, and also 13
    // characters with a letter and 8 with a blank.
    for (const char* code :
        { "", "123", "4901234", "490123456789", "49012345678945", "49012345678A4", "4901 234" }) {
        Fill(MbToWide(code, CP_UTF8));
        // Counted before the key, so that an equal count afterwards shows that no request went
        // out.
        const std::size_t before = s_sites->Https().Requests().size();
        h.ClearTranscript();
        h.Keys("ent");
        EXPECT_EQ(h.Texts(tiv::DeviceEvent::Beep).size(), 1u) << code;
        EXPECT_TRUE(Contains(Spoken(), "ＪＡＮコードが入力されていません")) << code;
        EXPECT_EQ(s_sites->Https().Requests().size(), before) << code;
        EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenSearch) << code;
    }
    // The short form is asked for.
    Fill(u"49012347");
    const Lines spoken = SpokenAfter("ent");
    EXPECT_EQ(LastBody(), "appid=" + kAppId + "&barcode=49012347&accesskey=Kdemo0042");
    EXPECT_TRUE(Contains(spoken, "データが取得できませんでした"));
}

// Both answers to the prompt are played: yes writes a shortcut file and starts the browser, no
// just returns to the code field.
TEST_F(LabelVoiceTest, UnknownCodeOffersTheWebSearch)
{
    StartInDemo();
    Fill(MbToWide(kJanUnknown, CP_UTF8));
    const Lines spoken = SpokenAfter("ent");
    EXPECT_TRUE(Contains(spoken, "データが取得できませんでした"));
    EXPECT_TRUE(Contains(spoken, "Googleで検索しますか？"));
    EXPECT_EQ(Frame().InputLayer, CMainFrame::LayerPrompt);
    EXPECT_EQ(Frame().OfferWebSearch, 1);

    h.ClearTranscript();
    h.Keys("1-3-4-5-6"); // yes
    EXPECT_EQ(Frame().InputLayer, CMainFrame::LayerScreen);
    EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenSearch);
    std::string shortcut;
    ASSERT_TRUE(ReadDeviceFile(u"\\temp\\temp_web.url", shortcut));
    // The address is the WEB_SEARCH_BASE of the settings file with the code as its query.
    EXPECT_NE(shortcut.find("URL=" + s_sites->Http().Url("/labelvoice/search?q=" + kJanUnknown)),
        std::string::npos);
    const auto runs = h.Texts(tiv::DeviceEvent::Run);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NE(runs[0].find(u"Pagewalk.exe"), std::u16string::npos);

    // Answered no: back on the field, nothing opened.
    SpokenAfter("ent");
    ASSERT_EQ(Frame().InputLayer, CMainFrame::LayerPrompt);
    h.ClearTranscript();
    h.Keys("1-3-4-5");
    EXPECT_EQ(Frame().InputLayer, CMainFrame::LayerScreen);
    EXPECT_TRUE(h.Texts(tiv::DeviceEvent::Run).empty());
    EXPECT_TRUE(Contains(Spoken(), "ＪＡＮコード"));
}

// Unlike an unknown code, a query that gets no answer leads to no web-search offer. The user hears
// two messages, first the stage that failed and then what could not be done. The step timeout is
// cut to 300 to keep the waiting short; TearDown sets it back to 60000 for the tests that follow.
TEST_F(LabelVoiceTest, TransportFailuresAreToldByStageWithoutThePrompt)
{
    CHttpRequest::SetStepTimeout(300);
    WriteSettings("", "", Base() + "/stall");
    Start();
    const Lines demo = SpokenAfter("ent");
    EXPECT_TRUE(Contains(demo, "タイムアウト サーバーに接続できませんでした"));
    EXPECT_TRUE(Contains(demo, "起動できませんでした"));
    EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenLogin);

    // The query over a stalled service: no web-search offer.
    Frame().AccessKey = u"Kdemo0042";
    Frame().ScreenId = CMainFrame::ScreenSearch;
    Frame().SearchFocus = CMainFrame::ItemJanCode;
    Frame().ShowFocusedItem();
    h.Keys("sp+4-5 sp+1-2"); // onto the field
    Fill(MbToWide(kJanFood, CP_UTF8));
    const Lines query = SpokenAfter("ent");
    EXPECT_TRUE(Contains(query, "タイムアウト サーバーに接続できませんでした"));
    EXPECT_TRUE(Contains(query, "検索結果を取得できませんでした"));
    EXPECT_EQ(Frame().InputLayer, CMainFrame::LayerScreen);
    EXPECT_FALSE(Contains(query, "Googleで検索しますか？"));

    // An address that does not parse.
    WriteSettings("", "", "");
    const Lines invalid = SpokenAfter("ent");
    EXPECT_TRUE(Contains(invalid, "無効なURLが指定されました"));
    EXPECT_TRUE(Contains(invalid, "検索結果を取得できませんでした"));
}

// The stalled service holds the request open, which leaves time to try other keys while Idle is 0.
TEST_F(LabelVoiceTest, WhileARequestRunsOnlyTheCloseKeysAct)
{
    WriteSettings("", "", Base() + "/stall");
    Start();
    // Sent with Keys and not SpokenAfter, which would wait until the request is over.
    h.Keys("ent");
    ASSERT_EQ(Frame().Idle, 0);
    // A focus step, the menu key and enter: the focus stays on the user ID and no menu opens.
    h.Keys("sp+4-5 sp+1-3-4 ent");
    EXPECT_EQ(Frame().FocusItem, CMainFrame::ItemUserId);
    EXPECT_EQ(Frame().InputLayer, CMainFrame::LayerScreen);
    // Closing cancels the request and waits for it.
    h.Keys("ent+1-3-5-6");
    h.Pump();
    EXPECT_FALSE(Running());
}

// Stores a login first, so that there is something for the menu command to clear.
TEST_F(LabelVoiceTest, MenuCommandFiveForgetsTheStoredLogin)
{
    WriteSettings("tanaka", "", Base());
    Start();
    Frame().Password = u"p&ss=+1";
    // SaveSettings writes nothing unless this flag is set. It is cleared again before the menu
    // command is tried.
    Frame().SaveLoginOnClose = 1;
    Frame().SaveSettings();
    EXPECT_NE(DeviceText(kSettingsPath).find("PASSWORD=DPAPI:"), std::string::npos);
    Frame().SaveLoginOnClose = 0;

    h.Keys("sp+1-3-4");
    EXPECT_EQ(Frame().InputLayer, CMainFrame::LayerMenu);
    h.Keys("ent 1-4-5");
    h.Pump();
    EXPECT_FALSE(Running());
    const std::string ini = DeviceText(kSettingsPath);
    // The line break right behind "=" proves the value empty; a search for the key name alone
    // would also match a kept login.
    EXPECT_NE(ini.find("USER_ID=\n"), std::string::npos);
    EXPECT_NE(ini.find("PASSWORD=\n"), std::string::npos);
}

// The user ID typed into the field must not reach the file, which keeps the stored one.
TEST_F(LabelVoiceTest, MenuCommandTwoClosesWithoutWriting)
{
    WriteSettings("tanaka", "", Base());
    Start();
    Fill(u"someone");
    h.Keys("sp+1-3-4 ent 1-3-5-6");
    h.Pump();
    EXPECT_FALSE(Running());
    EXPECT_NE(DeviceText(kSettingsPath).find("USER_ID=tanaka"), std::string::npos);
}

// Walks the focus through each screen's items, forward with sp+4-5 and back with sp+1-2. The
// screen is set directly, so no login or query is needed.
TEST_F(LabelVoiceTest, FocusCyclesPerScreen)
{
    using F = CMainFrame;
    const struct {
        int screen;
        int outside;
        std::vector<int> forward;
    } cases[] = {
        { F::ScreenLogin, F::ItemSummary,
            { F::ItemUserId, F::ItemPassword, F::ItemLogin, F::ItemDemo, F::ItemClose } },
        { F::ScreenSearch, F::ItemUserId, { F::ItemJanCode, F::ItemSearch, F::ItemClose } },
        { F::ScreenResult, F::ItemJanCode, { F::ItemSummary, F::ItemDetails, F::ItemClose } },
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        Frame().ScreenId = c.screen;
        // An item outside the cycle moves to its first item, either way.
        for (const char* key : { "sp+4-5", "sp+1-2" }) {
            // All three remembered items are set at once, so the loop need not know which of them
            // the current screen uses.
            Frame().LoginFocus = Frame().SearchFocus = Frame().ResultFocus = c.outside;
            h.Keys(key);
            EXPECT_EQ(Frame().FocusItem, c.forward[0]);
        }
        // The focus already stands on item 0, so i starts at 1. The last round checks the wrap:
        // with the five items of the login screen, i = 5 gives 5 % 5 = 0, the first item again.
        for (std::size_t i = 1; i <= c.forward.size(); ++i) {
            h.Keys("sp+4-5");
            EXPECT_EQ(Frame().FocusItem, c.forward[i % c.forward.size()]);
        }
        // One step back from the first item has to land on the last.
        h.Keys("sp+1-2");
        EXPECT_EQ(Frame().FocusItem, c.forward.back());
    }
}

// Five messages give four texts: 3 is told as 0%, 4 stays silent because it lies in the same step,
// 7 is told as 5%, and 100 is told both times although it repeats.
TEST_F(LabelVoiceTest, ProgressIsToldInStepsOfFive)
{
    Start();
    h.ClearTranscript();
    for (WPARAM percent : { 3, 4, 7, 100, 100 })
        Frame().SendMessage(CMainFrame::s_recvProgressMessage, percent, 0);
    EXPECT_EQ(Spoken(), (Lines { "0%", "5%", "100%", "100%" }));
}

} // namespace
