// References between items and captions that follow a renamed item, on a real database. The
// referring rows are written by plain SQL in their stored form: tag text with link ids, packed
// field values, compressed RTF.

#include "items/core/item_references.h"

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_services.h"
#include "items/core/item_url.h"
#include "items/core/link_captions.h"
#include "items/core/links.h"
#include "items/data/blob_compression.h"
#include "items/data/field_packing.h"
#include "tests/items/schema_database.h"

#include "app/tagtext/text_tags.h"
#include "db/column_cipher.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QVariant>

#include <algorithm>
#include <stdexcept>

namespace {

// An item that is renamed in memory only. Its Store does nothing, so the tests call
// UpdateReferringLinkTexts themselves after a rename, and the renamed item's own row is not
// written.
class TRenamedItem : public TQRVLItem
{
public:
    using TQRVLItem::TQRVLItem;
    // Changes the current subject alone. The caption passed to LoadSubject has to stay known to
    // the item, since the rewrite looks for that old caption in the texts.
    void Rename(const QString &Value)
    {
        FSubject = Value;
        Touch();
    }
    QString FullText() override { return FSubject; }
    void LoadFromSQL(TIBSQL &) override { throw std::logic_error("not stored here"); }
    void Store(bool) override {}
};

class TRenamedList : public TQRVLItemList
{
public:
    TRenamedList(TDB *DB, TItemType Kind) : TQRVLItemList(DB, Kind) {}
    // Builds an item as if it had been loaded: id, then parent and rights, then the subject both
    // as plain caption and as tag text. The parent is 0 except for a note page, which gets its
    // note's id. The list owns the item, so the returned pointer is good only as long as the list.
    TRenamedItem *AddLoaded(qint64 id, qint64 parent, const QString &subject)
    {
        auto item = std::make_unique<TRenamedItem>(this, ItemType());
        item->SetidItem(id);
        item->LoadBaseFields(parent, AccessEverybody, AccessEverybody, 1);
        item->LoadSubject(subject, CaptionToTagText(subject));
        return static_cast<TRenamedItem *>(Add(std::move(item)));
    }

protected:
    void LoadFromSQL(TIBSQL &) override { throw std::logic_error("not stored here"); }
};

using Values = std::initializer_list<QVariant>;

class ItemReferences : public SchemaDatabaseTest
{
protected:
    // The containers that events, to-dos and notes must belong to.
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        calendar = qint32(NewItemID(itCalendar));
        // The pattern adds an s to the name for the table and puts id before it for the key, so
        // NoteTree gives table NoteTrees with key idNoteTree. The masks of -1 have every bit set.
        for (const char *table : {"Calendar", "NoteTree", "ToDoList"})
            Exec(QStringLiteral("insert into %1s (id%1,idAccount,ReadAccess,WriteAccess,idEditor,Name) "
                                "values(:P0,1,-1,-1,1,'Container')")
                     .arg(QLatin1String(table)),
                 {calendar});
    }
    // Runs one statement in its own transaction; texts bind as UTF-8, byte arrays as they are.
    void Exec(const QString &sql, Values values) { ExecOn(*db, sql, values); }
    // Binds the values in the order of :P0, :P1 and so on, by the type held in the QVariant; what
    // is neither text nor bytes goes in as a 64-bit integer. The commit comes before the return,
    // so a later read on another connection can see the row.
    static void ExecOn(TDB &connection, const QString &sql, Values values)
    {
        connection.StartTransaction(1);
        TSQL *statement = connection.PrepareWriteSQL(1, sql);
        int i = 0;
        for (const QVariant &value : values) {
            TIBXSQLVAR &param = statement->Params()[i++];
            if (value.typeId() == QMetaType::QString)
                param.SetAsUTF8String(value.toString());
            else if (value.typeId() == QMetaType::QByteArray)
                param.SetAsRawByteString(value.toByteArray());
            else
                param.SetAsInt64(value.toLongLong());
        }
        statement->ExecQuery();
        connection.CommitTransaction(1);
    }
    // A text link of Holder to Target ("/contacts/ID"); returns the link id the texts name.
    qint64 AddLink(qint64 holder, const QString &target, int nonText = 0)
    {
        // The mask keeps the low 48 bits of a fresh item id, so a link id is at most
        // 281474976710655.
        const qint64 id = NewItemID(itContact) & 0xFFFFFFFFFFFF;
        Exec(QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,:P2,:P3)"),
             {id, holder, nonText, target});
        return id;
    }
    // A second connection to the test database with its text columns enciphered.
    void OpenEnciphered(TDB &connection, int algorithm)
    {
        connection.SetDBParams({QStringLiteral("user_name=SYSDBA")});
        connection.Open(db->DatabaseName());
        // The password belongs to this connection alone. The fixture's db goes on reading the
        // stored bytes as they are, which a later test uses to see that a link is enciphered.
        connection.SetPassword("data password", algorithm);
    }
    QString Text(const QString &sql, qint64 id) { return db->ReadFieldAsUTF8String(sql, id); }
    // Joins the columns of the first row in select order, so a description split over Text and
    // Text2 comes back whole; without a row the result is empty.
    QByteArray Bytes(const QString &sql, qint64 id)
    {
        TSQL *select = db->PrepareReadSQL(sql);
        select->Params()[0].SetAsInt64(id);
        select->ExecQuery();
        QByteArray bytes;
        for (int i = 0; !select->Eof() && i < select->FieldCount(); ++i)
            bytes += select->Fields(i).AsRawByteString();
        select->Close();
        return bytes;
    }
    void InsertContact(const QString &table, qint64 id, const std::vector<TPackedValue> &fields)
    {
        // Packs the fields into one byte string and splits it by ContactFieldsDataWidth over the
        // two columns. Contacts and groups share the column names, idContact included, so one
        // statement serves both tables.
        const TFieldsDataColumns columns = SplitPackedFields(PackFieldValues(fields), ContactFieldsDataWidth);
        Exec(QStringLiteral(
                 "insert into %1 (idContact,idAccount,ReadAccess,WriteAccess,idCreator,idEditor,Subject,"
                 "FieldsData,FieldsData2) values(:P0,1,-1,-1,1,1,'x',:P1,:P2)")
                 .arg(table),
             {id, columns.FieldsData, columns.FieldsData2});
    }
    std::vector<TPackedValue> Fields(const QString &view, const QString &idField, qint64 id)
    {
        TSQL *select = db->PrepareReadSQL(
            QStringLiteral("select FieldsData,FieldsData2 from %1 where %2=:P0").arg(view, idField));
        select->Params()[0].SetAsInt64(id);
        select->ExecQuery();
        auto values =
            UnpackFieldValues(select->Fields(0).AsRawByteString(), select->Fields(1).AsRawByteString());
        select->Close();
        return values;
    }
    static QString Link(qint64 id, const QString &caption)
    {
        // The href holds the id of the Links row, not the target's address. The caption goes in as
        // it is, so callers pass tag text with its markup already escaped; it is joined on after
        // arg, so a percent sign in it is left alone.
        return QStringLiteral("<a href=\"%1\">").arg(id) + caption + QStringLiteral("</a>");
    }
    static QByteArray RTFField(const QString &url, const QByteArray &caption)
    {
        // Rich text names its target by the full URL, not by a link id. The caption must already
        // be RTF-encoded, because a bare brace in it would open or close a group. The words around
        // the field must survive a rewrite unchanged.
        return "{\\rtf1\\ansi Before {\\field{\\*\\fldinst HYPERLINK \"" + url.toUtf8() +
               "\"}{\\fldrslt \\plain \\f0\\fs20\\cf2\\ul " + caption + "}} after\\par}";
    }
    // Containers share one id: each kind has its own table.
    qint32 calendar = 0;
    QString Short(TItemType kind, qint64 id)
    {
        // An itContact with id 12 gives /contacts/12, the form the Links table holds; it names no
        // database.
        return u'/' + QLatin1String(ItemTypeURLWords[kind]) + u'/' + QString::number(id);
    }
};

} // namespace

