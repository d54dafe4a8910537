// The tag property box and the tag picker on a real database: a rename onto an existing tag asks
// and merges, hot keys taken from a command or another tag after a question, names that never
// keep a blank or a comma, the three-state picker over three contacts, the item picker that
// reports no change, and a tag deleted in the picker that stays deleted after Cancel.

#include "tests/modules/crossviews/tag_dialogs_fixture.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "items/core/item_services.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"

#include <QClipboard>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using TagPropStep = std::function<void(TTagPropDialog &)>;
using PickerStep = std::function<void(TSelectTagsDialog &)>;

// Drives the tag dialogs through the calls the program uses, such as EditTagProperties,
// ChooseTags, ChooseItemTags and AssignTagsToItems. Such a call blocks while its dialog is open,
// so drive runs it as the command and lets a step click and type in the dialog meanwhile; the step
// copies what it sees into captured locals. After the call returns, the test compares the passed
// arguments, TagTables and the carriers read from the database. Cases of one test share that
// database, so a loop that stores contacts empties TagTables first and tells the contacts apart by
// tag name or id.
TEST_F(TagDialogsTest, RenameOntoAnExistingTagAsksAndMergesOnYesOnly)
{
    struct Case
    {
        QMessageBox::StandardButton Answer;
        bool Merged;
    };
    for (const Case c : {Case{QMessageBox::Yes, true}, Case{QMessageBox::No, false}}) {
        SCOPED_TRACE(c.Merged ? "yes" : "no");
        TagTables() = {};
        boxes.clear();
        // The digit keeps the cases apart: Yes works on home1 and house1, No on home0 and house0,
        // so contacts left by the first case cannot count in the second.
        const QString home = QStringLiteral("home%1").arg(int(c.Merged));
        const QString house = QStringLiteral("house%1").arg(int(c.Merged));
        TContact &anna = storeContact(QStringLiteral("Anna"), home);
        TContact &bert = storeContact(QStringLiteral("Bert"), house + QStringLiteral(", work"));
        AddKnownTags({home, house, QStringLiteral("work")});
        Answer = c.Answer;
        bool openAfterNo = false;
        // Goes in as the tag to edit and comes back as its name after the call.
        QString name = house;
        bool ok = true;
        drive<TTagPropDialog>(
            [&](TTagPropDialog &d) {
                d.TagEd->setText(home);
                QTest::mouseClick(d.OKBtn, Qt::LeftButton);
                // The question is raised and answered inside the click, so the box has already
                // closed or stayed open when this line reads it.
                openAfterNo = d.isVisible();
            },
            [&] { ok = EditTagProperties(nullptr, *db, name); });
        // Stops here unless exactly one question came, which also keeps boxes[0] below within
        // range.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], LangText(8612).arg(home));
        EXPECT_EQ(ok, c.Merged);
        EXPECT_EQ(openAfterNo, !c.Merged) << "No keeps the box open";
        if (c.Merged) {
            EXPECT_EQ(name, home);
            // After the merge Bert carries home1 in place of house1, so both ids are found under
            // the one tag.
            EXPECT_EQ(carriers(home), (QStringList{idOf(anna), idOf(bert)}));
            EXPECT_TRUE(carriers(house).isEmpty());
            EXPECT_FALSE(TagTables().KnownTags.contains(house, Qt::CaseInsensitive));
        } else {
            EXPECT_EQ(name, house);
            // After No the rename has not reached the database: Bert still carries the old tag.
            EXPECT_EQ(carriers(house), QStringList{idOf(bert)});
        }
    }
}

// The first command of the shortcut table, with a shortcut given to it here.
int firstCommand()
{
    // Rows with command 0 have no command to give a shortcut to and are passed over; a result of 0
    // means that none was found, which the caller asserts against.
    for (const TShortcutRow &row : ShortcutTable())
        if (row.command != 0)
            return row.command;
    return 0;
}

