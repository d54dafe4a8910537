/*
 * Turns items into the XML elements the phone app exchanges and back, and keeps the flags that
 * decide what is sent next. Writing goes through GetXML or WriteElements, which put the common
 * elements first and leave the rest to writeFields. Reading goes through SetXML, which resets the
 * kind's fields, feeds the elements to readField and ends with finishRead. flagDelete and
 * flagChange mark a record for sending, and AnSSettleRecord applies the app's status to it. The
 * free functions at the end build a command page, report its progress and send it.
 */
#include "sync/android/android_records.h"

#include "app/core/datetime_zone.h"
#include "items/core/item_types.h"
#include "sync/android/android_encoding.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_xml_reader.h"

QString AnSDateTimeText(TDateTime Value)
{
    return DateTimeToText(Value);
}

QString AnSDateText(TDateTime Value)
{
    return DateTimeToText(Value).left(10);
}

void AnSAddText(TXMLNode *Root, const char *Name, const QString &Value)
{
    Root->AddElement(QLatin1String(Name))->WriteText(Value);
}

void AnSAddNumber(TXMLNode *Root, const char *Name, qint64 Value)
{
    AnSAddText(Root, Name, QString::number(Value));
}

void AnSAddFilled(TXMLNode *Root, const char *Name, const QString &Value)
{
    if (!Value.trimmed().isEmpty())
        AnSAddText(Root, Name, CleanXmlText(Value));
}

QStringList AnSCommaList(const QByteArray &Content)
{
    QStringList parts = FromUtf8(Content).split(u',', Qt::SkipEmptyParts);
    for (QString &part : parts)
        part = part.trimmed();
    // A part of blanks gets past SkipEmptyParts and becomes empty through the trim: "a, ,b" splits
    // into three parts and leaves "a" and "b".
    parts.removeAll(QString());
    return parts;
}

qint64 AnSElementInt(const QByteArray &Content, qint64 Default)
{
    return AnSTextToInt(FromUtf8(Content), Default);
}

// A new record has an id from the start, so it can be sent as an add before the app knows it.
// Reading an element replaces it with the app's id.
TAnSQRVLBaseItem::TAnSQRVLBaseItem(TAndroidServerExt *AServer) : ID(RandomPositiveInt64()), Server(AServer)
{
}

TAnSQRVLBaseItem::~TAnSQRVLBaseItem() = default;

