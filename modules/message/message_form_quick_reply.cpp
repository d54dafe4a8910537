// The quick reply under the message window's body: the mail window's panel behind a splitter at
// the bottom of the text page, answering the shown message. What it holds is kept per message in
// the program's drafts, so it survives moving to another message and back, and closing.

#include "modules/message/message_form.h"

#include "modules/message/core/message_window_logic.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "mail/model/mail_account.h"
#include "mail/model/message.h"
#include "modules/mail/core/quick_reply_logic.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/quick_reply_panel.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"
#include "ui/tabs/page_control.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Splits the text page into the body with its attachment strip above and the reply panel below,
// and ties the panel to the shown message. createQuickReplyControls builds the state and callbacks
// that the rest relies on. When a message is displayed, quickReplyDisplayed saves the draft still
// in the panel, then switches it to the new message, fills the senders and sets the height. The
// panel's height is capped by the room on the page and remembered in the settings. Sending checks
// that the panel still belongs to the shown message.
constexpr int qrWinTxtView = 6276;

// The handle draws a line along its top edge: the panel reads as a part of its own.
class TQrSplitterHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    // The base painting is not called, so the style's own grip does not appear. Pixels count from
    // 0: a handle 400 wide is drawn from 0 to 399.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(0, 0, width() - 1, 0);
    }
};

class TQrSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    // QSplitter calls this itself as widgets are added, which is why the custom handle needs a
    // subclass.
    QSplitterHandle *createHandle() override { return new TQrSplitterHandle(orientation(), this); }
};

// Sees the text page resized.
class TQrPageWatch : public QObject
{
public:
    TQrPageWatch(QObject *Parent, std::function<void()> Resized)
        : QObject(Parent), m_resized(std::move(Resized))
    {
    }
    // Only observes: the event is passed on to the base filter, so the page still handles its own
    // resize.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize)
            m_resized();
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> m_resized;
};

} // namespace

struct TMessageForm::TQuickReplyState
{
    // Tested for null by its users, as the update can be asked for before the action exists.
    QAction *View = nullptr;
    // The largest height the panel may take of the text page now.
    std::function<int()> Most;
};

