/*
 * Holds what the controls share: loading resource text, checking incoming Japanese-input messages,
 * and sending speech, braille and beeps to the device. Speech and braille are recorded as device
 * events, while a beep goes as a synchronous message to the task window. The resource loader is
 * global, so a mutex guards both setting and reading it.
 */
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tivctrl.h"
#include "tivdevice.h"
#include "tivlifetime.h"

namespace tiv {

namespace {

std::mutex g_loaderMu;
auto& g_loader = tiv::Immortal<ResourceTextLoader>(); // controls may load texts during exit

} // namespace

void SetResourceTextLoader(ResourceTextLoader loader)
{
    std::lock_guard lock(g_loaderMu);
    g_loader = std::move(loader);
}

CString LoadResourceText(const CString& module, UINT id)
{
    ResourceTextLoader loader;
    {
        // Only the copy is made under the lock. The loader runs after release, so a slow loader
        // holds up nobody and one that calls SetResourceTextLoader does not deadlock.
        std::lock_guard lock(g_loaderMu);
        loader = g_loader;
    }
    if (loader) return loader(module, id);
    // The device's text modules, read as data.
    HMODULE h = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!h) return CString();
    CString text(LoadModuleText(h, id));
    FreeLibrary(h);
    return text;
}

const JPNDATA* JpnDataFrom(const COPYDATASTRUCT* cds)
{
    // The size check comes before the cast, so callers may read each JPNDATA field without
    // checking cbData again.
    if (!cds || cds->dwData != JPNDATA_COPYDATA_ID || !cds->lpData || cds->cbData < sizeof(JPNDATA))
        return nullptr;
    return static_cast<const JPNDATA*>(cds->lpData);
}

} // namespace tiv

BOOL CTivCtrlBase::Create(CWnd* parent, UINT id)
{
    m_parent = parent;
    m_id = id;
    return CreateEx(
        0, u"TivCtrl", u"", WS_CHILD, 0, 0, 0, 0, parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

void CTivCtrlBase::Speak(const CString& text)
{
    if (text.IsEmpty()) return;
    tiv::RecordDeviceEvent({ tiv::DeviceEvent::Speech, text.str(), {}, 0 });
}

void CTivCtrlBase::ShowBraille(const CString& text, int cursor)
{
    tiv::RecordDeviceEvent({ tiv::DeviceEvent::Braille, text.str(), {}, cursor < 0 ? -1 : cursor });
}

CString CTivCtrlBase::LabelPrefix() const
{
    // The label and the text after it stay one space apart: "Name" gives "Name ", while "Name "
    // and an empty label come back unchanged.
    if (m_label.IsEmpty() || m_label[m_label.GetLength() - 1] == u' ') return m_label;
    return m_label + u' ';
}

void CTivCtrlBase::Beep() const
{
    if (!m_taskWnd) return;
    auto request = std::make_unique<ShellBeepRequest>();
    std::char_traits<char16_t>::copy(
        request->text, kShellBeepText, std::char_traits<char16_t>::length(kShellBeepText));
    request->kind = kNullMessageBeep;
    COPYDATASTRUCT cds { TIV_COPYDATA_BEEP, sizeof(ShellBeepRequest), request.get() };
    ::SendMessageW(
        m_taskWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(m_localWnd), reinterpret_cast<LPARAM>(&cds));
}
