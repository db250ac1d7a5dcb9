// Downloads from servers that send too much, too slowly, malformed replies or endless
// redirects, and downloads to a file that end early.
#include "HttpTestSupport.h"
#include "tivtest.h"

#include <algorithm>
#include <thread>

namespace {

using namespace tiv::test;

// Writes the head, then the same piece again and again until the client goes away (or an
// upper bound is reached, so the server thread always ends).
void Flood(LoopbackReply& reply, const std::string& head, const std::string& piece)
{
    // A failed write means that the client has closed the connection, which is how a flood
    // normally ends.
    if (!reply.Write(head)) return;
    for (std::size_t sent = 0; sent < (std::size_t { 1 } << 30); sent += piece.size())
        if (!reply.Write(piece)) return;
}

std::string HeaderLine(int n)
{
    // A line is a little over 1000 bytes, so a few hundred of them make a large header block.
    return "X-Flood-" + std::to_string(n) + ": " + std::string(1000, 'f') + "\r\n";
}

// Both time-outs are set for the whole process, not for one session, so a test that shortens them
// would affect the tests after it. TearDown sets them to 60 seconds even when a test stops early.
class HostileServerTest : public HttpSessionTest {
protected:
    void TearDown() override
    {
        CHttpRequest::SetStepTimeout(60000);
        DWORD receive = 60000;
        InternetSetOptionW(nullptr, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
    }
};

TEST_F(HostileServerTest, MalformedOrOversizedHeadersFailAsAProtocolError)
{
    using Sender = std::function<void(LoopbackReply&)>;
    // The head has no closing blank line, so each case adds its own header lines and ends the head
    // itself.
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n";
    const std::pair<const char*, Sender> cases[] = {
        { "conflicting lengths",
            [&](LoopbackReply& r) {
                // The body is 11 bytes long and so fits the second length, but the reply must be
                // refused rather than one of the two lengths chosen.
                r.Write(ok + "Content-Length: 5\r\nContent-Length: 11\r\n\r\nhello world");
            } },
        { "length list that disagrees",
            [&](LoopbackReply& r) { r.Write(ok + "Content-Length: 5, 11\r\n\r\nhello world"); } },
        { "garbage length",
            [&](LoopbackReply& r) { r.Write(ok + "Content-Length: 12abc\r\n\r\nhello world!"); } },
        { "negative length", [&](LoopbackReply& r) { r.Write(ok + "Content-Length: -1\r\n\r\nhello"); } },
        { "absurd length",
            [&](LoopbackReply& r) {
                r.Write(ok + "Content-Length: 100000000000000000000000\r\n\r\nhello");
            } },
        { "oversized header",
            [&](LoopbackReply& r) { r.Write(ok + "X-Big: " + std::string(300000, 'b') + "\r\n\r\nhello"); } },
        { "endless headers",
            [&](LoopbackReply& r) {
                if (!r.Write(ok)) return;
                // The upper bound is about a gigabyte of headers and is there only so that the
                // server thread ends. The loop is expected to stop at a failed write, once the
                // client has given up.
                for (int n = 0; n < 1000000; ++n)
                    if (!r.Write(HeaderLine(n))) return;
            } },
    };
    for (const auto& [name, send] : cases) {
        SCOPED_TRACE(name);
        LoopbackServer server([&](const LoopbackRequest&, LoopbackReply& reply) { send(reply); });
        Outcome out = Download(owner, server.WideUrl("/"));
        EXPECT_EQ(out.error.stage, 7);
        EXPECT_EQ(out.error.code, ERROR_HTTP_INVALID_SERVER_RESPONSE);
        EXPECT_TRUE(out.data.empty());
        // The end message must arrive exactly once for a failed download too, since the owner
        // learns from it that the session is over.
        EXPECT_EQ(out.ends, 1);
    }
}

TEST_F(HostileServerTest, SoundLengthsStillPass)
{
    // Lengths that repeat the same number agree and are accepted, whether in two headers or in one
    // list. Blanks around the number and leading zeros do not matter, so " 000005 " is 5.
    const std::pair<const char*, const char*> cases[] = {
        { "Content-Length: 5\r\n", "hello" },
        { "Content-Length: 5\r\nContent-Length: 5\r\n", "hello" },
        { "Content-Length: 5, 5\r\n", "hello" },
        { "Content-Length: 0\r\n", "" },
        { "Content-Length:  000005 \r\n", "hello" },
    };
    for (const auto& [lengths, body] : cases) {
        SCOPED_TRACE(lengths);
        std::string reply
            = std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n") + lengths + "\r\n" + body;
        LoopbackServer server([&](const LoopbackRequest&, LoopbackReply& r) { r.Write(reply); });
        Outcome out = Download(owner, server.WideUrl("/"));
        EXPECT_EQ(out.error.stage, 0);
        EXPECT_EQ(out.data, body);
    }
}

TEST_F(HostileServerTest, EndlessTrailersFailOnceTheHeadersPassTheirBound)
{
    // The body is complete: one chunk of 5 bytes and the closing chunk of size 0. What follows
    // counts as trailer headers, and since the blank line that would end them never comes, only
    // the client's bound on headers can stop the download.
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        Flood(reply,
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n"
            "5\r\nhello\r\n0\r\n",
            HeaderLine(0));
    });
    Outcome out = Download(owner, server.WideUrl("/"));
    // The failure may be reported at either stage; the error code is the part that is fixed.
    EXPECT_TRUE(out.error.stage == 6 || out.error.stage == 7) << out.error.stage;
    EXPECT_EQ(out.error.code, ERROR_HTTP_INVALID_SERVER_RESPONSE);
    EXPECT_EQ(out.ends, 1);
}

