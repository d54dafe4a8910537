// The entry list on a real database: what its cells show (masked values as bullets, in clear only
// when asked for), which links a click opens, the double click that copies a secret, the access
// column, typing into a cell, the card layout, a search that finds nothing, the order the user
// drags, the letters bar's jump, and that no secret reaches a hint or a screen reader.

#include "tests/modules/passwords/passwords_form_fixture.h"

#include "app/widgets/link_opening.h"
#include "items/core/item.h"
#include "items/views/contact_views.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "modules/passwords/pass_entry_delegate.h"
#include "ui/common/letters_bar.h"
#include "ui/common/search_edit.h"

#include <QHeaderView>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace Passwords;

// Clicks the middle of a cell's text, as the user does.
void clickCell(TListTreeView *Tree, const QModelIndex &Cell, Qt::KeyboardModifiers Keys = Qt::NoModifier)
{
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // tree. It lands 12 pixels in from the cell's left edge, which keeps it on short text in a
    // wide column.
    const QRect rect = Tree->visualRect(Cell);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Keys, QPoint(rect.left() + 12, rect.center().y()));
}

// Every case runs a full round of its own: add an entry, open the window, read the cell, close the
// window, trash the entry. The settings are written before open(), so the window is built under
// them.
TEST_F(PasswordsFormTest, AMaskedValueShowsAsEightBulletsUnlessTheUserShowsIt)
{
    // The bullet count is fixed so that it says nothing of the password's length: "x" and a
    // thirty-character secret both show as the same eight. An empty password shows as an empty
    // cell, which tells the user that there is none.
    const QString bullets(8, QChar(0x2022));
    struct Case
    {
        QString password;
        bool showPassField;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("x"), false, bullets},
        {QStringLiteral("a much longer secret than eight"), false, bullets},
        {QString(), false, QString()},
        {QStringLiteral("open sesame"), true, QStringLiteral("open sesame")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        Settings::Passwords.ShowPassField = c.showPassField;
        const qint64 id = addEntry({{pfTitle, QStringLiteral("Entry")}, {pfPassword, c.password}});
        // A fatal assertion inside a helper ends only that helper. The macro carries the failure
        // up, so the test stops here and does not go on with a window that failed to open.
        ASSERT_NO_FATAL_FAILURE(open());
        const QModelIndex cell = cellOf(id, pfPassword);
        ASSERT_TRUE(cell.isValid());
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), c.shown);
        form.reset();
        trashEntry(id);
    }
}

// Both password fields hold the same secret, so a single search per text covers them. The user
// name and title are there to give the card and the preview something harmless to show.
TEST_F(PasswordsFormTest, NoSecretReachesAHintAScreenReaderOrTheCard)
{
    const QString secret = QStringLiteral("Tr0ub4dor&3");
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Bank")},
                                {pfUserName, QStringLiteral("anna")},
                                {pfPassword, secret},
                                {pfSecondPassword, secret}});
    for (const bool cards : {false, true}) {
        SCOPED_TRACE(cards ? "cards" : "table");
        ASSERT_NO_FATAL_FAILURE(open(cards));
        // The node is looked up anew in each pass, because the window and its model are made again
        // for the card layout.
        TTreeNode *node = form->EntryNode(id);
        ASSERT_NE(node, nullptr);
        // The model is asked directly, so columns the view hides are checked as well. Display
        // text, the text for screen readers and the hint are separate roles, and masking one of
        // them would not mask the others.
        for (int column = 0; column < form->EntriesModel->columnCount(); ++column)
            for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole), int(Qt::ToolTipRole)})
                EXPECT_FALSE(form->EntriesModel->indexOf(node, column).data(role).toString().contains(secret))
                    << "column " << column << " role " << role;
        EXPECT_FALSE(form->PreviewLbl->text().contains(secret));
        EXPECT_FALSE(form->GetDisplayed().contains(secret));
        form.reset();
    }
}

