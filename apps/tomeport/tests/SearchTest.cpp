// The library menu, the search forms, the link lists and the pages that are already results.
#include "TomeportTestSupport.h"

namespace {

using namespace tomeporttest;

class Search : public TomeportTest {
protected:
    // The labels of the form's focus stops met by moving forward, from the first.
    std::vector<std::string> Stops(int moves)
    {
        // The label is read before the key is pressed, so the first one belongs to the field
        // focused at the call. After n moves the focus is n stops on; eight moves over eight stops
        // end on the first again.
        std::vector<std::string> labels;
        for (int i = 0; i < moves; ++i) {
            labels.push_back(Utf8(Field().label));
            h.Keys("sp+4-5");
        }
        return labels;
    }
};

TEST_F(Search, TheGeneralSearchHasEightStopsAndSendsWhatWasChosen)
{
    OpenEntry(General);
    ASSERT_EQ(Frame().Screen, CMainFrame::SearchFormScreen);
    EXPECT_EQ(Frame().Focus, CMainFrame::ItemFormField);
    EXPECT_EQ(Stops(8),
        (std::vector<std::string> { "タイトル", "著者", "資料種別", "コンテンツの存在する資料のみ検索",
            "オンラインリクエスト可能な資料のみ検索", "検索開始", "取り消し", "閉じる" }));
    EXPECT_EQ(Utf8(Field().label), "タイトル") << "round again";
    // The program leaves a listing of the form's fields on the device. The line looked for has the
    // title's kind, label and name, and an empty value.
    EXPECT_NE(DeviceText(u"\\flashdisk\\program\\tomeport_search_form_test.txt").find("text, タイトル, S00101, , 0"),
        std::string::npos);

    // Japanese text into the title; the second choice of the kind list; one check box on.
    h.Text(u"猫");
    EXPECT_EQ(Frame().Edit().GetText(), CString(u"猫"));
    // Two moves go from the title over the author to the kind list.
    h.Keys("sp+4-5 sp+4-5");
    ASSERT_EQ(Frame().CurrentField()->kind, tomeport::KindSelect);
    EXPECT_EQ(Utf8(Frame().ListBox().GetLabel()), "資料種別");
    EXPECT_EQ(Frame().ListBox().GetCount(), 3);
    // One step down chooses the second of the three entries, and the move on puts the focus on the
    // first check box.
    h.Keys("sp+4 sp+4-5");
    // The index counts the fields of the form, including those that are no focus stops. The list
    // is the third stop but stands at index 5.
    EXPECT_EQ(Frame().CurrentForm.fields[5].value, CString(u"1")) << "the select";
    h.Keys("sp");
    EXPECT_EQ(Field().checked, 1);
    h.Keys("sp");
    EXPECT_EQ(Field().checked, 0);
    h.Keys("sp 1-2");
    EXPECT_EQ(Field().checked, 1) << "other keys only beep";

    // One character of Japanese input is not enough to search: the body is empty.
    h.Keys("sp+4-5 sp+4-5");
    EXPECT_EQ(Utf8(Field().label), "検索開始");
    const Lines spoken = SpokenAfter("ent");
    EXPECT_EQ(spoken.front(), "検索開始");
    // An empty body could also come from a request without one, so the copy of the post data is
    // checked too; it holds nothing but a line end.
    EXPECT_EQ(LastBody(), "");
    EXPECT_EQ(DeviceText(u"\\windows\\postdata.txt"), "\n");
}

TEST_F(Search, SubmitShowsTheResultsAndTheirCount)
{
    OpenEntry(General);
    h.Keys("sp+4-5");
    h.Text(u"夏目漱石");
    // Three moves from the author pass the kind list and the first check box and stop on the
    // second, which space turns on.
    h.Keys("sp+4-5 sp+4-5 sp+4-5 sp");
    EXPECT_EQ(Utf8(Field().label), "オンラインリクエスト可能な資料のみ検索");
    // Enter sends the form from a check box as well as from the search button, and the button's
    // value still goes along as `action`.
    const Lines spoken = SpokenAfter("ent");
    // Empty text fields are sent with no value, but a check box that is off is left out. Of the
    // two boxes only the one turned on appears, as S00106=1.
    EXPECT_EQ(LastBody(),
        "S00100=general&S00101=&S00102=%89%C4%96%DA%9F%F9%90%CE&S00103=&S00108=&S00104=&S00109=&S00107=title"
        "&S00106=1&action=%8C%9F%8D%F5%8A%4A%8E%6E");
    EXPECT_EQ(NewRequests().back(), "POST /tomeport/library/cgi-bin/CN1MN1");
    EXPECT_EQ(Frame().Screen, CMainFrame::ResultsScreen);
    // ResultsFrom remembers the screen the results were opened from; going back uses it to return
    // to the form and not to the menu.
    EXPECT_EQ(Frame().ResultsFrom, CMainFrame::SearchFormScreen);
    EXPECT_EQ(Frame().Focus, CMainFrame::ItemResults);
    ASSERT_EQ(Frame().Results.size(), 3u);
    EXPECT_EQ(Utf8(Frame().ListBox().GetText(0)), "吾輩は猫である (夏目漱石)");
    EXPECT_TRUE(Contains(spoken, "該当件数：3件中1件～3件を表示します"));

    // Back to the form as it was left; the cancel button asks for the form again.
    SpokenAfter("sp+1-5");
    EXPECT_EQ(Frame().Screen, CMainFrame::SearchFormScreen);
    // The focus is still on the second check box, where enter was pressed, so two moves pass the
    // search button and reach cancel.
    h.Keys("sp+4-5 sp+4-5");
    EXPECT_EQ(Utf8(Field().label), "取り消し");
    SpokenAfter("ent");
    EXPECT_EQ(Frame().Screen, CMainFrame::SearchFormScreen);
    EXPECT_TRUE(Frame().CurrentForm.fields[1].value.IsEmpty()) << "a fresh form";
}

TEST_F(Search, RadiosOfOneNameAndEveryFieldKind)
{
    OpenEntry(Braille);
    std::vector<int> kinds;
    for (const tomeport::FormField& f : Frame().CurrentForm.fields)
        kinds.push_back(f.kind);
    // The fields are in page order and the options of a list are fields of their own: the six
    // entries of kind 7, at 5 to 10, belong to the list at 4.
    EXPECT_EQ(kinds, (std::vector<int> { 10, 0, 0, 1, 6, 7, 7, 7, 7, 7, 7, 8, 8, 9, 4, 5, 11 }));
    // Five moves from field 1 visit 2, 3, 4, 11 and 12. The options at 5 to 10 are no stops, so
    // the walk ends on the second radio.
    for (int i = 0; i < 5; ++i)
        h.Keys("sp+4-5");
    ASSERT_EQ(Utf8(Field().label), "新しい順");
    EXPECT_EQ(Frame().Edit().GetControl(), 16) << "shown as a radio that is off";
    // Turning a radio on turns off the other of the same name, as the checked values of fields 11
    // and 12 show.
    h.Keys("sp");
    EXPECT_EQ(Frame().Edit().GetControl(), 15);
    EXPECT_EQ(Frame().CurrentForm.fields[11].checked, 0) << "the other radio of the name";
    EXPECT_EQ(Frame().CurrentForm.fields[12].checked, 1);
    // One move back is the first radio, which must now be shown as off.
    h.Keys("sp+1-2");
    EXPECT_EQ(Frame().Edit().GetControl(), 16);
}

TEST_F(Search, LinkListsDownAndBack)
{
    OpenEntry(Genre);
    ASSERT_EQ(Frame().Screen, CMainFrame::LinkListScreen);
    EXPECT_EQ(Frame().LinkLevel, 0);
    EXPECT_EQ(Frame().ListBox().GetCount(), 4);
    // Enter on the first of the four links opens a second list, one level down.
    const Lines spoken = SpokenAfter("ent");
    EXPECT_EQ(Frame().LinkLevel, 1);
    EXPECT_EQ(Utf8(Frame().ListBox().GetText(1)), "点字の小説");
    // One step down and enter open the second link, which leads to results instead of a further
    // list.
    SpokenAfter("sp+4 ent");
    ASSERT_EQ(Frame().Screen, CMainFrame::ResultsScreen);
    EXPECT_EQ(Frame().ResultsFrom, CMainFrame::LinkListScreen);
    // The link was for braille novels, so the summary of every result has to name braille as its
    // kind.
    for (const tomeport::ResultEntry& r : Frame().Results)
        EXPECT_NE(r.summary.Find(u"種別:点字"), -1) << Utf8(r.title);

    SpokenAfter("sp+1-5");
    EXPECT_EQ(Frame().Screen, CMainFrame::LinkListScreen);
    EXPECT_EQ(Frame().LinkLevel, 1);
    EXPECT_EQ(Frame().ListBox().GetCurSel(), 1) << "the link opened";
    // Two moves from the list reach the close button.
    SpokenAfter("sp+4-5 sp+4-5 ent");
    EXPECT_EQ(Frame().LinkLevel, 0) << "close goes back a level";
    // On the top list the exit key returns to the library menu, and the same key pressed there
    // ends the program.
    SpokenAfter("sp+1-3-5-6");
    EXPECT_EQ(Frame().Screen, CMainFrame::LibraryMenuScreen);
    EXPECT_EQ(Frame().Focus, CMainFrame::ItemSearchTypes);
    EXPECT_TRUE(Running());
    SpokenAfter("sp+1-3-5-6");
    EXPECT_FALSE(Running()) << "the library menu's exit closes";
}

TEST_F(Search, TheLastLinkLevelHasNoLevelLeft)
{
    OpenEntry(Genre);
    CMainFrame& f = Frame();
    // Goes to the deepest level by hand, with the address and text of level 0 copied there, so
    // that the list has a link to open. Opening it would need index kLinkLevels, one past the end
    // of the arrays, so enter has to beep and send nothing.
    f.LinkLevel = CMainFrame::kLinkLevels - 1;
    f.LinkUrls[f.LinkLevel] = f.LinkUrls[0];
    f.LinkTexts[f.LinkLevel] = f.LinkTexts[0];
    NewRequests();
    h.ClearTranscript();
    h.Keys("ent");
    EXPECT_TRUE(f.Ready);
    EXPECT_TRUE(NewRequests().empty());
    ASSERT_FALSE(h.Transcript().empty());
    EXPECT_EQ(h.Transcript().back().kind, tiv::DeviceEvent::Beep);
}

// A form without a submit button keeps no label of an earlier submit: a cancel pressed before
// does not make the search a request for the form.
TEST_F(Search, AFormWithoutASubmitSearches)
{
    OpenEntry(General);
    // Plants the label that a press of cancel would have left, to show that it does not decide
    // what the next enter does.
    Frame().SubmitLabel = u"取り消し";
    tomeport::HtmlForm form;
    tomeport::ParseHtmlForm(form, u"<form><input type=\"hidden\" name=\"S00100\" value=\"general\">"
                                  u"<label>タイトル</label><input type=\"text\" class=\"IMEON\" name=\"S00101\"></form>",
        Frame().RequestUrl);
    Frame().CurrentForm = form;
    // Field 0 is the hidden one, so the title of this form is field 1.
    Frame().FormFieldIndex = 1;
    Fill(u"坊っちゃん");
    SpokenAfter("ent");
    // The body holds the two fields and no `action` pair, since the form has no submit button to
    // name.
    EXPECT_EQ(LastBody(), "S00100=general&S00101=%96%56%82%C1%82%BF%82%E1%82%F1");
    EXPECT_EQ(Frame().Screen, CMainFrame::ResultsScreen);
    EXPECT_EQ(Frame().Results.size(), 1u);
}

TEST_F(Search, PagesThatAreResultsOrHoldNothing)
{
    // This entry's address answers with results straight away, so no form is shown in between.
    OpenEntry(New);
    EXPECT_EQ(Frame().Screen, CMainFrame::ResultsScreen);
    EXPECT_EQ(Frame().Results.size(), 5u);
    EXPECT_EQ(Frame().RequestKind, CMainFrame::ResultPage);
    // Back from results opened on the library menu: the menu's own focus.
    SpokenAfter("sp+1-5");
    EXPECT_EQ(Frame().Screen, CMainFrame::LibraryMenuScreen);
    EXPECT_EQ(Frame().Focus, CMainFrame::ItemSearchTypes);

    // The focus returned to the entry opened before, so one step down is Popular. Its page has no
    // links and gives an empty list, not an error.
    SpokenAfter("sp+4 ent");
    EXPECT_EQ(Frame().Screen, CMainFrame::LinkListScreen);
    EXPECT_EQ(Frame().LinkLevel, 0);
    EXPECT_EQ(Frame().ListBox().GetCount(), 0);
    EXPECT_EQ(Utf8(Frame().ListBox().GetLabel()), " リンクリスト:");
}

TEST_F(Search, TopPageWithTheGeneralSearchOutsideAnAnchor)
{
    // The library's address points to another top page, on which the general search is not a link.
    // The menu then has six entries instead of seven.
    WriteSettings("[SETTING]\n", Site("member"), Site("annex"));
    LogIn();
    ASSERT_EQ(Frame().Screen, CMainFrame::LibraryMenuScreen);
    EXPECT_EQ(Frame().SearchNames.size(), 6u);
    for (const CString& name : Frame().SearchNames)
        EXPECT_NE(name, CString(u"総合検索"));
}

TEST_F(Search, AVanishedSessionGivesTheLoginPageAsAForm)
{
    LogIn();
    // The server forgets the login while the program still shows the library menu. The next entry
    // is answered with the login page, which is read like a search form, so its ID field becomes
    // the first stop.
    samplesites::ResetLibrarySessions();
    SpokenAfter("ent");
    ASSERT_EQ(Frame().Screen, CMainFrame::SearchFormScreen);
    EXPECT_EQ(Utf8(Field().label), "トームポートID");
}

} // namespace
