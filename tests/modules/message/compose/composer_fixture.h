#pragma once

// What the composer's tests share: a fresh database with the English texts, one stored account
// ("Home", local folders) whose default identity is "Test <test@example.org>", stored messages
// made from source text, and the composer windows opened through the real entry points. Message
// boxes are answered from a queue the test fills; a box nobody expected fails the test, and so
// does an expected one that never showed.

#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/common/wait_until.h"

#include "modules/message/message_edit_form.h"

#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "ui/common/main_window_services.h"
#include "ui/richtext/html/web_browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <deque>
#include <memory>

namespace composertest {

class ComposerTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // Every test starts from the settings' defaults (toolbar shown, Cc and Bcc hidden, ...).
        ResetSettings();
        FreshDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        texts = std::make_unique<EnglishTexts>();
        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = &storedAccount(QStringLiteral("Home"), QStringLiteral("Test"),
                                 QStringLiteral("test@example.org"));
        // The item-window registry the main window keeps, so a stored message opens once.
        m_services = MainWindowServices();
        MainWindowServices().Database = [this] { return fresh.get(); };
        ComposerMessageBox() = [this](QWidget *, const QString &Text, const QString &, unsigned) {
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected message box: " << Text.toStdString();
                return int(IDCANCEL);
            }
            const auto [start, button] = answers.front();
            answers.pop_front();
            EXPECT_TRUE(Text.startsWith(start)) << Text.toStdString();
            shownBoxes.append(Text);
            return button;
        };
        MainWindowServices().AddItemWindow = [this](qint64 id, QWidget *form) {
            m_windows.push_back({id, form});
        };
        MainWindowServices().DeleteItemWindow = [this](QWidget *form) {
            std::erase_if(m_windows, [form](const auto &entry) { return entry.second == form; });
        };
        MainWindowServices().FindItemWindow = [this](qint64 id) -> QWidget * {
            for (const auto &entry : m_windows)
                if (entry.first == id && entry.second)
                    return entry.second;
            return nullptr;
        };
    }
    void TearDown() override
    {
        // Deleting a window takes its own top-level pop-ups along: guard the pointers first.
        QList<QPointer<TMessageEditForm>> forms;
        for (TMessageEditForm *form : composers())
            forms.append(form);
        for (const QPointer<TMessageEditForm> &form : forms)
            delete form.data();
        m_windows.clear();
        MainWindowServices() = m_services;
        ComposerMessageBox() = nullptr;
        EXPECT_TRUE(answers.empty()) << answers.size() << " expected message boxes did not show";
        accounts.reset();
        texts.reset();
        FreshDatabaseTest::TearDown();
        ResetSettings();
    }

    // A stored account with its default folders and its default identity "Name <Email>";
    // Protocol 1 is IMAP.
    TMailAccount &storedAccount(const QString &Name, const QString &UserName, const QString &Email,
                                int Protocol = 0)
    {
        TMailAccount *stored = accounts->AddNew();
        stored->SetName(Name);
        stored->SetInProtocol(qint8(Protocol));
        stored->CreateDefaultFolders();
        // The default identity first, so the account row names it when stored.
        TMailIdentity *identity = stored->DefIdentity();
        identity->SetUserName(UserName);
        identity->SetEmail(Email);
        stored->Store(false);
        stored->StoreFolders(false);
        identity->Store(false);
        return *stored;
    }
    qint32 folderOf(const TMailAccount &Account, int Type) const { return Account.GetSpecialFolders(Type); }

    // A stored message made from its source text, in the account's folder.
    qint64 storedMessage(const TMailAccount &Account, qint32 Folder, const QByteArray &Source)
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText(Source);
        message->SetidAccount(Account.idAccount());
        message->SetidFolder(Folder);
        message->SetStatus(msNew);
        list.Store(false);
        return message->idItem();
    }
    // A message read back from the database (null when it is gone).
    std::unique_ptr<TMessageList> loaded(qint64 idMessage)
    {
        auto list = std::make_unique<TMessageList>(fresh.get());
        list->Load(QString::number(idMessage));
        return list;
    }

    // The page says its composer editing is on (the program switches it on for each document it
    // loads): from then on keys reach the body.
    static bool EditingOn(TMessageEditForm *Form)
    {
        auto on = std::make_shared<bool>(false);
        auto asking = std::make_shared<bool>(false);
        return qrvltest::waitUntil([&] {
            if (!*asking) {
                *asking = true;
                Form->HTMLEd->CallHelper(QStringLiteral("composerEditingOn"), {},
                                         [on, asking](bool Ok, const QVariant &Value) {
                                             *on = Ok && Value.toBool();
                                             *asking = false;
                                         });
            }
            return *on;
        });
    }

    // The composer windows open now, newest last.
    static QList<TMessageEditForm *> composers()
    {
        QList<TMessageEditForm *> found;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TMessageEditForm *>(widget))
                found.append(form);
        return found;
    }
    // Opens the composer through its entry point and returns the window it made (null: none).
    TMessageEditForm *open(qint64 idMessage, qint64 idSource, MessageEditMode Mode,
                           const QString &Params = QString())
    {
        const QList<TMessageEditForm *> before = composers();
        ShowMessageEditor(fresh.get(), nullptr, account->idAccount(), idMessage, idSource, Mode, Params);
        for (TMessageEditForm *form : composers())
            if (!before.contains(form))
                return form;
        return nullptr;
    }
    // The HTML body's whole document as the editor holds it, read once the queued edits ran.
    static QString editorSource(TMessageEditForm *Form)
    {
        auto html = std::make_shared<QString>();
        auto read = std::make_shared<bool>(false);
        Form->HTMLEd->Source([html, read](const QString &Source) {
            *html = Source;
            *read = true;
        });
        EXPECT_TRUE(qrvltest::waitUntil([read] { return *read; }));
        return *html;
    }
    // The next message box expected: the start of its text and the button pressed.
    void expectBox(const QString &TextStart, int Button) { answers.emplace_back(TextStart, Button); }

    std::unique_ptr<EnglishTexts> texts;
    std::unique_ptr<TMailAccountList> accounts;
    TMailAccount *account = nullptr;
    std::deque<std::pair<QString, int>> answers;
    QStringList shownBoxes;

private:
    TMainWindowServices m_services;
    std::vector<std::pair<qint64, QPointer<QWidget>>> m_windows;
};

} // namespace composertest
