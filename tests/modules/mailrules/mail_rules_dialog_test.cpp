// The rules window on a real database: order, sorting, ticks, copies, deletions, rule files and a
// rule run on a folder, with the server changes the run queues.

#include "modules/mailrules/mail_rules_dialog.h"

#include "app/core/language.h"
#include "items/core/database_params.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mailrules/mail_rules_logic.h"
#include "tests/common/screenshot.h"
#include "tests/mail/model/message_fixture.h"
#include "tests/modules/mailrules/mail_rules_fixture.h"
#include "ui/common/search_edit.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUuid>

namespace {

// Opens the rules window on the fixture's database, works it through its buttons, header and
// search field, and reads the outcome back through a separate rule list. SetUp stores three rules
// and puts recorders in place of the window's message box and rule editor, so a test can check
// messages and edited; the import test adds its own file chooser. Order, ticks and deletions are
// expected in the database after OK, whereas copies and imports are expected there without it.
class MailRulesDialogTest : public mailrulestest::MailRulesWindowTest
{
protected:
    void SetUp() override
    {
        // The base class comes first: it provides fresh and inserts folder 9100, which the first
        // rule below uses as its move target.
        MailRulesWindowTest::SetUp();
        TMailRuleList list(fresh.get());
        // The mixed case tells sort orders apart: ignoring case gives alpha, Bravo, Charlie, while
        // a plain character code order would put alpha last.
        storedRule(list, QStringLiteral("Charlie"), rfFrom, rcContains, QStringLiteral("c"), raMove, kept);
        storedRule(list, QStringLiteral("alpha"), rfSubject, rcContains, QStringLiteral("a"), raFlag);
        storedRule(list, QStringLiteral("Bravo"), rfTo, rcContains, QStringLiteral("b"), raMarkRead);
        TMailRulesDialog::ShowMessage = [this](QWidget *, const QString &text, bool error) {
            messages << (error ? QStringLiteral("error: ") : QString()) + text;
        };
        TMailRulesDialog::EditRule = [this](TMailRule *rule, QWidget *, bool inMemory) {
            edited << rule->Name();
            // A rule that is not in memory may lack its conditions and actions, so they are loaded
            // before StoreCondActions writes the object back.
            if (!inMemory)
                rule->LoadCondActions();
            rule->Store(false);
            rule->StoreCondActions(false);
            return true;
        };
    }
    void TearDown() override
    {
        // The hooks are static and their lambdas refer to this test object or to a test's local
        // variables, so they must not outlive the test.
        TMailRulesDialog::ShowMessage = nullptr;
        TMailRulesDialog::EditRule = nullptr;
        TMailRulesDialog::ChooseRuleFile = nullptr;
        MailRulesWindowTest::TearDown();
    }
    std::unique_ptr<TMailRulesDialog> window(TDB &db)
    {
        // The window has no parent, so the returned pointer owns it. Destroying it without OK is
        // how several tests cancel.
        auto dialog = std::make_unique<TMailRulesDialog>(nullptr, db);
        dialog->show();
        return dialog;
    }
    static QStringList shownNames(TMailRulesDialog &dialog)
    {
        // Column 1 holds the name, column 0 the position counted from 1. Rows the search leaves
        // out are missing from the result.
        QStringList names;
        for (int i = 0; i < dialog.MailRulesVT->topLevelItemCount(); ++i)
            names << dialog.MailRulesVT->topLevelItem(i)->text(1);
        return names;
    }
    // Names and enabled flags in stored order.
    static QStringList storedRules(TDB &db)
    {
        // A list loaded anew shows what is stored, whatever an open window holds in memory.
        TMailRuleList list(&db);
        list.LoadAll();
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names << list.Get(i)->Name() + (list.Get(i)->Enabled() ? QString() : QStringLiteral(" (off)"));
        return names;
    }
    void clickHeader(TMailRulesDialog &dialog, int column)
    {
        QHeaderView *header = dialog.MailRulesVT->header();
        // Aims at the middle of the section, away from the edges where a press could resize the
        // column: one starting at 30 and 200 wide is clicked at 130.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Filled in call order by the hooks from SetUp. A test that counts messages in a second step
    // has to clear them first.
    QStringList messages, edited;
};

TEST_P(MailRulesDialogTest, ShowsRulesInOrderAndStoresTheSortedOrderOnOk)
{
    {
        auto dialog = window(*fresh);
        EXPECT_EQ(shownNames(*dialog), (QStringList{"Charlie", "alpha", "Bravo"}));
        EXPECT_EQ(dialog->MailRulesVT->topLevelItem(0)->text(0), u"1");
        // Twice on the name header: descending, sort code -2.
        clickHeader(*dialog, 1);
        // The sign of the sort code carries the direction: the first click on column 1 gives 2,
        // the second -2.
        EXPECT_EQ(dialog->SortCode(), 2);
        EXPECT_EQ(shownNames(*dialog), (QStringList{"alpha", "Bravo", "Charlie"}));
        clickHeader(*dialog, 1);
        EXPECT_EQ(dialog->SortCode(), -2);
        EXPECT_EQ(shownNames(*dialog), (QStringList{"Charlie", "Bravo", "alpha"}));
        // OK makes the shown order the rules' stored order, so sorting is not just a matter of
        // display.
        dialog->OKBtnClick(false);
        EXPECT_EQ(storedRules(*fresh), (QStringList{"Charlie", "Bravo", "alpha"}));
    }
    EXPECT_EQ(ReadDatabaseParam(*fresh, QStringLiteral("MailRulesSort")), u"-2");
    // The next window opens sorted the same way.
    auto again = window(*fresh);
    EXPECT_EQ(again->SortCode(), -2);
    EXPECT_EQ(shownNames(*again), (QStringList{"Charlie", "Bravo", "alpha"}));
}

TEST_P(MailRulesDialogTest, SearchDisablesMovingAndOkStillStoresEveryRule)
{
    auto dialog = window(*fresh);
    // alpha is the middle one of three rules, so both directions are open to it.
    dialog->Focus(dialog->Rules().Get(1));
    EXPECT_TRUE(dialog->MoveUpBtn->isEnabled());
    EXPECT_TRUE(dialog->MoveDownBtn->isEnabled());
    QTest::mouseClick(dialog->MoveUpBtn, Qt::LeftButton);
    EXPECT_EQ(shownNames(*dialog), (QStringList{"alpha", "Charlie", "Bravo"}));
    EXPECT_FALSE(dialog->MoveUpBtn->isEnabled()); // alpha is first now

    QTest::keyClicks(dialog->FindCB, QStringLiteral("AR"));
    // The search ignores case: "AR" is found in Charlie, but neither in alpha nor in Bravo.
    EXPECT_EQ(shownNames(*dialog), (QStringList{"Charlie"}));
    // Charlie stands between alpha and Bravo in the full list, so without the search both buttons
    // would be on.
    EXPECT_FALSE(dialog->MoveUpBtn->isEnabled());
    EXPECT_FALSE(dialog->MoveDownBtn->isEnabled());
    EXPECT_TRUE(dialog->ExportBtn->isEnabled());
    // Switched off while filtered, then OK: the search goes, all three are stored in shown order.
    dialog->SetTicked(dialog->FocusedRule(), false);
    dialog->OKBtnClick(false);
    EXPECT_TRUE(dialog->FindCB->text().isEmpty());
    EXPECT_EQ(storedRules(*fresh), (QStringList{"alpha", "Charlie (off)", "Bravo"}));
}

TEST_P(MailRulesDialogTest, CopiesAreNumberedAndDeletionWaitsForOk)
{
    auto dialog = window(*fresh);
    TMailRule *charlie = dialog->Rules().Get(0);
    dialog->Focus(charlie);
    QTest::mouseClick(dialog->CopyBtn, Qt::LeftButton);
    // The focus goes back to the original, so that the second copy is again made from Charlie and
    // not from whichever row has the focus now.
    dialog->Focus(charlie);
    QTest::mouseClick(dialog->CopyBtn, Qt::LeftButton);
    // The editor already saw the final names, so the number is chosen before it opens. With 1 and
    // 2 taken, the next free one is 3.
    EXPECT_EQ(edited, (QStringList{"Charlie (Copy 1)", "Charlie (Copy 2)"}));
    EXPECT_EQ(CopyRuleName(dialog->Rules(), QStringLiteral("Charlie")), u"Charlie (Copy 3)");
    EXPECT_EQ(shownNames(*dialog).size(), 5);
    // The copy took the conditions and actions of the rule it came from.
    TMailRuleList stored(fresh.get());
    // The replaced editor stored both copies, so three rules and two copies are in the database
    // although OK was not pressed.
    stored.LoadAll();
    stored.LoadCondActions();
    ASSERT_EQ(stored.Count(), 5);
    EXPECT_EQ(stored.Get(3)->Name(), u"Charlie (Copy 1)");
    ASSERT_EQ(stored.Get(3)->ActionsCount(), 1);
    EXPECT_EQ(stored.Get(3)->GetAction(0)->idFolder, kept);

    // Deleting the last row focuses the one above; Cancel keeps the rule.
    dialog->Focus(dialog->Rules().Get(4));
    QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(dialog->FocusedRule()->Name(), u"Charlie (Copy 1)");
    dialog.reset();
    EXPECT_EQ(storedRules(*fresh).size(), 5);
    auto second = window(*fresh);
    // Row 4 is "Charlie (Copy 2)" again, since the cancelled window left it stored. This time OK
    // carries out the deletion.
    second->Focus(second->Rules().Get(4));
    QTest::mouseClick(second->DeleteBtn, Qt::LeftButton);
    QTest::mouseClick(second->OKBtn, Qt::LeftButton);
    EXPECT_EQ(second->result(), QDialog::Accepted);
    EXPECT_EQ(storedRules(*fresh), (QStringList{"Charlie", "alpha", "Bravo", "Charlie (Copy 1)"}));
}

TEST_P(MailRulesDialogTest, RuleWithADeletedTargetShowsUntickedAndIsStoredDisabled)
{
    // 9100 is the folder Charlie moves to. It goes before the window opens, so the rule is loaded
    // with its target already missing.
    execWrite(QStringLiteral("delete from MailFolderView where idFolder=9100"), {});
    auto dialog = window(*fresh);
    EXPECT_FALSE(dialog->IsTicked(dialog->Rules().Get(0)));
    EXPECT_TRUE(dialog->IsTicked(dialog->Rules().Get(1)));
    EXPECT_EQ(dialog->MailRulesVT->topLevelItem(0)->foreground(1).color(), QColor(0x80, 0x80, 0x80));
    dialog->OKBtnClick(false);
    // Nobody clicked the tick: OK stores it as shown, which switches the rule off for good.
    EXPECT_EQ(storedRules(*fresh), (QStringList{"Charlie (off)", "alpha", "Bravo"}));
}

TEST_P(MailRulesDialogTest, ExportAndImportIntoAnotherDatabase)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rules.qmr"));
    TMailRuleList extra(fresh.get());
    storedRule(extra, QStringLiteral("Forwarder"), rfFrom, rcContains, QStringLiteral("boss"), raForward, 0,
               QStringLiteral("me@example.net"));
    // Export and import share this hook; the flag is ignored and both get the same path.
    TMailRulesDialog::ChooseRuleFile = [&](QWidget *, bool) { return file; };
    {
        auto dialog = window(*fresh);
        // The search leaves just alpha in view, yet the message below counts 4: the export takes
        // the rules that are hidden as well.
        QTest::keyClicks(dialog->FindCB, QStringLiteral("alpha"));
        dialog->ExportBtnClick();
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"4 ")) << messages[0].toStdString();

