// Pictures of the passwords window for a person to look at, in the light and the dark look: the
// table with the letters bar, the two-line cards beside the entry's pane, a search that finds
// nothing, and the new-entry line while a title is typed. Each picture's subject is checked first.

#include "tests/common/screenshot.h"
#include "tests/modules/passwords/passwords_form_fixture.h"

#include "app/widgets/tab_text_button.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/letters_bar.h"
#include "ui/common/search_edit.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

using namespace Passwords;

// Draws the passwords window in chosen states, checks that the subject of each picture is there,
// and saves the picture. A test writes its entries to the database, opens the form as a table or
// as cards through the fixture, brings it into the wanted state and ends in a saved picture,
// mostly through shoot(). The entries have to be stored before open(), as the window shows what it
// finds then. The parameter at the end runs each test once light and once dark, and the look
// becomes part of the picture's name.
class PasswordsScreensTest : public PasswordsLooksTest
{
protected:
    // Five entries that differ in the fields they have, down to one with a title and an address
    // alone. The table and group tree tests expect the number five, and the search test needs a
    // word that none of them holds, so a change here reaches those tests too.
    void fillDatabase()
    {
        addEntry({{pfTitle, QStringLiteral("Bank of the North")},
                  {pfUserName, QStringLiteral("anna.berg")},
                  {pfPassword, QStringLiteral("x9!Kp2#vLq")},
                  {pfURL, QStringLiteral("bank.example/login")}});
        addEntry({{pfTitle, QStringLiteral("Company mail")},
                  {pfUserName, QStringLiteral("anna@company.example")},
                  {pfPassword, QStringLiteral("short")},
                  {pfURL, QStringLiteral("https://mail.company.example")}});
        addEntry({{pfTitle, QStringLiteral("Home router")},
                  {pfUserName, QStringLiteral("admin")},
                  {pfPassword, QStringLiteral("correct horse battery staple")},
                  {PassNotesFieldID, QStringLiteral("Behind the bookshelf")}});
        addEntry({{pfTitle, QStringLiteral("Library card")}, {pfUserName, QStringLiteral("1002 3344")}});
        addEntry({{pfTitle, QStringLiteral("Shop")}, {pfURL, QStringLiteral("shop.example")}});
    }
    // Waits for the window to settle, then checks and saves it. The ASSERTs in here leave just
    // this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well. The subject
    // "table" in the dark look gives passwords_screen_table_dark.
    void shoot(const char *Subject)
    {
        // While the timer is pending or the form still loads, the entry's pane may not yet belong
        // to the focused entry.
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return !form->ShowPassEntryTimer->isActive() && !form->Loading(); }));
        // Layout and paint events still queued are handled before the window is grabbed.
        QApplication::processEvents();
        // The check looks at the window itself: the file may be rewritten meanwhile by another run.
        const QImage image = form->grab().toImage();
        ASSERT_FALSE(image.isNull());
        qrvltest::saveScreenshot(form.get(), QStringLiteral("passwords_screen_") + QLatin1String(Subject) +
                                                 (dark ? "_dark" : "_light"));
        // This comes after the file is saved and does not stop the test, so a wrong look still
        // leaves a picture to examine.
        EXPECT_EQ(qrvltest::mostlyDark(image), dark) << "the look's colours reached the picture";
    }
    // Whether something was drawn in the widget's part of the window's picture.
    int inkIn(const QWidget *Widget, const QRect &Part) const
    {
        // The whole form is grabbed rather than the widget alone, so Part, given in the widget's
        // own coordinates, is moved into the form's. The widget must therefore be a descendant of
        // the form, or mapTo() has no valid answer.
        const QImage image = form->grab().toImage();
        return qrvltest::inkedPixels(image, QRect(Widget->mapTo(form.get(), Part.topLeft()), Part.size()));
    }
};

