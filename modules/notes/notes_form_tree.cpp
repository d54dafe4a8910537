/*
 * Connects the notes tree to the note items: row texts, mouse actions, title editing in place,
 * hints and the folding of sections. setupTree installs the delegate, the callbacks and an event
 * filter on the viewport; notesViewportEvent then sees events before the tree does and returns
 * true for those the tree must not handle. Rule functions in Notes decide what a click means from
 * the row kind and the delegate's layout, and the form carries out the answer. A changed note is
 * stored first, then shown by a repaint or a rebuilt tree.
 */
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_services.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/language_form.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/item_url.h"
#include "items/modules/item_texts.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/core/note_header_rules.h"
#include "modules/notes/core/note_tree_input.h"
#include "modules/notes/core/note_tree_rules.h"
#include "modules/notes/note_row_delegate.h"
#include "modules/notes/note_tree_rows.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace {

constexpr int treeTextNewNote = 410;
constexpr int treeTextNoFavorites = 998;
constexpr int treeTextCollapseSections = 6772;
constexpr int treeTextExpandSections = 6773;
constexpr int treeHintMaxLength = 1000;

// Milliseconds from a timer that starts at the first call and is shared by the whole process. The
// first call gives about 1000000, one 300 ms later about 1000300; changes of the system time do
// not matter where the platform has a monotonic clock.
qint64 treeMonotonicMs()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Past zero from the start, so that the first fold of a session is a real time.
    return timer.elapsed() + 1000000;
}

// Lies over the tree's rows and writes what an empty favourites filter says; clicks and drops
// pass through.
class TNotesTreeEmptyText : public QWidget
{
public:
    TNotesTreeEmptyText(TNotesForm *Form, QWidget *Viewport) : QWidget(Viewport), m_form(Form)
    {
        setObjectName(QStringLiteral("NotesEmptyText"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without this Qt could fill the widget's background and hide the rows beneath whenever
        // paintEvent draws nothing.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(Viewport->rect());
    }

protected:
    // Decides afresh at each paint whether there is anything to say, so a change of filter, search
    // text or note count needs only an update() of this widget.
    void paintEvent(QPaintEvent *) override
    {
        if (!m_form || Settings::Notes.FilterType != Notes::nqfFavorites ||
            !m_form->FindCB->text().trimmed().isEmpty() || m_form->DisplayedNoteCount() > 0)
            return;
        QPainter painter(this);
        // A margin of 20 pixels on each side: a 300 x 200 viewport leaves 260 x 160 for the text.
        // That area is filled with the tree's base colour first, so the text stands on a plain
        // ground.
        const QRect text = rect().adjusted(20, 20, -20, -20);
        painter.fillRect(text, m_form->NotesVT->palette().color(QPalette::Base));
        painter.setFont(m_form->NotesVT->font());
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, LangText(treeTextNoFavorites));
    }

private:
    QPointer<TNotesForm> m_form;
};

// The title editor keeps the least height of its font size, taller than the row it edits.
class TNotesTreeTitleEdit : public TVTTagTextEdit
{
public:
    using TVTTagTextEdit::TVTTagTextEdit;
    // The frame's height is fixed to the wanted one before the base class places it; otherwise the
    // frame's own least height would win over the given bounds.
    void SetBounds(QRect R) override
    {
        if (FFixedBounds)
            if (TTagEditFrame *frame = Frame())
                frame->setFixedHeight(FFixedRect.height());
        TVTTagTextEdit::SetBounds(R);
    }
};

} // namespace

// Gives a section row its caption and a note row its plain title; a row that is neither gives an
// empty text.
QString TNotesForm::NoteRowText(const TTreeNode &Node) const
{
    if (Notes::NoteRowIsSection(Node.kind)) {
        // Section rows number their kinds upwards from nrkSectionBase, so base + 2 is section 2.
        // Kinds outside the known sections get no caption.
        const int section = Node.kind - Notes::nrkSectionBase;
        if (section < 0 || section >= Notes::NoteSectionCount)
            return QString();
        const bool folded = !NotesVT->isExpanded(NotesModel->indexOf(&Node));
        // The whole part of the date value is the day: 45000.75 becomes 45000, so the caption does
        // not depend on the time of day.
        const double today = std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
        return Notes::NoteSectionCaption(section, today, folded, Node.childCount());
    }
    TNote *note = NodeNote(&Node);
    if (!note)
        return QString();
    // The plain title: the tree's text for screen readers and for finding rows by typing.
    const bool inEditor = RichEditFrame1->Note() && RichEditFrame1->Note()->idItem() == note->idItem();
    // A note open in the editor that still has the default title passes on its first typed line,
    // so the row can follow the typing before anything is renamed. Notes are compared by id, as
    // the editor may hold another object for the same note.
    const QString firstLine = inEditor && note->Title() == LangText(treeTextNewNote)
                                  ? Notes::NoteFirstLineCaption(RichEditFrame1->PlainText())
                                  : QString();
    return Notes::NoteRowTitle(note->Title(), note->Title(), inEditor, firstLine);
}

