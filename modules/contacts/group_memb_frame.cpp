/*
 * Shows the members of one contact group as a sorted list under a row of command buttons, and
 * turns the commands into changes of the group's member list. Load ties group, database and
 * contact view together; from then on RefreshList is the path from group to screen, reading the
 * ids through the view, refilling the list and bringing buttons and caption up to date. A command
 * that changes members goes the other way: it alters the group, calls RefreshList, then reports
 * through OnChange. What the buttons allow and how a pick is merged is worked out in free
 * functions that need no widgets. Group and database are plain pointers the frame does not own,
 * held until Done.
 */
#include "modules/contacts/group_memb_frame.h"

#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/dialogs/contact_pickers.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/tag_filter.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/colors.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"
#include "items/modules/item_texts.h"
#include "items/views/contact_views.h"
#include "ui/common/main_window_services.h"
#include "ui/common/popup_hints.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// Design pixels (96 DPI) of the page.
enum : int {
    groupMembToolbarLeft = 5,
    groupMembToolbarTop = 5,
    groupMembToolbarHeight = 26,
    groupMembButtonPadding = 10,
    groupMembSeparator = 7,
    groupMembLineTop = 36,
    groupMembListMargin = 4,
    groupMembTextLeft = 8,
    groupMembTextTop = 4,
};

// The contact id travels with its list entry under this role, so sorting the rows cannot separate
// a name from its id.
constexpr int groupMembIdRole = Qt::UserRole + 1;

// An entry: its rectangle filled, its text at (8, 4) from the rectangle's top left; rows are as high
// as the text plus 8.
class TGroupMembEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text is drawn straight from the display role, without the style's own item drawing, so
    // the fill below is the row's whole background.
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // Disabled is tested first, so a disabled list in an active window still gets the disabled
        // colours.
        const QPalette::ColorGroup group = !(Option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (Option.state & QStyle::State_Active) ? QPalette::Active
                                                                                   : QPalette::Inactive;
        const bool selected = Option.state & QStyle::State_Selected;
        Painter->save();
        Painter->fillRect(Option.rect,
                          Option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base));
        Painter->setFont(Option.font);
        Painter->setPen(Option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text =
            Option.rect.adjusted(ScaleToDPI(groupMembTextLeft), ScaleToDPI(groupMembTextTop), 0, 0);
        // Only the left and top edges were moved in, so the width left for the text is the row's
        // width less the left indent; a longer name ends in an ellipsis.
        const QString shown = Option.fontMetrics.elidedText(Index.data(Qt::DisplayRole).toString(),
                                                            Qt::ElideRight, text.width());
        Painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        if (Option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // The qualified call copies just the base part of the option (rectangle, state,
            // palette), which both option types share; the background colour belongs to the focus
            // option and is set apart.
            focus.QStyleOption::operator=(Option);
            focus.backgroundColor =
                Option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            const QWidget *widget = Option.widget;
            (widget ? widget->style() : QApplication::style())
                ->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, Painter, widget);
        }
        Painter->restore();
    }

    // The height is measured on "0" and not on the entry's text, so rows are equally high whatever
    // they hold, as setUniformItemSizes on the list expects. With a text height of 16 at 96 DPI a
    // row is 16 + 2 * 4 = 24 pixels.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const QString text = Index.data(Qt::DisplayRole).toString();
        return {ScaleToDPI(groupMembTextLeft) + FontTextWidth(Option.font, text),
                FontTextHeight(Option.font, QStringLiteral("0")) + ScaleToDPI(2 * groupMembTextTop)};
    }
};

QToolButton *groupMembButton(QWidget *Parent, const char *Name)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Reachable with Tab, but a click does not take the keyboard focus away from the list.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Brings ids to plain decimal text, because they are later compared as strings in sets. Text that
// is no number converts to 0 and is dropped with real zeros: " 007,x,,12" gives "7" and "12".
// Duplicates stay in.
QStringList groupMembIdTexts(const QString &CommaText)
{
    QStringList ids;
    for (const QString &part : CommaText.split(u',', Qt::SkipEmptyParts))
        if (const qint64 id = part.trimmed().toLongLong(); id != 0)
            ids << QString::number(id);
    return ids;
}

} // namespace

