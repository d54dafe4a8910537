// The categories mode of the list editor against a real database.

#include "ui/common/category_dialog.h"

#include "app/core/language.h"
#include "db/database.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"
#include "main_window_database.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using qrvltest::onNextModal;

TEST(CategoryEditorLogic, NewColoursAreLightAndIdsAreRead)
{
    // These fake random functions return the lowest and the highest value of the range asked for,
    // so both ends of the colour range are tested without chance. The unary plus turns each lambda
    // into a plain function pointer, which gives the braced list one element type.
    for (int (*random)(int) : {+[](int) { return 0; }, +[](int bound) { return bound - 1; }}) {
        const TColor c = LightCategoryColor(random);
        for (int shift : {0, 8, 16}) {
            const int component = int((c >> shift) & 0xFF);
            EXPECT_GE(component, 128);
            EXPECT_LE(component, 255);
        }
        // Nothing may be set above the three colour bytes.
        EXPECT_EQ(c >> 24, 0u);
    }
    // A random value of 1 makes each component 128 + 1 = 129, which is 0x81.
    EXPECT_EQ(LightCategoryColor(+[](int) { return 1; }), TColor(0x818181));
    // Spaces around a number are ignored and parts that are empty or not numeric are skipped.
    // Order and duplicates are kept, so 101 appears twice.
    EXPECT_EQ(CategoryIdsOfItems(QStringLiteral("101, 102,,x,101")), (QList<qint32>{101, 102, 101}));
    EXPECT_TRUE(CategoryIdsOfItems(QString()).isEmpty());
}

// Gives each test a fresh database with the categories Travel, Family and Sport, in that order,
// and their ids by name. CategoriesReadOnly lives outside the fixture, so its value is saved in
// SetUp and put back in TearDown; otherwise a test would change the conditions for those that run
// after it.
class CategoryEditor : public MainWindowDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the list below is built on its database.
        MainWindowDatabaseTest::SetUp();
        // The user has the right to edit categories.
        m_readOnly = CategoriesReadOnly;
        CategoriesReadOnly = false;
        // Three categories of our own behind the built-in ones.
        TCategoryList list(fresh.get());
        // Loaded before AddNew so that the new categories follow the ones already stored.
        list.Load(TCategoryTypes{ctCategory});
        for (const char *name : {"Travel", "Family", "Sport"}) {
            TCategory *c = list.AddNew();
            c->SetName(QLatin1String(name));
            c->SetColor(0x80C0FF);
            // The id is read before Store and has to stay the same once saved, because the tests
            // compare it with rows loaded later.
            ids[QLatin1String(name)] = c->idCategory();
        }
        list.Store(false);
    }
    void TearDown() override
    {
        CategoriesReadOnly = m_readOnly;
        MainWindowDatabaseTest::TearDown();
    }
    // Returns null when no row has exactly this text, which is how the delete test sees that a row
    // is gone. Of several equal names only the first is found.
    QTreeWidgetItem *row(TCategoryDialog *d, const QString &name)
    {
        const auto found = d->CategoriesVT->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Loads the categories again from the database, so it shows what was saved and not what a
    // dialog holds in memory. Ids below 100 are left out, and the rest come in list order.
    QStringList storedNames()
    {
        TCategoryList list(fresh.get());
        list.Load(TCategoryTypes{ctCategory});
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->idCategory() >= 100)
                names << list.Get(i)->Name();
        return names;
    }
    // Counts the rows with Status 0 in one category. The table name is written into the SQL text,
    // because a bound parameter can only stand for a value; the category is bound as :P0.
    int liveCount(const char *table, qint32 category)
    {
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from %1 where Category=:P0 and Status=0")
                .arg(QLatin1String(table)),
            category);
    }

    // Filled in SetUp. Reading an unknown name with [] adds an entry of 0 instead of failing, so a
    // misspelt name shows up only as a wrong id.
    QMap<QString, qint32> ids;

private:
    bool m_readOnly = true;
};

