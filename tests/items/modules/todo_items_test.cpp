// To-dos with files, and the full text that search, copy and print use, on a database of their
// own (the to-do field definitions they add must not reach other tests).

#include "items/core/item_stream.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"
#include "tests/items/modules/module_database.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/item_types.h"
#include "items/core/task_fields.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Covers the files attached to a to-do, the lines of its FullText, and to-do lists read from a
// stream. The fixture holds the clock at this date and the texts in English, so expected lines can
// be written out in full. Data mostly goes in through one list and is checked through a second
// list or by SQL, which shows what reached the database or the stream and not what the first list
// still remembers.
const TDateTime Today = EncodeDate(2034, 6, 12);

class ToDoItems : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_texts = std::make_unique<ScopedEnglishTexts>();
        m_clock = std::make_unique<ScopedScheduleClock>(Today);
    }
    void TearDown() override
    {
        // The guards go in the reverse order of their making, while the database still exists.
        m_clock.reset();
        m_texts.reset();
        FreshDatabaseTest::TearDown();
    }
    QStringList storedFiles(qint64 id)
    {
        // Sorting by name lets tests compare with a fixed list, whatever order the files were
        // added in.
        TSQL *sql = fresh->PrepareReadSQL(
            QStringLiteral("select FileName from AttachmentNameView where idParent=:P0 order by FileName"));
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
        QStringList names;
        for (; !sql->Eof(); sql->Next())
            names << sql->Fields(0).AsUTF8String();
        // The names are copied by now, so the cursor is closed before the test goes on to write.
        sql->Close();
        return names;
    }

    // Held by pointer so that the guards start after the base's SetUp and end before its TearDown,
    // which plain members could not do.
    std::unique_ptr<ScopedEnglishTexts> m_texts;
    std::unique_ptr<ScopedScheduleClock> m_clock;
};

TEST_F(ToDoItems, FilesAreStoredWithTheToDo)
{
    TToDoList list(fresh.get(), false);
    TToDo *todo = list.AddNew();
    todo->SetTitle(QStringLiteral("Sign contract"));
    TAttachment *draft = todo->Attachments().AddNew();
    draft->SetFileName(QStringLiteral("draft.pdf"));
    draft->SetData(QByteArray(3000, 'd'));
    todo->Store(false);
    // Storing the to-do stores its attachments too and clears their modified mark.
    EXPECT_FALSE(draft->Modified());
    EXPECT_EQ(storedFiles(todo->idItem()), QStringList({QStringLiteral("draft.pdf")})) << "a new to-do";

    // Gains a file while nothing else changes, keeps the first.
    ASSERT_FALSE(todo->Modified());
    TAttachment *signedCopy = todo->Attachments().AddNew();
    signedCopy->SetFileName(QStringLiteral("signed.pdf"));
    signedCopy->SetData(QByteArray("signed"));
    // The to-do itself is unmodified here, so Store must look at the attachments before it decides
    // there is nothing to do.
    todo->Store(false);
    EXPECT_EQ(storedFiles(todo->idItem()),
              QStringList({QStringLiteral("draft.pdf"), QStringLiteral("signed.pdf")}));

    // Loses the draft; a later store of the changed to-do does not bring it back.
    DeleteAttachment(todo->Attachments(), todo->Attachments().IndexOfItem(QStringLiteral("draft.pdf")),
                     false);
    // A changed title makes the to-do's own row be written again, the moment at which a deleted
    // file might be stored anew.
    todo->SetTitle(QStringLiteral("Contract signed"));
    todo->Store(false);
    EXPECT_EQ(storedFiles(todo->idItem()), QStringList({QStringLiteral("signed.pdf")}));

    TToDoList again(fresh.get(), false);
    again.Load(QString::number(todo->idItem()));
    ASSERT_EQ(again.Count(), 1);
    TAttachmentList &files = again.Get(0)->Attachments();
    // The attachments are loaded explicitly before the contents of the one left are compared.
    LoadAttachments(files, true);
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(files.Get(0)->Data(), QByteArray("signed"));
}

