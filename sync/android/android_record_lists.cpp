#include "sync/android/android_record_lists.h"

#include "sync/android/android_encoding.h"

namespace AnSXml {

void addText(TXMLNode *Root, const char *Name, const QString &Value)
{
    Root->AddElement(QLatin1String(Name))->WriteText(Value);
}

void addNumber(TXMLNode *Root, const char *Name, qint64 Value)
{
    addText(Root, Name, QString::number(Value));
}

void addFilled(TXMLNode *Root, const char *Name, const QString &Value)
{
    if (!Value.trimmed().isEmpty())
        addText(Root, Name, CleanXmlText(Value));
}

QString crLfLines(const QString &Text)
{
    QString text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

} // namespace AnSXml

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
