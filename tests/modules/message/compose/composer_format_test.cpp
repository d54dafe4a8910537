// The composer's formatting commands and format bar: how the bar folds at set widths (the toolbar
// model over the composer's items), and on the real engine the font clean-up of a selection, the
// colour dialog's Cancel, the states of the commands and the bar at three window widths.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "modules/message/html_edit_format.h"
#include "items/core/attachments.h"
#include "ui/richtext/dialogs/toolbar_chooser.h"
#include "ui/richtext/editor/toolbar_layout.h"
#include "ui/richtext/html/web_browser.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QWidgetAction>

namespace composertest {
namespace {

// ---- folding at set widths (no window)

// Every item 30 pixels wide, the font boxes as the layout sets them.
TToolbarModel fmtTestModel()
{
    // Each width here is a plain number, so the fold points below can be worked out by hand and
    // need no window, font or style. The list holds 27 names at 30 pixels, the fold-out menus' own
    // buttons among them.
    QHash<QString, int> widths;
    for (const char *name :
         {"FirstSMI",  "FontSizeUp",  "FontSizeDown", "Bold",        "Italic",       "Underline",
          "Strike",    "FontColorMI", "BackColorMI",  "FontMoreSMI", "Numbering",    "Bullets",
          "DecIndent", "IncIndent",   "AlignSMI",     "Left",        "Right",        "Center",
          "Justify",   "ParaMoreSMI", "InsTable",     "InsImage",    "InsHyperlink", "InsDateTimeDialog",
          "InsSymbol", "LastMoreSMI", "Find"})
        widths.insert(QLatin1String(name), 30);
    // The two boxes add 110 + 40 = 150 pixels, the constant part of the full width used in the
    // fold test.
    widths.insert(QStringLiteral("FontsCB"), 110);
    widths.insert(QStringLiteral("FontSizeCB"), 40);
    return ComposerFormatBarModel(widths);
}

// Names of the visible items in the model's own order, menu buttons included. An item that has
// folded into a menu is missing here even though it can still be reached through that menu.
QStringList fmtShown(const TToolbarModel &Model)
{
    QStringList names;
    for (const TToolbarModelItem &item : Model.Items)
        if (item.Visible)
            names << item.Name;
    return names;
}

// Names of the visible entries of one fold-out menu, in menu order. An entry has its own Visible
// flag, apart from the flag of the bar item of the same name. A menu the model does not hold gives
// an empty list.
QStringList fmtEntries(const TToolbarModel &Model, const QString &Menu)
{
    QStringList names;
    for (const TToolbarModelMenu &menu : Model.Menus)
        if (menu.Name == Menu)
            for (const TToolbarModelItem &child : menu.Children)
                if (child.Visible)
                    names << child.Name;
    return names;
}

// Lays out a fresh model per case and checks it in two ways: against the exact set of shown items
// and entries, and against general rules that hold whichever step was reached. The widths sit one
// pixel below a threshold where possible, so a step that comes too early or too late shows up.
TEST(ComposerFormatBarFoldTest, FoldsInOrderAtSetWidths)
{
    // A single line shows 22 buttons (the last menu among them, date/time and symbol inside it)
    // and the two boxes.
    const int full = 22 * 30 + 150;
    // With the test widths the full bar is 22 * 30 + 150 = 810 pixels. Folding the four alignments
    // frees 120 but brings their menu button, so the bar drops to 720. Folding the two indents the
    // same way gives 690. The hyperlink then joins a menu that is already shown, which frees its
    // whole 30 and gives 660. So 809 needs one step and 689 needs three.
    const struct
    {
        // Printed with each failed check, since the cases share one loop and the line of a failure
        // does not tell them apart.
        const char *name;
        int width;
        QStringList hidden; // the user's hidden ids
        QStringList gone;   // items off the bar (besides date/time and symbol in one line)
        QStringList menus;  // fold-out menus shown
        QString menu;       // one menu's entries
        QStringList entries;
    } cases[] = {
        {"room for all",
         full,
         {},
         {},
         {QStringLiteral("LastMoreSMI")},
         QStringLiteral("LastMoreSMI"),
         {QStringLiteral("InsDateTimeDialog"), QStringLiteral("InsSymbol")}},
        // One pixel short: the alignments go first, into their menu.
        {"alignments fold",
         full - 1,
         {},
         {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
          QStringLiteral("Justify")},
         {QStringLiteral("AlignSMI"), QStringLiteral("LastMoreSMI")},
         QStringLiteral("AlignSMI"),
         {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
          QStringLiteral("Justify")}},
        // Three alignments hidden by the user: a menu of one entry never shows, its button stays,
        // so the indents must fold too.
        {"single entry stays",
         full - 91,
         {QStringLiteral("460"), QStringLiteral("461"), QStringLiteral("462")},
         {QStringLiteral("Right"), QStringLiteral("Center"), QStringLiteral("Justify"),
          QStringLiteral("DecIndent"), QStringLiteral("IncIndent")},
         {QStringLiteral("ParaMoreSMI"), QStringLiteral("LastMoreSMI")},
         QStringLiteral("ParaMoreSMI"),
         {QStringLiteral("DecIndent"), QStringLiteral("IncIndent")}},
        // Steps 1 to 3: the indents join the paragraph menu, the hyperlink the last one.
        {"three steps",
         full - 30 * 4 - 1,
         {},
         {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
          QStringLiteral("Justify"), QStringLiteral("DecIndent"), QStringLiteral("IncIndent"),
          QStringLiteral("InsHyperlink")},
         {QStringLiteral("AlignSMI"), QStringLiteral("ParaMoreSMI"), QStringLiteral("LastMoreSMI")},
         QStringLiteral("LastMoreSMI"),
         {QStringLiteral("InsHyperlink"), QStringLiteral("InsDateTimeDialog"), QStringLiteral("InsSymbol")}},
        // No room at all: everything folds; the strike-through the user hid never comes back.
        {"all folded",
         0,
         {QStringLiteral("475")},
         {QStringLiteral("FontSizeUp"), QStringLiteral("FontSizeDown"), QStringLiteral("Bold"),
          QStringLiteral("Italic"), QStringLiteral("Underline"), QStringLiteral("Strike"),
          QStringLiteral("FontColorMI"), QStringLiteral("BackColorMI"), QStringLiteral("Numbering"),
          QStringLiteral("Bullets"), QStringLiteral("DecIndent"), QStringLiteral("IncIndent"),
          QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
          QStringLiteral("Justify"), QStringLiteral("InsTable"), QStringLiteral("InsImage"),
          QStringLiteral("InsHyperlink")},
         {QStringLiteral("FontMoreSMI"), QStringLiteral("ParaMoreSMI"), QStringLiteral("LastMoreSMI")},
         QStringLiteral("FontMoreSMI"),
         {QStringLiteral("FontSizeUp"), QStringLiteral("FontSizeDown"), QStringLiteral("Bold"),
          QStringLiteral("Italic"), QStringLiteral("Underline"), QStringLiteral("FontColorMI"),
          QStringLiteral("BackColorMI")}},
    };
    // The fold-out menus that are told apart from ordinary items below. A menu button is expected
    // only where the case lists it, so a new menu must be added here as well.
    const QStringList menus = {QStringLiteral("FontMoreSMI"), QStringLiteral("AlignSMI"),
                               QStringLiteral("ParaMoreSMI"), QStringLiteral("LastMoreSMI")};
    for (const auto &c : cases) {
        // Layout changes the model in place, so each case starts from a new one and cannot inherit
        // folds from the case before.
        TToolbarModel model = fmtTestModel();
        // The settings keep hidden items as number strings while the layout takes integers. In the
        // single entry case 460 to 462 take out three alignments, leaving 810 - 90 = 720 against a
        // width of 719. The lone remaining alignment cannot fold, so the indents do, and 690 fits.
        QSet<int> hidden;
        for (const QString &id : c.hidden)
            hidden.insert(id.toInt());
        // The third argument is false for the single line with fold-out menus; the next test
        // passes true for the bar that wraps.
        LayoutToolbarModel(model, hidden, false, c.width, ComposerFormatBarSteps());
        const QStringList shown = fmtShown(model);
        // Walks every item of the model rather than the expected names, so an item that shows
        // without being expected fails too.
        for (const TToolbarModelItem &item : model.Items) {
            const bool isMenu = menus.contains(item.Name);
            const bool lastOnly =
                item.Name == QLatin1String("InsDateTimeDialog") || item.Name == QLatin1String("InsSymbol");
            // A menu button must be listed to be shown, an ordinary item must be listed to be
            // absent, and date/time and symbol are never on a single-line bar, even at full width.
            const bool expected =
                isMenu ? c.menus.contains(item.Name) : !lastOnly && !c.gone.contains(item.Name);
            EXPECT_EQ(item.Visible, expected) << c.name << ": " << item.Name.toStdString();
        }
        // Compares order as well as content: in the three steps case the hyperlink has to stand
        // before date/time and symbol, although it joins them later.
        EXPECT_EQ(fmtEntries(model, c.menu), c.entries) << c.name;
        // What is shown fits, unless nothing more can fold.
        if (c.width > 0) {
            // Width 0 is left out because the folded bar still keeps the items that have no menu
            // to go to, such as the two boxes, so it can never fit.
            EXPECT_LE(model.NeededWidth(), c.width) << c.name;
        }
        // A shown menu has two entries or more.
        for (const QString &menu : menus)
            if (shown.contains(menu)) {
                EXPECT_GE(fmtEntries(model, menu).size(), 2) << c.name << ": " << menu.toStdString();
            }
        // A hidden item has no entry anywhere.
        for (const QString &id : c.hidden)
            for (const QString &menu : menus)
                for (const TToolbarModelMenu &m : model.Menus)
                    for (const TToolbarModelItem &child : m.Children)
                        if (m.Name == menu && child.Id == id.toInt()) {
                            // A user-hidden item must not come back through the menu its
                            // neighbours fold into. This looks at the entries of all four menus,
                            // not just the one the case names.
                            EXPECT_FALSE(child.Visible) << c.name << ": " << child.Name.toStdString();
                        }
    }
}

// In multi-line mode the width decides only the rows, never which items show, so the same
// visibility checks run for a wide, a narrow and a zero width.
TEST(ComposerFormatBarFoldTest, MultiLineShowsEveryItemAndNoMenu)
{
    // Without the four menu buttons and the hidden strike-through, 22 buttons and the two boxes
    // remain, 810 pixels by the test widths. That is one row at 2000 and several at 300. Zero is
    // the edge case, where wrapping still has to give each item a row.
    for (const int width : {2000, 300, 0}) {
        TToolbarModel model = fmtTestModel();
        // 475 is the strike-through's number, so the user's choice is shown to hold in this mode
        // as well.
        LayoutToolbarModel(model, {475}, true, width, ComposerFormatBarSteps());
        const QStringList shown = fmtShown(model);
        EXPECT_TRUE(shown.contains(QStringLiteral("InsDateTimeDialog"))) << width;
        EXPECT_TRUE(shown.contains(QStringLiteral("InsSymbol"))) << width;
        EXPECT_TRUE(shown.contains(QStringLiteral("Justify"))) << width;
        EXPECT_FALSE(shown.contains(QStringLiteral("Strike"))) << width;
        for (const char *menu : {"FontMoreSMI", "AlignSMI", "ParaMoreSMI", "LastMoreSMI"})
            EXPECT_FALSE(shown.contains(QLatin1String(menu))) << width << menu;
        // Wrapped, every shown item stands on a row; narrow, on more than one.
        const QList<int> rows = WrapToolbarRows(model, width);
        int last = 0;
        for (qsizetype i = 0; i < model.Items.size(); ++i) {
            EXPECT_EQ(rows[i] >= 0, model.Items[i].Visible) << model.Items[i].Name.toStdString();
            last = std::max(last, rows[i]);
        }
        // The highest row used is above 0 exactly when the bar wrapped, which must be the case for
        // 300 and 0 but not for 2000.
        EXPECT_EQ(last > 0, width < 2000) << width;
    }
}

// ---- the window on the real engine

class ComposerFormatTest : public ComposerTest
{
protected:
    // Opens a new HTML message and returns its window once setup has finished. It returns null
    // when no window came up, so the tests assert on the result before they use it.
    TMessageEditForm *fmtOpen()
    {
        // Has to be set before the window opens, as these tests need the HTML editor. The fixture
        // resets the settings around each test, so it does not leak into the next one.
        Settings::Mail.DefTextFormat = false;
        TMessageEditForm *form = open(0, 0, memNew);
        // An expectation plus an early return, because the fatal assertions of GoogleTest can only
        // be used in functions that return void.
        EXPECT_NE(form, nullptr);
        if (!form)
            return nullptr;
        // The entry point returns before the window is ready; body edits and command states are
        // meaningful only after its setup is done.
        EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        EXPECT_NE(form->HTMLEd, nullptr);
        return form;
    }
    // Replaces the body and waits until the editor holds it.
    static void fmtBody(TMessageEditForm *Form, const QString &Body)
    {
        // The body is wrapped into a whole document, so callers pass only the markup inside it.
        // The wait matters because a selection made straight afterwards refers to positions in the
        // new text.
        Form->HTMLEd->SetSource(QStringLiteral("<html><body>") + Body + QStringLiteral("</body></html>"));
        fmtIdle(Form);
    }
    // Waits until the editor reports that its queued work is done. The tests call it between a
    // change and the reading of a state that the change may have altered, such as the selected
    // text or the font size.
    static void fmtIdle(TMessageEditForm *Form)
    {
        bool idle = false;
        Form->HTMLEd->WhenIdle([&] { idle = true; });
        EXPECT_TRUE(qrvltest::waitUntil([&] { return idle; }));
    }
    static QString fmtSource(TMessageEditForm *Form) { return editorSource(Form); }
    // Finds a command by its object name. A missing one is reported here with its name, and null
    // is still returned to the caller.
    static QAction *fmtAction(TMessageEditForm *Form, const char *Name)
    {
        auto *found = Form->findChild<QAction *>(QLatin1String(Name));
        EXPECT_NE(found, nullptr) << Name;
        return found;
    }
    // The widget of a bar item, found through the action named after the command plus "Item". Null
    // stands for an item that is missing and for one that is hidden or folded, so the tests read
    // null as "not shown".
    static QWidget *fmtItem(TMessageEditForm *Form, const char *Name)
    {
        auto *placed = Form->findChild<QWidgetAction *>(QLatin1String(Name) + QStringLiteral("Item"));
        return placed && placed->isVisible() ? placed->defaultWidget() : nullptr;
    }
};

// Runs the clean-up by itself first and then through the font box, so a failure tells whether the
// stripping or the command around it went wrong.
TEST_F(ComposerFormatTest, FontChoiceStripsOldFacesAndCoversTheSelection)
{
    TMessageEditForm *form = fmtOpen();
    ASSERT_NE(form, nullptr);
    fmtBody(form, QStringLiteral("<p>one <font face=\"Courier New\" color=\"#008000\">alpha</font> "
                                 "<span style=\"font-family: Georgia; color: #ff0000\">beta</span> two</p>"));
    // "alpha beta"
    form->HTMLEd->SetSel(4, 14);
    fmtIdle(form);
    ASSERT_EQ(form->HTMLEd->SelText(), QStringLiteral("alpha beta"));
    // The clean-up alone: the FONT element goes with its face and colour, the span keeps its
    // colour but not its family, and the two words stay selected.
    bool answered = false, stripped = false;
    // The result arrives through a callback, so there are two flags: one says that an answer came,
    // the other what it was.
    StripFontFamilyFromSelection(*form->HTMLEd, [&](bool Stripped) {
        stripped = Stripped;
        answered = true;
    });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return answered; }));
    EXPECT_TRUE(stripped);
    QString html = fmtSource(form);
    EXPECT_FALSE(html.contains(QStringLiteral("<font"), Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("#008000"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Courier"), Qt::CaseInsensitive)) << html.toStdString();
    // Only the family leaves the span. Its colour is checked next in two spellings, since an
    // engine may write a colour back as hex or as rgb().
    EXPECT_FALSE(html.contains(QStringLiteral("Georgia"), Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("#ff0000")) || html.contains(QStringLiteral("255, 0, 0")))
        << html.toStdString();
    EXPECT_EQ(form->HTMLEd->SelText(), QStringLiteral("alpha beta"));
    // The font choice: cleaned, then the new face over both words.
    fmtBody(form, QStringLiteral("<p>one <font face=\"Courier New\">alpha</font> "
                                 "<span style=\"font-family: Georgia; color: #ff0000\">beta</span> two</p>"));
    form->HTMLEd->SetSel(4, 14);
    fmtIdle(form);
    ASSERT_EQ(form->HTMLEd->SelText(), QStringLiteral("alpha beta"));
    QStringList usage;
    // Records each usage event as "name=value", so the test can tell a choice that was acted on
    // from one that was ignored.
    ComposerUsageEvent() = [&](const QString &Name, const QString &Value) { usage << Name + u'=' + Value; };
    form->FontsCB->setCurrentText(QStringLiteral("Verdana"));
    // While the boxes follow the editor the choice is theirs, not the user's: nothing happens.
    form->FUpdatingFontBoxes = true;
    form->FontsCBChange();
    form->FUpdatingFontBoxes = false;
    fmtIdle(form);
    EXPECT_TRUE(usage.isEmpty());
    EXPECT_TRUE(fmtSource(form).contains(QStringLiteral("Courier New"))) << fmtSource(form).toStdString();
    form->FontsCBChange();
    fmtIdle(form);
    // Cleared as soon as it has served, since the hook refers to a local list that ends with this
    // test.
    ComposerUsageEvent() = nullptr;
    // One event for one choice: the call made under the flag must not have been counted. The value
    // is the face, a blank and the size shown in the other box.
    EXPECT_EQ(usage, QStringList{QStringLiteral("MailFontEdit=Verdana ") + form->FontSizeCB->currentText()});
    html = fmtSource(form);
    EXPECT_FALSE(html.contains(QStringLiteral("Courier"), Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Georgia"), Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Verdana"), Qt::CaseInsensitive)) << html.toStdString();
    // Both words still selected, both in the new font.
    EXPECT_EQ(form->HTMLEd->SelText(), QStringLiteral("alpha beta"));
    // A containment check, so that quotes or fallback families around the name do not matter.
    EXPECT_TRUE(form->HTMLEd->FontName().contains(QStringLiteral("Verdana"), Qt::CaseInsensitive))
        << form->HTMLEd->FontName().toStdString();
    // The clean-up takes elements apart and joins their text again; this shows that no character
    // was lost or doubled. Runs of white space are folded first because they are not what is
    // tested.
    EXPECT_EQ(form->HTMLEd->Text().simplified(), QStringLiteral("one alpha beta two"));
}

// A selected picture has no text to clean. Its style names a font family on purpose, so a clean-up
// that reached the picture would change the source.
TEST_F(ComposerFormatTest, PictureSelectedIsNotStripped)
{
    TMessageEditForm *form = fmtOpen();
    ASSERT_NE(form, nullptr);
    fmtBody(form,
            QStringLiteral(
                "<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACH5BAEKAAEALAAAAAABAAEAAAICTAEAOw==\" "
                "style=\"font-family: Georgia\" width=\"20\" height=\"20\">"));
    form->HTMLEd->SelectAll();
    fmtIdle(form);
    // The picture alone is selected as a whole.
    ASSERT_EQ(form->HTMLEd->SelStart(), -1);
    const QString before = fmtSource(form);
    // Starts as true, so the false expected below can only come from the callback.
    bool answered = false, stripped = true;
    StripFontFamilyFromSelection(*form->HTMLEd, [&](bool Stripped) {
        stripped = Stripped;
        answered = true;
    });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return answered; }));
    EXPECT_FALSE(stripped);
    // The whole source has to be identical, including the family named in the picture's style.
    EXPECT_EQ(fmtSource(form), before);
    // The font command still runs; the picture stays, selected.
    form->FontsCB->setCurrentText(QStringLiteral("Verdana"));
    form->FontsCBChange();
    fmtIdle(form);
    EXPECT_TRUE(fmtSource(form).contains(QStringLiteral("<img"))) << fmtSource(form).toStdString();
    EXPECT_EQ(form->HTMLEd->SelStart(), -1);
}

