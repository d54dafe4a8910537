#include "ui/common/icon_picker.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/modules/note_icons.h"
#include "items/modules/notes.h"
#include "ui/common/icon_picker_logic.h"
#include "ui/common/icon_picker_view.h"
#include "ui/common/icon_resource_dialog.h"
#include "ui/common/note_icon_images.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int pickerTxtCaption = 2510;
constexpr int pickerTxtRecentGroup = 2511;
constexpr int pickerTxtAllGroup = 2512;
constexpr int pickerTxtNoIcon = 2513;
constexpr int pickerTxtDefaultChoices = 2514;
constexpr int pickerTxtFavicon = 2518;
constexpr int pickerTxtAdd = 46;
constexpr int pickerTxtDelete = 632;
constexpr int pickerTxtDeleteQuestion = 430;
constexpr int pickerTxtConfirmTitle = 82;
constexpr int pickerTxtOK = 10;
constexpr int pickerTxtCancel = 11;

bool pickerFaviconRequested = false;

QPushButton *pickerButton(QWidget *Parent, const char *Name, int Text)
{
    auto *button = new QPushButton(Parent);
    button->setObjectName(QLatin1String(Name));
    SetTag(button, -Text);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TSelIconDialog::TSelIconDialog(TNoteIconList &Icons, qint32 idIcon, QWidget *Owner)
    : TParentModalForm(Owner), FIcons(Icons), FidIcon(idIcon)
{
    setObjectName(QStringLiteral("TSelIconDialog"));
    SetTag(this, -pickerTxtCaption);
    IconsLV = new TIconsListView(this);
    AddBtn = pickerButton(this, "AddBtn", pickerTxtAdd);
    DeleteBtn = pickerButton(this, "DeleteBtn", pickerTxtDelete);
    NoIconBtn = pickerButton(this, "NoIconBtn", pickerTxtNoIcon);
    FavIconBtn = pickerButton(this, "FavIconBtn", pickerTxtFavicon);
    OKBtn = pickerButton(this, "OKBtn", pickerTxtOK);
    OKBtn->setDefault(true);
    CancelBtn = pickerButton(this, "CancelBtn", pickerTxtCancel);
    DefaultCB = new QCheckBox(this);
    DefaultCB->setObjectName(QStringLiteral("DefaultCB"));
    DefaultChoiceCB = new QComboBox(this);
    DefaultChoiceCB->setObjectName(QStringLiteral("DefaultChoiceCB"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(IconsLV, 0, 0);
    auto *side = new QVBoxLayout;
    for (QPushButton *button : {AddBtn, DeleteBtn, NoIconBtn, FavIconBtn})
        side->addWidget(button);
    side->addStretch(1);
    grid->addLayout(side, 0, 1);
    auto *defaults = new QHBoxLayout;
    defaults->addWidget(DefaultCB);
    defaults->addWidget(DefaultChoiceCB, 1);
    grid->addLayout(defaults, 1, 0);
    grid->addWidget(OKBtn, 1, 1);
    grid->addWidget(CancelBtn, 2, 1);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    connect(OKBtn, &QPushButton::clicked, this, &TSelIconDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(AddBtn, &QPushButton::clicked, this, &TSelIconDialog::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TSelIconDialog::DeleteBtnClick);
    connect(NoIconBtn, &QPushButton::clicked, this, &TSelIconDialog::NoIconBtnClick);
    connect(FavIconBtn, &QPushButton::clicked, this, &TSelIconDialog::FavIconBtnClick);
    connect(DefaultChoiceCB, qOverload<int>(&QComboBox::activated), this,
            &TSelIconDialog::DefaultChoiceCBChange);
    connect(IconsLV, &TIconsListView::SelectionChanged, this, &TSelIconDialog::IconsLVSelectItem);
    connect(IconsLV, &TIconsListView::ItemDoubleClicked, this, &TSelIconDialog::IconsLVDblClick);
    connect(IconsLV, &TIconsListView::ItemDropped, this, &TSelIconDialog::IconsLVEndDrag);
    resize(460, 360);
}

void TSelIconDialog::SetShowDefault(bool Show)
{
    DefaultCB->setVisible(Show);
    DefaultChoiceCB->setVisible(Show);
}

TNoteIcon *TSelIconDialog::IconOfItem(int Item) const
{
    return Item >= 0 && Item < FItems.size() ? FItems[Item] : nullptr;
}

void TSelIconDialog::showEvent(QShowEvent *Event)
{
    TParentModalForm::showEvent(Event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TSelIconDialog::FormShow()
{
    pickerFaviconRequested = false;
    FRecent.clear();
    TranslateComponent(this);
    const QString recentHeader = LangText(pickerTxtRecentGroup);
    IconsLV->SetGroupHeaders(recentHeader, LangText(pickerTxtAllGroup));
    IconsLV->setAccessibleName(LangText(pickerTxtCaption));
    DefaultChoiceCB->clear();
    DefaultChoiceCB->addItem(LangTextPart(pickerTxtDefaultChoices, 0));
    DefaultChoiceCB->addItem(LangTextPart(pickerTxtDefaultChoices, 1));
    DefaultCB->setAccessibleName(LangTextPart(pickerTxtDefaultChoices, 0));
    const TIconDefaultControls controls = IconDefaultControlsFor(Settings::Notes.IconIndex);
    DefaultCB->setChecked(controls.Checked);
    DefaultChoiceCB->setCurrentIndex(controls.Choice);

    FIcons.SortByIndex();
    // The pictures of this collection, so a picture added elsewhere since shows here too.
    TNoteIconImages::Shared().Refresh(FIcons);
    AddBtn->setEnabled(!NoteIconsReadOnly);
    DeleteBtn->setEnabled(!NoteIconsReadOnly);
    FFirstFill = true;
    FillIcons();
}

void TSelIconDialog::FillIcons()
{
    if (FFirstFill) {
        FShownCount = FIcons.Count();
        FFirstFill = false;
    }
    FRecent.clear();
    FItems.clear();
    QList<TDateTime> lastUsed;
    for (int i = 0; i < FShownCount; ++i)
        lastUsed.append(FIcons.Get(i)->LastUsed());
    QList<qint32> recentIds, allIds;
    QList<TIconsListView::TItem> items;
    for (const int at : RecentIconPositions(lastUsed)) {
        FRecent.append(FIcons.Get(at));
        recentIds.append(FIcons.Get(at)->idNoteIcon());
        items.append({FIcons.Get(at)->idNoteIcon(), 0});
    }
    FItems = FRecent;
    for (int i = 0; i < FShownCount; ++i) {
        FItems.append(FIcons.Get(i));
        allIds.append(FIcons.Get(i)->idNoteIcon());
        items.append({FIcons.Get(i)->idNoteIcon(), 1});
    }
    IconsLV->SetItems(items, !FRecent.isEmpty());
    IconsLV->SetSelected(IconItemToSelect(recentIds, allIds, FidIcon));
    IconsLVSelectItem();
}

void TSelIconDialog::IconsLVSelectItem()
{
    DeleteBtn->setEnabled(IconsLV->Selected() >= 0 && !NoteIconsReadOnly);
}

void TSelIconDialog::NoIconBtnClick()
{
    IconsLV->SetSelected(-1);
}

void TSelIconDialog::FavIconBtnClick()
{
    pickerFaviconRequested = true;
    reject();
}

void TSelIconDialog::DefaultChoiceCBChange()
{
    DefaultCB->setChecked(true);
}

void TSelIconDialog::IconsLVDblClick()
{
    if (OKBtn->isEnabled())
        OKBtnClick();
}

void TSelIconDialog::IconsLVEndDrag(int Dragged, int Target, bool Before)
{
    const int recent = int(FRecent.size());
    const int position = IconDropNewPosition(Dragged, Target, Before);
    FIcons.Move(Dragged - recent, position - recent);
    FillIcons();
    IconsLV->SetSelected(position);
    IconsLV->EnsureVisible(position);
}

void TSelIconDialog::AddBtnClick()
{
    // All files: icon files and pictures of any name.
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QByteArray picture;
    if (LoadIconPicture(dialog.selectedFiles().first(), picture, this))
        AddIconPicture(picture);
}

void TSelIconDialog::AddIconPicture(const QByteArray &Picture)
{
    TNoteIcon *icon = FIcons.AddNew();
    FIcons.Move(FIcons.Count() - 1, 0);
    icon->SetIcon(Picture);
    TNoteIconImages::Shared().SetPicture(icon->idNoteIcon(), Picture);
    FidIcon = icon->idNoteIcon();
    IconsLV->SetSelected(-1);
    for (int i = 0; i < FIcons.Count(); ++i)
        FIcons.Get(i)->SetIndex(i);
    ++FShownCount;
    FillIcons();
    const int item = int(FRecent.size());
    IconsLV->SetSelected(item);
    IconsLV->EnsureVisible(item);
    IconsLV->setFocus();
}

void TSelIconDialog::DeleteBtnClick()
{
    TNoteIcon *icon = IconOfItem(IconsLV->Selected());
    if (!icon)
        return;
    if (ShowWindowMessageBox(this, LangText(pickerTxtDeleteQuestion), LangText(pickerTxtConfirmTitle),
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Kept behind the shown icons until OK deletes it, so Cancel can still leave it stored.
    FIcons.Move(FIcons.IndexOfIcon(icon->idNoteIcon()), FIcons.Count() - 1);
    --FShownCount;
    FillIcons();
    DeleteBtn->setEnabled(false);
}

void TSelIconDialog::OKBtnClick()
{
    TNoteIcon *selected = IconOfItem(IconsLV->Selected());
    FidIcon = selected ? selected->idNoteIcon() : -1;
    {
        std::unique_ptr<TWriteTransaction> transaction;
        if (!NoteIconsReadOnly)
            transaction = std::make_unique<TWriteTransaction>(*FIcons.DB(), 1);
        for (int i = FIcons.Count() - 1; i >= FShownCount; --i) {
            const qint32 id = FIcons.Get(i)->idNoteIcon();
            FIcons.DeleteIcon(id, true);
            if (FIcons.IndexOfIcon(id) < 0)
                TNoteIconImages::Shared().DropPicture(id);
        }
        for (int i = 0; i < FIcons.Count(); ++i)
            FIcons.Get(i)->SetIndex(i);
        if (selected && PickStampsLastUsed(selected->LastUsed()))
            selected->SetLastUsed(NowDateTime());
        FIcons.Store(true);
        if (transaction)
            transaction->Commit();
    }
    accept();
}

bool PickIcon(TNoteIconList &Icons, qint32 &idIcon, bool ShowDefault, bool ShowFaviconBtn,
              bool EnableFaviconBtn, QWidget *Parent)
{
    TSelIconDialog dialog(Icons, idIcon, Parent ? Parent : QApplication::activeWindow());
    dialog.FavIconBtn->setVisible(ShowFaviconBtn);
    dialog.FavIconBtn->setEnabled(EnableFaviconBtn);
    dialog.SetShowDefault(ShowDefault);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    idIcon = dialog.idIcon();
    const TIconDefaultControls controls{dialog.DefaultCB->isChecked(),
                                        dialog.DefaultChoiceCB->currentIndex()};
    const int iconIndex = IconIndexAfterPick(Settings::Notes.IconIndex, controls, idIcon);
    Settings::Notes.IconIndex = iconIndex;
    NoteSettings().DefaultNoteIcon = iconIndex;
    return true;
}

bool FaviconRequested()
{
    return pickerFaviconRequested;
}
