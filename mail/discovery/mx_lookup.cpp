#include "mail/discovery/mx_lookup.h"

#include "app/start/settings.h"
#include "app/utils/net_queries.h"
#include "mail/engine/mail_thread.h"
#include "platform/line_connection.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <ares.h>
#include <sys/select.h>

#include <mutex>
#include <stdexcept>

namespace {

constexpr int ClassInternet = 1, TypeMX = 15;
constexpr int RCodeNameError = 3;

void initialiseResolverLibrary()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { ares_library_init(ARES_LIB_INIT_ALL); });
}

// The records of an answer that carried no error code.
TMXAnswer recordsOf(const unsigned char *Buffer, int Length, QList<TMXRecord> &Records)
{
    ares_mx_reply *reply = nullptr;
    const int parsed = ares_parse_mx_reply(Buffer, Length, &reply);
    if (parsed == ARES_SUCCESS) {
        for (const ares_mx_reply *r = reply; r; r = r->next)
            Records.push_back({int(r->priority), QString::fromUtf8(r->host)});
        ares_free_data(reply);
    }
    return parsed == ARES_ENODATA || (parsed == ARES_SUCCESS && Records.isEmpty()) ? TMXAnswer::NoRecords
           : parsed == ARES_SUCCESS                                                 ? TMXAnswer::Records
                                                                                    : TMXAnswer::Failed;
}

struct TQueryState
{
    TMXAnswer Answer = TMXAnswer::Failed;
    QList<TMXRecord> Records;
};

void queryDone(void *Arg, int Status, int, unsigned char *Buffer, int Length)
{
    auto *state = static_cast<TQueryState *>(Arg);
    if (Status == ARES_ENOTFOUND)
        state->Answer = TMXAnswer::NameError;
    else if (Status == ARES_ENODATA)
        state->Answer = TMXAnswer::NoRecords;
    else if (Status == ARES_SUCCESS)
        state->Answer = recordsOf(Buffer, Length, state->Records);
}

// "address", "address:port" or "[IPv6 address]:port"; false for anything else.
bool splitServer(const QString &Server, QString &Host, quint16 &Port)
{
    Port = 53;
    QString portText;
    if (Server.startsWith(u'[')) {
        const qsizetype close = Server.indexOf(u']');
        if (close < 2)
            return false;
        Host = Server.mid(1, close - 1);
        const QString rest = Server.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return false;
        portText = rest.mid(1);
    } else if (Server.count(u':') == 1) {
        Host = Server.section(u':', 0, 0);
        portText = Server.section(u':', 1);
    } else {
        Host = Server;
    }
    if (!portText.isEmpty() || Server.endsWith(u':')) {
        bool number = false;
        const uint port = portText.toUInt(&number);
        if (!number || port == 0 || port > 65535)
            return false;
        Port = quint16(port);
    }
    return !Host.isEmpty();
}

// A whole DNS answer read from a TCP stream; its question must be ours.
TMXAnswer readAnswer(const QByteArray &Answer, quint16 Id, QList<TMXRecord> &Records)
{
    constexpr int HeaderSize = 12;
    if (Answer.size() < HeaderSize)
        return TMXAnswer::Failed;
    const auto *bytes = reinterpret_cast<const unsigned char *>(Answer.constData());
    const bool isAnswer = bytes[2] & 0x80;
    if (qFromBigEndian<quint16>(bytes) != Id || !isAnswer)
        return TMXAnswer::Failed;
    const int code = bytes[3] & 0x0F;
    if (code == RCodeNameError)
        return TMXAnswer::NameError;
    if (code != 0)
        return TMXAnswer::Failed;
    return recordsOf(bytes, int(Answer.size()), Records);
}

} // namespace

QStringList DNSServerOrder(const QStringList &System, const QStringList &Public)
{
    QStringList servers;
    for (const QString &s : System + Public)
        if (!s.isEmpty() && !servers.contains(s))
            servers << s;
    return servers;
}

TDNSOptions DefaultDNSOptions()
{
    QStringList system;
    ListDNSServers(system);
    TDNSOptions options;
    options.Servers = DNSServerOrder(system, DiscoverySettings().PublicResolvers);
    options.TimeoutMs = DiscoverySettings().DNSTimeoutMs;
    const Settings::TProxySection &p = Settings::Proxy;
    const TSocksProxy proxy = MailProxy(p.Type, p.Host, p.Port, p.Username, p.Password);
    if (proxy.Version != TSocksVersion::None)
        options.Proxy = std::make_shared<const TSocksProxy>(proxy);
    return options;
}

