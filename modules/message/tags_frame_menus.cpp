#include "modules/message/tags_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/control_routines.h"
#include "items/core/item_services.h"
#include "items/core/tags.h"
#include "items/modules/contacts.h"
#include "mail/mime/email_address.h"
#include "modules/message/chip_edit.h"
#include "ui/common/contact_for_address.h"
#include "ui/common/input_text_dialog.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int txtChipEdit = 21, txtChipEditTitle = 33, txtChipDelete = 34, txtChipAddTag = 46,
              txtChipConfirm = 82, txtChipUndo = 111, txtChipRedo = 112, txtChipCut = 113, txtChipCopy = 114,
              txtChipPaste = 115, txtChipSelectAll = 116, txtChipDeleteTagAsk = 1591,
              txtChipEmailPrompt = 3902, txtChipAddContact = 6103, txtChipEditContact = 6140,
              txtChipSort = 8614;

QAction *AddChipMenuItem(QMenu *Menu, const char *Name, int Text, QKeySequence Shortcut = {})
{
    QAction *action = Menu->addAction(Text ? LangText(Text) : QString());
    action->setObjectName(QLatin1String(Name));
    if (!Shortcut.isEmpty()) {
        // Shown in the menu only: the editor handles the keys itself.
        action->setShortcut(Shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
    return action;
}

} // namespace

void TTagsFrame::CreateMenus()
{
    EMailsPM = new QMenu(this);
    EMailsPM->setObjectName(QStringLiteral("EMailsPM"));
    EMNameMI = AddChipMenuItem(EMailsPM, "EMNameMI", 0);
    EMNameMI->setEnabled(false);
    QFont bold = EMailsPM->font();
    bold.setBold(true);
    EMNameMI->setFont(bold);
    EMUndoMI = AddChipMenuItem(EMailsPM, "EMUndoMI", txtChipUndo);
    EMRedoMI = AddChipMenuItem(EMailsPM, "EMRedoMI", txtChipRedo);
    EMEditMI = AddChipMenuItem(EMailsPM, "EMEditMI", txtChipEdit);
    EMailsPM->setDefaultAction(EMEditMI);
    EMDeleteMI = AddChipMenuItem(EMailsPM, "EMDeleteMI", txtChipDelete, QKeySequence(Qt::Key_Delete));
    EMailsPM->addSeparator();
    EMCutMI = AddChipMenuItem(EMailsPM, "EMCutMI", txtChipCut, QKeySequence(Qt::CTRL | Qt::Key_X));
    EMCopyMI = AddChipMenuItem(EMailsPM, "EMCopyMI", txtChipCopy, QKeySequence(Qt::CTRL | Qt::Key_C));
    EMDelete2MI = AddChipMenuItem(EMailsPM, "EMDelete2MI", txtChipDelete, QKeySequence(Qt::Key_Delete));
    EMPasteMI = AddChipMenuItem(EMailsPM, "EMPasteMI", txtChipPaste, QKeySequence(Qt::CTRL | Qt::Key_V));
    EMSelectAllMI =
        AddChipMenuItem(EMailsPM, "EMSelectAllMI", txtChipSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A));
    EMailsPM->addSeparator();
    EMOpenOrAddMI = AddChipMenuItem(EMailsPM, "EMOpenOrAddMI", txtChipAddContact);
    connect(EMailsPM, &QMenu::aboutToShow, this, &TTagsFrame::EMailsPMPopup);
    connect(EMUndoMI, &QAction::triggered, this, [this] { TagEd->Undo(); });
    connect(EMRedoMI, &QAction::triggered, this, [this] { TagEd->Redo(); });
    connect(EMEditMI, &QAction::triggered, this, &TTagsFrame::EMEditMIClick);
    connect(EMDeleteMI, &QAction::triggered, this, &TTagsFrame::EMDeleteMIClick);
    connect(EMDelete2MI, &QAction::triggered, this, &TTagsFrame::EMDeleteMIClick);
    connect(EMCutMI, &QAction::triggered, this, &TTagsFrame::EMCutMIClick);
    connect(EMCopyMI, &QAction::triggered, this, &TTagsFrame::EMCopyMIClick);
    connect(EMPasteMI, &QAction::triggered, this, &TTagsFrame::EMPasteMIClick);
    connect(EMSelectAllMI, &QAction::triggered, this, &TTagsFrame::EMSelectAllMIClick);
    connect(EMOpenOrAddMI, &QAction::triggered, this, &TTagsFrame::EMOpenOrAddMIClick);

    TagsPM = new QMenu(this);
    TagsPM->setObjectName(QStringLiteral("TagsPM"));
    TagNameMI = AddChipMenuItem(TagsPM, "TagNameMI", 0);
    TagNameMI->setEnabled(false);
    TagNameMI->setFont(bold);
    TagAddMI = AddChipMenuItem(TagsPM, "TagAddMI", txtChipAddTag);
    TagPropMI = AddChipMenuItem(TagsPM, "TagPropMI", txtChipEdit);
    TagDeleteMI = AddChipMenuItem(TagsPM, "TagDeleteMI", txtChipDelete);
    TagsPM->addSeparator();
    SortMI = AddChipMenuItem(TagsPM, "SortMI", txtChipSort);
    SortMI->setCheckable(true);
    connect(TagsPM, &QMenu::aboutToShow, this, &TTagsFrame::TagsPMPopup);
    connect(TagAddMI, &QAction::triggered, this, &TTagsFrame::TagAddMIClick);
    connect(TagPropMI, &QAction::triggered, this, &TTagsFrame::TagPropMIClick);
    connect(TagDeleteMI, &QAction::triggered, this, &TTagsFrame::TagDeleteMIClick);
    connect(SortMI, &QAction::triggered, this, &TTagsFrame::SortMIClick);

    connect(SelectBtn, &QToolButton::clicked, this, &TTagsFrame::SelectBtnClick);
    connect(HideBtn, &QToolButton::clicked, this, &TTagsFrame::HideBtnClick);
    // The tag picker belongs to a window above this module; without it the button has no use.
    SelectBtn->setVisible(bool(TagsFrameHooks().ChooseTags));
}

