// The contacts window on a real database: what it shows on a new database, the groups tree's rows
// and focus, the selection it hands the main window, the account new contacts go to, the list
// following the tree and the find box, the pane sizes it keeps, and undo of a contact edit.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/core/language.h"
#include "app/utils/undo_stack.h"
#include "db/db_connection.h"
#include "items/core/templates.h"
#include "items/modules/contact_field_ids.h"
#include "items/views/contact_views.h"
#include "ui/common/filter_form.h"
#include "ui/common/search_edit.h"

#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QAction>

namespace {

// Nothing is stored before open(), so the rows seen here come from the new database and the window
// alone. There are two: account 1 and the closing row. A row for the collected addresses is
// missing because none are stored; compare the refill test below, where one collected address
// gives the tree a row more.
TEST_F(ContactsFormTest, ANewDatabaseShowsTheDefaultAccountAndAnEmptyList)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TTreeNode *root = form->GroupsModel->root();
    // The count is asserted, not just expected, because the next lines dereference child(0) and
    // child(1).
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_NE(root->child(0)->account, nullptr) << "the default account";
    EXPECT_EQ(root->child(0)->account->idAccount(), 1);
    EXPECT_EQ(root->child(1)->kind, Contacts::gkClosing) << "the closing row is last";
    EXPECT_EQ(form->ContactCount(), 0);
    EXPECT_EQ(form->GetSelectionOrCurrent(true), QString());
    EXPECT_EQ(form->AccountForNewItem(), 1);
    EXPECT_FALSE(form->ShowsCollectedAddresses());
}

TEST_F(ContactsFormTest, TheSelectionIsTheContactsFocusedFirstThenTheFocusedAccount)
{
    // Anna and Berta stand in the list in that order, so selecting Berta first makes focus order
    // and list order differ, and the two checks below can tell them apart.
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 berta = addContact({{ContactField::FirstName, QStringLiteral("Berta")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(form->ContactCount(), 2);
    selectContacts({berta, anna});
    // GetSelection puts the focused contact first, then the other selected ones, then the focused
    // account's id. With Anna stored as 5 and Berta as 6 it gives "6,5,1", while GetDisplayed
    // gives "5,6" for the same rows and adds no account.
    EXPECT_EQ(form->GetSelection(false), QStringLiteral("%1,%2,1").arg(berta).arg(anna));
    EXPECT_EQ(form->GetDisplayed(), QStringLiteral("%1,%2").arg(anna).arg(berta)) << "rows in list order";
}

TEST_F(ContactsFormTest, EditSelectionsLeaveOutReadOnlyContactsAndAnEmptyOneFallsBackToTheRememberedContact)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    {
        // Carl is made read-only through a list of its own and stored before open(), so the
        // window's first load already brings the flag along.
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(carl));
        list.Get(0)->SetStatusReadOnly(true);
        list.Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open());
    selectContacts({anna, carl});
    // Both rows are selected, yet Carl is dropped from the answer because the argument true asks
    // for contacts that can be edited.
    EXPECT_EQ(form->GetSelectionOrCurrent(true), QString::number(anna));
    // clear() removes the current index as well as the selection, so from here on just the id
    // remembered in the view can supply an answer. That id is Carl's: it is refused when asked for
    // editing and returned otherwise.
    form->ContactsVT->selectionModel()->clear();
    form->ContactView().SetSelectedID(carl);
    EXPECT_EQ(form->GetSelectionOrCurrent(true), QString()) << "nothing selected to edit";
    EXPECT_EQ(form->GetSelectionOrCurrent(false), QString::number(carl)) << "the remembered contact";
}

TEST_F(ContactsFormTest, NewContactsGoToTheAccountOfTheFocusedBranch)
{
    addAccount(7, QStringLiteral("Team"));
    addContact({{ContactField::FirstName, QStringLiteral("Teamer")}}, 7);
    // Each group is stored before its sub-group because addGroup needs the parent's id. The chain
    // Top, Middle, Deep puts the focused row three levels below the root's account row, so the 7
    // expected below has to hold for a nested group and not merely for the account's own row.
    const qint64 top = addGroup(QStringLiteral("Top"), 7);
    const qint64 middle = addGroup(QStringLiteral("Middle"), 7, top);
    const qint64 deep = addGroup(QStringLiteral("Deep"), 7, middle);
    addContact({{ContactField::EMail, QStringLiteral("seen@example.com")}}, 1, true);
    ASSERT_NO_FATAL_FAILURE(open());
    TTreeNode *deepNode = groupNode(deep);
    ASSERT_NE(deepNode, nullptr) << "three levels of groups under their account";
    EXPECT_EQ(deepNode->parent, groupNode(middle));
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(deepNode));
    EXPECT_EQ(form->AccountForNewItem(), 7);
    EXPECT_EQ(form->FocusedGroupID(), deep);
    TTreeNode *collected = nullptr;
    // The collected row's index depends on how many accounts come before it, so it is looked up by
    // kind and not by position.
    for (int i = 0; i < form->GroupsModel->root()->childCount(); ++i)
        if (form->GroupsModel->root()->child(i)->kind == Contacts::gkCollected)
            collected = form->GroupsModel->root()->child(i);
    ASSERT_NE(collected, nullptr);
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(collected));
    EXPECT_TRUE(form->ShowsCollectedAddresses());
    // The collected addresses belong to no account's branch, so account 1 takes new contacts while
    // they are focused, although the branch focused before was that of account 7.
    EXPECT_EQ(form->AccountForNewItem(), 1);
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("seen@example.com")})
        << "the collected addresses show on their own";
}

