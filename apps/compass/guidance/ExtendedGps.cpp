// The extended GPS mode's own keys on the main screen: tools for tuning dead reckoning and map
// matching in the field.
#include "MainFrame.h"

#include "NarrowText.h"
#include "Vocabulary.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace setting_bits;

// Speeds are in millimetres per second and strides in millimetres: 600 is announced as 0.6 m/s,
// and a stride of 500 as 50 cm.
constexpr int32_t kMinWalkSpeed = 600;
constexpr int32_t kMaxWalkSpeed = 1500;
constexpr int32_t kWalkSpeedStep = 100;
constexpr int32_t kMinWalkStride = 500;
constexpr int32_t kMaxWalkStride = 950;
constexpr int32_t kWalkStrideStep = 50;
constexpr int kNoTrack = -1;

void Tell(CMainFrame& frame, const CString& text, BOOL wait = FALSE)
{
    frame.Announce(text, -1, -1, wait);
}

void CyclePositioningMode(CMainFrame& frame)
{
    // Bits 4 to 7 of WalkDrMode hold the positioning mode and bits 0 to 3 the correction kind. The
    // modes run 0, 2, 1 and back to 0; from 0x01 the next value is 0x21, with the low bits kept.
    // Any other mode stays as it is and nothing is said.
    const int32_t mode = (frame.WalkDrMode >> 4) & 0xF;
    int32_t next = mode;
    const char16_t* text = nullptr;
    if (mode == 0) {
        next = 2;
        text = u"測位モード：GPS+デッドレコニング";
    } else if (mode == 2) {
        next = 1;
        text = u"測位モード：デッドレコニングのみ";
    } else if (mode == 1) {
        next = 0;
        text = u"測位モード：GPSのみ";
    }
    frame.WalkDrMode = (frame.WalkDrMode & ~0xF0) | (next << 4);
    if (text) Tell(frame, text);
    frame.SaveWalkDrMode();
}

// One step of the walking speed or stride, as the correction kind chooses; nothing at a limit.
void StepWalking(CMainFrame& frame, int direction)
{
    const int32_t kind = frame.WalkDrMode & 0xF;
    CString text;
    if (kind == 0) {
        const int32_t speed = frame.WalkSpeed + direction * kWalkSpeedStep;
        // A step past the limit is refused as a whole rather than cut short: from 1450 a step up
        // would give 1550, so the speed stays at 1450.
        if (speed < kMinWalkSpeed || speed > kMaxWalkSpeed) return;
        frame.WalkSpeed = speed;
        NVE_SetWalkSpeed(speed);
        text.Format(u"歩行速度変更：%3.1lf m/s", speed * 0.001);
    } else if (kind == 1) {
        const int32_t stride = frame.WalkStride + direction * kWalkStrideStep;
        if (stride < kMinWalkStride || stride > kMaxWalkStride) return;
        frame.WalkStride = stride;
        NVE_SetWalkStride(stride);
        text.Format(u"歩幅変更：%d cm", stride / 10);
    } else {
        return;
    }
    Tell(frame, text);
}

void ToggleMatchingReading(CMainFrame& frame)
{
    // Flipped first, so the announcement and the saved value both show the new state.
    frame.AutoReadFlags ^= kReadMatching;
    Tell(frame, (frame.AutoReadFlags & kReadMatching) ? u"マッチング状態自動読み：オン" : u"マッチング状態自動読み：オフ");
    frame.SaveAutoReading();
}

// The road's two ends by its axis, named from the northern or western end.
void RoadEnds(int32_t azimuth, const char16_t*& from, const char16_t*& to)
{
    switch (EightPointIndex(azimuth) / 2 % 4) {
    case 0:
        from = u"北";
        to = u"南";
        break;
    case 1:
        from = u"北東";
        to = u"南西";
        break;
    case 2:
        from = u"西";
        to = u"東";
        break;
    default:
        from = u"北西";
        to = u"南東";
        break;
    }
}

