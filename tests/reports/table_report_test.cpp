// The table report of a list control, printed to PDF and read back: columns in their screen order
// and widths (scaled down together when wider than the page), hidden and zero-wide columns left
// out, collapsed children printed in tree order, picture columns, the walk over the nodes, and the
// printed tree let go of when the report is freed.

#include "app/core/colors.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "reports/engine/report_engine.h"
#include "reports/report_pictures.h"
#include "reports/reports_dm.h"
#include "tests/reports/engine/pdf_words.h"
#include "tests/reports/report_print_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <map>

namespace {

// Counts the index look-ups, the steps of a walk over the nodes.
class CountingModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        ++lookups;
        return QStandardItemModel::index(row, column, parent);
    }
    mutable long lookups = 0;
};

class TableReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pageSetup = Settings::PageSetup;
        qrvltest::useA4WithTenMillimetreMargins();
        m_tempFolder = TempFolder;
        TempFolder = m_dir.path() + QLatin1Char('/');
        dm = std::make_unique<TReportsDM>();
        tree.setModel(&model);
        // Widths exactly as set: no stretched last column, no least width.
        tree.header()->setStretchLastSection(false);
        tree.header()->setMinimumSectionSize(0);
        model.setHorizontalHeaderLabels({"Alpha", "Beta", "Gamma", "Delta", ""});
        QImage icon(12, 12, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        model.setHeaderData(4, Qt::Horizontal, icon, Qt::DecorationRole);
    }
    void TearDown() override
    {
        dm.reset();
        Settings::PageSetup = m_pageSetup;
        TempFolder = m_tempFolder;
    }
    // Rows "P<n>" with children "P<n>c<k>"; each cell "<column letter><row name>".
    void fill(int parents, int children)
    {
        for (int p = 0; p < parents; ++p) {
            QList<QStandardItem *> row;
            const QString name = QStringLiteral("P%1").arg(p);
            for (const char *c : {"a", "b", "g", "d", ""})
                row << new QStandardItem(QString::fromLatin1(c) + name);
            model.appendRow(row);
            for (int k = 0; k < children; ++k) {
                QList<QStandardItem *> child;
                for (const char *c : {"a", "b", "g", "d", ""})
                    child << new QStandardItem(QString::fromLatin1(c) + name + QStringLiteral("c%1").arg(k));
                row.first()->appendRow(child);
            }
        }
    }
    TGetCellText cellText()
    {
        return [this](const QModelIndex &node, int column, QString &text) {
            ++cellCalls;
            if (column == 4) {
                text = SaveReportPicture(5, 0, clWindow);
                return;
            }
            text = model.index(node.row(), column, node.parent()).data().toString();
        };
    }
    QString print(const QString &name)
    {
        TReport report;
        dm->BuildListReport(report, &tree, cellText());
        TReportEngine engine(report);
        engine.Prepare();
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        return ExportPreparedPagesToPdf(engine.Pages(), pdf) ? pdf : QString();
    }

    std::unique_ptr<TReportsDM> dm;
    CountingModel model;
    TListTreeView tree;
    int cellCalls = 0;

private:
    QTemporaryDir m_dir;
    Settings::TPageSetupSection m_pageSetup;
    QString m_tempFolder;
};

} // namespace

TEST_F(TableReportTest, ColumnsPrintInScreenOrderAtTheirWidthsScaledToThePage)
{
    fill(3, 2);
    const double left = 10 * 72 / 25.4, unit = 0.75;
    const struct
    {
        int alpha, beta, gamma, delta;
        double scale;
    } cases[] = {
        {100, 90, 70, 50, 1.0},    // 310 wide: as on screen
        {500, 400, 300, 236, 0.5}, // twice the 718.1 of the page: all halved
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        tree.header()->resizeSection(0, c.alpha);
        tree.header()->resizeSection(1, c.beta);
        tree.header()->resizeSection(2, c.gamma);
        tree.header()->resizeSection(3, c.delta);
        tree.header()->resizeSection(4, 0); // the picture column is printed only with a width
        // Gamma moved to the front.
        tree.header()->moveSection(tree.header()->visualIndex(2), 0);
        const QString pdf = print(QStringLiteral("order%1").arg(c.scale));
        ASSERT_FALSE(pdf.isEmpty());
        std::map<QString, double> lefts;
        for (const qrvltest::PdfWord &w : qrvltest::pdfWords(pdf))
            if (w.text == QLatin1String("Alpha") || w.text == QLatin1String("Beta") ||
                w.text == QLatin1String("Gamma") || w.text == QLatin1String("Delta"))
                lefts[w.text] = w.box.left();
        ASSERT_EQ(lefts.size(), 4u);
        const double width = tree.header()->sectionSize(0) + tree.header()->sectionSize(1) +
                             tree.header()->sectionSize(2) + tree.header()->sectionSize(3);
        const double scale = width > 718.1 ? 718.1 / width : 1.0;
        EXPECT_NEAR(scale, c.scale, 0.02);
        // Captions start a few points into their cells.
        EXPECT_NEAR(lefts["Gamma"], left, 6);
        EXPECT_NEAR(lefts["Alpha"], left + c.gamma * scale * unit, 6);
        EXPECT_NEAR(lefts["Beta"], left + (c.gamma + c.alpha) * scale * unit, 6);
        EXPECT_NEAR(lefts["Delta"], left + (c.gamma + c.alpha + c.beta) * scale * unit, 6);
        tree.header()->moveSection(tree.header()->visualIndex(2), 2);
    }
}

