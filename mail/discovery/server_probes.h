#pragma once

// Probes of a mail server: does an IMAP, POP3 or SMTP server answer on a host, port and security
// mode (0 none, 1 STARTTLS, 2 TLS from the first byte), and, with a login, does it accept it.
// Each probe uses a client of its own, so probes may run on any thread; certificates and host
// names are checked as on every mail connection. Passwords never reach a log.

#include <QString>

#include <atomic>

// Set by a probe whose connection failed because the machine is offline; cleared when one starts.
extern std::atomic<bool> NoInternetFlag;

// Why a probe got no answer, so the set-up can say what to correct: the cause and the
// connection's own error text (for a refused certificate: host, issuer and SHA-256 fingerprint).
enum class TProbeCause { None, HostNotFound, Refused, Certificate, Other };
struct TProbeError
{
    TProbeCause Cause = TProbeCause::None;
    QString Text;
};

// Login null: only whether a server of the protocol answers there. Error, when given, is filled
// when the probe answers false because of the connection (not because a login was refused).
bool ProbeIMAPServer(const QString &Host, int Port, int Mode, const QString &Login = QString(),
                     const QString &Password = QString(), TProbeError *Error = nullptr);
bool ProbePOP3Server(const QString &Host, int Port, int Mode, const QString &Login = QString(),
                     const QString &Password = QString(), TProbeError *Error = nullptr);
bool ProbeSMTPServer(const QString &Host, int Port, int Mode, const QString &Login = QString(),
                     const QString &Password = QString(), TProbeError *Error = nullptr);

// The local IPv4 address in dotted form that a connection to PeerHost leaves from (no packet is
// sent); without a peer, the first IPv4 address of the local host name. Empty when none is found.
QString LocalIPAddress(const QString &PeerHost = QString(), int PeerPort = 25);

// Time-outs of the probes in ms; tests shorten them.
struct TProbeTimeouts
{
    int Plain = 5000;
    int POP3Read = 20000;
    int WithLogin = 10000;
};
extern TProbeTimeouts ProbeTimeouts;

// What the account set-up asks the credential check: copies of its fields, so the check never
// reads a window from its worker thread.
struct TCredCheckInput
{
    bool IncomingPage = true; // false: the outgoing page, only the outgoing side is checked
    bool IncomingIMAP = true; // false: POP3
    QString InHost;
    int InPort = 0;
    int InMode = 0;
    QString InLogin;
    QString InPassword;
    QString OutHost;
    int OutPort = 0;
    int OutMode = 0;
    QString OutLogin;
    QString OutPassword;
};

struct TCredCheckResult
{
    bool IncomingAccepted = false;
    bool OutgoingAccepted = false;
    bool NotReachable = false;
    // With NotReachable: the host, port and failure of the server that gave no answer.
    QString UnreachableHost;
    int UnreachablePort = 0;
    TProbeError Unreachable;
    // The local part of a login that was refused in full and accepted as the local part; empty
    // when the full login was accepted or none worked.
    QString ShortInLogin;
    QString ShortOutLogin;
};

// The probes of the credential check: the server must answer, then the login is tried in full
// and, when refused, with its local part.
TCredCheckResult CheckCredentials(const TCredCheckInput &Input);
