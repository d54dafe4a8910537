// The References tab on a real database: a contact linked every way, a series under its head, the
// trash tab, a switched-off module, Add through the link picker (an existing link adds nothing),
// Create linking what the editor stored, the reload that replaces lists under a pausing fill, a
// message both linked and found by address, a found message the list cannot load, a message whose
// account keeps no deleted items, and the tabs narrow and wide with the current one marked.

#include "tests/modules/crossviews/links_frame_fixture.h"

#include "items/modules/contact_field_ids.h"
#include "modules/crossviews/core/links_frame_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/core/database_params.h"
#include "items/core/item_rows_by_id.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/crossviews/link_picker_services.h"
#include "modules/crossviews/links_frame_tabs.h"
#include "ui/common/last_edited_item_link.h"

#include <QDeadlineTimer>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QStyle>

namespace {

// Stores links between items, binds a TLinksFrame to a contact or note and compares its tabs,
// rows, counts and link kinds with what was stored. Filling goes on through the event loop, so
// after a tab change, reload or command the tests wait with waitFilled before they read rows.
// Dialogs are modal: run starts the command, answers its message boxes and hands the link picker
// to lftPick, which chooses one item. The fixture's contactItem and noteItem each keep a single
// list, and the next call replaces it.
void lftClickLookIn(TSelLinksDialog &Dialog, TTreeNode *Node)
{
    ASSERT_NE(Node, nullptr);
    const QRect rect = Dialog.LookInVT->visualRect(Dialog.LookInModel()->indexOf(Node));
    QTest::mouseClick(Dialog.LookInVT->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// In the picker: the module's node, then the item's row, then OK.
void lftPick(TSelLinksDialog &Dialog, int Module, qint64 ID)
{
    ASSERT_NO_FATAL_FAILURE(lftClickLookIn(Dialog, Dialog.ModuleNode(Module)));
    // All three conditions must hold together: the right module is shown, its fill has ended, and
    // the row exists. Without the row there would be no rectangle to click below.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return Dialog.ItemsVT->CurrentModule() == Module && !Dialog.Busy() && Dialog.FindItemNode(ID);
    }));
    const QRect rect = Dialog.ItemsVT->visualRect(Dialog.ItemsVT->Model().indexOf(Dialog.FindItemNode(ID)));
    QTest::mouseClick(Dialog.ItemsVT->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // A click on a disabled button does nothing, and run would then quietly cancel the picker, so
    // the failure is caught here.
    ASSERT_TRUE(Dialog.OKBtn->isEnabled());
    QTest::mouseClick(Dialog.OKBtn, Qt::LeftButton);
}

// Param is bound to the query's :P0. The result is the first field as a number, so it also serves
// to read a folder id, not just counts.
qint64 lftCount(TDB &DB, const QString &SQL, qint64 Param)
{
    return DB.ReadFieldAsInt64(SQL, Param);
}

// The three items reach the contact by three routes: its own link, a link stored with the password
// entry, and an assignment of the to-do.
TEST_F(LinksFrameTest, AContactListsEveryKindOfLinkWithItsKindAndCounts)
{
    linkFrom(cmContacts, contact, itNote, note);          // its own link
    linkFrom(cmPasswords, passEntry, itContact, contact); // a link held by another item
    StoreTaskAssignees(*db, todo, {QString::number(contact)}, false);
    TLinksFrame &frame = bind(&contactItem(contact));

    // The to-do is expected with kind 0 because it is there through its assignee and no link is
    // stored in either direction.
    const struct
    {
        qint64 ID;
        int Module, Kind;
    } want[] = {{note, cmNotes, lkOwnLink}, {passEntry, cmPasswords, lkBackLink}, {todo, cmToDos, 0}};
    for (const auto &w : want) {
        EXPECT_NE(frame.FindItemNode(w.ID), nullptr) << w.ID;
        EXPECT_EQ(frame.LinkKind(w.ID), w.Kind) << w.ID;
        EXPECT_EQ(frame.Count(w.Module), 1) << w.Module;
        EXPECT_TRUE(
            frame.QRVLTabControl->tabText(frame.TabOfModule(w.Module)).endsWith(QStringLiteral("(1)")));
    }
    // Module 0 is the All tab, so its count is the sum of the three modules with one item each.
    EXPECT_EQ(frame.Count(0), 3);
    EXPECT_EQ(frame.Count(cmEvents), 0);
    EXPECT_EQ(rowIDs(frame).size(), 3);
    // A module tab lists its own items only.
    ASSERT_NO_FATAL_FAILURE(showTab(frame, cmNotes));
    EXPECT_EQ(rowIDs(frame), QList<qint64>{note});
    // The filter keeps the items whose text holds it.
    ASSERT_NO_FATAL_FAILURE(showTab(frame, 0));
    // Setting the text starts a new fill by itself; the title or text of just one of the three
    // items holds this word.
    frame.FindEd->setText(QStringLiteral("recipes"));
    ASSERT_TRUE(waitFilled(frame));
    EXPECT_EQ(rowIDs(frame), QList<qint64>{note});
}

// The note links to the head alone, so the tab counts one item although the tree shows more rows
// under it.
TEST_F(LinksFrameTest, ALinkedSeriesHeadCarriesItsOccurrencesButNotTheMovedOne)
{
    linkFrom(cmNotes, rosesNote, itTask, series.first());
    TLinksFrame &frame = bind(&noteItem(rosesNote));
    ASSERT_NO_FATAL_FAILURE(showTab(frame, cmEvents));
    EXPECT_EQ(frame.Count(cmEvents), 1);
    ASSERT_EQ(rowIDs(frame), QList<qint64>{series.first()});
    // The occurrences are read as children of the head's node. Both lists are sorted before the
    // comparison, since the order of the children is not what is checked here.
    QList<qint64> children = rowIDs(frame, frame.FindItemNode(series.first()));
    std::sort(children.begin(), children.end());
    QList<qint64> want{series[1], series[2]};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(children, want);
}

// The to-do is trashed before the frame is bound, with its link still stored. The same two links
// must therefore give different rows: the note in the All tab, the to-do in the trash tab.
TEST_F(LinksFrameTest, TheTrashTabListsOnlyTrashedLinkedItems)
{
    linkFrom(cmContacts, contact, itNote, note);
    linkFrom(cmContacts, contact, itToDo, todo);
    {
        TToDoList list(db.get(), false);
        list.Load(QString::number(todo));
        list.DeleteItem(list.Get(0), true, false);
    }
    TLinksFrame &frame = bind(&contactItem(contact));
    EXPECT_EQ(rowIDs(frame), QList<qint64>{note});
    EXPECT_EQ(frame.Count(cmToDos), 0);
    ASSERT_NO_FATAL_FAILURE(showTab(frame, LinksTrashModule));
    EXPECT_TRUE(frame.TrashMode());
    EXPECT_EQ(rowIDs(frame), QList<qint64>{todo});
    EXPECT_EQ(frame.Count(LinksTrashModule), 1);
    // Going back to the All tab must leave trash mode again and not keep the trashed row.
    ASSERT_NO_FATAL_FAILURE(showTab(frame, 0));
    EXPECT_FALSE(frame.TrashMode());
    EXPECT_EQ(rowIDs(frame), QList<qint64>{note});
}

// The password entry really links to the contact, so its missing row can come only from the
// switch. The switch is set before bind, as the frame builds its tabs from it.
TEST_F(LinksFrameTest, ASwitchedOffModuleHasNoTabAndNoRows)
{
    linkFrom(cmPasswords, passEntry, itContact, contact);
    linkFrom(cmContacts, contact, itNote, note);
    ModuleEnabled[size_t(cmPasswords)] = false;
    TLinksFrame &frame = bind(&contactItem(contact));
    // TabOfModule gives -1 for a module without a tab, which is why the fixture's showTab checks
    // for 0 or more before it uses the index.
    EXPECT_EQ(frame.TabOfModule(cmPasswords), -1);
    EXPECT_GE(frame.TabOfModule(cmNotes), 0);
    EXPECT_EQ(frame.FindItemNode(passEntry), nullptr);
    EXPECT_EQ(rowIDs(frame), QList<qint64>{note});
}

TEST_F(LinksFrameTest, AddOfALinkTheItemHasAddsNothingAndANewOneIsStored)
{
    linkFrom(cmContacts, contact, itNote, note);
    TQRVLItem &anna = contactItem(contact);
    TLinksFrame &frame = bind(&anna);
    // The picked note is already linked, so the picker closes with OK and the count stays 1. The
    // second pick is new and brings it to 2.
    run([&] { frame.AddBtnClick(); }, QMessageBox::Ok,
        [&](TSelLinksDialog &d) { lftPick(d, cmNotes, note); });
    ASSERT_TRUE(waitFilled(frame));
    EXPECT_EQ(anna.NonTextLinks().Count(), 1);
    run([&] { frame.AddBtnClick(); }, QMessageBox::Ok,
        [&](TSelLinksDialog &d) { lftPick(d, cmToDos, todo); });
    ASSERT_TRUE(waitFilled(frame));
    EXPECT_EQ(anna.NonTextLinks().Count(), 2);
    EXPECT_EQ(frame.LinkKind(todo), lkOwnLink);
    // Stored at once: a fresh copy has both.
    TQRVLItem &stored = contactItem(contact);
    stored.NonTextLinks().Load();
    EXPECT_EQ(stored.NonTextLinks().Count(), 2);
}

TEST_F(LinksFrameTest, CreateLinksWhatTheEditorStoredAndNothingOnCancel)
{
    TQRVLItem &anna = contactItem(contact);
    TLinksFrame &frame = bind(&anna);
    int askedType = -1;
    bool confirm = false;
    MainWindowServices().EditItemModal = [&](qint64 ID, int ItemType, bool, const QString &) {
        // An id of 0 asks the editor for a new item.
        EXPECT_EQ(ID, 0);
        askedType = ItemType;
        LastEditedItemLink() = urlOf(itContact, carl);
        return confirm;
    };
    frame.NewItemClick(itContact);
    EXPECT_EQ(askedType, int(itContact));
    EXPECT_EQ(anna.NonTextLinks().Count(), 0);
    confirm = true;
    frame.NewItemClick(itContact);
    ASSERT_TRUE(waitFilled(frame));
    EXPECT_EQ(anna.NonTextLinks().Count(), 1);
    EXPECT_EQ(rowIDs(frame), QList<qint64>{carl});
    EXPECT_EQ(frame.Count(cmContacts), 1);
}

// One link is stored with the contact and the other with the password entry. The same command has
// to remove both, the second from an item the frame is not bound to.
TEST_F(LinksFrameTest, RemoveLinkTakesItFromWhicheverItemHoldsIt)
{
    linkFrom(cmContacts, contact, itNote, note);
    linkFrom(cmPasswords, passEntry, itContact, contact);
    TLinksFrame &frame = bind(&contactItem(contact));
    ASSERT_NO_FATAL_FAILURE(selectRow(frame, note));
    frame.DeleteLinkMIClick();
    ASSERT_TRUE(waitFilled(frame));
    EXPECT_EQ(rowIDs(frame), QList<qint64>{passEntry});
    ASSERT_NO_FATAL_FAILURE(selectRow(frame, passEntry));
    frame.DeleteLinkMIClick();
    ASSERT_TRUE(waitFilled(frame));
    EXPECT_TRUE(rowIDs(frame).isEmpty());
    // An empty list alone would not show where the link was deleted, so the password entry's
    // stored links are counted as well.
    EXPECT_EQ(
        lftCount(*db, QStringLiteral("select count(*) from Links where NonText=1 and idItem=:P0"), passEntry),
        0);
}

TEST_F(LinksFrameTest, AMessageOfAnAccountWithoutDeletedItemsStaysUnlessDeletedForGood)
{
    linkFrom(cmContacts, contact, itMessage, message);
    // With no folder for deleted items, an ordinary delete has nowhere to move the message.
    execSQL(QStringLiteral("update MailAccountView set DelFolder=null"));
    // The folder is remembered before the delete, so that the message can be shown to have stayed
    // where it was.
    const qint64 folder =
        lftCount(*db, QStringLiteral("select idFolder from MessageView where idMessage=:P0"), message);
    TLinksFrame &frame = bind(&contactItem(contact));
    ASSERT_NO_FATAL_FAILURE(selectRow(frame, message));
    run([&] { frame.DeleteMIClick(false); });
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], LangText(8501));
    // The text is a pattern with its placeholders filled in, so just the part before the first
    // percent sign can be compared.
    EXPECT_TRUE(boxes[1].startsWith(LangText(8588).section(u'%', 0, 0))) << boxes[1].toStdString();
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("Invoice")));
    EXPECT_EQ(lftCount(*db, QStringLiteral("select idFolder from MessageView where idMessage=:P0"), message),
              folder);
    ASSERT_TRUE(waitFilled(frame));
    ASSERT_NE(frame.FindItemNode(message), nullptr);

    // The list was filled again after the first attempt, so the row is selected anew. The boxes
    // are cleared because run appends to them.
    ASSERT_NO_FATAL_FAILURE(selectRow(frame, message));
    boxes.clear();
    // Deleting for good needs no folder, so the one question is the only box, and the message's
    // record is gone afterwards.
    run([&] { frame.DeleteMIClick(true); });
    EXPECT_EQ(boxes, QStringList{LangText(8501)});
    EXPECT_EQ(lftCount(*db, QStringLiteral("select count(*) from MessageView where idMessage=:P0"), message),
              0);
    ASSERT_TRUE(waitFilled(frame));
    EXPECT_EQ(frame.FindItemNode(message), nullptr);
}

