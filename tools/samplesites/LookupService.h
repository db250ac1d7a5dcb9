// The sample product lookup service of the site "labelvoice": a login and a demo login
// that answer with an access key, and a product query that answers in XML.
#pragma once

#include "SampleSites.h"

namespace samplesites {

// "@lookup-login": form fields appid, userid and password. A known account (accounts.tsv
// of the site: user id, password, key) or the trial user with an empty password gets its
// key wrapped in markup; anything else gets markup alone.
HandlerAnswer LookupLogin(const Route& route, const tiv::test::LoopbackRequest& request);
// "@lookup-query": form fields appid, barcode and accesskey. A known code with an issued key
// gets "items/<code>.xml" of the site, anything else "items/notfound.xml". A file that does
// not declare encoding="utf-8" is sent in Shift-JIS.
HandlerAnswer LookupQuery(const Route& route, const tiv::test::LoopbackRequest& request);

} // namespace samplesites