TXMLDocument *TAnSQRVLBaseItem::GetXML(int Operation, qint64 OpNum)
{
    // The old document goes first, so a pointer from an earlier GetXML or XML() is dead from here
    // on. FXML is set again after the build has succeeded; if the build throws, XML() returns
    // null.
    FXML.reset();
    auto document = std::make_unique<TXMLDocument>();
    document->IndentString = QStringLiteral("  ");
    document->SetText(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><%1/>").arg(RootName()));
    document->SetActive(true);
    WriteElements(document->GetDocumentElement(), Operation, OpNum);
    FXML = std::move(document);
    return FXML.get();
}

void TAnSQRVLBaseItem::WriteElements(TXMLNode *Root, int Operation, qint64 OpNum)
{
    if (Operation != -1)
        Root->AddElement(QStringLiteral("operation"))->WriteText(QString::number(Operation));
    if (OpNum != -1)
        Root->AddElement(QStringLiteral("opNum"))->WriteText(QString::number(OpNum));
    Root->AddElement(QStringLiteral("id"))->WriteText(QString::number(ID));
    writeFields(Root);
}

void TAnSQRVLBaseItem::SetXML(const QByteArray &ElementText)
{
    // readField sets just what it meets in the text, so the reset keeps a value of an earlier read
    // from standing in for an element the app left out.
    resetFields();
    // What the app sent exists there, so a later change goes out as operation 1 and not as an add,
    // and a deletion has to be sent.
    OnPhone = true;
    TAnSXmlReader reader(ElementText);
    while (reader.Next()) {
        // The record's own root says nothing; every element inside it counts, however deep.
        if (reader.Depth() <= 1)
            continue;
        // A kind hears of an element twice: at its opening without content, then at its closing
        // with it. Inner elements are reported between the two, which lets a kind begin a list
        // entry at the opening and fill it from what follows.
        switch (reader.Event()) {
        case TAnSXmlEvent::Start:
            readField(reader.Name(), {}, true);
            break;
        case TAnSXmlEvent::End:
            readField(reader.Name(), reader.Content(), false);
            break;
        case TAnSXmlEvent::Empty:
            // "<x/>" opens and closes at once.
            readField(reader.Name(), {}, true);
            readField(reader.Name(), {}, false);
            break;
        }
    }
    finishRead();
}

bool TAnSQRVLBaseItem::readIdAndIndex(const QString &Name, const QByteArray &Content)
{
    if (Name == QLatin1String("id"))
        ID = AnSElementInt(Content, -1);
    else if (Name == QLatin1String("index"))
        Index = qint32(AnSElementInt(Content, 0));
    else
        return false;
    return true;
}

bool TAnSQRVLBaseItem::flagDelete()
{
    Deleted = true;
    // AnSAddChanges skips a record that has an error code, so a new change or deletion has to
    // clear the code to get the record into a page again.
    ReplyCode = 0;
    return true;
}

bool TAnSQRVLBaseItem::flagChange()
{
    // A deletion wins over a later change: the flags stay as they are, and false tells the caller
    // to send nothing.
    if (Deleted)
        return false;
    Changed = true;
    ReplyCode = 0;
    return true;
}

TDateTime TAnSQRVLBaseItem::phoneTime(const QByteArray &Content, bool FromUTC) const
{
    // The shift to local time comes first, since ClockOffset is the desktop's local time minus the
    // app's. With an app clock two minutes slow, a change at 10:00 local time becomes 10:02 here.
    // Without a server nothing is added.
    TDateTime value = TextToDateTime(FromUtf8(Content));
    if (FromUTC)
        value = qrvl::UTCToLocalTime(value);
    return value + (Server ? Server->ClockOffset : 0);
}

TAnSQRVLItem::TAnSQRVLItem(TAndroidServerExt *AServer) : TAnSQRVLBaseItem(AServer)
{
    ID = RandomPositiveInt64();
}

void TAnSQRVLItem::writeItemFields(TXMLNode *Root) const
{
    if (!AttachmentIDs.isEmpty())
        Root->AddElement(QStringLiteral("attachmentIDs"))->WriteText(AttachmentIDs.join(u','));
    if (!Tags.trimmed().isEmpty())
        Root->AddElement(QStringLiteral("tags"))->WriteText(Tags);
}

void TAnSQRVLItem::resetItemFields()
{
    AttachmentIDs.clear();
    Tags.clear();
}

bool TAnSQRVLItem::readItemField(const QString &Name, const QByteArray &Content)
{
    if (Name == QLatin1String("attachmentIDs")) {
        AttachmentIDs = AnSCommaList(Content);
        return true;
    }
    if (Name == QLatin1String("tags")) {
        Tags = FromUtf8(Content);
        return true;
    }
    return false;
}

TAnSFieldType::TAnSFieldType(TAndroidServerExt *AServer) : TAnSQRVLBaseItem(AServer)
{
    // Field-type ids lie below 2^31: the app keeps them in 32 bits.
    ID = ID >> 32;
}

// Sets the flags and sends nothing, whatever the argument says.
void TAnSFieldType::Delete(bool)
{
    flagDelete();
}

void TAnSFieldType::Change(bool)
{
    flagChange();
}

void TAnSFieldType::writeFields(TXMLNode *Root)
{
    Root->AddElement(QStringLiteral("name"))->WriteText(CleanXmlText(Title));
    Root->AddElement(QStringLiteral("isDate"))->WriteText(IsDate ? QStringLiteral("1") : QStringLiteral("0"));
    Root->AddElement(QStringLiteral("section"))->WriteText(QString::number(Section));
    // Without a parent the element is left out, and reading gives ParentID its absent value, -1.
    if (ParentID > 0)
        Root->AddElement(QStringLiteral("parentId"))->WriteText(QString::number(ParentID));
}

void TAnSFieldType::resetFields()
{
    // The absent values of ID, ParentID and Section are the ones readField falls back on for text
    // that is no number, so both cases end alike.
    ID = -1;
    ParentID = -1;
    Title.clear();
    Section = 4;
    IsDate = false;
}

void TAnSFieldType::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    if (Start)
        return;
    if (Name == QLatin1String("id"))
        ID = AnSElementInt(Content, -1);
    else if (Name == QLatin1String("parentId"))
        ParentID = AnSElementInt(Content, -1);
    else if (Name == QLatin1String("name"))
        Title = FromUtf8(Content);
    else if (Name == QLatin1String("isDate"))
        IsDate = Content == "1";
    else if (Name == QLatin1String("section"))
        Section = quint8(AnSElementInt(Content, 4));
    else if (Name == QLatin1String("lastChanged"))
        LastChanged = phoneTime(Content, true);
}

