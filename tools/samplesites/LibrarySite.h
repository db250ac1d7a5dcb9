// The sample online library of the site "tomeport": a member site that logs in with a session
// cookie ("/tomeport/member/") and a library site that answers only with that cookie
// ("/tomeport/library/", and "/tomeport/annex/", whose top page names its general search
// outside an anchor). Pages are written in UTF-8 and sent in Shift_JIS.
//
// The catalogue is books.tsv of the site; the accounts accounts.tsv (user, password).
#pragma once

#include "SampleSites.h"

namespace samplesites {

// "@tomeport-member": GET answers the login page; POST (uid, password, tomeport_token,
// commit) with a known account starts a session (Set-Cookie for the whole host) and answers
// a page with "ログアウト"; anything else the login page again with an error line.
HandlerAnswer LibraryMember(const Route& route, const tiv::test::LoopbackRequest& request);

// "@tomeport-library": without the session cookie the login page. With it: the search
// endpoint cgi-bin/CN1MN1 (POST of a search form, or GET of a pager link: result pages of 10
// rows; the title "旧目録" answers a page whose four-column header meets a three-cell row,
// "簡易一覧" a page without a header; the submit "取り消し" answers the general search form
// again), cgi-bin/CN1DT1?id= (a book's details with its online-request forms), cgi-bin/CN1RQ1
// (the confirmation of a request, without its form once the book was requested in the
// session), cgi-bin/CN1RQ2 (the completion), cgi-bin/CN1DL1 (a book's zip archive, named
// by the site's downloads.tsv and made at build time by samplezips), and every other path
// as the file of the site folder under it (a folder's index.html).
HandlerAnswer LibraryPages(const Route& route, const tiv::test::LoopbackRequest& request);

// Ends every session: the cookies the client holds no longer let it in.
void ResetLibrarySessions();

} // namespace samplesites
