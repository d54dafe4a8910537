// The message list's bar, menus, page keys, category picker, hints and ".eml" drops on a real
// database, and the user's way through them: sorting by a header click, grouping by sender,
// closing a section and picking a category in place.

#include "tests/modules/mail/mail_form_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/ui/common/category_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "exchange/importexport/csv_mailfiles/mail_files.h"
#include "items/core/categories.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_list_delegate.h"
#include "ui/common/inplace_editors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <iterator>

using namespace mailviewtest;

namespace {

// The tests here share one path: they store messages in the fixture's database, call open() to
// build the form on it, then focusFolder() to list a folder, and only then act. Listings arrive
// later than the call that asks for them, so after an action that lists again a test has to wait,
// either through reloaded() or with the same condition written out, before it reads the model.
// Messages and categories stored before open() are already there for the first listing.
class MailListMenusTest : public MailFormTest
{
protected:
    // The base set-up runs first, so the view number set here is the one in force when a test
    // calls open(). Tests about another layout overwrite it themselves: 3 where they look at
    // cards, 0 for the emoji test.
    void SetUp() override
    {
        MailFormTest::SetUp();
        // The grouped grid: sections with columns.
        Settings::Mail.View = 4;
    }
    // The hook is reached through a free function and not through the fixture, so an importer set
    // by one test would still be there for the next one. It is emptied before the base class takes
    // the rest down.
    void TearDown() override
    {
        MailModuleHooks().ImportEmlFiles = nullptr;
        MailFormTest::TearDown();
    }
    // Count messages from each sender into the folder; their ids in order.
    std::vector<qint64> storedFromSenders(qint64 folder, const QStringList &senders, int count)
    {
        // The list exists only while the messages are being made. The pointers in made are used
        // only as long as it lives, and callers get plain ids, which they can look up later in the
        // form's own list. With {"Alice", "Bob"} and a count of 2 the subjects are "Alice 0",
        // "Alice 1", "Bob 0", "Bob 1", and the ids come back in that order.
        TMessageList list(fresh.get());
        std::vector<TMessage *> made;
        for (const QString &sender : senders)
            for (int n = 0; n < count; ++n) {
                TMessage *message = list.AddNew();
                message->SetSourceText("From: " + sender.toUtf8() + " <" + sender.toLower().toUtf8() +
                                       "@example.org>\r\nTo: me@example.org\r\nSubject: " +
                                       QStringLiteral("%1 %2").arg(sender).arg(n).toUtf8() +
                                       "\r\n\r\nBody.\r\n");
                message->SetidAccount(idA);
                message->SetidFolder(qint32(folder));
                message->SetStatus(msNew);
                made.push_back(message);
            }
        // Everything is stored in one go after the loop, and the ids are read only after that.
        list.Store(false);
        std::vector<qint64> ids;
        for (TMessage *message : made)
            ids.push_back(message->idItem());
        return ids;
    }
    bool reloaded(const std::function<void()> &Action)
    {
        // The counter is read before Action runs, because Action may finish a load before it
        // returns. The wait then needs a load newer than that count and both the loading and the
        // filling at rest; testing only for rest could succeed at once, before the new load has
        // begun. An Action that causes no load makes this return false when the wait runs out.
        const int before = loads;
        Action();
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    // The page key test relies on null here meaning that the current row is a section row or that
    // there is no current row.
    TMessage *focused() const { return form->MessageModel->messageAt(form->MessagesVT->currentIndex()); }
    int columnOf(qint32 idField) const
    {
        // Gives the model's column for a field id, or -1 when the field has no column at the
        // moment. The answer holds only until the columns change, so look it up again after a
        // field is switched on or off.
        for (int i = 0; i < form->MessageModel->columnCount(); ++i)
            if (form->MessageModel->fieldOf(i) == idField)
                return i;
        return -1;
    }
    // The menu as it is when it opens: its items with their states.
    QMenu *opened(QMenu *Menu)
    {
        // The signal alone lets the menu's handlers bring the items up to date, without showing a
        // window. The states are those of this moment, so call it again after the selection, the
        // folder or a command has changed.
        emit Menu->aboutToShow();
        return Menu;
    }
    static QAction *item(QMenu *Menu, const char *Name)
    {
        // Matches the action's object name, not its caption, so it doesn't depend on the language.
        // Actions inside submenus are not searched, and a missing item gives null, which the menu
        // test uses to prove that an item is absent.
        return Menu->findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
    }
    // Runs Choose on the pop-up menu the button opens (the button's menu runs its own loop).
    void chooseFromButton(QToolButton *Button, const std::function<void(QMenu &)> &Choose)
    {
        // The click on the button doesn't return until its menu has closed, so the choice must be
        // made from inside the menu's own loop. The timer does that: it is started before the
        // click and looks every 10 ms for a visible pop-up menu.
        bool chosen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible() || chosen)
                return;
            // Set before Choose runs, since Choose may take a screenshot or click and so let
            // events through; a timer tick arriving meanwhile would otherwise choose a second
            // time.
            chosen = true;
            Choose(*menu);
        });
        poll.start();
        QTest::mouseClick(Button, Qt::LeftButton);
        // Waits for both halves: the choice was made, and no pop-up is left open that would catch
        // the mouse events of the next step.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return chosen && !QApplication::activePopupWidget(); }));
    }
    static void clickItem(QMenu &Menu, QAction *Action)
    {
        // A caption that was not found arrives here as null; the check records the failure and
        // leaves before the action's geometry is asked for.
        ASSERT_NE(Action, nullptr);
        // A real click in the middle of the item, and not trigger(), because the click also closes
        // the menu, and chooseFromButton() waits for that.
        QTest::mouseClick(&Menu, Qt::LeftButton, {}, Menu.actionGeometry(Action).center());
    }
    static QAction *itemCaptioned(QMenu &Menu, const QString &Caption)
    {
        // The whole text must be equal, so this suits items with a fixed caption. The sort items,
        // which can carry a direction arrow, are searched by their beginning in the card layout
        // test instead.
        for (QAction *action : Menu.actions())
            if (action->text() == Caption)
                return action;
        return nullptr;
    }
    // Where a row lies in the list's own layout, whatever is scrolled.
    int rowTop(TMessage *Message) const
    {
        // Use these values only as differences between rows read at the same scroll position; a
        // single one says nothing about where the row is in the list as a whole.
        return form->MessagesVT->visualRect(form->MessageModel->indexOf(Message)).top();
    }
    int rowBottom(TMessage *Message) const
    {
        return form->MessagesVT->visualRect(form->MessageModel->indexOf(Message)).bottom();
    }
};

