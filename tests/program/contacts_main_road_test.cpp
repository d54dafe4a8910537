// The contacts module in the main window on a database of its own, as start-up installs it: the
// navigation panel opens the contacts window in its slot (no placeholder), a click on a group
// narrows the list to its members, two typed letters narrow it further, and the find label and the
// main status bar follow each step.

#include "tests/ui/main/main_form_fixture.h"

#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "items/views/view.h"
#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/new_card_row.h"
#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_services.h"
#include "program/contacts_setup.h"
#include "exchange/importexport/dialogs/select_dialogs.h"
#include "program/reports_setup.h"
#include "reports/dialogs/print_dialogs.h"
#include "reports/dialogs/print_target.h"
#include "tests/common/modal_drive.h"
#include "tests/common/screenshot.h"
#include "tests/reports/engine/pdf_words.h"
#include "tests/ui/common/modal_helper.h"
#include "tests/common/wait_until.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"
#include "ui/main/status_panels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStackedWidget>
#include <QTextDocumentFragment>
#include <QTest>

namespace {

// Base fixture for the tests here: MainFormTest supplies the window `form` and the database path
// `file`, and this class adds the contacts module's services, sample people and readers for what
// the window shows. A test still has to open the database itself before it calls fill().
class ContactsMainRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallContactsModuleServices();
    }
    void TearDown() override
    {
        // Background loads are told to stop and then waited for, up to a minute, before the base
        // class tears down, so that none is still running while the window and its database go
        // away. The services are emptied last and so stay installed until everything that may call
        // them has ended.
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        MainFormTest::TearDown();
        // The undo stack is freed through a static call, so it does not end with the window;
        // without this step it would carry over into the next test.
        TContactsForm::FreeContactsUndoStack();
        ContactsServices() = {};
    }
    // Four contacts and a group of three of them, stored on the open database before the window
    // first shows.
    qint64 fill()
    {
        // Returns the group's id, by which a test finds the group's row later. The names are
        // picked for the counts: four contacts in all, three in the group, and two of those three
        // with "rg" in the name.
        TDB &db = form->Database();
        QStringList members;
        const std::pair<const char *, const char *> people[] = {
            {"Anna", "Berg"}, {"Bernd", "Holm"}, {"Carla", "Berger"}, {"Dora", "Lind"}};
        TContactList contacts(&db, false, false, false);
        for (const auto &[first, last] : people) {
            TContact *contact = contacts.AddNew();
            contact->SetFieldByID(ContactField::FirstName, QString::fromUtf8(first));
            contact->SetFieldByID(ContactField::LastName, QString::fromUtf8(last));
            contact->Store(false);
            // Wrapping the name in a QByteArray compares the text; two bare char pointers would be
            // compared by address. Dora stays out of the group, so choosing it changes the count
            // from 4 to 3.
            if (QByteArray(first) != "Dora")
                members << QString::number(contact->idItem());
        }
        TContactList groups(&db, true, false, false);
        // This list is made with its second argument true, unlike the contact list above, and the
        // unchecked cast to TContactGroup relies on that. The group is stored before it receives
        // its members, whose ids come from contacts that are already stored.
        auto *group = static_cast<TContactGroup *>(groups.AddNew());
        group->SetFieldByID(ContactField::GroupName, QStringLiteral("Friends"));
        group->Store(false);
        group->SetContacts(members);
        return group->idItem();
    }
    // Gives the names in the order the window holds them, so a comparison with a fixed list checks
    // the order as well as the members.
    QStringList shownNames(TContactsForm *Contacts) const
    {
        QStringList names;
        for (TContact *contact : Contacts->ShownContacts())
            names << contact->Subject();
        return names;
    }
    // Reads the caption afresh on each call, which lets waitUntil poll it while the status bar
    // catches up with the list.
    QString itemsPanel() const { return form->StatusPanels()->panel(contactsStatusItemsPanel).Caption; }
};

