// The database password and cipher dialog, the About box and the first-start language choice,
// driven as a user would; the password change on a real database through File > Password.

#include "tests/ui/main/main_form_fixture.h"

#include "app/core/ansi.h"
#include "app/core/program_folders.h"
#include "app/widgets/link_opening.h"
#include "db/column_cipher.h"
#include "db/db_password_change.h"
#include "items/modules/notes.h"
#include "tests/common/screenshot.h"
#include "tests/items/core/bookkeeping_rows.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/main/about_form.h"
#include "ui/main/languages_dialog.h"
#include "ui/main/new_pass_dialog.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using qrvltest::onNextModal;

namespace {

// Checks the button rule as a plain function, without opening a dialog. OK needs an exact,
// case-sensitive match, so "Abc" and "abc" disable it, while two empty texts do match: that is how
// a password is removed. Clear needs text in at least one of the two fields.
TEST(NewPassDialogTest, ButtonsFollowTheTwoTexts)
{
    struct Case
    {
        const char *Password, *Confirm;
        bool OK, Clear;
    };
    const Case cases[] = {
        {"", "", true, false},  {"abc", "abc", true, true},  {"abc", "ab", false, true},
        {"", "x", false, true}, {"Abc", "abc", false, true},
    };
    for (const Case &c : cases) {
        const TNewPassButtons b = NewPassButtons(c.Password, c.Confirm);
        EXPECT_EQ(b.OK, c.OK) << c.Password << "/" << c.Confirm;
        EXPECT_EQ(b.Clear, c.Clear) << c.Password << "/" << c.Confirm;
    }
}

TEST(NewPassDialogTest, TypingTheMissingCharacterEnablesOKAndTheCipherIsReturned)
{
    // The flags start at the opposite of the expected values, so the test fails if the handler
    // below does not run.
    bool okWhileDifferent = true, okWhenEqual = false;
    int cipherShown = -1;
    QString shownPassword;
    // The handler has to be set before AskNewDatabasePassword, because that call blocks in the
    // modal dialog until the handler closes it. The locals captured by reference are checked only
    // after it returns.
    onNextModal<TNewPassDialog>([&](TNewPassDialog *d) {
        shownPassword = d->PasswordEd->text();
        cipherShown = d->Cipher();
        EXPECT_EQ(d->PasswordEd->echoMode(), QLineEdit::Password);
        // The dialog opens with the current password filled in. Without clearing, the typed
        // characters would be added to "old".
        d->PasswordEd->clear();
        d->ConfirmPassEd->clear();
        QTest::keyClicks(d->PasswordEd, "Sunrise7");
        QTest::keyClicks(d->ConfirmPassEd, "Sunrise");
        okWhileDifferent = d->OKBtn->isEnabled();
        // The one missing character turns "Sunrise" into "Sunrise7", so OK has to follow each
        // change of the text and not only the moment the dialog opens.
        QTest::keyClicks(d->ConfirmPassEd, "7");
        okWhenEqual = d->OKBtn->isEnabled();
        d->EncryptCB->setCurrentIndex(d->EncryptCB->findText(LangTextPart(96, craTwofish_256)));
        qrvltest::saveScreenshot(d, "new_pass_dialog");
        d->OKBtn->click();
    });
    // Both arguments work in both directions: they bring in the current password and cipher for
    // the dialog to show, and hold the chosen ones after OK.
    QString password = "old";
    int algorithm = craBlowfish;
    ASSERT_TRUE(AskNewDatabasePassword(password, algorithm));
    EXPECT_EQ(shownPassword, "old");
    EXPECT_EQ(cipherShown, int(craBlowfish));
    EXPECT_FALSE(okWhileDifferent);
    EXPECT_TRUE(okWhenEqual);
    EXPECT_EQ(password, "Sunrise7");
    EXPECT_EQ(algorithm, int(craTwofish_256));
}

// DES and triple DES are not offered for a new password; a database using one is offered the
// first of the stronger ciphers, and every offered name stands for its own cipher.
TEST(NewPassDialogTest, OnlyTheStrongerCiphersAreOffered)
{
    // The order matters too, since the shown names are compared as a whole list. The first entry
    // is the one preselected when the current cipher is not offered.
    const QList<int> offered = {craRijndael_128, craRijndael_256, craBlowfish,
                                craTwofish_128,  craTwofish_256,  craSquare};
    for (int current = craRijndael_128; current <= craSquare; ++current) {
        SCOPED_TRACE(current);
        QStringList names;
        // Differs from -1, which stands for "no cipher" elsewhere in these tests, so a handler
        // that did not run cannot pass for a real answer.
        int shown = -2;
        onNextModal<TNewPassDialog>([&](TNewPassDialog *d) {
            for (int i = 0; i < d->EncryptCB->count(); ++i)
                names << d->EncryptCB->itemText(i);
            shown = d->Cipher();
            // The last one offered is chosen by its name.
            d->EncryptCB->setCurrentIndex(d->EncryptCB->findText(LangTextPart(96, craSquare)));
            // OK can be clicked without typing, because both fields open with the current password
            // and therefore match.
            d->OKBtn->click();
        });
        QString password = "pw";
        int algorithm = current;
        ASSERT_TRUE(AskNewDatabasePassword(password, algorithm));
        QStringList expected;
        for (int cipher : offered)
            expected << LangTextPart(96, cipher);
        EXPECT_EQ(names, expected);
        EXPECT_EQ(shown, offered.contains(current) ? current : int(craRijndael_128));
        // Whatever cipher came in, the choice made by name must come back as that cipher's own
        // value. The row chosen is number 5 of the list, and a row number is not what the caller
        // expects.
        EXPECT_EQ(algorithm, int(craSquare));
    }
}

TEST(NewPassDialogTest, ClearEmptiesBothAndCancelKeepsTheArguments)
{
    // Again set to the opposite of what is expected after Clear: OK enabled for two empty fields,
    // Clear disabled because nothing is left to clear.
    bool okAfterClear = false, clearAfterClear = true;
    onNextModal<TNewPassDialog>([&](TNewPassDialog *d) {
        EXPECT_TRUE(d->ClearBtn->isEnabled());
        QTest::mouseClick(d->ClearBtn, Qt::LeftButton);
        okAfterClear = d->OKBtn->isEnabled();
        clearAfterClear = d->ClearBtn->isEnabled();
        qrvltest::saveScreenshot(d, "new_pass_dialog_cleared");
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    QString password = "secret";
    int algorithm = craBlowfish;
    ASSERT_TRUE(AskNewDatabasePassword(password, algorithm));
    EXPECT_TRUE(okAfterClear);
    EXPECT_FALSE(clearAfterClear);
    // Accepting two empty fields returns an empty password, yet the cipher passed in comes back
    // unchanged.
    EXPECT_EQ(password, "");
    EXPECT_EQ(algorithm, int(craBlowfish));

    onNextModal<TNewPassDialog>([&](TNewPassDialog *d) {
        // The typing makes the fields differ from the arguments before Cancel, so the checks below
        // prove that edits are dropped and not merely that nothing was edited.
        QTest::keyClicks(d->PasswordEd, "changed");
        d->CancelBtn->click();
    });
    password = "secret";
    algorithm = craSquare;
    EXPECT_FALSE(AskNewDatabasePassword(password, algorithm));
    EXPECT_EQ(password, "secret");
    EXPECT_EQ(algorithm, int(craSquare));
}

TEST(NewPassDialogTest, PasswordOnlyFormIsShortAndReturnsNoCipherAndTheLimitIsHundred)
{
    int height = 0, fullHeight = 0, notice = 0;
    bool groupEnabled = true;
    int typed = 0;
    onNextModal<TNewPassDialog>([&](TNewPassDialog *d) {
        height = d->height();
        // The lower edge of the notice, counted from the top of the form. The form's height is
        // this plus a fixed part, so the checks hold for any length or font of the text.
        notice = d->Label4->y() + d->Label4->height();
        groupEnabled = d->GroupBox1->isEnabled();
        // One character more than the limit is typed, and the field must keep 100 of the 101.
        QTest::keyClicks(d->PasswordEd, QString(101, u'x'));
        typed = int(d->PasswordEd->text().size());
        // Copies the already shortened text, so that the two fields match and OK is enabled.
        d->ConfirmPassEd->setText(d->PasswordEd->text());
        qrvltest::saveScreenshot(d, "new_pass_dialog_password_only");
        d->OKBtn->click();
    });
    QString password;
    // An algorithm of -1 asks for the password-only form: the cipher group is disabled, the form
    // is shorter, and -1 comes back untouched.
    int algorithm = -1;
    ASSERT_TRUE(AskNewDatabasePassword(password, algorithm));
    EXPECT_GT(notice, 0);
    EXPECT_EQ(height, 157 + notice);
    EXPECT_FALSE(groupEnabled);
    EXPECT_EQ(typed, 100);
    EXPECT_EQ(password, QString(100, u'x'));
    EXPECT_EQ(algorithm, -1);

    onNextModal<TNewPassDialog>([&](TNewPassDialog *d) {
        fullHeight = d->height();
        d->CancelBtn->click();
    });
    // With 0 the cipher part is shown. The fixed part of the height grows from 157 to 230, so this
    // form is 73 pixels taller. The notice height measured in the first dialog is reused, which
    // also requires the notice to take the same room in both forms.
    algorithm = 0;
    AskNewDatabasePassword(password, algorithm);
    EXPECT_EQ(fullHeight, 230 + notice);
}

// The notice that tells what the password protects is shown, whole, above the fields, and a
// screen reader finds it as shown text.
TEST(NewPassDialogTest, TheNoticeIsShownAboveTheFields)
{
    int height = 0, panelTop = 0, noticeBottom = 0, noticeHeight = 0, needed = 0;
    // Starts as true, so a label without an accessible interface fails the test instead of
    // skipping the check.
    bool noticeShown = false, invisibleToReader = true;
    QString readerText;
    onNextModal<TNewPassDialog>([&](TNewPassDialog *d) {
        height = d->height();
        noticeShown = d->Label4->isVisible();
        // QRect's bottom() is y + height - 1, the last row inside the label. A label at y 8 with
        // height 40 ends at 47, so the panel passes from 48 on.
        noticeBottom = d->Label4->geometry().bottom();
        noticeHeight = d->Label4->height();
        // The height the wrapped text needs at the label's real width. A label lower than this
        // would cut off its last lines.
        needed = d->Label4->heightForWidth(d->Label4->width());
        panelTop = d->Panel1->y();
        EXPECT_EQ(d->Label4->text(), LangText(2100));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(d->Label4);
        if (iface) {
            invisibleToReader = iface->state().invisible;
            readerText = iface->text(QAccessible::Name);
        }
        qrvltest::saveScreenshot(d, "new_pass_dialog_notice");
        d->CancelBtn->click();
    });
    QString password;
    int algorithm = 0;
    AskNewDatabasePassword(password, algorithm);
    EXPECT_TRUE(noticeShown);
    EXPECT_FALSE(invisibleToReader);
    EXPECT_EQ(readerText, LangText(2100));
    EXPECT_GE(noticeHeight, needed);
    // 230 is the height of the full form without the notice, so the form must have grown to make
    // room for it.
    EXPECT_GT(height, 230);
    EXPECT_GT(panelTop, noticeBottom);
}

// The new password and cipher through the menu: the data read back with them, and the file opens
// with the new password only.
TEST_F(MainFormTest, FilePasswordChangesThePasswordAndCipherOfTheDatabase)
{
    {
        // The block ends this connection before the form opens the file. One left attached would
        // make the password change below be refused.
        auto raw = dbtest::OpenDB(file);
        bookkeeping::note(*raw, "Plans for the garden");
    }
    ASSERT_TRUE(form->DBOpen(file));
    form->UpdateActions();
    ASSERT_TRUE(form->Action("FilePassword")->isVisible());
    onNextModal<TNewPassDialog>([](TNewPassDialog *d) {
        EXPECT_TRUE(d->PasswordEd->text().isEmpty());
        EXPECT_TRUE(d->Label4->isVisible());
        QTest::keyClicks(d->PasswordEd, "Tulip-42");
        QTest::keyClicks(d->ConfirmPassEd, "Tulip-42");
        // The cipher is found here by the value stored with the entry, not by its translated name,
        // so the entries must carry both.
        d->EncryptCB->setCurrentIndex(d->EncryptCB->findData(int(craTwofish_128)));
        d->OKBtn->click();
    });
    form->Action("FilePassword")->trigger();
    EXPECT_TRUE(asked.isEmpty()) << asked.join("\n").toStdString();
    // The database holds its password as ANSI bytes, so the typed text is converted before
    // comparing.
    EXPECT_EQ(form->Database().Password(), ToAnsi("Tulip-42"));
    EXPECT_EQ(form->Database().CryptoAlg(), int(craTwofish_128));
    // The connection goes on reading the re-enciphered rows.
    EXPECT_EQ(form->Database().ReadFieldAsString("select first 1 Title from NoteEditView"),
              "Plans for the garden");
    form->DBClose();

    // A wrong password is refused; the right one opens with the cipher stored.
    // The open asks again after a wrong password: the second time it is cancelled.
    QStringList given = {"Tulip-41"};
    // Answers from a queue, and an empty queue means Cancel. With only "Tulip-41" in it, the first
    // question gets the wrong password and the second gets false, which ends the open. That the
    // queue is empty afterwards proves that the wrong password was really tried.
    DatabaseHooks.AskPasswordSimple = [&given](QString &Password, const QString &) {
        if (given.isEmpty())
            return false;
        Password = given.takeFirst();
        return true;
    };
    {
        TDatabase db;
        EXPECT_FALSE(db.Open(file, QString()));
    }
    EXPECT_TRUE(given.isEmpty());
    // One answer is for opening the file, the other for the question about the current password
    // that comes before the change.
    given = QStringList{"Tulip-42", "Tulip-42"};
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->Database().CryptoAlg(), int(craTwofish_128));
    EXPECT_EQ(form->Database().ReadFieldAsString("select first 1 Title from NoteEditView"),
              "Plans for the garden");

    // Two empty fields remove the password again (the current one is asked first).
    onNextModal<TNewPassDialog>([](TNewPassDialog *d) {
        EXPECT_EQ(d->PasswordEd->text(), "Tulip-42");
        d->ClearBtn->click();
        d->OKBtn->click();
    });
    form->Action("FilePassword")->trigger();
    EXPECT_TRUE(form->Database().Password().isEmpty());
    form->DBClose();
    // The hook refers to the local list, so it must not outlive this test. It is removed before
    // the last open, which must therefore succeed with nobody to supply a password.
    DatabaseHooks.AskPasswordSimple = nullptr;
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->Database().ReadFieldAsString("select first 1 Title from NoteEditView"),
              "Plans for the garden");
}

// A file enciphered with DES or triple DES opens with its password, and File > Password, offering
// only the stronger ciphers, enciphers it anew with one of them.
TEST_F(MainFormTest, AnOldDESDatabaseOpensAndIsEncipheredAnew)
{
    for (const TABSCryptoAlgorithm old : {craDES_Single, craDES_Triple}) {
        SCOPED_TRACE(int(old));
        // QFile::copy does not overwrite, so the file is removed first. The second round also
        // needs a fresh one, as the first leaves it enciphered with a new cipher and a password.
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), file));
        {
            auto raw = dbtest::OpenDB(file);
            bookkeeping::note(*raw, "Minutes of the old file");
            // The old cipher is set by calling the database function directly, since the dialog
            // does not offer it. The connection is closed at the end of this block, before the
            // form opens the file.
            ChangePassword(*raw, "Oak-1", old, {});
        }
        DatabaseHooks.AskPasswordSimple = [](QString &Password, const QString &) {
            Password = "Oak-1";
            return true;
        };
        ASSERT_TRUE(form->DBOpen(file));
        EXPECT_EQ(form->Database().CryptoAlg(), int(old));
        EXPECT_EQ(form->Database().ReadFieldAsString("select first 1 Title from NoteEditView"),
                  "Minutes of the old file");
        int offered = -2;
        onNextModal<TNewPassDialog>([&](TNewPassDialog *d) {
            offered = d->Cipher();
            // Nothing is typed: the prefilled password stays "Oak-1" and only the cipher changes,
            // to the preselected one.
            d->OKBtn->click();
        });
        form->Action("FilePassword")->trigger();
        EXPECT_EQ(offered, int(craRijndael_128));
        EXPECT_EQ(form->Database().CryptoAlg(), int(craRijndael_128));
        form->DBClose();
        // Opening the file again shows that the new cipher was written to it and is not only
        // remembered by the connection that made the change.
        ASSERT_TRUE(form->DBOpen(file));
        EXPECT_EQ(form->Database().CryptoAlg(), int(craRijndael_128));
        EXPECT_EQ(form->Database().Password(), ToAnsi("Oak-1"));
        EXPECT_EQ(form->Database().ReadFieldAsString("select first 1 Title from NoteEditView"),
                  "Minutes of the old file");
        form->DBClose();
        DatabaseHooks.AskPasswordSimple = nullptr;
    }
}

