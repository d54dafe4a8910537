/*
 * Builds and runs the strip for typing an answer: an editor, a list of files, and a row with reply
 * kind, sender and Send. Edits to text or files run UpdateSendEnabled. ShowDraftOf fills the panel
 * from the kept drafts, and KeepDraft writes back only what differs from m_shown, the snapshot
 * both maintain. Send checks the answer, fetches the quote of the body's selection, which may come
 * later through a callback, and lets HandOver pass all to the composer. A file-wide list of live
 * panels lets DraftSent empty those showing the answered message. Call ShowDraftOf before
 * FillSenders, which looks up the sender kept for the current message.
 */
#include "modules/mail/quick_reply_panel.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/core/attachments.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "modules/mail/message_filing.h"
#include "modules/mail/message_list_model.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/core/spell_menu_logic.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/edit_commands.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int txtQuickReplyPrompt = 6150;
constexpr int txtQuickReplyPanel = 6276;
constexpr int txtQuickReplySend = 3205;
constexpr int txtQuickReplyFrom = 6001;
constexpr int txtQuickReplyKind = 6018;
// The reply box's items in index order, with the pictures the toolbar gives these commands.
struct TQuickReplyKindRow
{
    int Text;
    QStyle::StandardPixmap Picture;
};
// The row order carries meaning: the box's index goes through ReplyIndex to ComposerModeOf, and
// LanguageChanged relabels the items by the same index. Moving a row here alone would make a label
// start another kind of answer.
const TQuickReplyKindRow QuickReplyKindRows[] = {
    {6036, QStyle::SP_ArrowBack},
    {6019, QStyle::SP_MediaSeekBackward},
    {6020, QStyle::SP_ArrowForward},
};
// Each sender item carries its identity and account ids under these two roles, so the selection is
// read from the item itself and needs no list kept in step with the box.
constexpr int QuickReplyIdentityRole = Qt::UserRole;
constexpr int QuickReplyAccountRole = Qt::UserRole + 1;
constexpr int txtQuickReplyError = 81;

// Every panel alive: a message answered in one window empties the others that show it.
QList<QPointer<TQuickReplyPanel>> &quickReplyPanels()
{
    // Created at the first call and shared by all windows. The entries are QPointers, so a panel
    // that has gone reads as null instead of dangling.
    static QList<QPointer<TQuickReplyPanel>> panels;
    return panels;
}

} // namespace

TQuickReplyPanel::TQuickReplyPanel(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("QuickReplyPnl"));
    // The splitter above may make it as small as the user drags it; its host closes it below
    // the least useful height.
    setMinimumHeight(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    QREditEd = new TTagEditFrame(this);
    QREditEd->setObjectName(QStringLiteral("QREditEd"));
    QREditEd->MultiLine = true;
    layout->addWidget(QREditEd, 1);

    QRAttachmFrame = new TAttachmFrame2(this);
    QRAttachmFrame->setObjectName(QStringLiteral("QRAttachmFrame"));
    layout->addWidget(QRAttachmFrame);
    // Files dropped on the editor join the strip.
    QREditEd->Attachments = QRAttachmFrame;

    QRSendPnl = new QWidget(this);
    QRSendPnl->setObjectName(QStringLiteral("QRSendPnl"));
    auto *row = new QHBoxLayout(QRSendPnl);
    row->setContentsMargins(0, 0, 0, 0);
    QRReplyCB = new QComboBox(QRSendPnl);
    QRReplyCB->setObjectName(QStringLiteral("QRReplyCB"));
    for (const TQuickReplyKindRow &kind : QuickReplyKindRows)
        QRReplyCB->addItem(style()->standardIcon(kind.Picture), LangText(kind.Text));
    QRReplyCB->setCurrentIndex(0);
    QRSenderCB = new QComboBox(QRSendPnl);
    QRSenderCB->setObjectName(QStringLiteral("QRSenderCB"));
    QRSenderCB->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QRSendBtn = new QPushButton(QRSendPnl);
    QRSendBtn->setObjectName(QStringLiteral("QRSendBtn"));
    QRSendBtn->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    // An empty panel has nothing to send; from here on UpdateSendEnabled decides.
    QRSendBtn->setEnabled(false);
    row->addWidget(QRReplyCB);
    row->addWidget(QRSenderCB, 1);
    row->addStretch();
    row->addWidget(QRSendBtn);
    // The boxes stand as high as the button beside them.
    QRReplyCB->setMinimumHeight(QRSendBtn->sizeHint().height());
    QRSenderCB->setMinimumHeight(QRSendBtn->sizeHint().height());
    layout->addWidget(QRSendPnl);

    // Fires for text set by code as well as for typing, so loading a draft also passes through
    // here.
    connect(QREditEd->RichViewEdit, &QTextEdit::textChanged, this, [this] { UpdateSendEnabled(); });
    QRAttachmFrame->OnChange = [this] { UpdateSendEnabled(); };
    QRAttachmFrame->OnDelete = [this] { UpdateSendEnabled(); };
    // Addresses and links pasted into the answer become links, as typed ones do.
    QREditEd->RichViewEdit->PasteMimeData = [this](const QMimeData *Source) {
        // Nothing is inserted into a read-only editor or from missing data.
        if (!Source || QREditEd->RichViewEdit->isReadOnly())
            return true;
        // textCursor() gives a copy, so the cursor moved by the paste has to be set back below, or
        // the caret would not follow the pasted text.
        QTextCursor cursor = QREditEd->RichViewEdit->textCursor();
        PasteLinkified(QREditEd->Document(), cursor, *Source, false);
        QREditEd->RichViewEdit->setTextCursor(cursor);
        return true;
    };
    // Before the frame's own drag handling, which was installed first.
    QREditEd->RichViewEdit->viewport()->installEventFilter(this);
    // OnSend is looked up at the press, not now, so the host may set or change it after
    // construction.
    connect(QRSendBtn, &QPushButton::clicked, this, [this] {
        if (OnSend)
            OnSend();
    });
    // Ctrl+Enter in these sends; the editor would take it as a line break first.
    for (QWidget *control :
         {static_cast<QWidget *>(QREditEd->RichViewEdit), static_cast<QWidget *>(QRSendBtn),
          static_cast<QWidget *>(QRSenderCB), static_cast<QWidget *>(QRReplyCB)})
        control->installEventFilter(this);
    // Must come after all the controls exist, since it puts texts on every one of them.
    LanguageChanged();
    quickReplyPanels().append(this);
}

