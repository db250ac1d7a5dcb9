/*
 * pgmtdll: the braille book library (libpgmtdll.so).
 *
 * Keeps up to ten braille books open in memory, plus one temporary book, and lets its one
 * caller move through them, edit them, and load and save them in the braille file formats.
 * Book texts are braille ASCII: one character per cell, " " (0x20) to "_" (0x5F), upper
 * case; lower-case letters given in are taken as upper case.
 *
 * Units: columns are cell indices 0..width-1 of a line (width is the place just after the
 * last cell), lines are indices 0..lines-1 of a page (line 0 holds the page number while
 * page numbering is on), pages are numbers 1..page count.
 *
 * Texts cross as CString (UTF-16) passed by value: the library destroys its copy of each
 * argument and every returned CString belongs to the caller. Those exports are declared for
 * C++ only; the rest compile as C.
 *
 * Threads: every export runs to completion on the caller's thread; the library has no
 * threads or locks, so one thread calls it. No export lets an exception out. Without a
 * library (before pgmt_init, after pgmt_delete) every export does nothing and returns -1,
 * except pgmt_closebook and the savers (0) and the text exports ("").
 */
#ifndef PGMTDLL_H
#define PGMTDLL_H

#ifdef __cplusplus
#include "afxstr.h"
extern "C" {
#endif

/* Position codes of pgmt_getposition and pgmt_setposition. The library answers 29-33, 76,
 * 110, 111 and 113-115 in the directions marked; every other code goes to the current
 * book. "get": what pgmt_getposition returns; "set": what pgmt_setposition does with the
 * value and returns. A code without an entry in a direction returns -1. */
enum PgmtPositionCode {
    POS_CELL_LEFT = 1, /* set: cursor one cell left (over line and page starts); old column */
    POS_CELL_RIGHT = 2, /* set: cursor one cell right (after a full line, then over its end); old column */
    POS_LINE_UP = 3, /* set: one line up; old line */
    POS_LINE_DOWN = 4, /* set: one line down; old line */
    POS_COLUMN = 5, /* get: column; set: column = value (any value); old column */
    POS_END_COLUMN = 6, /* get: one past the last non-blank cell inside the margins (0 when blank); set:
                           column = that; old column */
    POS_FIRST_LINE = 8, /* set: line = first text line; old line */
    POS_LAST_LINE = 9, /* set: line = last line (1..lines-1) that is not blank, else 0; old line */
    POS_LINE = 10, /* get: line; set: line = value (any value); old line */
    POS_NEXT_LINE = 17, /* set: to the next text line (at the left margin it may open a blank line there on an
                           editable book), column = value or the left margin when value < 0; old line */
    POS_PAGE = 19, /* get: page; set: page = value (below 1 or past the end: the last page); old page */
    POS_FIRST_PAGE = 20, /* set: page 1, line = value; old page */
    POS_NEXT_PAGE = 21, /* set: next page (one is appended past the last), line = value or the first text line
                           when value < 0, column = left margin; -1 */
    POS_PREV_PAGE = 22, /* set: previous page (page 1 stays), line and column as 21; -1 */
    POS_WIDTH = 26, /* get: cells per line */
    POS_LINES = 27, /* get: lines per page */
    POS_LAST_PAGE = 28, /* get: page count; set: the last page, line = value; old page */
    POS_CURRENT_BOOK = 29, /* get (library): current slot, 0 in temporary mode or with no book */
    POS_BOOK_COUNT = 30, /* get (library): open books, 0..10 */
    POS_MAX_BOOKS = 31, /* get (library): 10 */
    POS_NEXT_BOOK
    = 32, /* set (library): next book, after the last the first; refused in temporary mode; current slot */
    POS_PREV_BOOK = 33, /* set (library): previous book, before the first the last; as 32 */
    POS_EDITABLE = 34, /* get: 1 when the book may be edited */
    POS_LOCK = 35, /* set: read-only; 1 if it was editable, else 0 */
    POS_UNLOCK = 36, /* set: editable; 1 if it was editable, else 0 */
    POS_EDIT_COUNT = 37, /* get: edits since the count was last cleared */
    POS_CLEAR_EDIT_COUNT = 38, /* set: edit count = 0; 0 */
    POS_NUMBERING = 45, /* get: page numbering, 0 or 1 (also the first text line); set: on when value is not
                           0, except in a book of one line per page, which has no page numbers; old */
    POS_NUMBER_COLUMN = 46, /* get: column of the page number's "#"; set (on line 0 only): -1 takes the cursor
                               column when a "#" stands there, 0..width-2 is taken as is; old */
    POS_AUTO_INDENT
    = 48, /* get: 1 when automatic hanging indent is on; set: on when value is 1; 1 if it was on */
    POS_INDENT_THRESHOLD
    = 49, /* get: leading spaces from which a line's indent carries on (initially 4); set; old */
    POS_REMEMBER = 59, /* set: remember the current page and line; the page */
    POS_REMEMBERED_LINE = 61, /* get */
    POS_REMEMBERED_PAGE = 62, /* get */
    POS_PARAGRAPH_END = 67, /* get: paragraph-end mark of the current line (0, 1; -1 off the page); set: mark
                               on when value is not 0; old */
    POS_PAGE_BREAK = 68, /* get: page-break flag of the current page; set: on when value is not 0; old */
    POS_LEFT_MARGIN
    = 69, /* get; set (reaches the page at its next load when the margins stay 8 cells apart); old */
    POS_RIGHT_MARGIN = 70, /* get; set, as 69; old */
    POS_COPY_TO_TEMP = 76, /* set (library): the temporary book becomes a copy of the current book, which
                              stays current; 1, or -1 with no book in slots 1..count */
    POS_FILE_COUNT = 99, /* get: loads from and saves to a file of this book */
    POS_COUNT_FILE = 100, /* set: file count + 1; old */
    POS_CLEAR_FILE_COUNT = 101, /* set: file count = 0; 0 */
    POS_GOTO_PAGE_REF = 102, /* set: column = value; on a "#" goes to the first page whose number line holds
                                the reference from there; the line */
    POS_NEW_WIDTH = 110, /* get (library): cells per line of books made by pgmt_loadfile (32); set: 1..98 is
                            taken, else refused; old */
    POS_NEW_LINES
    = 111, /* get (library): lines per page of those books (22); set: 2..99 is taken, else refused; old */
    POS_TEMP_MODE = 113, /* get (library): 1 in temporary mode, else 0 */
    POS_ENTER_TEMP = 114, /* set (library): temporary mode on, slot 0 current; -1 */
    POS_LEAVE_TEMP = 115 /* set (library): temporary mode off, the slot current before it current again (the
                            temporary book stays in slot 0); -1 */
};

/* Line codes of pgmt_getline: the cursor moves, then the text of its line is returned.
 * Any other code moves nothing (the caller uses 10 and 11). */
enum PgmtLineCode {
    LINE_PREV_CELL = 1, /* one cell back, to the end of the previous line at the left margin */
    LINE_NEXT_CELL = 2, /* one cell on, to the left margin of the next line at the right margin */
    LINE_UP = 3, /* also 13 and 23 */
    LINE_DOWN = 4, /* also 12 and 24 */
    LINE_NEXT_TEXT = 14, /* next text line, left margin */
    LINE_NEXT_NONBLANK = 18, /* down to the next line that is not blank, or the last line of the book */
    LINE_NEXT_PAGE = 21, /* next page (appended past the last), first text line, left margin */
    LINE_PREV_PAGE = 22, /* previous page, first text line, left margin */
    LINE_BOOK_NAME = 72, /* no move; the book's name instead of a line */
    LINE_CURRENT = 10
};

/* Edit codes of pgmt_editline. On a read-only book 108 and 109 still search, the clip codes
 * (51-56, 63, 64, 66) still push and pop their clip stack, and every other code acts as the
 * position code of the same number; so does any code not listed here on an editable book.
 * Codes marked +1 add one to the edit count. */
enum PgmtEditCode {
    EDIT_BACKSPACE = 7, /* value: column; delete the cell before it, pulling the next line's text up (+1) */
    EDIT_SPLIT_PARAGRAPH
    = 15, /* value: column; break the line there, the first part ends the paragraph (+1) */
    EDIT_SPLIT_LINE = 16, /* value: column; break the line there, paragraph-end mark cleared (+1) */
    EDIT_NEXT_LINE = 17, /* value: column; then to the next text line, at the left margin */
    EDIT_CLEAR_COUNT = 38, /* edit count = 0 */
    EDIT_INSERT_CHAR = 39, /* text: the line with one cell inserted at the column (value); words wrap (+1) */
    EDIT_OVERWRITE_CHAR = 42, /* text: as 39; the cell replaces the one at the column (+1) */
    EDIT_RENUMBER = 47, /* number the pages after the current one from it */
    EDIT_COPY_LINE = 51, /* push the current line onto the line clip */
    EDIT_PASTE_OVER_LINE = 52, /* pop the line clip into the current line */
    EDIT_PASTE_LINE = 53, /* pop the line clip into a new line at the cursor line (+1) */
    EDIT_PASTE_PAGE
    = 54, /* pop a page of lines from the page clip and insert them at the top of the page (+1 each) */
    EDIT_COPY_PAGE = 55, /* push the text lines of the page onto the page clip */
    EDIT_PASTE_NEW_PAGE = 56, /* insert a blank page (+1), then as 54 */
    EDIT_INSERT_LINE = 63, /* as 53 */
    EDIT_CUT_LINE = 64, /* push the current line onto the line clip and delete it (+1) */
    EDIT_INSERT_PAGE = 65, /* insert a blank page at the current page (+1) */
    EDIT_CUT_PAGE = 66, /* push the page's text lines onto the page clip and delete the page (+1) */
    EDIT_FIND_NEXT
    = 108, /* text: key; value: column; search forward from the cell after it (never across lines) */
    EDIT_FIND_PREV = 109 /* text: key; value: column; search backward from it */
};

/* Format codes of pgmt_loadfile and pgmt_savefile. */
enum PgmtFormatCode {
    LOAD_NEW = 78, /* a blank book of the new width and lines, named by the path */
    LOAD_NAB = 79,
    INSERT_NAB = 80,
    LOAD_BES = 81,
    INSERT_BES = 82,
    LOAD_BRL = 83, /* laid out in the new width and lines */
    INSERT_BRL = 84,
    LOAD_BET = 85,
    INSERT_BET = 86,
    LOAD_BMT = 87,
    INSERT_BMT = 88, /* accepted; inserts nothing */
    SAVE_NAB = 89,
    SAVE_BES = 91,
    SAVE_BRL = 93,
    SAVE_BET = 95,
    SAVE_BMT = 97 /* accepted; writes nothing, changes no counter, returns the page count */
};

/* Creates the library (replacing one that exists, with its books): no books, new books 32
 * cells x 22 lines. 1; 0 when memory runs out. */
int pgmt_init(void);

/* Destroys every book, both clip stacks and the library. */
void pgmt_delete(void);

/* The value the code names (table above); the second argument is not used (pass -1).
 * -1 for a code outside the table, or a book code with no current book. */
int pgmt_getposition(int code, int ignored);

/* Sets or performs what the code names with the value; what the table says, as a rule the
 * old value. -1 as for pgmt_getposition. */
int pgmt_setposition(int value, int code);

/* In temporary mode: drops the temporary book, makes the slot that was current before it
 * current again and returns -1. Otherwise closes the current book (the books after it move
 * down one slot, the one now in its slot becomes current, or the one before when it was the
 * last) and returns the number of books still open; 0 with no book open. */
int pgmt_closebook(void);

#ifdef __cplusplus
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

/* Opens a NAB book (path: a device path) in a new slot, which becomes current; an empty
 * path, or a file that cannot be read as a book, opens a blank book of 32 x 22. Ignores
 * temporary mode and does not count the load. The page count; -1 with ten books open. */
int pgmt_loadnabfile(CString path);

/* Writes the current book as NAB under the path, or under its name when the path is empty.
 * The page count; 0 when nothing was written or no book is current. Works in temporary mode
 * and changes no counter. Saves (here and in pgmt_savefile) write a new file that replaces
 * the old one only once complete; a file that cannot be created is written into
 * \flashdisk\work under its own name, never over a file there, and the book then bears
 * that path as its name. */
int pgmt_savenabfile(CString path);

/* Open codes (78, 79, 81, 83, 85, 87): opens a book in a new slot, which becomes current; an
 * empty path opens a blank book of the new width and lines. In temporary mode the book
 * replaces the temporary book and is read-only. A load from a file counts in the book's file
 * count. A file opens at every size its header holds, from 1 x 1 up: NAB to 99 x 99, BES and
 * BET to 98 x 99, BMT to 127 x 127. The page count; 0 when the file cannot be read as a book
 * (nothing changes); -1 with ten books open.
 * Insert codes (80, 82, 84, 86, 88): appends the file's pages to the current book, in its
 * geometry, and names the book after the file; a NAB, BES or BET file wider or taller than
 * the book, or one that cannot be read as a book, changes nothing, as does BRL text in a book
 * of one line per page; 88 inserts nothing. The page count; -1 with no current book.
 * -1 for a code outside 78..88. */
int pgmt_loadfile(CString path, int code);

/* Saves the current book by format code (89, 91, 93, 95; 97 writes nothing), after dropping
 * blank pages at its end, under the path or its name when the path is empty; the book takes
 * the path written as its name (see pgmt_savenabfile). NAB keeps paragraph-end marks and
 * page-break flags only when line 0 of page 1 has its mark; BES and BET keep neither, nor the
 * remembered position; BRL keeps lines 1 to lines - 1 of each page, and line 0 too when it
 * holds text while page numbering is off (POS_NUMBERING 0). NAB, BES and BET write only a
 * book whose size their header holds. A save adds one to the file count and clears the edit
 * count. The page count; 0 when nothing was written (counters unchanged, the old file kept),
 * in temporary mode, or with no current book; -1 for another code. */
int pgmt_savefile(CString path, int code);

/* Moves as the line code says and returns the text of the cursor's line (the book's name for
 * 72); "" when the cursor's line is off the page or no book is current. */
CString pgmt_getline(int code);

/* Runs an edit code (table above) with its text and value on the current book; returns the
 * text of the cursor's line afterwards ("" off the page or with no current book). */
CString pgmt_editline(CString text, int value, int code);

#ifdef __clang__
#pragma clang diagnostic pop
#endif
#endif /* __cplusplus */

#ifdef __cplusplus
}
#endif

#endif /* PGMTDLL_H */
