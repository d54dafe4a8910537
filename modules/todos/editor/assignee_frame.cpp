/*
 * Shows the contacts assigned to a to-do as a row of chips behind an add button, and edits that
 * assignment. Load reads the to-do's assignees into FContacts, RebuildChips makes one chip per
 * contact, ArrangeChips places them and sets the height, and DockToBottom positions a frame that
 * no layout manages. A chip and its contact share the same index, which the menu and the delete
 * path rely on. AddBtnClick and DeleteExecute write the new list to the to-do, store it if
 * FStoreOnChange is set, rebuild the chips and report through FOnChange. Mouse events of the
 * panels arrive through eventFilter.
 */
#include "modules/todos/editor/assignee_frame.h"

#include "modules/todos/core/assignee_layout.h"
#include "modules/todos/editor/todo_editor_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/modules/contacts.h"
#include "items/modules/todo.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

enum : int {
    chipTextDelete = 34,
    chipTextOpen = 45,
    chipTextAdd = 46,
    chipTextAssign = 1984,
    chipTextPickerCaption = 1986,
};

// These two are system colour numbers behind a flag, not RGB values, so they must pass through
// ToQColor before they are used for painting.
constexpr TColor chipHoverDark = clSystemColor | 0;
constexpr TColor chipLineColor = clSystemColor | 6;
const QColor chipAddTextColor(49, 157, 213);
const QColor chipHoverLight(231, 244, 252);

QColor chipWindowColor()
{
    return ToQColor(clWindow);
}

// The add sign, centred in its box.
class TAssigneeAddImage : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The enabled state comes from RebuildChips, which switches the image together with the
        // button and its caption.
        const QColor ink =
            isEnabled() ? chipAddTextColor : palette().color(QPalette::Disabled, QPalette::WindowText);
        const int size = ScaleToDPI(ToDos::assigneeChipIconSize);
        const QRectF box((width() - size) / 2, (height() - size) / 2, size, size);
        painter.setPen(QPen(ink, 1.2));
        // The inset keeps the pen, which straddles the outline, inside the box so that the circle
        // is not cut off.
        painter.drawEllipse(box.adjusted(1.5, 1.5, -1.5, -1.5));
        painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre = box.center();
        painter.drawLine(centre - QPointF(3.5, 0), centre + QPointF(3.5, 0));
        painter.drawLine(centre - QPointF(0, 3.5), centre + QPointF(0, 3.5));
    }
};

// A contact: head and shoulders, at the top left of its box.
class TAssigneeContactImage : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = UseDarkTheme() ? QColor(0x9C, 0xC8, 0xEC) : QColor(0x4A, 0x7A, 0xA8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(5, 1.5, 6, 6));
        // Angles are in sixteenths of a degree, so this is the upper half of the circle. It covers
        // y 9 to 15 although the rectangle reaches down to 21.
        painter.drawChord(QRectF(2, 9, 12, 12), 0, 180 * 16);
    }
};

} // namespace

// ---- TAssigneePanel

