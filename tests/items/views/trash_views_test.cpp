// The views of mixed-kind lists and attachment lists: trash rows of the schema database read
// through the trash view (cells, column ids modulo 100, the links-frame column set), the search
// comparison over notes and messages, attachment cells and orders, and the two text functions.

#include "items/views/item_view_texts.h"
#include "items/views/trash_views.h"

#include "tests/items/views/formatted_view_database.h"

#include "items/core/attachments.h"
#include "items/core/trash.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include "app/utils/file_utils.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// A message as the search results hold one: the mail layer's class is not needed to compare.
class FakeMessage : public TQRVLItem
{
public:
    // A null database is enough here because the object lives only in memory: the subject and
    // creation time given here are the only values the tests set on it.
    FakeMessage(const QString &Subject, TDateTime Created) : TQRVLItem(nullptr, itMessage)
    {
        LoadSubject(Subject, Subject);
        SetCreated(Created);
    }
    QString FullText() override { return FSubject; }
    // Loading and storing are empty, so a fake message neither reads nor writes a database row.
    void LoadFromSQL(TIBSQL &) override {}
    void Store(bool) override {}
};

// Fixture whose helpers write trash rows straight into the database and hand back their ids. The
// views under test then load the rows by id, so each helper commits before it returns.
class MixedViews : public FormattedViewDatabaseTest
{
protected:
    void TearDown() override
    {
        // The text services are shared by the whole program and some tests put their own lambdas
        // there. Assigning a fresh object drops those, so a later test starts without them.
        MessageTextServices() = TMessageTextServices();
        FormattedViewDatabaseTest::TearDown();
    }

