// The CSV import dialog on a real database: a contact file mapped by its header and by hand,
// and an events file whose date columns get their formats guessed; screenshots of both.

#include "exchange/importexport/dialogs/csv_import_dialog.h"

#include "exchange/importexport/csv_mailfiles/csv_dates.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "db/database.h"
#include "exchange/importexport/csv_mailfiles/csv_import.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "app/utils/date_texts.h"
#include "items/core/field_definitions.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/ui/common/modal_helper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives TImportCSVDialog and the import functions that open it, each test on a fresh database. A
// test either fills the dialog's public fields, calls FormShow and shows it, or lets an import
// function open it and answers through onNextModal handlers armed beforehand. The mapping is read
// back from Table().Captions, where an empty string stands for a column left out, and the guessed
// formats from DateFormats(). Known field names come from LangText or the database, so the CSV
// headers match the names in use.
class CSVImportDialogTest : public FreshDatabaseTest
{
protected:
    // The file name is fixed, so a second call in one test replaces the first file. The QFile
    // closes as it leaves scope, which flushes the bytes before a caller opens the returned path.
    // A failed open is reported but does not stop the test.
    QString writeFile(const QByteArray &Bytes)
    {
        const QString path = dir.filePath(QStringLiteral("in.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }
    // Builds an empty contact list just to reach the field definitions. The id must exist, because
    // the field found is used at once.
    QString contactFieldName(qint32 id)
    {
        TContactList list(fresh.get(), false, false, false);
        return list.Fields().FindField(id)->Name();
    }
    // The events dialog over a file of that text, shown.
    void showEvents(TImportCSVDialog &Dialog, const QString &Csv)
    {
        // File name and mode are set before FormShow, after which the tests read the parsed
        // columns.
        Dialog.FFileName = writeFile(Csv.toUtf8());
        Dialog.FForEvents = true;
        Dialog.FormShow();
        // Qt reports isVisible() as true only inside a window that is shown, so the visibility
        // checks in the tests depend on this call.
        Dialog.show();
    }
    EnglishTexts english;
    // Removes its directory when the fixture is destroyed, so the CSV file lasts as long as the
    // test.
    QTemporaryDir dir;
};

TEST_F(CSVImportDialogTest, ContactColumnsMappedByHeaderAndByHand)
{
    const QString first = contactFieldName(1), last = contactFieldName(2);
    // The second data row has the delimiter inside quotes: it must split into Bob, "Roe; Jr.", 44
    // and an empty cell. The fourth column has a caption but no value in any row, and Carol's shoe
    // size is missing while that column still has values.
    const QByteArray csv = (first + u';' + last +
                            QStringLiteral(";Shoe size;Empty\r\n"
                                           "Ann;Lee;38;\r\n\"Bob\";\"Roe; Jr.\";44;\r\nCarol;\"New\";;\r\n"))
                               .toUtf8();
    TImportCSVDialog dialog(*fresh);
    dialog.FFileName = writeFile(csv);
    dialog.CaptionsCB->setChecked(true);
    dialog.FormShow();
    dialog.show();
    EXPECT_EQ(dialog.DelimiterEd->text(), QStringLiteral(";"));
    ASSERT_EQ(dialog.FieldsVT->model()->columnCount(), 3) << "the empty column is not shown";
    // Four lines with the first taken as captions leave three rows, so row 1 below is Bob's.
    EXPECT_EQ(dialog.FieldsVT->model()->rowCount(), 3);
    EXPECT_EQ(dialog.FieldsVT->model()->headerData(0, Qt::Horizontal).toString(), first);
    EXPECT_EQ(dialog.FieldsVT->model()->index(1, 1).data().toString(), QStringLiteral("Roe; Jr."));
    // Column 0 has the focus after FormShow, so the mapping controls describe the first name
    // column.
    EXPECT_TRUE(dialog.ImportToRB->isChecked());
    EXPECT_EQ(dialog.FieldNameCB->currentText(), first);
    EXPECT_FALSE(dialog.DateTimeFormatGB->isVisible());
    EXPECT_TRUE(dialog.OKBtn->isEnabled());

    // The radio buttons and the field name box act on the focused column, so it is chosen before
    // they are read or changed.
    dialog.FocusColumn(2);
    EXPECT_EQ(dialog.FieldNameCB->currentText(), QStringLiteral("Shoe size"));
    dialog.NoImportRB->setChecked(true);
    // setChecked() does not emit clicked(), so the click handler is called by hand.
    dialog.ImportRBClick();
    // The column left out keeps its place with an empty caption, so the positions of the others do
    // not shift.
    EXPECT_EQ(dialog.Table().Captions, (QStringList{first, last, QString()}));
    EXPECT_TRUE(dialog.FieldsVT->model()->headerData(2, Qt::Horizontal).toString().isEmpty());
    qrvltest::saveScreenshot(&dialog, QStringLiteral("csv_import_dialog_contacts"));

    // The table goes straight to the import without OK being pressed; this shows that the edited
    // mapping alone is enough to store all three rows.
    ASSERT_EQ(ImportContactsFromCSVTable(*fresh, dialog.Table(), 0, 0), 3);
    TContactList stored(fresh.get(), false, false, false);
    stored.LoadAccount(1);
    QStringList lastNames;
    for (int i = 0; i < stored.Count(); ++i)
        lastNames << stored.Get(i)->GetFieldByID(ContactField::LastName);
    // Sorted so that the check does not depend on the order in which the contacts load.
    lastNames.sort();
    EXPECT_EQ(lastNames, (QStringList{"Lee", "New", "Roe; Jr."}));
}

TEST_F(CSVImportDialogTest, EventColumnsGetTheirDateFormats)
{
    TImportCSVDialog dialog(*fresh);
    // Three columns carry known event captions and Colour carries none. Date and time stand in
    // separate columns, so each needs its own format.
    showEvents(dialog, LangText(1902) + u',' + LangText(8553) + u',' + LangText(1918) +
                           QStringLiteral(
                               ",Colour\r\nDentist,2024-03-05,14:30,red\r\nTrip,2024-04-01,8:00,blue\r\n"));
    EXPECT_EQ(dialog.DelimiterEd->text(), QStringLiteral(","));
    EXPECT_TRUE(dialog.CaptionsCB->isChecked()) << "a first line naming fields is a header";
    // The header box is ticked and locked here, while the contact tests can still change it.
    EXPECT_FALSE(dialog.CaptionsCB->isEnabled());
    EXPECT_TRUE(dialog.DateTimeFormatGB->isVisible());
    // Colour matches no event field and is left out. In the contact and to-do imports an unknown
    // caption stays as a column name instead.
    EXPECT_EQ(dialog.Table().Captions,
              (QStringList{LangText(1902), LangText(8553), LangText(1918), QString()}));
    dialog.FocusColumn(1);
    EXPECT_TRUE(dialog.DateTimeFormatGB->isEnabled());
    EXPECT_EQ(dialog.DateTimeFormatCB->count(), 6);
    // The first pattern under which every cell reads is taken; it must give the right days.
    const QString dateFormat = dialog.DateTimeFormatCB->currentText();
    // The pattern itself is not pinned down. Reading 2024-03-05 back as 5 March, and not 3 May,
    // proves that day and month are not swapped.
    EXPECT_DOUBLE_EQ(ParseCSVDateTime(QStringLiteral("2024-03-05"), dateFormat),
                     qrvl::EncodeDate(2024, 3, 5));
    dialog.FocusColumn(2);
    // The list of formats depends on the focused column: 6 entries for the date column, 24 for the
    // time column.
    EXPECT_EQ(dialog.DateTimeFormatCB->count(), 24);
    EXPECT_FALSE(dialog.DateTimeFormatCB->currentText().isEmpty());
    qrvltest::saveScreenshot(&dialog, QStringLiteral("csv_import_dialog_events"));
    dialog.FocusColumn(0);
    EXPECT_FALSE(dialog.DateTimeFormatGB->isEnabled());
    // Formats are kept by caption, so the date column's choice is still there after the focus has
    // moved to other columns.
    EXPECT_EQ(dialog.DateFormats().value(LangText(8553)), dateFormat);
}

TEST_F(CSVImportDialogTest, UnreadableDateAsksOnceAndNoKeepsTheDialogOpen)
{
    TImportCSVDialog dialog(*fresh);
    // One column holds date and time together, and two of its three cells are empty. The single
    // filled cell is enough for a format to be guessed.
    showEvents(dialog, LangText(1902) + u',' + LangText(931) +
                           QStringLiteral("\r\nA,3/5/2024 14:30\r\nB,\r\nC,\r\n"));
    ASSERT_FALSE(dialog.DateFormats().value(LangText(931)).isEmpty());
    // The same dialog is used for both answers, with No first because Yes accepts it.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        int shown = 0;
        QString text;
        // Armed before OKBtnClick, since the message box blocks that call until it is answered.
        qrvltest::onNextModal<QMessageBox>(
            [&](QMessageBox *box) {
                text = box->text();
                box->button(answer)->click();
            },
            &shown);
        dialog.OKBtnClick();
        EXPECT_EQ(shown, 1) << "the empty date cells ask once";
        EXPECT_EQ(text, LangText(937));
        // After No the result is still 0, the value a QDialog starts with; Yes turns it into
        // Accepted.
        EXPECT_EQ(dialog.result(), answer == QMessageBox::Yes ? int(QDialog::Accepted) : 0);
    }
}

TEST_F(CSVImportDialogTest, ToDosImportThroughTheDialogIntoTheChosenList)
{
    TToDoListInfoList lists(fresh.get());
    TTreeInfo *errands = lists.AddNew();
    errands->SetName(QStringLiteral("Errands"));
    // Stored before the import starts, so that the list is in the database when the dialog offers
    // its choices.
    lists.Store(false);
    // Budget is no to-do field, and the second row has both its budget and its due date empty.
    const QString csv = LangText(1902) + QStringLiteral(";Budget;") + LangText(935) +
                        QStringLiteral("\r\nBuy milk;3;2024-03-08 17:00\r\nFix bike;;\r\n");
    int shown = 0;
    QString report;
    qrvltest::onNextModal<TImportCSVDialog>(
        [&](TImportCSVDialog *dialog) {
            EXPECT_TRUE(dialog->CaptionsCB->isChecked()) << "the first line names to-do fields";
            EXPECT_TRUE(dialog->DateTimeFormatGB->isVisible());
            EXPECT_TRUE(dialog->CalendarsCB->isVisible());
            EXPECT_EQ(dialog->Label2->text(), LangText(1926));
            EXPECT_TRUE(dialog->FieldNameCB->isEditable());
            EXPECT_GE(dialog->FieldNameCB->findText(LangText(934)), 0);
            // The user's own column name stays; the due column has its format guessed.
            EXPECT_EQ(dialog->Table().Captions,
                      (QStringList{LangText(1902), QStringLiteral("Budget"), LangText(935)}));
            EXPECT_FALSE(dialog->DateFormats().value(LangText(935)).isEmpty());
            // Matched by part of the text, so anything the box shows around the list's name does
            // no harm.
            const int index = dialog->CalendarsCB->findText(QStringLiteral("Errands"), Qt::MatchContains);
            ASSERT_GE(index, 0);
            dialog->CalendarsCB->setCurrentIndex(index);
            dialog->FocusColumn(2);
            qrvltest::saveScreenshot(dialog, QStringLiteral("csv_import_dialog_todos"));
            // Armed while the dialog is still open, because the import runs on to its report
            // without returning to the test. A question about unreadable dates would land in this
            // handler first, and the check of the report text would then fail.
            qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
                report = box->text();
                box->accept();
            });
            // The empty due cell of the second row is no unreadable date: no question.
            dialog->OKBtn->click();
        },
        &shown);
    EXPECT_TRUE(ImportToDosFromCSV(*fresh, writeFile(csv.toUtf8()), 0));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(report.contains(ItemCountText(2, 4))) << report.toStdString();
    TToDoList todos(fresh.get(), false);
    todos.LoadAll();
    ASSERT_EQ(todos.Count(), 2);
    for (int i = 0; i < todos.Count(); ++i)
        EXPECT_EQ(todos.Get(i)->idList(), qint32(errands->idTree()));
}

