// The change list of a phone sync: the starting decisions, the arrow's cycle, the double-click
// guard, columns the user moved, and the preview of both texts.

#include "sync/widgets/sync_change_list.h"

#include "tests/items/english_texts.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A TDateTime counts in days, so 1.0 is one day and the .5 in Base is half a day.
constexpr TDateTime Day = 1.0;
constexpr TDateTime Base = 46000.5;

// A local item as the phone sync hands it over.
class LocalItem : public TQRVLItem
{
public:
    // Built without a database: loading and storing do nothing, and both texts are fixed by the
    // test.
    LocalItem(const QString &Short, const QString &Full, TDateTime Changed)
        : TQRVLItem(nullptr, itNote), m_short(Short), m_full(Full)
    {
        SetLastChanged(Changed);
    }
    QString ShortText() override { return m_short; }
    QString FullText() override { return m_full; }
    void LoadFromSQL(TIBSQL &) override {}
    void Store(bool) override {}

private:
    QString m_short;
    QString m_full;
};

// Shows a form over five records, one per situation the list must tell apart. The form writes each
// decision straight into items, so the tests click in the form and read the result from the
// vector.
class SyncChangeList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        local.push_back(std::make_unique<LocalItem>(QStringLiteral("Dentist"),
                                                    QStringLiteral("Dentist at 9, bring the card"), Base));
        local.push_back(
            std::make_unique<LocalItem>(QStringLiteral("Groceries"), QStringLiteral("Milk, bread"), Base));
        local.push_back(
            std::make_unique<LocalItem>(QStringLiteral("Trip"), QStringLiteral("Trip to the coast"), Base));
        attachment = std::make_unique<TAttachment>(nullptr);
        attachment->SetFileName(QStringLiteral("plan.pdf"));
        attachment->SetLastChanged(Base);
        phoneVersion = std::make_unique<LocalItem>(QStringLiteral("Trip (phone)"),
                                                   QStringLiteral("Trip to the mountains"), Base);
        // The vector has its final size before the form is built over it and must not grow
        // afterwards. Every Action starts as saSkip, so any other value seen later was set by the
        // form.
        items.resize(5);
        // The phone's change is a day newer than the local one, and its short and full texts
        // differ, which shows whether the list or the preview has taken the right one.
        items[0] = {local[0].get(),
                    {},
                    saSkip,
                    QStringLiteral("Dentist at 10"),
                    QStringLiteral("Dentist at 10, phone"),
                    Base + Day};
        // Both sides changed at the same moment: the tie.
        items[1] = {local[1].get(), {}, saSkip, QStringLiteral("Groceries and eggs"), QString(), Base};
        // Here the phone's version comes as a whole item, with neither a full text nor a change
        // time (0) in the record itself.
        items[2] = {local[2].get(), phoneVersion.get(), saSkip, QStringLiteral("Trip"), QString(), 0};
        // An attachment in place of an item, two days newer on the phone.
        items[3] = {attachment.get(), {}, saSkip, QStringLiteral("plan.pdf"), QString(), Base + 2 * Day};
        // No local side at all; the row has just the phone's text and time.
        items[4] = {std::monostate(), {}, saSkip, QStringLiteral("Something else"), QString(), Base};
        form = std::make_unique<TSynchrForm>(items);
        form->SetText(QStringLiteral("These items were changed here and on the phone."));
        // The captions are separated by carriage returns. This text has four parts, two of them
        // empty, one for each column.
        form->SetCaptions(QStringLiteral("\rHere\r\rOn the phone"));
        form->resize(632, 446);
        form->show();
        // The clicks are aimed at cell rectangles, so the window has to be laid out and on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QTableWidget *list() const { return form->SyncItemsLV(); }
    QPoint cellCentre(int Row, int Column) const { return ListViewCellRect(*list(), Row, Column).center(); }
    // What a user's double click delivers: press, release, then the double click and its release.
    void doubleClick(int Row, int Column)
    {
        QWidget *viewport = list()->viewport();
        const QPoint point = cellCentre(Row, Column);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    }
    void click(int Row, int Column)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cellCentre(Row, Column));
    }
    // Answers the preview, if one opens, with its texts kept; false when none opened.
    bool previewFor(const std::function<void()> &Doing, QString *Left = nullptr, QString *Right = nullptr,
                    const QString &Screenshot = QString())
    {
        // The preview is modal and blocks whoever opens it, so the answer comes from a timer that
        // goes on ticking inside the dialog's own event loop. The outputs stay untouched when no
        // preview opens.
        bool opened = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *preview = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Another modal window is passed over, and after the first answer further ticks do
            // nothing.
            if (opened || !preview || preview->objectName() != QLatin1String("PreviewTextForm"))
                return;
            opened = true;
            if (Left)
                *Left = preview->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
            if (Right)
                *Right = preview->findChild<QPlainTextEdit *>(QStringLiteral("Memo2"))->toPlainText();
            EXPECT_EQ(preview->windowTitle(), LangText(1207));
            if (!Screenshot.isEmpty())
                qrvltest::saveScreenshot(preview, Screenshot);
            // Comes last, as the click ends the dialog and the texts must have been read by then.
            preview->findChild<QPushButton *>(QStringLiteral("CloseBtn"))->click();
        });
        answer.start(5);
        Doing();
        // The preview opens from a queued call after the double click.
        QCoreApplication::processEvents();
        answer.stop();
        return opened;
    }

    EnglishTexts english;
    std::vector<std::unique_ptr<LocalItem>> local;
    std::unique_ptr<LocalItem> phoneVersion;
    std::unique_ptr<TAttachment> attachment;
    std::vector<TSyncItems> items;
    // Declared after items and the objects they point to, so it is destroyed before them. Keep
    // this order when adding members.
    std::unique_ptr<TSynchrForm> form;
};

