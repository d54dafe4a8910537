// The contact list's cells: its painter and the rows' heights, the look taken from the module's
// grid-line settings, the texts of the two-line entries, the clicks that open links and switch
// values, the hover hints and cursors, the column moves that drop the remembered widths, and the
// text over an empty search.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_list_delegate.h"
#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_list_rules.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/colors.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/viewport_overlay.h"
#include "db/database.h"
#include "items/core/item_readers.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/item_texts.h"
#include "items/views/contact_views.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/popup_hints.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

using namespace Contacts;

namespace {

// The first part of this text is what a ticked check box holds.
constexpr int cellsTxtCheckBox = 27;

// Gives null when the tree has some other delegate. Its callers in this namespace's file use the
// result unchecked, which holds because setupListCells puts a TContactListDelegate in place before
// the list is painted or clicked.
TContactListDelegate *cellsDelegate(const TListTreeView *Tree)
{
    return qobject_cast<TContactListDelegate *>(Tree->itemDelegate());
}

} // namespace

// Meant to run once: a second run would add another pair of event filters, another overlay and a
// second set of connections. The list needs its model by then, since the selection model is
// connected to here and a later setModel would bring a new one that nobody listens to.
void TContactsForm::setupListCells()
{
    // setItemDelegate does not delete the delegate it replaces, so the old one is remembered here
    // and released afterwards, through the event loop.
    QAbstractItemDelegate *plain = ContactsVT->itemDelegate();
    auto *delegate = new TContactListDelegate(this, ContactsVT);
    ContactsVT->setItemDelegate(delegate);
    if (plain && plain != delegate)
        plain->deleteLater();
    // The lambdas below hold a raw this. The weak copy tells them whether the form still keeps its
    // token; once it is gone, late events of the list pass by without touching the form.
    const std::weak_ptr<int> alive = FCellsAlive;
    ContactsVT->viewport()->installEventFilter(
        new TEventFilterFunction(ContactsVT, [this, alive](QObject *, QEvent *Event) {
            // The result of listViewportEvent becomes the filter's: true swallows the event, false
            // lets the tree handle it too.
            return !alive.expired() && listViewportEvent(Event);
        }));
    // The tall row belongs to the focused list only: it comes and goes with the focus.
    ContactsVT->installEventFilter(
        new TEventFilterFunction(ContactsVT, [this, delegate, alive](QObject *, QEvent *Event) {
            // Row heights depend on the focus only while photos are shown, so without that column
            // the heights are not measured again.
            if ((Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut) && !alive.expired() &&
                PhotoColumnShown())
                delegate->RowHeightsChanged();
            return false;
        }));
    // Moving the current row moves the tall row with it. Without the focus there is no tall row,
    // and the focus event measures the heights when it comes back.
    connect(ContactsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, delegate, alive] {
                if (!alive.expired() && PhotoColumnShown() && ContactsVT->hasFocus())
                    delegate->RowHeightsChanged();
            });
    // A column dragged elsewhere keeps the widths it has now.
    connect(ContactsVT->header(), &QHeaderView::sectionMoved, this, [this] {
        // Sections also move while the form sets up its columns; the Loading check keeps such
        // moves from dropping the remembered widths.
        if (!Loading() && FContactView->PersistentWidths())
            FContactView->PersistentWidths()->clear();
    });
    // The overlay is a child of the viewport and not of the form, so its paint function checks a
    // guarded pointer instead of trusting this.
    QPointer<TContactsForm> self(this);
    auto *overlay = new TViewportOverlay(ContactsVT->viewport(), [self](QWidget *Layer) {
        if (self)
            self->ContactsVTAfterPaint(Layer);
    });
    overlay->setObjectName(QStringLiteral("ContactsAfterPaint"));
    // Has to be set before applyListLook is called at the end, which updates this layer without a
    // null check.
    FAfterPaintLayer = overlay;
    // Scrolling moves the viewport's children with its pixels: the layer goes back over it.
    for (QScrollBar *bar : {ContactsVT->verticalScrollBar(), ContactsVT->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, overlay,
                [overlay, viewport = ContactsVT->viewport()] { overlay->setGeometry(viewport->rect()); });
    // The cached texts go first, because applyListLook asks for a repaint and the cells painted
    // then should read the names and readers afresh.
    connect(this, &TContactsForm::contactsRefreshed, this, [this] {
        FCellUserTexts.clear();
        applyListLook();
    });
    connect(this, &TContactsForm::dataMerged, this, [this] { FCellUserTexts.clear(); });
    applyListLook();
}