TEST_F(HostileServerTest, EndlessPageKeptInMemoryFailsAtItsBound)
{
    // The reply gives no length and the server sends up to a gigabyte, so nothing but the client's
    // own limit can end the page early.
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        Flood(reply, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n",
            std::string(65536, 'p'));
    });
    Outcome out = Download(owner, server.WideUrl("/"), nullptr, 60000);
    EXPECT_EQ(out.error.stage, 6);
    EXPECT_EQ(out.error.code, ERROR_HTTP_INVALID_SERVER_RESPONSE);
    EXPECT_EQ(out.ends, 1);
    EXPECT_TRUE(out.data.empty()) << "a page cut short is not delivered";
}

TEST_F(HostileServerTest, ReceiveTimeOutIsTheLongestGapBetweenTwoReceives)
{
    struct Case {
        int gapMs;
        DWORD receiveMs;
        bool passes;
    };
    // One byte every gap; the step time-out is far longer, so only the receive time-out counts.
    const Case cases[] = { { 1200, 2000, true }, { 1200, 500, false } };
    const std::string body = "ok";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiveMs);
        DWORD receive = c.receiveMs;
        ASSERT_TRUE(InternetSetOptionW(nullptr, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive));
        CHttpRequest::SetStepTimeout(20000);
        LoopbackServer server([&](const LoopbackRequest&, LoopbackReply& reply) {
            if (!reply.Write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\n\r\n"))
                return;
            for (char ch : body) {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
                if (!reply.Write(std::string(1, ch))) return;
            }
        });
        auto start = std::chrono::steady_clock::now();
        Outcome out = Download(owner, server.WideUrl("/drip"));
        auto took = std::chrono::steady_clock::now() - start;
        if (c.passes) {
            EXPECT_EQ(out.error.stage, 0);
            EXPECT_EQ(out.data, body);
        } else {
            EXPECT_TRUE(out.error.stage == 6 || out.error.stage == 7) << out.error.stage;
            EXPECT_EQ(out.error.code, ERROR_INTERNET_TIMEOUT);
            // The bound is 2200 ms, less than the 2400 ms the whole body needs, so the download
            // must have given up before the server was done.
            EXPECT_LT(took, std::chrono::milliseconds(c.gapMs + 1000));
        }
    }
}

