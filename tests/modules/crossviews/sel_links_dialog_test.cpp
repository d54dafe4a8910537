// The link picker driven as a user drives it, on a real database: choose Contacts, type part of a
// name, Ctrl+click two contacts, OK; a group chosen in the look-in tree is itself the target; more
// than ten warn and give ten; Cancel keeps the link before its first comma; a refused password
// opens nothing; and screenshots of all items, contacts with groups and notes with their pages.

#include "modules/crossviews/sel_links_dialog.h"

#include "items/modules/contact_field_ids.h"
#include "modules/crossviews/core/link_picker_data.h"
#include "modules/crossviews/crossmodule_item_list.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/crossviews/core/link_picker_items.h"

#include "app/core/language.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "items/core/item_url.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// ChooseLinkedItems blocks until its dialog closes, so choose() starts timers that work inside the
// dialog's event loop: one runs the test's step on the open picker, the other answers message
// boxes. The members names and links go in as the caller's values and hold the result afterwards.
// The picker fills its list in the background, so the steps wait for a filling to end before they
// use its rows.
class SelLinksDialogTest : public LinkPickerItemsTest
{
protected:
    void SetUp() override
    {
        LinkPickerItemsTest::SetUp();
        RegisterNoteAnchorServices();
        ASSERT_NO_FATAL_FAILURE(storeLinkPickerItems());
    }
    void TearDown() override
    {
        // The password hook, the private flags and the look outlive the fixture. A hook left in
        // place would also keep a reference to a finished test's local counter.
        MainWindowServices().CheckPassword = nullptr;
        PrivateHiddenInModule.fill(false);
        ApplyProgramLook(false);
        LinkPickerItemsTest::TearDown();
    }

