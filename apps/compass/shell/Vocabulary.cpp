/*
 * Holds the fixed Japanese labels and search terms as constant tables, with three small functions
 * that turn a bearing or a road class into words. The arrays of the single search categories are
 * private to this file and are reached through OsmCategoryTable and PlaceTypeTable. Those tables
 * hold bare pointers without lengths, so a reader walks an array up to its end mark. A position in
 * a table is its meaning: inserting or reordering entries changes what an index kept elsewhere
 * refers to. EightPointName takes its index from EightPointIndex and looks it up in
 * CompassPointNames.
 */
#include "Vocabulary.h"

// The order follows the mask bits: a mask of 8 has bit 3 set, which is 交通 at index 3.
const char16_t* const FacilityCategoryNames[kFacilityCategoryCount] = { u"官公庁", u"ビジネス", u"宿泊",
    u"交通", u"学校", u"生活", u"レジャー", u"観光", u"登録したランドマーク" };

namespace {

// The filter is a single space, so the entry has a filter string that differs from the end mark.
constexpr const char16_t* kOsmCategory0[] = { u"すべて", u" ", u"" };
// Raw string literals keep the quotes of the filter syntax free of backslashes.
constexpr const char16_t* kOsmCategory1[] = {
    u"公的機関",
    uR"(["amenity"~"^townhall$|^courthouse$|^embassy$|^fire_station$|^police$"])",
    uR"(["building"="public"])",
    u"",
};
// The ~ operator searches for a pattern anywhere in the value, so ^ and $ are needed on every
// alternative: a bare pub would also match public_bookcase.
constexpr const char16_t* kOsmCategory2[] = {
    u"飲食店",
    uR"(["amenity"~"^bar$|^bbq$|^biergarten$|^cafe$|^drinking_water$|^fast_food$|^food_court$|^ice_cream$|^pub$|^restaurant$"])",
    u"",
};
// A key without a value matches whatever the value is, for instance shop=bakery as well as
// shop=books.
constexpr const char16_t* kOsmCategory3[] = {
    u"店舗",
    uR"(["shop"])",
    u"",
};
// The two filters must stay separate strings. Written together as one, they would ask for objects
// that carry both the building tag and the tourism tag.
constexpr const char16_t* kOsmCategory4[] = {
    u"宿泊施設",
    uR"(["building"="hotel"])",
    uR"(["tourism"~"^alpine_hut$|^apartment$|^camp_site$|^caravan_site$|^chalet$|^guest_house$|^hostel$|^hotel$|^motel$|^wilderness_hut$"])",
    u"",
};
// With its anchors, school does not take in music_school or driving_school, so those are listed on
// their own.
constexpr const char16_t* kOsmCategory5[] = {
    u"教育",
    uR"(["amenity"~"^college$|^kindergarten$|^library$|^school$|^music_school$|^driving_school$|^language_school$|^university$"])",
    uR"(["building"~"^school$|^university$"])",
    u"",
};
// Uses the three filter forms side by side: = for one value, ~ for a list of values, and the bare
// key for all values. The bare railway key therefore takes in tracks as well as stations.
constexpr const char16_t* kOsmCategory6[] = {
    u"交通",
    uR"(["amenity"~"^bicycle_parking$|^bicycle_rental$|^boat_sharing$|^bus_station$|^car_rental$|^charging_station$|^ferry_terminal$|^fuel$|^motorcycle_parking$|^parking$|^parking_entrance$|^taxi$"])",
    uR"(["aerialway"="station"])",
    uR"(["aeroway"="aerodrome"])",
    uR"(["building"~"^train_station$|^transportation$|^bridge$"])",
    uR"(["emergency"~"^ambulance_station$|^assembly_point$"])",
    uR"(["highway"~"^bus_stop$|^services$"])",
    uR"(["public_transport"])",
    uR"(["railway"])",
    u"",
};
// Hospitals are looked for under two keys, amenity and building, since a map object may carry
// either tag.
constexpr const char16_t* kOsmCategory7[] = {
    u"生活",
    uR"(["amenity"~"^atm$|^bank$|^bureau_de_change$|^clinic$|^dentist$|^doctors$|^hospital$|^nursing_home$|^pharmacy$|^social_facility$|^veterinary$|^crematorium$|^crypt$|^post_office$|^waste_transfer_station$|^internet_cafe$"])",
    uR"(["healthcare"="blood_donation"])",
    uR"(["building"~"^civic$|^hospital$"])",
    u"",
};
constexpr const char16_t* kOsmCategory8[] = {
    u"娯楽・芸術・文化",
    uR"(["amenity"~"^arts_centre$|^cinema$|^community_centre$|^planetarium$|^social_centre$|^studio$|^theatre$"])",
    uR"(["tourism"~"^artwork$|^gallery$|^museum$"])",
    u"",
};
constexpr const char16_t* kOsmCategory9[] = {
    u"製造・工房",
    uR"(["craft"])",
    u"",
};
constexpr const char16_t* kOsmCategory10[] = {
    u"オフィス",
    uR"(["office"])",
    u"",
};
constexpr const char16_t* kOsmCategory11[] = {
    u"宗教施設",
    uR"(["amenity"="place_of_worship"])",
    uR"(["building"~"^cathedral$|^chapel$|^church$|^mosque$|^temple$|^synagogue$|^shrine$"])",
    u"",
};
// The values of the tourism key are divided among categories 4, 8, 12 and 13, with no value in two
// of them. Keep it so when adding one, or a place would belong to two categories.
constexpr const char16_t* kOsmCategory12[] = {
    u"歴史・史跡",
    uR"(["historic"])",
    uR"(["tourism"="attraction"])",
    u"",
};
constexpr const char16_t* kOsmCategory13[] = {
    u"スポーツ・レジャー",
    uR"(["amenity"~"^dive_centre$|^dojo$"])",
    uR"(["building"="stadium"])",
    uR"(["leisure"])",
    uR"(["sport"])",
    uR"(["tourism"~"^aquarium$|^picnic_site$|^theme_park$|^zoo$|^information$|^viewpoint$"])",
    u"",
};
// The waterway values are divided between this category and the next. Without the anchors, stream
// here would also match stream_end, which belongs to category 15.
constexpr const char16_t* kOsmCategory14[] = {
    u"自然物",
    uR"(["natural"])",
    uR"(["waterway"~"^river$|^riverbank$|^stream$|^wadi$|^drystream$|^canal$|^drain$|^ditch$|^fairway$"])",
    u"",
};
// The power key is limited to plant; a bare key would also bring in lines, towers and poles.
constexpr const char16_t* kOsmCategory15[] = {
    u"人工物",
    uR"(["man_made"])",
    uR"(["military"])",
    uR"(["power"="plant"])",
    uR"(["waterway"~"^dock$|^boatyard$|^dam$|^weir$|^stream_end$|^waterfall$|^lock_gate$|^turning_point$|^water_point$|^fuel$"])",
    u"",
};
constexpr const char16_t* kOsmCategory16[] = {
    u"地名",
    uR"(["place"])",
    u"",
};

// The end mark is a pair with both strings empty, so this labelled entry does not end the list.
constexpr PlaceType kPlaceTypesAll[] = { { u"", u"すべて" }, { u"", u"" } };
constexpr PlaceType kPlaceTypes1[] = {
    { u"city_hall", u"市役所・町役場" },
    { u"local_government_office", u"地方行政施設" },
    { u"embassy", u"大使館" },
    { u"courthouse", u"裁判所" },
    { u"", u"" },
};
constexpr PlaceType kPlaceTypes2[] = {
    { u"restaurant", u"レストラン" },
    { u"cafe", u"カフェ" },
    { u"bar", u"バー" },
    { u"bakery", u"ベーカリー" },
    { u"meal_delivery", u"デリバリー" },
    { u"meal_takeaway", u"テイクアウト" },
    { u"night_club", u"ナイトクラブ" },
    { u"", u"" },
};
// Pharmacies are grouped with the shops here, while the map-feature tables have them in category
// 7.
constexpr PlaceType kPlaceTypes3[] = {
    { u"store", u"店" },
    { u"convenience_store", u"コンビニ" },
    { u"department_store", u"デパート・複合商業施設" },
    { u"shopping_mall", u"ショッピングモール" },
    { u"electronics_store", u"家電量販店" },
    { u"home_goods_store", u"日用品" },
    { u"pharmacy", u"薬局" },
    { u"liquor_store", u"酒店" },
    { u"clothing_store", u"服屋" },
    { u"shoe_store", u"靴屋" },
    { u"book_store", u"本屋" },
    { u"movie_rental", u"ビデオレンタル" },
    { u"car_dealer", u"カーディーラー" },
    { u"bicycle_store", u"自転車屋" },
    { u"florist", u"花屋" },
    { u"hardware_store", u"金物店" },
    { u"jewelry_store", u"宝石店" },
    { u"locksmith", u"鍵屋" },
    { u"furniture_store", u"家具屋" },
    { u"pet_store", u"ペットショップ" },
    { u"", u"" },
};
constexpr PlaceType kPlaceTypes4[] = {
    { u"lodging", u"ホテル" },
    { u"campground", u"キャンプ場" },
    { u"rv_park", u"RVパーク" },
    { u"", u"" },
};
constexpr PlaceType kPlaceTypes5[] = {
    { u"school", u"学校" },
    { u"university", u"大学" },
    { u"", u"" },
};
constexpr PlaceType kPlaceTypes6[] = {
    { u"train_station", u"駅" },
    { u"bus_station", u"バス停" },
    { u"transit_station", u"トランジット" },
    { u"subway_station", u"地下鉄駅" },
    { u"taxi_stand", u"タクシー乗り場" },
    { u"airport", u"空港" },
    { u"parking", u"パーキング" },
    { u"car_rental", u"レンタカー" },
    { u"gas_station", u"ガソリンスタンド" },
    { u"", u"" },
};
// Police and fire stations and libraries are in this group, whereas the map-feature tables put
// them under public bodies (1) and education (5). The two groupings cannot be translated entry by
// entry.
constexpr PlaceType kPlaceTypes7[] = {
    { u"police", u"警察署" },
    { u"fire_station", u"消防署" },
    { u"post_office", u"郵便局" },
    { u"hospital", u"病院" },
    { u"doctor", u"医院" },
    { u"dentist", u"歯医者" },
    { u"veterinary_care", u"動物病院" },
    { u"library", u"図書館" },
    { u"funeral_home", u"葬祭場" },
    { u"bank", u"銀行" },
    { u"atm", u"ATM" },
    { u"laundry", u"クリーニング店・コインランドリー" },
    { u"hair_care", u"美容室" },
    { u"physiotherapist", u"整体" },
    { u"beauty_salon", u"ビューティーサロン" },
    { u"real_estate_agency", u"不動産" },
    { u"travel_agency", u"旅行会社" },
    { u"moving_company", u"引越し" },
    { u"storage", u"貸し倉庫" },
    { u"car_repair", u"車の修理" },
    { u"car_wash", u"コイン洗車" },
    { u"electrician", u"電気系統" },
    { u"painter", u"塗装屋" },
    { u"plumber", u"配管工" },
    { u"roofing_contractor", u"瓦屋" },
    { u"", u"" },
};
constexpr PlaceType kPlaceTypes8[] = {
    { u"museum", u"博物館" },
    { u"art_gallery", u"アートギャラリー" },
    { u"movie_theater", u"映画館" },
    { u"", u"" },
};
constexpr PlaceType kPlaceTypes9[] = {
    { u"lawyer", u"法律事務所" },
    { u"accounting", u"会計・税理士事務所" },
    { u"insurance_agency", u"保険屋" },
    { u"", u"" },
};
// One label covers shrines and mosques, as both are looked for with the code mosque.
constexpr PlaceType kPlaceTypes10[] = {
    { u"church", u"教会" },
    { u"synagogue", u"ユダヤ教会" },
    { u"hindu_temple", u"ヒンドゥー教寺院" },
    { u"mosque", u"神社・モスク" },
    { u"cemetery", u"墓地" },
    { u"", u"" },
};
constexpr PlaceType kPlaceTypes11[] = {
    { u"gym", u"スポーツ施設" },
    { u"amusement_park", u"アミューズメント施設" },
    { u"bowling_alley", u"ボウリング場" },
    { u"stadium", u"スタジアム" },
    { u"aquarium", u"水族館" },
    { u"zoo", u"動物園" },
    { u"spa", u"温泉" },
    { u"park", u"公園" },
    { u"casino", u"カジノ" },
    { u"", u"" },
};

} // namespace

