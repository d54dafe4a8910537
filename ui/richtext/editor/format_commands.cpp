/*
 * Carries the character, paragraph and page-colour commands of one editor frame. A button or combo
 * box first puts the wanted value into State, then a style code goes to ApplyTextCode or
 * ApplyParaCode, which convert the styles of the selection or caret through a callback that reads
 * State. In the other direction each caret move or page load copies the caret's style back into
 * State and the controls, so the next toggle starts from what the text has. Page colour is kept
 * outside the text document; two colour stacks run in step with named marker steps in the
 * document's undo stack.
 */
#include "ui/richtext/editor/format_commands.h"

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_links.h"
#include "ui/richtext/editor/style_gallery.h"
#include "ui/richtext/editor/table_commands.h"

#include "ui/richtext/dialogs/paragraph_dialog.h"
#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "items/modules/note_pages.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>

namespace {

// Prefix of the marker steps that PageColorMIClick adds. Undo and Redo compare only this prefix,
// so text steps must not have names that begin with it.
const QString PageColorStepName = QStringLiteral("_back_color_");

// An invalid QColor stands for no colour throughout State, and clNone stands for it in the menus
// and on the TColor side; this and fromColor translate between the two.
QColor toColor(TColor c)
{
    return c == clNone ? QColor() : ToQColor(c);
}

TColor fromColor(const QColor &c)
{
    return c.isValid() ? FromQColor(c) : clNone;
}

// Text without a style number, or with one outside the style list, counts as style 0. Callers
// index TextStyles with the result, so the list must hold at least that style.
int caretStyleNo(const TRVDocument &doc, const QTextCursor &cursor)
{
    const QTextCharFormat f = cursor.charFormat();
    const int no = f.hasProperty(rvpStyleNo) ? f.intProperty(rvpStyleNo) : 0;
    return no >= 0 && no < doc.Style().TextStyles.size() ? no : 0;
}

int caretParaNo(const TRVDocument &doc, const QTextCursor &cursor)
{
    // A block without the property gives 0 here, so the missing case needs no test of its own.
    const int no = cursor.blockFormat().intProperty(rvpParaNo);
    return no >= 0 && no < doc.Style().ParaStyles.size() ? no : 0;
}

} // namespace

QIcon ColorButtonIcon(const QString &Glyph, const QColor &Color, bool Enabled, qreal DevicePixelRatio)
{
    const int size = 16;
    // The pixmap is made in device pixels but painted in 16 × 16 logical units: at a ratio of 1.5
    // it is 24 pixels wide, while the coordinates below stay the same.
    QPixmap pixmap(qRound(size * DevicePixelRatio), qRound(size * DevicePixelRatio));
    pixmap.setDevicePixelRatio(DevicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Enabled ? QColor(0x30, 0x30, 0x30) : QColor(0xA0, 0xA0, 0xA0));
    p.drawText(QRect(0, -1, size, 13), Qt::AlignCenter, Glyph);
    // The bar under the glyph: filled with the colour the button applies, a grey outline alone
    // when the button is off or applies no colour.
    const QRect bar(2, 13, size - 4, 3);
    if (!Enabled || !Color.isValid()) {
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so the outline is shrunk to cover the same area as the filled bar.
        p.drawRect(bar.adjusted(0, 0, -1, -1));
    } else {
        p.fillRect(bar, Color);
    }
    return QIcon(pixmap);
}

// Gives the background of the first selected cell in row order, or of the cell holding the caret
// when no block of cells is selected. An invalid colour means no table, no matching cell or a cell
// without a background.
QColor SelectedCellsColor(const QTextCursor &Cursor)
{
    QTextTable *table = Cursor.currentTable();
    if (!table)
        return {};
    int r0 = -1, nr = 0, c0 = -1, nc = 0;
    // Without a block selection r0 stays -1, which is what switches the loop from the selected
    // range to the edited cell.
    if (Cursor.hasComplexSelection())
        Cursor.selectedTableCells(&r0, &nr, &c0, &nc);
    const QTextTableCell edited = table->cellAt(Cursor);
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A cell covered by a merged one is no cell of its own.
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            // The counts are lengths, not end indexes: r0 = 1 and nr = 2 take rows 1 and 2.
            const bool selected = r0 >= 0 && r >= r0 && r < r0 + nr && c >= c0 && c < c0 + nc;
            const bool isEdited = r0 < 0 && edited.isValid() && edited.row() == r && edited.column() == c;
            if (selected || isEdited) {
                const QBrush b = cell.format().background();
                return b.style() == Qt::NoBrush ? QColor() : b.color();
            }
        }
    return {};
}

