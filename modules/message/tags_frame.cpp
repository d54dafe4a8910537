/*
 * Builds the token field, switches it between its two modes and keeps its height in step with its
 * content. FEntries holds the committed entries: SetText parses a string into it, Rebuild redraws
 * the editor's chips from it, and Text joins it back into a string. The constructor wires the
 * editor and the pop-up list to the frame's handlers and starts in tags mode. A host picks the
 * mode with SetOnGetStrings, then calls Init, which sets fonts, colours and line height before
 * loading entries. FrameResize does nothing until Init has set that line height.
 */
#include "modules/message/tags_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"
#include "items/core/item.h"
#include "items/core/item_services.h"
#include "modules/message/chip_edit.h"
#include "modules/message/tags_text.h"
#include "ui/common/pop_list_form.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Init compares the parent widget's object name with this, so renaming that host panel changes how
// the field is set up.
const QString RulesTagsPanName = QStringLiteral("RulesTagsPan");

// The panel's colour is the field's border: painted here, since a host that fills its rows with
// its own background would otherwise cover it.
class TagsBorderPanel : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
};

} // namespace

// One set of hooks shared by every frame, created on the first call. It is returned by reference
// so that callers can assign its members.
TTagsFrameHooks &TagsFrameHooks()
{
    static TTagsFrameHooks hooks;
    return hooks;
}

TTagsFrame::TTagsFrame(QWidget *Owner) : QWidget(Owner)
{
    setObjectName(QStringLiteral("TagsFrame"));
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::HLine);
    Shape1->setFixedHeight(1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setProperty("qrvlTag", -225);
    Label1->setText(LangText(225));
    TagsFPan = new TagsBorderPanel(this);
    TagsFPan->setObjectName(QStringLiteral("TagsFPan"));
    TagsFPan->setAutoFillBackground(true);
    auto *panLayout = new QHBoxLayout(TagsFPan);
    // The one-pixel margin keeps the editor off the panel's edge; that uncovered ring, painted in
    // the panel's Window colour, is the visible border.
    panLayout->setContentsMargins(1, 1, 1, 1);
    panLayout->setSpacing(0);
    TagEd = new TChipEdit(TagsFPan);
    TagEd->setObjectName(QStringLiteral("TagEd"));
    panLayout->addWidget(TagEd);
    // Whoever focuses the field means its editor: keys typed then must reach it.
    setFocusProxy(TagEd);
    SelectBtn = new QToolButton(this);
    SelectBtn->setObjectName(QStringLiteral("SelectBtn"));
    SelectBtn->setText(QStringLiteral("..."));
    SelectBtn->setAutoRaise(true);
    HideBtn = new QToolButton(this);
    HideBtn->setObjectName(QStringLiteral("HideBtn"));
    HideBtn->setText(QStringLiteral("\u00D7"));
    HideBtn->setAutoRaise(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(Shape1);
    outer->addSpacing(ScaleToDPI(4));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ScaleToDPI(4));
    row->addWidget(Label1, 0, Qt::AlignVCenter);
    row->addWidget(TagsFPan, 1, Qt::AlignTop);
    row->addWidget(SelectBtn, 0, Qt::AlignTop);
    row->addWidget(HideBtn, 0, Qt::AlignTop);
    outer->addLayout(row);
    outer->addStretch(1);

    FPopList = new TPopListForm(this, TagEd);
    FPopList->setObjectName(QStringLiteral("TagsPopList"));
    FPopList->State().OnSelect = [this](int Index, int, const QString &Typed) {
        PopListChoose(Index, Typed);
    };

    // Runs after both buttons and the editor exist, because it also attaches the buttons'
    // handlers.
    CreateMenus();
    AttachEditorHandlers();
    TagEd->OnCopy = [this] { TagEdCopy(); };
    TagEd->OnPaste = [this] { TagEdPaste(); };
    TagEd->OnEnter = [this] { TagEdEnter(); };
    TagEd->OnKeyDown = [this](QKeyEvent *Event) { return TagEdKeyDown(Event); };
    TagEd->OnDropFiles = [this](const QStringList &Files) { TagEdDropFiles(Files); };
    TagEd->OnDragEnter = [this] { TagEdDragEnter(); };
    TagEd->OnDrop = [this] { TagEdDrop(); };
    TagEd->OnAfterDrop = [this] { TagEdAfterDrop(); };
    TagEd->OnChipPaint = [this](QPainter &Canvas, int Item, const QRect &Rect, bool Hot) {
        ChipPaint(Canvas, Item, Rect, Hot);
    };
    TagEd->OnChipMouseDown = [this](int Item, QMouseEvent *Event) { ChipMouseDown(Item, Event); };
    TagEd->OnChipMouseMove = [this](int Item, QMouseEvent *Event) { ChipMouseMove(Item, Event); };
    TagEd->OnChipMouseUp = [this](int Item, QMouseEvent *Event) { ChipMouseUp(Item, Event); };
    TagEd->OnChipClick = [this](int Item) { ChipClick(Item); };
    // The mode is tested at each double click, not here, since the host may set it after
    // construction.
    TagEd->OnChipDblClick = [this](int Item) {
        if (EMailMode())
            ChipDblClick(Item);
    };
    TagEd->OnContextMenu = [this](int Item, QPoint GlobalPos) { ContextMenu(Item, GlobalPos); };
    TagEd->AccessibleValue = [this] { return Text(); };
    // An empty handler means tags mode. The call touches both FPopList and TagEd, so it has to
    // follow their creation.
    SetOnGetStrings({});
}

