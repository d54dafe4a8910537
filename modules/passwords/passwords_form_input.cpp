// The user at the entry list and at the new-entry line: clicks on links and on the access column,
// double clicks that copy a user name or password, keys, the editors in the cells and what they
// store, sorting by the header, dragging entries into an order of one's own, and the line's life
// from the prompt to the stored entry.

#include "modules/passwords/passwords_form.h"

#include "modules/passwords/pass_entry_delegate.h"
#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_services.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/list_header.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/undo_database.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/views/contact_views.h"
#include "modules/calendar/core/calendar_keys.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "ui/common/view_load_threads.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/keyed_cell_edit.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"
#include "ui/common/view_header_layout.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <type_traits>

using namespace Passwords;

namespace {

constexpr int inTxtCopied = 6829; // Password copied to the clipboard
// DT_NOPREFIX keeps an ampersand in a title an ordinary character instead of an underline mark.
// Both hit tests in linkAt start from these flags, and the card adds centring and the ellipsis on
// top.
constexpr int inTagTextFlags = DT_SINGLELINE | DT_NOPREFIX;

// A cell editor of the window: a masked value is typed unseen in the plain text editor.
template <class TEditor> class TPassCellEdit : public TKeyedCellEdit<TEditor>
{
public:
    using TKeyedCellEdit<TEditor>::TKeyedCellEdit;
    // Set by createEditor after construction and read once, in PrepareEdit. It has an effect only
    // with the plain text editor; the tag text editor ignores it.
    bool Masked = false;

    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override
    {
        // The base class has to succeed first, because Edit() is asked for only afterwards and may
        // still be null.
        if (!TKeyedCellEdit<TEditor>::PrepareEdit(Tree, Node, Column))
            return false;
        // The test is made at compile time, so the tag text variant never has to offer
        // setEchoMode.
        if constexpr (std::is_same_v<TEditor, TVTTextEdit>)
            if (Masked && this->Edit())
                this->Edit()->setEchoMode(QLineEdit::Password);
        return true;
    }
};

// Walks the header in visual order but returns logical indexes, so Tab and the search for a first
// column follow what the user sees. With the visual order 2, 0, 1 and column 1 hidden, the result
// is {2, 0}.
QList<int> inVisibleColumns(const QTreeView *Tree)
{
    QList<int> visible;
    const QHeaderView *header = Tree->header();
    for (int v = 0; v < header->count(); ++v)
        if (!Tree->isColumnHidden(header->logicalIndex(v)))
            visible << header->logicalIndex(v);
    return visible;
}

} // namespace

void TPasswordsForm::setupInput()
{
    // Started by a double click on the line or on its placeholder in the list. startNewEntry stops
    // it once it gets past its guards, so a start that came sooner by another way is not repeated.
    // The column -1 lets startNewEntry choose the first text column.
    EditAddNewTimer = new QTimer(this);
    EditAddNewTimer->setObjectName(QStringLiteral("EditAddNewTimer"));
    EditAddNewTimer->setSingleShot(true);
    EditAddNewTimer->setInterval(100);
    connect(EditAddNewTimer, &QTimer::timeout, this, [this] { startNewEntry(-1, false); });

    PassEntriesVT->CanEditCell = [this](const QModelIndex &Cell) {
        return cellEditable(PassEntriesVT, Cell);
    };
    PassEntriesAddNewVT->CanEditCell = [this](const QModelIndex &Cell) {
        return cellEditable(PassEntriesAddNewVT, Cell);
    };
    for (TListTreeView *tree : {PassEntriesVT, PassEntriesAddNewVT})
        tree->OnCreateEditor = [this, tree](const QModelIndex &Node, int Column) {
            return createEditor(tree, Node, Column);
        };
    // The line opens its editor itself: by its click, the focus from the list, a double click.
    PassEntriesAddNewVT->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Entries are dragged within the list into an order of one's own; they land between rows,
    // never on one, and never on the new-entry line.
    PassEntriesVT->setDragEnabled(true);
    PassEntriesVT->setAcceptDrops(true);
    PassEntriesVT->setDropIndicatorShown(true);
    PassEntriesVT->setDragDropMode(QAbstractItemView::InternalMove);
    PassEntriesVT->DropChangesParent = false;
    // Without the drop flag a row cannot take a drop onto itself, which leaves only the gaps
    // between rows. The new-entry placeholder loses the drag flag as well, so it cannot be moved
    // away from its place.
    EntriesModel->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
        Flags &= ~Qt::ItemIsDropEnabled;
        return IsNewEntryKind(Node.kind) ? Flags & ~Qt::ItemIsDragEnabled : Flags;
    });
    AddNewModel->setRowFlags([](const TTreeNode &, Qt::ItemFlags Flags) {
        return Flags & ~(Qt::ItemIsDropEnabled | Qt::ItemIsDragEnabled);
    });

    QWidget *listViewport = PassEntriesVT->viewport();
    QWidget *lineViewport = PassEntriesAddNewVT->viewport();
    // One filter serves four objects, the two trees and their viewports. It holds its own copy of
    // FAlive and tests it before touching a member, because events can still arrive while the form
    // is being torn down.
    auto *filter = new TEventFilterFunction(this, [=, this, alive = FAlive](QObject *Watched, QEvent *Event) {
        if (!*alive)
            return false;
        TListTreeView *tree = nullptr;
        if (Watched == listViewport || Watched == PassEntriesVT)
            tree = PassEntriesVT;
        else if (Watched == lineViewport || Watched == PassEntriesAddNewVT)
            tree = PassEntriesAddNewVT;
        if (!tree)
            return false;
        // Mouse and drag events are taken from the viewport and key presses from the tree itself.
        // Each handler drops the other source, so one user action is not handled twice.
        const bool onViewport = Watched == listViewport || Watched == lineViewport;
        switch (Event->type()) {
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            // The filter sees the release before the tree does, and returning false lets the tree
            // go on with it. That is why entriesClicked only queues its work.
            if (onViewport && mouse->button() == Qt::LeftButton)
                entriesClicked(tree, mouse->position().toPoint());
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            if (!onViewport || mouse->button() != Qt::LeftButton)
                return false;
            entriesDoubleClicked(tree, mouse->position().toPoint());
            // Swallowing the event keeps the tree from answering the same double click with an
            // editor of its own.
            return true;
        }
        case QEvent::MouseMove:
            if (onViewport && tree == PassEntriesVT)
                entriesMouseMove(static_cast<QMouseEvent *>(Event)->position().toPoint());
            return false;
        case QEvent::KeyPress:
            if (onViewport)
                return false;
            return tree == PassEntriesAddNewVT ? newEntryKeyDown(static_cast<QKeyEvent *>(Event))
                                               : entriesKeyDown(static_cast<QKeyEvent *>(Event));
        case QEvent::DragMove: {
            if (!onViewport || tree != PassEntriesVT)
                return false;
            auto *drag = static_cast<QDragMoveEvent *>(Event);
            const TTreeNode *node = EntriesModel->nodeOf(PassEntriesVT->indexAt(drag->position().toPoint()));
            // Only a drag that began in this list is refused over the placeholder; other drag
            // moves are left to the tree's own handling.
            if (drag->source() == PassEntriesVT && node && IsNewEntryKind(node->kind)) {
                drag->ignore();
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            if (!onViewport || tree != PassEntriesVT)
                return false;
            auto *drop = static_cast<QDropEvent *>(Event);
            const TTreeNode *node = EntriesModel->nodeOf(PassEntriesVT->indexAt(drop->position().toPoint()));
            if (drop->source() != PassEntriesVT)
                return false;
            if (node && IsNewEntryKind(node->kind)) {
                drop->ignore();
                return true;
            }
            // The list moves the rows; the order is stored once it has.
            QMetaObject::invokeMethod(
                this, [this] { StoreDroppedOrder(); }, Qt::QueuedConnection);
            return false;
        }
        default:
            return false;
        }
    });
    for (TListTreeView *tree : {PassEntriesVT, PassEntriesAddNewVT}) {
        tree->installEventFilter(filter);
        tree->viewport()->installEventFilter(filter);
    }
}

