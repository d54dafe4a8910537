#pragma once

// The part decoders that read one part of a message body (its headers, then its body up to the
// next boundary, through the right transfer decoder) and the message encoders that write an
// attachment's content. Both registries are fixed tables, read by any thread without locking.

#include "mail/mime/message_parts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <memory>

class QIODevice;
class TIdMessage;

// Whether AValue is one of the names, without regard to case (transfer encodings, types).
bool MimeNameIsOneOf(const QString &AValue, std::initializer_list<const char *> ANames);
// The type RFC 2046 gives a part without Content-Type inside the container AParent (a part index,
// -1 for the message): message/rfc822 in a digest, else text/plain.
QString DefaultPartType(const TIdMessage &AMsg, int AParent);

// The source lines of one message, read from an in-memory copy as stored: no line is taken for
// the end of the data or loses a full stop (that convention belongs to the mail protocols, whose
// clients undo it). The message ends where the data ends.
class TIdMessageLineSource
{
public:
    // Taken by value: a source handed over whole (moved) gets its end marker without a copy.
    explicit TIdMessageLineSource(QByteArray AData);
    // Up to LF, a CR before it dropped; at the very end, the rest.
    QByteArray ReadLn();
    // The same line as a view into the source, valid while the source lives.
    QByteArrayView ReadLnView();
    // Up to CR LF: a bare LF or CR stays in the line (binary parts). In a source without any CR LF
    // (a file saved with Unix line ends) lines end at LF instead, or no part would ever end.
    QByteArray ReadLnCRLF();
    bool Readable() const { return FPos < FData.size(); }
    // Where the next line starts; a reader that looked ahead goes back to it with Seek.
    qsizetype Position() const { return FPos; }
    void Seek(qsizetype APos) { FPos = std::clamp<qsizetype>(APos, 0, FData.size()); }

private:
    QByteArray readUpTo(const QByteArray &ATerminator);

    QByteArray FData;
    bool FHasCRLF;
    qsizetype FPos = 0;
};

class TIdMessageDecoder
{
public:
    explicit TIdMessageDecoder(TIdMessage *AOwner);
    virtual ~TIdMessageDecoder();
    TIdMessageDecoder(const TIdMessageDecoder &) = delete;
    TIdMessageDecoder &operator=(const TIdMessageDecoder &) = delete;

    QString Filename() const { return FFilename; }
    // "name=value" entries.
    QStringList &Headers() { return FHeaders; }
    QString HeaderValue(const QString &AName) const;
    TIdMessageCoderPartType PartType() const { return FPartType; }
    // Not owned; the reader sets it before ReadHeader.
    TIdMessageLineSource *SourceStream = nullptr;
    // Set by the reader for a part whose content is not wanted: its lines are read up to the next
    // boundary exactly as usual, but neither decoded nor written.
    bool SkipContent = false;

    // Reads the body into ADestStream; returns the decoder of the next part, if a boundary line
    // started one. AMsgEnd turns true when the message ended.
    virtual std::unique_ptr<TIdMessageDecoder> ReadBody(QIODevice &ADestStream, bool &AMsgEnd) = 0;
    virtual void ReadHeader() {}

    QByteArray ReadLn(bool ACRLF = false);
    // The next line; VMsgEnd turns true, with no line, once the source is used up.
    QByteArray ReadLnRFC(bool &VMsgEnd, bool ACRLF = false);

protected:
    TIdMessage *FOwner;
    QString FFilename;
    QStringList FHeaders;
    TIdMessageCoderPartType FPartType = mcptAttachment;
};

class TIdMessageDecoderMIME : public TIdMessageDecoder
{
public:
    explicit TIdMessageDecoderMIME(TIdMessage *AOwner);
    TIdMessageDecoderMIME(TIdMessage *AOwner, const QByteArray &ALine);

    bool BodyEncoded = false;
    QString MIMEBoundary;
    // Set when the part's multipart header was too deep to be split (MaxMIMENesting).
    bool NestingLimited() const { return FNestingLimited; }

    std::unique_ptr<TIdMessageDecoder> ReadBody(QIODevice &ADestStream, bool &AMsgEnd) override;
    void ReadHeader() override;

    static QString GetAttachmentFilename(const QString &AContentType, const QString &AContentDisposition);
    static QString RemoveInvalidCharsFromFilename(const QString &AFilename);
    void CheckAndSetType(const QString &AContentType, const QString &AContentDisposition);

private:
    QByteArray FFirstLine;
    bool FProcessFirstLine = false;
    bool FNestingLimited = false;
};

// The decoder of a closing boundary line: no header, no body.
class TIdMessageDecoderMIMEIgnore : public TIdMessageDecoder
{
public:
    using TIdMessageDecoder::TIdMessageDecoder;
    std::unique_ptr<TIdMessageDecoder> ReadBody(QIODevice &, bool &) override { return nullptr; }
    void ReadHeader() override { FPartType = mcptIgnore; }
};

class TIdMessageDecoderUUE : public TIdMessageDecoder
{
public:
    TIdMessageDecoderUUE(TIdMessage *AOwner, const QString &AFilename);
    // "UUE" or "XXE", known once the body was read.
    QString CodingType() const { return FCodingType; }
    // Fails with EIdMessageException "Unrecognized UUE encoding scheme." for a bad first line.
    std::unique_ptr<TIdMessageDecoder> ReadBody(QIODevice &ADestStream, bool &AMsgEnd) override;

private:
    QString FCodingType;
};

struct TIdMessageDecoderInfo
{
    const char *Name;
    std::unique_ptr<TIdMessageDecoder> (*CheckForStart)(TIdMessage &ASender, const QByteArray &ALine);
};

struct TIdMessageDecoderList
{
    // The first decoder a registered detector starts for the line ("MIME", then "UUE"), or none.
    static std::unique_ptr<TIdMessageDecoder> CheckForStart(TIdMessage &ASender, const QByteArray &ALine);
};

class TIdMessageEncoder
{
public:
    virtual ~TIdMessageEncoder();
    QString Filename;
    int PermissionCode = 660;
    // Encodes ASrc from its position to its end, appending 7-bit text to ADest.
    virtual void Encode(QIODevice &ASrc, QIODevice &ADest) = 0;
    // The encoded text as lines.
    void Encode(QIODevice &ASrc, QStringList &ADest);
};

struct TIdMessageEncoderInfo
{
    const char *Name;
    std::unique_ptr<TIdMessageEncoder> (*Create)();
    // Fills a message's empty ContentType from its part counts (only the "MIME" entry does).
    void (*InitializeHeaders)(TIdMessage &AMsg);
};

struct TIdMessageEncoderList
{
    // Looked up without regard to case; fails with EIdMessageException "Message encoder not found: <name>".
    static const TIdMessageEncoderInfo &ByName(const QString &AName);
};
