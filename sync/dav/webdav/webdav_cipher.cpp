#include "sync/dav/webdav/webdav.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <QBuffer>
#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>

#include <array>
#include <memory>

namespace {

constexpr int wdcBlock = 16;
constexpr int wdcCheckSize = 16;
// Big enough to keep the cipher busy, small enough that a file never sits in memory.
constexpr qint64 wdcPiece = 64 * 1024;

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
    const QString password = EncryptionPassword();
    wdcEmpty(destination);
    {
        WdcPasswordBytes utf8(password);
        WdcSecret<wdcCheckSize> check;
        wdcDigest(EVP_md5(), utf8.bytes, check.bytes.data());
        wdcWrite(destination, reinterpret_cast<const char *>(check.bytes.data()), wdcCheckSize);
    }
    const WdcCipher ctx = wdcStartCipher(password, true);
    QByteArray out;
    for (;;) {
        QByteArray piece = wdcRead(source, wdcPiece);
        if (piece.size() == wdcPiece) {
            wdcUpdate(ctx.get(), reinterpret_cast<const unsigned char *>(piece.constData()), piece.size(),
                      out);
            wdcWrite(destination, out.constData(), out.size());
            continue;
        }
        // The last piece: PKCS#7, always at least one byte, a whole block when already aligned.
        const int pad = wdcBlock - int(piece.size() % wdcBlock);
        piece.append(pad, char(pad));
        wdcUpdate(ctx.get(), reinterpret_cast<const unsigned char *>(piece.constData()), piece.size(), out);
        wdcWrite(destination, out.constData(), out.size());
        return;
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
