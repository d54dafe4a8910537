// Password entries and groups merged between two real files.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_passwords.h"

#include "items/core/item_types.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

namespace {

class MergePasswords : public MergeTest
{
protected:
    qint64 addEntry(TDB &DB, const QString &Title, const QString &User, const QString &Password,
                    qint32 Icon = -1)
    {
        TPassEntryList list(&DB, false);
        TPassEntry *entry = list.AddNew();
        entry->SetFieldByID(801, Title);
        entry->SetFieldByID(802, User);
        entry->SetFieldByID(803, Password);
        entry->SetIconIndex(Icon);
        list.Store(false);
        return entry->idItem();
    }

    qint64 addGroup(TDB &DB, const QString &Title, const QStringList &Members, qint64 Parent = 0, qint32 Icon = -1)
    {
        TPassGroupList list(&DB, false);
        TPassGroup *group = list.AddNew();
        group->SetTitle(Title);
        group->SetIconIndex(Icon);
        if (Parent)
            group->SetidParent(Parent);
        for (const QString &id : Members)
            group->AddPassEntry(id);
        list.Store(false);
        return group->idItem();
    }

    std::unique_ptr<TPassEntryList> entries(TDB &DB)
    {
        auto list = std::make_unique<TPassEntryList>(&DB, false);
        list->LoadAll();
        return list;
    }

    TPassEntry *entryTitled(TPassEntryList &List, const QString &Title)
    {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Get(i)->GetFieldByID(801) == Title)
                return List.Get(i);
        return nullptr;
    }

    // "title:user:password:icon" of every entry, sorted.
    QStringList entryTexts(TDB &DB)
    {
        auto list = entries(DB);
        QStringList out;
        for (int i = 0; i < list->Count(); ++i)
            out.append(list->Get(i)->GetFieldByID(801) + u':' + list->Get(i)->GetFieldByID(802) + u':' +
                       list->Get(i)->GetFieldByID(803) + u':' + QString::number(list->Get(i)->IconIndex()));
        out.sort();
        return out;
    }

    // "parent title/title:icon=member titles" of every group, sorted.
    QStringList groupTexts(TDB &DB)
    {
        auto all = entries(DB);
        QHash<QString, QString> titles;
        for (int i = 0; i < all->Count(); ++i)
            titles.insert(QString::number(all->Get(i)->idItem()), all->Get(i)->GetFieldByID(801));
        TPassGroupList groups(&DB, false);
        groups.LoadAll();
        QHash<qint64, QString> names;
        for (int i = 0; i < groups.Count(); ++i)
            names.insert(groups.Get(i)->idItem(), groups.Get(i)->Subject());
        QStringList out;
        for (int i = 0; i < groups.Count(); ++i) {
            TPassGroup *g = groups.Get(i);
            QStringList members;
            for (const QString &id : g->PassEntries())
                members.append(titles.value(id, QStringLiteral("?")));
            members.sort();
            out.append(names.value(g->idParent()) + u'/' + g->Subject() + u':' + QString::number(g->IconIndex()) +
                       u'=' + members.join(u','));
        }
        out.sort();
        return out;
    }

    QStringList stamps(TDB &DB)
    {
        QStringList out;
        auto all = entries(DB);
        TPassGroupList groups(&DB, false);
        groups.LoadAll();
        for (TQRVLItemList *list : std::initializer_list<TQRVLItemList *>{all.get(), &groups})
            for (int i = 0; i < list->Count(); ++i)
                out.append(QString::number(list->Get(i)->idItem()) + u'@' +
                           QString::number(list->Get(i)->LastChanged(), 'f', 8));
        out.sort();
        return out;
    }