// A page key moves as far as one screen reaches and never onto a section row: the target is the
// last message whose row still fits in the list's height counted from the start row, section rows
// passed on the way included.
TEST_F(MailListMenusTest, PageKeysMoveAScreenAndNeverOntoASectionRow)
{
    const QStringList senders = {QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Carol"),
                                 QStringLiteral("Dave"), QStringLiteral("Erin")};
    // Five senders with six messages each make 30. The folder already holds three from the
    // fixture's own sender, which gives the 33 messages and 6 sections checked below.
    const std::vector<qint64> ids = storedFromSenders(work, senders, 6);
    open();
    form->resize(1000, 420);
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(reloaded([&] { form->GroupByClick(MailView::mfFrom); }));
    ASSERT_EQ(form->MessageModel->sectionCount(), 6);
    // Read after the resize and the reload, so that it is the height the page keys work with. The
    // low window keeps one screen well short of the list, leaving room for a page move that
    // doesn't simply end at the last message.
    const int client = form->MessagesVT->viewport()->height();
    // Enough rows for several screens.
    ASSERT_EQ(form->MessageModel->count(), int(ids.size()) + 3);
    ASSERT_GT(rowBottom(form->MessageModel->messageAt(form->MessageModel->count() - 1)) -
                  rowTop(form->MessageModel->messageAt(0)),
              2 * client);

    enum class Start { FirstMessage, LastOfFirstSection, LastMessage, SectionRow };
    // One start row and one key press. CollapseSecond closes the section at index 1, which comes
    // directly after the section whose last message is the start, so the move has to pass over its
    // row and hidden messages.
    struct PageCase
    {
        const char *Name;
        Start From;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool CollapseSecond;
    };
    const PageCase cases[] = {
        {"down from the top", Start::FirstMessage, Qt::Key_PageDown, Qt::NoModifier, false},
        {"down across a section row", Start::LastOfFirstSection, Qt::Key_PageDown, Qt::NoModifier, false},
        {"down over a closed section", Start::LastOfFirstSection, Qt::Key_PageDown, Qt::NoModifier, true},
        {"up from the bottom", Start::LastMessage, Qt::Key_PageUp, Qt::NoModifier, false},
        {"down from a section row", Start::SectionRow, Qt::Key_PageDown, Qt::NoModifier, false},
        {"shift keeps the selection", Start::FirstMessage, Qt::Key_PageDown, Qt::ShiftModifier, false},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Opens all sections again first, because the case before may have closed one; without it
        // the cases would depend on their order.
        form->GrExpandMIClick();
        if (c.CollapseSecond)
            form->MessagesVT->collapse(form->MessageModel->sectionIndex(1));
        form->MessagesVT->setFocus();
        QModelIndex start;
        switch (c.From) {
        case Start::FirstMessage:
            start = form->MessageModel->indexOf(form->MessageModel->messageAt(0));
            break;
        case Start::LastOfFirstSection:
            start = form->MessageModel->indexOf(
                form->MessageModel->messageAt(form->MessageModel->sectionSize(0) - 1));
            break;
        case Start::LastMessage:
            start =
                form->MessageModel->indexOf(form->MessageModel->messageAt(form->MessageModel->count() - 1));
            break;
        case Start::SectionRow:
            // Here the current row is a section row at the start, which is allowed; the rule is
            // that the key must not end on one.
            start = form->MessageModel->sectionIndex(1);
            break;
        }
        form->MessagesVT->setCurrentIndex(start);
        // A section row has no message and thus no position to compare with. That is why the
        // direction is checked below only when this value is zero or more.
        const int startPosition = form->MessageModel->rowOf(form->MessageModel->messageAt(start));
        QTest::keyClick(form->MessagesVT, Qt::Key(c.Key), c.Modifiers);

        TMessage *target = focused();
        ASSERT_NE(target, nullptr) << "a section row took the focus";
        const int position = form->MessageModel->rowOf(target);
        const int section = form->MessageModel->sectionOfPosition(position);
        // The target must also be a row the user can see, so it may not lie in a closed section.
        EXPECT_FALSE(form->MessageModel->section(section).Collapsed);
        const int down = c.Key == Qt::Key_PageDown ? 1 : -1;
        if (startPosition >= 0) {
            EXPECT_EQ(position > startPosition ? 1 : -1, down);
        }
        // The rows from the start row to the target fill less than the list's height, and the next
        // message would not fit any more (the start row's rectangle read after the move too).
        const QRect from = form->MessagesVT->visualRect(start);
        // Both rectangles are read at the same scroll position, so their difference is the
        // distance moved. Going down it is measured from bottom edge to bottom edge, going up from
        // top edge to top edge, and so counts whole rows. With a list 200 pixels high and rows of
        // 20, a target nine rows down gives 180, which fits, and the tenth row would give 200,
        // which does not.
        const int span = down > 0 ? rowBottom(target) - from.bottom() : from.top() - rowTop(target);
        EXPECT_LT(span, client);
        // A negative result means that no visible message follows in this direction. The move then
        // ended at the end of the list, and there is no further row that could prove it was long
        // enough.
        const int next = form->MessageModel->nextVisiblePosition(position, down);
        if (next >= 0) {
            TMessage *beyond = form->MessageModel->messageAt(next);
            const int further = down > 0 ? rowBottom(beyond) - from.bottom() : from.top() - rowTop(beyond);
            EXPECT_GE(further, client);
        }
        // Shift keeps the start row selected beside the target.
        const bool shift = c.Modifiers & Qt::ShiftModifier;
        // With Shift two rows are selected, the start and the target, and not the whole range
        // between them. Without Shift only the target is left.
        EXPECT_EQ(form->MessagesVT->selectionModel()->selectedRows().size(), shift ? 2 : 1);
        EXPECT_EQ(form->MessagesVT->selectionModel()->isRowSelected(start.row(), start.parent()), shift);
    }
}

