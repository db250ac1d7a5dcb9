// The results screen: pages, the focus ring's skips, details, the online request and its
// question, and the result pages of an older catalogue.
#include "TomeportTestSupport.h"

namespace {

using namespace tomeporttest;
using M = CMainFrame;

class Results : public TomeportTest {
protected:
    // Logged in, the general search sent with the title (none: every book).
    void SearchTitle(const std::u16string& title)
    {
        // OpenEntry starts a new program and logs in, so a second SearchTitle in one test begins
        // from a fresh login and not from the earlier results.
        OpenEntry(General);
        if (!title.empty()) h.Text(title);
        // Enter on the title field sends the form, so there is no walk to the search button.
        SpokenAfter("ent");
        ASSERT_EQ(Frame().Screen, M::ResultsScreen);
    }
    // The items met moving from `from` the given number of times ("sp+4-5" forward, "sp+1-2" back).
    std::vector<int> Ring(int from, const char* key, int moves)
    {
        // Sets the focus by hand, so a walk can begin on any item. The list returned starts with
        // the item after the first move; `from` itself is not in it unless the ring comes round to
        // it.
        Frame().ResultsFocus = Frame().Focus = from;
        std::vector<int> items;
        for (int i = 0; i < moves; ++i) {
            h.Keys(key);
            items.push_back(Frame().Focus);
        }
        return items;
    }
    int Beeps() const
    {
        // Counts the beeps of the whole transcript, so a test has to clear the transcript before
        // the key it wants to measure.
        int n = 0;
        for (const auto& e : h.Transcript())
            n += e.kind == tiv::DeviceEvent::Beep;
        return n;
    }
};

TEST_F(Results, PagesByKeyAndByTheirList)
{
    SearchTitle(u"");
    // 26 books at 10 a page make three pages: 10, 10 and 6.
    EXPECT_EQ(Frame().PageCount, 3);
    EXPECT_EQ(Frame().CurrentPage, 1);
    EXPECT_EQ(Frame().Results.size(), 10u);
    EXPECT_EQ(Utf8(Frame().PageInfoText), "該当件数：26件中1件～10件を表示します");
    EXPECT_TRUE(Contains(Spoken(), "該当件数：26件中1件～10件を表示します"));
    // An empty title is short of the two characters of Japanese input a search needs: the form
    // went empty, and the pager names no field.
    EXPECT_EQ(Utf8(Frame().PagerUrl), Site("library/cgi-bin/CN1MN1?S00222="));
    EXPECT_NE(DeviceText(u"\\windows\\tomeport_postdl.txt").size(), 0u);

    SpokenAfter("sp+1-3-4-5");
    // The list also holds the requests of the login and the search; back() picks the one the
    // paging key sent.
    EXPECT_EQ(NewRequests().back(), "GET /tomeport/library/cgi-bin/CN1MN1?S00222=2");
    EXPECT_EQ(Frame().CurrentPage, 2);
    EXPECT_EQ(Utf8(Frame().PageInfoText), "該当件数：26件中11件～20件を表示します");
    EXPECT_EQ(Frame().ResultsFrom, M::SearchFormScreen) << "kept while paging";
    SpokenAfter("sp+1-2-3-4");
    EXPECT_EQ(Frame().CurrentPage, 1);
    // Drops the request that led back to page 1, so that the check below sees only what the key
    // does on the first page.
    NewRequests();
    SpokenAfter("sp+1-2-3-4");
    EXPECT_TRUE(NewRequests().empty()) << "no page before the first";

    // The page list, from the ring.
    Frame().ResultsFocus = M::ItemPages;
    // Setting ResultsFocus shows nothing yet. One step away and one back reach the page list by
    // keys, which puts its label and entries into the list box.
    h.Keys("sp+4-5 sp+1-2");
    ASSERT_EQ(Frame().Focus, M::ItemPages);
    EXPECT_EQ(Utf8(Frame().ListBox().GetLabel()), "ページ選択");
    EXPECT_EQ(Frame().ListBox().GetCount(), 3);
    // Two steps down from the first entry stand on the third, so enter asks for page 3. Its index
    // is 2, since the selection counts from 0.
    SpokenAfter("sp+4 sp+4 ent");
    EXPECT_EQ(Frame().CurrentPage, 3);
    EXPECT_EQ(Frame().Results.size(), 6u);
    EXPECT_EQ(Frame().PageSelection.nIndex, 2);

    // On the last of three pages: from the details button to previous, then past next to the list.
    EXPECT_EQ(Ring(M::ItemDetails, "sp+4-5", 2), (std::vector<int> { M::ItemPrevious, M::ItemPages }));
    EXPECT_EQ(Ring(M::ItemPages, "sp+1-2", 2), (std::vector<int> { M::ItemPrevious, M::ItemDetails }));
}

TEST_F(Results, OnePageAndNoSelectionSkipWhatCannotAct)
{
    SearchTitle(u"吾輩");
    ASSERT_EQ(Frame().Results.size(), 1u);
    EXPECT_EQ(Frame().PageCount, 1);
    // With one page there is nowhere to page to: previous, next and the page list drop out, and
    // details is followed by close, then by the results again.
    EXPECT_EQ(Ring(M::ItemDetails, "sp+4-5", 2), (std::vector<int> { M::ItemClose, M::ItemResults }));
    EXPECT_EQ(Ring(M::ItemClose, "sp+1-2", 1), (std::vector<int> { M::ItemDetails }));
    // With a book selected, the ring holds its summary, download and details between the list and
    // close.
    EXPECT_EQ(Ring(M::ItemResults, "sp+4-5", 3), (std::vector<int> { M::ItemSummary, M::ItemDownload, M::ItemDetails }));

    // Nothing found: nothing to select.
    SearchTitle(u"見つからない本");
    ASSERT_TRUE(Frame().Results.empty());
    // Without results the summary, download and details drop out as well, which leaves two stops.
    // Two moves therefore end where they began.
    EXPECT_EQ(Ring(M::ItemResults, "sp+4-5", 2), (std::vector<int> { M::ItemClose, M::ItemResults }));
    EXPECT_EQ(Ring(M::ItemClose, "sp+1-2", 1), (std::vector<int> { M::ItemResults }));
}

TEST_F(Results, TheEntrysItemsAndTheDownloadKey)
{
    SearchTitle(u"こころ");
    ASSERT_EQ(Frame().Results.size(), 1u);
    h.ClearTranscript();
    h.Keys("sp+4-5");
    EXPECT_EQ(Utf8(Frame().Edit().GetLabel()), "詳細");
    // Two spaces follow the value of each pair, the last one too, so the expected text ends in
    // spaces.
    EXPECT_EQ(Utf8(Frame().Edit().GetText()), "タイトル:こころ  著者名:夏目漱石  出版者:点字図書出版会  種別:点字  ");
    h.Keys("sp+4-5");
    EXPECT_TRUE(Contains(Spoken(), "ダウンロード出来ない項目です")) << "a book without content";
    // Without a download form the key beeps on the list, the summary and the button.
    for (int item : { M::ItemResults, M::ItemSummary, M::ItemDownload }) {
        // Enter acts on ResultsFocus, so setting that alone is enough to try the key on another
        // item.
        Frame().ResultsFocus = item;
        h.ClearTranscript();
        h.Keys("ent");
        EXPECT_EQ(Beeps(), 1) << item;
        // Still ready means that the key started no request.
        EXPECT_TRUE(Frame().Ready);
    }
}

TEST_F(Results, DetailsAndAnOnlineRequestAnsweredNoThenYes)
{
    SearchTitle(u"吾輩");
    Frame().ResultsFocus = M::ItemDetails;
    Lines spoken = SpokenAfter("ent");
    ASSERT_EQ(Frame().Screen, M::DetailsScreen);
    EXPECT_EQ(Frame().Focus, M::ItemDetailsText);
    EXPECT_EQ(Utf8(Frame().DetailsText),
        "書誌事項\r\nタイトル : 吾輩は猫である\r\n著者名 : 夏目漱石\r\n出版者 : 点字図書出版会\r\n\r\n"
        "所蔵情報\r\n種別 : 点字\r\n巻数 : 5巻\r\n完成年 : 2019年\r\n\r\n");
    // The line breaks of the details text are spoken as single spaces.
    EXPECT_TRUE(Contains(spoken, "資料詳細 書誌事項 タイトル : 吾輩は猫である 著者名"));
    // One request item gives one button in the ring, between the text and close.
    ASSERT_EQ(Frame().RequestItems.size(), 1u);

    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().Focus, M::ItemFormButton);
    EXPECT_EQ(Utf8(Frame().Button(M::ItemFormButton).GetLabel()), "オンラインリクエスト（点字）");
    // Enter first posts to CN1RQ1 for the confirmation page. The question comes after that answer,
    // and CN1RQ2 is posted only on yes.
    spoken = SpokenAfter("ent");
    EXPECT_EQ(spoken.front(), "読み込み中");
    EXPECT_EQ(Frame().InputLayer, M::LayerPrompt);
    EXPECT_EQ(Utf8(Frame().Prompt().GetPrompt()), "送信しますか？");
    EXPECT_EQ(Frame().Prompt().GetChoice(), 1) << "starts on no";
    // Drops the post that fetched the confirmation, so that an empty list after the answer shows
    // that no sends nothing.
    NewRequests();
    // Dots 1-3-4-5 are the braille letter n, for no; 1-3-4-5-6 further down is y, for yes.
    SpokenAfter("1-3-4-5");
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
    EXPECT_TRUE(NewRequests().empty());

