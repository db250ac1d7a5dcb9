#include "mediaplayer.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include "codepage.h"
#include "tivdevice.h"
#include "winfile.h"

#if defined(__SANITIZE_ADDRESS__)
// libmpv and what it loads keep some allocations to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmpv.so\n";
}
#endif

namespace {

constexpr const char* kProtocol = "tivgrow";
constexpr auto kPollStep = std::chrono::milliseconds(20);

void RecordCall(const std::u16string& text)
{
    tiv::RecordDeviceEvent({ tiv::DeviceEvent::Media, text, u"", 0 });
}

// A file read as it grows: at its end a read waits for more, and gives the end only when
// nothing came for kMediaIdleMs (or the read is cancelled).
class GrowingFile {
public:
    explicit GrowingFile(int fd)
        : m_fd(fd)
    {
    }
    ~GrowingFile() { ::close(m_fd); }

    std::int64_t Read(char* buffer, std::uint64_t size)
    {
        const auto since = std::chrono::steady_clock::now();
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, size);
            if (got > 0) {
                m_atEnd = false;
                return got;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return -1;
            if (m_atEnd) return 0;
            std::unique_lock lock(m_mu);
            if (m_cancelled) return 0;
            if (std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(kMediaIdleMs)) {
                m_atEnd = true;
                return 0;
            }
            m_cv.wait_for(lock, kPollStep, [this] { return m_cancelled; });
        }
    }

    void Cancel()
    {
        std::lock_guard lock(m_mu);
        m_cancelled = true;
        m_cv.notify_all();
    }

private:
    int m_fd;
    bool m_atEnd = false; // the end was given and nothing came since
    std::mutex m_mu;
    std::condition_variable m_cv;
    bool m_cancelled = false;
};

// An ADTS frame header (or an ID3 tag before one) at the start of the file.
bool StartsAsAdts(const std::string& hostPath)
{
    unsigned char head[3] = {};
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got == 3 && std::memcmp(head, "ID3", 3) == 0) return true;
    return got >= 2 && head[0] == 0xFF && (head[1] & 0xF6) == 0xF0;
}