TEST_F(CategoryEditor, SeveralItemsShowMixedTicks)
{
    // The first arg() fills both %1 places, so two items are in Travel and one is in Family.
    // Neither category covers them all, and both rows open half ticked.
    const QString items =
        QStringLiteral("%1,%2,%1").arg(ids[QStringLiteral("Travel")]).arg(ids[QStringLiteral("Family")]);
    struct Case
    {
        const char *name;
        std::function<void(TCategoryDialog *)> act;
        qint32 expected;
    };
    // The id handed back tells three outcomes apart. Mixed rows left alone give -1, and a ticked
    // row gives its id. A tick that is set and taken off again is a decision too and gives 0, not
    // -1.
    const Case cases[] = {
        {"untouched", [](TCategoryDialog *) {}, -1},
        {"ticked", [this](TCategoryDialog *d) { row(d, "Family")->setCheckState(0, Qt::Checked); },
         ids[QStringLiteral("Family")]},
        {"ticked and unticked",
         [this](TCategoryDialog *d) {
             row(d, "Family")->setCheckState(0, Qt::Checked);
             row(d, "Family")->setCheckState(0, Qt::Unchecked);
         },
         0},
    };
    for (const Case &c : cases) {
        // Each case goes in with Travel's id, so the expected result can't be just the value that
        // was passed.
        qint32 id = ids[QStringLiteral("Travel")];
        onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
            EXPECT_EQ(d->windowTitle(), LangText(2000));
            EXPECT_TRUE(d->ColorBtn->isVisible());
            EXPECT_EQ(row(d, "Travel")->checkState(0), Qt::PartiallyChecked);
            EXPECT_EQ(row(d, "Family")->checkState(0), Qt::PartiallyChecked);
            EXPECT_EQ(row(d, "Sport")->checkState(0), Qt::Unchecked);
            // Taken before act() runs, while both mixed ticks are still there.
            if (QByteArray(c.name) == "untouched")
                qrvltest::saveScreenshot(d, QStringLiteral("categories_editor_mixed"));
            c.act(d);
            if (QByteArray(c.name) == "ticked") {
                // One choice at most: the other mixed row lost its state.
                EXPECT_EQ(row(d, "Travel")->checkState(0), Qt::Unchecked);
            }
            d->OKBtn->click();
        });
        ASSERT_TRUE(ShowCategoriesDialog(nullptr, id, items, false)) << c.name;
        EXPECT_EQ(id, c.expected) << c.name;
    }
}

// A single item leaves nothing to mix, so its category opens fully ticked and as the current row.
TEST_F(CategoryEditor, OneItemShowsItsCategoryTicked)
{
    qint32 id = ids[QStringLiteral("Sport")];
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        EXPECT_EQ(row(d, "Sport")->checkState(0), Qt::Checked);
        EXPECT_EQ(d->CategoriesVT->currentItem(), row(d, "Sport"));
        EXPECT_EQ(row(d, "Travel")->checkState(0), Qt::Unchecked);
        d->OKBtn->click();
    });
    ASSERT_TRUE(ShowCategoriesDialog(nullptr, id, QString::number(id), false));
    // The ticked category is the answer even when the tick was there from the start.
    EXPECT_EQ(id, ids[QStringLiteral("Sport")]);
}

TEST_F(CategoryEditor, AddRenameMoveAndOkStoresTheList)
{
    qint32 id = 0;
    TColor newColour = 0;
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        d->AddBtn->click();
        QTreeWidgetItem *added = d->CategoriesVT->currentItem();
        ASSERT_NE(added, nullptr);
        // A new category goes to the end of the list and takes the tick, so it becomes the answer
        // on OK.
        EXPECT_EQ(d->CategoriesVT->indexOfTopLevelItem(added), d->CategoriesVT->topLevelItemCount() - 1);
        EXPECT_EQ(added->checkState(0), Qt::Checked);
        // The row keeps its category id in the role after Qt::UserRole, and the id leads to the
        // entry in the dialog's own list. The dialog picks the colour, so it is noted here and
        // compared with the stored one later.
        const TCategory *c = d->Categories()->FindCategory(added->data(0, Qt::UserRole + 1).toInt());
        ASSERT_NE(c, nullptr);
        newColour = TColor(c->Color());
        // Add has already put the new row into edit mode; the test only needs to find the field.
        QLineEdit *editor = qrvltest::waitForInPlaceEditor(d->CategoriesVT);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("Garden"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The row may take over the typed text later than the key press, so this waits before
        // another row becomes current.
        ASSERT_TRUE(QTest::qWaitFor([&] { return added->text(0) == QStringLiteral("Garden"); }));
        d->CategoriesVT->setCurrentItem(row(d, "Sport"));
        d->DeleteBtn->click(); // no items: no question
        // The test's own rows are now Travel, Family, Garden. Moving Family up gives the order
        // that is expected in the database.
        d->CategoriesVT->setCurrentItem(row(d, "Family"));
        d->MoveUpBtn->click();
        qrvltest::saveScreenshot(d, QStringLiteral("categories_editor"));
        d->OKBtn->click();
    });
    ASSERT_TRUE(ShowCategoriesDialog(nullptr, id, QString(), true));
    EXPECT_EQ(storedNames(), QStringList({"Family", "Travel", "Garden"}));
    for (int shift : {0, 8, 16})
        EXPECT_GE(int((newColour >> shift) & 0xFF), 128);
    // Read back from the database, so the returned id and the noted colour are held against what
    // was really saved.
    TCategoryList list(fresh.get());
    list.Load(TCategoryTypes{ctCategory});
    const int garden = list.IndexOfCategory(QStringLiteral("Garden"));
    ASSERT_GE(garden, 0);
    EXPECT_EQ(id, list.Get(garden)->idCategory());
    EXPECT_EQ(TColor(list.Get(garden)->Color()), newColour);
}

