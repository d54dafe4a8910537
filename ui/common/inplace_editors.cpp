/*
 * Cell editors for text, list entries, priority, completion, category and date with time. They
 * share one pattern: the constructor keeps the opening value and the callback, PrepareEdit builds
 * the control and shows that value, and ReportChange turns the control's state back into a value
 * and passes it on through DoChange only if it differs. A missing control makes ReportChange
 * return false. The drop-down editors work by entry index, so the order in which entries are added
 * must match the functions that convert an index to a value.
 */
#include "ui/common/inplace_editors.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"
#include "items/core/categories.h"
#include "items/modules/item_texts.h"
#include "ui/common/date_time_frame.h"
#include "ui/common/inplace_logic.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimeEdit>

#include <cmath>

// May be unset or return null; priorities are then listed as text alone.
std::function<const TImageList *()> PriorityImagesHook;

namespace {

// Reads DrawItem and ItemHeight from the combo at each call, so editors can set them after the
// combo is built. The combo is the delegate's parent, which keeps m_combo valid for the delegate's
// life.
class TVTComboDelegate : public QStyledItemDelegate
{
public:
    explicit TVTComboDelegate(TVTComboBox *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_combo->DrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        m_combo->DrawItem(*painter, option, index.row());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_combo->ItemHeight > 0)
            size.setHeight(m_combo->ItemHeight);
        return size;
    }

private:
    TVTComboBox *m_combo;
};

// Background and text colour of an entry of an owner-drawn list.
QColor fillEntry(QPainter &painter, const QStyleOptionViewItem &option)
{
    const bool selected = option.state & QStyle::State_Selected;
    painter.fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    return option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
}

QPixmap categoryBox(TColor color)
{
    QPixmap box(13, 13);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    DrawCategoryBox(painter, 0, 0, 13, color);
    return box;
}

qint64 milliseconds(TDateTime value)
{
    // TDateTime counts days, so 0.5 gives 43200000. Rounding to the nearest absorbs the small
    // errors of a floating-point day fraction.
    return std::llround(value * qrvl::SecondsPerDay * 1000.0);
}

} // namespace

// The one-line text editor.

TVTTextEdit::TVTTextEdit(const QString &Text, TVTChangeEvent<const QString &> OnChange, bool Capitalize,
                         bool NoBorder, bool ForceChange)
    : FText(Text), FOnChange(std::move(OnChange)), FCapitalize(Capitalize), FNoBorder(NoBorder),
      FForceChange(ForceChange)
{
}

QLineEdit *TVTTextEdit::Edit() const
{
    return qobject_cast<QLineEdit *>(FEdit.data());
}

bool TVTTextEdit::PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    TVTCustomEditor::PrepareEdit(Tree, Node, Column);
    auto *edit = new QLineEdit(EditParent());
    edit->setObjectName(QStringLiteral("VTTextEdit"));
    SetEditControl(edit);
    InstallKeyHandler(edit);
    if (FNoBorder) {
        edit->setFrame(false);
        edit->setAutoFillBackground(true);
    }
    // Connected before setText so that a non-empty first text already sizes the control.
    // SetEditControl must have run by then, as FitToText works on FEdit.
    connect(edit, &QLineEdit::textChanged, this, &TVTTextEdit::FitToText);
    edit->setText(FText);
    // Any final text but an empty one then counts as a change.
    if (FForceChange)
        FText.clear();
    return true;
}

void TVTTextEdit::FitToText(const QString &Text)
{
    if (FEdit && FTree && !FFixedBounds)
        FEdit->resize(InPlaceEditWidth(FTree->fontMetrics().horizontalAdvance(Text)), FEdit->height());
}

void TVTTextEdit::SetBounds(QRect R)
{
    if (FFixedBounds || !Edit()) {
        TVTCustomEditor::SetBounds(R);
        return;
    }
    // The cell gives only position and height; the width follows the text. A cell at 100, 20 puts
    // the control at 99, 19.
    R.translate(-1, -1);
    R.setWidth(InPlaceEditWidth(FTree->fontMetrics().horizontalAdvance(Edit()->text())));
    FEdit->setGeometry(R);
}

// Replaces a typed lower-case letter with its capital at a sentence start; true means the letter
// was inserted and the key must not reach the control as well. NoCapitalize lives with the caller
// between keys: after Backspace or Delete the next typed letter is left alone, so a user who
// deletes an automatic A can type a.
bool CapitalizeTypedLetter(QLineEdit *Edit, QKeyEvent *Key, bool &NoCapitalize)
{
    switch (Key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        NoCapitalize = true;
        return false;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return false;
    default:
        break;
    }
    // Used up by this key, whatever it is: after Backspace and then Left, a letter is capitalized
    // again.
    const bool suppressed = NoCapitalize;
    NoCapitalize = false;
    const QString typed = Key->text();
    if (suppressed || !Edit || typed.size() != 1 || !typed.at(0).isLower())
        return false;
    // The insert below replaces a selection, so the text before the selection's start decides.
    // With positions 2 to 4 selected, only the first two characters are examined.
    const int caret = Edit->hasSelectedText() ? Edit->selectionStart() : Edit->cursorPosition();
    if (!IsSentenceStart(Edit->text().left(caret)))
        return false;
    Edit->insert(typed.toUpper());
    return true;
}

