// The global search window on a real database, driven as a user would: a word typed and Enter,
// the search history, the module choice and the time filter thinning the condition rows, the mail
// body's operators while an IMAP account exists, Delete with and without Shift, a note restored
// into the default tree, and the Replace page's commit.

#include "tests/modules/crossviews/global_search_form_fixture.h"

#include "items/modules/item_containers.h"
#include "items/modules/meeting_notices.h"
#include "tests/items/modules/participant_rows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// Loads the message into a list of its own, so the answer is what the database holds and not what
// the window shows. It returns 0 when no message has the id, which the deletion cases use to mean
// gone.
qint32 gsfFolderOf(TDB &DB, qint64 Message)
{
    TMessageList list(&DB);
    list.Load(QString::number(Message));
    return list.Count() == 1 ? static_cast<TMessage *>(list.Get(0))->idFolder() : 0;
}

TEST_F(GlobalSearchFormTest, AWordTypedAndEnterListsItsItemsOfEveryModule)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(form->InclPrivateCB->isVisible());
    EXPECT_FALSE(form->ResultVT->isVisible()) << "no results before the first search";
    form->SearchForCB->setFocus();
    QTest::keyClicks(form->SearchForCB, QStringLiteral("cat"));
    form->MatchWordCB->setChecked(true);
    QTest::keyClick(form->SearchForCB, Qt::Key_Return);
    // Both conditions are needed: the search may not have begun right after the key press, and
    // then Searching() alone would already be false. The result list is hidden until the first
    // search shows it.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ResultVT->isVisible() && !form->Searching(); }));
    // The note strings is not among them although it contains "concatenate": with whole words
    // asked for, "cat" inside a longer word does not count.
    EXPECT_EQ(listed(), (QSet<qint64>{pets, event, todo, contact, entry, invoice}));
    EXPECT_EQ(form->ResultSB->text(), LangText(8542).arg(6));
    EXPECT_TRUE(form->DetailsBtn->isEnabled()) << "the first result is focused and selected";

    // Enter in the result list searches again; an earlier text moves to the top of the history.
    form->SearchForCB->setEditText(QStringLiteral("news"));
    // This search empties the list, so the return of pets further down can only come from the
    // search started with Enter in the result list.
    ASSERT_TRUE(find());
    EXPECT_EQ(listed(), QSet<qint64>{});
    form->SearchForCB->setEditText(QStringLiteral("cat"));
    form->ResultVT->setFocus();
    QTest::keyClick(form->ResultVT, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Searching() && listed().contains(pets); }));
    QStringList history;
    for (int i = 0; i < form->SearchForCB->count(); ++i)
        history << form->SearchForCB->itemText(i);
    // "cat" was searched, then "news", then "cat" again. The repeated text moves up and is not
    // entered twice, which leaves two entries.
    EXPECT_EQ(history, (QStringList{"cat", "news"}));
}

TEST_F(GlobalSearchFormTest, TheModuleChoiceAndTheTimeFilterRemoveRowsTheyRuleOut)
{
    ASSERT_NO_FATAL_FAILURE(open());
    form->SearchPC->setCurrentWidget(form->AdvancedTS);
    // Starts each case from scratch: the module choice goes back to its first entry and the query
    // is reset, so rows removed by the case before cannot affect the next one. The first field
    // goes into the row that a reset leaves, and each further field gets a new row at position 1,
    // 2 and so on. Fields must not be empty.
    const auto rowsWith = [&](std::initializer_list<int> Fields) {
        form->ModulesCB->setCurrentIndex(0);
        form->ResetQuery();
        TSearchConditionRow *row = form->Rows().front();
        form->FieldsMIClick(row, *Fields.begin(), QStringLiteral("first"));
        int at = 1;
        for (auto it = Fields.begin() + 1; it != Fields.end(); ++it, ++at)
            form->FieldsMIClick(form->AddConditionRow(at), *it, QStringLiteral("more"));
    };
    const auto fields = [&] {
        QList<int> out;
        for (TSearchConditionRow *row : form->Rows())
            out << row->Field();
        return out;
    };
    struct Case
    {
        int Module;
        QList<int> Left;
    };
    // From the rows 206, 306 and 1002, module 1 drops 306 and module 2 drops both 206 and 306. The
    // shared field 1002 fits every module and stays, and 0 rules nothing out.
    const Case cases[] = {{1, {206, 1002}}, {2, {1002}}, {0, {206, 306, 1002}}};
    for (const Case &c : cases) {
        rowsWith({206, 306, 1002});
        // The numbers in the cases are the data of the entries, not their positions, hence the
        // lookup with findData().
        form->ModulesCB->setCurrentIndex(form->ModulesCB->findData(c.Module));
        EXPECT_EQ(fields(), c.Left) << "module " << c.Module;
    }
    // Both rows are ruled out here, but the query never ends up without a row: one remains with
    // field 0, which means no field is chosen.
    rowsWith({1003, 1003});
    form->TimeCB->setChecked(true);
    EXPECT_EQ(fields(), QList<int>{0}) << "rows on the filtered date go, an empty one is left";
    rowsWith({1003, 1008});
    // With the second date chosen, the row on 1008 goes and the one on 1003 stays, the reverse of
    // the check above. The filter rules out only the date it works on itself.
    form->TimeFieldCB->setCurrentIndex(1);
    form->TimeCB->setChecked(true);
    EXPECT_EQ(fields(), QList<int>{1003});
}

