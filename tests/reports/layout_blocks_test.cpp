/*
 * Holds the building blocks of printed reports to worked numbers: layout tags, print colours,
 * stripped texts, page setup, pictures and cells. Many tests run a table of inputs and expected
 * results through one function. Others build a small report, register the layout callbacks, let
 * the engine prepare it and measure the items on the prepared page, because a tag gets its final
 * numbers only there. Settings, TempFolder, the report services and the caption data sets are
 * shared by the whole process, so tests that change them put them back or clear them before they
 * end.
 */
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "reports/layout_tags.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/report_pictures.h"
#include "reports/report_services.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace {

// One tag applied to one rectangle, with the place before and the place wanted after. Where the
// tag leaves a number alone, the wanted value repeats the one before, so an unwanted change shows
// up as well.
struct TagCase
{
    const char *tag;
    double left, top, width, height; // before
    // R and B place the far edge, so the object's own size is taken off. B=100%-10 puts the bottom
    // at 1000 - 10 = 990, and with a height of 20 Top becomes 970.
    double wantLeft, wantTop, wantWidth, wantHeight;
};

// Printable page 700 by 1000 units.
const TagCase kTagCases[] = {
    // a line of no width at the right edge over the whole height
    {"R=100%;H=100%", 5, 6, 0, 0, 700, 6, 0, 1000},
    // from 56 units left of the printable area to its right edge
    {"W=100%+56", -56, 20, 0, 0, -56, 20, 756, 0},
    {"L=1%;W=98%", 0, 0, 60, 10, 7, 0, 686, 10},
    {"T=1%;H=99%", 0, 0, 60, 10, 0, 10, 60, 990},
    {"T=100%;W=100%+56", -56, 20, 0, 0, -56, 1000, 756, 0},
    {"L=36;W=50%-18", 0, 0, 60, 10, 36, 0, 332, 10},
    {"L=50%+18;W=50%-18", 0, 0, 60, 10, 368, 0, 332, 10},
    {"B=100%-10", 0, 0, 60, 20, 0, 970, 60, 20},
    // no value: the tag ends there, what came before stays
    {"L=10;W=;H=50", 0, 0, 60, 10, 10, 0, 60, 10},
    // a sign where digits belong ends the tag too (more than 100 flexible columns)
    {"W=-5;L=3", 1, 2, 60, 10, 1, 2, 60, 10},
    // a lower-case name stops the parsing
    {"l=10;W=20", 1, 2, 60, 10, 1, 2, 60, 10},
    {"", 1, 2, 3, 4, 1, 2, 3, 4},
};

} // namespace

// An item takes effect as soon as it is read, and a later one that cannot be read does not undo
// it. With "L=10;W=;H=50" Left becomes 10, Width stays 60, and H is not reached, so Height stays
// 10.
TEST(LayoutTag, AppliesItemsInOrderAndStopsAtWhatItCannotRead)
{
    for (const TagCase &c : kTagCases) {
        TLineView object;
        object.Left = c.left;
        object.Top = c.top;
        object.Width = c.width;
        object.Height = c.height;
        // Percentages are of the printable width for L, R and W and of the printable height for T,
        // B and H. W=50%-18 is 350 - 18 = 332, and L=50%+18 is 350 + 18 = 368.
        ApplyLayoutTag(object, QString::fromLatin1(c.tag), 700, 1000);
        EXPECT_DOUBLE_EQ(object.Left, c.wantLeft) << c.tag;
        EXPECT_DOUBLE_EQ(object.Top, c.wantTop) << c.tag;
        EXPECT_DOUBLE_EQ(object.Width, c.wantWidth) << c.tag;
        EXPECT_DOUBLE_EQ(object.Height, c.wantHeight) << c.tag;
    }
}