bool TVTTextEdit::EditKeyDown(QWidget *Control, QKeyEvent *Key)
{
    // The base goes first: keys it consumes, such as Enter, never reach the capitalization and
    // leave FNoCapitalize unchanged.
    if (TVTCustomEditor::EditKeyDown(Control, Key))
        return true;
    return FCapitalize && CapitalizeTypedLetter(Edit(), Key, FNoCapitalize);
}

bool TVTTextEdit::ReportChange()
{
    QLineEdit *edit = Edit();
    if (!edit || edit->isHidden())
        return false;
    const QString text = edit->text();
    if (text != FText)
        DoChange([&] {
            if (FOnChange)
                FOnChange(FTree, text);
        });
    return true;
}

// The drop-down list.

TVTComboBox::TVTComboBox(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new TVTComboDelegate(this));
}

void TVTComboBox::showPopup()
{
    // The view's parent is the popup's container; its minimum width must be set before showPopup
    // lays the popup out.
    if (QWidget *container = view()->parentWidget())
        container->setMinimumWidth(MinListWidth);
    QComboBox::showPopup();
}

bool TVTComboBox::isListOpen() const
{
    return view()->isVisible();
}

TVTComboBox *TVTComboEditorBase::Combo() const
{
    return qobject_cast<TVTComboBox *>(FEdit.data());
}

TVTComboBox *TVTComboEditorBase::CreateCombo()
{
    auto *combo = new TVTComboBox(EditParent());
    combo->setObjectName(QStringLiteral("VTComboBox"));
    SetEditControl(combo);
    InstallKeyHandler(combo);
    return combo;
}

void TVTComboEditorBase::SetBounds(QRect R)
{
    TVTCustomEditor::SetBounds(R);
    // With a fixed rectangle 30 high the entries become 24 high. At 6 or below the result is not
    // positive and the delegate falls back to the style's height.
    if (FFixedBounds && Combo())
        Combo()->ItemHeight = FFixedRect.height() - 6;
}

bool TVTComboEditorBase::UpDownGoesToTree(QWidget *Control, QKeyEvent *Key) const
{
    // With the list open, Up and Down walk its entries instead of ending the edit.
    return TVTCustomEditor::UpDownGoesToTree(Control, Key) && !(Combo() && Combo()->isListOpen());
}

// Entries from lines.

TVTComboBoxEdit::TVTComboBoxEdit(const QString &ItemText, int ItemIndex, TVTChangeEvent<int> OnChange,
                                 bool EndOnSelect, bool DropDownOnEnter)
    : FItemText(ItemText), FItemIndex(ItemIndex), FOnChange(std::move(OnChange)), FEndOnSelect(EndOnSelect),
      FDropDownOnEnter(DropDownOnEnter)
{
}

bool TVTComboBoxEdit::PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    TVTComboEditorBase::PrepareEdit(Tree, Node, Column);
    TVTComboBox *combo = CreateCombo();
    combo->addItems(InPlaceItemLines(FItemText));
    combo->setCurrentIndex(FItemIndex);
    // The activated signal also fires when the user picks the entry already shown, so the edit
    // ends then too, without a report.
    if (FEndOnSelect)
        connect(combo, &QComboBox::activated, this, [this] {
            if (FTree)
                FTree->EndEditNode();
        });
    return true;
}

bool TVTComboBoxEdit::BeginEdit()
{
    if (!TVTComboEditorBase::BeginEdit())
        return false;
    if (FDropDownOnEnter)
        Combo()->showPopup();
    return true;
}

bool TVTComboBoxEdit::EditKeyDown(QWidget *Control, QKeyEvent *Key)
{
    // Delete chooses no entry: the host gets -1, or nothing if the edit began at -1.
    if (Key->key() == Qt::Key_Delete && Combo() && FTree) {
        Combo()->setCurrentIndex(-1);
        FTree->EndEditNode();
        return true;
    }
    return TVTComboEditorBase::EditKeyDown(Control, Key);
}

bool TVTComboBoxEdit::ReportChange()
{
    if (!Combo())
        return false;
    const int index = Combo()->currentIndex();
    if (index != FItemIndex) {
        // The host moves on as after Enter.
        if (FTree)
            FTree->FEditDoneWithEnterKey = true;
        DoChange([&] {
            if (FOnChange)
                FOnChange(FTree, index);
        });
    }
    return true;
}

