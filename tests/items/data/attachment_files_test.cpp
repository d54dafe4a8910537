/*
 * Runs the attachment helpers over inputs with exact expected results: content ids joined to file
 * names, names cut down to something that can be created in a folder, paths checked against a
 * folder, and calendar text searched for the people it concerns. The tests share no state; those
 * that need real files make them in a temporary folder that goes away with its object. Output
 * strings start with leftover text, so a helper that forgets to set one shows up.
 */
#include "items/data/attachment_files.h"

#include "tests/common/time_bound.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(AttachmentFiles, ColumnTextCarriesTheContentId)
{
    struct Case
    {
        QString CID, FileName, Column;
    };
    // The '|' is written only when both parts are there. Splitting looks for a content id only in
    // text that starts with cid: and cuts at the first '|', so cid:a|x|y.txt gives cid:a and
    // x|y.txt, while notcid:x|y stays one file name.
    const Case cases[] = {
        {"", "report.pdf", "report.pdf"},       {"cid:img1@host", "logo.png", "cid:img1@host|logo.png"},
        {"cid:img2@host", "", "cid:img2@host"}, {"cid:a", "x|y.txt", "cid:a|x|y.txt"},
        {"", "notcid:x|y", "notcid:x|y"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AttachmentColumnText(c.CID, c.FileName), c.Column);
        QString cid = "old", name = "old";
        SplitAttachmentColumnText(c.Column, cid, name);
        EXPECT_EQ(cid, c.CID) << c.Column.toStdString();
        EXPECT_EQ(name, c.FileName) << c.Column.toStdString();
    }
}

TEST(AttachmentFiles, HostileNamesStayInsideTheFolder)
{
    struct Case
    {
        QString Name, Safe;
    };
    // Only the part after the last slash or backslash counts, so dir/.. comes down to .. first; a
    // name that is empty, . or .. then ends as _. A colon, a question mark and a line break each
    // turn into _, but a leading dot stays.
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"C:\\Users\\x\\doc.txt", "doc.txt"},
        {"..", "_"},
        {"dir/..", "_"},
        {".", "_"},
        {"", "_"},
        {"a:b?.txt", "a_b_.txt"},
        {QString("evil\nname.txt"), "evil_name.txt"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString safe = SafeAttachmentFileName(c.Name);
        EXPECT_EQ(safe, c.Safe) << c.Name.toStdString();
        QFile file(QDir(dir.path()).filePath(safe));
        // The file has to exist before the next check, since IsFileInsideFolder returns false for
        // a missing one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << safe.toStdString();
        file.close();
        EXPECT_TRUE(IsFileInsideFolder(file.fileName(), dir.path())) << safe.toStdString();
    }
}