// The buttons must exist before the refresh calls at the end, which use them without a null test.
// The frame is the parent, so this object, the actions created on the frame and the menus are
// destroyed with it.
TFormatCommands::TFormatCommands(TRichEditFrame &Frame) : QObject(&Frame), F(Frame)
{
    setObjectName(QStringLiteral("FormatCommands"));
    const QColor highlight = F.palette().color(QPalette::Highlight);
    State.Highlight = highlight;
    State.HighlightText = F.palette().color(QPalette::HighlightedText);
    State.WindowText = F.palette().color(QPalette::WindowText);
    State.LastParaColor = QColor(0xFF, 0xFF, 0xCC);
    State.LastPageColor = QColor(0xFF, 0xFF, 0xF0);
    TRVEditor *e = F.ActiveEditor();
    const auto editable = [this] { return writable(); };

    // Named pairs, not structured bindings: the lambda captures the code (clang 14 refuses bindings).
    for (const auto &style : {std::pair{"Bold", int(fcBold)}, std::pair{"Italic", int(fcItalic)},
                              std::pair{"Underline", int(fcUnderline)}, std::pair{"Strike", int(fcStrike)}}) {
        const char *name = style.first;
        const int code = style.second;
        F.Action(QLatin1String(name))->setCheckable(true);
        F.SetActionHandler(
            QLatin1String(name), [this, code] { FontStyleBtnClick(code); }, editable);
    }
    // The size commands also require the focus in the editor itself, so they are off while the
    // user is in the font or size box.
    const auto sizeUpdate = [this, e] { return writable() && e->hasFocus(); };
    F.SetActionHandler(
        QStringLiteral("FontSizeUp"), [this] { ApplyTextCode(fcSizeUp); }, sizeUpdate);
    F.SetActionHandler(
        QStringLiteral("FontSizeDown"), [this] { ApplyTextCode(fcSizeDown); }, sizeUpdate);
    F.SetActionHandler(
        QStringLiteral("Undo"), [this] { Undo(); },
        [this, e] { return writable() && e->document()->isUndoAvailable(); });
    F.SetActionHandler(
        QStringLiteral("Redo"), [this] { Redo(); },
        [this, e] { return writable() && e->document()->isRedoAvailable(); });

    // Commands of this part that the frame's action list does not hold.
    const auto action = [this](const char *name, int textNo, bool checkable, std::function<void()> run) {
        auto *a = new QAction(&F);
        a->setObjectName(QLatin1String(name));
        SetTag(a, -textNo);
        a->setCheckable(checkable);
        // The action is tested at the moment it fires as well, since a shortcut or a menu can
        // reach it independently of the toolbar button's state.
        connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
            if (writable())
                run();
        });
        return a;
    };
    SubscriptBtn = action("SubscriptBtn", 457, true, [this] { FontStyleBtnClick(fcSubscript); });
    SuperscriptBtn = action("SuperscriptBtn", 458, true, [this] { FontStyleBtnClick(fcSuperscript); });
    LeftBtn = action("LeftBtn", 459, true, [this] { ParaStyleBtnClick(fcAlignLeft); });
    CenterBtn = action("CenterBtn", 460, true, [this] { ParaStyleBtnClick(fcAlignCenter); });
    RightBtn = action("RightBtn", 461, true, [this] { ParaStyleBtnClick(fcAlignRight); });
    JustifyBtn = action("JustifyBtn", 462, true, [this] { ParaStyleBtnClick(fcAlignJustify); });
    IndentLeftTBI = action("IndentLeftTBI", 463, false, [this] { ParaStyleBtnClick(fcIndentLess); });
    IndentLeftTBI->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    IndentRightTBI = action("IndentRightTBI", 464, false, [this] { ParaStyleBtnClick(fcIndentMore); });
    IndentRightTBI->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    ParagraphMI = action("ParagraphMI", 3600, false, [this] { ParagraphDialogExecute(); });
    for (QAction *a : {IndentLeftTBI, IndentRightTBI}) {
        // Limits the shortcuts to a focus inside the frame; for that the actions must be added to
        // the frame widget, which the next line does.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        F.addAction(a);
    }

    FontColorMI = colorButton("FontColorMI", 455, QStringLiteral("A"), &TFormatCommands::clickFontColor,
                              &TFormatCommands::FontColorMIPopup);
    BackColorMI = colorButton("BackColorMI", 456, QStringLiteral("ab"), &TFormatCommands::clickBackColor,
                              &TFormatCommands::BackColorMIPopup);
    ParaColorMI = colorButton("ParaColorMI", 471, QStringLiteral("\u00B6"),
                              &TFormatCommands::ParaColorBtnClick, &TFormatCommands::ParaColorMIPopup);
    PageColorMI = colorButton("PageColorMI", 19380, QStringLiteral("\u25A1"),
                              &TFormatCommands::PageColorMIClick, &TFormatCommands::PageColorMIPopup);

    // The toolbar: script buttons after the style buttons, colours after the size buttons,
    // paragraph commands after them.
    QToolBar *bar = F.TBXToolbar1;
    // Everything below is inserted before this same action, so the items end up in the order in
    // which they are listed.
    QAction *afterSizes = F.Action(QStringLiteral("ClearFormat"));
    bar->insertAction(F.Action(QStringLiteral("FontSizeUp")), SubscriptBtn);
    bar->insertAction(F.Action(QStringLiteral("FontSizeUp")), SuperscriptBtn);
    for (QToolButton *b : {FontColorMI, BackColorMI})
        bar->insertWidget(afterSizes, b);
    for (QAction *a : {LeftBtn, CenterBtn, RightBtn, JustifyBtn, IndentLeftTBI, IndentRightTBI})
        bar->insertAction(afterSizes, a);
    for (QToolButton *b : {ParaColorMI, PageColorMI})
        bar->insertWidget(afterSizes, b);
    F.EditPM->addSeparator();
    F.EditPM->addAction(ParagraphMI);

    connect(F.FontsCB, &QComboBox::currentTextChanged, this, [this] { FontsCBChange(); });
    // Typing a partial name applies nothing; leaving the field settles what was typed.
    if (QLineEdit *edit = F.FontsCB->lineEdit())
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            QString text = F.FontsCB->currentText();
            if (FontsCBAcceptText(text) && text != F.FontsCB->currentText())
                F.FontsCB->setCurrentText(text);
        });
    connect(F.FontSizeCB, &QComboBox::currentTextChanged, this, [this] { FontSizeCBChange(); });
    // The text style goes first: it and the paragraph style refresh the values in State before the
    // style box is set to match.
    connect(e, &QTextEdit::cursorPositionChanged, this, [this] {
        RichViewEditCurTextStyleChanged();
        RichViewEditCurParaStyleChanged();
        ShowCaretStyleLine();
    });
    // A page loaded: its colour steps belong to the page before.
    F.AddPageLoadStep([this](TRichEditFrame &, TNoteTab &) {
        FPageColorUndo.clear();
        FPageColorRedo.clear();
        RichViewEditCurTextStyleChanged();
        RichViewEditCurParaStyleChanged();
        ShowCaretStyleLine();
    });
    // A page made read-only (or writable again) switches the colour and paragraph buttons at once.
    e->installEventFilter(this);
    RefreshColorButtons();
    RichViewEditCurTextStyleChanged();
}