// The files of the download folder, by name.
std::vector<std::u16string> FolderNames(const char16_t* folder = u"\\flashdisk\\dl")
{
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + std::u16string(u"\\*")).c_str(), &data);
    // A search that finds nothing gives an empty list, not an error.
    if (find == INVALID_HANDLE_VALUE) return names;
    // Dot entries are not filtered out. The tests compare the names exactly, so they rely on the
    // search giving none.
    do
        names.emplace_back(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

TEST_F(HostileServerTest, FileIsReplacedOnlyByACompleteDownload)
{
    const std::string fresh = Pattern(300000);
    const std::u16string target = u"\\flashdisk\\dl\\book.zip";
    // The full length is promised in the head, so a body that stops at half can be recognised as
    // incomplete.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: "
        + std::to_string(fresh.size()) + "\r\n\r\n";
    enum class End { Complete, Cut, Cancel, Stall };
    const std::pair<const char*, End> cases[] = {
        { "cut mid-body", End::Cut },
        { "cancelled mid-body", End::Cancel },
        { "stalled mid-body", End::Stall },
        { "complete", End::Complete },
    };
    CreateDirectoryW(u"\\flashdisk\\dl", nullptr);
    // A file of the user's that happens to bear the name a download would first choose.
    const std::u16string users = target + u".part";
    if (FILE* f = DeviceFopen(std::u16string_view(users), "wb")) {
        std::fputs("the user's own", f);
        std::fclose(f);
    }
    for (const auto& [name, end] : cases) {
        SCOPED_TRACE(name);
        // The old file is written anew for each case, so what is found afterwards depends on that
        // case alone.
        if (FILE* f = DeviceFopen(std::u16string_view(target), "wb")) {
            std::fputs("the good old file", f);
            std::fclose(f);
        }
        LoopbackServer server([&](const LoopbackRequest&, LoopbackReply& reply) {
            std::size_t half = fresh.size() / 2;
            if (!reply.Write(head) || !reply.Write(std::string_view(fresh).substr(0, half))) return;
            // Returning here ends the reply after 150000 of the 300000 promised bytes.
            if (end == End::Cut) return;
            // Cancel and Stall keep the connection open without sending, until the client closes
            // it or ten seconds pass. Only Complete goes straight on to the second half.
            if (end != End::Complete) reply.WaitForClose(10000);
            reply.Write(std::string_view(fresh).substr(half));
        });
        owner.target = CString(target);
        owner.fileNameAsks = 0;
        // The short limit makes the stalled case fail soon. The others get a minute, so that the
        // time-out cannot end them before the event they test.
        CHttpRequest::SetStepTimeout(end == End::Stall ? 500 : 60000);
        Outcome out;
        if (end == End::Cancel) {
            // The session is made here and not by Download, because the test has to cancel it
            // while it is still running.
            CHttpSession session(owner.m_hWnd, owner.endMsg, CString(server.WideUrl("/b")), 443, nullptr, 0,
                owner.progressMsg, owner.fileMsg);
            // This must be set before messages are pumped: the owner's file-name handler calls the
            // session through this pointer.
            owner.session = &session;
            owner.ends = 0;
            // Cancel once the first half has had time to reach the new file.
            PumpUntil([&] { return owner.fileNameAsks > 0; }, 10000);
            // The condition is never true, so this is a plain wait of 200 ms during which messages
            // are still handled.
            PumpUntil([] { return false; }, 200);
            session.Cancel();
            EXPECT_TRUE(PumpUntil([&] { return owner.ends == 1; }, 10000));
            // The thread has to be finished before the result is read and before the session, a
            // local object, goes away.
            session.WaitForThread();
            out.cancelled = session.IsCancelled();
            out.error = *session.GetError();
            // The session is destroyed at the end of this block, so the owner must not keep its
            // address.
            owner.session = nullptr;
        } else {
            out = Download(owner, server.WideUrl("/b"));
        }
        if (end == End::Complete) {
            EXPECT_EQ(out.error.stage, 0);
            // The old file must be replaced as a whole: all 300000 bytes of the new content and
            // nothing of the old.
            EXPECT_TRUE(ReadDeviceFile(target) == fresh) << "file differs";
        } else {
            EXPECT_TRUE(out.error.stage != 0 || out.cancelled);
            EXPECT_TRUE(ReadDeviceFile(target) == "the good old file") << "old file changed";
        }
        EXPECT_EQ(FolderNames(), (std::vector<std::u16string> { u"book.zip", u"book.zip.part" }))
            << "nothing left beside it";
        EXPECT_TRUE(ReadDeviceFile(users) == "the user's own") << "user's file changed";
    }
}

TEST_F(HostileServerTest, LeftoversOfInterruptedDownloadsNeverBlockTheNext)
{
    CreateDirectoryW(u"\\flashdisk\\dl2", nullptr);
    const std::u16string target = u"\\flashdisk\\dl2\\book.zip";
    auto number = [](int n) {
        std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    };
    // Files of the user's under the names of partial downloads of other programs, and the
    // whole set of what killed downloads leave.
    std::vector<std::u16string> kept { u"book.zip" };
    // Number 0 gives plain ".part" and the others ".part1" to ".part99": 100 files that must
    // survive, besides the target itself.
    for (int n = 0; n < 100; ++n) {
        kept.push_back(u"book.zip.part" + (n ? number(n) : u""));
        ASSERT_TRUE(ReplaceDeviceFile(u"\\flashdisk\\dl2\\" + kept.back(), "the user's own"));
    }
    // The names "~1" to "~100" stand for the remains of killed downloads. They are not added to
    // the kept list, so the comparison below also demands that they are gone.
    for (int n = 1; n <= 100; ++n)
        ASSERT_TRUE(ReplaceDeviceFile(target + u"~" + number(n), "cut short"));
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(200, "Content-Type: application/zip\r\n", "fresh");
    });
    owner.target = CString(target);
    Outcome out = Download(owner, server.WideUrl("/b"));
    EXPECT_EQ(out.error.stage, 0);
    EXPECT_EQ(ReadDeviceFile(target), "fresh");
    std::vector<std::u16string> names = FolderNames(u"\\flashdisk\\dl2");
    // The order of a folder search is not fixed, and the kept names were added by number, where
    // "part2" comes before "part10". Both lists are sorted so that only their content counts.
    std::sort(names.begin(), names.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_TRUE(names == kept) << names.size() << " names";
    EXPECT_EQ(ReadDeviceFile(target + u".part42"), "the user's own");
}

