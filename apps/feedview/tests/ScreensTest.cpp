// The screens by keys: the registered feeds, a feed's headlines and summaries, the hand-off
// of a headline to the browser, deleting, and the focus cycles with their skips.
#include "FeedViewTestSupport.h"

namespace {

using namespace feedviewtest;

class Screens : public FeedViewTest { };

TEST_F(Screens, Explore)
{
    Register({ { "見本 ニュース", "/feedview/news.xml" }, { "技術", "/feedview/tech.xml" } });
    Start();
    for (auto& l : ConsoleLines()) printf("%s\n", l.c_str());
    for (auto& l : After("sp+4")) printf("0 %s\n", l.c_str());
    for (auto& l : After("ent")) printf("A %s\n", l.c_str());
    for (auto& l : After("sp+4-5")) printf("B %s\n", l.c_str());
    for (auto& l : After("sp+1-2")) printf("C %s\n", l.c_str());
    for (auto& l : After("ent")) printf("D %s\n", l.c_str());
    for (auto& l : After("sp+4-5")) printf("D2 %s\n", l.c_str());
    for (auto& l : After("sp+4-5")) printf("D3 %s\n", l.c_str());
    for (auto& l : After("ent")) printf("D4 %s\n", l.c_str());
    for (auto& l : After("sp+1-5")) printf("E %s\n", l.c_str());
    for (auto& l : After("sp+4")) printf("E1 %s\n", l.c_str());
    for (auto& l : After("sp+1-4-5")) printf("F %s\n", l.c_str());
    for (auto& l : After("1-3-4-5-6")) printf("G %s\n", l.c_str());
    CloseProgram();
    printf("%s\n", ListText().c_str());
}

} // namespace