TAssigneePanel::TAssigneePanel(QWidget *Parent) : QAbstractButton(Parent), m_color(chipWindowColor())
{
    // Clicking a chip or the add button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TAssigneePanel::SetColor(const QColor &Value)
{
    if (m_color == Value)
        return;
    m_color = Value;
    update();
}

void TAssigneePanel::paintEvent(QPaintEvent *)
{
    // Only the background is painted here; the icon, caption and delete button are child widgets
    // drawn on top. QAbstractButton has no painting of its own, so this override is required.
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}

// ---- TAssigneeFrame2

TAssigneeFrame2::TAssigneeFrame2(QWidget *Parent) : QFrame(Parent)
{
    setObjectName(QStringLiteral("AssigneeFrame2"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    resize(590, ToDos::assigneeRowHeight + ToDos::assigneeMarginTop + ToDos::assigneeMarginBottom);

    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    Shape1->setBackgroundRole(QPalette::Window); // not the frame's own
    QPalette line = Shape1->palette();
    line.setColor(QPalette::Window, ToQColor(chipLineColor));
    Shape1->setPalette(line);

    AssigneePan = new QWidget(this);
    AssigneePan->setObjectName(QStringLiteral("AssigneePan"));

    AddBtn = new TAssigneePanel(AssigneePan);
    AddBtn->setObjectName(QStringLiteral("AddBtn"));
    AddBtn->setFixedHeight(ScaleToDPI(ToDos::assigneeRowHeight));
    // The filter supplies the hover colour; the click itself arrives through the button's own
    // signal.
    AddBtn->installEventFilter(this);
    connect(AddBtn, &QAbstractButton::clicked, this, [this] { AddBtnClick(); });
    AddIMG = new TAssigneeAddImage(AddBtn);
    AddIMG->setObjectName(QStringLiteral("AddIMG"));
    AddIMG->setGeometry(0, 0, ScaleToDPI(ToDos::assigneeRowHeight), ScaleToDPI(ToDos::assigneeRowHeight));
    // The image and the caption let mouse events through, so hovering or clicking on them counts
    // as doing so on the button.
    AddIMG->setAttribute(Qt::WA_TransparentForMouseEvents);
    AddLBL = new QLabel(AddBtn);
    AddLBL->setObjectName(QStringLiteral("AddLBL"));
    AddLBL->setAttribute(Qt::WA_TransparentForMouseEvents);
    AddLBL->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    AssigneePM = new QMenu(this);
    AssigneePM->setObjectName(QStringLiteral("AssigneePM"));
    OpenMI = AssigneePM->addAction(QString());
    OpenMI->setObjectName(QStringLiteral("OpenMI"));
    // The default entry matches the double click on a chip, which also ends in OpenMIClick.
    AssigneePM->setDefaultAction(OpenMI);
    connect(OpenMI, &QAction::triggered, this, [this] { OpenMIClick(); });
    AddMI = AssigneePM->addAction(QString());
    AddMI->setObjectName(QStringLiteral("AddMI"));
    AddMI->setShortcut(QKeySequence(Qt::Key_Insert));
    // Limits Insert to the menu itself, so the key keeps its usual meaning in the rest of the
    // window.
    AddMI->setShortcutContext(Qt::WidgetShortcut);
    AddMI->setShortcutVisibleInContextMenu(true);
    connect(AddMI, &QAction::triggered, this, [this] { AddBtnClick(); });
    DeleteMI = AssigneePM->addAction(QString());
    DeleteMI->setObjectName(QStringLiteral("DeleteMI"));
    // FMenuTag is read when the entry is triggered, not when this connection is made. Closing the
    // menu does not reset it, so it still names the clicked chip.
    connect(DeleteMI, &QAction::triggered, this, [this] { DeleteExecute(FMenuTag); });
    // The chip keeps its hover colour while the menu is open, whatever the mouse does.
    connect(AssigneePM, &QMenu::aboutToHide, this, [this] {
        // The flag must be cleared first, because PanelMouseLeave does nothing while it is set and
        // the chip would keep its hover colour.
        FMenuOpen = false;
        if (m_menuChip)
            PanelMouseLeave(m_menuChip);
    });

    // Lets eventFilter see the parent's size changes, which a frame outside a layout has to
    // follow.
    if (Parent)
        Parent->installEventFilter(this);
    m_watchedParent = Parent;
    // Comes last because it sets texts on the widgets and actions made above. It also rebuilds the
    // chips, and with no contacts loaded yet that leaves the new frame hidden.
    LanguageChanged();
}

TAssigneeFrame2::~TAssigneeFrame2() = default;

TDB *TAssigneeFrame2::database() const
{
    // The to-do's own connection wins over the main window's. The result is null when neither is
    // available, and callers check for that.
    if (FToDo && FToDo->List() && FToDo->List()->DB())
        return FToDo->List()->DB();
    return MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
}

void TAssigneeFrame2::Prepare()
{
    QFont font = AddLBL->font();
    // Changes the caption only where the interface font is Segoe UI; another font stays as it is.
    if (font.family() == QLatin1String("Segoe UI")) {
        font.setFamily(QStringLiteral("Segoe UI Semibold"));
        AddLBL->setFont(font);
    }
    QPalette palette = AddLBL->palette();
    // The disabled group is left alone, so a disabled add button shows its caption in the
    // palette's own disabled colour.
    palette.setColor(QPalette::Active, QPalette::WindowText, chipAddTextColor);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, chipAddTextColor);
    AddLBL->setPalette(palette);
    // Ordinary contacts only: no groups, no collected addresses, nothing from the trash. A to-do of
    // another connection reads its contacts there.
    TDB *db = database();
    // The list is kept as long as the connection is the same and replaced when a to-do of another
    // connection is loaded.
    if (db && (!FContacts || FContacts->DB() != db))
        FContacts = std::make_unique<TContactList>(db, false, false, false);
}

void TAssigneeFrame2::Load(TToDo *ToDo, bool StoreOnChange)
{
    // Must be set before Prepare, which picks the contact list's connection through this to-do.
    FToDo = ToDo;
    Prepare();
    if (FToDo) {
        // Assigned directly rather than through SetReadOnly, since the chips are rebuilt below
        // anyway. Without a to-do the previous value stays.
        FReadOnly = FToDo->ReadOnly();
        if (FContacts)
            FContacts->Load(FToDo->Assignees().join(u','));
    } else if (FContacts) {
        FContacts->Clear();
    }
    FStoreOnChange = StoreOnChange;
    RebuildChips();
}

void TAssigneeFrame2::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    // The delete buttons exist only on chips built while the frame is editable, so a change needs
    // new chips. The next Load of a to-do replaces this value with the to-do's own.
    FReadOnly = Value;
    RebuildChips();
}

void TAssigneeFrame2::LanguageChanged()
{
    AddLBL->setText(LangText(chipTextAssign));
    AddBtn->setAccessibleName(LangText(chipTextAssign));
    AddBtn->setToolTip(LangText(chipTextPickerCaption));
    OpenMI->setText(LangText(chipTextOpen));
    AddMI->setText(LangText(chipTextAdd));
    DeleteMI->setText(LangText(chipTextDelete));
    // Chips carry translated texts on their delete buttons, and the width of the add button
    // depends on its caption, so both are made anew.
    RebuildChips();
}

void TAssigneeFrame2::Done()
{
    // The chips are not removed here. Their handlers check FContacts or FToDo and do nothing until
    // the next Load.
    FContacts.reset();
    FToDo = nullptr;
}

bool TAssigneeFrame2::AddAvailable() const
{
    return bool(ToDoEditorServices().PickContacts);
}

void TAssigneeFrame2::changed()
{
    if (FOnChange)
        FOnChange(this);
}

void TAssigneeFrame2::AddBtnClick()
{
    const auto &pick = ToDoEditorServices().PickContacts;
    TDB *db = database();
    if (!FToDo || !pick || !db)
        return;
    // The contact list can be missing although a to-do is set, for example when no database was
    // available during Load.
    if (!FContacts)
        Prepare();
    // Goes in as the ids of the current contacts and comes back as the user's choice.
    QString ids = FContacts ? FContacts->GetID() : QString();
    const QPointer<TAssigneeFrame2> self(this);
    QWidget *host = window();
    const QPointer<QWidget> hostGuard(host);
    const bool ok = pick(host, *db, LangText(chipTextPickerCaption), ids);
    // The picker is modal: the frame may have gone with its window, or the to-do with a reload.
    if (!self)
        return;
    // FToDo and FContacts were checked before the dialog opened but can have been cleared while it
    // ran, so they are tested again.
    if (ok && FToDo && FContacts) {
        // The picked ids replace the whole list instead of being added to it. Spaces and empty
        // parts are dropped: "12, ,40" becomes 12 and 40.
        QStringList list;
        for (const QString &id : ids.split(u',', Qt::SkipEmptyParts))
            if (!id.trimmed().isEmpty())
                list << id.trimmed();
        FToDo->SetAssignees(list);
        if (FStoreOnChange)
            FToDo->Store(false);
        FContacts->Load(list.join(u','));
        RebuildChips();
        changed();
    }
    // Done after a cancelled dialog too, but only if the window still exists.
    if (hostGuard)
        hostGuard->raise();
}

// Returns the assignees stored in the database that the to-do did not read. Say the table holds 4,
// 7 and 9 and the to-do lists only 4, because 7 was removed without storing and 9 lies in the
// trash. The candidates are 7 and 9; 7 loads as an ordinary contact and is struck out, so the
// result is 9.
QStringList TAssigneeFrame2::unreadAssignees()
{
    // A to-do that was never stored has no rows to look up.
    if (!FToDo || !FContacts || !FToDo->IsStored())
        return {};
    QList<qint64> current;
    for (const QString &id : FToDo->Assignees())
        current << id.trimmed().toLongLong();
    TDB *db = FContacts->DB();
    TSQL *sql = db->PrepareReadSQL(QStringLiteral("select idContact from Assignees where idTask=:P0"));
    sql->Params()[0].SetAsInt64(FToDo->idItem());
    sql->ExecQuery();
    QStringList candidates;
    while (!sql->Eof()) {
        const qint64 id = sql->Fields(0).AsInt64();
        if (!current.contains(id))
            candidates << QString::number(id);
        sql->Next();
    }
    sql->Close();
    if (candidates.isEmpty())
        return {};
    // An ordinary contact among them was taken off here and not stored yet: it stays off.
    TContactList active(db, false, false, false);
    // The flags must match those in Prepare: whatever this list can load is a contact the frame
    // could have shown, and thus one the user took off.
    active.Load(candidates.join(u','));
    for (int i = 0; i < active.Count(); ++i)
        candidates.removeAll(QString::number(active.Get(i)->idItem()));
    return candidates;
}

// Index is a position in FContacts, which is also the chip's position. An index out of range is
// ignored.
void TAssigneeFrame2::DeleteExecute(int Index)
{
    if (!FContacts || Index < 0 || Index >= FContacts->Count())
        return;
    // Read before the contact leaves the list, since the to-do's assignees are matched by id and
    // not by position.
    const qint64 id = FContacts->Get(Index)->idItem();
    if (FToDo) {
        // Only the clicked contact goes. The to-do does not read assignees whose contacts lie in
        // the trash or are gone, and rewriting its list would drop them: they are put back.
        QStringList ids = FToDo->Assignees();
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [id](const QString &Text) { return Text.trimmed().toLongLong() == id; }),
                  ids.end());
        // The to-do still holds the clicked contact at this point, so unreadAssignees counts it as
        // current and does not bring it back.
        ids << unreadAssignees();
        FToDo->SetAssignees(ids);
        if (FStoreOnChange)
            FToDo->Store(false);
    }
    // Runs even without a to-do, so the chip disappears either way. Removing the last contact
    // makes the rebuild hide the whole frame.
    FContacts->Delete(Index);
    RebuildChips();
    changed();
}

