// The strip itself: its fixed controls, binding to an item, building and laying out the file
// buttons, and the splitter that sizes it in whole rows.

#include "ui/common/attachments_strip.h"

#include "ui/common/attachments_frame_parts.h"
#include "ui/common/attachments_strip_logic.h"
#include "ui/common/dropper.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/item_types.h"
#include "items/views/item_view_texts.h"
#include "items/views/trash_views.h"
#include "mail/model/mail_lookups.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace {

// Shows an item's attachments as buttons flowing in rows and keeps them in step with the item the
// strip is bound to. A Load call binds a parent id or an item in memory, Prepare derives storage
// mode, row height and drop targets from it, and UpdateAttachments rebuilds the buttons from the
// list GetAttachments returns. LayoutFileButtons then places them, and runs again when the scroll
// viewport changes size. Buttons carry positions in the list, so a change to the list has to be
// followed by UpdateAttachments. A registry of live strips lets a broadcast reach them through
// posted events.
constexpr int AttachmentViewID = 12;
// The sort fields for name, date and size are this number plus 0, 1 and 2. SortMIClick computes
// the same fields, so the two have to change together.
constexpr int SortNameField = 1201;
constexpr int MarginLeft = 8, MarginTop = 4, MarginRight = 8, MarginBottom = 5;
constexpr int txtSaveAll = 59;
constexpr int txtSaveOne = 103;
constexpr int txtAttachFiles = 46;
constexpr int txtAttManager = 3216;
constexpr int txtSwitchToList = 2319;
constexpr int FixedControls = 4;
const QColor MissingColor(Qt::red);

// Holds the live strips without owning them: the constructor inserts, the destructor erases.
std::set<TAttachmFrame2 *> &Strips()
{
    static std::set<TAttachmFrame2 *> strips;
    return strips;
}

// The thin bar above the strip: dragging it resizes the strip in whole rows.
class TStripSplitter : public QWidget
{
public:
    // The strip is not passed on as the Qt parent, because the splitter sits beside it in the
    // host. The strip's destructor deletes the splitter, so this plain pointer does not outlive
    // its target.
    TStripSplitter(TAttachmFrame2 *Strip) : m_strip(Strip)
    {
        setObjectName(QStringLiteral("Splitter"));
        setAccessibleName(QStringLiteral("Attachment strip splitter"));
        setFixedHeight(3);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::Mid));
        const int y = m_strip->idParent() > 0 ? 1 : 0;
        p.drawLine(0, y, width(), y);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Taken in screen coordinates, because the splitter moves with the strip during the drag
        // and local ones would shift under the pointer.
        m_grab = e->globalPosition().toPoint().y();
        m_startHeight = m_strip->height();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // Dragging up makes the strip taller: a press at y 500 on a strip 80 high, moved to 474,
        // asks for 80 + 500 - 474 = 106. The start height stays fixed, so the snapping to rows
        // does not accumulate.
        if (m_grab >= 0 && (e->buttons() & Qt::LeftButton))
            m_strip->SplitterMovedTo(m_startHeight + m_grab - e->globalPosition().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_grab = -1; }

private:
    TAttachmFrame2 *m_strip;
    int m_grab = -1;
    int m_startHeight = 0;
};