QString TNotesForm::NoteRowStaticText(const TTreeNode &Node) const
{
    if (!NodeNote(&Node))
        return QString();
    // Counting walks the whole branch, so it is done only when the setting shows the number.
    return Notes::NoteRowSubCount(Settings::Notes.ShowSubCount,
                                  Settings::Notes.ShowSubCount ? CountBranchNodes(NotesVT, &Node, false) : 0);
}

void TNotesForm::setupTree()
{
    // A clock set beforehand is kept, so the double click timing can be driven from outside.
    if (!NotesClock)
        NotesClock = treeMonotonicMs;
    NotesDelegate = new TNoteRowDelegate(this, NotesVT);
    NotesVT->setItemDelegate(NotesDelegate);
    // NotesVTDblClick folds sections itself; the tree's own toggle would undo that at once.
    NotesVT->setExpandsOnDoubleClick(false);
    // Needed for move events without a pressed button, on which the hand cursor and the section
    // glyph depend.
    NotesVT->setMouseTracking(true);
    NotesVT->NoFocusRect = true;
    // Display and screen reader roles get plain text, the edit role gets the title with its
    // markup. Other roles, and the edit role on a section, get an empty value.
    NotesModel->setCellData([this](const TTreeNode &Node, int, int Role) -> QVariant {
        if (Role == Qt::DisplayRole || Role == Qt::AccessibleTextRole)
            return NoteRowText(Node);
        if (Role == Qt::EditRole)
            if (TNote *note = NodeNote(&Node))
                return note->TitleHTML();
        return {};
    });

    // The title is edited in place: F2, or a second slow click on the focused row.
    NotesVT->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Sections have no note and are refused along with read-only notes. NotesVTCreateEditor makes
    // the same check again before it builds an editor.
    NotesVT->CanEditCell = [](const QModelIndex &Cell) {
        const TTreeModel *model = qobject_cast<const TTreeModel *>(Cell.model());
        const TNote *note = model ? NodeNote(model->nodeOf(Cell)) : nullptr;
        return note && !note->ReadOnly();
    };
    NotesVT->OnCreateEditor = [this](const QModelIndex &Node, int Column) -> IVTEditLink * {
        return Column == 0 ? NotesVTCreateEditor(Node) : nullptr;
    };

    auto *filter = new TEventFilterFunction(this, [this](QObject *Watched, QEvent *Event) {
        return Watched == NotesVT->viewport() && notesViewportEvent(Event);
    });
    NotesVT->viewport()->installEventFilter(filter);
    FFavoritesEmptyText = new TNotesTreeEmptyText(this, NotesVT->viewport());
    // The overlay is the connection's context object, so the connection ends with it and the
    // lambda cannot run on a deleted widget.
    connect(this, &TNotesForm::treeRebuilt, FFavoritesEmptyText, [this] { FFavoritesEmptyText->update(); });

    NotePM = new QMenu(NotesVT);
    NotePM->setObjectName(QStringLiteral("NotePM"));
    GrCollapseMI = NotePM->addAction(LangText(treeTextCollapseSections));
    GrCollapseMI->setObjectName(QStringLiteral("GrCollapseMI"));
    SetTag(GrCollapseMI, -treeTextCollapseSections);
    GrExpandMI = NotePM->addAction(LangText(treeTextExpandSections));
    GrExpandMI->setObjectName(QStringLiteral("GrExpandMI"));
    SetTag(GrExpandMI, -treeTextExpandSections);
    connect(GrCollapseMI, &QAction::triggered, this, [this] { GrCollapseMIClick(); });
    connect(GrExpandMI, &QAction::triggered, this, [this] { GrExpandMIClick(); });
    NotesVT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NotesVT, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        // Folding all sections only means something where the tree has sections.
        const bool sections = Notes::NoteFilterHasSections(Settings::Notes.FilterType);
        GrCollapseMI->setEnabled(sections);
        GrExpandMI->setEnabled(sections);
        NotePM->popup(NotesVT->viewport()->mapToGlobal(Pos));
    });
}