bool TFormatCommands::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::ReadOnlyChange || Event->type() == QEvent::EnabledChange)
        RefreshColorButtons();
    return QObject::eventFilter(Watched, Event);
}

bool TFormatCommands::writable() const
{
    return F.ActiveEditor() && !F.ActiveEditor()->isReadOnly() && F.CurrentPage() != nullptr;
}

// Builds a split button: the main part runs Click with the colour used last, the arrow opens a
// menu that Popup fills each time it is about to show. Only Click is guarded here; colours picked
// in the menu meet the writable test further on, in the methods that apply them.
QToolButton *TFormatCommands::colorButton(const char *Name, int TextNo, const QString &Glyph,
                                          void (TFormatCommands::*Click)(), void (TFormatCommands::*Popup)())
{
    auto *button = new QToolButton(F.TBXToolbar1);
    button->setObjectName(QLatin1String(Name));
    // Kept on the button because RefreshColorButtons redraws the icon from it whenever the colour,
    // state or screen ratio changes.
    button->setProperty("glyph", Glyph);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setAutoRaise(true);
    button->setToolTip(LangText(TextNo));
    // Owned by the frame: a button folded away is disabled with its hidden toolbar item, and its
    // colours are still chosen from the toolbar's "››" menu.
    auto *menu = new QMenu(&F);
    menu->setObjectName(QLatin1String(Name) + QStringLiteral("Menu"));
    button->setMenu(menu);
    connect(button, &QToolButton::clicked, this, [this, Click] {
        if (writable())
            (this->*Click)();
    });
    connect(menu, &QMenu::aboutToShow, this, [this, Popup] { (this->*Popup)(); });
    return button;
}