    // A no leaves the focus on the request button, so enter asks again from the start, with a new
    // post for the confirmation.
    SpokenAfter("ent");
    spoken = SpokenAfter("1-3-4-5-6");
    EXPECT_EQ(NewRequests(),
        (std::vector<std::string> { "POST /tomeport/library/cgi-bin/CN1RQ1", "POST /tomeport/library/cgi-bin/CN1RQ2" }));
    // The body of the second post holds the fields of the confirmation's form, with the submit
    // button's value percent-encoded.
    EXPECT_EQ(LastBody(), "id=B0001&media=1&send=%83%8A%83%4E%83%47%83%58%83%67%82%B7%82%E9");
    EXPECT_EQ(spoken.front(), "オンラインリクエスト送信");
    EXPECT_TRUE(Contains(spoken, "オンラインリクエストが完了しました"));
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);

    // Requested already: the confirmation has no form, and nothing is asked or said.
    spoken = SpokenAfter("ent");
    EXPECT_EQ(spoken.front(), "読み込み中");
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
    EXPECT_FALSE(Contains(spoken, "送信"));
    EXPECT_FALSE(Contains(spoken, "失敗"));

    // Going back returns to the details button that opened this screen, not to the top of the
    // results.
    SpokenAfter("sp+1-5");
    EXPECT_EQ(Frame().Screen, M::ResultsScreen);
    EXPECT_EQ(Frame().Focus, M::ItemDetails);
}

