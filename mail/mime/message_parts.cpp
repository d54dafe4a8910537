#include "mail/mime/message_parts.h"

#include "mail/mime/header_coder.h"
#include "mail/mime/message.h"
#include "mail/mime/message_coders.h"

#include <QBuffer>
#include <QFile>

namespace {

// Takes a parameter out of AHeader; its RFC 2231 pieces come joined and decoded already.
QString takeParam(QString &AHeader, const QString &AName)
{
    QString value;
    AHeader = ReplaceHeaderSubItem(AHeader, AName, QString(), QuoteMIME, &value);
    return value;
}

} // namespace

TIdMessagePart::TIdMessagePart(TIdMessageParts *)
{
    throw EIdCanNotCreateMessagePart(
        QStringLiteral("TIdMessagePart can not be created.  Use descendant classes. "));
}

TIdMessagePart::TIdMessagePart(TIdMessageParts *Collection, Descendant) : FCollection(Collection)
{
}

TIdMessagePart::~TIdMessagePart() = default;

void TIdMessagePart::Assign(const TIdMessagePart &Source)
{
    if (&Source == this)
        return;
    FHeaders = Source.FHeaders;
    FExtraHeaders = Source.FExtraHeaders;
    CharSet = Source.CharSet;
    FileName = Source.FileName;
    Name = Source.Name;
}

void TIdMessagePart::SetExtraHeaders(const QStringList &Value)
{
    FExtraHeaders.QStringList::operator=(Value);
}

QString TIdMessagePart::ContentDisposition() const
{
    return FHeaders.GetValue(QStringLiteral("Content-Disposition"));
}
QString TIdMessagePart::ContentType() const
{
    return FHeaders.GetValue(QStringLiteral("Content-Type"));
}
QString TIdMessagePart::ContentTransfer() const
{
    return FHeaders.GetValue(QStringLiteral("Content-Transfer-Encoding"));
}
QString TIdMessagePart::ContentID() const
{
    return FHeaders.GetValue(QStringLiteral("Content-ID"));
}
QString TIdMessagePart::ContentLocation() const
{
    return FHeaders.GetValue(QStringLiteral("Content-Location"));
}
QString TIdMessagePart::ContentDescription() const
{
    return FHeaders.GetValue(QStringLiteral("Content-Description"));
}

void TIdMessagePart::SetContentTransfer(const QString &Value)
{
    FHeaders.SetValue(QStringLiteral("Content-Transfer-Encoding"), Value);
}
void TIdMessagePart::SetContentID(const QString &Value)
{
    FHeaders.SetValue(QStringLiteral("Content-ID"), Value);
}
void TIdMessagePart::SetContentLocation(const QString &Value)
{
    FHeaders.SetValue(QStringLiteral("Content-Location"), Value);
}
void TIdMessagePart::SetContentDescription(const QString &Value)
{
    FHeaders.SetValue(QStringLiteral("Content-Description"), Value);
}

void TIdMessagePart::SetContentType(const QString &Value)
{
    QString rest = Value;
    QString charset;
    rest = ReplaceHeaderSubItem(rest, QStringLiteral("charset"), QString(), QuoteMIME, &charset);
    if (!charset.isEmpty())
        CharSet = charset;
    const QString name = takeParam(rest, QStringLiteral("name"));
    FHeaders.SetValue(QStringLiteral("Content-Type"), rest);
    if (!name.isEmpty())
        Name = name;
}

void TIdMessagePart::SetContentDisposition(const QString &Value)
{
    QString rest = Value;
    const QString name = takeParam(rest, QStringLiteral("filename"));
    FHeaders.SetValue(QStringLiteral("Content-Disposition"), rest);
    if (name.isEmpty())
        return;
    const QString decoded = DecodeEncodedWords(name);
    if (!decoded.isEmpty())
        FileName = decoded;
}

QString TIdMessagePart::GetCharSet(const QString &AHeader)
{
    return ExtractHeaderSubItem(AHeader, QStringLiteral("charset"), QuoteMIME);
}

QString TIdMessagePart::ResolveContentType(const QString &AContentType) const
{
    if (!AContentType.isEmpty())
        return ExtractHeaderItem(AContentType);
    TIdMessage *msg = OwnerMessage();
    if (!msg || msg->Encoding() != meMIME)
        return {};
    if (ParentPart == -1)
        return ExtractHeaderItem(msg->ContentType());
    if (ParentPart >= 0 && ParentPart < FCollection->Count() &&
        ExtractHeaderItem(FCollection->Items(ParentPart)->ContentType())
                .compare(u"multipart/digest", Qt::CaseInsensitive) == 0)
        return QStringLiteral("message/rfc822");
    return QStringLiteral("text/plain");
}

