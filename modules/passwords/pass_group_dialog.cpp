#include "modules/passwords/pass_group_dialog.h"

#include "modules/passwords/core/pass_dialog_rules.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "items/core/item_services.h"
#include "items/core/undo_database.h"
#include "items/modules/note_icons.h"
#include "items/modules/pass_groups.h"
#include "ui/common/icon_picker.h"
#include "ui/common/note_icon_images.h"
#include "ui/common/tree_form.h"
#include "ui/common/tree_form_logic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int pgTxtTypeNames = 1026; // part 11: "Password group"
constexpr int pgTxtTypePart = 11;
constexpr int pgTxtTitleHint = 330;
constexpr int pgTxtChooseParent = 895;
constexpr int pgTxtSelectIcon = 2508;
constexpr int pgTxtStatuses = 239;
constexpr int pgTxtChangeAccess = 3464;
constexpr int pgTxtReadOnly = 3456;
constexpr int pgTxtOK = 10;
constexpr int pgTxtCancel = 11;
constexpr int pgTxtError = 80;
constexpr int pgTxtStatusName = 19420;
constexpr int pgIconBoxSize = 16;
constexpr int pgMaxFontSize = 12;

} // namespace

// The 16 x 16 box showing the chosen icon.
class TPassGroupIconBox : public QWidget
{
public:
    TPassGroupIconBox(TPassGroupDialog *Dialog, QWidget *Parent) : QWidget(Parent), m_dialog(Dialog)
    {
        setFixedSize(pgIconBoxSize, pgIconBoxSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_dialog->IconPBPaint(painter);
    }

private:
    TPassGroupDialog *m_dialog;
};

TPassGroupDialog::TPassGroupDialog(TPassGroup &Group, TUndoStack *UndoStack, TNoteIconList *Icons,
                                   QWidget *Owner)
    : QDialog(Owner), FUndoStack(UndoStack), FIcons(Icons)
{
    setObjectName(QStringLiteral("PassGroupDialog"));
    setWindowTitle(LangTextPart(pgTxtTypeNames, pgTxtTypePart));
    setSizeGripEnabled(false);
    FPickerGuard = std::make_unique<TPickerReopenGuard>();

    // The dialog edits a full copy: ids, parent, access and state come along.
    TDB *db = Group.List() ? Group.List()->DB() : nullptr;
    FWorkList = std::make_unique<TPassGroupList>(db, false);
    FGroup = FWorkList->AddNew();
    FGroup->Assign(Group, true);
    // A window's stack is always an item stack on its connection: it records the store.
    if (auto *items = static_cast<TItemUndoStack *>(FUndoStack))
        items->RegisterList(*FWorkList);
    // The main window stores a new group before its dialog opens: it has no title yet, and a
    // stored group always has one (OK needs it).
    FNew = !Group.IsStored() || Group.Subject().isEmpty();
    if (!FIcons && db) {
        FOwnIcons = std::make_unique<TNoteIconList>(db);
        FOwnIcons->LoadAll();
        TNoteIconImages::Shared().Refresh(*FOwnIcons);
        FIcons = FOwnIcons.get();
    }

    const QFont formFont = ApplyItemDialogLook(this, pgMaxFontSize, UseDarkTheme());

    auto *layout = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 0, 0, 0);

    TitleEd = new QLineEdit(Panel1);
    TitleEd->setObjectName(QStringLiteral("TitleEd"));
    TitleEd->setPlaceholderText(LangText(pgTxtTitleHint));
    TitleEd->setAccessibleName(LangText(pgTxtTitleHint));
    QFont titleFont = formFont;
    titleFont.setPointSizeF(formFont.pointSizeF() + 2);
    TitleEd->setFont(titleFont);
    TitleEd->setFixedHeight(QFontMetrics(titleFont).height() + 20 + 4);
    TitleEd->setTextMargins(12, 0, 0, 0);
    TitleEd->setMinimumWidth(360);
    grid->addWidget(TitleEd, 0, 0, 1, 3);

    ParentBtn = new QPushButton(Panel1);
    ParentBtn->setObjectName(QStringLiteral("ParentBtn"));
    ParentBtn->setAccessibleName(LangText(pgTxtChooseParent).remove(QLatin1String("...")));
    grid->addWidget(ParentBtn, 1, 0, 1, 3);

    IconPB = new TPassGroupIconBox(this, Panel1);
    IconPB->setObjectName(QStringLiteral("IconPB"));
    SelectBtn = new QPushButton(LangText(pgTxtSelectIcon), Panel1);
    SelectBtn->setObjectName(QStringLiteral("SelectBtn"));
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(IconPB);
    iconRow->addWidget(SelectBtn);
    iconRow->addStretch(1);
    grid->addLayout(iconRow, 2, 0, 1, 3);

