// The rule editor and its action rows on a real database: what they show, what OK stores, and the
// decisions the rows take (kinds, addresses, the folder drop-down).

#include "modules/mailrules/mail_rule_edit_dialog.h"

#include "app/core/language.h"
#include "items/core/categories.h"
#include "items/core/database_params.h"
#include "modules/mailrules/mail_rule_action_frame.h"
#include "modules/mailrules/mail_rules_logic.h"
#include "modules/message/chip_edit.h"
#include "modules/message/tags_frame.h"
#include "tests/common/screenshot.h"
#include "ui/common/category_dialog.h"
#include "tests/modules/mailrules/mail_rules_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

using mailrulestest::MailRulesWindowTest;

// Both functions work on one order, in which 12 comes before 11. FirstUnusedActionKind returns the
// first entry of that order not in the list it gets: with 0 to 10 taken that is raCategory, and
// raNoNotice comes up only once 12 is taken too. A new kind has to be added to the order here as
// well as in the code.
TEST(MailRuleLogic, KindOrderAndFirstFreeKind)
{
    EXPECT_EQ(MasterActionOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11}));
    EXPECT_EQ(FirstUnusedActionKind({}), raMove);
    EXPECT_EQ(FirstUnusedActionKind({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), raCategory);
    EXPECT_EQ(FirstUnusedActionKind({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}), raNoNotice);
    // With each kind taken the answer is -1, which is not a kind. Callers must check for it; the
    // loop in EachKindOnceAndRowsKeepAtLeastOne ends on it.
    EXPECT_EQ(FirstUnusedActionKind(MasterActionOrder()), -1);
}

