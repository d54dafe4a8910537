#pragma once

// The full-item records of the Android sync: each holds one of the program's own items as the app
// sends and takes it (an XML element of a command), with the state the send lists need.
//
// TAnSQRVLBaseItem writes itself (GetXML, or WriteElements into a command's element) and reads
// itself back from the whole element text the app sent (SetXML). Elements are taken by name
// wherever they stand inside the record's element. Records carry no locks: they live on the
// thread that runs the phone sync.

#include "app/core/datetime.h"
#include "app/core/xml_document.h"
#include "sync/android/android_server.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TAndroidServerExt;

// Written date-times: "yyyy-mm-dd hh:nn:ss"; dates: the first ten characters of that.
QString AnSDateTimeText(TDateTime Value);
QString AnSDateText(TDateTime Value);

class TAnSQRVLBaseItem
{
public:
    explicit TAnSQRVLBaseItem(TAndroidServerExt *AServer);
    virtual ~TAnSQRVLBaseItem();
    TAnSQRVLBaseItem(const TAnSQRVLBaseItem &) = delete;
    TAnSQRVLBaseItem &operator=(const TAnSQRVLBaseItem &) = delete;

    // The phone's id of the record; -1 when the app's element had none that was a number.
    qint64 ID = 0;
    // The phone's last change, local time, with the server's clock offset; 0 until read.
    TDateTime LastChanged = 0;
    TAndroidServerExt *Server = nullptr;
    QString Title;
    bool Changed = false;
    bool Deleted = false;
    // The app's last error answer in this send cycle; a record with one is skipped until the next.
    qint32 ReplyCode = 0;
    bool OnPhone = false;
    // Came in answer to a whole-list request (not a request by ids).
    bool FromList = false;
    qint32 Index = 0;

    // The record as a document of its own: its root element after the XML declaration. Operation
    // and OpNum -1 are left out. The record owns the document until the next build.
    TXMLDocument *GetXML(int Operation, qint64 OpNum);
    TXMLDocument *XML() const { return FXML.get(); }
    // Fills Root (the record's element) with the record's children.
    void WriteElements(TXMLNode *Root, int Operation, qint64 OpNum);
    // Reads the record from the app's element. A date that is no date raises EConvertError; the
    // record is then in no defined state and must be dropped.
    void SetXML(const QByteArray &ElementText);
    virtual void SetIndex(qint32 Value) { Index = Value; }
    virtual void Delete(bool NoSend) = 0;
    virtual void Change(bool NoSend) = 0;

    // The kind's root element name ("category", "qrvlEvent", "type").
    virtual QString RootName() const = 0;

protected:
    // The kind's elements after "id".
    virtual void writeFields(TXMLNode *Root) = 0;
    // Resets the kind's fields to their absent values before a read.
    virtual void resetFields() = 0;
    // One element of the read: its name, depth inside the record (1 for the record's root) and
    // raw content; Start says it is a start tag (Content is then empty).
    virtual void readField(const QString &Name, const QByteArray &Content, bool Start) = 0;
    virtual void finishRead() {}
    // "id" (-1 when no number) and "index" (0 when no number); false for any other element.
    bool readIdAndIndex(const QString &Name, const QByteArray &Content);
    // Sets the flags both kinds of change share: true when the kind should go on to send.
    bool flagDelete();
    bool flagChange();
    // The phone's change time read as the kind keeps it.
    TDateTime phoneTime(const QByteArray &Content, bool FromUTC) const;

private:
    std::unique_ptr<TXMLDocument> FXML;
};

// A record that stands for a stored item.
class TAnSQRVLItem : public TAnSQRVLBaseItem
{
public:
    explicit TAnSQRVLItem(TAndroidServerExt *AServer);

    QStringList AttachmentIDs;
    QString Tags;

protected:
    // "attachmentIDs" (when there are any) and "tags" (when not blank), in that order.
    void writeItemFields(TXMLNode *Root) const;
    void resetItemFields();
    // True when the element was one of the item's own.
    bool readItemField(const QString &Name, const QByteArray &Content);
};

// The definition of a custom field sent with contacts, to-dos and passwords.
class TAnSFieldType : public TAnSQRVLBaseItem
{
public:
    explicit TAnSFieldType(TAndroidServerExt *AServer);

    quint8 Section = 4;
    bool IsDate = false;
    qint64 ParentID = -1;

    QString RootName() const override { return QStringLiteral("type"); }
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;

protected:
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;
};

struct TAnSQRVLField
{
    QString Value;
    qint64 TypeID = 0;
};

struct TAnSQRVLReminder
{
    explicit TAnSQRVLReminder(TDateTime ATime) : Time(ATime) {}
    // Local time.
    TDateTime Time;
};
using TAnSQRVLReminders = std::vector<std::unique_ptr<TAnSQRVLReminder>>;

// A to-do's rule (events carry theirs inline).
struct TAnSRepeatInfo
{
    quint8 WeekMask = 0;
    TDateTime EndTime = 0;
    quint8 WeekDay = 0;
    quint8 RepeatEndType = 0;
    quint8 Day = 0;
    quint8 RepeatType = 0;
    quint8 Month = 0;
    quint8 WeekNumber = 0;
    quint8 Number = 0;
    qint32 OccurCount = 0;
    qint16 RegenerateCount = 0;