TEST_F(GlobalSearchFormTest, TheMailBodyOffersOnlyTheContainOperatorsWhileAnIMAPAccountExists)
{
    ASSERT_NO_FATAL_FAILURE(open());
    for (const int protocol : {0, 1}) {
        // The protocol is changed in the database while the window stays open, so the operators
        // must follow the accounts as they are when the field is picked. With 1 the row offers two
        // operators and starts on 0, with 0 it offers four and starts on 2.
        execSQL(QStringLiteral("update MailAccountView set InProtocol=%1 where idAccount=%2")
                    .arg(protocol)
                    .arg(work));
        form->ResetQuery();
        TSearchConditionRow *row = form->Rows().front();
        form->FieldsMIClick(row, 799, QStringLiteral("body"));
        ASSERT_NE(row->Cond, nullptr);
        EXPECT_EQ(row->Cond->count(), protocol == 1 ? 2 : 4) << protocol;
        EXPECT_EQ(row->Row().Operator, protocol == 1 ? 0 : 2) << "contains by default";
    }
}

TEST_F(GlobalSearchFormTest, DeleteMovesMailToDeletedItemsUnlessShiftOrNoSuchFolder)
{
    TMailAccountList accounts(db.get());
    accounts.LoadAll();
    const qint32 homeTrash = accounts.FindAccount(home)->GetSpecialFolders(mftDeletedItems);
    const qint32 workInbox = accounts.FindAccount(work)->GetSpecialFolders(mftInbox);
    // Takes the Deleted Items folder away from the Work account only, so that the same command has
    // a target for mail of the Home account and none for mail of Work.
    execSQL(QStringLiteral("update MailAccountView set DelFolder=0 where idAccount=%1").arg(work));
    ASSERT_NO_FATAL_FAILURE(open());
    form->ModulesCB->setCurrentIndex(form->ModulesCB->findData(5));
    form->SearchInCB->setCurrentIndex(1);
    struct Case
    {
        const char *Name;
        qint64 Message;
        bool ToTrash;
        qint32 Folder; // 0: gone from the database
        bool Listed;
    };
    // Read with the loop below: catMail ends in Home's Deleted Items, invoice leaves the database,
    // and workMail stays in its inbox and in the list although the question was answered with Yes.
    const Case cases[] = {
        {"to the trash", catMail, true, homeTrash, false},
        {"for good with Shift", invoice, false, 0, false},
        {"no Deleted Items folder: stays", workMail, true, workInbox, true},
    };
    for (const Case &c : cases) {
        // The empty text together with the mail module lists mail without regard to its words, so
        // each case finds its message again after the deletions before it.
        form->SearchForCB->setEditText(QString());
        ASSERT_TRUE(find());
        ASSERT_TRUE(listed().contains(c.Message)) << c.Name;
        select({c.Message});
        // The question is modal and blocks DeleteMIClick() until it is answered, so the command
        // runs inside answering(), whose timer presses the button. Exactly one question is
        // expected, even when nothing can be moved.
        const QStringList boxes = answering(QMessageBox::Yes, [&] { form->DeleteMIClick(c.ToTrash); });
        EXPECT_EQ(boxes, QStringList{LangText(8501)}) << c.Name;
        EXPECT_EQ(gsfFolderOf(*db, c.Message), c.Folder) << c.Name;
        EXPECT_EQ(listed().contains(c.Message), c.Listed) << c.Name;
    }
    // Declining the question deletes nothing.
    select({workMail});
    // workMail is still there because its own case could not move it. False asks for deletion for
    // good, so its unchanged folder shows that No stops even that.
    answering(QMessageBox::No, [&] { form->DeleteMIClick(false); });
    EXPECT_EQ(gsfFolderOf(*db, workMail), workInbox);
}

