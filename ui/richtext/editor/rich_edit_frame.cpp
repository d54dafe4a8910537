/*
 * Builds the frame around the page editor and keeps its commands in step with the page on show.
 * The constructor creates the widgets, then the table of actions, and then lets the attached parts
 * hook their commands into both. An action starts without behaviour; SetActionHandler gives it an
 * execute and an update function, and UpdateActions derives from these whether it is visible and
 * enabled. UpdateControlState then lays the read-only rules over that result. The text editor
 * itself offers its keys, copying and pasting to callbacks before falling back on what QTextEdit
 * does.
 */
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/widgets/menu_shortcuts.h"

#include "ui/richtext/editor/item_pop_list.h"
#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/editor/text_items.h"

#include "ui/common/pop_list_form.h"
#include "ui/richtext/editor/editor_logic.h"
#include "ui/richtext/editor/format_commands.h"
#include "ui/richtext/editor/date_format_commands.h"
#include "ui/richtext/editor/page_copy.h"
#include "ui/richtext/editor/emoji_palette.h"
#include "ui/richtext/editor/symbol_commands.h"
#include "ui/richtext/editor/table_commands.h"
#include "ui/richtext/editor/table_props_command.h"
#include "ui/richtext/editor/tab_lines.h"
#include "ui/richtext/editor/table_list_commands.h"
#include "ui/richtext/editor/toolbar_layout.h"
#include "ui/richtext/editor/toolbar_picker.h"
#include "ui/richtext/editor/edit_menu.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/editor/link_commands.h"
#include "ui/richtext/editor/drop_files.h"
#include "ui/richtext/editor/editor_events.h"
#include "ui/richtext/editor/line_gutter.h"
#include "ui/richtext/editor/edit_commands.h"
#include "ui/richtext/editor/picture_commands.h"
#include "ui/richtext/editor/style_gallery.h"
#include "ui/richtext/editor/search_highlight.h"

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/pdf_previews.h"

#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/teardown.h"
#include "db/db_events.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSlider>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

// One set of hooks shared by all frames. The attachment strip's hook is read while a frame is
// being built, so it has to be installed before the first frame is created.
TEditorFrameServices &EditorFrameServices()
{
    static TEditorFrameServices services;
    return services;
}

// --- the page editor -----------------------------------------------------------------------------

TRVEditor::TRVEditor(QWidget *Parent)
    : QTextEdit(Parent), m_doc(std::make_unique<TRVDocument>(TRVStyle::NoteEditorStyle()))
{
    // QTextEdit does not take ownership of a document set this way; m_doc goes on owning it.
    setDocument(m_doc->Document());
    RegisterCheckBoxHandler(m_doc->Document());
    setObjectName(QStringLiteral("RichViewEdit"));
}

TRVEditor::~TRVEditor() = default;

bool TRVEditor::Modified() const
{
    return m_doc->Document()->isModified();
}

void TRVEditor::SetModified(bool Value)
{
    m_doc->Document()->setModified(Value);
}

void TRVEditor::keyPressEvent(QKeyEvent *Event)
{
    // A key the callback uses up ends here: neither the editor nor AfterKey sees it.
    if (BeforeKey && BeforeKey(Event)) {
        Event->accept();
        return;
    }
    // Enter on an empty paragraph outside a list: the plain editor would only drop the paragraph's
    // format (our style numbers with it) and insert nothing. Here it starts a new paragraph.
    QTextCursor cursor = textCursor();
    if (!isReadOnly() && Event->matches(QKeySequence::InsertParagraphSeparator) && !cursor.hasSelection() &&
        cursor.block().text().isEmpty() && !cursor.currentList()) {
        // Passing the current formats on gives the new paragraph the same style as the empty one
        // it follows.
        cursor.insertBlock(cursor.blockFormat(), cursor.charFormat());
        // textCursor() returned a copy, so the visible caret moves only when the copy is set back.
        setTextCursor(cursor);
        ensureCursorVisible();
        Event->accept();
        if (AfterKey)
            AfterKey(Event);
        return;
    }
    QTextEdit::keyPressEvent(Event);
    if (AfterKey)
        AfterKey(Event);
}

