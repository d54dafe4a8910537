/*
 * Checks how a store's folder tree is flattened into a list and how the items of one folder are
 * picked by kind. SampleStore builds a small tree in memory; TFolderList walks it parents first,
 * and TOutlItemInfoList then reads the folder object that a list entry hands out. The store is
 * kept in a local variable for the whole of each test.
 */
#include "exchange/importexport/outlook/outlook_folders.h"

#include "tests/exchange/importexport/outlook/memory_store.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<MemoryMessage> Message(const char *Class, bool Private = false)
{
    auto M = std::make_shared<MemoryMessage>();
    M->Set(PR_MESSAGE_CLASS_W, TOutlookValue::Text(QLatin1String(Class)))
        .Set(PR_LAST_MODIFICATION_TIME,
             TOutlookValue::Time(QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC)))
        .Set(npPrivate, TOutlookValue::Flag(Private));
    return M;
}

// Top: Deleted Items (first, with a sub-folder), Inbox with "Say "hi"", a hidden folder, Contacts.
MemoryStore SampleStore()
{
    auto Top = std::make_shared<MemoryFolder>("Top");
    auto Deleted = std::make_shared<MemoryFolder>("Deleted Items");
    Deleted->AddFolder(std::make_shared<MemoryFolder>("Old"));
    auto Inbox = std::make_shared<MemoryFolder>("Inbox");
    Inbox->Set(PR_CONTAINER_CLASS_W, TOutlookValue::Text("IPF.Note"));
    auto Quoted = std::make_shared<MemoryFolder>("Say \"hi\"");
    Inbox->AddFolder(Quoted);
    auto Hidden = std::make_shared<MemoryFolder>("Hidden");
    // Absent from both loads below, whatever the flag for deleted items says.
    Hidden->Set(PR_ATTR_HIDDEN, TOutlookValue::Flag(true));
    auto Contacts = std::make_shared<MemoryFolder>("Contacts");
    Contacts->Set(PR_CONTAINER_CLASS_W, TOutlookValue::Text("IPF.Contact"))
        .Add(Message("IPM.Contact"))
        .Add(Message("IPM.Note"))
        .Add(Message("IPM.Contact", true));
    Top->AddFolder(Deleted).AddFolder(Inbox).AddFolder(Hidden).AddFolder(Contacts);
    return MemoryStore(Top);
}

TEST(OutlookFolders, LoadOrderPathsNamesAndTheDeletedItemsRule)
{
    const MemoryStore Store = SampleStore();
    TFolderList Folders;
    Folders.Load(Store, false);
    QStringList Paths, FullNames;
    for (int i = 0; i < Folders.Count(); ++i) {
        Paths << Folders.Get(i).Path();
        FullNames << Folders.Get(i).FullName();
    }
    // A path leaves out the root's name and keeps quotes as they are. With the flag false, Deleted
    // Items is skipped together with its sub-folder Old.
    EXPECT_EQ(Paths, QStringList({"\\", "\\Inbox\\", "\\Inbox\\Say \"hi\"\\", "\\Contacts\\"}));
    // A full name does include the root, wraps each level in quotes and doubles the quotes inside
    // a name: Say "hi" becomes "Say ""hi""".
    EXPECT_EQ(FullNames,
              QStringList({"\\\"Top\"", "\\\"Top\"\\\"Inbox\"", "\\\"Top\"\\\"Inbox\"\\\"Say \"\"hi\"\"\"",
                           "\\\"Top\"\\\"Contacts\""}));
    EXPECT_EQ(Folders.Get(1).DefaultItemType(), TOutlookItemType::itMail);
    EXPECT_EQ(Folders.Get(3).DefaultItemType(), TOutlookItemType::itContact);
    // All three messages count here, the mail among the contacts too.
    EXPECT_EQ(Folders.Get(3).ItemCount(), 3);

    Folders.Load(Store, true);
    // Loading again replaces the list: six folders, not 4 + 6. They are Top, Deleted Items, Old,
    // Inbox, Say "hi" and Contacts.
    ASSERT_EQ(Folders.Count(), 6);
    EXPECT_EQ(Folders.Get(1).Name(), QStringLiteral("Deleted Items"));
    EXPECT_EQ(Folders.Get(2).Path(), QStringLiteral("\\Deleted Items\\Old\\"));
}

TEST(OutlookFolders, ItemsOfTheAskedKindsInFolderOrder)
{
    const MemoryStore Store = SampleStore();
    TFolderList Folders;
    Folders.Load(Store, false);
    TOutlItemInfoList Items;
    Items.LoadFolder(Folders.Get(3).Folder(), {TOutlookItemType::itContact});
    ASSERT_EQ(Items.Count(), 2);
    EXPECT_EQ(Items.Get(0).Index, 0);
    // Index is the position in the folder, not in the list: the mail at 1 was passed over, so the
    // second contact keeps 2.
    EXPECT_EQ(Items.Get(1).Index, 2);
    EXPECT_FALSE(Items.Get(0).Private);
    EXPECT_TRUE(Items.Get(1).Private);
    EXPECT_EQ(Items.Get(0).LastModified,
              qrvl::QDateTimeToDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC).toLocalTime()));
    // This load also starts afresh, giving 3 entries and not 2 + 3.
    Items.LoadFolder(Folders.Get(3).Folder(), {TOutlookItemType::itContact, TOutlookItemType::itMail});
    EXPECT_EQ(Items.Count(), 3);
}

} // namespace
