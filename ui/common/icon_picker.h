#pragma once

// The icon picker: the note icon collection shown with the recently used icons on top, then all
// icons in their own order. The user picks one icon or none, adds icons from picture files,
// deletes icons, reorders them by dragging and, from the note properties, sets the default icon
// of new notes. Notes, password entries and password groups choose their icons here.
//
// The dialog edits the caller's collection in memory; OK deletes the icons removed in the dialog,
// renumbers the order and stores the collection (nothing is written when the user may not change
// note icons). Cancel writes nothing, but the in-memory collection keeps what the dialog did.
//
// User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QPushButton;
class TIconsListView;
class TNoteIcon;
class TNoteIconList;

class TSelIconDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TSelIconDialog(TNoteIconList &Icons, qint32 idIcon, QWidget *Owner = nullptr);

    TIconsListView *IconsLV;
    QPushButton *AddBtn;
    QPushButton *DeleteBtn;
    QPushButton *NoIconBtn;
    QPushButton *FavIconBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QCheckBox *DefaultCB;
    QComboBox *DefaultChoiceCB;

    // Hides the default controls; the list takes their room.
    void SetShowDefault(bool Show);
    // The chosen icon, in and out; -1 for none.
    qint32 idIcon() const { return FidIcon; }
    // The icon of an item of IconsLV; null for none.
    TNoteIcon *IconOfItem(int Item) const;
    int ShownCount() const { return FShownCount; }
    // Adds a picture (PNG bytes) as a new icon at the front of the collection and selects it.
    void AddIconPicture(const QByteArray &Picture);

public slots:
    void FormShow();
    void FillIcons();
    void OKBtnClick();
    void AddBtnClick();
    void DeleteBtnClick();
    void NoIconBtnClick();
    void FavIconBtnClick();
    void DefaultChoiceCBChange();
    void IconsLVDblClick();
    void IconsLVSelectItem();
    void IconsLVEndDrag(int Dragged, int Target, bool Before);

protected:
    void showEvent(QShowEvent *Event) override;

private:
    TNoteIconList &FIcons;
    qint32 FidIcon;
    int FShownCount = 0;
    bool FFirstFill = false;
    bool FShown = false;
    QList<TNoteIcon *> FRecent;
    QList<TNoteIcon *> FItems;
};

// Shows the picker for Icons with idIcon chosen. True only for OK: idIcon is then the chosen icon
// (-1: none) and [Notes] IconIndex follows the default controls. Hidden controls keep the stored
// mode, so "new notes take the icon chosen last" follows every pick.
bool PickIcon(TNoteIconList &Icons, qint32 &idIcon, bool ShowDefault, bool ShowFaviconBtn,
              bool EnableFaviconBtn, QWidget *Parent = nullptr);
// The last picker was left with its favicon button: the caller fetches the site's icon itself.
bool FaviconRequested();
