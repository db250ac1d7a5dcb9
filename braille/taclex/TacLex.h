/* taclexdll: braille dictionary search, entry display and the lookup history.
 *
 * All exports run on the caller's main thread; the library keeps global state and no lock.
 * Slots are 0 to 9; a slot outside that range (negative included), a slot that holds no
 * dictionary, or a search on a slot whose dictionary file did not open is answered with 0, -1,
 * "" or nothing, as each export says. Dictionary numbers are 1 to 34 (39 to 41 for the help
 * books of TacLex_getmeibo). No export shows a message or lets an exception out.
 *
 * Text is braille ASCII (one UTF-16 unit a cell, the 64 signs from blank to "_", letters in
 * capitals). The exports that take or give text use the C++ string class CString by value (the
 * callee owns its copy, the result is the caller's); a C caller sees only the other exports. */
#ifndef TACLEX_H
#define TACLEX_H

#ifdef __cplusplus
#include "afxstr.h"
#include <vector>
#else
#include <stdbool.h>
#endif

#define TACLEX_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Closes the slot's dictionary; when no slot stays open the catalogue is freed too. */
TACLEX_API void TacLex_delete(int slot);

/* Moves between the hits of the last search: 20 next, 21 previous (both wrap around), any
 * other code moves nothing. 1; 0 for a bad or empty slot. */
TACLEX_API int TacLex_content_in(int slot, int code);

/* The display width in cells: a width below 10 only reads it, 10 or more sets it. The width in
 * force; -1 for a bad or empty slot. */
TACLEX_API int TacLex_Displaysize(int slot, int width);

/* The serial number of the slot's dictionary file; -1 for a bad or empty slot or a file that
 * did not open. */
TACLEX_API int TacLex_DicSerial(int slot);

/* The English braille code of entries: true Unified English Braille (the value at load),
 * false English Braille American Edition. One flag for all slots. */
TACLEX_API bool TacLex_GetUEB(void);
TACLEX_API void TacLex_SetUEB(bool ueb);

/* Lookup history, kept in "\flashdisk\database\taclex.hst".
 * TacLex_HistInit: saves and frees any history, makes one of the capacity (at least 1) and
 * loads the history file into it; 1 (also when the file could not be read).
 * TacLex_HistPopdic: the dictionary number of the selected entry; -1 without a history or
 * with no entry selected.
 * TacLex_HistEnablepop: direction 0 tests for a selected entry, -1 selects the older entry, 1
 * the newer one; true when it did; false without a history.
 * TacLex_HistDelete: saves the history to the history file and frees it. */
TACLEX_API int TacLex_HistInit(int capacity);
TACLEX_API int TacLex_HistPopdic(void);
TACLEX_API bool TacLex_HistEnablepop(int direction);
TACLEX_API void TacLex_HistDelete(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" {

/* Opens dictionary dicNo of the folder in the slot, closing what the slot held, with the
 * display width in cells. 1 when the dictionary file opened; 0 otherwise (a bad slot changes
 * nothing; a file that is missing or fails its checks leaves the slot occupied but unusable). */
TACLEX_API int TacLex_init(int slot, CString folder, int dicNo, int width);

/* Sets the dictionary folder, making the catalogue when there is none. */
TACLEX_API void TacLex_set_dicpath(CString folder);

/* Catalogue texts; "" without a catalogue or for a number outside 1 to 34.
 * TacLex_dicfilename: the path of the dictionary file, whether or not it exists.
 * TacLex_getmeibo: the explanatory book of the dictionary (39 to 41: the help books), only when
 * that file exists.
 * TacLex_dicprompt, TacLex_dicdefaultword: the braille prompt and default word.
 * TacLex_dicmenustring: the Japanese title, only when the dictionary file exists. */
TACLEX_API CString TacLex_dicfilename(int dicNo);
TACLEX_API CString TacLex_getmeibo(int dicNo);
TACLEX_API CString TacLex_dicprompt(int dicNo);
TACLEX_API CString TacLex_dicdefaultword(int dicNo);
TACLEX_API CString TacLex_dicmenustring(int dicNo);

/* Searches the slot's dictionary for a word as typed. The number of hits (at least 1: without
 * an exact match the nearest entry), 0 when the word leaves no search key, -1 for a bad or
 * empty slot or a file that did not open. The first hit becomes the current one. */
TACLEX_API int TacLex_DisplayWord(int slot, CString word);

/* Executes a display command on the slot's entry and returns the display line then on show
 * (braille ASCII, at most the display width in cells plus an indent, no trailing blanks):
 * 22 show the current hit (after every search with hits and every TacLex_content_in), 23/24
 * the next/previous word of the dictionary, 10/12 next/previous line, 13/14 first/last line,
 * 25/26, 27/28, 31/32, 29/30 next/previous mark of level 1, 2, 3, 4, 33 switch the raw view,
 * 40 switch the English code (returns the new code's heading; the next command shows the
 * first line), 11 or any other number the line on show again. "" for a bad or empty slot or a
 * file that did not open. */
TACLEX_API CString TacLex_DisplayString(int slot, int command);

/* What the routing keys at cells from and to (0-based in the line on show, -1 unset) point at:
 * request 34 the word after the arrow "33O" under either cell; 35 the cells from through to
 * (to held to the line) without blanks; 38 "#" when the display moved to the note of the "#"
 * mark under both cells (or back from it; show it with command 11). "" when there is none,
 * for another request, a cell outside the line, a bad or empty slot or a file that did not
 * open. */
TACLEX_API CString TacLex_SearchOnArrow(int slot, int request, int from, int to);

/* TacLex_HistPush: records a lookup (making a history of 30 when there is none); the number
 * of entries held. TacLex_HistPopword: the word of the selected entry; "" without one.
 * TacLex_HistSave: writes the history file at the path; false without a history, without
 * entries or when it cannot be written (an old file then stays as it was).
 * TacLex_HistDeletefile: empties the history and rewrites "\flashdisk\database\<fileName>" with
 * its header line only; false without a history, for a name that is not a plain file name, or
 * when the file cannot be written. */
TACLEX_API int TacLex_HistPush(int dicNo, CString word);
TACLEX_API CString TacLex_HistPopword(void);
TACLEX_API bool TacLex_HistSave(CString path);
TACLEX_API bool TacLex_HistDeletefile(CString fileName);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

/* The lookup history: words with their dictionary numbers, oldest first, and a selected
 * position (count = nothing selected, the resting place after a push or a load). */
class TACLEX_API CTacLex_History {
public:
    CTacLex_History();
    explicit CTacLex_History(int capacity);
    CTacLex_History(const CTacLex_History& other);
    CTacLex_History& operator=(const CTacLex_History& other);
    virtual ~CTacLex_History();

    /* Appends an entry, dropping the oldest when full; selects nothing; returns the count. */
    int push(int dicNo, CString word);
    /* The selected entry's dictionary number and word; -1 and "" when none is selected. */
    int popdic();
    CString popword();
    /* 0: is an entry selected; -1: select the older one; 1: the newer one. */
    bool enablepop(int direction);
    /* Writes the history file (narrow text); false without entries or on failure. */
    bool save(CString path);
    /* Replaces the entries by those of a history file; false when it cannot be read. */
    bool load(CString path);
    /* Empties the history and rewrites the file with its header only; false when the file
     * could not be written. */
    bool delete_history(CString path);

private:
    int m_capacity;
    std::vector<CString> m_words;
    std::vector<int> m_dicNos;
    int m_current;
    int m_count;
};

#endif /* __cplusplus */

#endif /* TACLEX_H */
