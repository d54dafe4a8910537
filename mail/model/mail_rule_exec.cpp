// Applying mail rules to one message: conditions, actions, and the three processing passes.

#include "mail/model/mail_rules.h"

#include "app/utils/file_utils.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "items/modules/contact_fields.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// Reads a number typed into a rule. Blanks around it are accepted, so " 3 " gives 3; empty text,
// other characters or a value beyond 32 bits give Default.
qint32 wholeNumber(const QString &Text, qint32 Default)
{
    bool ok = false;
    const qint32 value = Text.trimmed().toInt(&ok);
    return ok ? value : Default;
}

// The name an attachment may be saved under inside the chosen folder: only the last path
// component of what the sender wrote, never "." or "..", never empty.
QString safeAttachmentName(const QString &FileName)
{
    QString name = FileName;
    name.replace(u'\\', u'/');
    // "C:\docs\a.pdf" has become "C:/docs/a.pdf" by now and yields "a.pdf"; a name ending in a
    // slash yields an empty text and falls to the default below.
    name = name.section(u'/', -1);
    name.remove(QChar(0));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("attachment");
    return name;
}

} // namespace

// --- conditions ---

bool TMailRule::ensureMessageLoaded(TMessage &Message)
{
    // The result is the state after the attempt, not the fact that a load was tried. Callers
    // therefore get false both without a load callback and when the callback left the message
    // incomplete.
    if (!Message.FullLoaded() && FList->OnLoadMessage)
        FList->OnLoadMessage(&Message);
    return Message.FullLoaded();
}

bool TMailRule::checkAttachments(TMailRuleCondition &Condition, TMessage &Message)
{
    // Without content there is no list to test: the condition does not hold.
    if (!ensureMessageLoaded(Message))
        return false;
    TAttachmentList &list = Message.Attachments();
    // Stored attachment entries are tried first; the message content is parsed for attachments
    // only when that leaves the list empty.
    if (list.Count() == 0 && Message.IsStored())
        LoadAttachments(list, false);
    if (list.Count() == 0)
        Message.LoadAttachmentsFromMessage();
    const int check = Condition.Check;
    bool ok = false;
    const qint64 parsed = Condition.Text.trimmed().toLongLong(&ok);
    qint64 limit = 0;
    // The text is a size in units of 1024 bytes: "500" gives 512000, and a file of exactly that
    // size is neither larger nor smaller. Text that is no number gets a limit meant to match
    // nothing: for "larger" the greatest 32-bit number times 1024, for "smaller" zero.
    if (check == 2)
        limit = (ok ? parsed : std::numeric_limits<qint32>::max()) * 1024;
    else if (check == 3)
        limit = (ok ? parsed : 0) * 1024;
    const QString pattern = Condition.Text.toLower();
    // "No name contains" starts as true and one hit turns it false, so it also holds for a message
    // without attachments. The other checks start as false and need one attachment that fits.
    bool result = check == 1;
    for (int i = 0; i < list.Count(); ++i) {
        TAttachment &a = *list.Get(i);
        const bool contains = a.FileName().toLower().contains(pattern);
        switch (check) {
        case 0:
            result = result || contains;
            break;
        case 1:
            result = result && !contains;
            break;
        case 2:
            result = result || qint64(a.Size()) > limit;
            break;
        case 3:
            result = result || qint64(a.Size()) < limit;
            break;
        default:
            break;
        }
    }
    return result;
}

// Tests one condition. An empty result means that the body could not be read, which differs from a
// plain "no": without it a "does not contain" test would hold for a body nobody has seen. Apply
// counts the empty result as not met.
std::optional<bool> TMailRule::checkCondition(TMailRuleCondition &Condition, TMessage &Message)
{
    if (Condition.Field == rfAttachments)
        return checkAttachments(Condition, Message);
    if (Condition.Field == rfAccount) {
        // The condition keeps the account id as decimal text, so the ids are compared as strings;
        // a Check other than 0 turns the test round.
        const bool same = Condition.Text == QString::number(Message.idAccount());
        return Condition.Check == 0 ? same : !same;
    }
    QString value;
    QString pattern = Condition.Text;
    switch (Condition.Field) {
    case rfFrom:
        value = Message.FromFull();
        break;
    case rfTo:
        value = Message.RecipientFull();
        break;
    case rfSubject:
        value = Message.Subject();
        break;
    case rfBody:
        if (!ensureMessageLoaded(Message))
            return std::nullopt;
        value = Message.BodyText();
        break;
    case rfCC:
        value = Message.CC();
        break;
    case rfHeader:
        // A header condition packs the header's name and the wanted text into its one Text field;
        // the two getters take them apart.
        value = Message.HeaderValue(Condition.GetCustomHeaderName());
        pattern = Condition.GetCustomHeaderText();
        break;
    default:
        return false;
    }
    // Both sides are raised to upper case, which makes the four text checks ignore case and also
    // suits the upper-cased set used by IsInContacts.
    value = value.toUpper();
    pattern = pattern.toUpper();
    switch (Condition.Check) {
    case rcContains:
        // A text contains the empty string by definition, so an empty pattern is handled apart:
        // "contains" then fails and "does not contain" holds, whatever the value is.
        return !pattern.isEmpty() && value.contains(pattern);
    case rcNotContains:
        return pattern.isEmpty() || !value.contains(pattern);
    case rcEquals:
        return value == pattern;
    case rcNotEquals:
        return value != pattern;
    case rcInContacts:
        return IsInContacts(value);
    case rcNotInContacts:
        return !IsInContacts(value);
    default:
        return false;
    }
}

