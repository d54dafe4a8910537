// The message list's columns and grid on a real database: the layout each folder, account and All
// Inboxes shows, the header menu's column switches and copies, the picture columns, the Outbox's
// send time, the hint over a list the find box emptied, and a screenshot of every column.

#include "tests/modules/mail/mail_form_fixture.h"
#include "tests/common/screenshot.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_list_delegate.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QDateTime>
#include <QHeaderView>
#include <QMenu>

using namespace mailviewtest;

namespace {

// Drives the mail form over a stored database and checks columns by field number, because
// positions differ from place to place and can change. The helpers translate between field
// numbers, model columns and screen order. A test opens the form, focuses a folder or tree row,
// and only then reads columns, since they belong to the place in focus. The helpers that focus a
// row or switch a column wait for a further load to finish, so the checks after them see the new
// list rather than the previous one.
class MailColumnsTest : public MailFormTest
{
protected:
    // The fields of the list's columns in screen order.
    QList<qint32> shownFields()
    {
        // Walks the header by visual position and maps each one to its logical section, because
        // the header's order on screen can differ from the model's. Hidden sections are left out.
        QList<qint32> ids;
        QHeaderView *header = form->MessagesVT->header();
        for (int visual = 0; visual < header->count(); ++visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                ids << form->MessageModel->fieldOf(header->logicalIndex(visual));
        return ids;
    }
    // Focuses any tree row, account rows included, which have no folder id to go by. A null node
    // gives false, so a missing folder fails the caller's assertion.
    bool focusRow(TTreeNode *node)
    {
        if (!node)
            return false;
        // Counted before the row changes: a load that ends inside the call would otherwise be
        // taken as already seen, and the wait would run out.
        const int before = loads;
        form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(node));
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    // Looks the item up in the menu on each call. The checkable test keeps out entries that are
    // not column switches. Gives null when the field has no entry.
    QAction *columnItem(qint32 idField)
    {
        for (QAction *action : form->FieldsPM()->actions())
            if (action->isCheckable() && action->data().toInt() == idField)
                return action;
        return nullptr;
    }
    // Switches a column on or off through the header's menu and waits for the list.
    bool toggleColumn(qint32 idField)
    {
        QAction *item = columnItem(idField);
        if (!item)
            return false;
        const int before = loads;
        item->trigger();
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    // Gives the model column of a field, or -1 when the model has no such column; callers assert
    // on that before building an index.
    int columnOf(qint32 idField)
    {
        for (int i = 0; i < form->MessageModel->columnCount(); ++i)
            if (form->MessageModel->fieldOf(i) == idField)
                return i;
        return -1;
    }
    // Reads the id from the open form's own accounts, so open() must come first.
    qint64 sentA() { return form->FolderView().Accounts().FindAccount(idA)->GetSpecialFolders(mftSentItems); }
};

TEST_F(MailColumnsTest, EachPlaceShowsTheDefaultsFittedToIt)
{
    open();
    // The incoming and outgoing layouts differ in one field: 704 in the first, 705 in the second.
    // The account layout holds both and adds 790, 707 and 708, as its rows come from several
    // folders.
    const QList<qint32> incoming{701, 702, 712, 703, 704, 706, 709, 710, 797};
    const QList<qint32> outgoing{701, 702, 712, 703, 705, 706, 709, 710, 797};
    const QList<qint32> account{790, 701, 702, 712, 703, 704, 705, 706, 707, 708, 709, 710, 797};
    struct Place
    {
        TTreeNode *Node;
        QList<qint32> Shown;
        const char *Name;
    };
    // The nodes belong to the form's tree, so the table can be filled only after open(). Deleted
    // Items is expected to use the outgoing layout.
    const Place places[] = {
        {form->FindFolderNode(work), incoming, "ordinary folder"},
        {form->FindFolderNode(sentA()), outgoing, "Sent Items"},
        {form->FindFolderNode(inboxA), incoming, "Inbox"},
        {form->FindAccountNode(idA), account, "account"},
        {form->FindAccountNode(AllInboxesAccountID), account, "All Inboxes"},
        {form->FindFolderNode(trashA), outgoing, "Deleted Items"},
    };
    for (const Place &p : places) {
        ASSERT_TRUE(focusRow(p.Node)) << p.Name;
        EXPECT_EQ(shownFields(), p.Shown) << p.Name;
    }
}

// The folder column names each message's folder as the folder tree does (never a stored path such
// as "\\Inbox"), after the folders it lies in.
TEST_F(MailColumnsTest, TheFolderColumnNamesFoldersAsTheTreeShowsThem)
{
    TMailAccount &a = *accounts->FindAccount(idA);
    // Both the nested folder and its message are stored before the form opens, so that its first
    // load already finds them.
    const qint64 projects = storedFolder(a, QStringLiteral("Projects"), work).idItem();
    const qint64 planned = storedMessage(a, projects, QStringLiteral("planned"), false);
    open();
    const struct
    {
        TTreeNode *Place;
        const char *Name;
    } places[] = {
        {form->FindAccountNode(idA), "account"},
        {form->FindAccountNode(AllInboxesAccountID), "All Inboxes"},
    };
    // The expected names come from the tree itself, so the test compares the two displays with
    // each other.
    const auto treeText = [&](qint64 idFolder) {
        return form->FolderNodeText(form->FindFolderNode(idFolder));
    };
    // Ties one name to a literal; without it the column and the tree could agree on a wrong text.
    ASSERT_EQ(treeText(inboxA), QStringLiteral("Inbox"));
    const struct
    {
        qint64 Message;
        QString Shown;
        bool InAllInboxes;
    } rows[] = {
        {inboxMsg, treeText(inboxA), true},
        {msg1, treeText(work), false},
        {planned, treeText(work) + u'/' + treeText(projects), false},
    };
    for (const auto &place : places) {
        ASSERT_TRUE(focusRow(place.Place)) << place.Name;
        const int column = columnOf(MailView::mfFolder);
        ASSERT_GE(column, 0) << place.Name;
        for (const auto &row : rows) {
            const QModelIndex cell = form->MessageModel->indexOf(listed(row.Message), column);
            // All Inboxes lists the inbox message but not those in the work folder or below it, so
            // for these the model must give an invalid index and there is no text to compare.
            if (place.Place == places[1].Place && !row.InAllInboxes) {
                EXPECT_FALSE(cell.isValid()) << place.Name;
                continue;
            }
            ASSERT_TRUE(cell.isValid()) << place.Name << ' ' << row.Shown.toStdString();
            EXPECT_EQ(cell.data(Qt::DisplayRole).toString().toStdString(), row.Shown.toStdString())
                << place.Name;
        }
    }
}

TEST_F(MailColumnsTest, AColumnSwitchedOffStaysOffInItsFolderOnly)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(shownFields().contains(709));
    ASSERT_TRUE(toggleColumn(709));
    EXPECT_FALSE(shownFields().contains(709));
    EXPECT_FALSE(columnItem(709)->isChecked());
    ASSERT_TRUE(focusFolder(inboxA));
    EXPECT_TRUE(shownFields().contains(709));
    // Coming back to the folder shows that its layout is remembered within the session; the
    // reopened form further down shows that it was stored.
    ASSERT_TRUE(focusFolder(work));
    EXPECT_FALSE(shownFields().contains(709));
    // The Sent folder keeps its own defaults beside a changed folder, and a change there keeps them.
    ASSERT_TRUE(focusFolder(sentA()));
    ASSERT_TRUE(toggleColumn(708));
    // These are the outgoing defaults with 708 in its own place between 706 and 709, not appended
    // at the end.
    EXPECT_EQ(shownFields(), (QList<qint32>{701, 702, 712, 703, 705, 706, 708, 709, 710, 797}));
    // The first form is destroyed before the second opens, so what follows can come only from
    // stored layouts.
    form.reset();
    open();
    ASSERT_TRUE(focusFolder(work));
    EXPECT_FALSE(shownFields().contains(709));
    ASSERT_TRUE(focusFolder(sentA()));
    EXPECT_TRUE(shownFields().contains(708));
    EXPECT_FALSE(shownFields().contains(704));
}

TEST_F(MailColumnsTest, LayoutCopiedToOneFolderOrAfterAskingToEvery)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(toggleColumn(709));
    QMenu *menu = form->FieldsPM();
    QMenu *apply = menu->findChild<QMenu *>(QStringLiteral("ApplyColumnsToSMI"));
    ASSERT_NE(apply, nullptr);
    EXPECT_NE(apply->findChild<QAction *>(QStringLiteral("AllFoldersMI")), nullptr);

