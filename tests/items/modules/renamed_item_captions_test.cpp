// A note that links to an event, a to-do, a contact or a password entry shows the item's new
// caption once the renamed item is stored, through each kind's own store and setters.

#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/modules/module_database.h"

#include "items/core/item_types.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Gives the test a note tree and notes written with plain SQL, so that a changed note title can
// only come from storing the linked item.
class RenamedItemCaptions : public ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base must run first, since the lines below already use the database and draw an id
        // from it.
        ModuleDatabaseTest::SetUp();
        tree = qint32(NewItemID(itNoteTree));
        exec(QStringLiteral(
                 "insert into NoteTrees (idNoteTree,idAccount,ReadAccess,WriteAccess,idEditor,Name) "
                 "values(:P0,1,-1,-1,1,'Links')"),
             {tree});
    }
    // Runs one statement in a transaction of its own and commits it, so the row is there before an
    // item's Store starts its own work. The values are bound in order: the first is :P0, the
    // second :P1.
    void exec(const QString &sql, std::initializer_list<QVariant> values)
    {
        db->StartTransaction(1);
        TSQL *statement = db->PrepareWriteSQL(1, sql);
        int i = 0;
        for (const QVariant &value : values) {
            // Strings are bound as UTF-8 text and everything else as a whole number, so a fraction
            // passed here would be lost.
            if (value.typeId() == QMetaType::QString)
                statement->Params()[i++].SetAsUTF8String(value.toString());
            else
                statement->Params()[i++].SetAsInt64(value.toLongLong());
        }
        statement->ExecQuery();
        db->CommitTransaction(1);
    }
    static QString link(qint64 id, const QString &caption)
    {
        // The id is filled in before the caption is appended, so a percent sign in a caption is
        // not taken for a placeholder.
        return QStringLiteral("<a href=\"%1\">").arg(id) + caption + QStringLiteral("</a>");
    }
    // A note whose title links to the item with the caption; returns the note's id and the link's.
    std::pair<qint64, qint64> linkingNote(TItemType kind, qint64 target, const QString &caption)
    {
        const qint64 note = NewItemID(itNote);
        // The link's id is drawn like an item's and cut to its low 48 bits. The cut value goes
        // both into the Links row and into the note's title, as the two must match.
        const qint64 id = NewItemID(itContact) & 0xFFFFFFFFFFFF;
        // The title itself names only the link's id. This row leads from there to the item, as a
        // path of the kind's word and the item's id.
        exec(QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,0,:P2)"),
             {id, note, u'/' + QLatin1String(ItemTypeURLWords[kind]) + u'/' + QString::number(target)});
        exec(QStringLiteral(
                 "insert into Notes (idNote,ReadAccess,WriteAccess,idCreator,idEditor,idNoteTree,Title) "
                 "values(:P0,-1,-1,1,1,:P1,:P2)"),
             {note, tree, QStringLiteral("See ") + link(id, caption)});
        return {note, id};
    }
    QString noteTitle(qint64 note)
    {
        return db->ReadFieldAsUTF8String(QStringLiteral("select Title from NoteEditView where idNote=:P0"),
                                         note);
    }

    qint32 tree = 0;
};

// Each kind: make and store an item named Old, rename it to New and store it again.
struct Kind
{
    const char *name;
    // Must fit the item that make returns, because it chooses the word in the link's path; with
    // another kind the link would point elsewhere.
    TItemType type;
    // Returns the stored item; keeps its list alive in Holder.
    std::function<TQRVLItem *(TDB &, std::shared_ptr<void> &Holder, const QString &)> make;
    std::function<void(TQRVLItem &, const QString &)> rename;
};

