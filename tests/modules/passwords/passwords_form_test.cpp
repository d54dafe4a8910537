// The passwords window on a real database: the entries arrive with the background load, changes
// another connection makes are merged (only the changed entry copied, deletions without a
// rebuild, a new field rebuilding the columns), the selection it hands the main window, the
// record it is asked to show, and undo of an edit made in the list.

#include "tests/modules/passwords/passwords_form_fixture.h"

#include "app/utils/undo_stack.h"
#include "db/db_connection.h"
#include "items/views/contact_views.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "ui/common/search_edit.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QMenu>

namespace {

using namespace Passwords;

// The tests store entries on the test's connection, build the window over them and then act on it
// through its methods, key presses or a second connection to the same database. A change from the
// second connection reaches the window only through a background merge, so those tests wait on the
// fixture's merge counter before they look at the list. Edits made in the window are checked by
// loading the entry again into a new list, which shows what is stored and not what the window
// holds.
TEST_F(PasswordsFormTest, EntriesArriveWithTheBackgroundLoadAndThePlaceholderNeverCounts)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    addEntry({{pfTitle, QStringLiteral("Mail")}});
    addEntry({{pfTitle, QStringLiteral("Shop")}});
    // The window is built by hand here because open() returns only after the first load is merged,
    // when the empty list could no longer be seen.
    form = std::make_unique<TPasswordsForm>(db.get());
    QObject::connect(form.get(), &TPasswordsForm::dataMerged, [this] { ++merges; });
    form->UpdateData();
    EXPECT_EQ(form->EntryCount(), 0) << "nothing is listed before the background load";
    form->show();
    // No merge has been counted yet, so the first one raises the counter to 1 and ends the wait.
    ASSERT_TRUE(waitForMerge(0));
    EXPECT_EQ(shownTitles(), (QStringList{"Bank", "Mail", "Shop"}));
    // The row count below is three entries plus the placeholder, which holds only with this
    // setting on, so it is checked first.
    ASSERT_TRUE(Settings::Passwords.QuickAdd);
    EXPECT_EQ(form->EntriesModel->root()->childCount(), 4) << "the new-entry line's placeholder leads";
    EXPECT_EQ(form->EntriesModel->root()->child(0)->kind, prNewEntry);
    EXPECT_EQ(form->EntryCount(), 3);
    EXPECT_EQ(form->StatusText(), QStringLiteral("3 items"));
    // The text arrives through the SetStatusText hook of SetUp. If the window never sent one, the
    // map yields an empty string and the comparison fails.
    EXPECT_EQ(status[passStatusItemsPanel], QStringLiteral("3 items"));
    ASSERT_NE(form->FocusedEntry(), nullptr) << "the first entry is focused, not the placeholder";
    EXPECT_EQ(form->FocusedEntry()->GetFieldByID(pfTitle), QStringLiteral("Bank"));
}

TEST_F(PasswordsFormTest, AnotherConnectionsChangesAreMergedByID)
{
    const qint64 bank = addEntry({{pfTitle, QStringLiteral("Bank")}});
    const qint64 mail = addEntry({{pfTitle, QStringLiteral("Mail")}});
    ASSERT_NO_FATAL_FAILURE(open());
    auto other = CloneDBConnection(*db);

    // Added: listed once the merge is in.
    int before = merges;
    // The counter is read before the store, so the wait asks for a merge beyond those already
    // counted.
    const qint64 shop = addEntry({{pfTitle, QStringLiteral("Shop")}}, other.get());
    ASSERT_TRUE(waitForMerge(before));
    EXPECT_EQ(shownTitles(), (QStringList{"Bank", "Mail", "Shop"}));

    // Changed: the object keeps its identity and the focus stays on it.
    TPassEntry *mailEntry = shownEntry(mail);
    // The pointer is held across the next merge on purpose: comparing it with the focused entry
    // afterwards shows that the object itself was kept, which comparing ids would not.
    ASSERT_NE(mailEntry, nullptr);
    focusCell(cellOf(mail, pfTitle));
    ASSERT_EQ(form->FocusedEntry(), mailEntry);
    before = merges;
    {
        // The other connection edits its own copy of the entry, so the window's object can get the
        // new title only from the merge.
        TPassEntryList list(other.get(), false);
        list.Load(QString::number(mail));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetFieldByID(pfTitle, QStringLiteral("Mailbox"));
        list.Get(0)->Store(false);
    }
    ASSERT_TRUE(waitForMerge(before));
    EXPECT_EQ(mailEntry->GetFieldByID(pfTitle), QStringLiteral("Mailbox")) << "copied into the same entry";
    EXPECT_EQ(form->FocusedEntry(), mailEntry);
    EXPECT_EQ(shownTitles(), (QStringList{"Bank", "Mailbox", "Shop"}));

    // Deleted alone: its row goes, nothing is rebuilt.
    const int reloadsBefore = reloads;
    before = merges;
    trashEntry(bank, other.get());
    ASSERT_TRUE(waitForMerge(before));
    // Merges and rebuilds are counted by separate signals; the merge counter has risen by now
    // while this one must stand still.
    EXPECT_EQ(reloads, reloadsBefore) << "a deletion alone needs no rebuild";
    EXPECT_EQ(form->EntryNode(bank), nullptr);
    // The entry must leave the loaded list as well as the tree; a row removed alone would leave a
    // stale entry behind.
    EXPECT_EQ(form->Entries().FindItem(bank), nullptr);
    EXPECT_EQ(shownTitles(), (QStringList{"Mailbox", "Shop"}));
    EXPECT_NE(form->EntryNode(shop), nullptr);
    EXPECT_EQ(form->StatusText(), QStringLiteral("2 items"));
}

