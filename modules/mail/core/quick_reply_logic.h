#pragma once

// What the quick reply under the preview decides without a display: the answers typed per message
// and kept while the program runs, when Send may be pressed, the forgotten-attachment keywords,
// which identity answers and which ones may send, the panel's height as the splitter is dragged
// and the pairs handed to the composer. Plain functions; the kept drafts are used on the UI thread.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace MailQuickReply {

// ---- kept drafts

// What the panel held for one message.
struct TDraft
{
    QString Sender; // the text of the chosen sender item
    QString Text;   // the tag text of the answer
    QString Files;  // the strip's file list as comma text
};

// Three name=value lists keyed by the message id: an empty value leaves no entry behind.
class TDraftLists
{
public:
    void Store(qint64 idMessage, const TDraft &Draft);
    // What is kept for the message (empty values when nothing is).
    TDraft Find(qint64 idMessage) const;
    bool Has(qint64 idMessage) const;
    void Drop(qint64 idMessage);
    void Clear();

    QHash<qint64, QString> QuickReplySenders;
    QHash<qint64, QString> QuickReplyTexts;
    QHash<qint64, QString> QuickReplyFiles;
};
// The program's lists, alive until it ends.
TDraftLists &QuickReplyDrafts();

// ---- where

// A message is answered from its folder unless that is a special one with nothing to answer:
// Outbox, Sent items, Deleted items, Drafts, Templates and Spam (by the folder's high type).
bool FolderAnswers(int HighFolderType);

// ---- sending

// Send is offered while a line of the answer starts with text (a picture leads with the object
// character and has none) or a file is attached.
bool SendEnabled(const QString &PlainText, int FileCount);

// White text typed on the dark background would vanish on the reader's white page: it goes black.
QString WhiteTextToBlack(const QString &TagText);

// The first keyword (compared in upper case) that the answer speaks of while nothing is attached
// and the check is on; empty when the question is not asked. Blank keywords never match.
QString MissingAttachmentKeyword(bool CheckOn, const QString &TagText, const QStringList &Keywords,
                                 int FileCount);

// The composer's mode for the reply box's index: 0 reply, 1 reply to all, 2 forward.
int ComposerModeOf(int ReplyIndex);
inline bool ModeIsForward(int Mode)
{
    return Mode == 3;
}

// The pairs of the composer's quick-reply block; an empty quote is left out.
QList<QPair<QString, QString>> SendPairs(qint32 idIdentity, const QString &TagText, const QString &Files,
                                         const QString &CustomQuote);

// ---- senders

// An account can send unless it is IMAP without an Outbox; the composer refuses such an account.
bool AccountCanSend(bool Imap, bool HasOutbox);

struct TSenderIdentity
{
    qint32 Id = 0;
    qint32 idAccount = 0;
    QString FromText;
};

struct TSenderAccount
{
    qint32 Id = 0;
    bool Imap = false;
    bool HasOutbox = false;
    qint32 DefaultIdentity = 0;
    QList<TSenderIdentity> Identities;
    // The identity of this account that the answering address names; 0 for none.
    qint32 Matched = 0;
};

struct TSenderChoice
{
    QList<TSenderIdentity> Items;
    int Selected = -1;
    bool Enabled = false; // more than one to choose from
};

// The address that picks the answering identity: the sender kept for the message, else its To
// header in lower case.
QString AnsweringAddress(const QString &KeptSender, const QString &ToHeader);

// The identities of the real accounts that can send, in account order; selected is the first
// account's match, else the default account's default identity, else the first item.
TSenderChoice ChooseSenders(const QList<TSenderAccount> &Accounts, qint32 idDefaultAccount);

// ---- look

// The editor's text colour (0xRRGGBB) for the mail font's colour: black on the dark theme and
// white on the light one would vanish, and take the window's text colour.
quint32 EditorTextColor(quint32 FontRgb, bool DarkTheme, quint32 WindowTextRgb);

// ---- height

// The panel's least useful height: a line of text, the send row and room around them.
int MinPanelHeight(int ZeroTextHeight, int SendButtonHeight, double Scale);
// The most the panel may take of the message panel, leaving the body its room.
int MaxPanelHeight(int MessagePanHeight, int TextPanelTop, int SplitterHeight, double Scale);
// The height a drag of the splitter asks for, as the panel takes it: cut to the greatest, and
// closed (0) below the least.
int PanelHeightFor(int Requested, int MaxHeight, int MinHeight);

} // namespace MailQuickReply