// Can be called at each refresh: the flags are simply set again, and the costly new layout is made
// only when the row mode really changes. Vertical lines stay off in the two-line look whatever the
// settings say, as it has no columns to part.
void TContactsForm::applyListLook()
{
    const bool twoLine = TwoLineList();
    ContactsVT->HorizontalGridLines = Settings::Options.ShowGridLines[ContactsModule];
    ContactsVT->VerticalGridLines = !twoLine && Settings::Options.ShowVertGridLines[ContactsModule];
    // The two-line entries draw their own frame, inside the entry's margins.
    ContactsVT->NoFocusRect = twoLine;
    // Rows measure one by one only while one of them may be taller.
    const bool uniform = !PhotoColumnShown();
    // PhotoColumnShown turns the uniform mode off and on. With equal modes the layout is left
    // alone, so an ordinary refresh costs a repaint and no measuring.
    if (ContactsVT->uniformRowHeights() != uniform) {
        // Laid out in the new mode, so that the uniform height is measured again.
        ContactsVT->setUniformRowHeights(uniform);
        ContactsVT->doItemsLayout();
    }
    // The overlay is a widget of its own, so it is asked to repaint separately from the viewport
    // below it.
    ContactsVT->viewport()->update();
    FAfterPaintLayer->update();
}

// Turns raw mouse events into clicks, edits and hints. A click is a left press and release on the
// same cell: pressing in column 1 and releasing in column 2 does nothing. All cases but the tool
// tip return false, so the tree still selects, drags and scrolls as usual.
bool TContactsForm::listViewportEvent(QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        const QModelIndex cell = ContactsVT->indexAt(mouse->position().toPoint());
        const bool left = mouse->button() == Qt::LeftButton && cell.isValid();
        // Any other button, or a press beside the rows, stores -1. That also cancels a left press
        // still waiting for its release.
        FPressRow = left ? cell.row() : -1;
        FPressColumn = left ? cell.column() : -1;
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // The second press of a double click is no click of its own.
        FPressRow = -1;
        auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A double click beside the rows adds a contact, one on a contact opens it, and one on
        // another kind of row is left to the tree.
        const TTreeNode *node = ContactsModel->nodeOf(ContactsVT->indexAt(mouse->position().toPoint()));
        if (!node)
            AddMIClick();
        else if (node->kind == rkItem)
            EditMIClick();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        const QPoint at = mouse->position().toPoint();
        const QModelIndex cell = ContactsVT->indexAt(at);
        const bool click = mouse->button() == Qt::LeftButton && FPressRow >= 0 && cell.row() == FPressRow &&
                           cell.column() == FPressColumn;
        // Cleared before the click is handled: following a link may ask a question that runs the
        // event loop, and events arriving meanwhile must not find the old press.
        FPressRow = -1;
        if (click)
            ContactsVTClick(at);
        return false;
    }
    case QEvent::MouseMove:
        ContactsVTMouseMove(static_cast<QMouseEvent *>(Event)->position().toPoint());
        return false;
    case QEvent::Leave:
        // An empty text takes the hint down when the pointer leaves the list.
        listHint(QCursor::pos(), QString());
        return false;
    case QEvent::ToolTip:
        // The list's hints are its own (ContactsVTMouseMove).
        return true;
    default:
        return false;
    }
}

