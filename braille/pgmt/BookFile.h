// The file stream of the braille book files, and of the reader program's book history: it
// opens a device file for reading or writing, reads lines, byte counts and whole braille
// pages, and writes strings, lines and the control bytes of the binary formats.
//
// Bytes cross as characters: a byte read becomes the character of the same value, and a
// character written gives its low byte (so U+FFFE is written as 0xFE). Text and binary mode
// differ only in the flag: no line end is translated.
//
// A file open for reading or writing is shared for reading only: nobody writes it
// meanwhile. Writing goes into a new file beside the target, which takes the target's place
// only when Close finds it complete, so a failed or cut-off save leaves the old file as it
// was.
#pragma once

#include "afxstr.h"
#include "windows.h"

#include <string>
#include <vector>

class BookFile {
public:
    // Text mode, closed.
    BookFile() = default;
    explicit BookFile(BYTE textMode);
    ~BookFile();
    BookFile(const BookFile&) = delete;
    BookFile& operator=(const BookFile&) = delete;

    // The book library's build: a file that cannot be created is written into the work
    // folder "\flashdisk\work" under its own name, never over a file there. The reader
    // program's build leaves it off.
    void SetWorkFolderFallback(bool on) { m_workFallback = on; }

    // The text-mode flag for the next open (1 text, 0 binary); returns it.
    BYTE SetTextMode(BYTE flag);
    // 1 from a successful open until a read meets the end of the file or the file closes.
    BOOL IsGood() const { return m_good ? TRUE : FALSE; }
    // Each open first closes what is open.
    bool OpenRead(const CString& path);
    bool OpenWrite(const CString& path);
    // The path the last OpenWrite writes: the one given, or the work folder's after the
    // fall-back.
    const CString& WritePath() const { return m_target; }
    // True when the path can be opened for reading; this object stays as it is.
    bool Exists(const CString& path) const;
    // Closes the file (nothing when none is open). For a file written: true when all its
    // bytes went out and it now stands under its path; false keeps the old file there. A file
    // still open for writing when the object goes is dropped the same way.
    bool Close();

    // Readers: an empty string, or -1, when no file is open for reading or the end was met.
    // Up to the next LF, which is consumed and not returned; an empty line reads as " "; at
    // the end, what was read (empty when nothing).
    CString ReadLine();
    // As ReadLine, with the LF in the result (a line of just LF is that character).
    CString ReadLineWithEnd();
    // Up to count bytes, one character each; good becomes 0 when none could be read.
    CString ReadBytes(int count);
    // One byte as a signed value (0xFF reads as -1); -1 at the end.
    int ReadByte();
    // Up to count bytes into the buffer; the number read.
    int ReadRaw(BYTE* buffer, int count);
    // Skips bytes up to and including the next 0xFF (or to the end).
    void SkipRecord();
    // A length-prefixed page record as width x lines braille-ASCII characters (row r, column
    // c at r x width + c); empty at the end or at a record length below 3.
    CString ReadCellPage(int width, int lines);
    // The page that begins after the next 0xFD, ended by its lines-th 0xFE, a form feed or
    // the byte after a 0xFF; empty when it holds nothing but line ends.
    CString ReadMarkedPage(int width, int lines);
    // A line of BMT dot bytes as braille ASCII; " " for a line of no cell; empty at the end.
    CString ReadDotLine();
    // UTF-16LE code units up to U+000D, which is consumed and not returned.
    CString ReadTextLine();

    // Writers: the number of bytes written, or -1 (nothing written) when no file is open for
    // writing.
    int WriteString(const CString& text);
    int WriteRaw(const BYTE* bytes, int count);
    int WriteChars(const char* chars, int count);
    // The text, then LF.
    int WriteLine(const CString& text);
    // The text, then the end of a record, 0xFF.
    int WriteRecord(const CString& text);
    // The text, then the end of a line, 0xFE.
    int WriteCellLine(const CString& text);
    // A page record's length (lines x (width + 1) + 3, low byte first) and its start 0xFD,
    // then the first line as WriteCellLine; returns what WriteCellLine returns.
    int WritePageStart(const CString& firstLine, int width, int lines);
    // The final 0xFF of a binary file, then Close.
    bool WriteEndAndClose();
    // Each character as two bytes, low byte first, then 0x0D 0x00.
    int WriteTextLine(const CString& text);

private:
    enum Mode { kClosed = -1, kReading = 0, kWriting = 1 };

    bool Reading() const { return m_mode == kReading && m_good; }
    // The next byte, or -1 at the end (good becomes 0).
    int Next();
    // Refills the read buffer; false at the end.
    bool Fill();
    // Up to count bytes; fewer only at the end.
    std::string Take(int count);
    int Put(const char* bytes, std::size_t count);
    int Put(const CString& text, char end);
    bool FlushOut();
    bool OpenWriteAt(const CString& target, bool replace);
    bool Commit();

    HANDLE m_file = INVALID_HANDLE_VALUE;
    // The file being replaced, held against other writers until the new one is in place.
    HANDLE m_held = INVALID_HANDLE_VALUE;
    BYTE m_textMode = 1;
    Mode m_mode = kClosed;
    bool m_good = false;
    bool m_workFallback = false;
    bool m_writeFailed = false;
    bool m_replace = false;
    CString m_target;
    CString m_temporary;
    std::vector<char> m_in;
    std::size_t m_inPos = 0;
    std::size_t m_inEnd = 0;
    std::string m_out;
};
