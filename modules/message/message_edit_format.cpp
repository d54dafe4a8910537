// The composer's formatting commands, its two colours and the page background of the HTML body.
// The commands act on the HTML editor's selection; every formatting command is off while the
// body is plain text. The bar that shows them lives in message_edit_format_bar.cpp.

#include "app/widgets/format_icons.h"
#include "modules/message/html_edit_format.h"
#include "modules/message/message_edit_form.h"

#include "ui/richtext/editor/color_button_icon.h"

#include "modules/message/core/format_logic.h"
#include "modules/message/core/store_logic.h"
#include "ui/common/attachments_strip.h"
#include "ui/richtext/html/web_browser.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "items/core/attachments.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <optional>

// Wall-clock time in milliseconds since the epoch. FontsCBChange moves it 100 ms past the moment
// it applied a font name, and 0 means that has not happened yet. It is one variable for the whole
// program, so all open composers share it.
qint64 FontEditQuietUntil = 0;

namespace {

// Text ids for LangText. CreateFormatBar also stores each one negated as its action's tag, so Bold
// gets the caption of 450 and the tag -450.
constexpr int fmtTxtBold = 450, fmtTxtItalic = 451, fmtTxtUnderline = 452, fmtTxtStrike = 475,
              fmtTxtLeft = 459, fmtTxtCenter = 460, fmtTxtRight = 461, fmtTxtJustify = 462,
              fmtTxtDecIndent = 463, fmtTxtIncIndent = 464, fmtTxtNumbering = 465, fmtTxtBullets = 466,
              fmtTxtSizeUp = 489, fmtTxtSizeDown = 490, fmtTxtFormatBar = 6270, fmtTxtFontColor = 455,
              fmtTxtBackColor = 456, fmtTxtBackground = 6271, fmtTxtBGPicture = 6272, fmtTxtBGColor = 6273;

// How often the commands' states follow the editor while the window shows (the editor's own
// display changes refresh them at once too).
constexpr int fmtIdleInterval = 200;

// The glyphs of the formatting commands, drawn so that the bar needs no picture files.
using TFmtGlyph = TFormatGlyph;

// Runs the formatting command a glyph stands for on the editor's selection.
void fmtRun(TWebBrowser &E, TFmtGlyph Glyph)
{
    // Works on the editor without checking it; the caller in CreateFormatBar has already made sure
    // that the body is HTML and that an editor exists.
    switch (Glyph) {
    case TFmtGlyph::Bold:
        E.ToggleBold();
        break;
    case TFmtGlyph::Italic:
        E.ToggleItalic();
        break;
    case TFmtGlyph::Underline:
        E.ToggleUnderline();
        break;
    case TFmtGlyph::Strike:
        E.ToggleStrikeOut();
        break;
    case TFmtGlyph::Left:
        E.SetJustify(JustifyLeft);
        break;
    case TFmtGlyph::Center:
        E.SetJustify(JustifyCenter);
        break;
    case TFmtGlyph::Right:
        E.SetJustify(JustifyRight);
        break;
    case TFmtGlyph::Justify:
        E.SetJustify(JustifyFull);
        break;
    case TFmtGlyph::Numbering:
        E.ToggleNumbering();
        break;
    case TFmtGlyph::Bullets:
        E.ToggleBullets();
        break;
    case TFmtGlyph::DecIndent:
        E.DecreaseIndentation();
        break;
    case TFmtGlyph::IncIndent:
        E.IncreaseIndentation();
        break;
    // SizeUp and SizeDown never reach this switch from the commands, because they go to
    // FontSizeStep. Glyphs that only serve as pictures, such as Paste or Find, would do nothing
    // here.
    default:
        break;
    }
}

// The colour a colour entry stands for as the editor takes it: the automatic text colour and no
// highlight are the editor's "remove the colour".
QColor fmtShownColor(TColor Color)
{
    // The empty QColor is invalid, and callers test isValid() to tell "no colour" from a real one
    // such as black.
    if (Color == clNone || Color == clDefault)
        return {};
    return ToQColor(Color);
}

} // namespace

