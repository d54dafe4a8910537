// The quick reply under the preview: an answer typed for the focused message, kept per message
// while the program runs, handed to the composer, which sends a reply at once.

#include "modules/mail/mail_form.h"

#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "mail/model/message.h"
#include "modules/mail/core/quick_reply_logic.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/quick_reply_panel.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>

// Shared by the quick reply methods below. LoadedId ties the panel's text to one message, and both
// storing a draft and sending depend on it.
struct TMailForm::TQuickReplyState
{
    // The message whose answer the panel holds; 0 for none.
    qint64 LoadedId = 0;
    // The menus that hold the View entry: its state is set as they open.
    QList<QPointer<QMenu>> Menus;
    // Held as functions so that the signal handlers, some connected much later, can reach them
    // through m_quickReply.
    std::function<void()> UpdateAction;
    std::function<void()> SplitterMoved;
};

// Needs FoldersVT, PreviewPane and its splitter to exist already, since it connects to them or
// places the panel in them.
void TMailForm::createQuickReplyControls()
{
    m_quickReply = std::make_shared<TQuickReplyState>();
    TQuickReplyState &state = *m_quickReply;
    QuickReplyPnl = new TQuickReplyPanel(this);
    QuickReplyPnl->Prepare(FDB);
    PreviewPane->SetQuickReplyPanel(QuickReplyPnl);
    // Stays disabled until a message is displayed; storing and sending both refuse a disabled
    // panel.
    QuickReplyPnl->setEnabled(false);
    QuickReplyPnl->OnSend = [this] { QRSendBtnClick(); };
    // Looks up the focused message at the time of the drag; without one no drag is accepted.
    QuickReplyPnl->AcceptsDrag = [this](const QMimeData *Data, QObject *Source) {
        TMessage *focused = FocusedMessage();
        return focused &&
               TQuickReplyPanel::DragIsAnswer(Data, Source, PreviewPane->Attachments(), focused->idItem());
    };
    // Ctrl+Enter reaches the window's key handling before the editor takes it as a line break.
    for (QWidget *control :
         {static_cast<QWidget *>(QuickReplyPnl->QREditEd->RichViewEdit),
          static_cast<QWidget *>(QuickReplyPnl->QRSendBtn), static_cast<QWidget *>(QuickReplyPnl->QRSenderCB),
          static_cast<QWidget *>(QuickReplyPnl->QRReplyCB)})
        control->installEventFilter(this);
    // A handler assigned earlier is kept; the message box is only the default.
    if (!AskMissingAttachment)
        AskMissingAttachment = [this](const QString &Text) {
            return TQuickReplyPanel::AskMissingAttachmentBox(this, Text);
        };

    state.UpdateAction = [this] {
        if (!ViewQuickRelpyAction)
            return;
        // With no current folder the entry stays visible; otherwise the folder type decides. It is
        // enabled only with the preview on, because the panel sits in the preview pane.
        ViewQuickRelpyAction->setVisible(!CurrentFolder() ||
                                         MailQuickReply::FolderAnswers(CurrentFolderType()));
        ViewQuickRelpyAction->setChecked(Settings::Mail.ShowQuickReply);
        ViewQuickRelpyAction->setEnabled(Settings::Mail.ShowPreview);
    };
    connect(FoldersVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_quickReply->UpdateAction(); });

    QSplitter *splitter = PreviewPane->QuickReplySplitter();
    state.SplitterMoved = [this, splitter] {
        const QList<int> sizes = splitter->sizes();
        // A hidden panel has no height worth saving, and fewer than two panes leave nothing to
        // divide.
        if (sizes.size() < 2 || QuickReplyPnl->isHidden())
            return;
        // The height limit is measured within MessagePan when that holds the splitter, else within
        // PreviewPane; top is the space above the splitter in that pane.
        QWidget *pane = MessagePan && MessagePan->isAncestorOf(splitter) ? MessagePan : PreviewPane;
        const int top = splitter->mapTo(pane, QPoint(0, 0)).y();
        const int most = MailQuickReply::MaxPanelHeight(pane->height(), top, splitter->handleWidth(), 1.0);
        // The height saved here is the one quickReplyDisplayed applies when it next shows a
        // message.
        Settings::MainForm.MailQuickReplyHeight = QuickReplyPnl->SplitterMoved(splitter, most);
    };
    connect(splitter, &QSplitter::splitterMoved, this, [this] { m_quickReply->SplitterMoved(); });
    state.UpdateAction();
}

void TMailForm::quickReplyLanguageChanged()
{
    if (!QuickReplyPnl)
        return;
    QuickReplyPnl->LanguageChanged();
}