// ---- rules

QString GroupMembTabCaption(const QString &Text, int MemberCount)
{
    // The number is filled into the suffix before the two are joined, so a percent sign in Text is
    // left alone.
    return MemberCount > 0 ? Text + QStringLiteral(" (%1)").arg(MemberCount) : Text;
}

TGroupMembButtons GroupMembButtonStates(bool ReadOnly, int SelectedCount, bool CanOpenEditor)
{
    TGroupMembButtons states;
    states.Select = !ReadOnly;
    states.Add = !ReadOnly;
    states.Remove = !ReadOnly && SelectedCount > 0;
    // Edit builds on Remove and so inherits both the writable group and the selection. With a
    // writable group and nothing selected, just Select and Add are on.
    states.Edit = states.Remove && CanOpenEditor;
    return states;
}

// Picked ids come first in their own order, then the members that were not among Loaded. With
// Members 5,7,9, Loaded 5,7 and Picked 7,12 the result is 7,12,9: 5 was shown and not picked, so
// it goes, while 9 was not shown and stays. An id occurs once in the result even if the input
// repeats it.
QStringList GroupMembersAfterPick(const QStringList &Members, const QStringList &Loaded,
                                  const QStringList &Picked)
{
    QStringList result;
    QSet<QString> seen;
    const auto add = [&](const QString &ID) {
        if (!seen.contains(ID)) {
            seen.insert(ID);
            result << ID;
        }
    };
    for (const QString &id : Picked)
        add(id);
    const QSet<QString> shown(Loaded.begin(), Loaded.end());
    for (const QString &id : Members)
        if (!shown.contains(id))
            add(id);
    return result;
}

// ---- the frame

