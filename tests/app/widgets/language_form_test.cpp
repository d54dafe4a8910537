/*
 * Runs the language functions against a form that holds one or more controls of several kinds, and
 * against two small language files written to a temporary directory. A control's negative tag
 * names its text, so the tests compare captions, hints and item lists with the numbered lines of
 * those files. Translation is started either directly through TranslateComponent or by showing the
 * form and posting a language change. The language list and the current language are shared by the
 * whole program, so the fixture resets them before each test and loads the program's own English
 * again afterwards.
 */
#include "app/widgets/language_form.h"

#include "app/core/language.h"

#include "tests/common/screenshot.h"

#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Writes a minimal language file: an Info section with name and ID, then the numbered texts. A
// failed open is recorded as a fatal failure but leaves only this helper; SetUp carries on with
// its next statement.
void writeLanguage(const QString &path, const char *name, const char *id, const char *texts)
{
    // QFile creates no directories, and the Languages folder does not exist yet in a fresh
    // temporary directory.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("[Info]\nLanguageName=") + name + "\nLanguageID=" + id + "\n\n[Texts]\n" + texts);
}

// Text numbers of the sample form; the hints are 10000 above the captions.
const char englishTexts[] = "1=Contact details\n"
                            "2=&Name\n"
                            "3=&Email\n"
                            "4=Low|Normal|High\n"
                            "5=Type to search\n"
                            "6=Search\n"
                            "7=&Private\n"
                            "8=Address\n"
                            "9=General\n"
                            "10=Notes\n"
                            "11=&Save\n"
                            "12=&&Company\n"
                            "13=Refresh\n"
                            "10006=Search all items\n"
                            "10007=Hide this contact while private items are hidden\n"
                            "10011=Store the contact\n";
// Has none of the hint texts 10006, 10007 and 10011 that the English file has; the missing hint
// test depends on that gap.
const char germanTexts[] = "1=Kontaktdaten\n"
                           "2=&Name\n"
                           "3=&E-Mail\n"
                           "4=Niedrig|Normal|Hoch\n"
                           "5=Suchbegriff eingeben\n"
                           "6=Suchen\n"
                           "7=&Privat\n"
                           "8=Adresse\n"
                           "9=Allgemein\n"
                           "10=Notizen\n"
                           "11=&Speichern\n"
                           "12=&&Firma\n"
                           "13=Aktualisieren\n";

// A form whose tags are negated text numbers: searchEdit with tag -6 takes text 6, "Search", as
// its placeholder and text 10006 as its tool tip. The widgets start with empty or dummy captions,
// so a correct caption can only come from translation.
class TestForm : public TLanguageForm
{
public:
    TestForm()
    {
        SetTag(this, -1);
        auto *layout = new QVBoxLayout(this);
        auto *form = new QFormLayout;
        layout->addLayout(form);
        nameLabel = new QLabel(QStringLiteral("x"), this);
        SetTag(nameLabel, -2);
        nameEdit = new QLineEdit(this);
        // The buddy makes the difference between this label and mailLabel: QLabel treats "&" as a
        // mnemonic only when it has a buddy to give the focus to.
        nameLabel->setBuddy(nameEdit);
        form->addRow(nameLabel, nameEdit);
        mailLabel = new QLabel(this);
        SetTag(mailLabel, -3);
        companyLabel = new QLabel(this);
        SetTag(companyLabel, -12);
        form->addRow(mailLabel, companyLabel);
        priority = new QComboBox(this);
        priority->addItems({"a", "b", "c"});
        // The middle item is selected so that a translation which refilled the list and lost the
        // selection would be noticed; index 0 or -1 would then show up instead of 1.
        priority->setCurrentIndex(1);
        SetTag(priority, -4);
        form->addRow(priority);
        search = new QComboBox(this);
        // Only an editable combo box has a line edit. Text 5 is expected there as a placeholder,
        // whereas the plain combo box above takes its text as a list of items split at "|".
        search->setEditable(true);
        SetTag(search, -5);
        form->addRow(search);
        searchEdit = new QLineEdit(this);
        SetTag(searchEdit, -6);
        searchEdit->setToolTip(QStringLiteral("designed hint"));
        form->addRow(searchEdit);
        privateBox = new QCheckBox(this);
        SetTag(privateBox, -7);
        form->addRow(privateBox);
        tabs = new QTabWidget(this);
        // Created without a parent because addTab hands the page to the tab widget. The tag sits
        // on the page, yet its text has to appear on the tab.
        auto *general = new QWidget;
        SetTag(general, -9);
        notesPage = new QWidget;
        SetTag(notesPage, -10);
        tabs->addTab(general, QStringLiteral("?"));
        tabs->addTab(notesPage, QStringLiteral("?"));
        layout->addWidget(tabs);
        // Nested inside a tab page, so translation has to go deeper than the form's direct
        // children to reach it.
        address = new QGroupBox(general);
        SetTag(address, -8);
        (new QVBoxLayout(general))->addWidget(address);
        (new QVBoxLayout(address))->addWidget(new QLineEdit(address));
        save = new QPushButton(this);
        SetTag(save, -11);
        refresh = new QToolButton(this);
        SetTag(refresh, -13);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(refresh);
        buttons->addStretch();
        buttons->addWidget(save);
        layout->addLayout(buttons);
        menu = new QMenu(this);
        saveAction = menu->addAction(QStringLiteral("?"));
        // Uses the save button's text number: one text can serve several components, and a QAction
        // is tagged like a widget although it is none.
        SetTag(saveAction, -11);
        untagged = new QLabel(QStringLiteral("as designed"), this);
        layout->addWidget(untagged);
    }
    // Counts the notifications. The base method still runs first, so overriding it does not
    // replace its work.
    void LanguageChanged() override
    {
        TLanguageForm::LanguageChanged();
        ++changes;
    }

