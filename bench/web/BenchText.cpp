/*
 * Builds input text for the web benchmarks from a few fixed sentences. Text starts as UTF-8 and
 * becomes EUC-JP; pages go on from there to Shift-JIS. Both makers append converted pieces
 * numbered from 0 until the wanted size is reached, so the same size gives the same text each
 * time.
 */
#include "BenchText.h"

#include "JapaneseCharsets.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

std::string EucJp(std::string_view utf8)
{
    // Twice the input is ample room, as a three-byte kana or kanji takes two bytes here; the
    // string is then cut to the count the converter returns.
    std::string out(utf8.size() * 2, '\0');
    out.resize(
        Utf8ToEucJp(utf8.data(), static_cast<int>(utf8.size()), out.data(), static_cast<int>(out.size())));
    return out;
}

std::string ShiftJis(std::string_view utf8)
{
    // The converter's buffer is released with free, and a null result becomes an empty string.
    std::unique_ptr<char, decltype(&std::free)> sjis(ConvertEucJpToSjis(EucJp(utf8).c_str()), &std::free);
    return sjis ? std::string(sjis.get()) : std::string();
}

constexpr const char* kSentences[] = {
    "本日は全国的に晴天となり、午後からは北よりの風がやや強く吹くでしょう。",
    "駅の北口から徒歩五分ほどの場所に、新しい市立図書館が今月開館しました。",
    "点字ディスプレイで読みやすいように、長い文は句点ごとに区切って表示します。",
    "ｶﾀｶﾅの半角文字と ASCII text も、同じページの中に混ざっていることがあります。",
};

std::string Block(int n)
{
    std::string i = std::to_string(n);
    std::string s = kSentences[n % 4];
    std::string t = kSentences[(n + 1) % 4];
    std::string page = "<h2>第" + i + "節の見出し</h2>\n<p>" + s + t + s
        + "</p>\n<div class=\"c\"><span>装飾</span><b>太字</b>の文" + i + "、" + kSentences[(n + 2) % 4]
        + "</div><br>\n<a href=\"/page/" + i + ".html\">関連ページ" + i + "</a>\n";
    // Block 0 gets both this list and the form below, block 5 only the list. The items are left
    // unclosed and the script holds a "<p>" inside a string, which is not a tag.
    if (n % 5 == 0)
        page += "<ul><li>項目一<li>項目二</ul><img src=\"/img/" + i + ".png\" alt=\"写真" + i
            + "\">\n"
              "<script>var x = \"<p>\" + "
            + i + ";</script><!-- 注釈 " + i + " -->\n";
    if (n % 10 == 0)
        page += "<form action=\"/search\" method=\"get\"><input type=\"text\" name=\"q\"><select name=\"s\">"
                "<option value=\"1\">一<option value=\"2\" selected>二</select><input type=\"checkbox\" "
                "name=\"c\">毎日<br>"
                "<input type=\"submit\" value=\"検索\"></form>\n";
    return page;
}

} // namespace

std::string MakeShiftJisPage(std::size_t bytes)
{
    std::string page = ShiftJis("<html><head><title>ベンチマークのページ</title></head><body>\n");
    // Whole blocks are added, so the page ends past the wanted size by up to one block and the
    // closing tags.
    for (int n = 0; page.size() < bytes; ++n)
        page += ShiftJis(Block(n));
    return page + "</body></html>\n";
}

std::string MakeEucJpText(std::size_t bytes)
{
    std::string text;
    for (int n = 0; text.size() < bytes; ++n)
        text += EucJp(std::string(kSentences[n % 4]) + "\n");
    return text;
}

std::string BenchFilePath(const char* name)
{
    // A variable that is set but empty counts as unset.
    const char* root = std::getenv("TIV_DEVICE_ROOT");
    std::filesystem::path folder
        = root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}