// With several accounts the collected addresses are not the row after the first one: a fill
// that had them chosen chooses their own row again.
TEST_F(ContactsFormTest, ARefillKeepsTheCollectedAddressesChosenAmongSeveralAccounts)
{
    addAccount(7, QStringLiteral("Team"));
    addContact({{ContactField::FirstName, QStringLiteral("Teamer")}}, 7);
    addAccount(8, QStringLiteral("Club"));
    addContact({{ContactField::FirstName, QStringLiteral("Clubber")}}, 8);
    addContact({{ContactField::EMail, QStringLiteral("seen@example.com")}}, 1, true);
    ASSERT_NO_FATAL_FAILURE(open());
    // The rows are 0 for account 1, 1 and 2 for the added accounts, 3 for the collected addresses
    // and 4 for the closing row. With a single account the collected row would be at 1, which is
    // why this test needs several.
    ASSERT_EQ(form->GroupsModel->root()->childCount(), 5) << "three accounts, collected, closing";
    TTreeNode *collected = form->GroupsModel->root()->child(3);
    ASSERT_EQ(collected->kind, Contacts::gkCollected);
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(collected));
    // After the refill the test asks the window what is shown and leaves the earlier node pointer
    // alone, since a refill may replace the rows.
    form->FillGroupsTree();
    EXPECT_TRUE(form->ShowsCollectedAddresses());
    // front() needs a list that isn't empty; the collected address stored above provides its one
    // row.
    form->SelectRecord(form->ShownContacts().front()->idItem(), QString());
    EXPECT_TRUE(form->ShowsCollectedAddresses()) << "a collected address is selected in its own branch";
}

TEST_F(ContactsFormTest, TheAccountsKeepTheOrderOfTheirRows)
{
    addAccount(7, QStringLiteral("Team"));
    addContact({{ContactField::FirstName, QStringLiteral("Teamer")}}, 7);
    addAccount(8, QStringLiteral("Club"));
    addContact({{ContactField::FirstName, QStringLiteral("Clubber")}}, 8);
    ASSERT_NO_FATAL_FAILURE(open());
    // The order is read by a newly loaded account list on each call, so it tells what is stored
    // and not how the tree's rows stand at the moment.
    auto order = [&] {
        TAccountList accounts(db.get(), itContact);
        accounts.Load();
        QList<qint32> ids;
        for (int i = 0; i < accounts.Count(); ++i)
            ids << accounts.Get(i)->idAccount();
        return ids;
    };
    const QList<qint32> before = order();
    ASSERT_EQ(before.size(), 3);
    // The last account's row dragged above the second one, as a drop in the tree moves it.
    TTreeNode *root = form->GroupsModel->root();
    TTreeNode *last = accountNode(before[2]);
    // moveNode changes the rows of the model; the stored order follows when StoreAccountOrder is
    // called below. If the order before is 1, 7, 8, the rows become 1, 8, 7 and the last check
    // expects the same from the database.
    ASSERT_TRUE(form->GroupsModel->moveNode(last, accountNode(before[1]), TAttachMode::InsertBefore));
    ASSERT_EQ(root->child(1), last);
    form->StoreAccountOrder();
    EXPECT_EQ(order(), (QList<qint32>{before[0], before[2], before[1]}));
}

