/*
 * Answers the quick reply panel's questions from plain values, so apart from the kept drafts each
 * result depends on its arguments alone. The drafts sit in one shared set of three hashes keyed by
 * message id, where an entry exists only for a value that is not empty. For sending, the account
 * matches yield the list of identities and the preselected one, and the chosen identity, text and
 * files then become the name and value pairs for the composer. The height functions work in
 * pixels, with their fixed margins scaled for the display.
 */
#include "modules/mail/core/quick_reply_logic.h"

#include <algorithm>
#include <cmath>

namespace MailQuickReply {

namespace {

constexpr int AllInboxesAndGlobalFolders = 2;
// The special folders' high types from Outbox to Spam.
constexpr int QuickReplyNoAnswerFirst = 1;
constexpr int QuickReplyNoAnswerLast = 6;

void storeQuickReplyValue(QHash<qint64, QString> &List, qint64 idMessage, const QString &Value)
{
    // Removing on an empty value keeps the rule that a stored entry is never empty. Has relies on
    // it, since it asks only whether the key exists.
    if (Value.isEmpty())
        List.remove(idMessage);
    else
        List.insert(idMessage, Value);
}

int quickReplyScaled(int Pixels, double Scale)
{
    return int(std::lround(Pixels * Scale));
}

} // namespace

void TDraftLists::Store(qint64 idMessage, const TDraft &Draft)
{
    storeQuickReplyValue(QuickReplySenders, idMessage, Draft.Sender);
    storeQuickReplyValue(QuickReplyTexts, idMessage, Draft.Text);
    storeQuickReplyValue(QuickReplyFiles, idMessage, Draft.Files);
}

TDraft TDraftLists::Find(qint64 idMessage) const
{
    return {QuickReplySenders.value(idMessage), QuickReplyTexts.value(idMessage),
            QuickReplyFiles.value(idMessage)};
}

bool TDraftLists::Has(qint64 idMessage) const
{
    return QuickReplySenders.contains(idMessage) || QuickReplyTexts.contains(idMessage) ||
           QuickReplyFiles.contains(idMessage);
}

void TDraftLists::Drop(qint64 idMessage)
{
    QuickReplySenders.remove(idMessage);
    QuickReplyTexts.remove(idMessage);
    QuickReplyFiles.remove(idMessage);
}

void TDraftLists::Clear()
{
    QuickReplySenders.clear();
    QuickReplyTexts.clear();
    QuickReplyFiles.clear();
}

TDraftLists &QuickReplyDrafts()
{
    // Built on the first call and returned by reference, so all callers share the same drafts.
    static TDraftLists lists;
    return lists;
}

bool FolderAnswers(int HighFolderType)
{
    // Types 1 to 6 are refused, both ends included; 0 and 7 are answered.
    return HighFolderType < QuickReplyNoAnswerFirst || HighFolderType > QuickReplyNoAnswerLast;
}

bool SendEnabled(const QString &PlainText, int FileCount)
{
    if (FileCount > 0)
        return true;
    QString text = PlainText;
    // All line ends become one character before the split. A CR LF leaves an extra empty line,
    // which the test below ignores.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    // Only the first character of a line is looked at: a picture line followed by "Hi" enables
    // Send through its second line, and a single blank counts as text.
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString &Line) {
        return !Line.isEmpty() && Line.at(0) != QChar::ObjectReplacementCharacter;
    });
}

QString WhiteTextToBlack(const QString &TagText)
{
    QString text = TagText;
    // The pattern stops after the colour's closing quote, so further attributes of the tag stay as
    // they are.
    text.replace(QLatin1String("<FONT color=\"#ffffff\""), QLatin1String("<FONT color=\"#000000\""),
                 Qt::CaseInsensitive);
    return text;
}

QString MissingAttachmentKeyword(bool CheckOn, const QString &TagText, const QStringList &Keywords,
                                 int FileCount)
{
    if (!CheckOn || FileCount > 0)
        return {};
    const QString text = TagText.toUpper();
    for (const QString &keyword : Keywords) {
        const QString word = keyword.trimmed().toUpper();
        // A match inside a longer word counts, and the keyword is returned as listed, neither
        // trimmed nor in upper case.
        if (!word.isEmpty() && text.contains(word))
            return keyword;
    }
    return {};
}