// ---- clicks

QString TPasswordsForm::linkAt(const QModelIndex &Cell, QPoint Pos) const
{
    // Finds the link by laying the cell's text out again and testing the point against that
    // layout, so the rectangles and fonts below have to agree with what is drawn. An empty result
    // means there is no link at the point; rows other than stored entries never have one.
    TPassEntry *entry = RowEntry(EntriesModel->nodeOf(Cell));
    if (!entry || !EntriesModel->nodeOf(Cell) || EntriesModel->nodeOf(Cell)->kind != prEntry)
        return QString();
    // The painter is needed for measuring text only, and one pixel is enough to give it a device.
    // Nothing drawn here is shown.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&scratch);
    const QRect cell = PassEntriesVT->visualRect(Cell);
    const bool first = Cell.row() == 0;
    if (CardMode()) {
        const QString title = entry->GetFieldByIDHTML(pfTitle).trimmed();
        const QString second = CardSecondLine(entry->GetFieldByID(pfURL), entry->GetFieldByID(pfUserName));
        const TPassEntryDelegate::TCardLayout layout =
            TPassEntryDelegate::CardLayout(cell, first, !second.isEmpty(), ListRowHeight);
        // A narrow strip at the right end does not count as the link. With a title whose right()
        // is 200, x from 197 on gives none. The table's cells keep the same strip below.
        if (Pos.x() >= layout.Title.right() - 3)
            return QString();
        canvas.setFont(TPassEntryDelegate::CardTitleFont(PassEntriesVT->font()));
        return FindTagTextLink(canvas, title, layout.Title, inTagTextFlags | DT_VCENTER | DT_END_ELLIPSIS,
                               Pos.x(), Pos.y(), 2);
    }
    const qint32 field = ColumnField(Cell.column());
    if (Pos.x() >= cell.right() - 3)
        return QString();
    const TPassEntryFieldList &fields = entry->Fields();
    const int index = fields.IndexOfField(field, false);
    // A masked value never yields a link, so neither the pointer nor a click gives away what a
    // hidden field holds. The index is negative when the entry has no such field.
    if (index < 0 || fields.Get(index)->Masked())
        return QString();
    const QString value = entry->GetFieldByID(field);
    const QString html = entry->GetFieldByIDHTML(field);
    const QString text = CellLinkText(field, value, html);
    canvas.setFont(PassEntriesVT->font());
    QRect rect = cell;
    // The first row is two pixels taller than the others, and its text starts that much lower.
    // createEditor adds the same two pixels to the editor's height.
    if (first)
        rect.setTop(rect.top() + 2);
    rect.setHeight(std::min(rect.height(), ListRowHeight));
    rect.setLeft(rect.left() + 4);
    // Replaces the plain left margin set just before. At 100 % scaling the text starts 26 pixels
    // into the cell: 4 of margin, 16 of icon and 6 of gap.
    if (field == pfTitle && FHasEntryIcons)
        rect.setLeft(cell.left() + ScaleToDPI(4) + ScaleToDPI(16) + ScaleToDPI(6));
    const int line = BaseTextHeight > 0 ? BaseTextHeight : canvas.fontMetrics().height();
    // Centres one text line within the row: with a row of 20 and a line of 16 the text starts 2
    // pixels down. The font's own height stands in until BaseTextHeight is known.
    rect.setTop(rect.top() + (rect.height() - line) / 2);
    QString link;
    if (!text.isEmpty())
        link = FindTagTextLink(canvas, text, rect, inTagTextFlags, Pos.x(), Pos.y(), 2);
    // Title and notes are running text, so there only a link right under the pointer counts. The
    // other fields can hold one bare address, which the fallback accepts as a whole.
    if (link.isEmpty() && field != pfTitle && field != pfNotes && !text.isEmpty()) {
        // A whole address opens wherever it is clicked in its cell.
        const QString plain = value.trimmed();
        if (LooksLikeEmail(plain))
            link = QStringLiteral("mailto:") + plain;
        else if (LooksLikeURL(plain))
            link = plain.startsWith(QLatin1String("http"), Qt::CaseInsensitive)
                       ? plain
                       : QStringLiteral("http://") + plain;
    }
    return link;
}