    // Runs the picker; Step runs once on the open dialog after its first filling. Message boxes are
    // answered with OK and their texts kept. A step that leaves the dialog open cancels it.
    bool choose(const std::function<void(TSelLinksDialog &)> &Step, bool MultiSelect = true,
                int StartModule = 0, bool LimitToTen = true)
    {
        bool stepped = false;
        // Boxes have a timer of their own: a timer does not fire again while its handler (the
        // step, which the box interrupts) still runs.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                box && box->isVisible()) {
                // The text is kept before the click, which closes the box.
                boxes << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answerer.start(5);
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<TSelLinksDialog *>(QApplication::activeModalWidget());
            // While a message box is on top the cast gives null, so the step starts only when the
            // picker itself is the active window.
            if (stepped || !dialog || !dialog->isVisible())
                return;
            // Set before the step runs, so that later ticks of the timer can't start it again.
            stepped = true;
            // The step may close the dialog, and the pointer turns null if the dialog is destroyed
            // meanwhile.
            QPointer<TSelLinksDialog> open = dialog;
            EXPECT_TRUE(waitFilled(*dialog));
            Step(*dialog);
            // A failed ASSERT leaves only the step and not this handler. Without the reject the
            // dialog would stay open and ChooseLinkedItems would never return.
            if (open && open->isVisible())
                open->reject();
        });
        driver.start(5);
        const bool ok = ChooseLinkedItems(nullptr, *db, names, links, MultiSelect, LimitToTen, StartModule);
        driver.stop();
        EXPECT_TRUE(stepped) << "the picker showed";
        return ok;
    }
    static bool waitFilled(TSelLinksDialog &Dialog)
    {
        // Not being busy isn't enough: while ShowItemsTimer is running a filling is still to come,
        // and the rows on show are the old ones.
        return qrvltest::waitUntil([&] {
            return Dialog.ModuleNode(0) && !Dialog.Busy() && !Dialog.ShowItemsTimer->isActive() &&
                   Dialog.ItemsVT->CurrentView();
        });
    }
    // The ASSERT returns from this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well. The click goes to the viewport because visualRect gives viewport coordinates.
    static void clickLookIn(TSelLinksDialog &Dialog, TTreeNode *Node)
    {
        ASSERT_NE(Node, nullptr);
        const QRect rect = Dialog.LookInVT->visualRect(Dialog.LookInModel()->indexOf(Node));
        QTest::mouseClick(Dialog.LookInVT->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    // Expands Parent first, so that the child found has a place on screen to click. Only direct
    // children are compared, by their shown text; the first match wins, and null means there is
    // none.
    static TTreeNode *lookInChild(TSelLinksDialog &Dialog, TTreeNode *Parent, const QString &Caption)
    {
        Dialog.LookInVT->expand(Dialog.LookInModel()->indexOf(Parent));
        for (const auto &child : Parent->children)
            if (Dialog.LookInModel()->indexOf(child.get()).data().toString() == Caption)
                return child.get();
        return nullptr;
    }
    // Without a modifier the click replaces the selection; with Ctrl it adds the row to it.
    static void clickRow(TSelLinksDialog &Dialog, qint64 ID, Qt::KeyboardModifiers Modifiers)
    {
        TTreeNode *node = Dialog.FindItemNode(ID);
        ASSERT_NE(node, nullptr) << ID;
        const QRect rect = Dialog.ItemsVT->visualRect(Dialog.ItemsVT->Model().indexOf(node));
        QTest::mouseClick(Dialog.ItemsVT->viewport(), Qt::LeftButton, Modifiers, rect.center());
    }
    QString urlOf(TItemType Kind, qint64 ID) const { return MakeItemURL(db->DatabaseName(), Kind, ID, 0); }

    QString names, links;
    QStringList boxes;
};

TEST_F(SelLinksDialogTest, TwoContactsFoundByPartOfTheirNameComeBackAsLinksAndNames)
{
    const bool ok = choose([this](TSelLinksDialog &d) {
        ASSERT_NO_FATAL_FAILURE(clickLookIn(d, d.ModuleNode(cmContacts)));
        // The module changes some time after the click. Waiting for the filling alone could
        // succeed on the rows of the previous choice.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return d.ItemsVT->CurrentModule() == cmContacts; }));
        ASSERT_TRUE(waitFilled(d));
        QTest::keyClicks(d.FindCB->lineEdit(), QStringLiteral("r"));
        ASSERT_TRUE(waitFilled(d));
        EXPECT_EQ(d.ItemsVT->Model().root()->childCount(), 2);
        ASSERT_NO_FATAL_FAILURE(clickRow(d, contact, Qt::NoModifier));
        ASSERT_NO_FATAL_FAILURE(clickRow(d, carl, Qt::ControlModifier));
        ASSERT_TRUE(d.OKBtn->isEnabled());
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ok);
    QStringList got = links.split(QStringLiteral("\r\n"));
    // The order of the links isn't part of the check, so both lists are sorted, and the names
    // below are accepted in either order.
    std::sort(got.begin(), got.end());
    QStringList want{urlOf(itContact, contact), urlOf(itContact, carl)};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // The name with a comma comes back quoted.
    EXPECT_TRUE(names == QStringLiteral("Anna Berg,\"") + carlName + u'"' ||
                names == u'"' + carlName + QStringLiteral("\",Anna Berg"))
        << names.toStdString();
}

TEST_F(SelLinksDialogTest, AGroupChosenInTheLookInTreeIsItselfTheTarget)
{
    const bool ok = choose(
        [this](TSelLinksDialog &d) {
            TTreeNode *friends = lookInChild(d, d.ModuleNode(cmContacts), QStringLiteral("Friends"));
            ASSERT_NE(friends, nullptr);
            EXPECT_NE(lookInChild(d, d.ModuleNode(cmContacts), QStringLiteral("Work")), nullptr)
                << "the collected addresses read as their account";
            ASSERT_NO_FATAL_FAILURE(clickLookIn(d, friends));
            ASSERT_TRUE(qrvltest::waitUntil([&] { return d.SelectedContainerID() == friendsGroup; }));
            ASSERT_TRUE(waitFilled(d));
            // The group lists its members.
            EXPECT_NE(d.FindItemNode(contact), nullptr);
            EXPECT_NE(d.FindItemNode(carl), nullptr);
            EXPECT_EQ(d.ItemsVT->Model().root()->childCount(), 2);
            // The focus decides what OK returns: in the tree it is the chosen group, in the list
            // the selected rows. The ten-item test focuses the list for that reason.
            d.LookInVT->setFocus();
            ASSERT_TRUE(d.OKBtn->isEnabled());
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        },
        true, cmContacts);
    ASSERT_TRUE(ok);
    // One link of the group kind comes back, and not the links of its two members.
    EXPECT_EQ(links, urlOf(itContGroup, friendsGroup));
    EXPECT_EQ(names, QStringLiteral("Friends"));
}

TEST_F(SelLinksDialogTest, MoreThanTenWarnAndGiveTheFirstTen)
{
    {
        // Ten contacts, Extra00 to Extra09, join the two stored in SetUp, which makes twelve and
        // so two over the limit. The block ends the list's life before the picker opens.
        TContactList list(db.get(), false, false, false);
        for (int i = 0; i < 10; ++i)
            list.AddNew()->SetFieldByID(ContactField::FirstName,
                                        QStringLiteral("Extra%1").arg(i, 2, 10, QLatin1Char('0')));
        list.Store(false);
    }
    QStringList firstTen;
    const bool ok = choose(
        [&](TSelLinksDialog &d) {
            TTreeNode *root = d.ItemsVT->Model().root();
            EXPECT_EQ(root->childCount(), 12);
            // The expected links are noted in the order of the rows, before OK closes the dialog.
            // The bound keeps the loop within the rows if there are fewer than ten, since the
            // check above doesn't stop the step.
            for (int i = 0; i < std::min(10, root->childCount()); ++i)
                firstTen << LinkPickerItemURL(*d.ItemsVT->NodeItem(root->child(i)));
            d.ItemsVT->setFocus();
            d.ItemsVT->setCurrentIndex(d.ItemsVT->Model().indexOf(root->child(0)));
            d.ItemsVT->selectAll();
            // The warning comes up during this click, which returns only after the answering timer
            // in choose() has pressed OK.
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        },
        true, cmContacts);
    ASSERT_TRUE(ok);
    EXPECT_EQ(boxes, QStringList{LangText(597)});
    EXPECT_EQ(links.split(QStringLiteral("\r\n")), firstTen);
}

TEST_F(SelLinksDialogTest, CancelKeepsTheLinkBeforeItsFirstCommaAndNoNames)
{
    links = urlOf(itNote, note) + QStringLiteral(",") + urlOf(itContact, contact);
    names = QStringLiteral("before");
    const bool ok = choose([this](TSelLinksDialog &d) {
        // The caller's link is the row shown first.
        TTreeNode *current = d.ItemsVT->Model().nodeOf(d.ItemsVT->currentIndex());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(d.ItemsVT->NodeItem(current)->idItem(), note);
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(ok);
    // Of "note,contact" only the note's link is left, and the names are emptied although the user
    // chose nothing.
    EXPECT_EQ(links, urlOf(itNote, note));
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(SelLinksDialogTest, ARefusedPasswordOpensNothing)
{
    // A module with hidden private items makes the picker ask for the password before it opens.
    PrivateHiddenInModule[size_t(cmContacts)] = true;
    int asked = 0;
    MainWindowServices().CheckPassword = [&asked](bool) {
        ++asked;
        return false;
    };
    links = QStringLiteral("a,b");
    names = QStringLiteral("kept");
    // Called directly, because choose() expects the dialog to appear and would fail here.
    EXPECT_FALSE(ChooseLinkedItems(nullptr, *db, names, links, true, true, 0));
    EXPECT_EQ(asked, 1);
    // Unlike Cancel, a refusal changes nothing: "a,b" isn't cut to "a" and the names stay.
    EXPECT_EQ(links, QStringLiteral("a,b"));
    EXPECT_EQ(names, QStringLiteral("kept"));
}

TEST_F(SelLinksDialogTest, ADateRangeChangeDuringAFillingWaitsForItsEnd)
{
    choose([this](TSelLinksDialog &d) {
        ASSERT_NO_FATAL_FAILURE(clickLookIn(d, d.ModuleNode(cmEvents)));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return d.ItemsVT->CurrentModule() == cmEvents; }));
        ASSERT_TRUE(waitFilled(d));
        EXPECT_EQ(d.FindItemNode(event), nullptr) << "years back, outside the first range";
        // Start a filling and change the range while it runs: the rows it made stay valid, and the
        // change shows once it is done.
        d.ShowItems(false, false);
        // ShowItems returns while the filling goes on. Were it already done, the range change
        // below would not meet a running filling and the test would show nothing.
        ASSERT_TRUE(d.Busy());
        d.DateRangeCB->setCurrentIndex(1);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return d.FindItemNode(event) != nullptr && !d.Busy(); }));
        EXPECT_NE(d.FindItemNode(series[0]), nullptr);
    });
}