// The order matters: the old answer is stored while LoadedId still names its message, and only
// then is the panel given the new one. Going from message 41 to 42, the text is kept under 41
// before the draft of 42 replaces it.
void TMailForm::quickReplyDisplayed(TMessage *Message)
{
    TQuickReplyState &state = *m_quickReply;
    // The menus that took the View entry over set its state as they open.
    if (ViewQuickRelpyAction)
        for (QObject *holder : ViewQuickRelpyAction->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(holder); menu && !state.Menus.contains(menu)) {
                // This runs at each display, so the list ensures that a menu is connected once. A
                // deleted menu leaves a null QPointer and cannot be mistaken for a new one at the
                // same address.
                state.Menus.append(menu);
                connect(menu, &QMenu::aboutToShow, this, [this] { m_quickReply->UpdateAction(); });
            }
    state.UpdateAction();

    // A display again of the message answered keeps what was typed since.
    if (state.LoadedId != 0 && !QuickReplyPnl->isHidden() && QuickReplyPnl->isEnabled())
        StoreQuickReplyDraft();
    // The panel needs both settings on and, if a folder is current, one whose type allows answers.
    const bool shown = Settings::Mail.ShowQuickReply && Settings::Mail.ShowPreview &&
                       (!CurrentFolder() || MailQuickReply::FolderAnswers(CurrentFolderType()));
    QuickReplyPnl->setVisible(shown);
    if (!shown)
        return;
    QuickReplyPnl->setEnabled(Message != nullptr);
    if (!Message) {
        // With 0 here, neither StoreQuickReplyDraft nor QRSendBtnClick will act on the empty
        // panel.
        state.LoadedId = 0;
        QuickReplyPnl->ShowDraftOf(0);
        return;
    }

    QuickReplyPnl->ShowDraftOf(Message->idItem());
    state.LoadedId = Message->idItem();
    FillQuickReplySenders();
    QuickReplyPnl->ApplyEditorLook(PreviewPane->Body()->Shown() == TMessageBodyView::TShown::Text,
                                   TextMem->font(), palette().color(QPalette::WindowText), UseDarkTheme());
    TQuickReplyPanel::SetSplitterHeight(PreviewPane->QuickReplySplitter(),
                                        Settings::MainForm.MailQuickReplyHeight);
}

// Without a focused message the panel gets a null database and an empty recipient instead of the
// values of an earlier message.
void TMailForm::FillQuickReplySenders()
{
    if (!QuickReplyPnl)
        return;
    TMessage *message = FocusedMessage();
    QuickReplyPnl->FillSenders(message ? FDB : nullptr, message ? message->RecipientFull() : QString());
}

void TMailForm::QRSendBtnClick()
{
    TMessage *message = FocusedMessage();
    // The focus can move to another message before the panel follows. If the panel holds the
    // answer to 41 while 42 is focused, nothing is sent, so the text cannot go out as an answer to
    // the wrong message.
    if (!message || !QuickReplyPnl || QuickReplyPnl->isHidden() || !QuickReplyPnl->isEnabled() ||
        message->idItem() != m_quickReply->LoadedId)
        return;
    // Read before Send, so the focus decision below does not depend on what Send does to the
    // panel.
    const int mode = QuickReplyPnl->ComposerMode();
    // The form may be destroyed while Send runs; self is tested before any member is used again.
    // The callback passed to Send enters this method from the top, so the checks above are
    // repeated with the state of that moment.
    QPointer<TMailForm> self(this);
    if (!QuickReplyPnl->Send(FDB, this, *PreviewPane->Body(), FSelectionHTML, AskMissingAttachment,
                             ShowInfoBox, [this] { QRSendBtnClick(); }) ||
        !self)
        return;
    // After a reply the keyboard returns to the message list; after a forward the focus is left
    // where it is.
    if (!MailQuickReply::ModeIsForward(mode))
        MessagesVT->setFocus();
}

void TMailForm::StoreQuickReplyDraft()
{
    if (!m_quickReply || !QuickReplyPnl)
        return;
    // Tests isHidden rather than isVisible, so a panel inside a window that is itself not shown
    // can still have its draft stored.
    if (m_quickReply->LoadedId == 0 || QuickReplyPnl->isHidden() || !QuickReplyPnl->isEnabled())
        return;
    QuickReplyPnl->KeepDraft();
}

void TMailForm::ViewQuickRelpyExecute()
{
    // Hiding the panel keeps what it holds for its message.
    if (Settings::Mail.ShowQuickReply)
        StoreQuickReplyDraft();
    // Switched only after the draft is stored, and before the calls below, which arrange and
    // display by the new setting.
    Settings::Mail.ShowQuickReply = !Settings::Mail.ShowQuickReply;
    ArrangePanes();
    PreviewPane->ShowFocusedMessage(true);
    if (Settings::Mail.ShowQuickReply)
        FillQuickReplySenders();
    m_quickReply->UpdateAction();
}