TEST_F(ContactsFormTest, AGroupAndTheFindBoxNarrowTheList)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::LastName, QStringLiteral("Berg")}});
    const qint64 andy = addContact({{ContactField::FirstName, QStringLiteral("Andy")},
                                    {ContactField::LastName, QStringLiteral("Hall")}});
    // Carl Ann is in no group. He counts among the three contacts of the account and has to vanish
    // as soon as Friends is chosen.
    addContact(
        {{ContactField::FirstName, QStringLiteral("Carl")}, {ContactField::LastName, QStringLiteral("Ann")}});
    const qint64 friends =
        addGroup(QStringLiteral("Friends"), 1, 0, {QString::number(anna), QString::number(andy)});
    Settings::Statusbar.ItemsInViewShow = true;
    QStringList statuses;
    ContactsServices().SetStatusPanelText = [&](int Panel, const QString &Text) {
        EXPECT_EQ(Panel, contactsStatusItemsPanel);
        statuses << Text;
    };
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(form->ContactCount(), 3);
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(friends)));
    // Andy Hall comes before Anna Berg, so the last name does not decide the order here; by last
    // name Berg would come first.
    EXPECT_EQ(shownNames(), (QStringList{"Andy Hall", "Anna Berg"}));
    EXPECT_EQ(form->StatusText(), QStringLiteral("2 items"));
    QTest::keyClicks(form->FindCB, QStringLiteral("be"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Anna Berg")}) << "only Berg holds \"be\"";
    EXPECT_TRUE(form->FindLbl->isVisible());
    EXPECT_EQ(form->FindLbl->text(), QStringLiteral("1 found"));
    EXPECT_EQ(statuses.last(), QStringLiteral("1 items"));
    // The keys are added to what the box already holds, so the search is now for "bezz" and not
    // for "zz".
    QTest::keyClicks(form->FindCB, QStringLiteral("zz"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
    EXPECT_EQ(form->ContactCount(), 0);
    EXPECT_EQ(form->FindLbl->text(), QStringLiteral("Not found"));
    // The preview follows the list with a delay, so it needs a wait of its own after the list has
    // finished loading.
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        return form->PreviewEmptyLbl->isVisible() && form->PreviewEmptyLbl->text().isEmpty();
    })) << "an empty search leaves a blank preview";
}

TEST_F(ContactsFormTest, ARefreshAskedDuringASlicedFillStartsItOverOnceWithTheLaterContacts)
{
    // 2500 contacts in one transaction; the clock makes every thousand contacts a slice of its own.
    {
        TContactList list(db.get(), false, false, false);
        for (int i = 0; i < 2500; ++i) {
            TContact *contact = list.AddNew();
            // The number is padded to four digits so that sorting by name equals the order of
            // creation: "Person 0010" is at index 10 and "Person 2400" at index 2400. Without the
            // padding "Person 10" would sort before "Person 2".
            contact->SetFieldByID(ContactField::FirstName,
                                  QStringLiteral("Person %1").arg(i, 4, 10, QLatin1Char('0')));
        }
        list.Store(false);
    }
    qint64 now = 0;
    // Each reading of this clock moves it on by 300, so the fill uses up its time after a few
    // readings however fast the machine is. That makes the yield after the first thousand certain,
    // and with it the Loading() assertion below.
    TContactsForm::FillClock = [&] { return now += 300; };
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(form->ContactCount(), 2500);
    const TContact *first = form->ShownContacts()[10];
    const TContact *later = form->ShownContacts()[2400];
    const int passes = form->FillPasses();
    const int before = refreshes;
    form->RefreshContacts(QString::number(first->idItem()));
    ASSERT_TRUE(form->Loading()) << "the fill yields after its first thousand";
    // The second request comes while the first fill has yielded. It names another contact, so the
    // focus at the end shows which of the two requests won.
    form->RefreshContacts(QString::number(later->idItem()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }));
    EXPECT_EQ(refreshes, before + 1) << "one refresh ended, the earlier pass was given up";
    // A pass is counted when it starts, a refresh when it ends. If two passes had run before, the
    // count is now four: the one given up and the one that replaced it. The refresh count rises by
    // one because the abandoned pass reports no end.
    EXPECT_EQ(form->FillPasses(), passes + 2) << "it started over once";
    ASSERT_NE(form->FocusedContact(), nullptr);
    EXPECT_EQ(form->FocusedContact()->idItem(), later->idItem()) << "the later request's contact is chosen";
    EXPECT_EQ(form->ContactCount(), 2500);
}