TEST_F(CSVImportDialogTest, CancelOfTheDuplicateQuestionReturnsToTheDialog)
{
    const QString first = contactFieldName(1), last = contactFieldName(2);
    // Ann Lee is stored beforehand so that the file's first row is a duplicate and the question
    // comes up.
    TContactList existing(fresh.get(), false, false, false);
    TContact *ann = existing.AddNew();
    ann->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
    ann->SetFieldByID(ContactField::LastName, QStringLiteral("Lee"));
    existing.Store(false);
    const QString file =
        writeFile((first + u';' + last + QStringLiteral("\r\nAnn;Lee\r\nBob;Roe\r\n")).toUtf8());

    // The hook is shared beyond this test and is put back at the end. Only EXPECT checks stand in
    // between in this function: an ASSERT would return early and leave a hook that refers to dead
    // local variables.
    const auto saved = ContactExchangeHooks().ChooseRadioOption;
    int questions = 0;
    ContactExchangeHooks().ChooseRadioOption = [&](const QString &, const QString &, const QString &,
                                                   const QStringList &, int &Index) {
        // Cancel first, then "import them as new contacts".
        Index = 1;
        // The first call gives 1 > 1, false, which cancels; the second gives 2 > 1, true, which
        // goes on with option 1.
        return ++questions > 1;
    };
    int dialogs = 0;
    // A named std::function, so that the handler can arm itself again for the second dialog. The
    // counter already reads 1 inside the first run, so it is raised before the handler is called.
    std::function<void(TImportCSVDialog *)> confirm = [&](TImportCSVDialog *dialog) {
        // The user says the first line holds the captions; shown again, the dialog keeps that.
        if (dialogs == 1)
            dialog->CaptionsCB->click();
        EXPECT_TRUE(dialog->CaptionsCB->isChecked());
        EXPECT_EQ(dialog->Table().Captions, (QStringList{first, last})) << "the mapping is kept";
        if (dialogs == 1)
            qrvltest::onNextModal<TImportCSVDialog>(confirm, &dialogs);
        else
            qrvltest::onNextModal<QMessageBox>([](QMessageBox *box) { box->accept(); });
        // The handler for the next window is armed before this click, since the click sets off
        // what follows.
        dialog->OKBtn->click();
    };
    qrvltest::onNextModal<TImportCSVDialog>(confirm, &dialogs);
    EXPECT_TRUE(ImportContactsOrPasswordsFromCSV(*fresh, file, 0, false, 0));
    ContactExchangeHooks().ChooseRadioOption = saved;
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(questions, 2);
    TContactList stored(fresh.get(), false, false, false);
    stored.LoadAccount(1);
    // One contact from before plus two imported rows make 3, so Ann Lee is there twice. Had the
    // cancelled run stored anything, the count would be higher.
    EXPECT_EQ(stored.Count(), 3) << "the cancelled run stored nothing, the second stored both rows";
}

