/*
 * Keeps a chain of open dictionaries in which a session owns the one below it and uses the engine
 * slot one lower in number than that one's. Opening, lookups and content steps walk to the end of
 * the chain, while the folder, title path and settings file start from the session they are called
 * on. A constructor sets the folder and key map before it opens the dictionary. An open status of
 * 1 means success, and the default word and prompt are refreshed only then.
 */
#include "DicSession.h"

#include <new>

#include "DicSettings.h"
#include "TacLex.h"
#include "winfile.h"

namespace {

// Position n is the letter of dictionary n; position 0 selects nothing.
constexpr const char16_t* kKeyMap = uR"( AEJ1KMNXRB234[CGDFUIST0<LQ>O]5P\YZ)";
constexpr int kLastDictionary = 34;

} // namespace

DicSession::DicSession(int displaySize)
{
    ReadSettings();
    Init(displaySize, m_folder);
    Open(m_dictionaryNumber);
}

DicSession::DicSession(int slot, int dictionaryNumber, int displaySize, const CString& folder)
    : m_slot(slot)
{
    Init(displaySize, folder);
    Open(dictionaryNumber);
}

void DicSession::Init(int displaySize, const CString& folder)
{
    m_displaySize = displaySize;
    // The first constructor passes m_folder itself; the conditional builds a temporary copy, so
    // the assignment is harmless. An empty folder from the settings becomes the default here.
    m_folder = folder.IsEmpty() ? CString(kDefaultFolder) : folder;
    m_keyMap = kKeyMap;
}

DicSession::~DicSession()
{
    // Slots are deleted from the deepest up. Without this reset the nested session would be
    // destroyed after the body, when this slot was already gone.
    m_nested.reset();
    TacLex_delete(m_slot);
}

DicSession& DicSession::Innermost()
{
    DicSession* session = this;
    while (session->m_nested)
        session = session->m_nested.get();
    return *session;
}

const DicSession& DicSession::Innermost() const
{
    return const_cast<DicSession*>(this)->Innermost();
}

DicSession* DicSession::ParentOfInnermost()
{
    if (!m_nested) return nullptr;
    DicSession* parent = this;
    while (parent->m_nested->m_nested)
        parent = parent->m_nested.get();
    return parent;
}

int DicSession::Open(int dictionaryNumber)
{
    DicSession& s = Innermost();
    if (s.m_openStatus == 1) TacLex_delete(s.m_slot);
    // The number is recorded even when the engine then fails, so Reopen tries the same dictionary
    // again.
    s.m_dictionaryNumber = dictionaryNumber;
    s.m_openStatus
        = static_cast<unsigned char>(TacLex_init(s.m_slot, s.m_folder, dictionaryNumber, s.m_displaySize));
    if (s.m_openStatus == 1) {
        s.m_defaultWord = TacLex_dicdefaultword(dictionaryNumber);
        s.m_prompt = TacLex_dicprompt(dictionaryNumber);
    }
    return s.m_openStatus;
}

int DicSession::Reopen()
{
    return Open(DictionaryNumber());
}

int DicSession::StepContent(int code)
{
    return TacLex_content_in(Slot(), code);
}

int DicSession::SetEngineDisplaySize(int cells)
{
    // Leaves m_displaySize alone, which nested sessions inherit; SetDisplaySize changes both along
    // the chain.
    return TacLex_Displaysize(Slot(), cells);
}

int DicSession::DisplayWord(const CString& word)
{
    return TacLex_DisplayWord(Slot(), word);
}

CString DicSession::DisplayString(int code)
{
    return TacLex_DisplayString(Slot(), code);
}

CString DicSession::SearchOnArrow(int code, int from, int to)
{
    return TacLex_SearchOnArrow(Slot(), code, from, to);
}

int DicSession::OpenNested(int dictionaryNumber)
{
    DicSession& inner = Innermost();
    try {
        inner.m_nested = std::make_unique<DicSession>(
            inner.m_slot + 1, dictionaryNumber, inner.m_displaySize, inner.m_folder);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The constructor reports a failed open through the status, so such a session is dropped and
    // the chain keeps its old end.
    if (inner.m_nested->m_openStatus == 1) return 1;
    inner.m_nested.reset();
    return 0;
}

int DicSession::CloseNested()
{
    m_nested.reset();
    return m_slot;
}

int DicSession::CloseInnermost()
{
    if (DicSession* parent = ParentOfInnermost()) {
        parent->m_nested.reset();
        return parent->m_slot;
    }
    TacLex_delete(m_slot);
    // Status 0 keeps a later Open from deleting the slot again.
    m_openStatus = 0;
    return m_slot;
}

void DicSession::SetDisplaySize(int cells)
{
    for (DicSession* s = this; s; s = s->m_nested.get()) {
        s->m_displaySize = cells;
        TacLex_Displaysize(s->m_slot, cells);
    }
}

void DicSession::SetFolder(const CString& path)
{
    for (DicSession* s = this; s; s = s->m_nested.get())
        s->m_folder = path;
}

CString DicSession::TitlePath() const
{
    CString path = m_prompt;
    for (const DicSession* s = m_nested.get(); s; s = s->m_nested.get())
        path += kTitleSeparator + s->m_prompt;
    return path;
}

CString DicSession::MenuTitle(int dictionaryNumber)
{
    return TacLex_dicmenustring(dictionaryNumber);
}

CString DicSession::ExplanatoryBook(int dictionaryNumber)
{
    return TacLex_getmeibo(dictionaryNumber);
}

int DicSession::DictionaryForLetter(char16_t letter) const
{
    // Lower case drops by 32 to match the map: 'k' is 107, becomes 75, 'K', and stands at position
    // 5. A letter that is not found gives -1 and fails the n < 1 test, as position 0 does.
    if (letter > 95) letter = static_cast<char16_t>(letter - 32);
    int n = m_keyMap.Find(letter);
    if (n < 1 || n > kLastDictionary || MenuTitle(n).IsEmpty()) return kNoDictionary;
    return n;
}

int DicSession::JumpDictionary(const CString& text) const
{
    CString trimmed = text;
    trimmed.Trim();
    // The length test comes first so that the third character exists; text after that letter is
    // ignored.
    if (trimmed.GetLength() <= 2 || trimmed[0] != u'_' || trimmed[1] != u'_') return kNoDictionary;
    return DictionaryForLetter(trimmed[2]);
}

int DicSession::WriteSettings()
{
    CreateDirectoryW(u"\\flashdisk\\database", nullptr);
    // These are this session's own fields, so a jump to a nested dictionary does not change what
    // is saved.
    std::string text = sample::FormatDicSettings(m_folder, m_dictionaryNumber, TacLex_GetUEB());
    return ReplaceDeviceFile(sample::kDicSettingsPath, text) ? 1 : 0;
}

int DicSession::ReadSettings()
{
    std::string text;
    if (!ReadDeviceFile(sample::kDicSettingsPath, text)) {
        m_folder = kDefaultFolder;
        m_dictionaryNumber = 1;
        return 0;
    }
    sample::DicSettings settings = sample::ParseDicSettings(text);
    m_folder = settings.folder;
    m_dictionaryNumber = settings.dictionaryNumber;
    if (settings.ueb) TacLex_SetUEB(*settings.ueb);
    return 1;
}