TEST_F(ContactsFormTest, AReloadThatComesDuringASlicedFillIsMergedAtItsEnd)
{
    {
        TContactList list(db.get(), false, false, false);
        // At a thousand contacts a slice, 2200 of them take three slices, so the fill cannot end
        // before it has yielded.
        for (int i = 0; i < 2200; ++i)
            list.AddNew()->SetFieldByID(ContactField::FirstName, QStringLiteral("Person %1").arg(i));
        list.Store(false);
    }
    qint64 now = 0;
    TContactsForm::FillClock = [&] { return now += 300; };
    ASSERT_NO_FATAL_FAILURE(open());
    // Another user adds a contact; its reload has its result ready before the fill starts, so the
    // window hears of it while the list is being filled.
    std::unique_ptr<TDB> other = CloneDBConnection(*db);
    // The contact is written through a second connection, as another user's program would do it,
    // and not through the window's own.
    addContact({{ContactField::FirstName, QStringLiteral("Zelda")}}, 1, false, other.get());
    StartViewLoadThread(&form->ContactList(), form.get());
    // This waits for the loading threads and not for the merge. That the result is still pending
    // afterwards shows the merge to be a separate step, taken by the window.
    ASSERT_TRUE(WaitViewLoadThreadsIdle(20000));
    ASSERT_TRUE(ViewLoadPending(&form->ContactList())) << "the result waits for the window";
    // The refresh is called directly after the assertion, with no event loop in between, so the
    // fill begins before the window can take up the pending result.
    form->RefreshContacts(QString());
    ASSERT_TRUE(form->Loading());
    // The rows of the fill stay valid while it runs: the merge waits for its end.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactCount() == 2201 && !form->Loading(); }))
        << form->ContactCount();
    EXPECT_TRUE(shownNames().contains(QStringLiteral("Zelda")));
}

TEST_F(ContactsFormTest, ShowSelectedKeepsAskedContactsThatFailTheSearch)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 bert = addContact({{ContactField::FirstName, QStringLiteral("Bert")}});
    ASSERT_NO_FATAL_FAILURE(open());
    form->FindCB->setText(QStringLiteral("anna"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
    ASSERT_EQ(shownNames(), QStringList{QStringLiteral("Anna")});
    // With true as the second argument the contacts named are kept even if the search would drop
    // them: "Bert" does not contain "anna". The names are read without a wait because a list this
    // short is filled before the call returns.
    form->RefreshContacts(QString::number(bert), true);
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Bert"}));
    ASSERT_NE(form->FocusedContact(), nullptr);
    EXPECT_EQ(form->FocusedContact()->idItem(), bert);
}

TEST_F(ContactsFormTest, ColumnValuesEnterTheFilterAsTheListShowsThem)
{
    // The line break in the notes is two characters, and the text offered to the filter has one
    // space in their place: "one\r\ntwo" reads "one two".
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactNotesFieldID, QStringLiteral("one\r\ntwo")}});
    ASSERT_NO_FATAL_FAILURE(open());
    TContact *contact = form->ContactList().FindItem(anna)
                            ? static_cast<TContact *>(form->ContactList().FindItem(anna))
                            : nullptr;
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(form->GetContactFieldText(*contact, 91), QStringLiteral("Public"));
    EXPECT_EQ(form->GetContactFieldText(*contact, 92), QString()) << "no attachments";
    EXPECT_EQ(form->GetContactFieldText(*contact, 99), QStringLiteral("one two"));
}

TEST_F(ContactsFormTest, TheNewStyleCardListHasNoHeaderAndTheSortButtonNamesTheOrder)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                {ContactField::LastName, QStringLiteral("Berg")}});
    ASSERT_NO_FATAL_FAILURE(open(3));
    EXPECT_TRUE(form->ContactsVT->isHeaderHidden());
    EXPECT_EQ(form->ContactsModel->columnCount(), 1);
    EXPECT_FALSE(form->ContactsVT->isEditableTree()) << "no cell is edited in place";
    // A negative sort field means descending order: -2 is field 2, the last name, with the arrow
    // pointing down. Field 93 gets words of its own below, where -93 reads "Newest first" with no
    // arrow.
    form->ContactView().SetSortField(-2);
    form->UpdateSortCaption();
    EXPECT_EQ(form->QSortBtn->text(), QStringLiteral("Last name \u2193"));
    form->ContactView().SetSortField(-93);
    form->UpdateSortCaption();
    EXPECT_EQ(form->QSortBtn->text(), QStringLiteral("Newest first"));
    EXPECT_TRUE(form->QuickFilterPan->isVisible()) << "the quick filters show with the new-style card";
}

