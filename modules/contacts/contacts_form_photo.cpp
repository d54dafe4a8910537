// The contact's photo in the contacts window: the avatar boxes of the card header and of the
// classic card, and their menu that loads a picture (cropped to its square), saves it in its own
// format or removes it. Each change is stored at once.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/avatar_box.h"
#include "modules/contacts/dialogs/photo_files.h"
#include "modules/contacts/dialogs/picture_crop_dialog.h"
#include "modules/contacts/field_grid.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/message_dialog.h"
#include "app/widgets/tree_view.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>

#include <cstdlib>

namespace {

// Joins the avatar boxes, their menu and the focused contact. A box passes its painting and mouse
// releases to ContAvaPBPaint and ContAvaPBMouseUp, and these, like the menu commands, ask
// photoContact for the contact anew instead of keeping a pointer to it. The enabled state of
// PhotoSaveMI doubles as the flag for a photo being shown: loading, clearing and UpdatePreview set
// it, and PhotoPMPopup derives the state of the other two entries from it.
enum : int {
    phTxtRemove = 17,
    phTxtLoad = 18,
    phTxtSave = 19,
    phTxtChange = 645,
    phTxtRemovePhoto = 646,
};

} // namespace

QWidget *TContactsForm::newAvatarBox(QWidget *Parent, const char *Name)
{
    auto *box = new TAvatarBox(Parent);
    box->setObjectName(QString::fromLatin1(Name));
    // Screen readers get the menu's load text, without the mnemonic ampersand and the dots.
    box->setAccessibleName(LangText(phTxtLoad).remove(u'&').remove(QStringLiteral("...")));
    box->Paint = [this, box](QPainter &Painter, bool Hovered) { ContAvaPBPaint(box, Painter, Hovered); };
    box->Released = [this, box](Qt::MouseButton Button, QPoint Global) {
        ContAvaPBMouseUp(box, Button, Global);
    };
    return box;
}