TEST_P(PasswordsScreensTest, TheTableWithTheLettersBar)
{
    fillDatabase();
    // False opens the table over the whole width, true the cards with the pane beside them.
    ASSERT_NO_FATAL_FAILURE(open(false));
    EXPECT_EQ(form->EntryCount(), 5);
    EXPECT_FALSE(form->PassEntriesVT->isHeaderHidden());
    EXPECT_TRUE(form->BtnPan->isVisible());
    // A widget can count as visible and still have no width, so the bar needs both checks.
    EXPECT_GT(form->BtnPan->width(), 0) << "one column of letters";
    EXPECT_TRUE(form->PassEntriesAddNewVT->isVisible());
    // The line's prompt is drawn over the list's first row.
    const QRect lineRect = form->PassEntriesAddNewVT->rect();
    EXPECT_GT(inkIn(form->PassEntriesAddNewVT, lineRect), 0);
    ASSERT_NO_FATAL_FAILURE(shoot("table"));
}

TEST_P(PasswordsScreensTest, TheCardsBesideTheEntrysPane)
{
    fillDatabase();
    // The header check below is the reverse of the one in the table test: cards have no columns to
    // name.
    ASSERT_NO_FATAL_FAILURE(open(true));
    EXPECT_TRUE(form->PassEntriesVT->isHeaderHidden());
    EXPECT_TRUE(form->ListSortBtn->isVisible());
    // Nothing was clicked, so the window has to focus an entry by itself on opening. The lines
    // below dereference it.
    ASSERT_NE(form->FocusedEntry(), nullptr);
    const QRect first = form->PassEntriesVT->visualRect(
        form->EntriesModel->indexOf(form->EntryNode(form->FocusedEntry()->idItem())));
    // The bound is 24 pixels, twelve for each of the two lines, so a row of one ordinary text line
    // should stay below it.
    EXPECT_GT(first.height(), 2 * 12) << "a card has two lines";
    ASSERT_NO_FATAL_FAILURE(shoot("cards"));
}

TEST_P(PasswordsScreensTest, ASearchThatFindsNothing)
{
    fillDatabase();
    ASSERT_NO_FATAL_FAILURE(open(false));
    // The labels are checked right after this call without a wait, so the search has to take
    // effect while the text is being set.
    form->FindCB->setText(QStringLiteral("zebra"));
    EXPECT_TRUE(form->EmptyLbl->isVisible());
    EXPECT_TRUE(form->FindLbl->isVisible());
    ASSERT_NO_FATAL_FAILURE(shoot("search_miss"));
}

TEST_P(PasswordsScreensTest, TheNewEntryLineWhileATitleIsTyped)
{
    fillDatabase();
    ASSERT_NO_FATAL_FAILURE(open(false));
    const int column = form->ColumnOfField(pfTitle);
    // The new-entry line lives in a model and a view of its own, apart from the entries, and its
    // row is the first child of that model's root.
    TTreeNode *line = form->AddNewModel->root()->child(0);
    const QRect rect = form->PassEntriesAddNewVT->visualRect(form->AddNewModel->indexOf(line, column));
    // The click goes to the viewport because visualRect() answers in viewport coordinates. Ten
    // pixels in from the left edge and at half height it lands inside the title cell.
    QTest::mouseClick(form->PassEntriesAddNewVT->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.left() + 10, rect.center().y()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->PassEntriesAddNewVT->IsEditing(); }));
    // The editor is found through the keyboard focus, so this must follow the wait above: before
    // the editing starts, the focus is on some other widget.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("New forum"));
    // The kind of the line's node tells that an entry is being typed, which is checked while the
    // editor is still open.
    EXPECT_EQ(line->kind, prNewEntryEditing);
    ASSERT_NO_FATAL_FAILURE(shoot("new_entry"));
    // Escape comes after the picture, which needs the open editor with its text.
    QTest::keyClick(editor, Qt::Key_Escape);
}

