// Moving and copying note pages between notes, against a database made from the schema script: its
// triggers check rights and keep page masks, and the page order lives in per-user rows that a page
// may lack.

#include "items/modules/note_page_moves.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "tests/items/fresh_database.h"
#include "tests/items/modules/sql_rows.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks MoveNotePage: where a moved or copied page lands, what it takes over from its new note,
// and what remains when the call cannot be carried out. The fixture stores notes with pages on a
// fresh database and reads the results back from there, so the checks do not depend on the objects
// that were stored. A page's note is a column of the page itself, while its position is a row per
// user that may be missing; the helpers therefore read the two separately.
class NotePageMoves : public FreshDatabaseTest
{
protected:
    // A stored note with one page per name, the pages at indexes 0, 1, ...
    qint64 newNote(const QStringList &pages)
    {
        TNoteList notes(fresh.get());
        TNote *note = notes.AddNew();
        note->SetTitle(QStringLiteral("Note"));
        for (const QString &name : pages) {
            TNoteTab *page = note->Tabs().AddNew();
            page->SetName(name);
            page->SetText(name + QStringLiteral(" text"));
            page->SetFormatedText("{\\rtf1 " + name.toUtf8() + "}");
        }
        // Storing the list also stores the pages of its notes, so no page is stored by itself.
        notes.Store(false);
        return note->idItem();
    }
    // The live pages of the note in this user's page order.
    QList<qint64> pagesOf(qint64 idNote)
    {
        TSQL *sql = fresh->PrepareReadSQL(QStringLiteral(
            "select idNoteTab from NoteTabFullView where idNote=:P0 and Status=0 order by TabIndex"));
        sql->Params()[0].SetAsInt64(idNote);
        sql->ExecQuery();
        QList<qint64> ids;
        for (; !sql->Eof(); sql->Next())
            ids << sql->Fields(0).AsInt64();
        sql->Close();
        return ids;
    }
    // This user's index of the page; none without a row or with an empty one.
    std::optional<int> indexOf(qint64 idPage)
    {
        TSQL *sql = fresh->PrepareReadSQL(
            QStringLiteral("select TabIndex from NoteTabUserDataView where idNoteTab=:P0"));
        sql->Params()[0].SetAsInt64(idPage);
        sql->ExecQuery();
        std::optional<int> index;
        // The end of the result has to be ruled out before the field is read. Without the null
        // test an empty index could pass for 0, the index of a first page.
        if (!sql->Eof() && !sql->Fields(0).IsNull())
            index = sql->Fields(0).AsInteger();
        sql->Close();
        return index;
    }
    qint64 noteOf(qint64 idPage)
    {
        return fresh->ReadFieldAsInt64(QStringLiteral("select idNote from NoteTabs where idNoteTab=:P0"),
                                       idPage);
    }
    // Table and column names cannot be bound as parameters, so they go into the text and must be
    // plain identifiers; the id is bound.
    qint64 readAccessOf(const char *table, const char *idColumn, qint64 id)
    {
        return fresh->ReadFieldAsInt64(QStringLiteral("select ReadAccess from %1 where %2=:P0")
                                           .arg(QLatin1String(table), QLatin1String(idColumn)),
                                       id);
    }
    // Gives a list with the note and just this one page of it. The list is empty if the note does
    // not load, and then no page is looked for.
    std::unique_ptr<TNoteList> loadPage(qint64 idNote, qint64 idPage)
    {
        auto notes = std::make_unique<TNoteList>(fresh.get());
        notes->Load(QString::number(idNote));
        if (notes->Count() == 1)
            notes->Items(0)->Tabs().Load(idPage);
        return notes;
    }
    // Counts trashed pages and the pages of all notes as well, so a stray copy shows up wherever
    // it landed.
    int pageCount() { return fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTabs")); }
};

TEST_F(NotePageMoves, ThePageBecomesTheLastPageOfTheNote)
{
    enum Target { OtherWithPages, OtherWithoutPages, Own };
    struct Case
    {
        const char *name;
        TNotePageMove how;
        Target target;
        int draggedPage; // of the source's three pages
        int index;       // the page's index in the note afterwards
    };
    // The new index is one above the highest in the target, or 0 without pages. X and Y hold 0 and
    // 1, so a page gets 2. Moving A within its own note leaves B and C at 1 and 2 and gives A 3,
    // not 2: the gap is not closed.
    const Case cases[] = {
        {"moved to a note with pages", TNotePageMove::Move, OtherWithPages, 0, 2},
        {"moved to a note without pages", TNotePageMove::Move, OtherWithoutPages, 1, 0},
        {"moved within its own note", TNotePageMove::Move, Own, 0, 3},
        {"copied to a note with pages", TNotePageMove::Copy, OtherWithPages, 2, 2},
        {"copied to a note without pages", TNotePageMove::Copy, OtherWithoutPages, 1, 0},
        {"copied within its own note", TNotePageMove::Copy, Own, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 source = newNote({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        const QList<qint64> sourcePages = pagesOf(source);
        ASSERT_EQ(sourcePages.size(), 3);
        const qint64 target = c.target == Own ? source
                              : c.target == OtherWithPages
                                  ? newNote({QStringLiteral("X"), QStringLiteral("Y")})
                                  : newNote({});
        const QList<qint64> targetPagesBefore = pagesOf(target);
        const qint64 dragged = sourcePages[c.draggedPage];

        const qint64 id = MoveNotePage(*fresh, dragged, target, c.how);

        EXPECT_EQ(indexOf(id), c.index);
        EXPECT_EQ(noteOf(id), target);
        const QList<qint64> targetPages = pagesOf(target);
        ASSERT_FALSE(targetPages.isEmpty());
        EXPECT_EQ(targetPages.last(), id);
        // The page is in the earlier list just when it moves within its own note: A, B, C must
        // become B, C, A. In the other cases removeOne finds nothing and the list stays as it was.
        QList<qint64> others = targetPagesBefore;
        others.removeOne(id);
        EXPECT_EQ(targetPages.mid(0, targetPages.size() - 1), others);
        if (c.how == TNotePageMove::Move) {
            EXPECT_EQ(id, dragged);
            if (c.target != Own) {
                EXPECT_FALSE(pagesOf(source).contains(dragged));
            }
            continue;
        }
        EXPECT_NE(id, dragged);
        // Copying must not shift the original, not even when the copy goes into the same note.
        EXPECT_EQ(noteOf(dragged), source);
        EXPECT_EQ(indexOf(dragged), c.draggedPage);
        auto copied = loadPage(target, id);
        auto original = loadPage(source, dragged);
        ASSERT_EQ(copied->Count(), 1);
        ASSERT_EQ(copied->Items(0)->Tabs().Count(), 1);
        ASSERT_EQ(original->Items(0)->Tabs().Count(), 1);
        const TNoteTab *copy = copied->Items(0)->Tabs().Items(0);
        const TNoteTab *page = original->Items(0)->Tabs().Items(0);
        EXPECT_EQ(copy->Name(), page->Name());
        EXPECT_EQ(copy->Text(), page->Text());
        EXPECT_EQ(copy->FormatedText(), page->FormatedText());
        // Two empty values would also be equal; this makes sure there was formatted text to copy.
        EXPECT_FALSE(copy->FormatedText().isEmpty());
    }
}

TEST_F(NotePageMoves, PagesWithoutAnOrderRowOfTheUserGetOne)
{
    const qint64 source = newNote({QStringLiteral("A")});
    const qint64 target = newNote({QStringLiteral("X"), QStringLiteral("Y")});
    const qint64 dragged = pagesOf(source)[0];
    const QList<qint64> targetPages = pagesOf(target);
    // A page stored by another program version or user has no row of this user; neither the
    // dragged page's missing row nor the target's page without one may leave the order empty.
    for (qint64 id : {dragged, targetPages[1]})
        ExecRow(*fresh, QStringLiteral("delete from NoteTabUserDataView where idNoteTab=:P0"), {id});
    ASSERT_FALSE(indexOf(dragged).has_value());

    MoveNotePage(*fresh, dragged, target, TNotePageMove::Move);

    // X keeps index 0 and Y has none, so the highest index is 0 and the page gets 1. Counting the
    // pages would have given 2.
    EXPECT_EQ(indexOf(dragged), 1);
    EXPECT_EQ(noteOf(dragged), target);
}

TEST_F(NotePageMoves, AtTheTopOfTheOrderColumnThePageSharesTheLastPlace)
{
    const qint64 source = newNote({QStringLiteral("A")});
    const qint64 target = newNote({QStringLiteral("X")});
    const qint64 dragged = pagesOf(source)[0];
    // With X at 32767 the next index would be 32768, beyond a signed 16-bit column, so the page is
    // expected to take 32767 as well.
    ExecRow(*fresh, QStringLiteral("update NoteTabUserDataView set TabIndex=32767 where idNoteTab=:P0"),
            {pagesOf(target)[0]});

    MoveNotePage(*fresh, dragged, target, TNotePageMove::Move);

    EXPECT_EQ(indexOf(dragged), 32767);
    EXPECT_EQ(noteOf(dragged), target);
}

TEST_F(NotePageMoves, ThePageTakesTheMasksOfItsNewNote)
{
    const qint64 privateNote = InsertNote(*fresh, QStringLiteral("Private"), 0);
    for (TNotePageMove how : {TNotePageMove::Move, TNotePageMove::Copy}) {
        SCOPED_TRACE(how == TNotePageMove::Move ? "move" : "copy");
        const qint64 source = newNote({QStringLiteral("Shared")});
        const qint64 dragged = pagesOf(source)[0];
        // The page starts with a mask of -1 and privateNote was inserted with 0, so the two differ
        // and a mask that was not taken over would show.
        ASSERT_EQ(readAccessOf("NoteTabs", "idNoteTab", dragged), -1);

        const qint64 id = MoveNotePage(*fresh, dragged, privateNote, how);

        EXPECT_EQ(readAccessOf("NoteTabs", "idNoteTab", id), 0);
        EXPECT_EQ(readAccessOf("Notes", "idNote", privateNote), 0);
        if (how == TNotePageMove::Copy) {
            EXPECT_EQ(readAccessOf("NoteTabs", "idNoteTab", dragged), -1);
        }
    }
}

TEST_F(NotePageMoves, TheNotesThatChangedGetANewChangeTime)
{
    const TDateTime old = qrvl::EncodeDate(2001, 1, 1);
    for (TNotePageMove how : {TNotePageMove::Move, TNotePageMove::Copy}) {
        SCOPED_TRACE(how == TNotePageMove::Move ? "move" : "copy");
        const qint64 source = newNote({QStringLiteral("A"), QStringLiteral("B")});
        const qint64 target = newNote({QStringLiteral("X")});
        // Notes just stored carry a current time, so without this reset a note left alone would
        // look changed too.
        for (qint64 id : {source, target})
            ExecRow(*fresh,
                    QStringLiteral("update Notes set LastChanged='2001-01-01 00:00' where idNote=:P0"), {id});
        // A TDateTime counts days, so old + 1 is 2 January 2001 and leaves a day of margin.
        const auto changed = [&](qint64 id) {
            return fresh->ReadFieldAsDateTime(
                       QStringLiteral("select LastChanged from Notes where idNote=:P0"), id) > old + 1;
        };

        MoveNotePage(*fresh, pagesOf(source)[0], target, how);

        EXPECT_TRUE(changed(target));
        // A move takes a page away from the source, while a copy leaves the source as it was.
        EXPECT_EQ(changed(source), how == TNotePageMove::Move);
    }
}

TEST_F(NotePageMoves, AMoveThatCannotHappenChangesNothing)
{
    const qint64 source = newNote({QStringLiteral("A"), QStringLiteral("B")});
    const qint64 target = newNote({QStringLiteral("X")});
    const qint64 trashedNote = newNote({});
    ExecRow(*fresh, QStringLiteral("update Notes set Status=1 where idNote=:P0"), {trashedNote});
    // The page's id is taken while it is live, since pagesOf leaves out trashed pages; for the
    // same reason index 0 below is the page that remains.
    const qint64 trashedPage = pagesOf(source)[1];
    ExecRow(*fresh, QStringLiteral("update NoteTabs set Status=1 where idNoteTab=:P0"), {trashedPage});
    const qint64 page = pagesOf(source)[0];
    struct Case
    {
        const char *name;
        qint64 page;
        qint64 note;
    };
    // NewItemID hands out ids for which nothing is stored, so these cases reach the missing rows.
    const Case cases[] = {
        {"no such note", page, NewItemID(itNote)},
        {"a note in the trash", page, trashedNote},
        {"no such page", NewItemID(itNoteTab), target},
        {"a page in the trash", trashedPage, target},
    };
    const int pagesBefore = pageCount();
    for (const Case &c : cases) {
        for (TNotePageMove how : {TNotePageMove::Move, TNotePageMove::Copy}) {
            SCOPED_TRACE(std::string(c.name) + (how == TNotePageMove::Move ? ", move" : ", copy"));
            EXPECT_THROW(MoveNotePage(*fresh, c.page, c.note, how), Exception);
            EXPECT_EQ(pagesOf(source), QList<qint64>{page});
            EXPECT_EQ(pagesOf(target).size(), 1);
            EXPECT_EQ(indexOf(page), 0);
            EXPECT_EQ(pageCount(), pagesBefore);
            // The failed call must have ended its own transaction, or the next case would run
            // inside it.
            EXPECT_FALSE(fresh->InTransaction(1));
        }
    }
}

} // namespace