TEST(MailRuleLogic, AddressLists)
{
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {
        {"a@example.org", true},
        {"a@example.org; b@example.net", true},
        {"Ann <a@example.org>, b@example.net", true},
        {"a@example.org, word", false},
        {"", false},
        {"   ", false},
        {"word", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsAddressList(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(MailRuleLogic, UnmatchedFoldersGoWithTheirEmptyAccounts)
{
    QStandardItemModel model;
    // The item is created without a parent and handed out as a raw pointer; it belongs to the row
    // or model it is appended to, so each result has to be appended somewhere.
    auto folder = [](const char *name, qint64 id) {
        auto *item = new QStandardItem(QString::fromUtf8(name));
        item->setData(id, FolderRowRole);
        return item;
    };
    auto *a = new QStandardItem(QStringLiteral("Work"));
    // An account row carries 0 in FolderRowRole where a folder row carries its id. The role, not
    // the depth in the tree, tells the two apart.
    a->setData(0, FolderRowRole);
    QStandardItem *projects = folder("Projects", 11);
    projects->appendRow(folder("Archive 2024", 12));
    projects->appendRow(folder("Current", 13));
    a->appendRow(folder("Inbox", 10));
    a->appendRow(projects);
    a->appendRow(folder("Search Results", 14));
    auto *b = new QStandardItem(QStringLiteral("Home"));
    b->setData(0, FolderRowRole);
    b->appendRow(folder("Inbox", 20));
    model.appendRow(a);
    model.appendRow(b);

    // The match ignores case and may lie anywhere in the name: "arch" is found in "Archive 2024"
    // and inside "Search Results". "Current" goes although its parent stays, and "Home" goes
    // because its only folder, "Inbox", does not match.
    RemoveUnmatchedFolders(model.invisibleRootItem(), QStringLiteral("arch"));
    // An ASSERT, because the lines below read the tree through the pointer a, which is good only
    // while the "Work" row is still in the model.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.item(0)->text(), u"Work");
    // "Projects" stays for its matching subfolder, "Search Results" for its own name.
    ASSERT_EQ(a->rowCount(), 2);
    EXPECT_EQ(a->child(0)->text(), u"Projects");
    ASSERT_EQ(a->child(0)->rowCount(), 1);
    EXPECT_EQ(a->child(0)->child(0)->text(), u"Archive 2024");
    EXPECT_EQ(a->child(1)->text(), u"Search Results");
}

// Base for the editor tests: a rule list on the fixture's database, and a dialog whose error
// messages land in a string list instead of a message box that would wait for a click. Tests
// change the rule through the dialog's widgets and then look at the widgets, at what a row saves,
// or at the database.
class MailRuleEditorTest : public MailRulesWindowTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, since the rule list is built on the database it provides.
        MailRulesWindowTest::SetUp();
        rules = std::make_unique<TMailRuleList>(fresh.get());
        // ShowError is shared by all dialogs of the class, and the lambda keeps a pointer to this
        // fixture. TearDown therefore empties it, or a later dialog would write into a destroyed
        // object.
        TMailRuleEditDialog::ShowError = [this](QWidget *, const QString &text) { errors << text; };
    }
    void TearDown() override
    {
        TMailRuleEditDialog::ShowError = nullptr;
        // The rule list was given a pointer to the database, so it goes before the base class
        // takes its things down.
        rules.reset();
        MailRulesWindowTest::TearDown();
    }
    // Opens the editor without a parent widget, so the returned pointer is its only owner. Tests
    // pass inMemory as true for a rule that was just added and not stored, and leave it false for
    // one loaded from the database.
    std::unique_ptr<TMailRuleEditDialog> editor(TMailRule *rule, bool inMemory = false, qint32 runFolder = 0)
    {
        auto dialog = std::make_unique<TMailRuleEditDialog>(nullptr, *fresh, rule, inMemory, runFolder);
        // The dialog must be on screen: Qt reports a child as not visible while its window is
        // hidden, and the isVisible checks would then tell nothing.
        dialog->show();
        return dialog;
    }
    int storedRules()
    {
        // Counts in the database itself, not in the list, so a rule that exists only in memory is
        // not counted.
        return fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from MailRuleView"));
    }

    std::unique_ptr<TMailRuleList> rules;
    QStringList errors;
};

TEST_P(MailRuleEditorTest, EveryConditionAndActionSurvivesStoreAndReload)
{
    // The switch is global, so its earlier value is kept and put back once the category is stored;
    // other tests may depend on it.
    const bool readOnly = CategoriesReadOnly;
    CategoriesReadOnly = false;
    TCategoryList categories(fresh.get());
    TCategory *category = categories.AddNew();
    category->SetName(QStringLiteral("Rules category"));
    categories.Store(false);
    CategoriesReadOnly = readOnly;

    TMailRule *rule = rules->AddNew();
    rule->SetName(QStringLiteral("All kinds"));
    rule->SetApplyAll(true);
    rule->SetApplySpamFilter(false);
    // Conditions are written to the rule as raw field, check and text. An account condition holds
    // the account id as text, and a header condition holds name and value in one text, joined by
    // "&!&!&". The checks below address the rows by position: 1 is the contacts check, 5 the
    // header, 6 the account.
    const struct
    {
        int field, check;
        QString text;
    } conditions[] = {
        {rfFrom, rcContains, QStringLiteral("alice")},
        {rfTo, rcInContacts, QString()},
        {rfCC, rcNotEquals, QStringLiteral("c@example.org")},
        {rfSubject, rcEquals, QString()},
        {rfBody, rcNotContains, QStringLiteral("unsubscribe")},
        {rfHeader, rcEquals, QStringLiteral("X-Spam-Flag&!&!&YES")},
        {rfAccount, 1, QString::number(idAccount)},
        {rfAttachments, 2, QStringLiteral("100")},
    };
    for (const auto &c : conditions) {
        TMailRuleCondition *condition = rule->AddNewCondition();
        condition->Field = c.field;
        condition->Check = c.check;
        condition->Text = c.text;
    }
    // Only move and copy name a folder; the other kinds keep their value, if they have one, in the
    // text. raNoNotice stands before raCategory here, the reverse of MasterActionOrder, so the
    // test also shows that rows come back in stored order and are not sorted by kind.
    const struct
    {
        int kind;
        qint32 folder;
        QString text;
    } actions[] = {
        {raMove, kept, QString()},
        {raCopy, archive, QString()},
        {raDelete, 0, QString()},
        {raMarkRead, 0, QString()},
        {raAddTags, 0, QStringLiteral("work,urgent")},
        {raSubjectPrefix, 0, QStringLiteral("[list]")},
        {raPriority, 0, QStringLiteral("4")},
        {raMarkUnread, 0, QString()},
        {raFlag, 0, QString()},
        {raForward, 0, QStringLiteral("a@example.org; b@example.net")},
        {raSaveAttachments, 0, QStringLiteral("/tmp/rule files/")},
        {raNoNotice, 0, QString()},
        {raCategory, 0, QString::number(category->idCategory())},
    };
    for (const auto &a : actions) {
        TMailRuleAction *action = rule->AddNewAction();
        action->Action = a.kind;
        action->idFolder = a.folder;
        action->Text = a.text;
    }
    // The rule and its conditions and actions are stored by separate calls; both are needed before
    // another list can load the whole rule.
    rule->Store(false);
    rule->StoreCondActions(false);

    // A second list reads the rule anew, so the dialog shows what reached the database and not the
    // objects filled above. LoadCondActions is not called here: the editor has to show all rows
    // without the caller's help.
    TMailRuleList other(fresh.get());
    other.LoadAll();
    ASSERT_EQ(other.Count(), 1);
    auto dialog = editor(other.Get(0));
    ASSERT_EQ(dialog->ConditionRows().size(), std::size(conditions));
    ASSERT_EQ(dialog->ActionRows().size(), std::size(actions));
    EXPECT_TRUE(dialog->OKBtn->isEnabled());
    EXPECT_TRUE(dialog->NotApplySpamFilterCB->isChecked());
    // What the rows show: the header name in the field list, no text box for the contacts check
    // and the account field, the account's name, the move target's name.
    EXPECT_EQ(dialog->ConditionRows()[5].Field->currentText().trimmed(), u"X-Spam-Flag");
    // The stored text "X-Spam-Flag&!&!&YES" is split for display: the name goes to the field list,
    // the rest to the text box. OK has to join them again, which the comparison after the reload
    // checks.
    EXPECT_EQ(dialog->ConditionRows()[5].Text->text(), u"YES");
    EXPECT_FALSE(dialog->ConditionRows()[1].Text->isVisible());
    EXPECT_FALSE(dialog->ConditionRows()[6].Text->isVisible());
    EXPECT_TRUE(dialog->ConditionRows()[6].Account->isVisible());
    EXPECT_EQ(dialog->ConditionRows()[6].Account->currentText(), u"A");
    EXPECT_EQ(dialog->ConditionRows()[6].Check->count(), 2);
    EXPECT_EQ(dialog->ActionRows()[0]->FoldersBT->text(), u"Kept");
    EXPECT_EQ(dialog->ActionRows()[10]->FoldersBT->text(), u"/tmp/rule files/");
    EXPECT_EQ(dialog->ActionRows()[12]->CategoryCB->currentText(), u"Rules category");
    // Every kind is used: no row offers another, no "+" is enabled.
    for (TMailRuleActionFrame *row : dialog->ActionRows()) {
        EXPECT_EQ(row->ActionsCB->count(), 1);
        EXPECT_FALSE(row->AddBtn->isEnabled());
    }
    dialog->resize(900, 900);
    dialog->Splitter1->setSizes({300, 560});
    qrvltest::saveScreenshot(dialog.get(), QStringLiteral("mail_rule_editor"));
    // Nothing was edited, so OK must write back just what was loaded. A third list then reads the
    // result, which catches values lost on the way through the widgets.
    ASSERT_TRUE(dialog->OKBtnClick());

    TMailRuleList reloaded(fresh.get());
    reloaded.LoadAll();
    ASSERT_EQ(reloaded.Count(), 1);
    TMailRule *back = reloaded.Get(0);
    back->LoadCondActions();
    EXPECT_EQ(back->Name(), u"All kinds");
    EXPECT_TRUE(back->ApplyAll());
    EXPECT_FALSE(back->ApplySpamFilter());
    ASSERT_EQ(back->ConditionsCount(), int(std::size(conditions)));
    for (int i = 0; i < back->ConditionsCount(); ++i) {
        EXPECT_EQ(back->GetCondition(i)->Field, conditions[i].field) << i;
        EXPECT_EQ(back->GetCondition(i)->Check, conditions[i].check) << i;
        EXPECT_EQ(back->GetCondition(i)->Text, conditions[i].text) << i;
    }
    ASSERT_EQ(back->ActionsCount(), int(std::size(actions)));
    for (int i = 0; i < back->ActionsCount(); ++i) {
        EXPECT_EQ(back->GetAction(i)->Action, actions[i].kind) << i;
        EXPECT_EQ(back->GetAction(i)->idFolder, actions[i].folder) << i;
        // Kinds that work without a value are left out of the text comparison. Move and copy are
        // not: their text must come back empty.
        if (actions[i].kind != raDelete && actions[i].kind != raMarkRead && actions[i].kind != raMarkUnread &&
            actions[i].kind != raFlag && actions[i].kind != raNoNotice)
            EXPECT_EQ(back->GetAction(i)->Text, actions[i].text) << i;
    }
}

// Walks one new rule through the states of the OK button. It needs a name, at least one filled
// condition and at least one valid action; each is missing in turn while the others are there.
TEST_P(MailRuleEditorTest, NewRuleNamesItselfAndOkWaitsForNameConditionAndAction)
{
    TMailRule *rule = rules->AddNew();
    auto dialog = editor(rule, true);
    ASSERT_EQ(dialog->ConditionRows().size(), 1u);
    ASSERT_EQ(dialog->ActionRows().size(), 1u);
    const auto &row = dialog->ConditionRows()[0];
    TMailRuleActionFrame *action = dialog->ActionRows()[0];
    EXPECT_EQ(row.Field->currentData().toInt(), rfFrom);
    EXPECT_EQ(action->Kind(), raMove);
    // The kind list of a new rule: 0 to 10, 12, 11.
    std::vector<int> offered;
    // Reads the kinds from the item data, not the captions, so the check does not depend on the
    // interface language.
    for (int i = 0; i < action->ActionsCB->count(); ++i)
        offered.push_back(action->ActionsCB->itemData(i).toInt());
    EXPECT_EQ(offered, MasterActionOrder());
    EXPECT_FALSE(dialog->OKBtn->isEnabled());
    EXPECT_FALSE(row.Delete->isEnabled());
    EXPECT_FALSE(action->DeleteBtn->isEnabled());

    // Typing goes through the widget's own key handling, so the dialog hears of the change as it
    // would from a user. The name is then put together from field, check and text: "From contains
    // x".
    QTest::keyClicks(row.Text, QStringLiteral("x"));
    EXPECT_EQ(dialog->NameEd->text(), u"From contains x");
    EXPECT_TRUE(dialog->AnyConditionFilled());
    EXPECT_FALSE(dialog->AnyActionValid()); // a move without a folder
    EXPECT_FALSE(dialog->OKBtn->isEnabled());
    // Deleting needs no folder, so the action is complete at once, and with the name and condition
    // already there OK comes on.
    action->ActionsCB->setCurrentIndex(action->ActionsCB->findData(raDelete));
    EXPECT_TRUE(dialog->OKBtn->isEnabled());

    // The Account field: two checks, the account list instead of the text box, the name follows.
    row.Field->setCurrentIndex(row.Field->findData(rfAccount));
    EXPECT_EQ(row.Check->count(), 2);
    EXPECT_FALSE(row.Text->isVisible());
    EXPECT_TRUE(row.Account->isVisible());
    // No text is typed for an account condition; the name ends with the chosen account's name,
    // which is "A" in this fixture.
    EXPECT_TRUE(dialog->NameEd->text().endsWith(u" A")) << dialog->NameEd->text().toStdString();

    // Subject equals an empty text still counts as filled; contains an empty text does not.
    row.Field->setCurrentIndex(row.Field->findData(rfSubject));
    row.Text->clear();
    // The check constant is used as a position in the list. That works for a text field such as
    // the subject, whose list follows the constants; the account field has a shorter list of its
    // own.
    row.Check->setCurrentIndex(rcContains);
    EXPECT_FALSE(dialog->AnyConditionFilled());
    row.Check->setCurrentIndex(rcEquals);
    EXPECT_TRUE(dialog->AnyConditionFilled());

    // A typed name stays; an empty one disables OK.
    QTest::keyClicks(dialog->NameEd, QStringLiteral("!"));
    // The typed "!" turns the generated name into the user's own. From then on a change of the
    // condition must leave it alone.
    const QString typed = dialog->NameEd->text();
    QTest::keyClicks(row.Text, QStringLiteral("abc"));
    EXPECT_EQ(dialog->NameEd->text(), typed);
    dialog->NameEd->clear();
    EXPECT_FALSE(dialog->OKBtn->isEnabled());
}

TEST_P(MailRuleEditorTest, EachKindOnceAndRowsKeepAtLeastOne)
{
    TMailRule *rule = rules->AddNew();
    auto dialog = editor(rule, true);
    // The rule starts with one row, and each click adds a row with the first free kind, so twelve
    // clicks give thirteen rows. The loop ends only because every new row takes up a kind.
    while (dialog->FirstUnusedAction() != -1)
        dialog->AddActionClick();
    ASSERT_EQ(dialog->ActionRows().size(), 13u);
    std::vector<int> kinds;
    for (TMailRuleActionFrame *row : dialog->ActionRows()) {
        kinds.push_back(row->Kind());
        EXPECT_EQ(row->ActionsCB->count(), 1);
        EXPECT_FALSE(row->AddBtn->isEnabled());
        EXPECT_TRUE(row->DeleteBtn->isEnabled());
    }
    EXPECT_EQ(kinds, MasterActionOrder());
    // Freeing the flag kind offers it again in every row.
    dialog->DeleteActionRow(8);
    for (TMailRuleActionFrame *row : dialog->ActionRows()) {
        // Two entries: the row's own kind, which it has to keep on offer, and the freed one.
        EXPECT_EQ(row->ActionsCB->count(), 2);
        EXPECT_TRUE(row->AddBtn->isEnabled());
    }
    dialog->AddConditionClick();
    ASSERT_EQ(dialog->ConditionRows().size(), 2u);
    EXPECT_TRUE(dialog->ConditionRows()[0].Delete->isEnabled());
    // The first row goes and the second, whose delete button could be used a moment ago, becomes
    // the only one. Its button must be switched off now, so the state has to be set anew after
    // each change in the number of rows.
    dialog->DeleteConditionRow(0);
    ASSERT_EQ(dialog->ConditionRows().size(), 1u);
    EXPECT_FALSE(dialog->ConditionRows()[0].Delete->isEnabled());
}

// One row is loaded again for each case, so LoadAction must also clear what the case before left
// behind: raAddTags with no text has to be invalid whatever was shown earlier.
TEST_P(MailRuleEditorTest, ActionValidityAsTable)
{
    TMailRule *rule = rules->AddNew();
    auto dialog = editor(rule, true);
    TMailRuleActionFrame *row = dialog->ActionRows()[0];
    const struct
    {
        int kind;
        QString text;
        bool valid;
    } cases[] = {
        {raMove, {}, false},
        {raDelete, {}, true},
        {raAddTags, {}, false},
        {raAddTags, QStringLiteral("a"), true},
        {raSubjectPrefix, {}, false},
        {raSubjectPrefix, QStringLiteral("[x]"), true},
        {raForward, QStringLiteral("a@example.org;b@example.net"), true},
        {raForward, QStringLiteral("a@example.org, word"), false},
        {raSaveAttachments, {}, false},
        {raPriority, QStringLiteral("9"), true},
        {raCategory, {}, true},
        {raNoNotice, {}, true},
    };
    // Priority "9" passes because the row shows the nearest entry instead of refusing it, and a
    // category action passes even with nothing chosen.
    for (const auto &c : cases) {
        TMailRuleAction action;
        action.Action = c.kind;
        action.Text = c.text;
        row->LoadAction(action);
        EXPECT_EQ(row->IsActionValid(), c.valid) << c.kind << " " << c.text.toStdString();
    }
    // Priority texts out of range show the nearest entry; a category without choice saves nothing.
    TMailRuleAction priority;
    priority.Action = raPriority;
    priority.Text = QStringLiteral("9");
    row->LoadAction(priority);
    EXPECT_EQ(row->PriorityCB->currentIndex(), 4);
    priority.Text = QStringLiteral("-3");
    row->LoadAction(priority);
    EXPECT_EQ(row->PriorityCB->currentIndex(), 0);
    TMailRuleAction category;
    category.Action = raCategory;
    row->LoadAction(category);
    TMailRuleAction saved;
    // Filled beforehand to show that SaveAction overwrites the text. Left alone, "old" would be
    // taken for a category id.
    saved.Text = QStringLiteral("old");
    row->SaveAction(saved);
    EXPECT_EQ(saved.Action, raCategory);
    EXPECT_TRUE(saved.Text.isEmpty());
}

TEST_P(MailRuleEditorTest, TagsActionIsTypedIntoTheTokenField)
{
    TMailRule *rule = rules->AddNew();
    auto dialog = editor(rule, true);
    TMailRuleActionFrame *row = dialog->ActionRows()[0];
    row->ActionsCB->setCurrentIndex(row->ActionsCB->findData(raAddTags));
    ASSERT_EQ(row->Kind(), raAddTags);
    ASSERT_TRUE(row->RulesTagsPan->isVisible());
    EXPECT_FALSE(row->TagsTF->Label1->isVisible());
    EXPECT_EQ(row->TagsTF->SelectBtn->parentWidget(), row->TagsTF->TagsFPan);
    EXPECT_FALSE(row->IsActionValid());
    int changes = 0;
    // The handler already set is kept and called from the new one. Replacing it outright would cut
    // off whoever listens to the row.
    const auto before = row->OnChanged;
    row->OnChanged = [&] {
        ++changes;
        if (before)
            before();
    };
    row->TagsTF->TagEd->setFocus();
    // A space ends an entry, so the trailing one is needed to turn "urgent" into a tag.
    QTest::keyClicks(row->TagsTF->TagEd, QStringLiteral("work urgent "));
    EXPECT_EQ(row->TagsTF->Entries(), (QStringList{QStringLiteral("work"), QStringLiteral("urgent")}));
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(row->IsActionValid());
    // Typed text not yet cut counts when the action is saved.
    QTest::keyClicks(row->TagsTF->TagEd, QStringLiteral("late"));
    dialog->resize(900, 600);
    qrvltest::saveScreenshot(dialog.get(), QStringLiteral("mail_rule_editor_tags"));
    TMailRuleAction saved;
    row->SaveAction(saved);
    // Entries are joined by commas, and the unfinished "late" goes in as the last.
    EXPECT_EQ(saved.Text, QStringLiteral("work,urgent,late"));
    // A stored text comes back as it was written.
    TMailRuleAction stored;
    stored.Action = raAddTags;
    // "far away" holds a space, which would split it if typed. A stored text is split at commas
    // only, so the tag stays whole when loaded and saved again.
    stored.Text = QStringLiteral("family,far away");
    row->LoadAction(stored);
    EXPECT_EQ(row->TagsTF->Entries(), (QStringList{QStringLiteral("family"), QStringLiteral("far away")}));
    row->SaveAction(saved);
    EXPECT_EQ(saved.Text, stored.Text);
}

TEST_P(MailRuleEditorTest, BadAttachmentSizeShowsTheTextAndStoresNothing)
{
    TMailRule *rule = rules->AddNew();
    auto dialog = editor(rule, true);
    const auto &row = dialog->ConditionRows()[0];
    row.Field->setCurrentIndex(row.Field->findData(rfAttachments));
    row.Check->setCurrentIndex(2);
    row.Text->setText(QStringLiteral("12k"));
    dialog->ActionRows()[0]->ActionsCB->setCurrentIndex(
        dialog->ActionRows()[0]->ActionsCB->findData(raDelete));
    // "12k" counts as a filled condition, so the button is on; whether the text is a number is
    // checked only when OK is pressed.
    ASSERT_TRUE(dialog->OKBtn->isEnabled());
    EXPECT_FALSE(dialog->OKBtnClick());
    // The message is compared through the language table, so the test holds in any interface
    // language. Exactly one message is expected.
    EXPECT_EQ(errors, QStringList{LangText(6627)});
    EXPECT_EQ(storedRules(), 0);
    row.Text->setText(QStringLiteral("-1"));
    EXPECT_FALSE(dialog->OKBtnClick());
    EXPECT_EQ(storedRules(), 0);
    // The same dialog stores the rule once the size is right, so a refused OK must leave it
    // usable. The count of 1 also shows that the two refused attempts left nothing behind.
    row.Text->setText(QStringLiteral("12"));
    EXPECT_TRUE(dialog->OKBtnClick());
    EXPECT_EQ(storedRules(), 1);
}

TEST_P(MailRuleEditorTest, HeaderListEditorFillsTheFieldListAndIsStored)
{
    TMailRule *rule = rules->AddNew();
    auto dialog = editor(rule, true);
    const auto &row = dialog->ConditionRows()[0];
    int opened = 0;
    // Stands in for the header list dialog, filling in the names and choosing the second. The hook
    // is shared and the lambda refers to a local counter, so it must be set back before the test
    // ends; up to that point there are only EXPECTs, which do not leave the test early.
    TMailRuleEditDialog::EditHeaderNames = [&](QWidget *, QStringList &names, int &index) {
        ++opened;
        names = {QStringLiteral("X-Mailer"), QStringLiteral("List-Id")};
        index = 1;
        return true;
    };
    // The entry with the negative value is a command, not a field: choosing it opens the header
    // list from within setCurrentIndex. Afterwards the field must stand on the real header entry,
    // here "List-Id" for index 1.
    row.Field->setCurrentIndex(row.Field->findData(-rfHeader));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(row.Field->currentData().toInt(), rfHeader);
    EXPECT_EQ(row.Field->currentText().trimmed(), u"List-Id");
    // The names are kept in the database as one parameter, one name per line.
    EXPECT_EQ(ReadDatabaseParam(*fresh, QStringLiteral("MailHeaders")), u"X-Mailer\nList-Id");

    // Cancelled: the field stays what it was, the list is still written back.
    row.Field->setCurrentIndex(row.Field->findData(rfCC));
    TMailRuleEditDialog::EditHeaderNames = [&](QWidget *, QStringList &, int &) {
        ++opened;
        return false;
    };
    row.Field->setCurrentIndex(row.Field->findData(-rfHeader));
    EXPECT_EQ(opened, 2);
    // The command entry must not stay selected after a cancel, so the field goes back to the one
    // chosen before it.
    EXPECT_EQ(row.Field->currentData().toInt(), rfCC);
    TMailRuleEditDialog::EditHeaderNames = ShowMailHeadersDialog;

    // Header names are indented by three spaces in the field list, and findText needs the full
    // caption. The stored condition has the name without them.
    row.Field->setCurrentIndex(row.Field->findText(QStringLiteral("   X-Mailer")));
    row.Text->setText(QStringLiteral("Bulk"));
    dialog->ActionRows()[0]->ActionsCB->setCurrentIndex(dialog->ActionRows()[0]->ActionsCB->findData(raFlag));
    ASSERT_TRUE(dialog->OKBtnClick());
    TMailRuleList back(fresh.get());
    back.LoadAll();
    back.LoadCondActions();
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Get(0)->GetCondition(0)->Field, rfHeader);
    EXPECT_EQ(back.Get(0)->GetCondition(0)->Text, u"X-Mailer&!&!&Bulk");
}

TEST_P(MailRuleEditorTest, FolderDropDownFiltersAndChoosesWithKeys)
{
    TMailRule *rule = rules->AddNew();
    auto dialog = editor(rule, true);
    dialog->resize(730, 550);
    TMailRuleActionFrame *row = dialog->ActionRows()[0];
    QTest::mouseClick(row->FoldersBT, Qt::LeftButton);
    TFilterListForm *drop = row->DropDown();
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(drop->isVisible());
    QTest::keyClicks(drop->FilterEd, QStringLiteral("arch"));
    // Only "Archive" with its parent Inbox under account A is left.
    ASSERT_EQ(drop->Model->rowCount(), 1);
    // "Inbox" does not match "arch" itself and stays only as the way to "Archive".
    QStandardItem *account = drop->Model->item(0);
    ASSERT_EQ(account->rowCount(), 1);
    EXPECT_EQ(account->child(0)->child(0)->text(), u"Archive");
    qrvltest::saveScreenshot(drop, QStringLiteral("mail_rule_folder_dropdown"));
    // Down never lands on the account row: the first folder row, then the next.
    QTest::keyClick(drop, Qt::Key_Down);
    // The role of the current row gives the folder id, so the check does not rest on names, which
    // may repeat between accounts.
    EXPECT_EQ(drop->Model->itemFromIndex(drop->ListVT->currentIndex())->data(FolderRowRole).toLongLong(),
              inbox);
    QTest::keyClick(drop, Qt::Key_Down);
    EXPECT_EQ(drop->Model->itemFromIndex(drop->ListVT->currentIndex())->data(FolderRowRole).toLongLong(),
              archive);
    QTest::keyClick(drop, Qt::Key_Down); // the last folder row: nothing moves
    EXPECT_EQ(drop->Model->itemFromIndex(drop->ListVT->currentIndex())->data(FolderRowRole).toLongLong(),
              archive);
    // Return takes the current row: the list closes, the button shows the folder's name, and the
    // action becomes valid because it now has a folder.
    QTest::keyClick(drop, Qt::Key_Return);
    EXPECT_FALSE(drop->isVisible());
    EXPECT_EQ(row->FoldersBT->text(), u"Archive");
    EXPECT_TRUE(row->IsActionValid());
    TMailRuleAction saved;
    row->SaveAction(saved);
    EXPECT_EQ(saved.idFolder, archive);
}

TEST_P(MailRuleEditorTest, DeleteRuleRunRightAfterSavingEmptiesTheMatchesIntoDeleted)
{
    const std::vector<qint64> ids = storedMessages({"hello one", "other", "hello two"});
    TMailRule *rule = rules->AddNew();
    // With -1 as run folder the dialog offers to run the rule at once. The inbox is already
    // selected in the folder list, but the list stays disabled until the box is ticked.
    auto dialog = editor(rule, true, -1);
    ASSERT_TRUE(dialog->RunNowCB->isVisible());
    EXPECT_FALSE(dialog->FoldersCB->isEnabled());
    EXPECT_EQ(dialog->FoldersCB->currentData().toLongLong(), inbox);
    const auto &row = dialog->ConditionRows()[0];
    row.Field->setCurrentIndex(row.Field->findData(rfSubject));
    QTest::keyClicks(row.Text, QStringLiteral("hello"));
    TMailRuleActionFrame *action = dialog->ActionRows()[0];
    action->ActionsCB->setCurrentIndex(action->ActionsCB->findData(raDelete));
    // Clicks near the left edge, where the check mark is. A check box reacts only on its mark and
    // caption, so a click in the middle of a wide one could miss.
    QTest::mouseClick(dialog->RunNowCB, Qt::LeftButton, {}, QPoint(4, dialog->RunNowCB->height() / 2));
    EXPECT_TRUE(dialog->FoldersCB->isEnabled());
    // A real click on the button, not a call of OKBtnClick as elsewhere, so that closing the
    // dialog and its result are tested too.
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(storedRules(), 1);
    EXPECT_EQ(folderContent(deleted), (QStringList{"hello one", "hello two"}));
    EXPECT_EQ(folderContent(inbox), (QStringList{"other*"}));
    // Only the first and third messages contain "hello", so the queue holds just their two
    // entries, in message order; nothing may be queued for "other".
    EXPECT_EQ(queued, (QStringList{seenAndMove(ids[0]), seenAndMove(ids[2])}));
}

// TEST_P cases run only through an instantiation. There is one parameter value, so each test above
// runs once.
INSTANTIATE_TEST_SUITE_P(Plain, MailRuleEditorTest, ::testing::Values(""));

} // namespace
