/*
 * Runs a modal box that edits the properties of a calendar or of another list item, and writes
 * them back when the user accepts. ShowCalendarProperties builds the dialog, SetObject copies the
 * item into the controls, and store() copies them back before calling Store on the item. The
 * chosen colour lives in the Cells of the colour grid; the frame around the name reads the same
 * Cells, so a change of colour has to repaint both. Colour and lead-time prompts go through
 * replaceable hooks. Enter is routed by focus, so it may pick a colour or follow a link instead of
 * accepting.
 */
#include "ui/common/calendar_dialog.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/utils/date_texts.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/modules/calendar_list.h"
#include "items/modules/feed_profiles.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"
#include "ui/common/calendar_reminder_list.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/rem_before_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Text numbers: passed to LangText as they are, but negated when set as the tag of a control.
constexpr int txtCaption = 3951;
constexpr int txtNewTree = 3955;
constexpr int txtStoredCaption = 184;
constexpr int txtNameHint = 828;
constexpr int txtCustom = 1437;
constexpr int txtNone = 899;
constexpr int txtAccount = 3953;
constexpr int txtStatus = 239;
constexpr int txtReadOnly = 3456;
constexpr int txtChangeAccess = 3464;
constexpr int txtDefReminder = 924;
constexpr int txtDontShowRem = 3957;

constexpr int CellSize = 28;
constexpr int Columns = 8;
constexpr int Rows = 2;
// Position of the custom access in the status list. Entries below it, 0 and 1, are written by
// store() as plain statuses, while this one is applied by StatusCBChange.
constexpr int CustomStatusIndex = 2;
// The colour frame around the name: three pixels of the colour, one dark pixel without one.
constexpr int FrameGap = 6;

class TNamePanel : public QWidget
{
public:
    // Creates the line edit and hands it back through Name, so the caller's pointer is valid once
    // the constructor returns. Cells is kept by reference, so its owner has to exist first and
    // must outlive this panel's painting.
    TNamePanel(QWidget *parent, QLineEdit *&Name, const TColorCells &Cells) : QWidget(parent), m_cells(Cells)
    {
        Name = new QLineEdit(this);
        Name->setObjectName(QStringLiteral("NameEd"));
        Name->setFrame(false);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(20, 12, 22, 4);
        layout->addWidget(Name);
        m_name = Name;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The frame is drawn by the panel in the margins around the frameless edit, since the edit
        // itself would paint over anything drawn beneath it.
        QRect r = m_name->geometry().adjusted(-FrameGap, -FrameGap, FrameGap, FrameGap);
        p.fillRect(r, palette().color(QPalette::Base));
        const bool coloured = m_cells.Chosen != CalendarColorNone;
        p.setPen(coloured ? ToQColor(m_cells.Chosen) : palette().color(QPalette::Dark));
        const int widths = coloured ? 3 : 1;
        for (int i = 0; i < widths; ++i) {
            // A one-pixel pen draws a rectangle one pixel larger than its size, hence the trim on
            // the right and bottom. Each pass then moves one pixel inwards, so three passes give a
            // three-pixel frame.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            r.adjust(1, 1, -1, -1);
        }
    }

private:
    // A live reference: SetObject assigns new contents to the same Cells object, so the panel sees
    // them without being told.
    const TColorCells &m_cells;
    QLineEdit *m_name = nullptr;
};

void selectComboIndex(QComboBox *combo, int index)
{
    // An empty combo box is skipped because its upper bound would be -1, below the lower bound of
    // 0 that qBound is given. Otherwise an index past the end selects the last entry and a
    // negative one the first.
    if (combo->count() > 0)
        combo->setCurrentIndex(qBound(0, index, combo->count() - 1));
}

} // namespace