// Priority.

TVTPriorityEdit::TVTPriorityEdit(qint8 Priority, TVTChangeEvent<qint8> OnChange)
    : FPriority(Priority), FOnChange(std::move(OnChange))
{
}

bool TVTPriorityEdit::PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    TVTComboEditorBase::PrepareEdit(Tree, Node, Column);
    TVTComboBox *combo = CreateCombo();
    // DrawItem below keeps this pointer, so the image list must outlive the combo.
    const TImageList *images = PriorityImagesHook ? PriorityImagesHook() : nullptr;
    const QStringList lines = InPlaceItemLines(LangText(865));
    for (int i = 0; i < lines.size(); ++i) {
        const int image = PriorityIconIndex(PriorityOfItem(i));
        if (images && image >= 0 && image < images->Count())
            combo->addItem(QPixmap::fromImage(images->Image(image)), lines.at(i));
        else
            combo->addItem(lines.at(i));
    }
    combo->MinListWidth = 73;
    combo->DrawItem = [combo, images](QPainter &painter, const QStyleOptionViewItem &option, int index) {
        const QRect r = option.rect;
        painter.setPen(fillEntry(painter, option));
        const int image = PriorityIconIndex(PriorityOfItem(index));
        // Centred: a 12 pixel image in a 20 pixel row starts 4 pixels down. The text begins 15
        // pixels in with or without an image, so the lines align.
        if (images && image >= 0 && image < images->Count())
            images->Draw(painter, r.left(), r.top() + (r.height() - images->Height()) / 2, image);
        painter.drawText(r.adjusted(15, 1, 0, 1), Qt::AlignLeft | Qt::AlignVCenter, combo->itemText(index));
    };
    combo->setCurrentIndex(PriorityItemIndex(FPriority));
    return true;
}

bool TVTPriorityEdit::ReportChange()
{
    if (!Combo())
        return false;
    const int index = Combo()->currentIndex();
    if (index >= 0 && PriorityOfItem(index) != FPriority)
        DoChange([&] {
            if (FOnChange)
                FOnChange(FTree, qint8(PriorityOfItem(index)));
        });
    return true;
}

// Completion.

TVTCompletionEdit::TVTCompletionEdit(qint8 Completion, TVTChangeEvent<qint8> OnChange)
    : FCompletion(Completion), FOnChange(std::move(OnChange))
{
}

bool TVTCompletionEdit::PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    TVTComboEditorBase::PrepareEdit(Tree, Node, Column);
    TVTComboBox *combo = CreateCombo();
    // One "none" entry: the value arithmetic counts on it.
    combo->addItem(InPlaceItemLines(LangText(899)).value(0));
    // Steps start at entry 1 even when the text for entry 0 is missing, since value(0) then adds
    // an empty entry.
    combo->addItems(CompletionStepTexts());
    combo->MinListWidth = 49;
    combo->setCurrentIndex(CompletionItemIndex(FCompletion));
    // A value between two steps shows the step below; only a choice of the user writes that step.
    connect(combo, &QComboBox::activated, this, [this] { FChosen = true; });
    // Read once the opening entry is set. Calling setCurrentIndex does not emit activated, so
    // FChosen is still false here.
    FShownIndex = combo->currentIndex();
    return true;
}

bool TVTCompletionEdit::ReportChange()
{
    if (!Combo())
        return false;
    const int index = Combo()->currentIndex();
    const int completion = CompletionOfItem(index);
    // Suppose 37 is stored and the entry shown stands for 30. Leaving it untouched fails the first
    // test and 37 stays; picking the same entry sets FChosen, and 30 is reported. The index test
    // covers changes that come without activated.
    if ((FChosen || index != FShownIndex) && completion != FCompletion)
        DoChange([&] {
            if (FOnChange)
                FOnChange(FTree, qint8(completion));
        });
    return true;
}

// Category.

TVTCategoryEdit::TVTCategoryEdit(TDB *DB, qint32 idCategory, TVTChangeEvent<TCategory *> OnChange)
    : FCategories(std::make_unique<TCategoryList>(DB)), FidCategory(idCategory),
      FOnChange(std::move(OnChange))
{
}

TVTCategoryEdit::~TVTCategoryEdit() = default;

TCategory *TVTCategoryEdit::CategoryOfItem(int Index) const
{
    // Entry 0 is "none", so entry 3 is the category at position 2; entry 0, -1 and indexes past
    // the end give null.
    return Index >= 1 && Index <= FCategories->Count() ? FCategories->Get(Index - 1) : nullptr;
}