// True keeps the event from the tree; false lets the tree handle it as usual after the work done
// here.
bool TNotesForm::notesViewportEvent(QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::Paint:
        // Measured before the tree paints, so that the rows of this pass are drawn with the
        // current width.
        NotesDelegate->MeasureStaticTextWidth();
        return false;
    case QEvent::Resize: {
        FFavoritesEmptyText->setGeometry(NotesVT->viewport()->rect());
        // Rows with tags may take or give up their second line at the new width.
        QPointer<TNotesForm> self(this);
        // The filter runs before the tree has handled its resize, so the row heights wait for the
        // next turn of the event loop. Loading is checked then, since it may have begun in
        // between.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->Loading())
                RecalcNodeHeights(self->NotesVT);
        });
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        // Cleared at each press, so that a release that never arrived cannot swallow a later one.
        FSwallowRelease = false;
        // Clicks with Ctrl, Shift or another modifier go to the tree, which uses them for
        // selecting.
        if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier || Loading())
            return false;
        FSwallowRelease = NotesVTClick(mouse->position().toPoint());
        return FSwallowRelease;
    }
    case QEvent::MouseButtonRelease:
        // The tree did not see the press, so it must not see the release that belongs to it
        // either.
        if (FSwallowRelease) {
            FSwallowRelease = false;
            return true;
        }
        return false;
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() != Qt::LeftButton || Loading())
            return false;
        const QPoint pos = mouse->position().toPoint();
        const TTreeNode *node = NotesModel->nodeOf(NotesVT->indexAt(pos));
        NotesVTDblClick(pos);
        // A section toggled or a note added: the tree's own double click would act on a changed tree.
        return !node || Notes::NoteRowIsSection(node->kind);
    }
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
        const QModelIndex index = NotesVT->indexAt(pos);
        const TTreeNode *node = NotesModel->nodeOf(index);
        if (node && Notes::NoteRowIsSection(node->kind)) {
            // The glyph lights up while the mouse rests on it.
            const QRect rect = NotesVT->visualRect(index);
            // The whole row is repainted, across the full viewport width, because the mouse may be
            // entering or leaving the glyph.
            NotesVT->viewport()->update(QRect(0, rect.top(), NotesVT->viewport()->width(), rect.height()));
        }
        if (NodeNote(node) && !NotesDelegate->TitleLinkAt(index, pos).isEmpty())
            NotesVT->viewport()->setCursor(Qt::PointingHandCursor);
        else
            NotesVT->viewport()->unsetCursor();
        // The remembered star area belongs to a note row; over a section or empty space it no
        // longer holds.
        if (!NodeNote(node))
            FFavoriteStarRect = QRect();
        return false;
    }
    case QEvent::Leave:
        FFavoriteStarRect = QRect();
        return false;
    // Handled here in full, so the tree never adds a tooltip of its own. An empty hint also hides
    // one left over from another place.
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(Event);
        const QString hint = NotesVTHint(help->pos());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos() + QPoint(8, 16), hint, NotesVT->viewport());
        return true;
    }
    default:
        return false;
    }
}