TEST_F(Results, DetailsWithoutRequestButtons)
{
    SearchTitle(u"草枕");
    Frame().ResultsFocus = M::ItemDetails;
    SpokenAfter("ent");
    ASSERT_EQ(Frame().Screen, M::DetailsScreen);
    // Without request items the ring is the text and close alone, so two moves in either direction
    // come back to the text.
    EXPECT_TRUE(Frame().RequestItems.empty());
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().Focus, M::ItemClose);
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().Focus, M::ItemDetailsText);
    h.Keys("sp+1-2");
    EXPECT_EQ(Frame().Focus, M::ItemClose);
    h.Keys("sp+1-2");
    EXPECT_EQ(Frame().Focus, M::ItemDetailsText);
    std::string listing;
    ReadDeviceFile(u"\\windows\\tomeport_postonreq.txt", listing);
    // The length is given because the text contains zero bytes: five characters of two bytes make
    // 10. Without it the string would end at the first zero, after "e".
    EXPECT_EQ(listing, std::string("e\0r\0r\0o\0r\0", 10)) << "UTF-16 characters";
}

TEST_F(Results, PagesOfAnOlderCatalogue)
{
    SearchTitle(u"旧目録");
    ASSERT_EQ(Frame().Results.size(), 1u) << "the row short of its header is left out";
    EXPECT_EQ(Utf8(Frame().Results[0].title), "徒然草");
    // Back on the form the title field has the focus again. Fill then replaces the whole text, so
    // the earlier title does not become part of the new search.
    SpokenAfter("sp+1-5");
    Fill(u"簡易一覧");
    SpokenAfter("ent");
    ASSERT_EQ(Frame().Screen, M::ResultsScreen);
    ASSERT_EQ(Frame().Results.size(), 2u) << "no header: an empty entry a row";
    // An entry is listed as its title, a space and the author in brackets. With both empty, " ()"
    // remains.
    EXPECT_EQ(Utf8(Frame().ListBox().GetText(0)), " ()");
}

} // namespace