TGroupMembFrame::TGroupMembFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("GroupMembFrame"));

    TBXToolbar1 = new QWidget(this);
    TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
    auto *bar = new QHBoxLayout(TBXToolbar1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    SelectBtn = groupMembButton(TBXToolbar1, "SelectBtn");
    AddBtn = groupMembButton(TBXToolbar1, "AddBtn");
    EditBtn = groupMembButton(TBXToolbar1, "EditBtn");
    RemoveBtn = groupMembButton(TBXToolbar1, "RemoveBtn");
    for (QToolButton *button : {SelectBtn, AddBtn, EditBtn, RemoveBtn}) {
        if (button != SelectBtn)
            bar->addSpacing(ScaleToDPI(groupMembSeparator));
        bar->addWidget(button);
    }
    bar->addStretch(1);
    connect(SelectBtn, &QToolButton::clicked, this, [this] { SelectBtnClick(); });
    connect(AddBtn, &QToolButton::clicked, this, [this] { AddBtnClick(); });
    connect(EditBtn, &QToolButton::clicked, this, [this] { EditBtnClick(); });
    connect(RemoveBtn, &QToolButton::clicked, this, [this] { RemoveBtnClick(); });

    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // A plain child widget does not fill its own background; with this it shows the Mid colour as
    // the line below the toolbar.
    Shape1->setAutoFillBackground(true);
    Shape1->setBackgroundRole(QPalette::Mid);

    ContactsLB = new QListWidget(this);
    ContactsLB->setObjectName(QStringLiteral("ContactsLB"));
    ContactsLB->setFrameShape(QFrame::NoFrame);
    ContactsLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ContactsLB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ContactsLB->setDragDropMode(QAbstractItemView::NoDragDrop);
    ContactsLB->setUniformItemSizes(true);
    ContactsLB->setItemDelegate(new TGroupMembEntryDelegate(ContactsLB));
    // Without tracking, move events come only while a mouse button is held, and the hints would
    // not follow the pointer. The list hands the setting on to its viewport.
    ContactsLB->setMouseTracking(true);
    // Mouse events of a scrolling list go to its viewport, so the filter has to sit there and not
    // on the list itself.
    ContactsLB->viewport()->installEventFilter(this);
    connect(ContactsLB, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // A double click calls the command directly, whatever the state of EditBtn, so it also works
    // for a read-only group.
    connect(ContactsLB, &QListWidget::itemDoubleClicked, this, [this] { EditBtnClick(); });

    // Nothing to act on before a group is loaded.
    setEnabled(false);
    // Both calls reach into the buttons and the list, so they must come after all controls are
    // made.
    UpdateTexts();
    UpdateButtons();
}

TGroupMembFrame::~TGroupMembFrame() = default;

QSize TGroupMembFrame::sizeHint() const
{
    return {ScaleToDPI(400), ScaleToDPI(300)};
}

QSize TGroupMembFrame::minimumSizeHint() const
{
    return {TBXToolbar1->sizeHint().width() + ScaleToDPI(2 * groupMembToolbarLeft),
            ScaleToDPI(groupMembLineTop + 1 + groupMembListMargin) + 2 * ContactsLB->fontMetrics().height()};
}

// Places the controls by hand, since the frame has no layout of its own. At 96 DPI and 400 x 300
// the toolbar is 390 x 26 at (5, 5), the line lies at y = 36, and the list starts at (4, 37) with
// 392 x 259. The lower bound of 0 keeps a very small frame from asking for negative sizes.
void TGroupMembFrame::placeControls()
{
    const int w = width();
    TBXToolbar1->setGeometry(ScaleToDPI(groupMembToolbarLeft), ScaleToDPI(groupMembToolbarTop),
                             std::max(0, w - ScaleToDPI(2 * groupMembToolbarLeft)),
                             ScaleToDPI(groupMembToolbarHeight));
    Shape1->setGeometry(0, ScaleToDPI(groupMembLineTop), w, 1);
    const int top = ScaleToDPI(groupMembLineTop) + 1;
    const int margin = ScaleToDPI(groupMembListMargin);
    ContactsLB->setGeometry(margin, top, std::max(0, w - 2 * margin), std::max(0, height() - top - margin));
}

void TGroupMembFrame::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    placeControls();
}

// The buttons have fixed sizes measured from their texts, so a new font needs them measured again.
void TGroupMembFrame::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        UpdateTexts();
}

void TGroupMembFrame::Load(TDB &DB, TContactGroup *Group)
{
    FGroup = Group;
    // FGroup is set before this, but on a first Load there is no view yet and the buttons stay
    // off; RefreshList at the end sets them for good. A read-only value set earlier through
    // SetReadOnly is replaced by the group's own.
    SetReadOnly(Group && Group->ReadOnly());
    setEnabled(true);
    // A host that moves to another database gets a view on that one.
    if (!FView || FDB != &DB)
        FView = std::make_unique<TContactView>(&DB, false, false);
    FDB = &DB;
    // Fires OnTabCaption with the count the view holds before the refill; RefreshList then fires
    // it again with the new count.
    UpdateTexts();
    RefreshList();
}

void TGroupMembFrame::UpdateTexts()
{
    struct TButtonText
    {
        QToolButton *Button;
        QString Text;
    };
    const TButtonText texts[] = {
        {SelectBtn, LangText(630)},
        {AddBtn, LangText(631)},
        {EditBtn, LangText(20)},
        {RemoveBtn, LangText(632)},
    };
    for (const TButtonText &t : texts) {
        t.Button->setText(t.Text);
        t.Button->setAccessibleName(AccessibleCaption(t.Text));
        // A text 60 pixels wide gives a button 70 wide at 96 DPI. The size is fixed, so a text
        // changed elsewhere would not widen it.
        t.Button->setFixedSize(FontTextWidth(TBXToolbar1->font(), t.Button->text()) +
                                   ScaleToDPI(groupMembButtonPadding),
                               ScaleToDPI(groupMembToolbarHeight));
    }
    TBXToolbar1->setAccessibleName(AccessibleCaption(LangText(611)));
    ContactsLB->setAccessibleName(AccessibleCaption(LangText(611)));
    setAccessibleName(AccessibleCaption(LangText(611)));
    UpdateTabCaption();
}