// Each pass stores one contact, links to it from items of several kinds, renames it once and reads
// the rows back through the edit views. Each pass takes fresh ids, so the rows that earlier passes
// leave behind do not mix in.
TEST_F(ItemReferences, RenamedItemCaptionsFollowInEveryKindAndForm)
{
    // In the markup case the new caption holds a closing link tag of its own: unescaped, it would
    // end the link early. The tag text keeps the bare ampersand of Q&A and turns only the angle
    // brackets into entities.
    struct Case
    {
        const char *name;
        QString oldCaption;
        QString newCaption;
        // The new caption as the texts must hold it.
        QString tagText;
        QByteArray rtf;
    } cases[] = {
        {"plain", "Budget", "Budget 2027", "Budget 2027", "Budget 2027"},
        {"markup in captions", "R&D <draft>", "Q&A <final> </a>", "Q&A &lt;final&gt; &lt;/a&gt;",
         "Q&A <final> </a>"},
        {"rich-text syntax", "Plan {A}\\B", "Plan {B}\\C", "Plan {B}\\C", "Plan \\{B\\}\\\\C"},
        {"non-Latin", "Встреча", "会议 Café €", "会议 Café €",
         "\\u20250?\\u-29778? Caf\\u233\\'e9 \\u8364\\'80"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 contact = NewItemID(itContact);
        InsertContact(QStringLiteral("Contacts"), contact, {});
        const QString target = Short(itContact, contact);
        // A stored caption follows the new name only where it still shows this text, alone or
        // ahead of an addition in brackets.
        const QString oldTag = CaptionToTagText(c.oldCaption);

        // An event: its title, and its description past the first column's 2000 bytes.
        const qint64 event = NewItemID(itTask);
        // Each é takes two bytes, 2200 in all, so Text gets 1000 of them and Text2 the other 100
        // with the whole link behind them. After the rewrite both columns must still join into one
        // text.
        const QString filler = QStringLiteral("é").repeated(1100);
        const qint64 l1 = AddLink(event, target), l2 = AddLink(event, target);
        Exec(QStringLiteral(
                 "insert into Tasks (idTask,ReadAccess,WriteAccess,idCreator,idEditor,Calendar,Title,"
                 "Text,Text2) values(:P0,-1,-1,1,1,:P1,:P2,:P3,:P4)"),
             {event, calendar, Link(l1, oldTag), (filler + Link(l2, oldTag)).toUtf8().left(2000),
              (filler + Link(l2, oldTag)).toUtf8().mid(2000)});
        // A to-do whose title caption the user changed.
        const qint64 todo = NewItemID(itToDo);
        // Two links from one to-do to the same contact: the title's caption must stay while the
        // text's caption follows, so the choice is made for each link and not for the whole item.
        const qint64 l3 = AddLink(todo, target), l4 = AddLink(todo, target);
        Exec(QStringLiteral(
                 "insert into ToDos (idToDo,ReadAccess,WriteAccess,idCreator,idEditor,idList,Title,Text) "
                 "values(:P0,-1,-1,1,1,:P1,:P2,:P3)"),
             {todo, calendar, Link(l3, QStringLiteral("my own words")),
              QByteArray("Call ") + Link(l4, oldTag).toUtf8()});
        // A note linking below the contact, and its page with the link in its rich text.
        const qint64 note = NewItemID(itNote);
        // The address runs on below the contact and the caption has an addition in brackets. Only
        // the part ahead of the brackets is exchanged, so Budget (Work) becomes Budget 2027
        // (Work).
        const qint64 l5 = AddLink(note, target + QStringLiteral("/7"));
        Exec(QStringLiteral(
                 "insert into Notes (idNote,ReadAccess,WriteAccess,idCreator,idEditor,idNoteTree,Title) "
                 "values(:P0,-1,-1,1,1,:P1,:P2)"),
             {note, calendar, Link(l5, oldTag + QStringLiteral(" (Work)"))});
        const qint64 page = NewItemID(itNoteTab);
        // The returned link id is not needed: the page's rich text names the contact by URL, and
        // this row lets the page be found as a holder of the link.
        AddLink(page, target);
        const QString url = StoredToItemLink(target, db->DatabaseName());
        Exec(QStringLiteral(
                 "insert into NoteTabs (idNoteTab,idNote,ReadAccess,WriteAccess,idCreator,idEditor,Name,"
                 "FormatedText) values(:P0,:P1,-1,-1,1,1,'Page',:P2)"),
             {page, note, EncodeBlob(RTFField(url, RTFEncodeText(c.oldCaption)))});
        // A contact, a group and a password entry with the link in a field; the password itself
        // holds the same text and is no tag text.
        const qint64 other = NewItemID(itContact), group = NewItemID(itContGroup),
                     entry = NewItemID(itPassEntry);
        const qint64 l6 = AddLink(other, target), l7 = AddLink(group, target), l8 = AddLink(entry, target);
        InsertContact(QStringLiteral("Contacts"), other,
                      {{5, QStringLiteral("Colleague of ") + Link(l6, oldTag)}});
        InsertContact(QStringLiteral("Groups"), group, {{1, QStringLiteral("x")}, {9, Link(l7, oldTag)}});
        const QByteArray entryFields = PackFieldValues({{801, Link(l8, oldTag)}, {803, Link(l8, oldTag)}});
        Exec(QStringLiteral("insert into PassEntries (idPassEntry,ReadAccess,WriteAccess,idCreator,idEditor,"
                            "Subject,FieldsData) values(:P0,-1,-1,1,1,'Bank',:P1)"),
             {entry, entryFields});
        // An event linking to another contact whose id begins with this one's digits.
        const qint64 near = NewItemID(itTask);
        // With contact 12 this link reads /contacts/123. Its caption equals the old one, so only a
        // check of what follows the id keeps it from being renamed.
        const qint64 l9 = AddLink(near, target + QStringLiteral("3"));
        Exec(QStringLiteral(
                 "insert into Tasks (idTask,ReadAccess,WriteAccess,idCreator,idEditor,Calendar,Title) "
                 "values(:P0,-1,-1,1,1,:P1,:P2)"),
             {near, calendar, Link(l9, oldTag)});

        TRenamedList list(db.get(), itContact);
        TRenamedItem *renamed = list.AddLoaded(contact, 0, c.oldCaption);
        renamed->Rename(c.newCaption);
        UpdateReferringLinkTexts(*renamed);

        const QString sel = QStringLiteral("select Title from %1 where %2=:P0");
        EXPECT_EQ(Text(sel.arg("TaskEditView", "idTask"), event), Link(l1, c.tagText));
        EXPECT_EQ(TagTextToPlainText(Text(sel.arg("TaskEditView", "idTask"), event)), c.newCaption);
        EXPECT_EQ(QString::fromUtf8(
                      Bytes(QStringLiteral("select Text,Text2 from TaskEditView where idTask=:P0"), event)),
                  filler + Link(l2, c.tagText));
        EXPECT_EQ(Text(sel.arg("ToDoEditView", "idToDo"), todo), Link(l3, QStringLiteral("my own words")));
        EXPECT_EQ(
            QString::fromUtf8(Bytes(QStringLiteral("select Text from ToDoEditView where idToDo=:P0"), todo)),
            QStringLiteral("Call ") + Link(l4, c.tagText));
        EXPECT_EQ(Text(sel.arg("NoteEditView", "idNote"), note),
                  Link(l5, c.tagText + QStringLiteral(" (Work)")));
        EXPECT_EQ(DecodeBlob(Bytes(
                      QStringLiteral("select FormatedText from NoteTabEditView where idNoteTab=:P0"), page)),
                  RTFField(url, c.rtf));
        EXPECT_EQ(Fields(QStringLiteral("ContactEditView"), QStringLiteral("idContact"), other),
                  (std::vector<TPackedValue>{{5, QStringLiteral("Colleague of ") + Link(l6, c.tagText)}}));
        EXPECT_EQ(Fields(QStringLiteral("GroupEditView"), QStringLiteral("idContact"), group),
                  (std::vector<TPackedValue>{{1, QStringLiteral("x")}, {9, Link(l7, c.tagText)}}));
        EXPECT_EQ(Fields(QStringLiteral("PassEntryEditView"), QStringLiteral("idPassEntry"), entry),
                  (std::vector<TPackedValue>{{801, Link(l8, c.tagText)}, {803, Link(l8, oldTag)}}));
        EXPECT_EQ(Text(sel.arg("TaskEditView", "idTask"), near), Link(l9, oldTag));
        // Rows left as they were are not written.
        EXPECT_EQ(
            db->ReadFieldAsInteger(
                QStringLiteral("select count(*) from Tasks where idTask=:P0 and LastChanged is null"), near),
            1);
        // LastChanged is null after an insert and filled by an update, so a count of 0 here means
        // the event's row was written, and the 1 above means the other row was not touched.
        EXPECT_EQ(
            db->ReadFieldAsInteger(
                QStringLiteral("select count(*) from Tasks where idTask=:P0 and LastChanged is null"), event),
            0);
    }
}

// A page's caption is the note title followed by the page name in brackets, so it can change from
// either side. The page is renamed first and the note second, and the second step starts from the
// captions the first one left.
TEST_F(ItemReferences, RenamedNotePageAndNoteTitle)
{
    const qint64 note = NewItemID(itNote), page = NewItemID(itNoteTab), other = NewItemID(itNote);
    Exec(QStringLiteral(
             "insert into Notes (idNote,ReadAccess,WriteAccess,idCreator,idEditor,idNoteTree,Title) "
             "values(:P0,-1,-1,1,1,:P1,'Trip &amp; Co')"),
         {note, calendar});
    const QString pageLink = Short(itNote, note) + u'/' + QString::number(page);
    // The second link has one more digit on the page id, so it means another page of the same
    // note. Both links carry the same caption in one title, and only their link ids tell them
    // apart.
    const qint64 toPage = AddLink(other, pageLink),
                 toAnother = AddLink(other, pageLink + QStringLiteral("1"));
    const QString title = Link(toPage, QStringLiteral("Trip &amp; Co (Draft)")) + u' ' +
                          Link(toAnother, QStringLiteral("Trip &amp; Co (Draft)"));
    Exec(QStringLiteral(
             "insert into Notes (idNote,ReadAccess,WriteAccess,idCreator,idEditor,idNoteTree,Title) "
             "values(:P0,-1,-1,1,1,:P1,:P2)"),
         {other, calendar, title});

    TRenamedList pages(db.get(), itNoteTab);
    // The note's id goes in as the parent; links to a page start with the address of its note, so
    // the page's id alone would not find them.
    TRenamedItem *renamed = pages.AddLoaded(page, note, QStringLiteral("Draft"));
    renamed->Rename(QStringLiteral("Final <v2>"));
    UpdateReferringLinkTexts(*renamed);
    const QString sql = QStringLiteral("select Title from NoteEditView where idNote=:P0");
    EXPECT_EQ(Text(sql, other), Link(toPage, QStringLiteral("Trip &amp; Co (Final &lt;v2&gt;)")) + u' ' +
                                    Link(toAnother, QStringLiteral("Trip &amp; Co (Draft)")));

    // The note's own new title reaches the captions of links to its pages.
    TRenamedList notes(db.get(), itNote);
    // A note's title is itself tag text, so the old subject is given with its entity, just as the
    // links and the Notes row hold it.
    TRenamedItem *noteItem = notes.AddLoaded(note, 0, QStringLiteral("Trip &amp; Co"));
    noteItem->Rename(QStringLiteral("Journey"));
    UpdateReferringLinkTexts(*noteItem);
    // Both captions change now, as both pages belong to the renamed note, and each keeps its own
    // words in brackets: the new page name for the first, Draft for the second.
    EXPECT_EQ(Text(sql, other), Link(toPage, QStringLiteral("Journey (Final &lt;v2&gt;)")) + u' ' +
                                    Link(toAnother, QStringLiteral("Journey (Draft)")));
}

TEST_F(ItemReferences, UnchangedOrUnlinkedCaptionWritesNothing)
{
    std::vector<QList<qint64>> calls;
    // The recorder is set as the rewriter for events and notes the ids it is called with. It
    // writes to a local vector by reference, so it must be replaced before the test ends; the
    // checks in between are EXPECTs, which do not leave the test when they fail.
    SetReferringItemsRewriter(itTask, [&](TDB &, const QList<qint64> &ids, const TLinkCaptionChange &change) {
        calls.push_back(ids);
        EXPECT_EQ(change.OldCaption, QStringLiteral("Old"));
    });
    const qint64 contact = NewItemID(itContact), event = NewItemID(itTask);
    AddLink(event, Short(itContact, contact));
    AddLink(event, Short(itContact, contact) + QStringLiteral("/2"));

    TRenamedList list(db.get(), itContact);
    TRenamedItem *lonely = list.AddLoaded(NewItemID(itContact), 0, QStringLiteral("Old"));
    lonely->Rename(QStringLiteral("New"));
    // The name has changed, but no link leads to this contact, so the rewriter must not be called.
    UpdateReferringLinkTexts(*lonely);
    TRenamedItem *same = list.AddLoaded(contact, 0, QStringLiteral("Old"));
    // Here the event links to the contact, but the caption is still the loaded one.
    UpdateReferringLinkTexts(*same);
    EXPECT_TRUE(calls.empty());

    same->Rename(QStringLiteral("New"));
    UpdateReferringLinkTexts(*same);
    SetReferringItemsRewriter(itTask, {});
    EXPECT_EQ(calls, (std::vector<QList<qint64>>{{event}})) << "one call, the event once";
}

TEST_F(ItemReferences, ReferencesInBothDirections)
{
    const qint64 contact = NewItemID(itContact), event = NewItemID(itTask), note = NewItemID(itNote);
    const qint64 linkedNote = NewItemID(itNote), todo = NewItemID(itToDo), group = NewItemID(itContGroup);
    const qint64 near = NewItemID(itTask), attachedEvent = NewItemID(itTask);
    AddLink(event, Short(itContact, contact));
    AddLink(note, Short(itContact, contact), 1);
    AddLink(near, Short(itContact, contact) + QStringLiteral("0"));
    // A contact that links to itself counts twice when both directions are asked for, once as
    // rdBackText and once as rdForward.
    AddLink(contact, Short(itContact, contact));
    AddLink(contact, Short(itNote, linkedNote));
    Exec(QStringLiteral("insert into Assignees (idTask,idContact) values(:P0,:P1)"), {todo, contact});
    // A group's id in idTask is not expected among the references, while the to-do's row counts as
    // rdBackText.
    Exec(QStringLiteral("insert into Assignees (idTask,idContact) values(:P0,:P1)"), {group, contact});

    TRenamedList list(db.get(), itContact);
    TRenamedItem *item = list.AddLoaded(contact, 0, QStringLiteral("Ann"));
    // These two links are added to the item in memory and never stored. The URL of an event
    // becomes a forward reference; the file path names no item and yields none.
    item->NonTextLinks().AddNew()->SetLink(MakeItemURL(db->DatabaseName(), itTask, attachedEvent, 0));
    item->NonTextLinks().AddNew()->SetLink(QStringLiteral("/home/ann/cv.pdf"));

    // The contact appears twice in the result, so sorting by id alone would leave its two entries
    // in either order; the direction settles it. The list is taken by value, and the caller's
    // stays as it was.
    auto sorted = [](TItemReferences r) {
        std::sort(r.begin(), r.end(), [](auto &a, auto &b) {
            return std::pair(a.ID, int(a.Direction)) < std::pair(b.ID, int(b.Direction));
        });
        return r;
    };
    TItemReferences references;
    GetReferencesItemsID(*item, references, false);
    EXPECT_EQ(sorted(references), sorted({{event, rdBackText},
                                          {note, rdBackNonText},
                                          {contact, rdBackText},
                                          {contact, rdForward},
                                          {linkedNote, rdForward},
                                          {attachedEvent, rdForward},
                                          {todo, rdBackText}}));
    // With true, only links from the texts of other items remain: the non-text link, the assignee,
    // the contact's link to itself and the forward links drop out. The same list is passed again,
    // so the call must replace what it held and not add to it.
    GetReferencesItemsID(*item, references, true);
    EXPECT_EQ(references, (TItemReferences{{event, rdBackText}}));
}

TEST_F(ItemReferences, BackLinksAreFoundInAnEncipheredDatabase)
{
    // Links to a note's pages run longer than the note's own link: its pattern is cut to whole
    // cipher blocks, and the deciphered link text keeps out other notes sharing those blocks.
    for (const int algorithm : {int(craDES_Triple), int(craRijndael_128), int(craBlowfish)}) {
        SCOPED_TRACE(algorithm);
        // Each cipher gets a new connection to the same database. Rows of earlier passes stay in
        // the table under another cipher, and fresh ids keep them out of this pass's result.
        TDB enciphered;
        OpenEnciphered(enciphered, algorithm);
        const qint64 note = NewItemID(itNote), contact = NewItemID(itContact);
        const qint64 toNote = NewItemID(itTask), toPage = NewItemID(itTask), toOther = NewItemID(itTask);
        const qint64 toContact = NewItemID(itTask);
        const QString noteLink = Short(itNote, note);
        // With note id 12 the addresses end in 12, 12/12345 and 129/1: the note, a page of it, and
        // a page of another note whose id merely begins the same.
        for (const auto &[holder, link] :
             {std::pair(toNote, noteLink), std::pair(toPage, noteLink + "/12345"),
              std::pair(toOther, noteLink + "9/1"), std::pair(toContact, Short(itContact, contact))})
            ExecOn(enciphered,
                   QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,0,:P2)"),
                   {NewItemID(itContact), holder, link});
        // The plain connection sees the raw column, so equal texts would mean that nothing was
        // enciphered and the rest of the test proved nothing.
        EXPECT_NE(
            db->ReadFieldAsUTF8String(QStringLiteral("select Link from Links where idItem=:P0"), toNote),
            noteLink)
            << "stored enciphered";

        TItemReferences references;
        GetReferencesItemsID(enciphered, itNote, note, nullptr, references, true);
        std::sort(references.begin(), references.end(), [](auto &a, auto &b) { return a.ID < b.ID; });
        TItemReferences expected{{toNote, rdBackText}, {toPage, rdBackText}};
        std::sort(expected.begin(), expected.end(), [](auto &a, auto &b) { return a.ID < b.ID; });
        EXPECT_EQ(references, expected);
        GetReferencesItemsID(enciphered, itContact, contact, nullptr, references, true);
        EXPECT_EQ(references, (TItemReferences{{toContact, rdBackText}}));
    }
}