// Returns true when the press was used up here; false leaves it to the tree as an ordinary click.
// Cells of any column count as their row's first column.
bool TNotesForm::NotesVTClick(const QPoint &Pos)
{
    const QModelIndex index = NotesVT->indexAt(Pos).siblingAtColumn(0);
    const TTreeNode *node = NotesModel->nodeOf(index);
    if (!node)
        return false;
    const TNoteRowDelegate::TNoteRowLayout layout = NotesDelegate->RowLayout(index);
    TNote *note = NodeNote(node);
    const bool focused = index == NotesVT->currentIndex().siblingAtColumn(0);
    // A row without a note passes an empty star rectangle, which no position can hit, so the
    // favourite case below has a note to work on.
    switch (
        Notes::NoteClickAction(node->kind, layout.Row, Pos, false, note ? layout.Star : QRect(), focused)) {
    case Notes::nclToggleSection:
        NotesVT->setExpanded(index, !NotesVT->isExpanded(index));
        return true;
    case Notes::nclToggleFavorite:
        note->SetFavorite(!note->Favorite());
        note->Store(false);
        NotesVT->viewport()->update();
        // Where the filter depends on favourites the set of rows may change, so the tree is
        // rebuilt; elsewhere refreshing the filter buttons is enough.
        if (Notes::NoteFavoriteToggleRebuilds(Settings::Notes.FilterType))
            RebuildNoteTree(false, QString());
        else
            FilterBtnClick(nullptr); // the favourites' count
        return true;
    case Notes::nclOpenLink: {
        // With no link under the mouse the press is given back to the tree, so the row can still
        // be selected.
        const QString link = NotesDelegate->TitleLinkAt(index, Pos);
        if (link.isEmpty())
            return false;
        try {
            // The exception doubles as an answer: the message "remove" asks for the link to be
            // taken out of the title, and another message ends the click with the note unchanged.
            OpenLinkTarget(link);
        } catch (const Exception &E) {
            // The user chose to take a dead link out of the title.
            if (E.message() != QLatin1String("remove"))
                return true;
            QString title = note->TitleHTML();
            // The note is stored and the tree rebuilt only if the link was really found in the
            // title.
            if (StripLinkFromTagText(link, title)) {
                note->SetTitleHTML(title);
                note->Store(false);
                RebuildNoteTree(false, QString());
            }
        }
        return true;
    }
    case Notes::nclNothing:
        break;
    }
    return false;
}

void TNotesForm::NotesVTDblClick(const QPoint &Pos)
{
    const QModelIndex index = NotesVT->indexAt(Pos).siblingAtColumn(0);
    const TTreeNode *node = NotesModel->nodeOf(index);
    const qint64 now = NotesClock();
    // The fold time is shared by every notes window: the clock reads it, then now.
    qint64 reading = LastCollExpandTick;
    // The clock reads the variable by reference, so the order here matters. With a last time of
    // 1000000 and now 1000300, Folded() records 1000000 and DoubleClick() then sees 300 ms gone
    // by. Setting reading to now any earlier would make the gap zero.
    Notes::TNoteFoldClock clock([&reading] { return reading; });
    // Zero means that no double click has been timed yet, so there is no earlier fold to tell the
    // clock about.
    if (LastCollExpandTick != 0)
        clock.Folded();
    reading = now;
    // Kind -1 stands for a double click on empty space below or beside the rows.
    const Notes::TNoteDoubleClick action = clock.DoubleClick(node ? node->kind : -1, FocusedTreeReadOnly());
    // Noted for each double click, whatever the action turns out to be.
    LastCollExpandTick = now;
    switch (action) {
    case Notes::ndcToggleSection:
        NotesVT->setExpanded(index, !NotesVT->isExpanded(index));
        break;
    case Notes::ndcEditSelected:
        if (NotesServices().EditNotes)
            NotesServices().EditNotes(GetSelection(true));
        break;
    case Notes::ndcAddToRoot: {
        TNote *note = Notes().AddNew();
        note->SetidTree(TreeForNewNote());
        note->SetTitle(LangText(treeTextNewNote));
        note->Store(false);
        // The new note gets its tree, title and a first store before the rebuild, which receives
        // its id.
        RebuildNoteTree(false, QString::number(note->idItem()));
        break;
    }
    case Notes::ndcNothing:
        break;
    }
}

// Collects the kinds of the top rows in order, so a position in kinds is also a row under the
// root, and folds the rows NoteSectionsFoldOrder names. Painting is off meanwhile, so the sections
// change in one step.
void TNotesForm::GrCollapseMIClick()
{
    std::vector<int> kinds;
    TTreeNode *root = NotesModel->root();
    for (int i = 0; i < root->childCount(); ++i)
        kinds.push_back(root->child(i)->kind);
    NotesVT->setUpdatesEnabled(false);
    for (int row : Notes::NoteSectionsFoldOrder(kinds, true))
        NotesVT->collapse(NotesModel->indexOf(root->child(row)));
    NotesVT->setUpdatesEnabled(true);
}

// Mirrors GrCollapseMIClick, with false asking for the order of unfolding.
void TNotesForm::GrExpandMIClick()
{
    std::vector<int> kinds;
    TTreeNode *root = NotesModel->root();
    for (int i = 0; i < root->childCount(); ++i)
        kinds.push_back(root->child(i)->kind);
    NotesVT->setUpdatesEnabled(false);
    for (int row : Notes::NoteSectionsFoldOrder(kinds, false))
        NotesVT->expand(NotesModel->indexOf(root->child(row)));
    NotesVT->setUpdatesEnabled(true);
}