// The same command runs twice on the same note, first answered with No and then with run's default
// Yes, so the answer is the only difference between keeping and trashing it.
TEST_F(LinksFrameTest, NoAtTheQuestionDeletesNothing)
{
    linkFrom(cmContacts, contact, itNote, note);
    TLinksFrame &frame = bind(&contactItem(contact));
    ASSERT_NO_FATAL_FAILURE(selectRow(frame, note));
    run([&] { frame.DeleteMIClick(false); }, QMessageBox::No);
    EXPECT_EQ(boxes, QStringList{LangText(8501)});
    EXPECT_FALSE(ItemIsInTrash(*db, note));
    ASSERT_NO_FATAL_FAILURE(selectRow(frame, note));
    run([&] { frame.DeleteMIClick(false); });
    EXPECT_TRUE(ItemIsInTrash(*db, note));
    ASSERT_TRUE(waitFilled(frame));
    EXPECT_TRUE(rowIDs(frame).isEmpty());
}

TEST_F(LinksFrameTest, AReloadDuringAPausingFillClearsTheRowsBeforeReplacingTheLists)
{
    QSet<qint64> linked;
    {
        TContactList list(db.get(), false, false, false);
        // The number has to be large enough for the fill to need more than one slice; with a few
        // rows it would end before the reload could interrupt it.
        for (int i = 0; i < 320; ++i) {
            TContact *c = list.AddNew();
            c->SetFieldByID(ContactField::FirstName, QStringLiteral("Guest %1").arg(i));
            // The id is taken before Store, so AddNew has already given the contact its id, and
            // the links below can be built from the set alone.
            linked.insert(c->idItem());
        }
        list.Store(false);
    }
    TQRVLItem &roses = noteItem(rosesNote);
    for (qint64 id : linked)
        roses.NonTextLinks().AddNew()->SetLink(urlOf(itContact, id));
    roses.Store(false);

    // The frame is made by hand because bind waits until the fill has ended, and this test needs
    // it halfway.
    auto frame = std::make_unique<TLinksFrame>(*db);
    frame->resize(820, 460);
    frame->show();
    // The pause length is static and so shared by all frames. It is put back right after Load,
    // which keeps the change to the first slice of this fill.
    const int pause = TLinksFrame::FillPauseMs;
    TLinksFrame::FillPauseMs = 0;
    frame->Load(&roses, QString(), true, false);
    TLinksFrame::FillPauseMs = pause;
    ASSERT_TRUE(frame->Busy()) << "the fill pauses after its first slice";
    ASSERT_GT(rowIDs(*frame).size(), 0);
    // No event loop has run since Load, so the rest of the fill is still pending here.
    // LoadReferences must leave the tree empty by itself, and the rows come back with FillList.
    frame->LoadReferences(false, false);
    EXPECT_TRUE(rowIDs(*frame).isEmpty());
    frame->FillList();
    ASSERT_TRUE(waitFilled(*frame));
    const QList<qint64> rows = rowIDs(*frame);
    // The sets show that no contact is missing or foreign; the sizes show that none was listed
    // twice, for example by slices of both fills.
    EXPECT_EQ(QSet<qint64>(rows.begin(), rows.end()), linked);
    EXPECT_EQ(rows.size(), linked.size());
}

