// The eleven pgmt_* exports: each calls the one library object and turns any exception into
// its error value.
#include "pgmtdll.h"

#include "BookLibrary.h"

#include <memory>

namespace {

// Returns the owning pointer by reference, so pgmt_init and pgmt_delete can replace or empty it,
// while Guard borrows the raw pointer for the length of one call. It is empty until pgmt_init
// first succeeds.
std::unique_ptr<BookLibrary>& Library()
{
    static std::unique_ptr<BookLibrary> library;
    return library;
}

// Runs the call on the library; 'failed' without a library or when the call throws.
template <class Result, class Call> Result Guard(Result failed, Call&& call)
{
    try {
        BookLibrary* library = Library().get();
        return library ? call(*library) : failed;
    } catch (...) {
        return failed;
    }
}

} // namespace

#define PGMT_EXPORT extern "C" __attribute__((visibility("default")))

PGMT_EXPORT int pgmt_init(void)
{
    try {
        // The old library goes before the new one is built, so the two never exist together. If
        // the construction throws, the pointer stays empty: the old books are gone, and the other
        // exports give their error values until a later pgmt_init succeeds.
        Library().reset();
        Library() = std::make_unique<BookLibrary>();
        return 1;
    } catch (...) {
        return 0;
    }
}

PGMT_EXPORT void pgmt_delete(void)
{
    // Resetting an empty pointer does nothing, so a second call, or one before pgmt_init, has no
    // effect.
    Library().reset();
}

PGMT_EXPORT int pgmt_loadnabfile(CString path)
{
    return Guard(-1, [&](BookLibrary& l) { return l.LoadNabFile(path); });
}

PGMT_EXPORT int pgmt_savenabfile(CString path)
{
    return Guard(0, [&](BookLibrary& l) { return l.SaveNabFile(path); });
}

PGMT_EXPORT int pgmt_loadfile(CString path, int code)
{
    return Guard(-1, [&](BookLibrary& l) { return l.LoadFile(path, code); });
}

PGMT_EXPORT int pgmt_savefile(CString path, int code)
{
    return Guard(0, [&](BookLibrary& l) { return l.SaveFile(path, code); });
}

PGMT_EXPORT CString pgmt_getline(int code)
{
    // The first argument also fixes the return type, since Guard deduces Result from it: CString
    // here, int for the numeric exports.
    return Guard(CString(), [&](BookLibrary& l) { return l.GetLine(code); });
}

PGMT_EXPORT int pgmt_getposition(int code, int)
{
    return Guard(-1, [&](BookLibrary& l) { return l.GetPosition(code); });
}

PGMT_EXPORT int pgmt_setposition(int value, int code)
{
    return Guard(-1, [&](BookLibrary& l) { return l.SetPosition(value, code); });
}

PGMT_EXPORT CString pgmt_editline(CString text, int value, int code)
{
    return Guard(CString(), [&](BookLibrary& l) { return l.EditLine(text, value, code); });
}

PGMT_EXPORT int pgmt_closebook(void)
{
    return Guard(0, [&](BookLibrary& l) { return l.CloseBook(); });
}