    // As "repeatInfo" under Parent; the end time as stored.
    void Write(TXMLNode *Parent) const;
    // One child element of "repeatInfo"; false for a name that is none of them.
    bool ReadField(const QString &Name, const QByteArray &Content);
};

// A child element Name holding Value.
void AnSAddText(TXMLNode *Root, const char *Name, const QString &Value);
void AnSAddNumber(TXMLNode *Root, const char *Name, qint64 Value);
// Free text: written only when something but blanks is in it, the blanks it has kept.
void AnSAddFilled(TXMLNode *Root, const char *Name, const QString &Value);

// The trimmed, non-empty parts of an element's comma text.
QStringList AnSCommaList(const QByteArray &Content);

// Integer content of an element: the digits, Default for anything else.
qint64 AnSElementInt(const QByteArray &Content, qint64 Default);

// One operation of a page of the desktop's changes, standing for its record until the app's
// status settles it; the store that sent it settles the record (and nulls Record when it frees it).
struct TAnSRecordOp : TAnSOutgoing
{
    TAnSQRVLBaseItem *Record = nullptr;
    std::function<void(TAnSQRVLBaseItem *Record, const TAnSStatus &Status)> OnSettle;
    QString Container() const override { return QString(); }
    QString ElementName() const override { return Record ? Record->RootName() : QString(); }
    int Operation() const override { return !Record ? 0 : Record->Deleted ? 2 : Record->OnPhone ? 1 : 0; }
    void Write(TXMLNode *) const override {}
    bool Settle(const TAnSStatus &Status) override
    {
        if (Record && OnSettle)
            OnSettle(Record, Status);
        return true;
    }
};

// The app's status on a record: an error answer is kept (the record waits for the next cycle), a
// done one makes it the phone's and unchanged. True when it was a deletion the app has done: the
// store frees the record.
bool AnSSettleRecord(TAnSQRVLBaseItem &Record, const TAnSStatus &Status);

// The operations of a store's send cycle: each is pending in the kind's list until its status comes.
struct TAnSRecordOps
{
    std::vector<std::unique_ptr<TAnSRecordOp>> Ops;
    void Add(TAnSOutgoingList &Pending, qint64 OpNum, TAnSQRVLBaseItem *Record,
             std::function<void(TAnSQRVLBaseItem *, const TAnSStatus &)> OnSettle);
    // A record freed: what still stands for it settles nothing.
    void Forget(const TAnSQRVLBaseItem *Record);
    void Clear() { Ops.clear(); }
};

// One kind's part of a page of the desktop's changes: a deletion of what never reached the app
// leaves Records without an operation; then up to Room changed or deleted records without an
// error answer go into Container as Element, each with the next OpNum (a deletion as "opNum",
// "operation" 2 and "id", the others as their elements, an add when not on the phone). Before
// runs before a record goes in, Added after, with its opNum. The number of operations.
template <class TRecord, class TBefore, class TAdded>
int AnSAddChanges(qint64 &OpNum, std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container,
                  const QString &Element, int Room, TBefore Before, TAdded Added)
{
    for (size_t i = Records.size(); i-- > 0;)
        if (Records[i]->Deleted && !Records[i]->OnPhone)
            Records.erase(Records.begin() + qsizetype(i));
    int n = 0;
    for (const auto &record : Records) {
        if (n >= Room)
            break;
        if (record->ReplyCode != 0 || !(record->Deleted || record->Changed))
            continue;
        const qint64 number = ++OpNum;
        Before(*record);
        TXMLNode *element = Container->AddElement(Element);
        if (record->Deleted) {
            element->AddElement(QStringLiteral("opNum"))->WriteText(QString::number(number));
            element->AddElement(QStringLiteral("operation"))->WriteText(QStringLiteral("2"));
            element->AddElement(QStringLiteral("id"))->WriteText(QString::number(record->ID));
        } else {
            record->WriteElements(element, record->OnPhone ? 1 : 0, number);
        }
        Added(*record, number);
        ++n;
    }
    return n;
}

// The id request of a kind: the empty list element Empty, then up to a page of ids from the front
// of Ids under List, each as Element holding one "id".
void AnSWriteIdRequest(TXMLNode *Root, const QString &Empty, const QString &List, const QString &Element,
                       QStringList &Ids);
// The progress of a page of the desktop's changes to Progress (when set); true when it stopped
// the transfer: the page's operations are then no longer pending, and the page is not sent.
bool AnSPageStopped(const TAndroidServer::TProgress &Progress, int Done, int Total, TAnSOutgoingList &Ops);
// Sends a page that holds operations and waits for the app's replies to it.
void AnSSendPage(TAndroidServer &Server, TXMLDocument &Document, int Operations);
// A command of the desktop (Type, id 0) ready for its list elements.
void AnSStartCommand(TXMLDocument &Document, int Type);
