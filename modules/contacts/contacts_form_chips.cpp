// The buttons that stand for the preview's pages and the strip of the shown item's tag chips: in
// the card header with the new-style card, else right of the page buttons.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contacts_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/tag_strip_rules.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tree_view.h"
#include "items/core/item.h"

#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace {

enum : int {
    tbTxtCard = 6082,
    tbTxtAttachments = 2300,
    tbTxtReferences = 243,
};

} // namespace

void TContactsForm::previewTabClick(QToolButton *Button)
{
    QWidget *page = Button == AttachmTabBtn      ? AttachmTS
                    : Button == ReferencesTabBtn ? ReferencesTS
                    : ContactEditPC->indexOf(AllNewTS) >= 0 && Settings::Contacts.VerticalSplit2 == 3 &&
                            !ContNewPnl->isHidden()
                        ? AllNewTS
                        : AllTS;
    if (page == ReferencesTS && !LinksFrame1)
        return;
    ContactEditPC->setCurrentWidget(page);
    ContactEditPCChange();
}

void TContactsForm::ContactEditPCChange()
{
    // The references list is bound to the item when it is made (UpdatePreview).
    UpdateTabButtons();
}

void TContactsForm::UpdateTabButtons()
{
    if (!ContTabBtnsPnl)
        return;
    struct TRow
    {
        QToolButton *Button;
        bool Pressed;
        int Text;
    };
    const QWidget *current = ContactEditPC->currentWidget();
    const QFontMetrics metrics(ContTabBtnsPnl->font());
    for (const TRow &r : {TRow{MainTabBtn, current == AllTS || current == AllNewTS, tbTxtCard},
                          TRow{AttachmTabBtn, current == AttachmTS, tbTxtAttachments},
                          TRow{ReferencesTabBtn, current == ReferencesTS, tbTxtReferences}}) {
        const QString text = LangText(r.Text);
        r.Button->setText(text);
        r.Button->setAccessibleName(text);
        r.Button->setFixedWidth(metrics.horizontalAdvance(text) + ScaleToDPI(20));
        r.Button->setChecked(r.Pressed);
    }
    // The attachments page is there while the files list shows attachments; the icon strip on
    // the card takes its place otherwise.
    AttachmTabBtn->setVisible(FAttachmentsPage);
    ReferencesTabBtn->setEnabled(LinksFrame1 != nullptr);
}

void TContactsForm::UpdateTagsPanel()
{
    const bool header = Settings::Contacts.VerticalSplit2 == 3;
    if (header && ContNewPnl->isHidden())
        return;
    QWidget *frozen = header ? ContNewPnl : PreviewPnl;
    frozen->setUpdatesEnabled(false);
    const auto thaw = qScopeGuard([frozen] {
        frozen->setUpdatesEnabled(true);
        frozen->update();
    });
    for (QWidget *child : TagsPnl->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    TagsPnl->setFixedWidth(0);
    TQRVLItem *item = CurrentItem();
    if (!item)
        return;
    const bool readOnly = item->ReadOnly();
    QFont font = TagsPnl->font();
    font.setPixelSize(ScaleToDPI(11));
    const QFontMetrics metrics(font);
    const int buttonHeight = TagsPnl->height() - 4;
    // The room the strip may take: beside the name in the header, beside the page buttons
    // otherwise.
    int room = 0;
    if (header) {
        const int client = ContNewPnl->contentsRect().width();
        const int nameEnd = ContNewNameLbl->x() + metrics.horizontalAdvance(ContNewNameLbl->text());
        room = std::max(client / 3, client - nameEnd);
    } else {
        room = ContTabBtnsPnl->contentsRect().width() - (ReferencesTabBtn->x() + ReferencesTabBtn->width());
    }
    const QStringList tags = TagStripTags(item->Tags(), Settings::Tags.Sort);
    TTagStripLayout strip = LayTagStrip(
        tags, readOnly, buttonHeight, room,
        [&metrics](const QString &Text) { return metrics.horizontalAdvance(Text); }, &ShortenTagName);
    if (!strip.Shown)
        return;
    TTagChipActions actions;
    const qint64 id = item->idItem();
    if (ContactsServices().OpenTagExplorer)
        actions.Click = [this](const QString &Tag) { TagChipClick(Tag); };
    actions.Remove = [this, id](const QString &Tag) {
        TQRVLItem *shown = CurrentItem();
        if (!shown || shown->idItem() != id || shown->ReadOnly())
            return;
        shown->RemoveTag(Tag);
        shown->Store(false);
        // A tag filter may no longer let the contact show.
        RefreshContacts(GetSelectionOrCurrent(false));
        // The strip goes once the clicked button's handler has returned.
        QMetaObject::invokeMethod(
            this, [this] { UpdateTagsPanel(); }, Qt::QueuedConnection);
    };
    if (ContactsServices().ChooseTags)
        actions.Add = [this, id] {
            TQRVLItem *shown = CurrentItem();
            if (!shown || shown->idItem() != id || shown->ReadOnly() || !ContactsServices().ChooseTags)
                return;
            QStringList chosen = TagStripTags(shown->Tags(), false);
            if (!ContactsServices().ChooseTags(QCursor::pos(), chosen))
                return;
            shown->SetTags(chosen.join(u','));
            shown->Store(false);
            RefreshContacts(GetSelectionOrCurrent(false));
            QMetaObject::invokeMethod(
                this, [this] { UpdateTagsPanel(); }, Qt::QueuedConnection);
        };
    else if (strip.HasAddButton) {
        // Without a tag picker there is nothing to add tags with: the strip ends after the last tag.
        strip.HasAddButton = false;
        strip.Width -= strip.AddWidth;
        if (strip.Chips.empty())
            return;
    }
    FillTagChips(TagsPnl, strip, font, buttonHeight, actions);
}
