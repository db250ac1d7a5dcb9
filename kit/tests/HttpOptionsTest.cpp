// The options a program gives its downloads: memory or file by the caller's flag, larger
// reads, a file name without quotes taken to the end.
#include "HttpTestSupport.h"

namespace {

using namespace tiv::test;

// Unlike the default HttpRequestOptions, these make the session constructor's int argument, not
// the Content-Type, choose where the body goes. The read size is raised to the largest the request
// class names.
HttpRequestOptions FlagOptions()
{
    HttpRequestOptions options;
    options.fileModeByFlag = true;
    options.readSize = CHttpRequest::kMaxReadSize;
    options.unquotedNameToEnd = true;
    return options;
}

// Runs one download to its end and copies the results out, since the session lives only inside
// this call. A fileFlag of 0 keeps the body in memory, 1 sends it to the file the owner names.
Outcome DownloadByFlag(DownloadOwner& owner, const std::u16string& url, int fileFlag)
{
    owner.ends = 0;
    CHttpSession session(owner.m_hWnd, owner.endMsg, CString(url), 443, nullptr, fileFlag, owner.progressMsg,
        owner.fileMsg, FlagOptions());
    // No separate start call is needed. The owner's handlers run while PumpUntil pumps, so setting
    // the pointer after construction is early enough for them.
    owner.session = &session;
    EXPECT_TRUE(PumpUntil([&] { return owner.ends > 0; }, 20000));
    // The end message can be handled before the worker has finished, so the thread is waited for
    // before its results are read.
    session.WaitForThread();
    Outcome out;
    out.error = *session.GetError();
    out.cancelled = session.IsCancelled();
    out.fileName = session.GetFileName();
    out.status = session.GetStatusCode();
    CByteArray data;
    session.GetData(data);
    out.data.assign(reinterpret_cast<const char*>(data.GetData()), static_cast<std::size_t>(data.GetSize()));
    owner.session = nullptr;
    return out;
}

TEST_F(HttpSessionTest, FlagDecidesBetweenMemoryAndFileWhateverTheType)
{
    const std::string big = Pattern(300000);
    LoopbackServer server([&](const LoopbackRequest& request, LoopbackReply& reply) {
        // Each type is paired with the flag that contradicts it: zip is fetched with 0 and must
        // stay in memory, xml with 1 and must go to a file.
        if (request.target == "/xml")
            reply.Send(200,
                "Content-Type: text/xml\r\nContent-Disposition: attachment; filename=\"my list.xml\"\r\n",
                "<a/>");
        else
            reply.Send(404,
                "Content-Type: application/zip\r\nContent-Disposition: attachment; filename=a\"b.zip\r\n",
                big);
    });
    ASSERT_TRUE(server.Ok());

    Outcome memory = DownloadByFlag(owner, server.WideUrl("/zip"), 0);
    EXPECT_EQ(memory.error.stage, 0);
    EXPECT_EQ(memory.status, 404u);
    EXPECT_EQ(memory.data, big);
    // The name has no opening quote, so the quote in its middle is an ordinary character and the
    // name runs to the end of the header.
    EXPECT_EQ(memory.fileName, CString(u"a\"b.zip"));
    EXPECT_EQ(owner.fileNameAsks, 0);

    owner.target = u"\\flashdisk\\flagged.xml";
    Outcome file = DownloadByFlag(owner, server.WideUrl("/xml"), 1);
    EXPECT_EQ(file.error.stage, 0);
    EXPECT_EQ(file.data, "");
    EXPECT_EQ(owner.fileNameAsks, 1);
    EXPECT_EQ(owner.offered, CString(u"my list.xml"));
    EXPECT_EQ(ReadDeviceFile(u"\\flashdisk\\flagged.xml"), "<a/>");
    ASSERT_FALSE(owner.progress.empty());
    EXPECT_EQ(owner.progress.back().first, 100u);
}

TEST_F(HttpSessionTest, FlaggedFileRefusedByTheOwnerLeavesNoFile)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(200, "Content-Type: text/html\r\n", "<p>x</p>");
    });
    owner.target = u"\\flashdisk\\refused.html";
    // A nonzero answer to the file-name message cancels the download, and this must hold for a
    // file chosen by flag too.
    owner.fileNameReply = 1;
    Outcome out = DownloadByFlag(owner, server.WideUrl("/"), 1);
    EXPECT_TRUE(out.cancelled);
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\refused.html"));
}

} // namespace