// The percentage is written first and the offset after it with its sign; a part that is zero is
// left out. An offset alone carries no plus sign, so 36 gives "36", and two zeros give an empty
// text.
TEST(LayoutTag, PositionToText)
{
    const struct
    {
        int offset, percent;
        const char *text;
    } cases[] = {{0, 0, ""},         {-18, 50, "50%-18"}, {36, 0, "36"},
                 {18, 50, "50%+18"}, {0, 33, "33%"},      {-7, 0, "-7"}};
    for (const auto &c : cases)
        EXPECT_EQ(PositionToText(c.offset, c.percent), QString::fromLatin1(c.text))
            << c.offset << " " << c.percent;
}

// Checks the tags of whole rows, where fixed columns keep their width and the flexible ones share
// the rest. For widths 36, 0, 0 each flexible column gets 100 / 2 = 50 percent less 36 / 2 = 18
// units, hence W=50%-18. The last one starts at 50 percent plus 36 - 18 = 18, hence L=50%+18.
TEST(LayoutTag, RowsOfColumns)
{
    const struct
    {
        std::vector<int> widths; // 0 flexible
        // A fixed column gets no W, since its width is already known, and a column at the left
        // edge gets no L. That is why a leading fixed column has an empty tag and the closing one
        // in the last row is only "L=100%-30;", with the separator kept.
        std::vector<const char *> tags;
    } rows[] = {
        {{36, 0, 0}, {"", "L=36;W=50%-18", "L=50%+18;W=50%-18"}},
        {{0, 0, 0}, {"W=33%", "L=33%;W=33%", "L=66%;W=33%"}},
        {{20, 0, 30}, {"", "L=20;W=100%-50", "L=100%-30;"}},
    };
    for (const auto &row : rows) {
        int fixed = 0, count = 0;
        // Adds a fixed width to the sum or counts a flexible column. Both totals must be complete
        // before the first tag is made, because the share of a flexible column depends on the
        // whole row.
        for (int w : row.widths)
            w ? fixed += w : ++count;
        // MakeLayoutTag moves these two on past the column it has just handled, so they start at
        // zero for a row and the columns must be passed from left to right. In the last row they
        // go from 0 and 0 to 20 and 0, then to -30 and 100.
        int position = 0, percent = 0;
        for (size_t i = 0; i < row.widths.size(); ++i) {
            QString tag;
            MakeLayoutTag(tag, position, percent, row.widths[i], fixed, count);
            EXPECT_EQ(tag, QString::fromLatin1(row.tags[i])) << "column " << i;
        }
    }
}

// Whole percentages cannot split 100 by three: each column gets 33, and the remaining 1 percent
// stays free at the right edge.
TEST(LayoutTag, ThreeFlexibleColumnsLeaveTheLastPercentEmptyOnThePage)
{
    // The tags go through the engine's after-data callback against the real printable width.
    TReport report;
    // The callbacks have to be in place before Prepare runs, otherwise the memos would keep the
    // provisional places they were created with.
    RegisterLayoutCallbacks(report);
    TReportPage *page = report.AddPage();
    TReportBand *band = page->AddBand(TBandKind::ReportTitle);
    band->Height = 20;
    int position = 0, percent = 0;
    std::vector<TMemoView *> memos;
    for (int i = 0; i < 3; ++i) {
        QString tag;
        MakeLayoutTag(tag, position, percent, 0, 0, 3);
        TMemoView *memo = AddCellMemo(*band, 0, tag, QString());
        memo->Text = QStringLiteral("Column %1").arg(i);
        memos.push_back(memo);
    }
    TReportEngine engine(report);
    engine.Prepare();
    const double width = page->PrintableWidth();
    ASSERT_EQ(engine.Pages().size(), 1u);
    const auto &items = engine.Pages()[0].Items;
    ASSERT_EQ(items.size(), 3u);
    // Prepared rectangles are measured from the paper's edge in report units, while the tags count
    // from the printable area. The left margin, kept in millimetres, is converted and taken off
    // before comparing.
    const double left = page->LeftMargin * ReportUnitsPerMm;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(items[i].Rect.left() - left, width * 0.33 * i, 1e-6);
        EXPECT_NEAR(items[i].Rect.width(), width * 0.33, 1e-6);
    }
    EXPECT_NEAR(width - (items[2].Rect.right() - left), width * 0.01, 1e-6);
}