// The details pane of a full entry beside the cards and below the table.
TEST_P(PasswordsScreensTest, TheEntrysDetailsRightAndBelow)
{
    fillDatabase();
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Forum account")},
                                {pfUserName, QStringLiteral("anna_b")},
                                {pfPassword, QStringLiteral("tr0ub4dor&3")},
                                {pfURL, QStringLiteral("https://forum.example")},
                                {PassNotesFieldID, QStringLiteral("Recovery codes in the safe")}});
    {
        // Tags and icon are set on the loaded entry itself, apart from the field values given to
        // addEntry(). The block ends before the window opens, so the window reads the finished
        // entry.
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(id));
        // Get(0) below relies on exactly one entry having been loaded.
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetTags(QStringLiteral("hobby, web"));
        list.Get(0)->SetIconIndex(12);
        list.Get(0)->Store(false);
    }
    addGroup(QStringLiteral("Private"), {QString::number(id)});
    // What the program fills in: the references list, the tag picker and the groups dialog; the
    // pictures show their buttons.
    PasswordsServices().CreateLinksFrame = [](QWidget *Parent, TDB &, TQRVLItem *) -> QWidget * {
        return new QLabel(Parent);
    };
    PasswordsServices().ChooseItemTags = [](QWidget *, const QPoint &, TQRVLItem *) { return false; };
    PasswordsServices().ChooseGroupMembership = [](QWidget *, qint64) { return false; };
    for (const bool beside : {true, false}) {
        // The window of the previous pass goes away before the next one opens in the other layout
        // on the same database.
        form.reset();
        ASSERT_NO_FATAL_FAILURE(open(beside));
        // Beside each other, list and pane share the width, so that layout gets 1000 pixels, while
        // 780 do when they are stacked.
        form->resize(beside ? 1000 : 780, 620);
        // The cards have one column, the table one per field.
        focusCell(beside ? form->EntriesModel->indexOf(form->EntryNode(id)) : cellOf(id, pfTitle));
        // The focus, the header's text and the fields panel can change at different moments.
        // Waiting for the focus alone could let the checks below see the pane of the entry shown
        // before.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return form->FocusedEntry() && form->FocusedEntry()->idItem() == id &&
                   form->PassNewLbl->text() == QLatin1String("Forum account") &&
                   !form->PassNewAdditPan->isHidden();
        }));
        // isHidden() tells whether this widget itself was hidden, whatever the state of its
        // parents.
        EXPECT_FALSE(form->PassNewMembPan->isHidden()) << "the entry's group is shown";
        // The tags "hobby, web" are split at the comma into two buttons. The search is by exact
        // object name, so the button for adding a tag is not counted.
        EXPECT_EQ(form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagBtn")).size(), 2);
        // Both rectangles are moved into the form's coordinates, as positions relative to
        // different parents could not be compared.
        const QRect pane(form->PreviewPnl->mapTo(form.get(), QPoint()), form->PreviewPnl->size());
        const QRect list(form->PassEntriesVT->mapTo(form.get(), QPoint()), form->PassEntriesVT->size());
        if (beside)
            EXPECT_GT(pane.left(), list.right()) << "the pane is right of the list";
        else
            EXPECT_GT(pane.top(), list.bottom()) << "the pane is below the list";
        EXPECT_GT(inkIn(form->PassNewPnl, form->PassNewPnl->rect()), 50) << "the header's title is drawn";
        EXPECT_GT(inkIn(form->PassAvaPB, form->PassAvaPB->rect()), 10) << "the entry's icon is drawn";
        EXPECT_FALSE(form->MainTabBtn->isHidden());
        EXPECT_TRUE(form->MainTabBtn->isChecked());
        EXPECT_TRUE(form->ReferencesTabBtn->isEnabled());
        EXPECT_GT(inkIn(form->ReferencesTabBtn, form->ReferencesTabBtn->rect()), 10) << "the page's caption";
        EXPECT_NE(form->TagsPnl->findChild<QToolButton *>(QStringLiteral("TagAddBtn")), nullptr);
        EXPECT_FALSE(form->PassMembBtn->isHidden());
        ASSERT_NO_FATAL_FAILURE(shoot(beside ? "details_right" : "details_below"));
    }
}

