/*
 * Announces a conversion's percentage when it changes, plays a sound now and then as calls come
 * in, and words the final result.
 */
#include "ConversionProgress.h"

#include <mmsystem.h>

namespace {

constexpr int kTickEvery = 20;

} // namespace

void CConversionProgress::Report(CAnnouncer& frame, int percent)
{
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        CString text;
        text.Format(u"%3d%%", percent);
        frame.Announce(text, -1, -1, percent == 100 ? TRUE : FALSE);
        if (percent == 0) m_ticks = 0;
    }
    // Counts calls, not time: from 0, twenty calls only count up and the twenty-first plays.
    if (m_ticks >= kTickEvery) {
        sndPlaySoundW(u"copy.wav", SND_ASYNC);
        m_ticks = 0;
    } else {
        ++m_ticks;
    }
}

// Any code but 0 and -1 to -3 reads as volumes that failed.
CString ConversionResultText(int result)
{
    switch (result) {
    case 0:
        return u"変換しました";
    case -1:
        return u"入力フォルダ内にBESファイルが見つかりませんでした";
    case -2:
        return u"入力フォルダ名が入力されていません";
    case -3:
        return u"出力フォルダ名が入力されていません";
    default:
        return u"変換に失敗した巻があります";
    }
}