    int changes = 0;
    // Set in the constructor and owned through Qt's parent tree, so nothing here is deleted by
    // hand.
    QLabel *nameLabel, *mailLabel, *companyLabel, *untagged;
    QLineEdit *nameEdit, *searchEdit;
    QComboBox *priority, *search;
    QCheckBox *privateBox;
    QTabWidget *tabs;
    QWidget *notesPage;
    QGroupBox *address;
    QPushButton *save;
    QToolButton *refresh;
    QMenu *menu;
    QAction *saveAction;
};

class LanguageFormTest : public ::testing::Test
{
protected:
    // Starts from an empty language list, so that just the two sample files are registered; the
    // menu test counts on exactly two. The low byte of 0x0409 is 09, the LanguageID of the English
    // file, and English is expected to be current.
    void SetUp() override
    {
        ResetLanguages();
        writeLanguage(dir.path() + "/Languages/English.lng", "English", "09", englishTexts);
        writeLanguage(dir.path() + "/Languages/German.lng", "Deutsch", "07", germanTexts);
        ASSERT_TRUE(InitLanguages(dir.path(), 0x0409));
        ASSERT_EQ(Languages[CurrentLanguage].Name, "English");
    }
    // The other tests of this program read the program's English texts, which the test main loaded.
    void TearDown() override
    {
        ResetLanguages();
        // Registering yields the value that ActivateLanguage takes, so no lookup by name is needed
        // here.
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    }
    // Finds a language by its displayed name, so the tests need not assume an order in Languages.
    // Returns -1 if the name is not registered.
    int indexOf(const char *name) const
    {
        for (size_t i = 0; i < Languages.size(); ++i)
            if (Languages[i].Name == QLatin1String(name))
                return static_cast<int>(i);
        return -1;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(LanguageFormTest, TranslatesEachKindOfControl)
{
    TestForm form;
    TranslateComponent(&form);
    EXPECT_EQ(form.windowTitle(), "Contact details");
    EXPECT_EQ(form.nameLabel->text(), "&Name"); // has a buddy: the mnemonic stays
    EXPECT_EQ(form.mailLabel->text(), "Email"); // no buddy: the marker goes
    // The doubled ampersand is no mnemonic marker, so it stays although this label has no buddy
    // either.
    EXPECT_EQ(form.companyLabel->text(), "&&Company");
    EXPECT_EQ(form.priority->count(), 3);
    EXPECT_EQ(form.priority->itemText(2), "High");
    EXPECT_EQ(form.priority->currentIndex(), 1);
    EXPECT_EQ(form.search->lineEdit()->placeholderText(), "Type to search");
    EXPECT_EQ(form.searchEdit->placeholderText(), "Search");
    EXPECT_EQ(form.searchEdit->toolTip(), "Search all items");
    EXPECT_EQ(form.privateBox->text(), "&Private");
    EXPECT_EQ(form.privateBox->toolTip(), "Hide this contact while private items are hidden");
    EXPECT_EQ(form.address->title(), "Address");
    EXPECT_EQ(form.tabs->tabText(0), "General");
    EXPECT_EQ(form.tabs->tabText(1), "Notes");
    EXPECT_EQ(form.save->text(), "&Save");
    EXPECT_EQ(form.refresh->text(), "Refresh");
    EXPECT_EQ(form.refresh->toolTip(), "Refresh"); // no hint text: the caption without "&"
    EXPECT_EQ(form.saveAction->text(), "&Save");
    EXPECT_EQ(form.saveAction->toolTip(), "Store the contact");
    EXPECT_EQ(form.untagged->text(), "as designed");
}

// German is the first language this form is translated to, so the empty tool tip shows the
// designed hint being removed, not an English one being replaced.
TEST_F(LanguageFormTest, MissingHintClearsDesignedHintAndSameCaptionIsNotRewritten)
{
    TestForm form;
    ActivateLanguage(indexOf("Deutsch"));
    TranslateComponent(&form);
    EXPECT_EQ(form.searchEdit->toolTip(), "");
    int titleChanges = 0;
    // Connected after the first translation, whose title change must not count.
    QObject::connect(&form, &QWidget::windowTitleChanged, [&] { ++titleChanges; });
    TranslateComponent(&form);
    EXPECT_EQ(titleChanges, 0);
}

TEST_F(LanguageFormTest, VisibleFormFollowsLanguageAtOnceHiddenFormWhenShown)
{
    TestForm visible, hidden;
    visible.show();
    EXPECT_EQ(visible.windowTitle(), "Contact details");
    EXPECT_EQ(visible.changes, 1);
    EXPECT_EQ(hidden.changes, 0);

    // Changes what LangText returns at once, while open forms follow only after
    // PostLanguageChanged and a run of the event loop.
    ActivateLanguage(indexOf("Deutsch"));
    EXPECT_EQ(LangText(1), "Kontaktdaten");
    PostLanguageChanged();
    QApplication::processEvents();
    EXPECT_EQ(visible.windowTitle(), "Kontaktdaten");
    EXPECT_EQ(visible.priority->itemText(0), "Niedrig");
    EXPECT_EQ(hidden.changes, 0);

    // The hidden form was skipped until now; showing it brings it straight to German with a single
    // notification.
    hidden.show();
    EXPECT_EQ(hidden.changes, 1);
    EXPECT_EQ(hidden.tabs->tabText(0), "Allgemein");
    qrvltest::saveScreenshot(&hidden, QStringLiteral("language_form_translated"));
}

TEST_F(LanguageFormTest, LanguagesMenuIsSortedAndChecksCurrent)
{
    QMenu menu;
    // An entry from before must be gone after the build, which the size of 2 checks.
    menu.addAction(QStringLiteral("stale"));
    QAction *clicked = nullptr;
    BuildLanguagesMenu(&menu, [&](QAction *a) { clicked = a; });
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "Deutsch");
    EXPECT_EQ(actions[1]->text(), "English");
    // The action's tag carries the index into Languages, because the sorted menu position need not
    // match it.
    EXPECT_EQ(Tag(actions[0]), indexOf("Deutsch"));
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    actions[0]->trigger();
    EXPECT_EQ(clicked, actions[0]);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(actions[1]->isChecked());
}

TEST_F(LanguageFormTest, SelectNextFollowsFocusChainAndTabStops)
{
    TestForm form;
    form.show();
    // Takes the edit out of the tab order but leaves it in the focus chain. Going forward from the
    // search line, the tab-stop-only call must pass over it to privateBox, and the other call must
    // stop at it.
    form.searchEdit->setFocusPolicy(Qt::ClickFocus);
    QWidget *searchLine = form.search->lineEdit();
    form.SelectNext(searchLine, true, true);
    EXPECT_EQ(form.focusWidget(), form.privateBox);
    form.SelectNext(searchLine, true, false);
    EXPECT_EQ(form.focusWidget(), form.searchEdit);
    form.SelectNext(form.privateBox, false, true);
    // An editable combo box and its inner line edit are neighbours in the chain, so either may
    // receive the focus when going backwards.
    EXPECT_TRUE(form.focusWidget() == searchLine || form.focusWidget() == form.search);
}
