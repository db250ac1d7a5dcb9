// The base of the web programs' window tests: the sample sites served in the test's process for
// the whole suite, and the transcript as the console prints it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SampleSites.h"
#include "codepage.h"
#include "tivharness.h"
#include "winfile.h"

namespace samplesites {

using Lines = std::vector<std::string>;

inline bool Has(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

class SitesTest : public testing::Test {
protected:
    // Serves the sites; trusted: the device also trusts their test certificates.
    static void StartSites(bool trusted)
    {
        const std::string certificates = ResolveDevicePath(u"\\windows\\samplesites");
        CreateDirectoryW(u"\\windows\\samplesites", nullptr);
        s_sites = std::make_unique<SampleSites>(SAMPLESITES_DIR, certificates);
        if (trusted) TrustOnDevice(s_sites->Certificates());
    }
    static void TearDownTestSuite() { s_sites.reset(); }

    void SetUp() override { ASSERT_TRUE(s_sites && s_sites->Ok()); }

    static std::string Url(const std::string& path) { return s_sites->Http().Url(path); }
    static std::u16string WideUrl(const std::string& path) { return s_sites->Http().WideUrl(path); }
    static Lines ConsoleLines() { return tiv::ShellHarness::ConsoleLines(); }

    static inline std::unique_ptr<SampleSites> s_sites;
};

} // namespace samplesites
