#pragma once
// One FTP request of the download client: the fixed connection settings of explicit TLS on
// the control connection, what this request needs (no body, a command after the change of
// folder, a listing command), and what the replies tell (the folder PWD names, the opening
// of the data transfer). The wait loop and callbacks are TCurlRequest's. Internal to
// TFtpClient.
#include "CurlRequest.h"
#include "FtpSettings.h"

namespace zvo {

class TFtpRequest : public TCurlRequest {
public:
    TFtpRequest(CURL *easy, const TFtpSettings &settings, const QByteArray &url);
    ~TFtpRequest() override;

    void NoBody();
    void PostQuote(const char *command);
    void CustomRequest(const char *command);
    // The size is known already: libcurl neither asks the server for it nor checks it.
    void IgnoreServerSize();

    // The path of a 257 reply to PWD, as the server's bytes.
    bool HasPwd() const { return FHasPwd; }
    const QByteArray &PwdPath() const { return FPwdPath; }
    // The control connection after the request: CURL_SOCKET_BAD when libcurl closed it.
    curl_socket_t ControlSocket() const { return Socket(); }

private:
    bool HeaderLine(const QByteArray &line) override;

    QByteArray FUser, FPassword;
    curl_slist *FPostQuote = nullptr;
    QByteArray FPwdPath;
    bool FHasPwd = false;
};

} // namespace zvo