TEST_F(MailListMenusTest, CollapseAllAndExpandAllFromTheContextMenuOfASectionRow)
{
    // Two new senders and the fixture's own one make the three sections expected below.
    storedFromSenders(work, {QStringLiteral("Alice"), QStringLiteral("Bob")}, 2);
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(reloaded([&] { form->GroupByClick(MailView::mfFrom); }));
    const int sections = form->MessageModel->sectionCount();
    ASSERT_EQ(sections, 3);
    // Asks the view, not the model, so it counts what is really drawn open.
    auto expandedCount = [&] {
        int open = 0;
        for (int row = 0; row < sections; ++row)
            open += form->MessagesVT->isExpanded(form->MessageModel->sectionIndex(row)) ? 1 : 0;
        return open;
    };
    // The commands for sections belong to a section row, so one is made current before the menu is
    // opened.
    form->MessagesVT->setCurrentIndex(form->MessageModel->sectionIndex(1));
    QMenu *menu = opened(form->MessagesPM());
    ASSERT_TRUE(item(menu, "GrCollapseMI")->isVisible());
    item(menu, "GrCollapseMI")->trigger();
    EXPECT_EQ(expandedCount(), 0);
    // Every section is remembered closed, and listed again stays so.
    EXPECT_EQ(Settings::MailCollapsedFieldSections.size(), sections);
    // Lists the same folder again. The closed state has to come back from the remembered settings,
    // because the listing builds its sections anew.
    ASSERT_TRUE(reloaded([&] { form->LoadMessages(false, QString(), false, false); }));
    EXPECT_EQ(expandedCount(), 0);
    form->MessagesVT->setCurrentIndex(form->MessageModel->sectionIndex(0));
    // Opened a second time because another row is current now and the sections' state has changed
    // since the first time.
    menu = opened(form->MessagesPM());
    item(menu, "GrExpandMI")->trigger();
    EXPECT_EQ(expandedCount(), sections);
    EXPECT_TRUE(Settings::MailCollapsedFieldSections.isEmpty());

    // A shift-click range over several sections selects their messages, never the section rows.
    const auto clickRow = [&](const QModelIndex &Row, Qt::KeyboardModifiers Modifiers) {
        QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, Modifiers,
                          form->MessagesVT->visualRect(Row).center());
    };
    // The plain click sets the anchor on the first message, and the Shift click then extends the
    // range to the last one. Section rows lie in between, so a count equal to the number of
    // messages shows that they were left out; the loop below then checks each selected row by
    // itself.
    clickRow(form->MessageModel->indexOf(form->MessageModel->messageAt(0)), Qt::NoModifier);
    clickRow(form->MessageModel->indexOf(form->MessageModel->messageAt(form->MessageModel->count() - 1)),
             Qt::ShiftModifier);
    const QModelIndexList chosen = form->MessagesVT->selectionModel()->selectedRows();
    EXPECT_EQ(int(chosen.size()), form->MessageModel->count());
    for (const QModelIndex &row : chosen)
        EXPECT_FALSE(form->MessageModel->isSection(row)) << row.row();
}