TEST_F(LinksFrameTest, AMessageBothLinkedAndFoundByAddressShowsOnce)
{
    linkFrom(cmContacts, contact, itMessage, message);
    TLinksFrame &frame = bind(&contactItem(contact), QStringLiteral("p@example.org"), true);
    // The search is awaited before the fill, because its report can start another fill. Only then
    // are both sources of the message in the list.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !frame.Searching(); }));
    ASSERT_TRUE(waitFilled(frame));
    ASSERT_NO_FATAL_FAILURE(showTab(frame, cmMail));
    EXPECT_EQ(rowIDs(frame), QList<qint64>{message});
    EXPECT_EQ(frame.Count(cmMail), 1);
}

TEST_F(LinksFrameTest, TheMailCountBeforeTheSearchReportsCountsEachMessageOnce)
{
    // Without the search the count is what the frame works out before any report.
    const struct
    {
        const char *Addresses;
        bool Linked;
        int Count;
    } cases[] = {
        {"p@example.org", true, 1},      // linked and found by address
        {"p@example.org", false, 1},     // found only
        {"nobody@example.org", true, 1}, // linked only
        {"nobody@example.org", false, 0},
    };
    // The four cases cross linked with found. The first is the telling one: adding the two sources
    // would give 2, and the expected count is 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Addresses) + (c.Linked ? " linked" : ""));
        // The stored link of the pass before would otherwise still be there; the last case expects
        // 0.
        execSQL(QStringLiteral("delete from Links where NonText=1"));
        if (c.Linked)
            linkFrom(cmContacts, contact, itMessage, message);
        TLinksFrame &frame = bind(&contactItem(contact), QString::fromLatin1(c.Addresses), false);
        EXPECT_EQ(frame.Count(cmMail), c.Count);
        // Nothing but the message is linked, so the All tab has the same count as the mail tab.
        EXPECT_EQ(frame.Count(0), c.Count);
    }
}