TEST_F(CSVImportDialogTest, WithoutTheFieldRightANewFieldNameKeepsTheDialogOpen)
{
    struct TCase
    {
        const char *Name;
        bool ToDos;
        QString FirstCaption;
        const char *NewField;
    };
    // Both imports keep an unknown caption as the name of a new field, and the one flag
    // ContactFieldsReadOnly governs both.
    const TCase cases[] = {{"contacts", false, contactFieldName(1), "Shoe size"},
                           {"to-dos", true, LangText(1902), "Mood"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString newField = QString::fromLatin1(c.NewField);
        TImportCSVDialog dialog(*fresh);
        dialog.FFileName =
            writeFile((c.FirstCaption + u';' + newField + QStringLiteral("\r\nAnn;38\r\n")).toUtf8());
        dialog.FForToDos = c.ToDos;
        dialog.CaptionsCB->setChecked(true);
        dialog.FormShow();
        dialog.show();
        ASSERT_EQ(dialog.Table().Captions, (QStringList{c.FirstCaption, newField}));
        // Set after the mapping is checked, so the new name is already in place when the right is
        // missing. The ASSERT above also comes before it, so a failure there cannot leave this
        // global flag on for other tests.
        ContactFieldsReadOnly = true;
        int shown = 0;
        QString title, text;
        qrvltest::onNextModal<QMessageBox>(
            [&](QMessageBox *box) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            },
            &shown);
        dialog.OKBtnClick();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(title, LangText(80));
        EXPECT_EQ(text, LangText(939).replace(QStringLiteral("%s"), newField));
        EXPECT_NE(dialog.result(), int(QDialog::Accepted)) << "nothing may be imported yet";

        // Left out, the column no longer stops the import: the unnamed-column question follows.
        dialog.FocusColumn(1);
        dialog.NoImportRB->setChecked(true);
        dialog.ImportRBClick();
        // Reset because the counter still holds 1 from the first message.
        shown = 0;
        qrvltest::onNextModal<QMessageBox>(
            [&](QMessageBox *box) {
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            },
            &shown);
        dialog.OKBtnClick();
        EXPECT_EQ(shown, 1);
        // One column of two is now without a name, hence the 1 put in for %d; OK to this question
        // lets the dialog close as accepted.
        EXPECT_EQ(text, LangText(1604).replace(QStringLiteral("%d"), QStringLiteral("1")));
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        ContactFieldsReadOnly = false;
    }
}

} // namespace