int OpenGrowingFile(void*, char* uri, mpv_stream_cb_info* info)
{
    const std::string prefix = std::string(kProtocol) + "://";
    if (std::strncmp(uri, prefix.c_str(), prefix.size()) != 0) return MPV_ERROR_LOADING_FAILED;
    const int fd = ::open(uri + prefix.size(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return MPV_ERROR_LOADING_FAILED;
    info->cookie = new GrowingFile(fd);
    info->read_fn = [](void* cookie, char* buffer, std::uint64_t size) {
        return static_cast<GrowingFile*>(cookie)->Read(buffer, size);
    };
    info->close_fn = [](void* cookie) { delete static_cast<GrowingFile*>(cookie); };
    info->cancel_fn = [](void* cookie) { static_cast<GrowingFile*>(cookie)->Cancel(); };
    return 0;
}

// Set once a player found no sound device: the players of the process say so once and play
// to nothing from then on.
std::atomic<bool> g_toldNoSound { false };

// The one place the sound output is chosen: none when TIV_AUDIO_OUTPUT is "null".
bool AudioMuted()
{
    const char* output = std::getenv("TIV_AUDIO_OUTPUT");
    return output && std::strcmp(output, "null") == 0;
}

} // namespace

struct CMediaPlayer::Engine {
    mpv_handle* mpv = nullptr;
    std::thread events;
    std::atomic<bool> quitting { false };
    const bool muted = AudioMuted();

    std::mutex mu;
    std::condition_variable changed;
    std::int64_t entry = -1; // the playlist entry mpv works on
    bool entryLoaded = false;
    bool entryEnded = false;
    bool hasFile = false; // a file is loaded and neither stopped nor ended
    bool playing = false;

    Engine()
    {
        mpv = mpv_create();
        if (!mpv) return;
        const std::pair<const char*, const char*> options[] = {
            { "config", "no" },
            { "terminal", "no" },
            { "load-scripts", "no" },
            { "ytdl", "no" },
            { "osc", "no" },
            { "load-osd-console", "no" }, // its on-screen text would set up fonts for nothing
            { "load-stats-overlay", "no" },
            { "load-auto-profiles", "no" },
            { "input-default-bindings", "no" },
            { "vid", "no" },
            { "sid", "no" },
            { "audio-display", "no" },
            { "demuxer", "lavf" },
            { "demuxer-lavf-analyzeduration", "0.1" },
            { "idle", "yes" },
            { "pause", "yes" },
            { "audio-fallback-to-null", "yes" },
            // The machine's sound server or card; nothing when neither is there.
            { "ao", muted || g_toldNoSound ? "null" : "pulse,alsa" },
        };
        for (const auto& [name, value] : options)
            if (*value) mpv_set_option_string(mpv, name, value);
        if (mpv_initialize(mpv) < 0 || mpv_stream_cb_add_ro(mpv, kProtocol, nullptr, &OpenGrowingFile) < 0) {
            mpv_terminate_destroy(mpv);
            mpv = nullptr;
            return;
        }
        mpv_observe_property(mpv, 0, "idle-active", MPV_FORMAT_FLAG);
        events = std::thread([this] { EventLoop(); });
    }

    ~Engine()
    {
        if (!mpv) return;
        quitting = true;
        mpv_wakeup(mpv);
        events.join();
        mpv_terminate_destroy(mpv);
    }

    void EventLoop()
    {
        while (!quitting) {
            const mpv_event* event = mpv_wait_event(mpv, -1);
            switch (event->event_id) {
            case MPV_EVENT_SHUTDOWN:
                return;
            case MPV_EVENT_START_FILE:
                OnStart(static_cast<const mpv_event_start_file*>(event->data)->playlist_entry_id);
                break;
            case MPV_EVENT_FILE_LOADED:
                OnLoaded();
                break;
            case MPV_EVENT_END_FILE:
                OnEnd(static_cast<const mpv_event_end_file*>(event->data)->playlist_entry_id);
                break;
            case MPV_EVENT_PROPERTY_CHANGE: {
                const auto* change = static_cast<const mpv_event_property*>(event->data);
                if (change->format == MPV_FORMAT_FLAG && std::strcmp(change->name, "idle-active") == 0)
                    OnIdle(*static_cast<const int*>(change->data) != 0);
                break;
            }
            case MPV_EVENT_AUDIO_RECONFIG:
                TellIfNoSound();
                break;
            default:
                break;
            }
        }
    }

    void OnStart(std::int64_t id)
    {
        std::lock_guard lock(mu);
        entry = id;
        entryLoaded = entryEnded = false;
        changed.notify_all();
    }

    void OnLoaded()
    {
        std::lock_guard lock(mu);
        entryLoaded = true;
        changed.notify_all();
    }

    // The file has been read and decoded; what is left plays out of the output's buffer.
    void OnEnd(std::int64_t id)
    {
        std::lock_guard lock(mu);
        if (id != entry) return;
        entryEnded = true;
        hasFile = false;
        changed.notify_all();
    }

    // mpv goes idle once the audio of an ended file has played out.
    void OnIdle(bool idle)
    {
        std::lock_guard lock(mu);
        if (!idle || !entryEnded) return;
        playing = false;
        changed.notify_all();
    }

    void TellIfNoSound()
    {
        if (muted || g_toldNoSound) return;
        char* output = mpv_get_property_string(mpv, "current-ao");
        const bool none = output && std::strcmp(output, "null") == 0;
        mpv_free(output);
        if (!none) return;
        mpv_set_property_string(mpv, "ao", "null"); // no more looking for a device
        if (!g_toldNoSound.exchange(true))
            tiv::RecordDeviceEvent(
                { tiv::DeviceEvent::Note, u"media: no sound device, playing without sound", u"", 0 });
    }

    bool HasAudioTrack()
    {
        std::int64_t count = 0;
        if (mpv_get_property(mpv, "track-list/count", MPV_FORMAT_INT64, &count) < 0) return false;
        for (std::int64_t i = 0; i < count; ++i) {
            const std::string name = "track-list/" + std::to_string(i) + "/type";
            char* type = mpv_get_property_string(mpv, name.c_str());
            const bool audio = type && std::strcmp(type, "audio") == 0;
            mpv_free(type);
            if (audio) return true;
        }
        return false;
    }

    // Loads the host file paused; the playlist entry, or -1.
    std::int64_t Load(const std::string& hostPath)
    {
        const std::string uri = std::string(kProtocol) + "://" + hostPath;
        const char* command[] = { "loadfile", uri.c_str(), "replace", nullptr };
        mpv_set_property_string(mpv, "pause", "yes");
        // An AAC stream is opened without probing, which would read to the end of a short
        // file that is still growing and take that end for the last.
        mpv_set_property_string(mpv, "demuxer-lavf-format", StartsAsAdts(hostPath) ? "aac" : "");
        mpv_node result {};
        if (mpv_command_ret(mpv, command, &result) < 0) return -1;
        std::int64_t id = -1;
        if (result.format == MPV_FORMAT_NODE_MAP)
            for (int i = 0; i < result.u.list->num; ++i)
                if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0
                    && result.u.list->values[i].format == MPV_FORMAT_INT64)
                    id = result.u.list->values[i].u.int64;
        mpv_free_node_contents(&result);
        return id;
    }

    void Stop()
    {
        const char* command[] = { "stop", nullptr };
        mpv_command(mpv, command);
        std::lock_guard lock(mu);
        hasFile = playing = false;
    }
};

