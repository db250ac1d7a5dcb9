// The engine's texts with Japanese in them, in Shift-JIS. Written here in UTF-8 and converted
// once, at first use; pure ASCII texts stay literals where they are used.
#pragma once

namespace lex {

// Each row gives X a name and a UTF-8 text. The list is expanded twice, once for the Tx
// enumerators and once in Sj for the converted strings, so a row added, removed or moved here
// changes both together and their order cannot drift apart. Each row except the last has to end in
// a backslash, and a line comment between rows would swallow all that follow. Several texts are
// printf formats: cdpage passes BadPage one long for its %ld, so a changed conversion needs the
// same change in the call. Characters need a form in code page 932 to survive the conversion.
#define LEX_TEXTS(X)                                                                                         \
    X(Usage, "%s [--][-option][keyword][number]…\n")                                                         \
    X(Usage1, "\t--\t標準入力からオプションや引数を読み込む（１行にひとつ）")                                \
    X(Usage2, "\t-C\tカタログ一覧\t\t: -V\t  検索ファイル等の一覧")                                          \
    X(Usage3, "\tkeyword\t単語検索\t\t: number  レコード指定")                                               \
    X(Usage4, "\t-M\tメニュー検索\t\t: -U\t  （Ｃ）表示\n")                                                  \
    X(Usage5, "\t-D[path]ＣＤ－ＲＯＭドライブ設定\t\t[CDDRIVE]")                                             \
    X(Usage6, "\t-B[n]\t文書番号（-C を試してね）\t\t[CDBOOK]")                                              \
    X(Usage7, "\t-K[n]\t検索ファイルINDEX（-V を試してね）\t[CDINDEX]")                                      \
    X(Usage8, "\t-R\t後方一致検索モード\t: -X[n]\t  複合検索モード")                                         \
    X(Usage9, "\t-J\t条件検索モード\t\t: -I\t  類語インデックスモード")                                      \
    X(Usage10, "\t-E[n]\t英語モード（-E0 で日本語モード）\n")                                                \
    X(Usage11, "\t-L[lines]\t１画面の行数(default:20)\t[CDLINES]")                                           \
    X(Usage12, "\t-W[width]\t１行の文字数(default:∞)\t[CDWIDTH]")                                            \
    X(Usage13, "\t-Z[chars]\t検索文字列の最大長(default:∞)\t[CDLENGTH]")                                     \
    X(Usage14, "\t-G[gaiji.dmp]\t外字定義ファイル\t\t[CDGAIJI]")                                             \
    X(Usage15, "\t-H[hankaku.dmp]\t半角外字定義ファイル\t\t[CDHANKAKU]")                                     \
    X(Usage16, "\t-F[file.tbl]\tファイル定義テーブル\t\t[CDFILES]")                                          \
    X(Usage17, "\t-O[outputfile]\t出力ファイル指定")                                                         \
    X(BadOption, "%s:オプション指定が間違っています\n")                                                      \
    X(NoDrive1, "CD-ROM のドライブを設定してください")                                                       \
    X(NoDrive2, "（環境変数 CDDRIVE、もしくは -D オプション）")                                              \
    X(BadPage, "ページ番号が不正です(%ld)\n")                                                                \
    X(ReadFailed, "データ読み込みに失敗しました(BYTE:pos=%ld)\n")                                            \
    X(NoCatalog, "カタログ・ファイルが見つかりません")                                                       \
    X(BadBook, "文書番号が不適当です（-B オプション）")                                                      \
    X(BadWord, "検索文字列に不当な文字があります")                                                           \
    X(WithMessage, "上のメッセージと共に")                                                                   \
    X(ListHeader, "<項目一覧>\n")                                                                            \
    X(NextItem, "\n<次項目:%ld>\n\n")                                                                        \
    X(EntryCount, "%d エントリ\n")                                                                           \
    X(HitCount, "%d個あります\n")                                                                            \
    X(ManyHits, "たくさんあります\n")                                                                        \
    X(ListTitle, "INDEX:START -  END\t内容（*:未対応）\n")                                                   \
    X(FigureData, "<図データ:%X ")                                                                           \
    X(NextFigure, "次図|X=%X,")                                                                              \
    X(Commentary, "解説|X=%X")                                                                               \
    X(ReferenceArrow, "<→")                                                                                  \
    X(GaijiMissing, "外字定義ファイルがみつかりません")                                                      \
    X(GaijiTooLarge, "外字定義ファイルが大きすぎる／メモリ不足です")                                         \
    X(GaijiUnreadable, "外字定義ファイルを読むのに失敗しました")                                             \
    X(FontMissing, "外字ファイルがみつかりません")                                                           \
    X(ModeLine, "-E: %sモード\n")                                                                            \
    X(English, "英語")                                                                                       \
    X(Japanese, "日本語")                                                                                    \
    X(SearchKeyLine, "検索文字列=%s\n")                                                                      \
    X(MatchKeyLine, "正規化文字列=%s\n")                                                                     \
    X(CutLine, "切出し長=%ld\n")                                                                             \
    X(KindForward, "-K: 前方一致検索\n")                                                                     \
    X(KindBackward, "-R: 後方一致検索\n")                                                                    \
    X(KindCondition, "-J: 条件検索\n")                                                                       \
    X(KindSynonym, "-I: 類語インデックス\n")                                                                 \
    X(KindCompound, "-X%d: 複合検索")                                                                        \
    X(CatalogEb, "\t電子ブック\n")                                                                           \
    X(CatalogEncyclopedia, "\t百科事典\n")                                                                   \
    X(CatalogEpwing, "\tＥＰＷＩＮＧ（12cmＣＤ）\n")                                                         \
    X(Bit1, "\t0x%08lX:項目区切り抑制%s\n")                                                                  \
    X(Bit2, "\t0x%08lX:仮名を半角に%s\n")                                                                    \
    X(Bit4, "\t0x%08lX:検索文字列に記号を許%s\n")                                                            \
    X(Bit8, "\t0x%08lX:リンク情報などを表示%s\n")                                                            \
    X(Bit10, "\t0x%08lX:左端指定を項目区切とみな%s\n")                                                       \
    X(Bit20, "\t0x%08lX:[1F41]を項目区切とみな%s\n")                                                         \
    X(Bit100, "\t0x%08lX:インデックス中のカタカナをひらがなに変換%s\n")                                      \
    X(Bit200, "\t0x%08lX:ファイル名に . を追加%s\n")                                                         \
    X(Bit400, "\t0x%08lX:属性を色で表示%s\n")                                                                \
    X(Bit800, "\t0x%08lX:いろいろ表示%s\n")                                                                  \
    X(Bit1000, "\t0x%08lX:止%s\n")                                                                           \
    X(Bit2000, "\t0x%08lX:%s\n")                                                                             \
    X(Bit4000, "\t0x%08lX:デバッグ情報表示%s\n")                                                             \
    X(Bit8000, "\t0x%08lX:エラーを無視%s\n")                                                                 \
    X(Bit10000, "\t0x%08lX:-T で、初期値を設定%s\n")                                                         \
    X(Bit20000, "\t0x%08lX:パス区切に \\ を許%s\n")                                                          \
    X(Do, "する")                                                                                            \
    X(DoNot, "しない")                                                                                       \
    X(Su, "す")                                                                                              \
    X(SaNai, "さない")                                                                                       \
    X(Ru, "る")                                                                                              \
    X(RaNai, "らない")                                                                                       \
    X(Dump, "ダンプ")                                                                                        \
    X(Prose, "文章")                                                                                         \
    X(LongMark, "ー")                                                                                        \
    X(KindUnknown, "？\n")

// The enumerators take their values from the row order, Usage being 0, Usage1 being 1 and so on,
// and Sj uses the value directly as an array index. Count comes after the last row, so it equals
// the number of rows and sizes that array; it names no text and must not be passed to Sj, which
// does no range check.
enum class Tx {
#define LEX_TEXT_ID(id, text) id,
    // Here X keeps the name and drops the text, so the rows become a plain comma-separated list
    // and the comma after the last one leads into Count. The helper macro is undefined right
    // afterwards, while LEX_TEXTS stays defined because LexTexts.cpp expands it again with a macro
    // of its own.
    LEX_TEXTS(LEX_TEXT_ID)
#undef LEX_TEXT_ID
        Count
};

// The Shift-JIS form of a text.
const char* Sj(Tx id);

// The Shift-JIS form of a UTF-8 text, converted once per distinct pointer (tables of literals).
const char* SjOf(const char* utf8);

} // namespace lex
