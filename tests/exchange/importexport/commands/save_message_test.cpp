// Saving one message as the user does: the save question offers the type chosen last first, the
// file holds the message's source or its PDF, and a failed write is not reported as saved.

#include "tests/exchange/importexport/commands/commands_fixture.h"
#include "tests/exchange/importexport/csv_mailfiles/inline_pictures.h"
#include "tests/items/english_texts.h"

#include "app/core/language.h"
#include "exchange/importexport/commands/save_message_command.h"
#include "exchange/importexport/csv_mailfiles/mail_files.h"
#include "exchange/importexport/csv_mailfiles/mail_pdf.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Puts one small message into the inbox of a real database, loads it through a message list and
// saves it with SaveMessageToFile. The save question is replaced by a function that notes what was
// offered in asked and returns saveAnswer. A test therefore sets the answer, runs the command, and
// then compares the question, the file, the messages shown and LastSaveExtension(). That last type
// and the render function outlive a single test, so the fixture keeps their old values and puts
// them back.
const QByteArray source = "From: Ann <ann@a.example>\r\nSubject: Plan: week?\r\n\r\nBody line\r\n";

class SaveMessage : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        m_last = LastSaveExtension();
        // Cleared only after the old value is kept. Each test then starts as if no type had been
        // chosen yet, which is what the first case of the type test relies on.
        LastSaveExtension().clear();
        m_render = RenderMessageForPrint();
        fresh->ExecSQLStrings(
            1,
            QStringLiteral(
                "insert into MailAccountView (idAccount, Name, InboxFolder) values (101, 'A', 10);"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, 'Inbox');"),
            false, false);
        const QString eml = tmp.filePath(QStringLiteral("in.eml"));
        QFile f(eml);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(source);
        // Closed before the import, so that the buffered bytes are in the file when it is read.
        f.close();
        EXPECT_EQ(ImportEmlFiles(*fresh, {eml}, 10), 1);
        list = std::make_unique<TMessageList>(fresh.get());
        list->LoadFromFolder(10, false);
        EXPECT_EQ(list->Count(), 1);
        ImpExpDialogs().SaveFile = [this](QWidget *, const QString &, const QString &Name, const QString &Filter,
                                          const QString &Suffix) {
            asked.push_back({Name, Filter, Suffix});
            return saveAnswer;
        };
    }
    void TearDown() override
    {
        // The list was built on the fixture's database, so it goes before the base class takes
        // down its own part.
        list.reset();
        LastSaveExtension() = m_last;
        RenderMessageForPrint() = m_render;
        CommandsTest::TearDown();
    }
    // The message belongs to the list, so the reference is good only while the list keeps it.
    TMessage &message() { return *list->Get(0); }

    EnglishTexts english;
    struct TAsked
    {
        QString Name, Filter, Suffix;
    };
    std::vector<TAsked> asked;
    std::unique_ptr<TMessageList> list;

private:
    QString m_last;
    std::function<QString(TMessage &)> m_render;
};

TEST_F(SaveMessage, TheChosenTypeIsWrittenAndOfferedFirstNextTime)
{
    ASSERT_EQ(LangText(6678), u"The message has been saved.");
    // Qt separates file filters with two semicolons. The two texts hold the same pair of types and
    // differ only in which one comes first.
    const QString emlFirst = LangText(3245) + QStringLiteral(";;") + LangText(3244);
    const QString pdfFirst = LangText(3244) + QStringLiteral(";;") + LangText(3245);
    struct TCase
    {
        const char *Answer;
        // The subject "Plan: week?" gives the name "Plan_ week_": the colon and the question mark
        // each become an underscore, and the offered suffix is added.
        const char *OfferedName;
        QString OfferedFilter;
        const char *OfferedSuffix;
        // The extension of the answer decides, in either case of letters: "b.PDF" becomes a PDF.
        // Another extension, as in "d.txt", or none, as in "e", gets the message source.
        bool Pdf;
        // What is remembered is the type written, not the extension typed: "b.PDF" leaves ".pdf",
        // so the next case is offered the PDF first, and "d.txt" leaves ".eml", so "e" is offered
        // the EML first again.
        const char *LastAfter;
    };
    // Starting with no type chosen this run; each case sees what the case before it chose.
    const TCase cases[] = {
        {"a.eml", "Plan_ week_.eml", emlFirst, ".eml", false, ".eml"},
        {"b.PDF", "Plan_ week_.eml", emlFirst, ".eml", true, ".pdf"},
        {"c.pdf", "Plan_ week_.pdf", pdfFirst, ".pdf", true, ".pdf"},
        {"d.txt", "Plan_ week_.pdf", pdfFirst, ".pdf", false, ".eml"},
        {"e", "Plan_ week_.eml", emlFirst, ".eml", false, ".eml"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Answer);
        asked.clear();
        messages.clear();
        saveAnswer = tmp.filePath(QLatin1String(c.Answer));
        SaveMessageToFile(message());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Name, QLatin1String(c.OfferedName));
        EXPECT_EQ(asked[0].Filter, c.OfferedFilter);
        EXPECT_EQ(asked[0].Suffix, QLatin1String(c.OfferedSuffix));
        // Read under exactly the name that was answered, so "e" must be written without a suffix
        // being added.
        const QByteArray written = readFile(saveAnswer);
        if (c.Pdf)
            EXPECT_TRUE(written.startsWith("%PDF-")) << written.left(20).toStdString();
        else
            EXPECT_EQ(written, source);
        EXPECT_EQ(LastSaveExtension(), QLatin1String(c.LastAfter));
        EXPECT_EQ(messages, QStringList({LangText(6678)}));
    }
}