// Returns one set of hooks shared by all dialogs, by reference, so that a caller can replace
// either prompt. CustomLblClick and DefReminderCBClick treat an empty hook like a cancelled
// prompt.
TCalendarDialogHooks &CalendarDialogHooks()
{
    static TCalendarDialogHooks hooks{
        [](QWidget *Owner, TColor &Colour) {
            const QColor picked = QColorDialog::getColor(
                Colour == CalendarColorNone ? QColor(Qt::white) : ToQColor(Colour), Owner);
            // An invalid colour means the picker was cancelled; Colour is then left untouched.
            if (!picked.isValid())
                return false;
            Colour = FromQColor(picked);
            return true;
        },
        [](QWidget *Owner, double &LeadDays) {
            // Only the lead time is handed back to the caller; this second result is dropped.
            TDateTime fixed = 0;
            return AskReminderLeadTime(Owner, LeadDays, 0, fixed, false);
        }};
    return hooks;
}

// --- colour cells ---

TColorCellsView::TColorCellsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorsLV"));
    setFocusPolicy(Qt::StrongFocus);
}

QSize TColorCellsView::sizeHint() const
{
    // With eight columns and two rows of 28 pixels this gives 232 by 60.
    return {Columns * CellSize + 8, Rows * CellSize + 4};
}

// Divides the widget evenly and centres a square in each slot, four pixels smaller than the slot's
// shorter side. At 232 by 60 a slot is 29 by 30 and the square 25, so cell 9 (column 1, row 1)
// starts at x = 29 + 2 = 31 and y = 30 + 2 = 32.
QRect TColorCellsView::CellRect(int Cell) const
{
    const int w = width() / Columns;
    const int h = height() / Rows;
    const int side = qMin(w, h) - 4;
    const int x = (Cell % Columns) * w + (w - side) / 2;
    const int y = (Cell / Columns) * h + (h - side) / 2;
    return {x, y, side, side};
}

// Tests the same two-pixel border that paintEvent fills for a highlight, so a click on the
// highlight counts as the cell. Returns -1 between or outside the cells.
int TColorCellsView::CellAt(const QPoint &Pos) const
{
    for (int cell = 0; cell < CalendarPaletteSize; ++cell)
        if (CellRect(cell).adjusted(-2, -2, 2, 2).contains(Pos))
            return cell;
    return -1;
}

void TColorCellsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int cell = 0; cell < CalendarPaletteSize; ++cell) {
        // Each cell is painted from the outside in, every layer one pixel smaller on each side:
        // highlight, focus rectangle, dark outline, colour. For a 25-pixel cell the layers are 29,
        // 27, 25 and 23 pixels wide, and a later fill would cover an earlier layer if the order
        // changed.
        QRect r = CellRect(cell).adjusted(-2, -2, 2, 2);
        if (CellHighlighted(Cells, cell))
            p.fillRect(r, palette().color(QPalette::Highlight));
        r.adjust(1, 1, -1, -1);
        if (hasFocus() && cell == Cells.Focused) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = r;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
        }
        r.adjust(1, 1, -1, -1);
        p.fillRect(r, palette().color(QPalette::WindowText));
        r.adjust(1, 1, -1, -1);
        p.fillRect(r, ToQColor(CellColor(Cells, cell)));
    }
}

void TColorCellsView::mousePressEvent(QMouseEvent *event)
{
    const int cell = CellAt(event->position().toPoint());
    if (cell < 0)
        return;
    // A click moves the keyboard focus cell as well as the choice, so the arrow keys continue from
    // the clicked cell.
    Cells.Focused = cell;
    Cells.Chosen = CellColor(Cells, cell);
    update();
    emit Picked();
}

// Arrow keys move only the focused cell; the chosen colour changes on Space, or on Enter through
// applyEnterTo. Left and Right run on across the row end, so Right from cell 7 goes to 8, and stop
// at the first and last cell. Up and Down shift by eight and do nothing when there is no such row:
// from 3 Down gives 11, and Down again stays there.
void TColorCellsView::keyPressEvent(QKeyEvent *event)
{
    int cell = Cells.Focused;
    switch (event->key()) {
    case Qt::Key_Left:
        cell = qMax(0, cell - 1);
        break;
    case Qt::Key_Right:
        cell = qMin(CalendarPaletteSize - 1, cell + 1);
        break;
    case Qt::Key_Up:
        cell = cell >= Columns ? cell - Columns : cell;
        break;
    case Qt::Key_Down:
        cell = cell < Columns ? cell + Columns : cell;
        break;
    case Qt::Key_Space:
        Cells.Chosen = CellColor(Cells, cell);
        update();
        emit Picked();
        return;
    default:
        // The base class ignores the key, which lets Enter travel up to the dialog's own
        // keyPressEvent.
        QWidget::keyPressEvent(event);
        return;
    }
    Cells.Focused = cell;
    update();
}

