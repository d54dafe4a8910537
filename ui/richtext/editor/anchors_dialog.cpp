/*
 * Lists the anchors of the database together with those in the open page's text, and lets the user
 * add, rename, delete, visit or copy links to them. FillList rebuilds FAnchors and the rows, and
 * each row carries the index of its anchor; handlers get from a row back to the anchor through
 * anchorOf. Anchors of the open page are changed in the editor's document, others through the
 * database. Delete and rename end in another FillList, after which earlier anchor pointers must
 * not be used. View settings are read in the constructor and written when the dialog is hidden.
 */
#include "ui/richtext/editor/anchors_dialog.h"

#include "ui/richtext/editor/page_anchors.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_links.h"

#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/tag_filter.h"
#include "app/widgets/window_look.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/language_form.h"
#include "app/widgets/link_opening.h"
#include "items/core/anchors.h"
#include "items/core/database_params.h"
#include "items/core/item_url.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QToolTip>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// The row data under this role is the anchor's index in FAnchors, so sorting the rows does not
// break the tie between row and anchor.
constexpr int AnchorRole = Qt::UserRole + 1;
// The dialog's designed size.
constexpr int DesignedWidth = 600;
constexpr int DesignedHeight = 450;

// Sets no caption, just the object name and the negated text number as the tag.
QPushButton *button(QWidget *parent, const char *name, int text)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    SetTag(b, -text);
    return b;
}

// Gives null without a frame or a current page. The constructor passes the result on to FAnchors
// and FTrees, which is why later code tests FAnchors->DB() before using the database.
TDB *frameDB(TRichEditFrame *frame)
{
    TNoteTab *page = frame ? frame->CurrentPage() : nullptr;
    return page ? page->Anchors().DB() : nullptr;
}

// Rows compare the text of the sort column as the user reads it: case-insensitive, by locale.
class TAnchorRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &Other) const override
    {
        // A row that is not in a tree has no sort column to ask for and compares by its first
        // column.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return qrvl::CompareTextNoCase(text(column), Other.text(column)) < 0;
    }
};

} // namespace

// Letters, digits, underscores and spaces are allowed, with at least one character that is not a
// space: "Part 2_a" passes, "a-b" and a blank name do not. The test runs on UTF-16 units, so a
// letter stored as a surrogate pair is refused.
bool TAnchorsDialog::ValidAnchorName(const QString &Name)
{
    if (Name.trimmed().isEmpty())
        return false;
    for (const QChar ch : Name)
        if (!ch.isLetterOrNumber() && ch != u'_' && ch != u' ')
            return false;
    return true;
}

// Tries the selection, then the word at the cursor, then the whole paragraph, and takes the first
// that is not blank. The tries work on copies, so the caller's cursor does not move.
QString SuggestedAnchorName(const QTextCursor &Cursor)
{
    QString name = Cursor.selectedText().trimmed();
    if (name.isEmpty()) {
        QTextCursor word(Cursor);
        word.clearSelection();
        word.select(QTextCursor::WordUnderCursor);
        name = word.selectedText().trimmed();
    }
    if (name.isEmpty()) {
        QTextCursor line(Cursor);
        line.clearSelection();
        line.select(QTextCursor::BlockUnderCursor);
        name = line.selectedText().trimmed();
    }
    // Embedded objects such as pictures appear in the selected text as a replacement character,
    // and paragraph breaks as a separator character. The first are dropped and the second become
    // spaces, so a selection over "Intro" and "Setup" in two paragraphs suggests "Intro Setup".
    name.remove(QChar::ObjectReplacementCharacter);
    name.replace(QChar::ParagraphSeparator, u' ');
    return MakeRTFBookmarkNameStr(name.trimmed());
}

