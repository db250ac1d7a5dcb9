// The project's sample web sites, served on 127.0.0.1 over HTTP and HTTPS for the web
// programs' tests and console sessions. Nothing reaches the internet.
//
// Sites live in folders under the sites folder: "<sites>/<site>/routes.tsv" lists what the
// site answers under "/<site>/", and "<sites>/index.html" is the start page at "/". Pages
// are written in UTF-8 and sent in the encoding their route names. A route table has one
// row a line, cells separated by tabs, "#" lines and empty lines skipped:
//
//   path	body	encoding	status	content-type	headers	stall
//
//   path          under the site ("" is the site's own "/<site>/"), without a query; one
//                 that ends in "*" answers every path beginning with the rest
//   body          a file of the site's folder (or of the files made for it at build time),
//                 "@name" for a handler, "-" for none
//   encoding      what the file is sent in: utf-8, shift_jis, euc-jp, iso-2022-jp, or
//                 "bytes" to send it as it is; for a handler, the charset of its form data
//   status        the HTTP status
//   content-type  the Content-Type header as sent, charset parameter and all ("-": none)
//   headers       further header lines, separated by "|" (a Location of a redirect, a
//                 Content-Disposition), "-" for none
//   stall         milliseconds the server waits (until the client goes) before it answers
//
// A handler is code that makes the answer: "@echo" shows the form data it was sent.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tivtestserver.h"

namespace samplesites {

struct Route {
    std::string path; // "/<site>/..." as requested
    std::string body;
    std::string encoding;
    int status = 200;
    std::string contentType;
    std::vector<std::string> headers;
    int stallMs = 0;
    std::string folder; // the site's folder
    std::string generatedFolder; // the site's files made at build time
    std::string scheme; // of the server answering: "http" or "https"
};

// Reads the route tables of every site under the folder; a line that cannot be read is
// reported in errors and left out.
std::vector<Route> LoadRoutes(const std::string& sitesFolder, std::vector<std::string>* errors = nullptr);

// Form data decoded: "+" a blank, "%XX" a byte; anything else as it is.
std::string PercentDecode(const std::string& text);

// Text for a page: "&", "<" and ">" written as their entities.
std::string EscapeHtml(const std::string& text);

// A file of the route's site folder as it is; empty when it cannot be read.
std::string ReadRouteFile(const Route& route, const std::string& name);
// The rows of a table file of the route's site folder, cells split at tabs, "#" lines and empty
// lines left out.
std::vector<std::vector<std::string>> ReadRouteTable(const Route& route, const std::string& name);

// UTF-8 text in an encoding of the route table; "bytes" and unknown names leave it as it is.
std::string EncodeText(const std::string& utf8, const std::string& encoding);

// The answer a handler makes for a request of its route.
struct HandlerAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::string> headers {}; // further header lines (a Set-Cookie), after the route's
    // The body without a Content-Length: it ends when the connection closes.
    bool withoutLength = false;
    // Called once holdAfter bytes of the body have gone, before the rest goes (a test holds a
    // download there).
    std::size_t holdAfter = 0;
    std::function<void()> hold {};
};
using Handler = std::function<HandlerAnswer(const Route& route, const tiv::test::LoopbackRequest& request)>;
// Adds a handler that routes name "@name"; "echo" is there from the start.
void RegisterHandler(const std::string& name, Handler handler);

// What a test changes in the answers of one path ("/<site>/...", as requested, without a
// query), on both servers, until cleared.
struct RouteOverride {
    int status = 0; // 0: the route's own
    std::optional<std::string> contentType {}; // "": none is sent
    std::optional<std::string> body {};
    std::vector<std::string> dropHeaders {}; // header names, any case
    std::vector<std::string> addHeaders {}; // whole "Name: value" lines
    int stallMs = 0; // waits (until the client goes) before it answers
    int times = -1; // the answers it changes, then it is gone; -1: every one
};
void SetRouteOverride(const std::string& path, RouteOverride change);
void ClearRouteOverrides();

// One server of the sites: routes by path, the start page, "404" for the rest.
class SiteServer {
public:
    SiteServer(const std::string& sitesFolder, const tiv::test::TlsIdentity* tls = nullptr, int port = 0);
    bool Ok() const { return m_server && m_server->Ok(); }
    int Port() const { return m_server ? m_server->Port() : 0; }
    std::string Url(const std::string& path) const { return m_server->Url(path); }
    std::u16string WideUrl(const std::string& path) const { return m_server->WideUrl(path); }
    // The requests received, oldest first.
    std::vector<tiv::test::LoopbackRequest> Requests() const;
    void Stop() { m_server->Stop(); }
    // From now on the bodies served name these addresses in place of the usual ones.
    void RenameAddresses(std::vector<std::pair<std::string, std::string>> renames);

private:
    void Answer(const tiv::test::LoopbackRequest& request, tiv::test::LoopbackReply& reply);

    std::string m_folder;
    std::vector<Route> m_routes;
    mutable std::mutex m_mu;
    std::vector<tiv::test::LoopbackRequest> m_requests;
    std::vector<std::pair<std::string, std::string>> m_renames;
    std::unique_ptr<tiv::test::LoopbackServer> m_server;
};

// The sites over HTTP and over HTTPS, with certificates made for this run. The CA file is
// written into certificateFolder (a host path).
class SampleSites {
public:
    SampleSites(const std::string& sitesFolder, const std::string& certificateFolder, int httpPort = 0,
        int httpsPort = 0);
    bool Ok() const { return m_http && m_http->Ok() && m_https && m_https->Ok(); }
    SiteServer& Http() { return *m_http; }
    SiteServer& Https() { return *m_https; }
    const tiv::test::TestCertificates& Certificates() const { return m_certificates; }
    // Pages and feeds name the sites at 127.0.0.1:47080 and :47443; on other ports, the
    // bodies served name the ports in use, so links among the sites keep working.
    void NameOwnPorts();

private:
    tiv::test::TestCertificates m_certificates;
    std::unique_ptr<SiteServer> m_http;
    std::unique_ptr<SiteServer> m_https;
};

// Makes the device trust the sites' CA: the device setting of a further trusted CA file
// names it (its host path must lie in the device root). False when it cannot be set.
bool TrustOnDevice(const tiv::test::TestCertificates& certificates);

// Writes a string value into the device registry under HKEY_CURRENT_USER\key.
bool SetRegistryText(const std::u16string& key, const std::u16string& name, const std::u16string& value);

} // namespace samplesites