TEST_F(ItemReferences, BackLinksAreFoundByTheirPrefixPlainAndEnciphered)
{
    // Link texts holding "%" and "_", an id whose enciphered prefix holds such a byte, and a note id
    // too short for one whole cipher block: the same rows as the link texts say, on every cipher.
    for (const int algorithm : {-1, int(craDES_Triple), int(craRijndael_128), int(craBlowfish)}) {
        SCOPED_TRACE(algorithm);
        TDB enciphered;
        if (algorithm >= 0)
            OpenEnciphered(enciphered, algorithm);
        TDB &connection = algorithm >= 0 ? enciphered : *db;
        qint64 wildByteContact = NewItemID(itContact);
        // Draws contact ids until the enciphered link holds a byte equal to % or _, which LIKE
        // would take as a wildcard. The break comes before the next id is drawn, so the matching
        // id stays; after 5000 tries without a match the last one drawn is used. The plain run
        // skips the loop.
        for (int tries = 0; algorithm >= 0 && tries < 5000; ++tries, wildByteContact = NewItemID(itContact)) {
            QByteArray bytes = Short(itContact, wildByteContact).toUtf8();
            connection.EncodeBuffer(bytes.data(), int(bytes.size()));
            if (bytes.contains('%') || bytes.contains('_'))
                break;
        }
        // Wildcards stored in the link texts must count as plain characters: /contacts/_ is no
        // link to the contact, and neither is its id with the second digit replaced, as 12345
        // becomes 1_345. For notes, a slash after the id still refers to the note, while a further
        // digit, _ or % does not.
        struct Case
        {
            TItemType kind;
            qint64 target;
            // Link texts of holders that refer to the target, and of holders that do not.
            QStringList referring, others;
        };
        // Adding the algorithm gives each pass its own short id, 4241 for the plain run, as rows
        // of earlier passes stay in the table.
        const qint64 contact = NewItemID(itContact), shortNote = 4242 + algorithm;
        const QString contactLink = Short(itContact, contact), noteLink = Short(itNote, shortNote);
        const QString wildLink = Short(itContact, wildByteContact);
        const qint64 note = NewItemID(itNote);
        const QString longNoteLink = Short(itNote, note);
        // Only a note's links run on past its id (to its pages and anchors).
        const Case cases[] = {
            {itContact,
             contact,
             {contactLink},
             {contactLink + QStringLiteral("0"), QStringLiteral("/contacts/%"), QStringLiteral("/contacts/_"),
              QStringLiteral("/contacts/") + QString::number(contact).replace(1, 1, u'_')}},
            {itContact, wildByteContact, {wildLink}, {wildLink + QStringLiteral("1")}},
            {itNote,
             note,
             {longNoteLink, longNoteLink + QStringLiteral("/12%_3")},
             {longNoteLink + QStringLiteral("_"), longNoteLink + QStringLiteral("%/1")}},
            {itNote,
             shortNote,
             {noteLink, noteLink + QStringLiteral("/77")},
             {noteLink + QStringLiteral("9/1")}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.target);
            TItemReferences expected;
            // Both sorts of links are stored through the tested connection, but only holders of
            // referring links enter the expected list. It is compared unsorted, so the references
            // must come in the order of insertion.
            for (const QString &link : c.referring + c.others) {
                const qint64 holder = NewItemID(itTask);
                ExecOn(connection,
                       QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,0,:P2)"),
                       {NewItemID(itContact) & 0xFFFFFFFFFFFF, holder, link});
                if (c.referring.contains(link))
                    expected.push_back({holder, rdBackText});
            }
            TItemReferences references;
            GetReferencesItemsID(connection, c.kind, c.target, nullptr, references, true);
            EXPECT_EQ(references, expected);
        }
    }
}

