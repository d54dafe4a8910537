// The mail window's own View-menu switches, its hourly retention pass, its colours on a change of
// look, undo and redo, and what it does after an attachment of the shown message was deleted.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/active_edit.h"
#include "db/database.h"
#include "mail/engine/folder_retention.h"
#include "mail/model/message.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr int txtView = 19407;
constexpr int txtShowImagesInline = 6201;
constexpr int txtShowPreviewText = 6202;
constexpr int AutoDeleteIntervalMs = 60 * 60 * 1000;
// The main window merges a module's menu bar by group index: (module + 1) × 256 + the position of
// the main menu it joins. The mail module is 5, the View menu stands at position 2.
constexpr int MailViewMenuGroup = (5 + 1) * 256 + 2;

QAction *mailViewEntry(QMenu *Menu, QAction *Action)
{
    Action->setProperty("groupIndex", MailViewMenuGroup);
    Menu->addAction(Action);
    return Action;
}

} // namespace

void TMailForm::createViewControls()
{
    // A hidden bar: the main window takes its View entries into its own View menu. The leading
    // separator appends them after the main window's entries.
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("TBXToolbar1"));
    bar->hide();
    m_viewMenu = new QMenu(LangText(txtView), bar);
    m_viewMenu->setObjectName(QStringLiteral("TBXSubmenuItem2"));
    m_viewMenu->menuAction()->setProperty("groupIndex", MailViewMenuGroup);
    bar->addMenu(m_viewMenu);
    QAction *separator = new QAction(m_viewMenu);
    separator->setSeparator(true);
    mailViewEntry(m_viewMenu, separator);
    ShowPreviewTextMI = mailViewEntry(m_viewMenu, new QAction(LangText(txtShowPreviewText), m_viewMenu));
    ShowPreviewTextMI->setObjectName(QStringLiteral("ShowPreviewTextMI"));
    ShowPreviewTextMI->setCheckable(true);
    connect(ShowPreviewTextMI, &QAction::triggered, this, [this] {
        ShowPreviewTextMIClick();
        ShowPreviewTextMI->setChecked(Settings::Mail.ShowPreviewText);
    });
    ShowImagesInlineMI = mailViewEntry(m_viewMenu, new QAction(LangText(txtShowImagesInline), m_viewMenu));
    ShowImagesInlineMI->setObjectName(QStringLiteral("ShowImagesInlineMI"));
    ShowImagesInlineMI->setCheckable(true);
    connect(ShowImagesInlineMI, &QAction::triggered, this, [this] { ShowImagesInlineMIClick(); });
    hookViewMenu();

    TMessageBodyView *body = PreviewPane->Body();
    // Alt and Escape pressed in the page reach the window's key handling as from the browser.
    body->OnKey = [this, body](int Key) {
        FormKeyDown(body->Browser(), Key == 18 ? Qt::Key_Alt : Qt::Key_Escape, Qt::NoModifier);
    };
    // The link under the pointer stands in the list's status panel until the pointer leaves it.
    body->OnStatusText = [this](const QString &Text) {
        if (Text.isEmpty())
            UpdateStatusText();
        else if (isVisible() && MailModuleHooks().SetStatusText)
            MailModuleHooks().SetStatusText(1, Text);
    };

    AutoDeleteTimer.setInterval(AutoDeleteIntervalMs);
    connect(&AutoDeleteTimer, &QTimer::timeout, this, &TMailForm::AutoDeleteTimerTimer);

    UndoMI = new QAction(this);
    UndoMI->setObjectName(QStringLiteral("Undo"));
    UndoMI->setShortcut(QKeySequence::Undo);
    // The shortcut works while the mail window shows, also from the side bar beside it.
    UndoMI->setShortcutContext(Qt::WindowShortcut);
    connect(UndoMI, &QAction::triggered, this, [this] {
        if (UndoUpdate())
            UndoExecute();
    });
    addAction(UndoMI);
}

void TMailForm::hookViewMenu()
{
    // The entries move into the main window's View menu once it merged the bar: the check marks
    // are set whenever the menu holding them opens.
    for (QObject *holder : ShowImagesInlineMI->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(holder);
        if (!menu || m_viewMenusHooked.contains(menu))
            continue;
        m_viewMenusHooked.append(menu);
        connect(menu, &QMenu::aboutToShow, this, &TMailForm::ViewMenuPopup);
    }
}

void TMailForm::ViewMenuPopup()
{
    ShowPreviewTextMI->setChecked(Settings::Mail.ShowPreviewText);
    ShowImagesInlineMI->setChecked(Settings::Mail.ShowImagesInline);
    updateCommandActions();
}

void TMailForm::ShowImagesInlineMIClick()
{
    Settings::Mail.ShowImagesInline = !Settings::Mail.ShowImagesInline;
    ShowImagesInlineMI->setChecked(Settings::Mail.ShowImagesInline);
    if (PreviewPane)
        PreviewPane->ShowFocusedMessage(true);
}

void TMailForm::AutoDeleteTimerTimer()
{
    if (FDB && FDB->Connected())
        ApplyFolderRetention(*FDB);
}

void TMailForm::UpdateColors()
{
    if (PreviewPane)
        PreviewPane->UpdateColors();
}

namespace {

bool viewStackCan(TUndoStack *Stack, bool Redo)
{
    return Stack && (Redo ? Stack->CanRedo() : Stack->CanUndo());
}

} // namespace

bool TMailForm::UndoUpdate()
{
    return editStepUpdate(false);
}

void TMailForm::UndoExecute()
{
    editStepExecute(false);
}

bool TMailForm::RedoUpdate()
{
    return editStepUpdate(true);
}

void TMailForm::RedoExecute()
{
    editStepExecute(true);
}

bool TMailForm::editStepUpdate(bool Redo)
{
    // The mail undo stack only from the side bar; the list's own keys have other meanings.
    const auto &sidebarFocused = MainWindowServices().SidebarFocused;
    TUndoStack *stack = sidebarFocused && sidebarFocused() ? UndoStack() : nullptr;
    return viewStackCan(stack, Redo) || (Redo ? ActiveEditCanRedo() : ActiveEditCanUndo());
}

void TMailForm::editStepExecute(bool Redo)
{
    if (Redo ? ActiveEditRedo() : ActiveEditUndo())
        return;
    TUndoStack *stack = UndoStack();
    if (!viewStackCan(stack, Redo))
        return;
    if (Redo)
        stack->Redo();
    else
        stack->Undo();
}

void TMailForm::AttachmentDeleted()
{
    TMessage *message = FocusedMessage();
    if (!message)
        return;
    message->UpdateSize();
    message->Store(false);
    MessageModel->replace(MessageModel->rowOf(message), message);
}
