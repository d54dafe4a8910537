#include "mail/discovery/server_probes.h"

#include "mail/mime/imap4.h"
#include "mail/mime/imap4_reply.h"
#include "mail/mime/pop3.h"
#include "mail/mime/smtp.h"

#include "app/core/program_folders.h"
#include "platform/line_connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

std::atomic<bool> NoInternetFlag{false};
TProbeTimeouts ProbeTimeouts;

namespace {

TIdUseTLS tlsOf(int mode)
{
    return mode == 2 ? utUseImplicitTLS : mode == 1 ? utUseExplicitTLS : utNoTLSSupport;
}

// A probe's connection failed: notes an offline machine and what the set-up should tell.
void failed(const Exception &e, TProbeError *error)
{
    if (e.message().contains(QLatin1StringView("No internet connection")))
        NoInternetFlag = true;
    if (!error)
        return;
    error->Text = e.message();
    error->Cause = dynamic_cast<const EHostNotFound *>(&e)        ? TProbeCause::HostNotFound
                   : dynamic_cast<const EConnectionRefused *>(&e) ? TProbeCause::Refused
                   : dynamic_cast<const ECertificateError *>(&e)  ? TProbeCause::Certificate
                                                                  : TProbeCause::Other;
}

QString firstIPv4(const char *host, const char *service, int type)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = type;
    addrinfo *found = nullptr;
    if (getaddrinfo(host, service, &hints, &found) != 0 || !found)
        return QString();
    QString result;
    if (type == SOCK_DGRAM && service) {
        // Connecting a datagram socket sends nothing; it only picks the route and its address.
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0) {
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &local.sin_addr, text, sizeof text))
                result = QString::fromLatin1(text);
        }
        if (fd >= 0)
            ::close(fd);
    } else {
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr, text, sizeof text))
            result = QString::fromLatin1(text);
    }
    freeaddrinfo(found);
    return result;
}

} // namespace

bool ProbeIMAPServer(const QString &Host, int Port, int Mode, const QString &Login, const QString &Password,
                     TProbeError *Error)
{
    NoInternetFlag = false;
    if (Error)
        *Error = {};
    const bool withLogin = !Login.isNull();
    TIdIMAP4 imap;
    imap.Host = Host;
    imap.Port = quint16(Port);
    imap.UseTLS = tlsOf(Mode);
    const int timeout = withLogin ? ProbeTimeouts.WithLogin : ProbeTimeouts.Plain;
    imap.SetConnectTimeout(timeout);
    imap.SetReadTimeout(timeout);
    imap.AuthType = iatUserPass;
    imap.Username = Login;
    imap.Password = Password;
    try {
        return imap.Connect(true);
    } catch (const EIdReplyIMAP4Error &) {
        // A refused empty login still shows an IMAP server.
        return !withLogin;
    } catch (const EConnectionClosed &e) {
        // Accepted and closed at once: something listens there.
        if (withLogin)
            failed(e, Error);
        return !withLogin;
    } catch (const Exception &e) {
        failed(e, Error);
        return false;
    }
}

bool ProbePOP3Server(const QString &Host, int Port, int Mode, const QString &Login, const QString &Password,
                     TProbeError *Error)
{
    NoInternetFlag = false;
    if (Error)
        *Error = {};
    const bool withLogin = !Login.isNull();
    TIdPOP3 pop;
    pop.Host = Host;
    pop.Port = quint16(Port);
    pop.SetUseTLS(tlsOf(Mode));
    pop.Port = quint16(Port);
    pop.ConnectTimeout = withLogin ? ProbeTimeouts.WithLogin : ProbeTimeouts.Plain;
    pop.ReadTimeout = withLogin ? ProbeTimeouts.WithLogin : ProbeTimeouts.POP3Read;
    pop.AutoLogin = withLogin;
    pop.Username = Login;
    pop.Password = Password;
    try {
        pop.Connect();
        // Without a login nothing would start TLS: the certificate is part of the answer.
        if (!withLogin && UsesStartTLS(pop.UseTLS()))
            pop.StartTLS();
        return true;
    } catch (const EIdReplyPOP3Error &e) {
        return !withLogin && !e.message().isEmpty();
    } catch (const EConnectionClosed &e) {
        if (withLogin)
            failed(e, Error);
        return !withLogin;
    } catch (const Exception &e) {
        failed(e, Error);
        return false;
    }
}

bool ProbeSMTPServer(const QString &Host, int Port, int Mode, const QString &Login, const QString &Password,
                     TProbeError *Error)
{
    NoInternetFlag = false;
    if (Error)
        *Error = {};
    const bool withLogin = !Login.isNull();
    TIdSMTP smtp;
    smtp.Host = Host;
    smtp.SetUseTLS(tlsOf(Mode));
    smtp.Port = quint16(Port);
    smtp.ConnectTimeout = smtp.ReadTimeout = withLogin ? ProbeTimeouts.WithLogin : ProbeTimeouts.Plain;
    smtp.Username = Login;
    smtp.Password = Password;
    smtp.MailAgent = ProgramTitle + QStringLiteral("  v. ") + ProgramVersionText;
    // The host-name lookup gives a loopback alias on many systems; the route's address is real.
    const QString local = LocalIPAddress(Host, Port);
    if (!local.isEmpty())
        smtp.HeloName = u'[' + local + u']';
    try {
        smtp.Connect();
        return withLogin ? smtp.Authenticate() : true;
    } catch (const Exception &e) {
        failed(e, Error);
        return false;
    }
}

QString LocalIPAddress(const QString &PeerHost, int PeerPort)
{
    if (!PeerHost.isEmpty())
        return firstIPv4(PeerHost.toUtf8().constData(), QByteArray::number(PeerPort).constData(), SOCK_DGRAM);
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return QString();
    return firstIPv4(name, nullptr, SOCK_STREAM);
}

namespace {

QString localPart(const QString &login)
{
    const qsizetype at = login.indexOf(u'@');
    return at < 0 ? QString() : login.left(at);
}

using TProbeFunction = bool (*)(const QString &, int, int, const QString &, const QString &, TProbeError *);

// Reachable first, then the full login, then its local part. False when the server is not there;
// the result then says which server and why.
bool checkSide(TProbeFunction probe, const QString &host, int port, int mode, const QString &login,
               const QString &password, bool &accepted, QString &shortLogin, TCredCheckResult &result)
{
    shortLogin = localPart(login);
    TProbeError error;
    if (!probe(host, port, mode, QString(), QString(), &error)) {
        result.NotReachable = true;
        result.UnreachableHost = host;
        result.UnreachablePort = port;
        result.Unreachable = error;
        return false;
    }
    accepted = probe(host, port, mode, login, password, nullptr);
    if (accepted)
        shortLogin.clear();
    else if (!shortLogin.isEmpty())
        accepted = probe(host, port, mode, shortLogin, password, nullptr);
    if (!accepted)
        shortLogin.clear();
    return true;
}

} // namespace

TCredCheckResult CheckCredentials(const TCredCheckInput &In)
{
    TCredCheckResult r;
    if (In.IncomingPage) {
        const TProbeFunction probe = In.IncomingIMAP ? ProbeIMAPServer : ProbePOP3Server;
        if (!checkSide(probe, In.InHost, In.InPort, In.InMode, In.InLogin, In.InPassword, r.IncomingAccepted,
                       r.ShortInLogin, r) ||
            !r.IncomingAccepted)
            return r;
    }
    checkSide(ProbeSMTPServer, In.OutHost, In.OutPort, In.OutMode, In.OutLogin, In.OutPassword,
              r.OutgoingAccepted, r.ShortOutLogin, r);
    return r;
}
