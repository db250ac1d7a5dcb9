// Reading an NMEA log and cutting it into one-second fixes.
#include "nmeaplay.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tiv {

namespace {

// Expects s to start with '$', as AddLine cuts it; that character is not checked here. "$GPGGA,1"
// passes, "$,1" fails because its comma is at 1. A checksum is not verified.
bool IsSentenceText(std::string_view s)
{
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) return false;
    }
    // "$" then an address of letters and digits, then a comma.
    std::size_t comma = s.find(',');
    if (comma == std::string_view::npos || comma < 2) return false;
    for (std::size_t i = 1; i < comma; ++i)
        if (!std::isalnum(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// The UTC time of a GGA or RMC sentence with trailing fraction zeros dropped, so that
// "123519" and "123519.00" are one time; empty for other sentences or no time.
std::string SentenceTime(std::string_view s)
{
    // Relies on IsSentenceText having found a comma at position 2 or later.
    std::size_t comma = s.find(',');
    std::string_view address = s.substr(1, comma - 1);
    if (address.size() < 3) return {};
    // Only the last three letters count, so GPGGA and GNGGA are treated alike.
    std::string_view type = address.substr(address.size() - 3);
    if (type != "GGA" && type != "RMC") return {};
    std::string_view rest = s.substr(comma + 1);
    std::string_view time = rest.substr(0, rest.find_first_of(",*"));
    // Zeros go only after a point: "123500" stays, "123519.50" becomes "123519.5".
    if (time.find('.') != std::string_view::npos) {
        while (!time.empty() && time.back() == '0')
            time.remove_suffix(1);
        if (!time.empty() && time.back() == '.') time.remove_suffix(1);
    }
    return std::string(time);
}

// Groups sentences by time. GGA 123519, GSA, RMC 123519, GGA 123520 make two fixes, the first with
// three sentences; a sentence without a time joins the fix being built.
class FixSplitter {
public:
    void AddLine(std::string_view line)
    {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty()) return;
        std::size_t dollar = line.find('$');
        if (dollar == std::string_view::npos) {
            ++m_log.skippedLines;
            return;
        }
        // Text before the first '$' is dropped, so a line with a prefix still counts.
        std::string_view sentence = line.substr(dollar);
        if (sentence.size() > kNmeaMaxSentence || !IsSentenceText(sentence)) {
            ++m_log.skippedLines;
            return;
        }
        std::string time = SentenceTime(sentence);
        if (!time.empty()) {
            // Flushed before the append, so the sentence with the new time opens the next fix.
            // Untimed sentences at the start of the log join the first timed one.
            if (!m_time.empty() && time != m_time) Flush();
            m_time = time;
        }
        m_fix.append(sentence);
        m_fix.append("\r\n");
    }

    NmeaLog Finish()
    {
        // No later time follows the last fix to push it out, so it is flushed here. The log is
        // moved out, so the splitter is not for use afterwards.
        Flush();
        return std::move(m_log);
    }

private:
    void Flush()
    {
        if (!m_fix.empty()) m_log.fixes.push_back(std::move(m_fix));
        // A moved-from string has unspecified contents, so it is cleared before reuse.
        m_fix.clear();
        m_time.clear();
    }

    NmeaLog m_log;
    std::string m_fix;
    std::string m_time;
};

} // namespace

NmeaLog SplitNmeaLog(std::string_view text)
{
    FixSplitter splitter;
    while (!text.empty()) {
        // Either character ends a line; the empty line between "\r" and "\n" is ignored by AddLine
        // and not counted as skipped.
        std::size_t end = text.find_first_of("\r\n");
        splitter.AddLine(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return splitter.Finish();
}

bool ReadNmeaLog(const std::string& hostPath, NmeaLog& log, std::string& error)
{
    // Non-blocking so that naming a FIFO cannot hang the console.
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + hostPath + ": " + std::strerror(errno);
        return false;
    }
    struct stat st { };
    // Checks the opened descriptor and not the path, so the file checked is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = hostPath + " is not a file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > kNmeaMaxLogBytes) {
        ::close(fd);
        error
            = hostPath + " is too large for a log (over " + std::to_string(kNmeaMaxLogBytes >> 20) + " MiB)";
        return false;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The message is built before close, which may change errno.
            error = "cannot read " + hostPath + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // If the file shrank after fstat, the unread tail of zero bytes is cut off.
    text.resize(got);
    log = SplitNmeaLog(text);
    if (log.fixes.empty()) {
        error = "no NMEA sentences in " + hostPath;
        return false;
    }
    return true;
}

} // namespace tiv