// Gives access to the one hook that receives usage events. It returns a reference, so the same
// call serves to install a handler and to reach it. The hook is empty until something is assigned,
// and calling an empty std::function throws, so test it first as the font handlers do.
std::function<void(const QString &Name, const QString &Value)> &ComposerUsageEvent()
{
    // A static inside the function is built at the first call, so the hook can be set at any point
    // of startup without depending on the order in which files initialise.
    static std::function<void(const QString &, const QString &)> hook;
    return hook;
}

// Asks the editor's helper script to drop the font families inside the selection. Done may be
// empty; otherwise it receives true only when the helper ran and itself returned a true value, so
// false covers both a failed call and nothing stripped.
void StripFontFamilyFromSelection(TWebBrowser &Editor, std::function<void(bool Stripped)> Done)
{
    // Done is captured by copy, since the answer may arrive after this function has returned.
    Editor.CallHelper(QStringLiteral("stripFontFamily"), {}, [Done](bool Ok, const QVariant &Value) {
        if (Done)
            Done(Ok && Value.toBool());
    });
}

// Creates the formatting actions and puts them in the Format menu, then builds the bar and starts
// the refresh timer. The actions of the other parts must exist by now, because they are looked up
// by name to receive icons. A second call would add a second set of actions under the same names.
void TMessageEditForm::CreateFormatBar()
{
    // May be null. The actions are then still created and their shortcuts still belong to the
    // form; only the menu entries are left out.
    QMenu *formatMenu = findChild<QMenu *>(QStringLiteral("FormatMenu"));
    // Makes an action as a direct child of the form. Both the parent and the name matter:
    // UpdateFormatStates finds actions by name among direct children only, so one that is renamed
    // or parented elsewhere would silently stop following the editor.
    const auto action = [this](const char *Name, int Text, const QKeySequence &Key, bool Checkable) {
        auto *item = new QAction(this);
        item->setObjectName(QLatin1String(Name));
        SetTag(item, -Text);
        item->setText(LangText(Text));
        item->setShortcut(Key);
        item->setCheckable(Checkable);
        // Adding the action to the form itself makes its shortcut work in this window even if no
        // menu or bar holds it.
        addAction(item);
        return item;
    };
    // Each command, known by its glyph, with its key and whether it shows a state.
    const struct
    {
        const char *Name;
        int Text;
        const char *Key;
        bool Checkable;
        TFmtGlyph Glyph;
    } commands[] = {
        {"Bold", fmtTxtBold, "Ctrl+B", true, TFmtGlyph::Bold},
        {"Italic", fmtTxtItalic, "Ctrl+I", true, TFmtGlyph::Italic},
        {"Underline", fmtTxtUnderline, "Ctrl+U", true, TFmtGlyph::Underline},
        {"Strike", fmtTxtStrike, "Alt+X", true, TFmtGlyph::Strike},
        {"Left", fmtTxtLeft, "", true, TFmtGlyph::Left},
        {"Center", fmtTxtCenter, "", true, TFmtGlyph::Center},
        {"Right", fmtTxtRight, "", true, TFmtGlyph::Right},
        {"Justify", fmtTxtJustify, "", true, TFmtGlyph::Justify},
        {"Numbering", fmtTxtNumbering, "Alt+N", true, TFmtGlyph::Numbering},
        {"Bullets", fmtTxtBullets, "Alt+L", true, TFmtGlyph::Bullets},
        {"DecIndent", fmtTxtDecIndent, "Shift+Ctrl+M", false, TFmtGlyph::DecIndent},
        {"IncIndent", fmtTxtIncIndent, "Ctrl+M", false, TFmtGlyph::IncIndent},
        {"FontSizeUp", fmtTxtSizeUp, "Shift+Ctrl+.", false, TFmtGlyph::SizeUp},
        {"FontSizeDown", fmtTxtSizeDown, "Shift+Ctrl+,", false, TFmtGlyph::SizeDown},
    };
    // The mode actions come first in the Format menu; the formatting commands follow them.
    if (formatMenu && !formatMenu->actions().isEmpty())
        formatMenu->addSeparator();
    for (const auto &c : commands) {
        QAction *item = action(c.Name, c.Text, QKeySequence(QLatin1String(c.Key)), c.Checkable);
        item->setIcon(FormatGlyphIcon(c.Glyph));
        // A toggle's own flip shows at once; the editor's answer settles it at the next refresh.
        connect(item, &QAction::triggered, this, [this, glyph = c.Glyph] {
            // The glyph was captured by value because the commands table is local and gone by the
            // time an action fires. The size steps need the pending size and the size box, so they
            // take their own path, which makes its own checks for plain text and a missing editor.
            if (glyph == TFmtGlyph::SizeUp || glyph == TFmtGlyph::SizeDown)
                FontSizeStep(glyph == TFmtGlyph::SizeUp);
            else if (!FPlainText && HTMLEd)
                fmtRun(*HTMLEd, glyph);
        });
        if (formatMenu)
            formatMenu->addAction(item);
        // The separators close the groups of four: character styles, alignment, then lists and
        // indents. The two size commands form the last group before the colours.
        if (formatMenu && (c.Glyph == TFmtGlyph::Strike || c.Glyph == TFmtGlyph::Justify ||
                           c.Glyph == TFmtGlyph::IncIndent))
            formatMenu->addSeparator();
    }

    // The two colours: the Format menu offers them as submenus, built when they open.
    for (const bool highlight : {false, true}) {
        // The first pass, with highlight false, makes the text colour entry and the second the
        // highlight entry.
        QAction *item = action(highlight ? "BackColorMI" : "FontColorMI",
                               highlight ? fmtTxtBackColor : fmtTxtFontColor, {}, false);
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(highlight ? "BackColorMenu" : "FontColorMenu"));
        item->setMenu(menu);
        // Filling the menu on opening lets it show the colour at the selection as it is at that
        // moment.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, highlight] { ColorMIPopup(menu, highlight); });
        if (formatMenu)
            formatMenu->addAction(item);
    }

    // The page background, offered only for an HTML body.
    auto *background = new QMenu(LangText(fmtTxtBackground), this);
    // The program finds commands by their actions' names: the submenu's action is the command.
    background->setObjectName(QStringLiteral("BackgroundMenu"));
    SetTag(background->menuAction(), -fmtTxtBackground);
    background->menuAction()->setObjectName(QStringLiteral("BackgroundMI"));
    QAction *picture = action("BGPictureMI", fmtTxtBGPicture, {}, false);
    QAction *colour = action("BGColorMI", fmtTxtBGColor, {}, false);
    background->addAction(picture);
    background->addAction(colour);
    connect(picture, &QAction::triggered, this, [this] { BGPictureMIClick(); });
    connect(colour, &QAction::triggered, this, [this] { BGColorMIClick(); });

    // Its check mark mirrors the ShowFormBar setting, not the bar's real visibility: with a plain
    // text body the bar is hidden while the mark stays.
    QAction *formatBar = action("FormatBar", fmtTxtFormatBar, {}, true);
    formatBar->setChecked(Settings::MsgEdit.ShowFormBar);
    connect(formatBar, &QAction::triggered, this, [this] {
        // The setting must flip first, because UpdateFormatStates reads it for both the check mark
        // and the bar's visibility. Other open composers read the same setting and follow at their
        // next refresh.
        Settings::MsgEdit.ShowFormBar = !Settings::MsgEdit.ShowFormBar;
        UpdateFormatStates();
        ArrangeFormatBar();
    });
    if (formatMenu) {
        formatMenu->addSeparator();
        formatMenu->addMenu(background);
        formatMenu->addSeparator();
        formatMenu->addAction(formatBar);
        // Refreshing here means the menu does not open with states up to one timer interval old.
        connect(formatMenu, &QMenu::aboutToShow, this, [this, background] {
            background->menuAction()->setVisible(!FPlainText);
            UpdateFormatStates();
        });
    }

    // The bar shows icons only: commands of the other parts that bring none get a drawn one.
    const std::pair<const char *, TFmtGlyph> borrowed[] = {{"Paste", TFmtGlyph::Paste},
                                                           {"InsTable", TFmtGlyph::Table},
                                                           {"InsImage", TFmtGlyph::Picture},
                                                           {"InsHyperlink", TFmtGlyph::Link},
                                                           {"InsDateTimeDialog", TFmtGlyph::DateTime},
                                                           {"InsSymbol", TFmtGlyph::Symbol},
                                                           {"Find", TFmtGlyph::Find}};
    // An action that is missing is skipped, and one that already has an icon keeps it.
    for (const auto &[name, glyph] : borrowed)
        if (QAction *item = findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
            item && item->icon().isNull())
            item->setIcon(FormatGlyphIcon(glyph));

    BuildFormatBar();

    // The states follow the editor while the window shows; a hidden window costs nothing.
    auto *idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("FormatStatesTimer"));
    idle->setInterval(fmtIdleInterval);
    connect(idle, &QTimer::timeout, this, [this] {
        if (isVisible())
            UpdateFormatStates();
    });
    idle->start();
    // Sets the first states at once. The timer would not do so before the window is visible.
    UpdateFormatStates();
}