void TAnSRepeatInfo::Write(TXMLNode *Parent) const
{
    TXMLNode *rule = Parent->AddElement(QStringLiteral("repeatInfo"));
    const auto add = [rule](const char *Name, const QString &Value) {
        rule->AddElement(QLatin1String(Name))->WriteText(Value);
    };
    add("repeatType", QString::number(RepeatType));
    add("repeatEndType", QString::number(RepeatEndType));
    add("occurCount", QString::number(OccurCount));
    add("endTime", AnSDateTimeText(EndTime));
    add("number", QString::number(Number));
    add("day", QString::number(Day));
    add("weekMask", QString::number(WeekMask));
    add("weekNumber", QString::number(WeekNumber));
    add("weekDay", QString::number(WeekDay));
    add("month", QString::number(Month));
    add("regenerateCount", QString::number(RegenerateCount));
}

// The end time is taken as written, without the UTC shift and clock offset of phoneTime, which
// matches what Write puts out.
bool TAnSRepeatInfo::ReadField(const QString &Name, const QByteArray &Content)
{
    // Text that is no number gives 0 here; repeatEndType does not use this helper because its
    // fallback is 2.
    const auto byte = [&Content] { return quint8(AnSElementInt(Content, 0)); };
    if (Name == QLatin1String("repeatType"))
        RepeatType = byte();
    else if (Name == QLatin1String("repeatEndType"))
        RepeatEndType = quint8(AnSElementInt(Content, 2));
    else if (Name == QLatin1String("occurCount"))
        OccurCount = qint32(AnSElementInt(Content, 0));
    else if (Name == QLatin1String("endTime"))
        EndTime = TextToDateTime(FromUtf8(Content));
    else if (Name == QLatin1String("number"))
        Number = byte();
    else if (Name == QLatin1String("day"))
        Day = byte();
    else if (Name == QLatin1String("weekMask"))
        WeekMask = byte();
    else if (Name == QLatin1String("weekNumber"))
        WeekNumber = byte();
    else if (Name == QLatin1String("weekDay"))
        WeekDay = byte();
    else if (Name == QLatin1String("month"))
        Month = byte();
    else if (Name == QLatin1String("regenerateCount"))
        RegenerateCount = qint16(AnSElementInt(Content, 0));
    else
        return false;
    return true;
}

// On an error Changed, Deleted and OnPhone stay as they are, so the record goes out the same way
// once its ReplyCode is cleared.
bool AnSSettleRecord(TAnSQRVLBaseItem &Record, const TAnSStatus &Status)
{
    if (Status.Code != 0) {
        Record.ReplyCode = qint32(Status.Code);
        return false;
    }
    Record.OnPhone = true;
    Record.Changed = false;
    Record.ReplyCode = 0;
    return Record.Deleted;
}

// Pending holds a bare pointer while Ops owns the operation. Ops must therefore not be cleared
// while one of its operations is still pending.
void TAnSRecordOps::Add(TAnSOutgoingList &Pending, qint64 OpNum, TAnSQRVLBaseItem *Record,
                        std::function<void(TAnSQRVLBaseItem *, const TAnSStatus &)> OnSettle)
{
    auto op = std::make_unique<TAnSRecordOp>();
    op->Record = Record;
    op->OnSettle = std::move(OnSettle);
    Pending.Pending[OpNum] = op.get();
    Ops.push_back(std::move(op));
}

// The operations themselves stay, because Pending may still point at them. A late status then
// finds an operation without a record, and its Settle just returns true.
void TAnSRecordOps::Forget(const TAnSQRVLBaseItem *Record)
{
    for (auto &op : Ops)
        if (op->Record == Record)
            op->Record = nullptr;
}

void AnSWriteIdRequest(TXMLNode *Root, const QString &Empty, const QString &List, const QString &Element,
                       QStringList &Ids)
{
    Root->AddElement(Empty);
    TXMLNode *list = Root->AddElement(List);
    // Written ids leave the list, so the next call goes on with the rest.
    for (int n = 0; n < TAndroidServer::PageSize && !Ids.isEmpty(); ++n)
        list->AddElement(Element)->AddElement(QStringLiteral("id"))->WriteText(Ids.takeFirst());
}

bool AnSPageStopped(const TAndroidServer::TProgress &Progress, int Done, int Total, TAnSOutgoingList &Ops)
{
    bool stop = false;
    if (Progress)
        Progress(Done, Total, stop);
    // This drops what is still pending from earlier pages too; a status that arrives for it later
    // finds no entry and is ignored.
    if (stop)
        Ops.Pending.clear();
    return stop;
}

void AnSSendPage(TAndroidServer &Server, TXMLDocument &Document, int Operations)
{
    // A page without operations gives the app nothing to answer, so there would be no reply to
    // wait for.
    if (Operations == 0)
        return;
    Server.SendText(Document.GetXML());
    Server.WaitForPageReplies();
}

void AnSStartCommand(TXMLDocument &Document, int Type)
{
    Document.IndentString = QStringLiteral("  ");
    Document.SetText(AnSCommandTemplate(Type, 0));
    Document.SetActive(true);
}