TEST_F(GlobalSearchFormTest, WithDeletedItemsAskedForWhatGoesToTheTrashStaysListedAsDeleted)
{
    ASSERT_NO_FATAL_FAILURE(open());
    form->InclDeletedCB->setChecked(true);
    form->SearchForCB->setEditText(QStringLiteral("cat"));
    form->MatchWordCB->setChecked(true);
    ASSERT_TRUE(find());
    ASSERT_TRUE(listed().contains(pets));
    ASSERT_TRUE(listed().contains(invoice));
    // A note and a message are deleted together, to show that one question covers a mixed
    // selection.
    select({pets, invoice});
    ASSERT_EQ(form->SelectedItems().size(), 2u);
    EXPECT_EQ(answering(QMessageBox::Yes, [&] { form->DeleteMIClick(true); }), QStringList{LangText(8501)});
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Searching(); }));
    TMailAccountList accounts(db.get());
    accounts.LoadAll();
    EXPECT_EQ(gsfFolderOf(*db, invoice), accounts.FindAccount(home)->GetSpecialFolders(mftDeletedItems));
    for (const qint64 id : {pets, invoice}) {
        // The items are fetched from the window anew after the wait, as pointers taken before the
        // deletion may no longer be the listed ones.
        const std::vector<TQRVLItem *> items = form->ResultItems();
        const auto it =
            std::find_if(items.begin(), items.end(), [&](TQRVLItem *Item) { return Item->idItem() == id; });
        ASSERT_NE(it, items.end()) << id << " still listed";
        EXPECT_TRUE(form->IsDeletedResult(**it)) << id << " marked deleted";
    }
    // A plain note list loads live notes only, so a count of 0 means that the note is in the trash
    // while the window still lists it.
    TNoteList live(db.get());
    live.Load(QString::number(pets));
    EXPECT_EQ(live.Count(), 0) << "the note left the live notes";

    // Without the check box, trashed items leave the list.
    form->InclDeletedCB->setChecked(false);
    ASSERT_TRUE(find());
    ASSERT_TRUE(listed().contains(event));
    select({event});
    answering(QMessageBox::Yes, [&] { form->DeleteMIClick(true); });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Searching(); }));
    EXPECT_FALSE(listed().contains(event));
}

TEST_F(GlobalSearchFormTest, DeletingAMeetingTellsItsInviteesFirst)
{
    {
        TTaskList events(db.get(), false);
        events.Load(QString::number(event));
        ASSERT_EQ(events.Count(), 1);
        auto *meeting = static_cast<TTask *>(events.Get(0));
        AddTestParticipant(*meeting, QStringLiteral("Ann"), QStringLiteral("ann@example.org"), tpsAccepted,
                           true);
        meeting->Store(false);
    }
    QStringList cancelled;
    // The hooks stand in for the mail program and the user: the program counts as online and able
    // to send, the question is answered with yes, and the mail is recorded instead of sent.
    TMeetingNoticeHooks hooks;
    hooks.WorkOffline = [] { return false; };
    hooks.CanSendMail = [] { return true; };
    hooks.AskYesNoCheck = [](const QString &, bool &) { return true; };
    hooks.MailCalendarItems = [&](const QString &IDs, const QString &Recipients, bool Cancel,
                                  const TParticipantList *, bool, bool) {
        // Each cancellation adds two strings, the item ids and the recipients, so a size of 2
        // below means one call.
        if (Cancel)
            cancelled << IDs << Recipients;
    };
    SetMeetingNoticeHooks(hooks);
    ASSERT_NO_FATAL_FAILURE(open());
    form->ModulesCB->setCurrentIndex(form->ModulesCB->findData(1));
    form->SearchForCB->setEditText(QStringLiteral("vet"));
    ASSERT_TRUE(find());
    ASSERT_EQ(listed(), QSet<qint64>{event});
    select({event});
    answering(QMessageBox::Yes, [&] { form->DeleteMIClick(true); });
    // The hooks hold a reference to the local list cancelled, so they must be gone before the test
    // returns. They are cleared ahead of the ASSERT because a failure there returns at once.
    SetMeetingNoticeHooks({});
    ASSERT_EQ(cancelled.size(), 2) << "one cancellation";
    EXPECT_EQ(cancelled.front(), QString::number(event));
    EXPECT_TRUE(cancelled.back().contains(QStringLiteral("ann@example.org")));
    EXPECT_EQ(listed(), QSet<qint64>{});
}