TTagsFrame::~TTagsFrame()
{
    // The editor outlives nothing of ours, but its focus-out during destruction must not run the
    // exit handler on a half-destroyed frame.
    TagEd->SetEventsBlocked(true);
    TagEd->OnEnter = nullptr;
    // The callbacks capture this, and the child widgets are deleted only in the base destructor,
    // after the frame's own members are gone.
    FPopList->State().OnSelect = nullptr;
}

void TTagsFrame::AttachEditorHandlers()
{
    TagEd->OnChange = [this] { TagEdChange(); };
    TagEd->OnCaretMove = [this] { TagEdCaretMove(); };
    TagEd->OnExit = [this] { TagEdExit(TagEd); };
}

// Changes the mode and what depends on it directly, the list's item source and text drops; fonts,
// colours and entries follow at the next Init.
void TTagsFrame::SetOnGetStrings(TGetStringsEvent Handler)
{
    FOnGetStrings = std::move(Handler);
    TPopListState &state = FPopList->State();
    if (FOnGetStrings)
        // The host's list is shown as given: no filtering of our own.
        state.OnGetItems = [](const QString &, QVector<TPopListState::Entry> &) {};
    else
        state.OnGetItems = nullptr;
    TagEd->AcceptTextDrops = EMailMode();
}

void TTagsFrame::Init(TQRVLItem *Item, bool StoreItem)
{
    FInsertIndex = -1;
    const bool email = EMailMode();
    QFont font = QApplication::font();
    font.setPixelSize(ScaleToDPI(email ? 13 : 11));
    TagsFPan->setFont(font);
    // E-mail mode has larger text but less padding. With a text height of 15 and unscaled sizes,
    // its line is 15 + 7 - 4 = 18 and the panel below 4 + 18 + 4 = 26.
    FLineHeight = FontTextHeight(font, QStringLiteral("0")) + ScaleToDPI(7) - (email ? ScaleToDPI(4) : 0);
    TagEd->setFont(font);
    TagEd->SetChipFont(font);
    TagEd->SetLineHeight(FLineHeight);
    QFont labelFont = Label1->font();
    labelFont.setPixelSize(ScaleToDPI(13));
    Label1->setFont(labelFont);
    TranslateComponent(this);
    TagsFPan->setFixedHeight(ScaleToDPI(4) + FLineHeight + 4);

    QPalette pan = TagsFPan->palette();
    QPalette ed = TagEd->palette();
    if (email) {
        Shape1->hide();
        HideBtn->hide();
        SelectBtn->hide();
        Label1->hide();
        const bool dark = UseDarkTheme();
        pan.setColor(QPalette::Window, dark ? QColor(0x68, 0x68, 0x68) : QColor(0x7A, 0x7A, 0x7A));
        if (dark)
            ed.setColor(QPalette::Base, QColor(0x36, 0x36, 0x36));
        setFixedHeight(TagsFPan->height());
    } else {
        pan.setColor(QPalette::Window, QColor(0x7A, 0x7A, 0x7A));
        setFixedHeight(ScaleToDPI(15) + TagsFPan->height());
    }
    TagsFPan->setPalette(pan);
    TagEd->viewport()->setBackgroundRole(QPalette::Base);
    TagEd->setPalette(ed);

    const bool inRules = parentWidget() && parentWidget()->objectName() == RulesTagsPanName;
    if (!inRules) {
        SelectBtn->setFixedHeight(ScaleToDPI(4) + FLineHeight + 4);
        HideBtn->setFixedHeight(SelectBtn->height());
    }
    FItem = Item;
    // In these two cases the field starts empty: the item's tags are not loaded, and FStoreItem
    // and the read-only state stay as they were.
    if (email || inRules) {
        show();
        SetText(QString());
        return;
    }
    FStoreItem = StoreItem;
    setVisible(Item != nullptr);
    SetText(Item ? Item->Tags() : QString());
    // Without an item there is nothing to edit, so the field is read-only as well as hidden.
    SetReadOnly(!Item || Item->ReadOnly());
}