TEST_F(ContactsFormTest, ASearchedFieldThatIsGoneSearchesAllFieldsAgain)
{
    // The number belongs to no field, so opening the window sets the stored choice back to 0,
    // which stands for all fields. The grey text in the box has to name what is really searched.
    Settings::Contacts.FindField = 987654;
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(Settings::Contacts.FindField, 0);
    EXPECT_TRUE(form->FindCB->GrayText().startsWith(QStringLiteral("Search All fields")))
        << form->FindCB->GrayText().toStdString();
    Settings::Contacts.FindField = 5;
    // The setting is changed behind the window's back; LanguageChanged makes it build its captions
    // again, the grey text included.
    form->LanguageChanged();
    EXPECT_TRUE(form->FindCB->GrayText().startsWith(QStringLiteral("Search E-mail")))
        << form->FindCB->GrayText().toStdString();
}

TEST_F(ContactsFormTest, EachSplitModeKeepsItsOwnPaneSize)
{
    struct Case
    {
        int mode;
        bool keepsWidth;
    };
    for (const Case &c : {Case{2, false}, Case{3, true}, Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.mode);
        // Both sizes are set anew for each mode because SaveData below changes one of them: mode 2
        // would otherwise hand a height of 250 on to mode 3.
        Settings::MainForm.ContListWidth = 500;
        Settings::MainForm.ContactsHeight = 300;
        ASSERT_NO_FATAL_FAILURE(open(c.mode));
        QSplitter *split = form->Splitter1;
        EXPECT_EQ(split->orientation(), c.keepsWidth ? Qt::Horizontal : Qt::Vertical);
        // Side by side, the stored number is the width of the first pane; one above the other, it
        // is the height of the second. That is why the index changes along with the expected size.
        EXPECT_EQ(split->sizes().value(c.keepsWidth ? 0 : 1), c.keepsWidth ? 500 : 300)
            << "the stored size is applied";
        // The user drags the splitter.
        const int total = split->sizes().value(0) + split->sizes().value(1);
        // The two sizes add up to the space there is, so the splitter has nothing to share out and
        // takes them as given.
        split->setSizes(c.keepsWidth ? QList<int>{420, total - 420} : QList<int>{total - 250, 250});
        form->SaveData();
        // The size of the other direction must stay untouched. Mode 3 stores a width of 420 and
        // leaves the height at 300; mode 2 stores a height of 250 and leaves the width at 500.
        EXPECT_EQ(Settings::MainForm.ContListWidth, c.keepsWidth ? 420 : 500);
        EXPECT_EQ(Settings::MainForm.ContactsHeight, c.keepsWidth ? 300 : 250);
        // The window is destroyed here because open() builds the new one before the assignment
        // would drop the old one.
        form.reset();
    }
}

TEST_F(ContactsFormTest, TheCustomizedBarNamesTheColumnFilterAndHiddenPrivateContacts)
{
    addContact(
        {{ContactField::FirstName, QStringLiteral("Anna")}, {ContactField::Company, QStringLiteral("ACME")}});
    {
        TTemplateList templates(db.get());
        TTemplate *filter = templates.FindTemplate(QStringLiteral("0"), true);
        filter->SetTemplateType(ttContactsFilter);
        // The line names a column and a value to hide in it: 21 is the company, so contacts of
        // ACME disappear. It is stored before open() so that the first fill already applies it.
        filter->SetText({QStringLiteral("21=ACME")});
        filter->Store(false);
    }
    PrivateHiddenInModule[ContactsModule] = true;
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(form->ContactCount(), 0) << "the stored filter hides ACME";
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    // No contact here is private. The bar names the hiding because the switch is on, not because
    // something was hidden by it, and each reason is a link with a target of its own.
    EXPECT_EQ(form->CustomizedLbl->text(),
              QStringLiteral("Customized view: <a href=\"filtered\">filtered</a>, "
                             "<a href=\"private\">private hidden</a>"));
    EXPECT_TRUE(form->ViewIsCustomized());
    form->CustomizedClearFilterMI->trigger();
    EXPECT_EQ(form->ContactCount(), 1) << "the filter's lines went";
    // Clearing removes the filter's lines and keeps the filter itself, so the optional still holds
    // a value.
    ASSERT_TRUE(form->Filter().has_value()) << "filtering stays on";
}