// The widgets are built and the saved view is applied before any signal is connected, so restoring
// the settings does not run the handlers. FillList comes last because it needs the filter, the
// check box and the sort in place.
TAnchorsDialog::TAnchorsDialog(QWidget *Owner, TRichEditFrame *Frame, qint64 PageID)
    : TParentModalForm(Owner), FFrame(Frame), FPageID(PageID),
      FAnchors(std::make_unique<TAnchorList>(frameDB(Frame), 0)),
      FTrees(std::make_unique<TNoteTreeInfoList>(frameDB(Frame)))
{
    setObjectName(QStringLiteral("TAnchorsDialog"));
    SetTag(this, -19369);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -19367);
    NameEd = new QLineEdit(this);
    NameEd->setObjectName(QStringLiteral("NameEd"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetTag(Label2, -19368);
    FindCB = new QLineEdit(this);
    FindCB->setObjectName(QStringLiteral("FindCB"));
    OnlyNoteCB = new QCheckBox(this);
    OnlyNoteCB->setObjectName(QStringLiteral("OnlyNoteCB"));
    SetTag(OnlyNoteCB, -19362);
    AnchorsVT = new QTreeWidget(this);
    AnchorsVT->setObjectName(QStringLiteral("AnchorsVT"));
    AnchorsVT->setColumnCount(2);
    AnchorsVT->setRootIsDecorated(false);
    AnchorsVT->setUniformRowHeights(true);
    AnchorsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // fitColumns shares out the visible width between the columns, so there is no sideways
    // scrolling.
    AnchorsVT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AnchorsVT->setHeaderLabels({LangText(19360), LangText(19361)});
    AnchorsVT->headerItem()->setToolTip(0, LangText(2320).replace(QLatin1String("%s"), LangText(19360)));
    AnchorsVT->headerItem()->setToolTip(1, LangText(2320).replace(QLatin1String("%s"), LangText(19361)));
    QHeaderView *header = AnchorsVT->header();
    // Stretching would compete with fitColumns, which sets both widths itself.
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    FieldsPM = new QMenu(this);
    FieldsPM->setObjectName(QStringLiteral("FieldsPM"));
    PathMI = FieldsPM->addAction(LangText(19361));
    PathMI->setObjectName(QStringLiteral("PathMI"));
    PathMI->setCheckable(true);
    PathMI->setChecked(true);
    AddBtn = button(this, "AddBtn", 19363);
    RenameBtn = button(this, "RenameBtn", 19364);
    DeleteBtn = button(this, "DeleteBtn", 19365);
    GoToBtn = button(this, "GoToBtn", 19366);
    CopyLinkBtn = button(this, "CopyLinkBtn", 499);
    CancelBtn = button(this, "CancelBtn", 11);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(NameEd, 1, 0, 1, 3);
    grid->addWidget(AddBtn, 1, 3);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(FindCB, 2, 1);
    grid->addWidget(OnlyNoteCB, 2, 2);
    grid->addWidget(AnchorsVT, 3, 0, 1, 3);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {RenameBtn, DeleteBtn, GoToBtn, CopyLinkBtn})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    setMinimumSize(420, 300);
    resize(DesignedWidth, DesignedHeight);
    TranslateComponent(this);

    // The per-database view of the list: its sort and the path column.
    if (TDB *db = FAnchors->DB()) {
        // The sort is one number: the column counted from 1, negative for descending, 0 for
        // unsorted. So -2 means the path column, descending. A missing or unreadable value turns
        // into 0.
        FSortColumn = ReadDatabaseParam(*db, QStringLiteral("AnchorsSort")).toInt();
        const int width = ReadDatabaseParam(*db, QStringLiteral("AnchorsPathWidth")).toInt();
        if (width > 0)
            FPathWidth = width;
        if (ReadDatabaseParam(*db, QStringLiteral("AnchorsHidePath")) == QLatin1String("1"))
            PathMI->setChecked(false);
    }
    // With two columns, a stored value beyond 2 or -2 names no column and falls back to unsorted.
    if (std::abs(FSortColumn) > AnchorsVT->columnCount())
        FSortColumn = 0;
    // PathMI is not connected yet, so its restored state has to be applied to the column by hand.
    AnchorsVT->setColumnHidden(1, !PathMI->isChecked());
    fitColumns();
    OnlyNoteCB->setChecked(Settings::Notes.AnchorsOnlyInCurrent);

    connect(AddBtn, &QPushButton::clicked, this, &TAnchorsDialog::AddBtnClick);
    connect(RenameBtn, &QPushButton::clicked, this, &TAnchorsDialog::RenameBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TAnchorsDialog::DeleteBtnClick);
    connect(GoToBtn, &QPushButton::clicked, this, &TAnchorsDialog::GoToBtnClick);
    connect(CopyLinkBtn, &QPushButton::clicked, this, &TAnchorsDialog::CopyLinkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(NameEd, &QLineEdit::textChanged, this, &TAnchorsDialog::UpdateButtons);
    connect(FindCB, &QLineEdit::textChanged, this, &TAnchorsDialog::FillList);
    connect(OnlyNoteCB, &QCheckBox::toggled, this, &TAnchorsDialog::FillList);
    connect(AnchorsVT, &QTreeWidget::itemSelectionChanged, this, &TAnchorsDialog::UpdateButtons);
    // The name field follows the current row. Clearing the list reports a null row, which leaves
    // the typed text alone.
    connect(AnchorsVT, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *row) {
        if (row)
            NameEd->setText(row->text(0));
    });
    connect(AnchorsVT, &QTreeWidget::itemDoubleClicked, this, &TAnchorsDialog::GoToBtnClick);
    connect(header, &QHeaderView::sectionClicked, this, &TAnchorsDialog::HeaderClick);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint &at) { FieldsPM->popup(header->mapToGlobal(at)); });
    connect(header, &QHeaderView::sectionResized, this, &TAnchorsDialog::ColumnResized);
    connect(PathMI, &QAction::toggled, this, &TAnchorsDialog::PathMIClick);
    // The viewport is watched and not the dialog, because it also changes width when the vertical
    // scroll bar comes or goes.
    AnchorsVT->viewport()->installEventFilter(this);

    if (FFrame && FFrame->ActiveEditor())
        NameEd->setText(SuggestedAnchorName(FFrame->ActiveEditor()->textCursor()));
    FillList();
}