TEST_F(LinksFrameTest, ALinkedNoteIsABackLinkInTheContactsOwnFrame)
{
    {
        TQRVLItem &roses = noteItem(rosesNote);
        roses.SetTags(QStringLiteral("garden"));
        roses.Store(false);
    }
    TLinksFrame &frame = bind(&noteItem(rosesNote));
    ASSERT_TRUE(frame.AddBtn->isEnabled());
    run([&] { QTest::mouseClick(frame.AddBtn, Qt::LeftButton); }, QMessageBox::Ok,
        [&](TSelLinksDialog &d) { lftPick(d, cmContacts, carl); });
    ASSERT_TRUE(waitFilled(frame));
    EXPECT_EQ(frame.Count(cmContacts), 1);
    EXPECT_TRUE(frame.QRVLTabControl->tabText(frame.TabOfModule(cmContacts)).endsWith(QStringLiteral("(1)")));

    // The link is stored with the note and nothing with carl, so his frame can show the note only
    // by finding the link from the other side.
    TLinksFrame &carls = bind(&contactItem(carl));
    ASSERT_NE(carls.FindItemNode(rosesNote), nullptr);
    EXPECT_EQ(carls.LinkKind(rosesNote), lkBackLink);
}

TEST_F(LinksFrameTest, TheNotesTabListsEachLinkedNoteOnceAndOnlyThose)
{
    qint64 twice = 0, longerID = 0, ownLink = 0, trashed = 0, withPage = 0, page = 0;
    {
        TNoteList list(db.get());
        // Walking over the addresses lets one loop create the five notes and fill the five ids.
        for (qint64 *id : {&twice, &longerID, &ownLink, &trashed, &withPage}) {
            TNote *n = list.AddNew();
            n->SetTitle(QStringLiteral("Note %1").arg(list.Count()));
            n->SetidTree(qint32(gardenTree));
            n->Store(false);
            *id = n->idItem();
        }
        TNote *n = static_cast<TNote *>(list.FindItem(withPage));
        TNoteTab *tab = n->Tabs().AddNew();
        tab->SetName(QStringLiteral("Visits"));
        tab->Store(false);
        page = tab->idItem();
    }
    // The same link is stored twice on purpose; the note must still give one row and add one to
    // the count.
    linkFrom(cmNotes, twice, itContact, carl);
    linkFrom(cmNotes, twice, itContact, carl);
    linkFrom(cmNotes, trashed, itContact, carl);
    // Status 1 puts the note in the trash directly in the database, with its link kept, so the
    // Notes tab must leave it out.
    execSQL(QStringLiteral("update Notes set Status=1 where idNote=%1").arg(trashed));
    linkFrom(cmContacts, carl, itNote, ownLink);
    // A link to a contact whose id starts with the same digits, and a page's text link to carl.
    const QString stored = db->ReadFieldAsString(
        QStringLiteral("select first 1 Link from Links where idItem=%1 and NonText=1").arg(twice));
    // The text link below copies this stored form, so the page's link differs from the others in
    // its NonText flag and its owner, not in its spelling.
    ASSERT_FALSE(stored.isEmpty());
    // If carl's id were 12, this link would end in 129. A search by the beginning of the link
    // would wrongly find it, so the note must not appear.
    execSQL(QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(%1,%2,1,'/contacts/%3')")
                .arg(NewItemID(itNote))
                .arg(longerID)
                .arg(QString::number(carl) + u'9'));
    // The link belongs to the page, but the expected row is withPage, the note that the page is
    // part of.
    execSQL(QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(%1,%2,0,'%3')")
                .arg(NewItemID(itNote))
                .arg(page)
                .arg(stored));

    TLinksFrame &frame = bind(&contactItem(carl));
    ASSERT_NO_FATAL_FAILURE(showTab(frame, cmNotes));
    QList<qint64> rows = rowIDs(frame);
    std::sort(rows.begin(), rows.end());
    QList<qint64> expected{twice, ownLink, withPage};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(frame.Count(cmNotes), 3);
    EXPECT_EQ(frame.LinkKind(twice), lkBackLink);
    EXPECT_EQ(frame.LinkKind(ownLink), lkOwnLink);
}

