// The ten PFDLL_* exports: each calls the one state object and keeps every exception
// inside the library.
#include "PoiFinder.h"

#include "PoiFinderApp.h"
#include "tivexport.h"

static_assert(sizeof(PoiResult) == 168, "PoiResult is 168 bytes on the device");

using tiv::GuardedExport;

namespace {

// Made at the first call, after the platform's own statics it relies on, so that it is
// flushed before them when the library unloads.
poifinder::CPoiFinder& App()
{
    static poifinder::CPoiFinder app;
    return app;
}

} // namespace

void PFDLL_SetDatabaseFolder(const char16_t* base)
{
    GuardedExport(0, [&] {
        App().SetDatabaseFolder(base);
        return 0;
    });
}

int PFDLL_ClearFilter(void)
{
    return GuardedExport(0, [] { return App().ClearFilter(); });
}

void PFDLL_SetCircleArea(int latitude, int longitude, int radius)
{
    GuardedExport(0, [&] {
        App().SetCircleArea(latitude, longitude, radius);
        return 0;
    });
}

int PFDLL_SetCategoryCode(const int* codes, int count)
{
    return GuardedExport(0, [&] { return App().SetCategoryCode(codes, count); });
}

void PFDLL_SetKeyword(const char16_t* word)
{
    GuardedExport(0, [&] {
        App().SetKeyword(word);
        return 0;
    });
}

void PFDLL_SetLimitCount(int count)
{
    GuardedExport(0, [&] {
        App().SetLimitCount(count);
        return 0;
    });
}

void PFDLL_SetMaxBufferSize(unsigned long bytes)
{
    GuardedExport(0, [&] {
        App().SetMaxBufferSize(bytes);
        return 0;
    });
}

int PFDLL_Search(void)
{
    return GuardedExport(-1, [] { return App().Search(); });
}

int PFDLL_GetResult(int index, int* latitude, int* longitude, char16_t* name)
{
    return GuardedExport(0, [&] { return App().GetResult(index, latitude, longitude, name); });
}

void PFDLL_Flush(void)
{
    GuardedExport(0, [] {
        App().Flush();
        return 0;
    });
}
