// The contraction table of English grade 2 braille: 367 rows of 40 bytes, tried in order (the
// first row whose braille is found and whose rule type holds wins), and an end row whose
// braille begins with 0x1B. Longer braille precedes the shorter braille it begins with. Print
// texts are upper case; some end with a blank. Rows whose print equals their braille keep
// abbreviations from being expanded.
#pragma once

#include <cstdint>

namespace daisy {

// A row is found by walking down from the top, so its place is part of its meaning. The same
// braille may stand in several rows: the cell 7 is WERE under rule 3 in row 253, and when that
// rule does not hold the walk goes on to row 254, GG under rule 4. Row 251, which reads 7> as
// GGAR, has to stand above both, or the 7 alone could win and leave the > to be read by itself. A
// new row therefore goes above the rows whose braille is a beginning of its own.
struct ContractionRow {
    // Holds at most 16 cells and the NUL; a longer literal does not compile. Each character is one
    // cell, so 2F is two cells and prints BEFORE, with no number in it. The quote and the
    // backslash need an escape in the source but still count as one cell each. Letters must be
    // upper case and nothing from 0x60 to 0x7E may be used: UpperCell moves that range down by
    // 0x20, so a line that has passed through it holds no such cell and the row could not match.
    char braille[17]; // NUL-terminated braille ASCII
    // Holds at most 18 characters and the NUL; the longest text now has 14, as in AFTERTREATMENT.
    // A blank at the end is part of the text and must not be trimmed. The row's braille has no
    // blank cell, so the space in the print comes from the row alone: the cell ( gives OF with a
    // blank in row 314 under rule 6, and OF without one in row 315 under rule 0. Without that
    // blank the two rows would print the same and the following word would be joined on.
    char print[19]; // NUL-terminated print text
    // Selects a condition and is no rank: rows are tried in table order whatever their numbers, so
    // rule 7 in row 252 comes before rule 3 in row 253. It is what tells rows of equal braille
    // apart: the cell 4 is DIS under rule 10, DD under rule 14 and a dollar sign under rule 3, in
    // rows 262 to 264. Rule 8 stands only on single letters, such as B for BUT, and rule 5 only on
    // pairs that begin with a semicolon, full stop or comma, such as ;N for TION. No row uses type
    // 11.
    std::int32_t rule; // rule type 0-14: where the row may match
};
// The two texts take 17 + 19 = 36 bytes, a multiple of four, so the 32-bit rule follows at offset
// 36 without padding and the row ends at 40. The sizes of the texts depend on each other: with 18
// bytes for the braille alone the texts would take 37, the rule would move to offset 40 and the
// row would grow to 44. To give one text more room without changing the row, take the same number
// of bytes from the other, after checking that its longest entry still fits.
static_assert(sizeof(ContractionRow) == 40);

// A walk has to test the first braille character against this value before it tries the row, since
// the end row is no contraction: its print is empty, and its rule 0 is also the rule of ordinary
// rows, so neither the rule nor a row's position marks the end. The value is a control character,
// below the blank, and no row's braille begins with it. In a literal it must not be followed
// directly by a hexadecimal digit, which the compiler would read as part of the escape.
inline constexpr char kContractionTableEnd = 0x1B;

// The size counts 367 contractions and the end row, so it has to grow with each added row; too
// many rows do not compile, while too few leave zeroed rows after the end row. Rows that print
// their own braille work by taking the cells first: for 4# row 261 wins, so the 4 does not become
// DIS in row 262 and the # does not reach BLE in row 330. For 2LLD row 276 gives BELITTLED; below
// row 278 it would lose to 2L, BELOW, wherever that row's rule held. Being inline, the table
// exists once however many sources include it.
inline constexpr ContractionRow kContractionTable[368] = {
    { "_W", "WORLD", 0 }, // 0
    { "_S", "SPIRIT", 0 }, // 1
    { "_M", "MANY", 0 }, // 2
    { "_H", "HAD", 0 }, // 3
    { "_C", "CANNOT", 1 }, // 4
    { "_!", "THEIR", 0 }, // 5
    { "^W", "WORD", 0 }, // 6
    { "^U", "UPON", 0 }, // 7
    { "^?", "THOSE", 0 }, // 8
    { "^:", "WHOSE", 0 }, // 9
    { "^!", "THESE", 1 }, // 10
    { "]", "ER", 0 }, // 11
    { "\\RVS", "OURSELVES", 1 }, // 12
    { "\\R", "OUR", 1 }, // 13
    { "\\", "OUT", 1 }, // 14
    { "\\", "OU", 2 }, // 15
    { "[", "OW", 2 }, // 16
    { "Z", "AS", 8 }, // 17
    { "YRVS", "YOURSELVES", 1 }, // 18
    { "YRS", "YOURS", 1 }, // 19
    { "YRF", "YOURSELF", 1 }, // 20
    { "YR", "YOUR", 1 }, // 21
    { "Y", "YOU", 8 }, // 22
    { "XS", "ITS", 1 }, // 23
    { "XF", "ITSELF", 1 }, // 24
    { "X", "IT", 8 }, // 25
    { "WDN", "WOULDN", 1 }, // 26
    { "WD/", "WOULDST", 1 }, // 27
    { "WD", "WOULD", 1 }, // 28
    { "WALKAB", "WALKABOUT", 1 }, // 29
    { "W", "WILL", 8 }, // 30
    { "V", "VERY", 8 }, // 31
    { "UNSD", "UNSAID", 1 }, // 32
    { "UNREPD", "UNREPAID", 1 }, // 33
    { "UNPD", "UNPAID", 1 }, // 34
    { "UNNEC", "UNNECESSARY", 1 }, // 35
    { "U4,S4,A4", "U4,S4,A4", 0 }, // 36
    { "U4,S4", "U4,S4", 0 }, // 37
    { "U", "US", 8 }, // 38
    { "TURNAB", "TURNABOUT", 1 }, // 39
    { "TN", "TONIGHT", 1 }, // 40
    { "TM", "TOMORROW", 1 }, // 41
    { "TGR", "TOGETHER", 1 }, // 42
    { "TD", "TODAY", 1 }, // 43
    { "T", "THAT", 8 }, // 44
    { "SD", "SAID", 1 }, // 45
    { "S*", "SUCH", 1 }, // 46
    { "S", "SO", 8 }, // 47
    { "RJCR", "REJOICER", 1 }, // 48
    { "RJCG", "REJOICING", 0 }, // 49
    { "RJC", "REJOICE", 0 }, // 50
    { "REPD", "REPAID", 1 }, // 51
    { "RCVG", "RECEIVING", 0 }, // 52
    { "RCV", "RECEIVE", 0 }, // 53
    { "R.DAB", "ROUNDABOUT", 1 }, // 54
    { "R", "RATHER", 8 }, // 55
    { "QKLY", "QUICKLY", 1 }, // 56
    { "QK5$", "QUICKENED", 1 }, // 57
    { "QK", "QUICK", 0 }, // 58
    { "Q", "QUITE", 8 }, // 59
    { "P]H", "PERHAPS", 1 }, // 60
    { "P]CVG", "PERCEIVING", 0 }, // 61
    { "P]CV", "PERCEIVE", 0 }, // 62
    { "PURBL", "PURBLIND", 1 }, // 63
    { "PREPD", "PREPAID", 1 }, // 64
    { "PD", "PAID", 1 }, // 65
    { "P", "PEOPLE", 8 }, // 66
    { "O4,K4", "O4,K4", 0 }, // 67
    { "O'C", "O'CLOCK", 1 }, // 68
    { "N\"OS*", "NONESUCH", 1 }, // 69
    { "NEI", "NEITHER", 1 }, // 70
    { "NEC", "NECESSARY", 1 }, // 71
    { "N", "NOT", 8 }, // 72
    { "MYF", "MYSELF", 1 }, // 73
    { "MU*;S", "MUCHNESS", 1 }, // 74
    { "MIDAFN", "MIDAFTERNOON", 1 }, // 75
    { "M/N", "MUSTN", 0 }, // 76
    { "M/", "MUST", 1 }, // 77
    { "M*", "MUCH", 1 }, // 78
    { "M", "MORE", 8 }, // 79
    { "LR]", "LETTERER", 1 }, // 80
    { "LRZ9E", "LETTERZINE", 1 }, // 81
    { "LRWEI<T", "LETTERWEIGHT", 1 }, // 82
    { "LRW9N]", "LETTERWINNER", 1 }, // 83
    { "LRSPACE", "LETTERSPACE", 1 }, // 84
    { "LRS", "LETTERS", 1 }, // 85
    { "LRPRESS", "LETTERPRESS", 1 }, // 86
    { "LRMAN", "LETTERMAN", 1 }, // 87
    { "LRH1D", "LETTERHEAD", 1 }, // 88
    { "LRGRAM", "LETTERGRAM", 1 }, // 89
    { "LRC>D", "LETTERCARD", 1 }, // 90
    { "LRBOX", "LETTERBOX", 1 }, // 91
    { "LR=M", "LETTERFORM", 1 }, // 92
    { "LR.S", "LETTERLESS", 1 }, // 93
    { "LR+", "LETTERING", 1 }, // 94
    { "LR%OP", "LETTERSHOP", 1 }, // 95
    { "LR$", "LETTERED", 1 }, // 96
    { "LR", "LETTER", 7 }, // 97
    { "LR", "LETTER", 1 }, // 98
    { "LL", "LITTLE", 1 }, // 99
    { "L", "LIKE", 8 }, // 100
    { "K", "KNOWLEDGE", 8 }, // 101
    { "J", "JUST", 8 }, // 102
    { "IMMLY", "IMMEDIATELY", 1 }, // 103
    { "IMM", "IMMEDIATE", 1 }, // 104
    { "H]F", "HERSELF", 1 }, // 105
    { "HMF", "HIMSELF", 1 }, // 106
    { "HM", "HIM", 1 }, // 107
    { "H", "HAVE", 8 }, // 108
    { "GRTSIE", "GREATSIE", 1 }, // 109
    { "GRT5", "GREATEN", 1 }, // 110
    { "GRT", "GREAT", 0 }, // 111
    { "GR&*N", "GRANDCHILDREN", 1 }, // 112
    { "GD", "GOOD", 0 }, // 113
    { "GA9SD", "GAINSAID", 1 }, // 114
    { "GADAB", "GADABOUT", 1 }, // 115
    { "G", "GO", 8 }, // 116
    { "FRS", "FRIENDS", 1 }, // 117
    { "FRLY", "FRIENDLY", 0 }, // 118
    { "FRLI", "FRIENDLI", 0 }, // 119
    { "FR.S;S", "FRIENDLESSNESS", 1 }, // 120
    { "FR.S", "FRIENDLESS", 1 }, // 121
    { "FR%IP", "FRIENDSHIP", 0 }, // 122
    { "FR", "FRIEND", 7 }, // 123
    { "FR", "FRIEND", 1 }, // 124
    { "F/LUFF", "FIRSTLUFF", 1 }, // 125
    { "F/", "FIRST", 0 }, // 126
    { "F", "FROM", 8 }, // 127
    { "EI", "EITHER", 1 }, // 128
    { "E", "EVERY", 8 }, // 129
    { "DCVG", "DECEIVING", 0 }, // 130
    { "DCV", "DECEIVE", 0 }, // 131
    { "DCLG", "DECLARING", 0 }, // 132
    { "DCL", "DECLARE", 0 }, // 133
    { "D", "DO", 8 }, // 134
    { "CDN", "COULDN", 1 }, // 135
    { "CD/", "COULDST", 1 }, // 136
    { "CD", "COULD", 1 }, // 137
    { "C", "CAN", 8 }, // 138
    { "BRLR", "BRAILLER", 1 }, // 139
    { "BRL", "BRAILLE", 1 }, // 140
    { "BLWORM", "BLINDWORM", 1 }, // 141
    { "BLSIDE", "BLINDSIDE", 1 }, // 142
    { "BLSID$", "BLINDSIDED", 1 }, // 143
    { "BLSI<T", "BLINDSIGHT", 1 }, // 144
    { "BLS", "BLINDS", 1 }, // 145
    { "BLLY", "BLINDLY", 1 }, // 146
    { "BLHOLE", "BLINDHOLE", 1 }, // 147
    { "BLFOLD", "BLINDFOLD", 0 }, // 148
    { "BLFI%", "BLINDFISH", 1 }, // 149
    { "BLCAT", "BLINDCAT", 1 }, // 150
    { "BL;S", "BLINDNESS", 1 }, // 151
    { "BL", "BLIND", 7 }, // 152
    { "BL", "BLIND", 1 }, // 153
    { "B", "BUT", 8 }, // 154
    { "ALW", "ALWAYS", 1 }, // 155
    { "ALT", "ALTOGETHER", 1 }, // 156
    { "ALR", "ALREADY", 1 }, // 157
    { "ALM", "ALMOST", 1 }, // 158
    { "AL?", "ALTHOUGH", 1 }, // 159
    { "AL", "ALSO", 1 }, // 160
    { "AG/", "AGAINST", 1 }, // 161
    { "AG", "AGAIN", 1 }, // 162
    { "AF_W", "AFTERWORLD", 1 }, // 163
    { "AF^W", "AFTERWORD", 1 }, // 164
    { "AF\"T", "AFTERTIME", 1 }, // 165
    { "AF\"P", "AFTERPART", 1 }, // 166
    { "AFYE>S", "AFTERYEARS", 1 }, // 167
    { "AFWS", "AFTERWARDS", 1 }, // 168
    { "AFWIT", "AFTERWIT", 1 }, // 169
    { "AFW>", "AFTERWAR", 1 }, // 170
    { "AFW", "AFTERWARD", 1 }, // 171
    { "AFTR1T;T", "AFTERTREATMENT", 1 }, // 172
    { "AFTAX", "AFTERTAX", 1 }, // 173
    { "AFTA/E", "AFTERTASTE", 1 }, // 174
    { "AFS5S,N", "AFTERSENSATION", 1 }, // 175
    { "AFRIP5+", "AFTERRIPENING", 1 }, // 176
    { "AFPIECE", "AFTERPIECE", 1 }, // 177
    { "AFPA9", "AFTERPAIN", 1 }, // 178
    { "AFP1K", "AFTERPEAK", 1 }, // 179
    { "AFN]", "AFTERNOONER", 1 }, // 180
    { "AFNS", "AFTERNOONS", 1 }, // 181
    { "AFN", "AFTERNOON", 1 }, // 182
    { "AFMO/", "AFTERMOST", 1 }, // 183
    { "AFMA?", "AFTERMATH", 1 }, // 184
    { "AFMA/", "AFTERMAST", 1 }, // 185
    { "AFM>KET", "AFTERMARKET", 1 }, // 186
    { "AFLIFE", "AFTERLIFE", 1 }, // 187
    { "AFLI<T", "AFTERLIGHT", 1 }, // 188
    { "AFH1T", "AFTERHEAT", 1 }, // 189
    { "AFGR[?", "AFTERGROWTH", 1 }, // 190
    { "AFGRASS", "AFTERGRASS", 1 }, // 191
    { "AFGL[", "AFTERGLOW", 1 }, // 192
    { "AFDECK", "AFTERDECK", 1 }, // 193
    { "AFDAMP", "AFTERDAMP", 1 }, // 194
    { "AFCROP", "AFTERCROP", 1 }, // 195
    { "AFCLAP", "AFTERCLAP", 1 }, // 196
    { "AFCA/", "AFTERCAST", 1 }, // 197
    { "AFC>E", "AFTERCARE", 1 }, // 198
    { "AFBURN]", "AFTERBURNER", 1 }, // 199
    { "AFBURN+", "AFTERBURNING", 1 }, // 200
    { "AFBUR/", "AFTERBURST", 1 }, // 201
    { "AFBRA9", "AFTERBRAIN", 1 }, // 202
    { "AFBODY", "AFTERBODY", 1 }, // 203
    { "AFBIR?", "AFTERBIRTH", 1 }, // 204
    { "AFB1T", "AFTERBEAT", 1 }, // 205
    { "AF?\"\\", "AFTERTHOUGHT", 1 }, // 206
    { "AF:ILE", "AFTERWHILE", 1 }, // 207
    { "AF%OCK", "AFTERSHOCK", 0 }, // 208
    { "AF%AVE", "AFTERSHAVE", 1 }, // 209
    { "AF%AFT$", "AFTERSHAFTED", 1 }, // 210
    { "AF%AFT", "AFTERSHAFT", 1 }, // 211
    { "AF", "AFTER", 1 }, // 212
    { "ACR", "ACROSS", 1 }, // 213
    { "ACLY", "ACCORDINGLY", 1 }, // 214
    { "AC", "ACCORDING", 1 }, // 215
    { "ABVM5;N$", "ABOVEMENTIONED", 1 }, // 216
    { "ABVGR.D", "ABOVEGROUND", 1 }, // 217
    { "ABVBO>D", "ABOVEBOARD", 1 }, // 218
    { "ABV/AIRS", "ABOVESTAIRS", 1 }, // 219
    { "ABV", "ABOVE", 1 }, // 220
    { "AB", "ABOUT", 1 }, // 221
    { "A=ESD", "AFORESAID", 1 }, // 222
    { "A4,M4", "A4,M4", 0 }, // 223
    { "A4C4", "A4C4", 0 }, // 224
    { "?", "THIS", 1 }, // 225
    { "?", "TH", 2 }, // 226
    { ">", "AR", 2 }, // 227
    { "=&A", "FOR AND A", 0 }, // 228
    { "=", "FOR ", 6 }, // 229
    { "=", "FOR", 0 }, // 230
    { "<", "GH", 2 }, // 231
    { ";Y", "ITY", 5 }, // 232
    { ";T", "MENT", 5 }, // 233
    { ";S", "NESS", 5 }, // 234
    { ";N", "TION", 5 }, // 235
    { ";L", "FUL", 5 }, // 236
    { ";G", "ONG", 5 }, // 237
    { ";E", "ENCE", 5 }, // 238
    { ":]\"E", "WHEREVER", 0 }, // 239
    { ":IRLAB", "WHIRLABOUT", 1 }, // 240
    { ":", "WHICH", 1 }, // 241
    { ":", "WH", 2 }, // 242
    { "9SOM*", "INSOMUCH", 1 }, // 243
    { "99", "* ", 1 }, // 244
    { "99", "* ", 10 }, // 245
    { "96", "INTO ", 12 }, // 246
    { "96", "INTO ", 10 }, // 247
    { "9", "IN", 2 }, // 248
    { "9", "IN", 1 }, // 249
    { "8", "HIS", 9 }, // 250
    { "7>", "GGAR", 7 }, // 251
    { "7$", "GGED", 7 }, // 252
    { "7", "WERE", 3 }, // 253
    { "7", "GG", 4 }, // 254
    { "6", "TO ", 12 }, // 255
    { "6", "FF", 4 }, // 256
    { "5\\<", "ENOUGH", 1 }, // 257
    { "55", "* ", 1 }, // 258
    { "5", "ENOUGH", 1 }, // 259
    { "5", "EN", 2 }, // 260
    { "4#", "4#", 0 }, // 261
    { "4", "DIS", 10 }, // 262
    { "4", "DD", 14 }, // 263
    { "4", "$", 3 }, // 264
    { "3CVR", "CONCEIVER", 1 }, // 265
    { "3CVG", "CONCEIVING", 1 }, // 266
    { "3CVD", "CONCEIVED", 1 }, // 267
    { "3CV", "CONCEIVE", 1 }, // 268
    { "3", "CON", 10 }, // 269
    { "3", "CC", 4 }, // 270
    { "2Y", "BEYOND", 1 }, // 271
    { "2T", "BETWEEN", 1 }, // 272
    { "2SS", "BESIDES", 1 }, // 273
    { "2S", "BESIDE", 1 }, // 274
    { "2N", "BENEATH", 1 }, // 275
    { "2LLD", "BELITTLED", 1 }, // 276
    { "2LL", "BELITTLE", 1 }, // 277
    { "2L", "BELOW", 1 }, // 278
    { "2HH&", "BEHINDHAND", 1 }, // 279
    { "2H", "BEHIND", 1 }, // 280
    { "2F\"T", "BEFORETIME", 1 }, // 281
    { "2FH&", "BEFOREHAND", 1 }, // 282
    { "2F", "BEFORE", 1 }, // 283
    { "2C", "BECAUSE", 1 }, // 284
    { "2", "BE", 3 }, // 285
    { "2", "BE", 10 }, // 286
    { "2", "BB", 4 }, // 287
    { "1", "EA", 4 }, // 288
    { "0", "WAS", 9 }, // 289
    { "0", "BY ", 12 }, // 290
    { "/", "STILL", 1 }, // 291
    { "/", "ST", 2 }, // 292
    { ".T", "OUNT", 5 }, // 293
    { ".S", "LESS", 5 }, // 294
    { ".N", "SION", 5 }, // 295
    { ".E", "ANCE", 5 }, // 296
    { ".D", "OUND", 5 }, // 297
    { "..", "`", 10 }, // 298
    { ".", "`", 10 }, // 299
    { "-;T", "COMMENT", 0 }, // 300
    { "--", "--", 0 }, // 301
    { "-", "COM", 10 }, // 302
    { ",Y", "ALLY", 5 }, // 303
    { ",N", "ATION", 5 }, // 304
    { "+", "ING", 0 }, // 305
    { "*NESE", "CHILDRENESE", 1 }, // 306
    { "*N", "CHILDREN", 1 }, // 307
    { "*", "CHILD", 1 }, // 308
    { "*", "CH", 2 }, // 309
    { ")&A", "WITH AND A", 0 }, // 310
    { ")", "WITH ", 6 }, // 311
    { ")", "WITH", 0 }, // 312
    { "(&A", "OF AND A", 0 }, // 313
    { "(", "OF ", 6 }, // 314
    { "(", "OF", 0 }, // 315
    { "&=A", "AND FOR A", 1 }, // 316
    { "&=!", "AND FOR THE", 1 }, // 317
    { "&)A", "AND WITH A", 1 }, // 318
    { "&)!", "AND WITH THE", 1 }, // 319
    { "&(A", "AND OF A", 1 }, // 320
    { "&(!", "AND OF THE", 1 }, // 321
    { "&", "AND ", 6 }, // 322
    { "&", "AND", 0 }, // 323
    { "%DN'T", "SHOULDN'T", 1 }, // 324
    { "%D/", "SHOULDST", 1 }, // 325
    { "%D", "SHOULD", 1 }, // 326
    { "%", "SHALL", 1 }, // 327
    { "%", "SH", 2 }, // 328
    { "$", "ED", 2 }, // 329
    { "#", "BLE", 13 }, // 330
    { "\"\\", "OUGHT", 0 }, // 331
    { "\"Y", "YOUNG", 0 }, // 332
    { "\"W", "WORK", 0 }, // 333
    { "\"UPD", "UNDERPAID", 1 }, // 334
    { "\"U", "UNDER", 0 }, // 335
    { "\"T", "TIME", 0 }, // 336
    { "\"S", "SOME", 0 }, // 337
    { "\"R", "RIGHT", 0 }, // 338
    { "\"Q", "QUESTION", 0 }, // 339
    { "\"P", "PART", 0 }, // 340
    { "\"OF", "ONESELF", 1 }, // 341
    { "\"O", "ONE", 0 }, // 342
    { "\"N", "NAME", 0 }, // 343
    { "\"M", "MOTHER", 0 }, // 344
    { "\"L", "LORD", 0 }, // 345
    { "\"K", "KNOW", 0 }, // 346
    { "\"HAF", "HEREAFTER", 1 }, // 347
    { "\"HAB", "HEREABOUT", 1 }, // 348
    { "\"H92F", "HEREINBEFORE", 1 }, // 349
    { "\"H", "HERE", 0 }, // 350
    { "\"F", "FATHER", 0 }, // 351
    { "\"E", "EVER", 0 }, // 352
    { "\"D", "DAY", 0 }, // 353
    { "\"?", "THROUGH", 0 }, // 354
    { "\":AF", "WHEREAFTER", 1 }, // 355
    { "\":ABS", "WHEREABOUTS", 1 }, // 356
    { "\":", "WHERE", 0 }, // 357
    { "\"*", "CHARACTER", 0 }, // 358
    { "\"!AF", "THEREAFTER", 1 }, // 359
    { "\"!AB", "THEREABOUT", 1 }, // 360
    { "\"!9AF", "THEREINAFTER", 1 }, // 361
    { "\"!92F", "THEREINBEFORE", 1 }, // 362
    { "\"!", "THERE", 0 }, // 363
    { "!YF", "THEYSELF", 1 }, // 364
    { "!MVS", "THEMSELVES", 1 }, // 365
    { "!", "THE", 0 }, // 366
    { "\x1B", "", 0 }, // end
};

} // namespace daisy
