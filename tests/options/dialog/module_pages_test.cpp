// The module pages' controls on the stand-in dialog: the default reminder choice through the real
// lead-time dialog, the mail pairs, the sound, the translation lists, the Google Meet account, the
// weather places and the font buttons.

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "mail/model/spam_filter.h"
#include "options/dialog/options_module_pages.h"
#include "options/dialog/options_page_tools.h"
#include "tests/common/message_box_answer.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/options/dialog/pages_fixture.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/category_picker.h"
#include "ui/common/rem_before_dialog.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

using namespace pagestest;

namespace {

// The reminder choices as the dialog fills them: none, 15 minutes, an hour, then "More...".
void fillReminders(QComboBox *combo)
{
    combo->addItem(LangText(899));
    combo->addItem(DurationToText(15 / qrvl::MinutesPerDay, false), qint64(15 * 60));
    combo->addItem(DurationToText(60 / qrvl::MinutesPerDay, false), qint64(60 * 60));
    combo->addItem(LangText(1437));
    combo->setCurrentIndex(1);
}

} // namespace

// "More..." asks for a lead time: a new one is inserted before "More...", a listed one chosen, and
// cancelling falls back to no reminder.
TEST(ModulePages, ReminderChoiceAsksForAnotherLeadTime)
{
    EnglishTexts texts;
    struct Case
    {
        const char *what;
        int minutes; // 0: cancel
        int selected;
        int count;
        qint64 seconds;
    } cases[] = {
        {"90 minutes", 90, 3, 5, 90 * 60},
        {"an hour is listed", 60, 2, 4, 60 * 60},
        {"cancel", 0, 0, 4, -1},
    };
    for (const Case &c : cases) {
        TPagesFixture pages;
        auto *combo = pages.get<QComboBox>("TasksDefReminderCB");
        fillReminders(combo);
        pages.attach();
        qrvltest::onNextModal<TRemBeforeDialog>([&c](TRemBeforeDialog *dialog) {
            if (!c.minutes) {
                dialog->reject();
                return;
            }
            dialog->BeforeTypeCB->setCurrentIndex(0); // minutes
            dialog->BeforeEd->setValue(c.minutes);
            dialog->accept();
        });
        emit combo->activated(combo->count() - 1);
        EXPECT_EQ(combo->currentIndex(), c.selected) << c.what;
        EXPECT_EQ(combo->count(), c.count) << c.what;
        EXPECT_EQ(combo->itemText(combo->count() - 1), LangText(1437)) << c.what << ": More... stays last";
        if (c.seconds >= 0) {
            EXPECT_EQ(combo->currentData().toLongLong(), c.seconds) << c.what;
            EXPECT_EQ(combo->currentText(), DurationToText(c.minutes / qrvl::MinutesPerDay, false)) << c.what;
        }
        EXPECT_EQ(pages.changes, 1) << c.what;
    }
}

// Mark as read: unchecking empties the delay (stored as -1), checking an empty one gives 1, a
// typed delay checks the box.
TEST(ModulePages, MarkReadBoxAndDelayGoTogether)
{
    TPagesFixture pages;
    auto *box = pages.get<QCheckBox>("MailMarkReadCB");
    auto *delay = pages.get<QSpinBox>("MailMarkReadUD");
    box->setChecked(true);
    pages.attach();
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(delay->value(), -1);
    EXPECT_EQ(delay->text().trimmed(), QString());
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(delay->value(), 1);
    delay->setValue(-1);
    EXPECT_FALSE(box->isChecked());
    delay->setValue(0);
    EXPECT_TRUE(box->isChecked()) << "0 seconds is a delay too";
    EXPECT_GE(pages.changes, 4);
}

// The mail auto-save pair works as the general one: 0 is off.
TEST(ModulePages, MailAutosaveBoxAndMinutesGoTogether)
{
    TPagesFixture pages;
    auto *box = pages.get<QCheckBox>("MailAutosaveCB");
    auto *minutes = pages.get<QSpinBox>("MailAutosaveUD");
    minutes->setValue(0);
    pages.attach();
    box->click();
    EXPECT_EQ(minutes->value(), 1);
    box->click();
    EXPECT_EQ(minutes->value(), 0);
    minutes->setValue(12);
    EXPECT_TRUE(box->isChecked());
}