TEST_F(LinksFrameTest, AMuchLinkedContactListsEachNoteOnceWhenTwoConnectionsShareTheRead)
{
    // Enough notes for a second connection to read half of the back links (by link id): notes
    // linking once with even and odd link ids, some twice across both halves, one in the trash and
    // one linking to a contact whose id only starts with carl's.
    constexpr int linked = 600, twice = 40;
    QList<qint64> expected;
    // The rows are written by prepared statements in one transaction, which avoids making and
    // storing over 600 note objects one by one.
    db->StartTransaction(1);
    TSQL *note = db->PrepareWriteSQL(
        1, QStringLiteral("insert into Notes (idNote,ReadAccess,WriteAccess,Status,idNoteTree,Title) "
                          "values(:P0,-1,-1,:P1,:P2,'Minutes')"));
    TSQL *link = db->PrepareWriteSQL(
        1, QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,1,:P2)"));
    // Link ids run from 1 without gaps. Each of the first 40 notes takes two neighbouring ids,
    // such as 1 and 2, so its links fall into the odd and the even half. From the note at index 40
    // on, each takes one id, 81, 82 and so forth, so both halves hold notes of their own.
    qint64 idLink = 1;
    const auto addLink = [&](qint64 Note, const QString &Target) {
        link->Params()[0].SetAsInt64(idLink++);
        link->Params()[1].SetAsInt64(Note);
        link->Params()[2].SetAsUTF8String(Target);
        link->ExecQuery();
    };
    const QString target = QStringLiteral("/contacts/%1").arg(carl);
    // The two extra rounds make the notes to leave out: index 600 gets Status 1, and index 601
    // links to carl's id with a 9 added. Neither enters the expected list.
    for (int i = 0; i < linked + 2; ++i) {
        const qint64 id = NewItemID(itNote);
        note->Params()[0].SetAsInt64(id);
        note->Params()[1].SetAsInteger(i == linked ? 1 : 0);
        note->Params()[2].SetAsInteger(qint32(gardenTree));
        note->ExecQuery();
        addLink(id, i == linked + 1 ? target + u'9' : target);
        if (i < twice)
            addLink(id, target);
        if (i < linked)
            expected << id;
    }
    db->CommitTransaction(1);
    std::sort(expected.begin(), expected.end());

    TQRVLItem &contact = contactItem(carl);
    TLinksFrame &frame = bind(&contact);
    EXPECT_EQ(frame.Count(cmNotes), linked);
    // Sharing becomes available some time after the first load, so that load's count may come from
    // a single connection. The contact is loaded again once sharing is on, and the same numbers
    // must come out.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return frame.SharesBackLinkReads(); }));
    frame.Load(&contact, QString(), true, false);
    ASSERT_TRUE(waitFilled(frame));
    ASSERT_NO_FATAL_FAILURE(showTab(frame, cmNotes));
    QList<qint64> rows = rowIDs(frame);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(frame.Count(cmNotes), linked);
    // The list is sorted, so these are the notes with the lowest and the highest id; the kind must
    // be right at both ends of the merged result.
    EXPECT_EQ(frame.LinkKind(expected.first()), lkBackLink);
    EXPECT_EQ(frame.LinkKind(expected.last()), lkBackLink);
}