TQuickReplyPanel::~TQuickReplyPanel()
{
    // The editor loses the focus as it goes: the panel is no longer there to ask.
    OnEditorExit = nullptr;
    OnCtrlEnter = nullptr;
    // Drops the entries of panels already gone along with this one, so the list doesn't grow as
    // windows open and close.
    quickReplyPanels().removeAll(nullptr);
    quickReplyPanels().removeAll(this);
    // The strip is a child and is destroyed after this body, by the base class. Its callbacks
    // capture this panel and would otherwise reach it half destroyed.
    QRAttachmFrame->OnChange = nullptr;
    QRAttachmFrame->OnDelete = nullptr;
}

void TQuickReplyPanel::Prepare(TDB *DB)
{
    QRAttachmFrame->Load(DB, -1, false, false);
    QRAttachmFrame->AttManBtn->hide();
    QRAttachmFrame->SaveBtn->hide();
    QRAttachmFrame->HideBtn->hide();
    // Caps the strip's font at 12 points: 14 becomes 12, 9 stays. A font sized in pixels reports
    // -1 here and is left as it is.
    QFont small = QRAttachmFrame->font();
    if (small.pointSize() > 12)
        small.setPointSize(12);
    QRAttachmFrame->setFont(small);
}

void TQuickReplyPanel::LanguageChanged()
{
    const int kind = QRReplyCB->currentIndex();
    // Bounded by both the box and the table, so neither is read past its end. Items are renamed in
    // place rather than refilled, which keeps their pictures and the user's choice.
    for (int i = 0; i < QRReplyCB->count() && i < int(std::size(QuickReplyKindRows)); ++i)
        QRReplyCB->setItemText(i, LangText(QuickReplyKindRows[i].Text));
    QRReplyCB->setCurrentIndex(kind);
    QREditEd->SetPromptText(LangText(txtQuickReplyPrompt));
    setAccessibleName(LangText(txtQuickReplyPanel));
    QREditEd->setAccessibleName(LangText(txtQuickReplyPrompt));
    QREditEd->RichViewEdit->setAccessibleName(LangText(txtQuickReplyPrompt));
    QRSendBtn->setText(LangText(txtQuickReplySend));
    QRSendBtn->setAccessibleName(LangText(txtQuickReplySend));
    QRSenderCB->setAccessibleName(LangText(txtQuickReplyFrom));
    QRReplyCB->setAccessibleName(LangText(txtQuickReplyKind));
    QRAttachmFrame->LanguageChanged();
}

