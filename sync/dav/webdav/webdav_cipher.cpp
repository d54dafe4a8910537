#include "sync/dav/webdav/webdav.h"

#include "sync/dav/webdav/wd_threads.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <QBuffer>
#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

constexpr int wdcBlock = 16;
constexpr int wdcCheckSize = 16;
// Big enough to keep the cipher busy, small enough that a file never sits in memory.
constexpr qint64 wdcPiece = 64 * 1024;
// The most one read of the enciphering reader ciphers at once (the HTTP library asks for less).
constexpr qint64 wdcReaderPiece = 1024 * 1024;

// Key material is wiped when it goes out of scope, so it does not linger in freed memory.
template <size_t N> struct WdcSecret
{
    std::array<unsigned char, N> bytes{};
    ~WdcSecret() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct WdcCipherFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using WdcCipher = std::unique_ptr<EVP_CIPHER_CTX, WdcCipherFree>;

void wdcDigest(const EVP_MD *md, const QByteArray &data, unsigned char *out)
{
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), out, &length, md, nullptr) != 1)
        throw EWebDAVError(QStringLiteral("Digest failed"));
}

// A password's UTF-8 bytes, wiped when done.
struct WdcPasswordBytes
{
    explicit WdcPasswordBytes(const QString &password) : bytes(password.toUtf8()) {}
    ~WdcPasswordBytes() { OPENSSL_cleanse(bytes.data(), size_t(bytes.size())); }
    QByteArray bytes;
};

WdcCipher wdcStartCipher(const QString &password, bool encrypt)
{
    WdcPasswordBytes utf8(password);
    WdcSecret<32> key;
    wdcDigest(EVP_sha256(), utf8.bytes, key.bytes.data());
    const std::array<unsigned char, wdcBlock> iv{};
    WdcCipher ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.bytes.data(), iv.data(),
                                  encrypt ? 1 : 0) != 1)
        throw EWebDAVError(QStringLiteral("Cipher set-up failed"));
    // Padding is ours: written strictly, read leniently.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    return ctx;
}

void wdcUpdate(EVP_CIPHER_CTX *ctx, const unsigned char *in, int length, QByteArray &out)
{
    out.resize(length);
    int written = 0;
    if (EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &written, in, length) != 1 ||
        written != length)
        throw EWebDAVError(QStringLiteral("Cipher failed"));
}

void wdcWrite(QIODevice &device, const char *data, qint64 length)
{
    if (length > 0 && device.write(data, length) != length)
        throw EWebDAVError(QStringLiteral("Write error: %1").arg(device.errorString()));
}

// Reads up to length bytes, fewer only at the end of the device.
QByteArray wdcRead(QIODevice &device, qint64 length)
{
    QByteArray piece;
    piece.resize(length);
    qint64 got = 0;
    while (got < length) {
        const qint64 n = device.read(piece.data() + got, length - got);
        if (n < 0)
            throw EWebDAVError(QStringLiteral("Read error: %1").arg(device.errorString()));
        if (n == 0)
            break;
        got += n;
    }
    piece.truncate(got);
    return piece;
}

void wdcEmpty(QIODevice &device)
{
    if (device.isSequential())
        return;
    if (!device.reset())
        throw EWebDAVError(QStringLiteral("Write error: %1").arg(device.errorString()));
    if (auto *file = qobject_cast<QFileDevice *>(&device))
        file->resize(0);
    else if (auto *buffer = qobject_cast<QBuffer *>(&device))
        buffer->buffer().clear();
}

bool wdcCheckMatches(const QString &password, const QByteArray &stored)
{
    if (stored.size() != wdcCheckSize)
        return false;
    WdcPasswordBytes utf8(password);
    WdcSecret<wdcCheckSize> check;
    wdcDigest(EVP_md5(), utf8.bytes, check.bytes.data());
    return CRYPTO_memcmp(check.bytes.data(), stored.constData(), wdcCheckSize) == 0;
}

