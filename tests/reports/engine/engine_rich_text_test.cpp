// A data set may hand a rich-text field's document over straight from its row: the engine prints
// that document and asks neither the value nor the loader; a null document prints nothing, and a
// refusal falls back to the value and the loader.

#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"

#include <gtest/gtest.h>

#include <QTextDocument>

#include <vector>

namespace {

// The three answers OnGetRichText can give for a row: a document, a null document that still
// counts as an answer, and no answer. The record number indexes the list of them, so their order
// there is also the order of the printed texts.
enum class RichRow { Direct, Empty, Refused };

TEST(ReportEngineRichText, DocumentsFromTheRowSkipTheValueAndTheLoader)
{
    const std::vector<RichRow> rows = {RichRow::Direct, RichRow::Empty, RichRow::Refused};
    TReport report;
    TUserDataSet set(QStringLiteral("Rows"));
    set.RangeEndCount = int(rows.size());
    int values = 0, loads = 0;
    set.OnGetValue = [&](const QString &) -> QVariant {
        ++values;
        return QStringLiteral("from the value %1").arg(set.RecNo());
    };
    set.OnGetRichText = [&](const QString &field, std::shared_ptr<QTextDocument> &document) {
        EXPECT_EQ(field, QStringLiteral("Notes"));
        switch (rows[size_t(set.RecNo())]) {
        case RichRow::Direct:
            document = std::make_shared<QTextDocument>();
            document->setPlainText(QStringLiteral("from the row"));
            return true;
        case RichRow::Empty:
            // Null together with true means the row has answered, so OnGetValue stays uncalled. It
            // is the return value, not the pointer, that decides whether the engine goes on to the
            // value.
            document = nullptr;
            return true;
        case RichRow::Refused:
            break;
        }
        return false;
    };
    report.RegisterDataSet(&set);
    // The loader passes the value's text on unchanged, so the wording of a printed item tells
    // which callback it came from.
    report.RichTextLoader = [&](const QVariant &value, const QFont &) {
        ++loads;
        auto document = std::make_shared<QTextDocument>();
        document->setPlainText(value.toString());
        return document;
    };
    TReportPage *page = report.AddPage();
    TReportBand *band = page->AddBand(TBandKind::MasterData);
    band->DataSet = &set;
    band->Height = 20;
    auto *rich = band->Add<TRichTextView>();
    rich->Width = 300;
    rich->Height = 20;
    rich->DataSet = &set;
    rich->DataField = QStringLiteral("Notes");

    TReportEngine engine(report);
    engine.Prepare();
    std::vector<QString> printed;
    for (const TPreparedPage &p : engine.Pages())
        for (const TPreparedItem &item : p.Items)
            printed.push_back(item.Document ? item.Document->toPlainText() : QString());
    EXPECT_EQ(printed, (std::vector<QString>{QStringLiteral("from the row"), QString(),
                                             QStringLiteral("from the value 2")}));
    // Three rows, but one call of either callback: only the refused row, number 2 counted from 0,
    // gets as far as the value and then the loader.
    EXPECT_EQ(values, 1);
    EXPECT_EQ(loads, 1);
}

} // namespace