QString TQuickReplyPanel::TagText() const
{
    return QREditEd->SaveTagText();
}

QString TQuickReplyPanel::FilesText() const
{
    return QRAttachmFrame->FileNamesText();
}

int TQuickReplyPanel::FileCount() const
{
    return QRAttachmFrame->GetAttachments().Count();
}

// Replaces whatever was held; nothing is merged or stored first. The strip is emptied before the
// text is loaded, and the closing UpdateSendEnabled judges text and files together, since the
// text's own change signal may have come while the files were still absent.
void TQuickReplyPanel::LoadDraft(const QString &TagText, const QString &Files)
{
    QRAttachmFrame->GetAttachments().Clear();
    QREditEd->LoadTagText(TagText);
    if (!Files.isEmpty())
        QRAttachmFrame->AddFiles(Files, false);
    QRAttachmFrame->UpdateAttachments();
    UpdateSendEnabled();
}

void TQuickReplyPanel::Clear()
{
    LoadDraft(QString(), QString());
}

// Whatever was typed for the previous message is overwritten here without being stored, so a host
// that wants it kept calls KeepDraft first, while m_idMessage still names that message.
void TQuickReplyPanel::ShowDraftOf(qint64 idMessage)
{
    m_idMessage = idMessage;
    // A send waiting to resume belonged to the previous message; left set, the flag would skip the
    // forgotten-file question for this one.
    m_resuming = false;
    if (idMessage == 0) {
        Clear();
        return;
    }
    const MailQuickReply::TDraft draft = MailQuickReply::QuickReplyDrafts().Find(idMessage);
    LoadDraft(draft.Text, draft.Files);
    // Read back from the controls rather than copied from the draft, so a difference in how the
    // editor writes the same text doesn't count as a change by the user.
    m_shown = heldDraft();
}

MailQuickReply::TDraft TQuickReplyPanel::heldDraft() const
{
    return {SelectedSenderText(), TagText(), FilesText()};
}

// Compares sender, text and files with m_shown and stores only on a difference. Say two windows
// show message 42 and the user types in the first: the second still holds what it was filled with,
// so its KeepDraft returns early and doesn't overwrite the newer answer. With no message (0) there
// is nothing to file the draft under.
void TQuickReplyPanel::KeepDraft()
{
    if (m_idMessage == 0)
        return;
    const MailQuickReply::TDraft draft = heldDraft();
    if (draft.Sender == m_shown.Sender && draft.Text == m_shown.Text && draft.Files == m_shown.Files)
        return;
    MailQuickReply::QuickReplyDrafts().Store(m_idMessage, draft);
    m_shown = draft;
}

// The stored draft goes first, then the panels are emptied. They keep their message id, so the
// user can begin another answer to the same message.
void TQuickReplyPanel::DraftSent(qint64 idMessage)
{
    MailQuickReply::QuickReplyDrafts().Drop(idMessage);
    for (const QPointer<TQuickReplyPanel> &panel : std::as_const(quickReplyPanels()))
        if (panel && panel->m_idMessage == idMessage) {
            panel->Clear();
            // Without this new snapshot the emptied panel would look edited, and the next
            // KeepDraft would store an empty draft for the message just answered.
            panel->m_shown = panel->heldDraft();
        }
}

void TQuickReplyPanel::UpdateSendEnabled()
{
    // One file is as good as text here: both are passed on, so an answer may consist of
    // attachments alone if SendEnabled allows it.
    QRSendBtn->setEnabled(MailQuickReply::SendEnabled(QREditEd->RichViewEdit->toPlainText(), FileCount()));
}

void TQuickReplyPanel::SetSenders(const MailQuickReply::TSenderChoice &Choice)
{
    // Keeps the box from announcing selection changes while it is cleared and half filled; lifted
    // when the method returns.
    const QSignalBlocker blocker(QRSenderCB);
    QRSenderCB->clear();
    for (const MailQuickReply::TSenderIdentity &identity : Choice.Items) {
        QRSenderCB->addItem(identity.FromText);
        QRSenderCB->setItemData(QRSenderCB->count() - 1, identity.Id, QuickReplyIdentityRole);
        QRSenderCB->setItemData(QRSenderCB->count() - 1, identity.idAccount, QuickReplyAccountRole);
    }
    // Selected is an index into Items, which matches the box because the items were added in that
    // order. An index of -1 leaves nothing chosen, and SelectedIdentity then gives 0.
    QRSenderCB->setCurrentIndex(Choice.Selected);
    QRSenderCB->setEnabled(Choice.Enabled);
}

