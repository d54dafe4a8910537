// RoboForm print-outs and KeePass exports into a real database.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "app/core/xml_document.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/contacts/password_import.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

namespace {

// Each test runs an importer on a file and then judges it by what the database holds. entries()
// and groups() build and load a new list on every call, so a call made after an import shows what
// was stored. byTitle() and group() then pick single items out of those lists.
class PasswordImport : public ContactsTest
{
protected:
    // What byTitle() finds comes out of this list, so a test keeps the list in a local for as long
    // as it uses the entry. Calling entries() inline is enough for a count alone.
    std::unique_ptr<TPassEntryList> entries()
    {
        auto list = std::make_unique<TPassEntryList>(fresh.get(), false);
        list->LoadAll();
        return list;
    }
    std::unique_ptr<TPassGroupList> groups()
    {
        auto list = std::make_unique<TPassGroupList>(fresh.get(), false);
        list->LoadAll();
        return list;
    }
    // Gives the first match in list order, or null when no title matches. After importing the same
    // file twice a title occurs twice, and this returns just one of the two.
    TPassEntry *byTitle(TPassEntryList &List, const QString &Title)
    {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Get(i)->GetFieldByID(PassTitleFieldID) == Title)
                return List.Get(i);
        return nullptr;
    }
    // The parent is part of the match because a title alone does not say where in the tree a group
    // sits. A path is walked from the top: look up "Internet" under 0, then "Mail" under the id of
    // the group just found.
    TPassGroup *group(TPassGroupList &List, const QString &Title, qint64 idParent)
    {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Get(i)->Subject() == Title && List.Get(i)->idParent() == idParent)
                return List.Get(i);
        return nullptr;
    }
};

// Both classifiers run on every caption, so a caption that started to count as both would fail.
// "PIN pwd" shows that a password word is found inside a longer caption, while "p" counts only on
// its own: "pp" is neither.
TEST_F(PasswordImport, CaptionsNameUserNamesAndPasswords)
{
    struct Case
    {
        const char *caption;
        bool user;
        bool password;
    } cases[] = {{"Login", true, false}, {"Email", true, false},    {"User ID", true, false},
                 {"u", true, false},     {"Password", false, true}, {"PIN pwd", false, true},
                 {"p", false, true},     {"Code", false, false},    {"pp", false, false}};
    for (const Case &k : cases) {
        EXPECT_EQ(CaptionMeansUserName(QString::fromLatin1(k.caption)), k.user) << k.caption;
        EXPECT_EQ(CaptionMeansPassword(QString::fromLatin1(k.caption)), k.password) << k.caption;
    }
    // Named, decimal and hexadecimal references are decoded: &#65; gives A and &#x42; gives B. An
    // unknown name and a reference to character zero stay in the text as written.
    EXPECT_EQ(DecodeCharacterReferences(QStringLiteral("a&amp;b&lt;&#65;&#x42;&bogus;&#0;")),
              u"a&b<AB&bogus;&#0;");
}

TEST_F(PasswordImport, RoboFormPrintOutFillsTitleUrlUserAndPassword)
{
    TPassGroupList target(fresh.get(), false);
    // The group is stored before the import, so the id passed on names a group that exists in the
    // database.
    target.AddNew()->SetTitle(QStringLiteral("Imported"));
    target.Store(false);
    const qint64 idGroup = target.Get(0)->idItem();
    // The print-out's grammar: a caption per login, its address, then caption/value field pairs.
    const QByteArray page =
        "<HTML><BODY><TABLE>"
        "<TR><TD class=field>Ignored before the first caption</TD><TD class=field>x</TD></TR>"
        "<TR><TD class=caption>Web&#64;Mail</TD></TR>"
        "<TR><TD class=subcaption>https://mail.exa<WBR>mple/login</TD></TR>"
        "<TR><TD class=field>Login</TD><TD class=wordbreakfield>ann&#64;mail.example</TD></TR>"
        "<TR><TD class=field>Email</TD><TD class=field>other@mail.example</TD></TR>"
        "<TR><TD class=field>Code</TD><TD class=field>9999</TD></TR>"
        "<TR><TD class=field>Password</TD><TD class=wordbreakfield>p&amp;ss&shy;word</TD></TR>"
        "<TR><TD class=caption>Bank</TD></TR>"
        "<TR><TD class=field>User name</TD><TD class=field>bob</TD></TR>"
        "</TABLE></BODY></HTML>";
    const QString file = writeFile(QStringLiteral("rf.html"), page);
    // Two captions make two entries. The field row ahead of the first caption belongs to no login
    // and must not produce a third.
    EXPECT_EQ(ImportRoboFormHTML(*fresh, file, idGroup), 2);
    auto list = entries();
    ASSERT_EQ(list->Count(), 2);
    TPassEntry *mail = byTitle(*list, QStringLiteral("Web@Mail"));
    ASSERT_NE(mail, nullptr);
    // The WBR tag splits the address in the page, and the two halves have to be joined without a
    // gap.
    EXPECT_EQ(mail->GetFieldByID(805), u"https://mail.example/login");
    EXPECT_EQ(mail->GetFieldByID(802), u"ann@mail.example") << "a later e-mail caption does not overwrite";
    // The value is p&amp;ss&shy;word in the page: the ampersand is decoded and the soft hyphen
    // dropped, since an invisible character left in a password would make it a different one.
    EXPECT_EQ(mail->GetFieldByID(803), u"p&ssword");
    TPassEntry *bank = byTitle(*list, QStringLiteral("Bank"));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->GetFieldByID(802), u"bob");
    auto all = groups();
    TPassGroup *imported = all->Get(all->IndexOfItem(idGroup));
    // Membership is kept on the group's side, as a list of entry ids, so this is what proves that
    // both entries were filed in the group passed in.
    EXPECT_EQ(imported->PassEntries().size(), 2);
}

