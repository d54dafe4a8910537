/*
 * Runs the quick filters of the notes window: a small tree of filter kinds with their counts, and
 * the same choices as checkable actions. setupFilter makes the actions first, then the panel, and
 * wires both. After that two methods keep the display right: FilterBtnClick counts the notes and
 * fills the rows again, then calls FilterUpdate, which brings the actions in line with the
 * settings. The shared state is Settings::Notes, where FilterType is the chosen kind and
 * FiltersHidden the kinds taken off the panel, and FFilterCounts, from which the rows read their
 * numbers. A choice in the panel drops the notebook selection and starts a timer, while an action
 * calls UpdateData directly.
 */
#include "modules/notes/notes_form.h"

#include "modules/notes/core/note_filter_rules.h"
#include "modules/notes/core/note_tree_rules.h"
#include "modules/notes/core/note_tree_shown.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "items/views/tree_views.h"
#include "modules/notes/core/notebooks_rules.h"
#include "ui/common/main_window_services.h"
#include "ui/common/quick_filter_panel.h"
#include "ui/common/quick_filter_row_delegate.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QItemSelectionModel>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Index into PrivateHiddenInModule, which tells whether private notes are left out of the counts.
const int filterModule = 3;
const int filterTextMore = 3209;
const int filterTextHideEmpty = 856;
const int filterTextClose = 41;

// The rows, the header and the fixed height of the whole panel are measured with this one value,
// so they must keep using it together: a font 15 pixels high gives rows of 21.
int filterRowHeight(const QWidget *Tree)
{
    return Tree->fontMetrics().height() + 6;
}

// The pictures of the kinds by their numbers, drawn on a 16 × 16 grid at the screen's scale and
// kept per picture and look.
enum : int { filterPicFavorites = 57, filterPicAll = 71, filterPicModified = 72, filterPicViewed = 73 };

// Draws a picture on first request and returns the kept copy afterwards. An Image outside the four
// known numbers gives a fully transparent pixmap, which is kept as well.
QPixmap filterKindPixmap(int Image, bool Dark)
{
    static QHash<int, QPixmap> made;
    // The lowest bit holds the look, so two pictures cannot share a key: 71 gives 142 when light
    // and 143 when dark, 72 starts at 144.
    const int key = Image * 2 + (Dark ? 1 : 0);
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;
    const int size = ScaleToDPI(16);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the drawing uses grid units: at a size of 24 pixels one unit is 1.5 pixels, and
    // pen widths grow with it.
    p.scale(size / 16.0, size / 16.0);
    const QColor line = Dark ? QColor(0xD0, 0xD0, 0xD0) : QColor(0x50, 0x50, 0x50);
    const QColor accent = Dark ? QColor(0x6F, 0xA8, 0xF0) : QColor(0x2F, 0x6F, 0xC8);
    const QColor gold = Dark ? QColor(0xF0, 0xB4, 0x40) : QColor(0xD0, 0x8A, 0x10);
    switch (Image) {
    case filterPicAll:
        // Two sheets, the front one with lines of text.
        p.setPen(QPen(line, 1.1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5.5, 1.5, 9, 11));
        // The front sheet is filled, not just outlined, so that it covers the edges of the sheet
        // behind it.
        p.setBrush(Dark ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white));
        p.drawRect(QRectF(1.5, 3.5, 9, 11));
        p.setPen(QPen(accent, 1.1));
        for (qreal y : {6.5, 9.0, 11.5})
            p.drawLine(QPointF(3.5, y), QPointF(8.5, y));
        break;
    case filterPicFavorites: {
        QPainterPath star;
        // Ten corners, 36 degrees apart, alternate between the outer radius 7 and the inner radius
        // 3. The first lies at -90 degrees, which is straight up because y grows downwards: (8,
        // 1.6).
        for (int i = 0; i < 10; ++i) {
            const qreal radius = i % 2 == 0 ? 7.0 : 3.0;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point(8 + radius * std::cos(angle), 8.6 + radius * std::sin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        p.setPen(QPen(gold.darker(120), 0.8));
        p.setBrush(gold);
        p.drawPath(star);
        break;
    }
    case filterPicViewed: {
        // An eye.
        QPainterPath lid;
        lid.moveTo(1, 8);
        // A quadratic curve reaches only halfway to its control point, so the lids peak at y 4.5
        // and 11.5. The pupil, from 5.4 to 10.6, fits between them.
        lid.quadTo(8, 1, 15, 8);
        lid.quadTo(8, 15, 1, 8);
        p.setPen(QPen(line, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(lid);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
        break;
    }
    case filterPicModified:
        // A pencil across a line.
        p.setPen(QPen(line, 1.1));
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
        // The pencil is drawn lying along the x axis around its own origin. The move must come
        // before the turn; its tip at (-7.5, 0) then lands near (2.7, 12.8), just above the line.
        p.translate(8, 7.5);
        p.rotate(-45);
        p.setBrush(gold);
        p.drawRect(QRectF(-5, -1.8, 9, 3.6));
        p.setBrush(line);
        p.drawPolygon(QPolygonF({QPointF(-5, -1.8), QPointF(-7.5, 0), QPointF(-5, 1.8)}));
        p.setBrush(accent);
        p.drawRect(QRectF(4, -1.8, 1.8, 3.6));
        break;
    default:
        break;
    }
    p.end();
    return *made.insert(key, pixmap);
}

} // namespace

// Makes the four commands once. FilterAll doubles as the mark that they exist, so a further call
// changes nothing.
void TNotesForm::makeFilterActions()
{
    if (FilterAll)
        return;
    const char *names[] = {"FilterAll", "FilterFavorite", "FilterViewed", "FilterModified"};
    QAction **actions[] = {&FilterAll, &FilterFavorite, &FilterViewed, &FilterModified};
    // The two tables above are indexed by kind: their order must follow the kind numbers, and they
    // need an entry for each number below NoteFilterKinds.
    for (int kind = 0; kind < Notes::NoteFilterKinds; ++kind) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(names[kind]));
        action->setCheckable(true);
        // FilterExecute and FilterUpdate read the kind back from here, so the action itself is all
        // they need.
        action->setData(kind);
        connect(action, &QAction::triggered, this, [this, action] { FilterExecute(action); });
        *actions[kind] = action;
    }
}

