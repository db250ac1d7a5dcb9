// The fixed words and the records of the searches: the lists built from the tables, the
// lookups at their bounds, the link kind names, and the records' start values.
#include "Vocabulary.h"
#include "MainFrame.h"
#include "PlaceRecords.h"

#include "tivtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Takes the text through str(), so that a failed comparison prints readable UTF-8 beside the
// expected literal.
std::string Utf8(const CString& text)
{
    return tiv::test::Utf8(text.str());
}

// The prefectures of a region as the prefecture list shows them.
Texts PrefecturesOf(int region)
{
    Texts names;
    // Region 0 takes every record whatever its region, the others only their own. The names keep
    // the table's order, which the position check in the test below depends on.
    for (const PrefectureRegion& record : PrefectureRegions)
        if (region == 0 || record.region == region)
            names.push_back(tiv::test::Utf8(PrefectureNames[record.prefecture]));
    return names;
}

// The place types of a group as the place-type list adds them: until the first empty label.
Texts PlaceTypesOf(int group)
{
    Texts labels;
    // Relies on the lookup giving empty text past a group's end, since nothing else stops the
    // loop. A group without types ends at index 0 and gives an empty list.
    for (int i = 0; !GetGooglePlaceTypeLabel(group, i).IsEmpty(); ++i)
        labels.push_back(Utf8(GetGooglePlaceTypeLabel(group, i)));
    return labels;
}

TEST(Vocabulary, ListsBuiltFromTheTables)
{
    EXPECT_EQ(PrefecturesOf(4), (Texts { "新潟県", "長野県" }));
    // The 47 prefectures and the entry for no choice, which stands first.
    EXPECT_EQ(PrefecturesOf(0).size(), 48u);
    EXPECT_EQ(PrefecturesOf(0).front(), "選択無し");
    EXPECT_EQ(PrefecturesOf(11), Texts { "沖縄県" });
    // Record i belongs to prefecture i, and its position is the index within its region's own
    // list. In region 4, 新潟県 is at 0 and 長野県 at 1. A position outside the list makes at() throw,
    // which fails the test.
    for (int i = 0; i < kPrefectureCount; ++i) {
        const PrefectureRegion& record = PrefectureRegions[i];
        EXPECT_EQ(record.prefecture, i);
        EXPECT_EQ(PrefecturesOf(record.region).at(record.position), tiv::test::Utf8(PrefectureNames[i])) << i;
    }
    EXPECT_EQ(PlaceTypesOf(5), (Texts { "学校", "大学" }));
    EXPECT_EQ(PlaceTypesOf(11).back(), "カジノ");
    EXPECT_TRUE(PlaceTypesOf(0).empty()) << "the group of all types offers none";
    EXPECT_EQ(tiv::test::Utf8(AddressLevelLabels[5]), "枝番地:");
    EXPECT_EQ(tiv::test::Utf8(FacilityCategoryNames[8]), "登録したランドマーク");
    // North at 0 and south at 8 fix half a turn as eight steps of the table.
    EXPECT_EQ(tiv::test::Utf8(CompassPointNames[0]), "北");
    EXPECT_EQ(tiv::test::Utf8(CompassPointNames[8]), "南");
}

TEST(Vocabulary, LookupsAtTheirBounds)
{
    // The lookups run while the table is being built, so all of them are done before the first
    // comparison.
    struct Case {
        const char* name;
        CString got;
        const char* expected;
    };
    // An index outside a table gives empty text on either side, for categories, groups and types
    // alike. Group 5 has the types 0 and 1, so 2 is the first index past its end, and 1000 shows
    // that the distance past it makes no difference.
    const Case cases[] = {
        { "first map-feature category", GetOsmCategoryName(0), "すべて" },
        { "last map-feature category", GetOsmCategoryName(16), "地名" },
        { "past the categories", GetOsmCategoryName(17), "" },
        { "before the categories", GetOsmCategoryName(-1), "" },
        { "all place types", GetGooglePlaceGroupName(0), "すべて" },
        { "last place group", GetGooglePlaceGroupName(11), "スポーツ・レジャー" },
        { "past the groups", GetGooglePlaceGroupName(12), "" },
        { "a type's label", GetGooglePlaceTypeLabel(7, 10), "ATM" },
        { "a type's code", GetGooglePlaceTypeCode(7, 10), "atm" },
        { "group 0", GetGooglePlaceTypeCode(0, 0), "" },
        { "group 12", GetGooglePlaceTypeLabel(12, 0), "" },
        { "the group's end", GetGooglePlaceTypeLabel(5, 2), "" },
        { "far past the group's end", GetGooglePlaceTypeCode(5, 1000), "" },
        { "a negative type", GetGooglePlaceTypeCode(5, -1), "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(c.got), c.expected) << c.name;
    // Each map-feature category's filters end with an empty entry; category 0 has one blank.
    EXPECT_EQ(tiv::test::Utf8(OsmCategoryTable[0][1]), " ");
    EXPECT_EQ(*OsmCategoryTable[0][2], u'\0');
    // Category 6 has its last filter at 8 and the empty entry directly behind it at 9.
    EXPECT_EQ(tiv::test::Utf8(OsmCategoryTable[6][8]), "[\"railway\"]");
    EXPECT_EQ(*OsmCategoryTable[6][9], u'\0');
}

TEST(Vocabulary, LinkKindNames)
{
    // In the names expected below, direction 1 is up, 2 is down and 0 adds nothing.
    struct Case {
        int code;
        int direction;
        const char* name;
    };
    // The direction is not always a suffix: stairs going up carry it in front. Codes between the
    // known ones, beyond them or negative give an empty name.
    const Case cases[] = {
        { 10300, 2, "エレベータ(下)" },
        { 10100, 1, "上り階段" },
        { 10004, 1, "歩道橋(上り)" },
        { 10010, 0, "乗換リンク" },
        { 10012, 0, "歩道" },
        { 10012, 2, "歩道(下り)" },
        { 10001, 1, "歩道(上り)" },
        { 20003, 0, "在来線改札（出口専用）" },
        { 20008, 0, "" },
        { 30002, 0, "歩道" },
        { 30004, 0, "" },
        { 9999, 0, "" },
        { 40001, 0, "" },
        { -10300, 0, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(CMainFrame::GetLinkKindName(c.code, c.direction)), c.name)
            << c.code << "/" << c.direction;
}

TEST(PlaceRecords, StartValues)
{
    // The fields get values other than their start values first, so that Clear has something to
    // undo.
    PlacePoint point;
    point.name = u"駅";
    point.latitude = 35;
    point.radarLevel = 2;
    point.landmarkIndex = 7;
    point.Clear();
    EXPECT_TRUE(point.name.IsEmpty());
    EXPECT_EQ(point.latitude, 0);
    EXPECT_EQ(point.radarLevel, 0);
    EXPECT_EQ(point.landmarkIndex, -1) << "not 0, which is a landmark";
    // Fresh records start at -1 as well, because 0 is already a valid index.
    EXPECT_EQ(LandmarkForm().landmarkId, -1);
    EXPECT_EQ(ResultLine().index, -1);
    EXPECT_EQ(SearchCondition().range, 0) << "no circle";
}

} // namespace
