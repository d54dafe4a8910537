// The message window's menus, buttons and actions on its message.

#include "modules/message/message_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "mail/engine/mail_engine.h"
#include "mail/mime/email_address.h"
#include "mail/mime/message.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/mail_edit_logic.h"
#include "modules/mail/core/message_save_as.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_filing.h"
#include "modules/message/message_header_panel.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/category_dialog.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// Creates the window's actions under fixed object names, puts them into its menus and button bar,
// and runs them on the loaded message. createCommands does the wiring; Action finds an action
// again by name, and UpdateActions recomputes what is enabled, the star's look and the category
// box after a load, after a change or when a menu opens. Handlers that change the subject, the
// star or the folder write the local database first, then queue the same change for the server and
// post a folder event. A message whose FidAccount is 0 counts as not stored: it can be viewed, but
// not deleted, starred or printed.
constexpr int cmdTxtClose = 41, cmdTxtSaveAs = 104, cmdTxtUndo = 111, cmdTxtCut = 113, cmdTxtPaste = 115,
              cmdTxtPrint = 177, cmdTxtPrintNow = 8900, cmdTxtSaveAsTemplate = 1303,
              cmdTxtEditCategories = 2003, cmdTxtNone = 899, cmdTxtCategory = 1916, cmdTxtReply = 6018,
              cmdTxtReplyAll = 6019, cmdTxtForward = 6020, cmdTxtForwardAsAttachment = 6021,
              cmdTxtDelete = 6039, cmdTxtMessageSource = 6063, cmdTxtFlag = 6113, cmdTxtClearFlag = 6175,
              cmdTxtNewMessage = 6200, cmdTxtSave = 103, cmdTxtSaveAttachments = 6292, cmdTxtToolbar = 6295,
              cmdTxtPrevious = 6290, cmdTxtNext = 6291, cmdTxtAddSender = 6293, cmdTxtAddRecipients = 6294,
              cmdTxtConfirm = 82, cmdTxtDeleteForGood = 6012;
// The mail module's place among the per-module settings.
constexpr int cmdMailModule = 5;
// Item data of the category box: the colour of an entry with a category.
constexpr int cmdCategoryColorRole = Qt::UserRole + 1;

// The category box's entries: a colour box before each category, the chosen one framed.
class TCmdCategoryBoxDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole entry itself and never calls the base class, so the selection appears as a
    // frame in the highlight colour while the category's colour box stays visible.
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        Painter->save();
        const QRect r = Option.rect;
        const bool selected = Option.state & QStyle::State_Selected;
        const bool enabled = Option.state & QStyle::State_Enabled;
        Painter->fillRect(r, Option.palette.brush(QPalette::Base));
        // Entries without this role, which are "none" and the edit entry, give an invalid QVariant
        // and get no box; their text still starts at the same column.
        const QVariant color = Index.data(cmdCategoryColorRole);
        if (color.isValid())
            DrawCategoryBox(*Painter, r.left() + 2, r.top() + 2, r.height() - 4, TColor(color.toUInt()));
        Painter->setPen(
            Option.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        // The text begins one row height plus 2 pixels from the left, clear of the square box. In
        // a row 22 high and 200 wide the box is 18 pixels wide from x = 2, and the text runs from
        // x = 24 over 176 pixels.
        const QRect text(r.left() + r.height() + 2, r.top(), r.width() - r.height() - 2, r.height());
        Painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          Index.data(Qt::DisplayRole).toString());
        if (selected) {
            Painter->setPen(Option.palette.color(QPalette::Active, QPalette::Highlight));
            // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so
            // the rectangle shrinks by 1 to keep the frame inside the row.
            Painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        Painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        // The height is settled first because the width below adds it for the colour box. With a
        // font 16 high and a base hint of 80 by 18, the row becomes 22 high and 80 + 22 + 2 = 104
        // wide, matching the text offset in paint.
        size.setHeight(std::max(size.height(), Option.fontMetrics.height() + 6));
        size.setWidth(size.width() + size.height() + 2);
        return size;
    }
};

// The category's colour box for the closed box, where the entries' painting does not reach.
QIcon cmdCategoryIcon(TColor Color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawCategoryBox(painter, 1, 1, 14, Color);
    return QIcon(pixmap);
}

// A five-pointed star, filled while the message is starred.
QIcon cmdStarIcon(bool Filled)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Ten corners, 36 degrees apart, alternate between the outer radius 14.5 and the inner 6.5.
    // Corner 0 lies at -90 degrees, straight up, at (16, 2); corner 1 at -54 degrees falls on the
    // inner radius, near (19.8, 11.2).
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 ? 6.5 : 14.5;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(16 + radius * std::cos(angle), 16.5 + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    painter.setPen(QPen(QColor(0xC0, 0x8A, 0x00), 1.6));
    painter.setBrush(Filled ? QBrush(QColor(0xF5, 0xB4, 0x00)) : Qt::NoBrush);
    painter.drawPath(path);
    return QIcon(pixmap);
}