TEST(AttachmentFiles, InsideFolderResolvesLinksAndDots)
{
    QTemporaryDir root;
    QDir(root.path()).mkdir("temp");
    const QString temp = root.filePath("temp");
    QFile secret(root.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    QFile inside(temp + "/inside.txt");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    // The link lies in temp but leads to secret.txt outside it, so the answer must come from the
    // resolved path.
    ASSERT_TRUE(QFile::link(secret.fileName(), temp + "/link.txt"));
    QDir(root.path()).mkdir("temp2");
    QFile sibling(root.filePath("temp2/x.txt"));
    ASSERT_TRUE(sibling.open(QIODevice::WriteOnly));
    sibling.close();

    EXPECT_TRUE(IsFileInsideFolder(temp + "/inside.txt", temp));
    EXPECT_TRUE(IsFileInsideFolder(temp + "/../temp/inside.txt", temp + "/"));
    // As text this path starts with temp, yet it resolves to a file one level up.
    EXPECT_FALSE(IsFileInsideFolder(temp + "/../secret.txt", temp));
    EXPECT_FALSE(IsFileInsideFolder(temp + "/link.txt", temp));
    EXPECT_FALSE(IsFileInsideFolder(sibling.fileName(), temp)); // a shared name prefix is not inside
    EXPECT_FALSE(IsFileInsideFolder(temp + "/missing.txt", temp));
    EXPECT_FALSE(IsFileInsideFolder(temp, temp));
}

TEST(AttachmentFiles, CalendarTests)
{
    const QByteArray request = "BEGIN:VCALENDAR\r\nMETHOD:REQUEST\r\nBEGIN:VEVENT\r\n"
                               "ATTENDEE;CN=Ann:MAILTO:ANN.SMI\r\n TH@EXAMPLE.ORG\r\nEND:VEVENT\r\n";
    const QByteArray noAttendee = "BEGIN:VCALENDAR\nMETHOD:REQUEST\nEND:VCALENDAR\n";
    const QByteArray cancel = "METHOD:CANCEL\nATTENDEE:mailto:bob@example.org\n";
    const QByteArray lowerMethod = "method:request\nATTENDEE:mailto:ann.smith@example.org\n";
    const QByteArray joann = "METHOD:REQUEST\nATTENDEE;CN=Jo Ann;PARTSTAT=NEEDS-ACTION:mailto:joann@x.org\n";
    const QByteArray quotedColon = "METHOD:REQUEST\nATTENDEE;CN=\"Doe: ann@x.org\":mailto:bob@x.org\n"
                                   "ATTENDEE;CN=\"Ann: x\";ROLE=CHAIR:MAILTO:Ann@X.org\n";
    const QByteArray bracketed = "METHOD:REQUEST\nATTENDEE:Ann <ann@x.org>\nATTENDEE;CN=Ann\n";
    const QByteArray cancelJoann = "METHOD:CANCEL\nATTENDEE:mailto:joann@x.org\n";
    struct Case
    {
        const char *Name;
        QString FileName;
        QByteArray Data;
        QString EMail;
        bool Invite, Cancel;
    };
    const Case cases[] = {
        {"folded attendee", "invite.ics", request, "ann.smith@example.org", true, false},
        {"another address", "invite.ics", request, "bob@example.org", false, false},
        {"any address", "invite.ICS", noAttendee, "_any_", true, false},
        {"blank address", "invite.ics", request, "   ", false, false},
        {"no attendee lines", "invite.ics", noAttendee, "ann@example.org", false, false},
        {"other extension", "invite.txt", request, "_any_", false, false},
        {"extension in a folder name", "x.ics/invite", request, "_any_", false, false},
        {"cancel", "c.vcs", cancel, "BOB@example.org", false, true},
        {"cancel, empty address", "c.vcs", cancel, "", false, false},
        {"keywords are case-sensitive", "i.ics", lowerMethod, "ann.smith@example.org", false, false},
        {"an address inside another one", "i.ics", joann, "ann@x.org", false, false},
        {"the whole address", "i.ics", joann, "JoAnn@X.org", true, false},
        {"a part of the address", "i.ics", joann, "joann@x", false, false},
        {"an address in a quoted name", "i.ics", quotedColon, "ann@x.org", true, false},
        {"an address only in a quoted name", "i.ics",
         quotedColon.left(quotedColon.indexOf("ATTENDEE;CN=\"Ann")), "ann@x.org", false, false},
        {"address in angle brackets", "i.ics", bracketed, " ann@x.org ", true, false},
        {"a name is no address", "i.ics", bracketed, "Ann", false, false},
        {"cancel for an address inside another one", "c.ics", cancelJoann, "ann@x.org", false, false},
        {"cancel with blanks only", "c.ics", "METHOD:CANCEL\nATTENDEE;CN=Ann\n", "  ", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CalendarIsInviteFor(c.FileName, c.Data, c.EMail), c.Invite);
        EXPECT_EQ(CalendarIsCancelFor(c.FileName, c.Data, c.EMail), c.Cancel);
    }
}

TEST(AttachmentFiles, ReplyNamesItsOnlyAttendee)
{
    struct Case
    {
        QString FileName;
        QByteArray Data;
        bool Reply;
        QString Attendee;
    };
    // A lone address is given in lower case, two addresses give an empty one since neither is the
    // only one, and an attendee line without an address isn't counted.
    const Case cases[] = {
        {"r.ics", "METHOD:REPLY\nATTENDEE;PARTSTAT=ACCEPTED:MailTo:Ann@Example.ORG\n", true,
         "ann@example.org"},
        {"r.ics", "METHOD:REPLY\nATTENDEE:mailto:a@x.org\nATTENDEE:mailto:b@x.org\n", true, ""},
        {"r.ics", "METHOD:REPLY\nATTENDEE;CN=No address\nATTENDEE:mailto:b@x.org\n", true, "b@x.org"},
        {"r.ics", "METHOD:REQUEST\nATTENDEE:mailto:a@x.org\n", false, ""},
        {"r.eml", "METHOD:REPLY\nATTENDEE:mailto:a@x.org\n", false, " "},
    };
    for (const Case &c : cases) {
        QString attendee = "stale";
        EXPECT_EQ(CalendarIsReply(c.FileName, c.Data, attendee), c.Reply) << c.Data.constData();
        EXPECT_EQ(attendee, c.Attendee) << c.Data.constData();
    }
}

TEST(AttachmentFiles, UnfoldingIsLinear)
{
    // This start has 16 characters and each fold adds 2 once its line break and blank are gone.
    // With 800000 folds, copying the whole line at each one would take quadratic time.
    QByteArray data = "ATTENDEE:mailto:";
    for (int i = 0; i < 800000; ++i)
        data += "\r\n ab";
    data += "\r\nEND:VEVENT\r\n";
    QStringList lines;
    EXPECT_LT(qrvltest::timed([&] { lines = UnfoldCalendarLines(data); }), qrvltest::LinearInputBound);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 16 + 800000 * 2);
    EXPECT_EQ(lines[1], "END:VEVENT");

    // In the first row " lead" has no line before it and keeps its blank, and the two blanks
    // before c leave one, giving "Ab c". In the second row the fold continues the empty line,
    // which becomes "x". A line break at the end adds no empty line, and empty data gives no
    // lines.
    const struct
    {
        const char *data;
        QStringList lines;
    } cases[] = {
        {" lead\nA\n b\n  c\nD\r\n", {" lead", "Ab c", "D"}}, // one blank goes with each fold
        {"A\r\n\r\n x\r\n", {"A", "x"}},
        {"A\n", {"A"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnfoldCalendarLines(c.data), c.lines) << c.data;
}
