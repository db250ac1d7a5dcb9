// The member login: a stored login at start, the login screens, the area-free listening it
// allows, the logout, and what airtuner.ini keeps of it.
#include "AirtunerTestSupport.h"

namespace {

using namespace airtunertest;

const std::string kMail = "hanako@example.jp";
const std::string kPassword = "sakura 2012";

// The older stored form: Base64 of the UTF-16 text, twice.
std::string OlderForm(const std::string& text)
{
    return Utf8(
        CRadioFrame::EncodeWideBase64(CRadioFrame::EncodeWideBase64(CString(MbToWide(text, CP_UTF8)))));
}

std::string StoredLogin(const std::string& mail, const std::string& password)
{
    return "[SETTING]\nSOUND_DEVICE=" + OlderForm(mail) + "\nDISPLAY_DEVICE=" + OlderForm(password) + "\n";
}

// Types a text into the focused field.
void Fill(CMainFrame& frame, const std::string& text)
{
    frame.m_pEdit->SetText(CString(MbToWide(text, CP_UTF8)), 0);
}

TEST_F(AirtunerTest, AStoredLoginLogsInAtStartAndIsKeptProtected)
{
    WriteArea(7, 128483516, 502890045, StoredLogin(kMail, kPassword));
    Start();
    const Lines said = Spoken();
    EXPECT_TRUE(Contains(said, "ログインしました"));
    EXPECT_FALSE(Contains(said, "エリアフリー機能は使用できません"));
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    EXPECT_EQ(Frame().m_member.areaFree, 1);
    const auto login = RequestsTo("/airtuner/v4/api/member/login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].target, "/airtuner/v4/api/member/login?mail=hanako%40example.jp&pass=sakura+2012");
    const std::string session = Utf8(Frame().m_member.session);
    ASSERT_FALSE(session.empty());
    const auto auth2 = RequestsTo("/airtuner/v2/api/auth2");
    ASSERT_EQ(auth2.size(), 1u);
    EXPECT_EQ(auth2[0].target, "/airtuner/v2/api/auth2?airtuner_session=" + session);

    h.Keys("sp+1-3-5-6");
    h.Pump();
    ASSERT_FALSE(Running());
    const std::string ini = DeviceText(kSettingsPath);
    EXPECT_NE(ini.find("SOUND_DEVICE=DPAPI#003a;"), std::string::npos) << ini;
    EXPECT_NE(ini.find("DISPLAY_DEVICE=DPAPI#003a;"), std::string::npos) << ini;
    EXPECT_NE(ini.find("USER=\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PASS=\n"), std::string::npos) << ini;
    // No password, mail address or session in the clear: not in any file, not in the transcript.
    const std::string everything = AllDeviceBytes();
    for (const std::string& secret :
        { kPassword, std::string("sakura+2012"), session, OlderForm(kPassword) }) {
        EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
        for (const std::string& line : h.ConsoleLines())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    // The protected values log in again.
    CMainApp again;
    tiv::ShellHarness h2;
    ASSERT_TRUE(h2.Start(again, u"Airtuner"));
    EXPECT_EQ(Utf8(again.Frame()->m_strSavedUser), kMail);
    EXPECT_EQ(Utf8(again.Frame()->m_strSavedPass), kPassword);
    h2.Close();
}

TEST_F(AirtunerTest, StoredValuesThatDoNotOpenReadAsEmpty)
{
    WriteArea(7, 128483516, 502890045,
        "[SETTING]\nSOUND_DEVICE=DPAPI#003a;00FF\nDISPLAY_DEVICE=" + OlderForm(kPassword) + "\n");
    Start();
    EXPECT_EQ(Utf8(Frame().m_strSavedUser), "");
    EXPECT_EQ(Utf8(Frame().m_strSavedPass), kPassword);
    EXPECT_TRUE(RequestsTo("/airtuner/v4/api/member/login").empty()) << "no mail: no login";
    // Logged out at close: the four login keys are written empty.
    h.Close();
    const std::string ini = DeviceText(kSettingsPath);
    for (const char* key : { "SOUND_DEVICE=\n", "DISPLAY_DEVICE=\n", "USER=\n", "PASS=\n" })
        EXPECT_NE(ini.find(key), std::string::npos) << key << ini;
}

TEST_F(AirtunerTest, LoginScreensAndARefusal)
{
    StartInTokyo();
    h.Keys("ent+2-4");
    ASSERT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupLogin);
    ASSERT_EQ(Frame().m_nScreen, CMainFrame::ScreenUserId);
    // Text entry: the keys go to the field until one of the ending keys.
    h.Keys("bs+1-4");
    EXPECT_EQ(Frame().m_bTextEntry, 1);
    h.Keys("1-2-3-4-5-6 ent");
    EXPECT_EQ(Frame().m_bTextEntry, 0);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ScreenUserId) << "ent only ended the entry";
    EXPECT_FALSE(Frame().m_pEdit->GetText().IsEmpty());
    Fill(Frame(), "taro@example.jp");
    h.Keys("sp+4-5");
    ASSERT_EQ(Frame().m_nScreen, CMainFrame::ScreenPassword);
    Fill(Frame(), "wrong");
    const Lines refused = SpokenAfter("ent");
    EXPECT_TRUE(Contains(refused, "メールアドレスまたはパスワードが違います"));
    EXPECT_TRUE(Contains(refused, "ログインできませんでした"));
    EXPECT_EQ(RequestsTo("/airtuner/v2/api/auth2").size(), 2u) << "authenticated again all the same";
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ScreenPassword) << "redrawn where it was";
    // The refusal is logged with the mail address and the password masked.
    const std::string log = DeviceText(kErrorLog);
    EXPECT_NE(log.find("login?mail=****&pass=****"), std::string::npos) << log;
    for (const char* secret : { "taro", "wrong" })
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;

