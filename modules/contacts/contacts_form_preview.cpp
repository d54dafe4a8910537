// The preview beside or below the lists: the header with the avatar and the name (with the
// new-style card), the page buttons, the card page with the item's values, its attachments and
// its references; and the avatars drawn as round pictures or initials.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contacts_layout_rules.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/item_editor_window.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tab_text_button.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/contact_fields.h"
#include "items/views/contact_views.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/search_edit.h"

#include <QScopeGuard>

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>

#include <cmath>

namespace {

enum : int {
    pvTxtNothingShown = 206,
    pvTxtKinds = 1026, // Contact|Contact group|...
    pvTxtAttachments = 2300,
    pvTxtReferences = 243,
};

} // namespace

void TContactsForm::createPreview()
{
    PreviewPnl = new QWidget(Splitter1);
    PreviewPnl->setObjectName(QStringLiteral("PreviewPnl"));
    PreviewPnl->setMinimumSize(ScaleToDPI(60), ScaleToDPI(60));
    Splitter1->addWidget(PreviewPnl);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    auto *pane = new QVBoxLayout(PreviewPnl);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);

    ContNewPnl = new QWidget(PreviewPnl);
    ContNewPnl->setObjectName(QStringLiteral("ContNewPnl"));
    auto *header = new QHBoxLayout(ContNewPnl);
    header->setContentsMargins(ScaleToDPI(11), ScaleToDPI(11), ScaleToDPI(11), ScaleToDPI(12));
    header->setSpacing(ScaleToDPI(10));
    ContAvaPB = newAvatarBox(ContNewPnl, "ContAvaPB");
    header->addWidget(ContAvaPB);
    ContNewNameLbl = new QLabel(ContNewPnl);
    ContNewNameLbl->setObjectName(QStringLiteral("ContNewNameLbl"));
    QFont big = ContNewNameLbl->font();
    big.setPixelSize(ScaleToDPI(22));
    ContNewNameLbl->setFont(big);
    ContNewNameLbl->setTextFormat(Qt::PlainText);
    header->addWidget(ContNewNameLbl, 1);
    TagsPnl = new QWidget(ContNewPnl);
    TagsPnl->setObjectName(QStringLiteral("TagsPnl"));
    TagsPnl->setFixedSize(0, ScaleToDPI(26));
    header->addWidget(TagsPnl, 0, Qt::AlignBottom);
    pane->addWidget(ContNewPnl);

    ContTabBtnsPnl = new QWidget(PreviewPnl);
    ContTabBtnsPnl->setObjectName(QStringLiteral("ContTabBtnsPnl"));
    auto *tabs = new QHBoxLayout(ContTabBtnsPnl);
    tabs->setContentsMargins(ScaleToDPI(2), 0, 0, 0);
    tabs->setSpacing(0);
    auto makeTab = [this, tabs](const char *Name) {
        TTabTextButton *button = AddPreviewPageButton(ContTabBtnsPnl, tabs, Name);
        connect(button, &QToolButton::clicked, this, [this, button] { previewTabClick(button); });
        return button;
    };
    MainTabBtn = makeTab("MainTabBtn");
    AttachmTabBtn = makeTab("AttachmTabBtn");
    ReferencesTabBtn = makeTab("ReferencesTabBtn");
    tabs->addStretch(1);
    pane->addWidget(ContTabBtnsPnl);

    PreviewEmptyLbl = new QLabel(PreviewPnl);
    PreviewEmptyLbl->setObjectName(QStringLiteral("PreviewEmptyLbl"));
    PreviewEmptyLbl->setAlignment(Qt::AlignCenter);
    pane->addWidget(PreviewEmptyLbl, 1);

    ContactEditPC = new QStackedWidget(PreviewPnl);
    ContactEditPC->setObjectName(QStringLiteral("ContactEditPC"));
    pane->addWidget(ContactEditPC, 1);
    const auto page = [this](const char *Name) { return AddStackPage(ContactEditPC, Name); };
    AllTS = page("AllTS");
    createNewCard();
    AttachmTS = page("AttachmTS");
    ReferencesTS = page("ReferencesTS");

    createCard();
    createPhoto();
    AttachmFrame2 = new TAttachmFrame2(AllTS);
    AttachmFrame2->setObjectName(QStringLiteral("AttachmFrame2"));
    AllTS->layout()->addWidget(AttachmFrame2);

    AttachmFrame1 = new TAttachmFilesFrame(AttachmTS);
    AttachmFrame1->setObjectName(QStringLiteral("AttachmFrame1"));
    AttachmTS->layout()->addWidget(AttachmFrame1);
}

void TContactsForm::releasePreviewItem()
{
    // The card's rows point at the item and at its list's field definitions, the references list
    // at the item.
    AllSG->ClearRows();
    AllSG->SetItem(FDB, nullptr, true);
    delete LinksFrame1;
    LinksFrame1 = nullptr;
    FPreviewID = -1;
}