TEST_F(LinksFrameTest, HideCompletedLeavesOutCompletedToDosOfItsTabAndIsKeptInTheDatabase)
{
    {
        TToDoList list(db.get(), false);
        list.Load(QString::number(moveToDo));
        // A completion of 100 makes the to-do completed, while the other linked one stays open.
        static_cast<TToDo *>(list.Get(0))->SetCompletion(100);
        list.Get(0)->Store(false);
    }
    linkFrom(cmContacts, contact, itToDo, todo);
    linkFrom(cmContacts, contact, itToDo, moveToDo);
    TLinksFrame &frame = bind(&contactItem(contact));
    ASSERT_NO_FATAL_FAILURE(showTab(frame, cmToDos));
    EXPECT_EQ(rowIDs(frame).size(), 2);
    // The command acts on the tab that is shown, and it must change the caption's count along with
    // the rows.
    frame.HideCompletedMIClick();
    ASSERT_TRUE(waitFilled(frame));
    EXPECT_EQ(rowIDs(frame), QList<qint64>{todo});
    EXPECT_TRUE(frame.QRVLTabControl->tabText(frame.TabOfModule(cmToDos)).endsWith(QStringLiteral("(1)")));
    EXPECT_EQ(ReadDatabaseParam(*db, QStringLiteral("HideCompletedLinks2")), QStringLiteral("1"));
    // Another tab keeps its own choice; another frame reads the stored one.
    ASSERT_NO_FATAL_FAILURE(showTab(frame, 0));
    EXPECT_EQ(rowIDs(frame).size(), 2);
    TLinksFrame &other = bind(&contactItem(contact));
    ASSERT_NO_FATAL_FAILURE(showTab(other, cmToDos));
    EXPECT_EQ(rowIDs(other), QList<qint64>{todo});
}

