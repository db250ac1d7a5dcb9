// WinInet error codes: curl's failures mapped to them, and their message texts.
#include "wininet_internal.h"

#include <openssl/x509_vfy.h>

namespace tiv::wininet {

// Turns the outcome of a curl transfer into a WinInet error code and supplies the Japanese message
// text for such codes. The mapping is a plain switch, with 0 for success and
// ERROR_INTERNET_INTERNAL_ERROR for codes it does not list; only a failed certificate check looks
// further, at OpenSSL's verification result. RunTransfer may replace the mapped code afterwards
// when it knows more, as after a refused redirect. Neither function keeps state, so both can be
// called from several threads.
DWORD MapCurlError(CURLcode code, long verifyResult)
{
    switch (code) {
    case CURLE_OK:
        return 0;
    // This is curl's own time-out, such as the connect time-out SetupEasy sets. The receive
    // time-out is measured in RunTransfer, which gives the same WinInet code itself.
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    // A body that ends short of its Content-Length counts as a broken connection, so a cut
    // download does not pass as a complete one.
    case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_TOO_MANY_REDIRECTS:
        return ERROR_HTTP_REDIRECT_FAILED;
    // RunTransfer replaces this code, since there it can only come from a redirect or from a reply
    // curl does not accept as HTTP.
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    // Both arise when a callback stops curl: OnProgress by returning nonzero, OnHeader and OnBody
    // by returning fewer bytes than they were given. RunTransfer reports nothing for a closed
    // request and sets its own code for refused headers.
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    // curl reports a reply header line over its bound as out of memory (as too large in
    // later versions): a malformed reply.
    case CURLE_OUT_OF_MEMORY:
#if LIBCURL_VERSION_NUM >= 0x080600
    // The constant exists only from curl 8.6.0 on, so older headers need the guard.
    case CURLE_TOO_LARGE:
#endif
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    // The verification result picks one of three codes: dates are tested first, then the host
    // name, and whatever is left, such as an unknown issuer, becomes ERROR_INTERNET_INVALID_CA.
    case CURLE_PEER_FAILED_VERIFICATION:
        if (verifyResult == X509_V_ERR_CERT_HAS_EXPIRED || verifyResult == X509_V_ERR_CERT_NOT_YET_VALID)
            return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
        // curl checks the host name itself after OpenSSL accepted the chain and then
        // reports the result 1.
        if (verifyResult == X509_V_OK || verifyResult == 1 || verifyResult == X509_V_ERR_HOSTNAME_MISMATCH
            || verifyResult == X509_V_ERR_IP_ADDRESS_MISMATCH)
            return ERROR_INTERNET_SEC_CERT_CN_INVALID;
        return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    // Codes added by newer curl versions land here too, until they get a case of their own.
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

} // namespace tiv::wininet

std::u16string InternetErrorMessage(DWORD code)
{
    struct Row {
        DWORD code;
        const char16_t* text;
    };
    // Each nonzero code MapCurlError returns has a row here; a new mapping needs one as well, or
    // its message comes out empty. The order of the rows does not matter, as no code appears
    // twice.
    static constexpr Row kMessages[] = {
        { ERROR_PATH_NOT_FOUND, u"指定されたパスが見つかりません。" },
        { ERROR_ACCESS_DENIED, u"アクセスが拒否されました。" },
        { ERROR_INVALID_HANDLE, u"ハンドルが無効です。" },
        { ERROR_NOT_ENOUGH_MEMORY, u"このコマンドを実行するのに十分な記憶域がありません。" },
        { 29, u"指定されたデバイスに書き込めません。" }, // ERROR_WRITE_FAULT
        { ERROR_INVALID_PARAMETER, u"パラメーターが間違っています。" },
        { ERROR_INSUFFICIENT_BUFFER, u"システム コールに渡されるデータ領域が小さすぎます。" },
        { ERROR_INTERNET_OUT_OF_HANDLES, u"これ以上インターネット ハンドルを割り当てられません。" },
        { ERROR_INTERNET_TIMEOUT, u"操作がタイムアウトしました。" },
        { ERROR_INTERNET_EXTENDED_ERROR, u"サーバーから拡張エラーが返されました。" },
        { ERROR_INTERNET_INTERNAL_ERROR, u"内部エラーが発生しました。" },
        { ERROR_INTERNET_INVALID_URL, u"URL が無効です。" },
        { ERROR_INTERNET_UNRECOGNIZED_SCHEME, u"URL のスキームを認識できないか、サポートされていません。" },
        { ERROR_INTERNET_NAME_NOT_RESOLVED, u"サーバー名またはアドレスを解決できませんでした。" },
        { ERROR_INTERNET_INVALID_OPTION, u"無効なオプションが要求されました。" },
        { ERROR_INTERNET_OPERATION_CANCELLED, u"操作は取り消されました。" },
        { ERROR_INTERNET_INCORRECT_HANDLE_TYPE, u"指定されたハンドルの種類はこの操作には正しくありません。" },
        { ERROR_INTERNET_INCORRECT_HANDLE_STATE, u"指定されたハンドルの状態ではこの操作を実行できません。" },
        { ERROR_INTERNET_CANNOT_CONNECT, u"サーバーへの接続を確立できませんでした。" },
        { ERROR_INTERNET_CONNECTION_ABORTED, u"サーバーとの接続が異常終了しました。" },
        { ERROR_INTERNET_CONNECTION_RESET, u"サーバーとの接続がリセットされました。" },
        { ERROR_INTERNET_SEC_CERT_DATE_INVALID, u"サーバーのセキュリティ証明書の日付が無効です。" },
        { ERROR_INTERNET_SEC_CERT_CN_INVALID, u"サーバーのセキュリティ証明書の名前が無効です。" },
        { ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR, u"セキュリティで保護されたページから保護されていないページへのリダイレクトは拒否されました。" },
        { ERROR_INTERNET_INVALID_CA, u"証明機関が無効か、正しくありません。" },
        { ERROR_HTTP_HEADER_NOT_FOUND, u"要求されたヘッダーが見つかりませんでした。" },
        { ERROR_HTTP_INVALID_SERVER_RESPONSE, u"サーバーの応答が無効です。" },
        { ERROR_HTTP_REDIRECT_FAILED, u"リダイレクト要求が失敗しました。" },
        { ERROR_INTERNET_SECURITY_CHANNEL_ERROR, u"セキュリティ チャネルでエラーが発生しました。" },
    };
    for (const Row& row : kMessages)
        if (row.code == code) return row.text;
    return {};
}