TEST_F(ContactsMainRoadTest, ChoosingAGroupAndTypingNarrowTheListAndTheBarsFollow)
{
    // The settings are global and outlive a test, so each test sets the split mode it needs, and
    // does so before the window shows.
    Settings::Contacts.VerticalSplit2 = 1;
    Settings::Statusbar.ItemsInViewShow = true;
    form->resize(1200, 720);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    const qint64 friends = fill();
    TNavButton *button = navigationButton(ContactsModule);
    ASSERT_NE(button, nullptr) << "the navigation panel offers the contacts";
    QTest::mouseClick(button, Qt::LeftButton);
    auto *contacts = qobject_cast<TContactsForm *>(form->ActiveForm());
    ASSERT_NE(contacts, nullptr) << "the contacts slot shows the contacts window, not a placeholder";
    // The count alone could be right while a load is still running, so the wait also asks that the
    // window has finished loading. The same pair of conditions guards the later steps.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 4 && !contacts->Loading(); }))
        << "the contacts are loaded in the background";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return itemsPanel() == QStringLiteral("4 items"); }))
        << itemsPanel().toStdString();
    // The stores above come back as the database's alerts: their reloads end before the click.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !ViewLoadPending(&contacts->ContactList()) && !ViewLoadPending(&contacts->GroupList()) &&
               !contacts->Loading();
    }));

    // A click on the group's row.
    TTreeNode *groupRow = nullptr;
    // The node is looked up only after the reloads have ended, because the pointer is of use only
    // as long as the model keeps its rows. RowContact() may give null for a row, hence the test
    // before the id is compared.
    for (TTreeNode *node : contacts->GroupsModel->allNodes())
        if (TContact *group = RowContact(node); group && group->idItem() == friends)
            groupRow = node;
    ASSERT_NE(groupRow, nullptr);
    const QRect rect = contacts->GroupsVT->visualRect(contacts->GroupsModel->indexOf(groupRow));
    // visualRect() is in viewport coordinates. A row scrolled out of view would have its centre
    // outside the viewport and the click would miss it, so this fails early with a clear cause.
    ASSERT_TRUE(contacts->GroupsVT->viewport()->rect().contains(rect.center()));
    QTest::mouseClick(contacts->GroupsVT->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 3 && !contacts->Loading(); }))
        << shownNames(contacts).join(u',').toStdString();
    EXPECT_EQ(shownNames(contacts), (QStringList{"Anna Berg", "Bernd Holm", "Carla Berger"}));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return itemsPanel() == QStringLiteral("3 items"); }));
    // The find label belongs to the find box alone: narrowing by group leaves it hidden, and it
    // appears only after the typing below.
    EXPECT_FALSE(contacts->FindLbl->isVisible());

    // Two letters typed into the find box.
    contacts->FindCB->setFocus();
    // Of the group's three members, "Berg" and "Berger" contain "rg" and "Bernd Holm" does not, so
    // the count goes from 3 to 2. The match lies inside the last name, not at its start.
    QTest::keyClicks(contacts->FindCB, QStringLiteral("rg"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 2 && !contacts->Loading(); }))
        << shownNames(contacts).join(u',').toStdString();
    EXPECT_EQ(shownNames(contacts), (QStringList{"Anna Berg", "Carla Berger"}));
    EXPECT_TRUE(contacts->FindLbl->isVisible());
    EXPECT_EQ(contacts->FindLbl->text(), QStringLiteral("2 found"));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return itemsPanel() == QStringLiteral("2 items"); }));
}

} // namespace