TEST_F(ItemReferences, TheBackLinkLookUpReadsOnlyTheRowsOfItsPrefix)
{
    // The index on Links.Link must serve the look-up: the rows the engine reads, in turn or through
    // any index, stay far below the table's rows, plain and enciphered, with and without the
    // non-text links.
    {
        db->StartTransaction(1);
        TSQL *insert = db->PrepareWriteSQL(
            1, QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,:P2,:P3)"));
        for (int i = 0; i < 400; ++i) {
            insert->Params()[0].SetAsInt64(NewItemID(itContact) & 0xFFFFFFFFFFFF);
            insert->Params()[1].SetAsInt64(NewItemID(itTask));
            insert->Params()[2].SetAsInteger(i % 2);
            insert->Params()[3].SetAsUTF8String(Short(itTask, NewItemID(itTask)));
            insert->ExecQuery();
        }
        db->CommitTransaction(1);
    }
    const int rows = db->ReadFieldAsInteger(QStringLiteral("select count(*) from Links"));
    ASSERT_GE(rows, 400);
    for (const int algorithm : {-1, int(craRijndael_128)}) {
        for (const bool backTextOnly : {true, false}) {
            SCOPED_TRACE(testing::Message() << algorithm << " " << backTextOnly);
            TDB connection;
            OpenEnciphered(connection, algorithm >= 0 ? algorithm : 0);
            if (algorithm < 0)
                connection.SetPassword({}, 0);
            // The monitoring tables count per connection; this number lets the monitor find the
            // counters of the connection under test and leave out its own.
            const qint64 attachment =
                connection.ReadFieldAsInt64(QStringLiteral("select current_connection from rdb$database"));
            // A connection of its own per reading: the monitoring tables keep one snapshot per
            // transaction.
            const auto rowsRead = [&] {
                TDB monitor;
                monitor.SetDBParams({QStringLiteral("user_name=SYSDBA")});
                monitor.Open(db->DatabaseName());
                return monitor.ReadFieldAsInt64(
                    QStringLiteral(
                        "select R.MON$RECORD_SEQ_READS+R.MON$RECORD_IDX_READS from MON$ATTACHMENTS A "
                        "join MON$RECORD_STATS R on R.MON$STAT_ID=A.MON$STAT_ID where "
                        "A.MON$ATTACHMENT_ID=:P0"),
                    attachment);
            };
            const qint64 event = NewItemID(itTask);
            ExecOn(connection,
                   QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,0,:P2)"),
                   {NewItemID(itContact) & 0xFFFFFFFFFFFF, NewItemID(itNote), Short(itTask, event)});
            TItemReferences references;
            // The first run prepares the statements, which reads the engine's own tables.
            GetReferencesItemsID(connection, itTask, event, nullptr, references, backTextOnly);
            ASSERT_EQ(references.size(), 1u);
            const qint64 before = rowsRead();
            // A count of 0 would mean that the counters were not found, and the difference below
            // would then pass for no reason.
            ASSERT_GT(before, 0);
            GetReferencesItemsID(connection, itTask, event, nullptr, references, backTextOnly);
            EXPECT_EQ(references.size(), 1u);
            // With 400 rows the limit is 40, far less than a walk through the table or the whole
            // index would read.
            EXPECT_LT(rowsRead() - before, rows / 10);
        }
    }
}

