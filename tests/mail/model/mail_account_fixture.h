#pragma once

// A fresh database made from the schema, opened plain or with a data password (the test's
// parameter), with the English texts active, for the account, folder and lookup tests.

#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/model/mail_account_list.h"

#include <gtest/gtest.h>

#include <QFile>

namespace mailmodeltest {

class MailAccountTest : public FreshDatabaseTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_path = fresh->DatabaseName();
        if (*GetParam())
            fresh->SetPassword(GetParam(), 0);
        accounts = std::make_unique<TMailAccountList>(fresh.get());
    }
    void TearDown() override
    {
        accounts.reset();
        FreshDatabaseTest::TearDown();
        // Dozens of copies per run would otherwise stay in the program's folder until it is
        // cleaned up.
        QFile::remove(m_path);
    }

    // A new stored account with its default folders.
    TMailAccount &storedAccount(const QString &name, const QString &server = QString())
    {
        TMailAccount *account = accounts->AddNew();
        account->SetName(name);
        account->SetInServer(server);
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        return *account;
    }
    // A second list on the same connection holding the stored row of that account and its folders.
    std::unique_ptr<TMailAccountList> reload(qint32 idAccount)
    {
        auto list = std::make_unique<TMailAccountList>(fresh.get());
        list->Load(idAccount, true);
        list->LoadFolders();
        EXPECT_EQ(list->Count(), 1);
        return list;
    }
    // A write statement whose text parameters go through the column cipher like the program's own.
    void execWrite(const QString &sql, const QStringList &texts)
    {
        fresh->StartTransaction(1);
        TSQL *query = fresh->PrepareWriteSQL(1, sql);
        for (int i = 0; i < texts.size(); ++i)
            query->Params()[i].SetAsString(texts[i]);
        query->ExecQuery();
        fresh->CommitTransaction(1);
    }
    int readInt(const QString &sql, qint64 param) { return fresh->ReadFieldAsInteger(sql, param); }

    EnglishTexts english;
    std::unique_ptr<TMailAccountList> accounts;

private:
    QString m_path;
};

} // namespace mailmodeltest