// The order must match the numbers in the array names. Raising kOsmCategoryCount without adding an
// array here compiles, but leaves a null pointer at the end; an array too many does not compile.
const char16_t* const* const OsmCategoryTable[kOsmCategoryCount]
    = { kOsmCategory0, kOsmCategory1, kOsmCategory2, kOsmCategory3, kOsmCategory4, kOsmCategory5,
          kOsmCategory6, kOsmCategory7, kOsmCategory8, kOsmCategory9, kOsmCategory10, kOsmCategory11,
          kOsmCategory12, kOsmCategory13, kOsmCategory14, kOsmCategory15, kOsmCategory16 };

// Runs parallel to PlaceTypeTable, so both change together. The numbers agree with the map-feature
// categories up to 8 and then part: オフィス is 9 here but 10 there, and スポーツ・レジャー is 11 here but 13
// there.
const char16_t* const PlaceTypeGroupNames[kPlaceTypeGroupCount]
    = { u"すべて", u"公的機関", u"飲食店", u"店舗", u"宿泊施設", u"教育", u"交通", u"生活",
          u"娯楽・芸術・文化", u"オフィス", u"宗教施設", u"スポーツ・レジャー" };

const PlaceType* const PlaceTypeTable[kPlaceTypeGroupCount]
    = { kPlaceTypesAll, kPlaceTypes1, kPlaceTypes2, kPlaceTypes3, kPlaceTypes4, kPlaceTypes5, kPlaceTypes6,
          kPlaceTypes7, kPlaceTypes8, kPlaceTypes9, kPlaceTypes10, kPlaceTypes11 };

