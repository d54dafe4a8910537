#include "mail/discovery/mx_lookup.h"

#include "app/utils/net_queries.h"

#include <ares.h>
#include <sys/select.h>

#include <mutex>
#include <stdexcept>

namespace {

// Asked after the system's resolvers, for machines whose own resolver gives no answer.
const char *const PublicResolvers[] = {"8.8.8.8", "1.1.1.1"};

constexpr int ClassInternet = 1, TypeMX = 15;

struct TQueryState
{
    TMXAnswer Answer = TMXAnswer::Failed;
    QList<TMXRecord> Records;
};

void queryDone(void *Arg, int Status, int, unsigned char *Buffer, int Length)
{
    auto *state = static_cast<TQueryState *>(Arg);
    if (Status == ARES_ENOTFOUND) {
        state->Answer = TMXAnswer::NameError;
        return;
    }
    if (Status == ARES_ENODATA) {
        state->Answer = TMXAnswer::NoRecords;
        return;
    }
    if (Status != ARES_SUCCESS)
        return;
    ares_mx_reply *reply = nullptr;
    const int parsed = ares_parse_mx_reply(Buffer, Length, &reply);
    if (parsed == ARES_SUCCESS) {
        for (const ares_mx_reply *r = reply; r; r = r->next)
            state->Records.push_back({int(r->priority), QString::fromUtf8(r->host)});
        ares_free_data(reply);
    }
    state->Answer = parsed == ARES_ENODATA || (parsed == ARES_SUCCESS && state->Records.isEmpty())
                        ? TMXAnswer::NoRecords
                    : parsed == ARES_SUCCESS ? TMXAnswer::Records
                                             : TMXAnswer::Failed;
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
    QStringList system, publicOnes;
    ListDNSServers(system);
    for (const char *p : PublicResolvers)
        publicOnes << QString::fromLatin1(p);
    TDNSOptions options;
    options.Servers = DNSServerOrder(system, publicOnes);
    return options;
}

TMXAnswer QueryMXRecords(const QString &Server, const QString &Domain, int TimeoutMs, QList<TMXRecord> &Records)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { ares_library_init(ARES_LIB_INIT_ALL); });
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

TMailProviderKind DetectMailProvider(const QString &Address, QString &MXHost, const TDNSOptions &Options)
{
    MXHost.clear();
    const QString domain = MailDomainOf(Address);
    if (!domain.isEmpty()) {
        for (const QString &server : Options.Servers) {
            QList<TMXRecord> records;
            switch (QueryMXRecords(server, domain, Options.TimeoutMs, records)) {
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