void TGroupMembFrame::SetReadOnly(bool Value)
{
    if (Value != FReadOnly)
        FReadOnly = Value;
    UpdateButtons();
}

// Drops the view along with both pointers, so that the commands, which test them, do nothing until
// the next Load makes a new view.
void TGroupMembFrame::Done()
{
    hideHint(QPoint());
    ContactsLB->clear();
    FView.reset();
    FGroup = nullptr;
    FDB = nullptr;
    setEnabled(false);
    UpdateButtons();
}

void TGroupMembFrame::RefreshList()
{
    // An edited contact may have a new text, so the remembered hint must not outlive the refill.
    m_hintContact = 0;
    std::vector<std::pair<QString, qint64>> entries;
    if (FView && FGroup) {
        FView->Load(0);
        TContactList &contacts = FView->Contacts();
        // The view gets the group's ids as one comma-separated text; what it then holds may be
        // fewer contacts than the group has ids.
        contacts.Load(FGroup->Contacts().join(u','));
        FView->Sort();
        entries.reserve(size_t(contacts.Count()));
        for (int i = 0; i < contacts.Count(); ++i)
            entries.emplace_back(contacts.Get(i)->Subject(), contacts.Get(i)->idItem());
    }
    // The list shows its entries by name, in the user's order of texts.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &A, const auto &B) {
        return qrvl::CompareTextNoCase(A.first, B.first) < 0;
    });
    ContactsLB->setUpdatesEnabled(false);
    {
        // Keeps clearing the list from calling UpdateButtons through itemSelectionChanged; it is
        // called once below instead. Only the list widget's own signals are held back, so its
        // model still updates the view.
        const QSignalBlocker quiet(ContactsLB);
        ContactsLB->clear();
        for (const auto &[text, id] : entries) {
            // Given the list as parent, the item appends itself and belongs to the list, which
            // deletes it on clear. The refill loses the selection, so callers that want one call
            // SelectMember afterwards.
            auto *item = new QListWidgetItem(text, ContactsLB);
            item->setData(groupMembIdRole, id);
        }
    }
    ContactsLB->setUpdatesEnabled(true);
    UpdateButtons();
    UpdateTabCaption();
}

bool TGroupMembFrame::hostIsModal() const
{
    // Window-modal and application-modal hosts both count.
    return window() && window()->windowModality() != Qt::NonModal;
}

bool TGroupMembFrame::canOpenEditor() const
{
    // A modal host opens the member's editor modally on its own database; otherwise the main
    // window opens it, which it does for items of its own database only.
    if (FDB && hostIsModal())
        return true;
    const TMainWindowServices &services = MainWindowServices();
    // A null FDB also gets past the modal case above, so it is tested again; the services are
    // tested before Database is called.
    return FDB && services.EditItem && services.Database && services.Database() == FDB;
}

void TGroupMembFrame::UpdateButtons()
{
    const bool loaded = FGroup && FView;
    // A frame without group or view is treated as read-only, which turns all the buttons off.
    const TGroupMembButtons states =
        GroupMembButtonStates(FReadOnly || !loaded, int(ContactsLB->selectedItems().size()), canOpenEditor());
    SelectBtn->setEnabled(states.Select);
    AddBtn->setEnabled(states.Add);
    EditBtn->setEnabled(states.Edit);
    RemoveBtn->setEnabled(states.Remove);
}