QMimeData *TRVEditor::createMimeDataFromSelection() const
{
    // The caller takes ownership of the returned object, so MakeMimeData has to create a new one
    // for each call.
    return MakeMimeData ? MakeMimeData() : QTextEdit::createMimeDataFromSelection();
}

bool TRVEditor::canInsertFromMimeData(const QMimeData *Source) const
{
    // With a paste callback installed, any offered format counts as pasteable, including ones
    // QTextEdit itself would refuse. This also decides whether the Paste action is enabled, since
    // that asks canPaste().
    if (PasteMimeData)
        return !Source->formats().isEmpty();
    return QTextEdit::canInsertFromMimeData(Source);
}

void TRVEditor::insertFromMimeData(const QMimeData *Source)
{
    if (PasteMimeData) {
        // The callback changes the document by its own means, so scrolling to the caret is done
        // here afterwards.
        PasteMimeData(Source);
        ensureCursorVisible();
    } else
        QTextEdit::insertFromMimeData(Source);
}

// --- composition ---------------------------------------------------------------------------------

namespace {

// The frame's actions: name, caption text, fixed shortcut, entry of the user's shortcut table
// (0: none). Captions without a text of their own are left to the parts that bring the command.
struct TActionDef
{
    const char *Name;
    // Stored negated as the action's tag, from which the caption is set on translation.
    int TextNo;
    const char *Shortcut;
    int UserShortcut;
};

// The name is both the key in m_actions and the action's object name, so it must be unique. The
// toolbar and the edit menu look their actions up by it; a name they use has to stand in this
// table, or the lookup gives null.
const TActionDef ActionDefs[] = {
    {"Undo", 19300, "Ctrl+Z", 0},
    {"Redo", 19301, "Ctrl+Y", 0},
    {"Cut", 113, "Ctrl+X", 0},
    {"Copy", 114, "Ctrl+C", 0},
    {"Paste", 115, "Ctrl+V", 0},
    {"PastePlain", 444, "", 708},
    {"SelectAll", 19302, "Ctrl+A", 0},
    {"CopyFormat", 19303, "", 0},
    {"CopyLink", 499, "", 0},
    {"ChangeCase", 19304, "Shift+F3", 0},
    {"ClearFormat", 19305, "", 0},
    {"Find", 513, "Ctrl+F", 0},
    {"FindNext", 509, "F3", 709},
    {"Replace", 19306, "", 0},
    {"InsImage", 19307, "", 0},
    {"ImageSave", 19308, "", 0},
    {"InsHyperlink", 572, "", 710},
    {"InsDateTime", 19309, "", 199},
    {"InsDateTimeDialog", 19310, "", 198},
    {"InsSymbol", 19311, "", 0},
    {"InsHorLine", 19312, "", 0},
    {"InsAnchor", 19313, "", 0},
    {"TableInsert", 145, "", 0},
    {"TableAlignTop", 146, "", 0},
    {"TableAlignCenter", 147, "", 0},
    {"TableAlignBottom", 148, "", 0},
    {"TableInsRow", 561, "", 0},
    {"TableInsCol", 563, "", 0},
    {"TableInsRowBelow", 562, "", 0},
    {"TableInsColRight", 564, "", 0},
    {"TableDelRow", 151, "", 0},
    {"TableDelCol", 152, "", 0},
    {"TableSplitCells", 153, "", 0},
    {"TableMergeCells", 154, "", 0},
    {"TableSort", 3776, "", 0},
    {"Bold", 450, "Ctrl+B", 0},
    {"Italic", 451, "Ctrl+I", 0},
    {"Underline", 452, "Ctrl+U", 0},
    {"Strike", 475, "Alt+X", 0},
    {"FontSizeUp", 19390, "Ctrl+Shift+.", 0},
    {"FontSizeDown", 19391, "Ctrl+Shift+,", 0},
    {"ChBoxes", 19314, "", 0},
    {"CreateEvent", 2220, "", 0},
    {"CreateToDo", 2221, "", 0},
    {"LineNumbers", 19315, "", 510},
    {"ConvertToNote", 19316, "", 0},
    {"Ruler", 19317, "", 0},
};

// The toolbar's items in order (the font and style combos stand before the first and before Undo).
const char *const ToolbarActions[] = {
    "Paste",      "Bold",         "Italic",       "Underline", "Strike",
    "FontSizeUp", "FontSizeDown", "ClearFormat",  "ChBoxes",   "Undo",
    "Redo",       "InsImage",     "InsHyperlink", "InsAnchor", "InsDateTimeDialog",
    "InsSymbol",  "InsHorLine",
};

const char *const FontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                 "20", "22", "24", "26", "28", "36", "48", "72"};

