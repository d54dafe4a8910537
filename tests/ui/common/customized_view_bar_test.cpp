// The customized-view bar that the mail and calendar windows share: its wiring into a window,
// the per-module pin and hide flags, its texts and the info colours of both looks.

#include "ui/common/customized_view_bar.h"

#include "app/core/language.h"
#include "app/start/settings.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QToolButton>

namespace customizedviewbartest {
namespace {

// Indexes the per-module flags. barModule + 1 is used as an index as well, so both must lie within
// TModuleFlags.
constexpr int barModule = 3;

// A window with the members and handlers the bar is wired to; the saving one adds the save button.
struct PlainForm : QWidget
{
    QWidget *CustomizedPnl = nullptr;
    QToolButton *CustomizedPinBtn = nullptr, *CustHideBtn = nullptr;
    QLabel *CustomizedLbl = nullptr;
    QComboBox *ViewTemplatesCB = nullptr;
    QStringList Calls;
    void CustomizedPinBtnClick() { Calls << QStringLiteral("pin"); }
    void CustomizedLblLinkClick(const QString &Link) { Calls << QStringLiteral("link ") + Link; }
    void ViewTemplatesCBChange(int Index) { Calls << QStringLiteral("template %1").arg(Index); }
    void CustHideBtnClick() { Calls << QStringLiteral("hide"); }
};

// The extra member and handler are all that sets this form apart from the plain one, and they
// decide whether the bar gets a save button.
struct SavingForm : PlainForm
{
    QToolButton *CustSaveBtn = nullptr;
    void CustomizedSaveMIClick() { Calls << QStringLiteral("save"); }
};

class CustomizedViewBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The options are global to the process, so they are kept here and put back in TearDown.
        // Each test starts unpinned, not hidden and with theme 0.
        m_hidden = Settings::Options.HideCustomViewBar;
        m_forced = Settings::Options.CustomViewBarForced;
        m_theme = Settings::Options.Theme;
        Settings::Options.HideCustomViewBar.fill(false);
        Settings::Options.CustomViewBarForced.fill(false);
        Settings::Options.Theme = 0;
    }
    void TearDown() override
    {
        Settings::Options.HideCustomViewBar = m_hidden;
        Settings::Options.CustomViewBarForced = m_forced;
        Settings::Options.Theme = m_theme;
    }

private:
    TModuleFlags m_hidden{}, m_forced{};
    int m_theme = 0;
};

// The names of the bar's children in the order its layout shows them.
QStringList shownOrder(QWidget *Bar)
{
    QStringList names;
    // Each layout item must hold a widget: widget() is null for a spacer or a nested layout, and
    // the result is used at once.
    for (int i = 0; i < Bar->layout()->count(); ++i)
        names << Bar->layout()->itemAt(i)->widget()->objectName();
    return names;
}

template <class TForm> void expectWiredInto(TForm &Form, const QStringList &Order, const QStringList &Calls)
{
    TCustomizedViewBar *bar = MakeCustomizedViewBar(&Form, barModule, &Form);
    // A null bar ends this helper, since the checks below go through it; the calling test still
    // goes on after the return.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Form.CustomizedPnl, bar);
    EXPECT_EQ(bar->objectName(), QStringLiteral("CustomizedPnl"));
    EXPECT_TRUE(bar->isHidden()) << "the window decides when it shows";
    EXPECT_EQ(Form.CustomizedPinBtn, bar->findChild<QToolButton *>(QStringLiteral("CustomizedPinBtn")));
    EXPECT_EQ(Form.CustomizedLbl, bar->findChild<QLabel *>(QStringLiteral("CustomizedLbl")));
    EXPECT_EQ(Form.ViewTemplatesCB, bar->findChild<QComboBox *>(QStringLiteral("ViewTemplatesCB")));
    EXPECT_EQ(Form.CustHideBtn, bar->findChild<QToolButton *>(QStringLiteral("CustHideBtn")));
    EXPECT_EQ(shownOrder(bar), Order);

    Form.CustomizedPinBtn->click();
    emit Form.CustomizedLbl->linkActivated(QStringLiteral("categories"));
    // Filling the empty box moves its current index from -1 to 0, yet the expected calls hold just
    // "template 1". The handler therefore has to follow activated(), which reports a user's
    // choice, and not currentIndexChanged().
    Form.ViewTemplatesCB->addItems({QStringLiteral("(none)"), QStringLiteral("Mine")});
    emit Form.ViewTemplatesCB->activated(1);
    // The plain form has no such button and skips the click, so the same steps serve both forms.
    // "save" comes before "hide" in the expected calls because of this order.
    if (auto *save = bar->findChild<QToolButton *>(QStringLiteral("CustSaveBtn")))
        save->click();
    Form.CustHideBtn->click();
    EXPECT_EQ(Form.Calls, Calls);
}

