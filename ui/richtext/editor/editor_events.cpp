/*
 * Adds mouse, wheel and key behaviour to the page editor on top of what the frame already does. An
 * object owned by the frame filters the events of the editor and its viewport, and wraps the
 * editor's BeforeKey and AfterKey hooks, calling the earlier hooks from inside its own. Work that
 * needs the finished keystroke is split in two: the step before the key leaves a note in a member,
 * such as the link being edited, and the step after it uses the note up. The free functions hold
 * the rules and find the run at a position or point; the event handlers build on them.
 */
#include "ui/richtext/editor/editor_events.h"

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/format_commands.h"
#include "ui/richtext/editor/item_pop_list.h"
#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_links.h"
#include "ui/richtext/editor/table_commands.h"

#include "ui/common/pop_list_form.h"
#include "ui/common/popup_hints.h"
#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/text_utils.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/control_routines.h"
#include "items/core/item_url.h"
#include "items/modules/notes.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QInputMethod>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <cmath>

namespace {

// The object name under which EditorEventsOf finds the object again; the constructor sets the same
// one.
constexpr char EventsName[] = "EditorEvents";

// Objects count as blanks so that a check box or picture in front of a word does not hide the
// start of a sentence.
bool isBlankOrObject(QChar c)
{
    return c.isSpace() || c == QChar::ObjectReplacementCharacter || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// A cursor reports the format of the character before its position, so the one character is
// selected and the cursor ends behind it. Position + 1 must still be a valid place. The const_cast
// serves the cursor's constructor; nothing is changed through it.
QTextCharFormat formatAt(const QTextDocument *Doc, int Position)
{
    QTextCursor c(const_cast<QTextDocument *>(Doc));
    c.setPosition(Position);
    c.setPosition(Position + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}

bool isCheckBoxAt(const QTextDocument *Doc, int Position)
{
    // The last character of a document is its closing paragraph separator, so valid positions end
    // before characterCount() - 1. Pictures use the same replacement character, which is why the
    // object type is asked as well.
    if (Position < 0 || Position >= Doc->characterCount() - 1 ||
        Doc->characterAt(Position) != QChar::ObjectReplacementCharacter)
        return false;
    return formatAt(Doc, Position).objectType() == CheckBoxObjectType;
}

// A paragraph of the selection (the caret's without one) starts with a check box. Only the
// paragraphs' first characters are looked at: Enter must stay cheap in a long page.
bool paragraphsHaveBoxes(const QTextCursor &Cursor)
{
    const QTextDocument *doc = Cursor.document();
    QTextBlock block = doc->findBlock(Cursor.selectionStart());
    const QTextBlock last = doc->findBlock(Cursor.selectionEnd());
    for (; block.isValid(); block = block.next()) {
        if (isCheckBoxAt(doc, block.position()))
            return true;
        // The paragraph holding the selection's end is looked at too, even when the selection
        // stops at its very start.
        if (block == last)
            break;
    }
    return false;
}

// Falls back to style 0 for a format without a number or with one outside the list, so callers can
// index TextStyles with the result as long as the list has a first style.
int styleNoOf(const TRVDocument &Doc, const QTextCharFormat &Format)
{
    const int no = Format.property(rvpStyleNo).isValid() ? Format.intProperty(rvpStyleNo) : 0;
    return no >= 0 && no < Doc.Style().TextStyles.size() ? no : 0;
}

// The painter's cursor: a small brush over the text cursor's hot spot.
QCursor formatPainterCursor()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(9, 1, 13, 6);
    p.drawLine(15, 7, 15, 10);
    p.drawLine(15, 10, 11, 10);
    p.setBrush(Qt::black);
    p.drawRect(10, 11, 2, 9);
    p.drawLine(4, 2, 4, 20);
    p.drawLine(2, 2, 6, 2);
    p.drawLine(2, 20, 6, 20);
    // The hot spot lies on the stem of the drawn text cursor (x = 4), halfway between its ends at
    // y = 2 and y = 20.
    return QCursor(pixmap, 4, 11);
}

} // namespace

// --- rules ---------------------------------------------------------------------------------------

int WheelZoomPercent(int Zoom, int Delta)
{
    // One step up and one step down cancel out apart from rounding: 100 becomes 125, and 125
    // becomes 100 again. At the limits the value stays put: 10 / 1.25 gives 8 and is raised to 10.
    // The step ignores the size of Delta, and a zero would count as down, so the caller sorts zero
    // out first.
    if (Delta > 0)
        return std::min(500, int(std::lround(Zoom * 1.25)));
    return std::max(10, int(std::lround(Zoom / 1.25)));
}

int WheelScrollUnits(int WheelLines, int Delta, int Zoom)
{
    // A negative line count is replaced by 6. With 3 lines, a Delta of 120 and a zoom of 100 the
    // result is 3 * 2 * 120 * 100 / 12000 = 6 units; at 200 percent it is 12. The sign follows
    // Delta, so turning the wheel up gives a positive number.
    const int lines = WheelLines < 0 ? 6 : WheelLines;
    return int(std::lround(lines * 2.0 * Delta * Zoom / 12000.0));
}

// Three dashes are the least that count, and a single other character, even a trailing blank,
// makes the answer false.
bool IsDashLine(const QString &Text)
{
    if (Text.size() < 3)
        return false;
    for (QChar c : Text)
        if (c != u'-')
            return false;
    return true;
}

// Before is the paragraph's text up to the caret. An empty or blank one starts a sentence.
// Otherwise the scan runs backwards over blanks, then over closing quotes and brackets, and must
// land on a full stop, exclamation or question mark: "He left.) " gives true, "He left, " gives
// false, and "left." without a blank gives false because the letter would not begin a word.
bool StartsSentence(const QString &Before)
{
    int i = Before.size() - 1;
    // The letter must begin a word.
    if (i >= 0 && !isBlankOrObject(Before.at(i)))
        return false;
    while (i >= 0 && isBlankOrObject(Before.at(i)))
        --i;
    if (i < 0)
        return true;
    while (i >= 0 && QStringView(u"\"')]}\u201D\u2019\u00BB").contains(Before.at(i)))
        --i;
    return i >= 0 && QStringView(u".!?").contains(Before.at(i));
}

bool IsRightToLeftLanguage(QLocale::Language Language)
{
    return Language == QLocale::Arabic || Language == QLocale::Hebrew || Language == QLocale::Persian;
}

// The left-hand keys turn the mode off whatever the keyboard; the right-hand ones turn it on only
// with a right-to-left keyboard and otherwise turn it off as well.
bool RTLModeAfterSwitch(bool RightShift, QLocale::Language Keyboard)
{
    return RightShift && IsRightToLeftLanguage(Keyboard);
}

// Just the default colours are exchanged for the grey: a red run gets the strike-out but stays
// red, and is still red after the box is cleared again.
TFontInfo StyleAfterToggle(TFontInfo Style, bool Checked, const QColor &WindowText)
{
    if (Checked) {
        Style.Style |= fsStrikeOut;
        if (Style.Color == QColor(0, 0, 0) || Style.Color == WindowText)
            Style.Color = CheckedTextGray;
    } else {
        Style.Style &= ~fsStrikeOut;
        // Grey is taken as the mark left by ticking, so it goes back to black; other colours were
        // not touched by the tick and stay.
        if (Style.Color == CheckedTextGray)
            Style.Color = QColor(0, 0, 0);
    }
    return Style;
}

// Strike-out and grey must come together to count as a ticked line. Text that is merely grey, or
// struck out in another colour, hands its own colour on to the next line.
QColor CheckBoxContinuationColor(const TFontInfo &Current, const TFontInfo &Style0)
{
    if ((Current.Style & fsStrikeOut) && Current.Color == CheckedTextGray)
        return Style0.Color;
    return Current.Color;
}

// A target follows its text only if it was the same address before the edit, directly or after
// AddressToURL, ignoring case. A link labelled "Manual" that leads to some web page therefore
// keeps its target whatever the label becomes. Removed is set on each path, and the returned
// target is empty when it is true.
QString LinkTargetAfterEdit(const QString &Target, const QString &OldText, const QString &NewText,
                            bool &Removed)
{
    Removed = false;
    const bool followed = Target.compare(OldText, Qt::CaseInsensitive) == 0 ||
                          Target.compare(AddressToURL(OldText), Qt::CaseInsensitive) == 0;
    if (!followed || NewText == OldText)
        return Target;
    const bool wasAddress = LooksLikeURL(OldText) || LooksLikeEmail(OldText);
    const bool isAddress = LooksLikeURL(NewText) || LooksLikeEmail(NewText);
    // An address edited into plain words no longer names a target, so the link goes. Text that was
    // no address before, yet equal to its target, keeps the old target until it turns into an
    // address.
    if (NewText.isEmpty() || (wasAddress && !isAddress)) {
        Removed = true;
        return {};
    }
    return isAddress ? AddressToURL(NewText) : Target;
}

// Item is written only on success. A position on a paragraph separator belongs to no fragment, so
// it ends in false like one outside the document. Fragments are split where the format changes,
// hence a link with one bold word in it gives several runs, each with its own position and text.
bool RunAtPosition(const TRVDocument &Doc, int Position, TRVItem &Item)
{
    const QTextDocument *doc = Doc.Document();
    if (Position < 0 || Position >= doc->characterCount() - 1)
        return false;
    const QTextBlock block = doc->findBlock(Position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (Position < f.position() || Position >= f.position() + f.length())
            continue;
        const QTextCharFormat format = f.charFormat();
        Item = TRVItem();
        Item.Position = f.position();
        Item.Length = f.length();
        Item.Text = f.text();
        Item.Tag = format.stringProperty(rvpTag);
        Item.NewPara = f.position() == block.position();
        Item.ParaNo = block.blockFormat().intProperty(rvpParaNo);
        if (format.isImageFormat() || format.objectType() == CheckBoxObjectType) {
            // An object is one character even where equal objects stand side by side.
            Item.Kind = format.objectType() == CheckBoxObjectType ? rvikCheckBox : rvikPicture;
            Item.Position = Position;
            Item.Length = 1;
            Item.StyleNo = -1;
            Item.Text.clear();
            Item.NewPara = Position == block.position();
        } else
            Item.StyleNo = styleNoOf(Doc, format);
        return true;
    }
    return false;
}

bool RunAtPoint(const QTextEdit &View, const TRVDocument &Doc, const QPoint &ViewportPoint, TRVItem &Item)
{
    const QTextDocument *doc = Doc.Document();
    // The layout counts from the top of the document, the mouse from the visible part, so the
    // scroll offsets are added.
    const QPointF point =
        ViewportPoint + QPoint(View.horizontalScrollBar()->value(), View.verticalScrollBar()->value());
    // A fuzzy hit gives the nearest place even for a point in the margin or behind the end of a
    // line. The rectangle test below is what turns such points down.
    const int hit = doc->documentLayout()->hitTest(point, Qt::FuzzyHit);
    if (hit < 0)
        return false;
    // The hit is a caret place: the character on either side of it may be the one under the point.
    for (int position : {hit, hit - 1}) {
        if (position < 0 || position >= doc->characterCount() - 1)
            continue;
        const QTextBlock block = doc->findBlock(position);
        const QTextLayout *layout = block.layout();
        const int inBlock = position - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        if (!line.isValid())
            continue;
        // Line coordinates count from the layout's position (the block's margins and indents).
        const QPointF origin = layout->position();
        const qreal top = origin.y() + line.y(), bottom = top + line.height();
        // In right-to-left text the character's end lies left of its start, so the two x values
        // are sorted before they are compared.
        const qreal x0 = origin.x() + line.cursorToX(inBlock), x1 = origin.x() + line.cursorToX(inBlock + 1);
        if (point.y() >= top && point.y() < bottom && point.x() >= std::min(x0, x1) &&
            point.x() < std::max(x0, x1))
            return RunAtPosition(Doc, position, Item);
    }
    return false;
}

// Returns false and leaves the document alone when Position holds no check box. The text behind
// the box is restyled run by run, so bold or coloured parts keep their differences, and box and
// text change inside one undo group.
bool ToggleCheckBox(TRVDocument &Doc, int Position, const QColor &WindowText)
{
    QTextDocument *doc = Doc.Document();
    if (!isCheckBoxAt(doc, Position))
        return false;
    QTextCursor cursor(doc);
    cursor.setPosition(Position);
    cursor.setPosition(Position + 1, QTextCursor::KeepAnchor);
    QTextCharFormat box = cursor.charFormat();
    // This is the new state: a box with any tag other than the checked one, a missing tag
    // included, counts as unticked and becomes ticked.
    const bool checked = box.stringProperty(rvpTag) != QLatin1String(CheckBoxChecked);
    TRVUndoGroup group(cursor);
    box.setProperty(rvpTag, QString::fromLatin1(checked ? CheckBoxChecked : CheckBoxUnchecked));
    cursor.setCharFormat(box);
    // The text after the box up to the next box or the paragraph's end.
    const QTextBlock block = doc->findBlock(Position);
    // Stops in front of the paragraph separator, which is part of block.length(). Restyling does
    // not change the length, so the value holds for the whole loop.
    const int end = block.position() + block.length() - 1;
    int from = Position + 1;
    while (from < end) {
        if (isCheckBoxAt(doc, from))
            break;
        // The run is looked up afresh on each pass because a restyled run may have merged with its
        // neighbour. It contains from, so runEnd always lies further on and the loop ends.
        TRVItem run;
        if (!RunAtPosition(Doc, from, run))
            break;
        const int runEnd = std::min(end, run.Position + run.Length);
        // Pictures between the words are stepped over; there is no text style to change on them.
        if (run.Kind == rvikText) {
            TFontInfo style = StyleAfterToggle(Doc.Style().TextStyles.at(run.StyleNo), checked, WindowText);
            const int newNo = Doc.Style().TextStyles.FindOrAdd(style, run.StyleNo);
            if (newNo != run.StyleNo)
                Doc.SetRunStyle(from, runEnd, formatAt(doc, from), newNo);
        }
        from = runEnd;
    }
    return true;
}

// Tells whether the mouse is near the top left corner of a run that carries an anchor. Name is
// written only on success; mouseMove relies on that, as it passes its still empty hint here.
bool AnchorNearPoint(const QTextEdit &View, const TRVDocument &Doc, const QPoint &ViewportPoint,
                     QString &Name)
{
    // The run is looked for 8 pixels right of and below the mouse, and its corner must then lie
    // within 8 pixels of the mouse on both axes. A mouse 5 pixels left of and 3 above the corner
    // probes a point 3 right and 5 below it, which hits the run.
    constexpr int Reach = 8;
    TRVItem item;
    if (!RunAtPoint(View, Doc, ViewportPoint + QPoint(Reach, Reach), item))
        return false;
    QTextCursor probe(Doc.Document());
    probe.setPosition(item.Position);
    // Anchors in table cells are not offered here.
    if (probe.currentTable())
        return false;
    const QTextCharFormat format = formatAt(Doc.Document(), item.Position);
    if (!format.hasProperty(rvpCheckpointName))
        return false;
    const QPoint d = ViewportPoint - View.cursorRect(probe).topLeft();
    if (std::abs(d.x()) > Reach || std::abs(d.y()) > Reach)
        return false;
    Name = format.stringProperty(rvpCheckpointName);
    return true;
}

void FollowLink(TRichEditFrame &Frame, const TRVItem &Item)
{
    // A run without a stored target is followed by what its text says.
    QString target = Item.Tag.isEmpty() ? AddressToURL(Item.Text.trimmed()) : Item.Tag;
    if (target.isEmpty())
        return;
    // Arguments after a file name are never handed on: the desktop opens the file alone.
    const QString fileName = FileNameWithoutParams(target);
    if (!ExtractCommandParams(target).isEmpty())
        target = fileName;
    // Only the existence test needs a plain path; what gets opened remains the target.
    QString path = target;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        path = QUrl(path).toLocalFile();
    // The question further down is kept for file links whose file is not there. Everything else is
    // opened at once.
    if (!IsFilePathLink(target) || QFileInfo::exists(path)) {
        OpenLinkTarget(target);
        return;
    }
    const QString text = LangText(2321).replace(QLatin1String("%s"), target);
    // A message box set in the frame services takes the place of the standard one.
    const auto &ask = EditorFrameServices().MessageBox;
    const int answer = ask ? ask(&Frame, text, LangText(80), MB_YESNO | MB_ICONERROR)
                           : ShowWindowMessageBox(&Frame, text, LangText(80), MB_YESNO | MB_ICONERROR);
    if (answer != IDYES)
        return;
    TRVDocument &doc = Frame.Document();
    QTextCursor cursor(doc.Document());
    cursor.setPosition(Item.Position);
    // The whole run is selected, so its text is replaced by what InsertItemLinks puts there, and
    // the group makes this one undo step.
    cursor.setPosition(Item.Position + Item.Length, QTextCursor::KeepAnchor);
    const QString itemText = cursor.selectedText();
    {
        TRVUndoGroup group(cursor);
        InsertItemLinks(doc, cursor, itemText, QString());
    }
    OpenLinkTarget(target);
}

// --- the frame's events ----------------------------------------------------------------------------

TEditorEvents::TEditorEvents(TRichEditFrame &Frame) : QObject(&Frame), FFrame(Frame)
{
    setObjectName(QLatin1String(EventsName));
    // Clock, keyboard language, zoom and hint are reached through replaceable function members.
    // The handlers call these rather than the system, so a caller can put in its own.
    Now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    KeyboardLanguage = [] { return QGuiApplication::inputMethod()->locale().language(); };
    // The zoom is the page view's, shared by every open frame.
    Zoom = [] { return TPageView::Zoom(); };
    ShowHint = [](const QPoint &Global, const QString &Text) { ShowPopupHint(Global, Text); };
    HideHint = [] { HidePopupHint(); };
    SetZoom = [this](int Percent) {
        if (TPageView *view = PageViewOf(FFrame))
            view->SetZoomPercent(Percent);
        else
            Settings::MainForm.NotesScalePercent = Percent;
    };
    TRVEditor *editor = Frame.ActiveEditor();
    // The frame's own typing aids (lists, automatic links) stay; these rules wrap them.
    m_outerBefore = editor->BeforeKey;
    m_outerAfter = editor->AfterKey;
    // Attaching must come after the frame has set its own hooks: a hook assigned later would
    // replace these and cut them off.
    editor->BeforeKey = [this](QKeyEvent *Event) { return keyBefore(Event); };
    editor->AfterKey = [this](QKeyEvent *Event) { keyAfter(Event); };
    editor->viewport()->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held, and neither hints nor cursor
    // shapes would follow the mouse.
    editor->viewport()->setMouseTracking(true);
    editor->installEventFilter(this);
    connect(editor->document(), &QTextDocument::contentsChanged, this, [this] { documentChanged(); });

    QAction *copyFormat = Frame.Action(QStringLiteral("CopyFormat"));
    // The action has to exist by now; it is used without a test.
    copyFormat->setCheckable(true);
    // Every page starts in insert mode.
    Frame.AddPageLoadStep([this](TRichEditFrame &, TNoteTab &) { FInsertMode = true; });
    Frame.SetActionHandler(
        QStringLiteral("CopyFormat"), [this] { CopyFormatExecute(); },
        [editor] { return !editor->isReadOnly(); });
}

TEditorEvents::~TEditorEvents()
{
    // After this no mouse or focus event would reach the object to take an open hint down.
    HidePopupHint();
}

bool TEditorEvents::FormatPainterArmed() const
{
    return m_armed;
}

// A first call arms the painter and takes the formats at the caret. A second one within the
// double-click interval makes it sticky, a later one switches it off. With an interval of 400 ms,
// a click after 250 ms keeps the painter for repeated use and a click after 900 ms ends it.
void TEditorEvents::CopyFormatExecute()
{
    QAction *action = FFrame.Action(QStringLiteral("CopyFormat"));
    // The action toggled itself on the click; the painter keeps its own state.
    const bool armed = m_armed;
    const qint64 now = Now();
    if (armed && now - FFormatPainterTick < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        FFormatPainterSticky = true;
        // The second click of the pair has just unchecked the action, so the check mark is put
        // back.
        action->setChecked(true);
        return;
    }
    if (armed) {
        disarmFormatPainter();
        return;
    }
    FFormatPainterTick = now;
    FFormatPainterSticky = false;
    m_armed = true;
    action->setChecked(true);
    TRVEditor *editor = FFrame.ActiveEditor();
    const QTextCursor cursor = editor->textCursor();
    TRVDocument &doc = FFrame.Document();
    FCopiedTextStyle = doc.Style().TextStyles.at(styleNoOf(doc, cursor.charFormat()));
    const int paraNo = cursor.blockFormat().intProperty(rvpParaNo);
    // A paragraph number outside the list falls back to paragraph style 0.
    FCopiedParaStyle = doc.Style().ParaStyles.value(paraNo, doc.Style().ParaStyles.value(0));
    // An empty value means the source was not in a table; ApplyFormatPainter then leaves cell
    // colours alone.
    FCopiedCellColor.reset();
    if (cursor.currentTable())
        FCopiedCellColor = SelectedCellsColor(cursor);
    editor->viewport()->setCursor(formatPainterCursor());
}

// Ends a sticky painter as well, and brings button and mouse cursor back in line with m_armed.
void TEditorEvents::disarmFormatPainter()
{
    m_armed = false;
    FFormatPainterSticky = false;
    FFrame.Action(QStringLiteral("CopyFormat"))->setChecked(false);
    FFrame.ActiveEditor()->viewport()->setCursor(Qt::IBeamCursor);
}

// Without a selection the whole paragraph at the caret is painted. The copied styles are looked up
// or added again on each use, since the document's style lists may have changed after the copying.
void TEditorEvents::ApplyFormatPainter()
{
    TRVEditor *editor = FFrame.ActiveEditor();
    TRVDocument &doc = FFrame.Document();
    QTextCursor cursor = editor->textCursor();
    const QTextCursor before = cursor;
    if (!cursor.hasSelection()) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    // The edits below report themselves through documentChanged, which would disarm the painter
    // halfway. The inner braces close the undo group while the flag is still set, so a signal sent
    // at that point is ignored too.
    m_applying = true;
    {
        TRVUndoGroup group(cursor);
        const int textNo = doc.Style().TextStyles.FindOrAdd(FCopiedTextStyle, 0);
        doc.ConvertTextStyles(cursor, [textNo](int) { return textNo; });
        const int paraNo = doc.Style().ParaStyles.FindOrAdd(FCopiedParaStyle);
        doc.ConvertParaStyles(cursor, [paraNo](int) { return paraNo; });
        // Painted from a cell: the selected cells (the caret's cell) take its colour too.
        int row = 0, rows = 0, col = 0, cols = 0;
        if (FCopiedCellColor && TableCellSelection(cursor, row, rows, col, cols))
            SetCellsBackground(*cursor.currentTable(), row, rows, col, cols, *FCopiedCellColor);
    }
    m_applying = false;
    // A paragraph selected just for the painting must not stay selected, so the caret from before
    // is put back.
    editor->setTextCursor(before.hasSelection() ? cursor : before);
    // One application disarms the painter; a double-clicked one stays until the next edit.
    if (!FFormatPainterSticky)
        disarmFormatPainter();
}

// An edit from elsewhere, typing included, ends the painter even when it is sticky.
void TEditorEvents::documentChanged()
{
    if (m_applying)
        return;
    if (FormatPainterArmed())
        disarmFormatPainter();
}

// --- mouse ---------------------------------------------------------------------------------------

bool TEditorEvents::eventFilter(QObject *Watched, QEvent *Event)
{
    TRVEditor *editor = FFrame.ActiveEditor();
    if (Watched == editor) {
        if (Event->type() == QEvent::KeyRelease) {
            // A deletion: the next character is not capitalised.
            if (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete)
                FKeyPressDone = true;
        } else if (Event->type() == QEvent::FocusOut)
            HideHint();
        // Events of the editor itself are merely watched and go on to it.
        return false;
    }
    // While a release is being sent on by the handlers, the filter lets it through; otherwise the
    // same event would come back here without end.
    if (Watched != editor->viewport() || m_forwarding)
        return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        return mousePress(static_cast<QMouseEvent *>(Event));
    case QEvent::MouseButtonRelease:
        return mouseRelease(static_cast<QMouseEvent *>(Event));
    case QEvent::MouseMove:
        mouseMove(static_cast<QMouseEvent *>(Event));
        return false;
    case QEvent::Wheel:
        return wheel(static_cast<QWheelEvent *>(Event));
    case QEvent::Leave:
        HideHint();
        return false;
    default:
        return false;
    }
}