// The list text of a candidate road seen from the track's position.
CString CandidateText(const MatchCandidate& road, const PositionRecord& from)
{
    const char16_t* end1 = nullptr;
    const char16_t* end2 = nullptr;
    RoadEnds(road.Azimuth[0], end1, end2);
    const int metres
        = static_cast<int>(NVE_GetGeoDistance(from.Latitude, from.Longitude, road.Latitude, road.Longitude));
    CString text;
    // Below one metre a bearing would say little, so the road is given as being at the current
    // position.
    if (metres < 1) {
        text.Format(u"現在地：%sから%sの道", end1, end2);
    } else {
        const int bearing = NVE_GetGeoDir(from.Latitude, from.Longitude, road.Latitude, road.Longitude);
        text.Format(u"%s%dm：%sから%sの道", EightPointName(bearing), metres, end1, end2);
    }
    // The name may fill its field without a terminator, so its length is bounded by the field's
    // size.
    const std::size_t nameLength = strnlen(road.Name[0], sizeof road.Name[0]);
    if (nameLength > 0) text += u":" + WideOf(std::string(road.Name[0], nameLength).c_str());
    const int kind = road.RoadKind[0];
    // A link kind with a name of its own goes first; the road class is the fallback for kinds 0 to
    // 4, and other kinds add nothing.
    const CString linkKind = CMainFrame::GetLinkKindName(kind, 0);
    if (!linkKind.IsEmpty())
        text += u":" + linkKind;
    else if (kind >= 0 && kind <= 4)
        text += u":" + RoadClassText(kind, road.Attribute[0]);
    return text;
}

void ManualMapMatching(CMainFrame& frame)
{
    const int track = CMainFrame::DrTrackOf(frame.WalkDrMode);
    // Needs matching switched on and a dead reckoning track, whose number indexes MmTrack below;
    // without either it ends before the busy cue starts.
    if (!(frame.WalkDrMode & kMatchingBit) || track == kNoTrack) return;
    Tell(frame, u"検索中");
    // Goes in as the room in MatchCandidates and comes back as the number found.
    frame.MatchCandidateCount = CMainFrame::kMatchCandidateCapacity;
    // FrameReady is 0 for the length of the search. No path from here returns before EndBusyCue,
    // so the cue isn't left running.
    frame.FrameReady = 0;
    frame.StartBusyCue();
    const int result = NVE_ManualMapMatchingSearch(track, frame.MatchCandidates, &frame.MatchCandidateCount);
    frame.FrameReady = 1;
    if (result == 2) Tell(frame, u"手動マッチングはセンサ起動中のみ有効です", TRUE);
    // Only what the engine wrote is read: nothing after a failure, never past the capacity.
    const int count = result == 0 ? std::clamp<int32_t>(frame.MatchCandidateCount, 0, CMainFrame::kMatchCandidateCapacity) : 0;
    frame.MatchCandidateCount = count;
    if (count == 0) {
        Tell(frame, u"周辺に道路が見つかりませんでした", TRUE);
    } else {
        // The track, the texts and the first choice are filled in before RefreshScreen, so that
        // the new screen finds the results of this search.
        frame.ManualMatchTrack = track;
        const PositionRecord& from = frame.CurrentNavData.MmTrack[track];
        for (int i = 0; i < count; ++i)
            frame.MatchCandidateTexts[i] = CandidateText(frame.MatchCandidates[i], from);
        frame.FormRoadChoice = 0;
        frame.ScreenId = ScreenManualMatching;
        frame.ViewKind = ViewRoadChoice;
        frame.RefreshScreen();
    }
    frame.EndBusyCue();
}