// Buttons are read by screen readers by their action's text.
void cmdNameButtons(QToolBar *Bar)
{
    if (!Bar)
        return;
    // Separators and embedded widgets such as the category box are not tool buttons, so the cast
    // skips them. The name is taken from the tooltip, which means this has to run again after
    // tooltips change.
    for (QAction *action : Bar->actions())
        if (auto *button = qobject_cast<QToolButton *>(Bar->widgetForAction(action)))
            button->setAccessibleName(action->toolTip());
}

// Gives null both when the main window has not supplied the hook and when the module in front is
// not the mail module, so callers must test the result.
TMailForm *cmdShownMailWindow()
{
    if (!MainWindowServices().CurrentModuleWindow)
        return nullptr;
    return qobject_cast<TMailForm *>(MainWindowServices().CurrentModuleWindow());
}

// The neighbour of the shown message in the mail window's list; 0 when there is none.
qint64 cmdNeighbourId(TMessageForm &Form, bool Next)
{
    TMessage *message = Form.Message();
    if (!message || Form.FidAccount == 0)
        return 0;
    TMailForm *mail = cmdShownMailWindow();
    // The order is the one shown in the mail window's list, not one worked out here. While another
    // module is in front there is no list to ask, and the window has neither a previous nor a next
    // message.
    return mail ? mail->AdjacentMessageId(message->idFolder(), message->idItem(), Next) : 0;
}

// The window moves on to another stored message; the mail window's list follows it.
void cmdShowMessage(TMessageForm &Form, qint64 Id)
{
    // A tick still pending for the old message must not fire while the window changes over to the
    // new one.
    Form.ShowBodyTimer.stop();
    // The load drops the old message itself, after it kept what it needs of it.
    Form.SetRegistryKey(QString::number(Id));
    Form.LoadMessage();
    Form.update();
    if (TMailForm *mail = cmdShownMailWindow())
        mail->SelectRecord(Id, QString());
}

} // namespace

struct TMessageForm::TCommandState
{
    // Set while the Delete action runs from its key, not from a menu or a button.
    // Shared with the key's filter, which lives as long as the action.
    std::shared_ptr<bool> DeleteFromKey = std::make_shared<bool>(false);
    // Set in createCommands when the header panel has a subject line. QPointer turns null if that
    // widget is destroyed, so DeleteMIClick never compares the focus with a dangling pointer.
    QPointer<QWidget> SubjectEd;
};