bool TVTCategoryEdit::PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    TVTComboEditorBase::PrepareEdit(Tree, Node, Column);
    FCategories->Load();
    TVTComboBox *combo = CreateCombo();
    combo->addItem(LangTextPart(875, 0));
    for (int i = 0; i < FCategories->Count(); ++i) {
        const TCategory *category = FCategories->Get(i);
        combo->addItem(categoryBox(TColor(category->Color())), category->Name());
    }
    combo->MinListWidth = 113;
    // The selected entry gets an outline rather than a filled bar, so the colour box and the text
    // keep their normal background.
    combo->DrawItem = [this, combo](QPainter &painter, const QStyleOptionViewItem &option, int index) {
        const QRect r = option.rect;
        painter.fillRect(r, option.palette.color(QPalette::Base));
        if (const TCategory *category = CategoryOfItem(index))
            DrawCategoryBox(painter, r.left() + 2, r.top() + 2, 13, TColor(category->Color()));
        if (option.state & QStyle::State_Selected) {
            painter.setPen(option.palette.color(QPalette::Highlight));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter.setPen(option.palette.color(QPalette::Text));
        painter.drawText(r.adjusted(16, 1, 0, 1), Qt::AlignLeft | Qt::AlignVCenter, combo->itemText(index));
    };
    const int at = FidCategory == 0 ? -1 : FCategories->IndexOfCategory(FidCategory);
    // No category gives position -1 and so entry 0; position 2 becomes entry 3.
    combo->setCurrentIndex(at + 1);
    // A category that is gone shows "none"; only a choice of the user writes that.
    connect(combo, &QComboBox::activated, this, [this] { FChosen = true; });
    FShownIndex = combo->currentIndex();
    return true;
}

bool TVTCategoryEdit::ReportChange()
{
    if (!Combo())
        return false;
    const int index = Combo()->currentIndex();
    TCategory *chosen = CategoryOfItem(index);
    const qint32 id = chosen ? chosen->idCategory() : 0;
    // If category 7 is gone, "none" is shown and leaving reports nothing; choosing "none" gives id
    // 0, which differs from 7, and the callback gets null.
    if ((FChosen || index != FShownIndex) && id != FidCategory)
        DoChange([&] {
            if (FOnChange)
                FOnChange(FTree, chosen);
        });
    return true;
}

// Date and time.

TVTDateTimeEdit::TVTDateTimeEdit(TDateTime Value, TVTChangeEvent<TDateTime> OnChange, bool ShowCheckBox,
                                 bool ShowTime, TDateTime MinDate, bool RoundNow)
    : FValue(Value), FOnChange(std::move(OnChange)), FShowCheckBox(ShowCheckBox), FShowTime(ShowTime),
      FMinDate(MinDate), FRoundNow(RoundNow)
{
}

TDateTimeFrame *TVTDateTimeEdit::Frame() const
{
    return qobject_cast<TDateTimeFrame *>(FEdit.data());
}

bool TVTDateTimeEdit::PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    TVTCustomEditor::PrepareEdit(Tree, Node, Column);
    auto *frame = new TDateTimeFrame(EditParent());
    frame->setAutoFillBackground(true);
    SetEditControl(frame);
    // Copied here, so the host has to set FTabToForm before the tree calls PrepareEdit.
    frame->FWantTab = FTabToForm;
    frame->TimeDTP->setHidden(!FShowTime);
    frame->EnableCB->setHidden(!FShowCheckBox);
    frame->FRoundNow = FRoundNow;
    frame->SetDateTime(FValue);
    // The keyboard focus sits in the parts, not in the frame, so each part needs the key handler.
    InstallKeyHandler(frame->EnableCB);
    InstallKeyHandler(frame->DateDTP);
    InstallKeyHandler(frame->TimeDTP);
    if (FMinDate > 0)
        frame->DateDTP->setMinimumDate(qrvl::DateOf(FMinDate));
    return true;
}

void TVTDateTimeEdit::SetBounds(QRect R)
{
    TVTCustomEditor::SetBounds(R);
    // The frame's width follows its pickers.
    if (Frame())
        Frame()->LayoutParts();
}

bool TVTDateTimeEdit::EditKeyDown(QWidget *Control, QKeyEvent *Key)
{
    // Without FTabToForm the base would swallow Tab; returning false lets the key go on to the
    // part that has the focus.
    if ((Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab) && !FTabToForm)
        return false;
    return TVTCustomEditor::EditKeyDown(Control, Key);
}

bool TVTDateTimeEdit::ReportChange()
{
    if (!Frame())
        return false;
    // A stored value 0.3 milliseconds past a whole one rounds to the same count as the pickers'
    // value, so that difference alone is not reported.
    const TDateTime value = Frame()->GetDateTime();
    // The pickers hold whole milliseconds; a stored value may carry more digits.
    if (milliseconds(value) != milliseconds(FValue))
        DoChange([&] {
            if (FOnChange)
                FOnChange(FTree, value);
        });
    return true;
}