bool TMailRule::IsInContacts(const QString &Text)
{
    // The text may hold several addresses, as To and CC do; one known address is enough.
    TIdEMailAddressList addresses;
    addresses.SetEMailAddresses(Text);
    const QSet<QString> &values = FList->ContactValues();
    for (qsizetype i = 0; i < addresses.Count(); ++i)
        if (values.contains(addresses[i]->Address.toUpper()))
            return true;
    return false;
}

const QSet<QString> &TMailRuleList::ContactValues()
{
    // Filled on first use and kept until processWith resets it, so a run whose rules ask nothing
    // about contacts does not load them.
    if (!FContactValues) {
        QSet<QString> values;
        // The address book, its groups and the collected addresses, without deleted entries.
        const bool kinds[][2] = {{false, false}, {true, false}, {false, true}};
        for (const auto &kind : kinds) {
            TContactList contacts(FDB, kind[0], kind[1], false);
            contacts.LoadAll();
            for (int c = 0; c < contacts.Count(); ++c) {
                TContact &contact = *contacts.Get(c);
                for (int f = 0; f < contacts.Fields().Count(); ++f) {
                    const QString value = contact.GetField(f);
                    // Values of all fields go in, not just addresses. That does not widen the
                    // test, because IsInContacts looks up nothing but addresses it has parsed.
                    if (!value.isEmpty())
                        values.insert(value.toUpper());
                }
            }
        }
        FContactValues = std::move(values);
    }
    return *FContactValues;
}

// --- actions ---

void TMailRule::copyMessage(TMessage &Message, qint32 idFolder)
{
    // The copy lives in the message's own list just long enough to be stored, and is taken out
    // again on success as well as on failure.
    TMessageList *list = Message.MessageList();
    // The attachments must be in the source object before the copy takes them over below.
    if (Message.IsStored())
        LoadAttachments(Message.Attachments(), true);
    TMessage *copy = list->AddNew();
    try {
        copy->Assign(Message, false);
        if (Message.HasAttachments())
            copy->Attachments().Assign(Message.Attachments(), false);
        // Folder and message id are set before Store, so the new row is written with both.
        copy->SetidFolder(idFolder);
        GiveCopyItsOwnMessageId(Message, *copy);
        copy->Store(false, true, false);
        if (FList->OnCopyMessage)
            FList->OnCopyMessage(&Message, Message.idFolder(), copy->idFolder());
    } catch (...) {
        list->Delete(list->IndexOfItem(copy));
        throw;
    }
    list->Delete(list->IndexOfItem(copy));
}

void TMailRule::addTags(TMessage &Message, const QString &Text)
{
    if (Text.trimmed().isEmpty())
        return;
    // The tags are compared before and after, so the callback runs only when something changed;
    // naming a tag the message already has need not trigger it.
    const QString before = Message.TagsRaw();
    QString names = Text;
    // Both separators are accepted: "Work; Home,," adds "Work" and "Home", and the empty parts are
    // skipped.
    names.replace(u';', u',');
    for (const QString &name : names.split(u',')) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            Message.AddTag(trimmed);
    }
    if (Message.TagsRaw() != before && FList->OnTagMessage)
        FList->OnTagMessage(&Message);
}