void TGroupMembFrame::UpdateTabCaption()
{
    // Counts the contacts in the view, not the ids in the group: with seven ids of which the view
    // loaded five, the caption ends in "(5)".
    m_tabCaption = GroupMembTabCaption(LangText(611), FView ? FView->Contacts().Count() : 0);
    if (OnTabCaption)
        OnTabCaption(m_tabCaption);
}

// If no entry has that id, the selection ends up empty and the current entry stays as it was.
void TGroupMembFrame::SelectMember(qint64 idContact)
{
    const QSignalBlocker quiet(ContactsLB);
    for (int row = 0; row < ContactsLB->count(); ++row) {
        QListWidgetItem *item = ContactsLB->item(row);
        const bool chosen = EntryContact(row) == idContact;
        item->setSelected(chosen);
        if (chosen) {
            // NoUpdate moves the current entry without touching the selection, which the loop sets
            // itself. EditBtnClick works on the current entry, so both have to point at the same
            // contact.
            ContactsLB->setCurrentItem(item, QItemSelectionModel::NoUpdate);
            ContactsLB->scrollToItem(item);
        }
    }
    UpdateButtons();
}

qint64 TGroupMembFrame::EntryContact(int Row) const
{
    const QListWidgetItem *item = ContactsLB->item(Row);
    return item ? item->data(groupMembIdRole).toLongLong() : 0;
}

QStringList TGroupMembFrame::EntryTexts() const
{
    QStringList texts;
    for (int row = 0; row < ContactsLB->count(); ++row)
        texts << ContactsLB->item(row)->text();
    return texts;
}

QList<qint64> TGroupMembFrame::SelectedContacts() const
{
    // Walking the rows gives list order, which selectedItems does not promise.
    QList<qint64> ids;
    for (int row = 0; row < ContactsLB->count(); ++row)
        if (ContactsLB->item(row)->isSelected())
            ids << EntryContact(row);
    return ids;
}

// The commands call this after RefreshList, so the host finds the list and the caption already up
// to date.
void TGroupMembFrame::changed()
{
    if (OnChange)
        OnChange();
}

// Needs a group, which the caller has checked, and Ids without duplicates: present is not extended
// while adding, so a repeated new id would reach AddContact twice. From 5,7,9 to 7,12,9 it deletes
// 5, adds 12 and leaves 7 and 9 alone.
void TGroupMembFrame::setMembers(const QStringList &Ids)
{
    // The group's own add and remove mark it changed; the members it keeps stay untouched.
    const QStringList before = FGroup->Contacts();
    const QSet<QString> wanted(Ids.begin(), Ids.end());
    const QSet<QString> present(before.begin(), before.end());
    for (const QString &id : before)
        if (!wanted.contains(id))
            FGroup->DeleteContact(id);
    for (const QString &id : Ids)
        if (!present.contains(id))
            FGroup->AddContact(id);
}

void TGroupMembFrame::SelectBtnClick()
{
    if (!FGroup || !FView || !FDB || FReadOnly)
        return;
    // This snapshot of what the view holds is kept apart from ids, which the picker overwrites;
    // the merge needs both to tell a member the user left out from one that was not shown.
    const QString shown = FView->DataList().GetID();
    QString ids = shown;
    // The dialog runs its own event loop, in which frame and window can be destroyed; these
    // pointers then turn null and no member is touched.
    const QPointer<TGroupMembFrame> self(this);
    const QPointer<QWidget> host(window());
    const bool ok = ContactPicker ? ContactPicker(window(), *FDB, LangText(640), ids)
                                  : PickContacts(window(), *FDB, LangText(640), ids, false, false);
    if (host) {
        host->raise();
        host->activateWindow();
    }
    // The picker is modal: the host may have closed the frame meanwhile.
    if (!self || !ok || !FGroup)
        return;
    // The group's list is read only now, after the dialog, so the merge starts from its present
    // state.
    setMembers(GroupMembersAfterPick(FGroup->Contacts(), groupMembIdTexts(shown), groupMembIdTexts(ids)));
    RefreshList();
    changed();
}

