// The contact editor's tag buttons and its photo: the chips of the contact's tags (kept with the
// editor's copy until OK), the tag picker, and the avatar with its photo menu, the twin of the
// contacts window's; the editor stores the photo with the contact.

#include "modules/contacts/contact_edit_dialog.h"

#include "modules/contacts/avatar_box.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/dialogs/photo_files.h"
#include "modules/contacts/dialogs/picture_crop_dialog.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/item_editor_window.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/tag_strip_rules.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "items/core/item.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>

#include <cstdlib>

namespace {

enum : int { etTxtRemove = 17, etTxtLoad = 18, etTxtSave = 19 };

} // namespace

// The box hands its painting and mouse releases to this dialog through two callbacks. PhotoPM and
// its three commands belong to the dialog as well, and the photo handlers below use them
// unchecked.
QWidget *TContEditDialog::createAvatar(QWidget *Parent)
{
    auto *box = new TAvatarBox(Parent);
    box->Paint = [this](QPainter &Painter, bool Hovered) { ContAvaPBPaint(Painter, Hovered); };
    box->Released = [this](Qt::MouseButton Button, QPoint Global) { ContAvaPBMouseUp(Button, Global); };
    ContAvaPB = box;
    ContAvaPB->setObjectName(QStringLiteral("ContAvaPB"));
    ContAvaPB->setAccessibleName(LangText(etTxtLoad).remove(QStringLiteral("...")));
    PhotoPM = new QMenu(this);
    PhotoPM->setObjectName(QStringLiteral("PhotoPM"));
    PhotoLoadMI = PhotoPM->addAction(LangText(etTxtLoad), this, [this] { PhotoLoadMIClick(); });
    PhotoSaveMI = PhotoPM->addAction(LangText(etTxtSave), this, [this] { PhotoSaveMIClick(); });
    PhotoClearMI = PhotoPM->addAction(LangText(etTxtRemove), this, [this] { PhotoClearMIClick(); });
    PhotoPM->setDefaultAction(PhotoLoadMI);
    // Whether the photo can be removed is worked out at each opening, as the read-only box may
    // have changed since the last one.
    connect(PhotoPM, &QMenu::aboutToShow, this, [this] { PhotoPMPopup(); });
    return ContAvaPB;
}

// ---- tags

void TContEditDialog::AddTag(const QString &TagName)
{
    if (!FContact || ReadOnlyCB->isChecked())
        return;
    FContact->AddTag(TagName);
    ContactTagsChange();
}

