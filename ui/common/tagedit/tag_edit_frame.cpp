/*
 * Wraps a rich text editor in a frame that edits the text of a tag. LoadTagText resets the state
 * left by the previous text, turns the stored text into HTML and inserts it; SaveTagText goes back
 * by way of XHTML. Between the two, named actions, the context menu and an event filter on the
 * editor and its viewport drive the editing. Caret moves run updateActions, which refreshes the
 * current style that the style commands start from. Link commands find a run by position and
 * replace it whole, and pasted data is reduced to tag text before it goes in.
 */
#include "ui/common/tagedit/tag_edit_frame.h"

#include "ui/common/tagedit/tag_edit_logic.h"
#include "ui/common/tagedit/tag_edit_services.h"
#include "ui/common/tagedit/tag_edit_xhtml.h"

#include "ui/common/pop_list_form.h"
#include "ui/common/popup_hints.h"
#include "ui/richtext/dialogs/date_format_dialog.h"
#include "ui/richtext/dialogs/hyperlink_dialog.h"
#include "ui/richtext/document/html_import.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"
#include "ui/richtext/editor/format_logic.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/editor/rich_links.h"
#include "ui/richtext/editor/search_highlight.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/colors.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_shortcuts.h"
#include "items/modules/link_search.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextList>
#include <QVBoxLayout>

namespace {

// Action name, caption text, fixed key, entry of the user's shortcut table (0: none).
struct TTagActionDef
{
    // Key of the action in FActions and also its object name. The methods below look actions up by
    // this text, so a rename must reach them too.
    const char *Name;
    int TextNo;
    // An empty text means no fixed key; createActions then leaves the shortcut unset, and
    // LoadTagText may still give the action one.
    const char *Shortcut;
    int UserShortcut;
};

const TTagActionDef TagActionDefs[] = {
    {"Undo", 19300, "Ctrl+Z", 0},
    {"Redo", 19301, "Ctrl+Y", 0},
    {"Cut", 113, "Ctrl+X", 0},
    {"Copy", 114, "Ctrl+C", 0},
    {"Paste", 115, "Ctrl+V", 0},
    {"PastePlain", 444, "", 708},
    {"SelectAll", 19302, "Ctrl+A", 0},
    {"Bold", 450, "Ctrl+B", 0},
    {"Italic", 451, "Ctrl+I", 0},
    {"Underline", 452, "Ctrl+U", 0},
    {"Strike", 475, "", 0},
    {"FontColor", 455, "", 0},
    {"FontBgColor", 456, "", 0},
    {"Hyperlink", 426, "", 710},
    {"InsDateTime", 19309, "", 199},
    {"InsDateTimeDialog", 19310, "", 198},
    {"BulletsList", 466, "", 0},
    {"NumberingList", 465, "", 0},
    {"SaveAsResponse", 19942, "", 0},
    {"ManageCannedResponses", 19943, "", 0},
    {"FindNext", 509, "F3", 709},
};

// The plain twin's style number of a run, for text that leaves a link.
int styleNoOf(const QTextCharFormat &Format, const TRVDocument &Doc)
{
    // A format without the property, or with a number outside the table, counts as style 0, so
    // callers can index TextStyles with the result. With 5 styles, number 7 gives 0 and number 4
    // stays 4.
    const int no = Format.hasProperty(rvpStyleNo) ? Format.intProperty(rvpStyleNo) : 0;
    return no >= 0 && no < Doc.Style().TextStyles.size() ? no : 0;
}

// Puts Text in place of the selected link: a link to Target in the link's own style, or plain text
// in its plain twin when Target is empty. One undo step.
void replaceLinkRun(TRVDocument &Doc, QTextCursor &Selection, const QString &Text, const QString &Target)
{
    QTextCursor first(Doc.Document());
    // A cursor's charFormat describes the character before it, so one past the start reads the
    // first selected character: for a selection from 10 to 15, position 11. It must be read before
    // the text is removed, and the selection must not be empty.
    first.setPosition(Selection.selectionStart() + 1);
    const int style = styleNoOf(first.charFormat(), Doc);
    TRVUndoGroup group(Selection);
    Selection.removeSelectedText();
    if (Target.isEmpty())
        Doc.InsertText(Selection, Text, GetLinkTextStyle(Doc, false, style));
    else
        Doc.InsertText(Selection, Text, style, Target);
}

// Builds nine levels indented by 24, 72 and so on up to 408. Numbers take the font passed as
// Marker, bullets a fixed symbol font. The same input gives an equal list, which lets applyList
// find one made earlier.
TRVListInfo listStyle(bool Numbered, const TFontInfo &Marker)
{
    TRVListInfo info;
    for (int level = 0; level < 9; ++level) {
        TRVListLevel l;
        l.ListType = Numbered ? rvlstDecimal : rvlstBullet;
        l.LeftIndent = 48 * level + 24;
        if (Numbered) {
            l.FontName = Marker.FontName;
            l.FontSize = Marker.Size;
            l.FontColor = Marker.Color;
            l.FontStyle = Marker.Style;
        } else {
            l.FontName = QStringLiteral("Symbol");
            l.FontSize = 10;
        }
        info.Levels.append(l);
    }
    return info;
}

} // namespace

// One instance shared by all frames and created on first use. Its callbacks may be unset, so the
// frame tests each one before it calls it.
TTagEditServices &TagEditServices()
{
    static TTagEditServices services;
    return services;
}

