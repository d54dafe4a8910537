#include "sync/android/android_record_lists.h"

void AnSWriteOperation(TAnSQRVLBaseItem &Record, TXMLNode *Container, qint64 OpNum)
{
    TXMLNode *element = Container->AddElement(Record.RootName());
    if (!Record.Deleted) {
        Record.WriteElements(element, Record.OnPhone ? 1 : 0, OpNum);
        return;
    }
    element->AddElement(QStringLiteral("opNum"))->WriteText(QString::number(OpNum));
    element->AddElement(QStringLiteral("operation"))->WriteText(QStringLiteral("2"));
    element->AddElement(QStringLiteral("id"))->WriteText(QString::number(Record.ID));
}
