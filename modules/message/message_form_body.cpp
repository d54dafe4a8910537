// The body of the message window: filled a moment after a load, zoomed, copied, searched and read
// in another character set. The display itself is the mail view's safe body view; this window only
// tells it where the message lies and what the settings say.

#include "modules/message/message_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/message.h"
#include "mail/widgets/encodings_menu.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_body_view.h"
#include "modules/message/message_header_panel.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/input_text_dialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextCursor>

namespace {

constexpr int bodyTxtCopy = 114;
constexpr int bodyTxtSelectAll = 116;
constexpr int bodyTxtFind = 513;
constexpr int bodyTxtZoomIn = 3502;
constexpr int bodyTxtZoomOut = 3503;
constexpr int bodyTxtZoomReset = 58;
constexpr int bodyTxtEncoding = 6216;
constexpr int bodyShowDelayMs = 100;

} // namespace

struct TMessageForm::TBodyState
{
    QAction *Copy = nullptr;
    QAction *SelectAll = nullptr;
    QAction *Find = nullptr;
    QAction *ZoomIn = nullptr;
    QAction *ZoomOut = nullptr;
    QAction *ZoomReset = nullptr;
    QMenu *Encoding = nullptr;
    // The last text searched, proposed again.
    QString FindText;
};

void TMessageForm::createBodyControls()
{
    m_body = std::make_shared<TBodyState>();
    ShowBodyTimer.setSingleShot(true);
    ShowBodyTimer.setInterval(bodyShowDelayMs);
    connect(&ShowBodyTimer, &QTimer::timeout, this, &TMessageForm::ShowBodyTimerTimer, Qt::UniqueConnection);

    const auto makeAction = [this](const char *Name, const QList<QKeySequence> &Keys,
                                   void (TMessageForm::*Run)()) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(Name));
        action->setShortcuts(Keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, Run);
        addAction(action);
        return action;
    };
    m_body->Copy = makeAction("Copy", {QKeySequence::Copy}, &TMessageForm::CopyExecute);
    m_body->SelectAll = makeAction("SelectAll", {QKeySequence::SelectAll}, &TMessageForm::SelectAllMIClick);
    m_body->Find = makeAction("Find", {QKeySequence(Qt::CTRL | Qt::Key_F)}, &TMessageForm::FindMIClick);
    m_body->ZoomIn =
        makeAction("ZoomIn", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                   &TMessageForm::ZoomInMIClick);
    m_body->ZoomOut =
        makeAction("ZoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &TMessageForm::ZoomOutMIClick);
    // Ctrl+Shift+0 is the window's own key for every view: the entry carries none, or it would be
    // taken twice and run never.
    m_body->ZoomReset = makeAction("ZoomReset", {}, &TMessageForm::ZoomResetMIClick);
    m_body->Encoding = new QMenu(this);
    m_body->Encoding->setObjectName(QStringLiteral("EncodingMI"));
    m_body->Encoding->menuAction()->setObjectName(QStringLiteral("Encoding"));
    QMenu *encoding = m_body->Encoding;
    connect(encoding, &QMenu::aboutToShow, this, [this, encoding] { EncodingMIPopup(encoding); });
    bodyLanguageChanged();

    if (!Body)
        return;
    // Only a stored message has a server to fetch its body from; a file's message shows what it has.
    Body->QueueBodyLoad = [this](TMessage &Message) {
        if (FidAccount == 0)
            return;
        if (TMailAccount *account = Account())
            QueueIMAPLoadBody(*account, qint32(Message.idFolder()), Message.idItem());
    };
    // The link under the pointer stands in the status bar until the pointer leaves it.
    Body->OnStatusText = [this](const QString &Text) {
        if (!StatusBar1)
            return;
        if (Text.isEmpty())
            StatusBar1->clearMessage();
        else
            StatusBar1->showMessage(Text);
    };
    // Alt and Escape pressed inside the page reach the window's keys (Escape closes it): queued,
    // so the page's callback has returned before the window may go.
    Body->OnKey = [this](int Key) {
        QPointer<TMessageForm> guard(this);
        QMetaObject::invokeMethod(
            this,
            [guard, Key] {
                if (!guard)
                    return;
                QKeyEvent press(QEvent::KeyPress, Key == 18 ? Qt::Key_Alt : Qt::Key_Escape, Qt::NoModifier);
                guard->keyPressEvent(&press);
            },
            Qt::QueuedConnection);
    };
}

