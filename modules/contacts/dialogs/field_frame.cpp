/*
 * Shows a list of fields, each with a caption list, a control and a remove button, and lets the
 * user swap, add and remove them. FFields holds the fields in order and owns their controls; the
 * row panels are separate, pass from field to field and wait in FSpareRows when idle. A click
 * changes a field's Shown flag or its place in FFields, then UpdateLayout asks the rule functions
 * which rows to lay out and rebuilds them through ShowField. Code that adds fields or changes
 * Shown has to call UpdateLayout itself before the change can be seen.
 */
#include "modules/contacts/dialogs/field_frame.h"

#include "modules/contacts/dialogs/field_frame_rules.h"

#include "app/core/language.h"
#include "app/widgets/accessibility.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int fieldFrameTitleHeight = 24;
constexpr int fieldFrameTitleLeft = 20;
constexpr int fieldFramePaddingLeft = 18;
constexpr int fieldFramePaddingTop = 12;
constexpr int fieldFrameAddStripHeight = 22;
constexpr int fieldFrameAddRightMargin = 20;
constexpr int fieldFrameCaptionWidth = 150;
constexpr int fieldFrameRemoveWidth = 18;
// The height an owner's control had before the row's layout took it over.
constexpr char fieldFrameOwnHeight[] = "qrvlFieldHeight";

// The caption list's entries: gray text while the list is disabled, the chosen entry framed.
class FieldFrameCaptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const bool enabled = Option.state & QStyle::State_Enabled;
        const bool selected = Option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
        const QPalette &palette = Option.palette;
        Painter->fillRect(Option.rect, palette.color(QPalette::Base));
        const QString text = Index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(Option.font);
        const int top = (Option.rect.top() + Option.rect.bottom() + 1 - metrics.height()) / 2 - 1;
        Painter->setFont(Option.font);
        Painter->setPen(palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        Painter->drawText(QRect(Option.rect.left() + 2, top, Option.rect.width() - 2, metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        if (selected) {
            Painter->setPen(palette.color(QPalette::Highlight));
            // drawRect with a thin pen draws one pixel beyond the rectangle's width and height, so
            // without the shrink the right and bottom lines would fall outside the entry.
            Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        size.setHeight(QFontMetrics(Option.font).height() + 2);
        return size;
    }
};

QIcon fieldFramePlusIcon(const QColor &Color)
{
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Color, 2));
    painter.drawLine(6, 1, 6, 11);
    painter.drawLine(1, 6, 11, 6);
    return QIcon(picture);
}

QWidget *fieldFramePanel(QWidget *Parent, const char *Name)
{
    auto *panel = new QWidget(Parent);
    panel->setObjectName(QLatin1String(Name));
    return panel;
}

} // namespace

TFFField::TFFField(TFieldFrame *Frame_, int ID_, int ParentID_, const QString &Caption_, bool Shown_,
                   QWidget *Control_)
    : Frame(Frame_), ID(ID_), ParentID(ParentID_), Caption(Caption_), Shown(Shown_), Control(Control_)
{
}

// The field owns its control, also one passed in by the caller, who must not delete it. The row is
// left alone, as it belongs to the frame and may serve another field.
TFFField::~TFFField()
{
    delete Control;
}

// NewIndex counts in the list without this field: moving A to 2 in A B C D first leaves B C D,
// then gives B C A D. Larger values put it last.
void TFFField::MoveTo(int NewIndex)
{
    auto &fields = Frame->FFields;
    const auto from = std::find_if(fields.begin(), fields.end(),
                                   [this](const std::unique_ptr<TFFField> &f) { return f.get() == this; });
    if (from == fields.end())
        return;
    std::unique_ptr<TFFField> self = std::move(*from);
    fields.erase(from);
    NewIndex = std::clamp(NewIndex, 0, int(fields.size()));
    fields.insert(fields.begin() + NewIndex, std::move(self));
}