    bool mergePasswords(quint8 Mode, const QString &Filter = {})
    {
        args.Mode = Mode;
        args.Filter = Filter;
        std::unique_ptr<TMergeRecords> entryRecords = LoadMergeRecords(mkPassEntries, *first, *second, stQRVLSync);
        std::unique_ptr<TMergeRecords> groupRecords = LoadMergeRecords(mkPassGroups, *first, *second, stQRVLSync);
        return DbMergePassEntries(args, *entryRecords, *groupRecords, nullptr);
    }
};

TEST_F(MergePasswords, EntriesAndGroupsTravelByModeAndARepeatWritesNothing)
{
    struct Case
    {
        quint8 mode;
        QStringList firstEntries, secondEntries;
        int copied;
    } cases[] = {
        {1, {"Bank:zoe:s3cr€t:-1", "Mail:me:pw:9"}, {"Bank:zoe:s3cr€t:-1", "Mail:me:pw:0", "Shop:you:x:-1"}, 2},
        {2, {"Bank:zoe:s3cr€t:-1", "Mail:me:pw:9", "Shop:you:x:-1"}, {"Shop:you:x:-1"}, 1},
        {3,
         {"Bank:zoe:s3cr€t:-1", "Mail:me:pw:9", "Shop:you:x:-1"},
         {"Bank:zoe:s3cr€t:-1", "Mail:me:pw:0", "Shop:you:x:-1"},
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        SetUp();
        copiedFromFirst.clear();
        const qint64 bank = addEntry(*first, QStringLiteral("Bank"), QStringLiteral("zoe"), QStringLiteral("s3cr€t"));
        // An icon without a partner in the icon records becomes the first built-in icon.
        const qint64 mail = addEntry(*first, QStringLiteral("Mail"), QStringLiteral("me"), QStringLiteral("pw"), 9);
        const qint64 money = addGroup(*first, QStringLiteral("Money"), {QString::number(bank)});
        addGroup(*first, QStringLiteral("Online"), {QString::number(bank), QString::number(mail)}, money);
        addEntry(*second, QStringLiteral("Shop"), QStringLiteral("you"), QStringLiteral("x"));
        ASSERT_TRUE(mergePasswords(c.mode));
        EXPECT_EQ(entryTexts(*first), c.firstEntries);
        EXPECT_EQ(entryTexts(*second), c.secondEntries);
        EXPECT_EQ(MergedItemCounts[itPassEntry], c.copied);
        EXPECT_EQ(recordCount(*second, mkPassEntries), c.copied);
        if (ModeToSecond(c.mode)) {
            // A group without an icon arrives with the first built-in one; members are the partners.
            EXPECT_EQ(groupTexts(*second), (QStringList{"/Money:0=Bank", "Money/Online:0=Bank,Mail"}));
            EXPECT_EQ(recordCount(*second, mkPassGroups), 2);
        } else {
            EXPECT_EQ(groupTexts(*second), QStringList());
        }
        EXPECT_EQ(copiedFromFirst.size(), ModeToSecond(c.mode) ? 4 : 0);

        // Group members are part of what must not move.
        expectRepeatWritesNothing([&] { return mergePasswords(c.mode); },
                                  [this](TDB &DB) { return stamps(DB) + groupTexts(DB); }, itPassEntry, c.copied);
        TearDown();
    }
}

TEST_F(MergePasswords, EntriesPairByTitleAndUserNameAndTheMasterWins)
{
    addEntry(*first, QStringLiteral("Bank"), QStringLiteral("zoe"), QStringLiteral("old"));
    addEntry(*second, QStringLiteral("Bank"), QStringLiteral("zoe"), QStringLiteral("new"));
    // Same title, another user name: another entry.
    addEntry(*second, QStringLiteral("Bank"), QStringLiteral("max"), QStringLiteral("other"));
    ASSERT_TRUE(mergePasswords(MergeFirstToSecond));
    EXPECT_EQ(entryTexts(*second),
              (QStringList{"Bank:max:other:-1", "Bank:zoe:old:-1"}));
    EXPECT_EQ(entryTexts(*first), QStringList{"Bank:zoe:old:-1"});
    EXPECT_EQ(MergedItemCounts[itPassEntry], 1);
    EXPECT_EQ(recordCount(*second, mkPassEntries), 1);
}

TEST_F(MergePasswords, AReadOnlyTargetEntryIsSkippedAndAReadOnlyGroupLeftAlone)
{
    const qint64 bank = addEntry(*first, QStringLiteral("Bank"), QStringLiteral("zoe"), QStringLiteral("one"));
    addGroup(*first, QStringLiteral("Money"), {QString::number(bank)});
    ASSERT_TRUE(mergePasswords(MergeFirstToSecond));
    {
        auto copies = entries(*second);
        ASSERT_EQ(copies->Count(), 1);
        copies->Get(0)->SetStatusReadOnly(true);
        copies->Store(false);
        TPassGroupList groups(second.get(), false);
        groups.LoadAll();
        ASSERT_EQ(groups.Count(), 1);
        groups.Get(0)->SetStatusReadOnly(true);
        groups.Store(false);
    }
    {
        auto originals = entries(*first);
        originals->Get(0)->SetFieldByID(803, QStringLiteral("two"));
        originals->Get(0)->SetLastChanged(originals->Get(0)->LastChanged() + 1);
        originals->Store(false);
        TPassGroupList groups(first.get(), false);
        groups.LoadAll();
        groups.Get(0)->SetTitle(QStringLiteral("Cash"));
        groups.Get(0)->SetLastChanged(groups.Get(0)->LastChanged() + 1);
        groups.Store(false);
    }
    ClearMergeCounts();
    ASSERT_TRUE(mergePasswords(MergeFirstToSecond));
    EXPECT_EQ(entryTexts(*second), QStringList{"Bank:zoe:one:-1"});
    EXPECT_EQ(SkippedItemCounts[itPassEntry], 1);
    EXPECT_EQ(MergedItemCounts[itPassEntry], 0);
    EXPECT_EQ(groupTexts(*second), QStringList{"/Money:0=Bank"});
}

TEST_F(MergePasswords, SelectedEntriesAndAGroupBringOnlyTheMembersWithPartners)
{
    const qint64 bank = addEntry(*first, QStringLiteral("Bank"), QStringLiteral("zoe"), QStringLiteral("1"));
    const qint64 mail = addEntry(*first, QStringLiteral("Mail"), QStringLiteral("me"), QStringLiteral("2"));
    const qint64 group = addGroup(*first, QStringLiteral("All"), {QString::number(bank), QString::number(mail)});
    ASSERT_TRUE(mergePasswords(MergeFirstToSecond, QString::number(bank) + u',' + QString::number(group)));
    EXPECT_EQ(entryTexts(*second), QStringList{"Bank:zoe:1:-1"});
    EXPECT_EQ(groupTexts(*second), QStringList{"/All:0=Bank"});
}

TEST_F(MergePasswords, AMemberRemovedInTheMasterLeavesThePartnerGroup)
{
    const qint64 bank = addEntry(*first, QStringLiteral("Bank"), QStringLiteral("zoe"), QStringLiteral("1"));
    const qint64 mail = addEntry(*first, QStringLiteral("Mail"), QStringLiteral("me"), QStringLiteral("2"));
    addGroup(*first, QStringLiteral("All"), {QString::number(bank), QString::number(mail)});
    ASSERT_TRUE(mergePasswords(MergeFirstToSecond));
    ASSERT_EQ(groupTexts(*second), QStringList{"/All:0=Bank,Mail"});
    {
        TPassGroupList groups(first.get(), false);
        groups.LoadAll();
        groups.Get(0)->SetPassEntries({QString::number(mail)});
    }
    ASSERT_TRUE(mergePasswords(MergeFirstToSecond));
    EXPECT_EQ(groupTexts(*second), QStringList{"/All:0=Mail"});
}

} // namespace