// Follows a click on a cell to the address handed to the link opener. The expected link is a full
// address with its scheme, whatever shorter form the cell holds.
TEST_F(PasswordsFormTest, AClickOpensTheCellsAddressAsALink)
{
    QStringList opened;
    // The handler takes the place of the real opener, so the test records the link and starts no
    // browser or mail program.
    SetOpenLinkTargetHandler([&opened](const QString &Link) { opened << Link; });
    struct Case
    {
        qint32 field;
        QString value;
        QString link;
    };
    const Case cases[] = {
        {pfURL, QStringLiteral("www.example.org/login"), QStringLiteral("http://www.example.org/login")},
        {pfURL, QStringLiteral("shop.example.com"), QStringLiteral("http://shop.example.com")},
        {pfURL, QStringLiteral("HTTPS://example.org"), QStringLiteral("HTTPS://example.org")},
        {pfUserName, QStringLiteral("anna@example.com"), QStringLiteral("mailto:anna@example.com")},
        {pfUserName, QStringLiteral("anna"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        opened.clear();
        const qint64 id = addEntry({{pfTitle, QStringLiteral("Entry")}, {c.field, c.value}});
        ASSERT_NO_FATAL_FAILURE(open());
        const QModelIndex cell = cellOf(id, c.field);
        ASSERT_TRUE(cell.isValid());
        clickCell(form->PassEntriesVT, cell);
        // That nothing opens cannot be waited for, so the test gives a late link 50 ms to turn up.
        // The positive case polls instead and goes on as soon as the link arrives.
        if (c.link.isEmpty()) {
            QTest::qWait(50);
            EXPECT_TRUE(opened.isEmpty());
        } else {
            ASSERT_TRUE(qrvltest::waitUntil([&] { return !opened.isEmpty(); }));
            // Comparing the whole list also catches a click that opens its link twice.
            EXPECT_EQ(opened, QStringList{c.link});
        }
        form.reset();
        trashEntry(id);
    }
    SetOpenLinkTargetHandler(nullptr);
}

// One gesture has two outcomes, chosen by the field and by whether it holds a value: a filled user
// name or password goes to the clipboard, an empty one opens the editor.
TEST_F(PasswordsFormTest, ADoubleClickCopiesAUserNameOrPasswordAndOtherwiseEdits)
{
    Settings::Passwords.ClearCBSecondsAfter = 0;
    const qint64 full = addEntry({{pfTitle, QStringLiteral("Bank")},
                                  {pfUserName, QStringLiteral("anna")},
                                  {pfPassword, QStringLiteral("s3cret")}});
    const qint64 empty = addEntry({{pfTitle, QStringLiteral("Mail")}});
    ASSERT_NO_FATAL_FAILURE(open());
    // The cell is focused first, as the first click of a real double click would do, and then gets
    // the double click at the same 12-pixel offset that clickCell uses.
    const auto doubleClick = [&](const QModelIndex &Cell) {
        focusCell(Cell);
        const QRect rect = form->PassEntriesVT->visualRect(Cell);
        QTest::mouseDClick(form->PassEntriesVT->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(rect.left() + 12, rect.center().y()));
    };
    doubleClick(cellOf(full, pfPassword));
    EXPECT_EQ(copied, QStringList{"s3cret"}) << "the password itself, not its bullets";
    EXPECT_EQ(status[passStatusNoticePanel], QStringLiteral("Password copied to the clipboard"));
    EXPECT_TRUE(form->CopiedTimer->isActive()) << "the notice goes after a while";
    doubleClick(cellOf(full, pfUserName));
    // The list of copies is not cleared in between, so it also proves the order and that one
    // double click copies one value.
    EXPECT_EQ(copied, (QStringList{"s3cret", "anna"}));
    EXPECT_FALSE(form->PassEntriesVT->IsEditing());

    // An empty password cannot be copied: the entry is edited instead, here in the list itself.
    doubleClick(cellOf(empty, pfUserName));
    // Still two copies: the empty user name was not handed over as an empty string, which would
    // have wiped what the user copied before.
    EXPECT_EQ(copied.size(), 2);
    EXPECT_TRUE(form->PassEntriesVT->IsEditing());
    form->PassEntriesVT->CancelEditNode();
}

// The two entries differ in what the click may do: the private one flips to public, the read-only
// one must come out as it went in.
TEST_F(PasswordsFormTest, TheAccessColumnTogglesAWritableEntryOnly)
{
    const qint64 writable = addEntry({{pfTitle, QStringLiteral("Bank")}});
    const qint64 locked = addEntry({{pfTitle, QStringLiteral("Mail")}});
    {
        // The states are written straight to the database through a list of its own, before the
        // window opens and reads them. Load takes the ids separated by a comma; the code relies on
        // the first being at index 0 and the second at index 1.
        TPassEntryList list(db.get(), false);
        list.Load(QStringLiteral("%1,%2").arg(writable).arg(locked));
        list.Get(0)->SetStatus(isPrivate);
        list.Get(1)->SetStatusReadOnly(true);
        list.Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open());
    // The access column is hidden by default: the user shows it.
    const int column = form->ColumnOfField(pfAccess);
    ASSERT_GE(column, 0);
    // A hidden column has no rectangle on screen and could not be clicked. The width of 40 leaves
    // room for the 12-pixel offset of the click.
    form->PassEntriesVT->setColumnHidden(column, false);
    form->PassEntriesVT->setColumnWidth(column, 40);
    // Loads the entry afresh on every call, so it reports what is stored and not what the window
    // has in memory.
    const auto statusOf = [&](qint64 ID) {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(ID));
        return list.Get(0)->Status();
    };
    // Taken before any click, so the final comparison needs no assumption about how the read-only
    // mark shows in the status.
    const TItemStatus lockedBefore = statusOf(locked);
    clickCell(form->PassEntriesVT, cellOf(writable, pfAccess));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return statusOf(writable) == isPublic; })) << "private made public";
    clickCell(form->PassEntriesVT, cellOf(locked, pfAccess));
    QTest::qWait(50);
    EXPECT_EQ(statusOf(locked), lockedBefore) << "a read-only entry keeps its state";
}