    Fill(Frame(), "umi&yama=3");
    const Lines accepted = SpokenAfter("ent");
    EXPECT_TRUE(Contains(accepted, "ログインしました"));
    EXPECT_TRUE(Contains(accepted, "エリアフリー機能は使用できません"));
    EXPECT_EQ(RequestsTo("/airtuner/v4/api/member/login").back().target,
        "/airtuner/v4/api/member/login?mail=taro%40example.jp&pass=umi%26yama%3D3");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation) << "back where the login began";
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    // No area-free button for this member.
    h.Keys("sp+4-5 sp+4-5");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ButtonUpdateArea);
    h.Keys("sp+1-2 sp+1-2 sp+1-2");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ButtonClose);
    // Logged in, ent+2-4 is no longer the login.
    h.Keys("ent+2-4");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
    // Cancelled logins go back.
    Frame().m_member.Clear();
    h.Keys("ent+2-4");
    ASSERT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupLogin);
    EXPECT_TRUE(Contains(SpokenAfter("sp+1-5"), "キャンセル"));
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ButtonClose);
}

TEST_F(AirtunerTest, AreaFreeListingAndLogout)
{
    WriteArea(7, 128483516, 502890045, StoredLogin(kMail, kPassword));
    Start();
    ASSERT_EQ(Frame().m_member.areaFree, 1);
    h.Keys("sp+4-5 sp+4-5");
    ASSERT_EQ(Frame().m_nScreen, CMainFrame::ButtonAreaFree);
    h.Keys("ent");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListFreeRegions);
    EXPECT_EQ(Frame().m_pList->GetText(Frame().m_pList->GetCurSel()), u"関東") << "the home area's region";
    h.Keys("ent");
    EXPECT_EQ(Frame().m_pList->GetText(Frame().m_pList->GetCurSel()), u"東京都");
    // Cancelled on the prefectures: back to the regions; elsewhere: to the station list.
    h.Keys("sp+1-5");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListFreeRegions);
    EXPECT_TRUE(Contains(SpokenAfter("sp+1-5"), "キャンセル"));
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);

    // Osaka: heard at home is 0, excluded from area-free listening is left out, the rest is 1.
    h.Keys("sp+4-5 sp+4-5 ent down down down down ent");
    const Lines chosen = SpokenAfter("ent");
    EXPECT_TRUE(Contains(chosen, "放送局を取得中"));
    EXPECT_EQ(Utf8(Frame().m_listenArea.id), "JP27");
    EXPECT_EQ(Utf8(Frame().m_homeArea.id), "JP13");
    EXPECT_EQ(StationNames(),
        (std::vector<std::string> { "なにわ放送:1", "大阪ラジオ & 音楽:1", "日本放送ラジオ:0" }));
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);

    // Logout from the menu: member, logout, yes.
    h.Keys("sp+1-3-4 2-3-4 1-3-5");
    EXPECT_EQ(Frame().m_nInputLayer, CMainFrame::LayerPrompt);
    EXPECT_EQ(Utf8(Frame().m_pPrompt->GetPrompt()), "ログアウトしますか？");
    const Lines out = SpokenAfter("1-3-4-5-6");
    EXPECT_TRUE(Contains(out, "ログアウトしました"));
    EXPECT_TRUE(Frame().m_member.session.IsEmpty());
    EXPECT_EQ(RequestsTo("/airtuner/v4/api/member/logout").size(), 1u);
    EXPECT_EQ(RequestsTo("/airtuner/v2/api/auth2").back().target, "/airtuner/v2/api/auth2");
    EXPECT_EQ(Frame().m_nInputLayer, CMainFrame::LayerScreen);
    // ent+1-3-5 asks only while logged in; ent+2-4 now opens the login.
    h.Keys("ent+1-3-5");
    EXPECT_EQ(Frame().m_nInputLayer, CMainFrame::LayerScreen);
    h.Keys("ent+2-4");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupLogin);
    h.Close();
    EXPECT_NE(DeviceText(kSettingsPath).find("SOUND_DEVICE=\n"), std::string::npos);
}

TEST_F(AirtunerTest, ALogoutAnsweredNoOrRefused)
{
    WriteArea(7, 128483516, 502890045, StoredLogin(kMail, kPassword));
    Start();
    h.Keys("ent+1-3-5");
    ASSERT_EQ(Frame().m_nInputLayer, CMainFrame::LayerPrompt);
    h.Keys("1-3-4-5");
    EXPECT_EQ(Frame().m_nInputLayer, CMainFrame::LayerScreen);
    EXPECT_TRUE(RequestsTo("/airtuner/v4/api/member/logout").empty());

    samplesites::SetRouteOverride("/airtuner/v4/api/member/logout", { .status = 500 });
    const Lines said = SpokenAfter("ent+1-3-5 1-3-4-5-6");
    EXPECT_TRUE(Contains(said, "ログアウトできませんでした"));
    EXPECT_EQ(RequestsTo("/airtuner/v4/api/member/logout").size(), 3u);
    EXPECT_FALSE(Frame().m_member.session.IsEmpty());
}

} // namespace