TEST(ReportColours, LightenChannelAndPrintBackgrounds)
{
    // The pairs follow (channel + 255) / 2 rounded down: 0 gives 127, 128 gives 383 / 2 = 191, and
    // 254 stays 254. The light red below is made the same way, 200 to 227, 0 to 127 and 100 to
    // 177.
    const int channels[][2] = {{0, 127}, {1, 128}, {128, 191}, {254, 254}, {255, 255}};
    for (const auto &c : channels)
        EXPECT_EQ(LightenChannel(c[0]), c[1]) << c[0];

    const TColor red = ColorFromRGB(200, 0, 100);
    const TColor lightRed = ColorFromRGB(227, 127, 177);
    // With the setting off, the view printed from decides: view 1 leaves events white, view 2
    // leaves to-dos white, and view 5 lightens both. With the setting on, view 1 lightens events
    // too.
    const struct
    {
        int viewMode;
        bool printBg;
        TColor colour, event, todo;
    } cases[] = {
        {1, false, red, clWhite, lightRed}, // from the calendar without background colours
        {1, true, red, lightRed, lightRed},
        {2, false, red, lightRed, clWhite}, // from the to-dos
        {5, false, red, lightRed, lightRed},
        {1, true, clWindow, clWhite, clWhite}, // the window colour is paper white always
    };
    const bool savedTasks = Settings::Tasks.PrintBgColor, savedToDos = Settings::ToDos.PrintBgColor;
    for (const auto &c : cases) {
        int mode = c.viewMode;
        // The lambda refers to this pass's local mode, so the service is valid only until the pass
        // ends. The next pass replaces it, and it is cleared after the loop so that no later
        // caller reads a variable that is gone.
        ReportServices().MainViewMode = [&mode] { return mode; };
        Settings::Tasks.PrintBgColor = c.printBg;
        Settings::ToDos.PrintBgColor = c.printBg;
        EXPECT_EQ(EventPrintBackground(c.colour), c.event) << c.viewMode << " " << c.printBg;
        EXPECT_EQ(ToDoPrintBackground(c.colour), c.todo) << c.viewMode << " " << c.printBg;
    }
    ReportServices().MainViewMode = nullptr;
    Settings::Tasks.PrintBgColor = savedTasks;
    Settings::ToDos.PrintBgColor = savedToDos;
}

// Stripping drops the address of a link but keeps its text and the other formatting tags, and a
// tab does not survive it. RemoveSpaces also takes out the blanks inside the text, around the dash
// of a time range.
TEST(ReportText, StripsLinksAndTabsAndSpaces)
{
    const QString stripped =
        StripTagTextLinks(QStringLiteral("<b>Bold</b>\tand <a href=\"https://x.test/\">link</a>"));
    EXPECT_FALSE(stripped.contains(QLatin1String("x.test")));
    EXPECT_FALSE(stripped.contains(QLatin1Char('\t')));
    EXPECT_TRUE(stripped.contains(QLatin1String("link")));
    EXPECT_TRUE(stripped.contains(QLatin1String("<b>")));
    EXPECT_EQ(RemoveSpaces(QStringLiteral(" 9:00 – 10:00 ")), QStringLiteral("9:00–10:00"));
}