// The sort field takes part in how the name is put together, so the same contact may read
// differently after the list is sorted by another field.
QString TContactsForm::GetContactName(TContact *Contact) const
{
    return Contact ? ContactDisplayName(*Contact, FContactView->SortField()) : QString();
}

// Trimmed, so that a name of nothing but spaces counts as empty for the link search and the layout
// of the two lines. Rows that are no contacts give an empty text.
QString TContactsForm::GetNodeName(const TTreeNode *Node) const
{
    TContact *contact = Node && Node->kind == rkItem ? RowContact(Node) : nullptr;
    return GetContactName(contact).trimmed();
}

// An empty result has a meaning of its own: GetNodeNameRect then lays the entry out without a
// second line.
QString TContactsForm::GetNodeInfo(const TTreeNode *Node) const
{
    TContact *contact = Node && Node->kind == rkItem ? RowContact(Node) : nullptr;
    if (!contact)
        return QString();
    return ContactInfoLine(*contact, FContactView->SortField(), GetNodeName(Node),
                           [&](qint32 Field) { return FContactView->GetFieldText(contact, Field, false); });
}

// With Absolute the rectangle lies in viewport coordinates, else it starts at the row's own top:
// for a row at y = 120 the layout begins at 120 or at 0. The entry spans the viewport's whole
// width, not that of a column. GetNodeInfoRect does the same for the second line.
QRect TContactsForm::GetNodeNameRect(const TTreeNode *Node, bool Absolute) const
{
    const QRect cell = ContactsVT->visualRect(ContactsModel->indexOf(Node));
    QRect row(0, Absolute ? cell.top() : 0, ContactsVT->viewport()->width(), cell.height());
    return TwoLineEntryLayout(row, row.width(), true, !GetNodeInfo(Node).isEmpty(), ListRowHeight).Name;
}

QRect TContactsForm::GetNodeInfoRect(const TTreeNode *Node, bool Absolute) const
{
    const QRect cell = ContactsVT->visualRect(ContactsModel->indexOf(Node));
    QRect row(0, Absolute ? cell.top() : 0, ContactsVT->viewport()->width(), cell.height());
    return TwoLineEntryLayout(row, row.width(), !GetNodeName(Node).isEmpty(), true, ListRowHeight).Info;
}

// Columns without a field (0) and fields whose definition is not found give NoColumnFieldType, so
// callers can compare the result without a null check.
int TContactsForm::ColumnFieldType(int Column) const
{
    const qint32 field = ColumnField(Column);
    const TContactField *definition = field != 0 ? ContactList().Fields().FindField(field) : nullptr;
    return definition ? int(definition->FieldType()) : NoColumnFieldType;
}

// No column fields means the two-line look; there is no separate flag to keep in step.
bool TContactsForm::TwoLineList() const
{
    return FColumnFields.empty();
}

// A photo column that is present but hidden does not count, since hidden photos need neither tall
// rows nor painting.
bool TContactsForm::PhotoColumnShown() const
{
    const int column = ColumnOfField(ContactField::Photo);
    return column >= 0 && !ContactsVT->isColumnHidden(column);
}

