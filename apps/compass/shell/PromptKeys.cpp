// The prompt layer: the yes/no questions of the main screen and what "yes" does for each.
#include "MainFrame.h"

namespace {

// The near search's set-up as at a first start: a circle of 500 m, every category, 100 results.
void ResetNearSearchSetup(SearchCondition& setup)
{
    setup.range = kSearchCircle | 500;
    setup.categoryBits = -1;
    setup.limit = 100;
    setup.genreCode.Empty();
    for (int i = 0; i < 3; ++i) {
        setup.genreNames[i].Empty();
        setup.genreCodes[i].Empty();
    }
    setup.osmCategory = -1;
    setup.placeGroup = -1;
    setup.placeType = -1;
    setup.searchType = 0;
    setup.sortType = kNearSearchFirstSort;
}

} // namespace

void CMainFrame::OnPromptKey(UINT key, LPARAM value)
{
    if (Prompt->OnBrailleKey(key, value)) return;
    if (key != KeyBack && key != KeyExit && Prompt->GetSelectKey() == KeyYes) {
        const PositionRecord& gps = CurrentNavData.Gps;
        switch (PromptPurpose) {
        case SyncDeadReckoning:
            NVE_InitLocation(gps.Latitude, gps.Longitude, gps.Accuracy);
            Announce(u"デッドレコニング位置をGPSに同期しました", -1, -1, TRUE);
            break;
        case SyncVirtualPosition:
            NVE_VW_InitLocation(gps.Latitude, gps.Longitude);
            Announce(u"仮想位置をGPSに同期しました", -1, -1, TRUE);
            break;
        case BackToVirtualStart:
            NVE_VW_InitLocation(VwDataCopy.StartLatitude, VwDataCopy.StartLongitude);
            Announce(u"移動前の位置に戻りました", -1, -1, TRUE);
            break;
        case ResetNearSearch:
            ResetNearSearchSetup(NearSearchSetup);
            Announce(u"検索設定を初期化しました", -1, -1, TRUE);
            break;
        default:
            break;
        }
    }
    InputLayer = LayerScreen;
    RefreshScreen();
}