TEST(ReportText, PlainTextsComeBackAsTheParseWritesThem)
{
    // What stripping does by the parse, for every text: the short way for plain ones must agree.
    const auto parsed = [](const QString &text) {
        // The reference result: parse the text, empty the URL of every tag on every line, write
        // the text back and turn tabs into blanks. Whatever the parser does to line breaks or
        // entities on the way thus becomes part of what is expected.
        TTagsList list;
        list.SetTagText(text);
        for (int line = 0; line < list.Count(); ++line)
            for (TTag &tag : list[line])
                tag.URL.clear();
        return list.TagText().replace(QLatin1Char('\t'), QLatin1Char(' '));
    };
    // Plain texts stand beside ones with line breaks of different kinds, characters that matter in
    // markup, entities and real tags. A shortcut that took one of these for plain although the
    // parse rewrites it would fail here.
    const QString texts[] = {
        QString(),
        QStringLiteral("Meeting 12 room 3"),
        QStringLiteral("a\tb\t"),
        QStringLiteral("line one\r\nline two\nthree\r"),
        QStringLiteral("\nleading and trailing breaks\r\n"),
        QStringLiteral("  spaces  around  "),
        QStringLiteral("quotes \"x\" 'y' and ; = / \\"),
        QString::fromUtf8("umlauts \u00fc\u00df, a smile \U0001F600, right-to-left \u05d0\u05d1"),
        QStringLiteral("a > b"),
        QStringLiteral("fish & chips"),
        QStringLiteral("&lt;kept&gt;"),
        QStringLiteral("<i>Italic</i> and <a href=\"mailto:a@b.test\">mail</a>"),
    };
    for (const QString &text : texts)
        EXPECT_EQ(StripTagTextLinks(text), parsed(text)) << text.toStdString();
}

// Sizes are stored in hundredths of a millimetre; the dialog takes them as they are when metric
// and in thousandths of an inch otherwise. So 1000 becomes 1000 / 2.54 = 393.7, rounded to 394,
// and 394 * 2.54 = 1000.76 must come back as 1000, not 1001, or a margin would creep with each
// visit to the dialog.
TEST(PageSetup, DialogUnitsAndPaperNumbers)
{
    const struct
    {
        bool metric;
        int stored, dialog, back;
    } units[] = {{false, 1000, 394, 1000},
                 {true, 1000, 1000, 1000},
                 {false, 2540, 1000, 2540},
                 {true, 1234, 1234, 1234}};
    for (const auto &u : units) {
        EXPECT_EQ(ToDialogUnits(u.stored, u.metric), u.dialog) << u.stored;
        EXPECT_EQ(FromDialogUnits(u.dialog, u.metric), u.back) << u.dialog;
    }
    // The order of the sides matters, with the height of the upright sheet first: 29700 by 21000
    // is found as 9, while 21000 by 29700 counts as a custom size, 256.
    const struct
    {
        int a, b, number;
    } papers[] = {
        {29700, 21000, 9}, {27940, 21590, 1}, {21000, 14800, 11}, {15000, 10000, 256}, {21000, 29700, 256}};
    for (const auto &p : papers)
        EXPECT_EQ(PaperSizeByDimensions(p.a, p.b), p.number) << p.a << " x " << p.b;
}

// The result holds millimetres and the settings hundredths of them, so a width of 100 is stored as
// 10000. A turned sheet keeps its turned sides, 29700 by 21000, together with orientation 1,
// though its paper number is still that of A4.
TEST(PageSetup, ConfirmedDialogValuesAreStored)
{
    const Settings::TPageSetupSection saved = Settings::PageSetup;
    const struct
    {
        TPageSetupResult result;
        bool metric;
        int paper, width, height, left, orientation;
    } cases[] = {
        // a custom 100 x 150 mm paper in portrait
        {{100, 150, 10, 10, 10, 10, false}, true, 256, 10000, 15000, 1000, 0},
        // A4 turned: found by its upright dimensions
        {{297, 210, 10, 10, 10, 10, true}, true, 9, 29700, 21000, 1000, 1},
        // in inches a 10 mm margin comes back as 1000
        {{210, 297, 10, 12, 10, 10, false}, false, 9, 21000, 29700, 1000, 0},
    };
    for (const auto &c : cases) {
        StorePageSetupResult(c.result, c.metric);
        EXPECT_EQ(Settings::PageSetup.PaperSize, c.paper);
        EXPECT_EQ(Settings::PageSetup.PaperWidth, c.width);
        EXPECT_EQ(Settings::PageSetup.PaperHeight, c.height);
        EXPECT_EQ(Settings::PageSetup.LeftMargin, c.left);
        EXPECT_EQ(Settings::PageSetup.PageOrientation, c.orientation);
    }
    Settings::PageSetup = saved;
}