TEST_F(RenamedItemCaptions, ALinkingNoteShowsTheNewCaptionOfEveryKind)
{
    const Kind kinds[] = {
        {"event", itTask,
         [](TDB &DB, std::shared_ptr<void> &Holder, const QString &Title) -> TQRVLItem * {
             auto list = std::make_shared<TTaskList>(&DB, false);
             // The shared pointer to void still destroys the list as a TTaskList, since it keeps
             // the deleter it was created with. That lets one holder serve lists of unrelated
             // types.
             Holder = list;
             TTask *event = list->AddNew();
             event->SetStartTime(qrvl::EncodeDate(2031, 5, 2) + 0.5);
             event->SetEndTime(qrvl::EncodeDate(2031, 5, 2) + 0.6);
             event->SetTitle(Title);
             event->Store(false);
             return event;
         },
         [](TQRVLItem &Item, const QString &Title) { static_cast<TTask &>(Item).SetTitle(Title); }},
        {"to-do", itToDo,
         [](TDB &DB, std::shared_ptr<void> &Holder, const QString &Title) -> TQRVLItem * {
             auto list = std::make_shared<TToDoList>(&DB, false);
             Holder = list;
             TToDo *todo = list->AddNew();
             todo->SetTitle(Title);
             todo->Store(false);
             return todo;
         },
         [](TQRVLItem &Item, const QString &Title) {
             // The tag-text setter, as the editor uses it.
             static_cast<TToDo &>(Item).SetTitleHTML(Title);
         }},
        {"contact", itContact,
         [](TDB &DB, std::shared_ptr<void> &Holder, const QString &Title) -> TQRVLItem * {
             auto list = std::make_shared<TContactList>(&DB, false, false, false);
             Holder = list;
             TContact *contact = list->AddNew();
             // A contact has no title to set; its first name alone becomes the Subject, which the
             // test checks before it builds the link.
             contact->SetFieldByID(ContactField::FirstName, Title);
             contact->Store(false);
             return contact;
         },
         [](TQRVLItem &Item, const QString &Title) {
             static_cast<TContact &>(Item).SetFieldByID(ContactField::FirstName, Title);
         }},
        {"password entry", itPassEntry,
         [](TDB &DB, std::shared_ptr<void> &Holder, const QString &Title) -> TQRVLItem * {
             auto list = std::make_shared<TPassEntryList>(&DB, false);
             Holder = list;
             TPassEntry *entry = list->AddNew();
             // Field 801 is what shows as the entry's Subject.
             entry->SetFieldByID(801, Title);
             entry->Store(false);
             return entry;
         },
         [](TQRVLItem &Item, const QString &Title) {
             static_cast<TPassEntry &>(Item).SetFieldByID(801, Title);
         }},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Lives for one round of the loop and keeps the item's list, and with it the item, until
        // the last check.
        std::shared_ptr<void> holder;
        TQRVLItem *item = kind.make(*db, holder, QStringLiteral("Call Ann"));
        ASSERT_EQ(item->Subject(), QStringLiteral("Call Ann"));
        // The note is made after the first store, when the item's row exists, and before the
        // second, which is the one that has to rewrite the title.
        const auto [note, linkID] = linkingNote(kind.type, item->idItem(), item->Subject());
        kind.rename(*item, QStringLiteral("Call Ann Smith"));
        ASSERT_EQ(item->Subject(), QStringLiteral("Call Ann Smith"));
        // Subject follows the setter at once, while SubjectOrig stays at the caption of the last
        // store. Between the two calls the item therefore knows both the old and the new caption.
        EXPECT_EQ(item->SubjectOrig(), QStringLiteral("Call Ann")) << "a rename is no load";
        item->Store(false);
        // The link keeps its id and the text around it stays; just the caption between the tags is
        // replaced.
        EXPECT_EQ(noteTitle(note), QStringLiteral("See ") + link(linkID, QStringLiteral("Call Ann Smith")));
        // A successful store makes the new caption the original one, so the next rename starts
        // from it.
        EXPECT_EQ(item->SubjectOrig(), QStringLiteral("Call Ann Smith"));
    }
}

} // namespace
