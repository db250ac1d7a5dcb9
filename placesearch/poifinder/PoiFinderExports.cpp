// The ten PFDLL_* exports: each calls the one state object and keeps every exception
// inside the library.
#include "PoiFinder.h"

#include "PoiFinderApp.h"

static_assert(sizeof(PoiResult) == 168, "PoiResult is 168 bytes on the device");

namespace {

// Made at the first call, after the platform's own statics it relies on.
poifinder::CPoiFinder& App()
{
    static poifinder::CPoiFinder app;
    return app;
}

template <class F> int Guard(int failure, F&& call)
{
    try {
        return call(App());
    } catch (...) {
        return failure;
    }
}

} // namespace

void PFDLL_SetDatabaseFolder(const char16_t* base)
{
    Guard(0, [&](poifinder::CPoiFinder& app) {
        app.SetDatabaseFolder(base);
        return 0;
    });
}

int PFDLL_ClearFilter(void)
{
    return Guard(0, [](poifinder::CPoiFinder& app) { return app.ClearFilter(); });
}

void PFDLL_SetCircleArea(int latitude, int longitude, int radius)
{
    Guard(0, [&](poifinder::CPoiFinder& app) {
        app.SetCircleArea(latitude, longitude, radius);
        return 0;
    });
}

int PFDLL_SetCategoryCode(const int* codes, int count)
{
    return Guard(0, [&](poifinder::CPoiFinder& app) { return app.SetCategoryCode(codes, count); });
}

void PFDLL_SetKeyword(const char16_t* word)
{
    Guard(0, [&](poifinder::CPoiFinder& app) {
        app.SetKeyword(word);
        return 0;
    });
}

void PFDLL_SetLimitCount(int count)
{
    Guard(0, [&](poifinder::CPoiFinder& app) {
        app.SetLimitCount(count);
        return 0;
    });
}

void PFDLL_SetMaxBufferSize(unsigned long bytes)
{
    Guard(0, [&](poifinder::CPoiFinder& app) {
        app.SetMaxBufferSize(bytes);
        return 0;
    });
}

int PFDLL_Search(void)
{
    return Guard(-1, [](poifinder::CPoiFinder& app) { return app.Search(); });
}

int PFDLL_GetResult(int index, int* latitude, int* longitude, char16_t* name)
{
    return Guard(
        0, [&](poifinder::CPoiFinder& app) { return app.GetResult(index, latitude, longitude, name); });
}

void PFDLL_Flush(void)
{
    Guard(0, [](poifinder::CPoiFinder& app) {
        app.Flush();
        return 0;
    });
}