TEST_F(PasswordImport, KeePass2ExportImportsWithGroupsAndAttachmentBytes)
{
    const QString file = qrvltest::fixturePath(QStringLiteral("keepass/keepass2.xml"));
    EXPECT_EQ(ImportKeePassXML(*fresh, file), 2) << "the recycle bin's entry stays out";
    auto list = entries();
    ASSERT_EQ(list->Count(), 2);
    TPassEntry *mail = byTitle(*list, QStringLiteral("Webmail"));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetFieldByID(802), u"ann@mail.example");
    EXPECT_EQ(mail->GetFieldByID(803), u"p&ss <word>");
    EXPECT_EQ(mail->GetFieldByID(805), u"https://mail.example");
    // Both lines arrive; how the item model gives back a stored multi-line value is its own.
    EXPECT_TRUE(mail->GetFieldByID(PassNotesFieldID).startsWith(u"line one"));
    EXPECT_TRUE(mail->GetFieldByID(PassNotesFieldID).contains(u"line two"));
    EXPECT_EQ(byTitle(*list, QStringLiteral("Deleted")), nullptr);
    // Attachments are not read from the entry itself: the list is tied to the entry's id and
    // filled by a separate load.
    TAttachmentList attachments(fresh.get(), mail->idItem());
    LoadAttachments(attachments, true);
    ASSERT_EQ(attachments.Count(), 1);
    EXPECT_EQ(attachments.Get(0)->FileName(), u"key.bin");
    // The length is given because the data contains a zero byte: 16 characters of text plus three
    // bytes make 19. Without it the expected value would end at the zero, after 16.
    EXPECT_EQ(attachments.Get(0)->Data(), QByteArray("attachment bytes\0\1\2", 19));

    auto all = groups();
    TPassGroup *passwords = group(*all, QStringLiteral("Passwords"), 0);
    EXPECT_EQ(passwords, nullptr) << "the root group makes no group of its own";
    // As the root group is left out, its children move up one level and are found under parent 0.
    TPassGroup *internet = group(*all, QStringLiteral("Internet"), 0);
    ASSERT_NE(internet, nullptr);
    TPassGroup *mailGroup = group(*all, QStringLiteral("Mail"), internet->idItem());
    ASSERT_NE(mailGroup, nullptr);
    // Entry ids are held as decimal text. Comparing the whole list also shows that the group holds
    // this entry and no other.
    EXPECT_EQ(mailGroup->PassEntries(), QStringList{QString::number(mail->idItem())});
    EXPECT_EQ(group(*all, QStringLiteral("Recycle Bin"), 0), nullptr);
}

