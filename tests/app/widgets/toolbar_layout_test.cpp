/*
 * Fills two equal toolbars, reads the layout of one as text and applies layouts to the other, then
 * checks what is visible and in which order. A layout is a comma-separated list of button tags,
 * with 0 for a separator; the fixed New and Delete and the separator behind them stay out of it.
 */
#include "app/widgets/toolbar_layout.h"

#include "app/widgets/menu_builders.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QToolBar>

namespace {

// A module toolbar: New and Delete are fixed, then the customisable commands.
void fill(QToolBar &bar)
{
    const struct
    {
        const char *text;
        int tag;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {"New", 1, QStyle::SP_FileIcon},
        {"Delete", 2, QStyle::SP_TrashIcon},
        {nullptr, 0, {}},
        {"Reply", 10, QStyle::SP_ArrowBack},
        {"Forward", 11, QStyle::SP_ArrowForward},
        {"Print", -825, QStyle::SP_DialogSaveButton},
        {"Print options", 825, QStyle::SP_ArrowDown},
        {nullptr, 0, {}},
        {"Search", 12, QStyle::SP_FileDialogContentsView},
        {"Help", 13, QStyle::SP_DialogHelpButton},
    };
    bar.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const auto &b : buttons) {
        if (!b.text) {
            bar.addSeparator();
            continue;
        }
        QAction *a = bar.addAction(bar.style()->standardIcon(b.icon), b.text);
        SetMenuItemTag(a, b.tag);
    }
}

QString visibleTexts(QToolBar &bar)
{
    QStringList out;
    for (const QAction *a : bar.actions())
        if (a->isVisible())
            out << (a->isSeparator() ? "|" : a->text().isEmpty() ? "_" : a->text());
    return out.join(u' ');
}

} // namespace

TEST(ToolbarLayout, QToolBarRoundTripAndReorder)
{
    QToolBar bar;
    fill(bar);
    const QString text = ToolbarLayoutText(&bar);
    // Print options has the tag 825 and is missing here: it follows Print, whose tag is -825, and
    // has no entry of its own.
    EXPECT_EQ(text, "10,11,-825,0,12,13");

    QToolBar fresh;
    fill(fresh);
    ApplyToolbarLayout(&fresh, text, false);
    EXPECT_EQ(ToolbarLayoutText(&fresh), text);
    EXPECT_TRUE(fresh.updatesEnabled());

    ApplyToolbarLayout(&fresh, "12,-825,2,10", false);
    // The 2 belongs to the fixed Delete, so Delete stays in place and a gap appears, shown as _,
    // which still reads back as 2. Forward and Help are not listed and get hidden.
    EXPECT_EQ(visibleTexts(fresh), "New Delete | Search Print Print options _ Reply |");
    EXPECT_EQ(ToolbarLayoutText(&fresh), "12,-825,2,10");
    // The hidden ones keep their place in the toolbar for a later layout, out of sight.
    ApplyToolbarLayout(&fresh, "12,-825,2,10", false);
    EXPECT_EQ(visibleTexts(fresh), "New Delete | Search Print Print options _ Reply |");
    QApplication::processEvents(); // removed gaps are deleted by now
    fresh.resize(520, 40);
    fresh.show();
    qrvltest::saveScreenshot(&fresh, "toolbar_layout_applied");
}