// The text a cell shows, which also depends on the cell's width. Clicks and hints call it with the
// same width, so they work with the text the user sees.
QString TContactsForm::ListCellText(TContact &Contact, qint32 Field, int CellWidth)
{
    const bool shared = ItemStatusValues().MultiUserMode();
    // User names and readers are kept by field and contact, so field 12 of contact 345 has the key
    // "12:345". Presence decides, not content: an empty answer is kept too and not read again
    // until a refresh or a merge clears the cache.
    const auto cached = [&](const std::function<QString()> &Read) {
        const QString key = QString::number(Field) + u':' + QString::number(Contact.idItem());
        const auto found = FCellUserTexts.constFind(key);
        return found != FCellUserTexts.constEnd() ? *found : *FCellUserTexts.insert(key, Read());
    };
    switch (Field) {
    case ContactField::Access:
        // Checked before the cache is asked, so a cell too narrow for the readers costs no read.
        if (!shared || !AccessCellShowsReaders(CellWidth))
            return QString();
        return cached([&] { return ItemReadersText(&Contact); });
    case ContactField::Created:
    case ContactField::LastChanged: {
        const QString date = FContactView->GetFieldText(&Contact, Field, false);
        // Without several users, a database or a date there is no user name to add, and the plain
        // date is enough.
        if (!shared || !FDB || date.isEmpty())
            return date;
        const QString user = cached([&] {
            return Field == ContactField::Created ? ItemCreatorUserName(*FDB, Contact.idItem())
                                                  : ItemEditorUserName(*FDB, Contact.idItem());
        });
        return UserDateCellText(date, user, ContactsVT->fontMetrics().horizontalAdvance(date), CellWidth);
    }
    case ContactNotesFieldID:
        // The pair goes before the single character: "a\r\nb" becomes "a b", while the other order
        // would leave the carriage return behind.
        return FContactView->GetFieldText(&Contact, Field, false)
            .replace(QLatin1String("\r\n"), QLatin1String(" "))
            .replace(u'\n', u' ');
    default:
        return FContactView->GetFieldText(&Contact, Field, false);
    }
}

bool TContactsForm::HighlightsField(qint32 Field) const
{
    return ColumnHighlightsSearch(Field, Settings::Contacts.FindField,
                                  FindMenuFields(QList<qint32>(FColumnFields.begin(), FColumnFields.end())));
}

// Finds the link under the pointer by laying the cell's tagged text out again. Font, text
// rectangle and flags must be those used for painting, or the places of the links would not match
// the screen. Only text and internet fields of contacts are searched.
QString TContactsForm::cellLinkAt(const TTreeNode *Node, int Column, QPoint Pos)
{
    TContact *contact = Node && Node->kind == rkItem ? RowContact(Node) : nullptr;
    const int type = ColumnFieldType(Column);
    if (!contact || (type != ftText && type != ftInternet))
        return QString();
    const qint32 field = ColumnField(Column);
    const QModelIndex cell = ContactsModel->indexOf(Node, Column);
    const QRect rect = ContactsVT->visualRect(cell);
    QString html = contact->GetFieldByIDHTML(field);
    // The same replacement as in ListCellText, so that notes are laid out here as the single line
    // the cell shows.
    if (field == ContactNotesFieldID)
        html.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
    QString found;
    if (!html.isEmpty()) {
        // FindTagTextLink needs a painter to measure with. One pixel will do, as nothing drawn on
        // it is ever shown.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter canvas(&scratch);
        canvas.setFont(ContactsVT->font());
        found = FindTagTextLink(canvas, html, cellsDelegate(ContactsVT)->CellTextRect(cell, rect),
                                TContactListDelegate::CellTagTextFlags, Pos.x(), Pos.y());
    }
    // The cell's plain text goes along with the link found, which may be empty, so CellLinkURL can
    // work from either.
    return CellLinkURL(found, ListCellText(*contact, field, rect.width()));
}

// The counterpart of cellLinkAt for the two-line look. Pos is a viewport position, so the name's
// rectangle is taken in absolute form, and the font is the name's own rather than the list's.
QString TContactsForm::nameLinkAt(const TTreeNode *Node, QPoint Pos)
{
    const QString name = GetNodeName(Node);
    if (name.isEmpty())
        return QString();
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&scratch);
    canvas.setFont(TContactListDelegate::NameFont(ContactsVT->font()));
    return FindTagTextLink(canvas, name, GetNodeNameRect(Node, true), TContactListDelegate::EntryFlags,
                           Pos.x(), Pos.y());
}