TEST_F(ItemReferences, TheOwnLinkLookUpFetchesPagesByTheItemsLinks)
{
    // The References tab asks for an item's own links on every focus change. Most of the table are
    // text links of other items: the look-up must go by the item, not walk every text link's index
    // entry, so the pages it fetches stay far below the pages that index fills.
    constexpr int others = 40000;
    {
        db->StartTransaction(1);
        TSQL *insert = db->PrepareWriteSQL(
            1, QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,0,:P2)"));
        for (int i = 0; i < others; ++i) {
            // The link ids run from 1 to 40000, and each row has a holder and a target of its own,
            // none of them the contact looked up later.
            insert->Params()[0].SetAsInt64(i + 1);
            insert->Params()[1].SetAsInt64(NewItemID(itNote));
            insert->Params()[2].SetAsUTF8String(Short(itTask, NewItemID(itTask)));
            insert->ExecQuery();
        }
        db->CommitTransaction(1);
    }
    const qint64 contact = NewItemID(itContact), linkedNote = NewItemID(itNote);
    AddLink(contact, Short(itNote, linkedNote));
    const qint64 attachment =
        db->ReadFieldAsInt64(QStringLiteral("select current_connection from rdb$database"));
    const auto pagesFetched = [&] {
        // A connection of its own per reading: the monitoring tables keep one snapshot per
        // transaction.
        TDB monitor;
        monitor.SetDBParams({QStringLiteral("user_name=SYSDBA")});
        monitor.Open(db->DatabaseName());
        return monitor.ReadFieldAsInt64(
            QStringLiteral("select I.MON$PAGE_FETCHES from MON$ATTACHMENTS A join MON$IO_STATS I on "
                           "I.MON$STAT_ID=A.MON$STAT_ID where A.MON$ATTACHMENT_ID=:P0"),
            attachment);
    };
    TItemReferences references;
    // The first run prepares the statements, which reads the engine's own tables.
    GetReferencesItemsID(*db, itContact, contact, nullptr, references, false);
    // Only the contact's own link is expected: the 40000 rows lead to events and none to the
    // contact. A wrong result ends the test here, as a page count would then say nothing.
    ASSERT_EQ(references, (TItemReferences{{linkedNote, rdForward}}));
    const qint64 before = pagesFetched();
    ASSERT_GT(before, 0);
    GetReferencesItemsID(*db, itContact, contact, nullptr, references, false);
    EXPECT_EQ(references, (TItemReferences{{linkedNote, rdForward}}));
    // The text links' entries of the non-text flag's index alone fill about fifty pages.
    EXPECT_LT(pagesFetched() - before, 30);
}