// Which items the context menu and the Message menu show and enable, with the commands of other
// windows missing or there.
TEST_F(MailListMenusTest, MenuItemsFollowTheSelectionTheFolderAndTheCommandsThere)
{
    // The templates folder and its message are made before open(), so that the form finds them
    // with its first load. The reference a points into this list, which therefore has to stay
    // alive as long as a is used.
    TMailAccountList list(fresh.get());
    list.Load(idA, true);
    list.LoadFolders();
    TMailAccount &a = *list.Get(0);
    a.CreateTemplatesFolder();
    const qint64 templates = a.GetSpecialFolders(mftTemplates);
    const qint64 template1 = storedMessage(a, templates, QStringLiteral("a template"), false);
    open();

    enum class Pick { Nothing, OneMessage, TwoMessages, SectionRow, Template };
    struct StateCase
    {
        const char *Name;
        Pick What;
        // Shown and enabled, as "+" (shown and enabled), "-" (shown, disabled) or "." (hidden),
        // for Open, MarkAsRead, Category, MoveTo, Properties, GrCollapse, Reply. Mark as read is
        // shown only for an unread focused message (Mark as unread takes its place otherwise);
        // Reply answers exactly one message.
        const char *States;
    };
    const StateCase cases[] = {
        {"nothing selected", Pick::Nothing, "-..-..-"}, {"one message", Pick::OneMessage, "+++++.+"},
        {"two messages", Pick::TwoMessages, "++++..-"}, {"a section row", Pick::SectionRow, "-..-.+-"},
        {"a template", Pick::Template, "+.+-+.+"},
    };
    // The order is that of the characters in States. "-..-.+-" for a section row thus reads:
    // OpenMI and MoveToSMI shown but disabled, GrCollapseMI shown and enabled, ReplyMI disabled,
    // and the remaining three hidden.
    const char *const names[] = {"OpenMI", "MarkAsReadMI", "CategoryMI", "MoveToSMI",
                                 "PropMI", "GrCollapseMI", "ReplyMI"};
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(focusFolder(c.What == Pick::Template ? templates : work));
        QItemSelectionModel *selection = form->MessagesVT->selectionModel();
        selection->clear();
        const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        switch (c.What) {
        case Pick::Nothing:
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            break;
        case Pick::OneMessage:
            selection->setCurrentIndex(form->MessageModel->indexOf(listed(msg1)), rows);
            break;
        case Pick::TwoMessages:
            selection->setCurrentIndex(form->MessageModel->indexOf(listed(msg1)), rows);
            // Adds the second row without clearing the first, and msg1 stays the current row. The
            // menu therefore sees two selected messages and an unread current one.
            selection->select(form->MessageModel->indexOf(listed(msg2)), rows);
            break;
        case Pick::SectionRow:
            // The row becomes current without being selected, so this case has a current section
            // row and an empty selection.
            selection->setCurrentIndex(form->MessageModel->sectionIndex(0), QItemSelectionModel::NoUpdate);
            break;
        case Pick::Template:
            selection->setCurrentIndex(form->MessageModel->indexOf(listed(template1)), rows);
            break;
        }
        QMenu *menu = opened(form->MessagesPM());
        QString states;
        for (const char *name : names) {
            QAction *action = item(menu, name);
            // A missing item gives "?", which no expected string contains. A renamed or removed
            // action thus fails the comparison and is not mistaken for a hidden one.
            states += !action ? u'?' : !action->isVisible() ? u'.' : action->isEnabled() ? u'+' : u'-';
        }
        EXPECT_EQ(states, QString::fromLatin1(c.States));
        // The Message menu offers the same commands, but not the sections' ones.
        QMenu *messageMenu = opened(form->MessageMenu());
        EXPECT_EQ(item(messageMenu, "GrCollapseMI"), nullptr);
        ASSERT_NE(item(messageMenu, "MoveToSMI"), nullptr);
        EXPECT_EQ(item(messageMenu, "MoveToSMI")->isEnabled(), item(menu, "MoveToSMI")->isEnabled());
    }

    // A command that is there runs; mark as read stores the selected messages.
    ASSERT_TRUE(focusFolder(work));
    int replies = 0;
    QItemSelectionModel *selection = form->MessagesVT->selectionModel();
    selection->setCurrentIndex(form->MessageModel->indexOf(listed(msg1)),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Replaced before the menu is opened, so that the item's state is worked out with this command
    // in place.
    form->ListCommands.Reply = [&] { ++replies; };
    QMenu *menu = opened(form->MessagesPM());
    ASSERT_TRUE(item(menu, "ReplyMI")->isEnabled());
    item(menu, "ReplyMI")->trigger();
    EXPECT_EQ(replies, 1);
    // msg1 is still selected from above, so msg2 makes it two, and the command has to store both.
    selection->select(form->MessageModel->indexOf(listed(msg2)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    item(opened(form->MessagesPM()), "MarkAsReadMI")->trigger();
    for (qint64 id : {msg1, msg2})
        EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), id), 0) << id;
    // msg3 was not selected and was read already, so it must still be read.
    EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), msg3), 0);
    // The menu is opened again because the message is read now, and the two mark items have
    // changed places.
    item(opened(form->MessagesPM()), "MarkAsUnreadMI")->trigger();
    EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), msg1), 1);

    menu = form->MessagesPM();
    // popup() returns at once, unlike exec(), so the test can go on to take the screenshot and
    // hide the menu itself.
    menu->popup(form->MessagesVT->viewport()->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    qrvltest::saveScreenshot(menu, QStringLiteral("mail_list_context_menu"));
    menu->hide();
}

TEST_F(MailListMenusTest, GroupByButtonOpensItsMenuAndTheChoiceGroupsTheList)
{
    storedFromSenders(work, {QStringLiteral("Alice"), QStringLiteral("Bob")}, 1);
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_NE(form->GroupByBtn, nullptr);
    ASSERT_TRUE(form->GroupByBtn->isVisible());
    // A folder without a grouping of its own lists by date.
    EXPECT_EQ(form->GroupByBtn->text(), LangText(2505));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_group_by_bar"));

    // Text is the number of the caption. It serves twice: to find the item in the menu, and
    // afterwards as the text the button must show.
    struct GroupCase
    {
        int Text;
        int GroupBy;
        int Sections;
    };
    // From: Alice, Bob and the fixture's sender; status: unread before read; none: flat.
    const GroupCase cases[] = {
        {6001, MailView::mfFrom, 3}, {242, MailView::mfStatus, 2}, {899, MailView::GroupNone, 0}};
    bool shot = false;
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.Text);
        // Taken before the menu opens, since the load may begin while chooseFromButton() is still
        // waiting for the menu to close.
        const int before = loads;
        // The screenshot has to be taken in here, because the menu is open only while this runs.
        // One picture is enough for all cases.
        chooseFromButton(form->GroupByBtn, [&](QMenu &Menu) {
            if (!shot)
                qrvltest::saveScreenshot(&Menu, QStringLiteral("mail_list_group_by_menu"));
            shot = true;
            clickItem(Menu, itemCaptioned(Menu, LangText(c.Text)));
        });
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
        EXPECT_EQ(form->MessageView().GroupBy(), c.GroupBy);
        EXPECT_EQ(form->MessageModel->sectionCount(), c.Sections);
        EXPECT_EQ(form->GroupByBtn->text(), LangText(c.Text));
        if (c.GroupBy == MailView::mfStatus) {
            EXPECT_EQ(form->MessageModel->section(0).Caption, LangText(6080).toUpper());
            EXPECT_EQ(form->MessageModel->section(1).Caption, LangText(6256).toUpper());
        }
    }
}

