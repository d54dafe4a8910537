// The SOCKS 4 and 5 handshakes of TLineConnection, run on the open connection to the proxy
// before anything else (TLS included) goes through it.

#include "platform/line_connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <iterator>

namespace {

// The high byte goes first, the network order that both SOCKS versions use: port 1080 (0x0438)
// gives the bytes 04 38.
QByteArray portBytes(quint16 port)
{
    QByteArray bytes;
    bytes.append(char(port >> 8));
    bytes.append(char(port & 0xFF));
    return bytes;
}

// The reply code is the index, so the order of the texts must stay that of the protocol's codes: 5
// gives "connection refused", while 9 and above fall outside the table.
const char *socks5ReplyText(int code)
{
    static const char *const texts[] = {
        "succeeded",
        "general failure",
        "connection not allowed by its rules",
        "network unreachable",
        "host unreachable",
        "connection refused",
        "time to live expired",
        "command not supported",
        "address type not supported",
    };
    return code >= 0 && code < int(std::size(texts)) ? texts[code] : "unknown error";
}

} // namespace

void TLineConnection::socks4Handshake()
{
    // SOCKS 4 carries an IPv4 address only, so the name is resolved here.
    addrinfo hints{};
    // Limiting the results to IPv4 is what makes the cast of ai_addr to sockaddr_in valid below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(FHost.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        failWith<ESocksError>(
            QStringLiteral("SOCKS 4 needs an IPv4 address for %1, and none was found").arg(FHost));
    // Copied before freeaddrinfo, because the list owns the memory behind ai_addr. Only the first
    // address found is tried.
    const in_addr address = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);

    QByteArray request("\x04\x01", 2);
    request.append(portBytes(FPort));
    // The address is in network byte order already, so its four bytes go out as they lie in
    // memory.
    request.append(reinterpret_cast<const char *>(&address), 4);
    request.append(FProxy.Username.toUtf8());
    // The zero byte ends the user name, which has no length field, so it is sent after an empty
    // name too.
    request.append('\0');
    Write(request);
    // All eight bytes are taken although only the second is judged; any left unread would be
    // mistaken for the first data from the target.
    const QByteArray reply = ReadBytes(8);
    const int code = quint8(reply.at(1));
    if (code != 0x5A)
        failWith<ESocksError>(QStringLiteral("The SOCKS 4 proxy %1 refused the connection to %2 (code %3)")
                                  .arg(FProxy.Host, FHost)
                                  .arg(code));
}

void TLineConnection::socks5Handshake()
{
    const QByteArray user = FProxy.Username.toUtf8();
    const QByteArray password = FProxy.Password.toUtf8();
    const bool withLogin = !user.isEmpty() && !password.isEmpty();
    // Each length travels in a single byte, where 256 would wrap to 0.
    if (withLogin && (user.size() > 255 || password.size() > 255))
        failWith<ESocksError>(QStringLiteral("The SOCKS user name or password is longer than 255 bytes"));
    // The sizes are given explicitly because the literals contain zero bytes, at which a plain C
    // string would end. After the version come the number of methods and the methods: 0 for no
    // login, 2 for user name and password.
    Write(withLogin ? QByteArray("\x05\x02\x00\x02", 4) : QByteArray("\x05\x01\x00", 3));
    const QByteArray choice = ReadBytes(2);
    if (choice.at(0) != 0x05)
        failWith<ESocksError>(QStringLiteral("%1 is not a SOCKS 5 proxy").arg(FProxy.Host));
    const int method = quint8(choice.at(1));
    // A proxy that picks method 2 without having been offered it lands in the refusal below, as
    // does one that answers 0xFF.
    if (method == 0x02 && withLogin) {
        // The login exchange has a version number of its own, 1 rather than 5.
        QByteArray login("\x01", 1);
        login.append(char(user.size())).append(user).append(char(password.size())).append(password);
        Write(login);
        if (ReadBytes(2).at(1) != 0)
            failWith<ESocksError>(
                QStringLiteral("The SOCKS 5 proxy %1 refused the user name or password").arg(FProxy.Host));
    } else if (method != 0x00) {
        failWith<ESocksError>(QStringLiteral("The SOCKS 5 proxy %1 accepts none of the offered login methods")
                                  .arg(FProxy.Host));
    }

    const QByteArray host = FHost.toUtf8();
    QByteArray request("\x05\x01\x00", 3);
    // Sixteen bytes hold either kind of address; the IPv4 branch fills and sends just the first
    // four.
    in6_addr address{};
    if (inet_pton(AF_INET, host.constData(), &address) == 1) {
        request.append('\x01').append(reinterpret_cast<const char *>(&address), 4);
    } else if (inet_pton(AF_INET6, host.constData(), &address) == 1) {
        request.append('\x04').append(reinterpret_cast<const char *>(&address), 16);
    } else {
        if (host.size() > 255)
            failWith<ESocksError>(QStringLiteral("The host name %1 is too long for SOCKS 5").arg(FHost));
        // A name is left to the proxy to resolve, unlike in SOCKS 4: "example.org" becomes 03, 0B
        // and its eleven bytes.
        request.append('\x03').append(char(host.size())).append(host);
    }
    request.append(portBytes(FPort));
    Write(request);
    const QByteArray reply = ReadBytes(4);
    const int code = quint8(reply.at(1));
    if (reply.at(0) != 0x05 || code != 0)
        failWith<ESocksError>(QStringLiteral("The SOCKS 5 proxy %1 could not connect to %2: %3")
                                  .arg(FProxy.Host, FHost, QString::fromLatin1(socks5ReplyText(code))));
    // The bound address that follows is of no use to a client, but must be read past.
    switch (reply.at(3)) {
    case 0x01:
        ReadBytes(4 + 2);
        break;
    case 0x04:
        ReadBytes(16 + 2);
        break;
    case 0x03:
        // The inner read takes the length byte first; a length of 11 then means 13 more bytes, the
        // name and the two of the port.
        ReadBytes(quint8(ReadBytes(1).at(0)) + 2);
        break;
    default:
        failWith<ESocksError>(
            QStringLiteral("The SOCKS 5 proxy %1 sent an unknown address type").arg(FProxy.Host));
    }
}