// File > Print in the contacts module as a new user tries it: cards with field names, two fields
// chosen in the fields dialog, printed to a PDF file the user names; the PDF holds the contacts'
// names under those two fields' names and no third field's.
TEST_F(ContactsMainRoadTest, PrintingCardsWithTwoChosenFieldsToAFile)
{
    InstallReportServices();
    // The output file name is kept on the printer that CurrentPrinter() returns, outside the
    // fixture. It is cleared here and again at the end, so that neither an earlier test's file nor
    // this one's is carried on.
    CurrentPrinter().setOutputFileName(QString());
    form->resize(1200, 720);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    fill();
    // Anna has a company and an e-mail address: the two fields printed.
    QStringList wanted;
    {
        // This list and the view below live in a block of their own, so both are gone before the
        // contacts window opens and loads the changed contact.
        TContactList list(&form->Database(), false, false, false);
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i)
            if (TContact *contact = list.Get(i);
                contact->GetFieldByID(ContactField::FirstName) == QLatin1String("Anna")) {
                contact->SetFieldByID(ContactField::Company, QStringLiteral("Lighthouse Ltd"));
                contact->SetFieldByID(ContactField::EMail, QStringLiteral("anna@harbour.example"));
                contact->Store(false);
            }
        TContactView view(&form->Database(), false, false);
        view.Load(0);
        // The field names are taken from the view rather than written out, since the fields dialog
        // is searched by these texts. An id the view does not know adds nothing, which the size
        // check then catches.
        for (const qint32 id : {ContactField::Company, ContactField::EMail})
            if (const TField *field = view.Fields().FindField(id))
                wanted << field->Name();
        ASSERT_EQ(wanted.size(), 2);
    }
    QTest::mouseClick(navigationButton(ContactsModule), Qt::LeftButton);
    auto *contacts = qobject_cast<TContactsForm *>(form->ActiveForm());
    ASSERT_NE(contacts, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 4 && !contacts->Loading(); }));

    QAction *print = form->Action(QStringLiteral("FilePrint"));
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled()) << "the contacts module prints";
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    QStringList chosen, left;
    // The second function opens the print dialog and the first one operates it while it is open.
    // The variables they fill are declared outside, because the checks follow only after the
    // dialog has closed.
    const bool ran = qrvltest::driveModal<TPrintContactsDialog>(
        [&](TPrintContactsDialog &dialog) {
            dialog.CardRB->setChecked(true);
            dialog.FieldNamesCB->setChecked(true);
            // The handler has to be registered before ContFieldsBtn is clicked, as the click opens
            // the fields dialog and the handler is what ticks the rows and closes it.
            qrvltest::onNextModal<TSelectFieldsDialog>([&](TSelectFieldsDialog *fields) {
                for (int row = 0; row < fields->FieldsLB->count(); ++row) {
                    QListWidgetItem *item = fields->FieldsLB->item(row);
                    const bool on = wanted.contains(item->text());
                    // Each row is set explicitly, on or off, so the outcome does not depend on
                    // which fields the dialog ticks by default. `left` keeps the names whose
                    // absence from the PDF is checked later.
                    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                    (on ? chosen : left) << item->text();
                }
                fields->OKBtn->click();
            });
            dialog.ContFieldsBtn->click();
            dialog.FileCB->setChecked(true);
            bool answered = false;
            QTimer answer;
            // The file dialog comes up while OKBtn->click() is still running, so nothing after
            // that call could answer it. A timer started beforehand looks every 5 ms for a visible
            // file dialog, and `answered` keeps a later tick from answering a second time.
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (answered || !files || !files->isVisible())
                    return;
                answered = true;
                files->selectFile(pdf);
                // QFileDialog makes accept() protected while QDialog has it public. Calling
                // through the base class compiles, and as the function is virtual, the file
                // dialog's own version still runs.
                static_cast<QDialog *>(files)->accept();
            });
            answer.start(5);
            dialog.OKBtn->click();
        },
        [&] { print->trigger(); });
    ASSERT_TRUE(ran) << "the print dialog opened";
    // Two names here mean that both wanted fields were really offered in the dialog; a name that
    // was not found would otherwise only show up as a missing caption in the PDF.
    ASSERT_EQ(chosen.size(), 2) << (chosen + left).join(u',').toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf)) << "printed to the file named";
    QStringList words;
    for (const qrvltest::PdfWord &word : qrvltest::pdfWords(pdf))
        words << word.text;
    // The words are joined by single spaces, so a field name of several words can be found as one
    // text.
    const QString text = words.join(u' ');
    for (const char *value : {"Anna", "Berg", "Bernd", "Holm", "Lighthouse", "anna@harbour.example"})
        EXPECT_TRUE(text.contains(QLatin1String(value))) << value << ": " << text.toStdString();
    // The colon tells a printed caption from a value: a field named "Company" is looked for as
    // "Company:". The loop below uses the same form for the fields left out.
    for (const QString &field : chosen)
        EXPECT_TRUE(text.contains(field + u':')) << field.toStdString() << ": " << text.toStdString();
    for (const QString &field : left)
        EXPECT_FALSE(text.contains(field + u':')) << "not chosen: " << field.toStdString();
    CurrentPrinter().setOutputFileName(QString());
}