// Must run before the other panel methods, since they use the pointers filled in here without
// testing them. The first fill comes last, when the model can already answer for its rows and the
// connections stand.
void TNotesForm::setupFilter()
{
    makeFilterActions();
    TQuickFilterPanel panel = MakeQuickFilterPanel(FilterPan, this, FilterHeaderKind,
                                                   {QStringLiteral("MenuItem11"), QStringLiteral("MenuItem12"),
                                                    QStringLiteral("MenuItem13"), QStringLiteral("MenuItem14")},
                                                   [this] { return filterRowHeight(FilterPan); });
    FilterVT = panel.Tree;
    FilterModel = panel.Model;
    FilterMoreBtn = panel.MoreBtn;
    FiltersPM = panel.Menu;
    FilterVT->setRootIsDecorated(false);
    // The nodes hold just their kind; text, picture and count are worked out on request. That is
    // why a new language needs only a repaint of the rows.
    FilterModel->setCellData([this](const TTreeNode &Node, int, int Role) -> QVariant {
        const bool header = Node.kind == FilterHeaderKind;
        switch (Role) {
        case Qt::DisplayRole:
            return header ? Notes::NoteFilterHeading() : Notes::NoteFilterCaption(Node.kind);
        case Qt::AccessibleTextRole: {
            if (header)
                return Notes::NoteFilterHeading();
            // Screen readers hear the count the row paints beside its caption.
            const int count = FilterRowCount(Node.kind);
            const QString caption = Notes::NoteFilterCaption(Node.kind);
            // Both 0 and the -1 of a kind without a row leave the caption bare; a count of 4 is
            // read as the caption, a space and 4.
            return count > 0 ? caption + u' ' + QString::number(count) : caption;
        }
        case Qt::DecorationRole:
            if (header)
                return {};
            return filterKindPixmap(Notes::NoteFilterImage(Node.kind), FilterVT->darkTheme());
        case Qt::SizeHintRole:
            return QSize(-1, filterRowHeight(FilterVT));
        case TQuickFilterRowDelegate::KindRole:
            return int(Node.kind);
        case TQuickFilterRowDelegate::CountRole:
            // The delegate gets no negative numbers: the -1 of a kind without a row becomes 0.
            return header ? 0 : std::max(0, FilterRowCount(Node.kind));
        default:
            return {};
        }
    });
    // The rows wear the notebooks pane's colour, which the window gives the panel only (it may
    // have done so already).
    const auto followPanel = [this] {
        // Starts from the tree's current palette and replaces just the two background roles, so
        // the text and selection colours stay.
        QPalette palette = FilterVT->palette();
        const QColor pane = FilterPan->palette().color(QPalette::Window);
        palette.setColor(QPalette::Base, pane);
        palette.setColor(QPalette::Window, pane);
        FilterVT->setPalette(palette);
        FilterVT->viewport()->setPalette(palette);
    };
    if (FilterPan->autoFillBackground())
        followPanel();
    // Colours given later arrive as a palette change of the panel. followPanel changes the tree
    // and its viewport, not the panel, so it does not set off this filter again.
    FilterPan->installEventFilter(
        new TEventFilterFunction(FilterPan, [followPanel](QObject *, QEvent *Event) {
            if (Event->type() == QEvent::PaletteChange)
                followPanel();
            // False lets the panel go on to handle the event itself.
            return false;
        }));

    connect(FilterMoreBtn, &QToolButton::clicked, this, [this] { FilterMoreBtnClick(); });
    // Same rule as in makeFilterActions: the position in the table is the kind, and the panel's
    // entries are taken in that order too.
    QAction **entries[] = {&MenuItem11, &MenuItem12, &MenuItem13, &MenuItem14};
    for (int kind = 0; kind < Notes::NoteFilterKinds; ++kind) {
        QAction *entry = panel.KindEntries.at(kind);
        connect(entry, &QAction::triggered, this, [this, entry] { FilterAllMIClick(entry); });
        *entries[kind] = entry;
    }
    FiltersAutoHideMI = panel.AutoHideEntry;
    connect(FiltersAutoHideMI, &QAction::triggered, this, [this] { FiltersAutoHideMIClick(); });
    SmartCloseMI = panel.CloseEntry;
    connect(SmartCloseMI, &QAction::triggered, this, [this] { FilterCloseBtnClick(); });
    connect(FiltersPM, &QMenu::aboutToShow, this, [this] { FiltersPMPopup(); });

    ConnectQuickFilterChoice(panel, FilterHeaderKind, FFillingFilter, this, [this] { FilterVTFocusChanged(); });
    connect(FilterVT, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &Index) { FilterVTClick(Index); });
    // The counts follow every rebuild of the tree, which also follows every merge of loaded notes.
    connect(this, &TNotesForm::treeRebuilt, this, [this] { FilterBtnClick(nullptr); });
    // The filter commands show only while the notes do.
    installEventFilter(new TEventFilterFunction(this, [this](QObject *Watched, QEvent *Event) {
        // Events are handled just for the window itself, and after this call the normal handling
        // of show and hide still follows.
        if (Watched == this && (Event->type() == QEvent::Show || Event->type() == QEvent::Hide))
            FilterUpdate();
        return false;
    }));
    // The menu is looked up by object name and may be absent. Refreshing as it opens gives it
    // current ticks and visibility.
    if (auto *view = findChild<QMenu *>(QStringLiteral("NoteViewMI")))
        connect(view, &QMenu::aboutToShow, this, [this] { FilterUpdate(); });
    FilterBtnClick(nullptr);
}

