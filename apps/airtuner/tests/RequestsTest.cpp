// Requests asked for while another runs, the secure API's token block, and the log beacons.
#include "AirtunerTestSupport.h"

namespace {

using namespace airtunertest;

TEST_F(AirtunerTest, ParkedRequestsAreBuiltWhenTheyStart)
{
    StartInTokyo();
    const std::string token = Utf8(Frame().m_strAuthToken);
    ASSERT_FALSE(token.empty());
    // The region list (never asked for by the screens) runs; the programme request waits in
    // ring 2, silently, and goes out for the listening area of the moment it starts.
    Frame().StartRequest(CMainFrame::RequestRegions);
    h.ClearTranscript();
    Frame().StartRequest(CMainFrame::RequestProgramNow);
    EXPECT_EQ(Frame().m_ring2.Pending(), 1);
    EXPECT_EQ(Frame().m_nRequestKind, CMainFrame::RequestRegions);
    EXPECT_TRUE(h.Texts(tiv::DeviceEvent::Speech).empty());
    Frame().m_listenArea = { u"大阪府", u"JP27", 27 };
    WaitIdle();
    const auto now = RequestsTo("/airtuner/v2/api/program/now");
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].target, "/airtuner/v2/api/program/now?area_id=JP27");
    EXPECT_EQ(now[0].Header("X-Airtuner-AuthToken"), token);
    EXPECT_EQ(Frame().m_nCount, 0) << "the service took the token";
    EXPECT_EQ(Frame().m_nRequestKind, CMainFrame::RequestIdle);

    // Beacons go to ring 3 and out after the next reply; one without its value is not sent.
    Frame().m_listenArea = Frame().m_homeArea;
    Frame().SendBeacon(CMainFrame::RequestViewBeacon, u"TKR", u"");
    Frame().SendBeacon(CMainFrame::RequestViewBeacon, u"", u"ad 1");
    Frame().SendBeacon(CMainFrame::RequestAuth2, u"TKR", u"ad 1");
    EXPECT_EQ(Frame().m_ring3.Pending(), 0);
    Frame().SendBeacon(CMainFrame::RequestViewBeacon, u"TKR", u"ad 1");
    Frame().SendBeacon(CMainFrame::RequestAccessBeacon, u"TKR", u"http://example.jp/a?b=c~");
    EXPECT_EQ(Frame().m_ring3.Pending(), 2);
    Frame().StartRequest(CMainFrame::RequestRegions);
    WaitIdle();
    h.Pump();
    ASSERT_TRUE(h.WaitUntil([&] { return RequestsTo("/airtuner/log/access.gif").size() == 1; }, 20000));
    const auto view = RequestsTo("/airtuner/log/view.gif");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0].target,
        "/airtuner/log/"
        "view.gif?ad_id=ad+1&station_id=TKR&area_id=JP13&app_id=xKovalin&uid=KV-02-54-49-56-4B-31"
        "&device=&device_name=TS_TS32_2.4.1");
    EXPECT_EQ(RequestsTo("/airtuner/log/access.gif")[0].target.rfind(
                  "/airtuner/log/access.gif?uri=http%3A%2F%2Fexample.jp%2Fa%3Fb%3Dc%7E&station_id=TKR", 0),
        0u);
}

} // namespace