namespace {

// A card's captions with the values shown beside them: an address's further lines, which have no
// caption of their own, join its first one.
using TCardValues = QMap<QString, QString>;

// LastCaption is the caller's memory between rows. A row captioned "Home address" with "12 Sample
// Street", followed by a row without caption holding "Springfield", gives one entry "12 Sample
// Street, Springfield". An empty caption with nothing before it is stored under the empty key, and
// a repeated caption replaces the earlier value.
void addCardValue(TCardValues &Values, QString &LastCaption, const QString &Caption, const QString &Value)
{
    if (Caption.isEmpty() && !LastCaption.isEmpty()) {
        Values[LastCaption] += QStringLiteral(", ") + Value;
        return;
    }
    LastCaption = Caption;
    Values.insert(Caption, Value);
}

// Tries the kinds of editor a card row can hold, one after the other. A null editor or one of
// another kind gives an empty string, which then shows up as a wrong value in the comparison
// instead of a crash. The rich text is trimmed, so blank lines around it do not count.
QString cardEditorText(QWidget *Editor)
{
    if (auto *frame = dynamic_cast<TTagEditFrame *>(Editor))
        return frame->RichViewEdit->toPlainText().trimmed();
    if (auto *edit = qobject_cast<QLineEdit *>(Editor))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(Editor))
        return label->text();
    return {};
}

// Walks the card's five sections and collects what a user can see: rows that are hidden are
// skipped. isVisible() is true only if the parents are shown too, so the window must be on screen
// with the new-style card in front.
TCardValues newCardValues(TContactsForm &Contacts)
{
    TCardValues values;
    for (QWidget *section : {Contacts.ContNewNamesPan, Contacts.ContNewPhonesPan, Contacts.ContNewInternetPan,
                             Contacts.ContNewAddressesPan, Contacts.ContNewAdditPan}) {
        // Starts empty for each section, so that a first row without caption cannot be joined to
        // the last value of the section before.
        QString last;
        for (TNewCardRow *row : Contacts.NewCardRows(section))
            if (row->isVisible())
                // A long caption is shortened on the card; its hint holds it whole.
                addCardValue(values, last,
                             row->Label->toolTip().isEmpty() ? row->Label->text() : row->Label->toolTip(),
                             cardEditorText(row->Editor));
    }
    // The notes have an editor of their own outside the section rows, so they are added
    // separately, under a caption taken from the language texts.
    values.insert(LangText(123), cardEditorText(Contacts.ContNewNotesTEF));
    return values;
}