void TMailRule::saveAttachments(TMessage &Message, const QString &Folder)
{
    const QFileInfo folderInfo(Folder);
    if (Folder.isEmpty() || !folderInfo.isDir() || !ensureMessageLoaded(Message))
        return;
    // The canonical path has its links resolved, which is what the folder check in the loop needs
    // for comparing like with like.
    const QString root = folderInfo.canonicalFilePath();
    TAttachmentList &list = Message.Attachments();
    // Entries left by checkAttachments are dropped and the list is built anew from the message
    // content. Stored attachments serve only when the content yields none.
    list.Clear();
    Message.LoadAttachmentsFromMessage();
    if (list.Count() == 0 && Message.IsStored())
        LoadAttachments(list, true);
    for (int i = 0; i < list.Count(); ++i) {
        TAttachment &a = *list.Get(i);
        // A content id marks a part that the message body can refer to, such as an inline picture;
        // such parts are not saved as files.
        if (!a.CID().isEmpty())
            continue;
        // The sender chooses the name: keep its last component only and write nowhere but the
        // chosen folder, even through a link already lying there.
        const QString target = UniqueFileName(QDir(root).filePath(safeAttachmentName(a.FileName())));
        const QFileInfo targetInfo(target);
        if (QFileInfo(targetInfo.absolutePath()).canonicalFilePath() != root || targetInfo.isSymLink())
            continue;
        QFile file(target);
        // NewOnly makes the open fail if the file has come into being since the name was chosen,
        // so an existing file is not overwritten. A failure skips this attachment and the loop
        // goes on with the next.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        file.write(a.Data());
    }
}

// Runs one rule on a message and returns whether it matched, which processWith takes as the sign
// to try no further rules. Conditions are tested first, then the actions run in list order, and
// last the message is moved, handed over for deletion or simply stored. A rule whose conditions
// and actions have not been loaded returns false here, since its condition list is empty.
bool TMailRule::Apply(TMessage &Message, bool SaveAttachmentsOnly)
{
    if (!FEnabled || FConditions.empty() || !IsValid())
        return false;

    // With FApplyAll the first condition that fails ends the rule; without it the first that holds
    // settles the match. For results true, false the rule is refused in the first mode and matches
    // in the second.
    bool matched = false;
    for (const auto &condition : FConditions) {
        const std::optional<bool> holds = checkCondition(*condition, Message);
        const bool value = holds.value_or(false);
        if (FApplyAll && !value)
            return false;
        if (!FApplyAll && value) {
            matched = true;
            break;
        }
        if (FApplyAll)
            matched = true;
    }
    if (!matched)
        return false;

    bool subjectChanged = false;
    for (const auto &action : FActions) {
        const QString &text = action->Text;
        if (SaveAttachmentsOnly && action->Action != raSaveAttachments)
            continue;
        switch (action->Action) {
        case raCopy:
            // The copy is taken at this point of the list, so it reflects what earlier actions did
            // to the message; a copy into the message's present folder is skipped.
            if (action->idFolder != 0 && action->idFolder != Message.idFolder() &&
                ensureMessageLoaded(Message))
                copyMessage(Message, action->idFolder);
            break;
        case raMarkRead:
            // The read, unread and flag actions test the state first, so their callbacks report
            // real changes only.
            if (Message.Unread()) {
                Message.SetUnread(false);
                if (FList->OnMarkRead)
                    FList->OnMarkRead(&Message);
            }
            break;
        case raAddTags:
            addTags(Message, text);
            break;
        case raSubjectPrefix:
            if (!text.isEmpty()) {
                // The raw header only: the rest of the message stays as it came.
                Message.ReplaceHeader("Subject", text + Message.Msg().Subject);
                Message.SetModified(true);
                // Remembered for the callback after the final Store; a move or a deletion returns
                // before that point.
                subjectChanged = true;
            }
            break;
        case raPriority:
            if (!text.isEmpty()) {
                // As the writer spells a priority: X-Priority 1 to 5, none for normal.
                const int priority = std::clamp(wholeNumber(text, 2), 0, 4);
                Message.ReplaceHeader("Priority", QString());
                Message.ReplaceHeader("X-Priority",
                                      priority == mpNormal ? QString() : QString::number(priority + 1));
                Message.SetModified(true);
            }
            break;
        case raMarkUnread:
            if (!Message.Unread()) {
                Message.SetUnread(true);
                if (FList->OnMarkUnRead)
                    FList->OnMarkUnRead(&Message);
            }
            break;
        case raFlag:
            if (!Message.Flagged()) {
                Message.SetFlagged(true);
                if (FList->OnFlagMessage)
                    FList->OnFlagMessage(&Message);
            }
            break;
        case raForward:
            if (text.isEmpty())
                break;
            // The composer marks the messages it forwards silently; forwarding them again from an
            // outgoing rule would loop.
            if (FApplyToOut && Message.HeaderValue(QStringLiteral("X-QRVL-SILENT-FORWARD")).trimmed() == u"1")
                break;
            if (ensureMessageLoaded(Message) && FList->OnForwardMessage)
                FList->OnForwardMessage(&Message, text);
            break;
        case raSaveAttachments:
            saveAttachments(Message, text);
            break;
        case raNoNotice:
            Message.SetDoNotNotify(true);
            break;
        case raCategory:
            // The text holds the category's id; anything that is no number sets 0.
            Message.Category().SetidCategory(wholeNumber(text, 0));
            Message.SetModified(true);
            break;
        default:
            break;
        }
    }
    // Move and delete wait until the other actions are done, as each ends the rule with its own
    // return. The last move with a folder wins, and a move beats a delete: delete, move to 12,
    // move to 30 ends in folder 30 with no deletion.
    qint32 moveTo = 0;
    bool remove = false;
    for (const auto &action : FActions) {
        if (action->Action == raMove && action->idFolder != 0)
            moveTo = action->idFolder;
        remove = remove || action->Action == raDelete;
    }
    if (moveTo != 0) {
        // Read before the folder changes, because the callback is told both the old and the new
        // one.
        const qint32 oldFolder = Message.idFolder();
        Message.SetidFolder(moveTo);
        Message.Store(false, true, false);
        if (FList->OnMoveMessage)
            FList->OnMoveMessage(&Message, oldFolder, moveTo);
        return true;
    }
    if (remove) {
        // This path does not call Store; the message is marked read and passed to OnDeleteMessage,
        // which has to do the actual deletion.
        Message.SetModified(true);
        Message.SetUnread(false);
        if (FList->OnDeleteMessage)
            FList->OnDeleteMessage(&Message);
        return true;
    }
    Message.Store(false, true, false);
    if (subjectChanged && FList->OnChangedMessage)
        FList->OnChangedMessage(&Message);
    return true;
}