TEST_F(SyncChangeList, EachConflictStartsWithTheNewerVersionWinning)
{
    EXPECT_EQ(form->windowTitle(), LangText(1200));
    EXPECT_EQ(form->OKBtn()->text(), LangText(1205));
    EXPECT_EQ(form->CancelBtn()->text(), LangText(11));
    const QString changed = LangText(186) + u' ';
    struct Case
    {
        // The action's value is also the index of the arrow's image, so one number checks both the
        // record and the cell.
        int action;
        bool leftHasDate;
        bool rightHasDate;
    };
    // Row by row: the phone is one day newer and wins; a tie keeps the local version; a phone time
    // of 0 never wins; the attachment is two days newer and wins; without a local side the start
    // is still saKeepLocal, although only the phone's cell has a date.
    const Case cases[] = {{saTakePhone, true, true},
                          {saKeepLocal, true, true},
                          {saKeepLocal, true, false},
                          {saTakePhone, true, true},
                          {saKeepLocal, false, true}};
    ASSERT_EQ(list()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(items[size_t(row)].Action, cases[row].action) << row;
        EXPECT_EQ(ListItemCellImage(*list(), row, 2), cases[row].action) << row;
        // The date stands on a line of its own below the text, so the search begins with the line
        // break.
        EXPECT_EQ(ListItemCellText(*list(), row, 1).contains(u'\n' + changed), cases[row].leftHasDate) << row;
        EXPECT_EQ(ListItemCellText(*list(), row, 3).contains(u'\n' + changed), cases[row].rightHasDate)
            << row;
    }
    EXPECT_TRUE(ListItemCellText(*list(), 3, 1).startsWith(QStringLiteral("plan.pdf\n")));
    EXPECT_EQ(ListItemCellText(*list(), 2, 3), QStringLiteral("Trip")); // no change time from the phone
    EXPECT_TRUE(ListItemCellText(*list(), 4, 1).isEmpty());             // neither item nor attachment
    EXPECT_EQ(ListItemCellImage(*list(), 4, 0), -1);
    EXPECT_GE(ListItemCellImage(*list(), 0, 0), 0);
    // The captions: as many as given, the rest empty.
    const QStringList captions = {QString(), QStringLiteral("Here"), QString(),
                                  QStringLiteral("On the phone")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list()->horizontalHeaderItem(i)->text(), captions[i]);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("sync_change_list"));
    // Two captions name the sides, over their versions; more go in column order, the rest empty.
    struct TCaptionsCase
    {
        const char *Captions;
        QStringList Shown;
    };
    // Exactly two captions go to columns 1 and 3. One or three fill the columns from the left, so
    // "Only" must also clear what "A, B, C" left in columns 1 and 2.
    const TCaptionsCase captionCases[] = {
        {"This computer\rMy phone", {"", "This computer", "", "My phone"}},
        {"A\rB\rC", {"A", "B", "C", ""}},
        {"Only", {"Only", "", "", ""}},
    };
    for (const TCaptionsCase &c : captionCases) {
        form->SetCaptions(QString::fromUtf8(c.Captions));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list()->horizontalHeaderItem(i)->text(), c.Shown[i]) << c.Captions << " column " << i;
    }
    // Three lines of text fit every row.
    EXPECT_GE(list()->rowHeight(0), 3 * form->fontMetrics().height());
}

TEST_F(SyncChangeList, ThreeClicksOnTheArrowComeBackAndOtherColumnsChangeNothing)
{
    // Row 1 starts with saKeepLocal because of its tie, and clicks on the icon and on both texts
    // leave it so.
    for (const int column : {0, 1, 3}) {
        click(1, column);
        EXPECT_EQ(items[1].Action, saKeepLocal) << column;
    }
    // One full turn: from saKeepLocal to the phone, to skip, and back to saKeepLocal.
    const int cycle[] = {saTakePhone, saSkip, saKeepLocal};
    for (const int expected : cycle) {
        click(1, 2);
        EXPECT_EQ(items[1].Action, expected);
        EXPECT_EQ(ListItemCellImage(*list(), 1, 2), expected);
    }
    EXPECT_EQ(items[0].Action, saTakePhone); // other rows keep theirs
}