void TContactsForm::UpdatePreview(bool Force)
{
    // The quick-add row is no item: the pane keeps what it shows.
    if (ContactsAddNewVT && (ContactsAddNewVT->hasFocus() || ContactsAddNewVT->IsEditing()))
        return;
    ShowContactTimer->stop();
    TQRVLItem *item = CurrentItem();
    auto *contact = dynamic_cast<TContact *>(item);
    const bool group = item && item->ItemType() == itContGroup;
    const qint64 id = item ? item->idItem() : 0;
    ContPhotoPan->setVisible(!Settings::Contacts.NoPicture && contact && !group);
    const bool newStyle = Settings::Contacts.VerticalSplit2 == 3;
    const bool shown = item != nullptr;
    ContTabBtnsPnl->setVisible(shown);
    updatePreviewPages();
    ContNewPnl->setVisible(shown && newStyle && !group);
    PreviewEmptyLbl->setVisible(!shown);
    // Beside the lists the pane keeps a line over it where no card page shows, and always with
    // the classic card.
    const int split = Settings::Contacts.VerticalSplit2;
    PreviewPnl->layout()->setContentsMargins(
        0, split % 2 != 0 && (ContactEditPC->isHidden() || split == 1) ? 1 : 0, 0, 0);
    // A search that finds nothing leaves a blank pane.
    PreviewEmptyLbl->setText(FindCB->text().isEmpty() ? LangText(pvTxtNothingShown) : QString());
    if (id == FPreviewID && !Force)
        return;
    // The user is typing in the card of this very item: refilled now, the card would drop the
    // open editor and its text. The item's stores already show in the card.
    if (id == FPreviewID && id != 0 && CardHasFocus() &&
        (item == AllSG->Item() || ContactEditPC->currentWidget() == AllNewTS))
        return;
    FPreviewID = id;
    FUpdatingPreview = true;
    const auto filled = qScopeGuard([this] { FUpdatingPreview = false; });
    // The name line names the shown item also while the header is hidden: it is the pane's name
    // for screen readers.
    ContNewNameLbl->setText(item ? item->Subject() : QString());
    FCardName = contact && !group ? GetContactName(contact) : item ? item->SubjectHTML() : QString();
    if (!ContNewPnl->isHidden())
        UpdateCardHeader(contact);
    // Exactly one of the card pages is used: the new-style card for contacts in split mode 3.
    const bool useNew = newStyle && shown && !group;
    QWidget *card = useNew ? AllNewTS : AllTS;
    const bool fileList = SelectAttachmentsView(PreviewPnl, ContactsModule, false) != AttachmFrame2;
    if (AttachmFrame2->parentWidget() != card)
        card->layout()->addWidget(AttachmFrame2);
    AttachmFrame2->setVisible(!fileList);
    FAttachmentsPage = fileList;
    ContactEditPC->setCurrentWidget(card);
    const bool readOnly = !item || item->ReadOnly();
    AttachmFrame1->Load(FDB, id, readOnly, !item);
    AttachmFrame2->Load(FDB, id, readOnly, !item);
    if (useNew) {
        AllSG->ClearRows();
        AllSG->SetItem(FDB, nullptr, true);
    } else {
        PageShow();
    }
    if (!ContPhotoPan->isHidden()) {
        if (contact->HasPicture()) {
            ContAva2PB->update();
            PhotoSaveMI->setEnabled(true);
        } else {
            PhotoClearMIClick();
        }
    } else {
        PhotoSaveMI->setEnabled(contact && !group && contact->HasPicture());
    }
    // The references list is made for its item: a new one for each item shown.
    delete LinksFrame1;
    LinksFrame1 = nullptr;
    if (item && FDB && ContactsServices().CreateLinksFrame)
        LinksFrame1 = ContactsServices().CreateLinksFrame(ReferencesTS, *FDB, item, LoadReferences(contact));
    if (LinksFrame1) {
        LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
        ReferencesTS->layout()->addWidget(LinksFrame1);
    }
    if (useNew)
        BuildNewCard();
    UpdateTabButtons();
    // The card header rebuilt the chips already.
    if (ContNewPnl->isHidden())
        UpdateTagsPanel();
    emit previewShown();
}

void TContactsForm::DrawAvatar(TContact *Contact, QPainter &Canvas, const QRect &Rect, bool NoCache,
                               bool LastNameFirst)
{
    DrawContactAvatar(Contact, Canvas, Rect, NoCache, LastNameFirst);
}

void DrawContactAvatar(TContact *Contact, QPainter &Canvas, const QRect &Rect, bool NoCache,
                       bool LastNameFirst)
{
    if (!Contact)
        return;
    if (ContactsServices().DrawContactAva &&
        ContactsServices().DrawContactAva(Canvas, Rect, Contact, NoCache))
        return;
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing);
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    qint32 color = Contact->AvaColor();
    if (color == 0)
        color = TContact::DerivedAvaColor(Contact->idItem());
    QPainterPath circle;
    circle.addEllipse(QRectF(Rect));
    Canvas.fillPath(circle, QColor::fromRgb(QRgb(0xFF000000u | quint32(color & 0xFFFFFF))));
    const qint32 ink = Contacts::AvatarInitialsColor(color);
    Canvas.setPen(QColor::fromRgb(QRgb(0xFF000000u | quint32(ink))));
    QFont font(QStringLiteral("DejaVu Sans"));
    // The initials fill about two thirds of the circle's height.
    font.setPixelSize(std::max(1, int(std::lround(Rect.height() * 22.0 / 32.0 * 0.85))));
    Canvas.setFont(font);
    Canvas.drawText(Rect.translated(0, 1), Qt::AlignCenter | Qt::TextSingleLine,
                    Contact->GetInitials(LastNameFirst));
    Canvas.restore();
}