// Defined here, where the types held by the unique_ptr members are complete.
TAnchorsDialog::~TAnchorsDialog() = default;

void TAnchorsDialog::fitColumns()
{
    // The name column takes whatever the path column leaves of the row.
    const QScopedValueRollback<bool> fitting(FFitting, true);
    // FFitting is set by now, so the width changes below do not reach ColumnResized as if the user
    // had dragged a border.
    const int row = AnchorsVT->viewport()->width();
    if (AnchorsVT->isColumnHidden(1)) {
        AnchorsVT->setColumnWidth(0, row);
        return;
    }
    // The path column gets at least 20 pixels and leaves 40 for the name where it can. With a row
    // of 500 and a wanted 480 the path gets 460 and the name 40. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp requires. FPathWidth itself stays
    // as it was, so a wider window brings the wanted width back.
    const int path = std::clamp(FPathWidth, 20, std::max(20, row - 40));
    AnchorsVT->setColumnWidth(1, path);
    AnchorsVT->setColumnWidth(0, std::max(40, row - path));
}

void TAnchorsDialog::ColumnResized(int Column, int, int NewSize)
{
    // Skips the changes fitColumns makes and the zero size reported when a column is hidden;
    // neither is a width the user chose.
    if (FFitting || AnchorsVT->isColumnHidden(1) || NewSize <= 0)
        return;
    // Moving the border between the columns, or the path column's own edge, sets the path width.
    FPathWidth = Column == 1 ? NewSize : std::max(20, AnchorsVT->viewport()->width() - NewSize);
    // Marks the width for saving in hideEvent. In a viewport of 500, dragging the name column to
    // 300 gives a path width of 200, and fitColumns then makes both columns fill the row again.
    FPathWidthChanged = true;
    fitColumns();
}

void TAnchorsDialog::PathMIClick(bool Shown)
{
    AnchorsVT->setColumnHidden(1, !Shown);
    FPathWidthChanged = true;
    fitColumns();
}

// A click on the sorted column turns the direction round; a click on another starts it ascending.
// Clicks on the first column give 1, -1, 1, and then one on the second gives 2.
void TAnchorsDialog::HeaderClick(int Column)
{
    FSortColumn = std::abs(FSortColumn) == Column + 1 ? -FSortColumn : Column + 1;
    applySort();
}

// The tree does not sort by itself, so this has to run after each fill. With FSortColumn at 0 the
// rows keep the order in which they were added.
void TAnchorsDialog::applySort()
{
    QHeaderView *header = AnchorsVT->header();
    header->setSortIndicatorShown(FSortColumn != 0);
    if (FSortColumn == 0)
        return;
    const Qt::SortOrder order = FSortColumn > 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    // The indicator is set before sorting because the row comparison asks the tree for its sort
    // column, which comes from the header.
    header->setSortIndicator(std::abs(FSortColumn) - 1, order);
    AnchorsVT->sortItems(std::abs(FSortColumn) - 1, order);
}

bool TAnchorsDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == AnchorsVT->viewport() && Event->type() == QEvent::Resize)
        fitColumns();
    // The event is passed on and not consumed, so the tree still handles its own resize.
    return TParentModalForm::eventFilter(Watched, Event);
}