const char16_t* const GenreLevelLabels[3] = { u"ジャンル1:", u"ジャンル2:", u"ジャンル3:" };

// Ends right after the equals sign, so the path follows directly; a further property after the
// path would need a semicolon first.
const char16_t* const LandmarkDbConnectionPrefix = u"Provider=Microsoft.SQLServer.OLEDB.CE.2.0; Data Source=";

// These indexes are the region values used in PrefectureRegions.
const char16_t* const RegionNames[kRegionCount] = { u"選択無し", u"北海道", u"東北", u"関東", u"信越",
    u"北陸", u"東海", u"近畿", u"中国", u"四国", u"九州", u"沖縄" };

// The prefectures of a region stand next to each other. This is not the order of the standard
// prefecture codes: 東京都 is 8 here, while its JIS code is 13.
const char16_t* const PrefectureNames[kPrefectureCount] = { u"選択無し", u"北海道", u"青森県", u"岩手県",
    u"宮城県", u"秋田県", u"山形県", u"福島県", u"東京都", u"神奈川県", u"埼玉県", u"千葉県", u"茨城県",
    u"栃木県", u"群馬県", u"山梨県", u"新潟県", u"長野県", u"富山県", u"石川県", u"福井県", u"愛知県",
    u"岐阜県", u"静岡県", u"三重県", u"大阪府", u"兵庫県", u"京都府", u"滋賀県", u"奈良県", u"和歌山県",
    u"鳥取県", u"島根県", u"岡山県", u"広島県", u"山口県", u"徳島県", u"香川県", u"愛媛県", u"高知県",
    u"福岡県", u"佐賀県", u"長崎県", u"熊本県", u"大分県", u"宮崎県", u"鹿児島県", u"沖縄県" };

