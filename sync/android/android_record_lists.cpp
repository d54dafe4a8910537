#include "sync/android/android_record_lists.h"

#include "app/core/exception.h"
#include "sync/android/android_encoding.h"
#include "sync/android/android_server_ext.h"

TAnSTitledList::TAnSTitledList(TAndroidServerExt *AServer, const char *ATimeElement)
    : TAnSQRVLBaseItem(AServer), FTimeElement(ATimeElement)
{
}

void TAnSTitledList::SetIndex(qint32 Value)
{
    const int count = storeListCount();
    if (count < 0) {
        Index = std::max(Value, 0);
        return;
    }
    Index = std::clamp(Value, 0, std::max(count - 1, 0));
    moveInStore();
}

void TAnSTitledList::Change(bool NoSend)
{
    if (flagChange() && !NoSend)
        requestSend();
}

void TAnSTitledList::writeFields(TXMLNode *Root)
{
    AnSAddText(Root, "title", CleanXmlText(Title));
    AnSAddNumber(Root, "index", Index);
}

void TAnSTitledList::resetFields()
{
    ID = -1;
    Index = 0;
    Title.clear();
    // A list the app sends without a change time has not changed on the phone.
    LastChanged = 0;
}

void TAnSTitledList::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    if (Start)
        return;
    if (Name == QLatin1String("id"))
        ID = AnSElementInt(Content, -1);
    else if (Name == QLatin1String("title"))
        Title = FromUtf8(Content);
    else if (Name == QLatin1String("index"))
        Index = qint32(AnSElementInt(Content, 0));
    else if (Name == QLatin1String(FTimeElement))
        LastChanged = phoneTime(Content, true);
}

TXMLNode *AnSWriteOperation(TAnSQRVLBaseItem &Record, TXMLNode *Container, qint64 OpNum)
{
    TXMLNode *element = Container->AddElement(Record.RootName());
    if (!Record.Deleted) {
        Record.WriteElements(element, Record.OnPhone ? 1 : 0, OpNum);
        return element;
    }
    element->AddElement(QStringLiteral("opNum"))->WriteText(QString::number(OpNum));
    element->AddElement(QStringLiteral("operation"))->WriteText(QStringLiteral("2"));
    element->AddElement(QStringLiteral("id"))->WriteText(QString::number(Record.ID));
    return element;
}

bool AnSReadAside(TAndroidServerExt &Server, TAnSQRVLBaseItem &Record, const QByteArray &ElementText,
                  const QString &What)
{
    if (!AnSReadLogged(Server, What, [&] {
            Record.SetXML(ElementText);
            return Record.ID >= 0;
        }))
        return false;
    Record.FromList = Server.WholeList;
    return true;
}

int AnSMoveIds(TXMLNode *List, const QString &Element, QStringList &Ids, int Room, bool Trim)
{
    int n = 0;
    for (; n < Room && !Ids.isEmpty(); ++n) {
        const QString id = Ids.takeFirst();
        List->AddElement(Element)->AddElement(QStringLiteral("id"))->WriteText(Trim ? id.trimmed() : id);
    }
    return n;
}

std::unique_ptr<TXMLDocument> AnSElementDocument(const QString &RootName)
{
    auto document = std::make_unique<TXMLDocument>();
    document->IndentString = QStringLiteral("  ");
    document->SetText(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><%1/>").arg(RootName));
    document->SetActive(true);
    return document;
}

void AnSForgetOps(TAnSRecordOps &Ops, const TAnSQRVLBaseItem *Record, TAnSOutgoingList *Pending)
{
    for (auto &op : Ops.Ops) {
        if (op->Record != Record)
            continue;
        op->Record = nullptr;
        if (Pending)
            std::erase_if(Pending->Pending, [&op](const auto &Entry) { return Entry.second == op.get(); });
    }
}

void AnSMoveOps(TAnSRecordOps &Ops, const TAnSQRVLBaseItem *Existing, TAnSQRVLBaseItem *Renewed)
{
    for (auto &op : Ops.Ops)
        if (op->Record == Existing)
            op->Record = Renewed;
}

void AnSBeginChanges(TAndroidServerExt &Server, TAnSFullKind &Kind, TAnSRecordOps &Ops, bool First)
{
    if (!Server.IsClientConnected())
        throw Exception(QStringLiteral("No client connected"));
    Kind.Ops.Pending.clear();
    if (First)
        Ops.Clear();
}