int ComposerModeOf(int ReplyIndex)
{
    // An index outside the box is pulled to the nearest end: -1 gives mode 1 and 5 gives mode 3,
    // the one ModeIsForward tests for.
    return std::clamp(ReplyIndex, 0, 2) + 1;
}

QList<QPair<QString, QString>> SendPairs(qint32 idIdentity, const QString &TagText, const QString &Files,
                                         const QString &CustomQuote)
{
    QList<QPair<QString, QString>> pairs{{QStringLiteral("Ident"), QString::number(idIdentity)},
                                         {QStringLiteral("Text"), WhiteTextToBlack(TagText)},
                                         {QStringLiteral("Files"), Files}};
    if (!CustomQuote.isEmpty())
        pairs.append({QStringLiteral("CustomQuote"), CustomQuote});
    return pairs;
}

bool AccountCanSend(bool Imap, bool HasOutbox)
{
    return !Imap || HasOutbox;
}

QString AnsweringAddress(const QString &KeptSender, const QString &ToHeader)
{
    return KeptSender.isEmpty() ? ToHeader.toLower() : KeptSender;
}

TSenderChoice ChooseSenders(const QList<TSenderAccount> &Accounts, qint32 idDefaultAccount)
{
    TSenderChoice choice;
    qint32 wanted = 0;
    // The first positive match in account order wins; the default account is consulted only when
    // there is none.
    for (const TSenderAccount &account : Accounts)
        if (account.Matched > 0) {
            wanted = account.Matched;
            break;
        }
    if (wanted == 0)
        for (const TSenderAccount &account : Accounts)
            if (account.Id == idDefaultAccount) {
                wanted = account.DefaultIdentity;
                break;
            }
    for (const TSenderAccount &account : Accounts) {
        if (account.Id <= AllInboxesAndGlobalFolders || !AccountCanSend(account.Imap, account.HasOutbox))
            continue;
        // The identity is copied on purpose: its account id is filled in here while the caller's
        // list stays untouched.
        for (TSenderIdentity identity : account.Identities) {
            identity.idAccount = account.Id;
            // The size before the append is the index this identity is about to get. A wanted
            // identity whose account was skipped is never met, so Selected stays -1 and the first
            // item is taken below.
            if (wanted != 0 && identity.Id == wanted && choice.Selected < 0)
                choice.Selected = int(choice.Items.size());
            choice.Items.append(identity);
        }
    }
    if (choice.Selected < 0 && !choice.Items.isEmpty())
        choice.Selected = 0;
    choice.Enabled = choice.Items.size() > 1;
    return choice;
}

quint32 EditorTextColor(quint32 FontRgb, bool DarkTheme, quint32 WindowTextRgb)
{
    // Masking drops the alpha byte, so 0xFF000000 is recognised as black too.
    const quint32 rgb = FontRgb & 0xFFFFFF;
    const bool vanishes = DarkTheme ? rgb == 0x000000 : rgb == 0xFFFFFF;
    return vanishes ? WindowTextRgb & 0xFFFFFF : rgb;
}

int MinPanelHeight(int ZeroTextHeight, int SendButtonHeight, double Scale)
{
    return ZeroTextHeight + SendButtonHeight + quickReplyScaled(38, Scale);
}

int MaxPanelHeight(int MessagePanHeight, int TextPanelTop, int SplitterHeight, double Scale)
{
    // With a panel of 600, a top of 40, a splitter of 5 and scale 1 this gives 445; a small window
    // gives 0 instead of a negative height.
    return std::max(0, MessagePanHeight - TextPanelTop - SplitterHeight - quickReplyScaled(110, Scale));
}

int PanelHeightFor(int Requested, int MaxHeight, int MinHeight)
{
    // The request is compared with the least height before it is cut: with limits 107 and 445, a
    // request of 50 closes the panel and one of 500 gives 445.
    if (Requested < MinHeight)
        return 0;
    return std::min(Requested, MaxHeight);
}

} // namespace MailQuickReply