// Applies the font name in the box to the selection, then reports the use.
void TMessageEditForm::FontsCBChange()
{
    // While FUpdatingFontBoxes is set, a change of the box is not a user's choice and must not be
    // written back into the text.
    if (FUpdatingFontBoxes || FPlainText || !HTMLEd)
        return;
    const QString name = FontsCB->currentText().trimmed();
    if (name.isEmpty())
        return;
    // The strip comes before the new name is set; in the reverse order it could take away the
    // family just applied. No Done is passed, so the new name is set whether or not anything was
    // stripped.
    StripFontFamilyFromSelection(*HTMLEd);
    HTMLEd->SetFontName(name);
    FontEditQuietUntil = QDateTime::currentMSecsSinceEpoch() + 100;
    if (const auto &usage = ComposerUsageEvent())
        usage(QStringLiteral("MailFontEdit"),
              ComposerFormat::FontEditUsageValue(FontsCB->currentText(), FontSizeCB->currentText()));
}

// Applies the chosen size entry to the selection and reports it with the same event name as a font
// change.
void TMessageEditForm::FontSizeCBChange()
{
    if (FUpdatingFontBoxes || FPlainText || !HTMLEd || FontSizeCB->currentIndex() < 0)
        return;
    // HTML font sizes count from 1 and the box from 0, so the third entry, index 2, gives size 3.
    // Index -1, no entry chosen, has already returned above. The order of the entries therefore
    // carries meaning.
    HTMLEd->SetFontHTMLSize(THTMLFontSize(FontSizeCB->currentIndex() + 1));
    if (const auto &usage = ComposerUsageEvent())
        usage(QStringLiteral("MailFontEdit"),
              ComposerFormat::FontEditUsageValue(FontsCB->currentText(), FontSizeCB->currentText()));
}

