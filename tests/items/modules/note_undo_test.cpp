// Undo of notes on a database made from the schema script: a note deleted for good comes back from
// its copy with its pages, and a note's edited title goes back and forth.

#include "items/modules/note_undo.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "tests/items/fresh_database.h"

#include "items/core/undo_database.h"

#include <gtest/gtest.h>

namespace {

// Checks that TItemUndoStack can bring back a deleted note with its pages and switch an edited
// title back and forth. The tests hand the stack a loaded list before they change or delete the
// note, then run Undo or Redo and load the note again to compare. The fixture registers how notes
// are undone before each test.
class NoteUndo : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        RegisterNoteUndoKind();
    }
    void TearDown() override
    {
        // An empty kind replaces the entry for notes, so it does not carry over into tests that
        // run later.
        RegisterUndoKind(itNote, {});
        FreshDatabaseTest::TearDown();
    }
    qint64 storeNote(const QString &Title, const QStringList &Pages)
    {
        TNoteList list(fresh.get(), false);
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        // The note is stored before its pages, which refer to it.
        note->Store(false);
        for (const QString &text : Pages) {
            TNoteTab *page = note->Tabs().AddNew();
            page->SetText(text);
            page->Store(false);
        }
        return note->idItem();
    }
    std::unique_ptr<TNoteList> loaded(qint64 ID)
    {
        auto list = std::make_unique<TNoteList>(fresh.get(), false);
        list->Load(QString::number(ID));
        return list;
    }
    // A missing note gives an empty title, so the notes in these tests need a title that is not
    // empty.
    QString titleOf(qint64 ID)
    {
        auto list = loaded(ID);
        return list->Count() == 1 ? list->Items(0)->Title() : QString();
    }
    QStringList pagesOf(qint64 ID)
    {
        auto list = loaded(ID);
        if (list->Count() != 1)
            return {};
        TNote *note = list->Items(0);
        note->LoadTabs(false);
        QStringList texts;
        for (int i = 0; i < note->Tabs().Count(); ++i)
            texts << note->Tabs().Items(i)->Text();
        return texts;
    }
};

TEST_F(NoteUndo, ANoteDeletedForGoodComesBackWithItsPages)
{
    const qint64 id =
        storeNote(QStringLiteral("Trip plan"), {QStringLiteral("Tickets"), QStringLiteral("Hotel")});
    ASSERT_EQ(pagesOf(id), QStringList({QStringLiteral("Tickets"), QStringLiteral("Hotel")}));
    TItemUndoStack stack(fresh.get());
    auto list = loaded(id);
    ASSERT_EQ(list->Count(), 1);
    // The stack has to take its copy while the note still exists; after the deletion there would
    // be nothing to copy the pages from.
    stack.AddItems(QString::number(id), *list, iaDelete);
    list->DeleteItems(QString::number(id), false, false);
    ASSERT_EQ(titleOf(id), QString()) << "the note is gone, not in the trash";

    stack.Undo();
    EXPECT_EQ(titleOf(id), QStringLiteral("Trip plan"));
    EXPECT_EQ(pagesOf(id), QStringList({QStringLiteral("Tickets"), QStringLiteral("Hotel")}));
}

TEST_F(NoteUndo, AnEditedTitleGoesBackAndForth)
{
    const qint64 id = storeNote(QStringLiteral("Draft"), {QStringLiteral("Body")});
    TItemUndoStack stack(fresh.get());
    auto list = loaded(id);
    ASSERT_EQ(list->Count(), 1);
    // Added before SetTitle, so the copy holds "Draft" and Undo has an old value to return to.
    stack.AddItems(QString::number(id), *list, iaModify);
    list->Items(0)->SetTitle(QStringLiteral("Final"));
    list->Items(0)->Store(false);
    ASSERT_EQ(titleOf(id), QStringLiteral("Final"));

    stack.Undo();
    EXPECT_EQ(titleOf(id), QStringLiteral("Draft"));
    EXPECT_EQ(pagesOf(id), QStringList({QStringLiteral("Body")}));
    ASSERT_TRUE(stack.CanRedo());
    stack.Redo();
    EXPECT_EQ(titleOf(id), QStringLiteral("Final"));
}

} // namespace