void TMessageForm::createQuickReplyControls()
{
    m_quickReply = std::make_shared<TQuickReplyState>();
    TQuickReplyState &state = *m_quickReply;

    // The body and its strip go above the splitter; the panel below it.
    auto *page = qobject_cast<QVBoxLayout *>(TextTS->layout());
    QuickReplySpl = new TQrSplitter(Qt::Vertical, TextTS);
    QuickReplySpl->setObjectName(QStringLiteral("QuickReplySpl"));
    QuickReplySpl->setChildrenCollapsible(true);
    auto *top = new QWidget(QuickReplySpl);
    top->setObjectName(QStringLiteral("QuickReplyTop"));
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(page ? page->spacing() : 2);
    // Either part may be null and is then skipped. The body gets stretch 1 and the strip 0, so
    // extra height goes to the body.
    for (QWidget *part : {static_cast<QWidget *>(Body), static_cast<QWidget *>(AttachmFilesFrame1)}) {
        if (!part)
            continue;
        if (page)
            page->removeWidget(part);
        topLayout->addWidget(part, part == Body ? 1 : 0);
    }
    QuickReplySpl->addWidget(top);
    QuickReplyPnl = new TQuickReplyPanel(QuickReplySpl);
    QuickReplyPnl->Prepare(FDB);
    QuickReplySpl->addWidget(QuickReplyPnl);
    // Overrides the general permission set above for the body's half, so dragging can collapse the
    // panel but not the message. It refers to an index, so the widgets must have been added first.
    QuickReplySpl->setCollapsible(0, false);
    // When the window grows, the body takes the new height and the panel keeps its own.
    QuickReplySpl->setStretchFactor(0, 1);
    QuickReplySpl->setStretchFactor(1, 0);
    QuickReplyPnl->hide();
    if (page)
        page->addWidget(QuickReplySpl, 1);

    // The button and Ctrl+Enter share one handler, so both pass the same checks.
    QuickReplyPnl->OnSend = [this] { QRSendBtnClick(); };
    QuickReplyPnl->OnCtrlEnter = [this] { QRSendBtnClick(); };
    QuickReplyPnl->AcceptsDrag = [this](const QMimeData *Data, QObject *Source) {
        return TQuickReplyPanel::DragIsAnswer(Data, Source, AttachmFilesFrame1, QuickReplyPnl->MessageId());
    };
    if (!AskMissingAttachment)
        AskMissingAttachment = [this](const QString &Text) {
            return TQuickReplyPanel::AskMissingAttachmentBox(this, Text);
        };

    // Kept as a function because the page height and the splitter's position change; callers
    // compute the limit at the moment they need it.
    state.Most = [this] {
        return MailQuickReply::MaxPanelHeight(TextTS->height(),
                                              QuickReplySpl->mapTo(TextTS, QPoint(0, 0)).y(),
                                              QuickReplySpl->handleWidth(), 1.0);
    };
    connect(QuickReplySpl, &QSplitter::splitterMoved, this, [this] {
        // Moves while the panel is hidden are not recorded, which would otherwise overwrite the
        // height the user chose.
        if (!QuickReplyPnl->isHidden())
            Settings::MainForm.MsgQuickReplyHeight =
                QuickReplyPnl->SplitterMoved(QuickReplySpl, m_quickReply->Most());
    });

    // A smaller page leaves the body its room: the panel and its remembered height shrink.
    TextTS->installEventFilter(new TQrPageWatch(this, [this] {
        if (QuickReplyPnl->isHidden())
            return;
        const int most = m_quickReply->Most();
        // Both the widget's height and the splitter's own figure must exceed the limit. If the
        // limit drops to 180 with the panel at 240, the panel and the setting both become 180;
        // enlarging the page again does not bring 240 back.
        if (QuickReplyPnl->height() > most && QuickReplySpl->sizes().value(1) > most) {
            TQuickReplyPanel::SetSplitterHeight(QuickReplySpl, most);
            Settings::MainForm.MsgQuickReplyHeight = most;
        }
    }));
    QuickReplyPnl->OnEditorExit = [this] { StoreQuickReplyDraft(); };

    state.View = new QAction(LangText(qrWinTxtView), this);
    state.View->setObjectName(QStringLiteral("ViewQuickReply"));
    state.View->setCheckable(true);
    // The action also belongs to the window itself, so it is there even without a View menu.
    addAction(state.View);
    connect(state.View, &QAction::triggered, this, [this] { ViewQuickReplyExecute(); });
    if (ViewMenu) {
        ViewMenu->addAction(state.View);
        connect(ViewMenu, &QMenu::aboutToShow, this, [this] { ViewQuickReplyUpdate(); });
    }
    ViewQuickReplyUpdate();
}

// May be called before the controls are built; the panel test covers that, since the state is made
// before the panel.
void TMessageForm::quickReplyLanguageChanged()
{
    if (!QuickReplyPnl)
        return;
    QuickReplyPnl->LanguageChanged();
    if (m_quickReply->View)
        m_quickReply->View->setText(LangText(qrWinTxtView));
}

// The order matters: the old draft is stored while the panel still holds the previous message, and
// only then is the panel pointed at another one. Doing it the other way round would lose what was
// typed since the last save.
void TMessageForm::quickReplyDisplayed()
{
    TQuickReplyState &state = *m_quickReply;
    const bool answers = ViewQuickReplyUpdate();
    // A display again of the message answered keeps what was typed since.
    if (!QuickReplyPnl->isHidden())
        StoreQuickReplyDraft();
    // Two separate conditions: the message must be one that can be answered, and the user must
    // have the panel switched on.
    const bool shown = answers && Settings::MsgView.ShowQuickReply;
    QuickReplyPnl->setVisible(shown);
    if (!shown) {
        // With the panel hidden there is no message being answered, so 0 is passed in place of an
        // id.
        QuickReplyPnl->ShowDraftOf(0);
        return;
    }
    QuickReplyPnl->ShowDraftOf(FMessage->idItem());
    FillQuickReplySenders();
    QuickReplyPnl->ApplyEditorLook(Body->Shown() == TMessageBodyView::TShown::Text, Body->TextView()->font(),
                                   palette().color(QPalette::WindowText), UseDarkTheme());
    // The smaller value wins: with 300 remembered and room for 220, the panel gets 220, and this
    // call leaves the setting at 300.
    TQuickReplyPanel::SetSplitterHeight(QuickReplySpl,
                                        std::min(Settings::MainForm.MsgQuickReplyHeight, state.Most()));
}