// The parameter is added in a class of its own, so the tests above run once and only the
// screenshots run in both looks.
class SelLinksDialogScreens : public SelLinksDialogTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SelLinksDialogScreens, AllItemsContactsWithGroupsAndNotesWithPages)
{
    ApplyProgramLook(GetParam());
    const QString suffix = GetParam() ? QStringLiteral("_dark") : QString();
    QStringList saved;
    choose([&](TSelLinksDialog &d) {
        saved << qrvltest::saveScreenshot(&d, QStringLiteral("link_picker_all") + suffix);
        TTreeNode *friends = lookInChild(d, d.ModuleNode(cmContacts), QStringLiteral("Friends"));
        ASSERT_NO_FATAL_FAILURE(clickLookIn(d, friends));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return d.SelectedContainerID() == friendsGroup; }));
        ASSERT_TRUE(waitFilled(d));
        saved << qrvltest::saveScreenshot(&d, QStringLiteral("link_picker_contacts") + suffix);
        ASSERT_NO_FATAL_FAILURE(clickLookIn(d, d.ModuleNode(cmNotes)));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return d.ItemsVT->CurrentModule() == cmNotes; }));
        ASSERT_TRUE(waitFilled(d));
        // Called only because it expands the Notes branch for the picture; the node it finds isn't
        // needed.
        lookInChild(d, d.ModuleNode(cmNotes), QStringLiteral("Garden"));
        d.ItemsVT->expandAll();
        saved << qrvltest::saveScreenshot(&d, QStringLiteral("link_picker_notes") + suffix);
    });
    // A step stopped by a failed ASSERT would have saved fewer than three pictures.
    ASSERT_EQ(saved.size(), 3);
    for (const QString &path : saved)
        EXPECT_FALSE(path.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Look, SelLinksDialogScreens, ::testing::Bool());

} // namespace