// Collects one row per account with its identities, its Outbox state and the identity matching the
// answering address, then leaves the choice to ChooseSenders. Without a database the sender box
// stays as it was; only the reply kind is put right.
void TQuickReplyPanel::FillSenders(TDB *DB, const QString &ToHeader)
{
    // A box with no kind chosen goes back to the first one, a plain reply.
    if (QRReplyCB->currentIndex() < 0)
        QRReplyCB->setCurrentIndex(0);
    if (!DB)
        return;
    // With no message there is no draft to look up, so an empty sender is passed and only the To
    // header can give an address.
    const QString address = MailQuickReply::AnsweringAddress(
        m_idMessage ? MailQuickReply::QuickReplyDrafts().Find(m_idMessage).Sender : QString(), ToHeader);
    // Read afresh: identities and Outboxes change in the account windows.
    TMailAccountList accounts(DB);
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
    SetSenders(MailQuickReply::ChooseSenders(rows, ReadDefaultMailAccountId(DB)));
    // The sender was chosen by the program, not the user. Taking it into the snapshot keeps
    // KeepDraft from storing a draft for a message that was merely looked at.
    m_shown.Sender = SelectedSenderText();
}

// 0 stands for no sender, and Send refuses to go on with it.
qint32 TQuickReplyPanel::SelectedIdentity() const
{
    return QRSenderCB->currentIndex() < 0 ? 0 : QRSenderCB->currentData(QuickReplyIdentityRole).toInt();
}

qint32 TQuickReplyPanel::SelectedAccount() const
{
    return QRSenderCB->currentIndex() < 0 ? 0 : QRSenderCB->currentData(QuickReplyAccountRole).toInt();
}

QString TQuickReplyPanel::SelectedSenderText() const
{
    return QRSenderCB->currentText();
}

int TQuickReplyPanel::ReplyIndex() const
{
    // A box without a selection reports -1, which counts as a plain reply.
    return std::max(0, QRReplyCB->currentIndex());
}

// Sets the look in two places: the widget's font and palette, and style 0 of the document, which
// typed text takes. Changing only the first would leave the letters in their old style.
void TQuickReplyPanel::SetEditorFont(const QFont &Font, const QColor &Color)
{
    QREditEd->setFont(Font);
    QPalette palette = QREditEd->palette();
    palette.setColor(QPalette::WindowText, Color);
    palette.setColor(QPalette::Text, Color);
    QREditEd->setPalette(palette);
    // What is typed takes the document's normal style, which the editor starts with in its own
    // grey: until a draft is loaded again it would stay grey, like the prompt.
    TRVDocument &doc = QREditEd->Document();
    // Style 0 can be changed only if the document has styles at all; otherwise the widget's font
    // and palette have to do.
    if (!doc.Style().TextStyles.isEmpty()) {
        TFontInfo &normal = doc.Style().TextStyles[0];
        normal.Color = Color;
        normal.FontName = Font.family();
        // A font sized in pixels reports a point size of -1, so its pixels are converted at 96
        // dpi: 16 pixels times 0.75 gives 12 points. The result is never below 1.
        normal.Size = std::max(1, Font.pointSize() > 0 ? Font.pointSize() : qRound(Font.pixelSize() * 0.75));
        // The style was edited directly, so the formats made from it have to be rebuilt before
        // CharFormat(0) is read below.
        doc.RefreshFormats();
        // An empty editor types with the format its cursor holds, not the style's.
        if (QREditEd->RichViewEdit->document()->isEmpty())
            QREditEd->RichViewEdit->setCurrentCharFormat(doc.CharFormat(0));
    }
}

void TQuickReplyPanel::ApplyEditorLook(bool PlainBody, const QFont &PlainFont, const QColor &WindowText,
                                       bool DarkTheme)
{
    QFont font = PlainFont;
    QColor color = WindowText;
    if (!PlainBody) {
        // Starts from the application's default size, which remains if the setting holds no
        // positive size.
        font = QFont(Settings::MailDefFont.Name);
        if (Settings::MailDefFont.Size > 0)
            font.setPointSize(Settings::MailDefFont.Size);
        // The setting keeps blue in the high byte and red in the low one, while QColor wants the
        // reverse. For 0xFF8000 the low byte 00 moves to the top, 80 stays in the middle and FF
        // comes down, giving 0x0080FF. Anything above 24 bits is dropped.
        const quint32 bgr = quint32(Settings::MailDefFont.Color);
        const quint32 rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        color = QColor::fromRgb(MailQuickReply::EditorTextColor(rgb, DarkTheme, WindowText.rgb() & 0xFFFFFF));
    }
    SetEditorFont(font, color);
    QREditEd->SetLiveSpelling(SpellMenu::LiveSpellingOn(Settings::Options.SpellCheckModules));
}

