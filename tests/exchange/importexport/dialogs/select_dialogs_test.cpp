// The column and range choices of the exports, driven as a user would over the columns of a real
// database's event list: lines clicked off and on, OK and Cancel, the range window kept between
// uses, and the column choice reached from its Fields button; with their screenshots.

#include "exchange/importexport/dialogs/select_dialogs.h"

#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "items/views/task_view.h"
#include "items/views/view.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using qrvltest::onNextModal;

// Drives the column and range choices over the fields of a real task view and compares the
// columns' visible flags before and after. The range window is a single shared object that
// outlives each call, so several tests check what it keeps, what it forgets and who owns it.
// Handlers queued with onNextModal record the state on opening into locals, click as a user would,
// and leave the comparisons to the code after the modal call. TearDown frees the shared window
// before the view whose fields it may still point to.
class SelectDialogs : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        view = std::make_unique<TTaskView>(fresh.get());
        view->Load(0);
        // The click tables address rows 0, 1 and the last one, which are three different rows only
        // from three columns up.
        ASSERT_GE(view->Fields().Count(), 3);
        // A known start: every column shown but the last.
        for (int i = 0; i < fields().Count(); ++i)
            fields().Get(i)->SetVisible(i + 1 < fields().Count());
    }
    void TearDown() override
    {
        // Goes first because FieldList in the window is a plain pointer to the view's fields.
        FreeSelectDialog();
        view.reset();
        FreshDatabaseTest::TearDown();
    }
    TFieldList &fields() { return view->Fields(); }
    // Returns a copy of the flags, so a snapshot taken before a dialog stays unchanged while the
    // dialog edits the columns.
    QList<bool> shown()
    {
        QList<bool> out;
        for (int i = 0; i < fields().Count(); ++i)
            out << fields().Get(i)->Visible();
        return out;
    }
    // Item views take mouse events on their viewport, and visualItemRect answers in the viewport's
    // coordinates. A click sent to the list widget itself would not reach the row.
    static void clickLine(QListWidget *List, int Row)
    {
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {},
                          List->visualItemRect(List->item(Row)).center());
    }

    EnglishTexts english;
    std::unique_ptr<TTaskView> view;
};

