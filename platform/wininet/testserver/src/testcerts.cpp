// Test certificates made with OpenSSL at run time (P-256 keys, so it is quick).
#include "tivtestserver.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace tiv::test {

namespace {

// Owns a certificate and its key. Both free functions accept null, so one that Make left half
// built is cleaned up as well. It is passed by reference, since a copy would free both twice.
struct Issued {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    ~Issued()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

// Builds one extension from OpenSSL's text form, such as "critical,CA:TRUE". X509_add_ext stores a
// copy, so ext is freed here whether or not adding it worked.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for cn; signed by issuer, or self-signed when issuer is null. Validity in
// seconds from now.
bool Make(Issued& out, const char* cn, const char* altNames, bool ca, const Issued* issuer, long from,
    long to, long serial)
{
    // Stored in out at once, so that its destructor frees them if a later step fails.
    out.key = EVP_EC_gen("P-256");
    out.cert = X509_new();
    if (!out.key || !out.cert) return false;
    // The field counts from zero: 2 means X.509 version 3, which extensions need.
    X509_set_version(out.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(out.cert), from);
    X509_gmtime_adj(X509_getm_notAfter(out.cert), to);
    X509_set_pubkey(out.cert, out.key);
    X509_NAME* name = X509_get_subject_name(out.cert);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    // A self-signed certificate is its own signer. Its subject must already be set at this point,
    // because the issuer name is copied from it.
    X509* signerCert = issuer ? issuer->cert : out.cert;
    EVP_PKEY* signerKey = issuer ? issuer->key : out.key;
    X509_set_issuer_name(out.cert, X509_get_subject_name(signerCert));
    bool ok = AddExtension(out.cert, signerCert, NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
    if (ca) ok = ok && AddExtension(out.cert, signerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    if (altNames) ok = ok && AddExtension(out.cert, signerCert, NID_subject_alt_name, altNames);
    // Signing comes last because the signature covers every field set above. X509_sign returns the
    // signature's size, or 0 on failure.
    return ok && X509_sign(out.cert, signerKey, EVP_sha256()) > 0;
}

std::string CertPem(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own memory and has no terminator, so it is copied by length
    // before the BIO is freed.
    std::string pem(data, static_cast<std::size_t>(len));
    BIO_free(bio);
    return pem;
}

std::string KeyPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher is given, so the key is written unencrypted and the server can load it without a
    // password.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(len));
    BIO_free(bio);
    return pem;
}

TlsIdentity IdentityOf(const Issued& issued)
{
    return { CertPem(issued.cert), KeyPem(issued.key) };
}

} // namespace

TestCertificates MakeTestCertificates(const std::string& folder)
{
    constexpr long kDay = 86400;
    TestCertificates out;
    Issued ca, good, wrong, expired, stranger;
    const char* local = "IP:127.0.0.1,DNS:localhost";
    // The CA comes first because the next three are signed with its key. The first failure stops
    // the chain and returns an empty result. Start times lie a day back, and the expired one ran
    // from ten days ago until yesterday.
    if (!Make(ca, "Tiv Test CA", nullptr, true, nullptr, -kDay, 30 * kDay, 1)
        || !Make(good, "127.0.0.1", local, false, &ca, -kDay, 30 * kDay, 2)
        || !Make(wrong, "elsewhere.invalid", "DNS:elsewhere.invalid", false, &ca, -kDay, 30 * kDay, 3)
        || !Make(expired, "127.0.0.1", local, false, &ca, -10 * kDay, -kDay, 4)
        || !Make(stranger, "127.0.0.1", local, false, nullptr, -kDay, 30 * kDay, 5))
        return out;
    out.good = IdentityOf(good);
    out.wrongName = IdentityOf(wrong);
    out.expired = IdentityOf(expired);
    out.unknownIssuer = IdentityOf(stranger);
    std::string path = folder + "/test-ca.pem";
    std::string pem = CertPem(ca.cert);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        bool ok = std::fwrite(pem.data(), 1, pem.size(), f) == pem.size();
        // fclose can still fail while writing out buffered data, so the path is handed out only
        // when both the write and the close worked.
        if (std::fclose(f) == 0 && ok) out.caFile = path;
    }
    return out;
}

} // namespace tiv::test