// Runs for a finished click from listViewportEvent. Links go to openContactLink, which does its
// own storing; the switches change the contact here and share the storing and repainting at the
// end.
void TContactsForm::ContactsVTClick(QPoint Pos)
{
    if (Loading() || ContactsVT->IsEditing())
        return;
    const QModelIndex cell = ContactsVT->indexAt(Pos);
    const TTreeNode *node = ContactsModel->nodeOf(cell);
    TContact *contact = node && node->kind == rkItem ? RowContact(node) : nullptr;
    if (!contact)
        return;
    if (TwoLineList()) {
        // Only the name line's links take clicks here.
        const QString link = nameLinkAt(node, Pos);
        const QRect name = GetNodeNameRect(node, true);
        // Field 0 says the link came from the name line and belongs to no single field.
        if (!link.isEmpty() && InsideLinkArea(Pos.x(), name.left() + name.width()))
            openContactLink(*contact, 0, link);
        return;
    }
    const qint32 field = ColumnField(cell.column());
    const int type = ColumnFieldType(cell.column());
    const QRect rect = ContactsVT->visualRect(cell);
    const QString link = cellLinkAt(node, cell.column(), Pos);
    // left + width is the first pixel past the cell, 150 for a cell at 100 that is 50 wide;
    // QRect::right() would give 149. The read-only state is passed in so that the rule can refuse
    // the switches.
    const TCellClick action =
        CellClickAction(field, type, link, Pos.x(), rect.left() + rect.width(), contact->ReadOnly());
    switch (action) {
    case TCellClick::Nothing:
        return;
    case TCellClick::OpenLink:
        openContactLink(*contact, field, link);
        // Returns at once, because the question asked there may have outlived the contact or even
        // the form.
        return;
    case TCellClick::ToggleAccess:
        contact->SetStatus(ToggledAccess(contact->Status()));
        break;
    case TCellClick::ToggleCheckBox:
        contact->SetFieldByID(
            field, ToggledCheckBox(contact->GetFieldByID(field), LangTextPart(cellsTxtCheckBox, 0)));
        break;
    case TCellClick::ToggleYesNo: {
        // A field without a definition is switched with an empty list of values.
        const TContactField *definition = ContactList().Fields().FindField(field);
        contact->SetFieldByID(field, ToggledYesNo(contact->GetFieldByID(field),
                                                  definition ? definition->Values() : QStringList()));
        break;
    }
    }
    contact->Store(false);
    ContactsVT->viewport()->update();
    // The card shows the value just switched.
    if (action != TCellClick::ToggleAccess)
        UpdatePreview(true);
}

// Opens the link, or removes it from the contact when OpenLinkTargetOrRemove returns true. Field
// names the one field to clear; 0 stands for all enabled ones.
void TContactsForm::openContactLink(TContact &Contact, qint32 Field, const QString &Link)
{
    // The number and the list are noted before the question, as the Contact reference may no
    // longer be valid after it.
    const qint64 id = Contact.idItem();
    const bool collected = Contact.List() == FCollectedContacts.get();
    const QPointer<TContactsForm> self(this);
    if (OpenLinkTargetOrRemove(Link)) {
        // The question ran the event loop: the contact is looked up again.
        if (!self)
            return;
        auto *contact =
            static_cast<TContact *>((collected ? *FCollectedContacts : ContactList()).FindItem(id));
        if (!contact)
            return;
        bool changed = false;
        // Html is a copy that StripLinkFromTagText may change. A field is written back only when
        // the link was found in it.
        const auto strip = [&](QString Html, const std::function<void(const QString &)> &Store) {
            if (StripLinkFromTagText(Link, Html)) {
                Store(Html);
                changed = true;
            }
        };
        if (Field != 0) {
            strip(contact->GetFieldByIDHTML(Field),
                  [&](const QString &Html) { contact->SetFieldByIDHTML(Field, Html); });
        } else {
            // The name is built from several fields, so each enabled one is searched. Here i is a
            // position among the enabled fields, not a field number.
            for (int i = 0; i < contact->Fields().EnabledCount(); ++i)
                strip(contact->GetFieldHTML(i), [&](const QString &Html) { contact->SetFieldHTML(i, Html); });
        }
        if (changed)
            contact->Store(false);
        // Done even if no text changed, so the list shows the contact as it is after the question.
        RefreshContacts(QString::number(id));
    }
}

