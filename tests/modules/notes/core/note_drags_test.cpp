// How the note tree tells drags apart and where they land.

#include "modules/notes/core/note_drags.h"

#include <gtest/gtest.h>

using namespace Notes;

TEST(NoteDrags, DropModeByPlaceInTheRow)
{
    // With a height of 20, offsets 0 to 4 give above, 5 to 14 on and 15 to 19 below. A row two
    // high has no middle left, and a height of 0 gives ndmNowhere.
    struct Case
    {
        int Y, Top, Height;
        TNoteDropMode Mode;
    } cases[] = {
        {100, 100, 20, ndmAbove}, {104, 100, 20, ndmAbove}, {105, 100, 20, ndmOn}, {114, 100, 20, ndmOn},
        {115, 100, 20, ndmBelow}, {119, 100, 20, ndmBelow}, {1, 0, 3, ndmOn},      {2, 0, 3, ndmBelow},
        {0, 0, 2, ndmAbove},      {1, 0, 2, ndmBelow},      {5, 0, 0, ndmNowhere}, {40, 30, 16, ndmOn},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteDropModeAt(c.Y, c.Top, c.Height), c.Mode) << c.Y << " in " << c.Top << "+" << c.Height;
}

TEST(NoteDrags, IdsComeBackOnlyInTheProcessThatDraggedThem)
{
    // The third ID does not fit in 32 bits, so it comes back whole only if IDs are read as 64-bit
    // numbers.
    const QByteArray payload = NoteDragPayload({"12", "7", "300000000001"}, 4242);
    EXPECT_EQ(NoteDragIDs(payload, 4242), (QStringList{"12", "7", "300000000001"}));
    EXPECT_TRUE(NoteDragIDs(payload, 4243).isEmpty());
    // 424 is the beginning of 4242: the process number has to match as a whole, not as a prefix.
    EXPECT_TRUE(NoteDragIDs(payload, 424).isEmpty());
    // One bad ID voids the whole payload: "4242:12,,7" yields nothing, not 12 and 7. Zero and
    // negative IDs are refused as well.
    const QByteArray broken[] = {"",        ":",      "4242", "4242:", "4242:12,,7", "4242:12,x",
                                 "4242:-3", "4242:0", ":12",  "x:12",  "4242x:12"};
    for (const QByteArray &b : broken)
        EXPECT_TRUE(NoteDragIDs(b, 4242).isEmpty()) << b.constData();
    EXPECT_TRUE(NoteDragIDs(NoteDragPayload({}, 4242), 4242).isEmpty());
}

TEST(NoteDrags, OnlyLocalFilesAreDroppedFiles)
{
    // The share address names a file too, but its scheme is not file, so it is left out like the
    // web and mail ones.
    const QList<QUrl> urls{QUrl::fromLocalFile("/tmp/a b/Notes.rtf"),
                           QUrl("https://example.org/x.txt"),
                           QUrl("file:///home/u/%C3%A9t%C3%A9.txt"),
                           QUrl("mailto:a@b.c"),
                           QUrl(),
                           QUrl("smb://server/share/x.rtf")};
    EXPECT_EQ(NoteDroppedLocalFiles(urls),
              (QStringList{"/tmp/a b/Notes.rtf", QStringLiteral("/home/u/\u00e9t\u00e9.txt")}));
}
