// NavHost's engine calls: the maps folder fits the walker mode to the networks that open,
// the walker mode needs its network, map matching sets the engine's values; and every
// command answers bad arguments with its usage.
#include "NavHost.h"
#include "NavHostCommands.h"

#include "winfile.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A maps folder with only some of the sample town's networks.
CString PartOfTheTown(const std::string& name, const std::vector<std::string>& networks)
{
    const fs::path from = fs::path(DevicePathToHost(u"\\flashdisk\\maps\\routedata"));
    // Widens the name character by character, which is right for plain ASCII names alone.
    const std::u16string folder = u"\\flashdisk\\" + std::u16string(name.begin(), name.end());
    for (const std::string& network : networks) {
        const fs::path to = fs::path(DevicePathToHost(folder + u"\\routedata")) / network;
        fs::create_directories(to);
        // The target folder already exists, so the network's contents land directly in it. No
        // overwrite option is given, so copying over a file that is there throws; each call needs
        // a folder name of its own.
        fs::copy(from / network, to, fs::copy_options::recursive);
    }
    return CString(folder);
}

// One host moves through four folders, and each step starts from the mode the step before left.
// With both networks open the mode stays 0, with the walker network alone it becomes 2, and with
// the base network alone 1.
TEST(NavHostTest, MapsFolderFitsTheWalkerMode)
{
    CNavHost host;
    ASSERT_EQ(host.SetMapsFolder(u"\\flashdisk\\maps"), 0);
    EXPECT_EQ(host.MapsOpenFlags(), CNavHost::kBaseOpen | CNavHost::kWalkerOpen);
    EXPECT_EQ(host.WalkerMode(), 0);
    EXPECT_TRUE(host.Roads().IsBaseNetworkActive());
    EXPECT_EQ(host.Roads().GetRouteResultFile(), CString(u"\\flashdisk\\maps\\RouteResult.txt"));

    EXPECT_EQ(host.SetMapsFolder(PartOfTheTown("walkeronly", { "MRX" })), 0);
    EXPECT_EQ(host.MapsOpenFlags(), CNavHost::kWalkerOpen);
    EXPECT_EQ(host.WalkerMode(), 2);
    EXPECT_FALSE(host.Roads().IsBaseNetworkActive());
    // The 2 returned here is the refusal, not the mode; the next line shows the mode unchanged.
    EXPECT_EQ(host.SetWalkerMode(1), 2) << "the base network is not open";
    EXPECT_EQ(host.WalkerMode(), 2);

    EXPECT_EQ(host.SetMapsFolder(PartOfTheTown("baseonly", { "MRD" })), 0);
    EXPECT_EQ(host.MapsOpenFlags(), CNavHost::kBaseOpen);
    EXPECT_EQ(host.WalkerMode(), 1);
    EXPECT_TRUE(host.Roads().IsBaseNetworkActive());
    // The same refusal the other way round: mode 2 needs the walker network, which this folder
    // lacks.
    EXPECT_EQ(host.SetWalkerMode(2), 2);

    EXPECT_EQ(host.SetMapsFolder(u"\\flashdisk\\nothing"), 1);
    EXPECT_EQ(host.MapsOpenFlags(), 0);
    // With no network open even mode 0, which worked with both, is refused.
    EXPECT_EQ(host.SetWalkerMode(0), 2);
}

// Follows one value through the switches: the match radius starts at 10, goes to 30 when matching
// is switched on and stays there when it is switched off.
TEST(NavHostTest, MapMatchingSetsTheEngineValues)
{
    CNavHost host;
    ASSERT_EQ(host.SetMapsFolder(u"\\flashdisk\\maps"), 0);
    EXPECT_EQ(host.Roads().GetMatchRadius(), 10);
    EXPECT_EQ(host.SetMapMatching(1), 0);
    EXPECT_EQ(host.Roads().GetMatchRadius(), 30);
    EXPECT_EQ(host.MapMatching(), 1);
    EXPECT_EQ(host.SetMapMatching(0), 0);
    EXPECT_EQ(host.Roads().GetMatchRadius(), 30) << "switching off keeps the values";
    EXPECT_EQ(host.PointMatchMode(), 1);
    // Matching is off by now, yet the road angle setting still moves the point match mode from 1
    // to 2.
    host.SetMMUseRoadAngle(1);
    EXPECT_EQ(host.PointMatchMode(), 2);
}

TEST(NavHostTest, BadArgumentsGetTheUsage)
{
    CNavHost host;
    host.SetMapsFolder(u"\\flashdisk\\maps");
    // The rows cover missing and surplus words, text in place of numbers and values out of range,
    // such as latitude 95, radius -5 or a north limit of 35.7 below a south limit of 35.8.
    const std::pair<const char*, const char*> lines[] = {
        { "maps", "a b" },
        { "walker", "3" },
        { "walker", "" },
        { "mm", "yes" },
        { "angle", "" },
        { "match", "35.7 139.7" },
        { "match", "95 139.7 0" },
        { "match", "35.7 139.7 north" },
        { "near", "35.7" },
        { "project", "35.7 nan" },
        { "crossing", "533945 13" },
        { "crossing", "533945 x 7" },
        { "addr", "" },
        { "addr", "here 35.7" },
        { "addr", "full" },
        { "addr", "levels 1,2,3,4,5,6,7" },
        { "addr", "next 1,2,3,4,5,6" },
        { "spot", "near 35.7 139.7" },
        { "spot", "near 35.7 139.7 -5" },
        { "spot", "near 35.7 139.7 100 4 x" },
        { "spot", "word" },
        { "spot", "" },
        { "route", "35.7 139.7" },
        { "route", "35.7 139.7 35.8" },
        { "route", "35.7 139.7 35.8 east" },
        { "roads", "35.7 35.8 139.8 139.7" },
        { "roads", "35.8 35.7 139.8" },
        { "guide", "35.7 139.7" },
        { "next", "now" },
        { "dest", "now" },
        { "list", "all" },
        { "cross", "35.7 139.7" },
        { "cross", "35.7 139.7 90 ahead" },
    };
    for (const auto& [name, args] : lines) {
        const CommandLines answer = RunNavHostCommand(host, name, args);
        // Stops the test on a wrong line count, since answer[0] is read next and an empty answer
        // has no such element.
        ASSERT_EQ(answer.size(), 1u) << name << " " << args;
        EXPECT_EQ(answer[0].rfind("usage: ", 0), 0u) << name << " " << args << ": " << answer[0];
    }
    // An unknown command answers with no lines at all, which sets it apart from a known one with
    // bad arguments.
    EXPECT_TRUE(RunNavHostCommand(host, "press", "12").empty()) << "not one of the host's";
    // Has to be changed whenever a command is added to the host or taken away.
    EXPECT_EQ(NavHostCommandNames().size(), 18u);
}

} // namespace
