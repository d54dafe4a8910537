#pragma once

// What the mail module window needs of the main window above it; program/ fills the members at
// start-up. An empty member means "not available": the status text goes nowhere.
// User-interface thread only.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class QRect;
class TAttachmentList;
class QWidget;
class TDB;
class TMailAccount;
class TMailRule;
class TMailRuleList;
class TMessage;
class TQRVLItem;

struct TMailModuleHooks
{
    // Stores ".eml" files as new messages in the folder (the import lies above the mail window);
    // the number imported. Empty: the list takes no dropped files.
    std::function<int(TDB &DB, const QStringList &Files, qint64 idFolder)> ImportEmlFiles;
    // Text of a panel of the main window's status bar (1: the list's counts, 3: search progress).
    std::function<void(int Panel, const QString &Text)> SetStatusText;
    // The sender's picture (a contact's, else the collected one) drawn into the square of a card.
    std::function<void(QPainter &Canvas, const QRect &Rect, const QString &EMail, const QString &Name)>
        DrawMailIcon;
    // The main window's advanced search over the whole database; empty while there is none (the
    // find box's menu then offers it disabled).
    std::function<void()> AdvancedSearch;
    // A new message from the account in the composer; empty while there is no composer (the
    // toolbar's New message is then disabled).
    std::function<void(qint32 idAccount)> NewMessage;
    // Records the use of a feature in the usage statistics; empty: nothing is recorded.
    std::function<void(const QString &Event)> PostUsageEvent;
    // ---- items made from a message (Convert to): the title HTML links back to Source, Attachments
    // are the message's; with Silent the item is stored at once instead of its editor staying open.
    // Empty while the event, to-do or note editor is not there: its command is hidden.
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &Text, TAttachmentList *Attachments,
                       TQRVLItem *Source, bool Silent)>
        CreateTaskFromItem;
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &Text, TAttachmentList *Attachments,
                       TQRVLItem *Source, bool Silent)>
        CreateToDoFromItem;
    // TextIsPlain: Text is plain text, else HTML; SourceText names where the note came from.
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &Text, TAttachmentList *Attachments,
                       bool TextIsPlain, const QString &SourceText, TQRVLItem *Source, bool Silent)>
        CreateNoteFromItem;
    // ---- tags of messages: the tag properties box for a new tag (Name out), the tag picker at a
    // screen point (Tags in and out) and the tag explorer with one tag focused. Empty while the
    // cross-module tag windows are not there: their commands are disabled.
    std::function<bool(QWidget *Parent, QString &Name)> EditTagProperties;
    std::function<bool(QWidget *Parent, QPoint ScreenPoint, QString &Tags)> ChooseTags;
    std::function<void(const QString &Tags, const QString &Tag)> OpenTagExplorer;
    // ---- account, server-folder and rule windows and the message source (they lie above the mail
    // window). Each dialog gives true when the user changed something; an empty member leaves its
    // command disabled.
    std::function<bool(TDB &DB, QWidget *Parent)> ShowAccountsDialog;
    std::function<bool(TMailAccount &Account, QWidget *Parent)> ShowAccountEditor;
    std::function<bool(TDB &DB, qint32 idAccount, QWidget *Parent)> ShowIMAPFoldersDialog;
    std::function<void(TDB &DB)> ShowMailRulesDialog;
    std::function<void(qint64 idMessage)> ViewMessageSource;
    // ---- a rule made from a message or a folder: Rule (one of Rules) in the rule editor, a window of
    // its own that keeps Rules until it closes; RunFolder -1 offers no folder to run it on. Empty:
    // those commands are disabled.
    std::function<void(TMailRule *Rule, std::unique_ptr<TMailRuleList> Rules, qint32 RunFolder)>
        ShowMailRuleEditor;
    // ---- saving messages (the exports lie above the mail window): one message to a file the user
    // chooses; the window's selected messages as EML files (Pdf false) or one PDF; the type saved
    // last (".pdf" or ".eml"), kept while the program runs. Empty: Save as file is disabled.
    std::function<void(TMessage &Message, QWidget *Owner)> SaveMessageToFile;
    std::function<void(QWidget *Owner, bool Pdf)> ExportSelectedMessages;
    std::function<QString &()> LastSaveExtension;
    // True while the main window shows a passing status text of its own: the search indicator
    // keeps out of its way. Empty: never.
    std::function<bool()> StatusTextRunning;
};
TMailModuleHooks &MailModuleHooks();