// Sends the same colour through Cancel and then through OK. The second pass proves that the first
// one left things unchanged because of the answer, not because the dialog had no effect.
TEST_F(ComposerFormatTest, MoreColoursCancelledChangesNothing)
{
    TMessageEditForm *form = fmtOpen();
    ASSERT_NE(form, nullptr);
    fmtBody(form, QStringLiteral("<p>plain words</p>"));
    form->HTMLEd->SetSel(0, 5);
    fmtIdle(form);
    const QString before = fmtSource(form);
    QMenu menu;
    // Opens the dialog the "more colours" entry opens and answers it; true: a dialog was there.
    const auto moreColours = [&](bool Accept) {
        // The popup handler fills the menu, so it has to run before its entries can be searched.
        form->ColorMIPopup(&menu, false);
        QAction *more = nullptr;
        for (QAction *entry : menu.actions())
            if (MenuItemTag(entry) == -1)
                more = entry;
        EXPECT_NE(more, nullptr);
        if (!more)
            return false;
        more->trigger();
        // A guarded pointer, because the dialog is destroyed after it is answered and the last
        // step waits for exactly that.
        QPointer<QColorDialog> dialog;
        if (!qrvltest::waitUntil([&] {
                dialog = form->findChild<QColorDialog *>(QStringLiteral("ComposerColorDialog"));
                return dialog && dialog->isVisible();
            }))
            return false;
        // Red is chosen before either answer, so Cancel has a real choice to throw away.
        dialog->setCurrentColor(QColor(0xff, 0x00, 0x00));
        if (Accept)
            dialog->accept();
        else
            dialog->reject();
        // Waiting until the dialog is gone keeps the next call from finding this one under the
        // same object name.
        return qrvltest::waitUntil([&] { return dialog.isNull(); });
    };
    ASSERT_TRUE(moreColours(false));
    fmtIdle(form);
    // Both the remembered colour and the body must be untouched, since either could change without
    // the other.
    EXPECT_EQ(form->FFontColor, clWindowText);
    EXPECT_EQ(fmtSource(form), before);
    // OK takes the colour: remembered and applied.
    ASSERT_TRUE(moreColours(true));
    fmtIdle(form);
    // TColor keeps red in its lowest byte, so the dialog's ff 00 00 is 0x0000ff here.
    EXPECT_EQ(form->FFontColor, TColor(0x0000ff));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->HTMLEd->ForeColor() == TColor(0x0000ff); }));
}