TEST_F(LinksFrameTest, ANarrowFrameShowsTheShortAllCaption)
{
    LinkPickerServices().ModuleIcon = [](int) {
        return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    };
    TLinksFrame &frame = bind(&contactItem(contact));
    auto *tabs = dynamic_cast<TLinksTabBar *>(frame.QRVLTabControl);
    ASSERT_NE(tabs, nullptr);
    // The width a tab must have when it shows its picture alone; in the wide frame the caption's
    // width comes on top of it.
    const int iconsOnly = tabs->iconSize().width() + TLinksTabBar::ImageMargin + 6;
    // The widths 499 and 500 sit on both sides of the limit, and 450 and 820 well away from it.
    // Their order makes the frame go from narrow to wide, back and to wide again, so leaving
    // either state is checked as well.
    const struct
    {
        int Width;
        int Text;
        bool IconsOnly;
    } cases[] = {{450, 8037, true}, {820, 241, false}, {499, 8037, true}, {500, 241, false}};
    for (const auto &c : cases) {
        frame.resize(c.Width, frame.height());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return frame.width() == c.Width; })) << c.Width;
        EXPECT_EQ(frame.QRVLTabControl->tabText(0), QStringLiteral("  ") + LangText(c.Text)) << c.Width;
        for (int i = 0; i < tabs->count(); ++i) {
            SCOPED_TRACE(tabs->tabText(i).toStdString() + " at " + std::to_string(c.Width));
            EXPECT_FALSE(tabs->tabIcon(i).isNull());
            const int width = tabs->tabRect(i).width();
            if (c.IconsOnly) {
                EXPECT_EQ(width, iconsOnly);
                // With the caption not drawn, the tooltip has to carry it, without the two leading
                // spaces. A wide tab shows its caption and needs none.
                EXPECT_EQ(tabs->tabToolTip(i), tabs->tabText(i).trimmed());
            } else {
                EXPECT_GE(width, iconsOnly + tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)));
                EXPECT_TRUE(tabs->tabToolTip(i).isEmpty());
            }
        }
    }
}

TEST_F(LinksFrameTest, TheCurrentTabIsMarkedByFrameLinesOverTheBarsOwnColour)
{
    TLinksFrame &frame = bind(&contactItem(contact));
    auto *tabs = dynamic_cast<TLinksTabBar *>(frame.QRVLTabControl);
    ASSERT_NE(tabs, nullptr);
    // If the two colours were equal, the pixel checks below would pass whether or not a line was
    // drawn.
    ASSERT_NE(tabs->TabColor().rgb(), tabs->FrameColor().rgb());
    const int other = frame.TabOfModule(cmContacts);
    ASSERT_GT(other, 0);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return tabs->rect().contains(tabs->tabRect(other)); }));
    // Every tab is the bar's colour; the current one has the line along its bottom and, except the
    // first, along its top.
    const struct
    {
        int Current;
        int Tab;
        bool Top;
        bool Bottom;
    } cases[] = {
        {0, 0, false, true}, {0, other, false, false}, {other, other, true, true}, {other, 0, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Current) + " current, tab " + std::to_string(c.Tab));
        tabs->setCurrentIndex(c.Current);
        ASSERT_TRUE(waitFilled(frame));
        const QImage image = tabs->grab().toImage();
        const QRect rect = tabs->tabRect(c.Tab);
        ASSERT_TRUE(image.rect().contains(rect))
            << image.width() << "x" << image.height() << " " << rect.x() << "," << rect.y() << " "
            << rect.width() << "x" << rect.height();
        // One column of pixels near the tab's right edge is read at three heights: the middle must
        // have the bar's colour, while the top and bottom rows show whether a line is there.
        const int x = rect.right() - 2;
        const QRgb back = tabs->TabColor().rgb();
        const QRgb line = tabs->FrameColor().rgb();
        EXPECT_EQ(image.pixel(x, rect.center().y()), back);
        EXPECT_EQ(image.pixel(x, rect.top()), c.Top ? line : back);
        EXPECT_EQ(image.pixel(x, rect.bottom()), c.Bottom ? line : back);
    }
}