TMXAnswer QueryMXRecords(const QString &Server, const QString &Domain, int TimeoutMs, QList<TMXRecord> &Records)
{
    initialiseResolverLibrary();
    Records.clear();
    ares_options options{};
    options.timeout = TimeoutMs;
    options.tries = 1;
    options.flags = ARES_FLAG_NOSEARCH | ARES_FLAG_NOALIASES;
    ares_channel channel = nullptr;
    if (ares_init_options(&channel, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_FLAGS) != ARES_SUCCESS)
        return TMXAnswer::Failed;
    TQueryState state;
    if (ares_set_servers_ports_csv(channel, Server.toUtf8().constData()) == ARES_SUCCESS) {
        ares_query(channel, Domain.toUtf8().constData(), ClassInternet, TypeMX, queryDone, &state);
        for (;;) {
            fd_set readable, writable;
            FD_ZERO(&readable);
            FD_ZERO(&writable);
            const int count = ares_fds(channel, &readable, &writable);
            if (count == 0)
                break;
            timeval wait{};
            timeval *limit = ares_timeout(channel, nullptr, &wait);
            select(count, &readable, &writable, nullptr, limit);
            ares_process(channel, &readable, &writable);
        }
    }
    ares_destroy(channel);
    Records = state.Records;
    return state.Answer;
}

TMXAnswer QueryMXRecordsThroughProxy(const QString &Server, const QString &Domain, int TimeoutMs,
                                     const TSocksProxy &Proxy, QList<TMXRecord> &Records)
{
    Records.clear();
    QString host;
    quint16 port = 0;
    if (!splitServer(Server, host, port))
        return TMXAnswer::Failed;
    initialiseResolverLibrary();
    const auto id = quint16(QRandomGenerator::system()->bounded(0x10000));
    unsigned char *query = nullptr;
    int length = 0;
    if (ares_create_query(Domain.toUtf8().constData(), ClassInternet, TypeMX, id, 1, &query, &length, 0) !=
        ARES_SUCCESS)
        return TMXAnswer::Failed;
    // Over TCP every message is preceded by its length.
    QByteArray message(2, '\0');
    qToBigEndian(quint16(length), message.data());
    message.append(reinterpret_cast<const char *>(query), length);
    ares_free_string(query);
    try {
        TLineConnection connection;
        connection.SetProxy(Proxy);
        connection.SetConnectTimeout(TimeoutMs);
        connection.SetReadTimeout(TimeoutMs);
        connection.Connect(host, port);
        connection.Write(message);
        const QByteArray size = connection.ReadBytes(2);
        const QByteArray answer = connection.ReadBytes(qFromBigEndian<quint16>(size.constData()));
        return readAnswer(answer, id, Records);
    } catch (const ENetworkError &) {
        return TMXAnswer::Failed;
    }
}

TMailProviderKind DetectMailProvider(const QString &Address, QString &MXHost, const TDNSOptions &Options)
{
    MXHost.clear();
    const QString domain = MailDomainOf(Address);
    const bool proxyPass = Options.Proxy && Options.Proxy->Version != TSocksVersion::None;
    for (int pass = 0; !domain.isEmpty() && pass < (proxyPass ? 2 : 1); ++pass) {
        for (const QString &server : Options.Servers) {
            QList<TMXRecord> records;
            const TMXAnswer answer =
                pass == 0 ? QueryMXRecords(server, domain, Options.TimeoutMs, records)
                          : QueryMXRecordsThroughProxy(server, domain, Options.TimeoutMs, *Options.Proxy, records);
            switch (answer) {
            case TMXAnswer::Records:
                return ClassifyMailExchanger(domain, records, MXHost);
            case TMXAnswer::NameError:
                return mpkNoDomain;
            case TMXAnswer::NoRecords:
            case TMXAnswer::Failed:
                break;
            }
        }
    }
    throw std::runtime_error(std::string());
}

TMailProviderKind DetectMailProvider(const QString &Address, QString &MXHost)
{
    return DetectMailProvider(Address, MXHost, DefaultDNSOptions());
}

TMailProviderKind MailProviderOf(const QString &Address)
{
    try {
        QString mxHost;
        return DetectMailProvider(Address, mxHost);
    } catch (...) {
        return mpkUnknown;
    }
}