TEST_F(TagDialogsTest, HotKeyHeldByACommandOrATagIsTakenOnYesAndKeptOnNo)
{
    // A key no command holds by default, so that the one conflict is the one made here.
    const auto heldByACommand = [](int Code) {
        for (const TShortcutRow &row : ShortcutTable())
            if (row.command != 0 && LookupShortcut(row.command, false) == Code)
                return true;
        return false;
    };
    // Tries Ctrl+Alt+A, then B and so on. The loop stops at Z without testing it, so the assertion
    // after it is what proves the final letter free.
    Qt::Key letter = Qt::Key_A;
    while (letter < Qt::Key_Z &&
           heldByACommand(KeySequenceToShortCut(QKeySequence(Qt::CTRL | Qt::ALT | letter))))
        letter = Qt::Key(letter + 1);
    // Holds the code of Ctrl+Alt plus the letter found, for example Ctrl+Alt+A if no command has
    // that. Code 0 stands for no shortcut.
    const int ctrlK = KeySequenceToShortCut(QKeySequence(Qt::CTRL | Qt::ALT | letter));
    ASSERT_NE(ctrlK, 0);
    ASSERT_FALSE(heldByACommand(ctrlK));
    const int command = firstCommand();
    ASSERT_NE(command, 0);
    Settings::ShortCuts.Enabled = true; // the user's shortcuts count only while switched on
    struct Case
    {
        bool ByCommand;
        QMessageBox::StandardButton Answer;
    };
    const Case cases[] = {{true, QMessageBox::Yes},
                          {true, QMessageBox::No},
                          {false, QMessageBox::Yes},
                          {false, QMessageBox::No}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ByCommand ? "command" : "tag") +
                     (c.Answer == QMessageBox::Yes ? " yes" : " no"));
        TagTables() = {};
        boxes.clear();
        AddKnownTags({QStringLiteral("mine"), QStringLiteral("other")});
        // Exactly one holder may have the key. The second case answers No and leaves it on the
        // command, so the third, where the tag holds it, must first store 0 here.
        StoreShortcut(command, c.ByCommand ? ctrlK : 0);
        if (!c.ByCommand)
            AssignTagShortcut(QStringLiteral("other"), ctrlK);
        int changes = 0;
        // The callback refers to this round's counter, so it is set anew for each case, and the
        // fixture's TearDown drops the last one.
        TagDialogServices().ShortcutsChanged = [&changes] { ++changes; };
        Answer = c.Answer;
        // Stays -1 if the step never gets as far as reading the key, which differs from 0, no hot
        // key.
        int shownKey = -1;
        QString name = QStringLiteral("mine");
        drive<TTagPropDialog>(
            [&](TTagPropDialog &d) {
                d.ShortCutHK->setFocus();
                // The spy is set up before the key is sent, so the signal cannot be missed. A
                // failed wait below leaves just the step, not the test.
                QSignalSpy finished(d.ShortCutHK, &QKeySequenceEdit::editingFinished);
                QTest::keyClick(d.ShortCutHK, letter, Qt::ControlModifier | Qt::AltModifier);
                // The box ends its recording a moment later and reports the key once more; the
                // question comes once all the same.
                ASSERT_TRUE(qrvltest::waitUntil([&finished] { return finished.count() > 0; }));
                shownKey = d.HotKey();
                QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            },
            [&] { EditTagProperties(nullptr, *db, name); });
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString() << " typed " << shownKey << " wanted "
                                   << ctrlK << " first " << command;
        const QString keyText = ShortCutToKeySequence(ctrlK).toString(QKeySequence::NativeText);
        // arg() fills the first placeholder with the key, and section() cuts the text at the next
        // percent sign. What is compared is the wording up to the holder's name, which the next
        // check covers.
        EXPECT_TRUE(boxes[0].startsWith(LangText(1505).arg(keyText).section(u'%', 0, 0)))
            << boxes[0].toStdString();
        // A command is recognised by the slash in its name, a tag by its quotes.
        EXPECT_TRUE(boxes[0].contains(c.ByCommand ? QStringLiteral("/") : QStringLiteral("\"other\"")));
        const bool yes = c.Answer == QMessageBox::Yes;
        // mine had no hot key before, so No brings the field back to 0.
        EXPECT_EQ(shownKey, yes ? ctrlK : 0) << "No puts the stored hot key back";
        EXPECT_EQ(LookupTagShortcut(QStringLiteral("mine")), yes ? ctrlK : 0);
        // The key moves, it is not shared: on Yes the former holder drops to 0, on No it keeps the
        // code.
        if (c.ByCommand)
            EXPECT_EQ(LookupShortcut(command, false), yes ? 0 : ctrlK);
        else
            EXPECT_EQ(LookupTagShortcut(QStringLiteral("other")), yes ? 0 : ctrlK);
        // One call is expected after either answer, so No does not suppress the report.
        EXPECT_EQ(changes, 1) << "the main window applies the shortcuts again";
    }
    StoreShortcut(command, 0);
}