TEST_F(ToDoItems, FullTextTellsEveryPartInItsOrder)
{
    TCategoryList categories(fresh.get());
    categories.Load(TCategoryTypes{ctCategory});
    ASSERT_GT(categories.Count(), 0);
    TCategory *category = categories.Get(0);

    TToDoList list(fresh.get(), false);
    const int room = list.Fields().AddField(QStringLiteral("Room"), 0);
    // This field never gets a value, and the expected text has no line for it: empty fields are
    // left out.
    const int empty = list.Fields().AddField(QStringLiteral("Floor"), 0);
    ASSERT_GE(room, 0);
    ASSERT_GE(empty, 0);
    TToDo *parent = list.AddNew();
    parent->SetTitle(QStringLiteral("Move office"));
    TToDo *todo = list.AddNew();
    // The parent supplies the Path line, written as its title between backslashes.
    todo->SetidParent(parent->idItem());
    todo->SetTitle(QStringLiteral("Pack boxes"));
    const TDateTime start = Today + 1 + EncodeTime(9, 0);
    todo->SetStartTime(start);
    todo->SetDueDate(Today + 3 + EncodeTime(17, 30));
    todo->SetLocation(QStringLiteral("Basement"));
    // The start is 13 June 09:00; a day less plus nine hours gives 12 June 18:00.
    todo->Reminders().AddNew()->SetTime(start - 1 + EncodeTime(18, 0) - EncodeTime(9, 0));
    todo->Reminders().AddNew()->SetTime(start - EncodeTime(1, 0));
    // This is 08:45 on the same day as the reminder before it, so the text gives the time without
    // repeating the date.
    todo->Reminders().AddNew()->SetTime(start - EncodeTime(0, 15));
    todo->SetPriority(1);
    todo->SetCompletion(40);
    todo->Category().Assign(category, true);
    TParticipant *guest = todo->Participants().AddNew();
    guest->SetName(QStringLiteral("Ann"));
    guest->SetEmail(QStringLiteral("ann@example.org"));
    todo->SetOrganizerName(QStringLiteral("Bob"));
    todo->SetOrganizerEMail(QStringLiteral("bob@example.org"));
    todo->SetText(QStringLiteral("Label each box"));
    todo->SetField(room, QStringLiteral("B12"));
    todo->SetTags(QStringLiteral("office"));
    const qint64 ann = NewItemID(itContact);
    // Assignees are kept as contact ids, so a contact row must exist for the text to show the name
    // Ann Lee.
    fresh->ExecWriteSQL(
        1,
        QStringLiteral("insert into ContactEditView (idContact,Subject,ReadAccess,WriteAccess,"
                       "idAccount) values(:P0,'Ann Lee',-1,-1,1)"),
        ann, false);
    todo->SetAssignees({QString::number(ann)});
    todo->RepeatInfo().SetStartDate(Today + 1);
    todo->RepeatInfo().SetRepeatType(rtWeekly);
    // The rule's own wording is taken for the expected line, so the test checks where it stands
    // and not how it is phrased.
    const QString rule = todo->RepeatInfo().ToString();
    ASSERT_FALSE(rule.isEmpty());
    list.Store(false);

    // As search and print meet it: read back from its rows.
    TToDoList again(fresh.get(), false);
    // Loading the whole list brings the parent along, which the Path line needs.
    again.LoadList(todo->idList());
    auto *loaded = static_cast<TToDo *>(again.FindItem(todo->idItem()));
    ASSERT_NE(loaded, nullptr);

    // Empty strings are the blank lines that set off the title, the times, the details, the text
    // and the extra fields.
    const QStringList expected = {
        QStringLiteral("Pack boxes"),
        QString(),
        QStringLiteral("Start: 2034-06-13 09:00"),
        QStringLiteral("Due: 2034-06-15 17:30"),
        QString(),
        QStringLiteral("Location: Basement"),
        QStringLiteral("Path: \\Move office\\"),
        QStringLiteral("Reminder: 2034-06-12 18:00, 2034-06-13 08:00, 08:45"),
        QStringLiteral("Priority: High"),
        QStringLiteral("Completion: 40%"),
        QStringLiteral("Category: ") + category->Name(),
        QStringLiteral("Assigned to: Ann Lee"),
        rule,
        QStringLiteral("Organizer: Bob"),
        QStringLiteral("Participants: Ann <ann@example.org>"),
        QString(),
        QStringLiteral("Label each box"),
        QString(),
        QStringLiteral("B12"),
        QStringLiteral("office"),
    };
    const QStringList lines = loaded->FullText().split(QStringLiteral("\r\n"));
    // Running to the longer length reports missing lines as well as surplus ones; value(i) yields
    // an empty string past the end instead of failing.
    for (int i = 0; i < std::max(lines.size(), expected.size()); ++i)
        EXPECT_EQ(lines.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i;
}

} // namespace

