// The import and export windows as a screen reader meets them: each field named by its own label
// (not by its group box, the window or the value it holds), and nothing a user operates unnamed.

#include "exchange/importexport/dialogs/csv_import_dialog.h"
#include "exchange/importexport/dialogs/event_period_dialogs.h"
#include "exchange/importexport/dialogs/file_name_dialog.h"
#include "exchange/importexport/dialogs/impical_dialog.h"
#include "exchange/importexport/dialogs/notes_select_dialog.h"

#include "exchange/importexport/icalendar/ical_objects.h"
#include "tests/common/accessible_tree.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "app/core/datetime.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TFields = std::vector<std::pair<QWidget *, QWidget *>>;

// Checks the accessible names of several import and export windows with one test body. Each entry
// of the table builds its dialog and lists pairs of a field and the widget that should name it;
// the test then shows the dialog and hands the pairs to misnamedFields and the whole accessible
// tree to unnamedControls. A further window needs just another entry, as the macro at the end
// makes a test from each one. The database and the calendar document belong to the test and are
// lent to the makers.
struct TDialogCase
{
    const char *Name;
    // Makes the window; the fields it lists with their labels.
    std::function<std::unique_ptr<QDialog>(TDB &db, iCalObj::TCalendar &document, TFields &fields)> Make;
};

// The makers run inside the tests and not while this table is initialised, which matters because
// Qt allows no widget before the application object exists.
const TDialogCase DialogCases[] = {
    {"iCalendar import, events",
     [](TDB &db, iCalObj::TCalendar &document, TFields &fields) {
         // The last argument separates events from to-dos; the same three fields and labels are
         // expected in both forms.
         auto d = std::make_unique<TImpiCalDialog>(db, document, 0, true);
         fields = {{d->FromDateDTP, d->Label1}, {d->ToDateDTP, d->Label2}, {d->CalendarsCB, d->Label4}};
         return std::unique_ptr<QDialog>(std::move(d));
     }},
    {"iCalendar import, to-dos",
     [](TDB &db, iCalObj::TCalendar &document, TFields &fields) {
         auto d = std::make_unique<TImpiCalDialog>(db, document, 0, false);
         fields = {{d->FromDateDTP, d->Label1}, {d->ToDateDTP, d->Label2}, {d->CalendarsCB, d->Label4}};
         return std::unique_ptr<QDialog>(std::move(d));
     }},
    {"iCalendar source",
     [](TDB &, iCalObj::TCalendar &, TFields &fields) {
         auto d = std::make_unique<TFileNameDialog>();
         // Both boxes get an entry because an empty one could not reveal a field that is announced
         // by its value instead of its label.
         d->LocalCB->addItem(QStringLiteral("/home/anna/old.ics"));
         d->WebCB->addItem(QStringLiteral("https://example.org/cal.ics"));
         // Here the radio button in front of each box serves as its label.
         fields = {{d->LocalCB, d->LocalRB}, {d->WebCB, d->WebRB}};
         return std::unique_ptr<QDialog>(std::move(d));
     }},
    {"view period",
     [](TDB &db, iCalObj::TCalendar &, TFields &fields) {
         auto d = std::make_unique<TSelTasksDialog2>(&db, qrvl::EncodeDate(2031, 3, 4), nullptr, 0);
         fields = {{d->FromDateDTP, d->Label1}, {d->ToDateDTP, d->Label2}, {d->CalendarsCB, d->Label3}};
         return std::unique_ptr<QDialog>(std::move(d));
     }},
    {"date range",
     [](TDB &db, iCalObj::TCalendar &, TFields &fields) {
         auto d = std::make_unique<TSelTasksDialog>(&db, nullptr, 0);
         // The start date is named by the radio button that selects the range, while the end date
         // has a label of its own.
         fields = {{d->CurrentCB, d->CurrentRB},
                   {d->FromDateDTP, d->DateRB},
                   {d->ToDateDTP, d->Label2},
                   {d->CalendarsCB, d->Label3}};
         return std::unique_ptr<QDialog>(std::move(d));
     }},
    {"CSV import",
     [](TDB &db, iCalObj::TCalendar &, TFields &fields) {
         auto d = std::make_unique<TImportCSVDialog>(db);
         d->FieldNameCB->addItem(QStringLiteral("E-mail"));
         // This label is looked up by object name. If that name changes, findChild gives null and
         // the test stops at its check of the pairs.
         fields = {{d->DelimiterEd, d->findChild<QLabel *>(QStringLiteral("DelimiterLab"))},
                   {d->FieldNameCB, d->ImportToRB},
                   {d->CalendarsCB, d->Label2}};
         return std::unique_ptr<QDialog>(std::move(d));
     }},
    {"notes export",
     [](TDB &, iCalObj::TCalendar &, TFields &fields) {
         auto d = std::make_unique<TNotesSelectDialog>();
         d->NamingCB->addItem(QStringLiteral("Subject"));
         fields = {{d->NamingCB, d->Label1}};
         return std::unique_ptr<QDialog>(std::move(d));
     }},
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside
// TDialogCase. It prints the name where a failure would otherwise show raw bytes.
void PrintTo(const TDialogCase &c, std::ostream *os)
{
    *os << c.Name;
}

// WithParamInterface adds just the parameter, since the database fixture already brings the test
// base class.
class DialogFieldNames : public FreshDatabaseTest, public ::testing::WithParamInterface<TDialogCase>
{
protected:
    EnglishTexts english;
};

} // namespace

TEST_P(DialogFieldNames, EachFieldIsNamedByItsLabelAndNothingAUserOperatesIsUnnamed)
{
    // Declared before the dialog and so destroyed after it; the iCalendar dialogs are built on a
    // reference to this document.
    iCalObj::TCalendar document;
    TFields fields;
    std::unique_ptr<QDialog> dialog = GetParam().Make(*fresh, document, fields);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // A null field or label ends the test here, before the pairs are passed on.
    for (const auto &[field, label] : fields)
        ASSERT_TRUE(field && label);
    // Both helpers return one text for each problem, so an empty list is a pass and a failure
    // prints them all, one to a line.
    const QStringList misnamed = qrvltest::misnamedFields(fields);
    EXPECT_TRUE(misnamed.isEmpty()) << misnamed.join(u'\n').toStdString();
    const QStringList unnamed =
        qrvltest::unnamedControls(QAccessible::queryAccessibleInterface(dialog.get()));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
    dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(ImportExportWindows, DialogFieldNames, ::testing::ValuesIn(DialogCases),
                         [](const ::testing::TestParamInfo<TDialogCase> &info) {
                             // GoogleTest takes only letters, digits and underscores in test
                             // names. "iCalendar import, events" becomes iCalendarimportevents, so
                             // two entries must differ in their letters and not just in digits or
                             // punctuation.
                             QString name = QString::fromLatin1(info.param.Name);
                             name.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
                             return name.toStdString();
                         });