void TFormatCommands::RefreshColorButtons()
{
    const bool on = writable();
    const std::pair<QToolButton *, QColor> buttons[] = {{FontColorMI, State.LastFontColor},
                                                        {BackColorMI, State.LastBackColor},
                                                        {ParaColorMI, State.LastParaColor},
                                                        {PageColorMI, State.LastPageColor}};
    for (const auto &[button, color] : buttons) {
        button->setEnabled(on);
        // This runs on every caret move: a new icon repaints the whole toolbar, so only a change
        // makes one.
        const QString shown = (color.isValid() ? color.name(QColor::HexArgb) : QStringLiteral("none")) +
                              (on ? u'+' : u'-') + QString::number(button->devicePixelRatioF());
        // The key joins colour, state and pixel ratio: FFFFCC on a writable page at ratio 1 gives
        // "#ffffffcc+1". The ratio is part of it so that moving to another screen also redraws the
        // icon.
        if (button->property("shownIcon").toString() == shown)
            continue;
        button->setProperty("shownIcon", shown);
        button->setIcon(
            ColorButtonIcon(button->property("glyph").toString(), color, on, button->devicePixelRatioF()));
    }
    for (QAction *a : {SubscriptBtn, SuperscriptBtn, LeftBtn, CenterBtn, RightBtn, JustifyBtn, IndentLeftTBI,
                       IndentRightTBI, ParagraphMI})
        a->setEnabled(on);
}

// Maps one text style number to the number of the converted style. It works on a copy, so other
// text that uses StyleNo keeps its look, and a conversion that reports no change returns the same
// number without growing the style list.
int TFormatCommands::RichViewEditStyleConversion(int StyleNo, int Code)
{
    TFontInfos &styles = F.Document().Style().TextStyles;
    TFontInfo style = styles.at(StyleNo);
    if (!ConvertTextStyle(style, StyleNo, Code, State))
        return StyleNo;
    return FindOrAddTextStyle(styles, style, StyleNo, Code);
}

int TFormatCommands::RichViewEditParaStyleConversion(int StyleNo, int Code)
{
    TParaInfos &styles = F.Document().Style().ParaStyles;
    TParaInfo style = styles.at(StyleNo);
    ConvertParaStyle(style, Code, State);
    // ConvertParaStyle is not asked whether it changed anything, so the result is compared with
    // the source. The template id is compared separately, so a change of template alone still
    // leads to another style.
    return style.SamePara(styles.at(StyleNo)) && style.StyleTemplateId == styles.at(StyleNo).StyleTemplateId
               ? StyleNo
               : FindOrAddParaStyle(styles, style, Code);
}

// Common end of the character commands: what the code means in detail, such as the font name or
// colour, must already be in State. On a page that cannot be written to, nothing is converted.
void TFormatCommands::ApplyTextCode(int Code)
{
    TRVEditor *editor = F.ActiveEditor();
    if (!writable())
        return;
    TRVDocument &doc = F.Document();
    TFontInfos &styles = doc.Style().TextStyles;
    const auto convert = [&](int no) { return RichViewEditStyleConversion(no, Code); };
    QTextCursor cursor = editor->textCursor();
    if (cursor.hasSelection()) {
        doc.ConvertTextStyles(cursor, convert);
    } else {
        // The caret alone: the text typed next takes the converted style.
        const QTextCharFormat old = cursor.charFormat();
        // The caret's style is converted even though no text changes, and the result becomes the
        // format for typing.
        const int newNo = convert(caretStyleNo(doc, cursor));
        QTextCharFormat f = doc.CharFormat(newNo);
        // A format made from the style alone has no link target. When the caret is in a link and
        // the new style is still a link style, the tag is carried over; otherwise text typed there
        // would lose its target.
        if (styles.at(newNo).Jump && old.hasProperty(rvpTag)) {
            f.setProperty(rvpTag, old.property(rvpTag));
            f.setAnchor(true);
            f.setAnchorHref(old.stringProperty(rvpTag));
        }
        editor->setCurrentCharFormat(f);
    }
    editor->viewport()->update();
    // Reads the result back, so the check marks and State follow the style that was really applied
    // and not the one asked for.
    RichViewEditCurTextStyleChanged();
}

void TFormatCommands::ApplyParaCode(int Code)
{
    TRVEditor *editor = F.ActiveEditor();
    if (!writable())
        return;
    TRVDocument &doc = F.Document();
    QTextCursor cursor = editor->textCursor();
    // This code works from the caret position alone and bypasses the style conversion, so a
    // selection does not widen it.
    if (Code == fcCheckBoxIndent) {
        ApplyCheckBoxIndent(doc, cursor.position());
        RichViewEditCurParaStyleChanged();
        return;
    }
    // Set before the conversion, which reads State for each style. For codes other than the two
    // indents it becomes false, so a value from an earlier command cannot carry over.
    State.SelectionHasCheckBoxes =
        (Code == fcIndentLess || Code == fcIndentMore) && SelectionHasCheckBoxes(doc, cursor);
    doc.ConvertParaStyles(cursor, [&](int no) { return RichViewEditParaStyleConversion(no, Code); });
    RichViewEditCurParaStyleChanged();
}