// Runs before the editor sees the press, so the selection start noted here is still the old one.
// The box under the mouse is remembered because a tick needs press and release on the same box.
bool TEditorEvents::mousePress(QMouseEvent *Event)
{
    FFrame.LinkPopList().LinkPopListClosed();
    FCheckBoxDownItem = -1;
    FSavedSelStart = FFrame.ActiveEditor()->textCursor().selectionStart();
    TRVItem item;
    const bool onItem =
        RunAtPoint(*FFrame.ActiveEditor(), FFrame.Document(), Event->position().toPoint(), item);
    // Kept as a document position, which mouseRelease compares with the box under the release.
    if (onItem && item.Kind == rvikCheckBox)
        FCheckBoxDownItem = item.Position;
    // A link followed by a middle click must not also paste the selection.
    return Event->button() == Qt::MiddleButton && onItem && IsLinkItem(FFrame.Document(), item);
}

// Returning true keeps the release from the editor. Where the editor still needs it to end its
// press, the handler has sent it on by itself first, so it is not delivered twice.
bool TEditorEvents::mouseRelease(QMouseEvent *Event)
{
    if (Event->button() == Qt::RightButton)
        return false;
    TRVEditor *editor = FFrame.ActiveEditor();
    // An armed painter takes priority: a left release over a link or a box paints and neither
    // follows nor ticks.
    if (FormatPainterArmed()) {
        if (Event->button() == Qt::LeftButton && !editor->isReadOnly()) {
            // The editor first ends its own selection with this release.
            m_forwarding = true;
            QApplication::sendEvent(editor->viewport(), Event);
            m_forwarding = false;
            ApplyFormatPainter();
            return true;
        }
        return false;
    }
    TRVItem item;
    if (!RunAtPoint(*editor, FFrame.Document(), Event->position().toPoint(), item))
        return false;
    const bool follow =
        (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || Event->button() == Qt::MiddleButton;
    // The editor ends its own press with the release first; a middle release is kept from it, as
    // it would paste the selection.
    const auto forward = [this, editor, Event] {
        m_forwarding = true;
        QApplication::sendEvent(editor->viewport(), Event);
        m_forwarding = false;
    };
    if (follow) {
        // With a modifier held over plain text the release stays an ordinary one for the editor.
        if (!IsLinkItem(FFrame.Document(), item))
            return false;
        if (Event->button() != Qt::MiddleButton)
            forward();
        FollowLink(FFrame, item);
        return true;
    }
    // Dragging from elsewhere onto a box does not tick it, because the position noted at the press
    // differs.
    if (item.Kind == rvikCheckBox && item.Position == FCheckBoxDownItem && !editor->isReadOnly()) {
        FCheckBoxDownItem = -1;
        forward();
        ToggleCheckBox(FFrame.Document(), item.Position, editor->palette().color(QPalette::WindowText));
        // The caret goes back where it stood before the press, without a selection.
        QTextCursor caret = editor->textCursor();
        // The highest valid caret place is characterCount() - 1, in front of the closing
        // separator.
        caret.setPosition(std::clamp(FSavedSelStart, 0, FFrame.Document().Document()->characterCount() - 1));
        editor->setTextCursor(caret);
        return true;
    }
    return false;
}

// The first match decides the cursor shape: armed painter, anchor, check box, then link or plain
// text. The hint stays empty in the painter and check box cases, which also hides the popup and
// the link entry below.
void TEditorEvents::mouseMove(QMouseEvent *Event)
{
    TRVEditor *editor = FFrame.ActiveEditor();
    TRVDocument &doc = FFrame.Document();
    const QPoint point = Event->position().toPoint();
    // Once the left button is up, a press whose release never arrived here can no longer tick a
    // box.
    if (!(Event->buttons() & Qt::LeftButton))
        FCheckBoxDownItem = -1;
    QString hint;
    bool onAnchor = false;
    TRVItem item;
    const bool onItem = RunAtPoint(*editor, doc, point, item);
    if (FormatPainterArmed())
        editor->viewport()->setCursor(formatPainterCursor());
    else if (AnchorNearPoint(*editor, doc, point, hint)) {
        onAnchor = true;
        editor->viewport()->setCursor(Qt::PointingHandCursor);
    } else if (onItem && item.Kind == rvikCheckBox)
        editor->viewport()->setCursor(Qt::ArrowCursor);
    else {
        if (onItem && IsLinkItem(doc, item)) {
            TNote *note = FFrame.Note();
            // The hint is asked for without a database when the frame has no note or the note no
            // list.
            hint = LinkHintFor(note && note->List() ? note->List()->DB() : nullptr, doc, item);
        }
        const bool held = Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // The hand appears only while Ctrl or Alt is down, as a plain left click on a link just
        // places the caret.
        editor->viewport()->setCursor(!hint.isEmpty() && held ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    // Copying the link under the mouse is offered over a link, not over an anchor.
    m_linkUnderMouse = !onAnchor && !hint.isEmpty();
    FFrame.Action(QStringLiteral("CopyLink"))->setVisible(m_linkUnderMouse);
    if (hint.isEmpty()) {
        HideHint();
        return;
    }
    // Below the text line: 8 pixels under the font's height of the item under the mouse.
    const int size = onItem && item.StyleNo >= 0 ? doc.Style().TextStyles.at(item.StyleNo).Size : 0;
    // For a text of size 12 the popup opens 8 pixels right of and 20 below the mouse; over a
    // picture, whose style number is -1, it opens 8 below.
    ShowHint(editor->viewport()->mapToGlobal(point + QPoint(8, 8 + size)), hint);
}

bool TEditorEvents::wheel(QWheelEvent *Event)
{
    // An open link list gets the wheel, so the page behind it stands still.
    if (TPopListForm *list = FFrame.LinkPopList().PopList(); list && list->isVisible()) {
        QApplication::sendEvent(list->ListLB()->viewport(), Event);
        return true;
    }
    const int delta = Event->angleDelta().y();
    // A purely sideways movement is left to the editor.
    if (delta == 0)
        return false;
    if (Event->modifiers() & Qt::ControlModifier) {
        SetZoom(WheelZoomPercent(Zoom(), delta));
        return true;
    }
    QScrollBar *bar = FFrame.ActiveEditor()->verticalScrollBar();
    const int units = WheelScrollUnits(QApplication::wheelScrollLines(), delta, Zoom());
    // Units are positive for turning up, while the bar's value grows downwards, hence the minus.
    bar->setValue(bar->value() - units * ScrollUnitPixels);
    return true;
}

// --- keys ----------------------------------------------------------------------------------------

bool TEditorEvents::keyBefore(QKeyEvent *Event)
{
    TRVEditor *editor = FFrame.ActiveEditor();
    TRVDocument &doc = FFrame.Document();
    if (Event->key() == Qt::Key_Shift || Event->key() == Qt::Key_Control) {
        switchDirection(Event);
        return m_outerBefore && m_outerBefore(Event);
    }
    // Keys of the numeric pad carry an extra modifier; without it they compare equal to their
    // main-block twins.
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    // A list that is open takes its keys first.
    if (TPopListForm *list = FFrame.LinkPopList().PopList(); list && list->isVisible())
        return m_outerBefore && m_outerBefore(Event);
    if (mods == Qt::ControlModifier && (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down)) {
        QScrollBar *bar = editor->verticalScrollBar();
        bar->setValue(bar->value() + (Event->key() == Qt::Key_Up ? -1 : 1) * ScrollUnitPixels);
        return true;
    }
    QTextCursor cursor = editor->textCursor();
    const bool enter =
        (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && !(mods & Qt::ShiftModifier);
    if (Event->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
        FInsertMode = !FInsertMode;
        return true;
    }
    if (editor->isReadOnly())
        return m_outerBefore && m_outerBefore(Event);
    // Noted before the earlier hook can change the selection. Typing over a selection in overwrite
    // mode replaces the selection alone and must not also eat the character behind it.
    FOverwriteSelection = !FInsertMode && cursor.hasSelection();
    if (enter && !cursor.hasSelection() && IsDashLine(cursor.block().text()) && !cursor.currentTable()) {
        // The dashes become a line of their own and the caret goes on in a new paragraph below it.
        const int paraNo = cursor.blockFormat().intProperty(rvpParaNo);
        // Removing the dashes, inserting the line and opening the new paragraph undo together. The
        // new paragraph keeps the old paragraph style but starts in text style 0.
        TRVUndoGroup group(cursor);
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        doc.InsertBreak(cursor);
        cursor.insertBlock(doc.BlockFormat(paraNo), doc.CharFormat(0));
        editor->setTextCursor(cursor);
        editor->ensureCursorVisible();
        return true;
    }
    if (enter) {
        // Typing in the new paragraph must not go on in the style of a link ended by this Enter.
        TRVItem run;
        m_linkBeforeEnter = cursor.position() > cursor.block().position() &&
                            RunAtPosition(doc, cursor.position() - 1, run) && IsLinkItem(doc, run);
        // Cleared first, so that an Enter outside a check box list cannot make keyAfter add a box.
        FKeyHandled = false;
        if (paragraphsHaveBoxes(cursor) && enterInCheckBoxList(cursor))
            return true;
    }
    if (Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab) {
        if (tabInList(Event))
            return true;
    }
    // Must be done before the key changes the text; followEditedLink compares against this state
    // afterwards.
    noteEditedLink();
    const QString text = Event->text();
    bool handled = false;
    // After a deletion the user is correcting, so the next letter stays as typed. That letter, or
    // any other printable character, clears the mark again.
    if (Event->key() == Qt::Key_Backspace)
        FKeyPressDone = true;
    else if (text.size() == 1 && text.at(0).isLetter() && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
        capitalize(Event, handled);
    else if (!text.isEmpty() && text.at(0).isPrint())
        FKeyPressDone = false;
    if (handled)
        return true;
    if (m_outerBefore && m_outerBefore(Event))
        return true;
    // Overwrite typing: the typed character replaces the one after the caret on its line.
    if (!FInsertMode && !FOverwriteSelection && text.size() == 1 &&
        (text.at(0) == u'\t' || text.at(0) >= u' ') && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        // Read again, because the earlier hook may have moved the caret or changed the text.
        cursor = editor->textCursor();
        if (!cursor.hasSelection() && !cursor.atBlockEnd() &&
            doc.Document()->characterAt(cursor.position()) != QChar::LineSeparator) {
            // Selecting the next character makes the editor's own typing replace it. At the end of
            // a paragraph or before a line separator nothing is selected, so typing there does not
            // join lines.
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
        }
    }
    return false;
}

// Expects an event whose text is one letter. The mark left by a deletion is used up here, whether
// or not the letter would have been capitalised.
void TEditorEvents::capitalize(QKeyEvent *Event, bool &Handled)
{
    const bool suppressed = FKeyPressDone;
    FKeyPressDone = false;
    const QString text = Event->text();
    if (!Settings::Options.CapitalizeFirstLetter || suppressed || !text.at(0).isLower())
        return;
    TRVEditor *editor = FFrame.ActiveEditor();
    const QTextCursor cursor = editor->textCursor();
    if (cursor.hasSelection())
        return;
    // Only the caret's own paragraph is looked at, so the start of a paragraph counts as the start
    // of a sentence however the one before it ended.
    const QString before = cursor.block().text().left(cursor.positionInBlock());
    if (!StartsSentence(before))
        return;
    // The editor types the capital as if the user had typed it.
    QKeyEvent upper(QEvent::KeyPress, Event->key(), Event->modifiers() | Qt::ShiftModifier, text.toUpper(),
                    Event->isAutoRepeat(), ushort(Event->count()));
    // This comes back into keyBefore as a complete key press. It does not repeat itself, because
    // the letter is no longer lower case. Handled then drops the original small letter, which
    // would otherwise be typed as well.
    QApplication::sendEvent(editor, &upper);
    Handled = true;
}

// Returns true when Enter ended the list and is used up. A paragraph holding just a box has length
// 2, the box and the separator, and the caret stands 1 behind its start.
bool TEditorEvents::enterInCheckBoxList(QTextCursor &Cursor)
{
    const int pos = Cursor.position();
    const QTextBlock block = Cursor.block();
    // The caret right after a box that is all its paragraph holds: the list ends here.
    if (pos == block.position() + 1 && block.length() == 2 &&
        isCheckBoxAt(Cursor.document(), block.position())) {
        TRVUndoGroup group(Cursor);
        Cursor.deletePreviousChar();
        // Brings back the plain format of the paragraph's style, without what the box line had set
        // on the paragraph itself.
        Cursor.setBlockFormat(FFrame.Document().BlockFormat(Cursor.blockFormat().intProperty(rvpParaNo)));
        FFrame.ActiveEditor()->setTextCursor(Cursor);
        return true;
    }
    // Enter itself is still to come; keyAfter reads this mark and puts a box on the new line.
    FKeyHandled = true;
    return false;
}

void TEditorEvents::continueCheckBoxList()
{
    TRVEditor *editor = FFrame.ActiveEditor();
    TRVDocument &doc = FFrame.Document();
    QTextCursor cursor = editor->textCursor();
    const QTextBlock block = cursor.block();
    // Enter pressed in front of a box moves that box down with its line, and a second one must not
    // be added.
    if (isCheckBoxAt(doc.Document(), block.position()))
        return;
    const TFontInfos &styles = doc.Style().TextStyles;
    // Worked out before AddCheckBoxes, while the caret still shows the format carried over from
    // the line above.
    const QColor color =
        CheckBoxContinuationColor(styles.at(styleNoOf(doc, cursor.charFormat())), styles.at(0));
    TRVUndoGroup group(cursor);
    AddCheckBoxes(doc, cursor);
    // The new line starts without the strike-out of a ticked line before it.
    TFontInfo typing = styles.at(styleNoOf(doc, cursor.charFormat()));
    typing.Style &= ~fsStrikeOut;
    typing.Color = color;
    cursor.clearSelection();
    // Places the caret behind the new box, where the cleaned style is set for the text to come.
    cursor.movePosition(QTextCursor::EndOfBlock);
    const int styleNo = doc.Style().TextStyles.FindOrAdd(typing, 0);
    cursor.setCharFormat(doc.CharFormat(styleNo));
    editor->setTextCursor(cursor);
}

// Tab counts as indenting only at the very start of a list paragraph or right behind its box, and
// without a selection. It is used up there even if the indent action is not found. Otherwise
// tables get their turn; after that a plain Tab returns false and is typed, while Shift+Tab moves
// the focus.
bool TEditorEvents::tabInList(QKeyEvent *Event)
{
    TRVEditor *editor = FFrame.ActiveEditor();
    const QTextCursor cursor = editor->textCursor();
    const bool back = Event->key() == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier);
    const int inBlock = cursor.positionInBlock();
    const bool afterMarker = cursor.currentList() && inBlock == 0;
    const bool afterBox = inBlock == 1 && isCheckBoxAt(cursor.document(), cursor.block().position());
    if (!cursor.hasSelection() && (afterMarker || afterBox)) {
        if (auto *a = FFrame.findChild<QAction *>(QLatin1String(back ? "IndentLeftTBI" : "IndentRightTBI")))
            a->trigger();
        return true;
    }
    // In a table Tab and Shift+Tab go from cell to cell.
    if (TableTabExecute(FFrame, back))
        return true;
    if (!back)
        return false;
    // Walks the focus chain backwards to the first visible, enabled widget that accepts Tab.
    // Coming round to the editor again ends the search with the focus unchanged.
    for (QWidget *w = editor->previousInFocusChain(); w && w != editor; w = w->previousInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::BacktabFocusReason);
            break;
        }
    return true;
}

// The Shift event does not tell which Control key is down, so the code of the last Control press
// is kept in m_ctrlScanCode. The direction changes only if Control went down first and both keys
// are on the same side: 105 with 62 on the right, 37 with 50 on the left.
void TEditorEvents::switchDirection(QKeyEvent *Event)
{
    // X11 key codes of the right-hand and left-hand Control and Shift keys.
    constexpr quint32 LeftCtrl = 37, RightCtrl = 105, LeftShift = 50, RightShift = 62;
    const quint32 code = Event->nativeScanCode();
    if (Event->key() == Qt::Key_Control) {
        m_ctrlScanCode = int(code);
        return;
    }
    if (!(Event->modifiers() & Qt::ControlModifier) || (code != LeftShift && code != RightShift))
        return;
    const bool right = code == RightShift;
    if ((right && m_ctrlScanCode != int(RightCtrl)) || (!right && m_ctrlScanCode != int(LeftCtrl)))
        return;
    Settings::Notes.RTLMode = RTLModeAfterSwitch(right, KeyboardLanguage());
    QTextDocument *doc = FFrame.Document().Document();
    QTextOption option = doc->defaultTextOption();
    // Switching off returns to automatic direction, where each paragraph follows its own text, and
    // not to a forced left-to-right.
    option.setTextDirection(Settings::Notes.RTLMode ? Qt::RightToLeft : Qt::LayoutDirectionAuto);
    doc->setDefaultTextOption(option);
}

void TEditorEvents::keyAfter(QKeyEvent *Event)
{
    FOverwriteSelection = false;
    // Comes before the earlier hook, which may change the text and so shift the position noted
    // before the key.
    followEditedLink();
    if (m_outerAfter)
        m_outerAfter(Event);
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (!enter || FFrame.ActiveEditor()->isReadOnly())
        return;
    TRVDocument &doc = FFrame.Document();
    TRVEditor *editor = FFrame.ActiveEditor();
    // Done before the check box step, because continueCheckBoxList takes colour and style from the
    // caret.
    if (m_linkBeforeEnter) {
        m_linkBeforeEnter = false;
        QTextCursor cursor = editor->textCursor();
        cursor.setCharFormat(
            doc.CharFormat(GetLinkTextStyle(doc, false, styleNoOf(doc, cursor.charFormat()))));
        editor->setTextCursor(cursor);
    }
    if (FKeyHandled) {
        FKeyHandled = false;
        continueCheckBoxList();
    }
}

// Start, text and target of the link are kept for the comparison after the key. For a link on
// positions 10 to 14, a caret at 11 to 14 stands inside and one at 15 is found through the
// character before it. A caret at 10 does not count, unless a selection starts there.
void TEditorEvents::noteEditedLink()
{
    m_linkStart = -1;
    TRVDocument &doc = FFrame.Document();
    const QTextCursor cursor = FFrame.ActiveEditor()->textCursor();
    // The link under the selection's start, or the one the caret stands in or right after.
    TRVItem run;
    const int at = cursor.selectionStart();
    if (!(RunAtPosition(doc, at, run) && IsLinkItem(doc, run) &&
          (cursor.hasSelection() || at > run.Position)) &&
        !(at > 0 && RunAtPosition(doc, at - 1, run) && IsLinkItem(doc, run)))
        return;
    m_linkStart = run.Position;
    m_linkText = run.Text;
    m_linkTag = run.Tag;
}

void TEditorEvents::followEditedLink()
{
    // Taking the value and resetting it together makes sure a note serves one key only.
    const int start = std::exchange(m_linkStart, -1);
    if (start < 0)
        return;
    TRVDocument &doc = FFrame.Document();
    TRVItem run;
    // The run must still begin at the same place and carry the same target. If the link was
    // deleted or something else now stands there, nothing is touched.
    if (!RunAtPosition(doc, start, run) || !IsLinkItem(doc, run) || run.Tag != m_linkTag ||
        run.Position != start || run.Text == m_linkText)
        return;
    bool removed = false;
    const QString target = LinkTargetAfterEdit(m_linkTag, m_linkText, run.Text, removed);
    if (target == m_linkTag && !removed)
        return;
    QTextCursor cursor(doc.Document());
    cursor.setPosition(run.Position);
    cursor.setPosition(run.Position + run.Length, QTextCursor::KeepAnchor);
    QTextCharFormat old = cursor.charFormat();
    // The new target is set on a copy of the run's format, so its other properties survive the
    // change.
    old.setProperty(rvpTag, target);
    {
        TRVUndoGroup group(cursor);
        if (removed) {
            old.clearProperty(rvpTag);
            doc.SetRunStyle(run.Position, run.Position + run.Length, old,
                            GetLinkTextStyle(doc, false, run.StyleNo));
        } else
            doc.SetRunStyle(run.Position, run.Position + run.Length, old, run.StyleNo);
    }
}

// Ownership lies with the frame, the object's QObject parent; the caller must not delete it. Call
// it once per frame, as a second object would wrap the first one's hooks and handle each event
// again.
TEditorEvents &AttachEditorEvents(TRichEditFrame &Frame)
{
    return *new TEditorEvents(Frame);
}

// Gives nullptr for a frame to which no events object was attached.
TEditorEvents *EditorEventsOf(const TRichEditFrame &Frame)
{
    return Frame.findChild<TEditorEvents *>(QLatin1String(EventsName), Qt::FindDirectChildrenOnly);
}