TEST_F(ItemReferences, CaptionsFollowInAnEncipheredDatabase)
{
    // The rewrite finds the referring rows through the same cipher-block pattern: a note's
    // pattern also matches links to another note sharing its first blocks, whose caption stays.
    for (const int algorithm : {int(craDES_Triple), int(craRijndael_128), int(craBlowfish)}) {
        SCOPED_TRACE(algorithm);
        TDB enciphered;
        OpenEnciphered(enciphered, algorithm);
        const qint64 note = NewItemID(itNote), toNote = NewItemID(itTask), toPage = NewItemID(itTask),
                     toOther = NewItemID(itTask);
        const QString noteLink = Short(itNote, note);
        const QString insertTask = QStringLiteral(
            "insert into Tasks (idTask,ReadAccess,WriteAccess,idCreator,idEditor,Calendar,Title) "
            "values(:P0,-1,-1,1,1,:P1,:P2)");
        const QString insertLink =
            QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,0,:P2)");
        struct Holder
        {
            qint64 id;
            QString link;
            QString caption;
        };
        // The third holder has the very caption that is being replaced, so only its link text,
        // with a 9 after the note's id, can keep it from changing. The second keeps its page name
        // and changes the part ahead of the brackets.
        const Holder holders[] = {
            {toNote, noteLink, QStringLiteral("Trip")},
            {toPage, noteLink + QStringLiteral("/12345"), QStringLiteral("Trip (Day 1)")},
            {toOther, noteLink + QStringLiteral("9/1"), QStringLiteral("Trip")}};
        QList<qint64> linkIDs;
        for (const Holder &holder : holders) {
            linkIDs << NewItemID(itContact);
            ExecOn(enciphered, insertLink, {linkIDs.back(), holder.id, holder.link});
            ExecOn(enciphered, insertTask, {holder.id, calendar, Link(linkIDs.back(), holder.caption)});
        }

        // There is no renamed item here, so the change is filled in by hand: the full URL of the
        // note and both captions.
        TLinkCaptionChange change;
        change.URL = StoredToItemLink(noteLink, enciphered.DatabaseName());
        change.OldCaption = QStringLiteral("Trip");
        change.NewCaption = QStringLiteral("Journey");
        UpdateReferringLinkTexts(enciphered, itNote, note, change);
        const QString sql = QStringLiteral("select Title from TaskEditView where idTask=:P0");
        EXPECT_EQ(enciphered.ReadFieldAsUTF8String(sql, toNote), Link(linkIDs[0], QStringLiteral("Journey")));
        EXPECT_EQ(enciphered.ReadFieldAsUTF8String(sql, toPage),
                  Link(linkIDs[1], QStringLiteral("Journey (Day 1)")));
        EXPECT_EQ(enciphered.ReadFieldAsUTF8String(sql, toOther), Link(linkIDs[2], QStringLiteral("Trip")));
    }
}