// The row number equals the prefecture field, so a row can be found directly by prefecture. Row 19
// is { 5, 1, 19 }: 石川県, second in region 5 (北陸) after 富山県 at row 18. Within a region the position
// counts up from 0 without gaps, so the region's first row plus the position gives the prefecture:
// 18 + 1 = 19.
const PrefectureRegion PrefectureRegions[kPrefectureCount] = {
    { 0, 0, 0 },
    { 1, 0, 1 },
    { 2, 0, 2 },
    { 2, 1, 3 },
    { 2, 2, 4 },
    { 2, 3, 5 },
    { 2, 4, 6 },
    { 2, 5, 7 },
    { 3, 0, 8 },
    { 3, 1, 9 },
    { 3, 2, 10 },
    { 3, 3, 11 },
    { 3, 4, 12 },
    { 3, 5, 13 },
    { 3, 6, 14 },
    { 3, 7, 15 },
    { 4, 0, 16 },
    { 4, 1, 17 },
    { 5, 0, 18 },
    { 5, 1, 19 },
    { 5, 2, 20 },
    { 6, 0, 21 },
    { 6, 1, 22 },
    { 6, 2, 23 },
    { 6, 3, 24 },
    { 7, 0, 25 },
    { 7, 1, 26 },
    { 7, 2, 27 },
    { 7, 3, 28 },
    { 7, 4, 29 },
    { 7, 5, 30 },
    { 8, 0, 31 },
    { 8, 1, 32 },
    { 8, 2, 33 },
    { 8, 3, 34 },
    { 8, 4, 35 },
    { 9, 0, 36 },
    { 9, 1, 37 },
    { 9, 2, 38 },
    { 9, 3, 39 },
    { 10, 0, 40 },
    { 10, 1, 41 },
    { 10, 2, 42 },
    { 10, 3, 43 },
    { 10, 4, 44 },
    { 10, 5, 45 },
    { 10, 6, 46 },
    { 11, 0, 47 },
};

const char16_t* const AddressLevelLabels[6]
    = { u"都道府県:", u"市区町村:", u"町・大字:", u"丁目・あざ:", u"番地:", u"枝番地:" };