// The stored file made as it is read: the check value, then the enciphered bytes of the source,
// ciphered straight into the reader's buffer. A source of known size gives a reader of known size
// that goes back to its start (a request sent again after a login challenge reads it anew).
class WdcEncipheringReader : public QIODevice
{
public:
    WdcEncipheringReader(const QString &password, QIODevice &source)
        : m_source(source), m_start(source.pos()), m_ctx(wdcStartCipher(password, true))
    {
        WdcPasswordBytes utf8(password);
        wdcDigest(EVP_md5(), utf8.bytes, m_check.bytes.data());
        if (!source.isSequential()) {
            // PKCS#7 always adds at least one byte, a whole block on an aligned length.
            const qint64 plain = std::max<qint64>(0, source.size() - m_start);
            m_size = wdcCheckSize + (plain / wdcBlock + 1) * wdcBlock;
        }
        restart();
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return m_size < 0; }
    qint64 size() const override { return m_size < 0 ? QIODevice::size() : m_size; }
    bool seek(qint64 position) override
    {
        if (position == pos())
            return QIODevice::seek(position);
        if (position != 0 || isSequential() || !m_source.seek(m_start))
            return false;
        const std::array<unsigned char, wdcBlock> iv{};
        if (EVP_CipherInit_ex(m_ctx.get(), nullptr, nullptr, nullptr, iv.data(), 1) != 1)
            return false;
        restart();
        return QIODevice::seek(0);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 done = 0;
        while (done < maxSize) {
            if (m_pendingAt < m_pending.size()) {
                const qint64 n = std::min<qint64>(maxSize - done, m_pending.size() - m_pendingAt);
                std::memcpy(data + done, m_pending.constData() + m_pendingAt, size_t(n));
                m_pendingAt += n;
                done += n;
                continue;
            }
            if (m_ended)
                break;
            const qint64 room = (maxSize - done) / wdcBlock * wdcBlock;
            if (room == 0) {
                // Less than a block asked for: one block through the pending bytes.
                if (!fill(wdcBlock))
                    return -1;
                continue;
            }
            const qint64 whole = cipherInto(reinterpret_cast<unsigned char *>(data + done), room);
            if (whole < 0)
                return -1;
            done += whole;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void restart()
    {
        m_pending = QByteArray(reinterpret_cast<const char *>(m_check.bytes.data()), wdcCheckSize);
        m_pendingAt = 0;
        m_tail.clear();
        m_ended = false;
    }
    // Up to room (whole blocks) enciphered bytes into out; at the source's end the padded last
    // block goes to the pending bytes. -1 on a read error.
    qint64 cipherInto(unsigned char *out, qint64 room)
    {
        room = std::min<qint64>(room, wdcReaderPiece);
        m_plain.resize(room);
        const qint64 carried = m_tail.size();
        std::memcpy(m_plain.data(), m_tail.constData(), size_t(carried));
        m_tail.clear();
        qint64 got = carried;
        bool end = false;
        while (got < room) {
            const qint64 n = m_source.read(m_plain.data() + got, room - got);
            if (n < 0) {
                setErrorString(m_source.errorString());
                return -1;
            }
            if (n == 0) {
                end = true;
                break;
            }
            got += n;
        }
        const qint64 whole = got / wdcBlock * wdcBlock;
        if (!cipher(reinterpret_cast<const unsigned char *>(m_plain.constData()), whole, out))
            return -1;
        m_tail = QByteArray(m_plain.constData() + whole, got - whole);
        if (end && !finish())
            return -1;
        return whole;
    }
    // One block (or the padded last one) into the pending bytes; false on a read error.
    bool fill(qint64 length)
    {
        m_pending.resize(length);
        m_pendingAt = 0;
        const qint64 whole = cipherInto(reinterpret_cast<unsigned char *>(m_pending.data()), length);
        if (whole < 0) {
            m_pending.clear();
            return false;
        }
        // At the end finish() put the last block after these bytes.
        m_pending.remove(whole, length - whole);
        return true;
    }
    // The last plain bytes with their PKCS#7 padding, always one more block.
    bool finish()
    {
        const int pad = wdcBlock - int(m_tail.size());
        m_tail.append(pad, char(pad));
        QByteArray last(wdcBlock, Qt::Uninitialized);
        if (!cipher(reinterpret_cast<const unsigned char *>(m_tail.constData()), wdcBlock,
                    reinterpret_cast<unsigned char *>(last.data())))
            return false;
        m_tail.clear();
        m_pending = m_pending.mid(m_pendingAt) + last;
        m_pendingAt = 0;
        m_ended = true;
        return true;
    }
    // No exception: the HTTP library reads this device from inside its own C code.
    bool cipher(const unsigned char *in, qint64 length, unsigned char *out)
    {
        int written = 0;
        if (length == 0)
            return true;
        if (EVP_CipherUpdate(m_ctx.get(), out, &written, in, int(length)) == 1 && written == length)
            return true;
        setErrorString(QStringLiteral("Cipher failed"));
        return false;
    }

    QIODevice &m_source;
    const qint64 m_start;
    qint64 m_size = -1;
    WdcSecret<wdcCheckSize> m_check;
    const WdcCipher m_ctx;
    // Enciphered bytes not handed out yet (the check value, a block asked for in part, the last one).
    QByteArray m_pending;
    qint64 m_pendingAt = 0;
    // Plain bytes short of a whole block, kept for the next read.
    QByteArray m_tail;
    QByteArray m_plain;
    bool m_ended = false;
};

} // namespace

QString TWebDAV::EncryptionPassword() const
{
    std::lock_guard lock(m_passwordLock);
    return m_encryptionPassword;
}

void TWebDAV::SetEncryptionPassword(const QString &password)
{
    std::lock_guard lock(m_passwordLock);
    m_encryptionPassword = password;
}

void TWebDAV::EncryptStream(QIODevice &source, QIODevice &destination)
{
    const std::unique_ptr<QIODevice> enciphered = MakeWebDAVEncipheringReader(EncryptionPassword(), source);
    wdcEmpty(destination);
    QByteArray piece(wdcPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = enciphered->read(piece.data(), piece.size());
        if (n < 0)
            throw EWebDAVError(QStringLiteral("Read error: %1").arg(source.errorString()));
        if (n == 0)
            return;
        wdcWrite(destination, piece.constData(), n);
    }
}

bool TWebDAV::DecryptStream(QIODevice &source, QIODevice &destination)
{
    if (source.isSequential() || !source.reset())
        throw EWebDAVError(QStringLiteral("The downloaded file cannot be read again"));
    // A file shorter than the check value reads as one with a wrong password.
    const QByteArray stored = wdcRead(source, wdcCheckSize);
    QString password = EncryptionPassword();
    while (!wdcCheckMatches(password, stored)) {
        if (!OnWrongPassword)
            throw EWebDAVError(QStringLiteral("Wrong password"));
        std::lock_guard question(m_questionLock);
        const QString current = EncryptionPassword();
        if (current != password) {
            // Another worker's question brought a new password while this one waited.
            password = current;
            continue;
        }
        bool cancel = false;
        OnWrongPassword(*this, cancel);
        const QString answer = EncryptionPassword();
        // A handler that neither gives a new password nor cancels would make this loop forever.
        if (cancel || answer == password)
            return false;
        password = answer;
    }

    // Checked before anything is written. An empty enciphered part cannot come from the enciphering
    // step (it always ends with a padding block), so it is a cut-off file as well.
    const qint64 enciphered = source.size() - wdcCheckSize;
    if (enciphered <= 0 || enciphered % wdcBlock != 0)
        throw EWebDAVError(QStringLiteral("Wrong stream size - must be multiple of 16"));

    const WdcCipher ctx = wdcStartCipher(password, false);
    // The last plain block is held back until the end, where its padding is taken off.
    QByteArray held;
    QByteArray out;
    qint64 left = enciphered;
    while (left > 0) {
        const QByteArray piece = wdcRead(source, qMin(left, wdcPiece));
        if (piece.isEmpty() || piece.size() % wdcBlock != 0)
            throw EWebDAVError(QStringLiteral("Wrong stream size - must be multiple of 16"));
        left -= piece.size();
        wdcUpdate(ctx.get(), reinterpret_cast<const unsigned char *>(piece.constData()), piece.size(), out);
        wdcWrite(destination, held.constData(), held.size());
        wdcWrite(destination, out.constData(), out.size() - wdcBlock);
        held = out.right(wdcBlock);
    }
    // Lenient, as files written elsewhere need: 0 keeps the block, above 16 drops it.
    const int pad = quint8(held.at(wdcBlock - 1));
    const int keep = pad == 0 ? wdcBlock : pad > wdcBlock ? 0 : wdcBlock - pad;
    wdcWrite(destination, held.constData(), keep);
    return true;
}

std::unique_ptr<QIODevice> MakeWebDAVEncipheringReader(const QString &password, QIODevice &source)
{
    return std::make_unique<WdcEncipheringReader>(password, source);
}