TEST_F(PasswordsFormTest, ANewFieldDefinitionRebuildsTheColumnsAndKeepsTheSelection)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    const qint64 mail = addEntry({{pfTitle, QStringLiteral("Mail")}, {pfUserName, QStringLiteral("me")}});
    ASSERT_NO_FATAL_FAILURE(open());
    focusCell(cellOf(mail, pfTitle));
    auto other = CloneDBConnection(*db);
    qint32 added = 0;
    {
        TPassEntryList list(other.get(), false);
        // The call gives an index, negative on failure. The field's id is read from it because the
        // window finds its columns by field id.
        const int index = list.Fields().AddField(QStringLiteral("PIN"), 0);
        ASSERT_GE(index, 0);
        added = list.Fields().Get(index)->idField();
        list.Fields().Store(false);
    }
    const int before = merges;
    ASSERT_TRUE(waitForMerge(before));
    // The merge counter says nothing about the header, so the column gets its own wait.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ColumnOfField(added) >= 0; }))
        << "the new field has its column";
    EXPECT_EQ(form->EntriesModel->headerData(form->ColumnOfField(added), Qt::Horizontal, Qt::DisplayRole)
                  .toString(),
              QStringLiteral("PIN"));
    ASSERT_NE(form->FocusedEntry(), nullptr);
    // The check is by id, so it holds whether or not the reload keeps the same entry object.
    EXPECT_EQ(form->FocusedEntry()->idItem(), mail) << "the selection survives the full reload";
    EXPECT_EQ(shownEntry(mail)->GetFieldByID(pfUserName), QStringLiteral("me")) << "values kept by field";
}

TEST_F(PasswordsFormTest, TheSelectionNamesTheFocusedEntryFirstAndDisplayedFollowsTheList)
{
    const qint64 bank = addEntry({{pfTitle, QStringLiteral("Bank")}});
    const qint64 mail = addEntry({{pfTitle, QStringLiteral("Mail")}});
    ASSERT_NO_FATAL_FAILURE(open());
    // The ids are given against the list order. With bank 1 and mail 2, the selection must read
    // "2,1" while the displayed rows read "1,2".
    SelectNodesByIDs(form->PassEntriesVT, {QString::number(mail), QString::number(bank)});
    EXPECT_EQ(form->GetSelection(false), QStringLiteral("%1,%2").arg(mail).arg(bank));
    EXPECT_EQ(form->GetDisplayed(), QStringLiteral("%1,%2").arg(bank).arg(mail)) << "rows in list order";
    // This drops both the selection and the current row, so the only entry left to name is the one
    // remembered on the next line.
    form->PassEntriesVT->selectionModel()->clear();
    form->EntryView().SetSelectedID(bank);
    EXPECT_EQ(form->SelectedEntryIDs(true), QString()) << "nothing selected to edit";
    EXPECT_EQ(form->SelectedEntryIDs(false), QString::number(bank)) << "the remembered entry";
}

TEST_F(PasswordsFormTest, SelectRecordShowsTheEntryOrRemembersItForLater)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    const qint64 mail = addEntry({{pfTitle, QStringLiteral("Mail")}});
    ASSERT_NO_FATAL_FAILURE(open());
    // The filter works at once and ignores case: the titles are read without a wait. It hides
    // Mail, so the record asked for next is not in the list at that moment.
    form->FindCB->setText(QStringLiteral("bank"));
    ASSERT_EQ(shownTitles(), QStringList{"Bank"});
    form->SelectRecord(mail, QString());
    EXPECT_TRUE(form->FindCB->text().isEmpty()) << "the search gives way";
    ASSERT_NE(form->FocusedEntry(), nullptr);
    EXPECT_EQ(form->FocusedEntry()->idItem(), mail);

    // An id that is not listed is kept as the view's remembered entry.
    const qint64 missing = mail + 1000;
    // Mail was stored last, so an id 1000 above it belongs to no entry.
    form->SelectRecord(missing, QString());
    EXPECT_EQ(form->EntryView().SelectedID(), missing);
}