// Moves the selection's size one step up or down. The editor answers later, so the size asked for
// is kept in FPendingFontSize until then, which lets quick repeated presses add up.
void TMessageEditForm::FontSizeStep(bool Up)
{
    if (FPlainText || !HTMLEd || !HTMLEd->CanSetFontHTMLSize())
        return;
    QStringList sizes;
    for (int i = 0; i < FontSizeCB->count(); ++i)
        sizes << FontSizeCB->itemText(i);
    // Zero means no step is waiting. If size 3 was raised to 4 and the key is pressed again before
    // the editor answers, the next step starts from 4; asking the editor could still give 3 and
    // lose a press.
    const int current = FPendingFontSize > 0 ? FPendingFontSize : HTMLEd->FontHTMLSize();
    // A result of zero or less means there is no step to take, and the text stays as it is.
    const int size = ComposerFormat::SteppedFontHTMLSize(current, Up, Settings::MailDefFont.Size, sizes);
    if (size <= 0)
        return;
    FPendingFontSize = size;
    HTMLEd->SetFontHTMLSize(THTMLFontSize(size));
    // The boxes and buttons follow once the editor has answered.
    QPointer<TMessageEditForm> self(this);
    // The form may be closed before the editor falls idle, so the callback holds a guarded pointer
    // and not this.
    HTMLEd->WhenIdle([self, size] {
        if (!self)
            return;
        // Only the latest step clears the pending size. With steps to 4 and then 5 waiting, the
        // callback for 4 finds 5 and leaves it for the second callback.
        if (self->FPendingFontSize == size)
            self->FPendingFontSize = 0;
        self->HTMLEdDisplayChanged();
    });
}

