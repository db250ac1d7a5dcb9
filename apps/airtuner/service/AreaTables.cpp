/*
 * Holds the fixed tables of regions and prefectures and the searches over them. The central table
 * has one row for each prefecture, giving its region, its place within that region, the index of
 * its name, its area number and a coordinate pair. Callers mostly pass row numbers about: one
 * search turns a region into rows, others turn a name or an area number into a row, and a row
 * leads back to a name. A row, a place within a region and an area number are three different
 * counts and must not be mixed. Failed searches give -1, an empty string or an empty list.
 */
#include "AreaTables.h"

namespace airtuner {

namespace {

// Indexed by region number. The prefecture rows use 1 to 11; the first entry is the text for no
// selection.
constexpr const char16_t* kRegionNames[kRegionCount] = {
    u"選択無し",
    u"北海道",
    u"東北",
    u"関東",
    u"信越",
    u"北陸",
    u"東海",
    u"近畿",
    u"中国",
    u"四国",
    u"九州",
    u"沖縄",
};

// Indexed by the nameIndex of a row, not by area number: 東京都 is at 7 here, while its area number
// is 13. Moving a name means changing the nameIndex values to match.
constexpr const char16_t* kPrefectureNames[kPrefectureCount] = {
    u"北海道",
    u"青森県",
    u"岩手県",
    u"宮城県",
    u"秋田県",
    u"山形県",
    u"福島県",
    u"東京都",
    u"神奈川県",
    u"埼玉県",
    u"千葉県",
    u"茨城県",
    u"栃木県",
    u"群馬県",
    u"山梨県",
    u"新潟県",
    u"長野県",
    u"富山県",
    u"石川県",
    u"福井県",
    u"愛知県",
    u"岐阜県",
    u"静岡県",
    u"三重県",
    u"大阪府",
    u"兵庫県",
    u"京都府",
    u"滋賀県",
    u"奈良県",
    u"和歌山県",
    u"鳥取県",
    u"島根県",
    u"岡山県",
    u"広島県",
    u"山口県",
    u"徳島県",
    u"香川県",
    u"愛媛県",
    u"高知県",
    u"福岡県",
    u"佐賀県",
    u"長崎県",
    u"熊本県",
    u"大分県",
    u"宮崎県",
    u"鹿児島県",
    u"沖縄県",
};

// clang-format off
constexpr PrefectureRow kPrefectures[kPrefectureCount] = {
    { 1, 0, 0, 1, 43.06431078150564, 141.34686534534237 },
    { 2, 0, 1, 2, 40.824309774399204, 140.74007288366778 },
    { 2, 1, 2, 3, 39.703680837529994, 141.15226825253487 },
    { 2, 2, 3, 4, 38.268887405802644, 140.87185060853747 },
    { 2, 3, 4, 5, 39.71863189974039, 140.1023867557926 },
    { 2, 4, 5, 6, 38.24043956543176, 140.3632911538692 },
    { 2, 5, 6, 7, 37.75003084355149, 140.46769706477994 },
    { 3, 0, 7, 13, 35.68986564518177, 139.6916793762527 },
    { 3, 1, 8, 14, 35.44766469144736, 139.64246161630928 },
    { 3, 2, 9, 11, 35.85723199848148, 139.64902321213208 },
    { 3, 3, 10, 12, 35.60456430693274, 140.1232204650061 },
    { 3, 4, 11, 8, 36.34250801892987, 140.44627665557442 },
    { 3, 5, 12, 9, 36.56555933114514, 139.88350712228586 },
    { 3, 6, 13, 10, 36.391201611423455, 139.06087746953796 },
    { 3, 7, 14, 19, 35.664153775688845, 138.5684588426466 },
    { 4, 0, 15, 15, 37.902489305147164, 139.0232080080688 },
    { 4, 1, 16, 20, 36.651283422071074, 138.18090057489886 },
    { 5, 0, 17, 16, 36.695134795746405, 137.21132107838298 },
    { 5, 1, 18, 17, 36.59455232434614, 136.62566934772346 },
    { 5, 2, 19, 18, 36.065169891223405, 136.22170327307893 },
    { 6, 0, 20, 23, 35.18039349001247, 136.9065561377461 },
    { 6, 1, 21, 21, 35.391242716325124, 136.72214774377466 },
    { 6, 2, 22, 22, 34.97683905264116, 138.38304588963203 },
    { 6, 3, 23, 24, 34.73025968644738, 136.50866090978153 },
    { 7, 0, 24, 27, 34.68630211432942, 135.5197370631128 },
    { 7, 1, 25, 28, 34.691570674981676, 135.18334775733928 },
    { 7, 2, 26, 26, 35.02177535357367, 135.75570201898563 },
    { 7, 3, 27, 25, 35.00431719086421, 135.8684814566473 },
    { 7, 4, 28, 29, 34.68528069249476, 135.83283110796967 },
    { 7, 5, 29, 30, 34.22603318706606, 135.167197535088 },
    { 8, 0, 30, 31, 35.503882271143354, 134.23766889080346 },
    { 8, 1, 31, 32, 35.47234690785945, 133.0505189346309 },
    { 8, 2, 32, 33, 34.66167405644827, 133.93436986046223 },
    { 8, 3, 33, 34, 34.39641666459691, 132.45938957047704 },
    { 8, 4, 34, 35, 34.18570293608356, 131.47088136786817 },
    { 9, 0, 35, 36, 34.06593169002477, 134.55911340807623 },
    { 9, 1, 36, 37, 34.340135350165276, 134.04324362440676 },
    { 9, 2, 37, 38, 33.8417063550922, 132.7661526366887 },
    { 9, 3, 38, 39, 33.5596698830716, 133.53107709726882 },
    { 10, 0, 39, 40, 33.60644850372246, 130.41807047564023 },
    { 10, 1, 40, 41, 33.249412623525465, 130.2996217530404 },
    { 10, 2, 41, 42, 32.74494413824792, 129.8734803728286 },
    { 10, 3, 42, 43, 32.79017946528565, 130.74169818518746 },
    { 10, 4, 43, 44, 33.23813176296692, 131.61252123737665 },
    { 10, 5, 44, 45, 31.911020416495948, 131.4238750134363 },
    { 10, 6, 45, 46, 31.56019481679114, 130.5580160766132 },
    { 11, 0, 46, 47, 26.212508554959275, 127.68100025372864 },
};
// clang-format on

} // namespace

// The span refers to a constant table that lasts as long as the program, so callers may keep it.
std::span<const PrefectureRow> PrefectureTable()
{
    return kPrefectures;
}

CString RegionName(int region)
{
    return region >= 0 && region < kRegionCount ? CString(kRegionNames[region]) : CString();
}

// Goes from the row to the name through nameIndex, so the two tables need not share an order. Row
// 7 gives 東京都; a row outside the table, such as the -1 of a failed search, gives an empty string.
CString PrefectureName(int row)
{
    return row >= 0 && row < kPrefectureCount ? CString(kPrefectureNames[kPrefectures[row].nameIndex])
                                              : CString();
}

// Lists the table rows of a region in ascending order: region 3 gives 7 to 14, and kNoRegion gives
// all 47. A region that no row names gives an empty list.
std::vector<int> PrefectureRows(int region)
{
    std::vector<int> rows;
    for (int row = 0; row < kPrefectureCount; ++row)
        if (region == kNoRegion || kPrefectures[row].region == region) rows.push_back(row);
    return rows;
}

// The name must match in full, with its ending: 東京都 is found at row 7, 東京 is not found and gives
// -1.
int FindPrefectureRow(const CString& name)
{
    for (int row = 0; row < kPrefectureCount; ++row)
        if (name == kPrefectureNames[kPrefectures[row].nameIndex]) return row;
    return -1;
}

// Area 13 gives row 7. Area 0, which stands for no area, is in no row and gives -1.
int FindAreaRow(int areaNumber)
{
    for (int row = 0; row < kPrefectureCount; ++row)
        if (kPrefectures[row].areaNumber == areaNumber) return row;
    return -1;
}

// Converts a list position when the region changes, so that the same prefecture stays selected
// where the new list holds it. Under kNoRegion a position is a table row; under a region it is the
// place within that region. Going from kNoRegion to region 3 turns 8 into 1, and going back turns
// 1 into 8.
int KeepPrefecturePosition(int oldRegion, int newRegion, int position)
{
    // Returned as it is, without a range check.
    if (oldRegion == newRegion) return position;
    if (oldRegion == kNoRegion) {
        // The range is tested before the table is read, so a position of -1 falls back to the
        // first entry.
        const bool inNew
            = position >= 0 && position < kPrefectureCount && kPrefectures[position].region == newRegion;
        return inNew ? kPrefectures[position].indexInRegion : 0;
    }
    if (newRegion == kNoRegion) {
        for (int row = 0; row < kPrefectureCount; ++row)
            if (kPrefectures[row].region == oldRegion && kPrefectures[row].indexInRegion == position)
                return row;
        return 0;
    }
    // Two different regions have no prefecture in common, so the new list starts at its first
    // entry.
    return 0;
}

// The number is written without leading zeros and is not checked: 1 gives "JP1", 13 gives "JP13"
// and 0 gives "JP0".
CString AreaIdOf(int areaNumber)
{
    CString id;
    id.Format(u"JP%d", areaNumber);
    return id;
}

} // namespace airtuner