void TPasswordsForm::entriesClicked(TListTreeView *Tree, QPoint Pos)
{
    // A click within the line does not commit it, so the user can move from cell to cell while
    // filling it in.
    if (Tree == PassEntriesAddNewVT) {
        const int column = PassEntriesAddNewVT->indexAt(Pos).column();
        if (!AddNewModel->nodeOf(PassEntriesAddNewVT->indexAt(Pos)))
            return;
        // Once the line has taken the click (and its current cell), the line opens its editor there.
        QPointer<TPasswordsForm> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, column] {
                if (self)
                    self->startNewEntry(column, false);
            },
            Qt::QueuedConnection);
        return;
    }
    // Any other click stores what the new-entry line holds first.
    CommitNewEntry(false);
    // Only the position is carried into the queued call, not an index. The commit above may have
    // queued a reload, which then runs first and would make an index stale; entryCellClicked looks
    // up whatever lies under the point by then.
    QPointer<TPasswordsForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, Pos] {
            if (self)
                self->entryCellClicked(Pos);
        },
        Qt::QueuedConnection);
}

void TPasswordsForm::entryCellClicked(QPoint Pos)
{
    if (Loading())
        return;
    const QModelIndex cell = PassEntriesVT->indexAt(Pos);
    TTreeNode *node = EntriesModel->nodeOf(cell);
    TPassEntry *entry = node && node->kind == prEntry ? RowEntry(node) : nullptr;
    // If the tree has opened an editor by the time this runs, the editor keeps the click.
    if (!entry || PassEntriesVT->IsEditing())
        return;
    const QString link = linkAt(cell, Pos);
    const qint32 field = CardMode() ? pfTitle : ColumnField(cell.column());
    if (!link.isEmpty()) {
        openLink(*entry, field, link);
        return;
    }
    // Reached only when the click hit no link. A private entry becomes public, and one with any
    // other status becomes private. A card has no columns, so the toggle exists in the table only.
    if (field == pfAccess && !CardMode() && !entry->ReadOnly()) {
        entry->SetStatus(entry->Status() == isPrivate ? isPublic : isPrivate);
        storeEntry(*entry);
        PassEntriesVT->viewport()->update();
    }
}

void TPasswordsForm::openLink(TPassEntry &Entry, qint32 Field, const QString &Link)
{
    // Opening a link may run events, in which the list can be reloaded or the form closed. Only
    // the id and the guarded pointer are used afterwards, and Entry is not touched again.
    const qint64 id = Entry.idItem();
    const QPointer<TPasswordsForm> self(this);
    try {
        OpenLinkTarget(Link, QString(), true);
    } catch (const Exception &E) {
        // The text "remove" is how OpenLinkTarget passes on the user's answer. Any other Exception
        // caught here ends the call silently.
        if (!self || E.message() != QLatin1String("remove"))
            return;
        // The user agreed to take out the link to a file that is gone.
        auto *entry = dynamic_cast<TPassEntry *>(Entries().FindItem(id));
        if (!entry)
            return;
        bool changed = false;
        // In the table only the clicked field is searched. A card shows several fields as one
        // cell, so the list stays empty and is filled below with the enabled, unmasked fields.
        // That loop relies on the enabled definitions standing first in the list.
        const QList<qint32> fields = CardMode() ? QList<qint32>{} : QList<qint32>{Field};
        const TPassEntryFieldList &definitions = entry->Fields();
        QList<qint32> all = fields;
        if (all.isEmpty())
            for (int i = 0; i < definitions.EnabledCount(); ++i)
                if (!definitions.Get(i)->Masked())
                    all << definitions.Get(i)->idField();
        for (qint32 field : all) {
            QString text = entry->GetFieldByIDHTML(field);
            // The text is changed in place and the result tells whether anything was taken out.
            // Fields without the link are not written back, and without a single hit the entry is
            // not stored.
            if (StripLinkFromTagText(Link, text)) {
                entry->SetFieldByIDHTML(field, text);
                changed = true;
            }
        }
        if (!changed)
            return;
        storeEntry(*entry);
        ReloadEntries(QString::number(id), false);
    }
}

void TPasswordsForm::entriesDoubleClicked(TListTreeView *Tree, QPoint Pos)
{
    if (Tree == PassEntriesAddNewVT) {
        // The release that follows the double click queues a start of its own with the clicked
        // column. If that one succeeds it stops this timer, so the timer matters only when no
        // other start got through.
        EditAddNewTimer->start();
        return;
    }
    const QModelIndex cell = PassEntriesVT->indexAt(Pos);
    TTreeNode *node = EntriesModel->nodeOf(cell);
    if (!node) {
        runAdd();
        return;
    }
    if (IsNewEntryKind(node->kind)) {
        EditAddNewTimer->start();
        return;
    }
    TPassEntry *entry = RowEntry(node);
    if (!entry)
        return;
    const qint32 field = CardMode() ? pfTitle : ColumnField(cell.column());
    const QString value = entry->GetFieldByID(field);
    // The rule looks at the value as well as the field, so a cell of a copying column can still
    // fall through to editing. In card mode the field is always the title.
    if (CopiesOnDoubleClick(field, value)) {
        copyToClipboard(value);
        return;
    }
    runEdit(cell);
}

