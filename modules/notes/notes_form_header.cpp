// The frame around the focused note: the tag strip beside the title, the path bar of the note's
// ancestors, the tab buttons, the history buttons, the search result label, the customized-view
// bar and the notes window's panels in the main status bar. What they show is decided by
// note_header_rules.h; this file builds the controls from it.

#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "items/core/attachments.h"
#include "items/modules/notes.h"
#include "modules/notes/core/note_edit_rules.h"
#include "modules/notes/core/note_header_rules.h"
#include "modules/notes/notes_services.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

// Keeps what the header needs between calls. UpdatePathBar fills the path buttons and the scroll
// position, and the two scroll clicks then work from them without laying out again. The form owns
// the object as its QObject parent. setupHeader creates it, and the methods that use it do not
// test the pointer, so setupHeader has to run before them.
class THeaderState : public QObject
{
public:
    using QObject::QObject;
    // The buttons of the last layout, separators included, in bar order. The scroll rules take
    // their positions from here, so the list has to match the controls that stand in the path box.
    std::vector<Notes::TPathButton> PathButtons;
    // The box's offset in pixels and whether there is more to see on either side; placePathBox
    // turns it into a position and two enabled states.
    Notes::TPathScrollState PathScroll;
    // The main status bar holds the notes window's panels.
    bool StatusPanelsAdded = false;
};

