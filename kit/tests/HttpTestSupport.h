// Helpers of the download tests: a download run to its end (its notify window in
// DownloadOwner.h), and the test certificates.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DownloadOwner.h"
#include "HttpSession.h"
#include "codepage.h"
#include "tivtestserver.h"
#include "winfile.h"

namespace tiv::test {

// A copy of what the session reported, so a test can still check it after the session is gone.
// ends counts the end messages that reached the owner; one per download is the expected number.
struct Outcome {
    HttpError error {};
    BOOL cancelled = FALSE;
    CString url, contentType, fileName;
    DWORD status = 0;
    std::string data;
    int ends = 0;
};

inline Outcome Download(
    DownloadOwner& owner, const std::u16string& url, LPCWSTR post = nullptr, int waitMs = 20000)
{
    // An owner reused for a second download still holds the earlier count, which would end the
    // wait below at once.
    owner.ends = 0;
    CHttpSession session(
        owner.m_hWnd, owner.endMsg, CString(url), 443, post, 0, owner.progressMsg, owner.fileMsg);
    owner.session = &session;
    bool ended = PumpUntil([&] { return owner.ends > 0; }, waitMs);
    EXPECT_TRUE(ended) << "no end message for " << CString(url);
    // A transfer that ran out of time is cancelled first, so that the wait for its thread can come
    // to an end.
    if (!ended) session.Cancel();
    session.WaitForThread();
    PumpUntil([] { return false; }, 30); // a second end message would arrive now
    Outcome out;
    out.error = *session.GetError();
    out.cancelled = session.IsCancelled();
    out.url = session.GetUrl();
    out.contentType = session.GetContentType();
    out.fileName = session.GetFileName();
    out.status = session.GetStatusCode();
    CByteArray data;
    session.GetData(data);
    // The length is passed along, so zero bytes inside the body are kept.
    out.data.assign(reinterpret_cast<const char*>(data.GetData()), static_cast<std::size_t>(data.GetSize()));
    out.ends = owner.ends;
    // The session is a local object, so the owner must drop its pointer before the return destroys
    // it.
    owner.session = nullptr;
    return out;
}

inline std::string Pattern(std::size_t size)
{
    std::string s(size, '\0');
    // The added i / 4096 shifts each 4096-byte block, so a lost or swapped block shows up in a
    // comparison. Byte 0 is 0, byte 1 is 7, byte 36 is 252 % 251 = 1 and byte 4096 is 59.
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 7 + i / 4096) % 251);
    return s;
}

inline std::string ReadDeviceFile(const std::u16string& path)
{
    std::string out;
    // A file that cannot be opened gives the same empty string as an empty file; DeviceFileExists
    // tells the two apart.
    if (FILE* f = DeviceFopen(std::u16string_view(path), "rb")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

inline bool DeviceFileExists(const std::u16string& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Headers without a length: the body ends when the connection closes.
inline void SendUnknownLength(LoopbackReply& reply, const std::string& body)
{
    if (!reply.Write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nConnection: close\r\n\r\n")) return;
    // substr shortens the last piece: a body of 70000 bytes goes out as 65536 and 4464.
    for (std::size_t at = 0; at < body.size(); at += 65536)
        if (!reply.Write(std::string_view(body).substr(at, 65536))) return;
}

class HttpSessionTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string folder = GetDeviceRoot();
        CreateDirectoryW(u"\\flashdisk", nullptr);
        s_certs = new tiv::test::TestCertificates(tiv::test::MakeTestCertificates(folder));
        InternetSetTrustedCaFile(s_certs->caFile);
    }
    static void TearDownTestSuite()
    {
        InternetSetTrustedCaFile("");
        delete s_certs;
        s_certs = nullptr;
    }
    // A fatal failure here keeps the test body from running without a certificate file.
    void SetUp() override { ASSERT_FALSE(s_certs->caFile.empty()); }

    static inline tiv::test::TestCertificates* s_certs = nullptr;
    DownloadOwner owner;
};

// A server that streams until the client goes away.
inline void SendEndless(LoopbackReply& reply)
{
    if (!reply.Write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nConnection: close\r\n\r\n")) return;
    const std::string chunk = Pattern(65536);
    // The count ends the loop at 256 MiB should the client never close the connection.
    for (int i = 0; i < 4096; ++i)
        if (!reply.Write(chunk)) return;
}

} // namespace tiv::test
