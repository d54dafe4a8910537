#pragma once

// The parts of a MIME message: a flat, ordered collection owned by the message object, in which
// each part names the index of the multipart part that contains it (ParentPart, -1 directly under
// the message). Text parts keep their body as lines of one character per byte (U+0000..U+00FF)
// with CharSet naming the bytes' character set; the lines joined by CR LF are the part's content
// (a final line break shows as an empty last line). Attachments keep their content as bytes.
// A collection and its parts belong to one message object and are used by one thread at a time.

#include "app/core/exception.h"
#include "mail/mime/header_list.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QBuffer;
class QIODevice;
class TIdMessage;
class TIdMessageParts;
struct TIdMessageEncoderInfo;

enum TIdMessageCoderPartType { mcptText, mcptAttachment, mcptIgnore, mcptEOF };

class EIdCanNotCreateMessagePart : public Exception
{
public:
    using Exception::Exception;
};

// Failures of reading or writing a message (unknown encoder, bad UU block, encoded body with parts).
class EIdMessageException : public Exception
{
public:
    using Exception::Exception;
};

class TIdMessagePart
{
public:
    // Fails with EIdCanNotCreateMessagePart: only the descendants are parts.
    explicit TIdMessagePart(TIdMessageParts *Collection);
    virtual ~TIdMessagePart();
    TIdMessagePart(const TIdMessagePart &) = delete;
    TIdMessagePart &operator=(const TIdMessagePart &) = delete;

    // Headers, ExtraHeaders, CharSet, FileName and Name; not ParentPart, not the content.
    virtual void Assign(const TIdMessagePart &Source);

    TIdHeaderList &Headers() { return FHeaders; }
    const TIdHeaderList &Headers() const { return FHeaders; }
    TIdHeaderList &ExtraHeaders() { return FExtraHeaders; }
    const TIdHeaderList &ExtraHeaders() const { return FExtraHeaders; }
    void SetExtraHeaders(const QStringList &Value);

    QString CharSet;
    QString FileName;
    QString Name;
    int ParentPart = -1;
    bool IsEncoded() const { return FIsEncoded; }

    virtual QString ContentDisposition() const;
    virtual QString ContentType() const;
    virtual QString ContentTransfer() const;
    virtual QString ContentID() const;
    virtual QString ContentLocation() const;
    virtual QString ContentDescription() const;
    // Takes "filename" (with its RFC 2231 sections) out into FileName.
    virtual void SetContentDisposition(const QString &Value);
    // Takes "charset" out into CharSet and "name" (with its sections) into Name.
    virtual void SetContentType(const QString &Value);
    virtual void SetContentTransfer(const QString &Value);
    virtual void SetContentID(const QString &Value);
    virtual void SetContentDescription(const QString &Value);
    virtual void SetContentLocation(const QString &Value);
    virtual TIdMessageCoderPartType PartType() const { return mcptAttachment; }

    static QString GetCharSet(const QString &AHeader);
    // The media type of a non-empty value; for an empty one the type the message implies (Algorithms
    // of the part model): the message's type directly under a MIME message, "message/rfc822" inside
    // a multipart/digest, "text/plain" otherwise; empty without a MIME message.
    QString ResolveContentType(const QString &AContentType) const;

    TIdMessageParts *MessageParts() const { return FCollection; }
    TIdMessage *OwnerMessage() const;

protected:
    struct Descendant
    {
    };
    TIdMessagePart(TIdMessageParts *Collection, Descendant);

private:
    TIdMessageParts *FCollection = nullptr;
    TIdHeaderList FHeaders{QuoteRFC822};
    TIdHeaderList FExtraHeaders{QuoteRFC822};
    bool FIsEncoded = false;
};

class TIdText : public TIdMessagePart
{
public:
    explicit TIdText(TIdMessageParts *Collection, const QStringList *ABody = nullptr);
    void Assign(const TIdMessagePart &Source) override;
    TIdMessageCoderPartType PartType() const override { return mcptText; }

