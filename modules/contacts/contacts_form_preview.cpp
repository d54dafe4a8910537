// The preview beside or below the lists: the header with the avatar and the name (with the
// new-style card), the page buttons, the card page with the item's values, its attachments and
// its references; and the avatars drawn as round pictures or initials.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contacts_layout_rules.h"
#include "modules/contacts/field_grid.h"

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

// The avatar of the shown contact in the preview's header.
class TAvatarBox : public QWidget
{
public:
    TAvatarBox(TContactsForm *Form, QWidget *Parent) : QWidget(Parent), m_form(Form)
    {
        setFixedSize(ScaleToDPI(48), ScaleToDPI(48));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The shown item is asked at each paint: a kept pointer could outlive a merge.
        auto *contact = dynamic_cast<TContact *>(m_form->CurrentItem());
        if (!contact || contact->IsGroup())
            return;
        QPainter painter(this);
        m_form->DrawAvatar(contact, painter, rect(), false, false);
    }

private:
    TContactsForm *m_form;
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
    header->setContentsMargins(ScaleToDPI(12), ScaleToDPI(10), ScaleToDPI(12), ScaleToDPI(6));
    header->setSpacing(ScaleToDPI(10));
    ContAvaPB = new TAvatarBox(this, ContNewPnl);
    ContAvaPB->setObjectName(QStringLiteral("ContAvaPB"));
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
    new QHBoxLayout(TagsPnl);
    header->addWidget(TagsPnl);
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
    auto page = [this](const char *Name) {
        auto *p = new QWidget(ContactEditPC);
        p->setObjectName(QString::fromLatin1(Name));
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        ContactEditPC->addWidget(p);
        return p;
    };
    AllTS = page("AllTS");
    AttachmTS = page("AttachmTS");
    ReferencesTS = page("ReferencesTS");

    createCard();
    AttachmFrame2 = new TAttachmFrame2(AllTS);
    AttachmFrame2->setObjectName(QStringLiteral("AttachmFrame2"));
    AllTS->layout()->addWidget(AttachmFrame2);

    AttachmFrame1 = new TAttachmFilesFrame(AttachmTS);
    AttachmFrame1->setObjectName(QStringLiteral("AttachmFrame1"));
    AttachmTS->layout()->addWidget(AttachmFrame1);
}

void TContactsForm::previewTabClick(QToolButton *Button)
{
    QWidget *page = Button == AttachmTabBtn ? AttachmTS : Button == ReferencesTabBtn ? ReferencesTS : AllTS;
    if (page == ReferencesTS && !LinksFrame1)
        page = ContactEditPC->currentWidget();
    ContactEditPC->setCurrentWidget(page);
    layoutTabButtons();
}

void TContactsForm::layoutTabButtons()
{
    const TQRVLItem *item = CurrentItem();
    const bool group = item && item->ItemType() == itContGroup;
    struct TRow
    {
        QToolButton *Button;
        QWidget *Page;
        QString Text;
    };
    const QFontMetrics metrics(ContTabBtnsPnl->font());
    for (const TRow &r : {TRow{MainTabBtn, AllTS, LangTextPart(pvTxtKinds, group ? 1 : 0)},
                          TRow{AttachmTabBtn, AttachmTS, LangText(pvTxtAttachments)},
                          TRow{ReferencesTabBtn, ReferencesTS, LangText(pvTxtReferences)}}) {
        r.Button->setText(r.Text);
        r.Button->setAccessibleName(r.Text);
        r.Button->setFixedWidth(metrics.horizontalAdvance(r.Text) + ScaleToDPI(20));
        r.Button->setChecked(ContactEditPC->currentWidget() == r.Page);
    }
    ReferencesTabBtn->setEnabled(LinksFrame1 != nullptr);
}

void TContactsForm::UpdatePreview(bool Force)
{
    ShowContactTimer->stop();
    TQRVLItem *item = CurrentItem();
    const qint64 id = item ? item->idItem() : 0;
    if (id == FPreviewID && !Force)
        return;
    // The user is typing in the card of this very item: refilled now, the card would drop the
    // open editor and its text. The item's stores already show in the card.
    if (id == FPreviewID && id != 0 && CardHasFocus() && item == AllSG->Item())
        return;
    FPreviewID = id;
    auto *contact = dynamic_cast<TContact *>(item);
    ContAvaPB->update();
    ContNewNameLbl->setText(item ? item->Subject() : QString());
    FCardName = contact && !contact->IsGroup() ? GetContactName(contact)
                : item                         ? item->SubjectHTML()
                                               : QString();
    ContNewNameLbl->update();
    const bool shown = item != nullptr;
    ContTabBtnsPnl->setVisible(shown);
    updatePreviewPages();
    ContNewPnl->setVisible(shown &&
                           Contacts::SplitLayout(Settings::Contacts.VerticalSplit2, false).TagsInCardHeader);
    PreviewEmptyLbl->setVisible(!shown);
    // A search that finds nothing leaves a blank pane.
    PreviewEmptyLbl->setText(FindCB->text().isEmpty() ? LangText(pvTxtNothingShown) : QString());
    const bool readOnly = !item || item->ReadOnly();
    AttachmFrame1->Load(FDB, id, readOnly, !item);
    AttachmFrame2->Load(FDB, id, readOnly, !item);
    PageShow();
    // The references list is made for its item: a new one for each item shown.
    const bool onReferences = ContactEditPC->currentWidget() == ReferencesTS;
    delete LinksFrame1;
    LinksFrame1 = nullptr;
    if (item && FDB && ContactsServices().CreateLinksFrame)
        LinksFrame1 = ContactsServices().CreateLinksFrame(ReferencesTS, *FDB, item, LoadReferences(contact));
    if (LinksFrame1) {
        LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
        ReferencesTS->layout()->addWidget(LinksFrame1);
    } else if (onReferences) {
        ContactEditPC->setCurrentWidget(AllTS);
    }
    layoutTabButtons();
    emit previewShown();
}

void TContactsForm::DrawAvatar(TContact *Contact, QPainter &Canvas, const QRect &Rect, bool NoCache,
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