void paintAddButton(TQRVLCustomTabControl *Strip, QPainter &Canvas, int Row, const QRect &Rect, bool &Handled)
{
    // Tells the strip that the button has been drawn, whichever of the two ways below is taken.
    Handled = true;
    if (EditorFrameServices().PaintAddButton) {
        EditorFrameServices().PaintAddButton(Strip, Canvas, Row, Rect);
        return;
    }
    const QPoint c = Rect.center();
    // Half the length of the plus sign: a quarter of the shorter side, but at least 3 pixels. A 20
    // by 16 button gets arms of 4; an 8 by 8 one would get 2 and is raised to 3.
    const int arm = std::max(3, std::min(Rect.width(), Rect.height()) / 4);
    Canvas.setPen(QPen(Strip->palette().color(QPalette::WindowText), 1.5));
    Canvas.drawLine(c.x() - arm, c.y(), c.x() + arm, c.y());
    Canvas.drawLine(c.x(), c.y() - arm, c.x(), c.y() + arm);
}

// The stored code names a desktop key, not a Qt key: F3 (0x72) is not the letter R.
QKeySequence userShortcut(int entry)
{
    // Entry 0 means the command has no place in the user's table, and an empty sequence then tells
    // the caller to keep the fixed shortcut.
    const int code = entry ? LookupShortcut(entry, true) : 0;
    return code == 0 ? QKeySequence() : ShortCutToKeySequence(code);
}

} // namespace

// The order matters. Widgets come before actions, because the action handlers hold the editor and
// the actions are placed on the toolbar and menu; actions come before the attached parts, because
// a handler can only be set for an action already in the table.
TRichEditFrame::TRichEditFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("RichEditFrame"));
    createComponents();
    createActions();
    createTabMenu();
    AttachLinkCommands(*this);
    AttachEditCommands(*this);
    AttachPictureCommands(*this);
    AttachDropFiles(*this);
    AttachTextItemCommands(*this);
    m_linkPopList = std::make_unique<TLinkPopList>(*this);
    // Keys are offered in a fixed order: the link list, then another list that is showing, then
    // automatic links. The lists come before the read-only check, so they can still be worked by
    // keyboard on a locked page, while automatic linking, which edits the text, comes after it.
    m_editor->BeforeKey = [this](QKeyEvent *Event) {
        if (m_linkPopList->KeyBefore(Event))
            return true;
        // Another list of this editor (the anchor's linking items) takes its keys too.
        if (ShownPopList && ShownPopList != m_linkPopList->PopList() && ShownPopList->isVisible() &&
            ShownPopList->ProcessKey(Event->key()))
            return true;
        if (m_editor->isReadOnly())
            return false;
        QTextCursor cursor = m_editor->textCursor();
        const bool used = AutoLinkKey(Document(), cursor, Event);
        // Also when unused: the typing style may have left a link.
        m_editor->setTextCursor(cursor);
        return used;
    };
    m_editor->AfterKey = [this](QKeyEvent *Event) { m_linkPopList->KeyAfter(Event); };
    AttachFormatCommands(*this);
    AttachTableCommands(*this);
    AttachTablePropsCommand(*this);
    AttachTabLinesSetting(*this);
    AttachDateInsertCommands(*this);
    AttachSymbolCommands(*this);
    AttachEmojiPalette(*this);
    AttachPageCopyCommands(*this);
    AttachListCommands(*this);
    AttachStyleGallery(*this);
    AttachSearchHighlight(*this, AttachFrameSpelling(m_editor, EditPM, this));
    AttachEditorEvents(*this);
    AttachLineGutter(*this);
    AttachPdfPreviews(*this, AttachPageView(*this));
    AttachToolbarLayout(*this); // last: it lays out what the others put on the toolbar
    AttachToolbarPicker(*this);
    ArrangeEditMenu(*this);
    // The list of open frames goes with the database: the next load after a close registers the
    // engine alert with the database then open.
    static const char afterCloseKey = 0;
    // The address of the static variable serves as the registration key, so every frame registers
    // under the same one.
    TDBEvents::RegisterEvent(dbeAfterClose, &afterCloseKey, &TRichEditFrame::ClearOpenEditorFrames);
    // The actions and tab menu items carry only text numbers until this call gives them their
    // captions. The state update after it sets the first enabled and read-only states.
    Relocalize();
    UpdateControlState();
}