TEST_F(PasswordsFormTest, AnEditInTheListIsUndone)
{
    const qint64 mail = addEntry({{pfTitle, QStringLiteral("Mail")}, {pfUserName, QStringLiteral("me")}});
    ASSERT_NO_FATAL_FAILURE(open());
    const QModelIndex cell = cellOf(mail, pfUserName);
    ASSERT_TRUE(cell.isValid());
    focusCell(cell);
    ASSERT_TRUE(form->PassEntriesVT->EditNode(cell));
    // The open editor holds the keyboard focus, which is how the test gets hold of it. The cast
    // gives null for any other kind of widget.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the user name is edited in a line";
    editor->setText(QStringLiteral("someone"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_FALSE(form->PassEntriesVT->IsEditing());
    {
        // A new list reads the entry from the database, so the check does not depend on the object
        // the window edited.
        TPassEntryList stored(db.get(), false);
        stored.Load(QString::number(mail));
        ASSERT_EQ(stored.Count(), 1);
        EXPECT_EQ(stored.Get(0)->GetFieldByID(pfUserName), QStringLiteral("someone")) << "stored at once";
    }
    ASSERT_NE(PasswordsUndoStack, nullptr);
    ASSERT_TRUE(PasswordsUndoStack->CanUndo());
    // The editor is closed now, so the list is given the focus again before the action is
    // triggered.
    form->PassEntriesVT->setFocus();
    form->Undo->trigger();
    TPassEntryList stored(db.get(), false);
    stored.Load(QString::number(mail));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->GetFieldByID(pfUserName), QStringLiteral("me"));
}

TEST_F(PasswordsFormTest, TheSearchFindsWhatTheListShowsButNeverAPassword)
{
    // The word "hunter2" stands only in the password field, so a search for it that finds anything
    // must have looked into passwords.
    addEntry({{pfTitle, QStringLiteral("Bank")},
              {pfUserName, QStringLiteral("anna")},
              {pfPassword, QStringLiteral("hunter2")}});
    addEntry({{pfTitle, QStringLiteral("Mail")}, {pfUserName, QStringLiteral("anna")}});
    addEntry({{pfTitle, QStringLiteral("Shop")}, {pfUserName, QStringLiteral("bert")}});
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case
    {
        const char *search;
        QStringList titles;
    };
    // The word "anna" is found in the user name and "shop" in the title, so one search spans both
    // columns. Two asterisks find nothing, while an empty text lists everything.
    for (const Case &c : {Case{"anna", {"Bank", "Mail"}}, Case{"anna OR shop", {"Bank", "Mail", "Shop"}},
                          Case{"anna NOT bank", {"Mail"}}, Case{"hunter2", {}}, Case{"**", {}},
                          Case{"", {"Bank", "Mail", "Shop"}}}) {
        SCOPED_TRACE(c.search);
        // One window serves all the cases, so each text replaces the one before. The last case
        // also shows that the full list comes back after an empty result.
        form->FindCB->setText(QString::fromLatin1(c.search));
        EXPECT_EQ(shownTitles(), c.titles);
        EXPECT_EQ(form->EntryCount(), c.titles.size());
    }
}

TEST_F(PasswordsFormTest, TypingOnFindsEntriesThatArrivedOrChangedBetweenTheKeys)
{
    addEntry({{pfTitle, QStringLiteral("Mailbox one")}});
    const qint64 two =
        addEntry({{pfTitle, QStringLiteral("Mailbox two")}, {pfUserName, QStringLiteral("x")}});
    ASSERT_NO_FATAL_FAILURE(open());
    form->FindCB->setText(QStringLiteral("mail"));
    ASSERT_EQ(form->EntryCount(), 2);

    // Another user stores a matching entry; the next key finds it although it typed on.
    auto other = CloneDBConnection(*db);
    const int before = merges;
    addEntry({{pfTitle, QStringLiteral("Mailbox three")}}, other.get());
    ASSERT_TRUE(waitForMerge(before));
    // This text extends "mail". A search that only narrowed its earlier result of two entries
    // would miss the third, which arrived in between.
    form->FindCB->setText(QStringLiteral("mailb"));
    EXPECT_EQ(shownTitles(), (QStringList{"Mailbox one", "Mailbox three", "Mailbox two"}));

    // An entry edited in the list no longer matches: the next key drops it.
    focusCell(cellOf(two, pfTitle));
    ASSERT_TRUE(form->PassEntriesVT->EditNode(cellOf(two, pfTitle)));
    // The title's editor is driven by key events alone, so the test does not depend on its widget
    // class.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Selecting everything first makes "Post" replace the whole title, whatever the editor had
    // selected when it opened.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Post"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_FALSE(form->PassEntriesVT->IsEditing());
    // Both remaining titles still match the longer text. The renamed entry was in the previous
    // result, so it must be tested again and not just carried over.
    form->FindCB->setText(QStringLiteral("mailbo"));
    EXPECT_EQ(shownTitles(), (QStringList{"Mailbox one", "Mailbox three"}));
}

} // namespace