TEST_F(ComposerFormatTest, CommandStatesFollowTheSelectionAndTheMode)
{
    TMessageEditForm *form = fmtOpen();
    ASSERT_NE(form, nullptr);
    fmtBody(form,
            QStringLiteral("<p><b>strong</b> <i>slanted</i></p><p style=\"text-align:center\">mid</p>"));
    form->HTMLEd->setFocus();
    const struct
    {
        // Character positions: "strong" covers 0 to 6, then comes a space, and "slanted" covers 7
        // to 14.
        int start, end;
        const char *checked;
    } cases[] = {{0, 6, "Bold"}, {7, 14, "Italic"}, {14, 17, "Center"}};
    for (const auto &c : cases) {
        form->HTMLEd->SetSel(c.start, c.end);
        fmtIdle(form);
        // Called directly, so the check does not depend on when the window next refreshes its
        // states by itself.
        form->UpdateFormatStates();
        for (const char *name : {"Bold", "Italic", "Center"}) {
            QAction *action = fmtAction(form, name);
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isEnabled()) << name;
            // All three commands are checked for each selection, so a state left over from the
            // previous one is caught as well.
            EXPECT_EQ(action->isChecked(), QLatin1String(name) == QLatin1String(c.checked))
                << c.checked << " " << name;
        }
    }
    // The bar's Bold button runs the command on the selection.
    form->HTMLEd->SetSel(7, 14);
    fmtIdle(form);
    auto *bold = qobject_cast<QToolButton *>(fmtItem(form, "Bold"));
    ASSERT_NE(bold, nullptr);
    bold->click();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->HTMLEd->Bold(); }));
    // The commands' keys, all in the Format menu.
    auto *formatMenu = form->findChild<QMenu *>(QStringLiteral("FormatMenu"));
    ASSERT_NE(formatMenu, nullptr);
    const std::pair<const char *, QKeySequence> keys[] = {
        {"Bold", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"Italic", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"Underline", QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"Strike", QKeySequence(Qt::ALT | Qt::Key_X)},
        {"Numbering", QKeySequence(Qt::ALT | Qt::Key_N)},
        {"Bullets", QKeySequence(Qt::ALT | Qt::Key_L)},
        {"DecIndent", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
        {"IncIndent", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"FontSizeUp", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Period)},
        {"FontSizeDown", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma)},
    };
    // The shortcut and the place in the Format menu are checked together for each command.
    for (const auto &[name, key] : keys) {
        EXPECT_EQ(fmtAction(form, name)->shortcut(), key) << name;
        EXPECT_TRUE(formatMenu->actions().contains(fmtAction(form, name))) << name;
    }
    // Plain text: every formatting command is off.
    form->FPlainText = true;
    form->UpdateFormatStates();
    for (const char *name : {"Bold", "Italic", "Center", "Numbering", "IncIndent", "FontSizeUp", "FormatBar"})
        EXPECT_FALSE(fmtAction(form, name)->isEnabled()) << name;
    EXPECT_FALSE(form->FormatTB->isVisible());
    form->FPlainText = false;
    form->UpdateFormatStates();
    EXPECT_TRUE(form->FormatTB->isVisible());
}