// Reads the classic card into the same form as newCardValues(), so that one table of expected
// values serves both. A row's value comes from one of three places: the notes editor, an address's
// own grid, or the cell itself.
TCardValues classicCardValues(TContactsForm &Contacts)
{
    TCardValues values;
    TFieldGrid &grid = *Contacts.AllSG;
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (row == grid.NotesRow) {
            values.insert(grid.Label(row), cardEditorText(Contacts.NotesMem));
        } else if (const TAddressGrid *address = grid.AddressGrid(row)) {
            QStringList lines;
            // Blank lines are left out and the rest joined by a comma and a space, as
            // addCardValue() does: "Springfield", "" and "USA" become "Springfield, USA".
            for (int line = 0; line < address->LineCount(); ++line)
                if (!address->LineText(line).isEmpty())
                    lines << address->LineText(line);
            values.insert(grid.Label(row), lines.join(QStringLiteral(", ")));
        } else {
            // Cells hold HTML, so the text is taken through a document fragment, which drops tags
            // and resolves entities before the comparison.
            values.insert(grid.Label(row), QTextDocumentFragment::fromHtml(grid.Cell(row)).toPlainText());
        }
    }
    return values;
}

// The parameter is the split mode itself, written to Settings::Contacts.VerticalSplit2. Only the
// parameter interface is added as a second base, since the fixture already is a test class.
class ContactsSampleCardTest : public ContactsMainRoadTest, public ::testing::WithParamInterface<int>
{
};

// The first start of a new user, who adds no mail account: the sample database's contact in the
// contacts window shows each of her values under the caption it belongs to, on the new-style card
// (split mode 3, the default) and on the classic card beside the list.
TEST_P(ContactsSampleCardTest, TheSampleContactsCardShowsEachValueUnderItsCaption)
{
    const int split = GetParam();
    // The date formats of a start: the birthday is written and shown in them.
    BuildDateTimeFormats();
    Settings::Contacts.VerticalSplit2 = split;
    form->resize(1280, 760);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    // Stands in for the account dialog and answers that no account was added. It must be set
    // before FirstStartSteps(), which would otherwise have no such answer to go on with.
    MainEngineHooks().ShowAddAccountDialog = [] { return false; };
    form->FirstStartSteps();
    QTest::mouseClick(navigationButton(ContactsModule), Qt::LeftButton);
    auto *contacts = qobject_cast<TContactsForm *>(form->ActiveForm());
    ASSERT_NE(contacts, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 1 && !contacts->Loading(); }))
        << "the sample contact is listed";
    contacts->ContactsVT->setFocus();
    contacts->ContactsVT->setCurrentIndex(contacts->ContactsModel->index(0, 0));
    // Making a row current does not fill the card at once. In mode 3 the card is ready when its
    // page is in front and the names section has rows; in mode 1 when the grid holds the focused
    // contact and has rows.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TContact *focused = contacts->FocusedContact();
        if (!focused || focused->Subject() != QStringLiteral("Anna Example"))
            return false;
        return split == 3 ? contacts->ContactEditPC->currentWidget() == contacts->AllNewTS &&
                                !contacts->NewCardRows(contacts->ContNewNamesPan).empty()
                          : contacts->AllSG->Item() == focused && contacts->AllSG->rowCount() > 0;
    })) << "the card shows Anna";
    // Lets events that are still queued run before the card is read, because newCardValues()
    // passes over rows that are not visible yet.
    QApplication::processEvents();

    // 240 months are 20 years, so a run on 15 June 2024 expects 15 June 2004. The date is worked
    // out at run time and written in the same short format that BuildDateTimeFormats() prepared
    // above.
    const QString birthday = QDate::currentDate().addMonths(-240).toString(DateTimeFormats.ShortDateFormat);
    const QString address = QStringLiteral("12 Sample Street, Springfield, IL, 62701, USA");
    const TCardValues expected = {
        {"First name", "Anna"},
        {"Last name", "Example"},
        {"Company", "Example Ltd."},
        {"Mobile phone", "+1 555 0100"},
        {"Home phone", "+1 555 0101"},
        {"Business phone", "+1 555 0199"},
        {"E-mail", "anna@example.com"},
        {"Web page", "https://www.example.com/"},
        {"Business e-mail", "sales@example.org"},
        {"Business web page", "https://www.example.org/"},
        {"Home address", address},
        {"Birthday", birthday},
        {"Job title", "Sales manager"},
        {"Department", "Sales"},
        {"Notes", "Met at the spring fair."},
    };
    const TCardValues shown = split == 3 ? newCardValues(*contacts) : classicCardValues(*contacts);
    // The comparison goes both ways. A caption missing from the card yields an empty string here
    // and fails against its expected value; the second loop finds captions on the card that are
    // not in the table.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(shown.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    for (auto it = shown.begin(); it != shown.end(); ++it)
        EXPECT_TRUE(expected.contains(it.key()))
            << "no value is shown under " << it.key().toStdString() << ": " << it.value().toStdString();

    const QString path = qrvltest::saveScreenshot(form.get(), QStringLiteral("contacts_sample_card_") +
                                                                  (split == 3 ? "new_style" : "classic"));
    EXPECT_TRUE(QFileInfo::exists(path));
}