    QStringList &Body() { return FBody; }
    const QStringList &Body() const { return FBody; }
    virtual void SetBody(const QStringList &Value) { FBody = Value; }
    // True when a body character is above 127.
    bool IsBodyEncodingRequired() const;
    // Read from the part's Content-Type, which keeps only its media type: plain text sent as
    // "format=flowed", and its "delsp=yes" (mail/mime/flowed_text.h).
    bool Flowed = false;
    bool DelSp = false;

private:
    QStringList FBody;
};

class TIdAttachment : public TIdMessagePart
{
public:
    explicit TIdAttachment(TIdMessageParts *Collection) : TIdMessagePart(Collection, Descendant{}) {}

    // A stream at the start of the content, for reading; CloseLoadStream gives it back.
    virtual QIODevice *OpenLoadStream() = 0;
    virtual void CloseLoadStream() = 0;
    // An empty stream to receive new content; FinishTempStream ends the filling.
    virtual QIODevice *PrepareTempStream() = 0;
    virtual void FinishTempStream() = 0;
    // Fail with an Exception when the file cannot be opened.
    virtual void LoadFromFile(const QString &FileName);
    virtual void LoadFromStream(QIODevice &AStream);
    virtual void SaveToFile(const QString &FileName);
    virtual void SaveToStream(QIODevice &AStream);
};

class TIdAttachmentMemory : public TIdAttachment
{
public:
    explicit TIdAttachmentMemory(TIdMessageParts *Collection);
    ~TIdAttachmentMemory() override;

    QIODevice *OpenLoadStream() override;
    void CloseLoadStream() override;
    QIODevice *PrepareTempStream() override;
    void FinishTempStream() override;

    QBuffer *DataStream() const { return FDataStream.get(); }
    // Copies from the stream's current position to its end.
    void SetDataStream(QIODevice &Value);
    // The whole content with bytes above 127 as "?"; writing replaces it (characters above 127 as "?").
    QString DataString() const;
    void SetDataString(const QString &Value);
    // The content bytes as they are.
    QByteArray DataBytes() const;

private:
    std::unique_ptr<QBuffer> FDataStream;
    qint64 FDataStreamBeforeLoadPosition = 0;
};

class TIdMessageParts
{
public:
    explicit TIdMessageParts(TIdMessage *AOwner = nullptr);
    ~TIdMessageParts();
    TIdMessageParts(const TIdMessageParts &) = delete;
    TIdMessageParts &operator=(const TIdMessageParts &) = delete;

    // Creates a part of type T at the end of the collection; the collection owns it.
    template <class T, class... Args> T *Add(Args &&...args)
    {
        auto part = std::make_unique<T>(this, std::forward<Args>(args)...);
        T *raw = part.get();
        FItems.push_back(std::move(part));
        return raw;
    }

    int Count() const { return int(FItems.size()); }
    TIdMessagePart *Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    TIdMessagePart *operator[](int Index) const { return Items(Index); }
    void Delete(int Index);
    void Clear() { FItems.clear(); }

    QString AttachmentEncoding() const { return FAttachmentEncoding; }
    // Fails with EIdMessageException for a name the encoder registry does not know.
    void SetAttachmentEncoding(const QString &Value);
    const TIdMessageEncoderInfo *MessageEncoderInfo() const { return FMessageEncoderInfo; }

    void CountParts();
    int AttachmentCount() const { return FAttachmentCount; }
    int TextPartCount() const { return FTextPartCount; }
    int RelatedPartCount() const { return FRelatedPartCount; }

    TIdMessage *OwnerMessage() const { return FOwner; }

private:
    TIdMessage *FOwner;
    std::vector<std::unique_ptr<TIdMessagePart>> FItems;
    QString FAttachmentEncoding;
    const TIdMessageEncoderInfo *FMessageEncoderInfo = nullptr;
    int FAttachmentCount = 0;
    int FTextPartCount = 0;
    int FRelatedPartCount = 0;
};