    // Loads a view of its own for the given folder or account, so the answer reflects the stored
    // layout and not what the form holds in memory.
    auto shownIn = [&](qint64 parent) {
        TMessageView view(fresh.get());
        view.Load(parent);
        TField *size = view.Fields().FindField(709);
        return size && size->Visible();
    };
    // One folder.
    form->ApplyColumnsClick(form->FindFolderNode(trashA), false);
    EXPECT_FALSE(shownIn(trashA));
    EXPECT_TRUE(shownIn(inboxA));
    // Every folder, after a No and then a Yes.
    QStringList asked;
    bool answer = false;
    // Set after the single-folder copy, so the count of questions below covers just the two copies
    // to every folder. The answer is captured by reference, which lets the test turn No into Yes
    // without a new handler.
    form->AskYesNo = [&](const QString &text) {
        asked << text;
        return answer;
    };
    // A null node stands for every folder. With No as the answer the inbox must keep its column.
    form->ApplyColumnsClick(nullptr, false);
    EXPECT_TRUE(shownIn(inboxA));
    answer = true;
    form->ApplyColumnsClick(nullptr, false);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], LangText(6177));
    for (qint64 parent : {inboxA, inboxB, qint64(idA), qint64(idB), qint64(AllInboxesAccountID)})
        EXPECT_FALSE(shownIn(parent)) << parent;
    // The open form has to follow the copied layout too, not just the database.
    ASSERT_TRUE(focusFolder(inboxB));
    EXPECT_FALSE(shownFields().contains(709));
}

