// The contact export's choice on a real database: each option shows what it would export, options
// with nothing are not offered, and the flags follow what the user ticked; with its screenshot.

#include "exchange/importexport/dialogs/contact_select_dialog.h"

#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/ui/common/modal_helper.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_types.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using qrvltest::onNextModal;

// A click on the box or circle itself: a button stretched wider than its text takes no click
// beyond the text.
void tick(QAbstractButton *Button)
{
    // Eight pixels from the left edge at half height lies on the box or circle. A real click,
    // unlike setChecked(), has no effect on a disabled button, so the tests cannot reach a state
    // closed to the user.
    QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(8, Button->height() / 2));
}

// Three contacts and two groups, with Ann and Bob in Club and Cid in Team. No contact is in both
// groups, so the contacts of both groups together are 2 + 1 = 3.
class ContactSelect : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        for (const char *name : {"Ann", "Bob", "Cid"})
            contacts << add(itContact, name);
        for (const char *name : {"Club", "Team"})
            groups << add(itContGroup, name);
        member(groups[0], contacts[0]);
        member(groups[0], contacts[1]);
        member(groups[1], contacts[2]);
    }
    qint64 add(TItemType Kind, const char *Name)
    {
        const qint64 id = NewItemID(Kind);
        fresh->StartTransaction(1);
        // Groups and contacts go through different views but share the column names, so a group's
        // id is written to idContact too.
        TSQL *sql = fresh->PrepareWriteSQL(
            1, QStringLiteral("insert into %1 (idContact,Subject,ReadAccess,WriteAccess,idAccount) "
                              "values(:P0,:P1,-1,-1,1)")
                   .arg(Kind == itContGroup ? QStringLiteral("GroupEditView") : QStringLiteral("ContactEditView")));
        sql->Params()[0].SetAsInt64(id);
        sql->Params()[1].SetAsUTF8String(QString::fromLatin1(Name));
        sql->ExecQuery();
        // Committed at once, so that the rows are there for the dialog's own reading of the
        // database.
        fresh->CommitTransaction(1);
        return id;
    }
    void member(qint64 Group, qint64 Contact)
    {
        fresh->StartTransaction(1);
        // The group takes the idTask column here and its member the idContact column, so the order
        // of the two parameters matters.
        TSQL *sql = fresh->PrepareWriteSQL(1, QStringLiteral("insert into Assignees (idTask,idContact) values(:P0,:P1)"));
        sql->Params()[0].SetAsInt64(Group);
        sql->Params()[1].SetAsInt64(Contact);
        sql->ExecQuery();
        fresh->CommitTransaction(1);
    }
    // Builds the selection text the dialog receives, ids with commas between them: 4 and 7 become
    // "4,7".
    QString ids(std::initializer_list<qint64> List)
    {
        QStringList out;
        for (qint64 id : List)
            out << QString::number(id);
        return out.join(u',');
    }

    EnglishTexts english;
    QList<qint64> contacts, groups;
};

TEST_F(ContactSelect, EachOptionShowsItsCount)
{
    struct TCase
    {
        QString Selection;
        int All, OfGroups, Selected, GroupsAll, GroupsSelected;
    };
    // In the first row Ann and Club are selected: 3 contacts in all, 2 in Club, 1 selected
    // contact, 2 groups in all, 1 selected group. Ann is counted under both contact options, as
    // they are independent. The id 0 in the last row matches nothing, which leaves the totals
    // alone.
    const TCase cases[] = {
        {ids({contacts[0], groups[0]}), 3, 2, 1, 2, 1},
        {ids({groups[0], groups[1]}), 3, 3, 0, 2, 2},
        {ids({contacts[2]}), 3, 0, 1, 2, 0},
        {QStringLiteral("0"), 3, 0, 0, 2, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Selection.toStdString());
        TContSelectDialog d(*fresh, c.Selection, nullptr, nullptr, false);
        // Checks the ending alone, two blanks and the number in parentheses, so the wording of the
        // label does not matter.
        auto endsWith = [](QAbstractButton *b, int n) {
            return b->text().endsWith(QStringLiteral("  (%1)").arg(n));
        };
        EXPECT_TRUE(endsWith(d.ContAllRB, c.All)) << d.ContAllRB->text().toStdString();
        EXPECT_TRUE(endsWith(d.ContGroupRB, c.OfGroups)) << d.ContGroupRB->text().toStdString();
        EXPECT_TRUE(endsWith(d.ContSelRB, c.Selected)) << d.ContSelRB->text().toStdString();
        EXPECT_TRUE(endsWith(d.GroupAllRB, c.GroupsAll)) << d.GroupAllRB->text().toStdString();
        EXPECT_TRUE(endsWith(d.GroupSelRB, c.GroupsSelected)) << d.GroupSelRB->text().toStdString();
        EXPECT_EQ(d.ContGroupRB->isEnabled(), c.OfGroups > 0);
    }
}