// Flips the wanted attribute in State, then applies it to the whole selection. The start value is
// the caret's style: in a selection of mixed text with a bold caret, the bit goes from set to
// clear, and that one value is what the conversion sees for all of the selection.
void TFormatCommands::FontStyleBtnClick(int Code)
{
    switch (Code) {
    case fcBold:
        State.CurFontStyle ^= fsBold;
        break;
    case fcItalic:
        State.CurFontStyle ^= fsItalic;
        break;
    case fcUnderline:
        State.CurFontStyle ^= fsUnderline;
        break;
    case fcStrike:
        State.CurFontStyle ^= fsStrikeOut;
        break;
    case fcSubscript:
        // ScriptState is -1 for subscript, 0 for normal and 1 for superscript. One value holds all
        // three, so pressing subscript on superscript text goes from 1 straight to -1, and
        // pressing it again goes to 0.
        State.ScriptState = State.ScriptState == -1 ? 0 : -1;
        break;
    case fcSuperscript:
        State.ScriptState = State.ScriptState == 1 ? 0 : 1;
        break;
    default:
        return;
    }
    ApplyTextCode(Code);
}

void TFormatCommands::FontsCBChange()
{
    // Set while the caret's style is being shown in the box; without this test, showing a font
    // would apply it to the text.
    if (FUpdatingFontControls)
        return;
    // MatchFixedString compares whole names without regard to case, so a typed "arial" finds
    // "Arial", and the list's spelling goes into State.
    const int line = F.FontsCB->findText(F.FontsCB->currentText(), Qt::MatchFixedString);
    if (line < 0)
        return; // still typing, or a name no installed font has
    FFontIndex = line;
    State.FontName = F.FontsCB->itemText(line);
    ApplyTextCode(fcFontName);
}

// Settles the text left in the font box. A name in the list stays; any other is replaced, in the
// box and in NewText, by the last known font. The result is true in both cases.
bool TFormatCommands::FontsCBAcceptText(QString &NewText)
{
    if (F.FontsCB->findText(NewText, Qt::MatchFixedString) >= 0)
        return true;
    // Blocks currentTextChanged, so putting the old name back does not run FontsCBChange and
    // restyle the text.
    const QSignalBlocker block(F.FontsCB);
    if (FFontIndex >= 0 && FFontIndex < F.FontsCB->count()) {
        F.FontsCB->setCurrentIndex(FFontIndex);
        NewText = F.FontsCB->itemText(FFontIndex);
    } else {
        // The text's own font is not installed here: its name comes back, and nothing is applied.
        NewText = FShownFontName;
        F.FontsCB->setCurrentText(NewText);
    }
    return true;
}

void TFormatCommands::FontSizeCBChange()
{
    if (FUpdatingFontControls)
        return;
    // The text is handed on as typed, without a check here; its reading is left to the conversion.
    State.SizeText = F.FontSizeCB->currentText();
    ApplyTextCode(fcFontSize);
}

// Handles alignment and indent codes. Outside a list they go to ApplyParaCode; inside one the
// indent codes change list levels instead of paragraph margins.
void TFormatCommands::ParaStyleBtnClick(int Code)
{
    TRVEditor *editor = F.ActiveEditor();
    if (!writable())
        return;
    // Relies on the four alignment codes being consecutive, with fcAlignLeft the lowest and
    // fcAlignJustify the highest.
    if (Code >= fcAlignLeft && Code <= fcAlignJustify)
        State.CurAlignment = AlignmentOfCode(Code);
    QTextCursor cursor = editor->textCursor();
    if (cursor.currentList()) {
        // In a list the indent buttons move the paragraphs a level down or up; alignment stays.
        if (Code == fcIndentLess || Code == fcIndentMore) {
            TRVDocument &doc = F.Document();
            // Gathers the level changes of all paragraphs, so that one undo takes them back
            // together.
            TRVUndoGroup group(cursor);
            const int from = cursor.selectionStart(), to = cursor.selectionEnd();
            // Starts at the block that contains the selection's start and includes a block that
            // begins exactly at its end. With blocks at 8, 20 and 25 and a selection from 10 to
            // 25, all three are moved. Without a selection only the caret's block is.
            for (QTextBlock b = doc.Document()->findBlock(from); b.isValid() && b.position() <= to;
                 b = b.next()) {
                QTextList *list = b.textList();
                if (!list)
                    continue;
                const int listNo = list->format().intProperty(rvpListNo);
                // The list format counts indents from 1, levels count from 0. Indent 2 is level 1,
                // which becomes 2 or 0; indent 1 moved outward gives -1, and that paragraph is
                // left as it is.
                const int level = list->format().indent() - 1 + (Code == fcIndentMore ? 1 : -1);
                QTextCursor c(b);
                if (level >= 0)
                    doc.SetListMarker(c, listNo, level);
            }
        }
        // Also needed when nothing moved: a click on an alignment button has already toggled its
        // check mark and changed State.CurAlignment, and this restores both from the paragraph.
        RichViewEditCurParaStyleChanged();
        return;
    }
    ApplyParaCode(Code);
}