// Covers the size steps, including the upper limit, and then the background submenu with its
// colour dialog.
TEST_F(ComposerFormatTest, SizeStepsAndTheBackground)
{
    TMessageEditForm *form = fmtOpen();
    ASSERT_NE(form, nullptr);
    fmtBody(form, QStringLiteral("<p>plain words</p><p><font size=\"7\">largest</font></p>"));
    form->HTMLEd->SetSel(0, 5);
    fmtIdle(form);
    const int before = form->HTMLEd->FontHTMLSize();
    ASSERT_GE(before, 1);
    // HTML sizes run from 1 to 7, so this leaves room for the step up.
    ASSERT_LE(before, 5);
    form->UpdateFormatStates();
    QAction *up = fmtAction(form, "FontSizeUp");
    QAction *down = fmtAction(form, "FontSizeDown");
    ASSERT_TRUE(up && down);
    // With a start of 3, one step up gives 4 and two steps down give 2. The test waits for the 4
    // first, so the steps down begin from a settled size.
    up->trigger();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->HTMLEd->FontHTMLSize() == before + 1; }))
        << form->HTMLEd->FontHTMLSize();
    // Triggered twice with no wait between, so the second step must build on the first and not
    // repeat it from the same old size.
    down->trigger();
    down->trigger();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->HTMLEd->FontHTMLSize() == before - 1; }))
        << form->HTMLEd->FontHTMLSize();
    // At the largest size a step up keeps it.
    form->HTMLEd->SetSel(12, 19);
    fmtIdle(form);
    ASSERT_EQ(form->HTMLEd->FontHTMLSize(), 7);
    up->trigger();
    // Waits for the editor to finish, not for the size, because a size that should stay 7 would
    // satisfy such a wait before the command had run.
    fmtIdle(form);
    EXPECT_EQ(form->HTMLEd->FontHTMLSize(), 7);
    EXPECT_TRUE(fmtSource(form).contains(QStringLiteral("size=\"7\""))) << fmtSource(form).toStdString();

    // The background submenu is offered for an HTML body only.
    auto *formatMenu = form->findChild<QMenu *>(QStringLiteral("FormatMenu"));
    QAction *background = fmtAction(form, "BackgroundMI");
    ASSERT_TRUE(formatMenu && background && background->menu());
    EXPECT_TRUE(formatMenu->actions().contains(background));
    // The entry is shown or hidden as the menu is about to open, so that signal is sent by hand.
    // False comes last and leaves the window in HTML mode for the dialog below.
    for (const bool plain : {true, false}) {
        form->FPlainText = plain;
        emit formatMenu->aboutToShow();
        EXPECT_EQ(background->isVisible(), !plain);
    }
    // A background colour from the dialog.
    fmtAction(form, "BGColorMI")->trigger();
    // The trigger returns while the dialog is still open; a dialog that ran its own blocking loop
    // here would stall the test.
    QPointer<QColorDialog> dialog;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        dialog = form->findChild<QColorDialog *>(QStringLiteral("BackgroundColorDialog"));
        return dialog && dialog->isVisible();
    }));
    dialog->setCurrentColor(QColor(0xff, 0xee, 0xdd));
    dialog->accept();
    // The bytes are in TColor order again: ff ee dd from the dialog becomes 0xddeeff.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->HTMLEd->BgColor() == TColor(0xddeeff); }))
        << form->HTMLEd->BgColor();
}