void TContactsForm::createPhoto()
{
    PhotoPM = new QMenu(this);
    PhotoPM->setObjectName(QStringLiteral("PhotoPM"));
    PhotoLoadMI = PhotoPM->addAction(LangText(phTxtLoad), this, [this] { PhotoLoadMIClick(); });
    PhotoLoadMI->setObjectName(QStringLiteral("PhotoLoadMI"));
    PhotoSaveMI = PhotoPM->addAction(LangText(phTxtSave), this, [this] { PhotoSaveMIClick(); });
    PhotoSaveMI->setObjectName(QStringLiteral("PhotoSaveMI"));
    PhotoClearMI = PhotoPM->addAction(LangText(phTxtRemove), this, [this] { PhotoClearMIClick(); });
    PhotoClearMI->setObjectName(QStringLiteral("PhotoClearMI"));
    PhotoSaveMI->setEnabled(false);
    connect(PhotoPM, &QMenu::aboutToShow, this, [this] { PhotoPMPopup(); });

    // The classic card's photo panel stands left of the field grid.
    auto *cardRow = new QWidget(AllTS);
    cardRow->setObjectName(QStringLiteral("CardRowPan"));
    auto *row = new QHBoxLayout(cardRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ContPhotoPan = new QWidget(cardRow);
    ContPhotoPan->setObjectName(QStringLiteral("ContPhotoPan"));
    ContPhotoPan->setFixedWidth(ScaleToDPI(80));
    ContAva2PB = newAvatarBox(ContPhotoPan, "ContAva2PB");
    ContAva2PB->move(ScaleToDPI(8), ScaleToDPI(8));
    // replaceWidget hands back the layout item that held the grid, and the caller owns it, hence
    // the delete. The grid must already sit in the layout of AllTS, so createCard runs before
    // this.
    delete AllTS->layout()->replaceWidget(AllSG, cardRow);
    row->addWidget(ContPhotoPan);
    row->addWidget(AllSG, 1);
    ContPhotoPan->hide();
}

// A group yields null just as an empty focus does, which keeps groups from being given a picture.
TContact *TContactsForm::photoContact() const
{
    TContact *contact = FocusedContact();
    return contact && !contact->IsGroup() ? contact : nullptr;
}

void TContactsForm::PhotoPMPopup()
{
    TQRVLItem *item = CurrentItem();
    const bool newCard = ContactEditPC->currentWidget() == AllNewTS;
    const bool writable = item && !item->ReadOnly();
    // Without a photo the box loads one at a click; the menu is for a shown photo.
    PhotoLoadMI->setEnabled(PhotoSaveMI->isEnabled() && writable);
    PhotoClearMI->setEnabled(PhotoSaveMI->isEnabled() && writable);
    // On the new card saving is hidden, yet the entry keeps its enabled state, which the two lines
    // above rely on.
    PhotoSaveMI->setVisible(!newCard);
    PhotoLoadMI->setText(LangText(newCard ? phTxtChange : phTxtLoad));
    PhotoClearMI->setText(LangText(newCard ? phTxtRemovePhoto : phTxtRemove));
}

void TContactsForm::PhotoLoadMIClick()
{
    TContact *contact = photoContact();
    if (!contact || contact->ReadOnly())
        return;
    QByteArray file;
    TCropRect crop;
    if (!LoadContactPhoto(this, file, crop))
        return;
    contact->SetImageCropRect(crop);
    contact->SetPicture(file);
    contact->Store(false);
    ContactsVT->viewport()->update();
    PhotoSaveMI->setEnabled(true);
    (ContNewPnl->isHidden() ? ContAva2PB : ContAvaPB)->update();
}

void TContactsForm::PhotoSaveMIClick()
{
    TContact *contact = photoContact();
    if (!contact || !contact->HasPicture())
        return;
    SaveContactPhotoFile(this, contact->Picture());
}

// UpdatePreview also calls this for a contact without a picture; nothing is stored then, and the
// call just repaints the classic box and turns the menu entry off.
void TContactsForm::PhotoClearMIClick()
{
    // update() merely schedules the painting, so the box is drawn after the picture below is gone.
    ContAva2PB->update();
    TContact *contact = photoContact();
    if (contact && contact->HasPicture() && !contact->ReadOnly()) {
        contact->SetPicture(QByteArray());
        contact->Store(false);
        ContactsVT->viewport()->update();
        if (!ContNewPnl->isHidden())
            ContAvaPB->update();
    }
    PhotoSaveMI->setEnabled(false);
}

void TContactsForm::ContAvaPBMouseUp(QWidget *Box, Qt::MouseButton Button, QPoint Global)
{
    Q_UNUSED(Box);
    TContact *contact = photoContact();
    if (!contact)
        return;
    // With a picture, a release of whichever button opens the menu; without one, the left button
    // goes straight to loading and other buttons do nothing.
    if (contact->HasPicture()) {
        if (PopupMenuHook)
            PopupMenuHook(PhotoPM, Global);
        else
            PhotoPM->popup(Global);
    } else if (Button == Qt::LeftButton) {
        PhotoLoadMIClick();
    }
}

void TContactsForm::ContAvaPBPaint(QWidget *Box, QPainter &Painter, bool Hovered)
{
    TContact *contact = photoContact();
    if (!contact)
        return;
    // The canvas is sized in device pixels to stay sharp on scaled screens: a box 40 wide at a
    // ratio of 1.5 gets 60 pixels.
    QPixmap canvas(Box->size() * Box->devicePixelRatioF());
    canvas.setDevicePixelRatio(Box->devicePixelRatioF());
    canvas.fill(Box->palette().color(QPalette::Window));
    {
        QPainter avatar(&canvas);
        // The initials follow the list's sort order of names.
        DrawAvatar(contact, avatar, Box->rect(), false, std::abs(FContactView->SortField()) == 2);
    }
    // Under the mouse the finished picture is blended at about half strength (127/255 is 0.498).
    // Drawing to the canvas first makes circle and initials fade as one.
    Painter.setOpacity(Hovered ? 127.0 / 255.0 : 1.0);
    Painter.drawPixmap(0, 0, canvas);
}