// The card layout has no header: its sort button names the order and the grouping, and its menu
// sorts (the same field again reverses) and groups.
TEST_F(MailListMenusTest, CardLayoutSortButtonNamesTheOrderAndItsMenuSortsAndGroups)
{
    storedFromSenders(work, {QStringLiteral("Alice"), QStringLiteral("Bob")}, 1);
    Settings::Mail.View = 3;
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(form->QSortBtn->isVisible());
    const auto caption = [&] {
        // The sort value holds two things: its size is the field, its sign the direction, negative
        // for descending. The field's place in QuickSortFields is also the number of its name
        // within text 6153. For -mfSubject, at place 5, this gives four blanks, part 5, a down
        // arrow, " / " and the grouping's name. A field outside the table gives an empty name
        // without an arrow.
        const int sort = form->MessageView().SortField();
        const auto at =
            std::find(MailView::QuickSortFields.begin(), MailView::QuickSortFields.end(), qAbs(sort));
        const QString field = at == MailView::QuickSortFields.end()
                                  ? QString()
                                  : LangTextPart(6153, int(at - MailView::QuickSortFields.begin())) +
                                        (sort < 0 ? QStringLiteral(" \u2193") : QStringLiteral(" \u2191"));
        return QStringLiteral("    ") + field + QStringLiteral(" / ") + form->GroupByBtn->text();
    };
    EXPECT_EQ(form->QSortBtn->text(), caption());
    // The menu marks the current order with its direction.
    QMenu *menu = opened(form->QSortMenu());
    QStringList checked;
    for (QAction *action : menu->actions())
        if (action->isChecked())
            checked << action->text();
    // One mark is for the order and one for the grouping. The order's item is compared with the
    // button's caption after cutting off the four leading blanks and everything from " / " on.
    EXPECT_EQ(checked.size(), 2) << checked.join(u'|').toStdString();
    EXPECT_TRUE(checked.contains(caption().mid(4).section(QStringLiteral(" / "), 0, 0)))
        << checked.join(u'|').toStdString();
    const QString subjectItem = LangTextPart(6153, 5);
    struct SortCase
    {
        QString Item;
        int Sort;
        int GroupBy;
    };
    // The cases build on each other and can't be reordered. The first choice sorts by subject
    // ascending, the same item again turns the order round, and the grouping chosen last must
    // leave that descending order as it is.
    const SortCase cases[] = {
        {subjectItem, MailView::mfSubject, MailView::GroupByDate},
        {subjectItem, -MailView::mfSubject, MailView::GroupByDate},
        {LangText(6001), -MailView::mfSubject, MailView::mfFrom},
    };
    bool shot = false;
    for (const SortCase &c : cases) {
        SCOPED_TRACE(c.Item.toStdString() + " " + std::to_string(c.Sort));
        const int before = loads;
        chooseFromButton(form->QSortBtn, [&](QMenu &Menu) {
            if (!shot)
                qrvltest::saveScreenshot(&Menu, QStringLiteral("mail_list_quick_sort_menu"));
            shot = true;
            // The current sort item carries its direction after the caption.
            QAction *chosen = nullptr;
            // Accepts the bare caption or the caption followed by a blank, which is how the
            // current field appears with its arrow. The blank keeps a longer word with the same
            // beginning from matching. The first hit wins, and null goes on to clickItem(), which
            // reports it.
            for (QAction *action : Menu.actions())
                if (!chosen && (action->text() == c.Item || action->text().startsWith(c.Item + u' ')))
                    chosen = action;
            clickItem(Menu, chosen);
        });
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
        EXPECT_EQ(form->MessageView().SortField(), c.Sort);
        EXPECT_EQ(form->MessageView().GroupBy(), c.GroupBy);
        EXPECT_EQ(form->QSortBtn->text(), caption());
        EXPECT_TRUE(form->QSortBtn->text().contains(form->GroupByBtn->text()));
    }
    // Grouped by sender and sorted by subject downwards, Alice's section comes first.
    EXPECT_EQ(form->MessageModel->section(0).Caption, QStringLiteral("ALICE"));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_cards_sort_bar"));
}