void TPasswordsForm::copyToClipboard(const QString &Value)
{
    // The main window marks it as a secret and clears it after the user's countdown.
    if (MainWindowServices().PutPasswordOnClipboard)
        MainWindowServices().PutPasswordOnClipboard(Value);
    // With a positive number of seconds the form shows no notice of its own and leaves the status
    // to the service called above. Zero or less means there is no countdown, and only then are the
    // notice and its timer used.
    if (Settings::Passwords.ClearCBSecondsAfter <= 0) {
        if (MainWindowServices().SetStatusText)
            MainWindowServices().SetStatusText(passStatusNoticePanel, LangText(inTxtCopied));
        CopiedTimer->start();
    }
}

void TPasswordsForm::runEdit(const QModelIndex &Cell)
{
    TPassEntry *entry = FocusedEntry();
    if (!entry)
        return;
    // A true result means the entry editor has taken over. It gets the focused entry, while Cell
    // matters only for the fallback below, which a card does not have.
    if (PasswordsServices().EditEntry && PasswordsServices().EditEntry(entry->idItem()))
        return;
    // Without the entry editor the cell itself is edited where it can be.
    if (!CardMode() && Cell.isValid() && cellEditable(PassEntriesVT, Cell))
        PassEntriesVT->EditNode(Cell);
}

void TPasswordsForm::runAdd()
{
    // A true result ends it here. Otherwise the line is used, and with QuickAdd off nothing
    // happens.
    if (PasswordsServices().AddEntry && PasswordsServices().AddEntry())
        return;
    // Without the entry editor a new entry is typed into the new-entry line.
    if (Settings::Passwords.QuickAdd)
        startNewEntry(-1, false);
}

void TPasswordsForm::entriesMouseMove(QPoint Pos)
{
    const QModelIndex cell = PassEntriesVT->indexAt(Pos);
    const TTreeNode *node = EntriesModel->nodeOf(cell);
    if (!node || node->kind != prEntry) {
        PassEntriesVT->viewport()->unsetCursor();
        return;
    }
    // This is the same test the click uses, so the hand appears where entryCellClicked would find
    // a link.
    if (!linkAt(cell, Pos).isEmpty())
        PassEntriesVT->viewport()->setCursor(Qt::PointingHandCursor);
    else
        PassEntriesVT->viewport()->setCursor(GetCellCursor(PassEntriesVT, cell));
}

// ---- keys

bool TPasswordsForm::entriesKeyDown(QKeyEvent *Key)
{
    if (PassEntriesVT->IsEditing())
        return false;
    const QModelIndex current = PassEntriesVT->currentIndex();
    const TTreeNode *node = EntriesModel->nodeOf(current);
    if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) && Key->modifiers() == Qt::NoModifier) {
        if (!node)
            return false;
        if (IsNewEntryKind(node->kind)) {
            startNewEntry(current.column(), true);
            return true;
        }
        runEdit(current);
        return true;
    }
    // Shift is missing here on purpose of the typing below: capitals start an editor too, while
    // key combinations go on to the tree and the window.
    if (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = Key->text();
    // Character codes up to 32 are control characters and the space, so Space keeps its usual
    // meaning in the tree. A digit or a letter passes, but only on a stored entry in the table.
    if (text.isEmpty() || text.at(0).unicode() <= 32 || !node || node->kind != prEntry || CardMode())
        return false;
    // A typed character starts the focused cell's editor with it.
    if (!cellEditable(PassEntriesVT, current) || !PassEntriesVT->EditNode(current))
        return false;
    // EditNode has moved the focus into the new editor, which is how it is found here. A line edit
    // is emptied so that the typed character replaces the old value; another kind of editor keeps
    // its contents.
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != PassEntriesVT) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->clear();
        // The original key press went to the tree, so the editor needs a copy of it. sendEvent
        // delivers it before returning, which is why the event can live on the stack.
        QKeyEvent typed(QEvent::KeyPress, Key->key(), Key->modifiers(), text);
        QCoreApplication::sendEvent(editor, &typed);
    }
    return true;
}

