// The TacLex_* exports: each checks its slot, calls the library's state and lets no exception
// out (a failure answers 0, -1, "" or false).
#include "TacLex.h"
#include "TacLexLibrary.h"

using taclex::TacLexLibrary;

namespace {

TacLexLibrary& Library()
{
    return TacLexLibrary::Instance();
}

// An exception must not cross the C boundary, so whatever is thrown becomes the failure value.
// Result is deduced from that argument, and the call's result is converted to it. Changes made
// before the throw are not undone.
template <typename Result, typename Call> Result Guard(Result failure, Call call)
{
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

// With no result to return, a failure here stays unknown to the caller.
template <typename Call> void GuardVoid(Call call)
{
    try {
        call();
    } catch (...) {
    }
}

// The catalogue is freed when the last open slot is deleted, so the pointer is asked for on each
// call and never kept. Without a catalogue the answer is "".
template <typename Call> CString FromCatalogue(Call call)
{
    return Guard(CString(), [&] {
        const taclex::DicCatalogue* catalogue = Library().Catalogue();
        return catalogue ? call(*catalogue) : CString();
    });
}

} // namespace

extern "C" {

// The lambda may capture the parameters by reference because Guard runs it before this function
// returns.
TACLEX_API int TacLex_init(int slot, CString folder, int dicNo, int width)
{
    return Guard(0, [&] { return Library().Init(slot, folder, dicNo, width); });
}

TACLEX_API void TacLex_delete(int slot)
{
    GuardVoid([&] { Library().Delete(slot); });
}

TACLEX_API void TacLex_set_dicpath(CString folder)
{
    GuardVoid([&] { Library().SetDicPath(folder); });
}

TACLEX_API CString TacLex_dicfilename(int dicNo)
{
    return FromCatalogue([&](const taclex::DicCatalogue& c) { return c.DicFileName(dicNo); });
}

TACLEX_API CString TacLex_getmeibo(int dicNo)
{
    return FromCatalogue([&](const taclex::DicCatalogue& c) { return c.ExplanationBookPath(dicNo); });
}

TACLEX_API CString TacLex_dicprompt(int dicNo)
{
    return FromCatalogue([&](const taclex::DicCatalogue& c) { return c.Prompt(dicNo); });
}

TACLEX_API CString TacLex_dicdefaultword(int dicNo)
{
    return FromCatalogue([&](const taclex::DicCatalogue& c) { return c.DefaultWord(dicNo); });
}

TACLEX_API CString TacLex_dicmenustring(int dicNo)
{
    return FromCatalogue([&](const taclex::DicCatalogue& c) { return c.MenuTitle(dicNo); });
}

// Failure is -1 and not 0, because 0 already means that the word left no search key.
TACLEX_API int TacLex_DisplayWord(int slot, CString word)
{
    return Guard(-1, [&] {
        taclex::DicIndex* index = Library().OpenSlot(slot);
        return index ? index->DisplayWord(word) : -1;
    });
}

TACLEX_API int TacLex_content_in(int slot, int code)
{
    return Guard(0, [&] {
        // Slot and not OpenSlot: an occupied slot answers 1 even if its file did not open, and
        // also when the code moves nothing.
        taclex::DicIndex* index = Library().Slot(slot);
        if (!index) return 0;
        index->ContentIn(code);
        return 1;
    });
}

TACLEX_API int TacLex_Displaysize(int slot, int width)
{
    return Guard(-1, [&] {
        // The width belongs to the slot and not to the file, so it can be read or set even when
        // the file did not open.
        taclex::DicIndex* index = Library().Slot(slot);
        return index ? index->DisplaySize(width) : -1;
    });
}

TACLEX_API int TacLex_DicSerial(int slot)
{
    return Guard(-1, [&] {
        // The number is read through index->file, so the slot has to come from OpenSlot.
        taclex::DicIndex* index = Library().OpenSlot(slot);
        return index ? index->file->Serial() : -1;
    });
}

TACLEX_API CString TacLex_DisplayString(int slot, int command)
{
    return Guard(CString(), [&] {
        taclex::DicIndex* index = Library().OpenSlot(slot);
        return index ? index->DisplayString(command) : CString();
    });
}

TACLEX_API CString TacLex_SearchOnArrow(int slot, int request, int from, int to)
{
    return Guard(CString(), [&] {
        taclex::DicIndex* index = Library().OpenSlot(slot);
        return index ? index->SearchOnArrow(request, from, to) : CString();
    });
}

TACLEX_API bool TacLex_GetUEB(void)
{
    return Library().Ueb();
}

TACLEX_API void TacLex_SetUEB(bool ueb)
{
    Library().SetUeb(ueb);
}

TACLEX_API int TacLex_HistInit(int capacity)
{
    return Guard(0, [&] { return Library().HistInit(capacity); });
}

// A history holds at least one entry after a push, since its capacity is at least 1, so 0 can only
// mean failure.
TACLEX_API int TacLex_HistPush(int dicNo, CString word)
{
    return Guard(0, [&] { return Library().HistPush(dicNo, word); });
}

// Right after a push or a load this gives -1, because the selection then rests behind the newest
// entry; TacLex_HistEnablepop has to select one first.
TACLEX_API int TacLex_HistPopdic(void)
{
    return Guard(-1, [&] {
        CTacLex_History* history = Library().History();
        return history ? history->popdic() : -1;
    });
}

TACLEX_API CString TacLex_HistPopword(void)
{
    return Guard(CString(), [&] {
        CTacLex_History* history = Library().History();
        return history ? history->popword() : CString();
    });
}

// After three pushes the position is 3, equal to the count. Direction -1 moves it to 2, the newest
// entry, and two more calls reach 0, where a further one gives false. Direction 1 stops at the
// newest entry and does not return to the resting place.
TACLEX_API bool TacLex_HistEnablepop(int direction)
{
    return Guard(false, [&] {
        CTacLex_History* history = Library().History();
        return history ? history->enablepop(direction) : false;
    });
}

// Takes a whole path, unlike TacLex_HistDeletefile, which takes a plain file name in the fixed
// folder.
TACLEX_API bool TacLex_HistSave(CString path)
{
    return Guard(false, [&] {
        CTacLex_History* history = Library().History();
        return history ? history->save(path) : false;
    });
}

// The history is saved before it is freed, and a failure to write is not reported; a caller who
// must know calls TacLex_HistSave first.
TACLEX_API void TacLex_HistDelete(void)
{
    GuardVoid([&] { Library().HistDelete(); });
}

TACLEX_API bool TacLex_HistDeletefile(CString fileName)
{
    return Guard(false, [&] { return Library().HistDeleteFile(fileName); });
}

} // extern "C"