void TTagsFrame::ContextMenu(int Item, QPoint GlobalPos)
{
    FMenuChip = Item;
    (EMailMode() ? EMailsPM : TagsPM)->popup(GlobalPos);
}

void TTagsFrame::EMailsPMPopup()
{
    const bool onChip = FMenuChip >= 0;
    const bool selection = TagEd->HasSelection();
    const QString name = onChip ? TagEd->ItemText(FMenuChip) : QString();
    EMNameMI->setText(name);
    EMNameMI->setVisible(onChip);
    EMUndoMI->setVisible(!onChip && TagEd->CanUndo());
    EMRedoMI->setVisible(!onChip && TagEd->CanRedo());
    EMEditMI->setVisible(onChip);
    EMDeleteMI->setVisible(onChip);
    EMCutMI->setEnabled(onChip || selection);
    EMCopyMI->setEnabled(onChip || selection);
    EMDelete2MI->setVisible(!onChip);
    EMDelete2MI->setEnabled(selection);
    EMPasteMI->setVisible(!onChip);
    EMPasteMI->setEnabled(TagEd->CanPaste());
    EMOpenOrAddMI->setVisible(onChip);
    if (onChip) {
        // A known address (the host finds it among the contacts) opens its contact.
        QStringList known;
        if (OnGetStrings())
            OnGetStrings()(this, name, known);
        EMOpenOrAddMI->setText(LangText(known.isEmpty() ? txtChipAddContact : txtChipEditContact));
    }
}

void TTagsFrame::EMEditMIClick()
{
    if (FMenuChip < 0)
        return;
    const QString old = TagEd->ItemText(FMenuChip);
    QString text = old;
    if (!AskEmail(this, LangText(txtChipEditTitle), LangText(txtChipEmailPrompt), text))
        return;
    const int entry = FEntries.indexOf(old);
    if (entry < 0)
        return;
    FEntries[entry] = text;
    // The menu commands change the entries without OnChange; the host reads Text when it needs it.
    Rebuild();
}