    // Another database with one rule of its own.
    const QString otherPath =
        s_dir->path() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".qrvl";
    // The random name keeps this copy apart from other databases in the same directory.
    ASSERT_TRUE(qrvltest::copySharedTestFile(s_made, otherPath));
    TDB other;
    other.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    other.Open(otherPath);
    {
        TMailRuleList own(&other);
        storedRule(own, QStringLiteral("Own"), rfFrom, rcContains, QStringLiteral("x"), raFlag);
    }
    messages.clear();
    {
        auto dialog = window(other);
        dialog->ImportBtnClick();
        // Imported rules follow the one already there and keep their exported order.
        EXPECT_EQ(shownNames(*dialog), (QStringList{"Own", "Charlie", "alpha", "Bravo", "Forwarder"}));
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"4 ")) << messages[0].toStdString();
    // The forwarding rule arrives switched off, and the message says so.
    EXPECT_TRUE(messages[0].contains(LangText(6630).replace(QStringLiteral("%d"), QStringLiteral("1"))));
    // The move target of "Charlie" does not exist there: it is stored off as well.
    EXPECT_EQ(storedRules(other), (QStringList{"Own", "Charlie (off)", "alpha", "Bravo", "Forwarder (off)"}));
    TMailRuleList imported(&other);
    imported.LoadAll();
    imported.LoadCondActions();
    // Action and condition texts must survive the trip too: index 4 is Forwarder, index 2 is
    // alpha.
    EXPECT_EQ(imported.Get(4)->GetAction(0)->Text, u"me@example.net");
    EXPECT_EQ(imported.Get(2)->GetCondition(0)->Text, u"a");

    // A truncated file: an error, and the stored rules stay as they were.
    QFile whole(file);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString cut = dir.filePath(QStringLiteral("cut.qmr"));
    QFile part(cut);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    // Of 900 bytes the first 600 would remain, so the start is intact and the rest missing.
    part.write(bytes.left(bytes.size() * 2 / 3));
    part.close();
    const QStringList before = storedRules(other);
    // Conditions are counted separately, because rows left over from a half-finished import would
    // not show in the list of rule names.
    const int conditionsBefore =
        other.ReadFieldAsInteger(QStringLiteral("select count(*) from MailRuleConditionView"));
    TMailRulesDialog::ChooseRuleFile = [&](QWidget *, bool) { return cut; };
    messages.clear();
    {
        auto dialog = window(other);
        dialog->ImportBtnClick();
        EXPECT_EQ(shownNames(*dialog).size(), 5);
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"error: ")) << messages[0].toStdString();
    EXPECT_EQ(storedRules(other), before);
    EXPECT_EQ(other.ReadFieldAsInteger(QStringLiteral("select count(*) from MailRuleConditionView")),
              conditionsBefore);
    // The windows on this database are gone by now; it is closed before its file is removed.
    other.Close();
    QFile::remove(otherPath);
}

