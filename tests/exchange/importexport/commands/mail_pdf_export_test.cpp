// Messages saved as PDF from the mail commands on a real database: one file per message (Save as)
// or one file for all (the File menu). A message that ends without its PDF (a cancel, a failure,
// nothing rendered) leaves no file behind, and a file that already had the name stays as it was.

#include "tests/exchange/importexport/commands/commands_fixture.h"
#include "tests/items/english_texts.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/csv_mailfiles/mail_files.h"
#include "exchange/importexport/csv_mailfiles/mail_pdf.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>

namespace {

const char *const Subjects[] = {"One", "Two", "Three"};

class MailPdfExport : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        m_render = RenderMessageForPrint();
        fresh->ExecSQLStrings(
            1,
            QStringLiteral("insert into MailAccountView (idAccount, Name, InboxFolder) values (101, 'A', 10);"
                           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, "
                           "101, 'Inbox');"),
            false, false);
        QStringList ids;
        for (const char *subject : Subjects) {
            const QString eml = tmp.filePath(QLatin1String(subject) + QStringLiteral(".eml"));
            QFile f(eml);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("From: a@b.example\r\nSubject: ") + subject + "\r\n\r\nBody of " + subject +
                    "\r\n");
            f.close();
            ASSERT_EQ(ImportEmlFiles(*fresh, {eml}, 10), 1);
            TMessageList list(fresh.get());
            list.LoadFromFolder(10, false);
            for (int i = 0; i < list.Count(); ++i)
                if (list.Get(i)->Subject() == QLatin1String(subject))
                    ids << QString::number(list.Get(i)->idItem());
        }
        ASSERT_EQ(ids.size(), 3);
        forms[5].Selection = ids.join(u',');
        hasMail = true;
    }
    void TearDown() override
    {
        RenderMessageForPrint() = m_render;
        CommandsTest::TearDown();
    }

    // The files of a folder with their first bytes.
    std::map<std::string, std::string> filesIn(const QString &Folder)
    {
        std::map<std::string, std::string> files;
        for (const QString &name : QDir(Folder).entryList(QDir::Files))
            files[name.toStdString()] = readFile(Folder + u'/' + name).left(5).toStdString();
        return files;
    }

    EnglishTexts english;
    std::function<QString(TMessage &)> m_render;
};

TEST_F(MailPdfExport, AMessageWithoutItsPdfLeavesNoFileOfItsOwn)
{
    // The name each message's PDF takes, from a run that writes them all.
    QTemporaryDir all;
    ASSERT_TRUE(all.isValid());
    folderAnswer = all.path();
    FileExpMailPDFMIClick(nullptr, false);
    ASSERT_EQ(messages, QStringList({LangText(6678)}));
    std::map<QString, std::string> nameOf; // subject -> file name
    for (const auto &[name, start] : filesIn(all.path())) {
        EXPECT_EQ(start, "%PDF-") << name;
        for (const char *subject : Subjects)
            if (name.ends_with(std::string(" ") + subject + ".pdf"))
                nameOf[QLatin1String(subject)] = name;
    }
    ASSERT_EQ(nameOf.size(), 3u);

    enum TEnd { Cancel, Failure, Nothing };
    struct TCase
    {
        const char *Name;
        int At; // the message (0-based) that ends without its PDF
        TEnd End;
        QStringList Written; // the subjects whose PDF is written
    };
    const TCase cases[] = {
        {"cancel at the first message", 0, Cancel, {}},
        {"cancel at a later message", 1, Cancel, {"One"}},
        {"failure at the first message", 0, Failure, {}},
        {"failure at a later message", 2, Failure, {"One", "Two"}},
        {"a later message renders to nothing", 1, Nothing, {"One", "Three"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        folderAnswer = out.path();
        // A file of that name from before: the message's PDF would take the next free name.
        const QString subject = QLatin1String(Subjects[c.At]);
        const QString old = out.filePath(QString::fromStdString(nameOf[subject]));
        {
            QFile f(old);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("older");
        }
        int rendered = 0;
        RenderMessageForPrint() = [&](TMessage &Message) {
            if (rendered++ != c.At)
                return m_render(Message);
            if (c.End == Failure)
                throw Exception(QStringLiteral("no printer font"));
            if (c.End == Cancel)
                EXPECT_TRUE(CancelThreadStatus(CurrentStatusThreadId()));
            return c.End == Nothing ? QString() : m_render(Message);
        };
        messages.clear();
        if (c.End == Failure)
            EXPECT_THROW(FileExpMailPDFMIClick(nullptr, false), Exception);
        else
            FileExpMailPDFMIClick(nullptr, false);

        std::map<std::string, std::string> expected{{nameOf[subject], "older"}};
        for (const QString &written : c.Written)
            expected[nameOf[written]] = "%PDF-";
        EXPECT_EQ(filesIn(out.path()), expected);
        const QStringList report = c.End == Failure  ? QStringList()
                                   : c.End == Cancel ? QStringList({LangText(6692)})
                                                     : QStringList({LangText(6678)});
        EXPECT_EQ(messages, report);
        EXPECT_FALSE(StatusWindowVisible());
    }
}

// One file for the whole choice: a cancel keeps the file the user chose as it was and says that
// the export was cancelled or failed (the text of every cancelled export from the File menu).
TEST_F(MailPdfExport, ACancelledOneFileExportKeepsTheChosenFile)
{
    ASSERT_EQ(LangText(1739), u"The export was cancelled or failed.");
    const QString chosen = tmp.filePath(QStringLiteral("all.pdf"));
    {
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    saveAnswer = chosen;
    lineAnswer = 1; // the selected messages
    RenderMessageForPrint() = [&](TMessage &Message) {
        EXPECT_TRUE(CancelThreadStatus(CurrentStatusThreadId()));
        return m_render(Message);
    };
    FileExpMailPDFMIClick(nullptr, true);
    EXPECT_EQ(readFile(chosen), QByteArray("older"));
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList({"all.pdf"}));
    EXPECT_EQ(messages, QStringList({LangText(1739)}));
}

} // namespace