void TFormatCommands::ParaColorBtnClick()
{
    TRVEditor *editor = F.ActiveEditor();
    if (!writable())
        return;
    QTextCursor cursor = editor->textCursor();
    QTextTable *table = cursor.currentTable();
    // Text selected within a single cell is no block of cells, so its paragraphs are coloured and
    // not the cell.
    if (!table || !cursor.hasComplexSelection()) {
        ApplyParaCode(fcParaColor);
        return;
    }
    // Selected cells take the colour as cells, in one undo step.
    int r0, nr, c0, nc;
    cursor.selectedTableCells(&r0, &nr, &c0, &nc);
    TRVUndoGroup group(cursor);
    SetCellsBackground(*table, r0, nr, c0, nc, State.LastParaColor);
}

// Shared by a new colour, undo and redo. It leaves both colour stacks alone, so the caller must
// record the old colour before calling it.
void TFormatCommands::setPageColorOfPage(TColor Color)
{
    TNoteTab *page = F.CurrentPage();
    if (!page)
        return;
    page->SetBackColor(Color == clNone ? NoColor : qint32(Color));
    page->Store(false);
    F.ApplyPageColor();
}

void TFormatCommands::PageColorMIClick()
{
    TNoteTab *page = F.CurrentPage();
    if (!page || !writable())
        return;
    TRVDocument &doc = F.Document();
    // A new change ends what could be redone, in the text as in the colour.
    doc.Document()->clearUndoRedoStacks(QTextDocument::RedoStack);
    FPageColorRedo.clear();
    // The colour before the change is saved, with the page's NoColor translated to clNone, as
    // setPageColorOfPage expects it back.
    FPageColorUndo.push_back(page->BackColor() == NoColor ? clNone : TColor(page->BackColor()));
    setPageColorOfPage(fromColor(State.LastPageColor));
    // Puts a marker into the text's undo stack, which keeps colour changes in sequence with
    // typing. The number is the stack size after the push, so the first one is "_back_color_1".
    doc.AddNamedUndoStep(PageColorStepName + QString::number(FPageColorUndo.size()));
    RefreshColorButtons();
    if (F.ActiveEditor()->isVisible())
        F.ActiveEditor()->setFocus();
}

// Takes back either a page colour or a text step, depending on the name of the next undo step.
void TFormatCommands::Undo()
{
    TRVEditor *editor = F.ActiveEditor();
    TRVDocument &doc = F.Document();
    TNoteTab *page = F.CurrentPage();
    if (doc.NextUndoName().startsWith(PageColorStepName) && !FPageColorUndo.isEmpty() && page) {
        FPageColorRedo.push_back(page->BackColor() == NoColor ? clNone : TColor(page->BackColor()));
        setPageColorOfPage(FPageColorUndo.takeLast());
        // Takes the marker off the document's undo stack as well; without it the next Undo would
        // meet the same marker again and take a second colour for it.
        editor->undo();
        RefreshColorButtons();
        return;
    }
    // An undo moves the caret to the place of the change, so the position is remembered and put
    // back afterwards, unless the undo left a selection.
    const int caret = editor->textCursor().position();
    editor->undo();
    QTextCursor c = editor->textCursor();
    if (!c.hasSelection()) {
        // The text may have become shorter. The last caret position is characterCount() - 1, so a
        // caret at 50 in a document that now counts 41 goes to 40.
        c.setPosition(qBound(0, caret, doc.Document()->characterCount() - 1));
        editor->setTextCursor(c);
    }
}

void TFormatCommands::Redo()
{
    TRVEditor *editor = F.ActiveEditor();
    TRVDocument &doc = F.Document();
    TNoteTab *page = F.CurrentPage();
    if (doc.NextRedoName().startsWith(PageColorStepName) && !FPageColorRedo.isEmpty() && page) {
        FPageColorUndo.push_back(page->BackColor() == NoColor ? clNone : TColor(page->BackColor()));
        setPageColorOfPage(FPageColorRedo.takeLast());
        RefreshColorButtons();
    }
    // Runs in both cases: for a colour it moves the marker back to the undo side, for text it is
    // the whole redo.
    editor->redo();
}