TEST_F(TableReportTest, HiddenAndCollapsedAndPictureColumns)
{
    fill(3, 2);
    for (int c = 0; c < 5; ++c)
        tree.header()->resizeSection(c, 80);
    tree.header()->resizeSection(4, 20);
    tree.setColumnHidden(1, true);
    tree.header()->resizeSection(3, 0);
    tree.collapseAll();
    const QString pdf = print(QStringLiteral("shown"));
    ASSERT_FALSE(pdf.isEmpty());
    QStringList printed;
    for (const qrvltest::PdfWord &w : qrvltest::pdfWords(pdf))
        printed << w.text;
    EXPECT_FALSE(printed.contains(QStringLiteral("Beta")));
    EXPECT_FALSE(printed.contains(QStringLiteral("bP0")));
    EXPECT_FALSE(printed.contains(QStringLiteral("Delta")));
    EXPECT_FALSE(printed.contains(QStringLiteral("dP0")));
    QStringList rows;
    for (const QString &w : printed)
        if (w.startsWith(QLatin1String("aP")))
            rows << w;
    EXPECT_EQ(rows, QStringList({"aP0", "aP0c0", "aP0c1", "aP1", "aP1c0", "aP1c1", "aP2", "aP2c0", "aP2c1"}));

    // The picture column shows its header image and the event's picture in every row.
    const QImage page = qrvltest::keepFirstPage(pdf, QStringLiteral("reports_table"), 96);
    ASSERT_FALSE(page.isNull());
    // At 96 dpi a report unit is a pixel: the picture column starts after 160 units of text.
    const int x0 = int(10 * 96 / 25.4) + 160, y0 = int(10 * 96 / 25.4);
    int red = 0;
    for (int y = y0; y < y0 + 20; ++y)
        for (int x = x0; x < x0 + 20; ++x)
            red += qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 80;
    EXPECT_GT(red, 20) << "the header image";
}

TEST_F(TableReportTest, EachRowStepsOnFromTheRowBefore)
{
    fill(300, 0);
    for (int c = 0; c < 4; ++c)
        tree.header()->resizeSection(c, 100);
    tree.setColumnHidden(4, true);
    model.lookups = 0;
    const QString pdf = print(QStringLiteral("long"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(cellCalls, 300 * 4);
    // Walking from the first node for every value takes about 300 * 300 * 4 / 2 steps.
    EXPECT_LT(model.lookups, 300 * 40) << model.lookups;
    int rows = 0;
    for (const qrvltest::PdfWord &w : qrvltest::pdfWords(pdf))
        rows += w.text.startsWith(QLatin1String("gP"));
    EXPECT_EQ(rows, 300);
}

TEST_F(TableReportTest, FreeingTheReportLetsGoOfTheTreeAndAnEmptyTreePrintsTheHeader)
{
    {
        TReport report;
        dm->BuildListReport(report, &tree, cellText());
        EXPECT_EQ(PrintedTree, &tree);
    }
    EXPECT_EQ(PrintedTree, nullptr);
    // Nothing without a tree or an event.
    {
        TReport report;
        dm->BuildListReport(report, &tree, TGetCellText());
        EXPECT_TRUE(report.Pages().empty());
        dm->BuildListReport(report, nullptr, cellText());
        EXPECT_TRUE(report.Pages().empty());
    }
    const QString pdf = print(QStringLiteral("empty"));
    ASSERT_FALSE(pdf.isEmpty());
    QStringList printed;
    for (const qrvltest::PdfWord &w : qrvltest::pdfWords(pdf))
        printed << w.text;
    EXPECT_EQ(printed, QStringList({"Alpha", "Beta", "Gamma", "Delta"}));
}