TEST_F(PasswordsFormTest, TypingALetterStartsEditingTheFocusedCellAndABlankDoesNot)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Bank")}, {pfUserName, QStringLiteral("anna")}});
    ASSERT_NO_FATAL_FAILURE(open());
    focusCell(cellOf(id, pfUserName));
    // A blank is a printable key too, so it has to be left out of the keys that start an edit.
    QTest::keyClick(form->PassEntriesVT, Qt::Key_Space);
    EXPECT_FALSE(form->PassEntriesVT->IsEditing());
    QTest::keyClick(form->PassEntriesVT, Qt::Key_B, Qt::NoModifier);
    ASSERT_TRUE(form->PassEntriesVT->IsEditing());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("b")) << "the letter starts the new value";
    // The first letter already replaced "anna" by "b"; the rest is typed into the open editor,
    // which gives "bert". Were the old value kept, the result would be "annabert" or the like.
    QTest::keyClicks(editor, QStringLiteral("ert"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(shownEntry(id)->GetFieldByID(pfUserName), QStringLiteral("bert"));

    // The password is never edited in the list.
    focusCell(cellOf(id, pfPassword));
    QTest::keyClick(form->PassEntriesVT, Qt::Key_X);
    EXPECT_FALSE(form->PassEntriesVT->IsEditing());
}

// Goes through the sort menu by position: action 0 is the title and action 3 the creation date.
// The two behave differently when chosen again, the title turning around and the date staying as
// it is.
TEST_F(PasswordsFormTest, TheCardLayoutHasNoHeaderNoEditorsAndASortButtonThatNamesTheOrder)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}, {pfURL, QStringLiteral("bank.example")}});
    addEntry({{pfTitle, QStringLiteral("Mail")}, {pfUserName, QStringLiteral("anna")}});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_TRUE(form->CardMode());
    EXPECT_TRUE(form->PassEntriesVT->isHeaderHidden());
    EXPECT_EQ(form->EntriesModel->columnCount(), 1);
    EXPECT_FALSE(form->PassEntriesVT->isEditableTree());
    EXPECT_TRUE(form->ListSortBtn->isVisible());
    EXPECT_EQ(form->ListSortBtn->toolTip(), QStringLiteral("Sort by Title \u2191"));
    // Emitting the signal by hand lets the menu prepare its actions without popping up, which
    // would need a user to close it.
    form->ListSortPM->aboutToShow();
    ASSERT_EQ(form->ListSortPM->actions().size(), 4);
    // Choosing the title again turns the order around.
    form->ListSortPM->actions().at(0)->trigger();
    EXPECT_EQ(shownTitles(), (QStringList{"Mail", "Bank"}));
    EXPECT_EQ(form->ListSortBtn->toolTip(), QStringLiteral("Sort by Title \u2193"));
    // "Newest first" stays newest first when chosen twice.
    form->ListSortPM->aboutToShow();
    form->ListSortPM->actions().at(3)->trigger();
    form->ListSortPM->aboutToShow();
    form->ListSortPM->actions().at(3)->trigger();
    // A negative field number means descending. Mail was added after Bank, so newest first puts it
    // on top.
    EXPECT_EQ(form->EntryView().SortField(), -pfCreated);
    EXPECT_EQ(form->ListSortBtn->toolTip(), QStringLiteral("Sort by Created \u2193"));
    EXPECT_EQ(shownTitles(), (QStringList{"Mail", "Bank"}));
}

