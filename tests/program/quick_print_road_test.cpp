// The quick print from the main window on a real database, as start-up wires it: the main
// window's quick print of a module's items reaches the reports through PrintItems and prints
// them without a dialog, here into a PDF that is read back.

#include "tests/ui/main/main_form_fixture.h"

#include "program/quick_print_setup.h"
#include "program/reports_setup.h"

#include "app/core/program_folders.h"
#include "items/modules/contacts.h"
#include "items/modules/pass_entries.h"
#include "tests/reports/engine/pdf_words.h"
#include "reports/engine/report_engine.h"
#include "reports/reports_dm.h"
#include "ui/common/table_pictures.h"
#include "ui/main/main_command_hooks.h"

#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

class QuickPrintRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallReportServices();
        InstallQuickPrintServices();
        QuickPrintPrinter().setOutputFormat(QPrinter::PdfFormat);
    }
    void TearDown() override
    {
        QuickPrintPrinter().setOutputFileName(QString());
        MainCommandHooks().PrintItems = nullptr;
        MainFormTest::TearDown();
    }
    QString printed(int module, const QString &ids, const QString &name)
    {
        const QString pdf = m_dir.filePath(name);
        QuickPrintPrinter().setOutputFileName(pdf);
        form->QuickPrint(module, ids, 4, 0, 0);
        return QFile::exists(pdf) ? qrvltest::pdfText(pdf) : QString();
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(QuickPrintRoadTest, PasswordsAndContactsPrintTheirItemsWithoutADialog)
{
    ASSERT_TRUE(MainCommandHooks().PrintItems);
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    TPassEntryList entries(&form->Database(), false);
    TPassEntry *entry = entries.AddNew();
    entry->SetFieldByID(PassTitleFieldID, QStringLiteral("Harbour bank"));
    entry->SetFieldByID(802, QStringLiteral("skipper"));
    entry->Store(false);
    TPassEntry *unprinted = entries.AddNew();
    unprinted->SetFieldByID(PassTitleFieldID, QStringLiteral("Ferry pass"));
    unprinted->Store(false);
    TContactList contacts(&form->Database(), false, false, false);
    TContact *contact = contacts.AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Marta"));
    contact->SetFieldByID(ContactField::Company, QStringLiteral("Lighthouse Ltd"));
    contact->Store(false);

    const QString passwords = printed(6, QString::number(entry->idItem()), QStringLiteral("passwords.pdf"));
    EXPECT_TRUE(passwords.contains(QStringLiteral("Harbour bank"))) << passwords.toStdString();
    EXPECT_TRUE(passwords.contains(QStringLiteral("skipper"))) << passwords.toStdString();
    EXPECT_FALSE(passwords.contains(QStringLiteral("Ferry"))) << passwords.toStdString();
    const QString people = printed(4, QString::number(contact->idItem()), QStringLiteral("contacts.pdf"));
    EXPECT_TRUE(people.contains(QStringLiteral("Marta"))) << people.toStdString();
    EXPECT_TRUE(people.contains(QStringLiteral("Lighthouse Ltd"))) << people.toStdString();
}

TEST_F(QuickPrintRoadTest, AHandedOverListPrintsItsColumnsCellsAndPictures)
{
    const QString savedTemp = TempFolder;
    TempFolder = m_dir.path() + QLatin1Char('/');
    TCrossModuleReportCell high;
    high.Picture.List = cmlPriorities;
    high.Picture.Index = 9;
    TCrossModuleReportCell kind;
    kind.Picture.List = cmlItems;
    kind.Picture.Index = 22;
    const QList<TCrossViewsReportRow> rows = {
        {kind, {QStringLiteral("Dentist"), {}}, {QStringLiteral("Tuesday"), {}}, high},
        {kind, {QStringLiteral("Plumber"), {}}, {QStringLiteral("Friday"), {}}, {}},
    };
    // Prints the list with its subject column as wide as given; the words' boxes.
    const auto print = [&](int SubjectWidth, const QString &Name) {
        // The first picture column's header shows another picture than its cells.
        TShownListTable table({{QString(), 22, 9},
                               {QStringLiteral("SUBJECT"), SubjectWidth, -1},
                               {QStringLiteral("WHEN"), 90, -1},
                               {QString(), 18, 22}},
                              rows);
        // The widths and header pictures the list showed, not ones made from the cells.
        EXPECT_EQ(table.Tree().header()->sectionSize(0), 22);
        EXPECT_EQ(table.Tree().header()->sectionSize(1), SubjectWidth);
        EXPECT_EQ(table.Tree().header()->sectionSize(3), 18);
        const QImage header =
            table.Tree().model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QImage>();
        EXPECT_FALSE(header.isNull());
        EXPECT_EQ(header, TableIconPixmap(9, false).toImage());
        EXPECT_TRUE(table.Tree().model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
        TReport report;
        table.Build(report);
        TReportEngine engine(report);
        engine.Prepare();
        const QString pdf = m_dir.filePath(Name);
        EXPECT_TRUE(ExportPreparedPagesToPdf(engine.Pages(), pdf));
        return qrvltest::pdfWords(pdf);
    };
    const std::vector<qrvltest::PdfWord> wide = print(320, QStringLiteral("wide.pdf"));
    QStringList texts;
    for (const qrvltest::PdfWord &w : wide)
        texts << w.text;
    EXPECT_EQ(texts, QStringList({"SUBJECT", "WHEN", "Dentist", "Tuesday", "Plumber", "Friday"}));
    const std::vector<qrvltest::PdfWord> narrow = print(80, QStringLiteral("narrow.pdf"));
    ASSERT_EQ(wide.size(), 6u);
    ASSERT_EQ(narrow.size(), 6u);
    // The subject column's width sets where the next column starts: four times as wide, about four
    // times as far.
    const double wideGap = wide[1].box.left() - wide[0].box.left();
    const double narrowGap = narrow[1].box.left() - narrow[0].box.left();
    EXPECT_GT(wideGap, 3.5 * narrowGap) << wideGap << " " << narrowGap;
    // The pictures are files of the temporary folder, drawn as the list draws them.
    for (const char *file : {"imgtbl9.bmp", "imgtbl22.bmp"}) {
        const QImage picture(TempFolder + QString::fromLatin1(file));
        EXPECT_GE(picture.width(), 12) << file;
    }
    TempFolder = savedTemp;
}
