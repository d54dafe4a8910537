// The passwords report from a real database, printed to PDF and read back: the entries under their
// groups (an entry in two groups under both, the ungrouped ones first), one pass without grouping,
// the stored passwords printed as they are, empty columns hidden, and no columns at all when only
// the icon columns show.

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "reports/engine/report_engine.h"
#include "reports/reports_dm.h"
#include "tests/items/fresh_database.h"
#include "tests/reports/engine/pdf_words.h"
#include "tests/reports/report_print_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The fixture stores three entries and two groups: Bank holds Beta and Gamma, Mail holds Beta
// again, and Alpha is in neither. A test loads views on them, print() turns the views into a PDF,
// and sequence() reads chosen words back in reading order, repeats included. That makes the order
// and number of printed rows checkable as one list. The settings are shared by the whole process,
// so they are saved first and put back at the end.
class PasswordsReportTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(fresh);
        // Both sections are copied before anything below changes them, the page setup included.
        m_passwords = Settings::Passwords;
        m_pageSetup = Settings::PageSetup;
        qrvltest::useA4WithTenMillimetreMargins();
        // Starting values for every test; two tests change one of them before printing. Date and
        // page number are off so that they add no words to the page.
        Settings::Passwords.PrintGroups = true;
        Settings::Passwords.PrintEmptyFields = false;
        Settings::Passwords.PrintDate = false;
        Settings::Passwords.PrintPageNum = false;

        TPassEntryList list(fresh.get(), false);
        const struct
        {
            const char *title, *user, *password;
        } entries[] = {
            {"Alpha", "ann", "pw-alpha"}, {"Beta", "bob", "pw-beta"}, {"Gamma", "gus", "pw-gamma"}};
        QStringList ids;
        for (const auto &e : entries) {
            TPassEntry *entry = list.AddNew();
            entry->SetFieldByID(801, QString::fromUtf8(e.title));
            entry->SetFieldByID(802, QString::fromUtf8(e.user));
            entry->SetFieldByID(803, QString::fromUtf8(e.password));
            // The id is read before the list is stored, so it has to be final as soon as AddNew
            // has returned. The groups and both views rely on these ids.
            ids << QString::number(entry->idItem());
        }
        // Alpha alone has notes, and it prints once, so the word from the notes is expected once.
        list.Get(0)->SetNotesHTML(QStringLiteral("Remember <b>Lisbon</b>"));
        list.Store(false);
        m_ids = ids.join(u',');

        TPassGroupList groups(fresh.get(), false);
        QStringList groupIds;
        // Beta is in both groups to show that an entry repeats under each. Alpha is left out of
        // both to give the report an ungrouped entry.
        const std::pair<const char *, QStringList> made[] = {{"Bank", {ids[1], ids[2]}}, {"Mail", {ids[1]}}};
        for (const auto &[title, members] : made) {
            TPassGroup *group = groups.AddNew();
            group->SetTitle(QString::fromUtf8(title));
            group->Store(false);
            // By now the entries and this group are all stored, so the membership joins records
            // that already exist.
            group->SetPassEntries(members);
            groupIds << QString::number(group->idItem());
        }
        m_groupIds = groupIds.join(u',');
        dm = std::make_unique<TReportsDM>();
    }
    void TearDown() override
    {
        dm.reset();
        Settings::Passwords = m_passwords;
        Settings::PageSetup = m_pageSetup;
        FreshDatabaseTest::TearDown();
    }

    std::unique_ptr<TPassEntryView> entryView()
    {
        // The default layout is loaded before the entries. Printing can change which fields of the
        // view are visible, so tests take a new view for each print rather than use one again.
        auto view = std::make_unique<TPassEntryView>(fresh.get());
        view->Load(DefaultLayout);
        view->PassEntries().Load(m_ids);
        return view;
    }
    std::unique_ptr<TPassGroupView> groupView()
    {
        auto view = std::make_unique<TPassGroupView>(fresh.get());
        view->Groups().Load(m_groupIds);
        return view;
    }
    QString print(TPassEntryView *entries, TPassGroupView *groups, int organiser, const QString &name)
    {
        // The report is declared before the engine that works on it and so outlives it. Prepare()
        // has to run before Pages() is exported. A null group view asks for a print without
        // groups, and a failed export gives an empty path.
        TReport report;
        dm->BuildPasswordsReport(report, entries, groups, quint8(organiser));
        TReportEngine engine(report);
        engine.Prepare();
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        return ExportPreparedPagesToPdf(engine.Pages(), pdf) ? pdf : QString();
    }
    // The words of the PDF that are one of Wanted, in reading order.
    static QStringList sequence(const QString &pdf, const QStringList &wanted)
    {
        std::vector<qrvltest::PdfWord> words = qrvltest::pdfWords(pdf);
        // Words whose tops are within 2 units count as one line and keep the order in which they
        // were read: with tops at 100 and 101.5 neither goes first, with 100 and 103 the upper one
        // does.
        std::stable_sort(words.begin(), words.end(), [](const auto &a, const auto &b) {
            return a.page != b.page ? a.page < b.page : a.box.top() + 2 < b.box.top();
        });
        QStringList out;
        // Whole words are compared, so a caption of several words has to be looked up by one of
        // them.
        for (const auto &w : words)
            if (wanted.contains(w.text))
                out << w.text;
        return out;
    }
    std::unique_ptr<TReportsDM> dm;
    QString m_ids, m_groupIds;