// Sets again the texts that widgets and actions store. The row captions are not stored, so
// repainting the viewport at the end is enough for them.
void TNotesForm::filterLanguageChanged()
{
    const QString heading = Notes::NoteFilterHeading();
    FilterPan->setAccessibleName(heading);
    FilterVT->setAccessibleName(heading);
    FilterMoreBtn->setToolTip(LangText(filterTextMore));
    FilterMoreBtn->setAccessibleName(LangText(filterTextMore));
    FiltersPM->setAccessibleName(LangText(filterTextMore));
    QAction *entries[] = {MenuItem11, MenuItem12, MenuItem13, MenuItem14};
    for (int kind = 0; kind < Notes::NoteFilterKinds; ++kind)
        entries[kind]->setText(Notes::NoteFilterCaption(kind));
    FiltersAutoHideMI->setText(LangText(filterTextHideEmpty));
    SmartCloseMI->setText(LangText(filterTextClose));
    FilterUpdate();
    FilterVT->viewport()->update();
}

// Counts the notes and rebuilds the rows. A Sender that is not null also flips between expanded
// and collapsed; callers that just want fresh rows pass nullptr. The pointer serves no other
// purpose.
void TNotesForm::FilterBtnClick(QObject *Sender)
{
    if (Sender)
        Settings::Notes.FilterExpanded = !Settings::Notes.FilterExpanded;

    TNoteList &notes = Notes();
    std::vector<Notes::TNoteShownFacts> facts;
    facts.reserve(size_t(notes.Count()));
    for (int i = 0; i < notes.Count(); ++i)
        facts.push_back(Notes::NoteShownFactsOf(*notes.Items(i), {}));
    // A TDateTime counts days, with the time of day as the fraction, so floor gives the start of
    // today: 45000.75 becomes 45000.
    const TDateTime today = std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    const Notes::TNoteFilterCounts counts =
        Notes::NoteFilterCounts(facts, PrivateHiddenInModule[filterModule], today);
    const std::vector<Notes::TNoteFilterRow> rows =
        Notes::NoteFilterRows(counts, Settings::Notes.FiltersHidden, Settings::Notes.FiltersAutoHide);

    // Clearing the model and setting the current row look like choices of a row. The flag, also
    // handed to ConnectQuickFilterChoice, marks them as the fill's own work, so it must cover
    // everything up to the selection below.
    FFillingFilter = true;
    FilterModel->clear();
    // Kinds that get no row in this fill keep -1, so counts of an earlier fill cannot linger.
    for (int &count : FFilterCounts)
        count = -1;
    TTreeNode *header = FilterModel->addRow(FilterModel->root(), FilterHeaderKind);
    TTreeNode *active = nullptr;
    for (const Notes::TNoteFilterRow &row : rows) {
        TTreeNode *node = FilterModel->addRow(header, quint8(row.Kind));
        FFilterCounts[row.Kind] = row.Count;
        // No row is active when the chosen kind is hidden or when the list follows the notebooks.
        if (row.Kind == Settings::Notes.FilterType)
            active = node;
    }
    FilterVT->setExpanded(FilterModel->indexOf(header), Settings::Notes.FilterExpanded);
    QItemSelectionModel *selection = FilterVT->selectionModel();
    // A collapsed panel shows no chosen row, yet FilterType stays, so expanding it brings the
    // selection back.
    if (active && Settings::Notes.FilterExpanded)
        selection->setCurrentIndex(FilterModel->indexOf(active), QItemSelectionModel::ClearAndSelect);
    else
        selection->clear();
    FFillingFilter = false;

    // The height is fixed to the rows just made, so it has to be set again after each fill.
    FilterVT->setFixedHeight(Notes::NoteFilterPanelHeight(filterRowHeight(FilterVT), int(rows.size()),
                                                          Settings::Notes.FilterExpanded));
    FilterUpdate();
}