TEST_F(SelectDialogs, ColumnChoiceChangesTheFlagsOnlyWithOK)
{
    struct TCase
    {
        const char *Name;
        QList<int> Clicks; // lines clicked, each toggling
        bool Accept;
    };
    const TCase cases[] = {
        {"hide the first, show the last", {0, -1}, true},
        {"same clicks, cancelled", {0, -1}, false},
        {"hide the second", {1}, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts from the present flags, since each case builds on the columns the one before it
        // left. A cancelled case adds no toggles and so expects no change.
        QList<bool> expected = shown();
        QList<bool> selectedOnShow;
        if (c.Accept)
            for (int line : c.Clicks) {
                // Negative lines count from the end: with 5 columns, -1 becomes row 4.
                const int row = line < 0 ? int(expected.size()) + line : line;
                expected[row] = !expected[row];
            }
        onNextModal<TSelectFieldsDialog>([&](TSelectFieldsDialog *d) {
            for (int i = 0; i < d->FieldsLB->count(); ++i)
                selectedOnShow << d->FieldsLB->item(i)->isSelected();
            EXPECT_EQ(d->FieldsLB->item(0)->text(), fields().Get(0)->Name());
            for (int line : c.Clicks)
                clickLine(d->FieldsLB, line < 0 ? d->FieldsLB->count() + line : line);
            QTest::mouseClick(c.Accept ? d->OKBtn : d->CancelBtn, Qt::LeftButton);
        });
        // Taken before the dialog opens; the handler's record of the selected lines must match it.
        const QList<bool> before = shown();
        EXPECT_EQ(ChooseFieldsDialog(fields()), c.Accept);
        EXPECT_EQ(selectedOnShow, before) << "each line starts as its column's flag";
        EXPECT_EQ(shown(), expected);
    }
}

TEST_F(SelectDialogs, NoColumnLeftDisablesOK)
{
    onNextModal<TSelectFieldsDialog>([&](TSelectFieldsDialog *d) {
        EXPECT_EQ(d->windowTitle(), LangText(1764));
        qrvltest::saveScreenshot(d, QStringLiteral("select_fields_dialog"));
        EXPECT_TRUE(d->OKBtn->isEnabled());
        // Stops before the last line, which SetUp already hid. A click there would select it and
        // keep OK enabled.
        for (int i = 0; i + 1 < d->FieldsLB->count(); ++i)
            clickLine(d->FieldsLB, i);
        EXPECT_TRUE(d->FieldsLB->selectedItems().isEmpty());
        EXPECT_FALSE(d->OKBtn->isEnabled());
        clickLine(d->FieldsLB, 0);
        EXPECT_TRUE(d->OKBtn->isEnabled());
        // Takes the line off again, so Cancel is pressed with a selection that differs from the
        // flags and the check after it means something.
        clickLine(d->FieldsLB, 0);
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    const QList<bool> before = shown();
    EXPECT_FALSE(ChooseFieldsDialog(fields()));
    EXPECT_EQ(shown(), before);
}

TEST_F(SelectDialogs, RangeWindowKeepsItsLineOnlyWhenAskedAndOffersTheFields)
{
    TSelectDialog &dialog = SelectDialog();
    EXPECT_EQ(&SelectDialog(), &dialog) << "one window for the run";
    // The lines come as one string separated by carriage returns.
    dialog.SetLines(QStringLiteral("All to-dos\rThe to-dos shown\rSelected to-dos"));
    dialog.FieldList = &fields();
    struct TCase
    {
        bool Keep;
        int Choose; // -1: leave the line shown
        int ShownLine;
        int Result;
    };
    const TCase cases[] = {
        {false, 2, 0, 2},
        {false, -1, 0, 0}, // not kept: back to the first line
        {true, 1, 0, 1},
        {true, -1, 1, 1}, // kept
    };
    for (const TCase &c : cases) {
        // Gives every row its own number: 2, -1, 1 and 9.
        SCOPED_TRACE(c.ShownLine * 10 + c.Choose);
        dialog.KeepItemIndex = c.Keep;
        int shownLine = -1;
        onNextModal<TSelectDialog>([&](TSelectDialog *d) {
            shownLine = d->ItemIndex();
            if (c.Choose >= 0)
                QTest::mouseClick(d->ItemsButtons->button(c.Choose), Qt::LeftButton);
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        });
        ASSERT_EQ(dialog.ShowParentModal(), QDialog::Accepted);
        EXPECT_EQ(shownLine, c.ShownLine);
        EXPECT_EQ(dialog.ItemIndex(), c.Result);
    }

    // The Fields button: the column choice over the caller's columns, then the range itself.
    dialog.KeepItemIndex = false;
    // Both start as the opposite of what is expected, so a handler that never ran would fail the
    // checks.
    bool fieldsShown = false, categoriesShown = true;
    QString lineText;
    onNextModal<TSelectDialog>([&](TSelectDialog *d) {
        fieldsShown = d->FieldsBtn->isVisible();
        categoriesShown = d->CategoriesBtn->isVisible();
        lineText = d->ItemsButtons->button(1)->text();
        qrvltest::saveScreenshot(d, QStringLiteral("select_dialog"));
        onNextModal<TSelectFieldsDialog>([&](TSelectFieldsDialog *f) {
            clickLine(f->FieldsLB, 0);
            QTest::mouseClick(f->OKBtn, Qt::LeftButton);
            // Queued only after the click on OK in the column choice, so that it meets the range
            // window when it comes back and not the column choice itself.
            onNextModal<TSelectDialog>(
                [](TSelectDialog *again) { QTest::mouseClick(again->OKBtn, Qt::LeftButton); });
        });
        QTest::mouseClick(d->FieldsBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(fields().Get(0)->Visible());
    ASSERT_EQ(dialog.ShowParentModal(), QDialog::Accepted);
    EXPECT_TRUE(fieldsShown);
    EXPECT_FALSE(categoriesShown) << "no category list given";
    EXPECT_EQ(lineText, u"The to-dos shown");
    EXPECT_EQ(dialog.windowTitle(), LangText(1750));
    EXPECT_FALSE(fields().Get(0)->Visible());

    // Without a column list the Fields button is gone.
    dialog.FieldList = nullptr;
    onNextModal<TSelectDialog>([&](TSelectDialog *d) {
        fieldsShown = d->FieldsBtn->isVisible();
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.ShowParentModal(), QDialog::Rejected);
    EXPECT_FALSE(fieldsShown);
}

TEST_F(SelectDialogs, OneUseOfTheSharedWindowLeavesNothingOfItsCaller)
{
    // The content plays no part; a list that is not null is what brings up the Categories button.
    QStringList categories{QStringLiteral("7")};
    struct TCase
    {
        const char *Name;
        bool Keep;
        bool WithFields;
        bool WithCategories;
        int Choose; // -1: Cancel
        int ShownLine;
        int Index; // after the call
    };
    const TCase cases[] = {
        {"kept line 1, chosen 2", true, true, false, 2, 1, 2},
        {"not kept: starts on 0", false, false, true, 1, 0, 1},
        {"cancel keeps Index", true, false, false, -1, 1, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        int index = 1;
        int shownLine = -1;
        bool fieldsShown = false, categoriesShown = false;
        QString caption;
        QStringList lineTexts;
        onNextModal<TSelectDialog>([&](TSelectDialog *d) {
            caption = d->windowTitle();
            shownLine = d->ItemIndex();
            fieldsShown = d->FieldsBtn->isVisible();
            categoriesShown = d->CategoriesBtn->isVisible();
            lineTexts = d->Lines();
            if (c.Choose >= 0) {
                // On the indicator: a short label leaves the button's middle outside its hit area.
                QAbstractButton *line = d->ItemsButtons->button(c.Choose);
                QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(6, line->height() / 2));
                QTest::mouseClick(d->OKBtn, Qt::LeftButton);
            } else
                QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(ChooseWithSelectDialog(nullptr, fresh.get(), QStringLiteral("Export things"),
                                         QStringLiteral("One\rTwo\rThree"), index, c.Keep,
                                         c.WithFields ? &fields() : nullptr,
                                         c.WithCategories ? &categories : nullptr),
                  c.Choose >= 0);
        EXPECT_EQ(caption, u"Export things");
        EXPECT_EQ(lineTexts, (QStringList{"One", "Two", "Three"}));
        EXPECT_EQ(shownLine, c.ShownLine);
        EXPECT_EQ(fieldsShown, c.WithFields);
        EXPECT_EQ(categoriesShown, c.WithCategories);
        EXPECT_EQ(index, c.Index);
        // The window lives on after the call while the caller's lists may not, so neither pointer
        // nor the keep flag may stay behind.
        EXPECT_EQ(SelectDialog().FieldList, nullptr);
        EXPECT_EQ(SelectDialog().CategoryList, nullptr);
        EXPECT_FALSE(SelectDialog().KeepItemIndex);
    }
}

TEST_F(SelectDialogs, MadeOverTheMainWindowItGoesWithIt)
{
    auto main = std::make_unique<QWidget>();
    TSelectDialog *dialog = &SelectDialog(main.get());
    EXPECT_EQ(dialog->parentWidget(), main.get());
    // Asking without a parent returns the existing window; the parent counts only when one is
    // made.
    EXPECT_EQ(&SelectDialog(), dialog);
    // Qt deletes children with their parent, so dialog dangles from here on and must not be used.
    main.reset();
    // The main window freed it; the next use makes a new one instead of showing a freed window.
    TSelectDialog &again = SelectDialog();
    EXPECT_EQ(again.parentWidget(), nullptr);
    // TearDown calls this again, so it must also work when no window is left.
    FreeSelectDialog();
}

} // namespace
