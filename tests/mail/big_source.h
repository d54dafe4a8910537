#pragma once

// Big messages for the tests and the benchmark that receive them: delivered to the private
// dovecot through doveadm in blocks, so the test process never holds one, and hashed as they go.

#include "tests/common/peer_process.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QIODevice>
#include <QJsonArray>
#include <QProcess>

#include <functional>

namespace qrvltest {

struct TBigSource
{
    QByteArray Hash; // SHA-256 of the bytes delivered; empty when the delivery failed
    qint64 Size = 0;
};

// AHead and then lines that all differ (every thousandth begins with a dot, which POP3 stuffs on
// the wire), written to AOut until the next line would pass ABytes; AAfterWrite runs after each
// write (a process's pipe is drained there).
inline TBigSource WriteBigSource(QIODevice &AOut, const QByteArray &AHead, qint64 ABytes,
                                 const std::function<void()> &AAfterWrite = {})
{
    TBigSource result;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool ok = true;
    const auto put = [&](const QByteArray &Bytes) {
        hash.addData(Bytes);
        result.Size += Bytes.size();
        ok = ok && AOut.write(Bytes) == Bytes.size();
        if (AAfterWrite)
            AAfterWrite();
    };
    put(AHead);
    // Base64 of pseudo-random bytes: the stored copy compresses little, as a real attachment's.
    quint32 state = 2024;
    QByteArray raw(57, Qt::Uninitialized);
    for (qint64 i = 0;; ++i) {
        for (char &c : raw) {
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        const QByteArray line = (i % 1000 == 0 ? "." : "") + raw.toBase64() + "\r\n";
        if (result.Size + line.size() > ABytes)
            break;
        put(line);
    }
    if (ok)
        result.Hash = hash.result();
    return result;
}

// Such a message saved to the INBOX of the peer's user ("doveadm" fact of
// dovecot_imap_peer.py); no hash when the delivery failed.
inline TBigSource DeliverBigSource(TPeerProcess &APeer, const QByteArray &AHead, qint64 ABytes,
                                   int ATimeoutMs = 120000)
{
    QStringList command;
    for (const QJsonValue &word : APeer.Facts().value(QStringLiteral("doveadm")).toArray())
        command.append(word.toString());
    if (command.isEmpty())
        return {};
    QProcess doveadm;
    doveadm.start(command.takeFirst(), command);
    if (!doveadm.waitForStarted(ATimeoutMs))
        return {};
    TBigSource result = WriteBigSource(doveadm, AHead, ABytes, [&] {
        if (doveadm.bytesToWrite() > (4 << 20))
            doveadm.waitForBytesWritten(ATimeoutMs);
    });
    doveadm.closeWriteChannel();
    if (!doveadm.waitForFinished(ATimeoutMs) || doveadm.exitCode() != 0)
        result.Hash.clear();
    return result;
}

// A write-only device that hashes what it is given and keeps nothing.
class THashingDevice : public QIODevice
{
public:
    THashingDevice() { open(QIODevice::WriteOnly); }
    QByteArray Result() const { return m_hash.result(); }
    qint64 Written() const { return m_written; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ALength) override
    {
        m_hash.addData(QByteArrayView(AData, ALength));
        m_written += ALength;
        return ALength;
    }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_written = 0;
};

} // namespace qrvltest
