// The composer's first show: the From list, the recipients, the subject, the body with the quoted
// source and the signature, the attachments, the layout and the focus; the signature swap, the
// close query and the window's own keys. The texts themselves come from core/compose_setup.h.

#include "modules/message/message_edit_form.h"

#include "modules/message/message_window_bounds.h"

#include "modules/message/core/compose_setup.h"
#include "modules/message/core/font_css.h"
#include "modules/message/tags_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/html_text.h"
#include "app/widgets/control_routines.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/pgp/pgp_reader.h"
#include "modules/mail/core/inline_content.h"
#include "modules/mail/core/message_images.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>

namespace {

constexpr int txtConfirm = 82, txtSaveChanges = 6210;
// The identity roles of the From box's items (the address field's handlers read them too).
constexpr int setupIdentityRole = Qt::UserRole, setupAccountRole = Qt::UserRole + 1;
constexpr int setupDraftsType = mftDrafts, setupTemplatesType = mftTemplates;

// The plain-text editor keeps paragraphs apart with "\n"; the body texts use CR LF.
QString setupEditorText(const TRVEditor *Editor)
{
    // toPlainText separates paragraphs with a lone "\n", so "a\nb" comes back as "a\r\nb". This
    // mirrors setupSetEditorText, which lets setupRewriteBody compare the text before and after a
    // change directly.
    return Editor->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}
void setupSetEditorText(TRVEditor *Editor, const QString &Text)
{
    // QString::replace works in place, so it needs a copy; the caller's text stays untouched.
    QString text = Text;
    Editor->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// A subject as a file name: what a file system refuses becomes "_".
QString setupEmlName(const QString &Subject)
{
    // "Re: a/b" becomes "Re_ a_b.eml": the colon and the slash are each replaced, while inner
    // spaces stay. Control characters below the space, such as a tab inside the subject, are
    // replaced too.
    QString name = Subject.trimmed();
    for (QChar &c : name)
        if (c < u' ' || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    // A blank subject would otherwise leave a name that is nothing but the extension; it gives
    // "message.eml".
    if (name.isEmpty())
        name = QStringLiteral("message");
    return name + QStringLiteral(".eml");
}

// Copies the attachments of Source into Target; inline parts only when their content id is not
// there yet, and with InlineOnly only those.
void setupCopyAttachments(const TAttachmentList &Source, TAttachmentList &Target, bool InlineOnly)
{
    for (int i = 0; i < Source.Count(); ++i) {
        const TAttachment *attachment = Source.Get(i);
        // A content id is what marks a part as inline; parts without one are ordinary files and
        // are not checked for duplicates.
        const bool isInline = !attachment->CID().isEmpty();
        if (InlineOnly && !isInline)
            continue;
        // Target grows during the loop, so two source parts sharing one content id also end up as
        // a single copy.
        if (isInline && Target.IndexOfItem(attachment->CID()) >= 0)
            continue;
        Target.AddNew()->Assign(*attachment, false);
    }
}

bool setupInDraftsOrTemplates(TMailAccount *Account, qint32 idFolder)
{
    if (!Account || idFolder == 0)
        return false;
    // An empty folder list is taken as not loaded yet, since the lookup below would find nothing
    // in it.
    if (Account->Folders().Count() == 0)
        Account->LoadFolders();
    TMailFolder *folder = Account->FindFolder(idFolder);
    // A folder the account does not have gives -1 and so counts as neither Drafts nor Templates.
    const int type = folder ? folder->HighFolderType() : -1;
    return type == setupDraftsType || type == setupTemplatesType;
}

// The identity the window sends from: the chosen one, else the account's default, else its first.
// (The account's DefIdentity would add an empty identity to a list that lacks its default.)
TMailIdentity *setupIdentity(TMailAccount *Account, qint32 idIdentity)
{
    // The result can be null, for a null account or one with no identities, so callers test it
    // before use. FormShow passes 0 as the id to get the account's default.
    if (!Account)
        return nullptr;
    TMailIdentityList &identities = Account->Identities();
    if (TMailIdentity *identity = identities.FindIdentity(idIdentity))
        return identity;
    if (TMailIdentity *identity = identities.FindIdentity(Account->idIdentity()))
        return identity;
    return identities.Count() > 0 ? identities.Get(0) : nullptr;
}

} // namespace

// ---- signature

bool TMessageEditForm::IdentityHasSignature() const
{
    // Three things must hold: an identity is found, its signature switch is on, and the signature
    // HTML is not empty. The placeholder methods pass this result on as their "signs" argument.
    const TMailIdentity *identity = setupIdentity(FAccount, FidIdentity);
    return identity && identity->Signature() && !identity->SignatureHTML().isEmpty();
}

// Returns an empty string when the identity has no signature, so callers can append the result
// unconditionally. The plain form only builds text; the HTML form also adds the signature's
// pictures to the message's attachments, so it should be called only when the block really goes
// into the body.
QString TMessageEditForm::BuildSignatureBlock(bool PlainText)
{
    if (!IdentityHasSignature())
        return QString();
    const TMailIdentity *identity = setupIdentity(FAccount, FidIdentity);
    if (PlainText)
        return ComposeSetup::SignatureBlockPlain(identity->SignatureHTML());
    // QColor::rgb() carries alpha in its top byte; the mask keeps just the red, green and blue
    // parts.
    const QString style = ComposerFont::FontToCSSStyle(
        Settings::MailDefFont, palette().color(QPalette::WindowText).rgb() & 0xFFFFFF);
    // The signature's pictures are stored under the identity and named in its HTML by "cid:" and
    // their id; they travel as inline parts under that name, once however often the block is made.
    TAttachmentList pictures(FDB, identity->idIdentity());
    // The temporary list has the identity as its parent, so this loads the signature's pictures
    // and not the message's own files.
    LoadAttachments(pictures, true);
    // Without a message there is nowhere to attach the pictures, but the signature block itself is
    // still returned.
    if (Message() && pictures.Count() > 0) {
        TAttachmentList &files = Attachments();
        for (int i = 0; i < pictures.Count(); ++i) {
            const TAttachment *picture = pictures.Get(i);
            // A picture with its own content id keeps it. One without gets a name from its id:
            // attachment 17 becomes "cid:17".
            const QString cid = picture->CID().isEmpty()
                                    ? QStringLiteral("cid:") + QString::number(picture->idAttachment())
                                    : picture->CID();
            if (files.IndexOfItem(cid) >= 0)
                continue;
            TAttachment *copy = files.AddNew();
            copy->Assign(*picture, false);
            copy->SetCID(cid);
        }
        AddInlineAttachments(this, &files);
    }
    return ComposeSetup::SignatureBlockHTML(style, identity->SignatureHTML());
}

namespace {

// Rewrites the body of the current mode through Change (plain: the editor's text with CR LF; HTML:
// the body's inner HTML, read back from the engine), keeping the editor's modified flag. Nothing
// to rewrite before the first show put the body in.
void setupRewriteBody(TMessageEditForm &Form, const std::function<QString(const QString &Body)> &Change,
                      const std::function<void()> &Done)
{
    // In plain mode the change is made at once and Done runs before this function returns. In HTML
    // mode both happen later, in the callback of Source. When neither editor holds a body, only
    // Done runs, so a caller waiting on it is not left hanging.
    if (Form.FBodyReady && Form.FPlainText) {
        const QString text = setupEditorText(Form.TextEd);
        const QString changed = Change(text);
        // An unchanged text is not put back, because setPlainText would drop the undo history and
        // the cursor position for nothing.
        if (changed != text) {
            // Read before the text is replaced, as loading new text touches the document's own
            // flag; a signature swap must not look like the user's edit, nor hide one.
            const bool modified = Form.TextEd->document()->isModified();
            setupSetEditorText(Form.TextEd, changed);
            Form.TextEd->document()->setModified(modified);
        }
    } else if (Form.FBodyReady && Form.HTMLEd) {
        // The HTML arrives asynchronously and the window may be gone by then; the guarded pointer
        // turns null in that case, and neither Change nor Done is called.
        QPointer<TMessageEditForm> self(&Form);
        const bool modified = Form.HTMLEd->Modified();
        Form.HTMLEd->Source([self, modified, Change, Done](const QString &HTML) {
            if (!self)
                return;
            // Only the inner HTML is handed to Change. Prefix and Suffix are put back around it
            // unchanged, so what surrounds the body's content survives the rewrite.
            const ComposeSetup::THTMLBodyParts parts = ComposeSetup::SplitHTMLBody(HTML);
            const QString inner = Change(parts.Inner);
            if (inner != parts.Inner)
                self->HTMLEd->SetSource(parts.Prefix + inner + parts.Suffix);
            self->HTMLEd->SetModified(modified);
            if (Done)
                Done();
        });
        // Leaves Done to the callback above; falling through would call it too early and then a
        // second time.
        return;
    }
    if (Done)
        Done();
}

} // namespace

// Swaps the signature in the body for a placeholder, the counterpart of PlaceholderToSignature.
// Done runs once the body has been rewritten, which in HTML mode is after this method has
// returned.
void TMessageEditForm::SignatureToPlaceholder(std::function<void()> Done)
{
    // The state is copied into locals and captured by value, since in HTML mode the lambda runs
    // later, when the members may already describe another identity or mode.
    const bool signs = IdentityHasSignature();
    const bool plain = FPlainText;
    // Plain text carries no marks around a signature, so its exact text is passed along for the
    // search. The HTML variant takes no signature text, which also avoids building the HTML block
    // and attaching its pictures here.
    const QString signature = plain ? BuildSignatureBlock(true) : QString();
    const QString quoteHeader = FQuoteHeader;
    setupRewriteBody(
        *this,
        [=](const QString &Body) {
            return plain ? ComposeSetup::PlainSignatureToPlaceholder(Body, signs, signature, quoteHeader)
                         : ComposeSetup::HTMLSignatureToPlaceholder(Body, signs, quoteHeader);
        },
        Done);
}

void TMessageEditForm::PlaceholderToSignature(std::function<void()> Done)
{
    const bool signs = IdentityHasSignature();
    const bool plain = FPlainText;
    const QString quoteHeader = FQuoteHeader;
    QPointer<TMessageEditForm> self(this);
    setupRewriteBody(
        *this,
        [=](const QString &Body) {
            // Returning Body as it came makes setupRewriteBody leave the editor alone, so a body
            // without a placeholder is not reloaded.
            if (!Body.contains(ComposeSetup::SignaturePlaceholder) || !self)
                return Body;
            // HTML signature pictures join the message only when the signature goes in.
            const QString signature = signs ? self->BuildSignatureBlock(plain) : QString();
            return ComposeSetup::PlaceholderToSignature(Body, plain, signs, signature, quoteHeader);
        },
        Done);
}

// ---- first show

void TMessageEditForm::FormShow()
{
    // A window can be shown again, for example after being hidden; a second run would overwrite
    // what the user has typed.
    if (FShownOnce)
        return;
    FShownOnce = true;
    // A silent window sends by itself: either it was asked to send at once, or a quick identity is
    // set and the mode is reply, reply to all or forward by rule. It is minimized, takes no stored
    // bounds and no focus, and ends in SendClick within finish below.
    const bool silent =
        FSendAtOnce || (FQuickIdentity > 0 &&
                        (FEditMode == memReply || FEditMode == memReplyAll || FEditMode == memForwardByRule));
    if (silent)
        setWindowState(windowState() | Qt::WindowMinimized);
    // Stays raised while the editors are being filled and is lowered again near the end of this
    // method.
    FUpdatingFontBoxes = true;

    // These are filled again only for replies and forwards by rule, from the source's message id.
    FInReplyTo.clear();
    FReferences.clear();
    if (!silent)
        RestoreMessageWindowBounds(*this);

    // From: every identity of every account that can send.
    QString myAddress;
    {
        // Clearing, filling and selecting would each emit the box's change signals, and the
        // handler must not run while the list is incomplete.
        const QSignalBlocker blocker(FromCB);
        FromCB->clear();
        int selected = -1;
        for (int a = 0; a < FAccounts->Count(); ++a) {
            TMailAccount *account = FAccounts->Get(a);
            if (account->idAccount() == 1 ||
                (account->InProtocol() == 1 && account->GetSpecialFolders(mftOutbox) == 0))
                continue;
            TMailIdentityList &identities = account->Identities();
            const TMailIdentity *defaultIdentity = setupIdentity(account, 0);
            for (int i = 0; i < identities.Count(); ++i) {
                TMailIdentity *identity = identities.Get(i);
                FromCB->addItem(identity->FromText());
                FromCB->setItemData(FromCB->count() - 1, identity->idIdentity(), setupIdentityRole);
                FromCB->setItemData(FromCB->count() - 1, account->idAccount(), setupAccountRole);
                // An explicitly requested identity wins, whatever account it belongs to. With
                // FidIdentity at 0 the default identity of FAccount's id is taken; comparing
                // pointers works because both come from the same identity list.
                const bool match = FidIdentity != 0
                                       ? identity->idIdentity() == FidIdentity
                                       : account->idAccount() == FidAccount && identity == defaultIdentity;
                if (match && selected < 0) {
                    selected = FromCB->count() - 1;
                    myAddress = identity->Email();
                }
            }
        }
        // With no match the first row is chosen; an empty box keeps -1, which means no selection.
        if (selected < 0 && FromCB->count() > 0)
            selected = 0;
        FromCB->setCurrentIndex(selected);
        // With a single sender there is nothing to choose, so the whole panel is hidden.
        FromPan->setVisible(FromCB->count() > 1);
    }

    if (Message())
        AddInlineAttachments(this, &Attachments());

    TMessage *message = Message();
    TMessage *source = SourceMessage();
    const QString style = ComposerFont::FontToCSSStyle(
        Settings::MailDefFont, palette().color(QPalette::WindowText).rgb() & 0xFFFFFF);
    QString html; // the HTML body's inner HTML, when the body is HTML
    // Reads FPlainText when called, so each branch must settle the format first. Plain text goes
    // straight into its editor; HTML is only collected in html and loaded once the branches are
    // done.
    const auto newMessageBody = [&] {
        const QString signature = BuildSignatureBlock(FPlainText);
        if (FPlainText)
            setupSetEditorText(TextEd, FBody + signature);
        else
            html = ComposeSetup::NewMessageHTML(style, FBody, FBodyIsHTML, signature);
    };

    // The branches divide the cases by source: several messages forwarded as files, a stored
    // message opened again, a new message, and last a reply or forward of one source.
    if (!source && !FAttachMessages.isEmpty() && FEditMode == memForwardAsAttach) {
        // Several messages forwarded as attachments: one ".eml" per message whose body is here.
        SetSubject(QStringLiteral("Fw: "));
        TMessageList listed(FDB);
        listed.Load(FAttachMessages);
        for (int i = 0; i < listed.Count(); ++i) {
            TMessage *forwarded = listed.Get(i);
            if (!forwarded->FullLoaded())
                continue;
            forwarded->LoadAttachmentsToMessage();
            TAttachment *attachment = Attachments().AddNew();
            attachment->SetFileName(setupEmlName(forwarded->Subject()));
            attachment->SetData(forwarded->SourceFull());
        }
        // A body given as HTML forces the HTML editor; otherwise the default format setting
        // decides. In this branch neither FBody nor a signature is put into the body.
        FPlainText = !FBodyIsHTML && Settings::Mail.DefTextFormat;
        if (!FPlainText)
            html = ComposeSetup::NewMessageHTML(style, QString(), false, QString());
    } else if (!source && message && message->IsStored()) {
        // A stored message reopens in the format it was saved in, regardless of the settings: no
        // HTML body means plain text.
        FPlainText = message->BodyHTML().isEmpty();
        if (FPlainText) {
            QString text = message->BodyText();
            if (message->PGPFlags() & (1u << pfEncrypted))
                text = UnwrapPGPTextSimple(FDB, this, text);
            setupSetEditorText(TextEd, text);
        } else {
            // Messages in Drafts or Templates show their pictures without asking ImagesBlockedFor;
            // in other folders that check decides.
            const bool ownFolder = setupInDraftsOrTemplates(FAccount, message->idFolder());
            const bool hide =
                !ownFolder && ImagesBlockedFor(FDB, message->MessageID(), message->FromAddress());
            // The order matters: the signature comments are turned into marks before
            // PrepareHTMLForView and back into comments afterwards, so the signature can still be
            // located in the edited body.
            html = ComposeSetup::SignatureMarksToComments(
                ComposeSetup::SplitHTMLBody(
                    PrepareHTMLForView(ComposeSetup::SignatureCommentsToMarks(message->BodyHTML()), hide))
                    .Inner);
        }
        ToTF->SetText(message->RecipientFull());
        CcTF->SetText(message->CC());
        BccTF->SetText(message->BCC());
        SetSubject(message->Subject());
        FReadReceiptTo = message->HeaderValue(QStringLiteral("Disposition-Notification-To")).trimmed();
        if (ReadReceiptMI)
            ReadReceiptMI->setChecked(!FReadReceiptTo.isEmpty());
        // The box runs opposite to the priority value: 2 gives row 0, 0 gives row 2 and -2 gives
        // row 4. Values outside that range are clamped, so 5 gives row 0.
        PriorityCB->setCurrentIndex(std::clamp(2 - message->Priority(), 0, 4));
        // Only a time still ahead is a planned sending; a past one is ignored.
        if (message->Sent() > NowDateTime())
            FSendAt = message->Sent();
    } else if (!source) {
        FPlainText = FBodyIsHTML ? false : Settings::Mail.DefTextFormat;
        newMessageBody();
    } else {
        const bool encrypted = source->PGPFlags() & (1u << pfEncrypted);
        const bool sourceHasHTML = !source->BodyHTML().isEmpty();
        // With ReplyFormat on, the reply follows the source: HTML if it has an HTML body, even
        // when DefTextFormat asks for plain text. With it off, DefTextFormat decides. An encrypted
        // source gives plain text either way.
        FPlainText = Settings::Mail.ReplyFormat ? (!sourceHasHTML || encrypted)
                                                : (Settings::Mail.DefTextFormat || encrypted);
        const bool replying = FEditMode == memReply || FEditMode == memReplyAll;
        // A forward by rule is threaded to its source like a reply; the other forwards start
        // without these headers.
        if ((replying || FEditMode == memForwardByRule) && !source->MessageID().isEmpty()) {
            FInReplyTo = source->MessageID();
            // The stored ids come without their angle brackets; the header needs each in them.
            QStringList references = source->References();
            // The source's own id goes last, after its ancestors. References of a@x and an id of
            // b@x give "<a@x> <b@x>"; an id already starting with "<" is left as it is.
            references << source->MessageID();
            for (QString &id : references)
                if (!id.startsWith(u'<'))
                    id = u'<' + id + u'>';
            FReferences = references.join(u' ');
        }

        // Subject and recipients first: a reply to my own mail changes the identity, and with it
        // the signature the body gets.
        if (!replying) {
            SetSubject(QStringLiteral("Fw: ") + source->Subject());
        } else {
            // The address check is passed in as a callback, so the choice between Reply-To and the
            // sender can use this form's CheckAddresses without showing anything to depend on it
            // from there.
            const QString replyTo = ComposeSetup::ReplyAddress(
                source->HeaderValue(QStringLiteral("Reply-To")), source->FromAddress(), source->FromFull(),
                [this](const QString &Text) { return CheckAddresses(Text, false); });
            ToTF->SetText(replyTo);
            SetSubject(MakeReplySubject(source->Subject(), false));
        }
        if (FEditMode == memReplyAll) {
            ComposeSetup::TReplyAllInput input{
                ToTF->Text(), source->RecipientFull(), source->CC(), source->BCC(), myAddress, {}};
            // Maps a position in input.Identities back to a row of the From box, because rows
            // whose identity is not found are skipped. If row 1 is skipped, rows is {0, 2} and a
            // result of 1 selects row 2.
            QList<int> rows;
            for (int i = 0; i < FromCB->count(); ++i) {
                const qint32 idAccount = FromCB->itemData(i, setupAccountRole).toInt();
                TMailAccount *account = FAccounts->FindAccount(idAccount);
                TMailIdentity *identity =
                    account
                        ? account->Identities().FindIdentity(FromCB->itemData(i, setupIdentityRole).toInt())
                        : nullptr;
                if (identity) {
                    input.Identities.append({identity->UserName(), identity->Email()});
                    rows.append(i);
                }
            }
            const ComposeSetup::TReplyAllResult result = ComposeSetup::ReplyAllRecipients(input);
            // A negative index means no identity was picked: the sender and the To field set above
            // stay, while Cc and Bcc are taken from the result in both cases.
            if (result.Identity >= 0) {
                ToTF->SetText(result.To);
                {
                    // Keeps the box from calling its handler by signal; it is called once,
                    // directly, after the selection is in place.
                    const QSignalBlocker blocker(FromCB);
                    FromCB->setCurrentIndex(rows[result.Identity]);
                }
                // The body is not built yet: the identity change only moves the account.
                FromCBChange();
            }
            CcTF->SetText(result.Cc);
            BccTF->SetText(result.Bcc);
        }

        const ComposeSetup::TQuoteSource quoted{source->FromFull(), source->RecipientFull(),
                                                source->CC(),       source->Subject(),
                                                source->Sent(),     source->Created()};
        // A forward of selected text is headed like a reply: with FCustomQuote filled and
        // DontQuoteSelected off, this is false and useCustom is true. With DontQuoteSelected on,
        // the selection is ignored and the whole source goes under a forward header.
        const bool forwardHeader = (FEditMode == memForward || FEditMode == memForwardByRule) &&
                                   (FCustomQuote.isEmpty() || Settings::Mail.DontQuoteSelected);
        const bool useCustom = !FCustomQuote.isEmpty() && !Settings::Mail.DontQuoteSelected;
        const bool quote = !Settings::Mail.DontQuote;
        if (FEditMode == memForwardAsAttach) {
            source->LoadAttachmentsToMessage();
            TAttachment *attachment = Attachments().AddNew();
            attachment->SetFileName(setupEmlName(source->Subject()));
            attachment->SetData(source->SourceFull());
            // Overrides the format chosen from the source above, since the source travels as a
            // file and the body is that of a new message. It must come before newMessageBody,
            // which reads it.
            FPlainText = FBodyIsHTML ? false : Settings::Mail.DefTextFormat;
            newMessageBody();
        } else if (FPlainText) {
            QString text = useCustom ? FCustomQuote : source->BodyText();
            // The selected text is used as it stands; only the source's own stored text still
            // needs decrypting.
            if (!useCustom && encrypted)
                text = UnwrapPGPTextSimple(FDB, this, text);
            // Kept in the member because SignatureToPlaceholder and PlaceholderToSignature later
            // pass it on when they look for the signature's place.
            FQuoteHeader =
                forwardHeader ? ComposeSetup::ForwardQuoteLine() : ComposeSetup::ReplyHeaderHead(quoted);
            const ComposeSetup::TQuotedTextInput input{
                text, quote, forwardHeader,
                forwardHeader ? ComposeSetup::ForwardHeader(quoted, false)
                              : ComposeSetup::ReplyHeader(quoted, source->FromFull()),
                BuildSignatureBlock(true)};
            setupSetEditorText(TextEd, ComposeSetup::QuotedTextBody(input));
        } else {
            QString prepared;
            // With quoting switched off, prepared stays empty and the picture check is skipped;
            // the input still carries the flag, so the builder knows why.
            if (quote) {
                const bool ownFolder = setupInDraftsOrTemplates(FAccount, source->idFolder());
                const bool hide =
                    !ownFolder && ImagesBlockedFor(FDB, source->MessageID(), source->FromAddress());
                prepared = PrepareHTMLForView(useCustom ? FCustomQuote : source->BodyHTML(), hide);
                prepared = ComposeSetup::SplitHTMLBody(prepared).Inner;
                // A reply's quote, or a forwarded selection, goes through the style removal; a
                // full forward keeps the source's look.
                if (!forwardHeader)
                    prepared = PrepareHTMLNoStyles(prepared);
            }
            FQuoteHeader =
                forwardHeader ? ComposeSetup::ForwardQuoteLine() : ComposeSetup::ReplyHeaderHead(quoted);
            // The HTML header shows the sender through AddressListToHTML, which takes a parsed
            // list; the plain branch uses the raw text.
            TIdEMailAddressList from;
            from.SetEMailAddresses(source->FromFull());
            const ComposeSetup::TQuotedHTMLInput input{
                style,
                prepared,
                source->BodyText(),
                quote,
                forwardHeader,
                forwardHeader ? ComposeSetup::ForwardHeader(quoted, true)
                              : ComposeSetup::ReplyHeader(quoted, AddressListToHTML(from)),
                BuildSignatureBlock(false)};
            html = ComposeSetup::QuotedHTMLBody(input);
        }

        // The source's attachments: all of them for a forward, the inline pictures of a reply.
        if (FEditMode != memForwardAsAttach) {
            TAttachmentList &sourceFiles = source->Attachments();
            // The parent must be set before loading, as it tells which item's attachments are
            // read.
            sourceFiles.SetidParent(source->idItem());
            LoadAttachments(sourceFiles, true);
            // InlineOnly is set for both kinds of reply, so ordinary files are left behind;
            // forwards take everything. Coming after the body was built, this also skips a picture
            // the signature has already added under the same content id.
            setupCopyAttachments(sourceFiles, Attachments(), replying);
        }
    }

    // The body into its editor.
    auto *stack = static_cast<QStackedLayout *>(BodyPan->layout());
    if (FPlainText) {
        stack->setCurrentWidget(TextEd);
        if (FQuickIdentity != 0 && !FQuickText.isEmpty()) {
            // A new cursor stands at position 0, so the quick text lands above the signature and
            // the quote.
            QTextCursor cursor(TextEd->document());
            cursor.insertText(TagTextToPlainText(FQuickText));
            LinkifyRichViewData(TextEd->RVDocument(), true);
        }
        TextEd->moveCursor(QTextCursor::Start);
        // Filling the editor is not an edit: undo must not empty the body, and CloseQuery must not
        // ask about it.
        TextEd->document()->clearUndoRedoStacks();
        TextEd->document()->setModified(false);
    } else {
        TWebBrowser *editor = GetHTMLEditor();
        stack->setCurrentWidget(editor);
        editor->SetSource(ComposeSetup::HTMLDocument(html, style));
        // A stored message keeps the background it was saved with. White, 0xFFFFFF, is not set
        // explicitly.
        if (!(message && message->IsStored()) && Settings::Mail.BackColor != 0xFFFFFF)
            editor->SetBgColor(TColor(Settings::Mail.BackColor));
        // Puts the caret first, so that InsertHTML places the quick text above the signature and
        // the quote.
        editor->SetSelStart(0);
        if (FQuickIdentity != 0 && !FQuickText.isEmpty()) {
            QString quick = FQuickText;
            // HTML ignores line breaks in text: "Hi\r\nBob" is inserted as "Hi<br>Bob".
            editor->InsertHTML(quick.replace(QStringLiteral("\r\n"), QStringLiteral("<br>")));
        }
    }
    // From here on setupRewriteBody really rewrites; an identity change made earlier in this
    // method left the body alone.
    FBodyReady = true;
    AttachmFrame->UpdateAttachments();
    AttachmFilesFrame1->UpdateAttachments();
    UpdateCaption();

    FModified = false;
    FSavedOnce = false;
    // A field with content is shown even when its setting is off, so no recipient stays hidden.
    ShowRows(Settings::MsgEdit.ShowCcField || !CcTF->Text().isEmpty(),
             Settings::MsgEdit.ShowBccField || !BccTF->Text().isEmpty());
    StdBB->setVisible(Settings::MsgEdit.ShowStdBtn);

    // Hooked up after the first UpdateAttachments calls and the reset of FModified, so filling the
    // strip does not count as a change.
    AttachmFrame->OnChange = [this] { FModified = true; };
    // For a message already stored, a deletion is written at once with the new size, and the
    // folder's views are told. An unstored one is only flagged as modified.
    AttachmFrame->OnDelete = [this] {
        FModified = true;
        TMessage *current = Message();
        if (!current || !current->IsStored())
            return;
        current->UpdateSize();
        current->Store(false);
        TMailEvents::Instance().PostFolderChanged(0, current->idFolder());
    };

    BuildAddressLists();

    if (!silent) {
        // The focus goes to the first thing still to be filled in: recipient, then subject, then
        // the body in the active editor.
        if (ToTF->Text().isEmpty())
            ToTF->setFocus();
        else if (Subject().isEmpty())
            SubjectCB->setFocus();
        else if (FPlainText)
            TextEd->setFocus();
        else
            HTMLEd->setFocus();
    }
    installEventFilter(this);
    TextEd->installEventFilter(this);
    SubjectCB->installEventFilter(this);
    SubjectCB->lineEdit()->installEventFilter(this);

    if (message && MainWindowServices().AddItemWindow)
        MainWindowServices().AddItemWindow(message->idItem(), this);
    // Comes after the stored message's receipt header was read, so an identity that always
    // requests a receipt overrides a message saved without one.
    if (const TMailIdentity *identity = setupIdentity(FAccount, FidIdentity);
        identity && identity->AlwaysRequestReadReceipt()) {
        FReadReceiptTo = identity->FromText();
        if (ReadReceiptMI)
            ReadReceiptMI->setChecked(true);
    }

    FUpdatingFontBoxes = false;
    if (!FQuickFiles.isEmpty())
        AttachmFrame->AddFiles(FQuickFiles, false);

    // What follows waits for the HTML body: a send reads it, and the modified flag must be clear
    // only once the editor holds it.
    QPointer<TMessageEditForm> self(this);
    // Runs at once for plain text, but from WhenIdle for HTML, possibly after the window is gone;
    // hence the guarded pointer. FSetupDone is set before the silent send, so SendClick already
    // finds the setup finished.
    const auto finish = [self, silent] {
        if (!self)
            return;
        if (self->HTMLEd && !self->FPlainText) {
            self->HTMLEd->ClearUndo();
            self->HTMLEd->SetModified(false);
        }
        self->FSetupDone = true;
        if (silent)
            self->SendClick(false);
        // The setting is in minutes and the timer in milliseconds: 5 gives 300000. Zero or less
        // leaves automatic saving off.
        if (Settings::Mail.AutoSaveAfter > 0) {
            self->AutoSaveTimer->setInterval(Settings::Mail.AutoSaveAfter * 60000);
            self->AutoSaveTimer->start();
        }
    };
    if (!FPlainText && HTMLEd)
        HTMLEd->WhenIdle(finish);
    else
        finish();
}

// ---- close query

bool TMessageEditForm::CloseQuery()
{
    // Set by the store callback below, so the second close passes without asking again.
    if (FClosingAfterStore)
        return true;
    // An automatically saved copy also leads to the question, even when nothing is marked as
    // modified any more.
    if (!FModified && !BodyModified() && FAutoSavedId <= 0)
        return true;
    const QString text = ComposeSetup::FillPercentS(LangText(txtSaveChanges), {windowTitle()});
    switch (MessageBox(text, LangText(txtConfirm), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: {
        // The store ends in a callback (the HTML body is read asynchronously), which may come
        // before this close is over: the window closes again from the event loop once stored.
        QPointer<TMessageEditForm> self(this);
        // If the store fails, the callback does nothing and the window stays open with its
        // contents.
        StoreMessage(false, true, FIsTemplate, false, [self](bool Stored) {
            if (!self || !Stored)
                return;
            self->FClosingAfterStore = true;
            QMetaObject::invokeMethod(self, &QWidget::close, Qt::QueuedConnection);
        });
        // Refuses the current close in any case; after a successful store the queued close comes
        // back here with FClosingAfterStore set.
        return false;
    }
    case IDNO:
        return true;
    // Cancel, or dismissing the question, keeps the window open.
    default:
        return false;
    }
}

// ---- keys

// The window's own keys are the body zoom's (Ctrl with plus or minus, Ctrl+Shift+0); they come with
// the zoom commands. Until then every key reaching the window takes the base handling.
bool TMessageEditForm::SetupKeyPress(QKeyEvent *)
{
    return false;
}

// Returning true consumes the event; false lets the watched widget handle it as usual. Moves,
// resizes and key releases are only observed.
bool TMessageEditForm::SetupEventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == this && (Event->type() == QEvent::Resize || Event->type() == QEvent::Move)) {
        // The next window opens where this one is; a silent send's window never showed.
        if (FShownOnce && FQuickIdentity <= 0)
            KeepMessageWindowBounds(*this);
        return false;
    }
    if (Watched == TextEd && Event->type() == QEvent::KeyRelease) {
        TextEdKeyUp(static_cast<QKeyEvent *>(Event));
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(Event);
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier; both are
    // accepted.
    const bool backTab = key->key() == Qt::Key_Backtab ||
                         (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    // Caught before the editor's own key handling, which would otherwise see the key first.
    if (Watched == TextEd && backTab) {
        SubjectCB->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    // TextEdKeyPress runs only if TextEdKeyDown did not consume the key; either one returning true
    // keeps it from the editor.
    if (Watched == TextEd)
        return TextEdKeyDown(key) || TextEdKeyPress(key);
    // The box itself has the focus when a user works it (its line edit only paints the text), and
    // it would hand Tab to the next control before the line edit ever saw it.
    if (SubjectCB && (Watched == SubjectCB || Watched == SubjectCB->lineEdit()) &&
        key->key() == Qt::Key_Tab && !backTab) {
        if (FPlainText)
            TextEd->setFocus(Qt::TabFocusReason);
        else
            GetHTMLEditor()->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}