// The user's own fields of an entry, as a KeePass import makes them: every caption shows whole,
// a long one on more lines of its row, and the values stand in one column beside them.
TEST_P(PasswordsScreensTest, CustomFieldCaptionsShowWhole)
{
    const QStringList names = {QStringLiteral("Account number"), QStringLiteral("PIN"),
                               QStringLiteral("Customer reference of the bank for payments by card")};
    // The ids follow the order of the names, so ids[2] belongs to the long caption.
    QList<qint32> ids;
    {
        TPassEntryList list(db.get(), false);
        TPassEntryFieldList &fields = list.Fields();
        for (const QString &name : names)
            ids << fields.Get(fields.AddField(name, 0))->idField();
        // The new fields are stored before the entry whose values refer to them by id.
        fields.Store(false);
        TPassEntry *entry = list.AddNew();
        entry->SetFieldByID(pfTitle, QStringLiteral("Savings bank"));
        entry->SetFieldByID(ids[0], QStringLiteral("DE12 3456 7890"));
        entry->SetFieldByID(ids[1], QStringLiteral("4711"));
        entry->SetFieldByID(ids[2], QStringLiteral("REF-2024-0042"));
        entry->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open(true));
    form->resize(1000, 620);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->FocusedEntry() && form->PassNewLbl->text() == QLatin1String("Savings bank") &&
               !form->PassNewAdditPan->isHidden();
    }));
    // The captions are kept by their full text, so one that was shortened is not found under its
    // name below.
    QMap<QString, QLabel *> captions;
    // Looking at direct children alone keeps out labels that sit deeper, inside a row's value.
    for (QWidget *row : form->PassNewAdditPan->findChildren<QWidget *>(QStringLiteral("PassNewRow")))
        if (auto *label = row->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            captions.insert(label->text(), label);
    // The rows are laid out once the pane has taken them in.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // For an empty map all_of() is true at once, so a pane without rows gets past this wait
        // and fails at the lookup of the first caption.
        return std::all_of(captions.cbegin(), captions.cend(), [](const QLabel *Caption) {
            return Caption->height() == Caption->parentWidget()->height();
        });
    }));
    // Minus one means that no caption was measured yet. The first caption sets the position, and
    // the others are compared with the one before them.
    int valuesLeft = -1;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QLabel *caption = captions.value(name);
        ASSERT_NE(caption, nullptr) << "the caption's text is the whole name";
        const QRect room = caption->contentsRect();
        // The name is measured again with word wrap in the width the caption really has. The
        // height of 10000 is just room to spare: a name needing three lines gives the height of
        // three, which the row must offer. A single word too long for the width shows up in the
        // width check.
        const QRect needed =
            caption->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, name);
        EXPECT_LE(needed.width(), room.width());
        EXPECT_LE(needed.height(), room.height()) << "the row is tall enough for every line";
        // The caption's right edge in the form's coordinates stands for the left edge of the value
        // next to it.
        const int left = caption->mapTo(form.get(), QPoint(caption->width(), 0)).x();
        if (valuesLeft >= 0)
            EXPECT_EQ(left, valuesLeft) << "the values stand in one column";
        valuesLeft = left;
    }
    EXPECT_EQ(captions.value(names[0])->height(), captions.value(names[1])->height())
        << "a short caption keeps the row's height";
    EXPECT_GT(captions.value(names[2])->height(), captions.value(names[0])->height())
        << "the long caption wraps";
    ASSERT_NO_FATAL_FAILURE(shoot("custom_fields"));
}