// Brings the actions, font boxes, bar and colour icons in line with the editor. It runs from the
// timer, when the Format menu opens and after the bar is toggled, so it must stay cheap and
// changes only what differs.
void TMessageEditForm::UpdateFormatStates()
{
    // A busy editor counts as no editor: e is then null, so the formatting commands go off and
    // lose their check marks until a later refresh.
    const bool html = !FPlainText && HTMLEd && !HTMLEd->Busy();
    TWebBrowser *e = html ? HTMLEd : nullptr;
    // Leaving Checked out keeps the check state untouched, which suits commands that show none. An
    // unknown name is ignored.
    const auto set = [this](const char *Name, bool Enabled, std::optional<bool> Checked = std::nullopt) {
        QAction *item = findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
        if (!item)
            return;
        if (item->isEnabled() != Enabled)
            item->setEnabled(Enabled);
        // setChecked emits toggled but not triggered, and the commands listen to triggered, so
        // showing a state never runs the command.
        if (Checked && item->isChecked() != *Checked)
            item->setChecked(*Checked);
    };
    set("Bold", e && e->CanToggleBold(), e && e->Bold());
    set("Italic", e && e->CanToggleItalic(), e && e->Italic());
    set("Underline", e && e->CanToggleUnderline(), e && e->Underline());
    set("Strike", e && e->CanToggleStrikeOut(), e && e->StrikeOut());
    // JustifyNone equals none of the four alignments, so without a usable editor all four are
    // unchecked.
    const TJustify justify = e ? e->Justify() : JustifyNone;
    set("Left", e && e->CanJustifyLeft(), justify == JustifyLeft);
    set("Center", e && e->CanJustifyCenter(), justify == JustifyCenter);
    set("Right", e && e->CanJustifyRight(), justify == JustifyRight);
    set("Justify", e && e->CanJustifyFull(), justify == JustifyFull);
    set("Numbering", e && e->CanToggleNumbering(), e && e->Numbering());
    set("Bullets", e && e->CanToggleBullets(), e && e->Bullets());
    set("DecIndent", e && e->CanDecreaseIndentation());
    set("IncIndent", e && e->CanIncreaseIndentation());
    set("FontSizeUp", e && e->CanSetFontHTMLSize());
    set("FontSizeDown", e && e->CanSetFontHTMLSize());
    set("FontColorMI", e && e->CanSetFontName());
    set("BackColorMI", e && e->CanSetFontName());
    set("FormatBar", !FPlainText, Settings::MsgEdit.ShowFormBar);
    set("BGPictureMI", html);
    set("BGColorMI", html);
    if (FontsCB && FontsCB->isEnabled() != bool(e && e->CanSetFontName()))
        FontsCB->setEnabled(e && e->CanSetFontName());
    if (FontSizeCB && FontSizeCB->isEnabled() != bool(e && e->CanSetFontHTMLSize()))
        FontSizeCB->setEnabled(e && e->CanSetFontHTMLSize());
    // The bar shows with an HTML body only, once the body stands in its editor.
    if (FormatTB) {
        const bool shown = FBodyReady && !FPlainText && Settings::MsgEdit.ShowFormBar;
        // isVisibleTo tells whether the bar would show if the form were shown. Plain isVisible is
        // false for as long as the form is hidden, and would make each call in that state see a
        // difference and arrange the bar again.
        if (FormatTB->isVisibleTo(this) != shown) {
            FormatTB->setVisible(shown);
            ArrangeFormatBar();
        }
    }
    RefreshColorIcons();
}