// --- links ---

TFocusLinkLabel::TFocusLinkLabel(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Link));
    setPalette(pal);
}

void TFocusLinkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter p(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
}

void TFocusLinkLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled())
        emit clicked();
}

// Space follows the link here. Enter is left to the dialog, which would otherwise take it for the
// OK button.
void TFocusLinkLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

// --- the box ---

TCalendarDialog::TCalendarDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TCalendarDialog"));
    SetTag(this, -txtCaption);
    ColorsLV = new TColorCellsView(this);
    // The colour grid has to be created before this panel, which keeps a reference to its Cells.
    // The panel in turn fills in NameEd, which is used just below.
    Panel1 = new TNamePanel(this, NameEd, ColorsLV->Cells);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    SetTag(NameEd, -txtNameHint);
    CustomLbl = new TFocusLinkLabel(this);
    CustomLbl->setObjectName(QStringLiteral("CustomLbl"));
    SetTag(CustomLbl, -txtCustom);
    NoneLbl = new TFocusLinkLabel(this);
    NoneLbl->setObjectName(QStringLiteral("NoneLbl"));
    SetTag(NoneLbl, -txtNone);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    SetTag(Label3, -txtAccount);
    AccountsCB = new QComboBox(this);
    AccountsCB->setObjectName(QStringLiteral("AccountsCB"));
    StatusCB = new QComboBox(this);
    StatusCB->setObjectName(QStringLiteral("StatusCB"));
    ReadOnlyCB = new QCheckBox(this);
    ReadOnlyCB->setObjectName(QStringLiteral("ReadOnlyCB"));
    SetTag(ReadOnlyCB, -txtReadOnly);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    SetTag(Label4, -txtDefReminder);
    DefReminderCB = new QComboBox(this);
    DefReminderCB->setObjectName(QStringLiteral("DefReminderCB"));
    DontShowRemCB = new QCheckBox(this);
    DontShowRemCB->setObjectName(QStringLiteral("DontShowRemCB"));
    SetTag(DontShowRemCB, -txtDontShowRem);
    CreateOKCancel(this, OKBtn, CancelBtn);

    auto *links = new QHBoxLayout;
    links->addWidget(CustomLbl);
    links->addSpacing(16);
    links->addWidget(NoneLbl);
    links->addStretch(1);
    auto *fields = new QFormLayout;
    fields->addRow(Label3, AccountsCB);
    fields->addRow(StatusCB);
    fields->addRow(ReadOnlyCB);
    fields->addRow(Label4, DefReminderCB);
    fields->addRow(DontShowRemCB);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Panel1);
    main->addWidget(ColorsLV);
    main->addLayout(links);
    main->addLayout(fields);
    main->addStretch(1);
    main->addLayout(buttons);
    // Ties the box to its layout's size hint, so it shrinks when SetObject hides the fields that
    // do not apply.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(ColorsLV, &TColorCellsView::Picked, this, &TCalendarDialog::repaintColors);
    connect(NoneLbl, &TFocusLinkLabel::clicked, this, &TCalendarDialog::NoneLblClick);
    connect(CustomLbl, &TFocusLinkLabel::clicked, this, &TCalendarDialog::CustomLblClick);
    connect(ReadOnlyCB, &QCheckBox::toggled, this, &TCalendarDialog::ReadOnlyCBClick);
    connect(DontShowRemCB, &QCheckBox::toggled, this, &TCalendarDialog::ReadOnlyCBClick);
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so
    // SetObject and DefReminderCBClick can select entries without setting off these handlers.
    connect(StatusCB, &QComboBox::activated, this, &TCalendarDialog::StatusCBChange);
    connect(DefReminderCB, &QComboBox::activated, this, &TCalendarDialog::DefReminderCBClick);
    TranslateComponent(this);
}

TCalendarDialog::~TCalendarDialog() = default;