TEST_F(ItemReferences, NotePageIsReferencedBelowItsNote)
{
    const qint64 note = NewItemID(itNote), page = NewItemID(itNoteTab);
    Exec(QStringLiteral(
             "insert into Notes (idNote,ReadAccess,WriteAccess,idCreator,idEditor,idNoteTree,Title) "
             "values(:P0,-1,-1,1,1,:P1,'Trip')"),
         {note, calendar});
    Exec(QStringLiteral(
             "insert into NoteTabs (idNoteTab,idNote,ReadAccess,WriteAccess,idCreator,idEditor,Name) "
             "values(:P0,:P1,-1,-1,1,1,'Page')"),
         {page, note});
    const QString pageLink = Short(itNote, note) + u'/' + QString::number(page);
    const qint64 toPage = NewItemID(itTask), toAnchor = NewItemID(itTask), toNote = NewItemID(itTask);
    const qint64 toOtherPage = NewItemID(itTask);
    AddLink(toPage, pageLink);
    AddLink(toAnchor, pageLink + QStringLiteral("/77"));
    // A link to the note as a whole is no reference to one of its pages.
    AddLink(toNote, Short(itNote, note));
    // One more digit makes this the id of another page.
    AddLink(toOtherPage, pageLink + QStringLiteral("1"));

    TRenamedList pages(db.get(), itNoteTab);
    TRenamedItem *item = pages.AddLoaded(page, note, QStringLiteral("Page"));
    TItemReferences references;
    GetReferencesItemsID(*item, references, true);
    std::sort(references.begin(), references.end(), [](auto &a, auto &b) { return a.ID < b.ID; });
    TItemReferences expected{{toPage, rdBackText}, {toAnchor, rdBackText}};
    std::sort(expected.begin(), expected.end(), [](auto &a, auto &b) { return a.ID < b.ID; });
    EXPECT_EQ(references, expected);
}