// The second part names the two runs. GoogleTest accepts only names without spaces or punctuation,
// and without a name function the runs would be called 0 and 1.
INSTANTIATE_TEST_SUITE_P(SplitModes, ContactsSampleCardTest, ::testing::Values(3, 1),
                         [](const ::testing::TestParamInfo<int> &Info) {
                             return Info.param == 3 ? std::string("NewStyleCard")
                                                    : std::string("ClassicCard");
                         });

} // namespace

namespace {

// Notes typed into the new-style card and never left: the user goes to another module, whose
// switch asks the contacts window to save; the typed notes are stored.
TEST_F(ContactsMainRoadTest, NotesTypedIntoTheCardAreStoredWhenTheUserGoesToAnotherModule)
{
    Settings::Contacts.VerticalSplit2 = 3;
    form->resize(1200, 720);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    fill();
    QTest::mouseClick(navigationButton(ContactsModule), Qt::LeftButton);
    auto *contacts = qobject_cast<TContactsForm *>(form->ActiveForm());
    ASSERT_NE(contacts, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 4 && !contacts->Loading(); }));
    contacts->ContactsVT->setFocus();
    contacts->ContactsVT->setCurrentIndex(contacts->ContactsModel->index(0, 0));
    // Besides the focused contact and the card's page, the notes editor itself must be visible,
    // since it is to take the focus and the typing next.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return contacts->FocusedContact() && contacts->ContactEditPC->currentWidget() == contacts->AllNewTS &&
               contacts->ContNewNotesTEF->isVisible();
    }));
    // The id is kept as a number, so the stored contact can still be found after the window has
    // moved on and its focused contact may be another or none.
    const qint64 id = contacts->FocusedContact()->idItem();
    QWidget *notes = contacts->ContNewNotesTEF->RichViewEdit;
    notes->setFocus(Qt::MouseFocusReason);
    // Focus arrives only once the window is active, which can take a moment. Typing starts after
    // that, so that the editor is in the state a user would have it in.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->hasFocus(); }));
    QTest::keyClicks(notes, QStringLiteral("Met at the fair."));
    // Loads the contact anew from the database by its id, so it sees what is stored and not what
    // the window holds. A contact that is not found gives "(no contact)", which keeps the check
    // for empty notes from passing by mistake.
    const auto storedNotes = [&] {
        TContactList list(&form->Database(), false, false, false);
        list.Load(QString::number(id));
        return list.Count() == 1 ? QTextDocumentFragment::fromHtml(list.Get(0)->NotesHTML()).toPlainText()
                                 : QStringLiteral("(no contact)");
    };
    ASSERT_EQ(storedNotes(), QString()) << "nothing stored while the notes are typed";

    constexpr int notesModule = 3;
    ASSERT_NE(navigationButton(notesModule), nullptr);
    QTest::mouseClick(navigationButton(notesModule), Qt::LeftButton);
    // The switch is complete once another form is active, and only then are the notes read again.
    // No wait is put around the second reading: the notes must be stored by the time the other
    // module shows.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ActiveForm() != contacts; }))
        << "the notes module shows";
    EXPECT_EQ(storedNotes().toStdString(), "Met at the fair.");
}

} // namespace