TEST_F(CustomizedViewBarTest, WindowMembersAndHandlersFollowTheBar)
{
    PlainForm plain;
    expectWiredInto(plain, {"CustomizedPinBtn", "CustomizedLbl", "ViewTemplatesCB", "CustHideBtn"},
                    {"pin", "link categories", "template 1", "hide"});
    EXPECT_EQ(plain.findChild<QToolButton *>(QStringLiteral("CustSaveBtn")), nullptr);

    SavingForm saving;
    expectWiredInto(saving,
                    {"CustomizedPinBtn", "CustomizedLbl", "ViewTemplatesCB", "CustSaveBtn", "CustHideBtn"},
                    {"pin", "link categories", "template 1", "save", "hide"});
    ASSERT_NE(saving.CustSaveBtn, nullptr);
    EXPECT_EQ(saving.CustSaveBtn, TCustomizedViewBar::Of(saving.CustomizedPnl)->SaveBtn);
    EXPECT_EQ(TCustomizedViewBar::Of(&saving), nullptr) << "only the bar itself is a bar";
}

TEST_F(CustomizedViewBarTest, PinAndHideKeepTheirModulesFlags)
{
    QWidget window;
    // Declared after its parent window, so it is destroyed first and takes itself off the parent's
    // child list. In the other order the window would delete an object on the stack.
    TCustomizedViewBar bar(barModule, false, &window);
    EXPECT_EQ(bar.HideBtn->toolTip(), LangText(2022));
    EXPECT_EQ(bar.HideBtn->accessibleName(), LangText(2022));
    EXPECT_EQ(bar.TemplatesCB->accessibleName(), LangText(1305));
    EXPECT_EQ(bar.PinBtn->toolTip(), LangText(12023));

    bar.TogglePinned();
    EXPECT_TRUE(bar.Pinned());
    EXPECT_TRUE(Settings::Options.CustomViewBarForced[barModule]);
    // TogglePinned sets the flag, and the texts are read after Refresh has brought them in line
    // with it: 12023 while unpinned, 12024 while pinned.
    bar.Refresh(window.palette());
    EXPECT_EQ(bar.PinBtn->toolTip(), LangText(12024));
    EXPECT_EQ(bar.PinBtn->accessibleName(), LangText(12024));

    // Another module's bar has flags of its own.
    TCustomizedViewBar other(barModule + 1, false, &window);
    EXPECT_FALSE(other.Pinned());

    // Window and bar are shown first, so that isHidden() turning true is the work of HideForGood
    // and not the state the bar started in.
    window.show();
    bar.show();
    bar.HideForGood();
    EXPECT_TRUE(bar.isHidden());
    EXPECT_TRUE(Settings::Options.HideCustomViewBar[barModule]);
    EXPECT_FALSE(Settings::Options.CustomViewBarForced[barModule]) << "hiding takes the pin away";
    EXPECT_FALSE(Settings::Options.HideCustomViewBar[barModule + 1]);
    bar.Refresh(window.palette());
    EXPECT_EQ(bar.PinBtn->toolTip(), LangText(12023));
}

