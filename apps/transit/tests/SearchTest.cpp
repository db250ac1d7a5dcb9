// Searching: the station checks and what they say, the request as the form asks for it,
// the route list and a route's detail, the candidate form, and answers without routes.
#include "TransitTestSupport.h"

namespace {

using namespace transittest;

// The tests drive the program by keys and read its state from the frame. ScreenId is 0 for the
// search form, 1 for the candidates and 2 for the routes. On the route screen FocusItem is 1 for
// the close button, 2 for the list and 3 for the detail.
class Search : public TransitTest {
protected:
    // Types the stations into the form's first three fields.
    void Stations(const std::u16string& from, const std::u16string& to, const std::u16string& via = u"")
    {
        // Relies on the focus being on the first station field, as after Start. The next-item key
        // is sent for an empty name too, so the focus ends one item past the third station
        // whatever was typed.
        for (const std::u16string* name : { &from, &to, &via }) {
            if (!name->empty()) Type(*name);
            h.Keys("sp+4-5");
        }
    }
};

TEST_F(Search, TheChecksSayWhyASearchIsRefused)
{
    struct Case {
        std::u16string from, to, via;
        const char* keys;
        std::string said;
    };
    // With both stations empty the departure is the one reported, and a via station equal to the
    // departure counts as the same station. In the last three rows "sp+1-2" first steps back onto
    // the third station field, so that enter is pressed on a field.
    const Case cases[] = {
        { u"東京", u"東京", u"", "sp+2-3-4", "speech: 同じ駅が指定されています" },
        { u"東京", u"大阪", u"東京", "sp+2-3-4", "speech: 同じ駅が指定されています" },
        { u"東京", u"", u"", "sp+2-3-4", "speech: 到着地が記入されていません" },
        { u"", u"", u"", "sp+2-3-4", "speech: 出発地が記入されていません" },
        // Enter on a field says every refusal too.
        { u"", u"", u"", "sp+1-2 ent", "speech: 出発地が記入されていません" },
        { u"東京", u"", u"", "sp+1-2 ent", "speech: 到着地が記入されていません" },
        { u"大阪", u"大阪", u"", "sp+1-2 ent", "speech: 同じ駅が指定されています" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said + " " + c.keys);
        Start();
        Stations(c.from, c.to, c.via);
        // Taken after the start page was loaded, so an unchanged count below shows that the
        // refused search sent nothing.
        const std::size_t before = s_sites->Http().Requests().size();
        const Lines lines = After(c.keys);
        EXPECT_TRUE(Has(lines, c.said)) << testing::PrintToString(lines);
        EXPECT_FALSE(Has(lines, "speech: 検索開始"));
        EXPECT_EQ(s_sites->Http().Requests().size(), before);
        // Each case needs a program of its own with an empty form, so this one is closed before
        // the next Start.
        h.Close();
    }
}

TEST_F(Search, PostsTheFormWithTheButtonLast)
{
    Start();
    Stations(u"東京", u"大阪");
    const Lines lines = After("sp+2-3-4");
    EXPECT_TRUE(Has(lines, "speech: 検索開始"));
    const tiv::test::LoopbackRequest request = LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/transit/search");
    // The values are percent-encoded Shift_JIS: %93%8C%8B%9E is 東京. The empty eki3 is sent, as are
    // Czu and Sop, which the keys can't reach. Of the Cway buttons just the checked one is sent,
    // Cair is left out, and the pressed button closes the body.
    EXPECT_EQ(request.body,
        "Czu=1&type=rt&eki1=%93%8C%8B%9E&eki2=%91%E5%8D%E3&eki3=&Dym=202604&Ddd=1&Dhh=10&Dmn1=0&Dmn2=0"
        "&Cway=0&Cexp=1&Sop=0&search=%8C%9F%8D%F5");
    EXPECT_EQ(Frame().ScreenId, 2);
    EXPECT_EQ(Frame().FocusItem, 2);
}

TEST_F(Search, AFormWithoutMethodIsSentAsGet)
{
    Start("get.html");
    EXPECT_EQ(Frame().PageCharset, u"euc-jp");
    Stations(u"東京", u"大阪");
    After("sp+2-3-4");
    const tiv::test::LoopbackRequest request = LastRequest();
    EXPECT_EQ(request.method, "GET");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The same stations are now in EUC-JP, the charset of the page: %C5%EC%B5%FE is 東京.
    EXPECT_EQ(
        request.target.rfind("/transit/euc/search?Czu=1&type=rt&eki1=%C5%EC%B5%FE&eki2=%C2%E7%BA%E5&", 0), 0u)
        << request.target;
    EXPECT_EQ(Frame().ScreenId, 2);
    // The comparison is in UTF-8 bytes: three characters of three bytes and one digit make 10.
    EXPECT_EQ(Utf8(Frame().Routes.Summary[0]).substr(0, 10), "第1経路");
}

TEST_F(Search, HalfWidthKatakanaOfAnEucPageStayKatakana)
{
    Start("get.html");
    const FormField* air = Field(u"Cair");
    ASSERT_NE(air, nullptr);
    // Half-width katakana take two bytes in EUC-JP, unlike in Shift_JIS. The label must keep them
    // half-width, not turn them into ヒコウキ.
    EXPECT_EQ(air->Label, u"ﾋｺｳｷを使う");
}

TEST_F(Search, EveryCharsetOfTheSiteFindsItsRoutes)
{
    // The first page leaves PageCharset empty. The other three name their charset, and the same
    // search must give the same route on each.
    const std::pair<const char*, const char16_t*> pages[]
        = { { "index.html", u"" }, { "euc/", u"euc-jp" }, { "jis/", u"iso-2022-jp" }, { "utf8/", u"utf-8" } };
    for (const auto& [page, charset] : pages) {
        SCOPED_TRACE(page);
        Start(page);
        EXPECT_EQ(Frame().PageCharset, charset);
        Stations(u"渋谷", u"横浜");
        After("sp+2-3-4");
        EXPECT_EQ(Frame().ScreenId, 2);
        EXPECT_EQ(
            Utf8(Frame().Routes.Summary[0]), "第1経路 10:00発 10:45着 所要時間45分 合計金額1,230円 乗換1回");
        // The typed station comes back in the detail, so its name has to survive both the encoding
        // of the request and the decoding of the answer.
        EXPECT_NE(Frame().Routes.Detail[0].Find(u"渋谷 10時00分発"), -1) << Utf8(Frame().Routes.Detail[0]);
        h.Close();
    }
}

TEST_F(Search, ReadsTheRouteListAndADetail)
{
    Start();
    Stations(u"東京", u"大阪");
    const Lines list = After("sp+2-3-4");
    EXPECT_TRUE(Has(list, "speech: 検索結果 第1経路 10:00発 10:45着 所要時間45分 合計金額1,230円 乗換1回"))
        << testing::PrintToString(list);
    h.Keys("sp+4");
    const Lines detail = After("ent");
    EXPECT_EQ(Frame().FocusItem, 3);
    // SelectedRoute counts from 0, so after one step down the list 1 is the second route, spoken
    // as "経路2".
    EXPECT_EQ(Frame().SelectedRoute, 1);
    EXPECT_EQ(Utf8(Frame().Routes.Detail[1]),
        "東京 10時05分発\r\n京浜東北線(1番線)\r\n品川 10時30分着\r\n運賃1040円\r\n特急券500円\r\n乗換 5分\r\n"
        "品川 10時35分発\r\n横須賀線(2番線)\r\n大阪 11時00分着\r\n到着\r\n"
        " 所要時間55分 合計金額1,540円 乗換1回");
    // Each line break of the detail is spoken as one space. The last line begins with a space of
    // its own, hence the two spaces before "所要時間55分".
    EXPECT_TRUE(Has(detail,
        "speech: 経路2 東京 10時05分発 京浜東北線(1番線) 品川 10時30分着 運賃1040円 特急券500円 乗換 5分 "
        "品川 10時35分発 横須賀線(2番線) 大阪 11時00分着 到着  所要時間55分 合計金額1,540円 乗換1回"))
        << testing::PrintToString(detail);
    // The fare "1,230円 IC利用" of the first route comes as 1230円 without its remark.
    EXPECT_NE(Frame().Routes.Detail[0].Find(u"運賃1230円\r\n乗換 5分"), -1);
}

TEST_F(Search, BackFromTheDetailAndFromTheList)
{
    // Both keys must act alike here, though on the search form the first closes the program and
    // the second does nothing.
    for (const char* back : { "sp+1-3-5-6", "sp+1-5" }) {
        SCOPED_TRACE(back);
        Start();
        Stations(u"東京", u"大阪");
        After("sp+2-3-4");
        h.Keys("ent");
        ASSERT_EQ(Frame().FocusItem, 3);
        h.Keys(back);
        // The first press only leaves the detail: the screen stays 2 and the focus returns to the
        // list. The second leads to the form.
        EXPECT_EQ(Frame().ScreenId, 2);
        EXPECT_EQ(Frame().FocusItem, 2);
        h.Keys(back);
        EXPECT_EQ(Frame().ScreenId, 0);
        EXPECT_EQ(Frame().FocusItem, 0);
        EXPECT_TRUE(Running());
        h.Close();
    }
}

TEST_F(Search, TheRouteScreenCyclesItsItems)
{
    Start();
    Stations(u"東京", u"大阪");
    After("sp+2-3-4");
    // Starting from the list, item 2, the focus goes to the detail, the close button and back to
    // the list. Both loops end on the list, which the last step of the test relies on: one step
    // back from there is the close button.
    const int forwards[] = { 3, 1, 2 };
    for (int want : forwards) {
        h.Keys("sp+4-5");
        EXPECT_EQ(Frame().FocusItem, want);
    }
    const int backwards[] = { 1, 3, 2 };
    for (int want : backwards) {
        h.Keys("sp+1-2");
        EXPECT_EQ(Frame().FocusItem, want);
    }
    // Enter on the close button goes back to the form.
    h.Keys("sp+1-2 ent");
    EXPECT_EQ(Frame().ScreenId, 0);
}

TEST_F(Search, CandidatesAreShownAndSearchedWith)
{
    Start();
    Stations(u"東", u"大阪");
    const Lines lines = After("sp+2-3-4");
    EXPECT_TRUE(Has(lines, "speech: 候補駅が複数あります 対象の駅名を選択してください"))
        << testing::PrintToString(lines);
    // The candidate screen opens with the focus on the station to be chosen, and its first
    // candidate is spoken.
    EXPECT_EQ(Frame().ScreenId, 1);
    EXPECT_EQ(CurrentName(), u"eki1");
    EXPECT_TRUE(Has(lines, "speech: 東京")) << testing::PrintToString(lines);
    // The second candidate, then a search with enter on the field.
    h.Keys("sp+4");
    After("ent");
    // Only the fields of the candidate form are sent. The bare "_" and "w" are not separators:
    // they are the second bytes of 神 (90 5F) and 駅 (89 77) in Shift_JIS, which need no percent
    // sign.
    EXPECT_EQ(LastRequest().body,
        "eki1=%93%8C%90_%93%DE%90%EC&eki2=%91%E5%8D%E3&search=%82%B1%82%CC%89w%82%C5%8C%9F%8D%F5");
    EXPECT_EQ(Frame().ScreenId, 2);
    EXPECT_NE(Frame().Routes.Detail[0].Find(u"東神奈川 10時00分発"), -1);
}

TEST_F(Search, BackFromTheCandidates)
{
    Start();
    Stations(u"東", u"大阪");
    After("sp+2-3-4");
    ASSERT_EQ(Frame().ScreenId, 1);
    h.Keys("sp+1-5");
    // One press is enough, as the candidates have no detail to leave first.
    EXPECT_EQ(Frame().ScreenId, 0);
    EXPECT_EQ(Frame().FocusItem, 0);
}

TEST_F(Search, AnswersWithoutRoutes)
{
    struct Case {
        std::u16string from, to;
        std::string said; // empty: the route screen with an empty list
    };
    // The station names decide which answer the sample site gives. The first two answers are
    // spoken and lead back to the form, the last opens the route screen with nothing in the list.
    const Case cases[] = {
        { u"不明", u"大阪", "speech: 該当する経路は見つかりませんでした" },
        { u"空白", u"大阪", "speech: メモリ確保エラー" },
        { u"東京", u"離島", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Start();
        Stations(c.from, c.to);
        const Lines lines = After("sp+2-3-4");
        if (c.said.empty()) {
            EXPECT_EQ(Frame().ScreenId, 2);
            EXPECT_EQ(Frame().ListBox->GetCount(), 0);
            // With an empty list, enter must say that nothing was found instead of reading a route
            // that isn't there.
            h.Keys("ent");
            EXPECT_TRUE(Has(ConsoleLines(), "speech: 経路 見つかりませんでした。"))
                << testing::PrintToString(ConsoleLines());
        } else {
            EXPECT_TRUE(Has(lines, c.said)) << testing::PrintToString(lines);
            EXPECT_EQ(Frame().ScreenId, 0);
            // A new search can start.
            EXPECT_FALSE(Frame().RequestRunning());
        }
        h.Close();
    }
}

TEST_F(Search, AFailedSearchKeepsTheProgram)
{
    Start();
    Stations(u"東京", u"大阪");
    Frame().SearchForm.Action = CString(WideUrl("/")).Left(7) + u"127.0.0.1:1/transit/search";
    const Lines lines = After("sp+2-3-4");
    EXPECT_TRUE(Has(lines, "speech: ネットワークに接続できません"));
    EXPECT_TRUE(Running());
}

TEST_F(Search, OnlyTheCloseKeysActWhileSearching)
{
    Start();
    Stations(u"東京", u"大阪");
    // The answer to this address stays out, so the request is still running while the keys below
    // are pressed.
    Frame().SearchForm.Action = CString(WideUrl("/transit/stall"));
    h.Keys("sp+2-3-4");
    ASSERT_TRUE(Frame().RequestRunning());
    h.ClearTranscript();
    // Keys for moving, enter, search, back and the menu. None may put out anything, and InputLayer
    // staying 1 shows that the menu didn't open.
    h.Keys("sp+1-2 sp+4-5 ent sp+2-3-4 sp+1-5 sp+1-3-4");
    EXPECT_TRUE(ConsoleLines().empty()) << testing::PrintToString(ConsoleLines());
    EXPECT_EQ(Frame().InputLayer, 1);
    // Closing has to work with the request still unanswered, and within the five seconds allowed.
    h.Keys("ent+1-3-5-6");
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 5000));
}

TEST_F(Search, OutputOffStillDrawsTheScreens)
{
    Start();
    // The flag stops the announcements only: the search still runs and the route screen is
    // reached.
    SendMessage(Frame().GetSafeHwnd(), WM_TIV_OUTPUT_OFF, 1, 0);
    Stations(u"東京", u"大阪");
    const Lines lines = After("sp+2-3-4");
    EXPECT_FALSE(Has(lines, "speech: 検索開始"));
    EXPECT_EQ(Frame().ScreenId, 2);
}

} // namespace