TEST_F(SyncChangeList, AQuickDoubleClickOnTheArrowChangesTwiceAndOpensNoPreview)
{
    // The second half of a double click counts as a click of its own on the arrow. Without that
    // the action would stop at saTakePhone.
    EXPECT_FALSE(previewFor([&] { doubleClick(1, 2); }));
    EXPECT_EQ(items[1].Action, saSkip); // 0 -> 1 -> 2
}

TEST_F(SyncChangeList, ADoubleClickElsewhereShowsBothWholeTexts)
{
    struct Case
    {
        int row;
        QString left;
        QString right;
    };
    // In row 0 the right side is the record's full text. In row 2 that text is empty and the phone
    // item's FullText() is shown instead. An attachment has no text on either side, yet its
    // preview opens.
    const Case cases[] = {
        {0, QStringLiteral("Dentist at 9, bring the card"), QStringLiteral("Dentist at 10, phone")},
        {2, QStringLiteral("Trip to the coast"), QStringLiteral("Trip to the mountains")}, // the phone's item
        {3, QString(), QString()},                                                         // an attachment
    };
    for (const Case &c : cases) {
        // A start value that is not empty tells a side shown as empty from one that was never
        // read.
        QString left = QStringLiteral("unset");
        QString right = QStringLiteral("unset");
        EXPECT_TRUE(previewFor([&] { doubleClick(c.row, 1); }, &left, &right,
                               c.row == 0 ? QStringLiteral("sync_change_preview") : QString()))
            << c.row;
        EXPECT_EQ(left, c.left) << c.row;
        EXPECT_EQ(right, c.right) << c.row;
    }
}

TEST_F(SyncChangeList, WithTheColumnsMovedTheArrowIsStillHit)
{
    // Moving changes the visual order and keeps the logical numbers. The order becomes 2, 0, 1, 3
    // and after the next move 2, 3, 0, 1, so column 1 now stands last. A hit test that mixed the
    // two numberings would take it for column 3.
    list()->horizontalHeader()->moveSection(2, 0); // the arrow column shown first
    list()->horizontalHeader()->moveSection(3, 1);
    ASSERT_EQ(list()->horizontalHeader()->visualIndex(2), 0);
    EXPECT_EQ(ListViewColumnAt(*list(), cellCentre(1, 2).x(), cellCentre(1, 2).y()), 2);
    EXPECT_EQ(ListViewColumnAt(*list(), cellCentre(1, 1).x(), cellCentre(1, 1).y()), 1);
    EXPECT_EQ(ListViewColumnAt(*list(), 5, list()->viewport()->height() - 2), -1); // below the rows
    // The click on the arrow changes the action; the next one, on a text column, must leave it as
    // it is.
    click(1, 2);
    EXPECT_EQ(items[1].Action, saTakePhone);
    click(1, 1);
    EXPECT_EQ(items[1].Action, saTakePhone);
}

TEST_F(SyncChangeList, OkKeepsTheDecisionsAndCancelReportsNone)
{
    for (const bool ok : {true, false}) {
        // Fresh copies for each round, so the first answer does not influence the second.
        std::vector<TSyncItems> records{items[0], items[1]};
        // Starts as the opposite of what is expected, so the check holds only if the call sets it.
        bool result = !ok;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *shown = qobject_cast<TSynchrForm *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            // Stopped before anything is clicked, so a later tick cannot answer a second time.
            answer.stop();
            shown->SyncItemsLVClick(ListViewCellRect(*shown->SyncItemsLV(), 1, 2).center());
            (ok ? shown->OKBtn() : shown->CancelBtn())->click();
        });
        answer.start(5);
        result = ShowSyncChangeList(records, QStringLiteral("\rHere\r\rPhone"), QStringLiteral("Choose"));
        EXPECT_EQ(result, ok);
        // The same after Cancel: the decisions are written to the records while the window is open
        // and are not rolled back. Only the return value tells the caller whether they count.
        EXPECT_EQ(records[1].Action, saTakePhone);
    }
}

TEST(SyncChangeDecisions, StartAndCycle)
{
    // The local time comes first, then the phone's. The phone must be strictly newer to win: a tie
    // and a missing time (0) both keep the local version.
    EXPECT_EQ(InitialSyncAction(Base, Base + Day), saTakePhone);
    EXPECT_EQ(InitialSyncAction(Base, Base), saKeepLocal);
    EXPECT_EQ(InitialSyncAction(Base, 0), saKeepLocal);
    EXPECT_EQ(NextSyncAction(saKeepLocal), saTakePhone);
    EXPECT_EQ(NextSyncAction(saTakePhone), saSkip);
    EXPECT_EQ(NextSyncAction(saSkip), saKeepLocal);
}

} // namespace
