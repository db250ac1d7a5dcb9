/* pgmtlink: braille displays and embossers on the serial ports COM1 to COM9, as a host
 * (the book reader) links it.
 *
 * A host opens a device on a port with brldvc_init and a device type, then prints
 * lines, sends raw bytes, polls for keys and received bytes, and deletes the device.
 * Device types:
 *   0        text printer: plain text lines with CR and LF
 *   1, 2     display with frames FF FF 02 ..., 40 or 32 cells
 *   3, 4, 5, 10   display with frames ESC B ..., 20, 40, 80 or 66 cells, status cells
 *   6        display with frames FF FF 02 00 01 ..., 46 cells
 *   7, 8, 9  display with frames FF FF 31 ...; type 7 asks the display for its length,
 *            8 has 16 cells, 9 has 24
 *   51-56    embossers (ESC ESC commands); 51 and 56 also emboss tactile graphics
 *
 * Texts are braille ASCII, one byte a cell (0x20-0x5F; 0x60-0x7F count as 0x40-0x5F; a
 * byte without a cell shows as a blank cell), zero-terminated. Everything is polled and
 * synchronous: the library starts no thread and takes no lock, so the host calls it
 * from one thread at a time. Sending waits while the device has stopped it with XOFF
 * and flow control is on (brldvc_xon), at most 30 seconds in all for one call; then it
 * goes on sending until the device sends XOFF again.
 *
 * Every function answers -1 for a port outside 1-9 or a port without a device unless
 * its comment says otherwise, and -1 for a NULL pointer. No export lets an exception or
 * a fault out. */
#ifndef TIV_PGMTLINK_H
#define TIV_PGMTLINK_H

#ifdef __cplusplus
#define BRLDVC_API extern "C" __attribute__((visibility("default")))
#else
#define BRLDVC_API __attribute__((visibility("default")))
#endif

/* The interface version: 1. */
BRLDVC_API int brldvc_version(void);

/* Opens a device of the type on the port at the baud rate (1200, 2400, 4800, 19200,
 * 38400 or 57600; any other rate opens at 9600), replacing a device already on the port.
 * 0 on success; -1 for a port outside 1-9 or an unknown type; when the port fails to
 * open, 1 (port number), 2 (port already open) or 3 (no such port, or it cannot be
 * opened), and no device remains on the port. Type 7 asks the display for its length
 * and waits up to 25 seconds for the answer. */
BRLDVC_API int brldvc_init(int port, int baud, int type);

/* Closes and frees the port's device (types 7-9 send their close frame first): 1; 0
 * when the port has no device; -1 for a port outside 1-9. */
BRLDVC_API int brldvc_delete(int port);

/* The result of opening the device's port: 0 while it is open. */
BRLDVC_API int brldvc_status(int port);

/* 1 when received bytes wait, else -1. */
BRLDVC_API int brldvc_checkbuf(int port);

/* on >= 1: flow control on and the device may send (1); on <= 0: flow control off (-1).
 * With flow control on, an XOFF (0x13) from the device stops sending until its XON
 * (0x11). */
BRLDVC_API int brldvc_xon(int port, int on);

/* One received byte (0-255), or -1 when nothing waits. */
BRLDVC_API int brldvc_rcv(int port);

/* The next key of a display, or -1 when no complete key report waits: 201-218 (types
 * 1-2), 301-318, 3100 + n and 3201 + n (types 3-5, 10), 401-418 (type 6), 502-531 and
 * braille ASCII characters of chords (types 7-9), 3200 + n routing keys (cell n from 1).
 * Printers and embossers give the next received byte, as brldvc_rcv. */
BRLDVC_API int brldvc_key(int port);

/* The display's number of cells (type 7 asks the display again, up to 25 seconds, and
 * answers what it said, -1 or a value of 8 or less when it said no length); -1 for
 * printers and embossers. */
BRLDVC_API int brldvc_length(int port);

/* Sends count bytes as they are: the number written (count 0: 0). */
BRLDVC_API int brldvc_send(int port, const unsigned char* bytes, int count);

/* Prints a line of text. Displays show it (cut or padded to their cells) with the cells
 * p1 to p2 marked by dots 7 and 8 (counted from 1; p1 = 0 marks none, p2 <= 0 marks only
 * p1); types 3-5 and 10 with p3 = 1 put the first 3 characters (5 for type 5) on the
 * status cells. Printers and embossers take p1 and p2 as the CR and LF flags (1 sends
 * it) and p3 as the page value (embossers 51, 52, 56 send page p3 / 3 first). Returns
 * the bytes written (for printers and embossers the text bytes). */
BRLDVC_API int brldvc_print(int port, const char* text, int p1, int p2, int p3);

/* Embossers 51 and 56 only: adds the points of EDEL text (multibyte, CP932) to the
 * graphic: a size digit "1", "2" or "3", then four letters a point. With printNow = 1
 * the graphic is embossed and the result is 1; otherwise the number of points read (0
 * for text that is not EDEL, which changes nothing). */
BRLDVC_API int brldvc_set_from_edel(int port, const char* edel, int printNow);

/* Embossers 51 and 56 only: embosses the graphic and empties it; 1. */
BRLDVC_API int brldvc_print_graphic(int port);

/* Embossers 51 and 56 only: empties the graphic and sets its size, width in cells (15
 * dots each) and height in lines (33 dot rows each, at most 24 lines); 1. */
BRLDVC_API int brldvc_clear_graphic(int port, int width, int height);

#endif