// Goes through the answers Cancel, Yes and No to the question asked when a category still has
// items. The rounds build on each other: the first must leave everything in place, the second
// removes Travel and the third Family, so they can't be reordered.
TEST_F(CategoryEditor, DeletingWithItemsTakesThemOnOkOnly)
{
    const qint32 travel = ids[QStringLiteral("Travel")], family = ids[QStringLiteral("Family")];
    {
        // The lists live in a block of their own and are gone before a dialog opens.
        TTaskList events(fresh.get(), false);
        TToDoList todos(fresh.get(), false);
        // One event and one to-do for each category, so that removing one category's items leaves
        // a count of 1 in each table.
        for (qint32 category : {travel, family}) {
            TTask *e = events.AddNew();
            e->SetTitle(QStringLiteral("trip"));
            // Times are fractions of a day: 0.5 is noon and 0.6 is 14:24, so the event has a
            // length.
            e->SetStartTime(qrvl::EncodeDate(2033, 6, 6) + 0.5);
            e->SetEndTime(qrvl::EncodeDate(2033, 6, 6) + 0.6);
            e->Category().SetidCategory(category);
            e->idCalendar();
            TToDo *t = todos.AddNew();
            t->SetTitle(QStringLiteral("pack"));
            t->Category().SetidCategory(category);
            t->SetidList(todos.DefaultidList());
        }
        events.Store(false);
        todos.Store(false);
    }
    // The question is a second modal window on top of the dialog. Its handler has to be in place
    // before Delete is clicked, because the click returns only after the question is answered.
    auto deleteTravel = [this](TCategoryDialog *d, QMessageBox::StandardButton answer) {
        d->CategoriesVT->setCurrentItem(row(d, "Travel"));
        QString asked;
        onNextModal<QMessageBox>([&asked, answer](QMessageBox *box) {
            asked = box->text();
            box->button(answer)->click();
        });
        d->DeleteBtn->click();
        EXPECT_EQ(asked, LangText(2014));
    };
    // Cancel in the question keeps the row; Yes, then Cancel of the dialog, deletes nothing.
    qint32 id = -1;
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        deleteTravel(d, QMessageBox::Cancel);
        EXPECT_NE(row(d, "Travel"), nullptr);
        deleteTravel(d, QMessageBox::Yes);
        EXPECT_EQ(row(d, "Travel"), nullptr);
        // The row has left the dialog, but the event is still live: deletions wait for OK.
        EXPECT_EQ(liveCount("Tasks", travel), 1);
        d->CancelBtn->click();
    });
    EXPECT_FALSE(ShowCategoriesDialog(nullptr, id, QString(), false));
    EXPECT_EQ(storedNames(), QStringList({"Travel", "Family", "Sport"}));
    EXPECT_EQ(liveCount("Tasks", travel), 1);
    EXPECT_EQ(liveCount("ToDos", travel), 1);

    // Yes and OK: the category goes with its event and to-do.
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        deleteTravel(d, QMessageBox::Yes);
        d->OKBtn->click();
    });
    ASSERT_TRUE(ShowCategoriesDialog(nullptr, id, QString(), false));
    EXPECT_EQ(storedNames(), QStringList({"Family", "Sport"}));
    // Travel's event is gone and Family's remains; the checks by category below confirm which one
    // was kept.
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks where Status=0")), 1);
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDos where Status=0")), 1);
    EXPECT_EQ(liveCount("Tasks", family), 1);
    EXPECT_EQ(liveCount("ToDos", family), 1);

    // No: the category goes, its items stay (without a category).
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        d->CategoriesVT->setCurrentItem(row(d, "Family"));
        onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::No)->click(); });
        d->DeleteBtn->click();
        d->OKBtn->click();
    });
    ASSERT_TRUE(ShowCategoriesDialog(nullptr, id, QString(), false));
    EXPECT_EQ(storedNames(), QStringList({"Sport"}));
    // Counted over all categories, so the items are found whatever category they carry now.
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks where Status=0")), 1);
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDos where Status=0")), 1);
}

} // namespace