void TMessageForm::bodyLanguageChanged()
{
    if (!m_body)
        return;
    m_body->Copy->setText(LangText(bodyTxtCopy));
    m_body->SelectAll->setText(LangText(bodyTxtSelectAll));
    m_body->Find->setText(LangText(bodyTxtFind));
    m_body->ZoomIn->setText(LangText(bodyTxtZoomIn));
    m_body->ZoomOut->setText(LangText(bodyTxtZoomOut));
    m_body->ZoomReset->setText(LangText(bodyTxtZoomReset));
    m_body->Encoding->setTitle(LangText(bodyTxtEncoding));
}

void TMessageForm::ShowBodyTimerTimer()
{
    ShowBodyTimer.stop();
    if (!FMessage || !Body)
        return;
    TMessage &message = *FMessage;
    // A file's message has no account of its own: no folder of ours, the picture policy decides.
    const int folderType =
        FidAccount != 0 ? TMailForm::FolderHighTypeInAccount(Account(), message.idFolder()) : 0;
    if (AllHeadersPan)
        AllHeadersPan->SetSubjectEditable(Settings::Mail.EditSubject && message.FullLoaded());

    TMessageBodyView::TShowOptions options;
    options.FolderType = folderType;
    options.ShowImagesInline = Settings::Mail.ShowImagesInline;
    // The strip's list lives as long as the window and is reloaded in place.
    options.Attachments = AttachmFilesFrame1 ? &AttachmFilesFrame1->GetAttachments() : nullptr;
    try {
        Body->ShowMessage(message, options);
    } catch (const Exception &) {
        // The window stays usable with its header and attachments.
    }
    if (Body->Shown() == TMessageBodyView::TShown::Text && isActiveWindow())
        Body->TextView()->setFocus();
    CompanionsDisplayed();
    emit bodyShown();
}

void TMessageForm::ApplyZoom()
{
    if (Body)
        Body->ApplyPreviewZoom();
}

void TMessageForm::ZoomInMIClick()
{
    if (Body)
        Body->ZoomIn();
}

void TMessageForm::ZoomOutMIClick()
{
    if (Body)
        Body->ZoomOut();
}

void TMessageForm::ZoomResetMIClick()
{
    if (Body)
        Body->ZoomReset();
}

void TMessageForm::CopyExecute()
{
    if (!Body)
        return;
    if (Body->Shown() == TMessageBodyView::TShown::Html && Body->Browser())
        Body->Browser()->CopyToClipboard();
    else if (Body->Shown() == TMessageBodyView::TShown::Text)
        Body->TextView()->copy();
}

bool TMessageForm::CopyUpdate()
{
    if (!Body)
        return false;
    if (Body->Shown() == TMessageBodyView::TShown::Html && Body->Browser())
        return Body->Browser()->CanCopy();
    return Body->Shown() == TMessageBodyView::TShown::Text && Body->TextView()->textCursor().hasSelection();
}

void TMessageForm::SelectAllMIClick()
{
    if (!Body)
        return;
    if (Body->Shown() == TMessageBodyView::TShown::Html && Body->Browser()) {
        Body->Browser()->SelectAll();
    } else if (Body->Shown() == TMessageBodyView::TShown::Text) {
        Body->TextView()->selectAll();
        Body->TextView()->viewport()->update();
    }
}

void TMessageForm::FindMIClick()
{
    if (!Body ||
        (Body->Shown() != TMessageBodyView::TShown::Text && Body->Shown() != TMessageBodyView::TShown::Html))
        return;
    QString text = m_body->FindText;
    const bool asked = AskFindText ? AskFindText(text) : ::AskFindText(this, text);
    if (!asked || text.isEmpty())
        return;
    m_body->FindText = text;
    if (Body->Shown() == TMessageBodyView::TShown::Html) {
        // The page marks every hit and scrolls to the first.
        Body->HighlightFindWords({text});
        return;
    }
    // Downwards from the caret, then once more from the top.
    QTextBrowser *view = Body->TextView();
    if (!view->find(text)) {
        QTextCursor top = view->textCursor();
        top.movePosition(QTextCursor::Start);
        view->setTextCursor(top);
        view->find(text);
    }
}

void TMessageForm::EncodingMIPopup(QMenu *Menu)
{
    if (!Menu)
        return;
    QPointer<TMessageForm> guard(this);
    FillEncodingsSubmenu(
        Menu,
        [guard](const QString &Charset) {
            if (guard)
                guard->EncodingMIClick(Charset);
        },
        FMessage ? FMessage->CharSet() : QString());
}

void TMessageForm::EncodingMIClick(const QString &Charset)
{
    if (!FMessage)
        return;
    FMessage->SetCharSet(Charset);
    if (FidAccount != 0) {
        try {
            FMessage->Store(false);
        } catch (const Exception &) {
            return; // not stored: the reload would show the old character set again
        }
        // The mail window's list shows the message too.
        TMailEvents::Instance().PostFolderChanged(FMessage->idFolder(), 0);
    }
    LoadMessage();
}