// Gives -1 both for a kind without a row and for a number outside the range, the header's
// included.
int TNotesForm::FilterRowCount(int Kind) const
{
    return Kind >= 0 && Kind < Notes::NoteFilterKinds ? FFilterCounts[Kind] : -1;
}

// Runs a menu or shortcut command. The open note is saved first, because the refresh may change
// what the editor shows, and the new type is in the settings before UpdateData runs.
void TNotesForm::FilterExecute(QAction *Sender)
{
    if (!Sender)
        return;
    RichEditFrame1->SaveNote();
    Settings::Notes.FilterType =
        Notes::NoteFilterTypeAfterCommand(Sender->data().toInt(), Settings::Notes.FilterType);
    View().Store();
    UpdateData();
    Splitter1->update();
    FilterUpdate();
}

// The main window's answer decides whether the commands show; without that callback the window's
// own visibility does. setChecked does not emit triggered, so FilterExecute is not called from
// here.
void TNotesForm::FilterUpdate()
{
    const auto &current = MainWindowServices().CurrentModuleWindow;
    const bool shown = current ? current() == this : isVisible();
    for (QAction *action : {FilterAll, FilterFavorite, FilterViewed, FilterModified}) {
        const int kind = action->data().toInt();
        action->setText(Notes::NoteFilterCaption(kind));
        action->setVisible(shown);
        action->setChecked(kind == Settings::Notes.FilterType);
    }
}

