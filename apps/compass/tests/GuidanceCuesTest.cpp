// The cue played before a guidance text, chosen by its words, and the narrow names the
// engine gets.
#include "CompassTestSupport.h"
#include "NarrowText.h"

#include "codepage.h"
#include "tivtest.h"

namespace compass::test {

namespace {

using Texts = std::vector<std::string>;

std::vector<std::u16string> Cues()
{
    // Collects each sound played, whatever its name, so an unexpected second cue fails the
    // comparison too.
    std::vector<std::u16string> cues;
    for (const tiv::DeviceEvent& event : tiv::DeviceTranscript())
        if (event.kind == tiv::DeviceEvent::Sound) cues.push_back(event.text);
    return cues;
}

TEST_F(CompassTest, AGuidanceTextPlaysTheCueOfItsFirstMatchingWords)
{
    struct Case {
        const char16_t* text;
        const char16_t* cue; // null: none
    };
    // Many texts hold the words of several cues, and the rows fix which one wins. "まもなく右折。…進みます。"
    // has both a turn and going on, and the turn wins. "西40メートル先、駅前を左折して…" alone gives
    // WalkingReverse.wav, but with "ルートを外れました。" in front it gives RouteWarningOffRoute.wav. A lone
    // "まもなく" or "右折しました" matches nothing.
    const Case cases[] = {
        { u"まもなく右折。北方向駅前を右折し、国道412号を進みます。", u"TurningWayPoint.wav" },
        { u"まもなく左前方へ進み、歩道を進みます。", u"TurningWayPoint.wav" },
        { u"まもなく直進し、県道を進みます。", u"ContinueStraight.wav" },
        { u"まもなく一般道を進みます。", u"ContinueStraight.wav" },
        { u"まもなく東方向目的地駅前付近です。", u"ArrivedNearDestination.wav" },
        { u"目的地駅前は東12メートルです。", u"ArrivedNearDestination.wav" },
        { u"まもなく東方向通過地点公園前付近です。まもなく右折し", u"GetIntoRoute.wav" },
        { u"通過地点公園前は北5メートルです。", u"GetIntoRoute.wav" },
        { u"ルートに乗りました。ルートガイダンスを開始します。次は右折。", u"GetIntoRoute.wav" },
        { u"歩道情報がありません。", u"ContinueStraight.wav" },
        { u"ルートを逆方向に進んでいます。", u"WalkingReverse.wav" },
        { u"ルートを外れました。ルートを再検索してください。", u"RouteWarningOffRoute.wav" },
        { u"ルートを外れました。西40メートル先、駅前を左折して進んでください。",
            u"RouteWarningOffRoute.wav" },
        { u"ルートを再検索します", u"RecalculatingPedestrian.wav" },
        { u"現在地付近、駅前を右折して進んでください。", u"WalkingReverse.wav" },
        { u"西40メートル先、駅前を左折して進んでください。", u"WalkingReverse.wav" },
        { u"分岐を通過しました。南59メートル先、目的地付近です。", u"ApproachingTurn.wav" },
        { u"次は右折。東60メートル先、駅前を右折し", u"ApproachingTurn.wav" },
        { u"右折しました", nullptr },
        { u"まもなく", nullptr },
        { u"", nullptr },
    };
    Start();
    // Stops positioning, so that no cue or speech of its own mixes with those of the cases.
    Quiet();
    for (const Case& c : cases) {
        SCOPED_TRACE(tiv::test::Utf8(c.text));
        h.ClearTranscript();
        Frame().AnnounceRouteGuidance(c.text);
        const std::vector<std::u16string> expected
            = c.cue ? std::vector<std::u16string> { c.cue } : std::vector<std::u16string> {};
        EXPECT_EQ(Cues(), expected);
        EXPECT_TRUE(Spoken().empty()) << "the cue only";
    }
}

TEST(NarrowText, CutAtACharacterThatFits)
{
    struct Case {
        std::u16string text;
        std::size_t bytes;
        std::size_t length; // of the narrow text
    };
    // 200 kana take 400 bytes, well over the 256 of the cases below.
    const std::u16string kana(200, u'あ'); // two bytes each
    // One byte of the size stays unused, so 256 leaves room for 255. Kana alone fill 254, as a
    // 128th would need byte 256; a leading "a" shifts them to 1 + 127 * 2 = 255. 駅前 takes four
    // bytes and so needs a size of 5; at 4 only 駅 fits. A size of 0 gives an empty text and must
    // not wrap round to a huge limit.
    const Case cases[] = {
        { kana, 256, 254 },
        { u"a" + kana, 256, 255 },
        { std::u16string(255, u'a'), 256, 255 },
        { std::u16string(256, u'a'), 256, 255 },
        { u"ｱｲｳ", 3, 2 }, // half-width kana: one byte each
        { u"駅前", 4, 2 },
        { u"駅前", 5, 4 },
        { u"", 256, 0 },
        { u"駅", 0, 0 },
    };
    for (const Case& c : cases) {
        const std::string narrow = NarrowWithin(CString(c.text), c.bytes);
        EXPECT_EQ(narrow.size(), c.length) << tiv::test::Utf8(c.text) << " in " << c.bytes;
        // Converted back, the result must be a prefix of the text. A two-byte character cut in
        // half would not convert back to the original one, which the length check alone could
        // miss.
        EXPECT_EQ(MbToWide(narrow, CP_ACP), c.text.substr(0, MbToWide(narrow, CP_ACP).size()))
            << "whole characters";
    }
}

} // namespace

} // namespace compass::test
