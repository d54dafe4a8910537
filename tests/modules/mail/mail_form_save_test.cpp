// The message menus' Save as: files through the export above the window, copies as templates.

#include "tests/modules/mail/mail_form_fixture.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/mail_module_hooks.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QMenu>

namespace {

// Drives the Save as submenu of the message list's context menu on an open form and checks what
// each of its two items produces. The tests select rows by message id, open the submenu through
// the fixture's helpers and trigger an item by its object name. Templates are verified by reading
// the account's Templates folder back from the database. Files are verified through the callbacks
// in MailModuleHooks(), which the tests replace with lambdas that record into local variables.
// Those callbacks outlive a test body, so TearDown has to clear them.
class MailFormSaveTest : public mailviewtest::MailFormTest
{
protected:
    void TearDown() override
    {
        // The lambdas stored here captured locals of the test body by reference, and those are
        // gone once TearDown runs. The hooks are emptied before the base class does its own
        // cleanup, so nothing in it can reach them.
        MailModuleHooks().SaveMessageToFile = nullptr;
        MailModuleHooks().ExportSelectedMessages = nullptr;
        MailModuleHooks().LastSaveExtension = nullptr;
        MailFormTest::TearDown();
    }
    // Selects whole rows in the order given; the last id ends up as the current row. The ASSERT
    // inside leaves only this helper: with an id that is not listed the test is marked failed, but
    // the caller goes on with the rows selected so far.
    void selectAll(const std::vector<qint64> &ids)
    {
        QItemSelectionModel *selection = form->MessagesVT->selectionModel();
        selection->clear();
        bool first = true;
        for (qint64 id : ids) {
            auto *message = static_cast<TMessage *>(form->MessageView().Messages().FindItem(id));
            ASSERT_NE(message, nullptr) << id;
            const QModelIndex index = form->MessageModel->indexOf(message);
            // Only the first id clears the selection, the others add to it. With {msg1, msg3},
            // msg1 is selected alone, then msg3 joins it and becomes current. ClearAndSelect for
            // both would leave msg3 alone.
            selection->setCurrentIndex(
                index, (first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                           QItemSelectionModel::Rows);
            first = false;
        }
    }
    // The Save as submenu of the list's context menu as it opens.
    QMenu *saveAsMenu()
    {
        QMenu *menu = form->MessagesPM();
        // Emitting the signal by hand runs what is connected to the menu's opening without putting
        // a window on the screen, so the items are in the state a user would find.
        emit menu->aboutToShow();
        QAction *saveAs = menu->findChild<QAction *>(QStringLiteral("SaveAsSMI"), Qt::FindDirectChildrenOnly);
        // EXPECT, not ASSERT, because a function that returns a value cannot use the fatal form.
        // The next checks therefore guard against null themselves, and callers get nullptr when
        // the item is missing.
        EXPECT_NE(saveAs, nullptr);
        EXPECT_TRUE(saveAs && saveAs->isEnabled());
        return saveAs ? saveAs->menu() : nullptr;
    }
    // Opens the menu anew on each call, so the returned action reflects the selection made just
    // before. It is returned whether enabled or not; callers check that themselves.
    QAction *saveAsItem(const char *Name)
    {
        QMenu *menu = saveAsMenu();
        return menu ? menu->findChild<QAction *>(QLatin1String(Name)) : nullptr;
    }
};

TEST_F(MailFormSaveTest, TemplatesAreCopiesInTheirAccountsTemplatesFolderWithoutHeaderOnlyMail)
{
    TMailAccount &a = *accounts->FindAccount(idA);
    const qint64 headersOnly = storedMessage(a, work, QStringLiteral("headers only"), false, false);
    TMailAccount &b = *accounts->FindAccount(idB);
    const qint64 popHeadersOnly = storedMessage(b, inboxB, QStringLiteral("pop headers"), false, false);
    // The form opens after the extra messages are stored, so its first listing of either folder
    // already includes them.
    open();
    const struct
    {
        const char *Name;
        qint32 Account;
        qint64 Folder;
        std::vector<qint64> Selected;
        // Written in alphabetical order, since the subjects read back are sorted before the
        // comparison.
        QStringList Saved; // the subjects in the account's templates afterwards
    } cases[] = {
        {"IMAP: the body-less one is left out",
         idA,
         work,
         {msg1, headersOnly, msg3},
         {QStringLiteral("first"), QStringLiteral("third")}},
        // A POP3 message is whole as it came, even without a body.
        {"POP3: saved as it is", idB, inboxB, {popHeadersOnly}, {QStringLiteral("pop headers")}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(focusFolder(c.Folder)) << c.Name;
        selectAll(c.Selected);
        QAction *item = saveAsItem("SaveAsTemplateMI");
        ASSERT_NE(item, nullptr) << c.Name;
        ASSERT_TRUE(item->isEnabled()) << c.Name;
        item->trigger();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

        // The account and the copies are loaded into new lists from the database, so the checks
        // see what was stored rather than what the form holds in memory.
        TMailAccountList stored(fresh.get());
        stored.LoadAll();
        // The id is 0 when the account has no such folder, which makes the next check a test that
        // saving created it.
        const qint32 templates = stored.FindAccount(c.Account)->GetSpecialFolders(mftTemplates);
        ASSERT_NE(templates, 0) << c.Name << ": the Templates folder was made";
        TMessageList copies(fresh.get());
        copies.LoadFromFolder(templates, false);
        QStringList subjects;
        for (int i = 0; i < copies.Count(); ++i) {
            TMessage *copy = copies.Get(i);
            subjects << copy->Subject();
            EXPECT_EQ(copy->Status(), msDraft) << c.Name;
            // The pop headers message was stored as read, so its copy being unread shows that the
            // state is set on saving and not carried over.
            EXPECT_TRUE(copy->Unread()) << c.Name;
            EXPECT_EQ(copy->idAccount(), c.Account) << c.Name;
            EXPECT_EQ(copy->MessageID(), QStringLiteral("%1@example.org").arg(copy->idItem())) << c.Name;
            EXPECT_TRUE(copy->BodyText().contains(QLatin1String("The body of the message")) ||
                        copy->Subject() == QLatin1String("pop headers"))
                << c.Name;
        }
        subjects.sort();
        EXPECT_EQ(subjects, c.Saved) << c.Name;
        // The originals stay where they were; the tree shows the new folder; the list stays put.
        for (qint64 id : c.Selected)
            EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=?"), id),
                      int(c.Folder))
                << c.Name;
        // The node may join the tree some time after the command returns, hence the wait. Only
        // then does it make sense to check that the current folder did not change with it.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindFolderNode(templates) != nullptr; }))
            << c.Name;
        EXPECT_TRUE(qrvltest::waitUntil([&] { return form->CurrentFolderId() == c.Folder; })) << c.Name;
    }
}

TEST_F(MailFormSaveTest, SaveAsFileSavesOneMessageOrExportsSeveralInTheChosenType)
{
    TMailAccount &a = *accounts->FindAccount(idA);
    const qint64 headersOnly = storedMessage(a, work, QStringLiteral("headers only"), false, false);
    open();
    ASSERT_TRUE(focusFolder(work));
    QStringList saved;
    QList<bool> exported; // true: as PDF
    QString last = QStringLiteral(".pdf");
    int asked = 0;
    int offered = -1;
    const struct
    {
        const char *Name;
        std::vector<qint64> Selected;
        bool Hooks;
        const char *LastBefore;
        bool Answer; // OK in the type question
        // 0 stands for PDF and 1 for EML, both here and in Offered. In the EML chosen case the
        // last extension .pdf offers 0, the user picks 1, the export gets false and the last
        // extension becomes .eml. When cancelled, the pick of 0 is ignored and .eml stays.
        int Choice;  // what the user picks there
        bool ItemEnabled;
        QStringList Saved;
        QList<bool> Exported;
        int Offered; // the type offered first, -1: not asked
        const char *LastAfter;
    } cases[] = {
        {"one message", {msg2}, true, ".pdf", true, 0, true, {QStringLiteral("second")}, {}, -1, ".pdf"},
        {"one message without its body", {headersOnly}, true, ".pdf", true, 0, true, {}, {}, -1, ".pdf"},
        {"several, PDF last, kept", {msg1, msg2}, true, ".pdf", true, 0, true, {}, {true}, 0, ".pdf"},
        {"several, EML last, PDF chosen", {msg1, msg3}, true, ".eml", true, 0, true, {}, {true}, 1, ".pdf"},
        {"several, PDF last, EML chosen", {msg1, msg3}, true, ".pdf", true, 1, true, {}, {false}, 0, ".eml"},
        {"several, cancelled", {msg1, msg2}, true, ".eml", false, 0, true, {}, {}, 1, ".eml"},
        {"no export in the program", {msg1}, false, ".eml", true, 0, false, {}, {}, -1, ".eml"},
    };
    for (const auto &c : cases) {
        // Fresh lists, not cleared ones: Qt compares an emptied list with an empty one by a
        // memcmp given a null pointer.
        saved = {};
        exported = {};
        asked = 0;
        offered = -1;
        last = QString::fromLatin1(c.LastBefore);
        if (c.Hooks) {
            // Set anew in each case, after the form was opened, so the menu has to look at the
            // hooks when it opens and not once at the start.
            MailModuleHooks().SaveMessageToFile = [&](TMessage &Message, QWidget *Owner) {
                EXPECT_EQ(Owner, form.get());
                saved << Message.Subject();
            };
            MailModuleHooks().ExportSelectedMessages = [&](QWidget *, bool Pdf) { exported << Pdf; };
            // Hands out a reference to the local string, so an extension written by the form shows
            // up in last and is compared at the end of the case.
            MailModuleHooks().LastSaveExtension = [&]() -> QString & { return last; };
        } else {
            MailModuleHooks() = {};
        }
        // Answers in place of the type question. Choice arrives holding the type offered and
        // leaves holding the one picked; the result tells OK from cancel.
        form->ChooseSaveType = [&](int &Choice) {
            ++asked;
            offered = Choice;
            Choice = c.Choice;
            return c.Answer;
        };
        selectAll(c.Selected);
        QAction *item = saveAsItem("SaveAsFileMI");
        ASSERT_NE(item, nullptr) << c.Name;
        EXPECT_EQ(item->isEnabled(), c.ItemEnabled) << c.Name;
        // Triggered in the disabled case too, where nothing may be saved or exported either.
        item->trigger();
        EXPECT_EQ(saved, c.Saved) << c.Name;
        EXPECT_EQ(exported, c.Exported) << c.Name;
        EXPECT_EQ(offered, c.Offered) << c.Name;
        // Counted apart from the offered type, so that asking twice with the same offer would
        // fail.
        EXPECT_EQ(asked, c.Offered >= 0 ? 1 : 0) << c.Name;
        EXPECT_EQ(last, QString::fromLatin1(c.LastAfter)) << c.Name;
    }

    // In All Inboxes, where no account is the current one, the message's own account decides.
    TMailAccount &inboxAccount = *accounts->FindAccount(idA);
    const qint64 inboxHeaders =
        storedMessage(inboxAccount, inboxA, QStringLiteral("inbox headers"), false, false);
    MailModuleHooks().SaveMessageToFile = [&](TMessage &Message, QWidget *) { saved << Message.Subject(); };
    MailModuleHooks().ExportSelectedMessages = [](QWidget *, bool) {};
    // Read before the row changes: the wait must see a load that began afterwards, not take the
    // finished listing of the work folder for the new one.
    const int before = loads;
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(form->FindAccountNode(AllInboxesAccountID)));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
    // Both messages belong to the IMAP account. The one without a body must be left out here as
    // well, although the current row names no account, and the other must be saved once.
    for (const qint64 id : {inboxHeaders, inboxMsg}) {
        saved.clear();
        selectAll({id});
        saveAsItem("SaveAsFileMI")->trigger();
        EXPECT_EQ(saved.size(), id == inboxMsg ? 1 : 0) << id;
    }

    // The submenu as a user meets it, with the export there.
    MailModuleHooks().SaveMessageToFile = [](TMessage &, QWidget *) {};
    MailModuleHooks().ExportSelectedMessages = [](QWidget *, bool) {};
    selectAll({inboxMsg});
    QMenu *menu = form->MessagesPM();
    emit menu->aboutToShow();
    menu->popup(form->mapToGlobal(QPoint(200, 120)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    // Opens the same menu's items again while it is visible; the submenu is then placed at its
    // right edge, as it would unfold for a user.
    QMenu *saveAs = saveAsMenu();
    ASSERT_NE(saveAs, nullptr);
    saveAs->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return saveAs->isVisible(); }));
    qrvltest::saveScreenshot(saveAs, QStringLiteral("mail_list_save_as_menu"));
    saveAs->close();
    menu->close();
}

} // namespace