// Sending at once leaves nothing to send on exit.
TEST(ModulePages, SendImmediatelyTurnsOffSendingOnExit)
{
    TPagesFixture pages;
    auto *now = pages.get<QCheckBox>("MailSendImmCB");
    auto *onExit = pages.get<QCheckBox>("MailSendAllOnExitCB");
    onExit->setChecked(true);
    pages.attach();
    EXPECT_TRUE(onExit->isEnabled());
    EXPECT_TRUE(onExit->isChecked());
    now->setChecked(true);
    EXPECT_FALSE(onExit->isEnabled());
    EXPECT_FALSE(onExit->isChecked());
    now->setChecked(false);
    EXPECT_TRUE(onExit->isEnabled());
}

// The play button plays a file that exists and names one that does not.
TEST(ModulePages, PlayButtonPlaysOrNamesTheMissingFile)
{
    EnglishTexts texts;
    QTemporaryDir folder;
    const QString sound = folder.filePath(QStringLiteral("ding.wav"));
    QFile file(sound);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    struct Case
    {
        QString file;
        int played, boxes;
    } cases[] = {{sound, 1, 0}, {folder.filePath(QStringLiteral("gone.wav")), 0, 1}, {folder.path(), 0, 1}};
    for (const Case &c : cases) {
        TPagesFixture pages;
        QStringList played;
        OptionsPageHooks().PlaySound = [&](const QString &f) { played << f; };
        pages.attach();
        pages.get<QLineEdit>("MailSoundFileEd")->setText(c.file);
        const auto shown =
            qrvltest::AnswerMessageBoxes([&] { pages.get<QPushButton>("MailPlayBtn")->click(); });
        EXPECT_EQ(int(played.size()), c.played) << c.file.toStdString();
        ASSERT_EQ(int(shown.size()), c.boxes) << c.file.toStdString();
        if (c.boxes) {
            EXPECT_EQ(shown.front().Text, LangText(1737).replace(QStringLiteral("%s"), c.file));
            EXPECT_EQ(shown.front().Caption, LangText(80));
        }
    }
}

namespace {

class TranslationPagesTest : public ::testing::Test
{
protected:
    void SetUp() override { saved = Settings::Mail; }
    void TearDown() override { Settings::Mail = saved; }
    // The languages the service offers, named in German.
    static void offerLanguages(TPagesFixture &pages, const QString &interfaceCode)
    {
        OptionsPageHooks().TranslateLanguages = [] {
            return std::vector<TOptionsTranslateLanguage>{{"fr", "Franz\u00f6sisch"},
                                                          {"de", "Deutsch"},
                                                          {"en", "Englisch"},
                                                          {"es", "Spanisch"},
                                                          {"ar", "arabisch"}};
        };
        OptionsPageHooks().InterfaceLanguageCode = [interfaceCode] { return interfaceCode; };
        (void)pages;
    }
    Settings::TMailSection saved;
};

} // namespace

// The languages are sorted by their names as ordinal strings; the stored language is chosen, or
// with none stored the interface's, and OK then keeps the setting empty.
TEST_F(TranslationPagesTest, LanguagesAreListedAndTheChoiceStored)
{
    struct Case
    {
        const char *stored;
        const char *chosenName;
        const char *chosenCode; // what the user picks before OK, empty: nothing
        const char *written;
    } cases[] = {
        {"", "Deutsch", "", ""},
        {"es", "Spanisch", "", "es"},
        {"", "Deutsch", "fr", "fr"},
        {"fr", "Franz\u00f6sisch", "de", ""},
    };
    for (const Case &c : cases) {
        Settings::Mail.TranslationLanguage = QString::fromUtf8(c.stored);
        TPagesFixture pages;
        offerLanguages(pages, QStringLiteral("de"));
        pages.attach();
        auto *combo = pages.get<QComboBox>("MailTransLangCB");
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        EXPECT_EQ(names, QStringList({"Deutsch", "Englisch", "Franz\u00f6sisch", "Spanisch", "arabisch"}));
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.chosenName)) << c.stored;
        if (*c.chosenCode)
            combo->setCurrentIndex(combo->findData(QString::fromLatin1(c.chosenCode)));
        ASSERT_TRUE(pages.ok());
        EXPECT_EQ(Settings::Mail.TranslationLanguage, QString::fromLatin1(c.written)) << c.stored;
    }
}