CMediaPlayer::CMediaPlayer()
    : m_engine(std::make_unique<Engine>())
{
}

CMediaPlayer::~CMediaPlayer() = default;

void CMediaPlayer::SetWndHandle(HWND taskWnd, HWND localWnd)
{
    m_taskWnd = taskWnd;
    m_localWnd = localWnd;
}

HRESULT CMediaPlayer::hrLoadPlayFile(LPCWSTR path)
{
    const std::u16string devicePath = path ? path : u"";
    RecordCall(u"load " + devicePath);
    Engine& e = *m_engine;
    if (!e.mpv) return E_FAIL;
    e.Stop();
    const std::string host = ResolveDevicePath(devicePath);
    struct stat info { };
    if (devicePath.empty() || host.empty() || ::stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return E_FAIL;
    const std::int64_t id = e.Load(host);
    if (id < 0) return E_FAIL;
    bool loaded = false;
    {
        std::unique_lock lock(e.mu);
        e.changed.wait_for(lock, std::chrono::milliseconds(kMediaLoadWaitMs),
            [&] { return e.entry == id && (e.entryLoaded || e.entryEnded); });
        loaded = e.entry == id && e.entryLoaded && !e.entryEnded;
    }
    if (loaded && e.HasAudioTrack()) {
        std::lock_guard lock(e.mu);
        if (e.entry == id && !e.entryEnded) {
            e.hasFile = true;
            return S_OK;
        }
    }
    e.Stop();
    return E_FAIL;
}

HRESULT CMediaPlayer::hrPlay()
{
    RecordCall(u"play");
    Engine& e = *m_engine;
    if (!e.mpv) return E_FAIL;
    {
        std::lock_guard lock(e.mu);
        if (!e.hasFile) return E_FAIL;
        e.playing = true;
    }
    mpv_set_property_string(e.mpv, "pause", "no");
    return S_OK;
}

HRESULT CMediaPlayer::hrStop()
{
    RecordCall(u"stop");
    if (m_engine->mpv) m_engine->Stop();
    return S_OK;
}

HRESULT CMediaPlayer::hrSetVolume(long level)
{
    RecordCall(u"volume " + MbToWide(std::to_string(level), CP_UTF8));
    if (!m_engine->mpv) return S_OK;
    // mpv's volume is cubic: 100 is full, and v gives 60 log10(v / 100) decibels.
    const double decibels = static_cast<double>(level > 0 ? 0 : level < -10000 ? -10000 : level) / 100.0;
    double volume = 100.0 * std::pow(10.0, decibels / 60.0);
    mpv_set_property(m_engine->mpv, "volume", MPV_FORMAT_DOUBLE, &volume);
    return S_OK;
}

BOOL CMediaPlayer::boIsPlaying()
{
    std::lock_guard lock(m_engine->mu);
    return m_engine->playing ? TRUE : FALSE;
}

BOOL CMediaPlayer::boIsStopped()
{
    return boIsPlaying() ? FALSE : TRUE;
}