// A search fills the list and both labels at once: the results are read right after setText, with
// no wait in between.
TEST_F(PasswordsFormTest, ASearchThatFindsNothingSaysSoInRed)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    form->FindCB->setText(QStringLiteral("zebra"));
    EXPECT_EQ(form->EntryCount(), 0);
    EXPECT_TRUE(form->FindLbl->isVisible());
    EXPECT_EQ(form->FindLbl->text(), QStringLiteral("Not found"));
    EXPECT_TRUE(form->FindLbl->styleSheet().contains(QStringLiteral("#FF0000")));
    EXPECT_EQ(form->FindCB->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
    EXPECT_TRUE(form->EmptyLbl->isVisible());
    EXPECT_EQ(form->EmptyLbl->text(), QStringLiteral("Nothing matches \"zebra\"."));
    // "ban" finds "Bank", so part of a word is enough and the case does not matter. The same
    // labels must then lose their red state, not just change their text.
    form->FindCB->setText(QStringLiteral("ban"));
    EXPECT_EQ(form->FindLbl->text(), QStringLiteral("1 found"));
    EXPECT_TRUE(form->FindLbl->styleSheet().contains(QStringLiteral("#008000")));
    EXPECT_FALSE(form->EmptyLbl->isVisible());
    EXPECT_NE(form->FindCB->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
}

// Checks the order at three depths: after the drop, after the same window reads its entries again,
// and after a new window is built from the database.
TEST_F(PasswordsFormTest, ADraggedOrderBecomesTheCustomOrderAndSurvivesAReload)
{
    const qint64 a = addEntry({{pfTitle, QStringLiteral("Alpha")}});
    addEntry({{pfTitle, QStringLiteral("Beta")}});
    const qint64 c = addEntry({{pfTitle, QStringLiteral("Gamma")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(shownTitles(), (QStringList{"Alpha", "Beta", "Gamma"}));
    ASSERT_TRUE(form->PassEntriesVT->header()->isSortIndicatorShown());
    // Gamma dropped above Alpha, as the list moves a dropped row.
    ASSERT_TRUE(
        form->EntriesModel->moveNode(form->EntryNode(c), form->EntryNode(a), TAttachMode::InsertBefore));
    form->StoreDroppedOrder();
    // Sort field 0 is the custom order. No column rules the order any more, so the header must
    // stop showing its arrow.
    EXPECT_EQ(form->EntryView().SortFields(), QStringList{"0"});
    EXPECT_FALSE(form->PassEntriesVT->header()->isSortIndicatorShown());
    form->ReloadEntries(QString(), false);
    EXPECT_EQ(shownTitles(), (QStringList{"Gamma", "Alpha", "Beta"}));
    form.reset();
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(shownTitles(), (QStringList{"Gamma", "Alpha", "Beta"}))
        << "stored with the entries and the view";
    EXPECT_EQ(form->EntriesModel->root()->child(0)->kind, prNewEntry) << "the placeholder still leads";
}

// Sorted without regard to case the titles run Apple, banana, Cherry, cider, Date. "c" goes to
// Cherry, the smallest title not below it, and "z", past them all, to the last one, Date.
// Descending, cider stands above Cherry in the list, yet "c" still goes to Cherry: the target
// depends on the letter, not on which match is met first.
TEST_F(PasswordsFormTest, ALetterJumpsToTheFirstEntryNotBelowItInEitherDirection)
{
    for (const char *title : {"Apple", "banana", "Cherry", "cider", "Date"})
        addEntry({{pfTitle, QString::fromLatin1(title)}});
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case
    {
        int sortField;
        QChar letter;
        const char *focused;
    };
    for (const Case &c :
         {Case{pfTitle, u'c', "Cherry"}, Case{pfTitle, u'z', "Date"}, Case{-pfTitle, u'c', "Cherry"},
          Case{-pfTitle, u'b', "banana"}, Case{-pfTitle, u'z', "Date"}}) {
        SCOPED_TRACE(std::string(1, char(c.letter.unicode())) +
                     (c.sortField < 0 ? " descending" : " ascending"));
        // The order is set on the view first and takes effect with the reload, so the jump is
        // tried on a list already turned around.
        form->EntryView().SetSortField(c.sortField);
        form->ReloadEntries(QString(), false);
        form->LetterButtonClick(c.letter);
        ASSERT_NE(form->FocusedEntry(), nullptr);
        EXPECT_EQ(form->FocusedEntry()->GetFieldByID(pfTitle), QString::fromLatin1(c.focused));
        // The tree has the keyboard after the jump, so the arrow keys go on from the entry found.
        EXPECT_TRUE(form->PassEntriesVT->hasFocus());
    }
}

} // namespace

namespace {

// The command's check mark follows what the user sees, not the setting alone: with the bar at
// width 0 it is unchecked although the setting is still on.
TEST_F(PasswordsFormTest, TheLettersCommandHidesAndShowsTheBarAndReopensAClosedOne)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(Settings::Passwords.ShowLetters);
    EXPECT_TRUE(form->BtnPan->isVisible());
    EXPECT_TRUE(form->ViewLetters->isChecked());
    form->ViewLetters->trigger();
    EXPECT_FALSE(Settings::Passwords.ShowLetters);
    EXPECT_FALSE(form->BtnPan->isVisible());
    EXPECT_FALSE(form->ViewLetters->isChecked());
    form->ViewLetters->trigger();
    EXPECT_TRUE(form->BtnPan->isVisible());
    EXPECT_TRUE(form->ViewLetters->isChecked());
    // A bar dragged shut comes back one column wide, still shown.
    form->BtnPan->SetWantedWidth(0);
    EXPECT_FALSE(form->ViewLetters->isChecked());
    // With the bar dragged shut the command must widen it. Simply flipping the setting would turn
    // it off here and the user would see no change.
    form->ViewLetters->trigger();
    EXPECT_TRUE(Settings::Passwords.ShowLetters);
    EXPECT_EQ(form->BtnPan->WantedWidth(), form->BtnPan->ColumnWidth());
    EXPECT_TRUE(form->ViewLetters->isChecked());
}

} // namespace