void TTagsFrame::EMDeleteMIClick()
{
    if (TagEd->HasSelection()) {
        TagEd->DeleteSelection();
        return;
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(TagEd, &down);
    QApplication::sendEvent(TagEd, &up);
}

void TTagsFrame::EMCutMIClick()
{
    TagEd->Cut();
}

void TTagsFrame::EMCopyMIClick()
{
    TagEd->Copy();
}

void TTagsFrame::EMPasteMIClick()
{
    TagEd->Paste();
}

void TTagsFrame::EMSelectAllMIClick()
{
    TagEd->SelectAll();
}

void TTagsFrame::EMOpenOrAddMIClick()
{
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (FMenuChip < 0 || !db)
        return;
    TContactList contacts(db, false, true, false);
    contacts.LoadAll();
    const TIdEMailAddressItem address(TagEd->ItemText(FMenuChip));
    EnsureContactForAddress(contacts, address.Name, address.Address, true);
}

void TTagsFrame::TagsPMPopup()
{
    const bool onChip = FMenuChip >= 0;
    const TTagsFrameHooks &hooks = TagsFrameHooks();
    TagNameMI->setText(onChip ? TagEd->ItemText(FMenuChip) : QString());
    TagNameMI->setVisible(onChip && !FReadOnly);
    // The tag properties box belongs to a window above this module; without it both items go.
    TagAddMI->setVisible(!FReadOnly && hooks.EditTagProperties);
    TagPropMI->setVisible(!FReadOnly && hooks.EditTagProperties);
    TagPropMI->setEnabled(onChip);
    TagDeleteMI->setVisible(!FReadOnly);
    TagDeleteMI->setEnabled(onChip);
    SortMI->setChecked(ItemModelSettings().TagsSort);
}

void TTagsFrame::TagAddMIClick()
{
    QString name;
    if (!TagsFrameHooks().EditTagProperties || !TagsFrameHooks().EditTagProperties(this, name))
        return;
    if (!name.isEmpty() && !FEntries.contains(name))
        FEntries << name;
    Rebuild();
}

void TTagsFrame::TagPropMIClick()
{
    if (FMenuChip < 0 || !TagsFrameHooks().EditTagProperties)
        return;
    const QString old = TagEd->ItemText(FMenuChip);
    QString name = old;
    if (!TagsFrameHooks().EditTagProperties(this, name))
        return;
    if (const int entry = FEntries.indexOf(old); entry >= 0)
        FEntries[entry] = name;
    Rebuild();
}

void TTagsFrame::TagDeleteMIClick()
{
    if (FMenuChip < 0)
        return;
    const QString name = TagEd->ItemText(FMenuChip);
    if (ShowAppMessageBox(LangText(txtChipDeleteTagAsk), LangText(txtChipConfirm),
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    FEntries.removeAll(name);
    if (TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr)
        RenameTagEverywhere(*db, name, QString());
    Rebuild();
}

void TTagsFrame::SortMIClick()
{
    TagEdExit(TagEd);
    const bool on = !ItemModelSettings().TagsSort;
    ItemModelSettings().TagsSort = on;
    Settings::Tags.Sort = on;
    if (!on)
        return;
    Rebuild();
    // The module window shows tags in lists too: it stores what it has and reads it back sorted.
    if (TSyncForm *form =
            MainWindowServices().CurrentModuleWindow ? MainWindowServices().CurrentModuleWindow() : nullptr) {
        form->SaveData();
        form->UpdateData();
    }
}

void TTagsFrame::SelectBtnClick()
{
    if (!TagsFrameHooks().ChooseTags)
        return;
    QString text = Text();
    const QPoint below = SelectBtn->mapToGlobal(QPoint(SelectBtn->width(), SelectBtn->height()));
    if (!TagsFrameHooks().ChooseTags(this, below, text) || text == Text())
        return;
    SetText(text);
    DoChange();
}

void TTagsFrame::HideBtnClick()
{
    hide();
}