// Looks the contact up by id because the delete button's call is queued: by the time it runs, the
// list may have changed and an index would point to another contact. An id no longer listed is
// ignored.
void TAssigneeFrame2::deleteContact(qint64 idContact)
{
    if (!FContacts)
        return;
    for (int i = 0; i < FContacts->Count(); ++i)
        if (FContacts->Get(i)->idItem() == idContact) {
            DeleteExecute(i);
            return;
        }
}

void TAssigneeFrame2::OpenMIClick()
{
    const auto &edit = MainWindowServices().EditItem;
    // The list can have shrunk since FMenuTag was set, so the index is checked again before use.
    if (!edit || !FContacts || FMenuTag < 0 || FMenuTag >= FContacts->Count())
        return;
    edit(FContacts->Get(FMenuTag)->idItem(), -1, false, QString(), nullptr);
}

// ---- chips

TAssigneePanel *TAssigneeFrame2::Chip(int Index) const
{
    return Index >= 0 && Index < ChipCount() ? m_chips[Index] : nullptr;
}

QLabel *TAssigneeFrame2::ChipLabel(int Index) const
{
    TAssigneePanel *chip = Chip(Index);
    // Relies on the chip having one QLabel as a direct child; the contact icon is a plain QWidget
    // and is not matched.
    return chip ? chip->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QToolButton *TAssigneeFrame2::ChipDeleteButton(int Index) const
{
    TAssigneePanel *chip = Chip(Index);
    // Gives null for a chip built in read-only state, which has no such button.
    return chip ? chip->findChild<QToolButton *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

qint64 TAssigneeFrame2::ChipContact(int Index) const
{
    // Both counts are tested because chips and contacts can differ in number: chips stay behind
    // when the contact list is emptied or dropped. 0 means no contact.
    return FContacts && Index >= 0 && Index < FContacts->Count() && Index < ChipCount()
               ? FContacts->Get(Index)->idItem()
               : 0;
}

int TAssigneeFrame2::chipIndex(const QWidget *Panel) const
{
    const auto it = std::find(m_chips.begin(), m_chips.end(), Panel);
    return it == m_chips.end() ? -1 : static_cast<int>(it - m_chips.begin());
}

// Accepts a panel itself or a direct child of one. The casts hold because AddBtn and the entries
// of m_chips are TAssigneePanel objects.
TAssigneePanel *TAssigneeFrame2::panelOf(QWidget *Sender) const
{
    if (!Sender)
        return nullptr;
    if (Sender == AddBtn || chipIndex(Sender) >= 0)
        return static_cast<TAssigneePanel *>(Sender);
    QWidget *parent = Sender->parentWidget();
    if (parent == AddBtn || chipIndex(parent) >= 0)
        return static_cast<TAssigneePanel *>(parent);
    return nullptr;
}

// Appends to m_chips, so it has to be called for the contacts in ascending order; otherwise chip
// and contact indexes would no longer match.
void TAssigneeFrame2::buildChip(int Index)
{
    TContact *contact = FContacts->Get(Index);
    auto *chip = new TAssigneePanel(AssigneePan);
    chip->setObjectName(QStringLiteral("Chip%1").arg(Index));
    chip->setAccessibleName(contact->Subject());
    chip->installEventFilter(this);
    const int height = AddBtn->height();

    auto *icon = new TAssigneeContactImage(chip);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int iconSize = ScaleToDPI(ToDos::assigneeChipIconSize);
    icon->setGeometry(ScaleToDPI(ToDos::assigneeChipIconLeft), height / 2 - ScaleToDPI(8), iconSize,
                      iconSize);

    auto *label = new QLabel(contact->Subject(), chip);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The caption gets its full natural width, and the chip's width and the delete button's
    // position follow from it.
    const int labelWidth = label->sizeHint().width();
    label->setGeometry(ScaleToDPI(ToDos::assigneeChipTextLeft), 0, labelWidth, height);

    int width = ToDos::AssigneeChipWidth(labelWidth, false);
    if (!FReadOnly) {
        auto *remove = new QToolButton(chip);
        remove->setObjectName(QStringLiteral("ChipDelBtn%1").arg(Index));
        remove->setAutoRaise(true);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        const int size = ScaleToDPI(ToDos::assigneeDeleteSize);
        remove->setIconSize(QSize(size - 2, size - 2));
        remove->setToolTip(LangText(chipTextDelete));
        remove->setAccessibleName(LangText(chipTextDelete) + u' ' + contact->Subject());
        remove->setGeometry(ToDos::AssigneeDeleteLeft(labelWidth), height / 2 - ScaleToDPI(6), size, size);
        // The rebuild destroys this button: it runs once the click has been handled.
        const qint64 id = contact->idItem();
        connect(
            remove, &QToolButton::clicked, this, [this, id] { deleteContact(id); }, Qt::QueuedConnection);
        // The button needs room of its own, so the width computed above for a plain caption is
        // replaced.
        width = ToDos::AssigneeChipWidth(labelWidth, true, size);
    }
    chip->resize(width, height);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    chip->show();
    m_chips.push_back(chip);
}

void TAssigneeFrame2::RebuildChips()
{
    // With no contacts the frame only hides. Its old chips remain until the next rebuild that has
    // contacts to show.
    const bool shown = FContacts && FContacts->Count() > 0;
    setVisible(shown);
    if (!shown)
        return;
    const bool addEnabled = !FReadOnly && AddAvailable();
    AddBtn->setEnabled(addEnabled);
    AddIMG->setEnabled(addEnabled);
    AddLBL->setEnabled(addEnabled);
    AddMI->setEnabled(addEnabled);
    // Old chips may still be handling an event: they go once it has returned.
    for (auto it = m_chips.rbegin(); it != m_chips.rend(); ++it) {
        (*it)->hide();
        (*it)->removeEventFilter(this);
        (*it)->deleteLater();
    }
    // From here on chipIndex no longer finds the old chips, and the new ones count from 0 again.
    m_chips.clear();
    for (int i = 0; i < FContacts->Count(); ++i)
        buildChip(i);
    // Arranging comes first because it settles the height that docking uses to find the top edge.
    ArrangeChips();
    DockToBottom();
}

// ---- layout

bool TAssigneeFrame2::inParentLayout() const
{
    const QWidget *parent = parentWidget();
    // Looks only at the items of the parent's own layout; a frame placed in a nested layout counts
    // as not being in one.
    return parent && parent->layout() && parent->layout()->indexOf(const_cast<TAssigneeFrame2 *>(this)) >= 0;
}

// Places the add button and the chips for the current width and derives the frame's height from
// the number of rows. Setting that height can bring control back here through resizeEvent, but the
// height depends on the width alone, so the second pass finds nothing to change and the recursion
// ends.
void TAssigneeFrame2::ArrangeChips()
{
    AddBtn->move(0, 0);
    AddLBL->adjustSize();
    AddLBL->setGeometry(AddIMG->width(), 0, AddLBL->width(), AddBtn->height());
    // The button's width follows its caption, which changes with the language.
    AddBtn->resize(ToDos::AssigneeAddButtonWidth(AddLBL->x(), AddLBL->width()), AddBtn->height());

    const int panelWidth =
        width() - ScaleToDPI(ToDos::assigneeMarginLeft) - ScaleToDPI(ToDos::assigneeMarginRight);
    std::vector<int> widths;
    widths.reserve(m_chips.size());
    for (const TAssigneePanel *chip : m_chips)
        widths.push_back(chip->width());
    // The namespace is needed here, since the method of the same name would hide the function.
    const ToDos::TAssigneeArrangement arranged =
        ToDos::ArrangeChips(panelWidth, AddBtn->width(), widths, AddBtn->height());
    for (size_t i = 0; i < m_chips.size(); ++i)
        m_chips[i]->move(arranged.Chips[i]);

    const int height = arranged.Rows * AddBtn->height() + ScaleToDPI(ToDos::assigneeMarginTop) +
                       ScaleToDPI(ToDos::assigneeMarginBottom);
    // In a layout only the height is fixed and the layout does the placing. Otherwise the frame
    // grows upwards: bottom() is y + height - 1, hence the + 1. At y 100 and height 40 it is 139;
    // a new height of 70 gives y 70, and the bottom is still 139.
    if (inParentLayout())
        setFixedHeight(height);
    else if (this->height() != height && parentWidget())
        // Growing or shrinking keeps the bottom edge where it was.
        setGeometry(x(), geometry().bottom() + 1 - height, width(), height);
    else if (this->height() != height)
        resize(width(), height);
    Shape1->setGeometry(0, 0, width(), 1);
    // The width is negative when the frame is narrower than its margins, so it is held at 0.
    AssigneePan->setGeometry(ScaleToDPI(ToDos::assigneeMarginLeft), ScaleToDPI(ToDos::assigneeMarginTop),
                             std::max(0, panelWidth), arranged.Rows * AddBtn->height());
}

void TAssigneeFrame2::DockToBottom()
{
    QWidget *parent = parentWidget();
    // A layout places the frame itself, and moving it here would work against that.
    if (!parent || inParentLayout())
        return;
    // Without a layout the frame spans its host's width along the bottom edge.
    setGeometry(0, parent->height() - height(), parent->width(), height());
}

void TAssigneeFrame2::resizeEvent(QResizeEvent *Event)
{
    QFrame::resizeEvent(Event);
    ArrangeChips();
}

// ---- mouse

void TAssigneeFrame2::PanelMouseEnter(QWidget *Sender)
{
    if (TAssigneePanel *panel = panelOf(Sender))
        panel->SetColor(UseDarkTheme() ? ToQColor(chipHoverDark) : chipHoverLight);
}

void TAssigneeFrame2::PanelMouseLeave(QWidget *Sender)
{
    // The menu takes the mouse away from the chip while it is open; the handler of aboutToHide
    // calls this method again afterwards.
    if (FMenuOpen)
        return;
    if (TAssigneePanel *panel = panelOf(Sender))
        panel->SetColor(chipWindowColor());
}

void TAssigneeFrame2::ChipMouseDown(QWidget *Sender, Qt::MouseButton Button, const QPoint &GlobalPos)
{
    if (Button != Qt::RightButton)
        return;
    TAssigneePanel *chip = panelOf(Sender);
    const int index = chipIndex(chip);
    // The add button is a panel too but has no chip index, so it gets no menu.
    if (index < 0)
        return;
    PanelMouseEnter(chip);
    // popup returns at once, so what the entries need later is kept in members: the index for open
    // and delete, the chip for resetting its colour.
    FMenuOpen = true;
    FMenuTag = index;
    m_menuChip = chip;
    DeleteMI->setVisible(!FReadOnly);
    OpenMI->setEnabled(bool(MainWindowServices().EditItem));
    AddMI->setEnabled(!FReadOnly && AddAvailable());
    AssigneePM->popup(GlobalPos);
}

void TAssigneeFrame2::ChipDblClick(QWidget *Sender)
{
    const int index = chipIndex(panelOf(Sender));
    if (index < 0)
        return;
    // Borrows the menu's index so that opening by double click and by menu share the same path and
    // checks.
    FMenuTag = index;
    OpenMIClick();
}

bool TAssigneeFrame2::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == m_watchedParent && Event->type() == QEvent::Resize) {
        DockToBottom();
        // The parent still has to handle its own resize, so the event is passed on.
        return false;
    }
    auto *panel = qobject_cast<TAssigneePanel *>(Watched);
    // Chips already dropped by a rebuild are not in m_chips and fall through to the default
    // handling.
    if (!panel || (panel != AddBtn && chipIndex(panel) < 0))
        return QFrame::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Enter:
        PanelMouseEnter(panel);
        break;
    case QEvent::Leave:
        PanelMouseLeave(panel);
        break;
    case QEvent::MouseButtonPress:
        // The add button must receive its press in order to emit clicked. A chip's press ends
        // here, so a chip itself never emits clicked; its delete button is a separate widget and
        // works on its own.
        if (panel != AddBtn) {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            ChipMouseDown(panel, mouse->button(), mouse->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (panel != AddBtn) {
            if (static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton)
                ChipDblClick(panel);
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(Watched, Event);
}
