// Links in the reminders window's subjects on a real database: a click opens the link under the
// mouse, and hovering turns the cursor into a hand and shows the linked item's text, or the
// reminder's own item when the link leads into another database file.

#include "tests/modules/crossviews/reminder_form_fixture.h"

#include "app/core/item_kind.h"
#include "app/widgets/link_opening.h"
#include "items/core/item_url.h"
#include "items/modules/item_texts.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

namespace {

// Event ids carry their kind, as the program makes them.
constexpr qint64 remLinksEvent = qint64(itTask) << 56;
constexpr qint64 remLinksReminded = remLinksEvent | 1;
constexpr qint64 remLinksLinked = remLinksEvent | 2;

class ReminderFormLinksTest : public ReminderFormTest
{
protected:
    void SetUp() override
    {
        ReminderFormTest::SetUp();
        savedDisableTooltips = Settings::Options.DisableTooltips;
        Settings::Options.DisableTooltips = false;
        SetOpenLinkTargetHandler([this](const QString &Url) { opened << Url; });
    }
    void TearDown() override
    {
        SetOpenLinkTargetHandler(nullptr);
        Settings::Options.DisableTooltips = savedDisableTooltips;
        ReminderFormTest::TearDown();
    }

    // The reminded event's subject starts with a link to Url; the linked event has no reminder.
    void openWithLink(const QString &Url)
    {
        const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
        remtest::AddEventRow(*db, remLinksLinked, QStringLiteral("Dentist appointment"), now + 3, now + 3.1);
        addEvent(remLinksReminded,
                 QStringLiteral("<a href=\"") + Url + QStringLiteral("\">Dentist notes</a> before the trip"),
                 now + 1.0 / 24, now + 2.0 / 24, now - 1.0 / 1440);
        ASSERT_NO_FATAL_FAILURE(showWindow());
    }
    // The window with the one due reminder, its subject column found.
    void showWindow()
    {
        RemSched::ReminderScheduler().StartReminders();
        RemSched::ReminderScheduler().ResumeReminderTimer();
        ASSERT_NE(ReminderForm(), nullptr);
        form = ReminderForm();
        form->show();
        form->resize(760, 330);
        vt = form->RemindersVT;
        ASSERT_EQ(vt->topLevelItemCount(), 1);
        subject = -1;
        for (int column = 0; column < vt->columnCount(); ++column)
            if (vt->headerItem()->text(column).contains(QStringLiteral("SUBJECT")) ||
                vt->topLevelItem(0)->text(column).startsWith(QStringLiteral("Dentist notes")))
                subject = column;
        ASSERT_GE(subject, 0);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return cell().isValid() && cell().width() > 200; }));
    }
    QRect cell() const { return vt->visualRect(vt->model()->index(0, subject)); }
    // A point on the first line of the subject's text, X pixels from its left.
    QPoint onText(int X) const
    {
        const QRect text = TReminderForm::SubjectTextRect(cell());
        return {text.left() + X, text.top() + QFontMetrics(vt->font()).height() / 2};
    }
    void moveTo(QPoint Pos)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(Pos), QPointF(vt->viewport()->mapToGlobal(Pos)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vt->viewport(), &move);
    }
    QString ownText() const { return ItemFullTextByID(*db, remLinksReminded, -1, 0, false); }
    QString linkedText() const { return ItemFullTextByID(*db, remLinksLinked, -1, 0, false); }

    TReminderForm *form = nullptr;
    QTreeWidget *vt = nullptr;
    int subject = -1;
    QStringList opened;
    bool savedDisableTooltips = false;
};