// Takes a picture from disk through the file dialog and follows it into the attachment list and
// the body.
TEST_F(ComposerFormatTest, BackgroundPictureBecomesAnInlinePart)
{
    TMessageEditForm *form = fmtOpen();
    ASSERT_NE(form, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("paper.png"));
    QImage paper(8, 8, QImage::Format_RGB32);
    paper.fill(QColor(0xf0, 0xe8, 0xd0));
    ASSERT_TRUE(paper.save(file));
    // The count before the picture is added is also the index at which the new part is expected.
    const int parts = form->Attachments().Count();
    fmtAction(form, "BGPictureMI")->trigger();
    QPointer<QFileDialog> dialog;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        dialog = form->findChild<QFileDialog *>(QStringLiteral("BackgroundPictureDialog"));
        return dialog && dialog->isVisible();
    }));
    dialog->selectFile(file);
    // QFileDialog makes its accept() protected. Calling it through the QDialog base is allowed and
    // still reaches the file dialog's own version.
    static_cast<QDialog *>(dialog.data())->accept();
    ASSERT_EQ(form->Attachments().Count(), parts + 1);
    TAttachment *part = form->Attachments().Get(parts);
    // The content id must not be empty, otherwise the body's reference would be a bare "cid:" that
    // names no part.
    ASSERT_FALSE(part->CID().isEmpty());
    EXPECT_EQ(part->FileName(), QStringLiteral("paper.png"));
    // The body names the part, never the file.
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        // The part exists as soon as the dialog is accepted, while the body's background is waited
        // for.
        return form->HTMLEd->Background() == QStringLiteral("cid:") + part->CID();
    })) << form->HTMLEd->Background().toStdString();
    EXPECT_FALSE(fmtSource(form).contains(folder.path())) << fmtSource(form).toStdString();
}