// Reads FEntries, not the editor, so typed text counts only once it has become an entry.
QString TTagsFrame::Text() const
{
    return TagsEntriesToText(FEntries, EMailMode());
}

void TTagsFrame::SetText(const QString &Value)
{
    // Equal tags leave the editor alone, which keeps its caret, undo steps and any text still
    // being typed. E-mail mode always rebuilds.
    if (!EMailMode() && TagsTextMatchesEntries(Value, FEntries))
        return;
    FEntries = TagsTextToEntries(Value, EMailMode());
    Rebuild();
    TagEd->ClearUndo();
}

void TTagsFrame::Commit()
{
    // Passing the editor as sender makes this act like a loss of focus; null would mean Enter.
    TagEdExit(TagEd);
}

void TTagsFrame::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    TagEd->SetReadOnly(Value);
    Label1->setEnabled(!Value);
    SelectBtn->setEnabled(!Value);
}

int TTagsFrame::ChipWidth(const QString &Entry) const
{
    return FontTextWidth(TagEd->ChipFont(), Entry) + ScaleToDPI(12);
}

void TTagsFrame::Rebuild()
{
    // Lifted while the chips are replaced; FReadOnly is put back below.
    TagEd->SetReadOnly(false);
    // Keeps the clearing and refilling from reaching the change and caret handlers as if the user
    // had typed.
    TagEd->SetEventsBlocked(true);
    QWidget *focused = QApplication::focusWidget();
    TagEd->BeginUpdate();
    TagEd->Clear();
    TagEd->SetLeftMargin(9);
    // Entries holding only white space count as blank too: no chips are made and the wider left
    // margin stays.
    const bool blank = FEntries.join(u'\n').trimmed().isEmpty();
    if (!blank) {
        TagEd->SetLeftMargin(1);
        // Sorts FEntries itself, so Text returns the sorted order as well. Entries differing only
        // in case keep their order: b, A, a becomes A, a, b.
        if (ItemModelSettings().TagsSort)
            std::stable_sort(FEntries.begin(), FEntries.end(), [](const QString &A, const QString &B) {
                return A.compare(B, Qt::CaseInsensitive) < 0;
            });
        for (const QString &entry : std::as_const(FEntries))
            TagEd->AppendChip(entry, ChipWidth(entry));
    }
    TagEd->EndUpdate();
    TagEd->SetCaret({0, 0});
    TagEd->SetReadOnly(FReadOnly);
    TagEd->SetEventsBlocked(false);
    // If the rebuild moved the focus, it goes back to the widget that had it.
    if (focused && focused != QApplication::focusWidget())
        focused->setFocus();
    FDragEntered = false;
    if (!blank)
        FrameResize();
}

void TTagsFrame::FrameResize()
{
    // Setting the heights below can trigger resizeEvent, which calls this again; the flag stops
    // that recursion.
    if (FResizing || FLineHeight == 0)
        return;
    FResizing = true;
    // The bar's width is taken before the lines are counted, so a field that needs it wraps as
    // it will with it.
    TagEd->SetScrollBarShown(true);
    TagEd->Format();
    const int count = TagEd->ItemCount();
    // The last item's line gives the line count; an empty field or a single item counts as one
    // line.
    const int lines = count > 1 ? TagEd->LineOfItem(count - 1) : 1;
    // With a line height of 18 the panel is 26 high for one line and 48 for two or more; from the
    // third line on, the scroll bar stays.
    TagsFPan->setFixedHeight(lines == 1 ? FLineHeight + 8 : FLineHeight * 2 + 12);
    setFixedHeight(EMailMode() ? TagsFPan->height() : ScaleToDPI(15) + TagsFPan->height());
    TagEd->SetScrollBarShown(lines > 2);
    FResizing = false;
}

void TTagsFrame::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FrameResize();
}

void TTagsFrame::DoChange()
{
    if (OnChange)
        OnChange(this);
}

// Maps an index in FEntries to an editor item by counting chips and skipping typed text. For chip,
// text, chip, entry 1 is item 2; an entry without a chip gives -1.
int TTagsFrame::ItemOfEntry(int EntryIndex) const
{
    int chips = 0;
    for (int i = 0; i < TagEd->ItemCount(); ++i)
        if (TagEd->IsChip(i) && chips++ == EntryIndex)
            return i;
    return -1;
}

void TTagsFrame::PutCaretAfterEntry(int EntryIndex)
{
    const int item = ItemOfEntry(EntryIndex);
    // Offset 1 is the position just behind the chip. The caret stays put when the entry has no
    // chip.
    if (item >= 0)
        TagEd->SetCaret({item, 1});
}