TEST(PageSetup, ApplyPageSettingsByLayout)
{
    const Settings::TPageSetupSection saved = Settings::PageSetup;
    // The first four numbers are the left, top, right and bottom margins in hundredths of a
    // millimetre, as layout 0 gives them back: 15, 12, 8 and 20.
    Settings::PageSetup = {1500, 1200, 800, 2000, 9, 21000, 29700, 1};
    TReport report;
    TReportPage *page = report.AddPage();
    // Layouts 1 and 2 take only the left margin from the settings. On A4 landscape, 297 by 210 mm,
    // layout 1 leaves 297 - 15 - 62 = 220 by 210 - 87 = 123 mm, and layout 2 leaves 212 by 129 mm.
    const struct
    {
        int layout;
        double left, top, right, bottom;
    } layouts[] = {{0, 15, 12, 8, 20}, {1, 15, 0, 62, 87}, {2, 15, 0, 70, 81}};
    // The same page goes through all layouts, so a margin that a call failed to set would still
    // show the value of the layout before it.
    for (const auto &l : layouts) {
        ApplyPageSettings(*page, l.layout);
        EXPECT_DOUBLE_EQ(page->LeftMargin, l.left) << l.layout;
        EXPECT_DOUBLE_EQ(page->TopMargin, l.top) << l.layout;
        EXPECT_DOUBLE_EQ(page->RightMargin, l.right) << l.layout;
        EXPECT_DOUBLE_EQ(page->BottomMargin, l.bottom) << l.layout;
        EXPECT_EQ(page->Orientation, QPageLayout::Landscape);
        EXPECT_EQ(page->PaperSize.id(), QPageSize::A4);
    }
    // A custom paper, stored as oriented.
    Settings::PageSetup.PaperSize = 256;
    Settings::PageSetup.PaperWidth = 15000;
    Settings::PageSetup.PaperHeight = 10000;
    // Orientation is still landscape here, yet the sheet must come out 150 by 100 mm: the stored
    // sides of a custom paper are not turned a second time.
    ApplyPageSettings(*page, 0);
    EXPECT_NEAR(page->PaperMm().width(), 150, 0.01);
    EXPECT_NEAR(page->PaperMm().height(), 100, 0.01);
    Settings::PageSetup = saved;
}

TEST(ReportPictures, FilesCarryKindIndexOverlayAndBackground)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString savedTemp = TempFolder;
    TempFolder = temp.path() + QLatin1Char('/');

    // Kind 102: the 12-pixel list with the overlay of button image 2 at 1,0.
    const QString overlay = SaveReportPicture(102, 3, clWindow);
    // The name is made of the kind and the index, 102 and 3 here. Kind 1 with index 7 gives img017
    // below, so a one-digit kind is padded to two digits.
    EXPECT_EQ(QFileInfo(overlay).fileName(), QStringLiteral("img1023.bmp"));
    const QImage withOverlay(overlay);
    ASSERT_EQ(withOverlay.size(), QSize(12, 12));
    // Kind 2 with the same index gives the same icon without the overlay, so any difference
    // between the two images comes from the overlay alone.
    const QImage plain(SaveReportPicture(2, 3, clWindow));
    ASSERT_EQ(plain.size(), QSize(12, 12));
    EXPECT_NE(withOverlay, plain);

    // A coloured background fills what the icon leaves clear; the 8-pixel list is cut to 8 by 8.
    const QString arrow = SaveReportPicture(1, 7, ColorFromRGB(0, 0, 255));
    EXPECT_EQ(QFileInfo(arrow).fileName(), QStringLiteral("img017.bmp"));
    const QImage arrowImage(arrow);
    ASSERT_EQ(arrowImage.size(), QSize(8, 8));
    // The icon leaves its top right corner clear, so this pixel shows the background colour
    // itself.
    EXPECT_EQ(arrowImage.pixelColor(7, 0), QColor(0, 0, 255));

    // Completion pictures 24 to 28 differ from one another.
    for (int i = 24; i < 28; ++i)
        EXPECT_NE(ReportPicture(2, i, clWindow), ReportPicture(2, i + 1, clWindow)) << i;

    // A negative index yields an empty path instead of a file, and so does kind 4 while no tree is
    // being printed.
    EXPECT_TRUE(SaveReportPicture(2, -1).isEmpty());
    EXPECT_TRUE(SaveReportPicture(4, 1).isEmpty()); // no tree printed
    // An index past the list leaves the background bitmap as it was.
    EXPECT_EQ(ReportPicture(2, 500, ColorFromRGB(255, 0, 0)).size(), QSize(12, 12));
    EXPECT_EQ(PrintPreviewImages().size(), 10u);
    TempFolder = savedTemp;
}