TEST_F(TagDialogsTest, BlanksAndCommasTypedOrPastedNeverReachTheName)
{
    struct Case
    {
        const char *Typed;
        const char *Pasted;
        const char *Kept;
    };
    // Typed text goes in first and the paste follows at the cursor: "my " leaves my, then "new,
    // tag" adds newtag, which gives mynewtag. The last case loses everything and tests the empty
    // name.
    const Case cases[] = {
        {"a,b", "", "ab"},
        {"", "x,y", "xy"},
        {"my ", "new, tag", "mynewtag"},
        {",", " ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        TagTables() = {};
        QString name;
        bool okEnabled = true;
        bool ok = false;
        drive<TTagPropDialog>(
            [&](TTagPropDialog &d) {
                QTest::keyClicks(d.TagEd, QString::fromUtf8(c.Typed));
                QApplication::clipboard()->setText(QString::fromUtf8(c.Pasted));
                // Pasting inserts several characters at once instead of key by key, so it is
                // tested apart from typing.
                if (*c.Pasted)
                    d.TagEd->paste();
                EXPECT_EQ(d.TagEd->text(), QString::fromUtf8(c.Kept));
                okEnabled = d.OKBtn->isEnabled();
                // A disabled button ignores the click, so with an empty name ok stays false and no
                // tag is added.
                QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            },
            [&] { ok = EditTagProperties(nullptr, *db, name); });
        EXPECT_EQ(okEnabled, *c.Kept != 0) << "an empty name cannot be accepted";
        EXPECT_EQ(ok, *c.Kept != 0);
        // An empty name passed in means a new tag; on OK it becomes the one known tag.
        EXPECT_EQ(TagTables().KnownTags, *c.Kept ? QStringList{QString::fromUtf8(c.Kept)} : QStringList{});
    }
}

// The tree's row of a tag, null when it does not show.
TTreeNode *rowOf(TSelectTagsDialog &Dialog, const QString &Tag)
{
    // A filter takes nodes out of the tree while TagList keeps its entries, so a row number is no
    // index into TagList and EntryOf has to translate. Names are compared with case.
    for (TTreeNode *node : Dialog.model()->allNodes()) {
        const int entry = Dialog.EntryOf(node);
        if (entry >= 0 && Dialog.TagList[entry].Name == Tag)
            return node;
    }
    return nullptr;
}

TEST_F(TagDialogsTest, ThreeStateOverThreeContacts)
{
    struct Case
    {
        const char *Name;
        std::function<void(TSelectTagsDialog &)> Change;
        int WithOne, WithTwo;
    };
    // Of the three contacts, A and B carry one and nobody carries two. A partial box left alone
    // changes nothing (2 and 0), a tick gives the tag to all (3), a cleared box takes it from all
    // (0).
    const Case cases[] = {
        {"unchanged", [](TSelectTagsDialog &) {}, 2, 0},
        {"second ticked",
         [](TSelectTagsDialog &d) {
             d.model()->setData(d.model()->indexOf(rowOf(d, "two")), Qt::Checked, Qt::CheckStateRole);
         },
         2, 3},
        {"first cleared",
         [](TSelectTagsDialog &d) {
             d.model()->setData(d.model()->indexOf(rowOf(d, "one")), Qt::Unchecked, Qt::CheckStateRole);
         },
         0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TagTables() = {};
        const TContact &a = storeContact(QStringLiteral("A"), QStringLiteral("one, keep"));
        const TContact &b = storeContact(QStringLiteral("B"), QStringLiteral("one"));
        const TContact &d = storeContact(QStringLiteral("C"), QString());
        AddKnownTags({QStringLiteral("keep"), QStringLiteral("one"), QStringLiteral("two")});
        // Tags from earlier cases stay on their contacts; the ids keep each case apart.
        const QString ids = QStringList{idOf(a), idOf(b), idOf(d)}.join(u',');
        // Both start at a state that is not expected, so a step that did not run fails the checks.
        Qt::CheckState one = Qt::Checked, two = Qt::Checked;
        bool ok = false;
        drive<TSelectTagsDialog>(
            [&](TSelectTagsDialog &dialog) {
                one = rowOf(dialog, "one")->checkState();
                two = rowOf(dialog, "two")->checkState();
                c.Change(dialog);
                QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
            },
            [&] { ok = AssignTagsToItems(*db, ids); });
        // OK returns true here even when nothing was changed, unlike ChooseItemTags in the next
        // test.
        EXPECT_TRUE(ok);
        EXPECT_EQ(one, Qt::PartiallyChecked);
        EXPECT_EQ(two, Qt::Unchecked);
        // Counts this case's ids among the carriers. In the second case four contacts carry one,
        // two of them from the first case, and the count is still 2.
        const auto among = [&ids](const QStringList &Carriers) {
            int n = 0;
            for (const QString &id : ids.split(u','))
                n += Carriers.contains(id);
            return n;
        };
        EXPECT_EQ(among(carriers("one")), c.WithOne);
        EXPECT_EQ(among(carriers("two")), c.WithTwo);
        EXPECT_EQ(among(carriers("keep")), 1) << "a tag one item carries stays mixed on it";
    }
}

TEST_F(TagDialogsTest, ChooseItemTagsReportsAChangeOnlyWhenTheTagsChanged)
{
    struct Case
    {
        const char *Name;
        const char *Tick;
        bool Changed;
    };
    for (const Case &c : {Case{"unchanged", "", false}, Case{"ticked", "green", true}}) {
        SCOPED_TRACE(c.Name);
        TagTables() = {};
        TContact &anna = storeContact(QStringLiteral("Anna"), QStringLiteral("red"));
        AddKnownTags({QStringLiteral("green"), QStringLiteral("red")});
        // Starts as the opposite of the expected result, so a call that never ran is noticed.
        bool changed = !c.Changed;
        drive<TSelectTagsDialog>(
            [&](TSelectTagsDialog &d) {
                if (*c.Tick)
                    d.model()->setData(d.model()->indexOf(rowOf(d, c.Tick)), Qt::Checked, Qt::CheckStateRole);
                QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            },
            [&] { changed = ChooseItemTags(nullptr, *db, anna, true); });
        EXPECT_EQ(changed, c.Changed);
        // green stands before red although it was ticked later: the tag text is built anew, not
        // extended at its end.
        EXPECT_EQ(anna.Tags(), c.Changed ? QStringLiteral("green, red") : QStringLiteral("red"));
        EXPECT_EQ(carriers("green").contains(idOf(anna)), c.Changed) << "stored at once";
        EXPECT_TRUE(carriers("red").contains(idOf(anna)));
    }
}

TEST_F(TagDialogsTest, ATagDeletedInThePickerStaysDeletedAfterCancel)
{
    const TContact &anna = storeContact(QStringLiteral("Anna"), QStringLiteral("old, kept"));
    AddKnownTags({QStringLiteral("kept"), QStringLiteral("old")});
    QString tags = QStringLiteral("kept");
    bool ok = true;
    drive<TSelectTagsDialog>(
        [&](TSelectTagsDialog &d) {
            // The delete button works on the current row, so the row is chosen first. The question
            // that follows gets the fixture's default answer, Yes.
            d.TagsVT->setCurrentIndex(d.model()->indexOf(rowOf(d, "old")));
            QTest::mouseClick(d.DeleteBtn, Qt::LeftButton);
            EXPECT_EQ(rowOf(d, "old"), nullptr) << "the row leaves the tree";
            QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        },
        [&] { ok = ChooseTags(nullptr, *db, QPoint(-1, -1), tags); });
    // Cancel rejects the choice of tags but does not undo the deletion, which has already reached
    // the database and the known tags.
    EXPECT_FALSE(ok);
    EXPECT_EQ(boxes, QStringList{LangText(1591)});
    EXPECT_EQ(tags, QStringLiteral("kept")) << "Cancel leaves the passed tags";
    EXPECT_TRUE(carriers("old").isEmpty());
    EXPECT_EQ(carriers("kept"), QStringList{idOf(anna)});
    EXPECT_EQ(TagTables().KnownTags, QStringList{"kept"});
}

TEST_F(TagDialogsTest, TheFilterHidesTagsButOKJudgesThemAll)
{
    AddKnownTags({QStringLiteral("alpha"), QStringLiteral("beta")});
    // gamma is not among the known tags, so the picker has to take it in by itself.
    QString tags = QStringLiteral("beta,gamma");
    QStringList shown;
    drive<TSelectTagsDialog>(
        [&](TSelectTagsDialog &d) {
            // Capital letters find alpha, so the filter ignores case. The later keys are appended
            // and make it ALzz, which matches no tag.
            QTest::keyClicks(d.FilterEd, QStringLiteral("AL"));
            for (TTreeNode *node : d.model()->allNodes())
                shown << d.TagList[d.EntryOf(node)].Name;
            EXPECT_NE(d.FilterEd->palette().color(QPalette::Text), QColor(Qt::red));
            QTest::keyClicks(d.FilterEd, QStringLiteral("zz"));
            EXPECT_TRUE(d.model()->allNodes().empty());
            EXPECT_EQ(d.FilterEd->palette().color(QPalette::Text), QColor(Qt::red)) << "nothing left to show";
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        },
        [&] { ChooseTags(nullptr, *db, QPoint(-1, -1), tags); });
    EXPECT_EQ(shown, QStringList{"alpha"});
    // beta is hidden by the filter when OK is clicked and is still returned, so the result comes
    // from the full tag list and not from the visible rows.
    EXPECT_EQ(tags, QStringLiteral("beta")) << "gamma came unknown and shows unchecked";
    EXPECT_EQ(TagTables().KnownTags, (QStringList{"alpha", "beta", "gamma"}));
}

TEST_F(TagDialogsTest, EditingATagInsideThePickerKeepsItOnItsItems)
{
    struct Case
    {
        const char *Name;
        const char *NewName;
        // Index in the colour list: 10 is red, 0 is no colour.
        int ColorEntry;
        const char *Carried;
    };
    const Case cases[] = {
        {"colour only", "work", 10, "work"},
        {"case only", "Work", 0, "Work"},
        {"renamed", "job", 0, "job"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TagTables() = {};
        TContact &anna = storeContact(QStringLiteral("Anna"), QStringLiteral("work"));
        AddKnownTags({QStringLiteral("work")});
        QString tags = QStringLiteral("work");
        bool ok = false;
        drive<TSelectTagsDialog>(
            [&](TSelectTagsDialog &picker) {
                picker.TagsVT->setCurrentIndex(picker.model()->indexOf(rowOf(picker, "work")));
                // The edit click opens the property box on top of the picker and blocks until it
                // closes, so a second drive runs inside the first one's step. The picker is still
                // open afterwards for its own OK.
                drive<TTagPropDialog>(
                    [&](TTagPropDialog &d) {
                        // The field opens with the old name; selecting it makes the typed text
                        // replace it instead of adding to it.
                        d.TagEd->selectAll();
                        QTest::keyClicks(d.TagEd, QString::fromUtf8(c.NewName));
                        d.ColorCB->setCurrentIndex(c.ColorEntry);
                        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
                    },
                    [&] { QTest::mouseClick(picker.EditBtn, Qt::LeftButton); });
                QTest::mouseClick(picker.OKBtn, Qt::LeftButton);
            },
            [&] { ok = ChooseTags(nullptr, *db, QPoint(-1, -1), tags); });
        EXPECT_TRUE(ok);
        const QString carried = QString::fromUtf8(c.Carried);
        EXPECT_EQ(tags, carried) << "the edited tag stays checked";
        EXPECT_TRUE(carriers(carried).contains(idOf(anna)));
        // One entry is left, so even a change of case replaces the old spelling and does not add a
        // second tag.
        EXPECT_EQ(TagTables().KnownTags, QStringList{carried});
        EXPECT_EQ(LookupTagColor(carried), c.ColorEntry ? 0x0000FF : NoColor);
    }
}

TEST_F(TagDialogsTest, ThePickerKeepsItsStoredSizeLeftOfItsAnchorOrCentred)
{
    AddKnownTags({QStringLiteral("alpha")});
    // The stored size is set before the picker opens, since the picker takes its size from there.
    Settings::MainForm.SelTagsWidth = 250;
    Settings::MainForm.SelTagsHeight = 340;
    struct Case
    {
        QPoint At;
        int Right; // -1: not checked
    };
    // The point (-1, -1) means no anchor, and there just the size is checked. With the anchor at x
    // 600 the right edge lies 10 pixels to its left, at 590, so a width of 250 puts the left edge
    // at 340.
    for (const Case &c : {Case{QPoint(-1, -1), -1}, Case{QPoint(600, 100), 600 - 10}}) {
        SCOPED_TRACE(c.At.x());
        QRect shown;
        QString tags;
        drive<TSelectTagsDialog>([&](TSelectTagsDialog &d) { shown = d.geometry(); },
                                 [&] { ChooseTags(nullptr, *db, c.At, tags); });
        EXPECT_EQ(shown.size(), QSize(250, 340));
        if (c.Right >= 0) {
            // left plus width is used because QRect::right() gives one pixel less, 589 here.
            EXPECT_EQ(shown.left() + shown.width(), c.Right);
            EXPECT_EQ(shown.top(), 100);
        }
    }
}

// The user's road: the picker of a contact, a click on a tag's box, OK.
TEST_F(TagDialogsTest, RoadTickATagAndTheContactHoldsIt)
{
    TContact &anna = storeContact(QStringLiteral("Anna"), QString());
    AddKnownTags({QStringLiteral("family"), QStringLiteral("friends")});
    bool changed = false;
    drive<TSelectTagsDialog>(
        [&](TSelectTagsDialog &d) {
            // The row's rectangle is needed for the click, so the step waits until the view is on
            // screen.
            ASSERT_TRUE(qrvltest::waitUntil([&] { return d.TagsVT->viewport()->isVisible(); }));
            const QModelIndex row = d.model()->indexOf(rowOf(d, "friends"));
            QStyleOptionViewItem option;
            option.initFrom(d.TagsVT);
            option.rect = d.TagsVT->visualRect(row);
            // The place of the check box depends on the style, so the style is asked for it.
            // Without this feature flag the option describes a row that has no box.
            option.features |= QStyleOptionViewItem::HasCheckIndicator;
            const QRect box =
                d.TagsVT->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, d.TagsVT);
            // The click goes to the viewport, which receives an item view's mouse events and whose
            // coordinates visualRect uses.
            QTest::mouseClick(d.TagsVT->viewport(), Qt::LeftButton, {}, box.center());
            EXPECT_EQ(rowOf(d, "friends")->checkState(), Qt::Checked);
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        },
        [&] { changed = ChooseItemTags(nullptr, *db, anna, true); });
    EXPECT_TRUE(changed);
    EXPECT_EQ(anna.Tags(), QStringLiteral("friends"));
    EXPECT_EQ(carriers("friends"), QStringList{idOf(anna)});
}

} // namespace