bool TPasswordsForm::newEntryKeyDown(QKeyEvent *Key)
{
    TTreeNode *row = newEntryRow();
    if (!row || PassEntriesAddNewVT->IsEditing())
        return false;
    switch (Key->key()) {
    case Qt::Key_Down:
        newEntryLineDown();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter means two things here: on a line in progress it stores the entry, on a resting one
        // it opens the editor.
        if (row->kind == prNewEntryEditing)
            CommitNewEntry(false);
        else
            startNewEntry(PassEntriesAddNewVT->currentIndex().column(), false);
        return true;
    case Qt::Key_Escape:
        // At rest there is nothing to cancel, so Escape is passed on to whoever else handles it.
        if (row->kind != prNewEntryEditing)
            return false;
        NewEntryEditCancelled();
        return true;
    case Qt::Key_F2:
        startNewEntry(PassEntriesAddNewVT->currentIndex().column(), false);
        return true;
    default:
        break;
    }
    const QString text = Key->text();
    if (text.isEmpty() || text.at(0).unicode() <= 32 ||
        (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    startNewEntry(PassEntriesAddNewVT->currentIndex().column(), false);
    // startNewEntry can refuse, for example while the list is loading, and reports nothing. The
    // open editor is the only proof that there is a place for the character.
    if (!PassEntriesAddNewVT->IsEditing())
        return false;
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != PassEntriesAddNewVT) {
        // Unlike in the list the editor is not emptied first, so the character joins what the
        // template already holds in that column.
        QKeyEvent typed(QEvent::KeyPress, Key->key(), Key->modifiers(), text);
        QCoreApplication::sendEvent(editor, &typed);
    }
    return true;
}

// ---- editors

bool TPasswordsForm::cellEditable(TListTreeView *Tree, const QModelIndex &Cell) const
{
    TTreeModel *model = Tree == PassEntriesAddNewVT ? AddNewModel : EntriesModel;
    const TTreeNode *node = model->nodeOf(Cell);
    if (!node || !Cell.isValid())
        return false;
    // The line asks only for the kind of column, and as a card it has the single column 0. Stored
    // entries have to be writable as well and are not edited in place as cards.
    if (Tree == PassEntriesAddNewVT)
        return CardMode() ? Cell.column() == 0 : NewEntryCellEditable(ColumnField(Cell.column()));
    TPassEntry *entry = RowEntry(node);
    return node->kind == prEntry && entry && !CardMode() && !entry->ReadOnly() &&
           EntryCellEditable(ColumnField(Cell.column()));
}

IVTEditLink *TPasswordsForm::createEditor(TListTreeView *Tree, const QModelIndex &Index, int Column)
{
    const bool line = Tree == PassEntriesAddNewVT;
    TTreeModel *model = line ? AddNewModel : EntriesModel;
    TTreeNode *node = model->nodeOf(Index);
    TPassEntry *entry = line ? templateEntry() : RowEntry(node);
    // The line gets an editor only after startNewEntry has switched its row to the editing kind.
    // Any other attempt to edit the row ends here with no editor.
    if (!node || !entry || (line && node->kind != prNewEntryEditing))
        return nullptr;
    const QModelIndex cell = Index.siblingAtColumn(Column);
    if (!cellEditable(Tree, cell))
        return nullptr;
    const bool card = CardMode();
    const qint32 field = card ? pfTitle : ColumnField(Column);
    const TPassEntryFieldList &fields = entry->Fields();
    const int definition = fields.IndexOfField(field, false);
    const bool masked = definition >= 0 && fields.Get(definition)->Masked();

    QPointer<TPasswordsForm> self(this);
    // The editor may report after the form is gone, so the callback holds a guarded pointer rather
    // than the form itself.
    const TVTChangeEvent<const QString &> changed = [self](TListTreeView *T, const QString &Value) {
        if (self)
            self->storeEdited(T, Value);
    };
    TVTCustomEditor *editor = nullptr;
    std::function<bool(QKeyEvent *)> *before = nullptr;
    std::function<void(QKeyEvent *)> *after = nullptr;
    QString *accessibleName = nullptr;
    // Before, After and AccessibleName are reached through the concrete editor type, which differs
    // by branch. The generic lambda collects their addresses once, so the rest of the method can
    // fill them in without knowing the type; they are valid only as long as the editor is.
    const auto made = [&](auto *Editor) {
        editor = Editor;
        before = &Editor->Before;
        after = &Editor->After;
        accessibleName = &Editor->AccessibleName;
    };
    if (card) {
        // The card's line takes a title as plain text.
        made(new TPassCellEdit<TVTTextEdit>(QString(), changed));
    } else if (field == pfTitle || field == pfNotes) {
        made(new TPassCellEdit<TVTTagTextEdit>(entry->GetFieldByIDHTML(field), changed));
    } else {
        auto *text = new TPassCellEdit<TVTTextEdit>(entry->GetFieldByID(field), changed);
        text->Masked = masked;
        made(text);
    }
    *accessibleName = FEntryView->GetFieldName(field);

    // The cell's text part to the column's right end, clear of the list's right edge in the last
    // column; the line's editors sit inside its input frame.
    QRect rect = Tree->visualRect(cell);
    // The list's header gives the widths for both trees, so the line's editors end where the
    // list's columns end.
    const QHeaderView *header = PassEntriesVT->header();
    if (card) {
        // The card's editor fills the line's viewport less a margin on each side. At 100 % scaling
        // a viewport of 300 by 40 leaves 290 by 32.
        rect = QRect(ScaleToDPI(5), ScaleToDPI(4), Tree->viewport()->width() - 2 * ScaleToDPI(5),
                     Tree->viewport()->height() - 2 * ScaleToDPI(4));
    } else {
        // The first visible column ends up 2 pixels inside the cell, the others 1 pixel before it:
        // with a cell starting at 100 the editor starts at 102 or 99.
        rect.setLeft(rect.left() - (Column == FirstVisibleColumn(header) ? 2 : 5) + 4);
        // QRect counts its right edge as part of the rectangle, hence the -1. A column at 100 with
        // a width of 80 ends at 179, or at 176 if it is the last one visible.
        rect.setRight(header->sectionViewportPosition(Column) + header->sectionSize(Column) - 1 -
                      (Column == LastVisibleColumn(header) ? 3 : 0));
        // Leaves the icon in sight beside the editor. The line has no icon, so its title starts at
        // the usual place.
        if (field == pfTitle && FHasEntryIcons && !line)
            rect.setLeft(rect.left() + ScaleToDPI(8) + ScaleToDPI(16));
        if (line) {
            rect.setTop(rect.top() + ScaleToDPI(1));
            rect.setBottom(rect.bottom() - ScaleToDPI(4) - ScaleToDPI(3));
        } else {
            rect.setHeight(ListRowHeight + (Index.row() == 0 ? 2 : 0));
        }
    }
    editor->SetDisplayRect(rect);

    if (line) {
        editor->FAddNewRow = true;
        // Tab moves the editor to the next column here, never to another control of the window.
        editor->FTabToForm = true;
        *before = [self](QKeyEvent *Key) {
            if (!self || (Key->key() != Qt::Key_Tab && Key->key() != Qt::Key_Backtab) ||
                (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || self->CardMode())
                return false;
            // Qt usually reports Shift+Tab as Key_Backtab; a Tab with Shift held is covered too.
            // The result is not used: Tab is swallowed even where there is no column to go to.
            self->newEntryTab(Key->key() == Qt::Key_Backtab || (Key->modifiers() & Qt::ShiftModifier));
            return true;
        };
        *after = [self](QKeyEvent *Key) {
            if (!self)
                return;
            if (Key->key() == Qt::Key_Escape) {
                self->NewEntryEditCancelled();
            } else if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
                // An unchanged value reports nothing: the line is stored all the same.
                const TTreeNode *now = self->newEntryRow();
                // The row is asked again because the editor's report may already have ended the
                // line. If storeEdited has queued a commit as well, that one later finds the
                // template unmodified and stores nothing twice.
                if (now && now->kind == prNewEntryEditing)
                    self->CommitNewEntry(false);
            }
        };
        // The column under edit, by which storeEdited knows where the value belongs; -1 means
        // none. It is set here and cleared when the value is taken, the line is committed or the
        // last editor goes away.
        FNewEntryColumn = card ? 0 : Column;
    }
    connect(editor, &QObject::destroyed, this, [self, line] {
        if (!self)
            return;
        // After a Tab the next editor can be open before the old one is destroyed. Its column must
        // survive, so the field is cleared only when nothing is being edited.
        if (line && !self->PassEntriesAddNewVT->IsEditing())
            self->FNewEntryColumn = -1;
        // A merge that waited for the edit to end is taken in now.
        if (self->FMergePending && !self->editing())
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self)
                        self->WMDataChanged();
                },
                Qt::QueuedConnection);
    });
    return editor;
}

