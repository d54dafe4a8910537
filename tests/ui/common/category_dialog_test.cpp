/*
 * Checks the list editor first through its plain functions for cleaning a header name, setting the
 * buttons and building the result, then through the real dialog opened by ShowMailHeadersDialog
 * and ShowLocationsDialog. The dialog tests hand their clicks to onNextModal before the Show call,
 * because that call does not return until the dialog is closed. The callback therefore has to end
 * with OK, Cancel or reject(). What it sees is copied to locals where needed and compared after
 * the call.
 */
#include "ui/common/category_dialog.h"

#include "app/core/language.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using qrvltest::onNextModal;

TEST(ListEditorLogic, CleanHeaderName)
{
    // An inner space becomes a hyphen, while punctuation, underscores and non-ASCII letters are
    // dropped: "a_b c" gives "ab-c" and "Über:" gives "ber". Letter case stays as typed.
    const std::pair<const char *, const char *> cases[] = {
        {"X Mailer!", "X-Mailer"}, {"x-spam-score", "x-spam-score"}, {"Über:", "ber"}, {"", ""}, {"a_b c", "ab-c"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(CleanHeaderName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ListEditorLogic, ButtonsAndResult)
{
    using M = TListEditorMode;
    // Filled up to MaxLocations, where adding must be off; twenty.mid(1) below drops one row and
    // adding is on again.
    TListEditorRows twenty(MaxLocations, {QStringLiteral("x"), false});
    struct Case
    {
        const char *name;
        M mode;
        TListEditorRows rows;
        int focused;
        TListEditorButtons buttons;
    };
    // The flags read in order as add, delete, up, down and OK, and a focus of -1 means no current
    // row. Row 0 of 20 can only go down, row 18 of 19 only up. For header names OK needs a ticked
    // row with text, but an empty list may be confirmed.
    const Case cases[] = {
        {"20 locations", M::Locations, twenty, 0, {false, true, false, true, true}},
        {"19 locations", M::Locations, twenty.mid(1), 18, {true, true, true, false, true}},
        {"no header names", M::HeaderNames, {}, -1, {true, false, false, false, true}},
        {"one ticked header", M::HeaderNames, {{"A", false}, {"B", true}}, 1, {true, true, true, false, true}},
        {"ticked empty header", M::HeaderNames, {{"", true}}, 0, {true, true, false, false, false}},
        {"no ticked header", M::HeaderNames, {{"A", false}}, -1, {true, false, false, false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ListEditorButtonStates(c.mode, c.rows, c.focused), c.buttons) << c.name;

    struct ResultCase
    {
        TListEditorRows rows;
        int before;
        TListEditorResult result;
    };
    // Rows without text are dropped before the index is counted: in the first case "b" is ticked
    // in row 2 and comes back as index 1. With no tick the index from before is kept, 0 in the
    // second case and -1 in the third.
    const ResultCase results[] = {
        {{{"", true}, {"a", false}, {"b", true}}, -1, {{"a", "b"}, 1}},
        {{{"", false}, {"a", false}}, 0, {{"a"}, 0}}, // tick taken off
        {{{"a", false}}, -1, {{"a"}, -1}},
        {{{"", true}}, -1, {{}, -1}}, // an empty new entry is dropped
    };
    for (const ResultCase &c : results)
        EXPECT_EQ(ListEditorResult(c.rows, c.before), c.result) << c.rows.size();
}

QLineEdit *openEditor(TCategoryDialog *d)
{
    // The editor of the row before may linger until deleted later.
    const QModelIndex current = d->CategoriesVT->currentIndex();
    // Item editors are children of the viewport, so their geometry and visualRect() share
    // coordinates and can be compared directly.
    for (QLineEdit *editor : d->CategoriesVT->findChildren<QLineEdit *>())
        if (editor->isVisible() && d->CategoriesVT->visualRect(current).intersects(editor->geometry()))
            return editor;
    return nullptr;
}

// Presses OK; a dialog that stays open (OK disabled) fails the test instead of blocking it.
void pressOK(TCategoryDialog *d)
{
    d->OKBtn->click();
    if (d->isVisible()) {
        ADD_FAILURE() << "OK left the dialog open";
        // Clicking a disabled button does nothing, so the modal loop is ended here to let the Show
        // call return.
        d->reject();
    }
}

TEST(ListEditorDialog, HeaderNameIsCleanedAsTyped)
{
    QStringList names{QStringLiteral("X-Spam")};
    int index = 0;
    QString caption;
    // Starts at the value the test rejects, so a callback that did not run cannot pass.
    bool okWhileEmpty = true;
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        caption = d->windowTitle();
        EXPECT_FALSE(d->MoveUpBtn->isVisible());
        d->AddBtn->click();
        okWhileEmpty = d->OKBtn->isEnabled();
        QLineEdit *editor = openEditor(d);
        EXPECT_NE(editor, nullptr);
        // The dialog is cancelled before leaving, since a bare return would keep the modal call
        // waiting.
        if (!editor) {
            d->CancelBtn->click();
            return;
        }
        QTest::keyClicks(editor, QStringLiteral("X Mailer!"));
        QTest::keyClick(editor, Qt::Key_Return);
        qrvltest::saveScreenshot(d, QStringLiteral("header_names_editor"));
        pressOK(d);
    });
    ASSERT_TRUE(ShowMailHeadersDialog(nullptr, names, index));
    EXPECT_EQ(caption, LangText(6463));
    EXPECT_FALSE(okWhileEmpty);
    // The new header stands ahead of the old one, and index 0 points at it.
    EXPECT_EQ(names, (QStringList{QStringLiteral("X-Mailer"), QStringLiteral("X-Spam")}));
    EXPECT_EQ(index, 0);
}

TEST(ListEditorDialog, LocationsMoveDeleteAndCancel)
{
    const QStringList start{QStringLiteral("Office"), QStringLiteral("Home"), QStringLiteral("Gym")};
    QStringList locations = start;
    int index = 1;
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        EXPECT_EQ(d->CategoriesVT->currentItem()->text(0), QStringLiteral("Home"));
        EXPECT_EQ(d->CategoriesVT->currentItem()->checkState(0), Qt::Checked);
        // Home moves from row 1 to row 0, which gives Home, Office, Gym; deleting row 2 then takes
        // Gym. The tick travels with Home, so the index falls from 1 to 0.
        d->MoveUpBtn->click();
        d->CategoriesVT->setCurrentItem(d->CategoriesVT->topLevelItem(2));
        d->DeleteBtn->click();
        qrvltest::saveScreenshot(d, QStringLiteral("locations_editor"));
        pressOK(d);
    });
    ASSERT_TRUE(ShowLocationsDialog(nullptr, locations, index));
    EXPECT_EQ(locations, (QStringList{QStringLiteral("Home"), QStringLiteral("Office")}));
    EXPECT_EQ(index, 0);

    // Starts over from the same input: edits followed by Cancel must change neither the list nor
    // the index.
    locations = start;
    index = 1;
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        d->DeleteBtn->click();
        d->AddBtn->click();
        d->CancelBtn->click();
    });
    EXPECT_FALSE(ShowLocationsDialog(nullptr, locations, index));
    EXPECT_EQ(locations, start);
    EXPECT_EQ(index, 1);
}

TEST(ListEditorDialog, TheTwentiethLocationDisablesAdd)
{
    QStringList locations;
    // One short of the limit, so a single Add has to switch the button off.
    for (int i = 0; i < MaxLocations - 1; ++i)
        locations << QString::number(i);
    int index = -1;
    bool addBefore = false, addAfter = true;
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        addBefore = d->AddBtn->isEnabled();
        d->AddBtn->click();
        addAfter = d->AddBtn->isEnabled();
        d->CancelBtn->click();
    });
    EXPECT_FALSE(ShowLocationsDialog(nullptr, locations, index));
    EXPECT_TRUE(addBefore);
    EXPECT_FALSE(addAfter);
}

} // namespace