TFieldFrame::TFieldFrame(QWidget *Owner) : QWidget(Owner), CaptionWidth(fieldFrameCaptionWidth)
{
    setObjectName(QStringLiteral("FieldFrame"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    TitlePNL = fieldFramePanel(this, "TitlePNL");
    TitlePNL->setFixedHeight(fieldFrameTitleHeight);
    auto *titleLayout = new QHBoxLayout(TitlePNL);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    CollBTN = new QToolButton(TitlePNL);
    CollBTN->setObjectName(QStringLiteral("CollBTN"));
    CollBTN->setAutoRaise(true);
    CollBTN->setArrowType(Qt::DownArrow);
    CollBTN->setFixedSize(fieldFrameTitleLeft - 2, fieldFrameTitleHeight - 4);
    titleLayout->addWidget(CollBTN);
    titleLayout->addSpacing(2);
    TitleLBL = new QLabel(TitlePNL);
    TitleLBL->setObjectName(QStringLiteral("TitleLBL"));
    titleLayout->addWidget(TitleLBL, 1, Qt::AlignVCenter);
    TitlePNL->hide();
    frameLayout->addWidget(TitlePNL);
    connect(CollBTN, &QToolButton::clicked, this, [this] { CollapseBTNClick(); });

    ContentPNL = fieldFramePanel(this, "ContentPNL");
    auto *contentLayout = new QVBoxLayout(ContentPNL);
    contentLayout->setContentsMargins(fieldFramePaddingLeft, FPaddingTop, 0, 0);
    contentLayout->setSpacing(0);
    frameLayout->addWidget(ContentPNL);

    AddFieldPNL = fieldFramePanel(ContentPNL, "AddFieldPNL");
    AddFieldPNL->setFixedHeight(fieldFrameAddStripHeight);
    auto *addLayout = new QHBoxLayout(AddFieldPNL);
    addLayout->setContentsMargins(0, 0, fieldFrameAddRightMargin, 0);
    addLayout->addStretch(1);
    AddFieldBTN = new QToolButton(AddFieldPNL);
    AddFieldBTN->setObjectName(QStringLiteral("AddFieldBTN"));
    AddFieldBTN->setAutoRaise(true);
    AddFieldBTN->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    AddFieldBTN->setText(LangText(625));
    AddFieldBTN->setAccessibleName(AccessibleCaption(LangText(625)));
    AddFieldBTN->setIcon(fieldFramePlusIcon(palette().color(QPalette::Highlight)));
    addLayout->addWidget(AddFieldBTN);
    connect(AddFieldBTN, &QToolButton::clicked, this, [this] { AddFieldBTNClick(); });

    NewFieldText = LangText(1437);
    // A hidden parent for controls that have no row yet or have lost theirs, so they stay part of
    // the frame without being seen.
    FParking = fieldFramePanel(this, "Parking");
    FParking->hide();
}

TFieldFrame::~TFieldFrame()
{
    // The controls go before the panels that may hold them.
    FFields.clear();
}

// The control is taken over and parked; a row comes at the next UpdateLayout. The returned pointer
// stays good when the list grows or is reordered, since FFields stores pointers to the fields;
// DeleteField ends it.
TFFField *TFieldFrame::NewField(int ID, int ParentID, const QString &Caption, bool Shown, const QString &Hint,
                                QWidget *Control)
{
    if (!Control) {
        auto *edit = new QLineEdit;
        edit->setPlaceholderText(Hint);
        Control = edit;
    }
    Control->setParent(FParking);
    Control->setVisible(Shown);
    FFields.push_back(std::make_unique<TFFField>(this, ID, ParentID, Caption, Shown, Control));
    return FFields.back().get();
}

TFFField *TFieldFrame::AddField(int ID, const QString &Caption, bool Shown, QWidget *Control)
{
    return NewField(ID, 0, Caption, Shown, QString(), Control);
}

TFFField *TFieldFrame::AddEditField(int ID, const QString &Caption, bool Shown, const QString &Text)
{
    return AddEditFieldEx(ID, 0, Caption, Shown, QString(), Text);
}

TFFField *TFieldFrame::AddEditFieldEx(int ID, int ParentID, const QString &Caption, bool Shown,
                                      const QString &Hint, const QString &Text)
{
    TFFField *field = NewField(ID, ParentID, Caption, Shown, Hint, nullptr);
    static_cast<QLineEdit *>(field->Control)->setText(Text);
    return field;
}

// detachRow finds the field through its row, so it must run while the field is still listed. Index
// has to be valid. The erase also deletes the control, with the text in it.
void TFieldFrame::DeleteField(int Index)
{
    TFFField *field = Fields(Index);
    if (field->Row)
        detachRow(field->Row);
    FFields.erase(FFields.begin() + Index);
}

int TFieldFrame::IndexOfField(int ID) const
{
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i]->ID == ID)
            return int(i);
    return -1;
}