TEST_F(MailColumnsTest, PictureColumnsShowPicturesAndSizesLineUpRight)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    TMessage *unread = nullptr;
    TMessage *read = nullptr;
    // Picks one read and one unread message from whatever order the list has; the assertion after
    // it stops the test if either kind is missing.
    for (TMessage *m : form->MessageModel->messages())
        (m->Unread() ? unread : read) = m;
    ASSERT_TRUE(unread && read);
    read->SetFlagged(true);
    struct Cell
    {
        TMessage *Message;
        qint32 Field;
        int Icon;
        const char *Name;
    };
    const Cell cells[] = {
        {unread, 703, MailView::giStatus + 4, "unread"}, {read, 703, MailView::giStatus + 0, "read"},
        {read, 712, MailView::giFlagged, "flagged"},     {unread, 712, MailView::giNotFlagged, "not flagged"},
        {read, 702, MailView::giNone, "no attachment"},  {read, 797, MailView::giNone, "no follow-up"},
    };
    for (const Cell &c : cells) {
        EXPECT_EQ(form->MessageCellIcon(c.Message, c.Field), c.Icon) << c.Name;
        const int column = columnOf(c.Field);
        ASSERT_GE(column, 0) << c.Name;
        const QModelIndex cell = form->MessageModel->indexOf(c.Message, column);
        EXPECT_TRUE(cell.data(Qt::DisplayRole).toString().isEmpty()) << c.Name;
        // The decoration must be a null icon exactly when the expected picture is giNone, so both
        // a missing and a surplus picture fail.
        EXPECT_EQ(cell.data(Qt::DecorationRole).value<QIcon>().isNull(), c.Icon == MailView::giNone)
            << c.Name;
    }
    const int sizeColumn = columnOf(709);
    ASSERT_GE(sizeColumn, 0);
    const QModelIndex size = form->MessageModel->indexOf(form->MessageModel->messageAt(0), sizeColumn);
    EXPECT_TRUE(size.data(Qt::DisplayRole).toString().endsWith(QStringLiteral("KB")));
    // The mask drops the vertical part of the alignment: right and vertically centred, 0x82,
    // becomes 0x02, which equals AlignRight.
    EXPECT_EQ(size.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
}