// With TempFolder empty, the picture goes to a folder under the system's temporary path that
// carries the process id, so two running programs do not overwrite each other's files.
TEST(ReportPictures, BeforeTheTemporaryFolderIsSetFilesGoToThisProcesssOwnFolder)
{
    const QString savedTemp = TempFolder;
    TempFolder.clear();
    const QString file = SaveReportPicture(1, 7, ColorFromRGB(0, 0, 255));
    // Put back right after the one call that needs it empty, before any check runs.
    TempFolder = savedTemp;
    const QFileInfo info(file);
    EXPECT_TRUE(info.isAbsolute()) << file.toStdString();
    EXPECT_TRUE(info.exists()) << file.toStdString();
    EXPECT_EQ(info.absolutePath(),
              QDir::tempPath() + QStringLiteral("/qrvl-report-%1").arg(QCoreApplication::applicationPid()));
    // This folder is not a QTemporaryDir that cleans up after itself, so the test deletes its
    // file.
    QFile::remove(file);
}

TEST(ReportCells, CaptionAndCellObjectsStandWhereTheirTagsPutThem)
{
    TReport report;
    RegisterLayoutCallbacks(report);
    TUserDataSet captions(QStringLiteral("Captions"));
    captions.RangeEndCount = 1;
    // Captions answer with the field name in capitals and rows with the name plus the record
    // number, so a printed text tells which data set and which row it came from.
    captions.OnGetValue = [](const QString &name) { return QVariant(name.toUpper()); };
    TUserDataSet rows(QStringLiteral("Rows"));
    rows.RangeEndCount = 2;
    rows.OnGetValue = [&](const QString &name) { return QVariant(name + QString::number(rows.RecNo())); };
    report.RegisterDataSet(&captions);
    report.RegisterDataSet(&rows);
    // Must come before the caption memos are added, since they take their data set from here. It
    // is cleared again before Prepare, and SUBJECT is still printed, so a memo keeps the data set
    // it was created with.
    SetCaptionDataSets(&captions, nullptr);

    TReportPage *page = report.AddPage();
    TReportBand *head = page->AddBand(TBandKind::ReportTitle);
    head->Height = 18;
    TMemoView *caption = AddCaptionMemo(*head, 90, QString(), QStringLiteral("Subject"));
    TMemoView *second = AddCaptionMemo(*head, 0, QStringLiteral("L=50%"), QStringLiteral("Location"));
    EXPECT_EQ(caption->Left, 0);
    // A width of 0 gives a provisional place of 60 and a width of 60, whatever the caption before
    // it takes up. The tag moves the memo to half the printable width only when the page is
    // prepared.
    EXPECT_EQ(second->Left, 60);
    EXPECT_EQ(second->Width, 60);
    TReportBand *data = page->AddBand(TBandKind::MasterData);
    data->DataSet = &rows;
    data->Height = 16;
    data->Stretched = true;
    AddCellMemo(*data, 100, QString(), QStringLiteral("Subject"));
    TMemoView *wide = AddCellMemo(*data, 100, QStringLiteral("L=100;W=100%-100"), QStringLiteral("Text"));
    wide->StretchToText = true;
    SetCaptionDataSets(nullptr, nullptr);

    TReportEngine engine(report);
    engine.Prepare();
    ASSERT_EQ(engine.Pages().size(), 1u);
    const auto &items = engine.Pages()[0].Items;
    // Two captions and two cells for each of two rows. They follow in band order, so 0 and 1 are
    // captions, 2 and 3 the first row, and 4 and 5 the second.
    ASSERT_EQ(items.size(), 6u);
    const double left = page->LeftMargin * ReportUnitsPerMm;
    EXPECT_EQ(items[0].Lines, QStringList{QStringLiteral("SUBJECT")});
    EXPECT_EQ(items[0].Color, QColor(0xEC, 0xE9, 0xD8));
    EXPECT_EQ(items[0].Frame.Sides, unsigned(fsAll));
    EXPECT_NEAR(items[1].Rect.left() - left, page->PrintableWidth() / 2, 1e-6);
    EXPECT_EQ(items[3].Lines, QStringList{QStringLiteral("Text0")});
    EXPECT_NEAR(items[3].Rect.left() - left, 100, 1e-6);
    EXPECT_NEAR(items[3].Rect.width(), page->PrintableWidth() - 100, 1e-6);
    EXPECT_EQ(items[2].Font.pointSize(), 9);
    EXPECT_EQ(items[4].Lines, QStringList{QStringLiteral("Subject1")});
}