TFFField *TFieldFrame::FieldByID(int ID) const
{
    const int index = IndexOfField(ID);
    return index < 0 ? nullptr : Fields(index);
}

TFFField *TFieldFrame::FieldByRow(const QWidget *Row) const
{
    for (const std::unique_ptr<TFFField> &field : FFields)
        if (Row && field->Row == Row)
            return field.get();
    return nullptr;
}

int TFieldFrame::VisibleCount() const
{
    return FieldFrameVisibleCount(ruleRows());
}

// Finds the part by its object name, so the names set in newRowPanel must stay in step with this
// and the next two lookups. Null while the field has no row.
QComboBox *TFieldFrame::CaptionCombo(const TFFField *Field)
{
    return Field && Field->Row ? Field->Row->findChild<QComboBox *>(QStringLiteral("CaptionCombo")) : nullptr;
}

QToolButton *TFieldFrame::RemoveButton(const TFFField *Field)
{
    return Field && Field->Row ? Field->Row->findChild<QToolButton *>(QStringLiteral("RemoveBTN")) : nullptr;
}

QWidget *TFieldFrame::CaptionPanel(const TFFField *Field)
{
    return Field && Field->Row ? Field->Row->findChild<QWidget *>(QStringLiteral("CaptionPanel")) : nullptr;
}

void TFieldFrame::SetTitle(const QString &Text)
{
    if (Text == FTitle)
        return;
    FTitle = Text;
    TitlePNL->setVisible(!Text.isEmpty());
    // With a title, its strip replaces the 12 pixels above the first row. UpdateLayout adds
    // FPaddingTop to the content's fixed height, so that height follows at its next run.
    FPaddingTop = Text.isEmpty() ? fieldFramePaddingTop : 0;
    ContentPNL->layout()->setContentsMargins(fieldFramePaddingLeft, FPaddingTop, 0, 0);
    TitleLBL->setText(Text);
    CollBTN->setAccessibleName(AccessibleCaption(Text));
}

void TFieldFrame::SetCollapsed(bool Value)
{
    FCollapsed = Value;
    CollBTN->setArrowType(Value ? Qt::RightArrow : Qt::DownArrow);
    ContentPNL->setVisible(!Value);
    emit LayoutChanged();
}

void TFieldFrame::CollapseBTNClick()
{
    SetCollapsed(!FCollapsed);
}

QWidget *TFieldFrame::newRowPanel()
{
    if (!FSpareRows.empty()) {
        QWidget *row = FSpareRows.back();
        FSpareRows.pop_back();
        return row;
    }
    QWidget *row = fieldFramePanel(ContentPNL, "FieldRow");
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);

    QWidget *captionPanel = fieldFramePanel(row, "CaptionPanel");
    auto *captionLayout = new QVBoxLayout(captionPanel);
    captionLayout->setContentsMargins(0, 0, 10, 7);
    auto *combo = new QComboBox(captionPanel);
    combo->setObjectName(QStringLiteral("CaptionCombo"));
    combo->setItemDelegate(new FieldFrameCaptionDelegate(combo));
    captionLayout->addWidget(combo);
    // The handler gets the combo, not a field, because the row may serve other fields later; the
    // field is looked up at the time of the choice. activated is raised by the user and not by
    // setCurrentIndex, so refilling the list does not land here.
    connect(combo, &QComboBox::activated, this, [this, combo] { CaptionComboChange(combo); });
    rowLayout->addWidget(captionPanel);

    QWidget *valuePanel = fieldFramePanel(row, "ValuePanel");
    auto *valueLayout = new QVBoxLayout(valuePanel);
    valueLayout->setContentsMargins(0, 0, 6, 7);
    rowLayout->addWidget(valuePanel, 1);

    QWidget *removePanel = fieldFramePanel(row, "RemovePanel");
    removePanel->setFixedWidth(fieldFrameRemoveWidth);
    auto *remove = new QToolButton(removePanel);
    remove->setObjectName(QStringLiteral("RemoveBTN"));
    remove->setAutoRaise(true);
    remove->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    remove->setIconSize(QSize(10, 10));
    remove->setGeometry(0, 2, 12, 24);
    remove->setToolTip(LangText(627));
    remove->setFocusPolicy(Qt::TabFocus);
    connect(remove, &QToolButton::clicked, this, [this, remove] { RemoveBtnClick(remove); });
    rowLayout->addWidget(removePanel);
    return row;
}