IVTEditLink *TNotesForm::NotesVTCreateEditor(const QModelIndex &Node)
{
    TNote *note = NodeNote(NotesModel->nodeOf(Node));
    if (!note || note->ReadOnly())
        return nullptr;
    // Saved before the title is read below, so the editor opens on the note's current state.
    RichEditFrame1->SaveNote();
    // A note still called "New note" is named after its first line before the user renames it.
    if (note->Title() == LangText(treeTextNewNote) && RichEditFrame1->Note() &&
        RichEditFrame1->Note()->idItem() == note->idItem()) {
        const QString firstLine = Notes::NoteFirstLineCaption(RichEditFrame1->PlainText());
        // An empty first line keeps the default title, so the editor never opens on a blank name
        // because of this step.
        if (!firstLine.isEmpty())
            note->SetTitle(firstLine);
    }
    auto *editor = new TNotesTreeTitleEdit(
        note->TitleHTML(), [this](TListTreeView *, const QString &Text) { TitleEditorChanged(Text); }, false,
        false, false, false, false);
    const TNoteRowDelegate::TNoteRowLayout layout = NotesDelegate->RowLayout(Node);
    const int lineHeight = NotesDelegate->DefaultRowHeight();
    // The editor is centred on the icon's line, not on the whole row, which may have a second line
    // of tags. With a line height of 20 and the icon's centre at 50, the line starts at 40 and the
    // rectangle runs from 38 with a height of 24.
    const int lineTop = layout.Icon.center().y() - lineHeight / 2;
    const int left = layout.Text.left() - 3;
    QRect rect(left, lineTop - 2, NotesVT->viewport()->width() - left, lineHeight + 4);
    const int least = Notes::NoteTitleEditorMinHeight(Settings::MainForm.FontSize);
    // Missing height is split above and below, with an odd pixel going below: 24 against a least
    // of 31 lacks 7, so 3 are added on top and 4 at the bottom.
    if (rect.height() < least)
        rect.adjust(0, -(least - rect.height()) / 2, 0, least - rect.height() - (least - rect.height()) / 2);
    editor->SetDisplayRect(rect);
    return editor;
}

// Receives the edited title from the in-place editor. An empty text changes nothing, so a note
// cannot lose its title this way.
void TNotesForm::TitleEditorChanged(const QString &Text)
{
    TNote *note = FocusedNote();
    if (Text.isEmpty() || !note)
        return;
    note->SetTitleHTML(Text);
    note->Store(false);
    // Queued, so the view is refreshed only after the editor's callback has returned, not while
    // the editor is still at work.
    QMetaObject::invokeMethod(
        this, [this] { WMRefreshView(); }, Qt::QueuedConnection);
}

QString TNotesForm::NotesVTHint(const QPoint &Pos)
{
    const QModelIndex index = NotesVT->indexAt(Pos).siblingAtColumn(0);
    const TTreeNode *node = NotesModel->nodeOf(index);
    TNote *note = NodeNote(node);
    if (!note)
        return QString();
    const TNoteRowDelegate::TNoteRowLayout layout = NotesDelegate->RowLayout(index);
    const Notes::TNoteHint hint =
        Notes::NoteHintAt(node->kind, layout.StaticText.contains(Pos), Settings::Notes.ShowSubCount,
                          layout.Star.contains(Pos), note->Favorite());
    // Hints with a fixed text, such as those of the star or the count, come before the check of
    // DisableTooltips and so appear even when title tooltips are off.
    if (const int number = Notes::NoteHintTextNumber(hint))
        return LangText(number);
    if (hint != Notes::nhtTitle || Settings::Options.DisableTooltips)
        return QString();
    const QString link = NotesDelegate->TitleLinkAt(index, Pos);
    // Only a link to an item of the open database can show that item's text; other links fall
    // through to the note's own text.
    if (!link.isEmpty() && FDB && IsItemURL(link) && ItemURLMatchesDatabase(link, FDB->DatabaseName()))
        return ItemFullTextByURL(*FDB, link);
    // The pages are loaded on the first hint that needs them, since the full text is built from
    // them.
    if (note->Tabs().Count() == 0)
        note->LoadTabs(false);
    return EllipsizeText(note->FullText(), treeHintMaxLength);
}