// The opposite direction is four entries on, modulo 8: 右前 at 1 and 左後ろ at 5.
const char16_t* const RelativeDirectionNames[8]
    = { u"前方", u"右前", u"右", u"右後ろ", u"後方", u"左後ろ", u"左", u"左前" };

// Neighbours are 22.5 degrees apart, so 東南東 at index 5 stands for 112.5 degrees.
const char16_t* const CompassPointNames[16] = { u"北", u"北北東", u"北東", u"東北東", u"東", u"東南東",
    u"南東", u"南南東", u"南", u"南南西", u"南西", u"西南西", u"西", u"西北西", u"北西", u"北北西" };

const char16_t* const CrossingKindNames[2] = { u"ジャンクション", u"交差点" };

const char16_t* const RoadClassNames[5] = { u"高速道路", u"都市高速", u"国道", u"主要県道", u"県道" };

// Each of the eight points covers 45 degrees centred on itself. The lower edge belongs to the
// point and the upper edge to the next: 2249 gives 0 (北), 2250 gives 2 (北東).
int EightPointIndex(int32_t bearing)
{
    // Counts steps of 11.25 degrees, adds 2 (half a sector) to round to the nearest point, halves
    // to a sixteen-point index and clears the lowest bit. For 4500: 4, 6, 3, then 2. For 33750:
    // 30, 32, 16, and the remainder makes it 0, north again. The added 16 and second remainder
    // bring a negative value into range: -4500 gives -2, then 14 (北西).
    return ((((bearing / 1125 + 2) / 2) & ~1) % 16 + 16) % 16;
}

// The index is an even number from 0 to 14, so the lookup stays inside the table.
const char16_t* EightPointName(int32_t bearing)
{
    return CompassPointNames[EightPointIndex(bearing)];
}

// The kind is used as an index unchecked, so the caller must keep it within 0 to 4.
CString RoadClassText(int kind, int number)
{
    CString text = RoadClassNames[kind];
    // Kind 4 with number 12 gives 県道12号; with number 0 it stays 県道.
    if (number > 0) text.AppendFormat(u"%d号", number);
    return text;
}

// The first index is the facility, the second the direction: [1][2] is 下り階段.
const char16_t* const WalkwayFacilityNames[7][3] = {
    { u"", u"", u"" },
    { u"階段", u"上り階段", u"下り階段" },
    { u"エスカレータ", u"上りエスカレータ", u"下りエスカレータ" },
    { u"エレベータ", u"エレベータ(上)", u"エレベータ(下)" },
    { u"スロープ", u"上りスロープ", u"下りスロープ" },
    { u"動く歩道", u"動く歩道(上り)", u"動く歩道(下り)" },
    { u"段差", u"上り段差", u"下り段差" },
};

// The words start at row 2; [4][1] is 歩道橋(上り).
const char16_t* const WalkwayKindNames[11][3] = {
    { u"", u"", u"" },
    { u"", u"", u"" },
    { u"横断歩道", u"横断歩道(上り)", u"横断歩道(下り)" },
    { u"横断通路", u"横断通路(上り)", u"横断通路(下り)" },
    { u"歩道橋", u"歩道橋(上り)", u"歩道橋(下り)" },
    { u"踏切内通路", u"踏切内通路(上り)", u"踏切内通路(下り)" },
    { u"連絡通路", u"連絡通路(上り)", u"連絡通路(下り)" },
    { u"建物内通路", u"建物内通路(上り)", u"建物内通路(下り)" },
    { u"敷地内通路", u"敷地内通路(上り)", u"敷地内通路(下り)" },
    { u"領域間接続通路", u"領域間接続通路(上り)", u"領域間接続通路(下り)" },
    { u"乗換リンク", u"乗換リンク(上り)", u"乗換リンク(下り)" },
};

// Entries 2 to 4 are conventional-line gates and 5 to 7 Shinkansen gates, both in the order
// unrestricted, exit only, entrance only. Adding 3 leads from one to the other: 3 and 6 are both
// exit only.
const char16_t* const StationGateNames[8]
    = { u"", u"みどりの窓口", u"在来線改札（規制無し）", u"在来線改札（出口専用）", u"在来線改札（入口専用）",
          u"新幹線改札（規制無し）", u"新幹線改札（出口専用）", u"新幹線改札（入口専用）" };

// Kinds 1 to 3 share one word but keep their own entries, so the kind can be used as the index
// directly.
const char16_t* const SidewalkNames[4] = { u"", u"歩道", u"歩道", u"歩道" };