namespace {

// The notes module's place in PrivateHiddenInModule, which says whether private items are hidden
// there.
const int headerNotesModule = 3;
// Numbers of the texts LangText returns. The plain int type lets them be passed on without a cast.
// The back and forward texts may hold a %s for the note's title, which UpdateNavButtons takes out
// when there is no title to name.
enum : int {
    headerTextDefaultTitle = 410,
    headerTextBackTo = 485,
    headerTextForwardTo = 486,
    headerTextHistory = 8597,
    headerTextPath = 1966,
    headerTextTabText = 19727,
    headerTextTabAttachments = 2300,
    headerTextTabReferences = 243,
    headerTextCopyPath = 29110,
    headerTextClearHistory = 29111,
};

const int headerTagFontPixels = 11;
const int headerTagStripHeight = 24;
// How far the history menu opens above the bottom edge of its button, before scaling to the
// screen.
const int headerHistoryMenuLift = 8;
// Each note button of the path bar carries its note's ID under this property. The click handler
// does not read it; it has its own copy of the ID.
const char headerPathNoteProperty[] = "noteID";

const QColor headerFoundColor(0x00, 0x90, 0x00);
const QColor headerNotFoundColor(0xD0, 0x00, 0x00);

QFont headerTagFont(const QFont &Base)
{
    // The strip's widths are measured with this font and the chips are filled with it as well, so
    // both have to come from here or the captions would not fit their chips.
    QFont font = Base;
    font.setPixelSize(ScaleToDPI(headerTagFontPixels));
    return font;
}

QIcon headerChevronGlyph(const QColor &Colour)
{
    // The line runs from (4,2) down to the tip at (8,6) and back to (4,10), an angle that points
    // to the right, from ancestor to child.
    return StrokeGlyph(Colour, [](QPainter &P) { P.drawPolyline(QPolygonF({{4, 2}, {8, 6}, {4, 10}})); });
}

// The buttons go at once, but are freed later: the click being handled may be one of theirs.
void dropChildren(QWidget *Parent)
{
    // findChildren returns a list of its own, so taking children away inside the loop does not
    // disturb it. Direct children are enough, as deeper ones go with them. Detaching at once
    // matters because new buttons reuse the object names: a search for PathBtn0 would otherwise
    // still find the old button until the event loop deletes it.
    for (QWidget *child : Parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}

} // namespace

// Creates the header's menus, connects its buttons and hooks the editor. The menus and entries
// made here have no words yet; headerLanguageChanged supplies them and uses these objects
// unchecked, so it can only run afterwards.
void TNotesForm::setupHeader()
{
    FHeaderState = new THeaderState(this);
    NotesNavPM = new QMenu(this);
    NotesNavPM->setObjectName(QStringLiteral("NotesNavPM"));

    NotesNavBackBtn->setArrowType(Qt::LeftArrow);
    NotesNavFwdBtn->setArrowType(Qt::RightArrow);
    NotesNavDropBtn->setArrowType(Qt::DownArrow);
    // A click on a history button leaves the keyboard focus where it was, in the tree or the
    // editor.
    for (QToolButton *button : {NotesNavBackBtn, NotesNavFwdBtn, NotesNavDropBtn})
        button->setFocusPolicy(Qt::NoFocus);
    connect(NotesNavBackBtn, &QToolButton::clicked, this, [this] { NavBackBtnClick(); });
    connect(NotesNavFwdBtn, &QToolButton::clicked, this, [this] { NavFwdBtnClick(); });
    connect(NotesNavDropBtn, &QToolButton::clicked, this, [this] {
        // The menu is filled at the moment of the click, so its entries match the history as it
        // stands. If no entry can be listed, nothing pops up.
        fillNavHistoryMenu();
        if (NotesNavPM->isEmpty())
            return;
        const QPoint at(0, NotesNavDropBtn->height() - ScaleToDPI(headerHistoryMenuLift));
        NotesNavPM->popup(NotesNavDropBtn->mapToGlobal(at));
    });

    // The scroll buttons lie over the ends of the path panel; the path box scrolls under them.
    PathLeftBtn->setParent(PathPnl);
    // Both buttons become children of the panel itself and not of the box that moves, so they stay
    // in place while the path scrolls.
    PathRightBtn->setParent(PathPnl);
    PathLeftBtn->setArrowType(Qt::LeftArrow);
    PathRightBtn->setArrowType(Qt::RightArrow);
    for (QToolButton *button : {PathLeftBtn, PathRightBtn}) {
        // The path buttons pass beneath these two; without a filled background they would show
        // through.
        button->setAutoFillBackground(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    // UpdatePathBar lays out the path by the panel's height. This floor keeps the bar as tall as
    // the history buttons even when there is no path to show.
    PathPnl->setMinimumHeight(NotesNavBackBtn->sizeHint().height());
    // The path bar's menu; a right click on a path button reaches it too.
    NotesPathPM = new QMenu(this);
    NotesPathPM->setObjectName(QStringLiteral("NotesPathPM"));
    CopyPathMI = NotesPathPM->addAction(QString());
    CopyPathMI->setObjectName(QStringLiteral("CopyPathMI"));
    connect(CopyPathMI, &QAction::triggered, this, [this] { CopyPathMIClick(); });
    ClearHistoryMI = NotesPathPM->addAction(QString());
    ClearHistoryMI->setObjectName(QStringLiteral("ClearHistoryMI"));
    connect(ClearHistoryMI, &QAction::triggered, this, [this] { ClearHistoryMIClick(); });
    connect(NotesPathPM, &QMenu::aboutToShow, this, [this] { NotesPathPMPopup(); });
    // With this policy the panel emits a signal for a context menu request instead of handling it,
    // and the next connection opens the menu at that point.
    PathPnl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PathPnl, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { NotesPathPM->popup(PathPnl->mapToGlobal(Pos)); });
    connect(PathLeftBtn, &QToolButton::clicked, this, [this] { NavPathScrollLeftBtnClick(); });
    connect(PathRightBtn, &QToolButton::clicked, this, [this] { NavPathScrollRightBtnClick(); });
    // A new width can add or remove the scroll buttons, so the whole bar is laid out again.
    // UpdatePathBar sizes the box and the buttons but not the panel, so it does not set off this
    // filter again. Returning false lets the panel handle its own events too.
    PathPnl->installEventFilter(new TEventFilterFunction(this, [this](QObject *, QEvent *Event) {
        if (Event->type() == QEvent::Resize)
            UpdatePathBar();
        return false;
    }));
    // The room the title leaves the tags changes with the header's width.
    HeaderPan->installEventFilter(new TEventFilterFunction(this, [this](QObject *, QEvent *Event) {
        // The visibility test matters while the title is being edited: the strip is hidden then,
        // and BuildTagButtons would bring it back in the middle of typing.
        if (Event->type() == QEvent::Resize && TagsPnl->isVisible())
            BuildTagButtons();
        return false;
    }));
    // The strip starts without width and takes none until BuildTagButtons has something to show.
    // Its height is fixed here, and the height of the chips is derived from it.
    TagsPnl->setFixedSize(0, ScaleToDPI(headerTagStripHeight));
    if (auto *headerLayout = qobject_cast<QBoxLayout *>(HeaderPan->layout()))
        headerLayout->setAlignment(TagsPnl, Qt::AlignVCenter);

    // A merge may have dropped the notes of earlier or later history entries.
    connect(this, &TNotesForm::dataMerged, this, [this] { UpdateNavButtons(); });
    // Counts reported by the editor frame end here. ShowWordCounts writes the dates panel in the
    // same pass, so that one is refreshed along with the words.
    RichEditFrame1->OnWordCount = [this](TRichEditFrame &Frame) {
        ShowWordCounts(Frame.FWordCount, Frame.FSelWordCount);
    };
    // A note still called by the default title shows its first line in the path bar.
    connect(RichEditFrame1->ActiveEditor(), &QTextEdit::textChanged, this, [this] {
        // Filling the editor changes its text as well, so nothing is done while a note is loading.
        // A note with a title of its own keeps its caption, and the bar is not rebuilt at every
        // keystroke.
        TNote *note = FocusedNote();
        if (!Loading() && note && note->Title() == LangText(headerTextDefaultTitle))
            UpdatePathBar();
    });
}

// Gives the header its words in the current language. The tab and history buttons are laid out
// again rather than just renamed, because their widths, hints and names are computed from the
// texts.
void TNotesForm::headerLanguageChanged()
{
    // The search box's prompt names the chosen field of its menu.
    searchLanguageChanged();
    NotesNavDropBtn->setToolTip(LangText(headerTextHistory));
    NotesNavDropBtn->setAccessibleName(LangText(headerTextHistory));
    NotesNavPM->setTitle(LangText(headerTextHistory));
    NotesPathPM->setTitle(LangText(headerTextPath));
    CopyPathMI->setText(LangText(headerTextCopyPath));
    ClearHistoryMI->setText(LangText(headerTextClearHistory));
    PathPnl->setAccessibleName(LangText(headerTextPath));
    // The sign at the end tells the two scroll buttons apart for a screen reader, as both are
    // named after the path.
    PathLeftBtn->setAccessibleName(LangText(headerTextPath) + QStringLiteral(" <"));
    PathRightBtn->setAccessibleName(LangText(headerTextPath) + QStringLiteral(" >"));
    LayoutTabButtons();
    UpdateNavButtons();
}

void TNotesForm::UpdateCustomizedPnl()
{
    // Three facts decide the bar: whether the user closed it with its close button, whether the
    // view is customized, and whether private notes are hidden in this module.
    const Notes::TCustomizedBarState bar = Notes::CustomizedBarState(
        CustomizedClosed, ViewIsCustomized(), PrivateHiddenInModule[headerNotesModule]);
    // The format is set outright, so markup in the label is rendered whatever Qt would guess from
    // the text.
    CustomizedLbl->setTextFormat(Qt::RichText);
    CustomizedLbl->setText(bar.Label);
    CustomizedPnl->setVisible(bar.Visible);
}

// ---- the tag strip

void TNotesForm::BuildTagButtons()
{
    // Painting stops while the chips are replaced, which avoids showing a half-built strip. The
    // scope guard switches it on again on every way out, including the early return for a strip
    // that is not shown.
    HeaderPan->setUpdatesEnabled(false);
    auto redraw = qScopeGuard([this] {
        HeaderPan->setUpdatesEnabled(true);
        HeaderPan->update();
    });
    // The old chips go before anything is decided, so a strip that ends up hidden keeps none of
    // the previous note's tags.
    dropChildren(TagsPnl);
    TagsPnl->setFixedWidth(0);
    TNote *note = FocusedNote();
    const QFont font = headerTagFont(TagsPnl->font());
    const QFontMetrics metrics(font);
    const int buttonHeight = TagsPnl->height() - 4;

    // Everything the layout rule needs is collected first. Without a focused note the tags are
    // empty and the title takes no width, and HasNote tells the rule so.
    Notes::TTagStripInput input;
    input.HasNote = note != nullptr;
    input.ReadOnly = note && note->ReadOnly();
    input.Tags = note ? note->Tags() : QString();
    input.SortTags = Settings::Tags.Sort;
    input.HeaderWidth = HeaderPan->contentsRect().width();
    input.TitleWidth = note ? QFontMetrics(HeaderTEF->font()).horizontalAdvance(note->Title()) : 0;
    input.AddButtonHeight = buttonHeight;
    // The rule has no access to fonts and measures through the callback, which uses the same font
    // the chips get. ShortenTagName is handed over for names that need to be cut.
    Notes::TTagStripLayout strip = Notes::TagStripLayout(
        input, [&metrics](const QString &Text) { return metrics.horizontalAdvance(Text); }, &ShortenTagName);
    // Without a tag picker there is nothing to add tags with: the strip ends after the last tag.
    if (strip.HasAddButton && !NotesServices().ChooseItemTags) {
        // The space of the add button is given back on the left, so the right edge stays put. With
        // Left 300, Width 120 and AddWidth 20 the strip becomes Left 320 and Width 100, and both
        // end at 420. If there are no chips either, nothing is left to show.
        strip.HasAddButton = false;
        strip.Width -= strip.AddWidth;
        strip.Left += strip.AddWidth;
        if (strip.Chips.empty())
            strip.Shown = false;
    }
    TagsPnl->setVisible(strip.Shown);
    if (!strip.Shown)
        return;

    // An action whose service is missing stays unset, so the chips are told nothing about it.
    TTagChipActions actions;
    if (NotesServices().TagButtonClick)
        actions.Click = [this](const QString &Tag) {
            // The focused note and the service are looked up at the click, not when the chip was
            // built: the note may have been reloaded or replaced in between, and a captured
            // pointer would then be stale.
            if (TNote *note = FocusedNote(); note && NotesServices().TagButtonClick)
                NotesServices().TagButtonClick(note->Tags(), Tag);
        };
    if (NotesServices().RemoveTag)
        actions.Remove = [this](const QString &Tag) {
            // Only the focused note loses the tag, however many are selected; the tree reads the
            // notes again, the selection kept, which rebuilds this strip.
            if (TNote *note = FocusedNote();
                note && NotesServices().RemoveTag && NotesServices().RemoveTag(*note, Tag))
                RebuildNoteTree(false, GetSelection(false));
        };
    // Set in every case, since a strip without a picker has no add button, and AddTagBtnClick
    // tests for the picker once more.
    actions.Add = [this] { AddTagBtnClick(); };
    FillTagChips(TagsPnl, strip, font, buttonHeight, actions);
}

void TNotesForm::AddTagBtnClick()
{
    // The picker opens at the mouse pointer. Only when it returns true is the tree built again to
    // take in the changed tags.
    TNote *note = FocusedNote();
    if (!note || !NotesServices().ChooseItemTags)
        return;
    if (NotesServices().ChooseItemTags(*note, QCursor::pos()))
        RebuildNoteTree(false, QString());
}

// ---- the path bar

void TNotesForm::UpdatePathBar()
{
    // Rebuilds the path from nothing: old buttons and scroll state go, the note's chain is
    // collected and laid out, new buttons are made, and placePathBox applies the scroll offset.
    // The box is hidden meanwhile, and the guard below shows it again when the method ends.
    PathLeftBtn->hide();
    PathRightBtn->hide();
    PathSB->hide();
    dropChildren(PathSB);
    FHeaderState->PathButtons.clear();
    FHeaderState->PathScroll = {};
    auto showBox = qScopeGuard([this] { PathSB->show(); });

    TNote *note = FocusedNote();
    Notes::TPathBarInput input;
    input.Navigation = Settings::Notes.Navigation;
    if (note) {
        TNoteList &notes = Notes();
        // The chain is followed through this lookup alone. An ID that is not in the list yields no
        // value, which is how the rule learns that a parent is missing.
        input.Chain =
            Notes::NotePathChain(note->idItem(), [&notes](qint64 ID) -> std::optional<Notes::TPathNote> {
                auto *found = static_cast<TNote *>(notes.FindItem(ID));
                if (!found)
                    return std::nullopt;
                return Notes::TPathNote{found->idItem(), found->idParent(), found->Title()};
            });
    }
    // The editor may still hold another note than the focused one. The first line is handed over
    // only when both are the same note and it has the default title; otherwise the caption would
    // come from the wrong text.
    if (TNote *shown = RichEditFrame1->Note()) {
        input.EditorNoteID = shown->idItem();
        if (note && note->idItem() == shown->idItem() && note->Title() == LangText(headerTextDefaultTitle))
            input.EditorFirstLine = Notes::NoteFirstLineCaption(RichEditFrame1->PlainText());
    }
    input.BarHeight = PathPnl->height();
    input.PanelWidth = PathPnl->width();
    input.ScrollButtonsWidth = PathLeftBtn->sizeHint().width() + PathRightBtn->sizeHint().width();
    const QFont font = FindCB->font();
    // A caption's room is what the look's button needs for it, so none is cut off.
    QToolButton probe;
    // This button is never shown. It has the same look and font as the real ones and serves to ask
    // the style how wide a caption makes them.
    probe.setAutoRaise(true);
    probe.setFont(font);
    // The rule wants the caption's width without the fixed room it knows as pathButtonRoom. If the
    // button asks for 60 and that room were 12, the answer would be 48. A button narrower than the
    // room counts as 0, not as a negative width.
    const Notes::TPathBarLayout bar = Notes::PathBarLayout(input, [&probe](const QString &Text) {
        probe.setText(Text);
        return std::max(0, probe.sizeHint().width() - Notes::pathButtonRoom);
    });

    const QIcon chevron = headerChevronGlyph(palette().color(QPalette::Mid));
    // Counts the note buttons, not the separators. After PathBtn0 has been made it stands at 1, so
    // the separator that follows is named PathSep0, after the button on its left.
    int noteIndex = 0;
    int right = 0;
    for (const Notes::TPathButton &item : bar.Buttons) {
        auto *button = new QToolButton(PathSB);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(item.Geometry);
        // QRect::right() is the last pixel inside, so one is added to get the edge: a button at 10
        // with width 50 has right() 59 and ends at 60. The largest edge becomes the box's width.
        right = std::max(right, item.Geometry.right() + 1);
        if (item.Separator) {
            button->setObjectName(QStringLiteral("PathSep%1").arg(noteIndex - 1));
            button->setIcon(chevron);
            // The arrow is decoration: the mouse acts on the box beneath it, so it neither lights
            // up nor swallows a right click.
            button->setAttribute(Qt::WA_TransparentForMouseEvents);
            button->setAccessibleName(QStringLiteral(">"));
            continue;
        }
        button->setObjectName(QStringLiteral("PathBtn%1").arg(noteIndex++));
        button->setFont(font);
        button->setText(item.Caption);
        button->setAccessibleName(item.Caption);
        button->setProperty(headerPathNoteProperty, item.NoteID);
        // The handler keeps the ID and not the note, and PathButtonClick looks it up again, so a
        // note removed in the meantime does no harm.
        const qint64 id = item.NoteID;
        connect(button, &QToolButton::clicked, this, [this, id] { PathButtonClick(id); });
    }
    // The state is stored before placePathBox runs, which reads it from FHeaderState.
    FHeaderState->PathButtons = bar.Buttons;
    FHeaderState->PathScroll = {bar.ScrollX, bar.LeftEnabled, bar.RightEnabled};
    PathSB->resize(right, PathPnl->height());
    placePathBox();
    // The scroll buttons take the panel's full height at both ends and have to be raised, or the
    // path box could lie on top of them.
    if (bar.ScrollButtonsShown) {
        const int height = PathPnl->height();
        PathLeftBtn->setGeometry(0, 0, PathLeftBtn->sizeHint().width(), height);
        PathRightBtn->setGeometry(PathPnl->width() - PathRightBtn->sizeHint().width(), 0,
                                  PathRightBtn->sizeHint().width(), height);
        PathLeftBtn->show();
        PathRightBtn->show();
        PathLeftBtn->raise();
        PathRightBtn->raise();
    }
}

// The one place where the scroll state reaches the controls: an offset of 40 puts the box at x =
// -40, and each scroll button is usable while there is more on its side.
void TNotesForm::placePathBox()
{
    const Notes::TPathScrollState &scroll = FHeaderState->PathScroll;
    PathSB->move(-scroll.ScrollX, 0);
    PathLeftBtn->setEnabled(scroll.LeftEnabled);
    PathRightBtn->setEnabled(scroll.RightEnabled);
}

void TNotesForm::NavPathScrollLeftBtnClick()
{
    // A click computes a new state from the stored layout and moves the box; no button is made
    // again.
    FHeaderState->PathScroll = Notes::PathBarScrollLeft(FHeaderState->PathButtons, FHeaderState->PathScroll);
    placePathBox();
}

void TNotesForm::NavPathScrollRightBtnClick()
{
    // The step to the right also takes the panel's width and that of the button covering its end,
    // which the step to the left does without.
    FHeaderState->PathScroll = Notes::PathBarScrollRight(FHeaderState->PathButtons, FHeaderState->PathScroll,
                                                         PathPnl->width(), PathRightBtn->sizeHint().width());
    placePathBox();
}

void TNotesForm::PathButtonClick(qint64 NoteID)
{
    // The note may have gone since the bar was built; the click then does nothing.
    if (Notes().FindItem(NoteID))
        SelectRecord(NoteID, QString());
}

void TNotesForm::NotesPathPMPopup()
{
    CopyPathMI->setEnabled(FocusedNote() != nullptr);
    // A single entry offers nothing to go back or forward to, so there is nothing worth clearing.
    ClearHistoryMI->setEnabled(FNav.Entries.size() > 1);
}

// The ancestors' titles between backslashes, then the note's own: \A\B\C for C under B under A.
void TNotesForm::CopyPathMIClick()
{
    TNote *note = FocusedNote();
    if (!note)
        return;
    PutTextOnClipboard(note->Path() + note->Title(), true);
}

void TNotesForm::ClearHistoryMIClick()
{
    const TNote *note = FocusedNote();
    // The history starts afresh with the focused note, or with 0 when there is none. The buttons
    // are updated because the old entries no longer count.
    FNav = Notes::ClearedNavHistory(note ? note->idItem() : 0);
    UpdateNavButtons();
}

// ---- tab buttons

void TNotesForm::LayoutTabButtons()
{
    const QFontMetrics metrics(TopPan->font());
    const auto width = [&metrics](const QString &Text) { return metrics.horizontalAdvance(Text); };
    // The attachments button appears when there are attachments, and also while its page is open,
    // so the current page does not lose its button when the last attachment goes. The other two
    // are offered as tabs in any case.
    const bool hasAttachments = AttachmFilesFrame1->Attachments().Count() > 0;
    const struct
    {
        QToolButton *Button;
        QWidget *Sheet;
        int Text;
        bool ShownAsTab;
    } tabs[] = {
        {MainTabBtn, TextTS, headerTextTabText, true},
        {AttachmTabBtn, AttachmTS, headerTextTabAttachments,
         hasAttachments || PageControl1->currentWidget() == AttachmTS},
        {ReferencesTabBtn, ReferencesTS, headerTextTabReferences, true},
    };
    for (const auto &tab : tabs) {
        const QString caption = LangText(tab.Text);
        // The width is measured in the top panel's font, and the button gets that same font below,
        // so caption and width agree.
        const Notes::TTabButtonState state =
            Notes::TabButtonState(caption, PageControl1->currentWidget() == tab.Sheet, tab.ShownAsTab, width);
        tab.Button->setFont(TopPan->font());
        tab.Button->setText(caption);
        tab.Button->setAccessibleName(caption);
        tab.Button->setFixedWidth(state.Width);
        tab.Button->setChecked(state.Pressed);
        tab.Button->setVisible(state.Visible);
    }
}

// ---- history buttons

void TNotesForm::UpdateNavButtons()
{
    const bool hidePrivate = PrivateHiddenInModule[headerNotesModule];
    TNoteList &notes = Notes();
    // Each entry is reduced to a few facts for the rule. An ID without a loaded note keeps the
    // default facts, and a private note is marked when the module hides them.
    const Notes::TNavButtonsState state =
        Notes::NavButtonsState(FNav.Entries, FNav.Index, [&notes, hidePrivate](const QString &ID) {
            Notes::THistoryEntryFacts facts;
            if (auto *note = static_cast<TNote *>(notes.FindItem(ID.toLongLong()))) {
                facts.Loaded = true;
                facts.HiddenPrivate = hidePrivate && note->Status() == isPrivate;
                facts.Subject = note->Title();
            }
            return facts;
        });
    // A screen reader needs a name even when there is no note to go to. With an empty hint the
    // plain text is used without its placeholder, so a text such as "Back to %s" becomes "Back
    // to".
    const auto describe = [](QToolButton *Button, const QString &Hint, int Text) {
        Button->setToolTip(Hint);
        Button->setAccessibleName(Hint.isEmpty() ? LangText(Text).remove(QStringLiteral("%s")).trimmed()
                                                 : Hint);
    };
    describe(NotesNavBackBtn, state.BackHint, headerTextBackTo);
    describe(NotesNavFwdBtn, state.ForwardHint, headerTextForwardTo);
    NotesNavBackBtn->setEnabled(state.BackEnabled);
    NotesNavFwdBtn->setEnabled(state.ForwardEnabled);
    NotesNavDropBtn->setEnabled(state.DropEnabled);
}

// The index moves before the note is selected, so the buttons already fit the target. Trimming
// comes last because it works on the whole history, while Index is a position in the list as it
// stood at the click. Positions outside the list are ignored.
void TNotesForm::NavHistoryItemClick(int Index)
{
    if (Index < 0 || Index >= FNav.Entries.size())
        return;
    FNav.Index = Index;
    UpdateNavButtons();
    SelectRecord(FNav.Entries.at(Index).toLongLong(), QString());
    TrimNavHistory();
}

void TNotesForm::NavBackBtnClick()
{
    // The button's state is the test for whether there is anywhere to go, so a call that does not
    // come from the button obeys it too.
    if (NotesNavBackBtn->isEnabled())
        NavHistoryItemClick(FNav.Index - 1);
}

void TNotesForm::NavFwdBtnClick()
{
    if (NotesNavFwdBtn->isEnabled())
        NavHistoryItemClick(FNav.Index + 1);
}

void TNotesForm::TrimNavHistory()
{
    // The qualifier picks the rule in the namespace; the bare name would find this method itself.
    Notes::TrimNavHistory(FNav);
}

void TNotesForm::PurgeNavHistory()
{
    TNoteList &notes = Notes();
    // Entries whose note is no longer in the list are dropped. The buttons follow, since the
    // current position may have shifted.
    Notes::PurgeNavHistory(FNav, [&notes](const QString &ID) { return notes.FindItem(ID.toLongLong()) != nullptr; });
    UpdateNavButtons();
}

// The history from the oldest entry to the newest, each note once at its latest place up to the
// current entry, the current one checked.
void TNotesForm::fillNavHistoryMenu()
{
    // clear() deletes the actions the menu owns. The old action group is a child of the menu but
    // not an action, so it survives and is deleted separately below.
    NotesNavPM->clear();
    if (FNav.Entries.isEmpty())
        return;
    // This runs before the entries are made because each one remembers its position in the
    // history, and a later purge would shift those positions.
    PurgeNavHistory();
    for (QActionGroup *old : NotesNavPM->findChildren<QActionGroup *>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    const bool hidePrivate = PrivateHiddenInModule[headerNotesModule];
    QSet<QString> listed;
    auto *group = new QActionGroup(NotesNavPM);
    const auto entry = [&](int Index) -> QAction * {
        const QString &id = FNav.Entries.at(Index);
        auto *note = static_cast<TNote *>(Notes().FindItem(id.toLongLong()));
        // Passes over a note already listed, one no longer loaded and a hidden private one. The ID
        // is noted down only after these tests.
        if (listed.contains(id) || !note || (hidePrivate && note->Status() == isPrivate))
            return nullptr;
        listed.insert(id);
        auto *action = new QAction(note->Title(), NotesNavPM);
        action->setCheckable(true);
        action->setChecked(Index == FNav.Index);
        action->setActionGroup(group);
        connect(action, &QAction::triggered, this, [this, Index] { NavHistoryItemClick(Index); });
        return action;
    };
    // Goes backwards so that a note's latest place wins, and inserts at the top so that the oldest
    // ends up first. With entries 5, 7, 5, 9 and the index at 2 this gives 5, then 7 above it, and
    // skips the first 5; the loop below adds 9. The menu reads 7, 5, 9 with 5 checked. In an empty
    // menu value(0) is null, and insertAction then appends.
    for (int i = std::min(FNav.Index, int(FNav.Entries.size()) - 1); i >= 0; --i)
        if (QAction *action = entry(i))
            NotesNavPM->insertAction(NotesNavPM->actions().value(0), action);
    // Later entries are appended in their own order; a note that already appeared above is not
    // repeated.
    for (int i = FNav.Index + 1; i < FNav.Entries.size(); ++i)
        if (QAction *action = entry(i))
            NotesNavPM->addAction(action);
}

// ---- search result and status bar

void TNotesForm::UpdateFindLabel()
{
    const int count = DisplayedNoteCount();
    const Notes::TFindLabelState label = Notes::FindLabelState(FindCB->text(), Loading(), count > 0, count);
    FindLbl->setText(label.Text);
    QPalette colours = FindLbl->palette();
    colours.setColor(QPalette::WindowText, label.NothingFound ? headerNotFoundColor : headerFoundColor);
    FindLbl->setPalette(colours);
    FindLbl->setVisible(label.Visible);
}

void TNotesForm::UpdateStatusCounts()
{
    // The result label is updated even for a hidden window; everything after the visibility test
    // is left until the window shows.
    UpdateFindLabel();
    if (!isVisible())
        return;
    const int count = DisplayedNoteCount();
    QPalette colours = FindCB->palette();
    // The colour is set in both cases, so a search that finds something again also takes the red
    // away.
    colours.setColor(QPalette::Text, Notes::SearchBoxRed(FindCB->text(), count)
                                         ? headerNotFoundColor
                                         : palette().color(QPalette::WindowText));
    FindCB->setPalette(colours);

    Notes::TStatusCountsInput input;
    input.ItemsInViewShow = Settings::Statusbar.ItemsInViewShow;
    input.SelectedInViewShow = Settings::Statusbar.SelectedInViewShow;
    input.DisplayedNoteCount = count;
    input.SearchParentCount = SearchParentCount();
    input.SelectedCount = int(NotesVT->selectionModel()->selectedRows().size());
    FStatusText = Notes::NotesStatusText(input);
    TNotesServices &services = NotesServices();
    if (services.SetStatusPanelText)
        services.SetStatusPanelText(notesStatusItemsPanel, FStatusText);

    const Notes::TZoomPanelState zoom =
        Notes::ZoomPanelState(Settings::Statusbar.ZoomSliderShow, Settings::Statusbar.ZoomShow);
    for (QWidget *part : {static_cast<QWidget *>(RichEditFrame1->ScaleTB),
                          static_cast<QWidget *>(RichEditFrame1->ScaleMinusBtn),
                          static_cast<QWidget *>(RichEditFrame1->ScalePlusBtn)})
        part->setVisible(zoom.SliderVisible);
    RichEditFrame1->ScalePercentLbl->setVisible(zoom.PercentVisible);
    // The panels have to be in place before any counts are written, because ShowWordCounts returns
    // at once while the flag is unset.
    if (services.AddNotesStatusPanels) {
        FHeaderState->StatusPanelsAdded =
            services.AddNotesStatusPanels(RichEditFrame1->ScalePnl, ScaleToDPI(zoom.Width));
        RichEditFrame1->ScalePnl->setVisible(zoom.Visible);
    }

    // With the word count off, ShowWordCounts still runs, as it writes the dates panel too.
    // Otherwise the list of selected IDs decides: "12,15" has a comma and so means several notes,
    // whose words are counted together, while "12" leaves the count to the editor.
    if (!Settings::Statusbar.WordCountShow)
        ShowWordCounts(0, 0);
    else if (SelectedIDsText(NotesVT, false, false).contains(u','))
        CountSelectedWords();
    else
        RichEditFrame1->UpdateWordCount();
}

// Panel 0 is the one with the words, the same number ShowWordCounts uses. A click on the other one
// moves the dates to their next mode and writes them again.
void TNotesForm::StatusPanelClick(int Which)
{
    if (Which == 0) {
        WordsCountExecute();
        return;
    }
    Settings::Notes.StatusMode = Notes::NextStatusMode(Settings::Notes.StatusMode);
    UpdateStatusCounts();
}

// Writes both panels, words as 0 and dates as 1, and does nothing until the main status bar has
// taken them in. The dates come from the focused note, whatever the counts were taken from.
void TNotesForm::ShowWordCounts(int Words, int SelectedWords)
{
    TNotesServices &services = NotesServices();
    if (!FHeaderState->StatusPanelsAdded || !services.SetNotesStatusPanel)
        return;
    // The main status bar writes in the program's own font, not in the window's chosen size.
    const QFontMetrics metrics(QApplication::font());
    const auto width = [&metrics](const QString &Text) { return metrics.horizontalAdvance(Text); };
    const Notes::TStatusPanelText words =
        Notes::WordCountPanel(Settings::Statusbar.WordCountShow, Words, SelectedWords, width);
    services.SetNotesStatusPanel(0, words.Text, words.Width);
    TNote *note = FocusedNote();
    Notes::TNoteDatesInput dates;
    dates.CreModDateShow = Settings::Statusbar.CreModDateShow;
    dates.HasNote = note != nullptr;
    dates.StatusMode = Settings::Notes.StatusMode;
    // Without a note the dates keep their defaults, and HasNote tells the rule not to rely on
    // them.
    if (note) {
        dates.Created = note->Created();
        dates.LastChanged = note->LastChanged();
    }
    const Notes::TStatusPanelText datesPanel = Notes::NoteDatesPanel(dates, width);
    services.SetNotesStatusPanel(1, datesPanel.Text, datesPanel.Width);
}

void TNotesForm::removeStatusPanels()
{
    if (!FHeaderState->StatusPanelsAdded)
        return;
    // Cleared before the call, so a second removal does nothing and counts that arrive late are no
    // longer written. UpdateStatusCounts puts the panels back.
    FHeaderState->StatusPanelsAdded = false;
    if (NotesServices().RemoveNotesStatusPanels)
        NotesServices().RemoveNotesStatusPanels(RichEditFrame1->ScalePnl, RichEditFrame1);
}