void TGroupMembFrame::AddBtnClick()
{
    if (!FGroup || !FView || !FDB || FReadOnly)
        return;
    qint64 id = 0;
    {
        // Only for a fresh id: the editor makes the contact under it when the user confirms.
        TContactList fresh(FDB, false, false, false);
        id = fresh.AddNew()->idItem();
    }
    const QPointer<TGroupMembFrame> self(this);
    const QPointer<QWidget> host(window());
    const bool ok =
        NewContactEditor ? NewContactEditor(*FDB, id) : ShowContactEditorModal(*FDB, id, false, false, false);
    if (host) {
        host->raise();
        host->activateWindow();
    }
    if (!self || !ok || !FGroup)
        return;
    // The order matters: the refill reads the group, so the id must be in it first, and
    // SelectMember can only find the entry once the list is refilled.
    FGroup->AddContact(QString::number(id));
    RefreshList();
    SelectMember(id);
    changed();
}

// Works on the current entry, so with several selected it opens one editor.
void TGroupMembFrame::EditBtnClick()
{
    QListWidgetItem *item = ContactsLB->currentItem();
    if (!item || !canOpenEditor())
        return;
    const qint64 id = item->data(groupMembIdRole).toLongLong();
    // A window of its own would wait behind the modal host until that closes.
    if (hostIsModal()) {
        // The contact's name may have changed, so the list is read and sorted again and the entry
        // selected at its new place. The member list itself is the same, so changed is not called.
        if (ShowContactEditorModal(*FDB, id, false, false, false)) {
            RefreshList();
            SelectMember(id);
        }
        return;
    }
    MainWindowServices().EditItem(id, itContact, false, QString(), nullptr);
}

void TGroupMembFrame::RemoveBtnClick()
{
    if (!FGroup || FReadOnly)
        return;
    // The ids are copied out first, because the refill deletes the list items they come from.
    const QList<qint64> chosen = SelectedContacts();
    if (chosen.isEmpty())
        return;
    // Only the chosen ones go: members the list cannot show (in the trash, private) stay.
    for (const qint64 id : chosen)
        FGroup->DeleteContact(QString::number(id));
    RefreshList();
    changed();
}

// ---- hints

void TGroupMembFrame::hideHint(QPoint Global)
{
    // Forgetting the contact makes the next move over an entry read its text afresh, even if it is
    // the same entry.
    m_hintContact = 0;
    ShowOrHidePopupHint(PopupHintHook, Global, QString());
}

void TGroupMembFrame::ContactsLBMouseMove(QPoint Pos)
{
    if (Settings::Options.DisableTooltips)
        return;
    // The hint goes a little right of and below the pointer.
    const QPoint global = ContactsLB->viewport()->mapToGlobal(Pos) + QPoint(8, 16);
    const QListWidgetItem *item = ContactsLB->itemAt(Pos);
    if (!item || !FDB) {
        hideHint(global);
        return;
    }
    const qint64 id = item->data(groupMembIdRole).toLongLong();
    // Moves within one entry reuse the text; it is read from the database only when the pointer
    // reaches another entry.
    if (id != m_hintContact) {
        m_hintContact = id;
        m_hintText = ItemFullTextByID(*FDB, id, -1, 0, false);
    }
    ShowOrHidePopupHint(PopupHintHook, global, m_hintText);
}

bool TGroupMembFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ContactsLB->viewport()) {
        if (Event->type() == QEvent::MouseMove)
            ContactsLBMouseMove(static_cast<QMouseEvent *>(Event)->position().toPoint());
        else if (Event->type() == QEvent::Leave && !Settings::Options.DisableTooltips)
            hideHint(QPoint());
    }
    // The events are only observed here and passed on, so the list still handles its own mouse
    // moves.
    return QWidget::eventFilter(Watched, Event);
}