TRichEditFrame::~TRichEditFrame()
{
    // The editor is a child widget and lives until the base class destructor, while both callbacks
    // use m_linkPopList. They are cleared first so that no key can reach the list once it is gone.
    m_editor->BeforeKey = nullptr;
    m_editor->AfterKey = nullptr;
    m_linkPopList.reset();
    ReleaseNote();
    if (TPageView *view = PageViewOf(*this))
        view->ReleaseEditor();
    // The zoom panel may stand in the main window's status bar, which outlives this frame.
    DetachFromChildren(this, {ScalePnl});
}

// The order of the addWidget calls is the order on screen, from top to bottom: page tabs, toolbar,
// attachment strip, ruler, page and zoom panel.
void TRichEditFrame::createComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TabsTC = new TRichEditTabs(this, this);
    TabsTC->setObjectName(QStringLiteral("TabsTC"));
    TabsTC->SetNewLook(true);
    TabsTC->NoLeftSideTabsLine = true;
    TabsTC->NoTabEdgeLine = true;
    TabsTC->HighlightSelectedTab = true;
    // The setting may hold zero or less; the strip still gets one line.
    TabsTC->SetMaxLines(std::max(1, Settings::MainForm.NotesLeafMaxTabLines));
    // The strip's last argument is left untouched, so TabsTCChanging has no means of refusing the
    // change through it.
    TabsTC->OnChanging = [this](TQRVLCustomTabControl *, int, bool &) { TabsTCChanging(); };
    TabsTC->OnChange = [this](TQRVLCustomTabControl *) { TabsTCChange(); };
    TabsTC->OnTabEditDone = [this](TQRVLCustomTabControl *) { TabEditDone(); };
    TabsTC->OnAddButtonClick = [this](TQRVLCustomTabControl *) { TabAddMIClick(); };
    TabsTC->OnTabOrderChange = [this](TQRVLCustomTabControl *, int o, int n) { TabsTCTabOrderChange(o, n); };
    TabsTC->setMinimumHeight(26);
    layout->addWidget(TabsTC);

    TBXToolbar1 = new QToolBar(this);
    TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
    TBXToolbar1->setIconSize(QSize(16, 16));
    TBXToolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(TBXToolbar1);

    // This panel and the one with the style list are only built here. They join the toolbar in
    // createActions, because the style list is placed relative to the Undo action.
    TBXToolbar2 = new QWidget(TBXToolbar1);
    TBXToolbar2->setObjectName(QStringLiteral("TBXToolbar2"));
    auto *fontRow = new QHBoxLayout(TBXToolbar2);
    fontRow->setContentsMargins(2, 0, 2, 0);
    FontsCB = new QComboBox(TBXToolbar2);
    FontsCB->setObjectName(QStringLiteral("FontsCB"));
    FontsCB->setEditable(true);
    FontsCB->setMinimumContentsLength(12);
    FontSizeCB = new QComboBox(TBXToolbar2);
    FontSizeCB->setObjectName(QStringLiteral("FontSizeCB"));
    FontSizeCB->setEditable(true);
    for (const char *size : FontSizes)
        FontSizeCB->addItem(QLatin1String(size));
    FontSizeCB->setMinimumContentsLength(3);
    fontRow->addWidget(FontsCB);
    fontRow->addWidget(FontSizeCB);

    TBXToolbar3 = new QWidget(TBXToolbar1);
    TBXToolbar3->setObjectName(QStringLiteral("TBXToolbar3"));
    auto *styleRow = new QHBoxLayout(TBXToolbar3);
    styleRow->setContentsMargins(2, 0, 2, 0);
    StyleCB = new QComboBox(TBXToolbar3);
    StyleCB->setObjectName(QStringLiteral("StyleCB"));
    StyleCB->setMinimumContentsLength(10);
    styleRow->addWidget(StyleCB);

    if (EditorFrameServices().CreateAttachmentStrip)
        m_strip = EditorFrameServices().CreateAttachmentStrip(this);
    // Without the service a plain hidden widget stands in, so AttachmFilesFrame1 is never null,
    // whereas m_strip can be and is checked before use.
    AttachmFilesFrame1 = m_strip ? m_strip->Widget() : new QWidget(this);
    AttachmFilesFrame1->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    if (!m_strip)
        AttachmFilesFrame1->hide(); // an empty strip takes no room
    layout->addWidget(AttachmFilesFrame1);

    RulerH = new QWidget(this);
    RulerH->setObjectName(QStringLiteral("RulerH"));
    RulerH->hide();
    layout->addWidget(RulerH);

    RVPanel = new QWidget(this);
    RVPanel->setObjectName(QStringLiteral("RVPanel"));
    auto *panel = new QHBoxLayout(RVPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    RulerV = new QWidget(RVPanel);
    RulerV->setObjectName(QStringLiteral("RulerV"));
    RulerV->hide();
    RVLinesPB = new QWidget(RVPanel);
    RVLinesPB->setObjectName(QStringLiteral("RVLinesPB"));
    RVLinesPB->hide();
    SRichViewEdit = new QWidget(RVPanel);
    SRichViewEdit->setObjectName(QStringLiteral("SRichViewEdit"));
    auto *pageView = new QVBoxLayout(SRichViewEdit);
    pageView->setContentsMargins(0, 0, 0, 0);
    pageView->setSpacing(0);
    m_editor = new TRVEditor(SRichViewEdit);
    m_editor->setFrameShape(QFrame::NoFrame);
    // Text in black is drawn in the page's text colour, which follows a dark look (applyPageColor).
    m_editor->RVDocument().SetAutomaticText(true);
    pageView->addWidget(m_editor);
    NotFoundLbl = new QLabel(SRichViewEdit);
    NotFoundLbl->setObjectName(QStringLiteral("NotFoundLbl"));
    NotFoundLbl->hide();
    pageView->addWidget(NotFoundLbl);
    // Unlike its neighbours it is added to no layout, so its position and size have to be set by
    // the code that shows it.
    HRPan = new QFrame(SRichViewEdit);
    HRPan->setObjectName(QStringLiteral("HRPan"));
    HRPan->hide();
    panel->addWidget(RulerV);
    panel->addWidget(RVLinesPB);
    panel->addWidget(SRichViewEdit, 1);
    layout->addWidget(RVPanel, 1);

    ScalePnl = new QWidget(this);
    ScalePnl->setObjectName(QStringLiteral("ScalePnl"));
    auto *zoom = new QHBoxLayout(ScalePnl);
    zoom->setContentsMargins(4, 1, 4, 1);
    zoom->addStretch(1);
    ScaleMinusBtn = new QPushButton(QStringLiteral("-"), ScalePnl);
    ScaleMinusBtn->setObjectName(QStringLiteral("ScaleMinusBtn"));
    ScaleMinusBtn->setFlat(true);
    ScaleMinusBtn->setFixedWidth(22);
    ScaleTB = new QSlider(Qt::Horizontal, ScalePnl);
    ScaleTB->setObjectName(QStringLiteral("ScaleTB"));
    // The zoom in percent; the start value of 100 matches the label's first text.
    ScaleTB->setRange(10, 500);
    ScaleTB->setValue(100);
    ScaleTB->setFixedWidth(120);
    ScalePlusBtn = new QPushButton(QStringLiteral("+"), ScalePnl);
    ScalePlusBtn->setObjectName(QStringLiteral("ScalePlusBtn"));
    ScalePlusBtn->setFlat(true);
    ScalePlusBtn->setFixedWidth(22);
    ScalePercentLbl = new QLabel(QStringLiteral("100%"), ScalePnl);
    ScalePercentLbl->setObjectName(QStringLiteral("ScalePercentLbl"));
    zoom->addWidget(ScaleMinusBtn);
    zoom->addWidget(ScaleTB);
    zoom->addWidget(ScalePlusBtn);
    zoom->addWidget(ScalePercentLbl);
    layout->addWidget(ScalePnl);

    EditPM = new QMenu(this);
    EditPM->setObjectName(QStringLiteral("EditPM"));
    // Replaces the standard context menu of QTextEdit with EditPM.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position relative to its viewport, so it is the viewport that
    // maps it to the screen.
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { EditPM->popup(m_editor->viewport()->mapToGlobal(p)); });
    connect(m_editor, &QTextEdit::selectionChanged, this, [this] { UpdateActions(); });
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] { showCaretFont(); });
    // These two connections belong to the document the editor has now. If the editor were given
    // another one, they would have to be made again.
    connect(m_editor->document(), &QTextDocument::undoAvailable, this, [this](bool) { UpdateActions(); });
    connect(m_editor->document(), &QTextDocument::redoAvailable, this, [this](bool) { UpdateActions(); });
}