// Imports the same entry twice with a different custom string name, first with adding fields
// allowed and then with it switched off. The entry arrives both times; only the first import adds
// a field.
TEST_F(PasswordImport, KeePass2CustomStringsBecomeFieldsForUsersAllowedToAddThem)
{
    const QByteArray xml = "<KeePassFile><Meta/><Root><Group><Name>Root</Name>"
                           "<Entry><String><Key>Title</Key><Value>Club</Value></String>"
                           "<String><Key>Account no</Key><Value>A-7</Value></String></Entry>"
                           "</Group></Root></KeePassFile>";
    const QString file = writeFile(QStringLiteral("custom.xml"), xml);
    EXPECT_EQ(ImportKeePassXML(*fresh, file), 1);
    auto list = entries();
    // The value is reached in two steps: the name gives an index into the field list, and the
    // field there gives the id to read from the entry. A negative index means that there is no
    // such field.
    const int at = list->Fields().IndexOfFieldByName(QStringLiteral("Account no"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(list->Get(0)->GetFieldByID(list->Fields().Get(at)->idField()), u"A-7");

    ContactFieldsReadOnly = true;
    // A name not used before is needed, as "Account no" already exists from the first import and
    // would be found whether or not this one added a field. The copy is there because replace()
    // changes the array it is called on.
    const QByteArray other = QByteArray(xml).replace("Account no", "Shoe size");
    EXPECT_EQ(ImportKeePassXML(*fresh, writeFile(QStringLiteral("c2.xml"), other)), 1);
    EXPECT_LT(entries()->Fields().IndexOfFieldByName(QStringLiteral("Shoe size")), 0);
    // Switched back for whatever runs next in the process. The checks since the switch are
    // EXPECTs, which carry on after a failure, so a failed one does not leave the flag set.
    ContactFieldsReadOnly = false;
}

// Entries and groups behave differently on a repeat: entries are added again, 3 + 3 = 6, while a
// group path that already exists is reused.
TEST_F(PasswordImport, KeePassXGroupPathsAreReusedOnASecondImport)
{
    const QString file = qrvltest::fixturePath(QStringLiteral("keepass/keepassx.xml"));
    EXPECT_EQ(ImportKeePassXML(*fresh, file), 3);
    EXPECT_EQ(ImportKeePassXML(*fresh, file), 3);
    auto list = entries();
    EXPECT_EQ(list->Count(), 6);
    auto all = groups();
    EXPECT_EQ(all->Count(), 4) << "Internet, Mail, Work and Bank, made once";
    TPassGroup *internet = group(*all, QStringLiteral("Internet"), 0);
    ASSERT_NE(internet, nullptr);
    TPassGroup *mail = group(*all, QStringLiteral("Mail"), internet->idItem());
    ASSERT_NE(mail, nullptr);
    TPassGroup *work = group(*all, QStringLiteral("Work"), mail->idItem());
    ASSERT_NE(work, nullptr);
    // One entry from each import, both filed in the same group.
    EXPECT_EQ(work->PassEntries().size(), 2);
    TPassEntry *office = byTitle(*list, QStringLiteral("Office mail"));
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->GetFieldByID(803), u"s3cr&t");
    EXPECT_TRUE(office->GetFieldByID(PassNotesFieldID).startsWith(u"first"));
    EXPECT_TRUE(office->GetFieldByID(PassNotesFieldID).endsWith(u"second"));
}

TEST_F(PasswordImport, OtherRootsImportNothingAndBrokenFilesStoreNothing)
{
    EXPECT_EQ(ImportKeePassXML(*fresh, writeFile(QStringLiteral("o.xml"), "<other><pwentry/></other>")), 0);
    // The entry is complete and only the closing pwlist tag is missing, so the count of 0 below
    // shows that entries read before the error are not kept.
    EXPECT_THROW(ImportKeePassXML(*fresh, writeFile(QStringLiteral("b.xml"),
                                                    "<pwlist><pwentry><title>T</title></pwentry>")),
                 EXMLException);
    EXPECT_EQ(entries()->Count(), 0);
    QFile big(tmp.filePath(QStringLiteral("big.xml")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit. resize() sets the length without the test having to build contents
    // of that size.
    ASSERT_TRUE(big.resize(MaxImportFileSize + 1));
    big.close();
    EXPECT_THROW(ImportKeePassXML(*fresh, big.fileName()), EImportFileTooLarge);
    EXPECT_THROW(ImportRoboFormHTML(*fresh, big.fileName(), 0), EImportFileTooLarge);
}

TEST_F(PasswordImport, ADatabaseFileInsteadOfItsXmlIsRefusedPlainly)
{
    QFile made(qrvltest::fixturePath(QStringLiteral("keepass/database.kdbx")));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const struct
    {
        const char *Why;
        QByteArray Bytes;
    } cases[] = {
        {"a database made by keepassxc-cli", made.readAll()},
        // The first format's signature pair, then bytes that are no XML either.
        {"a database of the first format", QByteArray::fromHex("03d9a29a65fb4bb5") + QByteArray(120, '\x01')},
    };
    for (const auto &k : cases) {
        const QString path = writeFile(QStringLiteral("chosen.kdbx"), k.Bytes);
        // A try block instead of EXPECT_THROW, because the message is compared too. Returning
        // normally reaches ADD_FAILURE, and an exception of another type passes the handler and
        // fails the test.
        try {
            ImportKeePassXML(*fresh, path);
            ADD_FAILURE() << k.Why << ": refused";
        } catch (const EKeePassDatabaseFile &e) {
            EXPECT_EQ(e.message(),
                      LangText(19815).replace(QStringLiteral("%s"), QDir::toNativeSeparators(path)))
                << k.Why;
        }
        EXPECT_EQ(entries()->Count(), 0) << k.Why;
    }
    // If the text were missing, the message comparison above could succeed with both sides empty.
    EXPECT_FALSE(LangText(19815).isEmpty());
    // The opposite case: XML text must not be taken for a database, or proper exports would be
    // refused.
    EXPECT_FALSE(IsKeePassDatabase("<?xml version=\"1.0\"?><KeePassFile/>"));
}

} // namespace
