#include "sync/android/android_record_lists.h"

#include "app/core/exception.h"
#include "sync/android/android_server_ext.h"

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
    try {
        Record.SetXML(ElementText);
    } catch (const std::exception &e) {
        Server.Log(QStringLiteral("%1 dropped: %2").arg(What, QString::fromUtf8(e.what())));
        return false;
    }
    if (Record.ID < 0) {
        Server.Log(QStringLiteral("%1 dropped: no id").arg(What));
        return false;
    }
    Record.FromList = Server.WholeList;
    return true;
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