// The never list drops codes of no known language at the next OK; removing takes the selected
// languages away.
TEST_F(TranslationPagesTest, NeverListDropsUnknownCodesAndRemovesSelected)
{
    Settings::Mail.TranslationEnabled = true;
    Settings::Mail.TranslationNever = QStringLiteral("xx,es,de,zz-Old");
    TPagesFixture pages;
    offerLanguages(pages, QStringLiteral("en"));
    pages.get<QCheckBox>("MailTransEnabledCB")->setChecked(true);
    pages.attach();
    auto *never = pages.get<QListWidget>("MailTransNeverLB");
    ASSERT_EQ(never->count(), 2);
    EXPECT_EQ(never->item(0)->text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(never->item(1)->text(), QStringLiteral("Spanisch"));
    auto *remove = pages.get<QPushButton>("MailTransNeverRemoveBtn");
    EXPECT_FALSE(remove->isEnabled()) << "nothing selected";
    ASSERT_TRUE(pages.ok());
    EXPECT_EQ(Settings::Mail.TranslationNever, QStringLiteral("de,es"));

    never->item(0)->setSelected(true);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(pages.changes, 0) << "a selection changes nothing";
    pages.get<QCheckBox>("MailTransEnabledCB")->setChecked(false);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(never->isEnabled());
    pages.get<QCheckBox>("MailTransEnabledCB")->setChecked(true);
    remove->click();
    ASSERT_EQ(never->count(), 1);
    ASSERT_TRUE(pages.ok());
    EXPECT_EQ(Settings::Mail.TranslationNever, QStringLiteral("es"));
}

// Without the language list the page shows nothing and OK leaves both settings as they were.
TEST_F(TranslationPagesTest, WithoutLanguagesTheSettingsStay)
{
    Settings::Mail.TranslationLanguage = QStringLiteral("fr");
    Settings::Mail.TranslationNever = QStringLiteral("de");
    TPagesFixture pages;
    OptionsPageHooks().TranslateLanguages = nullptr;
    pages.attach();
    EXPECT_EQ(pages.get<QComboBox>("MailTransLangCB")->count(), 0);
    ASSERT_TRUE(pages.ok());
    EXPECT_EQ(Settings::Mail.TranslationLanguage, QStringLiteral("fr"));
    EXPECT_EQ(Settings::Mail.TranslationNever, QStringLiteral("de"));
}

// The Google Meet page shows the account held, and forgetting it clears both copies for OK.
TEST(ModulePages, GoogleMeetShowsAndForgetsTheAccount)
{
    EnglishTexts texts;
    TPagesFixture pages;
    pages.dialog.setProperty("FGoogleMeetEMail", QStringLiteral("ann@gmail.example"));
    pages.dialog.setProperty("FGoogleMeetToken", QStringLiteral("refresh-1"));
    pages.attach();
    auto *label = pages.get<QLabel>("GoogleMeetingLbl");
    auto *forget = pages.get<QPushButton>("GoogleMeetingUnauthBtn");
    EXPECT_EQ(label->text(),
              LangText(961).replace(QStringLiteral("%s"), QStringLiteral("ann@gmail.example")));
    EXPECT_FALSE(pages.get<QLabel>("GoogleMeeting2Lbl")->isHidden());
    EXPECT_EQ(pages.get<QPushButton>("GoogleMeetingAuthBtn")->text(), LangText(1363));
    ASSERT_TRUE(forget->isEnabled());
    forget->click();
    EXPECT_TRUE(pages.dialog.property("FGoogleMeetEMail").toString().isEmpty());
    EXPECT_TRUE(pages.dialog.property("FGoogleMeetToken").toString().isEmpty());
    EXPECT_EQ(label->text(), LangText(962));
    EXPECT_TRUE(pages.get<QLabel>("GoogleMeeting2Lbl")->isHidden());
    EXPECT_EQ(pages.get<QPushButton>("GoogleMeetingAuthBtn")->text(), LangText(999));
    EXPECT_FALSE(forget->isEnabled());
    EXPECT_EQ(pages.changes, 1);
}

// An e-mail without a token is no account.
TEST(ModulePages, GoogleMeetNeedsMailAndToken)
{
    EnglishTexts texts;
    TPagesFixture pages;
    pages.dialog.setProperty("FGoogleMeetEMail", QStringLiteral("ann@gmail.example"));
    pages.attach();
    EXPECT_EQ(pages.get<QLabel>("GoogleMeetingLbl")->text(), LangText(962));
    EXPECT_FALSE(pages.get<QPushButton>("GoogleMeetingUnauthBtn")->isEnabled());
}

// The place list loses names that stand for no place, lists the rest with their positions and
// ends with the current location.
TEST(ModulePages, WeatherPlacesArePrunedAndListed)
{
    EnglishTexts texts;
    const QStringList savedHistory = Settings::TasksWeatherLocHistory;
    const QString savedCurrent = Settings::Tasks.WeatherCurrLocation;
    struct Case
    {
        QString current;
        QString lastItem;
    } cases[] = {{QString(), LangText(8214)},
                 {QStringLiteral("Lyon"), LangText(8214) + QStringLiteral(" (Lyon)")}};
    for (const Case &c : cases) {
        Settings::TasksWeatherLocHistory = {"Berlin=52.5;13.4",      "=1;2",           "0=0;0",
                                            LangText(8214) + "=3;4", "Wien=48.2;16.4", "0"};
        Settings::Tasks.WeatherCurrLocation = c.current;
        TPagesFixture pages;
        pages.attach();
        EXPECT_EQ(Settings::TasksWeatherLocHistory, QStringList({"Berlin=52.5;13.4", "Wien=48.2;16.4"}));
        auto *combo = pages.get<QComboBox>("WeatherLocationCB");
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Berlin"));
        EXPECT_EQ(combo->itemData(1).toInt(), 2);
        EXPECT_EQ(combo->itemText(2), c.lastItem);
    }
    Settings::TasksWeatherLocHistory = savedHistory;
    Settings::Tasks.WeatherCurrLocation = savedCurrent;
}

// The font buttons put the chosen font into their edit as name and size.
TEST(ModulePages, FontButtonsShowTheChosenFont)
{
    for (const char *edit : {"NotesFontEd", "MailFontEd"}) {
        TPagesFixture pages;
        bool answer = true;
        OptionsPageHooks().ChooseFont = [&](QWidget *, QFont &font) {
            font = QFont(QStringLiteral("DejaVu Serif"), 13);
            return answer;
        };
        pages.attach();
        const QByteArray button = QByteArray(edit).chopped(2) + "Btn";
        pages.get<QPushButton>(button.constData())->click();
        auto *fontEdit = pages.get<QLineEdit>(edit);
        EXPECT_EQ(fontEdit->text(), QStringLiteral("DejaVu Serif 13")) << edit;
        EXPECT_EQ(fontEdit->font().pointSize(), 13) << edit;
        answer = false;
        fontEdit->setText(QStringLiteral("kept"));
        pages.get<QPushButton>(button.constData())->click();
        EXPECT_EQ(fontEdit->text(), QStringLiteral("kept")) << edit;
    }
}

// The spam reset needs an open database: without one its button is hidden.
TEST(ModulePages, SpamResetHiddenWithoutDatabase)
{
    TPagesFixture pages;
    pages.attach();
    EXPECT_TRUE(pages.get<QPushButton>("SpamResetBtn")->isHidden());
}

namespace {

class TodayPageTest : public FreshDatabaseTest
{
};

} // namespace

// The Today page's category buttons edit the dialog's working copies through the picker on the
// open database: OK hands the chosen categories back and enables Apply, Cancel changes nothing.
TEST_F(TodayPageTest, CategoryButtonsEditTheWorkingCopies)
{
    struct Case
    {
        const char *button, *property, *other;
    } cases[] = {{"CategoriesBtn", "FTodayTaskCategories", "FTodayToDoCategories"},
                 {"ToDosCategoriesBtn", "FTodayToDoCategories", "FTodayTaskCategories"}};
    for (const Case &c : cases) {
        TPagesFixture pages(fresh.get());
        pages.dialog.setProperty(c.property, QStringList());
        pages.dialog.setProperty(c.other, QStringList{QStringLiteral("untouched")});
        pages.attach();
        QStringList offered, chosen;
        qrvltest::onNextModal<TSelCatDialog>([&](TSelCatDialog *dialog) {
            for (int i = 0; i < dialog->CategoriesLB->count(); ++i)
                offered << dialog->CategoriesLB->item(i)->text();
            dialog->CategoriesLB->clearSelection();
            dialog->CategoriesLB->item(1)->setSelected(true);
            chosen = dialog->ChosenValues();
            dialog->OKBtn->click();
        });
        pages.get<QPushButton>(c.button)->click();
        ASSERT_GE(offered.size(), 2) << c.button << ": the database's categories are offered";
        ASSERT_FALSE(chosen.isEmpty());
        EXPECT_EQ(pages.dialog.property(c.property).toStringList(), chosen) << c.button;
        EXPECT_EQ(pages.dialog.property(c.other).toStringList(), QStringList{QStringLiteral("untouched")});
        EXPECT_EQ(pages.changes, 1) << c.button;

        qrvltest::onNextModal<TSelCatDialog>([](TSelCatDialog *dialog) { dialog->CancelBtn->click(); });
        pages.get<QPushButton>(c.button)->click();
        EXPECT_EQ(pages.dialog.property(c.property).toStringList(), chosen) << c.button;
        EXPECT_EQ(pages.changes, 1) << c.button;
    }
}

// The spam reset forgets what the filter learned at once, whatever the dialog does afterwards;
// Cancel keeps it.
TEST_F(TodayPageTest, SpamResetForgetsTheTrainingAtOnce)
{
    EnglishTexts texts;
    SpamFilterConnection = [this] { return fresh.get(); };
    struct Case
    {
        QMessageBox::StandardButton answer;
        int wordsLeft;
    } cases[] = {{QMessageBox::Cancel, 2}, {QMessageBox::Ok, 0}};
    for (const Case &c : cases) {
        SpamFilterInstance()->Words().Find(QStringLiteral("lottery"), true);
        SpamFilterInstance()->Words().Find(QStringLiteral("winner"), true);
        TPagesFixture pages(fresh.get());
        pages.attach();
        auto *button = pages.get<QPushButton>("SpamResetBtn");
        ASSERT_FALSE(button->isHidden()) << "a database is open";
        QString text;
        qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            box->button(c.answer)->click();
        });
        button->click();
        EXPECT_EQ(text, LangText(1548));
        EXPECT_EQ(SpamFilterInstance()->Words().Count(), c.wordsLeft);
        EXPECT_EQ(pages.changes, 0) << "nothing waits for OK";
    }
    FreeSpamFilter();
    SpamFilterConnection = nullptr;
}

// The open reminder list draws every choice as a line of text, the chosen one framed.
TEST(ModulePages, ReminderListScreenshot)
{
    EnglishTexts texts;
    TPagesFixture pages;
    auto *combo = pages.get<QComboBox>("TasksDefReminderCB");
    fillReminders(combo);
    combo->setParent(&pages.dialog);
    pages.dialog.layout()->addWidget(combo);
    pages.others->hide();
    pages.attach();
    pages.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages.dialog));
    combo->showPopup();
    QWidget *popup = combo->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    qrvltest::saveScreenshot(popup, "options_reminder_list");
    const QImage list = combo->view()->viewport()->grab().toImage();
    for (int row = 0; row < combo->count(); ++row) {
        const QRect entry = combo->view()->visualRect(combo->model()->index(row, 0));
        EXPECT_GT(qrvltest::inkedPixels(list, entry.adjusted(0, 1, 0, -1)), 5)
            << "entry " << row << " shows its text";
    }
    combo->hidePopup();
}