void TPasswordsForm::storeEdited(TListTreeView *Tree, const QString &Value)
{
    if (Tree == PassEntriesAddNewVT) {
        // A report that comes when no column is under edit has nowhere to go and is dropped. The
        // column is cleared before the value is written, so a second report of the same edit ends
        // here too.
        if (FNewEntryColumn == -1)
            return;
        TPassEntry *blank = templateEntry();
        const bool card = CardMode();
        const qint32 field = card ? pfTitle : ColumnField(FNewEntryColumn);
        FNewEntryColumn = -1;
        if (!blank)
            return;
        // The card's editor delivers plain text, so its title must not go through setEntryValue,
        // which would take it as tag text.
        if (card)
            blank->SetFieldByID(pfTitle, Value);
        else
            setEntryValue(*blank, field, Value);
        PassEntriesAddNewVT->viewport()->update();
        // Set by newEntryTab and CommitNewEntry while they close the editor themselves. The first
        // wants the line to stay open and the second is about to store it, so neither needs
        // another commit queued.
        if (FNewEntryTabbing)
            return;
        // Enter stores the line; so does an edit ended by a click outside it.
        const bool overLine =
            PassEntriesAddNewVT->isVisible() &&
            PassEntriesAddNewVT->rect().contains(PassEntriesAddNewVT->mapFromGlobal(QCursor::pos()));
        // A click on another cell of the line ends the edit with the pointer still over the line,
        // and the entry stays in progress. The commit is queued because the editor is still in the
        // middle of its report.
        if (PassEntriesAddNewVT->FEditDoneWithEnterKey || !overLine)
            QMetaObject::invokeMethod(
                this, [this] { CommitNewEntry(false); }, Qt::QueuedConnection);
        return;
    }
    // The edited cell is preferred because the click that ended the edit may have moved the
    // current cell to another row, and the value would go to the wrong entry.
    const QModelIndex cell = PassEntriesVT->EditedCell().isValid() ? QModelIndex(PassEntriesVT->EditedCell())
                                                                   : PassEntriesVT->currentIndex();
    TPassEntry *entry = RowEntry(EntriesModel->nodeOf(cell));
    if (!entry)
        return;
    setEntryValue(*entry, ColumnField(cell.column()), Value);
    storeEntry(*entry);
    ShowFocusedEntry(true);
    PassEntriesVT->viewport()->update();
}

void TPasswordsForm::setEntryValue(TPassEntry &Entry, qint32 Field, const QString &Value)
{
    // Tags have a setter of their own. Title and notes come from the tag text editor and keep
    // their markup, while the other fields take the value as plain text.
    if (Field == pfTags)
        Entry.SetTags(Value);
    else if (Field == pfTitle || Field == pfNotes)
        Entry.SetFieldByIDHTML(Field, Value);
    else
        Entry.SetFieldByID(Field, Value);
}

void TPasswordsForm::storeEntry(TPassEntry &Entry)
{
    // Counted up before the attempt, so it changes even when storing fails. StoreDroppedOrder and
    // CommitNewEntry do the same before they write.
    ++FEntriesGeneration;
    try {
        // Callers do not learn of a failure and go on to repaint with the changed entry in memory.
        // The error itself is kept and thrown again from the event loop, outside the handler that
        // is running now.
        Entry.Store(false);
    } catch (...) {
        // Reported once the event that stored it has ended.
        QMetaObject::invokeMethod(
            this, [error = std::current_exception()] { std::rethrow_exception(error); },
            Qt::QueuedConnection);
    }
}

// ---- the header and dragging

