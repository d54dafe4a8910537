/*
 * Checks the picker for categories, tags and types, first through the plain functions that turn
 * values into a selection and back, then through the dialog on a fresh database. A selection of
 * everything is handed back as an empty list, both by PickedValues and by the dialog. Each dialog
 * test registers its clicks with onNextModal, calls one of the Pick functions and then looks at
 * the list it passed in. OK rewrites that list and Cancel leaves it alone.
 */
#include "ui/common/category_picker.h"

#include "app/core/language.h"
#include "items/core/categories.h"
#include "items/core/tags.h"
#include "category_fixture.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using qrvltest::onNextModal;

// Uses each value as its own text, which is enough where a test compares only values.
TPickEntries pickEntries(const QStringList &values)
{
    TPickEntries out;
    for (const QString &v : values)
        out.append({v, v});
    return out;
}

TEST(CategoryPickerLogic, ValuesHandedBack)
{
    struct Case
    {
        QList<bool> selected;
        QStringList values;
    };
    const TPickEntries entries = pickEntries({QStringLiteral("0"), QStringLiteral("101"), QStringLiteral("102")});
    // The flags belong to the entries by position, so {true, false, true} picks "0" and "102". The
    // values come back in the order of the entries.
    const Case cases[] = {
        {{true, true, true}, {}}, // everything: the empty list
        {{true, false, false}, {QStringLiteral("0")}},
        {{false, true, true}, {QStringLiteral("101"), QStringLiteral("102")}},
        {{true, false, true}, {QStringLiteral("0"), QStringLiteral("102")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickedValues(entries, c.selected), c.values) << c.selected.count(true);
}

TEST(CategoryPickerLogic, UntaggedAndNoCategoryEntriesOpenSelectedByTheirValues)
{
    const TPickEntries tags = TagPickEntries({QStringLiteral("home"), QStringLiteral("work")});
    // Two tags make three entries, because the one for untagged items is put in front. The test
    // stops here if that fails, as tags[0] is read next.
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0].Text, LangText(1161));
    // Entries are matched by value and not by their translated text, so UntaggedValue selects the
    // first one and "work" the third.
    EXPECT_EQ(PickPreselection(tags, {QString::fromLatin1(UntaggedValue), QStringLiteral("work")}),
              (QList<bool>{true, false, true}));
    // An id that no longer exists selects nothing.
    const TPickEntries categories = pickEntries({QStringLiteral("0"), QStringLiteral("101")});
    EXPECT_EQ(PickPreselection(categories, {QStringLiteral("0"), QStringLiteral("999")}), (QList<bool>{true, false}));
}

class CategoryPicker : public CategoryDatabaseTest
{
};

TEST_F(CategoryPicker, CategoriesOpenWithTheChosenOnesAndOKWaitsForAClick)
{
    const qint32 travel = category(QStringLiteral("Travel"), 0x0000FF);
    const qint32 sport = category(QStringLiteral("Sport"), 0x00C000);
    QStringList chosen{QStringLiteral("0")};
    bool okAtStart = true, firstSelected = false;
    int rows = 0;
    QString caption;
    onNextModal<TSelCatDialog>([&](TSelCatDialog *d) {
        caption = d->windowTitle();
        // An entry is selected from the start, yet OK stays off until the user changes something.
        okAtStart = d->OKBtn->isEnabled();
        firstSelected = d->CategoriesLB->item(0)->isSelected();
        rows = d->CategoriesLB->count();
        const QList<QListWidgetItem *> found = d->CategoriesLB->findItems(QStringLiteral("Travel"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const int travelRow = d->CategoriesLB->row(found[0]);
        // Row 0 is the entry for no category, so a real category has to come after it.
        ASSERT_GE(travelRow, 1);
        QListWidgetItem *item = d->CategoriesLB->item(travelRow);
        // A plain click without Ctrl has to add Travel and keep row 0 selected, as the two values
        // expected below show. It is sent to the viewport because visualItemRect() gives viewport
        // coordinates.
        QTest::mouseClick(d->CategoriesLB->viewport(), Qt::LeftButton, {}, d->CategoriesLB->visualItemRect(item).center());
        qrvltest::saveScreenshot(d, QStringLiteral("category_picker"));
        d->OKBtn->click();
    });
    ASSERT_TRUE(PickCategories(fresh.get(), chosen));
    EXPECT_EQ(caption, LangText(1795));
    EXPECT_FALSE(okAtStart);
    EXPECT_TRUE(firstSelected);
    TCategoryList all(fresh.get());
    all.Load({ctCategory});
    // One row for each category and one for no category.
    EXPECT_EQ(rows, all.Count() + 1);
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("0"), QString::number(travel)}));
    Q_UNUSED(sport);

    // The list still holds two values from the first round; choosing every row must empty it.
    onNextModal<TSelCatDialog>([&](TSelCatDialog *d) {
        d->CategoriesLB->selectAll();
        d->OKBtn->click();
    });
    ASSERT_TRUE(PickCategories(fresh.get(), chosen));
    EXPECT_TRUE(chosen.isEmpty());

    // Filled again first, because an empty list would look the same before and after Cancel.
    chosen = {QString::number(sport)};
    onNextModal<TSelCatDialog>([&](TSelCatDialog *d) { d->CancelBtn->click(); });
    EXPECT_FALSE(PickCategories(fresh.get(), chosen));
    EXPECT_EQ(chosen, QStringList{QString::number(sport)});
}

