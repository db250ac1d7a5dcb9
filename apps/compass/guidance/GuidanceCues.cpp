// The short sound played before a route guidance text: the words in the text choose it.
#include "MainFrame.h"

#include "mmsystem.h"

namespace {

// A row matches when the text holds first and, if second is set, second as well. The two are
// looked for separately, so neither their order nor what stands between them matters.
struct GuidanceCue {
    const char16_t* first;
    const char16_t* second; // null: the first words alone choose the cue
    const char16_t* wave;
};

constexpr const char16_t* kArrived = u"ArrivedNearDestination.wav";
constexpr const char16_t* kOnRoute = u"GetIntoRoute.wav";
constexpr const char16_t* kTurning = u"TurningWayPoint.wav";
constexpr const char16_t* kStraight = u"ContinueStraight.wav";
constexpr const char16_t* kReverse = u"WalkingReverse.wav";

// Tried in order; the first row whose words the text holds wins.
constexpr GuidanceCue kGuidanceCues[] = {
    { u"目的地", u"メートルです。", kArrived },
    { u"まもなく", u"目的地", kArrived },
    { u"通過地点", u"メートルです。", kOnRoute },
    { u"まもなく", u"通過地点", kOnRoute },
    { u"ルートに乗りました", nullptr, kOnRoute },
    { u"歩道情報が", nullptr, kStraight },
    { u"まもなく", u"右前方へ進み", kTurning },
    { u"まもなく", u"右折し", kTurning },
    { u"まもなく", u"右後方へ進み", kTurning },
    { u"まもなく", u"後方へ進み", kTurning },
    { u"まもなく", u"左後方へ進み", kTurning },
    { u"まもなく", u"左折し", kTurning },
    { u"まもなく", u"左前方へ進み", kTurning },
    { u"まもなく", u"度方向へ進み", kTurning },
    { u"まもなく", u"横断歩道を渡ります。", kTurning },
    { u"まもなく", u"歩道橋を渡ります。", kTurning },
    { u"まもなく", u"踏切を渡ります。", kTurning },
    { u"まもなく", u"階段を上ります。", kTurning },
    { u"まもなく", u"階段を下ります。", kTurning },
    { u"まもなく", u"エスカレータを上ります。", kTurning },
    { u"まもなく", u"エスカレータを下ります。", kTurning },
    { u"まもなく", u"エレベータで上へ移動します。", kTurning },
    { u"まもなく", u"エレベータで下へ移動します。", kTurning },
    { u"まもなく", u"スロープを上ります。", kTurning },
    { u"まもなく", u"スロープを下ります。", kTurning },
    { u"まもなく", u"直進し", kStraight },
    { u"まもなく", u"高速道路を進みます。", kStraight },
    { u"まもなく", u"都市高速を進みます。", kStraight },
    { u"まもなく", u"国道を進みます。", kStraight },
    { u"まもなく", u"主要県道を進みます。", kStraight },
    { u"まもなく", u"県道を進みます。", kStraight },
    { u"まもなく", u"一般道を進みます。", kStraight },
    { u"まもなく", u"建物内通路を進みます。", kStraight },
    { u"まもなく", u"歩道を進みます。", kStraight },
    { u"まもなく", u"乗換リンクを進みます。", kStraight },
    { u"ルートを逆方向に進んで", nullptr, kReverse },
    { u"ルートを外れました", nullptr, u"RouteWarningOffRoute.wav" },
    { u"ルートを再検索します", nullptr, u"RecalculatingPedestrian.wav" },
    { u"現在地付近", u"ください", kReverse },
    { u"メートル先", u"ください", kReverse },
    { u"メートル先", nullptr, u"ApproachingTurn.wav" },
};

} // namespace

// A text that matches no row gets no sound. The search is for plain substrings, so a change in the
// wording of the guidance texts has to be followed in the table.
void CMainFrame::AnnounceRouteGuidance(const CString& text)
{
    // Row order decides when several rows fit. A text with メートル先 and ください gets WalkingReverse.wav
    // because that row stands before the one asking for メートル先 alone; the other way round, the ください
    // row could not be reached.
    for (const GuidanceCue& cue : kGuidanceCues) {
        if (text.Find(cue.first) < 0) continue;
        if (cue.second && text.Find(cue.second) < 0) continue;
        // SND_SYNC returns once the sound has ended, so what the caller does next does not overlap
        // it.
        sndPlaySoundW(cue.wave, SND_SYNC);
        return;
    }
}
