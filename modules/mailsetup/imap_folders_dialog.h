#pragma once

// The server folders of one IMAP or hosted-mailbox (Graph) account as a tree: per folder whether
// it is synchronised and in which mode. The server's folder list arrives as an answer to a request
// (no waiting loop). An IMAP list names the local special folders after the server's folders; a
// hosted mailbox's folder tree first brings the local folders in line (new folders, names, tree
// position and their mappings, stored at once). The choices in the tree are stored only on OK.

#include "modules/mailsetup/mail_setup_logic.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TDB;
class TMailAccount;
class TMailFolder;
class TMailFolderView;

class TIMAPFoldersDialog : public QDialog
{
    Q_OBJECT
public:
    TIMAPFoldersDialog(TDB &Database, qint32 idAccount, QWidget *parent = nullptr);
    ~TIMAPFoldersDialog() override;

    QLabel *Label1;
    QTreeWidget *FoldersVT;

    TMailAccount *Account() const;
    TMailFolder *FolderOf(QTreeWidgetItem *Item) const;
    QTreeWidgetItem *NodeOf(const QString &Name) const;
    // The time source of the expand guard; tests set their own clock.
    void SetClock(std::function<qint64()> Clock) { FGuard = TExpandGuard(std::move(Clock)); }

    void FormActivate();
    void FillFolderTree();
    void ToggleSubscription(QTreeWidgetItem *Item);
    void ModeClick(QTreeWidgetItem *Item);
    void NodeDoubleClick(QTreeWidgetItem *Item);
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void mailboxesListed(const QStringList &List, QChar Separator, bool Ok);
    void graphFoldersListed(const struct TGraphFolderList &List);
    void refreshTexts();

    TDB &FDB;
    qint32 FidAccount;
    std::unique_ptr<TMailFolderView> FView;
    TExpandGuard FGuard;
    bool FActivated = false;
};

// Where the server's mailbox list comes from: by default the account's IMAP connection. Done gets
// the paths, the hierarchy separator and whether the list was read; nothing runs once Context is gone.
using TMailboxListSource = std::function<void(TMailAccount &Account, QObject *Context,
                                              std::function<void(const QStringList &, QChar, bool)> Done)>;
TMailboxListSource &MailboxListSource();

// One folder of a hosted mailbox as its server lists it.
struct TGraphFolder
{
    QString Id;
    QString ParentId; // empty at the top
    QString Name;
};
struct TGraphFolderList
{
    bool Ok = false;
    std::vector<TGraphFolder> Folders; // parents before their children
    // The refresh token after the sign-in (the service may hand out a new one).
    QString RefreshToken;
};
// Where a hosted mailbox's folder tree comes from: by default the mail interface, signed in with
// the account's refresh token, on a thread of its own. Done runs on the user-interface thread,
// not at all once Context is gone.
using TGraphFolderSource =
    std::function<void(TMailAccount &Account, QObject *Context, std::function<void(const TGraphFolderList &)> Done)>;
TGraphFolderSource &GraphFolderSource();

bool ShowIMAPFoldersDialog(TDB &Database, qint32 idAccount, QWidget *Parent = nullptr);