void TRichEditFrame::createActions()
{
    for (const TActionDef &def : ActionDefs) {
        auto *action = new QAction(this);
        const QString name = QLatin1String(def.Name);
        action->setObjectName(name);
        SetTag(action, -def.TextNo);
        if (*def.Shortcut)
            action->setShortcut(QKeySequence(QLatin1String(def.Shortcut)));
        // The shortcut works only while the focus is inside this frame, so several open frames can
        // use the same keys without conflict. For that the action must also be added to the frame,
        // as done below.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setEnabled(false);
        addAction(action);
        // The entry is looked up by name at each trigger, so a handler installed later takes
        // effect without a new connection. The update afterwards covers commands that change what
        // is possible next, such as an undo that makes redo available.
        connect(action, &QAction::triggered, this, [this, name] {
            const TActionEntry &entry = m_actions[name];
            if (entry.Execute && entry.Action->isEnabled())
                entry.Execute();
            UpdateActions();
        });
        // Both functions start empty, which keeps the command hidden until a handler is set.
        m_actions.insert(name, TActionEntry{action, {}, {}});
    }
    // What the plain editor does itself; the page-view parts replace these with their own.
    QTextEdit *e = m_editor;
    const auto writable = [e] { return !e->isReadOnly(); };
    SetActionHandler(
        QStringLiteral("Undo"), [e] { e->undo(); },
        [e, writable] { return writable() && e->document()->isUndoAvailable(); });
    SetActionHandler(
        QStringLiteral("Redo"), [e] { e->redo(); },
        [e, writable] { return writable() && e->document()->isRedoAvailable(); });
    SetActionHandler(
        QStringLiteral("Cut"), [e] { e->cut(); },
        [e, writable] { return writable() && e->textCursor().hasSelection(); });
    // Copy, like SelectAll, does not ask for a writable editor, so it remains available on a
    // read-only page.
    SetActionHandler(
        QStringLiteral("Copy"), [e] { e->copy(); }, [e] { return e->textCursor().hasSelection(); });
    SetActionHandler(
        QStringLiteral("Paste"), [e] { e->paste(); }, [e, writable] { return writable() && e->canPaste(); });
    SetActionHandler(
        QStringLiteral("SelectAll"), [e] { e->selectAll(); }, [] { return true; });
    // Runs after the fixed shortcuts are set, so that the user's choice replaces them: FindNext
    // has F3 until entry 709 gives another key.
    applyUserShortcuts();

    TBXToolbar1->addWidget(TBXToolbar2);
    for (const char *name : ToolbarActions)
        TBXToolbar1->addAction(Action(QLatin1String(name)));
    // Inserted before Undo, which puts the style list between ChBoxes and Undo.
    TBXToolbar1->insertWidget(Action(QStringLiteral("Undo")), TBXToolbar3);
    for (const char *name : {"Undo", "Redo", "Cut", "Copy", "Paste", "PastePlain", "SelectAll"})
        EditPM->addAction(Action(QLatin1String(name)));
}