private:
    QTemporaryDir m_dir;
    Settings::TPasswordsSection m_passwords;
    Settings::TPageSetupSection m_pageSetup;
};

} // namespace

TEST_F(PasswordsReportTest, EntriesPrintUnderEachOfTheirGroupsAfterTheUngroupedOnes)
{
    auto entries = entryView();
    auto groups = groupView();
    ASSERT_EQ(entries->DataCount(), 3);
    ASSERT_EQ(groups->DataCount(), 2);
    const QString pdf = print(entries.get(), groups.get(), 0, QStringLiteral("grouped"));
    ASSERT_FALSE(pdf.isEmpty());
    // The caption over the ungrouped entries may have several words, and the PDF is read word by
    // word, so its first word stands for it.
    const QString ungrouped = LangText(6801).split(QLatin1Char(' ')).first();
    // Read in blocks: the ungrouped caption with Alpha, Bank with Beta and Gamma, then Mail with
    // Beta again. Seven words come from six wanted ones.
    EXPECT_EQ(sequence(pdf, {ungrouped, "Alpha", "Bank", "Beta", "Gamma", "Mail"}),
              QStringList({ungrouped, "Alpha", "Bank", "Beta", "Gamma", "Mail", "Beta"}));
    // The stored passwords print as typed, once per printed row.
    EXPECT_EQ(sequence(pdf, {"pw-alpha", "pw-beta", "pw-gamma"}),
              QStringList({"pw-alpha", "pw-beta", "pw-gamma", "pw-beta"}));
    EXPECT_EQ(sequence(pdf, {MaskedCellText()}), QStringList());
    // The notes print from their rich text, and the captions stand over each group's rows.
    EXPECT_EQ(sequence(pdf, {"Lisbon"}), QStringList({"Lisbon"}));
    // The caption of the user column appears three times, over the ungrouped rows, Bank and Mail.
    EXPECT_EQ(sequence(pdf, {entries->GetFieldName(802).split(QLatin1Char(' ')).first()}).size(), 3);
    EXPECT_FALSE(qrvltest::keepFirstPage(pdf, QStringLiteral("reports_passwords")).isNull());
}

TEST_F(PasswordsReportTest, WithoutGroupsOrWithGroupingOffOnePassOverAllEntries)
{
    for (const bool withGroupView : {false, true}) {
        SCOPED_TRACE(withGroupView);
        // The two rounds switch grouping off in different ways: first the setting is on but no
        // group view is given, then the group view is given but the setting is off. Either alone
        // must be enough.
        Settings::Passwords.PrintGroups = !withGroupView;
        auto entries = entryView();
        auto groups = groupView();
        const QString pdf = print(entries.get(), withGroupView ? groups.get() : nullptr, 0,
                                  QStringLiteral("flat%1").arg(withGroupView));
        ASSERT_FALSE(pdf.isEmpty());
        // The group titles and the ungrouped caption are among the wanted words so that their
        // absence is checked. Beta now appears once.
        EXPECT_EQ(sequence(pdf, {LangText(6801).split(QLatin1Char(' ')).first(), "Alpha", "Bank", "Beta",
                                 "Gamma", "Mail"}),
                  QStringList({"Alpha", "Beta", "Gamma"}));
    }
}

TEST_F(PasswordsReportTest, EmptyColumnsAreHiddenUnlessTheSettingPrintsThem)
{
    for (const bool printEmpty : {false, true}) {
        SCOPED_TRACE(printEmpty);
        Settings::Passwords.PrintEmptyFields = printEmpty;
        auto entries = entryView();
        TField *url = entries->Fields().FindField(805);
        // The field must be visible at the start, otherwise its being hidden later would prove
        // nothing about the report.
        ASSERT_TRUE(url && url->Visible());
        const QString caption = entries->GetFieldName(805).split(QLatin1Char(' ')).first();
        const QString pdf = print(entries.get(), nullptr, 0, QStringLiteral("empty%1").arg(printEmpty));
        ASSERT_FALSE(pdf.isEmpty());
        // The report hides an empty column by changing the field of the view it was given. No
        // entry has a value for field 805, so the setting alone decides.
        EXPECT_EQ(url->Visible(), printEmpty);
        // Without groups there is one pass and so one caption row, which makes the count 1 or 0.
        EXPECT_EQ(sequence(pdf, {caption}).size(), printEmpty ? 1 : 0);
        EXPECT_EQ(sequence(pdf, {"Alpha"}).size(), 1);
    }
}

TEST_F(PasswordsReportTest, OnlyTheIconColumnsShownGiveNoColumns)
{
    auto entries = entryView();
    for (int i = 0; i < entries->Fields().Count(); ++i) {
        TField *field = entries->Fields().Get(i);
        // Every column except the two icon ones is switched off, which leaves the report without a
        // text column to lay out.
        field->SetVisible(field->idField() == 891 || field->idField() == 892);
    }
    const QString pdf = print(entries.get(), nullptr, 1, QStringLiteral("icons"));
    ASSERT_FALSE(pdf.isEmpty());
    // Even the entries' titles are gone, yet the PDF was written, so having no columns is no
    // failure.
    EXPECT_EQ(sequence(pdf, {"Alpha", "Beta", "Gamma", "pw-alpha"}), QStringList());
    // The organiser page still carries its margin text.
    EXPECT_EQ(sequence(pdf, {"Printout"}).size(), 1);
}