TEST_F(HostileServerTest, RefusedTwentyFirstRedirectLeavesTheLastUrlFetched)
{
    LoopbackServer server([](const LoopbackRequest& request, LoopbackReply& reply) {
        // Skips the three characters "/r/" to read the number, then redirects to the next one, so
        // the chain never ends by itself.
        int n = std::atoi(request.target.c_str() + 3);
        reply.Send(302, "Location: /r/" + std::to_string(n + 1) + "\r\n", "");
    });
    Outcome out = Download(owner, server.WideUrl("/r/0"));
    EXPECT_EQ(out.error.stage, 7);
    EXPECT_EQ(out.error.code, ERROR_HTTP_REDIRECT_FAILED);
    // The requests are /r/0 to /r/20: the first one and 20 redirects that were followed. The
    // redirect to /r/21 is refused, so the address stays at /r/20, the last page really asked for.
    EXPECT_EQ(server.RequestCount(), 21);
    EXPECT_EQ(out.url, CString(server.WideUrl("/r/20")));
}

TEST(DownloadToACard, WriteProtectedCardIsAccessDenied)
{
    // The check runs in a separate program, which sets up the write-protected card for itself. Its
    // exit code 77 says that the system does not allow this, and the test is then skipped instead
    // of failing.
    ProcessResult run = RunProcess({ KIT_READONLY_CARD });
    if (run.exitCode == 77) GTEST_SKIP() << "no mount namespace can be made here";
    ASSERT_TRUE(run.Clean()) << run.Describe();
    // The program prints the error stage and the code. ERROR_ACCESS_DENIED is 5, so the expected
    // line is "6 5".
    EXPECT_EQ(run.output, "6 " + std::to_string(ERROR_ACCESS_DENIED) + "\n");
}

} // namespace