// Hands the label back through Label so that it can be measured and given new text later;
// LanguageChanged finds it by its textId property. A QFrame has no clicked signal, so clicks and
// keys are picked up in the strip's event filter.
QFrame *FixedButton(QWidget *Parent, const char *Name, QLabel *&Label, int Text)
{
    auto *button = new QFrame(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setAutoFillBackground(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    Label = new QLabel(LangText(Text), button);
    Label->setProperty("textId", Text);
    button->setAccessibleName(Label->text());
    return button;
}

} // namespace

// Posts instead of calling, so the reload runs from the event loop and not inside the caller. Qt
// owns the events and drops those still pending for a strip destroyed meanwhile.
void BroadcastToAttachmentStrips()
{
    for (TAttachmFrame2 *strip : Strips())
        QCoreApplication::postEvent(strip, new QEvent(QEvent::Type(WM_ATTACHMENTSCHANGED)));
}

// Creates the controls once and leaves the strip unbound; until a Load sets FDB, UpdateAttachments
// merely hides it. The drop-target helper is made in the initialiser list because eventFilter uses
// it in its first check.
TAttachmFrame2::TAttachmFrame2(QWidget *Owner)
    : QWidget(Owner), FDropTargets(std::make_unique<TAttachmentDropTargets>(this))
{
    setObjectName(QStringLiteral("AttachmFrame2"));
    setAccessibleName(QStringLiteral("Attachments"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    Splitter = new TStripSplitter(this);
    // Turns null when the host's widget tree deletes the splitter. Test it before using the raw
    // Splitter pointer.
    m_splitterGuard = Splitter;
    Splitter->setParent(Owner);
    Splitter->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FilesSB = new QScrollArea(this);
    FilesSB->setObjectName(QStringLiteral("FilesSB"));
    FilesSB->setFrameShape(QFrame::NoFrame);
    FilesSB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FilesSB->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // LayoutFileButtons sets the content's size and switches the vertical bar, so the scroll area
    // must not resize the content itself.
    FilesSB->setWidgetResizable(false);
    layout->addWidget(FilesSB);
    AllFilesPan = new QWidget;
    AllFilesPan->setObjectName(QStringLiteral("AllFilesPan"));
    AllFilesPan->setBackgroundRole(QPalette::Base);
    FilesPan = new QWidget(AllFilesPan);
    FilesPan->setObjectName(QStringLiteral("FilesPan"));
    FilesPan->setContextMenuPolicy(Qt::CustomContextMenu);
    FilesSB->setWidget(AllFilesPan);
    FilesSB->viewport()->setBackgroundRole(QPalette::Base);
    // The rows depend on the width the scroll box really has, known only once it was resized.
    FilesSB->viewport()->installEventFilter(this);

    AddBtn = FixedButton(FilesPan, "AddBtn", AttachFilesLab, txtAttachFiles);
    AddIMG = new QLabel(AddBtn);
    AddIMG->setObjectName(QStringLiteral("AddIMG"));
    AddIMG->setPixmap(QApplication::style()->standardIcon(QStyle::SP_FileDialogNewFolder).pixmap(16, 16));
    AttachFilesLab->setStyleSheet(QStringLiteral("color: #319DD5; font-weight: 600"));
    SaveBtn = FixedButton(FilesPan, "SaveBtn", SaveLab, txtSaveAll);
    AttManBtn = FixedButton(FilesPan, "AttManBtn", AttManLab, txtAttManager);
    HideBtn = new QToolButton(FilesPan);
    HideBtn->setObjectName(QStringLiteral("HideBtn"));
    HideBtn->setAutoRaise(true);
    HideBtn->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    HideBtn->setToolTip(LangText(txtSwitchToList));
    HideBtn->setAccessibleName(LangText(txtSwitchToList));
    connect(HideBtn, &QToolButton::clicked, this, &TAttachmFrame2::HideBtnClick);
    // Has to follow the creation of the labels and AddIMG. With its children transparent to the
    // mouse, a button reaches the event filter as one widget wherever it is clicked.
    for (QWidget *w : {static_cast<QWidget *>(AddBtn), static_cast<QWidget *>(SaveBtn),
                       static_cast<QWidget *>(AttManBtn)}) {
        w->installEventFilter(this);
        for (QObject *child : w->children())
            if (auto *cw = qobject_cast<QWidget *>(child))
                cw->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(FilesPan, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupFilesMenu(-1, FilesPan->mapToGlobal(pos)); });

    FilesPM = new QMenu(this);
    FilesPM->setObjectName(QStringLiteral("FilesPM"));
    auto menuAction = [this](const char *name, int text) {
        QAction *a = FilesPM->addAction(LangText(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("textId", text);
        return a;
    };
    OpenMI = menuAction("OpenMI", 45);
    FilesPM->setDefaultAction(OpenMI);
    SaveAsMI = menuAction("SaveAsMI", 104);
    AddMI = menuAction("AddMI", 46);
    DeleteMI = menuAction("DeleteMI", 34);
    FilesPM->addSeparator();
    QMenu *sortMenu = FilesPM->addMenu(LangText(2310));
    SortByMI = sortMenu->menuAction();
    SortByMI->setProperty("textId", 2310);
    auto *sortGroup = new QActionGroup(this);
    // The position in these arrays is the number passed to SortMIClick, which turns 0, 1 and 2
    // into fields 1201, 1202 and 1203.
    const int sortTexts[] = {405, 2505, 6005};
    QAction **sortItems[] = {&SortNameMI, &SortDateMI, &SortSizeMI};
    for (int i = 0; i < 3; ++i) {
        QAction *a = sortMenu->addAction(LangText(sortTexts[i]));
        a->setProperty("textId", sortTexts[i]);
        a->setCheckable(true);
        sortGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { SortMIClick(i); });
        *sortItems[i] = a;
    }
    ShowPDFMI = FilesPM->addMenu(LangText(2315));
    ShowPDFMI->menuAction()->setProperty("textId", 2315);
    ShowPDFMI->setObjectName(QStringLiteral("ShowPDFMI"));
    // One menu serves the whole strip. PopupFilesMenu writes the file's index to the menu's
    // property, and it is read when the action fires, not when it is connected.
    connect(OpenMI, &QAction::triggered, this, [this] { OpenMIClick(FilesPM->property("index").toInt()); });
    connect(SaveAsMI, &QAction::triggered, this,
            [this] { SaveAsMIClick(FilesPM->property("index").toInt()); });
    connect(AddMI, &QAction::triggered, this, &TAttachmFrame2::AddBtnClick);
    connect(DeleteMI, &QAction::triggered, this,
            [this] { DeleteExecute(FilesPM->property("index").toInt()); });
    connect(FilesPM, &QMenu::aboutToHide, this, [this] {
        // Cleared first, because SetHover ignores a request to switch the highlight off while this
        // is set.
        FMenuShowing = false;
        for (QFrame *b : m_buttons)
            SetHover(b, b->underMouse());
    });

    Add = new QAction(LangText(txtAttachFiles), this);
    Add->setObjectName(QStringLiteral("Add"));
    Add->setShortcut(QKeySequence(Qt::Key_Insert));
    Add->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Add);
    connect(Add, &QAction::triggered, this, &TAttachmFrame2::AddBtnClick);
    Strips().insert(this);
}

TAttachmFrame2::~TAttachmFrame2()
{
    // Erased first, so that a broadcast no longer posts to a strip being taken down.
    Strips().erase(this);
    Done();
    // The splitter lives in the host's parent, which may already have freed it.
    delete m_splitterGuard.data();
}

// Returns the bound item's own list, so edits change the item in memory, or else a list of the
// strip's, created on first request. Load and Done may replace or free it, so fetch the reference
// anew instead of keeping it.
TAttachmentList &TAttachmFrame2::GetAttachments()
{
    if (FItem)
        return FItem->Attachments();
    if (!FOwnAttachments)
        FOwnAttachments = std::make_unique<TAttachmentList>(FDB, FidParent > 0 ? FidParent : 0);
    return *FOwnAttachments;
}

int TAttachmFrame2::Module() const
{
    return FidParent > 0 ? ModuleOfItemType(ItemTypeOfID(FidParent)) : NoModule;
}

// A set flag in AttachmentFilesViewModules means the module uses the list view instead. Modules
// outside 0 to 7 have no flag and fall to the strip; the range test also guards the array access.
bool TAttachmFrame2::ModuleShowsStrip() const
{
    const int module = Module();
    return module < 0 || module >= 8 || !AttachmentFilesViewModules[module];
}

bool TAttachmFrame2::ParentIsMessage() const
{
    if (FItem)
        return FItem->ItemType() == itMessage;
    return FidParent > 0 && ItemTypeOfID(FidParent) == itMessage;
}

// Files with a content id are left out for a message shown without a note page. The button loop
// and SaveBtnClick both apply this rule.
bool TAttachmFrame2::HideInline() const
{
    return ParentIsMessage() && FPageId == 0;
}

// Stores the values without refreshing, so call it before Load or UpdateAttachments. The host is
// not owned and may be null. The page id becomes the content id of added links: page 7 gives
// cid:7.
void TAttachmFrame2::SetPage(qint64 PageId, TAttachmentStripNoteHost *Host)
{
    FPageId = PageId;
    FRichEditFrame = Host;
}

// An id of 0 means no parent and forces read-only; -1 stands for a parent not stored yet, for
// which nothing is loaded.
void TAttachmFrame2::Load(TDB *DB, qint64 idParent, bool ReadOnly, bool DisableAdd)
{
    // The strip's own list belongs to the database it was created with.
    if (FDB != DB)
        FOwnAttachments.reset();
    FDB = DB;
    // Must be cleared before GetAttachments is called, which would otherwise return the previous
    // item's list.
    FItem = nullptr;
    FidParent = idParent;
    FReadOnly = idParent != 0 ? ReadOnly : true;
    FNoAdd = DisableAdd;
    Prepare();
    if (idParent > 0) {
        GetAttachments().SetidParent(idParent);
        LoadAttachments(GetAttachments(), false);
    } else if (FOwnAttachments) {
        // The list is reused, so without this the files of the parent shown before would stay.
        FOwnAttachments->Clear();
    }
    UpdateAttachments();
}

// Works directly on the item's list. The item is not owned and has to stay alive while the strip
// is bound to it.
void TAttachmFrame2::Load(TQRVLItem *Item, bool ReadOnly, bool DisableAdd)
{
    FDB = Item->Attachments().DB();
    FidParent = Item->idItem();
    FItem = Item;
    FReadOnly = ReadOnly;
    FNoAdd = DisableAdd;
    Prepare();
    // A list that already has entries is left alone, as it may hold changes not saved yet.
    if (Item->Attachments().Count() == 0 && Item->IsStored())
        LoadAttachments(Item->Attachments(), false);
    UpdateAttachments();
}

// Both Load methods call this after setting the binding and flags and before building buttons. It
// can run again for a new binding: the view and dropper are kept if they still fit and recreated
// after Done released them.
void TAttachmFrame2::Prepare()
{
    if (FDB && (!FView || FView->DB() != FDB))
        FView = std::make_unique<TAttachmentView>(FDB, AttachmentViewID);
    if (m_splitterGuard && Splitter->parentWidget() != parentWidget())
        Splitter->setParent(parentWidget());
    // In a box layout the splitter takes its place just above the strip.
    if (m_splitterGuard && parentWidget())
        if (auto *box = qobject_cast<QBoxLayout *>(parentWidget()->layout())) {
            // Inserting at the strip's own index moves the strip down by one. The second test
            // keeps a repeated Load from inserting the splitter twice.
            const int at = box->indexOf(this);
            if (at >= 0 && box->indexOf(Splitter) < 0)
                box->insertWidget(at, Splitter);
        }
    if (!FDropper) {
        FDropper = std::make_unique<TDropper>();
        FDropper->OnDropUp = [this](QStringList &files) { files = DropperGetFiles(FDragIndex); };
        FDropper->OnEndDrag = [this] { DropperDragEnd(); };
    }
    // Decides whether adding and deleting write to the database at once. An unsaved item, a parent
    // with id -1 and a template message keep their changes in memory.
    if (FItem && !FItem->IsStored())
        FStoreDirectly = false;
    else if (ParentIsMessage())
        FStoreDirectly = FidParent != -1 && !(FDB && FidParent > 0 && IsTemplateMessage(*FDB, FidParent));
    else
        FStoreDirectly = FidParent != -1;
    const int row = RowHeight();
    for (QWidget *b : {static_cast<QWidget *>(AddBtn), static_cast<QWidget *>(SaveBtn),
                       static_cast<QWidget *>(AttManBtn), static_cast<QWidget *>(HideBtn)})
        b->setFixedHeight(row);
    ApplyStripHeight();
    RegisterDragDropTargets();
}

// Rows follow the font: a text height of 16 gives 26.
int TAttachmFrame2::RowHeight() const
{
    return AttachFilesLab->fontMetrics().height() + 10;
}

int TAttachmFrame2::Margins() const
{
    return MarginTop + MarginBottom;
}

// The stored row count is clamped, so 0 becomes 1 and 9 becomes 5. A strip without a module takes
// one row.
void TAttachmFrame2::ApplyStripHeight()
{
    int rows = 1;
    const int module = Module();
    if (FidParent != -1 && module >= 0 && module < 8)
        rows = std::clamp(Settings::MainForm.AttRowsCount[size_t(module)], 1, 5);
    setFixedHeight(StripHeightForRows(rows, Margins(), RowHeight()));
}

// Converts the height to rows and back, so the strip ends on a whole row. The count is kept per
// module, and ApplyStripHeight uses it at the next Load.
void TAttachmFrame2::SplitterMovedTo(int NewHeight)
{
    const int rows = StripRowsForHeight(NewHeight, Margins(), RowHeight());
    const int module = Module();
    if (module >= 0 && module < 8)
        Settings::MainForm.AttRowsCount[size_t(module)] = rows;
    setFixedHeight(StripHeightForRows(rows, Margins(), RowHeight()));
    LayoutFileButtons();
}

void TAttachmFrame2::setVisible(bool Visible)
{
    QWidget::setVisible(Visible);
    // A splitter without a parent would open as a window of its own.
    if (m_splitterGuard && Splitter->parentWidget())
        Splitter->setVisible(Visible && FidParent != 0);
}

// Can be called more than once. Prepare creates the view and dropper again, GetAttachments the
// list. The buttons go too, as their indexes refer to a list that may be gone.
void TAttachmFrame2::Done()
{
    RevokeDragDropTargets();
    FOwnAttachments.reset();
    FDropper.reset();
    FView.reset();
    for (QFrame *b : m_buttons)
        delete b;
    m_buttons.clear();
}

// A name with a comma or quote is wrapped in quotes and its inner quotes are doubled, so x"y
// becomes "x""y". Other names go in unchanged, and no files give an empty string.
QString TAttachmFrame2::FileNamesText()
{
    QStringList names;
    TAttachmentList &list = GetAttachments();
    for (int i = 0; i < list.Count(); ++i) {
        QString name = list.Get(i)->FileName();
        if (name.contains(u',') || name.contains(u'"'))
            name = u'"' + name.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        names << name;
    }
    return names.join(u',');
}

// Climbs from the widget towards FilesPan until one carries the index, so a part inside a file
// button resolves to its file. The fixed buttons carry none and give -1, which is how eventFilter
// tells the two kinds apart.
int TAttachmFrame2::AttachmentIndexOf(const QWidget *Button) const
{
    for (const QWidget *w = Button; w && w != FilesPan; w = w->parentWidget())
        if (w->property("attachmentIndex").isValid())
            return w->property("attachmentIndex").toInt();
    return -1;
}

void TAttachmFrame2::UpdateAttachments()
{
    if (!FDB) {
        hide();
        return;
    }
    TAttachmentList &list = GetAttachments();
    if (FView) {
        FView->Load(0);
        const int sort = FView->SortField();
        // The sign is dropped, so 1202 and -1202 both tick the date entry (position 1). Field 0
        // gives -1201 and ticks none.
        const int position = qAbs(sort) - SortNameField;
        SortNameMI->setChecked(position == 0);
        SortDateMI->setChecked(position == 1);
        SortSizeMI->setChecked(position == 2);
    }
    // The buttons follow the view's order; each keeps the index of its attachment in the list.
    std::vector<int> order(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        order[size_t(i)] = i;
    // Sorts indexes and leaves the list itself untouched. Being stable, the sort keeps files that
    // compare equal in list order.
    if (FView && FView->SortField() != 0)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return FView->CompareItem(list.Get(a), list.Get(b)) < 0; });
    const int real = list.RealAttachmentsCount();
    bool show = (FPageId != 0 && list.Count() > 0) || real > 0;
    if (FidParent > 0 && !ModuleShowsStrip())
        show = false;
    setVisible(show);

    AddBtn->setVisible(!FNoAdd);
    AddBtn->setEnabled(!FReadOnly);
    AddMI->setVisible(!FNoAdd);
    AddMI->setEnabled(!FReadOnly);
    Add->setEnabled(!FReadOnly && !FNoAdd && ModuleShowsStrip());
    // This button and SaveBtn need opposite values of FNoAdd, so at most one shows.
    // LayoutFileButtons relies on that and gives both the same place.
    AttManBtn->setVisible(!FNoAdd && FStoreDirectly);
    AttManLab->setEnabled(!FReadOnly);
    SaveBtn->setVisible(FNoAdd);

    // Done before the early return, so a hidden strip keeps no buttons with outdated indexes.
    for (QFrame *b : m_buttons)
        delete b;
    m_buttons.clear();
    if (!show)
        return;
    const int one = FPageId != 0 ? list.Count() : real;
    SaveLab->setText(LangText(one == 1 ? txtSaveOne : txtSaveAll));
    SaveBtn->setAccessibleName(SaveLab->text());
    for (int i : order) {
        if (HideInline() && !list.Get(i)->CID().isEmpty())
            continue;
        m_buttons.push_back(MakeFileButton(i, real));
    }
    LayoutFileButtons();
    PlaceSplitter();
}

// Builds the parts and records the width limits; LayoutFileButtons and FitFileButton place them
// later. Index is the position in the attachment list, not on screen.
QFrame *TAttachmFrame2::MakeFileButton(int Index, int)
{
    TAttachment *attachment = GetAttachments().Get(Index);
    const QString fullName = attachment->FileName();
    auto *button = new QFrame(FilesPan);
    button->setObjectName(QStringLiteral("FileBtn%1").arg(Index));
    button->setProperty("attachmentIndex", Index);
    button->setAutoFillBackground(true);
    button->setBackgroundRole(QPalette::Base);
    button->setFixedHeight(RowHeight());
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolTip(fullName);

    auto *icon = new QLabel(button);
    icon->setObjectName(QStringLiteral("Icon"));
    icon->setPixmap(FileTypeIcon(fullName).pixmap(16, 16));
    icon->setGeometry(6, (RowHeight() - 16) / 2, 16, 16);
    const bool unsaved = FidParent == -1;
    const QString shown = unsaved ? QFileInfo(fullName).fileName() : fullName;
    auto *name = new QLabel(shown, button);
    name->setObjectName(QStringLiteral("NameLab"));
    // FitFileButton shortens from this text each time. Starting from the label's current text
    // would lose letters for good once the button had been narrow.
    name->setProperty("fullName", shown);
    // A message's parts are stored whatever their names say.
    const bool hasPath = HasFolderPart(fullName) && !ParentIsMessage();
    if (hasPath && !QFileInfo::exists(fullName)) {
        name->setStyleSheet(QStringLiteral("color: %1").arg(MissingColor.name()));
        name->setProperty("missing", true);
    }
    int x = 16 + 10;
    name->move(x, (RowHeight() - name->sizeHint().height()) / 2);
    const int nameRoom = name->fontMetrics().horizontalAdvance(shown);
    int others = x + 5;
    QLabel *size = nullptr;
    // Shows the size of stored bytes, or the size on disk of a file waiting to be stored. A link
    // of a stored parent gets no size.
    if (!hasPath || (unsaved && QFileInfo(fullName).isFile())) {
        const qint64 bytes = unsaved && hasPath ? QFileInfo(fullName).size() : attachment->Size();
        size = new QLabel(FormatByteSize(bytes), button);
        size->setObjectName(QStringLiteral("SizeLab"));
        size->setForegroundRole(QPalette::PlaceholderText);
        others += size->sizeHint().width() + 6;
    }
    QToolButton *cross = nullptr;
    if (!FReadOnly) {
        cross = new QToolButton(button);
        cross->setObjectName(QStringLiteral("DeleteBtn"));
        cross->setAutoRaise(true);
        cross->setFixedSize(12, 12);
        cross->setText(QStringLiteral("\u00D7"));
        cross->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
        cross->setAccessibleName(LangText(34) + u' ' + shown);
        connect(cross, &QToolButton::clicked, this, [this, Index] { DeleteExecute(Index); });
        others += 12 + 6;
    }
    // The name label's room is what the other parts leave.
    name->setProperty("othersWidth", others);
    // A long name may shrink to 80 pixels, a shorter one is not cut. With a size label 40 wide and
    // a cross, the other parts take 31 + 46 + 18 = 95, so a 200 pixel name gives widths from 175
    // to 295.
    const int shortWidth = std::min(nameRoom, 80);
    button->setProperty("minWidth", others + shortWidth);
    button->setProperty("maxWidth", others + nameRoom);
    button->setAccessibleName(shown);
    // The cross has to receive its own clicks; the other parts pass theirs to the button.
    for (QWidget *part : button->findChildren<QWidget *>())
        if (part != cross)
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->installEventFilter(this);
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
    return button;
}

// Needs the button's final geometry, so LayoutFileButtons calls it after placing each button. The
// cross and the size are set from the right edge inwards.
void TAttachmFrame2::FitFileButton(QWidget *Button)
{
    auto *name = Button->findChild<QLabel *>(QStringLiteral("NameLab"));
    if (!name)
        return;
    const int others = name->property("othersWidth").toInt();
    // At the full 295 pixels, 295 - 95 + 1 = 201 holds the 200 pixel name whole. A button narrower
    // than its other parts gives a negative room, which the resize below raises to 0.
    const int room = Button->width() - others + 1;
    const QString full = name->property("fullName").toString();
    const QFontMetrics metrics = name->fontMetrics();
    name->setText(ShortenFileName(
        full, [&metrics](const QString &s) { return metrics.horizontalAdvance(s); }, room));
    name->resize(std::max(0, room), name->sizeHint().height());
    int right = Button->width() - 6;
    if (auto *cross = Button->findChild<QToolButton *>(QStringLiteral("DeleteBtn"))) {
        cross->move(right - cross->width(), (Button->height() - cross->height()) / 2);
        right -= cross->width() + 6;
    }
    if (auto *size = Button->findChild<QLabel *>(QStringLiteral("SizeLab"))) {
        size->resize(size->sizeHint());
        size->move(right - size->width(), (Button->height() - size->height()) / 2);
    }
}

// Places the fixed controls first, because they bound the room for files, then the file buttons,
// then sizes the content. It creates and deletes no buttons, so it can run on every resize.
void TAttachmFrame2::LayoutFileButtons()
{
    const int row = RowHeight();
    const int panelWidth = std::max(0, FilesSB->viewport()->width() - MarginLeft - MarginRight);
    AttachFilesLab->adjustSize();
    AddIMG->setGeometry(6, (row - 16) / 2, 16, 16);
    AttachFilesLab->move(16 + 10, (row - AttachFilesLab->height()) / 2);
    AddBtn->setGeometry(0, 0, AttachFilesLab->x() + AttachFilesLab->width() + 8, row);
    HideBtn->setGeometry(panelWidth - row, 0, row, row);
    for (auto [button, label] : {std::pair{SaveBtn, SaveLab}, std::pair{AttManBtn, AttManLab}}) {
        label->adjustSize();
        const int width = label->width() + 16;
        button->setGeometry(HideBtn->x() - width - 2, 0, width, row);
        label->move(8, (row - label->height()) / 2);
    }
    int limit = HideBtn->x();
    // isHidden() reads the control's own state. isVisible() would also be false while a parent is
    // hidden, and the room would come out too wide.
    if (!SaveBtn->isHidden())
        limit = SaveBtn->x();
    else if (!AttManBtn->isHidden())
        limit = AttManBtn->x();
    std::vector<TStripButtonWidths> widths;
    for (QFrame *b : m_buttons)
        widths.push_back({b->property("minWidth").toInt(), b->property("maxWidth").toInt()});
    const TStripLayout layout =
        LayoutStripButtons(widths, AddBtn->isHidden() ? 0 : AddBtn->width(), limit, panelWidth);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const TStripButtonPlace &place = layout.Buttons[i];
        m_buttons[i]->setGeometry(place.Left, place.Row * row, place.Width, row);
        FitFileButton(m_buttons[i]);
    }
    FRowCount = layout.Rows;
    FilesPan->setGeometry(MarginLeft, MarginTop, panelWidth, layout.Rows * row);
    const int allHeight = layout.Rows * row + Margins();
    AllFilesPan->resize(FilesSB->viewport()->width(), allHeight);
    const bool needBar = allHeight > FilesSB->height();
    // Switching the bar can change the viewport's width, and the event filter then calls this
    // method again. Geometry work belongs above this line, or the outer pass would overwrite the
    // newer result with its old width.
    FilesSB->setVerticalScrollBarPolicy(needBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FilesSB->verticalScrollBar()->setSingleStep(row);
}

// The strip and splitter share a parent: a strip at y 100 gets its 3 pixel bar at y 97. A splitter
// that the host's layout manages is left alone.
void TAttachmFrame2::PlaceSplitter()
{
    // Outside a layout the splitter is placed by hand, right above the strip.
    if (m_splitterGuard && Splitter->parentWidget() &&
        !(Splitter->parentWidget()->layout() && Splitter->parentWidget()->layout()->indexOf(Splitter) >= 0))
        Splitter->setGeometry(x(), y() - Splitter->height(), width(), Splitter->height());
}

void TAttachmFrame2::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    PlaceSplitter();
}

// While the file menu is open the highlight cannot be switched off, so the menu's file stays
// marked after the pointer leaves it.
void TAttachmFrame2::SetHover(QWidget *Button, bool On)
{
    if (!On && FMenuShowing)
        return;
    Button->setBackgroundRole(On ? QPalette::AlternateBase : QPalette::Base);
}

void TAttachmFrame2::LanguageChanged()
{
    for (QObject *child : findChildren<QObject *>()) {
        const QVariant id = child->property("textId");
        if (!id.isValid())
            continue;
        if (auto *a = qobject_cast<QAction *>(child))
            a->setText(LangText(id.toInt()));
        else if (auto *l = qobject_cast<QLabel *>(child))
            l->setText(LangText(id.toInt()));
    }
    HideBtn->setToolTip(LangText(txtSwitchToList));
    // The loop has put the general text back on the save button; the rebuild picks the caption for
    // one file again where it applies.
    UpdateAttachments();
}

bool TAttachmFrame2::event(QEvent *Event)
{
    const int type = int(Event->type());
    if (type == WM_ATTACHMENTSCHANGED) {
        // The message counts as handled but the list stays as it is, which matters while a command
        // still uses an attachment from it.
        if (PutOffReload())
            return true;
        // A strip whose changes wait in memory must not reload, since its list holds what the
        // database does not.
        if (FDB && FidParent > 0 && FStoreDirectly && ModuleShowsStrip()) {
            LoadAttachments(GetAttachments(), false);
            UpdateAttachments();
        }
        return true;
    }
    if (type == WM_ATTACHMENTSREFRESH) {
        UpdateAttachments();
        return true;
    }
    return QWidget::event(Event);
}