// For the organiser, the page number and date join the two texts of the page header, making four,
// and the footer band stays alone. Otherwise the header keeps its two texts and a second footer
// band carries them. The number is turned by 90 degrees only on the organiser's portrait page.
TEST(ReportCells, OrganiserFurnitureAndPageNumbers)
{
    const struct
    {
        bool organiser;
        QPageLayout::Orientation orientation;
        int textsInHeader, footerBands;
        int rotation;
    } cases[] = {{true, QPageLayout::Portrait, 4, 1, 90},
                 {true, QPageLayout::Landscape, 4, 1, 0},
                 {false, QPageLayout::Portrait, 2, 2, 0}};
    for (const auto &c : cases) {
        TReport report;
        RegisterLayoutCallbacks(report);
        TReportPage *page = report.AddPage();
        page->Orientation = c.orientation;
        AddOrganiserPageHeader(*page);
        AddOrganiserPageFooter(*page);
        AddPageNumberAndDate(report, c.organiser, true, true);
        // Looked up by name because the organiser's number and date are added to the band that
        // AddOrganiserPageHeader made, which is also why that call comes first.
        TReportBand *header = page->FindBand(QStringLiteral("PageHeader1"));
        ASSERT_NE(header, nullptr);
        int memos = 0;
        for (const auto &o : header->Objects())
            memos += o->Kind == TObjectKind::Memo;
        EXPECT_EQ(memos, c.textsInHeader);
        int footers = 0;
        for (const auto &b : page->Bands())
            footers += b->Kind == TBandKind::PageFooter;
        EXPECT_EQ(footers, c.footerBands);

        TReportEngine engine(report);
        engine.Prepare();
        ASSERT_EQ(engine.Pages().size(), 1u);
        const auto &items = engine.Pages()[0].Items;
        // The dashed cut line stands at the printable area's right edge over the band's height.
        const auto cut = std::find_if(items.begin(), items.end(), [](const TPreparedItem &i) {
            return i.Kind == TObjectKind::Line && i.Frame.Dashed;
        });
        // Stops the test before an end iterator would be dereferenced below.
        ASSERT_NE(cut, items.end());
        EXPECT_NEAR(cut->Rect.left(), (page->LeftMargin * ReportUnitsPerMm) + page->PrintableWidth(), 1e-6);
        EXPECT_NEAR(cut->Rect.height(), page->PrintableHeight(), 1e-6);
        // The whole list of lines has to equal "1", so a date that merely contains that digit is
        // not mistaken for the page number.
        const auto number = std::find_if(items.begin(), items.end(), [](const TPreparedItem &i) {
            return i.Lines == QStringList{QStringLiteral("1")};
        });
        ASSERT_NE(number, items.end()) << "page number";
        EXPECT_EQ(number->Rotation, c.rotation);
    }
}
