#pragma once

// Large byte values (the formatted text of note pages, the files of attachments) in blob columns.
// The writer stores a value either unchanged or as one zlib stream (level BlobLevel, always with the
// header bytes 78 9C); the reader tells the two apart by those two header bytes and by the stream being
// complete and valid.
//
// Content whose own first bytes are 78 9C is always stored compressed, so for everything written
// here the header bytes are a reliable mark. Values written by earlier versions may still be raw
// bytes that merely begin with 78 9C: they fail to inflate as one complete stream and are then
// returned unchanged.
//
// Order on the way in: compress, then the database layer enciphers; on the way out: the database
// layer deciphers, then inflate. Large values are streamed through fixed-size buffers: the content
// is never copied into memory in full unless the database layer's cipher needs it whole.
//
// Threading: plain functions on the caller's thread, inside the caller's statement and transaction.

#include "app/core/exception.h"

#include <QByteArray>
#include <QIODevice>

#include <memory>

class TIBXSQLVAR;

// zlib level of the written streams, chosen by measurement on the mail corpus (bench/mailstore prints
// size and speed per level). The reader inflates a stream of any level.
inline constexpr int BlobLevel = 1;
// Values of this size or less are stored unchanged.
inline constexpr qint64 BlobRawLimit = 200;
// Above this size, a trial on the first BlobTrialLength bytes decides whether to compress at all:
// most files of mail attachments (pictures, archives, documents) are compressed already, and
// compressing each whole only to store it unchanged was a good part of storing a message.
inline constexpr qint64 BlobLargeSize = 8192;
inline constexpr qint64 BlobTrialLength = 4096;
// The trial must come out below this (90 % of the trial length).
inline constexpr qint64 BlobTrialLimit = 3686;
// The full result is kept only when size × ratio is greater than the compressed size.
inline constexpr double BlobKeepRatio = 0.9;
// A compressed form up to this size is kept in memory between the decision and the write; a
// larger one is compressed a second time while the database layer reads it, so that a huge value
// costs a fixed amount of memory instead of its compressed size.
inline constexpr qint64 BlobKeptCompressedLimit = 8 * 1024 * 1024;

// The largest content a stored value may inflate to: the recorded size of a value is a signed
// 32-bit column. A stream that inflates beyond it was not written by this program (a few
// megabytes of zlib can claim gigabytes) and is refused with EBlobTooLarge.
inline constexpr qint64 BlobContentLimit = 0x7FFFFFFF;

// A stored value that inflates beyond the limit.
class EBlobTooLarge : public Exception
{
public:
    using Exception::Exception;
};

enum class TBlobForm { Null, Raw, Compressed };

struct TBlobPlan
{
    TBlobForm Form = TBlobForm::Null;
    // The number of bytes the column receives.
    qint64 StoredSize = 0;
    // The zlib stream, when Form is Compressed and it fits BlobKeptCompressedLimit.
    QByteArray Compressed;
};

// Decides how Content (from its first byte, whatever its position) is stored. Content may be null.
TBlobPlan PlanBlob(QIODevice *Content);

// A readable device yielding the stored bytes of a Compressed plan: the kept stream, or a new
// compression of Content from its start. Content must outlive the device.
std::unique_ptr<QIODevice> OpenCompressedBlob(QIODevice &Content, const TBlobPlan &Plan);

// The stored form of Content as bytes; empty for NULL.
QByteArray EncodeBlob(const QByteArray &Content);
// The content of a stored value; raises EBlobTooLarge when it would inflate beyond Limit.
QByteArray DecodeBlob(const QByteArray &Stored, qint64 Limit = BlobContentLimit);

// A write-only device that receives stored bytes and writes the content into Target at Target's
// position. Finish() after the last byte; false means the bytes began with 78 9C but were not one
// complete zlib stream: what reached Target is then unusable and the stored bytes are the content.
// A stream that inflates beyond Limit stops there; Finish() then raises EBlobTooLarge.
class TBlobDecoder : public QIODevice
{
public:
    explicit TBlobDecoder(QIODevice &Target, qint64 Limit = BlobContentLimit);
    ~TBlobDecoder() override;
    bool Finish();

protected:
    qint64 readData(char *Data, qint64 MaxSize) override;
    qint64 writeData(const char *Data, qint64 Size) override;

private:
    struct TInflater;
    bool Inflate(const char *Data, qint64 Size);

    QIODevice &m_target;
    qint64 m_limit;
    qint64 m_inflated = 0;
    QByteArray m_head;
    enum class Mode { Sniffing, Raw, Inflating, Done, Failed, TooLarge } m_mode = Mode::Sniffing;
    std::unique_ptr<TInflater> m_inflater;
};

// Sets Param (a blob parameter of a prepared write statement) from the whole content of Stream;
// no stream or an empty one sets NULL.
void StoreBlobCompressed(QIODevice *Stream, TIBXSQLVAR &Param);
// Puts the content of Column (a blob column of the current row) into Target: a QBuffer's content is
// replaced, any other device is written at its position. A NULL column leaves Target untouched.
void LoadBlobDecompressed(const TIBXSQLVAR &Column, QIODevice &Target);