namespace {

// Tells the Delete action's key press from its menu item and button.
class TCmdDeleteKeyFilter : public QObject
{
public:
    TCmdDeleteKeyFilter(QObject *Parent, std::shared_ptr<bool> Flag)
        : QObject(Parent), m_flag(std::move(Flag))
    {
    }
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Menu items and buttons trigger the action without a Shortcut event, so this branch is
        // reached by the key alone. The action runs synchronously between setting and clearing the
        // flag, which is how DeleteMIClick can read it. Returning true keeps QAction from handling
        // the event itself and triggering a second time.
        if (Event->type() == QEvent::Shortcut) {
            *m_flag = true;
            auto *action = static_cast<QAction *>(Watched);
            action->activate(QAction::Trigger);
            *m_flag = false;
            return true;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::shared_ptr<bool> m_flag;
};

} // namespace

// The order matters. The state object comes first because the methods for texts and enabling
// return at once without it; then come the actions, the menus and the bar built from them, and
// last the texts and the first UpdateActions, which look the finished actions up by name.
void TMessageForm::createCommands()
{
    m_commands = std::make_shared<TCommandState>();
    const auto make = [this](const char *Name, const QKeySequence &Key = {}) {
        auto *action = new QAction(this);
        // The object name is the key Action searches by, so it must match the names used in the
        // menus, the text table and UpdateActions.
        action->setObjectName(QString::fromLatin1(Name));
        if (!Key.isEmpty()) {
            action->setShortcut(Key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // Adding the action to the window makes its shortcut work even if no visible menu or bar
        // holds it.
        addAction(action);
        return action;
    };
    using TCommand = void (TMessageForm::*)();
    // Handlers without arguments go through this table. Those that need a direction or a checkable
    // action are connected separately below.
    const struct
    {
        const char *Name;
        QKeySequence Key;
        TCommand Run;
    } commands[] = {
        {"New", {}, &TMessageForm::FileNewClick},
        {"Print", QKeySequence(Qt::CTRL | Qt::Key_P), &TMessageForm::FilePrintMIClick},
        {"PrintNow", {}, &TMessageForm::PrintBtnClick},
        {"SaveAsFile", {}, &TMessageForm::SaveAsFileMIClick},
        {"SaveAsTemplate", {}, &TMessageForm::SaveAsTemplateMIClick},
        {"SaveAttachm", {}, &TMessageForm::FileSaveAttachmMIClick},
        {"Close", QKeySequence(Qt::Key_Escape), &TMessageForm::FileCloseMIClick},
        {"Delete", QKeySequence(Qt::Key_Delete), &TMessageForm::DeleteMIClick},
        {"Source", {}, &TMessageForm::SourceMIClick},
        {"Save", QKeySequence(Qt::CTRL | Qt::Key_S), &TMessageForm::SaveExecute},
        {"MarkStar", {}, &TMessageForm::MarkStarExecute},
        {"AddToContSender", {}, &TMessageForm::AddToContSenderMIClick},
        {"AddToContAll", {}, &TMessageForm::AddToContAllMIClick},
    };
    for (const auto &command : commands)
        connect(make(command.Name, command.Key), &QAction::triggered, this, command.Run);
    QAction *del = Action("Delete");
    // The filter is a child of the action and shares the flag with the window's state, so either
    // side may go first without leaving the other a dead pointer.
    del->installEventFilter(new TCmdDeleteKeyFilter(del, m_commands->DeleteFromKey));
    connect(make("ViewPrev", QKeySequence(Qt::CTRL | Qt::Key_Up)), &QAction::triggered, this,
            [this] { ViewNextExecute(false); });
    connect(make("ViewNext", QKeySequence(Qt::CTRL | Qt::Key_Down)), &QAction::triggered, this,
            [this] { ViewNextExecute(true); });
    QAction *showButtons = make("ShowButtons");
    showButtons->setCheckable(true);
    // Connected to triggered and not toggled: UpdateActions calls setChecked on this action, and
    // toggled would then run the handler again and flip the setting back.
    connect(showButtons, &QAction::triggered, this, &TMessageForm::ShowButtonsMIClick);
    // Answering runs from message_form_answer.cpp, which connects these.
    for (const char *name : {"Reply", "ReplyAll", "Forward", "ForwardAsAttachment"})
        make(name);
    // Their code comes later: shown, never silently dead.
    for (const char *name : {"Undo", "Cut", "Paste"})
        make(name)->setEnabled(false);

    const QStyle *look = style();
    // These lookups are used without a null test because the actions were all made just above
    // under the same names.
    Action("New")->setIcon(look->standardIcon(QStyle::SP_FileIcon));
    Action("Print")->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    Action("PrintNow")->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    Action("SaveAsFile")->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    Action("Delete")->setIcon(look->standardIcon(QStyle::SP_TrashIcon));
    Action("Close")->setIcon(look->standardIcon(QStyle::SP_DialogCloseButton));
    Action("ViewPrev")->setIcon(look->standardIcon(QStyle::SP_ArrowUp));
    Action("ViewNext")->setIcon(look->standardIcon(QStyle::SP_ArrowDown));
    Action("Reply")->setIcon(look->standardIcon(QStyle::SP_ArrowBack));
    Action("ReplyAll")->setIcon(look->standardIcon(QStyle::SP_MediaSeekBackward));
    Action("Forward")->setIcon(look->standardIcon(QStyle::SP_ArrowForward));
    Action("MarkStar")->setIcon(cmdStarIcon(false));

    // "-" separates; an entry another part of the window did not make is left out.
    const auto fill = [this](QMenu *Menu, std::initializer_list<const char *> Names) {
        if (!Menu)
            return;
        for (const char *name : Names)
            if (qstrcmp(name, "-") == 0)
                Menu->addSeparator();
            else if (QAction *action = Action(name))
                Menu->addAction(action);
    };
    // Copy, SelectAll, Find, the zoom entries and Encoding are not made here. They have to exist
    // before this point to be listed, since the menus are filled in this one pass.
    fill(FileMenu,
         {"New", "-", "Save", "SaveAsFile", "SaveAsTemplate", "SaveAttachm", "-", "Print", "-", "Close"});
    fill(EditMenu, {"Undo", "-", "Cut", "Copy", "Paste", "-", "SelectAll", "Find", "-", "Delete", "MarkStar",
                    "-", "AddToContSender", "AddToContAll"});
    fill(ViewMenu, {"ViewPrev", "ViewNext", "-", "Source", "-", "ZoomIn", "ZoomOut", "ZoomReset", "-",
                    "Encoding", "-", "ShowButtons"});
    fill(OptionsMenu, {"Reply", "ReplyAll", "Forward", "ForwardAsAttachment", "-", "ShowButtons"});
    // State can change without a new message being loaded, for instance the mail window's list and
    // so the neighbours. Refreshing as a menu opens keeps its entries current.
    for (QMenu *menu : {FileMenu, EditMenu, ViewMenu, OptionsMenu})
        if (menu)
            connect(menu, &QMenu::aboutToShow, this, &TMessageForm::UpdateActions);

    CategoryCB = new QComboBox(ButtonsTB ? static_cast<QWidget *>(ButtonsTB) : this);
    CategoryCB->setObjectName(QStringLiteral("CategoryCB"));
    CategoryCB->setItemDelegate(new TCmdCategoryBoxDelegate(CategoryCB));
    CategoryCB->setMinimumContentsLength(14);
    CategoryCB->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so refilling
    // the box in UpdateActions does not store a category.
    connect(CategoryCB, &QComboBox::activated, this, [this](int Index) {
        // Row 0 is "none", rows 1 to Count() are the categories, and the edit entry follows them.
        // With three categories the rows 0 to 3 go straight to CategoryCBChange and row 4 opens
        // the dialog.
        if (!FCategories || Index != FCategories->Count() + 1) {
            CategoryCBChange(Index);
            return;
        }
        // The edit entry: the categories dialog, then the box filled again with its choice.
        if (!FMessage)
            return;
        qint32 id = FMessage->Category().idCategory();
        const bool chosen = ShowCategoriesDialog(this, id, QString::number(id), false);
        // The dialog may have added, removed or renamed categories, so the list is read again
        // before the chosen id is turned into a row.
        FCategories->Load();
        // The message is stored again only if the dialog was accepted with a different,
        // non-negative id. An id missing from the reloaded list falls back to row 0, "none".
        if (chosen && id >= 0 && id != FMessage->Category().idCategory()) {
            const int index = FCategories->IndexOfCategory(id);
            CategoryCBChange(index < 0 ? 0 : index + 1);
        }
        // Needed after a cancel too: the box still stands on the edit entry, and the refill puts
        // it back on the message's category.
        UpdateActions();
    });
    if (ButtonsTB) {
        ButtonsTB->addAction(Action("Reply"));
        ButtonsTB->addAction(Action("ReplyAll"));
        ButtonsTB->addAction(Action("Forward"));
        ButtonsTB->addSeparator();
        ButtonsTB->addAction(Action("Delete"));
        ButtonsTB->addAction(Action("PrintNow"));
        ButtonsTB->addAction(Action("MarkStar"));
        ButtonsTB->addWidget(CategoryCB);
        auto *spacer = new QWidget(ButtonsTB);
        // The expanding empty widget takes up the free width, which pushes the previous and next
        // buttons to the far end of the bar.
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        ButtonsTB->addWidget(spacer);
        ButtonsTB->addAction(Action("ViewPrev"));
        ButtonsTB->addAction(Action("ViewNext"));
    }
    if (AllHeadersPan && AllHeadersPan->SubjectEd) {
        m_commands->SubjectEd = AllHeadersPan->SubjectEd;
        // Typing refreshes this one action instead of calling UpdateActions, which would refill
        // the category box and query the neighbours at each keystroke.
        connect(AllHeadersPan->SubjectEd, &QLineEdit::textChanged, this,
                [this] { Action("Save")->setEnabled(SaveUpdate()); });
    }
    connect(this, &TMessageForm::messageLoaded, this, &TMessageForm::UpdateActions);
    commandsLanguageChanged();
    UpdateActions();
}

void TMessageForm::commandsLanguageChanged()
{
    // A language change may arrive before createCommands has run, when there is nothing to rename
    // yet.
    if (!m_commands)
        return;
    const auto set = [this](const char *Name, const QString &Text) {
        if (QAction *action = Action(Name)) {
            action->setText(Text);
            // The ampersand marks the menu mnemonic and would show up literally in a tooltip:
            // "&Reply" becomes "Reply". The removal works on a copy, since QString::remove changes
            // the string it is called on.
            action->setToolTip(QString(Text).remove(u'&'));
        }
    };
    const struct
    {
        const char *Name;
        int Text;
    } texts[] = {
        {"New", cmdTxtNewMessage},
        {"Print", cmdTxtPrint},
        {"PrintNow", cmdTxtPrintNow},
        {"SaveAsFile", cmdTxtSaveAs},
        {"SaveAsTemplate", cmdTxtSaveAsTemplate},
        {"Close", cmdTxtClose},
        {"Delete", cmdTxtDelete},
        {"ViewPrev", cmdTxtPrevious},
        {"ViewNext", cmdTxtNext},
        {"Source", cmdTxtMessageSource},
        {"Save", cmdTxtSave},
        {"ShowButtons", cmdTxtToolbar},
        {"Reply", cmdTxtReply},
        {"ReplyAll", cmdTxtReplyAll},
        {"Forward", cmdTxtForward},
        {"ForwardAsAttachment", cmdTxtForwardAsAttachment},
        {"Undo", cmdTxtUndo},
        {"Cut", cmdTxtCut},
        {"Paste", cmdTxtPaste},
    };
    for (const auto &text : texts)
        set(text.Name, LangText(text.Text));
    set("SaveAttachm", LangText(cmdTxtSaveAttachments));
    set("MarkStar", LangText(FMessage && FMessage->Flagged() ? cmdTxtClearFlag : cmdTxtFlag));
    set("AddToContSender", LangText(cmdTxtAddSender));
    set("AddToContAll", LangText(cmdTxtAddRecipients));
    if (CategoryCB) {
        CategoryCB->setAccessibleName(LangText(cmdTxtCategory));
        CategoryCB->setToolTip(LangText(cmdTxtCategory));
        // The entries are renamed in place, which keeps the current choice. On the first call,
        // from createCommands, the box is still empty because UpdateActions fills it afterwards.
        if (CategoryCB->count() > 0)
            CategoryCB->setItemText(0, LangText(cmdTxtNone));
        // True only if the box holds the edit entry. With three categories it has four rows
        // without that entry and five with it, and the row to rename is then 4.
        if (FCategories && CategoryCB->count() > FCategories->Count() + 1)
            CategoryCB->setItemText(FCategories->Count() + 1, LangText(cmdTxtEditCategories));
    }
    // Has to come last, because the accessible names are copied from the tooltips set above.
    cmdNameButtons(ButtonsTB);
}

void TMessageForm::FileNewClick()
{
    // The editor is a hook that may be unset, and a new message needs an account to be written
    // from.
    if (AccountId() == 0 || !MailServices::ShowMessageEditor)
        return;
    // Errors are shown here because an exception must not travel out of a slot into Qt's event
    // loop.
    try {
        MailServices::ShowMessageEditor(AccountId(), this, 0, 0, QString());
    } catch (const Exception &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

// The message is handed over by its id, not as an object, so it must be a stored one.
// PrintBtnClick makes the same call with both flags reversed.
void TMessageForm::FilePrintMIClick()
{
    if (FMessage && FidAccount != 0)
        TMailForm::PrintMailDocument(FDB, {FMessage->idItem()}, true, false, this);
}

void TMessageForm::PrintBtnClick()
{
    if (FMessage && FidAccount != 0)
        TMailForm::PrintMailDocument(FDB, {FMessage->idItem()}, false, true, this);
}

void TMessageForm::SaveAsFileMIClick()
{
    // No account is needed here: a message that is not stored can be written to a file too, as
    // long as the hook is set.
    if (FMessage && MailModuleHooks().SaveMessageToFile)
        MailModuleHooks().SaveMessageToFile(*FMessage, this);
}

// Copies the message's full source into a new draft with its own Message-ID, files it in the
// account's templates folder and closes the window. After an exception the window stays open.
void TMessageForm::SaveAsTemplateMIClick()
{
    TMailAccount *account = Account();
    // The same test enables the action in UpdateActions. It is repeated because the account's
    // protocol and the loaded state of the message decide whether a complete source exists to
    // copy.
    if (!FMessage || !account || !SavableAsTemplate(account->InProtocol(), FMessage->FullLoaded()))
        return;
    try {
        // The new object's id is needed before it is stored, as it goes into the template's
        // Message-ID.
        TMessage *copy = FMessages->AddNew();
        // The template carries the attachments the stored message keeps apart.
        copy->SetSourceText(ReplaceMessageIdHeader(
            FMessage->SourceFull(), TemplateMessageId(copy->idItem(), FMessage->FromAddress())));
        copy->SetCharSet(FMessage->CharSet());
        copy->SetidAccount(account->idAccount());
        // Read before SetidFolder overwrites it, because the folder event at the end names both
        // the old and the new folder.
        const qint32 folderBefore = copy->idFolder();
        qint32 templates = account->GetSpecialFolders(mftTemplates);
        // 0 means the account has no templates folder. One is created, its id is asked for again,
        // and the account's folder list is told to reload.
        if (templates == 0) {
            account->CreateTemplatesFolder();
            templates = account->GetSpecialFolders(mftTemplates);
            TMailEvents::Instance().PostListReload(account->idAccount());
        }
        if (templates == 0)
            return;
        copy->SetidFolder(templates);
        copy->SetStatus(msDraft);
        copy->SetUnread(true);
        // Stored after folder, status and unread mark are set, so the new row is written with all
        // of them.
        copy->StoreNew(false);
        TMailEvents::Instance().PostFolderChanged(folderBefore, templates);
    } catch (const Exception &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    close();
}

void TMessageForm::FileSaveAttachmMIClick()
{
    // The setting decides which of the two attachment frames is in use. UpdateActions picks the
    // frame the same way to decide whether there is anything to save.
    if (Settings::MainForm.AttFullMode[cmdMailModule]) {
        if (AttachmFilesFrame2)
            AttachmFilesFrame2->SaveAsAll();
    } else if (AttachmFilesFrame1) {
        AttachmFilesFrame1->SaveBtnClick();
    }
}

void TMessageForm::FileCloseMIClick()
{
    close();
}

// Works in this order: sort out the key press, plan and confirm, note the neighbours, change the
// database, queue the server's change, then move on or close. Any early return leaves the window
// on its message.
void TMessageForm::DeleteMIClick()
{
    const bool fromKey = m_commands && *m_commands->DeleteFromKey;
    // A menu item or button deletes the message even with the focus in the subject line; the key
    // does not. With a read-only subject the key does nothing, so a press there can't remove the
    // message.
    if (fromKey && m_commands->SubjectEd && QApplication::focusWidget() == m_commands->SubjectEd) {
        // Del while the subject line is typed in deletes a character there.
        QLineEdit *subject = qobject_cast<QLineEdit *>(m_commands->SubjectEd.data());
        if (subject && !subject->isReadOnly())
            subject->del();
        return;
    }
    TMailAccount *account = Account();
    if (!FMessage || FidAccount == 0 || !account)
        return;
    const qint32 folder = FMessage->idFolder();
    const qint32 trash = account->GetSpecialFolders(mftDeletedItems);
    // The mail window's rule: what cannot go to Deleted Items goes for good, and only after a Yes.
    MailEdit::TDeleteInput input;
    input.FolderSelected = true;
    input.InDeletedItems = folder == trash;
    // The flag says whether a move to Deleted Items is possible: the account must have that
    // folder, and the message must not already be in it. With Deleted Items as folder 30, a
    // message in folder 12 can be moved, while one in folder 30 cannot, nor can any if the id is
    // 0.
    const MailEdit::TDeletePlan plan = MailEdit::PlanDelete(input, {trash != 0 && folder != trash});
    // An ordinary move carries no question and goes ahead at once. Any answer but Yes leaves
    // everything as it was.
    if (!plan.Questions.empty() &&
        ShowWindowMessageBox(this, LangText(cmdTxtDeleteForGood), LangText(cmdTxtConfirm),
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ShowBodyTimer.stop();
    // The neighbours as the list orders them before the message leaves it.
    const qint64 next = cmdNeighbourId(*this, true);
    // The previous message is looked up only if there is no next one, so the last message in the
    // list falls back to the one before it.
    const qint64 previous = next ? 0 : cmdNeighbourId(*this, false);
    // The id is kept apart because the database, the server queue and the event all need it.
    const qint64 id = FMessage->idItem();
    const QString ids = QString::number(id);
    try {
        if (plan.Actions.front() == MailEdit::TDeleteAction::DeleteForGood) {
            // The local row goes first. If the statement throws, nothing has been queued for the
            // server and the window stays open with the message.
            FDB->ExecWriteSQL(1, QStringLiteral("delete from MessageView where idMessage=:P0"), id, false);
            QueueIMAPChangeFlags(*account, folder, ids, QStringLiteral("\\Deleted"), true, false);
            TMailEvents::Instance().PostFolderChanged(0, folder);
        } else {
            FDB->ExecWriteSQL(1, MailFiling::MoveMessageSQL(trash, true), id, false);
            QueueIMAPSeenAndMove(*account, folder, trash, ids);
            // Both folders are named, since the message leaves one list and appears in the other.
            // After a final deletion just the one folder has changed.
            TMailEvents::Instance().PostFolderChanged(folder, trash);
        }
    } catch (const Exception &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    const qint64 neighbour = next ? next : previous;
    // Without the setting, or with no neighbour on either side, the window closes, since its
    // message has gone from the folder.
    if (Settings::Mail.ShowNext && neighbour)
        cmdShowMessage(*this, neighbour);
    else
        close();
}

void TMessageForm::ViewNextExecute(bool Next)
{
    // Looked up afresh at each click, so a list that has changed since the button was enabled
    // can't lead to a stale message; 0 leaves the window where it is.
    const qint64 neighbour = cmdNeighbourId(*this, Next);
    if (neighbour == 0)
        return;
    cmdShowMessage(*this, neighbour);
}

bool TMessageForm::ViewNextUpdate(bool Next)
{
    return cmdNeighbourId(*this, Next) != 0;
}

void TMessageForm::SourceMIClick()
{
    if (FMessage)
        ViewMessageSource(this, MessageSourceText(FMessage->SourceFull()));
}

void TMessageForm::SaveExecute()
{
    // Besides spotting an unchanged subject, this guarantees that the message, the header panel
    // and the subject line exist, which the lines below rely on.
    if (!SaveUpdate())
        return;
    const QString subject = AllHeadersPan->SubjectEd->text();
    try {
        FMessage->StoreTranslations();
        // Only the Subject header changes; the upload replaces the server copy with exactly that.
        FMessage->SetSubject(subject);
        FMessage->Store(false, true, false);
    } catch (const Exception &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    // The server keeps its own copy: the edited one replaces it.
    if (TMailAccount *account = Account(); account && FidAccount != 0)
        QueueIMAPAppendMessage(*account, FMessage->idFolder(), FMessage->idItem(), true);
    // Reached only after a successful local store, as the catch block returns.
    TMailEvents::Instance().PostFolderChanged(0, FMessage->idFolder());
    // The typed text now equals the stored subject, so this turns Save off again.
    UpdateActions();
}

// The tests run from left to right, so each pointer is checked before it is used. Save is offered
// only for an editable subject that differs from the message's own.
bool TMessageForm::SaveUpdate()
{
    return FMessage && AllHeadersPan && AllHeadersPan->SubjectEd && !AllHeadersPan->SubjectEd->isReadOnly() &&
           AllHeadersPan->SubjectEd->text() != FMessage->Subject();
}

void TMessageForm::MarkStarExecute()
{
    if (!FMessage || FidAccount == 0)
        return;
    // Switched in memory first, because Store writes the object's current state.
    FMessage->SetFlagged(!FMessage->Flagged());
    try {
        FMessage->Store(false);
    } catch (const Exception &e) {
        // A second switch restores the old value, so the window does not show a star the database
        // never received.
        FMessage->SetFlagged(!FMessage->Flagged());
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    // Flagged() is already the new value here, so the same call sets the server's flag or takes it
    // away.
    if (TMailAccount *account = Account())
        QueueIMAPChangeFlags(*account, FMessage->idFolder(), QString::number(FMessage->idItem()),
                             QStringLiteral("\\Flagged"), FMessage->Flagged(), false);
    TMailEvents::Instance().PostFolderChanged(0, FMessage->idFolder());
    UpdateActions();
}

void TMessageForm::AddToContSenderMIClick()
{
    if (!FMessage)
        return;
    TContactList contacts(FDB, false, false, false);
    // The existing contacts are loaded first, so that the address can be matched against them.
    contacts.LoadAll();
    TMailForm::EnsureContactForAddress(contacts, FMessage->From(), FMessage->FromAddress(), true);
}

void TMessageForm::AddToContAllMIClick()
{
    if (!FMessage)
        return;
    // One list serves all recipients. Each call passes false where the sender's command passes
    // true, and the single Store after the loop writes the whole batch.
    TContactList contacts(FDB, false, false, false);
    contacts.LoadAll();
    for (TIdEMailAddressList *list : {&FMessage->Msg().Recipients(), &FMessage->Msg().CCList()})
        for (qsizetype i = 0; i < list->Count(); ++i)
            TMailForm::EnsureContactForAddress(contacts, list->GetItem(i)->Name, list->GetItem(i)->Address,
                                               false);
    contacts.Store(false);
}

void TMessageForm::ShowButtonsMIClick()
{
    // The setting is the source of truth, not the action's own check mark; UpdateActions copies it
    // back to the action, which appears in two menus.
    Settings::MsgView.ShowButtons = !Settings::MsgView.ShowButtons;
    if (Panel1)
        Panel1->setVisible(Settings::MsgView.ShowButtons);
    UpdateActions();
}

// Takes the box's row, not a category id: 0 clears the category and row n stands for entry n - 1
// of the list. With three categories rows 0 to 3 are valid, and the edit entry's row 4 is refused.
void TMessageForm::CategoryCBChange(int Index)
{
    if (!FMessage || !FCategories || Index < 0 || Index > FCategories->Count())
        return;
    if (Index > 0)
        FMessage->Category().Assign(FCategories->Get(Index - 1), true);
    else
        FMessage->Category().SetidCategory(0);
    // Marks the category as changed before the store, for both the assigned and the cleared case.
    FMessage->Category().SetModified(true);
    try {
        FMessage->Store(false);
    } catch (const Exception &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    TMailEvents::Instance().PostFolderChanged(0, FMessage->idFolder());
    UpdateActions();
}

// Brings all actions in line with the message, the account, the hooks and the settings. It can be
// called at any time after createCommands and with no message loaded, and it stores nothing
// itself.
void TMessageForm::UpdateActions()
{
    if (!m_commands)
        return;
    // The test shared by the commands that work on the database row, and by the category box.
    const bool stored = FMessage && FidAccount != 0;
    const auto enable = [this](const char *Name, bool Enabled) {
        // Going through Action with a null test lets an entry be absent without harm.
        if (QAction *action = Action(Name))
            action->setEnabled(Enabled);
    };
    enable("New", AccountId() != 0);
    // A file's message is answered from the default account.
    const bool answerable = FMessage && AccountId() != 0 && MailServices::ShowMessageEditor;
    for (const char *name : {"Reply", "ReplyAll", "Forward", "ForwardAsAttachment"})
        enable(name, answerable);
    enable("Delete", stored);
    enable("MarkStar", stored);
    enable("Print", stored);
    enable("PrintNow", stored);
    enable("SaveAsFile", FMessage && MailModuleHooks().SaveMessageToFile);
    // A server message whose body never came would make an empty template.
    enable("SaveAsTemplate",
           FMessage && Account() && SavableAsTemplate(Account()->InProtocol(), FMessage->FullLoaded()));
    enable("Source", FMessage != nullptr);
    enable("Save", SaveUpdate());
    enable("AddToContSender", FMessage != nullptr);
    enable("AddToContAll", FMessage != nullptr);
    TAttachmentsFrame *frame = Settings::MainForm.AttFullMode[cmdMailModule]
                                   ? static_cast<TAttachmentsFrame *>(AttachmFilesFrame2)
                                   : static_cast<TAttachmentsFrame *>(AttachmFilesFrame1);
    enable("SaveAttachm", frame && frame->GetAttachments().Count() > 0);
    // Each of these asks the mail window's list, so both turn off when no mail window is in front.
    enable("ViewPrev", ViewNextUpdate(false));
    enable("ViewNext", ViewNextUpdate(true));
    if (QAction *star = Action("MarkStar")) {
        const bool flagged = FMessage && FMessage->Flagged();
        star->setIcon(cmdStarIcon(flagged));
        star->setCheckable(true);
        star->setChecked(flagged);
        star->setText(LangText(flagged ? cmdTxtClearFlag : cmdTxtFlag));
        star->setToolTip(star->text());
        // The star's tooltip has just changed with its state, and the screen reader's name is
        // copied from it.
        cmdNameButtons(ButtonsTB);
    }
    if (QAction *buttons = Action("ShowButtons"))
        buttons->setChecked(Settings::MsgView.ShowButtons);

    // The category box: none, the categories, and the edit entry for those who may.
    if (CategoryCB) {
        if (!FCategories)
            FCategories = std::make_unique<TCategoryList>(FDB);
        // Loaded while the list is empty; after that the loaded list is reused until the
        // categories dialog forces a new read.
        if (FCategories->Count() == 0)
            FCategories->Load();
        // Clearing and refilling the box changes its current index several times. The blocker
        // keeps those steps from being signalled as changes.
        const QSignalBlocker blocker(CategoryCB);
        CategoryCB->clear();
        CategoryCB->addItem(LangText(cmdTxtNone));
        for (int i = 0; i < FCategories->Count(); ++i) {
            TCategory *category = FCategories->Get(i);
            CategoryCB->addItem(category->Name());
            // Row i + 1, because "none" occupies row 0. The delegate reads this colour back
            // through the same role.
            CategoryCB->setItemData(i + 1, QVariant::fromValue<uint>(category->Color()),
                                    cmdCategoryColorRole);
        }
        if (CanEditCategories())
            CategoryCB->addItem(LangText(cmdTxtEditCategories));
        // A category at position 2 in the list selects row 3. With no message or an unknown
        // category the index is -1 and row 0, "none", is selected.
        const int index = FMessage ? FCategories->IndexOfCategory(FMessage->Category().idCategory()) : -1;
        CategoryCB->setCurrentIndex(index < 0 ? 0 : index + 1);
        CategoryCB->setEnabled(stored);
    }
}

// Finds an action by object name and returns null if there is none. The deeper search reaches
// actions that belong to child widgets, which is how entries made elsewhere in the window get into
// the menus.
QAction *TMessageForm::Action(const char *Name) const
{
    // The window's own first: the views inside may name their actions alike.
    const QString name = QString::fromLatin1(Name);
    if (auto *own = findChild<QAction *>(name, Qt::FindDirectChildrenOnly))
        return own;
    return findChild<QAction *>(name);
}
