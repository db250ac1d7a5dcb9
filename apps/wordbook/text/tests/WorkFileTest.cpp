// The work file read back: entries, the candidate list, and the words candidates give.
#include "WorkFile.h"

#include <gtest/gtest.h>

#include "TextTestSupport.h"

namespace {

using namespace wordbooktext;

using wordbook::CandidateEntry;
using wordbook::ResultEntry;

// Each result as "heading=text" with the text's CR LF shown as "|"; each candidate "line=word".
std::vector<std::string> Shown(const std::vector<ResultEntry>& results)
{
    std::vector<std::string> shown;
    for (const ResultEntry& r : results) {
        CString text = r.Text;
        text.Replace(u"\r\n", u"|");
        shown.push_back(Utf8(r.Heading) + "=" + Utf8(text));
    }
    return shown;
}

std::vector<std::string> Shown(const std::vector<CandidateEntry>& candidates)
{
    std::vector<std::string> shown;
    for (const CandidateEntry& c : candidates)
        shown.push_back(Utf8(c.Line) + "=" + Utf8(c.Word));
    return shown;
}

struct FileCase {
    const char* name;
    std::string file; // UTF-8
    std::vector<std::string> results;
    std::vector<std::string> candidates;
};

TEST(WorkFile, EntriesAndCandidates)
{
    const FileCase cases[] = {
        { "an entry and its list, as the engine writes them",
            "愛【あい】\n人を大切に思う心。<恋|2146>を見よ。\n\n<次項目:2102>\n\n<項目一覧>"
            "\n合鍵【あいかぎ】\n"
            "学校【がっこう】\n\n<次項目:8282>\n\n",
            { "愛【あい】=愛【あい】|人を大切に思う心。<恋|2146>を見よ。" },
            { "合鍵【あいかぎ】=合鍵", "学校【がっこう】=学校" } },
        { "entries only", "一\n<次項目:10>\n二\n  三\n<次項目:20>\n", { "一=一", "二=二|三" }, {} },
        { "candidates only", "<項目一覧>\nさくら〔桜〕\nさくらんぼ\n<次項目:30>\n", {},
            { "さくら〔桜〕=さくら", "さくらんぼ=さくらんぼ" } },
        { "an entry the file cuts off is dropped", "一\n<次項目:1>\n二\n三\n", { "一=一" }, {} },
        { "blank lines inside an entry vanish, ends are trimmed",
            "\n　見出し　\r\n\r\n \t\n本文 \r\n\n<次項目:5>\n", { "見出し=見出し|\t|本文" }, {} },
        { "<次項目: inside the list ends it", "<項目一覧>\nあ\n<次項目:5>\nい\n<項目一覧>\nう\n", {},
            { "あ=あ" } },
        { "each candidate line once", "<項目一覧>\nさくら\nさくら\nさくら〔桜〕\n", {},
            { "さくら=さくら", "さくら〔桜〕=さくら" } },
        { "a line that gives no word is no candidate", "<項目一覧>\n〔桜〕\n・\ncat\n", {}, { "cat=cat" } },
        { "a list without its end still counts", "<項目一覧>\nうめ", {}, { "うめ=うめ" } },
        { "an item end alone makes an empty entry", "<次項目:1>\n", { "=" }, {} },
        { "nothing", "", {}, {} },
    };
    for (const FileCase& c : cases) {
        std::vector<ResultEntry> results { { u"old", u"old" } };
        std::vector<CandidateEntry> candidates { { u"old", u"old" } };
        wordbook::ParseWorkFile(Sjis(c.file), results, candidates);
        EXPECT_EQ(Shown(results), c.results) << c.name;
        EXPECT_EQ(Shown(candidates), c.candidates) << c.name;
    }
}

// A line longer than the 1023-byte reads is taken as several lines, each cut between characters.
TEST(WorkFile, LongLinesAreReadInPieces)
{
    std::string line;
    for (int i = 0; i < 600; ++i)
        line += "あ";
    std::vector<ResultEntry> results;
    std::vector<CandidateEntry> candidates;
    wordbook::ParseWorkFile(Sjis(line + "\n<次項目:1>\n"), results, candidates);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Heading.GetLength(), 511);
    EXPECT_EQ(results[0].Text, results[0].Heading + u"\r\n" + CString(std::u16string(89, u'あ')));

    // 1023 bytes and the line feed: the feed is read alone, as an empty line.
    wordbook::ParseWorkFile(Sjis(std::string(1023, 'a') + "\nb\n<次項目:1>\n"), results, candidates);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Text, CString(std::u16string(1023, u'a')) + u"\r\nb");
}

TEST(WorkFile, CandidateWords)
{
    const std::pair<const char*, const char*> rows[] = {
        { "cat 【名】 猫", "cat" }, // a Latin word, its part of speech and a gloss
        { "ice cream 【名】アイスクリーム", "icecream" },
        { "さくら〔桜〕", "さくら" }, // kana with its kanji
        { "さくら　もち", "さくらもち" },
        { "〔桜〕", "" }, // only brackets
        { "(a)<b>[c]{d}（e）［f］｛g｝〈h〉「i」『j』＜k＞≪l≫《m》", "" },
        { "○さくら－がり", "さくら－がり" }, // dashes and dots kept
        { "○くも・の・す", "くも・の・す" },
        { "○", "" },
        { "e-mail", "email" }, // a hyphenated word
        { "cat･e･go･ry", "category" },
        { "ｅ－ｍａｉｌ", "ｅｍａｉｌ" },
        { "くも‐の―す・", "くものす" },
        { "abcあいう", "abc" },
        { "あいうabc", "あいう" },
        { "ｶﾀｶﾅ漢字", "ｶﾀｶﾅ" },
        { "語【名", "語【名" }, // an opening bracket without its closing one stays
        { "x〔y", "x" },
        { "〔a〕b〔c〕d", "bd" },
        { "【名】cat", "" }, // "【" cuts to the end
        { "<→x|12>word", "word" },
        { "-", "" },
    };
    for (const auto& [line, word] : rows)
        EXPECT_EQ(Utf8(wordbook::CandidateWord(Wide(line))), word) << line;
}

} // namespace