    // A to-do moved to the trash with the given times and location.
    qint64 trashedToDo(const QString &title, TDateTime created, TDateTime deleted, const QString &path)
    {
        // The to-do goes through the list first so that a row with an id exists; the update below
        // finds it by that id and puts the test's own times and location over what was stored.
        TToDoList list(db.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(title);
        todo->Store(false);
        db->StartTransaction(1);
        TSQL *sql = db->PrepareWriteSQL(
            1, QStringLiteral("update ToDos set Status=1,Created=:P0,Deleted=:P1,Path=:P2 where idToDo=:P3"));
        // The parameters are filled by position, so these indexes must follow the order of :P0 to
        // :P3 in the statement.
        sql->Params()[0].SetAsDateTime(created);
        sql->Params()[1].SetAsDateTime(deleted);
        sql->Params()[2].SetAsUTF8String(path);
        sql->Params()[3].SetAsInt64(todo->idItem());
        sql->ExecQuery();
        db->CommitTransaction(1);
        return todo->idItem();
    }
    // Adds a contact by SQL alone, without a contact object. It gets no location, so it comes
    // first when the trash is sorted by that column.
    qint64 trashedContact(const QString &subject, TDateTime created, TDateTime deleted)
    {
        const qint64 id = NewItemID(itContact);
        db->StartTransaction(1);
        TSQL *sql = db->PrepareWriteSQL(
            1,
            QStringLiteral("insert into ContactEditView (idContact,Subject,ReadAccess,WriteAccess,idAccount) "
                           "values(:P0,:P1,-1,-1,1)"));
        sql->Params()[0].SetAsInt64(id);
        sql->Params()[1].SetAsUTF8String(subject);
        sql->ExecQuery();
        // The insert goes through the edit view, but status and times are set on the table itself.
        // Both statements run in one transaction, so the row becomes visible already trashed.
        sql = db->PrepareWriteSQL(
            1, QStringLiteral("update Contacts set Status=1,Created=:P0,Deleted=:P1 where idContact=:P2"));
        sql->Params()[0].SetAsDateTime(created);
        sql->Params()[1].SetAsDateTime(deleted);
        sql->Params()[2].SetAsInt64(id);
        sql->ExecQuery();
        db->CommitTransaction(1);
        return id;
    }
    // Reads the subjects in the list's current order; Sort rearranges that list, so this shows its
    // result.
    static QStringList subjects(TTrashView &view)
    {
        QStringList out;
        for (int i = 0; i < view.DataList().Count(); ++i)
            out << view.DataList().Get(i)->Subject();
        return out;
    }
};

TEST(CidLinkFileName, StoredNamesOfInlineParts)
{
    struct Case
    {
        const char *stored;
        const char *shown;
    };
    // The prefix must be "cid:" in lower case, and only the first bar splits: "cid:a|b|c.png"
    // gives "b|c.png". With the prefix but no bar there is no file name, so the result is empty.
    // Other names come back unchanged.
    for (const Case &c :
         {Case{"cid:abc|photo.jpg", "photo.jpg"}, Case{"cid:abc", ""}, Case{"cid:a|b|c.png", "b|c.png"},
          Case{"report.pdf", "report.pdf"}, Case{"CID:abc|x.png", "CID:abc|x.png"}, Case{"", ""}})
        EXPECT_EQ(CidLinkFileName(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
}

TEST_F(MixedViews, TrashCellsAndOrdersReadIdsModuloHundred)
{
    const TDateTime day = EncodeDate(2024, 6, 10);
    // The creation days rise from Zebra to apple to Mango, while the deletion times on June 10 run
    // Mango 7:00, Zebra 8:00, apple 9:30. The two date columns therefore give different orders and
    // can't be mixed up unnoticed.
    const qint64 zebra =
        trashedToDo(QStringLiteral("Zebra"), day, day + EncodeTime(8, 0), QStringLiteral("Home"));
    const qint64 apple =
        trashedToDo(QStringLiteral("apple"), day + 1, day + EncodeTime(9, 30), QStringLiteral("Work"));
    const qint64 mango = trashedContact(QStringLiteral("Mango"), day + 2, day + EncodeTime(7, 0));

    // The same column has id 405 in view 4 and 1305 in view 13, so every check must hold for both
    // bases.
    for (const int viewNumber : {4, 13}) {
        const qint32 base = viewNumber * 100;
        TTrashView view(db.get(), viewNumber);
        for (const qint64 id : {zebra, apple, mango})
            view.DeletedItems().Load(id);
        // Items loaded through DeletedItems are the ones DataList shows, in loading order, so item
        // 0 is Zebra until the first sort.
        ASSERT_EQ(view.DataList().Count(), 3);
        TDeletedItem *first = view.DataList().Get(0);
        EXPECT_EQ(view.GetFieldText(first, base + 5, false), QStringLiteral("Zebra"));
        EXPECT_EQ(view.GetFieldText(first, base + 2, false), QStringLiteral("06/10/2024"));
        EXPECT_EQ(view.GetFieldText(first, base + 4, true), QStringLiteral("06/10/2024 08:00"));
        EXPECT_EQ(view.GetFieldText(first, base + 6, false), QStringLiteral("Home"));
        // Column 1 has no text, yet it can be sorted by, as the last two cases below show.
        EXPECT_EQ(view.GetFieldText(first, base + 1, false), QString());
        EXPECT_EQ(view.GetFieldName(base + 4), LangText(2803));
        EXPECT_EQ(view.GetFieldName(base + 8), QString());

        struct Case
        {
            QList<qint32> keys;
            QStringList expected;
        };
        // A negative key sorts downwards, for example -404 in view 4. The minus turns only its own
        // column: under -(base + 1) the contact moves to the front, but apple still precedes
        // Zebra. Subjects compare without regard to case, which puts "apple" before "Mango".
        const Case cases[] = {
            {{base + 5}, {"apple", "Mango", "Zebra"}},
            {{-(base + 4)}, {"apple", "Zebra", "Mango"}},
            {{base + 2}, {"Zebra", "apple", "Mango"}},
            {{base + 6, base + 5}, {"Mango", "Zebra", "apple"}},
            // To-dos come before contacts in the module order; the subject breaks the tie.
            {{base + 1}, {"apple", "Zebra", "Mango"}},
            {{-(base + 1)}, {"Mango", "apple", "Zebra"}},
        };
        for (const Case &c : cases) {
            // The view is reused, so the old keys must go first. Each case also starts from the
            // order the previous one left, so ties have to be settled by the comparison and not by
            // the loading order.
            view.SortFields().clear();
            for (const qint32 key : c.keys)
                view.SortFields() << QString::number(key);
            view.Sort();
            EXPECT_EQ(subjects(view), c.expected)
                << viewNumber << " " << view.SortFields().join(u',').toStdString();
        }
    }
}

TEST_F(MixedViews, AllItemsViewShowsItsOwnList)
{
    const qint64 id = trashedToDo(QStringLiteral("Kept"), EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 2), {});
    // This view keeps its items in AllItems, apart from DeletedItems, which stays empty. DataCount
    // and DataItem must follow the former.
    TAllItemsView view(db.get(), 13);
    view.AllItems().LoadByID(id, true);
    ASSERT_EQ(view.DataCount(), 1);
    EXPECT_EQ(view.DeletedItems().Count(), 0);
    EXPECT_EQ(view.GetFieldText(view.DataItem(0), 1305, false), QStringLiteral("Kept"));
}

TEST_F(MixedViews, LinksFrameShowsSubjectFirstWithTheTimes)
{
    // Both layouts are expected to give the same column set with the subject, 405, in front.
    for (const qint64 container : {LinksFrameLayout, DefaultShortLayout}) {
        TTrashView view(db.get(), 4);
        view.Load(container);
        ASSERT_GT(view.Fields().Count(), 3);
        EXPECT_EQ(view.Fields().Get(0)->idField(), 405);
        QList<qint32> shown;
        for (int i = 0; i < view.Fields().Count(); ++i)
            if (view.Fields().Get(i)->Visible())
                shown << view.Fields().Get(i)->idField();
        // Only the set of visible columns matters here, so the ids are sorted before comparing;
        // the leading position was checked above.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (QList<qint32>{403, 404, 405})) << container;
    }
    // The general layout keeps its default order.
    TTrashView view(db.get(), 4);
    view.Load(0);
    EXPECT_EQ(view.Fields().Get(0)->idField(), 401);
}

TEST_F(MixedViews, AttachmentCellsAndOrders)
{
    TAttachmentList list(db.get(), 0);
    struct Row
    {
        const char *name;
        qint32 size;
        int day;
    };
    // Rows 2 and 3 share a day so that sorting by date has a tie, and row 1 holds a full path to
    // stand for a linked file.
    for (const Row &r : {Row{"report.pdf", 2048, 3}, Row{"/home/ann/photo.JPG", 100, 1},
                         Row{"notes", 4096, 2}, Row{"archive.tar.gz", 10, 2}}) {
        TAttachment *a = list.AddNew();
        a->SetFileName(QString::fromLatin1(r.name));
        a->SetSize(r.size);
        a->SetLastChanged(EncodeDate(2024, 2, r.day) + EncodeTime(12, 0));
    }
    TAttachmentView view(db.get(), 15);
    struct Cell
    {
        int row;
        qint32 column;
        QString expected;
    };
    // The type is the part after the last dot in capitals, so "archive.tar.gz" gives "GZ", and
    // "notes", having no dot, gives an empty cell.
    const Cell cells[] = {
        {0, 1501, "report.pdf"},
        {0, 1502, "02/03/2024 12:00"},
        {0, 1503, FormatByteSize(2048)},
        {0, 1504, "PDF"},
        // A linked file outside the database shows no size.
        {1, 1503, ""},
        {1, 1504, "JPG"},
        {2, 1504, ""},
        {3, 1504, "GZ"},
        {0, 1505, ""},
    };
    for (const Cell &c : cells)
        EXPECT_EQ(view.GetFieldText(list.Get(c.row), c.column, false), c.expected)
            << c.row << " " << c.column;
    // The expected size above comes from FormatByteSize itself, so two empty texts would also
    // match; this rules that out.
    EXPECT_FALSE(view.GetFieldText(list.Get(0), 1503, false).isEmpty());
    // The view has number 15 but also answers for 1203, because only the last two digits pick the
    // column.
    EXPECT_EQ(view.GetFieldName(1203), LangText(6005));

    struct Order
    {
        const char *key;
        QList<int> rows;
    };
    // Row 1 sorts by its 100 bytes although its size cell is empty. Under -1602 rows 2 and 3 tie
    // on the date and "archive.tar.gz" goes before "notes". Under 1501 the stored path counts, so
    // "/home/ann/photo.JPG" comes first and not after "notes".
    for (const Order &o : {Order{"1503", {3, 1, 0, 2}}, Order{"-1602", {0, 3, 2, 1}},
                           Order{"1501", {1, 3, 2, 0}}, Order{"1604", {2, 3, 1, 0}}}) {
        view.SortFields() = QStringList{QString::fromLatin1(o.key)};
        QList<int> rows{0, 1, 2, 3};
        // Row numbers are sorted instead of the list, so the indexes keep their meaning for each
        // key. std::sort does not keep equal elements in place, so CompareItem must settle the
        // ties.
        std::sort(rows.begin(), rows.end(),
                  [&](int a, int b) { return view.CompareItem(list.Get(a), list.Get(b)) < 0; });
        EXPECT_EQ(rows, o.rows) << o.key;
    }
    // A missing item compares as equal instead of being read.
    EXPECT_EQ(view.CompareItem(list.Get(0), nullptr), 0);
}

TEST_F(MixedViews, SearchComparesMessagesByTheirBareSubject)
{
    // Stands in for the mail layer's rule: "Re: Plan" becomes "Plan", which makes the reply tie
    // with the note's title.
    MessageTextServices().BareSubject = [](TQRVLItem &Message) {
        QString subject = Message.Subject();
        if (subject.startsWith(QLatin1String("Re: ")))
            subject.remove(0, 4);
        return subject;
    };
    TNoteList notes(db.get());
    TNote *note = notes.AddNew();
    note->SetTitle(QStringLiteral("Plan"));
    FakeMessage reply(QStringLiteral("Re: Plan"), EncodeDate(2024, 1, 2));
    FakeMessage other(QStringLiteral("Re: Budget"), EncodeDate(2024, 1, 5));

    TSearchView view(db.get());
    EXPECT_EQ(view.GetName(1099), LangText(123));
    struct Case
    {
        const char *key;
        TDateTime noteCreated;
        int noteVersusReply;
    };
    // Under 1002 the bare subjects are equal, so the creation date decides: a note of January 1
    // precedes the reply of January 2, one of January 3 follows it. Key 1003 sorts by that date
    // directly, and -1003 reverses it.
    for (const Case &c : {Case{"1002", EncodeDate(2024, 1, 1), -1}, Case{"1002", EncodeDate(2024, 1, 3), 1},
                          Case{"1003", EncodeDate(2024, 1, 3), 1}, Case{"-1003", EncodeDate(2024, 1, 3), -1},
                          // Mail comes before notes in the module order.
                          Case{"1001", EncodeDate(2024, 1, 1), 1}}) {
        note->SetCreated(c.noteCreated);
        view.SortFields() = QStringList{QString::fromLatin1(c.key)};
        const int order = view.CompareItem(note, &reply);
        // Only the sign of a comparison has meaning, so it is reduced to -1, 0 or 1 before the
        // check.
        EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, c.noteVersusReply) << c.key;
        // Swapping the arguments must swap the sign, or a sort using this comparison would have no
        // consistent order.
        EXPECT_EQ(view.CompareItem(&reply, note) < 0, c.noteVersusReply > 0) << c.key;
    }
    view.SortFields() = QStringList{QStringLiteral("1002")};
    // "Budget" precedes "Plan" although that message is newer, so the date counts only when the
    // subjects are equal.
    EXPECT_LT(view.CompareItem(&other, &reply), 0);
    EXPECT_EQ(view.CompareItem(nullptr, &reply), 0);
}

TEST_F(MixedViews, PlainNotesAreOneShortLine)
{
    TNoteList notes(db.get());
    // The default tree is set before the note is added, so that the new note has a tree to belong
    // to when the list is stored.
    notes.SetDefaultidTree(EnsureDefaultNoteTree(db.get(), 0, false));
    TNote *note = notes.AddNew();
    note->SetTitle(QStringLiteral("Three pages"));
    for (const char *text : {"first\r\npage", "second\tpage", "third"})
        note->Tabs().AddNew()->SetText(QString::fromLatin1(text));
    notes.Store(false);
    // Each control character turns into one space, so "\r\n" leaves two and a tab leaves one; a
    // single space joins the pages.
    EXPECT_EQ(ItemPlainNotes(*note), QStringLiteral("first  page second page third"));

    TToDoList todos(db.get(), false);
    TToDo *todo = todos.AddNew();
    todo->SetText(QString(300, u'x') + QStringLiteral("\nend"));
    const QString line = ItemPlainNotes(*todo);
    // The limit of 255 includes the dots: 252 characters of the text remain, followed by "...".
    EXPECT_EQ(line.size(), 255);
    EXPECT_TRUE(line.endsWith(QLatin1String("xxx...")));
    EXPECT_EQ(ItemPlainNotes(*todos.AddNew()), QString());

    FakeMessage message(QStringLiteral("Hello"), 0);
    // Without a BodyText service a message has no plain notes; its subject is not used instead.
    EXPECT_EQ(ItemPlainNotes(message), QString());
    MessageTextServices().BodyText = [](TQRVLItem &) { return QStringLiteral("  Dear Ann,\r\nthanks  "); };
    // The body gets the same treatment as note pages, and the spaces at both ends are removed.
    EXPECT_EQ(ItemPlainNotes(message), QStringLiteral("Dear Ann,  thanks"));
}

} // namespace
