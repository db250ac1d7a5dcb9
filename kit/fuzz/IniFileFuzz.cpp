// libFuzzer entry for settings files: the input is an INI file, read by CIniFile and by the
// escaping CEscapedIniFile. A value is written and the file saved; read again, the value must
// be as written and, in a file of Shift-JIS text, every key read before must read the same.
#include "EscapingIniFile.h"
#include "IniFile.h"

#include "codepage.h"
#include "winfile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const CString kPath = u"\\temp\\fuzz.ini";

// Section and key of every "key=value" line that follows a "[section]" line.
std::vector<std::pair<CString, CString>> Keys(const CIniFile& ini)
{
    std::vector<std::pair<CString, CString>> keys;
    CString section;
    for (int i = 0; i < ini.Lines().GetSize(); ++i) {
        const CString& line = ini.Lines()[i];
        if (line.GetAt(0) == u'[')
            section = line.Right(1) == u"]" ? line.Mid(1, line.GetLength() - 2) : CString(u"\x01");
        else if (line.Find(u'=') > 0)
            keys.emplace_back(section, line.Left(line.Find(u'=')));
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!ReplaceDeviceFile(std::u16string_view(kPath.str()), bytes)) return 0;
    const bool shiftJis = WideToMb(MbToWide(bytes, CP_ACP), CP_ACP) == bytes;
    CIniFile plain(kPath);
    const auto keys = Keys(plain);
    std::vector<CString> before;
    for (const auto& [section, key] : keys)
        before.push_back(plain.GetString(section, key, u"\x01missing"));
    CString written;
    written.Format(u"v%u", static_cast<unsigned>(size));
    if (plain.WriteString(u"FUZZ", u"KEY", written, TRUE) != 0) return 0;
    CIniFile again(kPath);
    if (again.GetString(u"FUZZ", u"KEY", u"") != written) std::abort();
    for (std::size_t i = 0; shiftJis && i < keys.size(); ++i)
        if (!(keys[i].first == u"FUZZ" && keys[i].second == u"KEY")
            && again.GetString(keys[i].first, keys[i].second, u"\x01missing") != before[i])
            std::abort();

    // Any text survives the escaping file: blanks, "=", "#", Japanese, control characters.
    std::u16string text(bytes.size() / 2 > 24 ? 24 : bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    CEscapedIniFile escaping(kPath);
    if (escaping.WriteString(u"RADIO", u"NAME", CString(text), 1) != 0) return 0;
    if (CEscapedIniFile(kPath).GetString(u"RADIO", u"NAME", u"\x01missing") != CString(text)) std::abort();
    return 0;
}