void TRichEditFrame::applyUserShortcuts()
{
    for (const TActionDef &def : ActionDefs) {
        const QKeySequence key = userShortcut(def.UserShortcut);
        if (!key.isEmpty())
            Action(QLatin1String(def.Name))->setShortcut(key);
    }
}

// Builds the page tabs' menu without captions; each item carries its negated text number as a tag.
// The colour submenu and the menu as a whole are brought up to date just before they open, through
// their aboutToShow signals.
void TRichEditFrame::createTabMenu()
{
    TabPM = new QMenu(this);
    TabPM->setObjectName(QStringLiteral("TabPM"));
    const auto item = [this](const char *name, int textNo, void (TRichEditFrame::*handler)()) {
        QAction *a = TabPM->addAction(QString());
        a->setObjectName(QLatin1String(name));
        SetTag(a, -textNo);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    TabAddMI = item("TabAddMI", 19318, &TRichEditFrame::TabAddMIClick);
    TabRenameMI = item("TabRenameMI", 19319, &TRichEditFrame::TabRenameMIClick);
    TabDeleteMI = item("TabDeleteMI", 19320, &TRichEditFrame::TabDeleteMIClick);
    TabPM->addSeparator();
    TabColorMI = TabPM->addMenu(QString());
    TabColorMI->setObjectName(QStringLiteral("TabColorMI"));
    // A submenu's caption is that of its menu action, so the tag goes there and not on the menu.
    SetTag(TabColorMI->menuAction(), -19321);
    connect(TabColorMI, &QMenu::aboutToShow, this, [this] { TabColorMIPopup(); });
    TabStatusMI = TabPM->addMenu(QString());
    TabStatusMI->setObjectName(QStringLiteral("TabStatusMI"));
    SetTag(TabStatusMI->menuAction(), -242);
    ReadOnlyMI = item("ReadOnlyMI", 3456, &TRichEditFrame::ReadOnlyMIClick);
    ReadOnlyMI->setCheckable(true);
    TabPM->addSeparator();
    TabPasteMI = item("TabPasteMI", 19322, &TRichEditFrame::TabPasteMIClick);
    TabSendMailMI = item("TabSendMailMI", 19323, &TRichEditFrame::TabSendMailMIClick);
    connect(TabPM, &QMenu::aboutToShow, this, [this] { TabPMPopup(); });
}

QAction *TRichEditFrame::Action(const QString &Name) const
{
    const auto it = m_actions.constFind(Name);
    return it == m_actions.constEnd() ? nullptr : it->Action;
}

// Replaces both functions of an existing action, so the last part to set a handler wins. Name must
// be in ActionDefs, which only an assertion checks. Without an Update the command is enabled
// whenever a page is shown.
void TRichEditFrame::SetActionHandler(const QString &Name, std::function<void()> Execute,
                                      std::function<bool()> Update)
{
    auto it = m_actions.find(Name);
    Q_ASSERT(it != m_actions.end());
    it->Execute = std::move(Execute);
    it->Update = std::move(Update);
    UpdateActions();
}

void TRichEditFrame::UpdateActions()
{
    const bool hasPage = CurrentPage() != nullptr;
    for (TActionEntry &entry : m_actions) {
        // A command whose part has not been built yet is not offered at all; an update function
        // may hide its command too (the table commands outside a table).
        entry.Action->setVisible(bool(entry.Execute));
        bool enabled = false;
        // The update function is asked only when a page is shown, so it may rely on there being
        // one. It runs after setVisible above; the other way round, a command that hides itself
        // would be shown again.
        if (entry.Execute)
            enabled = hasPage && (!entry.Update || entry.Update());
        entry.Action->setEnabled(enabled);
    }
}

void TRichEditFrame::showCaretFont()
{
    const QTextCharFormat format = m_editor->textCursor().charFormat();
    // Text without a style number counts as style 0, and so does a number outside the table: with
    // 5 styles, number 7 falls back to 0. The table therefore needs at least one style.
    int styleNo = format.property(rvpStyleNo).isValid() ? format.intProperty(rvpStyleNo) : 0;
    const TFontInfos &styles = Document().Style().TextStyles;
    if (styleNo < 0 || styleNo >= styles.size())
        styleNo = 0;
    // The combos are set here to follow the caret. Without the blockers their change signals would
    // look like a choice made by the user. Both last until the method returns.
    const QSignalBlocker fonts(FontsCB);
    const QSignalBlocker sizes(FontSizeCB);
    FontsCB->setCurrentText(styles[styleNo].FontName);
    FontSizeCB->setCurrentText(QString::number(styles[styleNo].Size));
}

// Can be called again whenever the language changes: captions are set anew from the stored text
// numbers, and the style list is emptied before it is refilled.
void TRichEditFrame::Relocalize()
{
    TranslateComponent(this);
    for (QMenu *menu : {EditPM, TabPM, TabColorMI, TabStatusMI})
        TranslateComponent(menu);
    TabsTC->AddButtonHint = LangText(428);
    // Screen readers find the page tabs (their menu adds pages) and the page's text by name.
    TabsTC->setAccessibleName(LangText(19324));
    m_editor->setAccessibleName(LangText(19325));
    StyleCB->clear();
    // These two entries are captions of commands; their angle brackets are dropped for the list.
    for (int textNo : {433, 434})
        StyleCB->addItem(LangText(textNo).remove(u'<').remove(u'>'));
    StyleCB->setCurrentIndex(-1); // the command lines are no style of the text
    // Runs after the fixed entries are in place, so the callback finds them in the list and has
    // the last word on its contents and selection.
    if (FillStyleCombo)
        FillStyleCombo();
    if (m_strip)
        m_strip->LanguageChanged();
}

TRVDocument &TRichEditFrame::Document() const
{
    return m_editor->RVDocument();
}

QString TRichEditFrame::PlainText() const
{
    return Document().SaveText();
}

void TRichEditFrame::SetSearchWords(const QString &Text)
{
    FLoadedSearchTextNow = Text.trimmed();
    // The words are taken from the trimmed text, so the two fields always belong to the same
    // query.
    FSearchWords = SearchWordsFromQuery(FLoadedSearchTextNow);
}

// Collects the facts about note, page and overrides, lets ControlState decide, and applies the
// answer to the widgets. Call it after a change to any of these facts.
void TRichEditFrame::UpdateControlState()
{
    // Stays set for the whole method. An early return added in between would leave it set, so
    // every way out has to clear it.
    FUpdatingState = true;
    TNoteTab *page = CurrentPage();
    TControlInput in;
    in.NoteShown = FNote != nullptr;
    in.HasPage = page != nullptr;
    // With no page shown, the two page flags keep the defaults of TControlInput.
    if (page) {
        in.PageReadOnly = page->ReadOnly();
        in.NetworkReadOnly = page->NetworkReadOnly();
    }
    in.ReadOnlyOverride = EditorFrameServices().ReadOnlyOverride && EditorFrameServices().ReadOnlyOverride();
    in.NoteReadOnly = FNote && FNote->ReadOnly();
    in.ContentUnreadable = m_pageUnreadable;
    const TControlState s = ControlState(in);
    RVPanel->setEnabled(s.FrameEnabled);
    m_editor->setReadOnly(s.EditorReadOnly);
    // The casts give the list a single element type, which a range-for over braces needs.
    for (QWidget *w : {static_cast<QWidget *>(FontsCB), static_cast<QWidget *>(FontSizeCB),
                       static_cast<QWidget *>(StyleCB)})
        w->setEnabled(!s.Locked);
    TBXToolbar1->setEnabled(s.FrameEnabled);
    TabAddMI->setEnabled(s.AddButton);
    // A read-only note offers no add button at all.
    if (TabsTC->HasAddButton() != s.AddButton)
        TabsTC->SetOnPaintAddButton(s.AddButton ? paintAddButton : nullptr);
    ScalePnl->setEnabled(s.ScaleEnabled);
    UpdateActions();
    // Has to come after UpdateActions, which sets every action from its own update function and
    // would switch these back on. On a locked page Bold ends up disabled whatever its update
    // function says, while Copy, SelectAll, Find and FindNext keep the state just worked out.
    if (s.Locked) {
        // Editing commands stay off on a locked page; copying and selecting remain.
        for (TActionEntry &entry : m_actions) {
            const QString name = entry.Action->objectName();
            if (name != QLatin1String("Copy") && name != QLatin1String("SelectAll") &&
                name != QLatin1String("Find") && name != QLatin1String("FindNext"))
                entry.Action->setEnabled(false);
        }
    }
    FUpdatingState = false;
}