// The row is kept, not deleted: the click being handled may come from a button inside it. Its
// field's control stays in the value panel, hidden, until ShowField moves it out. With Row
// cleared, FieldByRow no longer finds a field for the spare row.
void TFieldFrame::detachRow(QWidget *Row)
{
    ContentPNL->layout()->removeWidget(Row);
    Row->hide();
    if (TFFField *field = FieldByRow(Row)) {
        field->Control->hide();
        field->Row = nullptr;
    }
    FSpareRows.push_back(Row);
}

// A copy in the order of FFields, so an index from the rules fits that list. After MoveTo or a
// change of Shown it is out of date and has to be taken anew.
std::vector<TFieldFrameRow> TFieldFrame::ruleRows() const
{
    std::vector<TFieldFrameRow> rows;
    for (const std::unique_ptr<TFFField> &field : FFields)
        rows.push_back({field->ID, field->ParentID, field->Caption, field->Shown});
    return rows;
}

int TFieldFrame::indexOf(const TFFField *Field) const
{
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].get() == Field)
            return int(i);
    return -1;
}

void TFieldFrame::fillCaptionCombo(TFFField *Field)
{
    QComboBox *combo = CaptionCombo(Field);
    const std::vector<TFieldFrameRow> rows = ruleRows();
    const int own = indexOf(Field);
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const int index : FieldFrameCaptionEntries(rows, own)) {
        combo->addItem(FFields[size_t(index)]->Caption,
                       QVariant::fromValue(quintptr(FFields[size_t(index)].get())));
        if (index == own)
            combo->setCurrentIndex(combo->count() - 1);
    }
    // The entry for a new field must come last: CaptionComboChange knows it by its place, not by
    // its data of 0.
    if (OnAddField)
        combo->addItem(NewFieldText, QVariant::fromValue(quintptr(0)));
    combo->setAccessibleName(AccessibleCaption(Field->Caption));
}

void TFieldFrame::ShowField(TFFField *Field)
{
    if (!Field->Row)
        Field->Row = newRowPanel();
    QWidget *row = Field->Row;
    const TFieldFrameRow rule{Field->ID, Field->ParentID, Field->Caption, Field->Shown};
    QWidget *captionPanel = CaptionPanel(Field);
    captionPanel->setFixedWidth(FieldFrameCaptionColumnWidth(rule, CaptionWidth));
    QComboBox *combo = CaptionCombo(Field);
    combo->setVisible(!Field->Caption.isEmpty());
    if (!Field->Caption.isEmpty())
        fillCaptionCombo(Field);

    auto *valuePanel = row->findChild<QWidget *>(QStringLiteral("ValuePanel"));
    QLayout *valueLayout = valuePanel->layout();
    // A reused row may still hold another field's control, which goes back to the parking panel.
    // Deleting the layout item leaves the widget alive.
    while (QLayoutItem *item = valueLayout->takeAt(0)) {
        if (QWidget *old = item->widget(); old && old != Field->Control) {
            old->hide();
            old->setParent(FParking);
        }
        delete item;
    }
    // Remembered before the layout first resizes the control; reading height() anew on later calls
    // would take the layout's size for the control's own. A control 60 high gets a row of 60 + 7 =
    // 67 each time.
    if (!Field->Control->property(fieldFrameOwnHeight).isValid())
        Field->Control->setProperty(fieldFrameOwnHeight, Field->Control->height());
    auto *edit = qobject_cast<QLineEdit *>(Field->Control);
    const QMargins margins = valueLayout->contentsMargins();
    // For a line edit with a 16-pixel font this is 16 + 7 + 0 + 7 = 30, the last two being the
    // value panel's top and bottom margins.
    const int height = edit ? fontMetrics().height() + 7 + margins.top() + margins.bottom()
                            : Field->Control->property(fieldFrameOwnHeight).toInt() + 7;
    row->setFixedHeight(height);
    Field->Control->setParent(valuePanel);
    valueLayout->addWidget(Field->Control);
    Field->Control->show();
    // The text has not changed; the signal makes its listeners run again for the new row. This
    // happens for each line edit laid out by UpdateLayout, so a listener that called UpdateLayout
    // without a condition would recurse.
    if (edit)
        emit edit->textChanged(edit->text());

    QToolButton *remove = RemoveButton(Field);
    const std::vector<TFieldFrameRow> rows = ruleRows();
    const int own = indexOf(Field);
    remove->setVisible(FieldFrameRemoveButtonShown(rows, own, NoRemove));
    remove->setAccessibleName(AccessibleCaption(LangText(627) + QLatin1Char(' ') + Field->Caption));
    QWidget::setTabOrder(Field->Control, combo);
    QWidget::setTabOrder(combo, remove);
    row->show();
}