// Settles the colour picked in a menu. The value -1 asks for the colour dialog, preset with Start;
// any other value, clNone included, is taken as it is. On false the user cancelled and the caller
// must change nothing.
bool TFormatCommands::chooseColor(TColor &Color, const QColor &Start)
{
    if (Color != TColor(-1))
        return true;
    TColor chosen = fromColor(Start);
    if (const auto &choose = EditorFrameServices().ChooseColor) {
        if (!choose(&F, chosen))
            return false;
    } else {
        const QColor c = QColorDialog::getColor(Start.isValid() ? Start : Qt::white, &F);
        if (!c.isValid())
            return false;
        chosen = FromQColor(c);
    }
    Color = chosen;
    return true;
}

void TFormatCommands::FontColorChosen(TColor Color)
{
    if (!chooseColor(Color, State.LastFontColor))
        return;
    // clWindowText is a system colour name, so the actual colour taken from the frame's palette is
    // stored. FontColorMIPopup makes the reverse step to recognise it.
    State.LastFontColor = Color == clWindowText ? State.WindowText : toColor(Color);
    // Done before applying, because ApplyTextCode returns early on a page that cannot be written
    // to and would leave the button showing the old colour.
    RefreshColorButtons();
    ApplyTextCode(fcFontColor);
}

void TFormatCommands::BackColorChosen(TColor Color)
{
    if (!chooseColor(Color, State.LastBackColor))
        return;
    State.LastBackColor = toColor(Color);
    RefreshColorButtons();
    ApplyTextCode(fcBackColor);
}

void TFormatCommands::ParaColorChosen(TColor Color)
{
    if (!chooseColor(Color, State.LastParaColor))
        return;
    State.LastParaColor = toColor(Color);
    RefreshColorButtons();
    // Decides there between selected cells and paragraphs, just as a click on the button does.
    ParaColorBtnClick();
}

void TFormatCommands::PageColorChosen(TColor Color)
{
    if (!chooseColor(Color, State.LastPageColor))
        return;
    State.LastPageColor = toColor(Color);
    // The icon is refreshed at the end of that call, after the page has taken the colour.
    PageColorMIClick();
}

void TFormatCommands::FontColorMIPopup()
{
    const TRVDocument &doc = F.Document();
    const TFontInfo &s = doc.Style().TextStyles.at(caretStyleNo(doc, F.ActiveEditor()->textCursor()));
    // Text in the palette's window-text colour is reported as clWindowText, so it matches the
    // menu's automatic entry and not a fixed colour.
    const TColor current = s.Color == State.WindowText ? clWindowText : fromColor(s.Color);
    BuildTextColorMenu(
        FontColorMI->menu(), [this](QAction *a) { FontColorChosen(TColor(MenuItemTag(a))); }, clWindowText,
        current);
}

void TFormatCommands::BackColorMIPopup()
{
    const TRVDocument &doc = F.Document();
    const TFontInfo &s = doc.Style().TextStyles.at(caretStyleNo(doc, F.ActiveEditor()->textCursor()));
    BuildTextColorMenu(
        BackColorMI->menu(), [this](QAction *a) { BackColorChosen(TColor(MenuItemTag(a))); }, clNone,
        fromColor(s.BackColor));
}

void TFormatCommands::ParaColorMIPopup()
{
    const TRVDocument &doc = F.Document();
    const QTextCursor cursor = F.ActiveEditor()->textCursor();
    // Inside a table the current colour is that of the cell, even when only the caret is in it and
    // a click would colour the paragraph.
    const QColor current = cursor.currentTable()
                               ? SelectedCellsColor(cursor)
                               : doc.Style().ParaStyles.at(caretParaNo(doc, cursor)).BackgroundColor;
    BuildTextColorMenu(
        ParaColorMI->menu(), [this](QAction *a) { ParaColorChosen(TColor(MenuItemTag(a))); }, clNone,
        fromColor(current));
}

void TFormatCommands::PageColorMIPopup()
{
    TNoteTab *page = F.CurrentPage();
    const TColor current = page && page->BackColor() != NoColor ? TColor(page->BackColor()) : clNone;
    BuildTextColorMenu(
        PageColorMI->menu(), [this](QAction *a) { PageColorChosen(TColor(MenuItemTag(a))); }, clNone, current,
        LangText(8830));
}

void TFormatCommands::ParagraphDialogExecute()
{
    TRVEditor *editor = F.ActiveEditor();
    if (!writable())
        return;
    QTextCursor cursor = editor->textCursor();
    // Only a true result changes the alignment marks; otherwise the controls already match the
    // paragraph.
    if (ShowParagraphDialog(&F, F.Document(), cursor, Settings::Notes.MarginLeft,
                            Settings::Notes.MarginRight))
        RichViewEditCurParaStyleChanged();
}