// Switches the whole bar, including its extra rows, on or off. The rows are recognised by the name
// prefix FormatTBRow, so a new row needs that prefix to be included.
void TMessageEditForm::SetFormatBarEnabled(bool Enabled)
{
    if (!FormatTB)
        return;
    // The bar's rows are its own toolbars below it; each takes the state with every item on it.
    for (QToolBar *bar : findChildren<QToolBar *>())
        if (bar == FormatTB || bar->objectName().startsWith(QLatin1String("FormatTBRow")))
            bar->setEnabled(Enabled);
    // The colour icons are drawn differently for a disabled button, so they are checked again
    // right after the change.
    RefreshColorIcons();
}

// Applies the remembered text colour to the selection. ColorChosen also calls it, after storing a
// new colour.
void TMessageEditForm::FontColorBtnClick()
{
    if (!FPlainText && HTMLEd)
        HTMLEd->SetForeColor(FFontColor);
}

// The highlight's counterpart of FontColorBtnClick, using FHighlightColor; clNone there stands for
// no highlight.
void TMessageEditForm::BackColorBtnClick()
{
    if (!FPlainText && HTMLEd)
        HTMLEd->SetBackColor(FHighlightColor);
}

// Fills a colour submenu as it opens and marks the colour at the selection.
void TMessageEditForm::ColorMIPopup(QMenu *Menu, bool Highlight)
{
    // These are the "automatic" entries, and they stay current when the body is plain text or has
    // no editor.
    TColor current = Highlight ? clNone : clWindowText;
    if (HTMLEd && !FPlainText) {
        current = Highlight ? HTMLEd->BackColor() : HTMLEd->ForeColor();
        // The text's plain colour is the automatic one.
        if (!Highlight && current != clNone && ColorToRGB(current) == ColorToRGB(clWindowText))
            current = clWindowText;
        // A highlight equal to the page colour cannot be seen, so it counts as none: white behind
        // the text on a white page marks the "no highlight" entry.
        if (Highlight && current != clNone && ColorToRGB(current) == ColorToRGB(HTMLEd->BgColor()))
            current = clNone;
    }
    QPointer<TMessageEditForm> self(this);
    BuildTextColorMenu(
        Menu,
        [self, Highlight](QAction *Chosen) {
            // The chosen item's tag carries the colour itself, or -1 for the entry that opens the
            // colour dialog.
            if (self)
                self->ColorChosen(Highlight, TColor(MenuItemTag(Chosen)));
        },
        Highlight ? clNone : clWindowText, current);
}