TEST_F(MailListMenusTest, HintsOverRowsAndCardIcons)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    TMessage *unread = listed(msg1);
    TMessage *read = listed(msg3);
    ASSERT_TRUE(unread && read);
    // The read message also gets a flag and a follow-up, while the unread one has neither, so two
    // messages cover both hints of each of these icons. The changes are made on the listed object
    // and are not stored here.
    read->SetFlagged(true);
    read->SetFollowUp(40);
    // Worked out anew at each call, because the rows may lie elsewhere after the view number has
    // changed.
    const auto pointOf = [&](TMessage *Message) {
        return form->MessagesVT->visualRect(form->MessageModel->indexOf(Message)).center();
    };
    using Icon = TMailForm::TListHoverIcon;
    struct HintCase
    {
        const char *Name;
        int View;
        TMessage *Message;
        Icon Under;
        QString Hint;
    };
    // The last case puts the delete icon under the mouse in view 4 and still expects the message's
    // text, so the icon must be ignored outside the card view.
    const HintCase cases[] = {
        {"read icon of an unread card", 3, unread, Icon::Read, LangText(6022)},
        {"read icon of a read card", 3, read, Icon::Read, LangText(6023)},
        {"flag icon of an unflagged card", 3, unread, Icon::Flag, LangText(6113)},
        {"flag icon of a flagged card", 3, read, Icon::Flag, LangText(6175)},
        {"follow-up icon without a flag", 3, unread, Icon::FollowUp, LangText(4700)},
        {"follow-up icon of a running follow-up", 3, read, Icon::FollowUp, QStringLiteral("Mark complete")},
        {"delete icon", 3, read, Icon::Delete, LangText(34)},
        {"anywhere else on a card", 3, read, Icon::None, read->FullText()},
        {"icons count only on cards", 4, read, Icon::Delete, read->FullText()},
    };
    for (const HintCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Mail.View = c.View;
        const QModelIndex row = form->MessageModel->indexOf(c.Message);
        // Stands in for finding the icon by position, so the cases need no knowledge of where a
        // card draws its icons. Row and parent are both compared, since row numbers start again in
        // each section.
        form->HoverIconAt = [&](const QModelIndex &Row, const QPoint &) {
            return Row.row() == row.row() && Row.parent() == row.parent() ? c.Under : Icon::None;
        };
        EXPECT_EQ(form->MessagesVTHintAt(pointOf(c.Message)), c.Hint);
    }
    // Has to be emptied here: the last function refers to the loop's own variables, which are gone
    // now, and the checks below would call it.
    form->HoverIconAt = nullptr;
    // A long message is cut; a section row, empty space or switched-off hints say nothing.
    EXPECT_LE(form->MessagesVTHintAt(pointOf(read)).size(), 1000);
    EXPECT_TRUE(
        form->MessagesVTHintAt(form->MessagesVT->visualRect(form->MessageModel->sectionIndex(0)).center())
            .isEmpty());
    // The fixture's few messages don't fill the list, so a point just above the lower edge hits no
    // row.
    EXPECT_TRUE(form->MessagesVTHintAt(QPoint(5, form->MessagesVT->viewport()->height() - 2)).isEmpty());
    // The option is shared by the whole program, so it is switched back two lines below. The check
    // in between is an EXPECT, which goes on after a failure, so the switch back is still reached.
    Settings::Options.DisableTooltips = true;
    EXPECT_TRUE(form->MessagesVTHintAt(pointOf(read)).isEmpty());
    Settings::Options.DisableTooltips = false;
}

TEST_F(MailListMenusTest, EmlFilesDroppedOnTheListAreImportedAnythingElseRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&](const QString &Name, const QByteArray &Subject) {
        QFile out(dir.filePath(Name));
        // The lambda returns a value, and an ASSERT can only stand in a function returning void,
        // so a failed open is recorded with EXPECT. The file is closed when out goes out of scope
        // on return, so its content is complete before a drop reads it.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("From: far@example.org\r\nTo: me@example.org\r\nSubject: " + Subject +
                  "\r\n\r\nDropped.\r\n");
        return QUrl::fromLocalFile(out.fileName());
    };
    const QUrl one = file(QStringLiteral("one.eml"), "dropped one");
    const QUrl two = file(QStringLiteral("TWO.EML"), "dropped two");
    const QUrl text = file(QStringLiteral("notes.txt"), "not a message");
    // Connects the real importer, so an accepted drop reads the files and stores messages in the
    // test's database.
    MailModuleHooks().ImportEmlFiles = [](TDB &DB, const QStringList &Files, qint64 Folder) {
        return ImportEmlFiles(DB, Files, Folder);
    };
    open();
    ASSERT_TRUE(focusFolder(work));
    QWidget *viewport = form->MessagesVT->viewport();
    const QPoint middle = viewport->rect().center();

    struct DropCase
    {
        const char *Name;
        QList<QUrl> Urls;
        bool Hook;
        bool Accepted;
        QStringList Added;
    };
    // One file of another kind is enough to refuse the whole drag, even with an ".eml" file beside
    // it. The third case uses a good file but no importer. The accepted case comes last and adds
    // the only two messages, which with the fixture's three make the five counted after the loop.
    const DropCase cases[] = {
        {"a .txt among .eml files", {one, text}, true, false, {}},
        {"text that is no file", {}, true, false, {}},
        {"no import in the program", {one}, false, false, {}},
        {"two .eml files, any letter case",
         {one, two},
         true,
         true,
         {QStringLiteral("dropped one"), QStringLiteral("dropped two")}},
    };
    for (const DropCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Kept so that a case without an importer doesn't take it away from the cases after it; it
        // is put back at the end of each pass.
        const auto hook = MailModuleHooks().ImportEmlFiles;
        if (!c.Hook)
            MailModuleHooks().ImportEmlFiles = nullptr;
        QMimeData data;
        // An empty list of files stands for dragged plain text, which carries no file at all.
        if (c.Urls.isEmpty())
            data.setText(QStringLiteral("dropped one"));
        else
            data.setUrls(c.Urls);
        const QStringList before = listedSubjects();
        QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_EQ(enter.isAccepted(), c.Accepted);
        // The action must agree with the acceptance: a refused drag leaves Ignore, an accepted one
        // names a real action.
        EXPECT_EQ(enter.dropAction() != Qt::IgnoreAction, c.Accepted);
        QDragMoveEvent move(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_EQ(move.isAccepted(), c.Accepted);
        const int loadsBefore = loads;
        QDropEvent drop(QPointF(middle), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        // The drop is sent even when the drag was refused, so the drop handler has to refuse by
        // itself as well. The unchanged list of subjects below shows that it did.
        QApplication::sendEvent(viewport, &drop);
        if (c.Accepted) {
            ASSERT_TRUE(qrvltest::waitUntil(
                [&] { return loads > loadsBefore && !form->Loading() && !form->FillRunning(); }));
        }
        // Sorted because listedSubjects() is compared in sorted order. For a refused drop Added is
        // empty, so the list must be just what it was before.
        QStringList expected = before + c.Added;
        expected.sort();
        EXPECT_EQ(listedSubjects(), expected);
        MailModuleHooks().ImportEmlFiles = hook;
    }
    // The imported messages lie in the folder shown.
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MessageView where idFolder=:P0"), work), 5);

    // A list of a whole account has no folder of its own: its files go to that account's Inbox,
    // not to the first account's.
    TTreeNode *account = form->FindAccountNode(idB);
    ASSERT_NE(account, nullptr);
    ASSERT_TRUE(reloaded([&] { form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(account)); }));
    ASSERT_EQ(form->CurrentFolder(), nullptr);
    // Counted before the drop, so the check below doesn't depend on how many messages the fixture
    // put into this Inbox.
    const int inboxBefore =
        readInt(QStringLiteral("select count(*) from MessageView where idFolder=:P0"), inboxB);
    QMimeData data;
    data.setUrls({one});
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(reloaded([&] { QApplication::sendEvent(viewport, &drop); }));
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MessageView where idFolder=:P0"), inboxB),
              inboxBefore + 1);
}