TEST_F(SaveMessage, CancelWritesNothingAndKeepsTheLastType)
{
    // Starts from ".pdf" and not from the cleared value, so a cancel that reset the type would be
    // noticed.
    LastSaveExtension() = QStringLiteral(".pdf");
    saveAnswer.clear();
    SaveMessageToFile(message());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(LastSaveExtension(), u".pdf");
    EXPECT_TRUE(messages.isEmpty());
    // The one file left is the message that SetUp wrote for its import.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList({"in.eml"}));
}

TEST_F(SaveMessage, AFailedWriteKeepsTheOldFileAndIsNotReportedAsSaved)
{
    // A PDF with nothing rendered, and an EML into a folder that does not exist.
    RenderMessageForPrint() = [](TMessage &) { return QString(); };
    const QString old = tmp.filePath(QStringLiteral("old.pdf"));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old content");
    f.close();
    saveAnswer = old;
    SaveMessageToFile(message());
    EXPECT_EQ(readFile(old), QByteArray("old content"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages[0], LangText(6678));

    messages.clear();
    saveAnswer = tmp.filePath(QStringLiteral("missing/x.eml"));
    SaveMessageToFile(message());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages[0], LangText(6678));
    // The text shown must name the file that could not be written.
    EXPECT_TRUE(messages[0].contains(u"missing/x.eml")) << messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(saveAnswer));
}

TEST_F(SaveMessage, AStoredMessageShowsItsInlinePictureInThePdf)
{
    // Stored, the picture lives beside the message as an attachment with a content id; the PDF
    // still finds it by that id.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    using namespace inlinepictures;
    const QString eml = tmp.filePath(QStringLiteral("picture.eml"));
    QFile f(eml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(relatedMessage("Pictured", "<html><body><p>see</p><img src=\"cid:logo@a.example\"></body></html>",
                           picturePart("logo@a.example", 40, 30)));
    f.close();
    ASSERT_EQ(ImportEmlFiles(*fresh, {eml}, 10), 1);
    // The fixture's list was loaded before this import and does not hold the new message, so a
    // second list is loaded.
    TMessageList stored(fresh.get());
    stored.LoadFromFolder(10, false);
    TMessage *pictured = nullptr;
    // The folder also holds the message from SetUp, so the right one is picked by its subject. The
    // pointer belongs to the stored list.
    for (int i = 0; i < stored.Count(); ++i)
        if (stored.Get(i)->Subject() == u"Pictured")
            pictured = stored.Get(i);
    ASSERT_NE(pictured, nullptr);
    // Makes sure that the case is the intended one: the picture has to come from a stored
    // attachment.
    ASSERT_TRUE(pictured->StoredHasAttachments());
    saveAnswer = tmp.filePath(QStringLiteral("pictured.pdf"));
    SaveMessageToFile(*pictured);
    EXPECT_EQ(messages, QStringList({LangText(6678)}));
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), saveAnswer});
    ASSERT_TRUE(pdfimages.waitForFinished(60000));
    const QByteArray list = pdfimages.readAllStandardOutput();
    // The size is that of the picture part, 40 by 30, and the list must hold just this one entry,
    // so a missing, doubled or resized picture fails.
    EXPECT_EQ(picturesIn(list), QList<QSize>({QSize(40, 30)})) << list.toStdString();
}

} // namespace
