/*
 * Tests the emoji palette in the menu of the frame's emoji button, from its drawing to the picture
 * it puts into the page. Each test first loads a note reading "Hi" and waits for the shared emoji
 * set, since the palette has nothing to draw or insert before that. Insertions are then judged by
 * the picture formats in the document, the tags they carry and the page view's set of pictures
 * that keep their size.
 */
#include "editor_fixture.h"

#include "ui/richtext/editor/emoji_palette.h"
#include "ui/richtext/editor/page_view.h"

#include "ui/richtext/dialogs/emoji_list.h"
#include "tests/common/screenshot.h"

#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QToolButton>

namespace {

class EmojiPaletteTest : public EditorFrameTest
{
protected:
    QToolButton *button() const { return frame->findChild<QToolButton *>(QStringLiteral("EmojiSMI")); }
    // Button and menu must exist, as both are dereferenced; the first test asserts the button
    // before it comes here.
    TEmojiPalette *palette() const { return button()->menu()->findChild<TEmojiPalette *>(); }
    // Shows a note and waits for the shared set.
    void loadNoteWithSet()
    {
        frame->LoadNote(loaded(makeNote(QStringLiteral("Emoji"), {QStringLiteral("Hi")})));
        // The wait keeps the event loop running, so loading can go on meanwhile, and gives up
        // after 20 seconds. ASSERT_TRUE needs a function returning void.
        ASSERT_TRUE(QTest::qWaitFor([] { return TEmojiDialog::Instance().Loaded(); }, 20000));
    }
    // The picture formats of the page, in document order.
    QList<QTextImageFormat> pictures() const
    {
        QList<QTextImageFormat> result;
        // A fragment is a run of one character format. Two neighbouring pictures are therefore
        // listed separately as long as their formats differ, which their own tags ensure.
        for (QTextBlock b = frame->Document().Document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    result << it.fragment().charFormat().toImageFormat();
        return result;
    }
};

} // namespace

TEST_F(EmojiPaletteTest, ThePaletteShowsTheSetFivePerRowOnceLoaded)
{
    ASSERT_NE(button(), nullptr);
    loadNoteWithSet();
    EXPECT_TRUE(button()->isEnabled());
    TEmojiPalette *p = palette();
    ASSERT_NE(p, nullptr);
    const int s = TEmojiPalette::CellSize();
    EXPECT_EQ(s, 30);
    // Five columns and eight rows of 30 pixels make 150 by 240, room for the 40 emoji.
    EXPECT_EQ(p->size(), QSize(5 * s, 8 * s));
    // Emoji 7 stands in row 1, column 2.
    EXPECT_EQ(TEmojiPalette::CellRect(7), QRect(2 * s, 1 * s, s, s));
    p->show();
    const QString path = qrvltest::saveScreenshot(p, QStringLiteral("emoji_palette"));
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // Each cell shows its picture in the centred 20-pixel square and only the background
    // around it.
    const QColor base = p->palette().color(QPalette::Base);
    // The screenshot can have more pixels than the widget has units: at 300 pixels for a width of
    // 150 the ratio is 2, and every point looked up is scaled by it.
    const qreal ratio = qreal(shot.width()) / p->width();
    for (int i = 0; i < 40; ++i) {
        const QRect cell = TEmojiPalette::CellRect(i);
        // A 20-pixel square centred in a 30-pixel cell leaves a border of 5 on each side.
        const QRect square(cell.topLeft() + QPoint(5, 5), QSize(20, 20));
        int painted = 0;
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                painted += shot.pixelColor(QPoint(x, y) * ratio) != base ? 1 : 0;
        // More than 80 of the 400 pixels must differ from the background, so an empty cell fails
        // while a picture with transparent parts passes.
        EXPECT_GT(painted, 20 * 20 / 5) << i;
        EXPECT_EQ(shot.pixelColor((cell.topLeft() + QPoint(2, 2)) * ratio), base) << i;
        EXPECT_EQ(shot.pixelColor((cell.bottomRight() - QPoint(2, 2)) * ratio), base) << i;
    }
}

TEST_F(EmojiPaletteTest, AClickInsertsTheEmojiAtItsOwnSizeAsOneUndoStep)
{
    loadNoteWithSet();
    QTextCursor c = frame->ActiveEditor()->textCursor();
    c.movePosition(QTextCursor::End);
    // textCursor() hands out a copy, so the moved cursor has to be set back to take effect.
    frame->ActiveEditor()->setTextCursor(c);
    TEmojiPalette *p = palette();
    p->show();
    // Index 25 is the clapping hands, 1f44f.
    QTest::mouseClick(p, Qt::LeftButton, {}, TEmojiPalette::CellRect(25).center());
    const QList<QTextImageFormat> pics = pictures();
    ASSERT_EQ(pics.size(), 1);
    EXPECT_EQ(pics[0].width(), 21);
    EXPECT_EQ(pics[0].height(), 21);
    EXPECT_EQ(pics[0].property(rvpPictureData).toByteArray(), TEmojiDialog::Instance().Emoji(25).PNGData);
    EXPECT_EQ(EmojiCodePoint(TEmojiDialog::Instance().Emoji(25).Name), 128079u);
    // toLongLong gives 0 for text that is no number, which would pass the check for 0 or more; the
    // flag tells the two apart.
    bool tagIsNumber = false;
    EXPECT_GE(pics[0].property(rvpTag).toString().toLongLong(&tagIsNumber), 0);
    EXPECT_TRUE(tagIsNumber);
    ASSERT_NE(PageViewOf(*frame), nullptr);
    EXPECT_TRUE(PageViewOf(*frame)->ResizedImages().contains(pics[0].property(rvpTag).toString().toLongLong()))
        << "the emoji's tag is in the page view's keep-size set";
    // The text "Hi" and the picture behind it.
    EXPECT_EQ(frame->Document().Items().size(), 2);
    // The picture keeps its size when the page is shown wider.
    frame->resize(1600, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(pictures().value(0).width(), 21);
    // A second emoji gets a tag of its own; one undo takes back one emoji.
    InsertEmoji(*frame, 0);
    ASSERT_EQ(pictures().size(), 2);
    EXPECT_NE(pictures()[0].property(rvpTag), pictures()[1].property(rvpTag));
    for (const QTextImageFormat &pic : pictures())
        EXPECT_TRUE(PageViewOf(*frame)->ResizedImages().contains(pic.property(rvpTag).toString().toLongLong()));
    frame->ActiveEditor()->undo();
    EXPECT_EQ(pictures().size(), 1);
    frame->ActiveEditor()->undo();
    EXPECT_EQ(editorText(), QStringLiteral("Hi"));
}

TEST_F(EmojiPaletteTest, NothingGoesInOnAReadOnlyPageOrOutsideTheSet)
{
    loadNoteWithSet();
    EXPECT_TRUE(button()->isEnabled());
    frame->ActiveEditor()->setReadOnly(true);
    EXPECT_FALSE(button()->isEnabled()) << "a locked page offers no emoji";
    frame->ActiveEditor()->setReadOnly(false);
    EXPECT_TRUE(button()->isEnabled());
    // Valid indexes run from 0 to 39. These two lie just outside and are tried while the page is
    // writable, so only the index can stop them.
    InsertEmoji(*frame, 40);
    InsertEmoji(*frame, -1);
    frame->ActiveEditor()->setReadOnly(true);
    // Here the index is valid and the locked page alone has to refuse the emoji.
    InsertEmoji(*frame, 0);
    EXPECT_TRUE(pictures().isEmpty());
    EXPECT_EQ(editorText(), QStringLiteral("Hi"));
}
