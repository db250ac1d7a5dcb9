/* A host written in C: the header compiles as C and every export is called, also with
 * NULL pointers and bad ports. */
#include "pgmtlink.h"

#include <stddef.h>

int PgmtLinkCTest(int port, int missingPort);

#define CHECK(condition) failures += (condition) ? 0 : 1

/* Returns the number of checks that failed. port has a device end played by the caller,
 * which reads what an embosser on it gets; missingPort is not configured. */
int PgmtLinkCTest(int port, int missingPort)
{
    int failures = 0;
    const unsigned char bytes[3] = { 0x1B, 0x00, 0xFF };
    const int badPorts[3] = { 0, 10, -7 };
    int i;

    CHECK(brldvc_version() == 1);
    CHECK(brldvc_init(missingPort, 9600, 51) == 3);
    CHECK(brldvc_status(missingPort) == -1);
    CHECK(brldvc_init(port, 9600, 11) == -1);
    CHECK(brldvc_init(port, 19200, 51) == 0);
    CHECK(brldvc_status(port) == 0);
    CHECK(brldvc_checkbuf(port) == -1);
    CHECK(brldvc_rcv(port) == -1);
    CHECK(brldvc_key(port) == -1);
    CHECK(brldvc_length(port) == -1);
    CHECK(brldvc_xon(port, 1) == 1);
    CHECK(brldvc_xon(port, 0) == -1);
    CHECK(brldvc_send(port, NULL, 3) == -1);
    CHECK(brldvc_send(port, bytes, -1) == -1);
    CHECK(brldvc_send(port, bytes, 0) == 0);
    CHECK(brldvc_send(port, bytes, 3) == 3);
    CHECK(brldvc_print(port, NULL, 1, 1, 0) == -1);
    CHECK(brldvc_print(port, "ab", 1, 1, 0) == 2);
    CHECK(brldvc_set_from_edel(port, NULL, 0) == -1);
    CHECK(brldvc_set_from_edel(port, "1AAA", 0) == 0);
    CHECK(brldvc_set_from_edel(port, "1AAAA", 0) == 1);
    CHECK(brldvc_print_graphic(port) == 1);
    CHECK(brldvc_clear_graphic(port, 10, 5) == 1);
    CHECK(brldvc_set_from_edel(port, "1AAAA", 1) == 1);

    for (i = 0; i < 3; ++i) {
        int bad = badPorts[i];
        CHECK(brldvc_init(bad, 9600, 51) == -1);
        CHECK(brldvc_delete(bad) == -1);
        CHECK(brldvc_status(bad) == -1);
        CHECK(brldvc_checkbuf(bad) == -1);
        CHECK(brldvc_xon(bad, 1) == -1);
        CHECK(brldvc_rcv(bad) == -1);
        CHECK(brldvc_key(bad) == -1);
        CHECK(brldvc_length(bad) == -1);
        CHECK(brldvc_send(bad, bytes, 3) == -1);
        CHECK(brldvc_print(bad, "ab", 1, 1, 0) == -1);
        CHECK(brldvc_set_from_edel(bad, "1AAAA", 0) == -1);
        CHECK(brldvc_print_graphic(bad) == -1);
        CHECK(brldvc_clear_graphic(bad, 10, 5) == -1);
    }

    CHECK(brldvc_delete(port) == 1);
    CHECK(brldvc_delete(port) == 0);
    CHECK(brldvc_status(port) == -1);
    CHECK(brldvc_print(port, "ab", 1, 1, 0) == -1);
    CHECK(brldvc_key(port) == -1);
    CHECK(brldvc_print_graphic(port) == -1);
    return failures;
}
