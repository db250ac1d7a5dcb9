/*
 * Answers the two form posts of a product lookup from files in the route's folder. LookupLogin and
 * LookupQuery both decode the body into a field map and check appid; the first then hands out the
 * key of the matching account, the second takes a key held by an account and picks an XML file by
 * the code. Nothing is kept between requests, so the key in accounts.tsv is what ties a query to a
 * login. Refusals also go out with status 200 and differ in the body alone.
 */
#include "LookupService.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "codepage.h"

namespace samplesites {

namespace {

namespace fs = std::filesystem;

const char* kXmlType = "text/xml";

// Splits at "&" before decoding, so a "%26" inside a value stays part of it. A pair without "=" is
// dropped, and of a repeated name the last value stays.
std::map<std::string, std::string> FormFields(const std::string& body)
{
    std::map<std::string, std::string> fields;
    std::istringstream in(body);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos)
            fields[PercentDecode(pair.substr(0, equals))] = PercentDecode(pair.substr(equals + 1));
    }
    return fields;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Account {
    std::string user, password, key;
};

// The site's accounts, one "user<TAB>password<TAB>key" a line; the trial user has no password.
std::vector<Account> Accounts(const Route& route)
{
    std::vector<Account> accounts;
    std::istringstream in(ReadText(fs::path(route.folder) / "accounts.tsv"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t a = line.find('\t');
        // With no first tab, b becomes npos as well, so one test skips both kinds of short line.
        const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        accounts.push_back({ line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1) });
    }
    return accounts;
}

bool KnownApplication(const Route& route, const std::map<std::string, std::string>& fields)
{
    std::string id = ReadText(fs::path(route.folder) / "appid.txt");
    // Line ends after the id are cut, since the form's value comes without them.
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
        id.pop_back();
    auto it = fields.find("appid");
    return it != fields.end() && it->second == id;
}

std::string Field(const std::map<std::string, std::string>& fields, const char* name)
{
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

} // namespace

HandlerAnswer LookupLogin(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const auto fields = FormFields(request.body);
    if (KnownApplication(route, fields))
        for (const Account& account : Accounts(route))
            if (account.user == Field(fields, "userid") && account.password == Field(fields, "password"))
                return { 200, "text/html", "<accesskey>\r\n  " + account.key + "  \r\n</accesskey>\r\n" };
    return { 200, "text/html", "<accesskey></accesskey>\r\n" };
}

HandlerAnswer LookupQuery(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const auto fields = FormFields(request.body);
    bool issued = false;
    for (const Account& account : Accounts(route))
        issued = issued || account.key == Field(fields, "accesskey");
    std::string code = Field(fields, "barcode");
    // Digits alone may go into the file name: a code with a slash or dots fails here before the
    // disk is asked for it.
    bool digits = !code.empty() && code.find_first_not_of("0123456789") == std::string::npos;
    fs::path item = fs::path(route.folder) / "items" / (code + ".xml");
    if (!KnownApplication(route, fields) || !issued || !digits || !fs::exists(item))
        item = fs::path(route.folder) / "items" / "notfound.xml";
    std::string body = ReadText(item);
    if (body.find("encoding=\"utf-8\"") == std::string::npos) body = WideToMb(MbToWide(body, CP_UTF8), 932);
    return { 200, kXmlType, body };
}

} // namespace samplesites