TTagEditFrame::TTagEditFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TagEditFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RichViewEdit = new TRVEditor(this);
    layout->addWidget(RichViewEdit);
    // The policy first: once the proxy is set, the frame's policy would pass on to the editor and
    // leave it unreachable by click and Tab.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(RichViewEdit);

    // A child of the viewport, so it lies over the text area; transparent to the mouse, so a click
    // on the prompt still reaches the editor.
    FPromptLbl = new QLabel(RichViewEdit->viewport());
    FPromptLbl->setObjectName(QStringLiteral("PromptLbl"));
    FPromptLbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    FPromptLbl->hide();

    // The order matters: createMenu fetches actions by name, and AttachFrameSpelling needs the
    // menu to exist.
    createActions();
    createMenu();
    FSpelling = AttachFrameSpelling(RichViewEdit, EditPM, this);
    FLiveSpelling = FSpelling->LiveSpell().LiveSpelling();
    createDropZones();

    RichViewEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichViewEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { EditPM->popup(RichViewEdit->viewport()->mapToGlobal(At)); });
    connect(EditPM, &QMenu::aboutToShow, this, [this] { EditPMPopup(); });
    RichViewEdit->BeforeKey = [this](QKeyEvent *Event) { return keyBefore(Event); };
    RichViewEdit->AfterKey = [this](QKeyEvent *Event) { keyAfter(Event); };
    // The hook answers true even when PasteMimeData returns early, for example in a read-only
    // editor.
    RichViewEdit->PasteMimeData = [this](const QMimeData *Source) {
        PasteMimeData(Source);
        return true;
    };
    connect(RichViewEdit, &QTextEdit::cursorPositionChanged, this, [this] {
        caretMoved();
        updateActions();
    });
    connect(RichViewEdit, &QTextEdit::textChanged, this, [this] { paintPrompt(); });
    // Both objects are watched because keys and focus changes arrive at the editor, while mouse,
    // wheel and drag events arrive at its viewport.
    RichViewEdit->installEventFilter(this);
    RichViewEdit->viewport()->installEventFilter(this);
    // Without tracking, move events would come just while a button is held, and linkHover could
    // not show hints.
    RichViewEdit->viewport()->setMouseTracking(true);
}

TTagEditFrame::~TTagEditFrame()
{
    popListClosed();
}

// Gives null for an unknown name. The callers here use the result untested, so their names must
// match TagActionDefs exactly, including case.
QAction *TTagEditFrame::Action(const QString &Name) const
{
    return FActions.value(Name);
}

TRVDocument &TTagEditFrame::Document() const
{
    return RichViewEdit->RVDocument();
}

bool TTagEditFrame::Modified() const
{
    return RichViewEdit->Modified();
}

void TTagEditFrame::createActions()
{
    for (const TTagActionDef &def : TagActionDefs) {
        auto *action = new QAction(LangText(def.TextNo), this);
        action->setObjectName(QLatin1String(def.Name));
        SetTag(action, -def.TextNo);
        if (*def.Shortcut)
            action->setShortcut(QKeySequence(QLatin1String(def.Shortcut)));
        // The keys work while the focus is in this frame or one of its children, so two frames in
        // one window do not compete for Ctrl+B. Adding the action to the frame is what binds it.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        FActions.insert(QLatin1String(def.Name), action);
    }
    for (const char *name : {"Bold", "Italic", "Underline", "Strike", "BulletsList", "NumberingList"})
        Action(QLatin1String(name))->setCheckable(true);
    const auto on = [this](const char *Name, auto Handler) {
        connect(Action(QLatin1String(Name)), &QAction::triggered, this, Handler);
    };
    on("Undo", [this] { RichViewEdit->undo(); });
    on("Redo", [this] { RichViewEdit->redo(); });
    on("Cut", [this] { RichViewEdit->cut(); });
    on("Copy", [this] { RichViewEdit->copy(); });
    on("Paste", [this] { RichViewEdit->paste(); });
    on("PastePlain", [this] { PastePlainExecute(); });
    on("SelectAll", [this] { RichViewEdit->selectAll(); });
    on("Bold", [this] { ToggleStyle(fsBold, fcBold); });
    on("Italic", [this] { ToggleStyle(fsItalic, fcItalic); });
    on("Underline", [this] { ToggleStyle(fsUnderline, fcUnderline); });
    on("Strike", [this] { ToggleStyle(fsStrikeOut, fcStrike); });
    on("FontColor", [this] {
        QColor color = FTextColor;
        if (chooseColor(color))
            SetTextColor(color);
    });
    on("FontBgColor", [this] {
        // With no background chosen yet, the dialog starts at yellow, as an invalid colour would
        // give it nothing to show.
        QColor color = FBackColor.isValid() ? FBackColor : QColor(255, 255, 0);
        if (chooseColor(color))
            SetBackColor(color);
    });
    on("Hyperlink", [this] { HyperlinkExecute(); });
    on("InsDateTime", [this] { InsertDateTime(false); });
    on("InsDateTimeDialog", [this] { InsertDateTime(true); });
    on("BulletsList", [this] { BulletsListExecute(); });
    on("NumberingList", [this] { NumberingListExecute(); });
    on("SaveAsResponse", [this] { SaveAsResponseExecute(); });
    on("ManageCannedResponses", [this] {
        if (TagEditServices().EditCannedResponses)
            TagEditServices().EditCannedResponses(this, QString());
    });
    on("FindNext", [this] { FindNextExecute(); });
}

void TTagEditFrame::createMenu()
{
    EditPM = new QMenu(this);
    EditPM->setObjectName(QStringLiteral("EditPM"));
    EditPM->addSeparator();
    for (const char *name : {"Undo", "Redo"})
        EditPM->addAction(Action(QLatin1String(name)));
    EditPM->addSeparator();
    for (const char *name : {"Cut", "Copy", "Paste", "PastePlain", "SelectAll"})
        EditPM->addAction(Action(QLatin1String(name)));
    EditPM->addSeparator();
    for (const char *name : {"Bold", "Italic", "Underline", "Strike"})
        EditPM->addAction(Action(QLatin1String(name)));
    FontColorMI = EditPM->addMenu(LangText(455));
    FontColorMI->setObjectName(QStringLiteral("FontColorMI"));
    SetTag(FontColorMI->menuAction(), -455);
    // The colour menus are built anew at each opening, because the marked entry depends on the
    // colour at the caret.
    connect(FontColorMI, &QMenu::aboutToShow, this, [this] { BuildColorMenu(FontColorMI, false); });
    FontBackColorMI = EditPM->addMenu(LangText(456));
    FontBackColorMI->setObjectName(QStringLiteral("FontBackColorMI"));
    SetTag(FontBackColorMI->menuAction(), -456);
    connect(FontBackColorMI, &QMenu::aboutToShow, this, [this] { BuildColorMenu(FontBackColorMI, true); });
    EditPM->addSeparator();
    FollowLinkMI = EditPM->addAction(LangText(545), this, [this] { FollowLinkMIClick(); });
    FollowLinkMI->setObjectName(QStringLiteral("FollowLinkMI"));
    SetTag(FollowLinkMI, -545);
    EditPM->addAction(Action(QStringLiteral("Hyperlink")));
    RemoveLinkMI = EditPM->addAction(LangText(491), this, [this] { RemoveLinkMIClick(); });
    RemoveLinkMI->setObjectName(QStringLiteral("RemoveLinkMI"));
    SetTag(RemoveLinkMI, -491);
    EditPM->addAction(Action(QStringLiteral("InsDateTime")));
    EditPM->addAction(Action(QStringLiteral("InsDateTimeDialog")));
    EditPM->addSeparator();
    CannedRespSMI = EditPM->addMenu(LangText(19941));
    CannedRespSMI->setObjectName(QStringLiteral("CannedRespSMI"));
    SetTag(CannedRespSMI->menuAction(), -19941);
    CannedRespSMI->addSeparator();
    CannedRespSMI->addAction(Action(QStringLiteral("SaveAsResponse")));
    CannedRespSMI->addAction(Action(QStringLiteral("ManageCannedResponses")));
    connect(CannedRespSMI, &QMenu::aboutToShow, this, [this] { fillCannedResponses(); });
    // The spelling submenu goes here (AttachFrameSpelling appends it), then the list commands.
}

