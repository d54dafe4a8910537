#pragma once

// What the phone server's dispatchers and batch senders share: the command documents they write,
// the batch phase over one kind of record and the statuses the phone answers with.

#include "app/core/xml_document.h"
#include "sync/iphone/iphone_xml.h"

#include <QString>

namespace iphonewire {

inline constexpr int BatchSize = 20;

inline QString commandTemplate(int Type, int Id)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<command>\r\n  <type>%1</type>\r\n  "
                          "<id>%2</id>\r\n</command>")
        .arg(Type)
        .arg(Id);
}

// A command document with its template filled in, to which a body is appended.
struct TCommandDocument
{
    TXMLDocument Document;
    TCommandDocument(int Type, int Id)
    {
        Document.IndentString = QStringLiteral("  ");
        Document.SetText(commandTemplate(Type, Id));
        Document.SetActive(true);
    }
    TXMLNode *Root() const { return Document.GetDocumentElement(); }
    // Appends a record's own element, with "operation" and "opNum" at its end.
    void AppendRecord(TXMLNode *Container, const QString &ElementText, int Operation, qint64 OpNum)
    {
        TXMLDocument record;
        record.SetText(ElementText);
        record.SetActive(true);
        TXMLNode *element = record.GetDocumentElement();
        TiPSXMLWriter::AddNumber(element, QStringLiteral("operation"), Operation);
        TiPSXMLWriter::AddNumber(element, QStringLiteral("opNum"), OpNum);
        Container->GetChildNodes()->AddNode(element);
    }
    void AppendDelete(TXMLNode *Container, const QString &Element, const QString &IdElement,
                      const QString &Id, qint64 OpNum)
    {
        TXMLNode *element = Container->AddElement(Element);
        TiPSXMLWriter::AddNumber(element, QStringLiteral("opNum"), OpNum);
        TiPSXMLWriter::AddNumber(element, QStringLiteral("operation"), 2);
        TiPSXMLWriter::AddText(element, IdElement, Id);
    }
};

inline QString childText(const TXMLNode *Parent, const QString &Name)
{
    return iPSElementText(iPSChild(Parent, Name));
}

// One phase of a batch over one kind of record, from the last record to the first, up to a
// batch's worth of operations. AddOp appends a record's operation (a delete or not); Drop frees
// a deleted record the phone never had. Returns the number of operations.
template <class T, class Get, class HasId, class AddOp, class Drop>
int batchPhase(bool First, int RecordCount, Get get, HasId hasId, AddOp addOp, Drop drop)
{
    int count = 0;
    for (int i = RecordCount - 1; i >= 0 && count < BatchSize; --i) {
        T *record = get(i);
        if (First)
            record->ErrorCode = 0;
        if (record->ErrorCode != 0)
            continue;
        if (record->Deleted) {
            if (hasId(record)) {
                addOp(record, true);
                ++count;
            } else {
                drop(record);
            }
        } else if (record->Changed) {
            addOp(record, false);
            ++count;
        }
    }
    return count;
}

struct TRecordStatus
{
    qint64 OpNum = 0;
    qint32 Code = -1;
    QString Description;
    bool HasRecordId = false;
    QString RecordId;
};

// False for a node that is no status.
inline bool readStatus(const TXMLNode *Node, TRecordStatus &Status)
{
    if (Node->GetName() != QLatin1String("status"))
        return false;
    Status.OpNum = iPSChildInteger(Node, QStringLiteral("opNum"));
    if (const TXMLNode *code = iPSChild(Node, QStringLiteral("code")))
        Status.Code = iPSElementInteger(code);
    Status.Description = childText(Node, QStringLiteral("description"));
    if (const TXMLNode *id = iPSChild(Node, QStringLiteral("recordId"))) {
        Status.HasRecordId = true;
        Status.RecordId = iPSElementText(id);
    }
    return true;
}

} // namespace iphonewire
