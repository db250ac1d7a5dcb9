// The 21 exports: each checks its pointers, calls the core and turns any exception into
// a result code.
#include "geodex2.h"

#include "AddressParse.h"
#include "EstabSearch.h"
#include "IndexSession.h"
#include "LevelSearch.h"
#include "PositionSearch.h"
#include "ResultLists.h"

#include <new>

// C linkage keeps the names unmangled for callers, and default visibility exports them even when
// the library is built with hidden symbols.
#define GEODEX_EXPORT extern "C" __attribute__((visibility("default")))

using namespace geodex;

namespace {

// The core throws nothing but std::bad_alloc.
template <class F> unsigned int Guard(Module module, F&& search)
{
    // An exception must not cross the C boundary, so whatever is thrown becomes the memory step's
    // code under the module of the export that was called.
    try {
        return search();
    } catch (...) {
        return MakeCode(module, kStepMemory, kReasonRead);
    }
}

// Code for a call without a result object or list to write to.
unsigned int NoTarget(Module module)
{
    return MakeCode(module, kStepArgument, kReasonRead);
}

} // namespace

GEODEX_EXPORT void geodexSetIndexDir(const char16_t* folder)
{
    // Copying the folder text can run out of memory. The handler then forgets the folder, which
    // allocates nothing, so later searches report a missing folder instead of using an old one.
    try {
        SetIndexFolder(folder);
    } catch (...) {
        SetIndexFolder(nullptr);
    }
}

GEODEX_EXPORT unsigned int geodexAddressSearch(double latitude, double longitude, GeodexResult* result)
{
    // The core writes through this pointer without testing it, so the check has to come before the
    // call.
    if (!result) return NoTarget(kModulePosition);
    return Guard(kModulePosition, [&] { return AddressSearch(latitude, longitude, result); });
}

GEODEX_EXPORT unsigned int geodexGetEstabByPos(double latitude, double longitude, GeodexResult* result)
{
    if (!result) return NoTarget(kModulePosition);
    return Guard(kModulePosition, [&] { return EstabByPos(latitude, longitude, result); });
}

GEODEX_EXPORT unsigned int geodexGetEstabsByPosAndRange(
    double latitude, double longitude, unsigned int range, GeodexResult3* list)
{
    if (!list) return NoTarget(kModulePosition);
    return Guard(kModulePosition, [&] { return EstabsByPosAndRange(latitude, longitude, range, list); });
}

GEODEX_EXPORT unsigned int geodexGetEstabByName(const char* name, GeodexResult3* list)
{
    if (!list) return NoTarget(kModuleEstabName);
    // A null name counts as an unknown one: success with nothing appended. It must be caught here
    // because a string_view cannot be built from a null char pointer.
    if (!name) return kSuccess;
    return Guard(kModuleEstabName, [&] { return EstabByName(name, list); });
}

GEODEX_EXPORT unsigned int geodexGetNextLevelAddr(const char* level1, const char* level2, const char* level3,
    const char* level4, const char* level5, GeodexResult2* list)
{
    if (!list) return NoTarget(kModuleLevel);
    // Null entries are passed on as they are; the first one marks the level whose names are
    // listed. With level1 and level2 given, the list receives level 3 names.
    const char* const levels[5] = { level1, level2, level3, level4, level5 };
    return Guard(kModuleLevel, [&] { return NextLevelAddr(levels, list); });
}

GEODEX_EXPORT unsigned int geodexGetPosByLevelAddr(const char* level1, const char* level2, const char* level3,
    const char* level4, const char* level5, const char* level6, GeodexResult* result)
{
    if (!result) return NoTarget(kModuleLevel);
    // All six names are needed here, and the core answers a null one with an error code.
    const char* const levels[6] = { level1, level2, level3, level4, level5, level6 };
    return Guard(kModuleLevel, [&] { return PosByLevelAddr(levels, result); });
}

GEODEX_EXPORT unsigned int geodexGetPosByFullAddr(const char* address, GeodexResult* result)
{
    if (!result) return NoTarget(kModuleLevel);
    // Unlike a null establishment name, a null address gives the not-found code, and the result is
    // left untouched.
    if (!address) return kNotFound;
    return Guard(kModuleLevel, [&] { return PosByFullAddr(address, result); });
}

GEODEX_EXPORT bool geodexIsError(unsigned int code)
{
    return IsErrorCode(code);
}

GEODEX_EXPORT GeodexErrorReason geodexGetErrorReason(unsigned int code)
{
    return ReasonOf(code);
}

GEODEX_EXPORT GeodexResult2* GeodexResult2Create(void)
{
    // The nothrow form returns null when memory runs out, so no exception reaches a C caller. The
    // list belongs to the caller until GeodexResult2Delete.
    return new (std::nothrow) GeodexResult2;
}

GEODEX_EXPORT GeodexResult3* GeodexResult3Create(void)
{
    return new (std::nothrow) GeodexResult3;
}

GEODEX_EXPORT void GeodexResult2Delete(GeodexResult2* list)
{
    // Null is allowed, as delete ignores it. Texts handed out by GeodexResult2GetAddress end with
    // the list.
    delete list;
}

GEODEX_EXPORT void GeodexResult3Delete(GeodexResult3* list)
{
    delete list;
}

GEODEX_EXPORT unsigned int GeodexResult2GetTotalNum(const GeodexResult2* list)
{
    // A null list counts as empty, so a loop up to the total runs zero times.
    return list ? list->Count() : 0;
}

GEODEX_EXPORT unsigned int GeodexResult3GetTotalNum(const GeodexResult3* list)
{
    return list ? list->Count() : 0;
}

GEODEX_EXPORT const char* GeodexResult2GetAddress(const GeodexResult2* list, unsigned int index)
{
    // Null stands for a missing list or item. Otherwise the pointer leads into the list's own
    // string, so the caller copies it if it must outlive the list and never frees it.
    const LevelNameItem* item = list ? list->At(index) : nullptr;
    return item ? item->text.c_str() : nullptr;
}

GEODEX_EXPORT const char* GeodexResult3GetAddress(const GeodexResult3* list, unsigned int index)
{
    const EstabItem* item = list ? list->At(index) : nullptr;
    return item ? item->address.c_str() : nullptr;
}

GEODEX_EXPORT const char* GeodexResult3GetName(const GeodexResult3* list, unsigned int index)
{
    const EstabItem* item = list ? list->At(index) : nullptr;
    return item ? item->name.c_str() : nullptr;
}

GEODEX_EXPORT double GeodexResult3GetLatitude(const GeodexResult3* list, unsigned int index)
{
    const EstabItem* item = list ? list->At(index) : nullptr;
    // 0.0 is also a valid coordinate, so callers tell a missing item by comparing the index with
    // GeodexResult3GetTotalNum.
    return item ? item->latitude : 0.0;
}

GEODEX_EXPORT double GeodexResult3GetLongitude(const GeodexResult3* list, unsigned int index)
{
    const EstabItem* item = list ? list->At(index) : nullptr;
    return item ? item->longitude : 0.0;
}