void TFieldFrame::UpdateLayout()
{
    QFont titleFont = font();
    titleFont.setPointSizeF(titleFont.pointSizeF() + 1);
    TitleLBL->setFont(titleFont);

    const std::vector<TFieldFrameRow> rows = ruleRows();
    const bool strip = FieldFrameAddStripShown(rows, bool(OnAddField));
    AddFieldPNL->setVisible(strip);
    int y = strip ? fieldFrameAddStripHeight : 0;

    // Rows that drop out are freed first, so that ShowField can reuse them for fields that need
    // one.
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i]->Row && !FieldFrameRowLaidOut(rows, int(i)))
            detachRow(FFields[i]->Row);
    QLayout *layout = ContentPNL->layout();
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
    auto *box = static_cast<QVBoxLayout *>(layout);
    for (const int index : FieldFrameLayoutOrder(rows)) {
        TFFField *field = Fields(index);
        ShowField(field);
        box->addWidget(field->Row);
        // ShowField fixed the height, so maximumHeight is right at once, while height() may lag
        // until the layout has run. Two rows of 30 with the strip give 22 + 30 + 30 = 82, and 94
        // with the 12 pixels of an untitled frame.
        y += field->Row->maximumHeight();
    }
    box->addWidget(AddFieldPNL);
    ContentPNL->setFixedHeight(y + FPaddingTop);
    emit LayoutChanged();
}

void TFieldFrame::focusControl(TFFField *Field)
{
    if (Field && Field->Control && Field->Control->focusPolicy() != Qt::NoFocus &&
        Field->Control->isEnabled())
        Field->Control->setFocus(Qt::OtherFocusReason);
}

void TFieldFrame::CaptionComboChange(QComboBox *Combo)
{
    QWidget *row = Combo->parentWidget()->parentWidget();
    TFFField *field = FieldByRow(row);
    if (!field)
        return;
    TFFField *chosen = nullptr;
    if (OnAddField && Combo->currentIndex() == Combo->count() - 1)
        OnAddField(this, chosen);
    else
        chosen = reinterpret_cast<TFFField *>(Combo->currentData().value<quintptr>());
    // With no field, or the same one, the refill sets the list back from the new-field entry to
    // the field's own caption.
    if (!chosen || chosen == field) {
        fillCaptionCombo(field);
        return;
    }
    // The chosen field takes the old one's place in the list, so the row stays where the user
    // chose it instead of moving to where the hidden field stood.
    const int place = IndexOfField(field->ID);
    // With A and B shown and C hidden, choosing C in A's row gives C A B.
    chosen->MoveTo(place);
    // The row passes to the chosen field with the old control still in it; ShowField parks that
    // control. If the old field kept its pointer, UpdateLayout could detach the row now used by
    // the chosen one.
    field->Row = nullptr;
    field->Shown = false;
    field->Control->hide();
    chosen->Shown = true;
    // A row the chosen field already had is freed, or it would stay visible with no field.
    if (chosen->Row && chosen->Row != row)
        detachRow(chosen->Row);
    chosen->Row = row;
    UpdateLayout();
    focusControl(chosen);
}

void TFieldFrame::RemoveBtnClick(QToolButton *Button)
{
    TFFField *field = FieldByRow(Button->parentWidget()->parentWidget());
    if (!field)
        return;
    field->Shown = false;
    if (OnFieldRemoved)
        OnFieldRemoved(field);
    UpdateLayout();
}

// Hidden fields are used up first; OnAddField is asked only when there are none, and a field it
// leaves null ends the click without a new layout.
void TFieldFrame::AddFieldBTNClick()
{
    const std::vector<TFieldFrameRow> rows = ruleRows();
    TFFField *field = nullptr;
    const int hidden = FieldFrameFirstHiddenRow(rows);
    if (hidden >= 0) {
        field = Fields(hidden);
        // VisibleCount is read while the field still counts as hidden: with two visible fields it
        // moves to index 2, right behind them when the visible ones stand first.
        field->MoveTo(VisibleCount());
        field->Shown = true;
    } else if (OnAddField) {
        OnAddField(this, field);
    }
    if (!field)
        return;
    UpdateLayout();
    focusControl(field);
}