TIdMessage *TIdMessagePart::OwnerMessage() const
{
    return FCollection ? FCollection->OwnerMessage() : nullptr;
}

TIdText::TIdText(TIdMessageParts *Collection, const QStringList *ABody)
    : TIdMessagePart(Collection, Descendant{})
{
    if (ABody)
        FBody = *ABody;
}

void TIdText::Assign(const TIdMessagePart &Source)
{
    if (const auto *text = dynamic_cast<const TIdText *>(&Source)) {
        SetBody(text->Body());
        Flowed = text->Flowed;
        DelSp = text->DelSp;
    }
    TIdMessagePart::Assign(Source);
}

bool TIdText::IsBodyEncodingRequired() const
{
    for (const QString &line : FBody)
        for (const QChar c : line)
            if (c.unicode() > 127)
                return true;
    return false;
}

void TIdAttachment::LoadFromStream(QIODevice &AStream)
{
    QIODevice *dest = PrepareTempStream();
    try {
        AStream.seek(0);
        dest->write(AStream.readAll());
    } catch (...) {
        FinishTempStream();
        throw;
    }
    FinishTempStream();
}

void TIdAttachment::SaveToStream(QIODevice &AStream)
{
    QIODevice *src = OpenLoadStream();
    try {
        if (AStream.write(src->readAll()) < 0)
            throw Exception(QStringLiteral("Write error: ") + AStream.errorString());
    } catch (...) {
        CloseLoadStream();
        throw;
    }
    CloseLoadStream();
}

void TIdAttachment::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    LoadFromStream(file);
}

void TIdAttachment::SaveToFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    SaveToStream(file);
}

TIdAttachmentMemory::TIdAttachmentMemory(TIdMessageParts *Collection)
    : TIdAttachment(Collection), FDataStream(std::make_unique<QBuffer>())
{
    FDataStream->open(QIODevice::ReadWrite);
}

TIdAttachmentMemory::~TIdAttachmentMemory() = default;

QIODevice *TIdAttachmentMemory::OpenLoadStream()
{
    FDataStreamBeforeLoadPosition = FDataStream->pos();
    FDataStream->seek(0);
    return FDataStream.get();
}

void TIdAttachmentMemory::CloseLoadStream()
{
    FDataStream->seek(FDataStreamBeforeLoadPosition);
}

QIODevice *TIdAttachmentMemory::PrepareTempStream()
{
    FDataStream->buffer().clear();
    FDataStream->seek(0);
    return FDataStream.get();
}

void TIdAttachmentMemory::FinishTempStream()
{
    FDataStream->seek(0);
}

void TIdAttachmentMemory::SetDataStream(QIODevice &Value)
{
    PrepareTempStream();
    FDataStream->write(Value.readAll());
    FDataStream->seek(0);
}

QByteArray TIdAttachmentMemory::DataBytes() const
{
    return FDataStream->data();
}

QString TIdAttachmentMemory::DataString() const
{
    QByteArray bytes = FDataStream->data();
    for (char &c : bytes)
        if (static_cast<unsigned char>(c) > 127)
            c = '?';
    return QString::fromLatin1(bytes);
}

void TIdAttachmentMemory::SetDataString(const QString &Value)
{
    QByteArray bytes;
    bytes.reserve(Value.size());
    for (const QChar c : Value)
        bytes += c.unicode() > 127 ? '?' : char(c.unicode());
    PrepareTempStream();
    FDataStream->write(bytes);
    FDataStream->seek(0);
}

TIdMessageParts::TIdMessageParts(TIdMessage *AOwner) : FOwner(AOwner)
{
    SetAttachmentEncoding(QStringLiteral("MIME"));
}

TIdMessageParts::~TIdMessageParts() = default;

void TIdMessageParts::Delete(int Index)
{
    FItems.erase(FItems.begin() + Index);
}

void TIdMessageParts::SetAttachmentEncoding(const QString &Value)
{
    FMessageEncoderInfo = &TIdMessageEncoderList::ByName(Value);
    FAttachmentEncoding = Value;
}

void TIdMessageParts::CountParts()
{
    FAttachmentCount = FTextPartCount = FRelatedPartCount = 0;
    for (const auto &part : FItems) {
        if (!part->ContentID().isEmpty())
            ++FRelatedPartCount;
        if (part->PartType() == mcptText)
            ++FTextPartCount;
        else if (part->PartType() == mcptAttachment)
            ++FAttachmentCount;
    }
}