// Rebuilds the whole strip from FContact after a tag change instead of adding or removing a single
// chip.
void TContEditDialog::BuildTagButtons()
{
    if (FCreating || !FContact)
        return;
    setUpdatesEnabled(false);
    // Painting comes back on at every return below, also the early one for a contact without tags.
    const auto redraw = qScopeGuard([this] {
        setUpdatesEnabled(true);
        update();
    });
    // Direct children are enough: deleting one deletes its own children too, so a recursive list
    // would hold pointers already freed.
    for (QWidget *child : TagsPnl->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    TagsPnl->setFixedWidth(0);
    const QStringList tags = TagStripTags(FContact->Tags(), Settings::Tags.Sort);
    if (tags.isEmpty()) {
        TagsPnl->hide();
        return;
    }
    TagsPnl->show();
    TTagChipActions actions;
    // The queued call holds its own copy of the tag, because the rebuild deletes the chip. With
    // the dialog as context, the call is dropped if the dialog goes first.
    actions.Remove = [this](const QString &Tag) {
        // The chip goes once its button's handler has returned.
        QMetaObject::invokeMethod(
            this, [this, Tag] { TagDeleteBtnClick(Tag); }, Qt::QueuedConnection);
    };
    // The room for the chips is measured on ForTagsPan, since TagsPnl itself has just been set to
    // zero width.
    FillEditorTagStrip(TagsPnl, tags, ReadOnlyCB->isChecked(), ForTagsPan->width() - ScaleToDPI(16), actions);
}

// Runs from the event loop after the click, so the contact and the read-only box are checked at
// that moment.
void TContEditDialog::TagDeleteBtnClick(const QString &Tag)
{
    if (!FContact || ReadOnlyCB->isChecked())
        return;
    FContact->RemoveTag(Tag);
    FModified = true;
    BuildTagButtons();
}

void TContEditDialog::SelectTagsACExecute()
{
    if (!FContact || ReadOnlyCB->isChecked() || !ContactsServices().ChooseTags)
        return;
    // The picker changes this list, not the contact, so a false return leaves the contact and
    // FModified as they were. The display sorting is off here and does not reach the stored order.
    QStringList tags = TagStripTags(FContact->Tags(), false);
    if (!ContactsServices().ChooseTags(QCursor::pos(), tags))
        return;
    FContact->SetTags(tags.join(u','));
    FModified = true;
    BuildTagButtons();
    if (PersonalSG)
        PersonalSG->viewport()->update();
}

void TContEditDialog::ContactTagsChange()
{
    FModified = true;
    BuildTagButtons();
}

void TContEditDialog::TagTyped(const QString &TagName)
{
    if (FContact && !ReadOnlyCB->isChecked())
        AddTag(TagName);
}

// ---- photo

void TContEditDialog::PhotoPMPopup()
{
    // The save command's enabled state doubles as the sign that there is a photo: loading turns it
    // on, clearing turns it off.
    PhotoClearMI->setEnabled(PhotoSaveMI->isEnabled() && !ReadOnlyCB->isChecked());
}

void TContEditDialog::PhotoLoadMIClick()
{
    if (!FContact || ReadOnlyCB->isChecked())
        return;
    QByteArray file;
    TCropRect crop;
    if (!LoadContactPhoto(this, file, crop))
        return;
    // Kept with the editor's copy: the photo is stored with the contact on OK.
    FContact->SetPicture(file);
    FContact->SetImageCropRect(crop);
    ContAvaPB->update();
    PhotoSaveMI->setEnabled(true);
    FPhotoChanged = true;
}

void TContEditDialog::PhotoSaveMIClick()
{
    if (FContact && FContact->HasPicture())
        SaveContactPhotoFile(this, FContact->Picture());
}

void TContEditDialog::PhotoClearMIClick()
{
    if (FContact && FContact->HasPicture())
        FContact->SetPicture(QByteArray());
    ContAvaPB->update();
    PhotoSaveMI->setEnabled(false);
    // While a contact is being created, clearing does not raise the flag by itself.
    if (!FCreating)
        FPhotoChanged = true;
}

// With a photo, any button opens the menu; without one, a left click goes straight to loading and
// other buttons do nothing.
void TContEditDialog::ContAvaPBMouseUp(Qt::MouseButton Button, QPoint Global)
{
    if (!FContact)
        return;
    if (FContact->HasPicture()) {
        if (PopupMenuHook)
            PopupMenuHook(PhotoPM, Global);
        else
            PhotoPM->popup(Global);
    } else if (Button == Qt::LeftButton) {
        PhotoLoadMIClick();
    }
}

void TContEditDialog::ContAvaPBPaint(QPainter &Painter, bool Hovered)
{
    const QRect box = ContAvaPB->rect();
    // The canvas is sized in device pixels but drawn in box coordinates: a 100 by 100 box at ratio
    // 1.5 gets 150 by 150 pixels.
    QPixmap canvas(box.size() * ContAvaPB->devicePixelRatioF());
    canvas.setDevicePixelRatio(ContAvaPB->devicePixelRatioF());
    QColor window = ContAvaPB->palette().color(QPalette::Window);
    window.setAlpha(255);
    canvas.fill(window);
    {
        // This painter must end before the canvas is drawn below, hence the inner block.
        QPainter avatar(&canvas);
        if (FContact && (FContact->HasPicture() || !FContact->GetInitials(false).isEmpty())) {
            DrawContactAvatar(FContact, avatar, box, true, FLayout && std::abs(FLayout->SortField()) == 2);
        } else {
            // No picture and no name yet: a plain circle stands for the photo to come.
            avatar.setRenderHint(QPainter::Antialiasing);
            avatar.setPen(Qt::NoPen);
            avatar.setBrush(ContAvaPB->palette().color(QPalette::Mid));
            avatar.drawEllipse(box.adjusted(1, 1, -1, -1));
        }
    }
    // The finished canvas is faded as one picture, to about half strength under the mouse.
    Painter.setOpacity(Hovered ? 127.0 / 255.0 : 254.0 / 255.0);
    Painter.drawPixmap(0, 0, canvas);
}