// Fills the box from Obj, which must be non-null and belong to a list with a database. The two
// casts decide the mode: a calendar has reminder fields, a tree has only name, colour and account,
// and for anything else both pointers are null. Call it once per dialog, because account entries
// are added to those already in the combo box.
void TCalendarDialog::SetObject(TQRVLItem *Obj)
{
    FObj = Obj;
    FCalendar = dynamic_cast<TCalendar *>(Obj);
    FTree = dynamic_cast<TTreeInfo *>(Obj);
    TItemType accountsType = itNote;
    if (FCalendar)
        accountsType = itTask;
    else if (FTree && dynamic_cast<TToDoListInfoList *>(FTree->List()))
        accountsType = itToDo;
    FAccounts = std::make_unique<TAccountList>(Obj->List()->DB(), accountsType);
    NameEd->setPlaceholderText(LangText(txtNameHint));
    FAccounts->Load();
    const qint32 ownAccount = FCalendar ? FCalendar->idAccount() : FTree ? FTree->idAccount() : 0;
    int selected = -1;
    for (int i = 0; i < FAccounts->Count(); ++i) {
        AccountsCB->addItem(FAccounts->Get(i)->Name(), FAccounts->Get(i)->idAccount());
        if (FAccounts->Get(i)->idAccount() == ownAccount)
            selected = i;
    }
    // An unknown or zero account falls back to the first entry, which store() will then write.
    // Without accounts the index stays -1 and store() leaves the account alone.
    if (selected < 0 && AccountsCB->count() > 0)
        selected = 0;
    AccountsCB->setCurrentIndex(selected);

    TColor colour = CalendarColorNone;
    const bool stored = Obj->IsStored();
    if (FCalendar) {
        NameEd->setText(FCalendar->Name());
        colour = TColor(FCalendar->Color());
        // An unstored calendar has no reminder of its own yet, so the lead time starts from the
        // default. The value -1 stands for no reminder and is raised to 0 before it is turned into
        // days.
        const int minutes = stored ? FCalendar->ReminderMinutesBefore()
                                   : ItemStatusValues().DefaultReminderMinutesBefore();
        FillCalendarReminderList(DefReminderCB, FCalendar->ReminderMinutesBefore() != -1,
                                 qMax(0, minutes) / qrvl::MinutesPerDay);
        DontShowRemCB->setChecked(FCalendar->DisableReminders());
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{Label4, DefReminderCB, DontShowRemCB})
            w->hide();
        if (!stored)
            setWindowTitle(LangText(txtNewTree));
        NameEd->setText(FTree ? FTree->Name() : Obj->Subject());
        colour = FTree ? TColor(FTree->Color()) : CalendarColorNone;
    }
    if (stored)
        setWindowTitle(LangText(txtStoredCaption));
    NameEd->selectAll();

    TItemStatusValues &values = ItemStatusValues();
    // The optional \n after \r makes a Windows line end count as one break rather than two, which
    // would add empty entries and shift the positions compared below.
    const QStringList lines = LangText(txtStatus).split(QRegularExpression(QStringLiteral("\r\n?|\n")));
    const QStringList entries = StatusEntries(lines, values.LastCustomAccess, Obj->Status() == isCustom,
                                              values.MultiUserMode(), Obj->NetworkReadOnly(),
                                              LangText(txtChangeAccess));
    StatusCB->clear();
    StatusCB->addItems(entries);
    // The third entry counts as the custom one only if its text equals the third status line. With
    // just two entries, or other text in that place, the index is -1 and StatusCBChange does
    // nothing.
    FCustomStatusIndex = entries.size() > CustomStatusIndex && lines.size() > CustomStatusIndex &&
                                 entries[CustomStatusIndex] == lines[CustomStatusIndex]
                             ? CustomStatusIndex
                             : -1;
    selectComboIndex(StatusCB, int(Obj->Status()));
    ReadOnlyCB->setChecked(Obj->StatusReadOnly());

    ColorsLV->Cells = ColorCellsFor(colour);
    // With fewer than two accounts there is nothing to choose. The hidden combo box keeps its
    // selection, so store() still reads it.
    if (FAccounts->Count() < 2) {
        AccountsCB->hide();
        Label3->hide();
    }
    // Called directly because setChecked emits toggled only when the state changes: an item that
    // is not read-only would otherwise never get its fields' state set.
    ReadOnlyCBClick();
    NameEd->setFocus();
}