void TPasswordsForm::headerClicked(int Column, Qt::KeyboardModifiers Modifiers)
{
    const qint32 field = ColumnField(Column);
    if (field == 0 || Loading())
        return;
    // The sign of the sort field is the direction. With the list sorted by field 3, a click on its
    // column gives -3, descending, and the next click 3 again. With Ctrl the field joins the
    // present ones instead of replacing them.
    if (Modifiers & Qt::ControlModifier)
        FEntryView->AddSortFiled(field);
    else if (std::abs(FEntryView->SortField()) == field)
        FEntryView->SetSortField(-FEntryView->SortField());
    else
        FEntryView->SetSortField(field);
    TViewHeaderLayout layout(*FEntryView);
    try {
        SaveHeaderLayout(PassEntriesVT->header(), &layout);
    } catch (const EViewError &) {
        // More sort fields than the stored view holds: the list still sorts by all of them.
    }
    auto *header = PassEntriesVT->header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(Column, FEntryView->SortField() < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    ReloadEntries(SelectedEntryIDs(false), false);
}

void TPasswordsForm::StoreDroppedOrder()
{
    if (Loading())
        return;
    ++FEntriesGeneration;
    StoreNodeOrder(PassEntriesVT);
    try {
        // The order belongs to the focused group, whose own list of entries is passed along.
        // Without a group it is stored under the id 0.
        TPassGroup *group = FocusedGroup();
        if (group)
            Entries().StoreItemIndexes(group->idItem(), &group->PassEntries());
        else
            Entries().StoreItemIndexes(0);
        // The columns as they are now, then the order the user made as the list's order.
        if (!FColumnFields.empty()) {
            TViewHeaderLayout layout(*FEntryView);
            SaveHeaderLayout(PassEntriesVT->header(), &layout);
        }
        FEntryView->SortFields() = QStringList{QStringLiteral("0")};
        FEntryView->SetModified(true);
        FEntryView->Store();
    } catch (const EViewError &) {
        // The stored view keeps its sort fields; the list still shows the order made.
    }
    // Repeated because an EViewError can leave the block above before its assignment is reached.
    // The view in memory must hold the user's order in either case.
    FEntryView->SortFields() = QStringList{QStringLiteral("0")};
    PassEntriesVT->header()->setSortIndicator(-1, Qt::AscendingOrder);
    PassEntriesVT->header()->setSortIndicatorShown(false);
    updateSortButton();
    UpdateStatusText();
}

// ---- the new-entry line

TTreeNode *TPasswordsForm::newEntryRow() const
{
    // The line's model has its row as the first child of the root. Before the row exists the
    // result is null, and callers have to check for that.
    TTreeNode *root = AddNewModel->root();
    return root->childCount() > 0 ? root->child(0) : nullptr;
}

void TPasswordsForm::startNewEntry(int Column, bool ByFocus)
{
    // FLeavingNewEntry is set while this class moves the focus or the current row itself. A start
    // that such a move sets off is refused here, otherwise the line would reopen while being left
    // or start itself again.
    if (!Settings::Passwords.QuickAdd || Loading() || FLeavingNewEntry)
        return;
    TTreeNode *row = newEntryRow();
    if (!row || !templateEntry())
        return;
    EditAddNewTimer->stop();
    // The list lets go of its entries: the focus rests on its placeholder, the pane shows none.
    PassEntriesVT->selectionModel()->clearSelection();
    TTreeNode *placeholder =
        EntriesModel->root()->childCount() > 0 ? EntriesModel->root()->child(0) : nullptr;
    if (placeholder && IsNewEntryKind(placeholder->kind)) {
        FLeavingNewEntry = true;
        // NoUpdate moves the current cell without selecting the placeholder. Without a current
        // cell the column is -1, which std::max turns into 0.
        PassEntriesVT->selectionModel()->setCurrentIndex(
            EntriesModel->indexOf(placeholder, std::max(0, PassEntriesVT->currentIndex().column())),
            QItemSelectionModel::NoUpdate);
        FLeavingNewEntry = false;
    }
    ShowFocusedEntry(false);
    // The switch has to come before EditNode further down, as createEditor gives no editor to a
    // resting line.
    if (row->kind != prNewEntryEditing) {
        row->kind = prNewEntryEditing;
        emit AddNewModel->dataChanged(AddNewModel->indexOf(row, 0),
                                      AddNewModel->indexOf(row, AddNewModel->columnCount() - 1));
    }
    int column = Column;
    if (CardMode()) {
        column = 0;
    } else {
        const QList<int> visible = inVisibleColumns(PassEntriesAddNewVT);
        if (column < 0 || !visible.contains(column) || !NewEntryCellEditable(ColumnField(column))) {
            QList<qint32> fields;
            for (int c : visible)
                fields << ColumnField(c);
            const int first = FirstTextColumn(fields);
            // FirstTextColumn answers with a position in the list of visible fields, which is
            // mapped back to a logical column. With visible columns {2, 0, 3} and the answer 1,
            // the editor opens in column 0.
            column = first >= 0 ? visible[first] : -1;
        }
        if (column < 0 || !NewEntryCellEditable(ColumnField(column)))
            return;
    }
    const QModelIndex cell = AddNewModel->indexOf(row, column);
    if (PassEntriesAddNewVT->currentIndex() != cell)
        PassEntriesAddNewVT->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    PassEntriesAddNewVT->setFocus(ByFocus ? Qt::TabFocusReason : Qt::MouseFocusReason);
    PassEntriesAddNewVT->viewport()->update();
    // An editor still open reports its value first; that may end the line.
    if (!PassEntriesAddNewVT->EndEditNode())
        return;
    // Ending the old editor can commit the line, so the row and its kind are read again. An editor
    // that has opened in the meantime is left alone.
    row = newEntryRow();
    if (!row || row->kind != prNewEntryEditing || PassEntriesAddNewVT->IsEditing())
        return;
    PassEntriesAddNewVT->EditNode(AddNewModel->indexOf(row, column));
}

bool TPasswordsForm::newEntryTab(bool Backward)
{
    // Tab follows the visible order of the list's columns, not the order in the line's own header.
    const QList<int> visible = inVisibleColumns(PassEntriesVT);
    const int from = FNewEntryColumn >= 0 ? FNewEntryColumn : PassEntriesAddNewVT->currentIndex().column();
    const CalendarView::TAddNewTabStep step = CalendarView::AddNewTabTarget(
        from, visible, Backward, [this](int Column) { return NewEntryCellEditable(ColumnField(Column)); });
    if (step.Column < 0)
        return false;
    // Without the flag storeEdited could take the end of this edit for leaving the line and queue
    // a commit, since the pointer may be anywhere while the user presses Tab.
    FNewEntryTabbing = true;
    const bool ended = PassEntriesAddNewVT->EndEditNode();
    FNewEntryTabbing = false;
    TTreeNode *row = newEntryRow();
    if (!ended || !row || row->kind != prNewEntryEditing)
        return true;
    // The list shows the column after the one edited next, so that column is in sight.
    TTreeNode *first = EntriesModel->root()->childCount() > 0 ? EntriesModel->root()->child(0) : nullptr;
    // scrollTo needs an index, and the first row serves merely to name the column.
    if (first && step.FocusColumn >= 0)
        PassEntriesVT->scrollTo(EntriesModel->indexOf(first, step.FocusColumn));
    FNewEntryColumn = -1;
    const QModelIndex cell = AddNewModel->indexOf(row, step.Column);
    PassEntriesAddNewVT->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    PassEntriesAddNewVT->EditNode(cell);
    return true;
}

void TPasswordsForm::newEntryLineDown()
{
    if (PassEntriesVT->IsEditing() || !PassEntriesAddNewVT->currentIndex().isValid())
        return;
    // The row just below the line in the list.
    const QPoint probe(10, PassEntriesAddNewVT->height() + 1);
    QModelIndex below = PassEntriesVT->indexAt(probe);
    const TTreeNode *node = EntriesModel->nodeOf(below);
    // The placeholder is no entry, so the step goes past it. If no row follows, the line keeps
    // both the focus and what was typed.
    if (node && IsNewEntryKind(node->kind))
        below = PassEntriesVT->indexBelow(below);
    if (!below.isValid())
        return;
    // The index found above stays usable after this, because the commit only queues its reload.
    // The selection made below is on the rows as they are now.
    CommitNewEntry(false);
    FLeavingNewEntry = true;
    PassEntriesVT->setFocus(Qt::OtherFocusReason);
    PassEntriesVT->selectionModel()->clearSelection();
    PassEntriesVT->selectionModel()->setCurrentIndex(below, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
    FLeavingNewEntry = false;
}

void TPasswordsForm::CommitNewEntry(bool Discard)
{
    TTreeNode *row = newEntryRow();
    TPassEntry *blank = templateEntry();
    if (!PassEntriesAddNewVT->isVisible() || !row || !blank || Loading())
        return;
    if (PassEntriesAddNewVT->IsEditing()) {
        // The value has to reach the template before Modified() is asked, so the editor is closed
        // first. The flag keeps storeEdited from queueing a second commit for it.
        FNewEntryTabbing = true;
        if (Discard)
            PassEntriesAddNewVT->CancelEditNode();
        else
            PassEntriesAddNewVT->EndEditNode();
        FNewEntryTabbing = false;
    }
    FNewEntryColumn = -1;
    // An untouched template is not stored. The line only returns to its prompt, and no reload is
    // needed.
    if (!blank->Modified()) {
        if (row->kind != prNewEntry) {
            row->kind = prNewEntry;
            emit AddNewModel->dataChanged(AddNewModel->indexOf(row, 0),
                                          AddNewModel->indexOf(row, AddNewModel->columnCount() - 1));
        }
        PassEntriesAddNewVT->viewport()->update();
        return;
    }
    if (!Discard) {
        ++FEntriesGeneration;
        const qint64 id = blank->idItem();
        FScrollToID = id;
        // This store is not wrapped as in storeEntry: an exception leaves the method before the
        // group, the list and the undo stack are touched, with the line still in its editing
        // state.
        blank->Store(false);
        if (TPassGroup *group = FocusedGroup()) {
            group->AddPassEntry(QString::number(id));
            group->StorePassEntries(false);
        }
        TPassEntryList &entries = Entries();
        {
            // The copy in the loaded list is no edit of its own: the addition is recorded below.
            TMergeHandlerGuard quiet(entries);
            // The list gets a copy, as the template stays in use by the line until the queued
            // reload replaces it. The copy has to be in the list before the undo step, which is
            // given that list.
            entries.AddNew()->Assign(*blank, true);
        }
        if (auto *undo = static_cast<TItemUndoStack *>(PasswordsUndoStack))
            undo->AddItems(QString::number(id), entries, iaAdd);
    }
    // The line goes back to rest at once; the rebuild makes the next template.
    row->kind = prNewEntry;
    // Clearing the marks makes another commit before the rebuild harmless: it finds nothing
    // modified and returns. A discarded entry takes this path too, and the reload then brings a
    // fresh template without the typed values.
    blank->SetModified(false);
    blank->SetUserDataModified(false);
    QPointer<TPasswordsForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->ReloadEntries(QString(), false);
        },
        Qt::QueuedConnection);
}

void TPasswordsForm::NewEntryEditCancelled()
{
    FNewEntryColumn = -1;
    // Discarding also closes an open editor without taking its value.
    CommitNewEntry(true);
    if (!PassEntriesVT->isVisible())
        return;
    // Focus coming back to the list may land on the placeholder, which stands for the line. While
    // the flag is set startNewEntry refuses, so Escape does not open the line again.
    FLeavingNewEntry = true;
    PassEntriesVT->setFocus(Qt::OtherFocusReason);
    FLeavingNewEntry = false;
    PassEntriesAddNewVT->viewport()->update();
}