// --- loading and saving --------------------------------------------------------------------------

void TTagEditFrame::applyLines()
{
    const int textHeight = QFontMetrics(font()).height();
    const int topMargin = int(RichViewEdit->document()->documentMargin());
    // A frame tall enough for about two lines counts as multi-line even when MultiLine is off.
    // With a text height of 16 and a margin of 4 the limit is 2 * 20 + 2 = 42: height 43 wraps, 42
    // stays single-line.
    FMultiLineNow = MultiLine || height() > 2 * (textHeight + topMargin) + 2;
    RichViewEdit->setLineWrapMode(FMultiLineNow ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    RichViewEdit->setVerticalScrollBarPolicy(FMultiLineNow ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    RichViewEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on from a single-line editor and is typed as text in a multi-line one.
    RichViewEdit->setTabChangesFocus(!FMultiLineNow);
}

void TTagEditFrame::insertTagTextHtml(QTextCursor &Cursor, const QString &EditorHtml)
{
    InsertHTMLIntoEditor(Document(), Cursor, EditorHtml, true, false);
}

// Can be called again for another text; it clears what the last one left behind. It also makes the
// editor writable, so a caller that wants it read-only must set that afterwards.
void TTagEditFrame::LoadTagText(const QString &TagText)
{
    // The same pairs as the non-zero entries in TagActionDefs, so change both together.
    static const struct
    {
        const char *Name;
        int Entry;
    } userKeys[] = {{"InsDateTime", 199},
                    {"InsDateTimeDialog", 198},
                    {"FindNext", 709},
                    {"Hyperlink", 710},
                    {"PastePlain", 708}};
    for (const auto &k : userKeys) {
        // Code 0 means the user has set no key, and the action keeps the one it has, such as F3
        // for FindNext.
        const int code = LookupShortcut(k.Entry, true);
        if (code)
            Action(QLatin1String(k.Name))->setShortcut(ShortCutToKeySequence(code));
    }
    const QColor windowText = palette().color(QPalette::WindowText);
    FTextColor = windowText;
    FBackColor = palette().color(QPalette::Base);
    // Must run before the text is converted, since FMultiLineNow decides how TagTextToEditorHtml
    // is called.
    applyLines();

    TRVDocument &doc = Document();
    popListClosed();
    FPendingTag.clear();
    FHashPending = false;
    FHighlighted = false;
    // Lets SaveTagText give back exactly this text as long as nothing is modified.
    FLastSaved = TagText;
    // The style first: clearing gives the empty text its format, which is what a first character
    // typed into an editor loaded empty is written in.
    TFontInfo &style0 = doc.Style().TextStyles[0];
    style0.FontName = font().family();
    // A font set in pixels reports no point size; it is converted at 96 dots per inch, so 16
    // pixels give 12 points. The lower limit of 1 keeps the size positive.
    style0.Size =
        std::max(1, font().pointSize() > 0 ? font().pointSize() : qRound(font().pixelSize() * 0.75));
    style0.Style = 0;
    style0.Color = windowText;
    doc.Clear();
    doc.RefreshFormats();
    RichViewEdit->setReadOnly(false);
    if (!TagText.isEmpty()) {
        QTextCursor cursor(doc.Document());
        insertTagTextHtml(cursor, TagTextToEditorHtml(TagText, !FMultiLineNow));
        DisableMissingFileLinks(doc);
    }
    QTextCursor start(doc.Document());
    RichViewEdit->setTextCursor(start);
    // Comes after the insertion, so that the user cannot undo the loading itself and the editor
    // starts out unmodified.
    doc.ClearUndo();
    RichViewEdit->SetModified(false);
    applyHighlightWords();
    if (FLiveSpelling)
        FSpelling->RestartLiveSpelling();
    paintPrompt();
    updateActions();
}

// An unmodified text is returned as it was loaded or last saved, without a round trip through the
// editor that might change its markup. Otherwise the document becomes XHTML and then tag text,
// under the NoColors and PlainText settings.
QString TTagEditFrame::SaveTagText()
{
    if (!Modified())
        return FLastSaved;
    TRVDocument &doc = Document();
    if (!NoAutoLinks) {
        // The word at the caret may not have been looked at for a link yet, as the user can save
        // right after typing it. The cursor is a copy, so clearing its selection leaves the
        // visible one alone.
        QTextCursor cursor = RichViewEdit->textCursor();
        cursor.clearSelection();
        LinkifyWordAtCaret(doc, cursor, true, false);
    }
    FLastSaved = SavedXhtmlToTagText(DocumentToTagXhtml(doc), NoColors, PlainText);
    return FLastSaved;
}

// Loads the text into a temporary frame, turns links to Target into plain text and saves. The
// target is compared as a whole, ignoring case. Without a match it returns false and leaves
// TagText untouched.
bool StripLinkFromTagText(const QString &Target, QString &TagText)
{
    TTagEditFrame frame;
    // Both settings must come before the load and save: MultiLine keeps line breaks from being
    // flattened, and NoAutoLinks keeps SaveTagText from turning the freed text into a link again.
    frame.MultiLine = true;
    frame.NoAutoLinks = true;
    frame.LoadTagText(TagText);
    TRVDocument &doc = frame.Document();
    bool removed = false;
    // Back to front, so that the positions of the items still to do stay valid.
    const QList<TRVItem> items = doc.Items();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (!IsLinkItem(doc, *it) || it->Tag.compare(Target, Qt::CaseInsensitive) != 0)
            continue;
        QTextCursor cursor(doc.Document());
        cursor.setPosition(it->Position);
        cursor.setPosition(it->Position + it->Length, QTextCursor::KeepAnchor);
        replaceLinkRun(doc, cursor, it->Text, QString());
        removed = true;
    }
    if (removed)
        TagText = frame.SaveTagText();
    return removed;
}

// Twice the size of the saved text, so a size of 3 gives 6. A null frame or an empty document
// gives 0.
int EditorTextLength(TTagEditFrame *Frame)
{
    if (!Frame || Frame->Document().IsEmpty())
        return 0;
    return int(Frame->Document().SaveText().size() * 2);
}

// --- prompt and highlight words ------------------------------------------------------------------

void TTagEditFrame::SetPromptText(const QString &Text)
{
    FPromptText = Text;
    paintPrompt();
}

// The prompt needs three things: a prompt text, an empty document and an editor without focus.
// Whatever changes one of them must call this, as the text, focus and load handlers do.
void TTagEditFrame::paintPrompt()
{
    const bool show =
        !FPromptText.isEmpty() && !RichViewEdit->hasFocus() && RichViewEdit->document()->isEmpty();
    if (show) {
        FPromptLbl->setText(FPromptText);
        FPromptLbl->setFont(font());
        FPromptLbl->setStyleSheet(QStringLiteral("color: #999999; background: transparent"));
        const int margin = int(RichViewEdit->document()->documentMargin());
        // The document margin is where the first character would stand, so prompt and typed text
        // line up.
        FPromptLbl->move(margin, margin);
        FPromptLbl->adjustSize();
    }
    FPromptLbl->setVisible(show);
}

void TTagEditFrame::SetHighlightWords(const QString &Text)
{
    // Words are kept in upper case and empty parts dropped: "red||blue" is stored as RED and BLUE,
    // and GetHighlightWords gives "RED|BLUE". Nothing is marked here; applyHighlightWords does
    // that when a text is loaded.
    FHighlightWords.clear();
    for (const QString &word : Text.split(u'|'))
        if (!word.isEmpty())
            FHighlightWords.append(word.toUpper());
}

QString TTagEditFrame::GetHighlightWords() const
{
    return FHighlightWords.join(u'|');
}

// Gives the number of the style that StyleNo turns into under Code, adding one when no match
// exists, or StyleNo itself when nothing changes. The colours and font bits come from the frame's
// current choice, so set those first.
int TTagEditFrame::styleConversion(int StyleNo, int Code)
{
    TFontInfos &styles = Document().Style().TextStyles;
    // A copy, because the conversion changes it and the original must stay as it is for other text
    // in that style.
    TFontInfo style = styles.at(StyleNo);
    TFormatState state;
    state.CurFontStyle = FCurStyle;
    state.LastFontColor = FTextColor;
    state.LastBackColor = FBackColor;
    state.DarkTheme = UseDarkTheme();
    state.Highlight = palette().color(QPalette::Highlight);
    state.HighlightText = palette().color(QPalette::HighlightedText);
    state.WindowText = palette().color(QPalette::WindowText);
    if (!ConvertTextStyle(style, StyleNo, Code, state))
        return StyleNo;
    style.Unicode = true;
    return FindOrAddTextStyle(styles, style, StyleNo, Code);
}

void TTagEditFrame::applyHighlightWords()
{
    if (FHighlightWords.isEmpty())
        return;
    TRVDocument &doc = Document();
    QTextDocument *text = doc.Document();
    // Marking is not an edit by the user, so the flag is put back at the end; otherwise merely
    // loading a text would make it count as modified.
    const bool modified = Modified();
    int firstTop = -1;
    {
        QTextCursor group(text);
        TRVUndoGroup undo(group);
        // Qt's search ignores case unless told otherwise, so the upper-case words match any
        // spelling. Each search starts behind the previous hit, which ends the loop at the last
        // one.
        for (const QString &word : FHighlightWords)
            for (QTextCursor hit = text->find(word, 0); !hit.isNull(); hit = text->find(word, hit))
                doc.ConvertTextStyles(hit, [this](int No) { return styleConversion(No, fcSearchHighlight); });
    }
    for (const QString &word : FHighlightWords) {
        const QTextCursor first = text->find(word, 0);
        if (first.isNull())
            continue;
        FHighlighted = true;
        // cursorRect is relative to the viewport; adding the scroll position gives the place in
        // the document. A hit at 30 with the bar at 200 lies at 230. The smallest value over the
        // words is scrolled to.
        const int top = RichViewEdit->cursorRect(first).top() + RichViewEdit->verticalScrollBar()->value();
        if (firstTop < 0 || top < firstTop)
            firstTop = top;
    }
    if (firstTop >= 0)
        RichViewEdit->verticalScrollBar()->setValue(firstTop);
    RichViewEdit->SetModified(modified);
    RichViewEdit->viewport()->update();
}

// Runs when the editor gets the focus and does nothing unless a hit was marked. Selection, scroll
// position and modified flag are noted first and put back last, so the user sees just the colours
// go.
void TTagEditFrame::removeHighlight()
{
    if (!FHighlighted)
        return;
    FHighlighted = false;
    TRVDocument &doc = Document();
    const bool modified = Modified();
    int selStart = 0, selLength = 0;
    RVGetSelection(RichViewEdit->textCursor(), selStart, selLength);
    const int scroll = RichViewEdit->verticalScrollBar()->value();
    UnmarkSearchHits(doc);
    // Must follow the unmarking: a style made for the marks can go once no text uses it.
    doc.DeleteUnusedStyles(true, false);
    doc.RefreshFormats();
    QTextCursor cursor = RichViewEdit->textCursor();
    RVSetSelection(cursor, selStart, selLength);
    RichViewEdit->setTextCursor(cursor);
    RichViewEdit->verticalScrollBar()->setValue(scroll);
    RichViewEdit->SetModified(modified);
}

// --- style commands ------------------------------------------------------------------------------

bool TTagEditFrame::formattingAllowed() const
{
    // An editor whose whole text is caption 410 gets no formatting either; HyperlinkExecute
    // likewise drops that caption as a link text.
    return !PlainText && !RichViewEdit->isReadOnly() && RichViewEdit->toPlainText() != LangText(410);
}

// With a selection, its runs are converted in place; with a bare caret, just the format for the
// next typed text changes. The closing updateActions reads the style back, so buttons and
// FCurStyle match the caret again.
void TTagEditFrame::ApplyStyleCode(int Code)
{
    if (PlainText || RichViewEdit->isReadOnly())
        return;
    TRVDocument &doc = Document();
    QTextCursor cursor = RichViewEdit->textCursor();
    const auto convert = [&](int No) { return styleConversion(No, Code); };
    if (cursor.hasSelection()) {
        doc.ConvertTextStyles(cursor, convert);
    } else {
        // The caret alone: the text typed next takes the converted style.
        const QTextCharFormat old = cursor.charFormat();
        const int newNo = convert(styleNoOf(old, doc));
        QTextCharFormat f = doc.CharFormat(newNo);
        // If the new style is still a link style, the target is carried over; without it, text
        // typed inside a link would have the look of one but no target.
        if (doc.Style().TextStyles.at(newNo).Jump && old.hasProperty(rvpTag)) {
            f.setProperty(rvpTag, old.property(rvpTag));
            f.setAnchor(true);
            f.setAnchorHref(old.stringProperty(rvpTag));
        }
        RichViewEdit->setCurrentCharFormat(f);
    }
    RichViewEdit->viewport()->update();
    updateActions();
}

void TTagEditFrame::ToggleStyle(int Bit, int Code)
{
    if (PlainText)
        return;
    // FCurStyle holds the style at the caret as updateActions last read it. With italic on,
    // toggling bold gives bold and italic, and toggling again leaves italic. styleConversion hands
    // the same bits to each run of a selection.
    FCurStyle ^= Bit;
    ApplyStyleCode(Code);
}

void TTagEditFrame::SetTextColor(const QColor &Color)
{
    FTextColor = Color;
    ApplyStyleCode(fcFontColor);
}

void TTagEditFrame::SetBackColor(const QColor &Color)
{
    FBackColor = Color;
    ApplyStyleCode(fcBackColor);
}

// The colour lists: the default (window text, or no background), the palette and "More...", which
// opens the colour dialog with the colour at the caret.
QColor TTagEditFrame::CaretColor(bool Background) const
{
    TRVDocument &doc = Document();
    const TFontInfo &style =
        doc.Style().TextStyles.at(styleNoOf(RichViewEdit->textCursor().charFormat(), doc));
    return Background ? style.BackColor : style.Color;
}

void TTagEditFrame::BuildColorMenu(QMenu *Menu, bool Background)
{
    const QColor windowText = palette().color(QPalette::WindowText);
    const QColor current = CaretColor(Background);
    // Picks the entry to mark: no colour marks "none", a text colour equal to the window text
    // marks the default entry, and any other colour marks itself.
    const TColor currentColor = !current.isValid()                       ? clNone
                                : (!Background && current == windowText) ? clWindowText
                                                                         : FromQColor(current);
    BuildTextColorMenu(
        Menu,
        [this, Background, current, windowText](QAction *Item) {
            const TColor chosen = TColor(MenuItemTag(Item));
            // Stays invalid when clNone is chosen, and an invalid background colour is the form
            // for no background.
            QColor color;
            if (chosen == TColor(-1)) {
                // "More..." opens at the caret's colour, or at the window text colour if there is
                // none. Cancelling leaves the text unchanged.
                color = current.isValid() ? current : windowText;
                if (!chooseColor(color))
                    return;
            } else if (chosen == clWindowText) {
                color = windowText;
            } else if (chosen != clNone) {
                color = ToQColor(chosen);
            }
            if (Background)
                SetBackColor(color);
            else
                SetTextColor(color);
        },
        Background ? clNone : clWindowText, currentColor);
}

// A service, if set, takes the place of Qt's dialog. False means no choice was made; after a
// cancelled dialog Color keeps its value.
bool TTagEditFrame::chooseColor(QColor &Color)
{
    if (TagEditServices().ChooseColor)
        return TagEditServices().ChooseColor(this, Color);
    const QColor chosen = QColorDialog::getColor(Color, this);
    if (!chosen.isValid())
        return false;
    Color = chosen;
    return true;
}

void TTagEditFrame::updateActions()
{
    TRVDocument &doc = Document();
    const QTextCursor cursor = RichViewEdit->textCursor();
    const int no = styleNoOf(cursor.charFormat(), doc);
    const TFontInfo &style = doc.Style().TextStyles.at(no);
    // ToggleStyle flips bits in this value, so it has to follow the caret.
    FCurStyle = style.Style;
    const bool format = formattingAllowed();
    const bool writable = !RichViewEdit->isReadOnly();
    static const struct
    {
        const char *Name;
        int Bit;
    } bits[] = {{"Bold", fsBold}, {"Italic", fsItalic}, {"Underline", fsUnderline}, {"Strike", fsStrikeOut}};
    for (const auto &b : bits) {
        QAction *action = Action(QLatin1String(b.Name));
        action->setEnabled(format);
        action->setChecked(FCurStyle & b.Bit);
    }
    Action(QStringLiteral("FontColor"))->setEnabled(format);
    Action(QStringLiteral("FontBgColor"))->setEnabled(format);
    FontColorMI->menuAction()->setEnabled(format);
    FontBackColorMI->menuAction()->setEnabled(format);
    Action(QStringLiteral("Hyperlink"))->setEnabled(writable && !PlainText);
    Action(QStringLiteral("InsDateTime"))->setEnabled(writable && !PlainText);
    Action(QStringLiteral("InsDateTimeDialog"))->setEnabled(writable);
    const QTextList *list = cursor.currentList();
    const int listNo = list ? list->format().intProperty(rvpListNo) : -1;
    const auto &lists = doc.Style().ListStyles;
    // A list counts as numbered if it has at least one level and all its levels carry numbers. A
    // list with one bullet level among numbered ones therefore shows as bullets.
    bool numbered = false;
    if (listNo >= 0 && listNo < lists.size()) {
        numbered = !lists.at(listNo).Levels.isEmpty();
        for (const TRVListLevel &level : lists.at(listNo).Levels)
            numbered = numbered && level.HasNumbering();
    }
    Action(QStringLiteral("NumberingList"))->setChecked(list && numbered);
    Action(QStringLiteral("BulletsList"))->setChecked(list && !numbered);
    for (const char *name : {"NumberingList", "BulletsList"})
        Action(QLatin1String(name))->setEnabled(FMultiLineNow && writable && !PlainText);
    Action(QStringLiteral("Undo"))->setEnabled(writable && RichViewEdit->document()->isUndoAvailable());
    Action(QStringLiteral("Redo"))->setEnabled(writable && RichViewEdit->document()->isRedoAvailable());
    Action(QStringLiteral("Cut"))->setEnabled(writable && cursor.hasSelection());
    Action(QStringLiteral("Copy"))->setEnabled(cursor.hasSelection());
    Action(QStringLiteral("Paste"))->setEnabled(writable);
    Action(QStringLiteral("PastePlain"))->setEnabled(writable);
    Action(QStringLiteral("SelectAll"))->setEnabled(!RichViewEdit->document()->isEmpty());
    const bool responses = bool(TagEditServices().EditCannedResponses);
    Action(QStringLiteral("SaveAsResponse"))->setEnabled(responses);
    Action(QStringLiteral("ManageCannedResponses"))->setEnabled(responses);
}

void TTagEditFrame::applyList(bool Numbered)
{
    if (!FMultiLineNow || RichViewEdit->isReadOnly() || PlainText)
        return;
    TRVDocument &doc = Document();
    QTextCursor cursor = RichViewEdit->textCursor();
    const bool remove = Action(QLatin1String(Numbered ? "NumberingList" : "BulletsList"))->isChecked() &&
                        cursor.currentList();
    int listNo = -1;
    if (!remove) {
        const TRVListInfo info =
            listStyle(Numbered, doc.Style().TextStyles.at(styleNoOf(cursor.charFormat(), doc)));
        // An equal list style is reused, so repeated use of the command does not fill the table
        // with copies.
        listNo = doc.Style().ListStyles.FindSuchStyle(info);
        if (listNo < 0) {
            doc.Style().ListStyles.append(info);
            listNo = int(doc.Style().ListStyles.size()) - 1;
        }
    }
    const int from = cursor.selectionStart(), to = cursor.selectionEnd();
    TRVUndoGroup group(cursor);
    QTextCursor block(doc.Document());
    block.setPosition(from);
    while (true) {
        if (remove)
            doc.RemoveListMarker(block);
        else
            doc.SetListMarker(block, listNo, 0);
        // Goes on while the paragraph ends at or before the selection's end. For a selection from
        // 5 to 20, a paragraph at 0 with length 11 ends at 11 and the next one follows; if that
        // ends at 25, the loop stops after it. A failed move means the last paragraph was reached.
        if (block.block().position() + block.block().length() > to ||
            !block.movePosition(QTextCursor::NextBlock))
            break;
    }
    updateActions();
}

void TTagEditFrame::BulletsListExecute()
{
    applyList(false);
}

void TTagEditFrame::NumberingListExecute()
{
    applyList(true);
}

void TTagEditFrame::InsertDateTime(bool ShowDialog)
{
    if (RichViewEdit->isReadOnly())
        return;
    // Without a database service the picker gets null. An empty result inserts nothing.
    const QString text = PickDateTimeText(
        this, TagEditServices().Database ? TagEditServices().Database() : nullptr, ShowDialog);
    if (!text.isEmpty())
        RichViewEdit->textCursor().insertText(text);
}

// --- links ---------------------------------------------------------------------------------------

bool TTagEditFrame::linkAt(int Position, QString &Target) const
{
    // The end is exclusive: a link at 10 with length 5 covers 10 to 14, and 15 is outside.
    // linkRunAt differs and also accepts 15.
    TRVDocument &doc = Document();
    for (const TRVItem &item : doc.Items())
        if (Position >= item.Position && Position < item.Position + item.Length && IsLinkItem(doc, item)) {
            Target = LinkTarget(item);
            return true;
        }
    return false;
}

void TTagEditFrame::HyperlinkExecute()
{
    if (RichViewEdit->isReadOnly() || PlainText)
        return;
    TRVDocument &doc = Document();
    QTextCursor cursor = RichViewEdit->textCursor();
    QString target;
    // Widens the cursor to the whole link at the caret and fills in its target, so the dialog
    // edits an existing link instead of adding one inside it.
    SelectLinkAtCaret(doc, cursor, target);
    QString text = cursor.selectedText();
    // selectedText marks paragraph and line breaks with these characters. A selection over several
    // lines is not offered as a link text, so the dialog starts with an empty one.
    if (text.contains(QChar::ParagraphSeparator) || text.contains(QChar::LineSeparator) ||
        text == LangText(410))
        text.clear();
    if (!ShowHyperlinkDialog(this, text, target, SimpleMode))
        return;
    InsertItemLinks(doc, cursor, text, target);
    RichViewEdit->setTextCursor(cursor);
    // Set before the handler is called, so that the handler can read the new target.
    LastLinkURL = target;
    if (OnLinkInserted)
        OnLinkInserted(this);
}

void TTagEditFrame::RemoveLinkMIClick()
{
    TRVDocument &doc = Document();
    QTextCursor cursor = RichViewEdit->textCursor();
    QString target;
    if (SelectLinkAtCaret(doc, cursor, target))
        replaceLinkRun(doc, cursor, cursor.selectedText(), QString());
}

void TTagEditFrame::FollowLinkMIClick()
{
    // The second try serves a caret right behind the link: for a link from 10 to 14 and a caret at
    // 15, the first call finds nothing and 14 hits.
    const int caret = RichViewEdit->textCursor().position();
    if (!followLinkAt(caret))
        followLinkAt(caret - 1);
}

// Adds the scroll offsets to get document coordinates. The exact hit test gives -1 beside the
// text, where a nearest-character test would still name the end of the line.
int TTagEditFrame::characterAt(const QPoint &ViewportPoint) const
{
    const QPoint at = ViewportPoint + QPoint(RichViewEdit->horizontalScrollBar()->value(),
                                             RichViewEdit->verticalScrollBar()->value());
    return RichViewEdit->document()->documentLayout()->hitTest(at, Qt::ExactHit);
}

// Over a link: its hint below and right of the pointer, and the link cursor when a click would
// follow it. Elsewhere the hint goes.
void TTagEditFrame::linkHover(QMouseEvent *Event)
{
    const QPoint point = Event->position().toPoint();
    const int position = characterAt(point);
    QString target;
    if (position < 0 || !linkAt(position, target)) {
        HidePopupHint();
        RichViewEdit->viewport()->setCursor(Qt::IBeamCursor);
        return;
    }
    TDB *db = TagEditServices().Database ? TagEditServices().Database() : nullptr;
    const QString hint = LinkHintAt(RichViewEdit, Document(), db, point);
    if (!hint.isEmpty())
        ShowPopupHint(Event->globalPosition().toPoint() + QPoint(8, 8 + font().pointSize()), hint);
    // The same buttons of the keyboard count as in eventFilter's release handling; change both
    // together, or the pointer promises something the click does not do.
    const bool follows = SingleClickLinks || Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    RichViewEdit->viewport()->setCursor(follows ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

// The result tells whether a link was there, not whether it opened, so callers treat the click as
// used in both cases.
bool TTagEditFrame::followLinkAt(int Position)
{
    QString target;
    if (!linkAt(Position, target))
        return false;
    try {
        OpenLinkTarget(target, QString(), true);
    } catch (const Exception &e) {
        // The user chose to drop a link whose file is gone.
        if (e.message() == QLatin1String("remove") && !RichViewEdit->isReadOnly()) {
            // The run is looked up again to cover neighbouring items of the same link; a link that
            // is half bold is dropped as a whole.
            const TLinkRun run = linkRunAt(Position);
            QTextCursor cursor(Document().Document());
            cursor.setPosition(run.Start);
            cursor.setPosition(run.End, QTextCursor::KeepAnchor);
            replaceLinkRun(Document(), cursor, run.Text, QString());
        }
    }
    return true;
}

// Replaces the text of the link at the caret and lets a target that mirrored the old text change
// with it. Does nothing when the caret is not at a link.
void TTagEditFrame::SetLinkTextAtCaret(const QString &NewText)
{
    TRVDocument &doc = Document();
    QTextCursor cursor = RichViewEdit->textCursor();
    QString target;
    if (SelectLinkAtCaret(doc, cursor, target))
        replaceLinkRun(doc, cursor, NewText, FollowedLinkTarget(cursor.selectedText(), target, NewText));
}

// Typing inside a link changed its text: a target that followed the old text follows the new one.
void TTagEditFrame::followLinkText(const TLinkRun &Before)
{
    // Before is the run as it was ahead of the edit; a negative Start means the caret was at no
    // link. The comparison below also stops unless the same link, by start and target, now has
    // another text.
    if (Before.Start < 0)
        return;
    const TLinkRun now = linkRunAt(Before.Start);
    if (now.Start != Before.Start || now.Target != Before.Target || now.Text == Before.Text)
        return;
    const QString target = FollowedLinkTarget(Before.Text, Before.Target, now.Text);
    if (target == now.Target)
        return;
    TRVDocument &doc = Document();
    QTextCursor run(doc.Document());
    run.setPosition(now.Start);
    run.setPosition(now.End, QTextCursor::KeepAnchor);
    // Replacing the run removes and reinserts its text, which moves the caret. The text itself is
    // the same, so the old position is still right afterwards.
    const int caret = RichViewEdit->textCursor().position();
    replaceLinkRun(doc, run, now.Text, target);
    QTextCursor back = RichViewEdit->textCursor();
    back.setPosition(caret);
    RichViewEdit->setTextCursor(back);
}

TTagEditFrame::TLinkRun TTagEditFrame::linkRunAt(int Position) const
{
    TLinkRun run;
    TRVDocument &doc = Document();
    const QList<TRVItem> items = doc.Items();
    for (int i = 0; i < items.size(); ++i) {
        const TRVItem &item = items.at(i);
        // Both ends are included, so a caret just behind the last character still belongs to the
        // link while it is being typed. Where two links touch, the first one wins.
        if (!IsLinkItem(doc, item) || Position < item.Position || Position > item.Position + item.Length)
            continue;
        // Neighbouring runs of one link (other styles, same target) are one link.
        int first = i, last = i;
        // Widens the run both ways but not across a paragraph start. Items "ab" at 10 and "cd" at
        // 12 with the same target give start 10, end 14 and text "abcd".
        while (first > 0 && !items.at(first).NewPara && IsLinkItem(doc, items.at(first - 1)) &&
               items.at(first - 1).Tag == item.Tag)
            --first;
        while (last + 1 < items.size() && !items.at(last + 1).NewPara &&
               IsLinkItem(doc, items.at(last + 1)) && items.at(last + 1).Tag == item.Tag)
            ++last;
        run.Start = items.at(first).Position;
        run.End = items.at(last).Position + items.at(last).Length;
        for (int k = first; k <= last; ++k)
            run.Text += items.at(k).Text;
        // The raw tag, not the LinkTarget that linkAt gives; followLinkText compares and rewrites
        // this form.
        run.Target = item.Tag;
        return run;
    }
    return run;
}

// --- pasting -------------------------------------------------------------------------------------

void TTagEditFrame::PasteMimeData(const QMimeData *Source)
{
    // Takes the best form on offer: the program's own link format, then HTML if no RTF is present,
    // then RTF, then plain text. All but the first are turned into tag text before they reach the
    // document.
    if (!Source || RichViewEdit->isReadOnly())
        return;
    TRVDocument &doc = Document();
    QTextCursor cursor = RichViewEdit->textCursor();
    const QString linkType = ClipboardFormatMimeType(QStringLiteral("QRVL Link"));
    if (Source->hasFormat(linkType)) {
        // If the link data cannot be used, the other formats are tried below.
        if (InsertItemLinksFromStream(doc, cursor, Source->data(linkType))) {
            RichViewEdit->setTextCursor(cursor);
            return;
        }
    }
    bool rich = false;
    for (const QString &format : RTFClipboardFormats())
        rich = rich || Source->hasFormat(format);
    QString html;
    if (Source->hasHtml() && !rich) {
        html = PastedHtmlToTagText(HTMLFragmentFromClipboardData(Source->html().toUtf8()), NoColors);
    } else {
        // RTF and plain text are first laid out in a scratch document and exported from there, so
        // they pass through the same XHTML conversion as a saved text and the open document is not
        // touched yet.
        TRVDocument scratch(doc.Style());
        QTextCursor at(scratch.Document());
        QByteArray rtf;
        for (const QString &format : RTFClipboardFormats())
            if (rtf.isEmpty() && Source->hasFormat(format))
                rtf = Source->data(format);
        if (!rtf.isEmpty()) {
            InsertRTFFromStream(scratch, at, rtf);
        } else {
            QString text = Source->text();
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            // CR LF has become LF by now, so "a", CR LF, "b" gives two lines with one paragraph
            // break between them.
            const QStringList lines = text.split(u'\n');
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    scratch.InsertParagraph(at, 0);
                scratch.InsertText(at, lines.at(i), 0);
            }
        }
        html = XhtmlToPastedTagText(DocumentToTagXhtml(scratch), NoColors);
    }
    if (!FMultiLineNow)
        html = BreaksToBlanks(html);
    if (NoAutoLinks)
        html = RemoveLinkTags(html);
    insertTagTextHtml(cursor, TagHtmlToEditorHtml(html));
    RichViewEdit->setTextCursor(cursor);
    // Tags are looked for in the plain text of the clipboard, not in the converted markup.
    ReportTypedTags(Source->text());
    DisableMissingFileLinks(doc);
}

void TTagEditFrame::PastePlainExecute()
{
    if (RichViewEdit->isReadOnly())
        return;
    QString text = QApplication::clipboard()->text();
    if (!FMultiLineNow) {
        // The pair is replaced first, so one line break becomes one blank and not two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
    }
    RichViewEdit->textCursor().insertText(text);
    ReportTypedTags(text);
}

void TTagEditFrame::ReportTypedTags(const QString &Text)
{
    // Without a handler the scan is skipped, as its results would go nowhere.
    if (!OnTagSelected)
        return;
    ScanTypedTags(Text, Settings::Tags.DontDetect, [this](const QString &Tag) { OnTagSelected(this, Tag); });
}

// --- events --------------------------------------------------------------------------------------

void TTagEditFrame::focusInEvent(QFocusEvent *Event)
{
    QWidget::focusInEvent(Event);
    if (RichViewEdit->focusPolicy() != Qt::NoFocus)
        RichViewEdit->setFocus();
}

// Returning true keeps an event from the watched object, false lets it through. Focus changes are
// always let through, so the editor still does its own handling.
bool TTagEditFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == RichViewEdit) {
        switch (Event->type()) {
        case QEvent::KeyPress:
            return editorKeyPress(static_cast<QKeyEvent *>(Event));
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(Event);
            if (key->key() == Qt::Key_Delete)
                FNoCapitalize = true;
            if (key->key() == Qt::Key_Shift && !FMultiLineNow)
                RichViewEdit->setTabChangesFocus(true);
            break;
        }
        case QEvent::FocusIn:
            removeHighlight();
            paintPrompt();
            break;
        case QEvent::FocusOut: {
            // If the focus goes while Shift is held, its release arrives elsewhere; Tab handling
            // is therefore restored here as well.
            if (!FMultiLineNow)
                RichViewEdit->setTabChangesFocus(true);
            if (FPopList)
                FPopList->ProcessKey(Qt::Key_Tab);
            QTextCursor cursor = RichViewEdit->textCursor();
            // The selection is kept when a menu opens or the window is deactivated, so that Cut or
            // Copy from the context menu still has something to work on.
            if (cursor.hasSelection() &&
                static_cast<QFocusEvent *>(Event)->reason() != Qt::PopupFocusReason &&
                static_cast<QFocusEvent *>(Event)->reason() != Qt::ActiveWindowFocusReason) {
                cursor.clearSelection();
                RichViewEdit->setTextCursor(cursor);
            }
            paintPrompt();
            break;
        }
        default:
            break;
        }
        return false;
    }
    if (Watched == RichViewEdit->viewport()) {
        if (dragEvent(Event))
            return true;
        if (Event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            const bool follow =
                mouse->button() == Qt::MiddleButton ||
                (mouse->button() == Qt::LeftButton &&
                 (SingleClickLinks || mouse->modifiers() & (Qt::AltModifier | Qt::ControlModifier)));
            // The character under the pointer itself, not the nearest caret place.
            const int position = characterAt(mouse->position().toPoint());
            // A release that ends a selection must not open the link under it.
            if (follow && position >= 0 && !RichViewEdit->textCursor().hasSelection() &&
                followLinkAt(position))
                return true;
        }
        if (Event->type() == QEvent::MouseMove)
            linkHover(static_cast<QMouseEvent *>(Event));
        // While the list is open, the wheel scrolls the list and not the text behind it.
        if (Event->type() == QEvent::Wheel && FPopList && FPopList->isVisible()) {
            QApplication::sendEvent(FPopList->ListLB()->viewport(), Event);
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// The redeclared editor's key-down: the owner's handler first, then what the frame itself does
// before the editor sees the key.
bool TTagEditFrame::editorKeyPress(QKeyEvent *Event)
{
    if (OnEditorKeyDown) {
        int key = Event->key();
        OnEditorKeyDown(RichViewEdit, key, Event->modifiers());
        // An owner that has dealt with the key sets it to 0, and the key stops here.
        if (key == 0) {
            Event->accept();
            return true;
        }
    }
    if (Event->key() == Qt::Key_Shift)
        RichViewEdit->setTabChangesFocus(false);
    if (Event->key() == Qt::Key_Backtab ||
        (Event->key() == Qt::Key_Tab && Event->modifiers() & Qt::ShiftModifier)) {
        // Shift+Tab leaves the editor backwards, also in a multi-line editor that takes tabs.
        QWidget *previous = RichViewEdit->previousInFocusChain();
        // Walks back past widgets that are hidden, disabled or closed to Tab, and past this frame,
        // whose focus would come straight back to the editor. The chain is a ring, so reaching the
        // editor again means there is no target and the focus stays.
        while (previous && previous != RichViewEdit &&
               (!(previous->focusPolicy() & Qt::TabFocus) || !previous->isVisibleTo(window()) ||
                !previous->isEnabled() || previous == this))
            previous = previous->previousInFocusChain();
        if (previous && previous != RichViewEdit)
            previous->setFocus(Qt::BacktabFocusReason);
        Event->accept();
        return true;
    }
    if (!FMultiLineNow && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
        !(FPopList && FPopList->State().Shown())) {
        // A single-line editor does not take Enter; the dialog's default button does.
        Event->ignore();
        return true;
    }
    return false;
}