TEST_F(MainFormTest, APasswordChangeIsRefusedWhileAnotherConnectionIsAttached)
{
    ASSERT_TRUE(form->DBOpen(file));
    // Must stay alive until the end of the test: this second connection is the reason for the
    // refusal.
    auto other = dbtest::OpenDB(file);
    onNextModal<TNewPassDialog>([](TNewPassDialog *d) {
        QTest::keyClicks(d->PasswordEd, "Tulip-42");
        QTest::keyClicks(d->ConfirmPassEd, "Tulip-42");
        d->OKBtn->click();
    });
    form->Action("FilePassword")->trigger();
    ASSERT_EQ(asked.size(), 1);
    // Only the part of the message before its "%s" is compared, because the rest depends on what
    // is filled in. A text "In use: %s." would be compared as "In use: ".
    EXPECT_TRUE(asked[0].startsWith(LangText(3321).section("%s", 0, 0))) << asked[0].toStdString();
    EXPECT_TRUE(form->Database().Password().isEmpty());
}

// The About box reads global state: the language table, the current language and the link handler.
// This fixture puts them back after each test, and collects the addresses of clicked links in a
// list instead of opening them.
class AboutBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedCurrent = CurrentLanguage;
        // The handler keeps a pointer to this fixture, so TearDown must remove it before the
        // fixture is destroyed.
        SetOpenLinkTargetHandler([this](const QString &url) { opened << url; });
    }
    void TearDown() override
    {
        SetOpenLinkTargetHandler(nullptr);
        // Cuts off the entries added by useTranslation, and the saved index then points into the
        // original table again.
        Languages.resize(size_t(savedCount));
        CurrentLanguage = savedCurrent;
    }
    // A translation that is listed but not loaded: the About box reads only its table entry.
    void useTranslation(const QString &Translator, const QString &Url)
    {
        Languages.push_back({"Deutsch", 0x0407, "/nowhere/German.lng", Translator, Url});
        // The new entry is the last one, so with one language loaded before, the table has two
        // entries and the index becomes 1.
        CurrentLanguage = int(Languages.size()) - 1;
    }
    int savedCurrent = 0;
    // Taken when the fixture is constructed, before a test can add entries.
    int savedCount = int(Languages.size());
    QStringList opened;
};