// A drag of ".eml" files resting near the bottom edge scrolls the list down, near the top edge up.
TEST_F(MailListMenusTest, ADragNearAnEdgeScrollsTheList)
{
    storedFromSenders(work, {QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Carol")}, 8);
    // Imports nothing and only reports the number of files. It has to be set all the same, because
    // without an importer the drag would be refused and the list would not scroll.
    MailModuleHooks().ImportEmlFiles = [](TDB &, const QStringList &Files, qint64) {
        return int(Files.size());
    };
    open();
    ASSERT_TRUE(focusFolder(work));
    QScrollBar *bar = form->MessagesVT->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    QWidget *viewport = form->MessagesVT->viewport();
    QMimeData data;
    // The file is not created; only its name travels with the drag, and the test ends with a leave
    // event and no drop.
    data.setUrls({QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("dragged.eml")))});
    // Sends a single move event for each position. The list must then go on scrolling by itself
    // while the mouse rests, which is why the waits below look for the very end of the scroll bar
    // and are given a longer limit.
    const auto dragTo = [&](const QPoint &Pos) {
        QDragMoveEvent move(Pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        return move.isAccepted();
    };
    QDragEnterEvent enter(viewport->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    ASSERT_TRUE(dragTo(QPoint(viewport->width() / 2, viewport->height() - 2)));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return bar->value() == bar->maximum(); }, 10000));
    ASSERT_TRUE(dragTo(QPoint(viewport->width() / 2, 1)));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return bar->value() == 0; }, 10000));
    // Ends the drag, so that it is no longer in progress when the form is taken down.
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
}