// Hides and shows things in three ways, with the menu switch, the chooser and the toggle handler,
// and checks each against the stored setting and the bar.
TEST_F(ComposerFormatTest, BarToggleAndUserHiddenItems)
{
    TMessageEditForm *form = fmtOpen();
    ASSERT_NE(form, nullptr);
    // Wide enough for the strike-through to stand on the bar itself, so that a later absence means
    // hidden and not folded.
    form->resize(1200, 600);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FormatTB->isVisible() && fmtItem(form, "Strike"); }));
    // The Format menu's switch hides the bar and keeps the choice.
    QAction *toggle = fmtAction(form, "FormatBar");
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    EXPECT_FALSE(Settings::MsgEdit.ShowFormBar);
    EXPECT_FALSE(form->FormatTB->isVisible());
    toggle->trigger();
    EXPECT_TRUE(Settings::MsgEdit.ShowFormBar);
    EXPECT_TRUE(form->FormatTB->isVisible());
    // A right click on the bar opens the button chooser; unchecking an item there hides it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            form->FormatTB->mapToGlobal(QPoint(5, 5)));
    // Delivered directly to the bar, so the chooser is expected to be open when the call returns.
    QCoreApplication::sendEvent(form->FormatTB, &click);
    TSelTBItemsDialog *chooser = OpenToolbarChooser();
    ASSERT_NE(chooser, nullptr);
    QCheckBox *strikeBox = nullptr;
    for (QCheckBox *box : chooser->CheckItems())
        if (Tag(box) == -475)
            strikeBox = box;
    ASSERT_NE(strikeBox, nullptr);
    EXPECT_TRUE(strikeBox->isChecked());
    strikeBox->click();
    // The setting holds the positive number as text, and the bar has to follow at once, without
    // the chooser being closed.
    EXPECT_EQ(Settings::MsgEdit.ToolbarHideItems, QStringList{QStringLiteral("475")});
    EXPECT_EQ(fmtItem(form, "Strike"), nullptr);
    strikeBox->click();
    EXPECT_TRUE(Settings::MsgEdit.ToolbarHideItems.isEmpty());
    EXPECT_NE(fmtItem(form, "Strike"), nullptr);
    chooser->close();
    // The toggle itself: an uncheck hides the item and stores its number; a check brings it back.
    auto *strike = form->findChild<QWidgetAction *>(QStringLiteral("StrikeItem"));
    ASSERT_NE(strike, nullptr);
    form->FormatBarItemToggled(strike, false);
    EXPECT_EQ(Settings::MsgEdit.ToolbarHideItems, QStringList{QStringLiteral("475")});
    EXPECT_EQ(fmtItem(form, "Strike"), nullptr);
    // Narrow enough for the font buttons to fold, which brings their menu into play while the
    // strike-through is still hidden.
    form->resize(300, 600);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return fmtItem(form, "FontMoreSMI") != nullptr; }));
    // The copy is the item's entry in the fold-out menu, an action of its own, so its visibility
    // has to be kept in step separately.
    auto *copy = form->findChild<QAction *>(QStringLiteral("StrikeCopy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isVisible());
    form->FormatBarItemToggled(strike, true);
    EXPECT_TRUE(Settings::MsgEdit.ToolbarHideItems.isEmpty());
    EXPECT_TRUE(copy->isVisible());
    // A menu's copy is on when its item is, and runs its command.
    fmtBody(form, QStringLiteral("<p>some words</p>"));
    form->HTMLEd->SetSel(0, 4);
    fmtIdle(form);
    auto *fontMenu = form->findChild<QMenu *>(QStringLiteral("FontMoreSMIMenu"));
    auto *boldCopy = form->findChild<QAction *>(QStringLiteral("BoldCopy"));
    ASSERT_TRUE(fontMenu && boldCopy);
    // The copies take their enabled state when the menu is about to show. Ending on false leaves
    // the bold copy enabled, and a disabled action would ignore the trigger below.
    for (const bool plain : {true, false}) {
        form->FPlainText = plain;
        form->UpdateFormatStates();
        emit fontMenu->aboutToShow();
        EXPECT_EQ(boldCopy->isEnabled(), !plain);
    }
    boldCopy->trigger();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->HTMLEd->Bold(); }));
    // The font list's entries keep their fixed row height.
    EXPECT_EQ(form->FontsCB->view()->sizeHintForRow(0), 22);
}

