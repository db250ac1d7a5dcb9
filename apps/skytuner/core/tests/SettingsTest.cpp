/*
 * Checks the settings file as a round trip at its real device path: loading supplies defaults for
 * what the file lacks, saving adds a [SETTING] section behind the installed content, and loading
 * again returns the saved values. The tests rewrite the one installed file, so the fixture keeps
 * its bytes before a test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "EscapingIniFile.h"
#include "ProgramFilePath.h"
#include "ServiceSettings.h"
#include "SkytunerSettings.h"
#include "codepage.h"
#include "winfile.h"

namespace skytuner {
namespace {

class SkytunerSettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ReadDeviceFile(m_path.str(), m_seed)) << "the installed skytuner.ini";
    }
    void TearDown() override { ReplaceDeviceFile(m_path.str(), m_seed); }
    std::string File() const
    {
        std::string bytes;
        ReadDeviceFile(m_path.str(), bytes);
        return bytes;
    }

    const CString m_path = GetProgramFilePath(kSettingsName);
    std::string m_seed;
};

TEST_F(SkytunerSettingsFile, DefaultsAndTheFileAfterClose)
{
    const SkytunerSettings settings = LoadSettings();
    EXPECT_EQ(settings.configUrl, LoadServiceSettings().webBase + u"/radio/config/config_web.xml");
    EXPECT_EQ(settings.useDefaultParam, 1);
    EXPECT_EQ(settings.saveDir, CString(u"\\flashdisk\\download"));
    EXPECT_EQ(settings.area, 2);
    EXPECT_EQ(settings.volume, 8);

    ASSERT_EQ(SaveSettings(settings), 0);
    const std::string file = File();
    // The installed bytes must remain an unchanged prefix, which also lets the next check take all
    // that follows them as the new section.
    EXPECT_EQ(file.substr(0, m_seed.size()), m_seed) << "the service's addresses stay as installed";
    const std::string setting = file.substr(m_seed.size());
    const std::string url = WideToMb(radio::EscapeIniValue(settings.configUrl).str(), CP_ACP);
    EXPECT_EQ(setting,
        "[SETTING]\nCONFIG_XML=" + url
            + "\nUSE_DEFAULT_PARAM=1\nSAVE_DIR=\\flashdisk\\download\nAREA=2\nVOLUME=8\n");
    // The address contains a colon after its scheme, so finding none shows that the value was
    // stored escaped and not as it stands.
    EXPECT_EQ(url.find(':'), std::string::npos);
}

TEST_F(SkytunerSettingsFile, ValuesReadBackAsWritten)
{
    SkytunerSettings settings;
    settings.configUrl = u"http://127.0.0.1:47080/skytuner/web/radio/config/config_web.xml?a=1&b=%20";
    settings.useDefaultParam = 0;
    settings.saveDir = u"\\SD\\ラジオ 保存";
    settings.area = 7;
    settings.volume = 0;
    ASSERT_EQ(SaveSettings(settings), 0);
    const SkytunerSettings read = LoadSettings();
    EXPECT_EQ(read.configUrl, settings.configUrl);
    EXPECT_EQ(read.useDefaultParam, 0);
    EXPECT_EQ(read.saveDir, settings.saveDir);
    EXPECT_EQ(read.area, 7);
    EXPECT_EQ(read.volume, 0);
}

TEST_F(SkytunerSettingsFile, AMissingFileIsMadeAtClose)
{
    ASSERT_TRUE(DeleteFileW(m_path.GetString()));
    const SkytunerSettings settings = LoadSettings();
    EXPECT_EQ(settings.volume, 8);
    ASSERT_EQ(SaveSettings(settings), 0);
    // With no file to keep, the section starts at the first byte. The 21 characters are the 10 of
    // "[SETTING]" with its line feed and the 11 of "CONFIG_XML=".
    EXPECT_EQ(File().substr(0, 21), "[SETTING]\nCONFIG_XML=");
}

} // namespace
} // namespace skytuner
