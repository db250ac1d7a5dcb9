/*
 * Checks that CListSelection takes the current row and its text from a list box, and that an empty
 * list overwrites what was held before.
 */
#include "ListSelection.h"

#include <gtest/gtest.h>

#include "tivctrl.h"

TEST(ListSelection, SavesRowAndText)
{
    CTivListboxCtrl list;
    CListSelection sel;
    EXPECT_EQ(sel.nIndex, 0);
    sel.strText = u"old";
    sel.SaveFrom(list); // empty list: nothing selected
    EXPECT_EQ(sel.nIndex, -1);
    EXPECT_TRUE(sel.strText.IsEmpty());

    list.AddString(u"one");
    list.AddString(u"two");
    list.SetCurSel(1);
    sel.SaveFrom(list);
    EXPECT_EQ(sel.nIndex, 1);
    EXPECT_EQ(sel.strText.str(), u"two");
}