TEST_F(ContactsFormTest, AColumnsFilterOffersTheValuesEveryOtherFilterLetsThrough)
{
    addContact(
        {{ContactField::FirstName, QStringLiteral("Anna")}, {ContactField::Company, QStringLiteral("ACME")}});
    addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                {ContactField::Company, QStringLiteral("Other")}});
    // Dora has no company; she is the source of the "(Empty)" entry among the companies.
    addContact({{ContactField::FirstName, QStringLiteral("Dora")}});
    {
        TTemplateList templates(db.get());
        TTemplate *filter = templates.FindTemplate(QStringLiteral("0"), true);
        filter->SetTemplateType(ttContactsFilter);
        filter->SetText({QStringLiteral("21=Other")});
        filter->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(shownNames(), (QStringList{"Anna", "Dora"}));
    // Opens the popup for a column and returns it still open, with its texts sorted for
    // comparison. The caller has to close it and wait until it is gone, or the next findChild
    // could return the old popup.
    auto offered = [&](qint32 Field) {
        form->ShowColumnFilter(Field);
        TFilterForm *popup = form->findChild<TFilterForm *>();
        EXPECT_NE(popup, nullptr);
        QStringList texts;
        if (popup)
            for (const TFilterValue &value : popup->Variants.Values())
                texts << value.Text;
        texts.sort();
        return std::pair{popup, texts};
    };
    auto [companies, companyTexts] = offered(21);
    // Carl is hidden by this column's own line "21=Other", yet his company is offered, so the
    // value can be switched on again. In the column of first names the same line does apply, and
    // Carl is missing there.
    EXPECT_EQ(companyTexts, (QStringList{"(Empty)", "ACME", "Other"}))
        << "the column's own lines are left out";
    ASSERT_NE(companies, nullptr);
    companies->CancelBtnClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->findChild<TFilterForm *>() == nullptr; }));
    auto [names, nameTexts] = offered(1);
    EXPECT_EQ(nameTexts, (QStringList{"Anna", "Dora"})) << "the company's filter narrows the names offered";
    ASSERT_NE(names, nullptr);
    names->OKBtnClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->findChild<TFilterForm *>() == nullptr; }));
    TTemplateList stored(db.get());
    stored.Load(ttContactsFilter);
    // Pressing OK with nothing changed must leave one stored filter, its company line intact.
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_TRUE(stored.Get(0)->Text().contains(QStringLiteral("21=Other"))) << "the group's filter is stored";
}

TEST_F(ContactsFormTest, UndoOfAContactEditWritesTheOldValuesBack)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::EMail, QStringLiteral("anna@example.com")}});
    ASSERT_NO_FATAL_FAILURE(open());
    auto *contact = static_cast<TContact *>(form->ContactList().FindItem(anna));
    ASSERT_NE(contact, nullptr);
    // The edit is made on the contact held by the window's own list, and its store is what puts an
    // entry on the window's undo stack.
    contact->SetFieldByID(ContactField::EMail, QStringLiteral("new@example.com"));
    contact->Store(false);
    ASSERT_NE(form->UndoStack(), nullptr);
    ASSERT_TRUE(form->UndoStack()->CanUndo());
    form->UndoStack()->Undo();
    // A newly loaded list shows that the undo reached the database and did not just change the
    // object in memory.
    TContactList fresh(db.get(), false, false, false);
    fresh.Load(QString::number(anna));
    ASSERT_EQ(fresh.Count(), 1);
    EXPECT_EQ(fresh.Get(0)->GetFieldByID(ContactField::EMail), QStringLiteral("anna@example.com"));
}

TEST_F(ContactsFormTest, ChoosingAGroupAndStoringTheViewSurviveANewWindow)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 friends = addGroup(QStringLiteral("Friends"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(friends)));
    // SaveData writes the view, focused group included, before the window goes. The second window
    // is given no row to choose, so the group it focuses can only come from what was stored.
    form->SaveData();
    form.reset();
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(form->FocusedGroupID(), friends) << "the group view remembers the chosen group";
}

} // namespace