TEST_F(GlobalSearchFormTest, ReplacingInAMeetingSendsTheUpdateWhenTheUserSaysSo)
{
    {
        TTaskList events(db.get(), false);
        events.Load(QString::number(event));
        ASSERT_EQ(events.Count(), 1);
        auto *meeting = static_cast<TTask *>(events.Get(0));
        AddTestParticipant(*meeting, QStringLiteral("Ann"), QStringLiteral("ann@example.org"), tpsNeedsAction,
                           false);
        meeting->Store(false);
    }
    // The passes build on each other. The description "bring the cat" becomes "bring the dog" in
    // the first, where the user declines the mail, and "take the dog" in the second, where the
    // mail goes out. Declining the update must not hold back the replacement itself.
    for (const bool yes : {false, true}) {
        QStringList mailed;
        TMeetingNoticeHooks hooks;
        hooks.WorkOffline = [] { return false; };
        hooks.CanSendMail = [] { return true; };
        hooks.AskYesNoCheck = [&](const QString &, bool &) { return yes; };
        hooks.MailCalendarItems = [&](const QString &IDs, const QString &Recipients, bool Cancel,
                                      const TParticipantList *, bool, bool) {
            if (!Cancel)
                mailed << IDs << Recipients;
        };
        SetMeetingNoticeHooks(hooks);
        ASSERT_NO_FATAL_FAILURE(open());
        form->SearchPC->setCurrentWidget(form->ReplaceTS);
        form->ModulesCB->setCurrentIndex(form->ModulesCB->findData(1));
        form->SearchForCB->setEditText(yes ? QStringLiteral("bring") : QStringLiteral("cat"));
        form->SearchInCB->setCurrentIndex(2);
        form->ReplaceToCB->setEditText(yes ? QStringLiteral("take") : QStringLiteral("dog"));
        ASSERT_TRUE(find(true));
        ASSERT_EQ(listed(), QSet<qint64>{event}) << yes;
        // The result counts changed items, not replaced words, and it is 1 whether or not the
        // invitees are told.
        EXPECT_EQ(form->CommitChangesBtnClick(false, false), 1) << yes;
        // The hooks refer to variables of this pass, so they are cleared before it ends. Closing
        // the window gives the next pass a fresh one.
        SetMeetingNoticeHooks({});
        CloseGlobalSearch();
        if (yes) {
            ASSERT_EQ(mailed.size(), 2);
            EXPECT_EQ(mailed.front(), QString::number(event));
            EXPECT_TRUE(mailed.back().contains(QStringLiteral("ann@example.org")));
        } else {
            EXPECT_TRUE(mailed.isEmpty());
        }
    }
    TTaskList events(db.get(), false);
    events.Load(QString::number(event));
    auto *stored = static_cast<TTask *>(events.Get(0));
    EXPECT_EQ(stored->Text(), QStringLiteral("take the dog")) << "both replacements stored";
    EXPECT_TRUE(stored->Participants().Items(0)->InviteSent()) << "marked as invited once told";
}