void SayMatchingState(CMainFrame& frame)
{
    if (!(frame.WalkDrMode & kMatchingBit)) return;
    const NavData& nav = frame.CurrentNavData;
    const int track = CMainFrame::DrTrackOf(frame.WalkDrMode);
    // The GPS track has fields of its own, while the dead reckoning tracks are indexed; kNoTrack
    // is -1 and must not be used as an index.
    const int32_t state = track == kNoTrack ? nav.MmGpsState : nav.MmTrackState[track].Status;
    const int32_t road = track == kNoTrack ? nav.MmGpsHeading : nav.MmRoadHeading[track];
    // Entry 3 is null because state 3 is worded with the road's direction, and that test comes
    // first. A state outside 0 to 4 stays silent.
    static const char16_t* const kStateTexts[]
        = { u"マッチング領域外へ離脱しています", u"マッチング領域内です", u"マッチング発生", nullptr, u"交差点付近です" };
    CString text;
    if (state == 3)
        text.Format(u"%s方向へマッチング移動中", EightPointName(road));
    else if (state >= 0 && state <= 4)
        text = kStateTexts[state];
    if (!text.IsEmpty()) Tell(frame, text);
}

// Why the last match was or was not taken at a crossing; the GPS track keeps no such record.
CString JudgementText(const MmTrackState& s)
{
    // Headings are in hundredths of a degree, so 4500 is shown as 45. In cases 4, 5, 7 and 8 the
    // fields ending in 2 reach back to the last position but one, those ending in 1 to the last.
    CString text;
    switch (s.Reason) {
    case 0:
        text = u"前回の位置とマッチング結果位置が同じです";
        break;
    case 1:
        text.Format(u"DRとMMの角度差が45度以上です：DR角度=%d, MM角度=%d", s.MoveHeading / 100, s.MatchHeading / 100);
        break;
    case 2:
        text = u"交差点判定中(判定回数未満)";
        break;
    case 3:
        text = u"交差点判定中(MM結果過去3回のうち2回が一致)";
        break;
    case 4:
        text.Format(u"交差点判定中(前々回から今回のMM距離がDR距離より大きい)：DR距離=%lf, MM距離=%lf",
            s.TrackDistance2, s.MatchDistance2);
        break;
    case 5:
        text.Format(u"交差点判定中(前回から今回のMM距離がDR距離より大きい)：DR距離=%lf, MM距離=%lf",
            s.TrackDistance1, s.MatchDistance1);
        break;
    case 6:
        text.Format(u"交差点判定中(過去2回のMMで距離が増加していない)：MM距離1=%lf, MM距離2=%lf", s.MatchDistance2,
            s.MatchDistance1);
        break;
    case 7:
        text.Format(u"交差点判定中(前々回から今回のMMとDRで角度差が45度以上)：DR角度=%d, MM角度=%d",
            s.TrackHeading2 / 100, s.MatchHeading2 / 100);
        break;
    case 8:
        text.Format(u"交差点判定中(前回から今回のMMとDRで角度差が45度以上)：DR角度=%d, MM角度=%d",
            s.TrackHeading1 / 100, s.MatchHeading1 / 100);
        break;
    case 9:
        text.Format(u"交差点判定中(過去2回のMMで角度差が45度以上)：MM角度1=%d, MM角度2=%d", s.MatchHeading2 / 100,
            s.MatchHeading1 / 100);
        break;
    default:
        text = u"不明";
        break;
    }
    return text;
}

void ReportJudgement(CMainFrame& frame)
{
    if (!(frame.WalkDrMode & kMatchingBit)) return;
    const int track = CMainFrame::DrTrackOf(frame.WalkDrMode);
    Tell(frame, track == kNoTrack ? CString(u"不明") : JudgementText(frame.CurrentNavData.MmTrackState[track]));
}

} // namespace

int CMainFrame::OnMainSubCommand(UINT key, LPARAM)
{
    // Returns 1 for a key used here, even when the command itself had nothing to do, and 0 for one
    // left to the caller.
    switch (key) {
    case 76:
        CyclePositioningMode(*this);
        return 1;
    case 192:
        StepWalking(*this, 1);
        return 1;
    case 6:
        StepWalking(*this, -1);
        return 1;
    case 32:
        ToggleMatchingReading(*this);
        return 1;
    case 186:
        Tell(*this, u"拡張GPSモード終了");
        ExtendedGpsMode = 0;
        return 1;
    case 10:
        ManualMapMatching(*this);
        return 1;
    case 64:
        SayMatchingState(*this);
        return 1;
    case 128:
        ReportJudgement(*this);
        return 1;
    default:
        return 0;
    }
}
