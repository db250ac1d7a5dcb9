// The simulated network adapter behind "PWR1:".
#include "netadapter.h"

#include <algorithm>
#include <mutex>

#include "handles.h"
#include "winfile.h"

namespace {

constexpr std::size_t kMacBytes = 6;
using MacAddress = std::array<std::uint8_t, kMacBytes>;

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The carriage return is dropped at the end only, which lets files with CRLF line ends work.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The "MAC=" line of the settings file.
std::optional<MacAddress> ConfiguredAddress()
{
    // The file is read anew for each open, so an edited address takes effect at the next one.
    std::string contents;
    if (!ReadHostFile(GetNetworkSettingsPath(), contents)) return std::nullopt;
    std::string_view rest(contents);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Without a final newline end is npos, and substr takes all that is left.
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t equals = line.find('=');
        // The first MAC line decides: if it is malformed there is no address, even when a good
        // line follows. The key must match in case.
        if (equals != std::string_view::npos && Trimmed(line.substr(0, equals)) == "MAC")
            return ParseMacAddress(Trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

// An open adapter keeps the address it was created with. It answers the one control code; reads
// and writes are refused with a count of 0.
class NetworkAdapter : public HandleStream, public HandleDeviceControl {
public:
    explicit NetworkAdapter(const MacAddress& address)
        : m_address(address)
    {
    }
    bool Read(void*, DWORD, DWORD* done) override { return Refuse(done); }
    bool Write(const void*, DWORD, DWORD* done) override { return Refuse(done); }
    bool IoControl(DWORD code, const void*, DWORD, void* out, DWORD outSize, DWORD* returned) override
    {
        // Cleared first, so a refused request reports 0 bytes.
        if (returned) *returned = 0;
        if (code != kIoctlGetMacAddress || !out || outSize < kMacBytes) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        // Exactly six bytes are written; the rest of a larger buffer stays as it was.
        std::copy(m_address.begin(), m_address.end(), static_cast<std::uint8_t*>(out));
        if (returned) *returned = kMacBytes;
        return true;
    }

private:
    static bool Refuse(DWORD* done)
    {
        if (done) *done = 0;
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    MacAddress m_address;
};

HANDLE OpenAdapter(std::u16string_view name, DWORD, DWORD)
{
    const std::optional<MacAddress> address = ConfiguredAddress();
    // name[3] is the unit digit after "PWR", so unit 2 is refused. The size test must come before
    // the index.
    if (name.size() < 4 || name[3] != u'1' || !address) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return RegisterStreamHandle(HandleKind::Device, std::make_shared<NetworkAdapter>(*address));
}

} // namespace

void RegisterNetworkAdapterDevice()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterStreamDriver(u"PWR", &OpenAdapter); });
}

std::string GetNetworkSettingsPath()
{
    return GetDeviceRoot() + "/network.ini";
}

std::optional<std::array<std::uint8_t, 6>> ParseMacAddress(std::string_view text)
{
    MacAddress address {};
    // Six pairs and five separators make 6 * 3 - 1 = 17 characters. This check keeps every index
    // below in range, the last being 5 * 3 + 1 = 16.
    if (text.size() != kMacBytes * 3 - 1) return std::nullopt;
    for (std::size_t i = 0; i < kMacBytes; ++i) {
        const int high = HexValue(text[i * 3]);
        const int low = HexValue(text[i * 3 + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // The last pair has no separator after it. Each one is checked by itself, so "-" and ":"
        // may be mixed.
        if (i + 1 < kMacBytes && text[i * 3 + 2] != '-' && text[i * 3 + 2] != ':') return std::nullopt;
        // For "4B" this is 4 * 16 + 11 = 75.
        address[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return address;
}
