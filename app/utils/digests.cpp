#include "app/utils/digests.h"

#include "app/core/program_folders.h"
#include "app/utils/text_utils.h"

#include <openssl/evp.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <sys/stat.h>

#include <utility>

quint32 (*LoginCipherKeySourceOverride)() = nullptr;

namespace {

qint64 hashIdOf(const QByteArray &digest)
{
    quint64 id = 0;
    for (int i = qMin<int>(8, int(digest.size())) - 1; i >= 0; --i)
        id = id << 8 | quint8(digest[i]);
    return qint64(id);
}

quint32 first32(const QByteArray &digest)
{
    return quint32(quint8(digest[0])) | quint32(quint8(digest[1])) << 8 | quint32(quint8(digest[2])) << 16 |
           quint32(quint8(digest[3])) << 24;
}

// The serial of the file system that holds Path, from its UUID: FAT and exFAT UUIDs ("ABCD-1234")
// are the 32-bit volume serial itself, NTFS UUIDs the 64-bit serial whose low half Windows reports;
// any other UUID is hashed. 0 when the volume has no UUID link.
quint32 volumeSerialOf(const QString &path)
{
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return 0;
    const QDir byUuid(QStringLiteral("/dev/disk/by-uuid"));
    for (const QString &uuid : byUuid.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        struct stat device;
        if (::stat(QFile::encodeName(byUuid.filePath(uuid)).constData(), &device) != 0 ||
            !S_ISBLK(device.st_mode) || device.st_rdev != target.st_dev)
            continue;
        static const QRegularExpression fat(QStringLiteral("^([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})$"));
        static const QRegularExpression ntfs(QStringLiteral("^[0-9A-Fa-f]{8}([0-9A-Fa-f]{8})$"));
        if (const auto m = fat.match(uuid); m.hasMatch())
            return (m.captured(1) + m.captured(2)).toUInt(nullptr, 16);
        if (const auto m = ntfs.match(uuid); m.hasMatch())
            return m.captured(1).toUInt(nullptr, 16);
        const QByteArray text = uuid.toLatin1();
        return first32(MD5Digest(text.constData(), int(text.size())));
    }
    return 0;
}

// A stable value of this computer: the machine id, hashed so that the id itself goes nowhere.
quint32 machineValue()
{
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        id = QSysInfo::machineHostName().toUtf8();
    return first32(MD5Digest(id.constData(), int(id.size())));
}

// The RC4 key: the MD5 digest of the 4 key-source bytes (little-endian), rebuilt on every call.
QByteArray loginCipherKey()
{
    const quint32 source = LoginCipherKeySource();
    const quint8 bytes[4] = {quint8(source), quint8(source >> 8), quint8(source >> 16), quint8(source >> 24)};
    return MD5Digest(bytes, 4);
}

} // namespace

QByteArray MD5Digest(const void *Buffer, int Length)
{
    QByteArray digest(16, '\0');
    unsigned int size = 0;
    EVP_Digest(Buffer, size_t(qMax(Length, 0)), reinterpret_cast<unsigned char *>(digest.data()), &size,
               EVP_md5(), nullptr);
    return digest;
}

qint64 BufferHashID(const void *Buffer, int Length)
{
    return hashIdOf(MD5Digest(Buffer, Length));
}

QByteArray TextMD5(const QString &Text)
{
    QByteArray bytes(Text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        bytes[2 * i] = char(c & 0xFF);
        bytes[2 * i + 1] = char(c >> 8);
    }
    return MD5Digest(bytes.constData(), int(bytes.size()));
}

qint64 TextHashID(const QString &Text)
{
    return Text.isEmpty() ? 0 : hashIdOf(TextMD5(Text));
}

quint32 LoginCipherKeySource()
{
    if (LoginCipherKeySourceOverride)
        return LoginCipherKeySourceOverride();
    if (PortableMode)
        if (const quint32 serial = volumeSerialOf(ProgramFolder()))
            return serial;
    static const quint32 machine = machineValue();
    return machine;
}

void RC4Crypt(const QByteArray &Key, void *Buffer, int Length)
{
    if (Key.isEmpty() || Length <= 0)
        return;
    quint8 s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + quint8(Key[i % Key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    auto *p = static_cast<quint8 *>(Buffer);
    for (int n = 0, i = 0, j = 0; n < Length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        p[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
    explicit_bzero(s, sizeof(s));
}

int EncipherBytes(void *Buffer, int Length)
{
    QByteArray key = loginCipherKey();
    RC4Crypt(key, Buffer, Length);
    explicit_bzero(key.data(), size_t(key.size()));
    return Length;
}

bool DecipherBytes(void *Buffer, int Length)
{
    EncipherBytes(Buffer, Length);
    return true;
}

QByteArray EncipherText(const QByteArray &Bytes)
{
    QByteArray work = Bytes;
    EncipherBytes(work.data(), int(work.size()));
    return work.toHex().toUpper();
}

QString EncipherUnicodeText(const QString &Text)
{
    return QString::fromLatin1(EncipherText(Text.toUtf8()));
}

QByteArray DecipherText(const QByteArray &Hex)
{
    QByteArray bytes = HexPairsToBytes(Hex);
    if (bytes.isEmpty() || !DecipherBytes(bytes.data(), int(bytes.size())))
        return {};
    return bytes;
}

QString DecipherUnicodeText(const QString &Hex)
{
    return QString::fromUtf8(DecipherText(Hex.toLatin1()));
}

void DecipherLoginPair(const QByteArray &Hex, QByteArray &Login, QByteArray &Password)
{
    Login = DecipherText(Hex);
    const qsizetype bar = Login.indexOf('|');
    if (bar < 0)
        return;
    Password = Login.mid(bar + 1);
    Login.truncate(bar);
}

void DecipherUnicodeLoginPair(const QString &Hex, QString &Login, QString &Password)
{
    Login = DecipherUnicodeText(Hex);
    const qsizetype bar = Login.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return;
    Password = Login.mid(bar + 1);
    Login.truncate(bar);
}
