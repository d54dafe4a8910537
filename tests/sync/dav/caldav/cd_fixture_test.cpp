// The fixture texts: each reads, composes to one stable text, and the well-formed ones pass
// libical with the program's own changes only (no METHOD, our zones, folded lines).

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_lines.h"

#include "tests/sync/dav/caldav/cd_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Runs stored calendar files through a new event or task and checks the summary, the number of
// exceptions and that composing twice gives the same text. cftRead returns an empty string when a
// file can't be opened, which the first test asserts against. The second test checks other
// programs' lines one by one in the unfolded output.
QString cftRead(const QString &name)
{
    QFile file(QStringLiteral(QRVL_SOURCE_DIR "/tests/fixtures/caldav/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(CdFixtures, EachReadsAndComposesStably)
{
    struct Case
    {
        const char *file;
        // task picks the item type to read into. wellFormed adds the libical and METHOD checks;
        // the malformed files must still read and compose to a stable text.
        bool task, wellFormed;
        const char *summary;
        // Compared for events only.
        int exceptions;
    } cases[] = {
        {"published_event.ics", false, true, "Planning", 0},
        {"recurring_exceptions.ics", false, true, "Stand-up", 3},
        {"completed_task.ics", true, true, "Send the report", 0},
        {"broken_nesting.ics", false, false, "", 0},
        {"end_before_component.ics", false, false, "the real one", 0},
        {"open_zone.ics", false, true, "after the open zone", 0},
    };
    TCDCalendar calendar;
    for (const Case &c : cases) {
        const QString text = cftRead(QString::fromLatin1(c.file));
        ASSERT_FALSE(text.isEmpty()) << c.file;
        // The cast gives both branches a common type, as pointers to two sibling classes have
        // none.
        TCDItem *item = c.task ? static_cast<TCDItem *>(calendar.NewTask()) : calendar.NewEvent();
        item->SetICalText(text);
        EXPECT_EQ(item->Summary, QString::fromUtf8(c.summary)) << c.file;
        if (!c.task) {
            EXPECT_EQ(static_cast<TCDEvent *>(item)->GetExceptionCount(), c.exceptions) << c.file;
        }
        // Composing must not alter the item, so the second call has to match the first.
        const QString composed = item->GetICalText();
        EXPECT_EQ(item->GetICalText(), composed) << c.file;
        if (c.wellFormed) {
            EXPECT_EQ(CdtLibicalProblems(composed), QString()) << c.file << "\n" << composed.toStdString();
            EXPECT_FALSE(composed.contains(QLatin1StringView("METHOD:"))) << c.file;
        }
    }
}

TEST(CdFixtures, PublishedEventKeepsOtherClientsLines)
{
    TCDCalendar calendar;
    TCDEvent *event = calendar.NewEvent();
    event->SetICalText(cftRead(QStringLiteral("published_event.ics")));
    EXPECT_EQ(event->Description, QStringLiteral("Agenda:\r\n1. budget\r\n2. C:\\shared\\plan.txt"));
    const QStringList out = UnfoldICalLines(event->GetICalText());
    // Whole unfolded lines, each expected once: neither lost nor written twice.
    for (const char *kept : {"ATTENDEE;CN=\"Doe: Jane\";PARTSTAT=ACCEPTED:mailto:jane@example.org",
                             "X-OTHER-CLIENT-COLOR:blue", "X-ALARM-SNOOZE:5", "X-WR-CALNAME:Team",
                             "DESCRIPTION:Agenda:\\n1. budget\\n2. C:\\\\shared\\\\plan.txt"})
        EXPECT_EQ(out.count(QString::fromLatin1(kept)), 1) << kept;
    TCDTask *task = calendar.NewTask();
    task->SetICalText(cftRead(QStringLiteral("completed_task.ics")));
    EXPECT_TRUE(task->Completed);
    EXPECT_EQ(task->Description, QStringLiteral("Grüße"));
}

} // namespace