// Runs whether the dialog was accepted or rejected, so the view is kept either way.
void TAnchorsDialog::hideEvent(QHideEvent *Event)
{
    if (TDB *db = FAnchors->DB()) {
        WriteDatabaseParam(*db, QStringLiteral("AnchorsSort"), QString::number(FSortColumn));
        // An untouched width is not written, so the stored value changes only after a drag or a
        // switch of the path column.
        if (FPathWidthChanged)
            WriteDatabaseParam(*db, QStringLiteral("AnchorsPathWidth"), QString::number(FPathWidth));
        WriteDatabaseParam(*db, QStringLiteral("AnchorsHidePath"),
                           PathMI->isChecked() ? QString() : QStringLiteral("1"));
    }
    Settings::Notes.AnchorsOnlyInCurrent = OnlyNoteCB->isChecked();
    Settings::MainForm.AnchorsMaximized = isMaximized();
    // The maximized size is not saved as the geometry; the last normal one stays for when the
    // window is restored.
    if (!isMaximized())
        Settings::MainForm.Anchors = geometry();
    TParentModalForm::hideEvent(Event);
}

// Must run before the dialog is shown. The maximized state is added after the geometry, so
// restoring the window returns it to that place.
void TAnchorsDialog::PlaceOnScreen()
{
    const QRect saved = Settings::MainForm.Anchors;
    if (saved.width() > 0 && saved.height() > 0) {
        // A saved size below the minimum is raised to it: 300 by 200 becomes 420 by 300. The
        // rectangle is then fitted to the desktop.
        setGeometry(FitRectToDesktop(QRect(saved.topLeft(), saved.size().expandedTo(minimumSize()))));
    } else if (const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr) {
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    if (Settings::MainForm.AnchorsMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Returns null for no row and for an index outside the list. The index matches the right anchor
// only while FAnchors holds what it held when the row was made.
TAnchor *TAnchorsDialog::anchorOf(QTreeWidgetItem *Row) const
{
    if (!Row)
        return nullptr;
    const int index = Row->data(0, AnchorRole).toInt();
    return index >= 0 && index < FAnchors->Count() ? FAnchors->Get(index) : nullptr;
}

// Decides in the handlers whether an anchor is edited in the open text or in the database.
bool TAnchorsDialog::isOwnPage(const TAnchor *Anchor) const
{
    return Anchor && Anchor->idParent() == FPageID;
}

// The returned page belongs to the note held in Notes, so the caller must keep Notes alive while
// using it. Null means that the note did not load, the page is no longer in it, or the page is
// read-only for this user.
TNoteTab *TAnchorsDialog::writablePage(const TAnchor *Anchor, std::unique_ptr<TNoteList> &Notes) const
{
    // The page is read through its note: the note by the anchor's link, the page by its id.
    Notes = std::make_unique<TNoteList>(FAnchors->DB(), false);
    Notes->Load(QString::number(ItemURLItemID(Anchor->Link())));
    if (Notes->Count() != 1)
        return nullptr;
    TNote *note = Notes->Items(0);
    note->LoadTabs(true);
    for (int i = 0; i < note->Tabs().Count(); ++i) {
        TNoteTab *page = note->Tabs().Items(i);
        if (page->idItem() == Anchor->idParent())
            return page->NetworkReadOnly() ? nullptr : page;
    }
    return nullptr;
}

void TAnchorsDialog::FillList()
{
    // The focused anchor's id is taken before Clear, since the pointer is not to be used after it.
    // An id of 0 stands for nothing to restore.
    const TAnchor *focused = anchorOf(AnchorsVT->currentItem());
    const qint32 focusedId = focused ? focused->idAnchor() : 0;
    FAnchors->Clear();
    if (FAnchors->DB())
        FTrees->Load();
    // With the box checked nothing stored is loaded, and the list shows the open page's anchors
    // alone.
    if (!OnlyNoteCB->isChecked() && FAnchors->DB())
        FAnchors->LoadAll();
    // With several note trees a location begins with its tree.
    const auto location = [this](TAnchor *a) {
        // Anchors of the open page have an empty location.
        if (isOwnPage(a))
            return QString();
        // With trees "Home" and "Work", the path \Plans\May in the second reads Work\Plans\May.
        // With a single tree, or one not found in FTrees, the path stands alone.
        const int tree = FTrees->Count() > 1 ? FTrees->IndexOfItem(a->idTree()) : -1;
        return tree >= 0 ? FTrees->Items(tree)->Name() + a->Path()
                         : a->Path(); // a path begins with a backslash
    };
    const QString filter = FindCB->text();
    AnchorsVT->setUpdatesEnabled(false);
    AnchorsVT->clear();
    QTreeWidgetItem *current = nullptr;
    auto addRow = [&](int index) {
        TAnchor *a = FAnchors->Get(index);
        // The filter looks for its text anywhere in the name. A filtered anchor stays in FAnchors,
        // so the indexes of the others do not shift.
        if (!filter.isEmpty() && !a->Name().contains(filter, Qt::CaseInsensitive))
            return;
        auto *row = new TAnchorRow(AnchorsVT, QStringList{a->Name(), location(a)});
        row->setData(0, AnchorRole, index);
        if (focusedId != 0 && a->idAnchor() == focusedId)
            current = row;
    };
    // The count is taken before the page's own anchors are appended. Stored anchors of this page
    // are skipped, as the loop over its text supplies them and they would otherwise show twice.
    const int stored = FAnchors->Count();
    for (int i = 0; i < stored; ++i)
        if (FAnchors->Get(i)->idParent() != FPageID)
            addRow(i);
    // This page's anchors as its text has them now, saved or not.
    if (FFrame)
        for (const TPageCheckpoint &cp : PageCheckpoints(FFrame->Document())) {
            TAnchor *a = FAnchors->AddNew();
            // A tag that is not a number, such as an empty one, gives id 0, and the focus is not
            // restored to such a row.
            a->SetidAnchor(cp.Tag.toInt());
            a->SetidParent(FPageID);
            a->SetName(cp.Name);
            a->SetItemNo(cp.Position); // the position in the text, for going to it
            addRow(FAnchors->Count() - 1);
        }
    applySort();
    AnchorsVT->setUpdatesEnabled(true);
    // Done after sorting, when the row has its final place. Making it current also puts its name
    // into the name field.
    if (current) {
        AnchorsVT->setCurrentItem(current);
        current->setSelected(true);
    }
    UpdateButtons();
}

void TAnchorsDialog::UpdateButtons()
{
    const bool focused = AnchorsVT->currentItem() != nullptr;
    // Going to, copying and renaming work on the current row, so they need exactly one selected.
    // Delete works on the whole selection: with three rows selected it alone of these four is
    // enabled.
    const bool one = focused && AnchorsVT->selectedItems().size() == 1;
    AddBtn->setEnabled(ValidAnchorName(NameEd->text()) && FFrame && !FFrame->ActiveEditor()->isReadOnly());
    DeleteBtn->setEnabled(focused);
    GoToBtn->setEnabled(one);
    CopyLinkBtn->setEnabled(one);
    RenameBtn->setEnabled(one);
}

void TAnchorsDialog::AddBtnClick()
{
    if (!ValidAnchorName(NameEd->text()))
        return;
    const QString name = MakeRTFBookmarkNameStr(NameEd->text().trimmed());
    TRVDocument &doc = FFrame->Document();
    // An empty name and tag take a checkpoint away. Removing those with the same name first keeps
    // the name from occurring twice on the page.
    for (const TPageCheckpoint &cp : PageCheckpoints(doc))
        if (cp.Name == name)
            SetCheckpointAt(doc, cp.Position, cp.Length, {}, {});
    QTextCursor caret = FFrame->ActiveEditor()->textCursor();
    // caret is a copy, so the editor's own selection stays, and a blank inserted below cannot
    // replace selected text.
    caret.clearSelection();
    int at = caret.position();
    const QTextBlock block = caret.block();
    // A checkpoint sits on a character: at the end of a paragraph it takes the one before the
    // caret; an empty paragraph gets a blank to carry it.
    if (block.length() <= 1) {
        // The block length counts the paragraph end, so 1 means empty. With the caret at 40 the
        // blank moves it to 41, and the checkpoint goes on 40.
        caret.insertText(QStringLiteral(" "));
        at = caret.position() - 1;
    } else if (at >= block.position() + block.length() - 1) {
        // For "abc" starting at 10 the length is 4 and the caret at the end is 13; the checkpoint
        // goes on 12, the "c".
        at -= 1;
    }
    SetCheckpointAt(doc, at, 1, name, {});
    FFrame->ActiveEditor()->document()->setModified(true);
    reject(); // added, not gone to
}

void TAnchorsDialog::DeleteBtnClick()
{
    const QList<QTreeWidgetItem *> rows = AnchorsVT->selectedItems();
    for (QTreeWidgetItem *row : rows) {
        TAnchor *a = anchorOf(row);
        if (!a)
            continue;
        if (isOwnPage(a)) {
            for (const TPageCheckpoint &cp : PageCheckpoints(FFrame->Document()))
                if (cp.Name == a->Name())
                    SetCheckpointAt(FFrame->Document(), cp.Position, cp.Length, {}, {});
        } else {
            // The page is loaded just to learn whether it may be changed; the deletion itself goes
            // through FAnchors.
            std::unique_ptr<TNoteList> notes;
            if (!writablePage(a, notes))
                continue; // another user's page that this user may not change
            FAnchors->DeleteAnchor(a->idAnchor(), false);
        }
    }
    // The rows of skipped anchors go as well, and FillList brings them back from the database.
    qDeleteAll(rows);
    NameEd->clear();
    CancelBtn->setText(LangText(41));
    FillList();
}

void TAnchorsDialog::RenameBtnClick()
{
    TAnchor *a = anchorOf(AnchorsVT->currentItem());
    if (!a)
        return;
    QString entered = MakeRTFBookmarkNameStr(NameEd->text());
    // AskName, when set, takes the place of the input dialog and reports whether the name was
    // accepted.
    const bool ok = AskName ? AskName(this, entered)
                            : [&] {
                                  bool accepted = false;
                                  entered = QInputDialog::getText(this, LangText(35), LangText(6094),
                                                                  QLineEdit::Normal, entered, &accepted);
                                  return accepted;
                              }();
    // Cancelling, leaving the name as it is in the field, or entering an invalid one changes
    // nothing.
    if (!ok || entered == NameEd->text() || !ValidAnchorName(entered))
        return;
    const QString newName = MakeRTFBookmarkNameStr(entered);
    // Kept aside because SetName overwrites it, and CheckLinks needs the old name.
    const QString oldName = a->Name();
    if (isOwnPage(a)) {
        // The tag is passed along unchanged, so the checkpoint gets a new name but keeps its
        // identity.
        for (const TPageCheckpoint &cp : PageCheckpoints(FFrame->Document()))
            if (cp.Name == oldName)
                SetCheckpointAt(FFrame->Document(), cp.Position, cp.Length, newName, cp.Tag);
        FFrame->ActiveEditor()->document()->setModified(true);
        FFrame->SaveNote();
        a->SetName(newName);
        a->CheckLinks(oldName);
    } else {
        std::unique_ptr<TNoteList> notes;
        TNoteTab *page = writablePage(a, notes);
        // When the page cannot be written or the rename fails, the list and the name field stay as
        // they were.
        if (!page || !RenameStoredAnchor(*page, *a, newName))
            return;
    }
    NameEd->setText(newName);
    FillList();
}

void TAnchorsDialog::GoToBtnClick()
{
    TAnchor *a = anchorOf(AnchorsVT->currentItem());
    if (!a)
        return;
    if (isOwnPage(a)) {
        QTextCursor c = FFrame->ActiveEditor()->textCursor();
        // For the open page ItemNo holds the position in the text, put there by FillList.
        c.setPosition(a->ItemNo());
        FFrame->ActiveEditor()->setTextCursor(c);
        FFrame->ActiveEditor()->ensureCursorVisible();
    } else {
        OpenLinkTarget(a->Link());
    }
    // Accepting is what tells the caller of ShowAnchorsDialog that the user went to an anchor.
    accept();
}

void TAnchorsDialog::CopyLinkBtnClick()
{
    TAnchor *a = anchorOf(AnchorsVT->currentItem());
    if (!a)
        return;
    // The link is offered in two forms: a record with the anchor's name in the link format, and
    // the bare link as plain text for programs that take only text.
    PutStreamOnClipboard(LinkRecordStream(a->Link(), a->Name()), LinkClipboardFormat, true);
    PutTextOnClipboard(a->Link(), false);
    CopyLinkBtn->setToolTip(LangText(496));
    QToolTip::showText(CopyLinkBtn->mapToGlobal(QPoint(0, -24)), LangText(496), CopyLinkBtn);
}

// Returns true when the user went to an anchor. Adding one closes the dialog through reject, so it
// returns false, as cancelling does.
bool ShowAnchorsDialog(QWidget *Owner, TRichEditFrame *Frame, qint64 PageID)
{
    TAnchorsDialog dialog(Owner, Frame, PageID);
    dialog.PlaceOnScreen();
    return dialog.ShowParentModal(true) == QDialog::Accepted;
}