TEST_F(MailColumnsTest, AMessageWaitingInTheOutboxShowsWhenItGoes)
{
    TMailAccountList list(fresh.get());
    list.Load(idA, true);
    list.LoadFolders();
    const qint64 outbox = list.Get(0)->GetSpecialFolders(mftOutbox);
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    QList<qint64> ids;
    // Date values count in days, so the first message goes 36 hours from now and the second was
    // due a day ago. Just the first should show the waiting text.
    for (const TDateTime send : {now + 1.5, now - 1.0}) {
        TMessageList messages(fresh.get());
        TMessage *m = messages.AddNew();
        m->SetSourceText("From: me@example.org\r\nTo: you@example.org\r\nSubject: later\r\n\r\nText\r\n");
        m->SetidAccount(idA);
        m->SetidFolder(qint32(outbox));
        m->SetSent(send);
        messages.Store(false);
        ids << m->idItem();
    }
    open();
    ASSERT_TRUE(focusFolder(outbox));
    auto dateText = [&](qint64 id) {
        auto *m = static_cast<TMessage *>(form->MessageView().Messages().FindItem(id));
        return m ? form->MessageCellText(m, 710) : QStringLiteral("not listed");
    };
    EXPECT_TRUE(dateText(ids[0]).startsWith(LangText(6240) + u' ')) << dateText(ids[0]).toStdString();
    EXPECT_FALSE(dateText(ids[1]).startsWith(LangText(6240))) << "its time has come";
    // Elsewhere the date column shows the date as always.
    ASSERT_TRUE(focusFolder(work));
    EXPECT_FALSE(form->MessageCellText(form->MessageModel->messageAt(0), 710).startsWith(LangText(6240)));
}

TEST_F(MailColumnsTest, ListEmptiedByTheFindBoxSaysSo)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    // The hint is a member of the list's own class, which the form's pointer does not expose.
    auto *list = static_cast<TMessageListView *>(form->MessagesVT);
    ASSERT_TRUE(list->EmptyHint);
    EXPECT_TRUE(list->EmptyHint().isEmpty());
    const int before = loads;
    form->FindCB->setText(QStringLiteral("zzz"));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
    ASSERT_EQ(form->MessageNodeCount(), 0);
    // The hint quotes the find text in place of %s in the language text.
    EXPECT_EQ(list->EmptyHint(), LangText(8840).replace(QLatin1String("%s"), QStringLiteral("zzz")));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_no_match"));
    // An empty folder without find text shows nothing.
    form->FindCB->clear();
    TMailAccountList accounts(fresh.get());
    accounts.Load(idB, true);
    accounts.LoadFolders();
    const qint64 empty = storedFolder(*accounts.Get(0), QStringLiteral("Empty")).idItem();
    // The folder was stored through a separate account list, so the form has to reload before its
    // tree has a row to focus.
    form->UpdateData();
    ASSERT_TRUE(focusFolder(empty));
    EXPECT_EQ(form->MessageNodeCount(), 0);
    EXPECT_TRUE(list->EmptyHint().isEmpty());
}

TEST_F(MailColumnsTest, ScreenshotOfTheGridWithEveryColumn)
{
    // Set before open() so that the form starts in the grid layout.
    Settings::Mail.View = 0;
    open();
    form->resize(1800, 600);
    ASSERT_TRUE(focusFolder(work));
    const TFieldList &fields = form->MessageView().Fields();
    // The hidden fields are gathered first, since each switch reloads the list and changes the
    // visibility this loop reads.
    QList<qint32> hidden;
    for (int i = 0; i < fields.Count(); ++i)
        if (!fields.Get(i)->Visible())
            hidden << fields.Get(i)->idField();
    ASSERT_FALSE(hidden.isEmpty());
    for (qint32 id : hidden)
        ASSERT_TRUE(toggleColumn(id)) << id;
    EXPECT_EQ(form->MessageModel->columnCount(), form->MessageView().Fields().Count());
    EXPECT_EQ(form->MessageModel->columnCount(), 16) << "every column but the folder's";
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_grid_every_column"));
    ApplyProgramLook(true);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_grid_every_column_dark"));
    // The look applies to the whole program, so it is set back for the tests that run afterwards.
    ApplyProgramLook(false);
}

} // namespace