TEST_F(AboutBoxTest, EnglishShowsNameVersionAndBuildOnOneLineAndNoTranslator)
{
    TAboutForm form;
    form.show();
    EXPECT_EQ(form.NameLab->text(), ProgramTitle + " " + ProgramVersionText);
    EXPECT_EQ(form.BuildLab->text(), QString("(Build %1)").arg(BuildNumber));
    EXPECT_EQ(form.BuildLab->geometry().bottom(), form.NameLab->geometry().bottom() - 1);
    EXPECT_GT(form.BuildLab->x(), form.NameLab->geometry().right());
    // With English as the current language both the caption and the name of the translator are
    // hidden.
    EXPECT_FALSE(form.Label1->isVisible());
    EXPECT_FALSE(form.TranslatorLab->isVisible());
    EXPECT_EQ(form.size(), QSize(686, 300));
    EXPECT_TRUE(form.windowTitle().contains(ProgramTitle));
    qrvltest::saveScreenshot(&form, "about_box");
    QTest::mouseClick(form.Label3, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{MakerSite});
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// The caption text already holds the program's full name: the title names it once, under any title.
TEST_F(AboutBoxTest, TitleNamesTheProgramOnce)
{
    const QString saved = ProgramTitle;
    // The list holds copies of both titles, so changing ProgramTitle inside the loop does not
    // affect them.
    for (const QString &title : {saved, QString("Acme Post")}) {
        ProgramTitle = title;
        TAboutForm form;
        form.show();
        EXPECT_EQ(form.windowTitle(), "About " + title);
    }
    // The fixture does not restore the title, so it is done here. The checks in the loop are
    // EXPECT, which lets a failing test still reach this line.
    ProgramTitle = saved;
}

TEST_F(AboutBoxTest, TranslatorLineLinksOnlyWithAnAddress)
{
    for (const QString &url : {QString("https://translators.example.org/anna"), QString()}) {
        // Adds one more entry in each round and makes it current; TearDown removes both.
        useTranslation("Anna Beispiel", url);
        TAboutForm form;
        form.show();
        ASSERT_TRUE(form.TranslatorLab->isVisible());
        EXPECT_TRUE(form.Label1->isVisible());
        EXPECT_EQ(form.TranslatorLab->text(), "Anna Beispiel");
        // right() is the last column inside the label. With the caption at x 20 and 60 wide it is
        // 79, so the name may start at 89 or later.
        EXPECT_GE(form.TranslatorLab->x(), form.Label1->geometry().right() + 10);
        const QColor colour = form.TranslatorLab->palette().color(QPalette::WindowText);
        if (!url.isEmpty()) {
            qrvltest::saveScreenshot(&form, "about_box_translated");
            EXPECT_EQ(colour, QColor(0x2A, 0xAA, 0xEC));
            EXPECT_EQ(form.TranslatorLab->cursor().shape(), Qt::PointingHandCursor);
        } else {
            EXPECT_EQ(colour, QColor(Qt::black));
            EXPECT_EQ(form.TranslatorLab->cursor().shape(), Qt::ArrowCursor);
        }
        // The list is shared by both rounds. Without clearing it, the address opened in the first
        // would still be there when the second expects none.
        opened.clear();
        QTest::mouseClick(form.TranslatorLab, Qt::LeftButton);
        EXPECT_EQ(opened, url.isEmpty() ? QStringList() : QStringList{url});
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(MainFormTest, TheHelpMenuOpensTheAboutBox)
{
    int shown = 0;
    // The counter shows that the box was really opened, and exactly once; the handler alone would
    // not fail if the menu did nothing.
    onNextModal<TAboutForm>([](TAboutForm *f) { f->OKBtn->click(); }, &shown);
    form->Action("HelpAboutMI")->trigger();
    EXPECT_EQ(shown, 1);
}

TEST(AboutTranslatorTest, OnlyEnglishHasNoTranslatorLine)
{
    // 0x0409 and 0x0809 are US and British English. They share the primary language 9 in their low
    // ten bits, so a test for 0x0409 alone would not be enough.
    EXPECT_FALSE(AboutShowsTranslator(0x0409));
    EXPECT_FALSE(AboutShowsTranslator(0x0809));
    EXPECT_TRUE(AboutShowsTranslator(0x0407));
    EXPECT_TRUE(AboutShowsTranslator(0x0419));
}

// These tests replace the whole language table with small files of their own. TearDown registers
// and activates the real English file again, because other tests take their texts from it.
class LanguageChoiceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ResetLanguages();
        ActivateLanguage(
            RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
    }
    QString writeLanguage(const QString &File, const QString &Name, const QString &Id, const QString &Ok)
    {
        const QString path = dir.path() + "/" + File;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            QString("[Info]\nLanguageName=%1\nLanguageID=%2\n\n[Texts]\n10=%3\n").arg(Name, Id, Ok).toUtf8());
        // The file object is destroyed on return, which flushes and closes the file before the
        // caller registers it.
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(LanguageChoiceTest, OneLanguageAsksNothing)
{
    ResetLanguages();
    ActivateLanguage(RegisterLanguageFile(writeLanguage("English.lng", "English", "0409", "OK")));
    // Counts the modal windows, since a false result alone could also come from a dialog that was
    // shown and closed.
    qrvltest::ModalCounter counter;
    EXPECT_FALSE(AskProgramLanguage());
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(LanguageChoiceTest, TheListIsSortedByNameAndTheChosenTableEntryIsActivated)
{
    ResetLanguages();
    // Registered out of alphabetical order on purpose of the check: Polski is entry 0, English 1
    // and Deutsch 2, while the sorted list shows Deutsch, English, Polski.
    RegisterLanguageFile(writeLanguage("Polski.lng", "Polski", "0415", "Dobrze"));
    const int english = RegisterLanguageFile(writeLanguage("English.lng", "English", "0409", "OK"));
    RegisterLanguageFile(writeLanguage("Deutsch.lng", "Deutsch", "0407", "Gut"));
    ActivateLanguage(english);
    QStringList shown;
    QString current, caption;
    onNextModal<TLanguagesDialog>([&](TLanguagesDialog *d) {
        for (int i = 0; i < d->LanguagesCB->count(); ++i)
            shown << d->LanguagesCB->itemText(i);
        current = d->LanguagesCB->currentText();
        caption = d->windowTitle();
        EXPECT_EQ(d->Label1->text(), "Please choose program language:");
        EXPECT_EQ(d->OKBtn->text(), "OK");
        qrvltest::saveScreenshot(d, "language_choice");
        // Row 2 is Polski, which is table entry 0. Using the row as a table index would activate
        // Deutsch instead.
        d->LanguagesCB->setCurrentIndex(2);
        d->OKBtn->click();
    });
    EXPECT_TRUE(AskProgramLanguage());
    EXPECT_EQ(shown, QStringList({"Deutsch", "English", "Polski"}));
    EXPECT_EQ(current, "English");
    EXPECT_TRUE(caption.endsWith(" language"));
    // Polski is entry 0 of the table, but third in the list.
    EXPECT_EQ(CurrentLanguage, 0);
    // Text 10 comes from the Polish file, so the language's texts are in use and not only its
    // index set.
    EXPECT_EQ(LangText(10), "Dobrze");

    // Closing the window keeps the language.
    onNextModal<TLanguagesDialog>([](TLanguagesDialog *d) {
        // Selects Deutsch before rejecting, so an unchanged language proves that the selection
        // alone has no effect.
        d->LanguagesCB->setCurrentIndex(0);
        d->reject();
    });
    EXPECT_FALSE(AskProgramLanguage());
    EXPECT_EQ(CurrentLanguage, 0);
}

} // namespace