void TMessageForm::FillQuickReplySenders()
{
    if (!QuickReplyPnl)
        return;
    // Without a message, a null database and an empty recipient are passed rather than those of an
    // earlier message.
    QuickReplyPnl->FillSenders(FMessage ? FDB : nullptr, FMessage ? FMessage->RecipientFull() : QString());
}

void TMessageForm::QRSendBtnClick()
{
    // The id comparison stops a send while the panel holds the draft of a message other than the
    // one shown.
    if (!FMessage || !QuickReplyPnl || QuickReplyPnl->isHidden() ||
        QuickReplyPnl->MessageId() != FMessage->idItem())
        return;
    // Read before Send, because the panel or even the window may have changed by the time it
    // returns.
    const int mode = QuickReplyPnl->ComposerMode();
    // Becomes null if the window is destroyed during Send; it is tested below before members are
    // touched again.
    QPointer<TMessageForm> self(this);
    const bool taken = QuickReplyPnl->Send(
        FDB, this, *Body, FSelectionHTML, AskMissingAttachment,
        [this](const QString &Text) { QMessageBox::information(this, windowTitle(), Text); },
        [this] { QRSendBtnClick(); });
    if (!taken || !self || MailQuickReply::ModeIsForward(mode))
        return;
    // The reply went without a window of its own: this one is the user's again.
    raise();
    activateWindow();
    // Focus goes to the HTML page if that is what is shown and it accepts focus, else to a visible
    // text view, else to the sender box.
    if (TWebBrowser *page = Body->Browser();
        page && Body->Shown() == TMessageBodyView::TShown::Html && page->focusPolicy() != Qt::NoFocus)
        page->setFocus();
    else if (Body->TextView()->isVisible())
        Body->TextView()->setFocus();
    else
        QuickReplyPnl->QRSenderCB->setFocus();
}

// Flips the setting, not the panel itself: visibility is set in quickReplyDisplayed. The draft is
// stored before the flip, while the panel is still open.
void TMessageForm::ViewQuickReplyExecute()
{
    // Hiding the panel keeps what it holds for its message.
    if (Settings::MsgView.ShowQuickReply)
        StoreQuickReplyDraft();
    Settings::MsgView.ShowQuickReply = !Settings::MsgView.ShowQuickReply;
    ViewQuickReplyUpdate();
    ShowBodyTimer.start();
}

// Returns whether the message can be answered at all, whatever the user's setting. The tests run
// left to right, so the folder is not looked up without a message.
bool TMessageForm::ViewQuickReplyUpdate()
{
    // Only a stored message of a folder that is answered from.
    const bool answers = FMessage && FidAccount != 0 && !FRegistryKey.isEmpty() &&
                         MailQuickReply::FolderAnswers(MessageWindowLogic::CompanionFolderType(
                             TMailForm::FolderHighTypeInAccount(Account(), FMessage->idFolder())));
    if (QAction *view = m_quickReply ? m_quickReply->View : nullptr) {
        view->setVisible(answers);
        view->setChecked(Settings::MsgView.ShowQuickReply);
    }
    return answers;
}

void TMessageForm::StoreQuickReplyDraft()
{
    // A hidden panel is skipped because its draft was stored before it was hidden. isHidden is
    // used rather than isVisible, so a panel on a page not currently in front is still saved.
    if (QuickReplyPnl && !QuickReplyPnl->isHidden())
        QuickReplyPnl->KeepDraft();
}
