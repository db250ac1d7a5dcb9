/*
 * Drives the page history through pushes and moves and checks where it stands after them. The
 * history is one list shared by the whole process, as no call takes a handle, so each test frees
 * it at the end to leave the next an empty one. Describe() turns the list into a single string, so
 * one comparison covers both the order of the nodes and which one is current.
 */
#include "PageHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The URLs from the first node to the last, with the current one in brackets.
std::string Describe()
{
    PageHistoryNode* node = HistoryCurrent();
    if (!node) return "";
    // Only the local pointer walks back to the first node; the current node stays where it is.
    while (node->back)
        node = node->back;
    std::string out;
    for (; node; node = node->forward) {
        std::string url = node->url ? node->url : "(null)";
        out += (out.empty() ? "" : " ") + (node == HistoryCurrent() ? "[" + url + "]" : url);
    }
    return out;
}

TEST(PageHistory, Moves)
{
    // The steps build on each other, so their order matters. A push from the middle drops the
    // nodes ahead: "[a] b c" and then push:d gives "a [d]".
    struct Step {
        const char* action; // push:URL, back, forward, null-push
        bool moved;
        const char* after;
    } steps[] = {
        { "back", false, "" },
        { "forward", false, "" },
        { "push:a", true, "[a]" },
        { "back", false, "[a]" },
        { "forward", false, "[a]" },
        { "push:b", true, "a [b]" },
        { "push:c", true, "a b [c]" },
        { "back", true, "a [b] c" },
        { "back", true, "[a] b c" },
        { "back", false, "[a] b c" },
        { "forward", true, "a [b] c" },
        { "back", true, "[a] b c" },
        { "push:d", true, "a [d]" },
        { "forward", false, "a [d]" },
        { "null-push", true, "a d [(null)]" },
    };
    for (const Step& step : steps) {
        std::string action = step.action;
        bool moved;
        // Anything but the three fixed words is taken as a push, with the URL after the five
        // characters of "push:".
        if (action == "back")
            moved = HistoryBack() != nullptr;
        else if (action == "forward")
            moved = HistoryForward() != nullptr;
        else if (action == "null-push")
            moved = HistoryPush(nullptr) == 1;
        else
            moved = HistoryPush(action.substr(5).c_str()) == 1;
        EXPECT_EQ(moved, step.moved) << action;
        EXPECT_EQ(Describe(), step.after) << action;
    }
    HtmlFreeHistory();
    EXPECT_EQ(HistoryCurrent(), nullptr);
    HtmlFreeHistory();
}

TEST(PageHistory, PositionsStayWithTheirNodes)
{
    HistoryPush("a");
    EXPECT_EQ(HistoryCurrent()->position, 0);
    // The positions 7 and 3 differ from each other and from the initial 0, so a value kept on the
    // wrong node shows.
    HistoryCurrent()->position = 7;
    HistoryPush("b");
    HistoryCurrent()->position = 3;
    EXPECT_EQ(HistoryBack()->position, 7);
    EXPECT_EQ(HistoryForward()->position, 3);
    HtmlFreeHistory();
}

} // namespace