void TCalendarDialog::repaintColors()
{
    ColorsLV->update();
    Panel1->update();
}

void TCalendarDialog::NoneLblClick()
{
    ColorsLV->Cells.Chosen = CalendarColorNone;
    repaintColors();
}

// Works on a copy of the chosen colour, so a cancelled prompt leaves the cells as they were.
void TCalendarDialog::CustomLblClick()
{
    TColor colour = ColorsLV->Cells.Chosen;
    if (CalendarDialogHooks().PickColor && CalendarDialogHooks().PickColor(this, colour))
        ApplyPickedColor(ColorsLV->Cells, colour);
    repaintColors();
}

// Sets which fields can be edited from the read-only box, the multi-user mode and the network
// state. Does nothing until SetObject has supplied the item.
void TCalendarDialog::ReadOnlyCBClick()
{
    if (!FObj)
        return;
    const bool networkReadOnly = FObj->NetworkReadOnly();
    const bool locked = CalendarFieldsLocked(ReadOnlyCB->isChecked(), ItemStatusValues().MultiUserMode(),
                                             networkReadOnly);
    // The name is made read-only rather than disabled, so its text can still be selected and
    // copied.
    NameEd->setReadOnly(locked);
    for (QWidget *w : std::initializer_list<QWidget *>{ColorsLV, NoneLbl, CustomLbl, StatusCB})
        w->setEnabled(!locked);
    // The box that locks the other fields stays usable itself, so the user can untick it again;
    // only a network read-only item disables it.
    ReadOnlyCB->setEnabled(!networkReadOnly);
}

void TCalendarDialog::StatusCBChange()
{
    // Only the custom entry applies an access; the multi-user extra entry has no action here.
    if (FObj && FCustomStatusIndex >= 0 && StatusCB->currentIndex() == FCustomStatusIndex)
        FObj->SetAccess(quint64(ItemStatusValues().LastCustomAccess));
}

// Acts only on the last entry, which asks for a lead time of the user's own. The other entries
// need no handling, because store() reads the data of whichever is selected.
void TCalendarDialog::DefReminderCBClick()
{
    const int last = DefReminderCB->count() - 1;
    if (DefReminderCB->currentIndex() != last || !FCalendar)
        return;
    const int minutes = FCalendar->IsStored() ? FCalendar->ReminderMinutesBefore()
                                               : ItemStatusValues().DefaultReminderMinutesBefore();
    double lead = qMax(0, minutes) / qrvl::MinutesPerDay;
    if (!CalendarDialogHooks().AskLead || !CalendarDialogHooks().AskLead(this, lead)) {
        // Cancelling must not leave the prompting entry selected, so the selection goes to entry
        // 0, which store() writes as -1.
        DefReminderCB->setCurrentIndex(0);
        return;
    }
    const QString text = DurationToText(lead, false);
    QStringList entries;
    for (int i = 0; i < DefReminderCB->count(); ++i)
        entries << DefReminderCB->itemText(i);
    // Compares the displayed text, so a lead time that is already listed is selected instead of
    // being added twice.
    int index = ExistingReminderEntry(entries, text);
    if (index < 0) {
        index = last;
        // Inserting at the old last position pushes the prompting entry down, so it remains last
        // and the test at the top of this method still holds. The data is in seconds: half a day
        // is kept as 43200, which store() turns into 720 minutes.
        DefReminderCB->insertItem(index, text, qint64(std::llround(lead * qrvl::SecondsPerDay)));
    }
    DefReminderCB->setCurrentIndex(index);
}

// Gives Enter its meaning on the colour grid and the two links, and returns true if it was used.
// False leaves the key to the form's normal handling.
bool TCalendarDialog::applyEnterTo(QWidget *Focus)
{
    if (Focus == ColorsLV) {
        ColorsLV->Cells.Chosen = CellColor(ColorsLV->Cells, ColorsLV->Cells.Focused);
        repaintColors();
        return true;
    }
    if (Focus == NoneLbl) {
        NoneLblClick();
        return true;
    }
    if (Focus == CustomLbl) {
        CustomLblClick();
        return true;
    }
    return false;
}