// Follows the extra row through its life: made by wrapping, tied to the bar's visibility and
// enabled state, and emptied when the bar is a single line again.
TEST_F(ComposerFormatTest, MultiLineWrapsOntoRows)
{
    TMessageEditForm *form = fmtOpen();
    ASSERT_NE(form, nullptr);
    Settings::MsgEdit.ToolbarMultiLine = true;
    form->resize(420, 600);
    // Changing the setting does nothing by itself; the bar has to be arranged again to read it.
    form->ArrangeFormatBar();
    // Every item shows, on the bar or a row below it; no fold-out menu.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return fmtItem(form, "Justify") != nullptr; }));
    for (const char *menu : {"FontMoreSMI", "AlignSMI", "ParaMoreSMI", "LastMoreSMI"})
        EXPECT_EQ(fmtItem(form, menu), nullptr) << menu;
    auto *row = form->findChild<QToolBar *>(QStringLiteral("FormatTBRow2"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return row->isVisible(); }));
    auto *justify = form->findChild<QWidgetAction *>(QStringLiteral("JustifyItem"));
    // An item is moved to its row and not shown in both places, so it must have left the bar's own
    // actions.
    EXPECT_FALSE(form->FormatTB->actions().contains(justify));
    EXPECT_FALSE(qrvltest::saveScreenshot(form, QStringLiteral("composer_format_bar_rows")).isEmpty());
    // The rows come and go with the bar, also when the bar is hidden from elsewhere.
    form->FormatTB->hide();
    EXPECT_FALSE(row->isVisible());
    form->FormatTB->show();
    EXPECT_TRUE(row->isVisible());
    form->FPlainText = true;
    form->UpdateFormatStates();
    EXPECT_FALSE(row->isVisible());
    form->FPlainText = false;
    form->UpdateFormatStates();
    EXPECT_TRUE(row->isVisible());
    // The rows take the bar's enabled state.
    form->SetFormatBarEnabled(false);
    EXPECT_FALSE(row->isEnabled());
    EXPECT_FALSE(form->FormatTB->isEnabled());
    form->SetFormatBarEnabled(true);
    EXPECT_TRUE(row->isEnabled());
    // One line again: the rows go, the menus come back.
    Settings::MsgEdit.ToolbarMultiLine = false;
    form->ArrangeFormatBar();
    EXPECT_FALSE(row->isVisible());
    // The row object stays after the switch and is only hidden. Items left on it must be hidden
    // too, or they would count as shown.
    for (QAction *placed : row->actions())
        EXPECT_FALSE(placed->isVisible()) << placed->objectName().toStdString();
    EXPECT_NE(fmtItem(form, "ParaMoreSMI"), nullptr);
    // Wide enough, the items of the row come back onto the bar.
    form->resize(1200, 600);
    // Being listed on the bar is not enough: the item must also be visible, since folded items can
    // be listed but hidden.
    EXPECT_TRUE(qrvltest::waitUntil(
        [&] { return form->FormatTB->actions().contains(justify) && justify->isVisible(); }));
}