// --- processing ---

template <class Pick> bool TMailRuleList::processWith(TMessage &Message, bool SaveAttachmentsOnly, Pick &&Use)
{
    // Contact look-ups are loaded once per run, so a change of the address book shows in the next.
    FContactValues.reset();
    // Rules run in list order, which is RuleIndex order after loading. The pass's own filter is
    // asked first, so rules outside the pass cost no queries, and the first rule that matches ends
    // the run.
    for (const auto &rule : m_items)
        if (Use(*rule) && rule->Apply(Message, SaveAttachmentsOnly))
            return true;
    return false;
}

bool TMailRuleList::ProcessMessage(TMessage &Message, bool AApplySpamFilter, bool SaveAttachmentsOnly)
{
    // Incoming mail is processed in two passes, told apart by the flag; tying this step to one of
    // them keeps it from running in both.
    if (!AApplySpamFilter)
        ApplyInvitationReply(Message);
    return processWith(Message, SaveAttachmentsOnly, [&](TMailRule &Rule) {
        // When just saving attachments, direction and spam setting do not matter: a rule takes
        // part if it has a save action.
        if (SaveAttachmentsOnly)
            return Rule.HasAttachmentsAction();
        return !Rule.ApplyToOutMessages() && Rule.ApplySpamFilter() == AApplySpamFilter;
    });
}

bool TMailRuleList::ProcessOutMessage(TMessage &Message)
{
    return processWith(Message, false, [](TMailRule &Rule) { return Rule.ApplyToOutMessages(); });
}

bool TMailRuleList::ProcessInOutMessage(TMessage &Message)
{
    // Direction and spam setting are ignored here, but Apply still refuses disabled or invalid
    // rules.
    return processWith(Message, false, [](TMailRule &) { return true; });
}

bool IsAddressInContacts(TDB &DB, const QString &Address)
{
    // Text that does not read as an address is turned away before the contacts are loaded, since
    // ContactEmailAddresses could not return it anyway.
    if (!IsEmailAddressText(Address))
        return false;
    const QString wanted = Address.toLower();
    // Loaded afresh on each call, unlike the set kept by ContactValues, so a caller with many
    // addresses pays for the whole load each time.
    TContactList contacts(&DB, false, false, false);
    contacts.LoadAll();
    for (int i = 0; i < contacts.Count(); ++i)
        if (ContactEmailAddresses(*contacts.Get(i)).contains(wanted))
            return true;
    return false;
}