bool TQuickReplyPanel::ReadyToSend(bool Resuming, const std::function<bool(const QString &Text)> &Ask) const
{
    // Tested again although the button has its own state: Ctrl+Enter reaches the host through
    // OnCtrlEnter without looking at the button.
    if (!MailQuickReply::SendEnabled(QREditEd->RichViewEdit->toPlainText(), FileCount()))
        return false;
    // Resuming skips only the question, not the test above, because the user may have emptied the
    // editor while the page was answering.
    if (Resuming ||
        MailQuickReply::MissingAttachmentKeyword(Settings::Mail.CheckForMissingAttachments, TagText(),
                                                 Settings::MailAttachmentsKeywords, FileCount())
            .isEmpty())
        return true;
    // With no Ask given, a suspected forgotten file stops the send.
    return Ask && Ask(LangText(6096));
}

bool TQuickReplyPanel::AskMissingAttachmentBox(QWidget *Parent, const QString &Text)
{
    // Closing the box without a choice counts as No.
    return QMessageBox::warning(Parent, LangText(txtQuickReplyError), Text,
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int TQuickReplyPanel::ComposerMode() const
{
    return MailQuickReply::ComposerModeOf(ReplyIndex());
}

bool TQuickReplyPanel::SelectionQuote(TMessageBodyView &Body, QString &SelectionHTML, QObject *Context,
                                      std::function<void()> SendAgain, QString &Quote)
{
    // The page may answer after the user has moved on, so the message asked about is remembered.
    // Asked for message 7 and showing 9 when the answer comes, the panel discards it and SendAgain
    // doesn't run.
    const qint64 asked = m_idMessage;
    QPointer<TQuickReplyPanel> self(this);
    // The kept answer belongs to Context, which lives while the page's answer is taken.
    QString *kept = &SelectionHTML;
    const auto resume = [self, asked, kept, SendAgain = std::move(SendAgain)](const QString &Answer) {
        // Tests the panel before reading its id, as it may have been destroyed in the meantime.
        const bool same = self && self->m_idMessage == asked;
        *kept = same ? Answer : QString();
        if (same && SendAgain)
            SendAgain();
    };
    return MailFiling::BodySelectionQuote(Body, SelectionHTML, Context, resume, Quote);
}

// May take two passes. In the first, SelectionQuote can return false while the page is asked; its
// answer lands in SelectionHTML, resume sets m_resuming, and Again is expected to come back here.
// The second pass then skips the question and finds the selection ready for HandOver. If the quote
// is available at once, one pass does it all.
bool TQuickReplyPanel::Send(TDB *DB, QObject *Owner, TMessageBodyView &Body, QString &SelectionHTML,
                            const std::function<bool(const QString &Text)> &Ask,
                            const std::function<void(const QString &)> &Info, std::function<void()> Again)
{
    // The flag is read and cleared in one step, so it covers a single attempt: whatever happens
    // next, a later send asks its question again.
    if (!ReadyToSend(std::exchange(m_resuming, false), Ask) || SelectedIdentity() <= 0)
        return false; // nothing to send, the question said No, or no account can send
    // Keeps a second press from starting another send while the page is being asked. HandOver sets
    // the button again by its outcome, and so does any edit to the text or files.
    QRSendBtn->setEnabled(false);
    QString quote;
    QPointer<TQuickReplyPanel> self(this);
    const auto resume = [self, Again = std::move(Again)] {
        if (!self)
            return;
        // Must be set before Again, which may enter Send directly.
        self->m_resuming = true;
        if (Again)
            Again();
    };
    if (!SelectionQuote(Body, SelectionHTML, Owner, resume, quote))
        return false;
    return HandOver(DB, Owner, quote, Info);
}

bool TQuickReplyPanel::HandOver(TDB *DB, QObject *Owner, const QString &Quote,
                                const std::function<void(const QString &)> &Info)
{
    // Everything needed from the controls is read before the call below, during which the panel
    // may change or disappear.
    const qint64 idMessage = m_idMessage;
    const qint32 account = SelectedAccount();
    const QString params = ComposerParams::QuickReplyParams(
        MailQuickReply::SendPairs(SelectedIdentity(), TagText(), FilesText(), Quote));
    // The composer may open modally and the panel go with its window.
    QPointer<TQuickReplyPanel> self(this);
    const bool taken =
        MailFiling::HandToComposer(DB, account, Owner, idMessage, ComposerMode(), params, Info);
    // From here on no member may be touched if the panel is gone; only the local result is still
    // valid.
    if (!self)
        return taken;
    // A refusal leaves text, files and draft in place, and the button, disabled by Send, comes
    // back for another try.
    if (!taken) {
        UpdateSendEnabled();
        return false;
    }
    DraftSent(idMessage);
    QRSendBtn->setEnabled(false);
    return true;
}

// Moves the divider while keeping the sum of both parts. Sizes 300 and 100 with a height of 150
// become 250 and 150. A height above the sum takes everything and leaves 0 for the upper part. An
// unchanged height causes no new layout.
void TQuickReplyPanel::SetSplitterHeight(QSplitter *Splitter, int Height)
{
    const QList<int> sizes = Splitter->sizes();
    Height = std::max(0, Height);
    if (sizes.size() >= 2 && sizes[1] != Height) {
        const int total = std::max(sizes[0] + sizes[1], Height);
        Splitter->setSizes({total - Height, Height});
    }
}

int TQuickReplyPanel::SplitterMoved(QSplitter *Splitter, int Most)
{
    const QList<int> sizes = Splitter->sizes();
    if (sizes.size() < 2)
        return 0;
    // PanelHeightFor decides on the final height, and what it cuts goes to the upper part. If a
    // drag to 300 and 40 is judged too low and gives 0, the sizes become 340 and 0 and the method
    // returns 0.
    const int height = MailQuickReply::PanelHeightFor(sizes[1], Most, MinHeight());
    if (height != sizes[1])
        Splitter->setSizes({sizes[0] + sizes[1] - height, height});
    return height;
}

bool TQuickReplyPanel::DragIsAnswer(const QMimeData *Data, QObject *Source, const QWidget *OwnStrip,
                                    qint64 idMessage)
{
    // Null for a drag from another program, which therefore can't be from the own strip.
    auto *source = qobject_cast<QWidget *>(Source);
    if (source && OwnStrip && (source == OwnStrip || OwnStrip->isAncestorOf(source)))
        return false;
    const QString ids =
        Data ? QString::fromLatin1(Data->data(QString::fromLatin1(MailMessageIdsMime))) : QString();
    // Compares whole ids, not substrings: a drag of "12,7" is refused for message 7 but accepted
    // for message 1. With no message shown, any drag that passed the strip test is accepted.
    return idMessage == 0 || !ids.split(u',', Qt::SkipEmptyParts).contains(QString::number(idMessage));
}

// Measured from the current font and button, so the value changes after SetEditorFont or a change
// of language and shouldn't be cached.
int TQuickReplyPanel::MinHeight() const
{
    // Qt scales for the screen itself: the room around is given at 96 dpi.
    return MailQuickReply::MinPanelHeight(QFontMetrics(QREditEd->font()).height(),
                                          QRSendBtn->sizeHint().height(), 1.0);
}

bool TQuickReplyPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only observed: the event goes on, so the editor still handles its own loss of focus.
    if (Event->type() == QEvent::FocusOut && Watched == QREditEd->RichViewEdit && OnEditorExit)
        OnEditorExit();
    // The viewport carries this filter too, but for drags; keys are taken only on the four
    // controls themselves.
    if (Event->type() == QEvent::KeyPress && OnCtrlEnter && Watched != QREditEd->RichViewEdit->viewport()) {
        auto *key = static_cast<QKeyEvent *>(Event);
        // The keypad flag is masked out so that Ctrl with the keypad's Enter works as well.
        // Ctrl+Shift+Enter doesn't match and stays with the control.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            OnCtrlEnter();
            return true;
        }
    }
    if (Watched == QREditEd->RichViewEdit->viewport() &&
        (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove)) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both kinds.
        auto *drag = static_cast<QDragMoveEvent *>(Event);
        if (AcceptsDrag && !AcceptsDrag(drag->mimeData(), drag->source())) {
            // Returning true as well ends the handling here; otherwise the frame's own drag code
            // could still accept what was just refused.
            drag->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