// Shows the caret's text style in the controls and copies it into State, from which the next
// toggle starts. It must not change the text, so the flag and the signal blockers keep the two
// boxes from applying what is merely shown.
void TFormatCommands::RichViewEditCurTextStyleChanged()
{
    const TRVDocument &doc = F.Document();
    TRVEditor *editor = F.ActiveEditor();
    const TFontInfo &s = doc.Style().TextStyles.at(caretStyleNo(doc, editor->textCursor()));
    FUpdatingFontControls = true;
    {
        const QSignalBlocker fonts(F.FontsCB);
        const QSignalBlocker sizes(F.FontSizeCB);
        if (editor->isEnabled()) {
            const int line = F.FontsCB->findText(s.FontName, Qt::MatchFixedString);
            // Name and line are kept for FontsCBAcceptText. For a font that is not in the list the
            // line is -1, and the name is then the only way back after an unfinished entry.
            FShownFontName = s.FontName;
            FFontIndex = line;
            if (line >= 0)
                F.FontsCB->setCurrentIndex(line);
            else
                F.FontsCB->setCurrentText(s.FontName);
        } else {
            // With the editor disabled there is no font to show, so the box is left without a
            // line.
            F.FontsCB->setCurrentIndex(-1);
        }
        F.FontSizeCB->setCurrentText(QString::number(s.Size));
    }
    State.CurFontStyle = s.Style;
    // Only the sign of the shift counts: a VShift of -30 gives -1, 0 gives 0 and 30 gives 1.
    State.ScriptState = s.VShift < 0 ? -1 : s.VShift > 0 ? 1 : 0;
    for (auto [name, bit] : {std::pair{"Bold", fsBold}, std::pair{"Italic", fsItalic},
                             std::pair{"Underline", fsUnderline}, std::pair{"Strike", fsStrikeOut}})
        F.Action(QLatin1String(name))->setChecked(s.Style & bit);
    // setChecked does not emit triggered, the signal these actions are connected to, so showing
    // the state runs no command.
    SubscriptBtn->setChecked(s.VShift < 0);
    SuperscriptBtn->setChecked(s.VShift > 0);
    FUpdatingFontControls = false;
    RefreshColorButtons();
}

// Brings State.CurAlignment and the four alignment buttons in line with the caret's paragraph.
// Since they are not in an exclusive group here, each one is set, which also clears the button
// that was checked before.
void TFormatCommands::RichViewEditCurParaStyleChanged()
{
    const TRVDocument &doc = F.Document();
    const TParaInfo &p = doc.Style().ParaStyles.at(caretParaNo(doc, F.ActiveEditor()->textCursor()));
    State.CurAlignment = p.Alignment;
    LeftBtn->setChecked(p.Alignment == rvaLeft);
    RightBtn->setChecked(p.Alignment == rvaRight);
    CenterBtn->setChecked(p.Alignment == rvaCenter);
    JustifyBtn->setChecked(p.Alignment == rvaJustify);
}

void TFormatCommands::ShowCaretStyleLine()
{
    // The gallery is looked up on each call and may be absent, in which case the style box is left
    // alone.
    TStyleGallery *gallery = StyleGallery(F);
    if (!gallery)
        return;
    QComboBox *cb = F.StyleCB;
    if (cb->count() > 2) {
        const TRVDocument &doc = F.Document();
        const QTextCursor cursor = F.ActiveEditor()->textCursor();
        const int id = CaretStyleTemplateId(doc.Style().TextStyles.at(caretStyleNo(doc, cursor)),
                                            doc.Style().ParaStyles.at(caretParaNo(doc, cursor)),
                                            doc.Style().StyleTemplates);
        QList<int> lineIds;
        for (int i = 0; i + 2 < cb->count(); ++i)
            lineIds << cb->itemData(i).toInt();
        // Choosing the line here only shows the caret's style; unblocked, the change would reach
        // the box's listeners as if the user had picked it.
        const QSignalBlocker block(cb);
        cb->setCurrentIndex(StyleComboLine(lineIds, id, doc.Style().StyleTemplates));
    }
    // Recorded even when the box was not touched, so the gallery's index agrees with the line
    // shown.
    gallery->FStyleIndex = cb->currentIndex();
}

void AttachFormatCommands(TRichEditFrame &Frame)
{
    // Not kept in a variable: the constructor makes the frame its parent, which deletes it later
    // and lets FormatCommands find it.
    new TFormatCommands(Frame);
}

TFormatCommands *FormatCommands(TRichEditFrame &Frame)
{
    // Finds the object by the name its constructor sets, among the frame's direct children; the
    // result is null until AttachFormatCommands has run.
    return Frame.findChild<TFormatCommands *>(QStringLiteral("FormatCommands"), Qt::FindDirectChildrenOnly);
}
