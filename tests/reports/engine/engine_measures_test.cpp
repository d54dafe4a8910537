// Memo texts that come back while a report is prepared reuse the lines measured before. A memo of
// the same text in another width, font or wrapping must still be broken as it is alone.

#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct MeasuredMemo
{
    const char *text;
    double width;
    int pointSize;
    bool bold;
    bool wrap;
};

const MeasuredMemo kMeasuredMemos[] = {
    {"Planning meeting with the whole team", 320, 9, false, true},
    {"Planning meeting with the whole team", 60, 9, false, true},   // narrower: more lines
    {"Planning meeting with the whole team", 320, 14, false, true}, // larger
    {"Planning meeting with the whole team", 320, 9, true, true},   // bold
    {"Planning meeting with the whole team", 60, 9, false, false},  // no wrapping
    {"First line\nsecond line", 60, 9, false, true},
    {"12", 20, 8, false, true},
    {"12", 20, 8, true, true},
};

// Prepares one band row per memo; returns the printed memo of each row.
std::vector<TPreparedItem> measuredRows(const std::vector<MeasuredMemo> &memos)
{
    TReport report;
    TUserDataSet rows(QStringLiteral("Rows"));
    rows.RangeEndCount = int(memos.size());
    report.RegisterDataSet(&rows);
    TReportPage *page = report.AddPage();
    TReportBand *band = page->AddBand(TBandKind::MasterData);
    band->DataSet = &rows;
    band->Height = 20;
    band->Stretched = true;
    auto *memo = band->Add<TMemoView>();
    memo->Height = 20;
    memo->StretchToText = true;
    memo->Events.OnBeforePrint = QStringLiteral("SetMemo");
    report.SetCallback(QStringLiteral("SetMemo"), [&](TReportCallbackArgs &args) {
        const MeasuredMemo &m = memos[size_t(rows.RecNo())];
        auto *view = static_cast<TMemoView *>(args.Object);
        view->Text = QString::fromUtf8(m.text);
        view->Width = m.width;
        view->Font = QFont(QStringLiteral("DejaVu Sans"), m.pointSize);
        view->Font.setBold(m.bold);
        view->WordWrap = m.wrap;
    });
    TReportEngine engine(report);
    engine.Prepare();
    std::vector<TPreparedItem> out;
    for (const TPreparedPage &p : engine.Pages())
        for (const TPreparedItem &item : p.Items)
            out.push_back(item);
    return out;
}

TEST(ReportEngineMeasures, RepeatedTextsGetTheLinesTheyGetAlone)
{
    // Every memo twice over, so the second round meets texts measured in other boxes and fonts.
    std::vector<MeasuredMemo> all;
    for (int round = 0; round < 2; ++round)
        all.insert(all.end(), std::begin(kMeasuredMemos), std::end(kMeasuredMemos));
    const std::vector<TPreparedItem> together = measuredRows(all);
    ASSERT_EQ(together.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<TPreparedItem> alone = measuredRows({all[i]});
        ASSERT_EQ(alone.size(), 1u);
        EXPECT_EQ(together[i].Lines, alone[0].Lines);
        EXPECT_EQ(together[i].LineHeight, alone[0].LineHeight);
        EXPECT_EQ(together[i].Rect.height(), alone[0].Rect.height());
    }
    // The table does tell the boxes apart: the narrow box wraps, the wide one does not.
    EXPECT_EQ(together[0].Lines.size(), 1);
    EXPECT_GT(together[1].Lines.size(), 1);
    EXPECT_EQ(together[4].Lines.size(), 1);
    EXPECT_GT(together[2].LineHeight, together[0].LineHeight);
}

} // namespace
