// The quick reply under the preview: an answer typed for the focused message, kept per message
// while the program runs, handed to the composer, which sends a reply at once.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "modules/mail/core/quick_reply_logic.h"
#include "modules/mail/core/reply_commands.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/quick_reply_panel.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/core/spell_menu_logic.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>

namespace {

constexpr int txtQuickReplyError = 81;
constexpr int txtQuickReplyMissingAttachment = 6096;
// Special folders with nothing to answer: Outbox, Sent items, Deleted items, Drafts, Templates, Spam.
constexpr int QuickReplyNoAnswerFirst = 1;
constexpr int QuickReplyNoAnswerLast = 6;

bool quickReplyFolderAnswers(int HighFolderType)
{
    return HighFolderType < QuickReplyNoAnswerFirst || HighFolderType > QuickReplyNoAnswerLast;
}

// The composer refuses an IMAP account without an Outbox; it is read as the composer reads it.
bool quickReplyAccountCanSend(TDB *DB, qint32 idAccount)
{
    TMailAccountList accounts(DB);
    accounts.Load(idAccount, true);
    const TMailAccount *account = accounts.FindAccount(idAccount);
    return account && MailQuickReply::AccountCanSend(account->InProtocol() == 1,
                                                     account->GetSpecialFolders(mftOutbox) != 0);
}

} // namespace

struct TMailForm::TQuickReplyState
{
    // The message whose answer the panel holds; 0 for none.
    qint64 LoadedId = 0;
    int MinHeight = 0;
    // The preview's selection was asked for: the send goes on without asking about attachments.
    bool Resuming = false;
    // The menus that hold the View entry: its state is set as they open.
    QList<QPointer<QMenu>> Menus;
    std::function<void()> UpdateAction;
    std::function<void()> SplitterMoved;
};