TEST_F(ContactSelect, FlagsFollowWhatTheUserTicks)
{
    // Steps the user takes on the dialog before OK (or finding OK disabled and cancelling).
    struct TCase
    {
        const char *Name;
        bool OneKind;
        std::function<void(TContSelectDialog &)> Act;
        bool OKEnabled;
        // As the cases show, 1 is all contacts, 2 contacts of the selected groups, 4 selected
        // contacts, 8 all groups and 16 selected groups. At most one contact value and one group
        // value are added: 2 + 16 means the members of the selected groups plus those groups.
        int Flags;
    };
    // Bob and Team: both kinds have something selected, and Team has a member, so none of the
    // options the cases click is empty.
    const QString selection = ids({contacts[1], groups[1]});
    const TCase cases[] = {
        {"as shown", false, [](TContSelectDialog &) {}, true, 1 + 8},
        {"selected contacts, groups off", false,
         [](TContSelectDialog &d) {
             tick(d.ContSelRB);
             tick(d.GroupsCB);
         },
         true, 4},
        {"contacts of groups, selected groups", false,
         [](TContSelectDialog &d) {
             tick(d.ContGroupRB);
             tick(d.GroupSelRB);
         },
         true, 2 + 16},
        {"both kinds off", false,
         [](TContSelectDialog &d) {
             tick(d.ContactsCB);
             tick(d.GroupsCB);
         },
         false, 0},
        {"one kind: groups", true, [](TContSelectDialog &d) { tick(d.GroupsRB); },
         true, 8},
        {"one kind: back to contacts", true,
         [](TContSelectDialog &d) {
             tick(d.GroupsRB);
             tick(d.ContactsRB);
         },
         true, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        bool okEnabled = false;
        // Registered before the call below, which does not return until the dialog closes; the
        // clicks therefore run inside that call.
        onNextModal<TContSelectDialog>([&](TContSelectDialog *d) {
            c.Act(*d);
            okEnabled = d->OKBtn->isEnabled();
            // With OK disabled the dialog is left through Cancel, as a click on OK would do
            // nothing and the call would stay open.
            QTest::mouseClick(okEnabled ? d->OKBtn : d->CancelBtn, Qt::LeftButton);
        });
        // Starts at a value no case expects, so the 0 for both kinds off shows that the flags are
        // written even when the user cancels.
        int flags = -1;
        EXPECT_EQ(ChooseContactsForExport(*fresh, selection, flags, nullptr, nullptr, c.OneKind), c.OKEnabled);
        EXPECT_EQ(okEnabled, c.OKEnabled);
        EXPECT_EQ(flags, c.Flags);
    }
}

TEST_F(ContactSelect, AnEmptyOptionAloneLeavesOKDisabled)
{
    // Nothing selected: "the selected ones" has nothing, so only the group part can enable OK.
    TContSelectDialog d(*fresh, QString(), nullptr, nullptr, false);
    // Shown without a modal loop, so the test can click and check step by step. The isVisible()
    // checks need a window that is really shown.
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    qrvltest::saveScreenshot(&d, QStringLiteral("contact_select_dialog"));
    EXPECT_EQ(d.windowTitle(), LangText(1756));
    // OneKind is false here, so the two kinds are offered as check boxes that combine, not as
    // radio buttons that exclude each other.
    EXPECT_FALSE(d.ContactsRB->isVisible());
    EXPECT_TRUE(d.ContactsCB->isVisible());
    tick(d.ContSelRB);
    tick(d.GroupsCB);
    EXPECT_FALSE(d.GroupsPan->isEnabled());
    EXPECT_FALSE(d.OKBtn->isEnabled());
    tick(d.GroupsCB);
    EXPECT_TRUE(d.OKBtn->isEnabled()) << "all groups is usable";
    // Now both parts point at an empty selection, so OK goes off again although both kinds are
    // ticked.
    tick(d.GroupSelRB);
    EXPECT_FALSE(d.OKBtn->isEnabled());
}

} // namespace