TEST_F(LinksFrameTest, AFoundMessageTheListCannotLoadStillGetsItsRow)
{
    // The character set gives the message a recognisable value, which can be checked on the row
    // after the record itself is gone.
    execSQL(QStringLiteral("update MessageView set CharSet='koi8-r' where idMessage=%1").arg(message));
    TDateTime changed = 0;
    {
        TMessageList list(db.get());
        list.Load(QString::number(message));
        ASSERT_EQ(list.Count(), 1);
        // The time of change is kept now, because it cannot be read from the database after the
        // delete.
        changed = list.Get(0)->LastChanged();
    }
    TLinksFrame frame(*db);
    frame.resize(820, 460);
    frame.show();
    frame.Load(&contactItem(contact), QStringLiteral("p@example.org"), true, true);
    ASSERT_NE(frame.SearchThread(), nullptr);
    // Waiting on the thread itself does not run the event loop, so the search is finished while
    // its notice is still waiting to be delivered. That opens the gap in which the message is
    // deleted.
    ASSERT_TRUE(frame.SearchThread()->wait(QDeadlineTimer(30000)));
    // Gone after the search found it and before its notice reached the frame.
    execSQL(QStringLiteral("delete from MessageView where idMessage=%1").arg(message));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !frame.Searching() && !frame.Busy(); }));
    ASSERT_NO_FATAL_FAILURE(showTab(frame, cmMail));
    EXPECT_EQ(rowIDs(frame), QList<qint64>{message});
    EXPECT_EQ(frame.Count(cmMail), 1);
    // The record no longer exists, so these values must come from what the search had read and not
    // from loading the message again.
    auto *row = dynamic_cast<TMessage *>(frame.ItemsVT->NodeItem(frame.FindItemNode(message)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->CharSet(), QStringLiteral("koi8-r"));
    EXPECT_EQ(row->Size(), 1);
    EXPECT_DOUBLE_EQ(row->LastChanged(), changed);
    EXPECT_FALSE(row->Modified());
}

TEST_F(LinksFrameTest, TheCreateMenuFollowsTheModuleOrderAndOpensTheEditorOfItsKind)
{
    // The order and the switch are set before the frame is bound and its menu is filled, so the
    // menu must follow both.
    ModuleOrder = {0, 4, 6, 1, 5, 2, 3, 7};
    ModuleEnabled[size_t(cmNotes)] = false;
    TLinksFrame &frame = bind(&contactItem(contact));
    frame.CreatePMPopup();
    QList<int> kinds;
    for (QAction *a : frame.CreatePM->actions())
        kinds << a->data().toInt();
    // There is no entry for a note, as its module is off; the other kinds come in the order set
    // above.
    EXPECT_EQ(kinds, (QList<int>{itContact, itPassEntry, itTask, itToDo}));
    int asked = -1;
    MainWindowServices().EditItemModal = [&](qint64, int ItemType, bool, const QString &) {
        asked = ItemType;
        return false;
    };
    // Index 2 is the third entry, itTask in the list above. The editor returns false, so this
    // checks the kind asked for without adding a link.
    frame.CreatePM->actions().at(2)->trigger();
    EXPECT_EQ(asked, int(itTask));
}

TEST_F(LinksFrameTest, ColumnWidthsTheUserSetAreThereInTheNextFrame)
{
    linkFrom(cmContacts, contact, itNote, note);
    // The index 1 is a position on the screen; logicalIndex turns it into the header's own section
    // number, which can differ when columns have been moved.
    const auto secondWidth = [](TLinksFrame &Frame) {
        QHeaderView *header = Frame.ItemsVT->header();
        return header->sectionSize(header->logicalIndex(1));
    };
    {
        TLinksFrame &frame = bind(&contactItem(contact));
        QHeaderView *header = frame.ItemsVT->header();
        ASSERT_GT(header->count(), 2);
        // If the column were 233 wide to begin with, the later checks would prove nothing.
        ASSERT_NE(secondWidth(frame), 233);
        header->resizeSection(header->logicalIndex(1), 233);
        // Leaving the tab keeps the width too: the notes tab's columns take the header meanwhile.
        ASSERT_NO_FATAL_FAILURE(showTab(frame, cmNotes));
        ASSERT_NO_FATAL_FAILURE(showTab(frame, 0));
        EXPECT_EQ(secondWidth(frame), 233);
        // Done comes while the frame still exists; the inner block then ends the use of the
        // reference before frames.clear destroys the frame. The new frame can therefore get the
        // width only from what was stored.
        frame.Done();
    }
    frames.clear();
    TLinksFrame &again = bind(&contactItem(contact));
    EXPECT_EQ(secondWidth(again), 233);
}

} // namespace