void TMailForm::createQuickReplyControls()
{
    m_quickReply = std::make_shared<TQuickReplyState>();
    TQuickReplyState &state = *m_quickReply;
    QuickReplyPnl = new TQuickReplyPanel(this);
    QuickReplyPnl->Prepare(FDB);
    PreviewPane->SetQuickReplyPanel(QuickReplyPnl);
    QuickReplyPnl->setEnabled(false);
    QuickReplyPnl->OnSend = [this] { QRSendBtnClick(); };
    // Files dragged out of the shown message's own strip are no answer to it.
    QuickReplyPnl->AcceptsDrag = [this](const QMimeData *, QObject *Source) {
        if (!FocusedMessage())
            return false;
        auto *source = qobject_cast<QWidget *>(Source);
        TAttachmFrame2 *strip = PreviewPane->Attachments();
        return !(source && strip && (source == strip || strip->isAncestorOf(source)));
    };
    // Ctrl+Enter reaches the window's key handling before the editor takes it as a line break.
    for (QWidget *control :
         {static_cast<QWidget *>(QuickReplyPnl->QREditEd->RichViewEdit),
          static_cast<QWidget *>(QuickReplyPnl->QRSendBtn), static_cast<QWidget *>(QuickReplyPnl->QRSenderCB),
          static_cast<QWidget *>(QuickReplyPnl->QRReplyCB)})
        control->installEventFilter(this);
    if (!AskMissingAttachment)
        AskMissingAttachment = [this](const QString &Text) {
            return QMessageBox::warning(this, LangText(txtQuickReplyError), Text,
                                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        };

    state.UpdateAction = [this] {
        if (!ViewQuickRelpyAction)
            return;
        ViewQuickRelpyAction->setVisible(!CurrentFolder() || quickReplyFolderAnswers(CurrentFolderType()));
        ViewQuickRelpyAction->setChecked(Settings::Mail.ShowQuickReply);
        ViewQuickRelpyAction->setEnabled(Settings::Mail.ShowPreview);
    };
    connect(FoldersVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_quickReply->UpdateAction(); });

    QSplitter *splitter = PreviewPane->QuickReplySplitter();
    state.SplitterMoved = [this, splitter] {
        const QList<int> sizes = splitter->sizes();
        if (sizes.size() < 2 || QuickReplyPnl->isHidden())
            return;
        QWidget *pane = MessagePan && MessagePan->isAncestorOf(splitter) ? MessagePan : PreviewPane;
        const int top = splitter->mapTo(pane, QPoint(0, 0)).y();
        const int most = MailQuickReply::MaxPanelHeight(pane->height(), top, splitter->handleWidth(), 1.0);
        const int height = MailQuickReply::PanelHeightFor(sizes[1], most, m_quickReply->MinHeight);
        if (height != sizes[1])
            splitter->setSizes({sizes[0] + sizes[1] - height, height});
        Settings::MainForm.MailQuickReplyHeight = height;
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

void TMailForm::quickReplyDisplayed(TMessage *Message)
{
    TQuickReplyState &state = *m_quickReply;
    // The menus that took the View entry over set its state as they open.
    if (ViewQuickRelpyAction)
        for (QObject *holder : ViewQuickRelpyAction->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(holder); menu && !state.Menus.contains(menu)) {
                state.Menus.append(menu);
                connect(menu, &QMenu::aboutToShow, this, [this] { m_quickReply->UpdateAction(); });
            }
    state.UpdateAction();

    // A display again of the message answered keeps what was typed since.
    if (state.LoadedId != 0 && !QuickReplyPnl->isHidden() && QuickReplyPnl->isEnabled())
        StoreQuickReplyDraft();
    const bool shown = Settings::Mail.ShowQuickReply && Settings::Mail.ShowPreview &&
                       (!CurrentFolder() || quickReplyFolderAnswers(CurrentFolderType()));
    QuickReplyPnl->setVisible(shown);
    if (!shown)
        return;
    QuickReplyPnl->setEnabled(Message != nullptr);
    if (!Message) {
        state.LoadedId = 0;
        QuickReplyPnl->Clear();
        return;
    }

    FillQuickReplySenders();
    // A plain message is answered in the preview's own letters, any other in the mail font.
    QFont font;
    QColor color = palette().color(QPalette::WindowText);
    if (PreviewPane->Body()->Shown() == TMessageBodyView::TShown::Text) {
        font = TextMem->font();
    } else {
        font = QFont(Settings::MailDefFont.Name);
        if (Settings::MailDefFont.Size > 0)
            font.setPointSize(Settings::MailDefFont.Size);
        const quint32 bgr = quint32(Settings::MailDefFont.Color);
        const quint32 rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        color = QColor::fromRgb(MailQuickReply::EditorTextColor(rgb, UseDarkTheme(), color.rgb() & 0xFFFFFF));
    }
    QuickReplyPnl->SetEditorFont(font, color);
    QuickReplyPnl->QREditEd->SetLiveSpelling(SpellMenu::LiveSpellingOn(Settings::Options.SpellCheckModules));

    const MailQuickReply::TDraft draft = MailQuickReply::QuickReplyDrafts().Find(Message->idItem());
    QuickReplyPnl->LoadDraft(draft.Text, draft.Files);
    state.LoadedId = Message->idItem();
    state.MinHeight = QuickReplyPnl->MinHeight();

    QSplitter *splitter = PreviewPane->QuickReplySplitter();
    const QList<int> sizes = splitter->sizes();
    const int height = std::max(0, Settings::MainForm.MailQuickReplyHeight);
    if (sizes.size() >= 2 && sizes[1] != height) {
        const int total = std::max(sizes[0] + sizes[1], height);
        splitter->setSizes({total - height, height});
    }
}

void TMailForm::FillQuickReplySenders()
{
    if (!QuickReplyPnl)
        return;
    if (QuickReplyPnl->QRReplyCB->currentIndex() < 0)
        QuickReplyPnl->QRReplyCB->setCurrentIndex(0);
    TMessage *message = FocusedMessage();
    if (!message || !FDB)
        return;
    const QString address = MailQuickReply::AnsweringAddress(
        MailQuickReply::QuickReplyDrafts().Find(message->idItem()).Sender, message->RecipientFull());
    // Read afresh: identities and Outboxes change in the account windows.
    TMailAccountList accounts(FDB);
    accounts.LoadAll();
    QList<MailQuickReply::TSenderAccount> rows;
    for (int i = 0; i < accounts.Count(); ++i) {
        TMailAccount *account = accounts.Get(i);
        MailQuickReply::TSenderAccount row;
        row.Id = account->idAccount();
        row.Imap = account->InProtocol() == 1;
        row.HasOutbox = account->GetSpecialFolders(mftOutbox) != 0;
        row.DefaultIdentity = account->idIdentity();
        TMailIdentityList &identities = account->Identities();
        for (int n = 0; n < identities.Count(); ++n)
            row.Identities.append({identities.Get(n)->idIdentity(), row.Id, identities.Get(n)->FromText()});
        // Only an account with identities is asked: the lookup makes a default one otherwise.
        if (!address.isEmpty() && identities.Count() > 0)
            row.Matched = account->FindIdentityID(address);
        rows.append(row);
    }
    QuickReplyPnl->SetSenders(MailQuickReply::ChooseSenders(rows, ReadDefaultMailAccountId(FDB)));
}

void TMailForm::QRSendBtnClick()
{
    TQuickReplyState &state = *m_quickReply;
    const bool resuming = std::exchange(state.Resuming, false);
    TMessage *message = FocusedMessage();
    if (!message || !QuickReplyPnl || QuickReplyPnl->isHidden() || !QuickReplyPnl->isEnabled() ||
        message->idItem() != state.LoadedId)
        return;
    const QString tagText = QuickReplyPnl->TagText();
    if (!MailQuickReply::SendEnabled(QuickReplyPnl->QREditEd->RichViewEdit->toPlainText(),
                                     QuickReplyPnl->FileCount()))
        return;
    if (!resuming && !MailQuickReply::MissingAttachmentKeyword(Settings::Mail.CheckForMissingAttachments,
                                                               tagText, Settings::MailAttachmentsKeywords,
                                                               QuickReplyPnl->FileCount())
                          .isEmpty()) {
        if (!AskMissingAttachment || !AskMissingAttachment(LangText(txtQuickReplyMissingAttachment)))
            return;
    }
    const qint32 identity = QuickReplyPnl->SelectedIdentity();
    const qint32 account = QuickReplyPnl->SelectedAccount();
    if (identity <= 0)
        return; // no account can send
    QuickReplyPnl->QRSendBtn->setEnabled(false);

    // The page's selection arrives later: the send goes on with the answer kept, for the same
    // message. Otherwise the quote is at hand, as for Reply.
    TMessageBodyView *body = PreviewPane->Body();
    const bool html = body->Shown() == TMessageBodyView::TShown::Html;
    if (MailReply::QuoteStep(Settings::Mail.DontQuoteSelected,
                             html ? MailReply::TPreviewKind::Html : MailReply::TPreviewKind::Nothing,
                             FSelectionHTML, QString())
            .AskBrowser) {
        const qint64 asked = message->idItem();
        QPointer<TMailForm> self(this);
        body->SelectionHTML([self, asked](const QString &HTML) {
            if (!self || self->m_quickReply->LoadedId != asked) {
                if (self)
                    self->FSelectionHTML.clear();
                return;
            }
            self->FSelectionHTML = HTML.isEmpty() ? QString(MailReply::EmptySelection) : HTML;
            self->m_quickReply->Resuming = true;
            self->QRSendBtnClick();
        });
        return;
    }
    QString quote;
    selectionQuote(nullptr, quote);

    const qint64 idMessage = message->idItem();
    const int mode = MailQuickReply::ComposerModeOf(QuickReplyPnl->ReplyIndex());
    const QString params = ComposerParams::QuickReplyParams(
        MailQuickReply::SendPairs(identity, tagText, QuickReplyPnl->FilesText(), quote));
    // What was typed stays until the composer took it: it refuses an account that cannot send,
    // and a program without a composer has none to take it.
    bool taken = false;
    try {
        const bool canSend = quickReplyAccountCanSend(FDB, account);
        if (MailServices::ShowMessageEditor) {
            MailServices::ShowMessageEditor(account, this, idMessage, mode, params);
            taken = canSend;
        }
    } catch (const EMailServiceMissing &e) {
        if (ShowInfoBox)
            ShowInfoBox(e.message());
    }
    if (!taken) {
        QuickReplyPnl->UpdateSendEnabled();
        return;
    }
    MailQuickReply::QuickReplyDrafts().Drop(idMessage);
    if (state.LoadedId == idMessage)
        QuickReplyPnl->Clear();
    QuickReplyPnl->QRSendBtn->setEnabled(false);
    if (!MailQuickReply::ModeIsForward(mode))
        MessagesVT->setFocus();
}

void TMailForm::StoreQuickReplyDraft()
{
    if (!m_quickReply || !QuickReplyPnl)
        return;
    const qint64 id = m_quickReply->LoadedId;
    if (id == 0 || QuickReplyPnl->isHidden() || !QuickReplyPnl->isEnabled())
        return;
    MailQuickReply::QuickReplyDrafts().Store(
        id, {QuickReplyPnl->SelectedSenderText(), QuickReplyPnl->TagText(), QuickReplyPnl->FilesText()});
}

void TMailForm::ViewQuickRelpyExecute()
{
    // Hiding the panel keeps what it holds for its message.
    if (Settings::Mail.ShowQuickReply)
        StoreQuickReplyDraft();
    Settings::Mail.ShowQuickReply = !Settings::Mail.ShowQuickReply;
    ArrangePanes();
    PreviewPane->ShowFocusedMessage(true);
    if (Settings::Mail.ShowQuickReply)
        FillQuickReplySenders();
    m_quickReply->UpdateAction();
}