void TContactsForm::ContactsVTMouseMove(QPoint Pos)
{
    const QModelIndex cell = ContactsVT->indexAt(Pos);
    const TTreeNode *node = ContactsModel->nodeOf(cell);
    TContact *contact = node && node->kind == rkItem ? RowContact(node) : nullptr;
    // Eight pixels right of the pointer and sixteen below it, so the hint does not lie under the
    // pointer.
    const QPoint hintAt = ContactsVT->viewport()->mapToGlobal(Pos) + QPoint(8, 16);
    if (!contact) {
        ContactsVT->viewport()->unsetCursor();
        listHint(hintAt, QString());
        return;
    }
    QString link;
    QString fallback;
    bool hand = false;
    if (TwoLineList()) {
        link = nameLinkAt(node, Pos);
        const QRect name = GetNodeNameRect(node, true);
        hand = !link.isEmpty() && InsideLinkArea(Pos.x(), name.left() + name.width());
        fallback = contact->FullText();
    } else {
        const QRect rect = ContactsVT->visualRect(cell);
        link = cellLinkAt(node, cell.column(), Pos);
        fallback = ListCellText(*contact, ColumnField(cell.column()), rect.width());
        const QString value = fallback.trimmed();
        // Plain text that looks like an address gets the hand too, even when no link was found in
        // the tags, but only over the part that InsideLinkArea accepts.
        hand = (LooksLikeEmail(value) || LooksLikeURL(value) || !link.isEmpty()) &&
               InsideLinkArea(Pos.x(), rect.left() + rect.width());
    }
    if (hand)
        ContactsVT->viewport()->setCursor(Qt::PointingHandCursor);
    else
        ContactsVT->viewport()->setCursor(GetCellCursor(ContactsVT, cell));
    // Comes after the cursor is set, so switching hints off leaves the hand in place. The empty
    // text removes a hint still showing.
    if (Settings::Options.DisableTooltips) {
        listHint(hintAt, QString());
        return;
    }
    const QString database = FDB ? FDB->DatabaseName() : QString();
    // The item's full text is handed over as a function, so the database is read only if LinkHint
    // calls it.
    listHint(hintAt, LinkHint(
                         link, database, [&] { return ItemFullTextByURL(*FDB, link); }, fallback));
}

void TContactsForm::listHint(QPoint Global, const QString &Text)
{
    ShowOrHidePopupHint(PopupHintHook, Global, Text);
}

// Paints what lies above the finished rows: the photos, then the text for a search that found
// nothing.
void TContactsForm::ContactsVTAfterPaint(QWidget *Layer)
{
    QPainter painter(Layer);
    const int photoColumn = ColumnOfField(ContactField::Photo);
    // Walks down from the top visible row and stops at the first one below the layer, so the cost
    // follows the visible rows and not the list's length. An empty list gives an invalid index and
    // no round at all.
    if (PhotoColumnShown())
        for (QModelIndex row = ContactsVT->indexAt(QPoint(0, 0)); row.isValid();
             row = ContactsVT->indexBelow(row)) {
            const QModelIndex cell = row.siblingAtColumn(photoColumn);
            if (ContactsVT->visualRect(cell).top() >= Layer->height())
                break;
            cellsDelegate(ContactsVT)->PaintPhoto(painter, cell);
        }
    // While a refresh runs the list may be empty only for now.
    if (Loading() || !EmptySearchTextShown(FindCB->text(), ContactCount()))
        return;
    painter.setFont(ContactsVT->font());
    painter.setPen(ToQColor(ColorToRGB(clGrayText)));
    painter.setBrush(Qt::NoBrush);
    // Both corners belong to the rectangle, hence the -1: unscaled and 400 pixels wide, it runs
    // from 10 to 389 and leaves ten pixels free on either side.
    const QRect area(QPoint(ScaleToDPI(10), ScaleToDPI(20)),
                     QPoint(Layer->width() - ScaleToDPI(10) - 1, Layer->height() - 1));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     EmptySearchText(FindCB->text()));
}