// Every fully covered pixel of the pin is drawn in the ink; there is at least one.
void expectPinInk(const QIcon &Pin, const QColor &Ink)
{
    // Pixels with alpha below 255 are skipped below, as smoothed edges need not carry the exact
    // ink. rgb() of a QColor has full alpha, so the comparison is about red, green and blue alone.
    const QImage picture = Pin.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255) {
                ++covered;
                EXPECT_EQ(picture.pixelColor(x, y).rgb(), Ink.rgb()) << x << "," << y;
            }
    EXPECT_GT(covered, 0);
}

TEST_F(CustomizedViewBarTest, InfoColoursOfBothLooks)
{
    // Theme 0 must take these three colours over unchanged, and theme 1 must ignore them, which is
    // why they differ from the dark values in the table.
    QPalette window;
    window.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    window.setColor(QPalette::ToolTipText, QColor(0x20, 0x20, 0x20));
    window.setColor(QPalette::Link, QColor(0x00, 0x00, 0xEE));
    struct Case
    {
        int Theme;
        QColor Back, Text, Link;
    };
    const Case cases[] = {
        {0, QColor(0xFF, 0xFF, 0xE1), QColor(0x20, 0x20, 0x20), QColor(0x00, 0x00, 0xEE)},
        // Dark: a light bar whatever the window's colours, with dark text and links.
        {1, QColor(0xEE, 0xD0, 0x67), QColor(Qt::black), QColor(0x10, 0x30, 0x90)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Theme);
        Settings::Options.Theme = c.Theme;
        // Made after the theme is set, and with the save button, which the loop over the parts
        // needs.
        TCustomizedViewBar bar(barModule, true, nullptr);
        bar.Refresh(window);
        EXPECT_TRUE(bar.autoFillBackground());
        EXPECT_EQ(bar.palette().color(QPalette::Window), c.Back);
        for (QWidget *part : {static_cast<QWidget *>(&bar), static_cast<QWidget *>(bar.Label),
                              static_cast<QWidget *>(bar.SaveBtn), static_cast<QWidget *>(bar.HideBtn)}) {
            // A label draws its text with WindowText and a tool button with ButtonText, so both
            // roles are checked on each part.
            EXPECT_EQ(part->palette().color(QPalette::WindowText), c.Text)
                << part->objectName().toStdString();
            EXPECT_EQ(part->palette().color(QPalette::ButtonText), c.Text)
                << part->objectName().toStdString();
        }
        EXPECT_EQ(bar.Label->palette().color(QPalette::Link), c.Link);
        expectPinInk(bar.PinBtn->icon(), c.Text);
        // Covers the other pin state, whose picture must be drawn in the same ink.
        bar.TogglePinned();
        bar.Refresh(window);
        expectPinInk(bar.PinBtn->icon(), c.Text);
    }
}

TEST_F(CustomizedViewBarTest, DarkLookColoursTheLabelsLinks)
{
    // Two links, so that colouring just the first would fail. The #103090 expected below is the
    // dark link colour of the palette test, QColor(0x10, 0x30, 0x90).
    const QString html = QStringLiteral(
        "Customized view: <a href=\"categories\">categories</a>, <a href=\"filtered\">filtered</a>");
    struct Case
    {
        int Theme;
        QString Shown;
    };
    const Case cases[] = {
        {0, html},
        {1,
         QStringLiteral(
             "Customized view: <a href=\"categories\"><span style=\"color:#103090\">categories</span></a>, "
             "<a href=\"filtered\"><span style=\"color:#103090\">filtered</span></a>")},
    };
    for (const Case &c : cases) {
        Settings::Options.Theme = c.Theme;
        TCustomizedViewBar bar(barModule, false, nullptr);
        bar.SetLabelHtml(html);
        EXPECT_EQ(bar.Label->text(), c.Shown) << c.Theme;
        // The format has to be set, as QLabel's default of AutoText guesses it from the text.
        EXPECT_EQ(bar.Label->textFormat(), Qt::RichText);
    }
}

} // namespace
} // namespace customizedviewbartest