    StatusCB = new QComboBox(Panel1);
    StatusCB->setObjectName(QStringLiteral("StatusCB"));
    StatusCB->setAccessibleName(LangText(pgTxtStatusName).remove(u'&'));
    ReadOnlyCB = new QCheckBox(LangText(pgTxtReadOnly), Panel1);
    ReadOnlyCB->setObjectName(QStringLiteral("ReadOnlyCB"));
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(StatusCB, 1);
    statusRow->addSpacing(12);
    statusRow->addWidget(ReadOnlyCB);
    statusRow->addStretch(1);
    grid->addLayout(statusRow, 3, 0, 1, 3);
    layout->addWidget(Panel1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = new QPushButton(LangText(pgTxtOK), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(LangText(pgTxtCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Enter and Esc are the dialog's own (keyPressEvent), not a default button's.
    OKBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    connect(TitleEd, &QLineEdit::textChanged, this, [this] { TitleEdChange(); });
    connect(TitleEd, &QLineEdit::textEdited, this, [this](const QString &Text) {
        // The first letter goes up as it is typed, but not once the user deleted to fix it.
        if (!Settings::Options.CapitalizeFirstLetter || !FCapitalizeNext || Text.size() != 1)
            return;
        const QString upper = Text.toUpper();
        if (upper != Text)
            TitleEd->setText(upper);
    });
    TitleEd->installEventFilter(this);
    connect(ParentBtn, &QPushButton::clicked, this, [this] { ParentBtnClick(); });
    connect(SelectBtn, &QPushButton::clicked, this, [this] { SelectBtnClick(); });
    connect(StatusCB, &QComboBox::activated, this, [this] { StatusCBChange(); });
    connect(ReadOnlyCB, &QCheckBox::toggled, this, [this] { ReadOnlyCBClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtnClick())
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

TPassGroupDialog::~TPassGroupDialog()
{
    // The picker is a window of its own and points at the working copy.
    if (FParentPicker) {
        FParentPicker->OnClose = nullptr;
        delete FParentPicker.data();
    }
}

TPassGroup &TPassGroupDialog::WorkGroup() const
{
    return *FGroup;
}

TTreeForm *TPassGroupDialog::ParentPicker() const
{
    return FParentPicker.data();
}

void TPassGroupDialog::SetPickerClock(std::function<qint64()> NowMs)
{
    FPickerGuard = std::make_unique<TPickerReopenGuard>(std::move(NowMs));
}

void TPassGroupDialog::FormShow()
{
    ParentBtn->setVisible(FNew);
    TitleEd->setText(FGroup->Subject());
    FGroupIcon = FGroup->IconIndex();
    const bool builtIn = FGroupIcon >= 0 && FGroupIcon < BuiltInNoteIconCount;
    if (!builtIn && !(FIcons && FIcons->FindIcon(FGroupIcon)))
        FGroupIcon = -1;
    FParentID = FGroup->idParent();
    UpdateParentCaption();

    Passwords::TPassGroupAccess access;
    access.Status = int(FGroup->Status());
    access.NewItemAccess = ItemUserRights().NewItemAccess;
    access.MultiUser = ItemUserRights().NetworkMode;
    access.NetworkReadOnly = FGroup->NetworkReadOnly();
    const Passwords::TPassGroupAccessBox box = Passwords::PassGroupAccessBox(access);
    {
        QSignalBlocker block(StatusCB);
        StatusCB->clear();
        for (const int entry : box.Entries)
            StatusCB->addItem(entry == Passwords::pgsChangeAccess ? LangText(pgTxtChangeAccess)
                                                                  : LangTextPart(pgTxtStatuses, entry),
                              entry);
        StatusCB->setCurrentIndex(box.Selected);
    }
    {
        QSignalBlocker block(ReadOnlyCB);
        ReadOnlyCB->setChecked(FGroup->StatusReadOnly());
    }
    ReadOnlyCBClick();
    TitleEd->selectAll();
    TitleEd->setFocus();
    TitleEdChange();
}

void TPassGroupDialog::TitleEdChange()
{
    OKBtn->setEnabled(!TitleEd->text().isEmpty());
}

void TPassGroupDialog::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        if (OKBtn->isEnabled() && OKBtnClick())
            accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool TPassGroupDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == TitleEd && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            FAfterDeletion = true;
        } else if (!key->text().isEmpty()) {
            // The key right after a deletion is taken as typed, and the deletion is forgotten.
            FCapitalizeNext = !FAfterDeletion;
            FAfterDeletion = false;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TPassGroupDialog::ReadOnlyCBClick()
{
    Passwords::TPassGroupAccess access;
    access.MultiUser = ItemUserRights().NetworkMode;
    access.NetworkReadOnly = FGroup->NetworkReadOnly();
    access.ReadOnlyTicked = ReadOnlyCB->isChecked();
    const Passwords::TPassGroupLocks locks = Passwords::PassGroupLocksOf(access);
    for (QWidget *control : Panel1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        control->setEnabled(locks.Editable);
    Panel1->setEnabled(locks.ReadOnlyBox);
    StatusCB->setEnabled(locks.Editable);
    ReadOnlyCB->setEnabled(locks.ReadOnlyBox);
}

void TPassGroupDialog::StatusCBChange()
{
    if (StatusCB->currentData().toInt() == Passwords::pgsCustom)
        FGroup->SetAccess(ItemUserRights().NewItemAccess);
}

void TPassGroupDialog::SelectBtnClick()
{
    if (FIcons && PickIcon(*FIcons, FGroupIcon, false, false, false, this))
        IconPB->update();
}

void TPassGroupDialog::IconPBPaint(QPainter &Painter)
{
    Painter.fillRect(IconPB->rect(), palette().color(QPalette::Base));
    if (FGroupIcon >= 0)
        Painter.drawPixmap(0, 0, NoteIconPixmap(FGroupIcon, IconPB->width(), UseDarkTheme()));
}

void TPassGroupDialog::UpdateParentCaption()
{
    bool found = false;
    QString title;
    if (FParentID != 0) {
        TPassGroupList parents(FGroup->List()->DB(), false);
        parents.Load(QString::number(FParentID));
        found = parents.Count() > 0;
        if (found)
            title = parents.Get(0)->Subject();
    }
    const Passwords::TPassGroupParent parent = Passwords::PassGroupParentOf(FParentID, found, title);
    FParentID = parent.idParent;
    ParentBtn->setText(parent.TextNo != 0 ? LangText(parent.TextNo) : parent.Title);
}

void TPassGroupDialog::ParentBtnClick()
{
    // The press that closed the picker by taking the focus from it must not open it again.
    if (FParentPicker || !FPickerGuard->MayOpen())
        return;
    FGroup->SetidParent(FParentID);
    auto *picker = new TTreeForm(this);
    picker->Item = FGroup;
    picker->Anchor = ParentBtn;
    picker->OnClose = [this](TTreeForm &Picker) { ParentPickerClose(Picker); };
    FParentPicker = picker;
    picker->ShowAsDropDown();
}

void TPassGroupDialog::ParentPickerClose(TTreeForm &Picker)
{
    if (Picker.ModalResult == QDialog::Accepted) {
        FParentID = Picker.SelectedID;
        UpdateParentCaption();
    }
    FPickerGuard->Closed();
    Picker.deleteLater();
    FParentPicker = nullptr;
}

bool TPassGroupDialog::OKBtnClick()
{
    FGroup->SetTitle(TitleEd->text());
    FGroup->SetIconIndex(FGroupIcon);
    FGroup->SetidParent(FParentID);
    const int entry = StatusCB->currentIndex() >= 0 ? StatusCB->currentData().toInt() : -1;
    // A read-only group takes no changes: the mark goes first when it is switched off.
    if (!ReadOnlyCB->isChecked())
        FGroup->SetStatusReadOnly(false);
    if (entry == Passwords::pgsPublic || entry == Passwords::pgsPrivate) {
        FGroup->SetStatus(TItemStatus(entry));
        if (!GetDBServerName(FGroup->List()->DB()->DatabaseName()).isEmpty()) {
            ItemUserRights().NewItemAccess = FGroup->ReadAccess();
            ItemUserRights().NewItemReadOnly = ReadOnlyCB->isChecked();
        }
    }
    FGroup->SetStatusReadOnly(ReadOnlyCB->isChecked());
    try {
        FGroup->Store(false);
    } catch (const std::exception &e) {
        const auto *own = dynamic_cast<const Exception *>(&e);
        ShowAppMessageBox(own ? own->message() : QString::fromUtf8(e.what()), LangText(pgTxtError),
                          MB_ICONERROR);
        return false;
    }
    return true;
}

bool ShowPassGroupEditor(TPassGroup &Group, TUndoStack *UndoStack, TNoteIconList *Icons, QWidget *Owner)
{
    TPassGroupDialog dialog(Group, UndoStack, Icons, Owner);
    return dialog.exec() == QDialog::Accepted;
}