TEST_F(GlobalSearchFormTest, ATrashedNoteWhoseTreeIsGoneIsRestoredIntoTheDefaultTree)
{
    TNoteList notes(db.get());
    notes.Load(QString::number(strings));
    // The tree id is read before the note is deleted, since it is needed to remove the tree and
    // the list's note is not to be used afterwards.
    const qint32 tree = static_cast<TNote *>(notes.Get(0))->idTree();
    notes.DeleteItem(strings, true, false);
    // With its tree gone, the trashed note has no place to return to, which forces the restore to
    // choose another one.
    execSQL(QStringLiteral("delete from NoteTreeEditView where idNoteTree=%1").arg(tree));
    ASSERT_NO_FATAL_FAILURE(open());
    form->ModulesCB->setCurrentIndex(form->ModulesCB->findData(3));
    form->InclDeletedCB->setChecked(true);
    form->SearchForCB->setEditText(QStringLiteral("concatenate"));
    ASSERT_TRUE(find());
    ASSERT_EQ(listed(), QSet<qint64>{strings});
    // This pointer is used only up to the restore. The window may load its results again then, so
    // the last check asks ResultItems() once more.
    TQRVLItem *found = form->ResultItems().front();
    EXPECT_TRUE(form->IsDeletedResult(*found));
    select({strings});
    form->RestoreMIClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Searching(); }));
    TNoteList live(db.get());
    live.Load(QString::number(strings));
    ASSERT_EQ(live.Count(), 1) << "the note lives again";
    // The default tree is looked up after the restore, and the same id must come back that the
    // restored note already carries.
    EXPECT_EQ(static_cast<TNote *>(live.Get(0))->idTree(), EnsureDefaultNoteTree(db.get(), 0, false));
    ASSERT_EQ(listed(), QSet<qint64>{strings});
    EXPECT_FALSE(form->IsDeletedResult(*form->ResultItems().front())) << "listed as it lives now";
}

TEST_F(GlobalSearchFormTest, TheReplacePageReplacesInTheNamedFieldsAndCountsChangedItems)
{
    ASSERT_NO_FATAL_FAILURE(open());
    form->SearchPC->setCurrentWidget(form->ReplaceTS);
    EXPECT_FALSE(form->FindBtn->isVisible()) << "the Replace page's buttons take Find's place";
    EXPECT_TRUE(form->ReplaceAllBtn->isVisible());
    EXPECT_EQ(form->SearchInCB->count(), 3);
    form->SearchForCB->setEditText(QString());
    EXPECT_FALSE(form->ReplaceBtn->isEnabled()) << "no text, nothing to replace";
    form->SearchForCB->setEditText(QStringLiteral("cat"));
    form->SearchInCB->setCurrentIndex(2);
    form->MatchWordCB->setChecked(true);
    form->ReplaceToCB->setEditText(QStringLiteral("dog"));
    ASSERT_TRUE(find(true));
    // The to-do that Find lists for the same whole word is absent with this choice of fields.
    EXPECT_EQ(listed(), (QSet<qint64>{pets, event, contact, entry, invoice}));
    QStringList boxes;
    int count = 0;
    boxes = answering(QMessageBox::Yes, [&] { count = form->CommitChangesBtnClick(false); });
    // Listed and changed are different things: five items match, but only two have text that can
    // be replaced, and the count follows the latter.
    EXPECT_EQ(count, 2) << "the note's page and the event's description; the others hold no replaceable text";
    // Two boxes appear during the commit, and the last one reports the same number that the call
    // returns.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.back(), LangText(8565).arg(2));
    // Committed items are not committed twice.
    EXPECT_EQ(form->CommitChangesBtnClick(false, false), 0);

    TNoteList notes(db.get());
    notes.Load(QString::number(pets));
    auto *note = static_cast<TNote *>(notes.Get(0));
    // The pages of a note are not there after Load() alone. They are loaded here before the second
    // one, index 1, is read.
    note->LoadTabs(false);
    EXPECT_EQ(note->Tabs().Items(1)->Text(), QStringLiteral("The dog sat."));
    TTaskList events(db.get(), false);
    events.Load(QString::number(event));
    EXPECT_EQ(static_cast<TTask *>(events.Get(0))->Text(), QStringLiteral("bring the dog"));
}

} // namespace