// Copies the controls into the item and saves it. Exceptions are not handled here but pass to
// accept(), which keeps the box open.
bool TCalendarDialog::store()
{
    const QString name = NameEd->text();
    const TColor colour = ColorsLV->Cells.Chosen;
    const qint32 account = AccountsCB->currentIndex() >= 0 ? AccountsCB->currentData().toInt() : 0;
    bool feedChanged = false;
    if (FCalendar) {
        // Has to be worked out before the setters below, after which the old and new values would
        // always compare equal.
        feedChanged = FCalendar->CalendarType() == ctSubscription &&
                      (FCalendar->Name() != name || TColor(FCalendar->Color()) != colour);
        FCalendar->SetName(name);
        // Zero means that no account is selected, and the item then keeps the one it has.
        if (account)
            FCalendar->SetidAccount(account);
        FCalendar->SetColor(qint32(colour));
        // Entry 0, or no selection, is stored as -1 for no reminder. The other entries carry
        // seconds, rounded to whole minutes: 5400 becomes 90.
        FCalendar->SetReminderMinutesBefore(
            DefReminderCB->currentIndex() <= 0
                ? -1
                : qint32(std::llround(DefReminderCB->currentData().toLongLong() / 60.0)));
        FCalendar->SetDisableReminders(DontShowRemCB->isChecked());
    } else if (FTree) {
        feedChanged = FTree->IsSubscription() && (FTree->Name() != name || TColor(FTree->Color()) != colour);
        FTree->SetName(name);
        if (account)
            FTree->SetidAccount(account);
        FTree->SetColor(qint32(colour));
    }
    TDB *db = FObj->List()->DB();
    // Only entries 0 and 1 map directly to a status. For the custom entry the access was already
    // set on the item by StatusCBChange, and a SetStatus here could replace it.
    if (StatusCB->currentIndex() >= 0 && StatusCB->currentIndex() < CustomStatusIndex) {
        FObj->SetStatus(TItemStatus(StatusCB->currentIndex()));
        // On a database with a server name, the access that results from the new status is
        // remembered, and SetObject passes it to StatusEntries the next time a box opens.
        if (!GetDBServerName(db->DatabaseName()).isEmpty()) {
            ItemStatusValues().LastCustomAccess = qint64(FObj->ReadAccess());
            ItemStatusValues().LastReadOnlyChoice = ReadOnlyCB->isChecked();
        }
    }
    if (!FObj->NetworkReadOnly())
        FObj->SetStatusReadOnly(ReadOnlyCB->isChecked());
    FObj->Store(false);
    // Runs after Store, so if saving throws, the feed's name and colour are not updated.
    if (feedChanged)
        UpdateFeedNameAndColor(*db, FObj->idItem(), name, qint32(colour));
    return true;
}

void TCalendarDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter on the colours or a link acts on that control and keeps the box open; elsewhere it is
    // the OK button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && applyEnterTo(focusWidget()))
        return;
    TParentModalForm::keyPressEvent(event);
}

// Closes the box only after store() has returned, so an accepted result means that the save did
// not throw.
void TCalendarDialog::accept()
{
    // A refused write keeps the box open with the user's values instead of losing them.
    try {
        store();
    } catch (const std::exception &e) {
        ShowWindowMessageBox(this, QString::fromUtf8(e.what()), windowTitle(), MB_ICONERROR);
        return;
    }
    TParentModalForm::accept();
}

// Returns true only if the user accepted and the item was saved. An item without a list or
// database is refused at once, since SetObject and store() use both without checking.
bool ShowCalendarProperties(QWidget *Owner, TQRVLItem *Obj)
{
    if (!Obj || !Obj->List() || !Obj->List()->DB())
        return false;
    TCalendarDialog dialog(Owner);
    dialog.SetObject(Obj);
    return dialog.ShowParentModal() == QDialog::Accepted;
}
