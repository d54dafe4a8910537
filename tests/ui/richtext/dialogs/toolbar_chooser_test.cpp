#include "ui/richtext/dialogs/toolbar_chooser.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "tests/common/screenshot.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QList<TToolbarChoice> sampleChoices()
{
    using C = TToolbarChoice;
    return {
        {C::ckButton, QStringLiteral("Bold"), {}, 450, true},
        {C::ckButton, QStringLiteral("Italic"), {}, 451, false},
        {C::ckButton, QStringLiteral("Underline"), {}, 452, true},
        {C::ckButton, QStringLiteral("Strike"), {}, 475, true},
        {C::ckSeparator, {}, {}, 0, true},
        {C::ckButton, QStringLiteral("Left"), {}, 459, true},
        {C::ckButton, QStringLiteral("Centre"), {}, 460, true},
    };
}

struct Picks
{
    QList<int> Ids; // minus the tag of each reported item, 0 for a row-mode change
    QList<bool> Checked;
    TToolbarPicked Callback()
    {
        return [this](QAbstractButton *Item) {
            Ids << (Item ? -Tag(Item) : 0);
            Checked << (Item && Item->isChecked());
        };
    }
};

struct Closer
{
    ~Closer()
    {
        if (TSelTBItemsDialog *c = OpenToolbarChooser())
            delete c;
    }
};

} // namespace

// Check marks come from the hidden list (an empty one checks every button) or, without a list,
// from what the toolbar shows; separators split the buttons into groups below the heading.
TEST(ToolbarChooser, ChecksFollowTheHiddenListOrTheToolbar)
{
    Closer closer;
    bool multi = false;
    const QStringList none;
    const QStringList some = {QStringLiteral("451"), QStringLiteral("460")};
    const struct
    {
        const QStringList *Hidden;
        QList<bool> Checked;
    } cases[] = {
        {&none, {true, true, true, true, true, true}},
        {&some, {true, false, true, true, true, false}},
        {nullptr, {true, false, true, true, true, true}},
    };
    for (const auto &k : cases) {
        TSelTBItemsDialog *c = PickToolbarButtons(QPoint(10, 10), sampleChoices(), {}, &multi, k.Hidden);
        ASSERT_EQ(c->CheckItems().size(), 6);
        QList<bool> checked;
        for (QCheckBox *b : c->CheckItems())
            checked << b->isChecked();
        EXPECT_EQ(checked, k.Checked);
        EXPECT_EQ(-Tag(c->CheckItems().at(4)), 459);
        EXPECT_EQ(c->CheckItems().at(4)->text(), QStringLiteral("Left"));
        // The group after the separator starts on a row of its own.
        EXPECT_GT(c->CheckItems().at(4)->y(), c->CheckItems().at(3)->y());
        EXPECT_EQ(c->Label1->text(), LangText(541));
        EXPECT_EQ(c->windowTitle(), LangText(540));
    }
}

// Each click is reported at once with the item; the row list reports a change of mode (without
// an item) and writes it back; choosing the mode already set reports nothing.
TEST(ToolbarChooser, ClicksAndTheRowModeAreReportedAtOnce)
{
    Closer closer;
    bool multi = false;
    Picks picks;
    const QStringList hidden = {QStringLiteral("451")};
    TSelTBItemsDialog *c =
        PickToolbarButtons(QPoint(40, 40), sampleChoices(), picks.Callback(), &multi, &hidden);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
    EXPECT_EQ(c->NumRowsCB->count(), 2);
    EXPECT_EQ(c->NumRowsCB->itemText(0), LangTextPart(3612, 0));
    EXPECT_EQ(c->NumRowsCB->itemText(1), LangTextPart(3612, 3));
    EXPECT_EQ(c->NumRowsCB->currentIndex(), 0);
    qrvltest::saveScreenshot(c, QStringLiteral("toolbar_chooser"));

    QCheckBox *italic = c->CheckItems().at(1);
    QCheckBox *bold = c->CheckItems().at(0);
    QTest::mouseClick(italic, Qt::LeftButton, {}, QPoint(4, italic->height() / 2));
    QTest::mouseClick(bold, Qt::LeftButton, {}, QPoint(4, bold->height() / 2));
    EXPECT_EQ(picks.Ids, QList<int>({451, 450}));
    EXPECT_EQ(picks.Checked, QList<bool>({true, false}));

    c->NumRowsCBClick(0);
    EXPECT_EQ(picks.Ids.size(), 2);
    c->NumRowsCBClick(1);
    EXPECT_TRUE(multi);
    EXPECT_EQ(picks.Ids.last(), 0);
    c->NumRowsCBClick(1);
    EXPECT_EQ(picks.Ids.size(), 3);

    // Opened again, it starts from the mode now set; only one chooser is open.
    TSelTBItemsDialog *again = PickToolbarButtons(QPoint(40, 40), sampleChoices(), {}, &multi, &hidden);
    EXPECT_EQ(again->NumRowsCB->currentIndex(), 1);
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(OpenToolbarChooser(), again);
}

// Opened near the desktop's edge the chooser lies fully inside it.
TEST(ToolbarChooser, OpensInsideTheDesktopNearItsEdge)
{
    Closer closer;
    bool multi = false;
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QPoint corners[] = {desktop.bottomRight() - QPoint(5, 5),
                              QPoint(desktop.right() - 3, desktop.top() + 10), desktop.topLeft()};
    for (const QPoint &at : corners) {
        TSelTBItemsDialog *c = PickToolbarButtons(at, sampleChoices(), {}, &multi, nullptr);
        EXPECT_TRUE(desktop.contains(c->frameGeometry())) << at.x() << "," << at.y();
    }
}

// A press outside closes the chooser; a press on its open row list does not.
TEST(ToolbarChooser, ClosesOnAPressOutsideButNotOnItsRowList)
{
    Closer closer;
    bool multi = false;
    Picks picks;
    QPointer<TSelTBItemsDialog> c =
        PickToolbarButtons(QPoint(60, 60), sampleChoices(), picks.Callback(), &multi, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.data()));

    c->NumRowsCB->showPopup();
    QAbstractItemView *list = c->NumRowsCB->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(c && c->isVisible());
    EXPECT_TRUE(multi);
    EXPECT_EQ(picks.Ids, QList<int>({0}));

    QTest::mouseClick(c.data(), Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_TRUE(!c || !c->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.isNull(); }));
    EXPECT_EQ(OpenToolbarChooser(), nullptr);
}
