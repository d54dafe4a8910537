#pragma once

// The folder tree's rows point at the folder view's accounts and folders through these small
// adapters, which the window owns while the tree shows them.

#include "app/widgets/tree_model.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "modules/mail/mail_form.h"

struct TMailForm::TFolderRow : public TTreeItem
{
    explicit TFolderRow(TMailFolder *Folder) : Folder(Folder) {}
    qint64 idItem() const override { return Folder->idItem(); }
    qint64 idParent() const override { return Folder->idParent(); }
    void setIdParent(qint64 id) override { Folder->SetidParent(id); }
    int Level() const override { return Folder->Level(); }
    void setIndex(int index) override { Folder->SetIndex(index); }
    bool ReadOnly() const override { return false; }
    bool HasReadOnlyChild() const override { return false; }
    bool HasParent(qint64 id) const override { return Folder->HasParent(id); }
    QString Link() const override { return QString(); }
    void StoreLinkToStream(QByteArray &) const override {}

    TMailFolder *Folder;
};

struct TMailForm::TAccountRow : public TTreeAccount
{
    explicit TAccountRow(TMailAccount *Account) : Account(Account) {}
    qint64 idAccount() const override { return Account->idAccount(); }

    TMailAccount *Account;
};