TEST_F(ReminderFormLinksTest, AClickOnTheLinkOpensItAndStillSelectsTheRow)
{
    const QString url = MakeItemURL(db.get(), itTask, remLinksLinked, 0);
    ASSERT_NO_FATAL_FAILURE(openWithLink(url));
    vt->clearSelection();
    vt->setCurrentItem(nullptr);

    // Next to the text, on the same line, there is no link: nothing opens, but the row is chosen.
    QTest::mouseClick(vt->viewport(), Qt::LeftButton, {}, onText(cell().width() - 30));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(vt->topLevelItem(0)->isSelected());
    vt->clearSelection();

    QTest::mouseClick(vt->viewport(), Qt::LeftButton, {}, onText(4));
    EXPECT_EQ(opened, QStringList{url});
    EXPECT_TRUE(vt->topLevelItem(0)->isSelected());

    // The subject is painted as text with a link, not as its tags: the link's words in the link
    // colour, the words after it not.
    vt->clearSelection();
    vt->setCurrentItem(nullptr);
    const QImage shot = vt->viewport()->grab().toImage();
    const QRect text = TReminderForm::SubjectTextRect(cell());
    const QFontMetrics metrics(vt->font());
    const auto bluePixels = [&](int Left, int Right) {
        int count = 0;
        for (int y = text.top(); y < text.top() + metrics.height() && y < shot.height(); ++y)
            for (int x = Left; x < Right && x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.blue() - c.red() > 80 && c.blue() - c.green() > 40)
                    ++count;
            }
        return count;
    };
    const int linkRight = text.left() + metrics.horizontalAdvance(QStringLiteral("Dentist notes"));
    EXPECT_GT(bluePixels(text.left(), linkRight), 10);
    EXPECT_EQ(bluePixels(linkRight + metrics.horizontalAdvance(QStringLiteral(" ")) + 1, text.right()), 0);
}

struct RemLinksKindCase
{
    const char *Name;
    // The rows of the item's table, with %1 for the subject (a tag text with a link).
    const char *Rows;
    bool Links;
};

class ReminderFormLinksKindTest : public ReminderFormLinksTest,
                                  public ::testing::WithParamInterface<RemLinksKindCase>
{
};

TEST_P(ReminderFormLinksKindTest, OnlyEventsAndToDosShowTheirLinks)
{
    const RemLinksKindCase &c = GetParam();
    const QString url = QStringLiteral("https://example.invalid/notes");
    const QString title =
        QStringLiteral("<a href=\"") + url + QStringLiteral("\">Dentist notes</a> before the trip");
    QString rows =
        QString::fromLatin1(c.Rows).arg(QString(title).replace(QLatin1Char('\''), QStringLiteral("''")));
    db->ExecSQLStrings(1, rows, false, false);
    ASSERT_NO_FATAL_FAILURE(showWindow());

    EXPECT_EQ(form->SubjectLinkAt(onText(4)), c.Links ? url : QString());
    // Other rows show their text as it is, tags and all.
    EXPECT_EQ(vt->topLevelItem(0)->text(subject).startsWith(QStringLiteral("Dentist notes before the trip")),
              c.Links);
    EXPECT_EQ(vt->topLevelItem(0)->text(subject).startsWith(title), !c.Links);
    QTest::mouseClick(vt->viewport(), Qt::LeftButton, {}, onText(4));
    EXPECT_EQ(opened, c.Links ? QStringList{url} : QStringList());
}

// Ids carry their kind as the program makes them: 4 << 56 is a to-do, a plain id a contact.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReminderFormLinksKindTest,
    ::testing::Values(
        RemLinksKindCase{
            "Event",
            "insert into Tasks (idTask,ReadAccess,WriteAccess,Title,StartTime,EndTime,Calendar,"
            "Status) values(216172782113783809,-1,-1,'%1','2030-01-01 10:00','2030-01-01 11:00',1,0);"
            "insert into Reminders (idReminder,idTask,ShowTime,SoundType) "
            "values(301,216172782113783809,'2020-01-01',0);",
            true},
        RemLinksKindCase{"ToDo",
                         "insert into ToDoLists (idToDoList,idAccount,ReadAccess,WriteAccess,Name) "
                         "values(1,1,-1,-1,'Work');"
                         "insert into ToDos (idToDo,ReadAccess,WriteAccess,Title,idList,ShowInSch) "
                         "values(288230376151711751,-1,-1,'%1',1,0);"
                         "insert into Reminders (idReminder,idTask,ShowTime,SoundType) "
                         "values(302,288230376151711751,'2020-01-01',0);",
                         true},
        RemLinksKindCase{"Contact",
                         "insert into Contacts (idContact,idAccount,ReadAccess,WriteAccess,Subject,Status) "
                         "values(9,1,-1,-1,'%1',0);"
                         "insert into Reminders (idReminder,idTask,ShowTime,SoundType) "
                         "values(303,9,'2020-01-01',0);",
                         false}),
    [](const ::testing::TestParamInfo<RemLinksKindCase> &Info) { return std::string(Info.param.Name); });