TEST_F(CategoryPicker, TagsShowColouredPillsAndTheUntaggedEntry)
{
    // The known tags are shared beyond this test, so they are remembered here and replaced by
    // three fixed ones.
    const QStringList known = TagTables().KnownTags;
    TagTables().KnownTags = {QStringLiteral("home"), QStringLiteral("urgent"), QStringLiteral("work")};
    // Only "urgent" and "work" get a colour in this test; "home" is left without one.
    AssignTagColor(*fresh, QStringLiteral("urgent"), 0x3030E0);
    AssignTagColor(*fresh, QStringLiteral("work"), 0xE0A040);
    QStringList chosen{QStringLiteral("work")};
    QString caption;
    onNextModal<TSelCatDialog>([&](TSelCatDialog *d) {
        caption = d->windowTitle();
        // Row 0 is the untagged entry. "work" was passed in and is already selected, so the click
        // makes it two.
        QTest::mouseClick(d->CategoriesLB->viewport(), Qt::LeftButton, {},
                          d->CategoriesLB->visualItemRect(d->CategoriesLB->item(0)).center());
        qrvltest::saveScreenshot(d, QStringLiteral("tag_picker"));
        d->OKBtn->click();
    });
    // The result is stored first, so that the old tags are put back before ASSERT_TRUE can leave
    // the test.
    const bool ok = PickCategoryTags(fresh.get(), chosen);
    TagTables().KnownTags = known;
    ASSERT_TRUE(ok);
    EXPECT_EQ(caption, LangText(3229));
    EXPECT_EQ(chosen, (QStringList{QString::fromLatin1(UntaggedValue), QStringLiteral("work")}));
}

TEST_F(CategoryPicker, TypesLeaveOutTheMenusLastTwoEntries)
{
    QMenu menu;
    // Each action carries its type as data. The last two are commands with type 0 and must not
    // become rows, which leaves three out of five.
    const struct
    {
        const char *text;
        int type;
    } types[] = {{"Events", 2}, {"To-dos", 3}, {"Notes", 4}, {"Show all", 0}, {"Customize", 0}};
    for (const auto &t : types)
        menu.addAction(QString::fromLatin1(t.text))->setData(t.type);
    QStringList chosen{QStringLiteral("3")};
    QStringList texts;
    onNextModal<TSelCatDialog>([&](TSelCatDialog *d) {
        for (int i = 0; i < d->CategoriesLB->count(); ++i)
            texts << d->CategoriesLB->item(i)->text();
        // Type 3 belongs to "To-dos" in row 1, so that row opens selected. The click on row 2 adds
        // "Notes", and the result is 3 and 4.
        EXPECT_TRUE(d->CategoriesLB->item(1)->isSelected());
        QTest::mouseClick(d->CategoriesLB->viewport(), Qt::LeftButton, {},
                          d->CategoriesLB->visualItemRect(d->CategoriesLB->item(2)).center());
        qrvltest::saveScreenshot(d, QStringLiteral("type_picker"));
        d->OKBtn->click();
    });
    ASSERT_TRUE(PickCategoryTypes(fresh.get(), &menu, chosen));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Events"), QStringLiteral("To-dos"), QStringLiteral("Notes")}));
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
}

} // namespace