void TNotesForm::FilterVTClick(const QModelIndex &Index)
{
    const TTreeNode *node = FilterModel->nodeOf(Index);
    if (!node)
        return;
    if (node->kind == FilterHeaderKind) {
        // Any pointer that is not null would do here: it asks for the flip.
        FilterBtnClick(FilterVT);
        return;
    }
    // A click on the focused row chooses it again when the notebooks pane took the choice meanwhile.
    if (node->kind != Settings::Notes.FilterType) {
        // Making the row current normally leads to FilterVTFocusChanged, which sets FilterType. If
        // the row was current already nothing is signalled, so the second test below calls it
        // directly.
        FilterVT->selectionModel()->setCurrentIndex(Index, QItemSelectionModel::ClearAndSelect);
        if (node->kind != Settings::Notes.FilterType)
            FilterVTFocusChanged();
    }
}

// Takes the choice of a row: saves the note, forgets the notebook selection, then sets the type
// and has the list filled later. The header and an empty selection choose nothing.
void TNotesForm::FilterVTFocusChanged()
{
    const TTreeNode *node = FilterModel->nodeOf(FilterVT->currentIndex());
    if (!node || node->kind == FilterHeaderKind)
        return;
    RichEditFrame1->SaveNote();
    RememberFocusedNote();
    // The filter takes the notes of every notebook: none stays chosen in the pane.
    FUpdatingTrees = true;
    // FUpdatingTrees is up around this line, so the cleared selection counts as the form's own
    // change and not as a choice of notebooks.
    TreesVT->selectionModel()->clear();
    FUpdatingTrees = false;
    TreesFill().Focused = -1;
    TreesFill().Selected.clear();
    FSelectedTreeIDs.clear();
    FSelectedAccountIDs.clear();
    Settings::Notes.FilterType = node->kind;
    FilterUpdate();
    // Starting a running timer begins its interval anew, so quick moves over several rows put off
    // the refill until they pause.
    ShowNotesTimer->start();
}

void TNotesForm::FilterMoreBtnClick()
{
    // The menu opens 12 scaled pixels above the button's lower edge. popup returns at once; the
    // entries act through their own signals.
    FiltersPM->popup(FilterMoreBtn->mapToGlobal(QPoint(0, FilterMoreBtn->height() - ScaleToDPI(12))));
}

// A set bit means hidden while a tick means shown, so the test is reversed: with FiltersHidden at
// 5, kinds 0 and 2 are unticked and 1 and 3 ticked.
void TNotesForm::FiltersPMPopup()
{
    QAction *entries[] = {MenuItem11, MenuItem12, MenuItem13, MenuItem14};
    for (int kind = 0; kind < Notes::NoteFilterKinds; ++kind)
        entries[kind]->setChecked((Settings::Notes.FiltersHidden & (1 << kind)) == 0);
    FiltersAutoHideMI->setChecked(Settings::Notes.FiltersAutoHide);
}

// Hiding or showing a kind can also change whether the panel shows at all, so both values come
// back together and are stored before the rows are rebuilt.
void TNotesForm::FilterAllMIClick(QAction *Entry)
{
    const Notes::TNoteFilterPanel panel = Notes::ToggleNoteFilterHidden(
        {Settings::Notes.Filter, Settings::Notes.FiltersHidden}, Entry->data().toInt());
    Settings::Notes.Filter = panel.Filter;
    Settings::Notes.FiltersHidden = panel.Hidden;
    FilterPan->setVisible(Settings::Notes.Filter);
    FilterBtnClick(nullptr);
}

void TNotesForm::FiltersAutoHideMIClick()
{
    Settings::Notes.FiltersAutoHide = !Settings::Notes.FiltersAutoHide;
    FilterBtnClick(nullptr);
}

// Closes the panel alone: FilterType and the hidden kinds stay as they are.
void TNotesForm::FilterCloseBtnClick()
{
    Settings::Notes.Filter = false;
    FilterPan->hide();
}