struct RemLinksHoverCase
{
    const char *Name;
    bool OtherDatabase;
    bool DisableTooltips;
    bool OnLink;
    // 0 no hint, 1 the linked item's text, 2 the reminder's own item's text.
    int Hint;
};

class ReminderFormLinksHoverTest : public ReminderFormLinksTest,
                                   public ::testing::WithParamInterface<RemLinksHoverCase>
{
};

TEST_P(ReminderFormLinksHoverTest, TheCursorAndTheHintFollowTheLink)
{
    const RemLinksHoverCase &c = GetParam();
    Settings::Options.DisableTooltips = c.DisableTooltips;
    const QString url = c.OtherDatabase
                            ? MakeItemURL(QStringLiteral("/elsewhere/other.qrvl"), itTask, remLinksLinked, 0)
                            : MakeItemURL(db.get(), itTask, remLinksLinked, 0);
    ASSERT_NO_FATAL_FAILURE(openWithLink(url));
    ASSERT_EQ(ItemURLDatabaseName(url).compare(db->DatabaseName(), Qt::CaseInsensitive) == 0,
              !c.OtherDatabase);
    ASSERT_FALSE(linkedText().isEmpty());
    ASSERT_TRUE(linkedText().contains(QStringLiteral("Dentist appointment")));
    ASSERT_NE(linkedText(), ownText());
    QStringList hints;
    QList<QPoint> points;
    form->PopupHintHook = [&](QPoint At, const QString &Text) {
        points << At;
        hints << Text;
    };

    const QPoint at = c.OnLink ? onText(4) : onText(cell().width() - 30);
    moveTo(at);
    EXPECT_EQ(vt->viewport()->cursor().shape(), c.OnLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    ASSERT_EQ(hints.size(), 1);
    const QString expected = c.Hint == 1 ? linkedText() : c.Hint == 2 ? ownText() : QString();
    EXPECT_EQ(hints[0], expected);
    EXPECT_EQ(points[0], vt->viewport()->mapToGlobal(at + QPoint(8, 16)));

    // Below the last row: the default cursor and no hint.
    const QPoint below(at.x(), cell().bottom() + 40);
    ASSERT_LT(below.y(), vt->viewport()->height());
    moveTo(below);
    EXPECT_EQ(vt->viewport()->cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(hints.size(), 2);
    EXPECT_TRUE(hints[1].isEmpty());

    // Leaving the list from the row: the same.
    moveTo(at);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(vt->viewport(), &leave);
    EXPECT_EQ(vt->viewport()->cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(hints.size(), 4);
    EXPECT_TRUE(hints[3].isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Links, ReminderFormLinksHoverTest,
                         ::testing::Values(RemLinksHoverCase{"LinkOfThisDatabase", false, false, true, 1},
                                           RemLinksHoverCase{"LinkIntoAnotherFile", true, false, true, 2},
                                           RemLinksHoverCase{"HintsSwitchedOff", false, true, true, 0},
                                           RemLinksHoverCase{"BesideTheLink", false, false, false, 2}),
                         [](const ::testing::TestParamInfo<RemLinksHoverCase> &Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