TEST_P(MailRulesDialogTest, DeleteRuleRunOnAFolderMovesMatchesToDeletedAndQueuesIt)
{
    const std::vector<qint64> ids = storedMessages({"hello one", "other", "hello two"});
    TMailRuleList rules(fresh.get());
    // The rule is stored before the window opens, so the window loads it as the fourth, at index
    // 3.
    storedRule(rules, QStringLiteral("Drop hello"), rfSubject, rcContains, QStringLiteral("hello"), raDelete);
    auto dialog = window(*fresh);
    dialog->Focus(dialog->Rules().Get(3));
    // The proposal is the default account's Inbox.
    EXPECT_EQ(dialog->FoldersCB->currentData().toLongLong(), inbox);
    EXPECT_TRUE(dialog->RunBtn->isEnabled());
    // The run reports how many messages matched: two of the three subjects contain "hello".
    EXPECT_EQ(dialog->RunBtnClick(), 2);

    EXPECT_EQ(folderContent(deleted), (QStringList{"hello one", "hello two"}));
    // The star marks an unread message. "other" keeps it, while the two deleted ones show none and
    // so have become read.
    EXPECT_EQ(folderContent(inbox), (QStringList{"other*"}));
    EXPECT_EQ(queued, (QStringList{seenAndMove(ids[0]), seenAndMove(ids[2])}));
}