// The attachments page of an entry with a file, the files list chosen for the module.
TEST_P(PasswordsScreensTest, TheEntrysAttachmentsPage)
{
    fillDatabase();
    const qint64 id =
        addEntry({{pfTitle, QStringLiteral("Tax office")}, {pfUserName, QStringLiteral("anna.berg")}});
    const QString file = dir.filePath(QStringLiteral("tax-letter.txt"));
    {
        // The block closes the file, which puts its text on disk before the form is asked to
        // attach it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("PIN letter of March\n");
    }
    AttachmentFilesViewModules[PasswordsModule] = true;
    // The switch is global to the program, so it is set back on every way out, including an ASSERT
    // that leaves the test early. Otherwise later tests would start with the files list.
    const auto reset = qScopeGuard([] { AttachmentFilesViewModules[PasswordsModule] = false; });
    ASSERT_NO_FATAL_FAILURE(open(true));
    form->resize(1000, 620);
    focusCell(form->EntriesModel->indexOf(form->EntryNode(id)));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->FocusedEntry() && form->FocusedEntry()->idItem() == id &&
               form->PassNewLbl->text() == QLatin1String("Tax office");
    }));
    ASSERT_FALSE(form->AttachmTabBtn->isHidden());
    QTest::mouseClick(form->AttachmTabBtn, Qt::LeftButton);
    ASSERT_EQ(form->PassEntryEditPC->currentWidget(), form->AttachmTS);
    form->AttachmFilesFrame2->AddFiles(QStringList{file}, 0, false);
    // The added file need not be in the list when AddFiles() returns, so its arrival is awaited.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->AttachmFilesFrame2->ShownAttachments().size() == 1; }));
    EXPECT_GT(inkIn(form->AttachmFilesFrame2, form->AttachmFilesFrame2->rect()), 50) << "the file is listed";
    ASSERT_NO_FATAL_FAILURE(shoot("details_attachments"));
}

TEST_P(PasswordsScreensTest, TheGroupTreeWithCountsAndItsMenu)
{
    fillDatabase();
    ASSERT_NO_FATAL_FAILURE(open(false));
    const std::vector<TPassEntry *> shown = form->ShownEntries();
    // The groups below take the entries at the positions 0, 1 and 2.
    ASSERT_GE(shown.size(), 3u);
    const qint64 work = addGroup(QStringLiteral("Work"),
                                 {QString::number(shown[0]->idItem()), QString::number(shown[1]->idItem())});
    addGroup(QStringLiteral("Home"), {QString::number(shown[2]->idItem())});
    addGroup(QStringLiteral("Empty"));
    // The groups were added behind the open window, so the tree has to be read again before it is
    // unfolded and its nodes are looked up.
    form->LoadGroups();
    form->GroupsVT->expandAll();
    // All five entries count here, the two that are in no group as well. Work has two of them and
    // Home one.
    EXPECT_EQ(form->GroupRowCount(form->AllEntriesNode()), QStringLiteral("5"));
    EXPECT_EQ(form->GroupRowCount(form->GroupNode(work)), QStringLiteral("2"));
    // The counts are drawn at the rows' right ends.
    const QRect allRow = form->GroupsVT->visualRect(form->GroupsModel->indexOf(form->AllEntriesNode()));
    const int width = form->GroupsVT->viewport()->width();
    // The strip is 20 pixels wide and ends 4 pixels before the right edge: in a viewport 200 wide
    // it starts at 176. A group's name drawn at the left does not reach it in a wide enough tree.
    EXPECT_GT(inkIn(form->GroupsVT->viewport(), QRect(width - 24, allRow.top(), 20, allRow.height())), 0);
    ASSERT_NO_FATAL_FAILURE(shoot("group_tree"));

    form->GroupsVT->setFocus();
    const QRect workRow = form->GroupsVT->visualRect(form->GroupsModel->indexOf(form->GroupNode(work)));
    // The group becomes current and selected before the menu is prepared, as its commands are
    // meant for that row.
    form->GroupsVT->selectionModel()->setCurrentIndex(form->GroupsModel->indexOf(form->GroupNode(work)),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    form->GroupPMPopup();
    // popup() returns at once, where exec() would hold the test until the menu closes.
    form->GroupPM->popup(form->GroupsVT->viewport()->mapToGlobal(workRow.center()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupPM->isVisible(); }));
    EXPECT_TRUE(form->GrEditMI->isEnabled());
    // A menu is a window of its own and not part of the form's picture, so it is saved here
    // without shoot().
    qrvltest::saveScreenshot(form->GroupPM,
                             QStringLiteral("passwords_group_menu_") + (dark ? "dark" : "light"));
    form->GroupPM->hide();
}

INSTANTIATE_TEST_SUITE_P(Looks, PasswordsScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // The names make the look readable in the test list: the parameter
                             // false ends in Light, true in Dark.
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