// Remembers a picked colour and applies it to the selection, asking through a dialog first when
// Color is -1.
void TMessageEditForm::ColorChosen(bool Highlight, TColor Color)
{
    // The colour is stored before the button's handler runs, because that handler takes no
    // argument and applies whatever is remembered.
    const auto apply = [this, Highlight](TColor Chosen) {
        (Highlight ? FHighlightColor : FFontColor) = Chosen;
        RefreshColorIcons();
        if (Highlight)
            BackColorBtnClick();
        else
            FontColorBtnClick();
    };
    // The value -1 is the menu's marker for "more colours" and must never be stored as a colour.
    if (Color != TColor(-1)) {
        apply(Color);
        return;
    }
    // More colours: the dialog starts at the remembered colour; Cancel leaves everything as it was.
    const TColor remembered = Highlight ? FHighlightColor : FFontColor;
    auto *dialog = new QColorDialog(
        fmtShownColor(remembered).isValid() ? fmtShownColor(remembered) : QColor(Qt::white), this);
    dialog->setObjectName(QStringLiteral("ComposerColorDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Emitted only when the dialog is accepted. By then ColorChosen has returned, so the
    // connection keeps its own copy of apply.
    connect(dialog, &QColorDialog::colorSelected, this, [apply](const QColor &Chosen) {
        if (Chosen.isValid())
            apply(FromQColor(Chosen));
    });
    dialog->open();
}

// Redraws the two colour buttons to show the remembered colours. Every state refresh calls it, so
// it compares before drawing.
void TMessageEditForm::RefreshColorIcons()
{
    const std::pair<const char *, TColor> items[] = {{"FontColorMIBtn", FFontColor},
                                                     {"BackColorMIBtn", FHighlightColor}};
    for (const auto &[name, colour] : items) {
        // Searches the whole tree below the form, unlike the lookup of actions, because the
        // buttons need not be its direct children. A button not found is skipped.
        auto *button = findChild<QToolButton *>(QLatin1String(name));
        if (!button)
            continue;
        const bool on = button->isEnabled();
        const QColor shown = fmtShownColor(colour);
        // This runs at every state refresh: only a change makes a new icon.
        const QString key = (shown.isValid() ? shown.name() : QStringLiteral("none")) + (on ? u'+' : u'-');
        // The key joins the colour and the enabled state: an enabled red button has "#ff0000+", a
        // disabled one without colour "none-". Anything else that comes to affect the drawing must
        // join the key, or the old icon would stay.
        if (button->property("shownIcon").toString() == key)
            continue;
        button->setProperty("shownIcon", key);
        const QString glyph = QLatin1String(name) == QLatin1String("FontColorMIBtn") ? QStringLiteral("A")
                                                                                     : QStringLiteral("ab");
        button->setIcon(ColorButtonIcon(glyph, shown, on, button->devicePixelRatioF()));
    }
}

void TMessageEditForm::BGPictureMIClick()
{
    if (FPlainText || !HTMLEd)
        return;
    // The document cannot load a file: address, and the store reads no path from the body, so the
    // picture joins the message as an inline part that the background names.
    auto *dialog = new QFileDialog(this, LangText(fmtTxtBGPicture));
    dialog->setObjectName(QStringLiteral("BackgroundPictureDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("*.png *.jpg *.jpeg *.gif *.bmp *.webp"));
    QPointer<TMessageEditForm> self(this);
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString &File) {
        // The dialog does not block, so the form may have closed or the body turned to plain text
        // meanwhile; the checks are repeated. imageFormat looks at the file's content, so a text
        // file renamed to .png is refused although the name filter lets it through.
        if (!self || self->FPlainText || !self->HTMLEd || QImageReader::imageFormat(File).isEmpty())
            return;
        QFile source(File);
        // Opening the file before AddNew means an unreadable one leaves no empty attachment
        // behind.
        if (!source.open(QIODevice::ReadOnly))
            return;
        TAttachment *picture = self->Attachments().AddNew();
        picture->SetFileName(QFileInfo(File).fileName());
        picture->SetData(source.readAll());
        // The same id goes on the part and, after "cid:", into the body's background. The two must
        // match exactly for the background to find its picture, so the part gets its id before the
        // body refers to it.
        const QString cid = ComposerStore::NewInlineContentID();
        picture->SetCID(cid);
        self->AttachmFrame->UpdateAttachments();
        self->HTMLEd->SetBackground(QStringLiteral("cid:") + cid);
        self->FModified = true;
    });
    dialog->open();
}

// Lets the user pick a page colour, starting from the current one, or from white if the page has
// none. Unlike the text colours, the choice is not remembered in the form.
void TMessageEditForm::BGColorMIClick()
{
    if (FPlainText || !HTMLEd)
        return;
    const QColor start = fmtShownColor(HTMLEd->BgColor());
    auto *dialog = new QColorDialog(start.isValid() ? start : QColor(Qt::white), this);
    dialog->setObjectName(QStringLiteral("BackgroundColorDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TMessageEditForm> self(this);
    connect(dialog, &QColorDialog::colorSelected, this, [self](const QColor &Chosen) {
        // Checked again because the body may have become plain text while the dialog was open.
        if (self && !self->FPlainText && self->HTMLEd && Chosen.isValid())
            self->HTMLEd->SetBgColor(FromQColor(Chosen));
    });
    // open() returns at once; the choice arrives through the signal, and the dialog deletes itself
    // when it closes.
    dialog->open();
}