// A to-do read from another program's clipboard may carry any number as its id. One that names a
// kind whose ids live in 32-bit columns but is wider cannot be stored under that kind: the to-do is new, not
// a database error.
TEST_F(ToDoItems, APastedToDoWhoseIdNoRowCanHoldIsReadAsNew)
{
    // An id carries its kind in the top byte and a number below it. The first three numbers need
    // more than 32 bits, the calendar's 40 for instance. The numbers of the mail setup kinds would
    // fit, but with the kind in the top byte the whole id does not.
    const struct
    {
        const char *name;
        qint64 id;
        TItemType kind;
    } cases[] = {
        {"a calendar's kind, beyond 32 bits", qint64((quint64(itCalendar) << 56) | 0xFFFFFFFFFFULL),
         itCalendar},
        {"a to-do list's kind, beyond 32 bits", qint64((quint64(itToDoList) << 56) | 0xFFFFFFFFFFDAULL),
         itToDoList},
        {"a mail folder's kind, beyond 32 bits", qint64((quint64(itMailFolder) << 56) | 0x100000000ULL),
         itMailFolder},
        // Kinds of the mail setup, whose ids are no short ones but live in 32-bit columns too.
        {"a mail identity's kind", qint64(quint64(itMailIdentity) << 56), itMailIdentity},
        {"a mail account's kind", qint64((quint64(itMailAccount) << 56) | 1), itMailAccount},
        {"an SMTP server's kind", qint64((quint64(itSMTPServer) << 56) | 0xFFFFFFFFULL), itSMTPServer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Makes sure the id really names the intended kind; otherwise the case would pass without
        // testing it.
        ASSERT_EQ(ItemTypeOfID(c.id), c.kind);
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        {
            TToDoList written(fresh.get(), false);
            TToDo *todo = written.AddNew();
            todo->SetTitle(QStringLiteral("Pay rent"));
            // Replaces the id that AddNew gave, so the stream carries the unusable one.
            todo->SetidItem(c.id);
            written.StoreToStream(stream);
        }
        // A buffer must be closed before it can be opened in another mode, and opening it again
        // starts reading at the beginning.
        stream.close();
        stream.open(QIODevice::ReadOnly);
        TToDoList read(fresh.get(), false);
        ASSERT_NO_THROW(read.LoadFromStream(stream));
        ASSERT_EQ(read.Count(), 1);
        // Not stored means that a later store makes a new row instead of looking for one under the
        // foreign id.
        EXPECT_FALSE(read.Get(0)->IsStored());
        EXPECT_EQ(read.Get(0)->Title(), QStringLiteral("Pay rent"));
        EXPECT_EQ(read.Get(0)->Reminders().Count(), 0);
    }
}

// The stream of a calendar list may hold events beside to-dos; read as a to-do list it is refused
// rather than taking an event for a to-do.
TEST_F(ToDoItems, AnEventInAToDoListStreamIsRefused)
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    {
        TTaskList written(fresh.get(), false);
        // The list of this wider type makes an event here, which the to-do list must not accept.
        written.AddNew()->SetTitle(QStringLiteral("Standup"));
        written.StoreToStream(stream);
    }
    stream.close();
    stream.open(QIODevice::ReadOnly);
    TToDoList read(fresh.get(), false);
    EXPECT_THROW(read.LoadFromStream(stream), EItemStreamError);
}