// The font-size box shows its whole number beside its arrow, for each of its sizes.
TEST_F(ComposerFormatTest, TheFontSizeBoxShowsItsWholeNumber)
{
    TMessageEditForm *form = fmtOpen();
    ASSERT_NE(form, nullptr);
    fmtBody(form, QStringLiteral("<p>Dear Ann,</p>"));
    form->resize(1100, 520);
    QComboBox *box = form->FontSizeCB;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return box->isVisible(); }));
    // The style option is filled by hand because the combo box's own initializer is protected.
    // Editable and frame both affect the size of the text field, so they are copied from the box.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    // The area the style leaves for the text once the arrow and the frame have taken their share.
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    // Each size is measured in the box's own font, so no single entry can be cut off unnoticed.
    for (int i = 0; i < box->count(); ++i)
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(i)), field.width())
            << box->itemText(i).toStdString() << " in a field " << field.width() << " wide";
    box->setCurrentIndex(box->count() - 1);
    EXPECT_FALSE(
        qrvltest::saveScreenshot(form->FormatTB, QStringLiteral("composer_font_size_box")).isEmpty());
}

// The window-level counterpart of the fold test: real widths, a real style and a screenshot at
// each stage of folding.
TEST_F(ComposerFormatTest, BarAtThreeWidths)
{
    TMessageEditForm *form = fmtOpen();
    ASSERT_NE(form, nullptr);
    fmtBody(form, QStringLiteral("<p>Dear Ann,</p><p>the <b>plans</b> for <i>Friday</i> are below.</p>"
                                 "<ul><li>lunch at noon</li><li>a walk after</li></ul>"));
    const struct
    {
        // The widths go down and each one reaches a later stage: at 1100 nothing tested here has
        // folded, at 660 the alignments have, and at 380 the font buttons have as well.
        int width;
        const char *name;
        bool alignOnBar, fontMenu;
    } cases[] = {{1100, "composer_format_bar_wide", true, false},
                 {660, "composer_format_bar_medium", false, false},
                 {380, "composer_format_bar_narrow", false, true}};
    form->HTMLEd->setFocus();
    for (const auto &c : cases) {
        form->resize(c.width, 520);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FormatTB->width() <= c.width; })) << c.name;
        // The alignments are the first to fold, so waiting for their expected state tells that the
        // bar has been arranged for the new width.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return (fmtItem(form, "Left") != nullptr) == c.alignOnBar; }))
            << c.name;
        EXPECT_EQ(fmtItem(form, "FontMoreSMI") != nullptr, c.fontMenu) << c.name;
        // The bar's items fit on its one line once the bar has laid them out.
        const auto rightEdge = [form] {
            int right = 0;
            for (QAction *placed : form->FormatTB->actions())
                if (QWidget *w = form->FormatTB->widgetForAction(placed); w && placed->isVisible())
                    right = std::max(right, w->geometry().right());
            return right;
        };
        // Widgets get their positions only after the toolbar's layout has run, so the edge is
        // measured again until it fits.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return rightEdge() <= form->FormatTB->width(); }))
            << c.name << ": " << rightEdge() << " on " << form->FormatTB->width();
        EXPECT_FALSE(qrvltest::saveScreenshot(form, QLatin1String(c.name)).isEmpty());
    }
}

} // namespace
} // namespace composertest