// The way a user goes: sort by a header click, group by sender, close a section, pick a category
// for a message in place; each step stored where the next visit finds it.
TEST_F(MailListMenusTest, SortGroupCollapseAndCategoryInPlace)
{
    storedFromSenders(work, {QStringLiteral("Alice"), QStringLiteral("Bob")}, 2);
    // Stored before open(), so that the picker can offer it.
    const qint32 customers = StoreTestCategory(fresh.get(), QStringLiteral("Customers"), 0x3366CC);
    open();
    ASSERT_TRUE(focusFolder(work));
    // The category column switched on from the header's menu.
    int field = -1;
    // FieldsPMClick() takes the place in the view's list of fields, not the field id, so the place
    // is searched first. It stays -1 when the view has no such field, and the check below stops
    // the test.
    for (int i = 0; i < form->MessageView().Fields().Count(); ++i)
        if (form->MessageView().Fields().Get(i)->idField() == MailView::mfCategory)
            field = i;
    ASSERT_GE(field, 0);
    ASSERT_TRUE(reloaded([&] { form->FieldsPMClick(field); }));
    // Looked up only after the reload, since the column is there only once the field is switched
    // on.
    const int category = columnOf(MailView::mfCategory);
    ASSERT_GE(category, 0);
    ASSERT_FALSE(form->MessagesVT->header()->isSectionHidden(category));

    // Two header clicks sort by subject, descending.
    QHeaderView *header = form->MessagesVT->header();
    const int subject = columnOf(MailView::mfSubject);
    // The first click sorts ascending and the second turns it round, hence the negative field
    // below. The position is worked out again for each click, in case the first one moved the
    // columns.
    for (int n = 0; n < 2; ++n)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(subject) + 5, header->height() / 2));
    EXPECT_EQ(form->MessageView().SortField(), -MailView::mfSubject);

    // Grouped by sender through the button's menu: the sections keep the order by subject.
    const int before = loads;
    chooseFromButton(form->GroupByBtn,
                     [&](QMenu &Menu) { clickItem(Menu, itemCaptioned(Menu, LangText(6001))); });
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
    ASSERT_EQ(form->MessageModel->sectionCount(), 3);
    ASSERT_EQ(form->MessageModel->section(0).Caption, QStringLiteral("ALICE"));
    // Descending order holds inside the section too: "Alice 1" comes before "Alice 0".
    EXPECT_EQ(form->MessageModel->messageAt(0)->Subject(), QStringLiteral("Alice 1"));
    EXPECT_EQ(form->MessageModel->messageAt(1)->Subject(), QStringLiteral("Alice 0"));

    // Bob's section closed by its arrow.
    const QRect cell = form->MessagesVT->visualRect(form->MessageModel->sectionIndex(1));
    // The toggle's place is worked out from the whole row, while visualRect() gives only one cell.
    // So the rectangle is widened to start at 0 and cover the viewport, keeping the cell's top and
    // height.
    const QRect row(0, cell.top(), form->MessagesVT->viewport()->width(), cell.height());
    QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, {}, SectionToggleRect(row).center());
    EXPECT_FALSE(form->MessagesVT->isExpanded(form->MessageModel->sectionIndex(1)));

    // A click on the focused row's category cell opens the picker; the chosen category is stored.
    TMessage *alice = form->MessageModel->messageAt(0);
    // The id is kept because a later listing may replace the message objects; after the edit the
    // message is found again by this id.
    const qint64 aliceId = alice->idItem();
    // The row is focused first, since the picker opens for a click on the row that already has the
    // focus. The column is then set to a known width, and the cell's rectangle is read only after
    // that, so the click hits its present middle.
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(alice));
    form->MessagesVT->header()->resizeSection(category, 110);
    const QRect categoryCell = form->MessagesVT->visualRect(form->MessageModel->indexOf(alice, category));
    QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, {}, categoryCell.center());
    ASSERT_TRUE(form->MessagesVT->IsEditing());
    auto *editor = qobject_cast<TVTCategoryEdit *>(form->MessagesVT->EditLink());
    ASSERT_NE(editor, nullptr);
    TVTComboBox *combo = editor->Combo();
    ASSERT_GE(combo->findText(QStringLiteral("Customers")), 0);
    // Chosen by its text, because its place among the entries depends on the other categories
    // there are. The list is then opened and closed only for the screenshot.
    combo->setCurrentIndex(combo->findText(QStringLiteral("Customers")));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_category_in_place"));
    combo->showPopup();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return combo->isListOpen(); }));
    qrvltest::saveScreenshot(combo->view()->window(), QStringLiteral("mail_list_category_in_place_list"));
    combo->hidePopup();
    // Return ends the edit. The database is read after that, then the listed cell, so both the
    // stored value and the shown name are checked.
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_FALSE(form->MessagesVT->IsEditing());
    EXPECT_EQ(readInt(QStringLiteral("select Category from MessageView where idMessage=:P0"), aliceId),
              customers);
    EXPECT_EQ(form->MessageModel->indexOf(listed(aliceId), category).data().toString(),
              QStringLiteral("Customers"));

    // The next visit finds the sort, the grouping, the closed section and the category.
    ASSERT_TRUE(focusFolder(inboxA));
    // Coming back from another folder lists this one anew, so the checks below find what was
    // stored and not what the view happened to hold.
    ASSERT_TRUE(focusFolder(work));
    EXPECT_EQ(form->MessageView().SortField(), -MailView::mfSubject);
    EXPECT_EQ(form->MessageView().GroupBy(), MailView::mfFrom);
    ASSERT_EQ(form->MessageModel->sectionCount(), 3);
    EXPECT_FALSE(form->MessagesVT->isExpanded(form->MessageModel->sectionIndex(1)));
    EXPECT_EQ(listed(aliceId)->Category().idCategory(), customers);
}

// A subject with a colour emoji is drawn in colour, not as an empty box.
TEST_F(MailListMenusTest, EmojiInASubjectIsDrawnInColour)
{
    // The list has to live until the id has been read, because party points into it.
    TMessageList stored(fresh.get());
    TMessage *party = stored.AddNew();
    // "Party <party popper> tonight", encoded as a sender's program writes it.
    party->SetSourceText("From: far@example.org\r\nTo: me@example.org\r\nSubject: =?UTF-8?B?" +
                         QStringLiteral("Party \U0001F389 tonight").toUtf8().toBase64() +
                         "?=\r\n\r\nText\r\n");
    party->SetidAccount(idA);
    party->SetidFolder(qint32(work));
    stored.Store(false);
    const qint64 id = party->idItem();
    Settings::Mail.View = 0;
    open();
    ASSERT_TRUE(focusFolder(work));
    // Checks the decoded subject before looking at any pixel, so a decoding error is not taken for
    // a drawing error.
    ASSERT_EQ(listed(id)->Subject(), QStringLiteral("Party \U0001F389 tonight"));
    // No selection colour behind it.
    form->MessagesVT->selectionModel()->clear();
    const int subject = columnOf(MailView::mfSubject);
    const QRect cell = form->MessagesVT->visualRect(form->MessageModel->indexOf(listed(id), subject));
    ASSERT_TRUE(cell.isValid());
    // Grabs only the subject's cell, so colours elsewhere in the list don't count. The loops below
    // use the image's own size, which can differ from the cell's on a scaled screen.
    const QImage shot = form->MessagesVT->viewport()->grab(cell).toImage();
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_emoji_subject"));
    // Text is drawn in greys; the emoji brings strongly coloured pixels.
    int coloured = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Both values run from 0 to 255. A grey such as (90, 90, 90) has saturation 0 and is
            // not counted. A nearly black (10, 0, 0) has saturation 255 but only value 10, so the
            // second test drops it. A strong orange such as (255, 140, 0) passes both.
            coloured += pixel.hsvSaturation() > 120 && pixel.value() > 80 ? 1 : 0;
        }
    // More than ten pixels are required, so a few stray ones at the edges of letters are not
    // enough.
    EXPECT_GT(coloured, 10);
}

} // namespace