TEST_P(MailRulesDialogTest, DateColumnIsSwitchedAndRemembered)
{
    {
        auto dialog = window(*fresh);
        EXPECT_FALSE(dialog->DateColumnShown());
        dialog->LastChangedMIClick();
        EXPECT_TRUE(dialog->DateColumnShown());
        EXPECT_FALSE(dialog->MailRulesVT->topLevelItem(0)->text(3).isEmpty());
        dialog->resize(640, 420);
        qrvltest::saveScreenshot(dialog.get(), QStringLiteral("mail_rules_window"));
    }
    // The choice is stored although the window was closed without OK.
    EXPECT_EQ(ReadDatabaseParam(*fresh, QStringLiteral("MailRulesShowLastChanged")), u"1");
    {
        auto dialog = window(*fresh);
        EXPECT_TRUE(dialog->DateColumnShown());
        dialog->LastChangedMIClick();
    }
    // Switching the column off leaves the parameter empty rather than "0".
    EXPECT_TRUE(ReadDatabaseParam(*fresh, QStringLiteral("MailRulesShowLastChanged")).isEmpty());
}

// One parameter value means one run per test; without an instantiation the test bodies would not
// run at all.
INSTANTIATE_TEST_SUITE_P(Plain, MailRulesDialogTest, ::testing::Values(""));

} // namespace