TEST_F(ItemReferences, ItemsTheUserMayNotWriteKeepTheirCaptions)
{
    // The rights are shared by all items, so the guard copies them at once and puts them back when
    // the test is left, by an early return or an exception too.
    struct RightsGuard
    {
        TItemUserRights saved = ItemUserRights();
        ~RightsGuard() { ItemUserRights() = saved; }
    } guard;
    const qint64 contact = NewItemID(itContact), foreign = NewItemID(itTask), shared = NewItemID(itTask);
    const qint64 l1 = AddLink(foreign, Short(itContact, contact)),
                 l2 = AddLink(shared, Short(itContact, contact));
    const QString insert =
        QStringLiteral("insert into Tasks (idTask,ReadAccess,WriteAccess,idCreator,idEditor,"
                       "Calendar,Title) values(:P0,-1,:P1,1,1,:P2,:P3)");
    // WriteAccess 4 and the user's WriteMask 2 have no bit in common, 4 & 2 = 0, so this event
    // keeps its caption. The next one has 2 & 2 = 2 and follows.
    Exec(insert, {foreign, 4, calendar, Link(l1, QStringLiteral("Ann"))});
    Exec(insert, {shared, 2, calendar, Link(l2, QStringLiteral("Ann"))});
    // Another user edited it last; the insert trigger made the current user its editor.
    Exec(QStringLiteral("update Tasks set idEditor=99 where idTask=:P0"), {foreign});

    // Set only after the rows are stored. The mask is put to the test with NetworkMode on and
    // FullAccess off; full access could open the first event to writing as well.
    ItemUserRights().NetworkMode = true;
    ItemUserRights().FullAccess = false;
    ItemUserRights().WriteMask = 2;
    TRenamedList list(db.get(), itContact);
    TRenamedItem *item = list.AddLoaded(contact, 0, QStringLiteral("Ann"));
    item->Rename(QStringLiteral("Ann Smith"));
    UpdateReferringLinkTexts(*item);

    const QString sql = QStringLiteral("select Title from Tasks where idTask=:P0");
    EXPECT_EQ(Text(sql, foreign), Link(l1, QStringLiteral("Ann")));
    EXPECT_EQ(Text(sql, shared), Link(l2, QStringLiteral("Ann Smith")));
}
