// The card layout of the message list: the icon slots of a card's first line, row heights, the
// date a card shows, the start of the body read for the painted rows in one query, cards painted
// into images (unread bar, category fill, slots, third line), and on a real database the hover
// icons' clicks with the server flags they queue, the recipients' cards in Sent Items, the preview
// switch and screenshots of cards grouped by date in the light and the dark look.

#include "tests/modules/mail/mail_form_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/mail/engine/scripted_worker.h"

#include "app/core/datetime_format.h"
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/card_text_cache.h"
#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_card_delegate.h"
#include "modules/mail/message_list_delegate.h"

#include <QHash>
#include <QSet>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <set>

using namespace mailviewtest;

namespace {

// A fixed line height in pixels for the tests without a window, so that the expected sizes do not
// follow the machine's fonts.
constexpr int CardsH = 21;

// ---- without a window

TEST(MessageCardLayoutTest, IconSlotsOfTheFirstLine)
{
    using I = TCardIcon;
    // In these cases a FollowUp of -2 gives no icon while 0 and 100 do, a Priority of 0 gives none
    // while 1 and -1 do, and of the Status values 1 and 2 have an icon but 0 and 3 do not.
    struct Case
    {
        const char *Name;
        bool Flagged;
        int FollowUp, Status;
        bool Attachments;
        int Priority;
        // The status belongs in slot 1 and the flag in slot 2. An attachment takes whichever of
        // the two is free, or else a further slot, while a follow-up goes behind both even when
        // they are empty.
        std::vector<TCardIcon> Slots;
    } cases[] = {
        // Slots 1 and 2 always count, even empty.
        {"nothing", false, -2, 0, false, 0, {I::None, I::None}},
        {"flag only: slot 1 stays empty", true, -2, 0, false, 0, {I::None, I::Flag}},
        {"replied, attachment, priority", false, -2, 1, true, 1, {I::Status, I::Attachment, I::Priority}},
        {"flag and follow-up keep their slots",
         true,
         0,
         2,
         true,
         -1,
         {I::Status, I::Flag, I::FollowUp, I::Attachment, I::Priority}},
        {"follow-up only", false, 100, 0, false, 0, {I::None, I::None, I::FollowUp}},
        {"a draft's status is no icon", false, -2, 3, true, 0, {I::Attachment, I::None}},
    };
    for (const Case &c : cases) {
        TCardRow row;
        row.Flagged = c.Flagged;
        row.FollowUp = c.FollowUp;
        row.Status = c.Status;
        row.Attachments = c.Attachments;
        row.Priority = c.Priority;
        EXPECT_EQ(CardIconSlots(row), c.Slots) << c.Name;
    }
}

// With lines of 21 pixels the four heights are 59, 43, 77 and 61: the preview decides between 59
// and 43, and a tag line adds 18 to either.
TEST(MessageCardLayoutTest, RowHeights)
{
    EXPECT_EQ(CardRowHeight(CardsH, true, false), 3 * CardsH - 4);
    EXPECT_EQ(CardRowHeight(CardsH, false, false), 2 * CardsH + 1);
    EXPECT_EQ(CardRowHeight(CardsH, true, true), 3 * CardsH - 4 + CardsH - 3);
    EXPECT_EQ(CardRowHeight(CardsH, false, true), 2 * CardsH + 1 + CardsH - 3);
}

TEST(MessageCardLayoutTest, DateTextBySection)
{
    qrvl::TFormatSettings &formats = qrvl::GlobalFormatSettings();
    // formats refers to the program-wide settings, so a copy is kept here and assigned back at the
    // end; anything formatted later in the process uses the same object.
    const qrvl::TFormatSettings kept = formats;
    // The names are set by hand, Monday first, so that the expected texts do not depend on the
    // system's language.
    formats.ShortDayNames = QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    formats.ShortMonthNames =
        QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    formats.DateSeparator = u'/';
    // Thursday 3 December 2026, 14:05:09; "now" a week and a half later.
    const TDateTime date = qrvl::QDateTimeToDateTime(QDateTime(QDate(2026, 12, 3), QTime(14, 5, 9)));
    const TDateTime later = qrvl::QDateTimeToDateTime(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    const TDateTime sameDay = qrvl::QDateTimeToDateTime(QDateTime(QDate(2026, 12, 3), QTime(20, 0)));
    struct Case
    {
        const char *Format;
        // Sections 0 and 6 show weekday and time, 7 weekday and day, 9 the whole date, and 14,
        // tried with a "now" on the same day, the time alone. In section 7 the order follows the
        // date format: dd/MM gives "3-Dec", the two formats with the month before the day give
        // "Dec-3".
        int Section;
        TDateTime Now;
        QString Expected;
    } cases[] = {
        {"MM/dd/yyyy", 0, later, "Thu 14:05"},   {"MM/dd/yyyy", 6, later, "Thu 14:05"},
        {"MM/dd/yyyy", 7, later, "Thu Dec-3"},   {"dd/MM/yyyy", 7, later, "Thu 3-Dec"},
        {"yyyy/MM/dd", 7, later, "Thu Dec-3"},   {"dd/MM/yyyy", 9, later, "03/12/2026"},
        {"dd/MM/yyyy", 14, sameDay, "14:05:09"},
    };
    for (const Case &c : cases) {
        // CardDateText() takes no format argument and reads the global settings, so the format
        // must be in place before each call.
        formats.ShortDateFormat = QString::fromLatin1(c.Format);
        EXPECT_EQ(CardDateText(date, c.Section, c.Now), c.Expected) << c.Format << " section " << c.Section;
    }
    formats = kept;
}

// Setting -1 keeps the term on all four lines and 0 on all but the body; -2, -3, -4 and -6 keep it
// on the subject, sender, recipients or body alone, and -7 on none.
TEST(MessageCardLayoutTest, FindTermKeptOnTheLinesOfTheSearchedField)
{
    // Sender, recipients, subject, body.
    const std::pair<int, std::array<bool, 4>> cases[] = {
        {-1, {true, true, true, true}},     {0, {true, true, true, false}},
        {-2, {false, false, true, false}},  {-3, {true, false, false, false}},
        {-4, {false, true, false, false}},  {-6, {false, false, false, true}},
        {-7, {false, false, false, false}},
    };
    for (const auto &[setting, lines] : cases)
        EXPECT_EQ(CardFindLines(setting), lines) << setting;
}

TEST(MessageCardLayoutTest, CardTextKeepsTheFirstThousandCharactersOnOneLine)
{
    // Holds each kind of line break once. CR LF becomes one blank and so costs a character, while
    // the lone LF and the lone CR are replaced one for one; that is the 1 taken off the expected
    // length beside the 2 leading blanks. The 1200 letters make sure the text is long enough to be
    // cut.
    const QString body = QStringLiteral("  Hello\r\nworld\nagain\r") + QString(1200, u'x');
    const QString text = TCardTextCache::CardText(body);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Hello world again x")));
    // Cut before trimming: the two leading blanks count.
    EXPECT_EQ(text.size(), TCardTextCache::KeptChars - 2 - 1);
    EXPECT_FALSE(text.contains(u'\n'));
    EXPECT_FALSE(text.contains(u'\r'));
}

// ---- painted into images

class MessageCardPaintTest : public ::testing::Test
{
protected:
    // One card painted alone over a white base; the painted parts come back.
    TCardPaint paint(const TCardRow &Row, const TCardState &State, int Height = 0)
    {
        // A palette of its own makes the colours known. The active and the inactive highlight
        // differ, so a single pixel tells a focused selection from an unfocused one.
        QPalette palette;
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x30, 0x60, 0xC0));
        palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xC0, 0xC0, 0xC0));
        // Height 0 asks for the card's natural height, which depends on the preview switch and on
        // whether the row has tags.
        const int height =
            Height > 0 ? Height : CardRowHeight(CardsH, State.ShowPreview, !Row.Tags.isEmpty());
        cell = QRect(0, 0, 420, height);
        image = QImage(cell.size(), QImage::Format_RGB32);
        // Magenta is no colour of a card, so a spot the painting leaves out differs from white and
        // is noticed as well.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        // The cell starts at 0,0, so the rectangles handed back are also image coordinates and can
        // go straight to drawnIn().
        return PaintMessageCard(painter, cell, Row, State, QFont(), palette, CardsH, nullptr);
    }
    // Whether anything but the given background shows inside the rectangle.
    bool drawnIn(const QRect &Rect, QColor Background = Qt::white) const
    {
        // QRect's bottom() and right() are still inside the rectangle, hence the <=. An invalid
        // rectangle is not scanned at all and counts as not drawn, so the tests check isValid()
        // before they expect drawing in one.
        for (int y = Rect.top(); y <= Rect.bottom(); ++y)
            for (int x = Rect.left(); x <= Rect.right(); ++x)
                if (image.pixelColor(x, y) != Background)
                    return true;
        return false;
    }
    // A read, untagged card with no icons to show; each test changes a copy of it in the one
    // respect it is about.
    static TCardRow row()
    {
        TCardRow r;
        r.Line1 = QStringLiteral("Alice Example");
        r.Subject = QStringLiteral("Quarterly numbers");
        r.Date = QStringLiteral("Thu 14:05");
        r.Preview = QStringLiteral("Here are the numbers you asked for");
        return r;
    }
    QRect cell;
    QImage image;
};

TEST_F(MessageCardPaintTest, UnreadBarAndCategoryFill)
{
    struct Case
    {
        const char *Name;
        bool Unread, Selected, Focused;
        // TColor keeps blue in the high byte and red in the low one, so 0x40C0E0 is the QColor
        // with red E0, green C0 and blue 40 expected in the corner.
        TColor Category;
        QColor Corner; // inside the card's inset, where no text goes
        bool Bar;
    } cases[] = {
        {"read, no category", false, false, false, clNone, Qt::white, false},
        {"unread: the blue bar", true, false, false, clNone, Qt::white, true},
        {"category fills the card", false, false, false, TColor(0x40C0E0), QColor(0xE0, 0xC0, 0x40), false},
        {"a selected card shows the selection", true, true, true, TColor(0x40C0E0), QColor(0x30, 0x60, 0xC0),
         true},
        {"unfocused selection", false, true, false, TColor(0x40C0E0), QColor(0xC0, 0xC0, 0xC0), false},
    };
    for (const Case &c : cases) {
        TCardRow r = row();
        r.Unread = c.Unread;
        r.Category = c.Category;
        TCardState state;
        // Selected wins over the category's fill, and ListFocused then chooses between the active
        // highlight, 3060C0, and the inactive one, C0C0C0.
        state.Selected = c.Selected;
        state.ListFocused = c.Focused;
        paint(r, state);
        EXPECT_EQ(image.pixelColor(cell.right() - 4, cell.top() + 2), c.Corner) << c.Name;
        // Compared as a yes or no, so the same check also covers the cards that must have no bar.
        // The selected unread card shows that the bar stays visible on top of the selection.
        EXPECT_EQ(image.pixelColor(cell.left() + 6, cell.top() + 10) == QColor(0x36, 0xAD, 0xF1), c.Bar)
            << c.Name;
    }
}

TEST_F(MessageCardPaintTest, IconSlotsShortenTheFirstLine)
{
    TCardState state;
    // The reference for the rest of the test: a card with no icon still reserves two slots, and
    // both must be blank.
    const TCardPaint plain = paint(row(), state);
    ASSERT_EQ(plain.Icons.size(), 2u);
    EXPECT_FALSE(drawnIn(plain.Icons[0].Rect));
    EXPECT_FALSE(drawnIn(plain.Icons[1].Rect));

    TCardRow flagged = row();
    flagged.Flagged = true;
    const TCardPaint withFlag = paint(flagged, state);
    ASSERT_EQ(withFlag.Icons.size(), 2u);
    EXPECT_EQ(withFlag.Icons[1].Icon, TCardIcon::Flag);
    EXPECT_FALSE(drawnIn(withFlag.Icons[0].Rect)) << "slot 1 stays empty";
    EXPECT_TRUE(drawnIn(withFlag.Icons[1].Rect)) << "the flag is drawn in slot 2";
    // Both take two slots of the line; a third icon takes one more.
    EXPECT_EQ(withFlag.FirstLine.right(), plain.FirstLine.right());
    // A slot is CardIconSize + 8 pixels wide, so the first line has to end more than two slots
    // before the right edge.
    EXPECT_LT(plain.FirstLine.right(), cell.right() - 2 * (CardIconSize + 8));

    TCardRow three = flagged;
    three.Attachments = true;
    // 0 is a follow-up that gets an icon, not the value for none.
    three.FollowUp = 0;
    const TCardPaint busy = paint(three, state);
    ASSERT_EQ(busy.Icons.size(), 3u);
    // The row has no status icon, so the attachment moves into slot 1; the flag keeps slot 2 and
    // the follow-up comes third.
    EXPECT_TRUE(drawnIn(busy.Icons[0].Rect)) << "the attachment in slot 1";
    EXPECT_TRUE(drawnIn(busy.Icons[2].Rect)) << "the follow-up in slot 3";
    // The line gives up exactly one slot's width for the third icon, so the text never runs under
    // it.
    EXPECT_EQ(busy.FirstLine.right(), plain.FirstLine.right() - (CardIconSize + 8));
}

TEST_F(MessageCardPaintTest, HoverIconsReplaceTheSlotsOnTheRowUnderTheMouse)
{
    TCardRow r = row();
    // The attachment is there to disappear: the list expected on the hovered card holds the four
    // actions and no attachment icon.
    r.Attachments = true;
    TCardState state;
    state.Hot = true;
    const TCardPaint hot = paint(r, state);
    std::vector<TCardIcon> shown;
    for (const TCardIconPlace &place : hot.Icons) {
        shown.push_back(place.Icon);
        EXPECT_TRUE(drawnIn(place.Rect)) << int(place.Icon);
        // An icon reaching outside its own row would be cut off or take clicks meant for a
        // neighbour.
        EXPECT_TRUE(cell.contains(place.Rect)) << int(place.Icon);
    }
    EXPECT_EQ(shown, (std::vector<TCardIcon>{TCardIcon::Read, TCardIcon::Flag, TCardIcon::FollowUp,
                                             TCardIcon::Delete}));
    // The hover icons do not overlap one another.
    for (size_t i = 0; i < hot.Icons.size(); ++i)
        for (size_t j = i + 1; j < hot.Icons.size(); ++j)
            EXPECT_FALSE(hot.Icons[i].Rect.intersects(hot.Icons[j].Rect)) << i << " " << j;
}

TEST_F(MessageCardPaintTest, ThirdLineOnlyWhileSwitchedOn)
{
    TCardState state;
    const TCardPaint on = paint(row(), state);
    // Checked first, because drawnIn() reports nothing for an invalid rectangle and the next
    // failure would mislead.
    ASSERT_TRUE(on.PreviewLine.isValid());
    EXPECT_TRUE(drawnIn(on.PreviewLine));
    EXPECT_GT(on.PreviewLine.top(), on.SecondLine.top());
    EXPECT_LE(on.PreviewLine.bottom(), cell.bottom());

    state.ShowPreview = false;
    // paint() now takes the two-line height, 43 instead of 59, so the last pixel row is 42. The
    // strip checked below the second line ends at row 40 and leaves the card's bottom edge out.
    const TCardPaint off = paint(row(), state);
    EXPECT_FALSE(off.PreviewLine.isValid());
    // The text ends with the second line.
    EXPECT_FALSE(drawnIn(QRect(off.SecondLine.left(), off.SecondLine.bottom() + 1, off.SecondLine.width(),
                               cell.bottom() - 1 - off.SecondLine.bottom() - 1)));

    TCardRow tagged = row();
    // The tags get a line of their own under the preview, which makes this card 77 pixels high.
    tagged.Tags = QStringLiteral("Work");
    state.ShowPreview = true;
    const TCardPaint tags = paint(tagged, state);
    ASSERT_TRUE(tags.TagLine.isValid());
    EXPECT_GT(tags.TagLine.top(), tags.PreviewLine.top());
    EXPECT_TRUE(drawnIn(tags.TagLine));
}

// ---- the window on a real database

class MessageListCardsTest : public MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        // Layout 3 shows the list as cards; tests that need the grid set 0 or 4 instead. Both
        // settings are in place before a test calls open().
        Settings::Mail.View = 3;
        Settings::Mail.ShowPreviewText = true;
    }
    void TearDown() override
    {
        // A test may have set this hook to a lambda that refers to its local variables, which are
        // gone by now.
        MailModuleHooks().DrawMailIcon = nullptr;
        // The mail threads are stopped first, while the worker factory and the database they may
        // use are still there.
        StopAllMailThreads();
        IMAPWorkerFactory = nullptr;
        MailFormTest::TearDown();
    }
    // Runs an action that should reload the list and waits until the load and the fill are both
    // over. The counter is read before the action, so an earlier load does not count; false means
    // that the wait ran out.
    bool reloadedBy(const std::function<void()> &Action)
    {
        const int before = loads;
        Action();
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    // The cast is not checked at run time, so MessagesVT has to be a TMessageListView; the same
    // view also serves the grid layouts.
    TMessageListView *cards() const { return static_cast<TMessageListView *>(form->MessagesVT); }
    // visualRect() describes the item's cell; a card is laid out over the whole width of the
    // viewport, so only top and height are taken from it. The message must be in the list shown.
    QRect rowRect(qint64 id) const
    {
        const QRect r = cards()->visualRect(form->MessageModel->indexOf(listed(id)));
        return QRect(0, r.top(), cards()->viewport()->width(), r.height());
    }
    // Where the row's hover icon lies on the screen.
    QPoint iconAt(qint64 id, TCardIcon Icon) const
    {
        // The view's own layout code is asked, with no painter and with the row taken as hovered,
        // so the places agree with what a hovered card shows without painting one.
        const TCardPaint card =
            cards()->layoutCard(nullptr, rowRect(id), form->MessageModel->indexOf(listed(id)), true);
        for (const TCardIconPlace &place : card.Icons)
            if (place.Icon == Icon)
                return place.Rect.center();
        // A card without the icon gives the point 0,0, which is no place on the icon.
        return {};
    }
    void click(qint64 id, TCardIcon Icon)
    {
        const QPoint at = iconAt(id, Icon);
        // The move comes first so that the row is under the mouse and has its hover icons when the
        // click arrives.
        QTest::mouseMove(cards()->viewport(), at);
        QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, at);
    }
    int stored(const char *Column, qint64 id)
    {
        // Asks the database and not the window's message, so a change made only in memory is
        // noticed. The column's name is put into the text because SQL takes parameters for values,
        // not for names.
        return readInt(
            QStringLiteral("select %1 from MessageView where idMessage=:P0").arg(QLatin1String(Column)), id);
    }
    // A received message of account A with its body and date.
    qint64 receivedMessage(qint64 folder, const QString &from, const QString &subject, const QString &body,
                           TDateTime received, bool unread, const QByteArray &extraHeaders = {})
    {
        TMessageList list(fresh.get());
        TMessage *m = list.AddNew();
        // extraHeaders is inserted as it stands in the middle of the header lines, so each line in
        // it must end with CR LF; without that it would run into Content-Type.
        m->SetSourceText("From: " + from.toUtf8() + "\r\nTo: Me <me@example.org>\r\nSubject: " +
                         subject.toUtf8() + "\r\n" + extraHeaders +
                         "Content-Type: text/plain; charset=utf-8\r\n\r\n" + body.toUtf8() + "\r\n");
        m->SetidAccount(idA);
        m->SetidFolder(qint32(folder));
        m->SetUnread(unread);
        m->SetStatus(msNew);
        m->SetReceived(received);
        list.Store(false);
        return m->idItem();
    }
};

TEST_F(MessageListCardsTest, OneQueryReadsTheBodiesOfTheRowsBeingPainted)
{
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    const QString longBody = QStringLiteral("Line one\r\nline two ") + QString(1500, u'y');
    std::vector<qint64> ids;
    // Each message is a day older than the one before. The first has a body longer than the cache
    // keeps, the others a short one that names its number.
    for (int i = 0; i < 70; ++i)
        ids.push_back(
            receivedMessage(work, QStringLiteral("Bob <bob@example.org>"), QStringLiteral("m%1").arg(i),
                            i == 0 ? longBody : QStringLiteral("Body number %1").arg(i), now - i, false));
    TMessageList list(fresh.get());
    list.LoadFromFolder(qint32(work), false);
    std::vector<TMessage *> messages;
    for (int i = 0; i < list.Count(); ++i)
        messages.push_back(list.Get(i));
    // The 70 messages made here and the three that Work holds from the start.
    ASSERT_EQ(messages.size(), 73u);

    // Counts the messages in the half-open range From to To that have their header lines, so 0 to
    // 40 and 40 to the end do not overlap.
    const auto headersRead = [&](size_t From, size_t To) {
        size_t n = 0;
        for (size_t i = From; i < To; ++i)
            n += messages[i]->HeadersRead();
        return n;
    };
    ASSERT_EQ(headersRead(0, messages.size()), 0u) << "the load leaves the header lines out";
    TCardTextCache cache(fresh.get());
    // Forty of the 73 rows stand for a first screen; the other 33 must stay untouched until they
    // are asked for.
    cache.Prefetch(std::vector<TMessage *>(messages.begin(), messages.begin() + 40));
    EXPECT_EQ(cache.QueryCount(), 1);
    EXPECT_EQ(cache.Count(), 40);
    // The same query gave the rows their header lines, as their own read would.
    EXPECT_EQ(headersRead(0, 40), 40u);
    EXPECT_EQ(headersRead(40, messages.size()), 0u);
    cache.Prefetch(std::vector<TMessage *>(messages.begin(), messages.begin() + 40));
    EXPECT_EQ(cache.QueryCount(), 1) << "held rows are not read again";
    cache.Prefetch(messages);
    EXPECT_EQ(cache.QueryCount(), 2) << "33 new rows, one more query";
    // Each text is the start of the message's own body text.
    TMessageList own(fresh.get());
    // A second list with message objects of its own: those of the first list already hold what the
    // cache's query gave them, so comparing them with themselves would prove nothing.
    own.LoadFromFolder(qint32(work), false);
    for (TMessage *message : messages) {
        auto *same = static_cast<TMessage *>(own.FindItem(message->idItem()));
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(cache.Text(*message), TCardTextCache::CardText(same->BodyText()))
            << message->Subject().toStdString();
        EXPECT_EQ(message->Headers().Text(), same->Headers().Text()) << message->Subject().toStdString();
        EXPECT_EQ(message->From(), same->From()) << message->Subject().toStdString();
    }
    TMessage *first = static_cast<TMessage *>(list.FindItem(ids[0]));
    // Cut before its line break became one blank.
    EXPECT_EQ(cache.Text(*first).size(), TCardTextCache::KeptChars - 1);
    EXPECT_TRUE(cache.Text(*first).startsWith(QStringLiteral("Line one line two yyy")));
    // A message changed since is read again.
    first->SetLastChanged(first->LastChanged() + 1);
    // Only the object in memory got a new time of change, and that is enough for the held text to
    // count as out of date.
    EXPECT_FALSE(cache.Has(*first));
    cache.Prefetch(messages);
    // A single stale row still costs a whole query, which makes three in all.
    EXPECT_EQ(cache.QueryCount(), 3);

    // The window: the first screen of cards costs one query, painting it again none; no card
    // reads its own header lines, with or without the body's start.
    for (const bool preview : {true, false}) {
        Settings::Mail.ShowPreviewText = preview;
        open();
        ASSERT_TRUE(focusFolder(work));
        ASSERT_TRUE(cards()->cardMode());
        // The event loop may already have painted the loaded screen (then its query is counted
        // here), or the grab paints it: either way one query at most, and none for painting again.
        const int before = form->CardTexts().QueryCount();
        // Grabbing the viewport paints it at once, without waiting for the event loop.
        cards()->viewport()->grab();
        const int painted = form->CardTexts().QueryCount();
        EXPECT_LE(painted - before, 1) << preview;
        // Without this the limit of one query would also be met by a window that never asked for
        // any texts.
        EXPECT_GE(painted, 1) << preview;
        cards()->viewport()->grab();
        EXPECT_EQ(form->CardTexts().QueryCount(), painted) << preview;
        EXPECT_EQ(form->CardTexts().OwnHeaderReads(), 0) << preview;
        // The sender's address has been reduced to the name, which needs the header lines that the
        // screen's query brought.
        EXPECT_EQ(form->CardRowOf(listed(ids[1])).Line1, QStringLiteral("Bob")) << preview;
        if (preview)
            EXPECT_EQ(form->CardRowOf(listed(ids[1])).Preview, QStringLiteral("Body number 1"));
    }
    // A row not painted yet reads its own, and is counted.
    TMessage *unpainted = listed(ids[69]);
    // This is the oldest of the messages made, 69 days back. The check makes sure that no paint
    // has reached it, or the single own read counted below would prove nothing.
    ASSERT_FALSE(unpainted->HeadersRead());
    EXPECT_EQ(form->CardRowOf(unpainted).Line1, QStringLiteral("Bob"));
    EXPECT_EQ(form->CardTexts().OwnHeaderReads(), 1);
}

TEST_F(MessageListCardsTest, ScrollingAFolderKeepsTheTextsOfAFewScreensNotOfEveryRow)
{
    // Far more rows than a few screens hold; with Work's three messages the list comes to 703.
    constexpr int Count = 700;
    {
        TMessageList made(fresh.get());
        for (int i = 0; i < Count; ++i) {
            TMessage *m = made.AddNew();
            m->SetSourceText("From: Bob <bob@example.org>\r\nSubject: m" + QByteArray::number(i) +
                             "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nBody number " +
                             QByteArray::number(i) + "\r\n");
            m->SetidAccount(idA);
            m->SetidFolder(qint32(work));
        }
        // One Store() after the loop writes all the new messages together.
        made.Store(false);
    }
    TMessageList list(fresh.get());
    list.LoadFromFolder(qint32(work), false);
    std::vector<TMessage *> messages;
    for (int i = 0; i < list.Count(); ++i)
        messages.push_back(list.Get(i));
    ASSERT_EQ(int(messages.size()), Count + 3);

    // Screens of 110 rows (two queries each) scrolled through as painting asks for them: each
    // screen finds every text it shows, also where the cache starts over.
    TCardTextCache cache(fresh.get());
    // 703 rows in steps of 110 make seven screens, the last one starting at 660 with 43 rows; the
    // minimum keeps its end inside the list.
    for (size_t top = 0; top < messages.size(); top += 110) {
        const std::vector<TMessage *> screen(messages.begin() + qsizetype(top),
                                             messages.begin() +
                                                 qsizetype(std::min(messages.size(), top + 110)));
        cache.Prefetch(screen);
        for (TMessage *message : screen) {
            // Asked right after the Prefetch() of the same screen: when the cache drops old texts
            // to make room, it must not drop any of the rows just requested.
            ASSERT_TRUE(cache.Has(*message)) << message->Subject().toStdString();
            // Only the messages made here start with an m, which leaves out Work's first, second
            // and third. The rest of the subject is the number in the body: m12 belongs to "Body
            // number 12".
            if (message->Subject().startsWith(u'm'))
                EXPECT_EQ(cache.Text(*message),
                          QStringLiteral("Body number %1").arg(message->Subject().mid(1)));
        }
    }
    // A text of 2 KB kept for every row scrolled past would grow with the folder.
    EXPECT_LT(cache.Count(), Count) << "texts held after scrolling";
    // The last screen has only 43 rows, so 100 or more shows that texts of earlier screens are
    // held too.
    EXPECT_GE(cache.Count(), 100);
}

TEST_F(MessageListCardsTest, GridRowsReadTheHeaderLinesOfAScreenInOneQuery)
{
    // Priorities said in either header line, or none.
    const QByteArray priorities[] = {"X-Priority: 1\r\n", "X-Priority: 2 (High)\r\n", "",
                                     "X-Priority: 4\r\n", "X-Priority: 5\r\n",        "Priority: 1\r\n"};
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    // The six header variants take turns over the 90 messages, fifteen of each, so a screen of
    // rows shows several priorities.
    for (int i = 0; i < 90; ++i)
        receivedMessage(work, QStringLiteral("Bob <bob@example.org>"), QStringLiteral("g%1").arg(i),
                        QStringLiteral("body"), now - i, false,
                        priorities[size_t(i) % std::size(priorities)]);
    // What each message's own read of its header lines gives.
    QHash<QString, int> expected;
    // The expected values come from a separate list whose messages read their own header lines, so
    // the window's messages stay unread until they are painted.
    TMessageList own(fresh.get());
    own.LoadFromFolder(qint32(work), false);
    for (int i = 0; i < own.Count(); ++i)
        expected.insert(own.Get(i)->Subject(), own.Get(i)->Priority());
    // Guards the comparison below: if all the messages had the same priority, a wrong row's header
    // lines would go unnoticed.
    ASSERT_GE(QSet<int>(expected.begin(), expected.end()).size(), 4);
    Settings::Mail.View = 0;
    open();
    // Another folder is shown first, so that the hook can be replaced before Work's rows are
    // loaded and painted.
    ASSERT_TRUE(focusFolder(inboxA));
    TMessageListView *grid = cards();
    ASSERT_FALSE(grid->cardMode());
    int priorityColumn = -1;
    // The column is found by its field, since its position depends on the columns the folder
    // shows.
    for (int c = 0; c < form->MessageModel->columnCount(); ++c)
        if (form->MessageModel->fieldOf(c) == MailView::mfPriority)
            priorityColumn = c;
    ASSERT_GE(priorityColumn, 0) << "the folder's grid shows the priority";

    // Each hand-over before a paint: how many of its rows lacked their header lines, the queries it
    // cost and whether every row had them after it.
    struct HandOver
    {
        size_t Rows = 0, Unread = 0;
        int Queries = 0;
        bool AllRead = false;
    };
    std::vector<HandOver> handOvers;
    // The rows handed over before they had their header lines.
    std::set<TMessage *> handedUnread;
    // The window's own handler is kept and called from the replacement; without it nobody would
    // read the header lines.
    const auto wired = grid->RowsToPaint;
    ASSERT_TRUE(wired);
    grid->RowsToPaint = [&](const std::vector<TMessage *> &Messages) {
        HandOver h;
        h.Rows = Messages.size();
        // Counted before the real handler runs, because afterwards the rows it served no longer
        // show that they lacked their header lines.
        for (TMessage *m : Messages)
            if (!m->HeadersRead()) {
                ++h.Unread;
                handedUnread.insert(m);
            }
        const int before = form->CardTexts().QueryCount();
        wired(Messages);
        // The difference in the cache's query counter is what this one hand-over cost.
        h.Queries = form->CardTexts().QueryCount() - before;
        h.AllRead =
            std::all_of(Messages.begin(), Messages.end(), [](TMessage *m) { return m->HeadersRead(); });
        handOvers.push_back(h);
    };
    // The folder's rows loaded anew, without their header lines, then painted.
    ASSERT_TRUE(focusFolder(work));
    grid->viewport()->grab();
    ASSERT_FALSE(handOvers.empty());
    for (const HandOver &h : handOvers) {
        // One query however many rows lack their header lines, and none when all of them have
        // theirs.
        EXPECT_EQ(h.Queries, h.Unread > 0 ? 1 : 0)
            << h.Rows << " rows, " << h.Unread << " without header lines";
        EXPECT_TRUE(h.AllRead);
    }
    std::vector<TMessage *> painted;
    // Walks down from the top row for as long as a row starts inside the viewport, so one cut off
    // at the bottom counts as painted too.
    for (QModelIndex row = grid->indexAt(QPoint(0, 0));
         row.isValid() && grid->visualRect(row).top() < grid->viewport()->height();
         row = grid->indexBelow(row))
        painted.push_back(form->MessageModel->messageAt(row));
    ASSERT_GT(painted.size(), 8u);
    // Fewer than the 90 messages made, so that there are rows below the screen for the check
    // further down.
    ASSERT_LT(painted.size(), 90u);
    TMessage *focused = form->MessageModel->messageAt(grid->currentIndex());
    for (TMessage *m : painted) {
        ASSERT_NE(m, nullptr);
        // Read by the screen's query, not by the row's own (the focused one's preview reads it).
        if (m != focused)
            EXPECT_TRUE(handedUnread.count(m)) << m->Subject().toStdString();
        // 99 is no priority a message here has, so a subject missing from the table fails the
        // comparison instead of passing as 0.
        const int priority = expected.value(m->Subject(), 99);
        EXPECT_EQ(m->Priority(), priority) << m->Subject().toStdString();
        // Priority 0 has no icon; any other value is an offset from giPriority.
        EXPECT_EQ(form->MessageCellIcon(m, MailView::mfPriority),
                  priority != 0 ? MailView::giPriority + priority : MailView::giNone)
            << m->Subject().toStdString();
        EXPECT_EQ(m->From(), QStringLiteral("Bob"));
    }
    // Rows below the screen are left for their own screen.
    TMessage *unpainted =
        form->MessageModel->messageAt(form->MessageModel->index(int(painted.size()) + 5, 0));
    ASSERT_NE(unpainted, nullptr);
    // If the query covered the whole folder and not just the screen, this row would have its
    // header lines too.
    EXPECT_FALSE(unpainted->HeadersRead());
    // Painted again, nothing is read again.
    const int queries = form->CardTexts().QueryCount();
    grid->viewport()->grab();
    EXPECT_EQ(form->CardTexts().QueryCount(), queries);
}

TEST_F(MessageListCardsTest, GridAttachmentMarksOnlyForFilesTheReaderSees)
{
    // The stored attachment rows tell which rows have to read their names; a picture inside the
    // text is no attachment to the reader.
    const auto multipart = [](const QByteArray &part) {
        // The HTML text shows the picture cid:pic1. A part whose Content-ID is pic1 is therefore
        // shown within the text, and any other part is a file of its own.
        return "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n--b1\r\nContent-Type: text/html\r\n\r\n"
               "<p>see <img src=\"cid:pic1\"></p>\r\n--b1\r\n" +
               part + "\r\n\r\naGVsbG8=\r\n--b1--\r\n";
    };
    const struct
    {
        const char *Subject;
        QByteArray Source;
        // True for the picture as well as for the file: a stored row alone does not earn the mark,
        // it only means that the names must be looked at.
        bool StoredRows; // whether the list's load finds attachment rows
        int Icon;
    } rows[] = {
        {"plain", "Content-Type: text/plain\r\n\r\nno files\r\n", false, MailView::giNone},
        {"file",
         multipart("Content-Type: application/octet-stream; name=\"a.bin\"\r\nContent-Transfer-Encoding: "
                   "base64\r\nContent-Disposition: attachment; filename=\"a.bin\""),
         true, MailView::giAttachment},
        {"inline picture",
         multipart(
             "Content-Type: image/png; name=\"p.png\"\r\nContent-Transfer-Encoding: base64\r\nContent-ID: "
             "<pic1>\r\nContent-Disposition: inline; filename=\"p.png\""),
         true, MailView::giNone},
    };
    for (const auto &r : rows) {
        TMessageList list(fresh.get());
        TMessage *m = list.AddNew();
        m->SetSourceText("From: Bob <bob@example.org>\r\nTo: Me <me@example.org>\r\nSubject: " +
                         QByteArray(r.Subject) + "\r\nMIME-Version: 1.0\r\n" + r.Source);
        m->SetidAccount(idA);
        m->SetidFolder(qint32(work));
        m->SetStatus(msNew);
        list.Store(false);
    }
    Settings::Mail.View = 0;
    open();
    ASSERT_TRUE(focusFolder(work));
    for (const auto &r : rows) {
        // The window has message objects of its own, so each row is found by its subject, which
        // none of Work's other messages shares.
        TMessage *listedRow = nullptr;
        for (TMessage *m : form->MessageModel->messages())
            if (m->Subject() == QLatin1String(r.Subject))
                listedRow = m;
        ASSERT_NE(listedRow, nullptr) << r.Subject;
        // Stored rows and icon are checked apart: the inline picture must have the first and still
        // lack the second.
        EXPECT_EQ(listedRow->StoredHasAttachments(), r.StoredRows) << r.Subject;
        EXPECT_EQ(form->MessageCellIcon(listedRow, MailView::mfAttachments), r.Icon) << r.Subject;
    }
}

TEST_F(MessageListCardsTest, HoverIconClicksToggleAndQueueTheServerFlags)
{
    // The changes are to be queued for the server, so the program must not count as offline.
    MailServices::OfflineMode = false;
    holdServerActions({idA});
    open();
    ASSERT_TRUE(focusFolder(work));
    // The message must start unread, or the click on the read icon would go the other way and
    // queue another flag value.
    ASSERT_TRUE(listed(msg1)->Unread());
    TMailAccount *account = form->FolderView().Accounts().FindAccount(idA);
    ASSERT_NE(account, nullptr);
    // Lists each queued or already taken flag change as folder, message, flag and value. An
    // account without a thread manager gives an empty list.
    auto flagChanges = [&] {
        QStringList changes;
        TIMAPThreadManager *manager = AccountManager(*account, false);
        if (!manager)
            return changes;
        for (const TIMAPActionData &a : QueuedAndTakenActions(*manager))
            if (a.Action == iaChangeFlags)
                changes << QStringLiteral("%1 %2 %3 %4").arg(a.FolderId).arg(a.Arg1, a.Arg2, a.Arg3);
        // Sorted so that the comparison does not depend on the order in which the actions are
        // held.
        changes.sort();
        return changes;
    };
    const QString id = QString::number(msg1);
    const QString folder = QString::number(work);

    click(msg1, TCardIcon::Flag);
    // Each click is checked twice, on the message in the list and in the database, since either
    // could change without the other.
    EXPECT_TRUE(listed(msg1)->Flagged());
    EXPECT_EQ(stored("Flagged", msg1), 1);
    click(msg1, TCardIcon::Read);
    EXPECT_FALSE(listed(msg1)->Unread());
    EXPECT_EQ(stored("Unread", msg1), 0);
    click(msg1, TCardIcon::Flag);
    EXPECT_EQ(stored("Flagged", msg1), 0);
    const QString changed = folder + u' ' + id;
    // The two clicks on the flag leave two actions, value 1 and then value 0; they do not cancel
    // out. Sorting puts the 0 first, and \Seen 1 comes from marking the message read.
    EXPECT_EQ(flagChanges().join(u'|').toStdString(),
              (QStringList{changed + " \\Flagged 0", changed + " \\Flagged 1", changed + " \\Seen 1"})
                  .join(u'|')
                  .toStdString());

    // The delete icon is the window's Delete, run on the clicked message.
    const int rows = form->MessageNodeCount();
    click(msg2, TCardIcon::Delete);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FillRunning(); }));
    EXPECT_EQ(form->MessageNodeCount(), rows - 1);
    EXPECT_EQ(listed(msg2), nullptr);
    // Deleting from Work moves the message to the account's trash folder; its row in the database
    // remains.
    EXPECT_EQ(stored("idFolder", msg2), trashA);
    // The card itself still focuses its message.
    const QRect row = rowRect(msg3);
    // The point lies 80 pixels in from the left at half height, meant for the card's text and not
    // for one of its icons.
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 80, row.center().y()));
    EXPECT_EQ(form->FocusedMessage(), listed(msg3));
}

TEST_F(MessageListCardsTest, SentItemsShowTheRecipientsAndTheirPictures)
{
    TMailAccount *a = accounts->FindAccount(idA);
    ASSERT_NE(a, nullptr);
    const qint64 sentFolder = a->GetSpecialFolders(mftSentItems);
    TMessageList list(fresh.get());
    TMessage *m = list.AddNew();
    // Sender and recipient differ, so the card shows clearly which of the two it took its name and
    // picture from.
    m->SetSourceText(
        "From: Me <me@example.org>\r\nTo: Carol Client <carol@client.example>\r\nSubject: Offer\r\n\r\n"
        "See the offer.\r\n");
    m->SetidAccount(idA);
    m->SetidFolder(qint32(sentFolder));
    m->SetUnread(false);
    list.Store(false);
    const qint64 sent = m->idItem();
    QStringList pictures;
    // Draws nothing and only notes the address it is asked for; it is called while the cards are
    // painted, so the list fills during the grab below.
    MailModuleHooks().DrawMailIcon = [&](QPainter &, const QRect &, const QString &email, const QString &) {
        pictures << email;
    };
    open();
    ASSERT_TRUE(focusFolder(sentFolder));
    const TCardRow sentRow = form->CardRowOf(listed(sent));
    EXPECT_EQ(sentRow.Line1, QStringLiteral("Carol Client"));
    EXPECT_TRUE(sentRow.Line1IsRecipients);
    EXPECT_EQ(sentRow.PictureEmail, QStringLiteral("carol@client.example"));
    cards()->viewport()->grab();
    EXPECT_TRUE(pictures.contains(QStringLiteral("carol@client.example")))
        << pictures.join(u',').toStdString();

    ASSERT_TRUE(focusFolder(work));
    // The same question for a received message, where name and picture come from the sender.
    const TCardRow inboxRow = form->CardRowOf(listed(msg1));
    EXPECT_EQ(inboxRow.PictureEmail, QStringLiteral("sender@example.org"));
    EXPECT_FALSE(inboxRow.Line1IsRecipients);
    // A folder's own list names no folder on its cards; the list of the whole account does.
    EXPECT_TRUE(inboxRow.FolderPath.isEmpty());
    // Selecting the account's own row lists the messages of its folders together, and
    // CurrentFolder() is then null.
    ASSERT_TRUE(reloadedBy(
        [&] { form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(form->FindAccountNode(idA))); }));
    ASSERT_EQ(form->CurrentFolder(), nullptr);
    EXPECT_TRUE(form->CardRowOf(listed(msg1)).FolderPath.contains(QStringLiteral("Work")))
        << form->CardRowOf(listed(msg1)).FolderPath.toStdString();
}

TEST_F(MessageListCardsTest, PreviewSwitchMeasuresTheRowsAgain)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    // The real window measures its lines from its own font, so the expected heights are computed
    // from the view's value and not from CardsH.
    const int h = cards()->cardLineHeight();
    EXPECT_TRUE(cards()->isHeaderHidden());
    EXPECT_EQ(rowRect(msg1).height(), CardRowHeight(h, true, false));
    // The switch is the View menu's entry.
    form->ShowPreviewTextMI->trigger();
    EXPECT_FALSE(Settings::Mail.ShowPreviewText);
    EXPECT_FALSE(form->ShowPreviewTextMI->isChecked());
    EXPECT_EQ(rowRect(msg1).height(), CardRowHeight(h, false, false));
    EXPECT_TRUE(form->CardRowOf(listed(msg1)).Preview.isEmpty());
    form->ShowPreviewTextMI->trigger();
    EXPECT_TRUE(form->ShowPreviewTextMI->isChecked());
    EXPECT_EQ(rowRect(msg1).height(), CardRowHeight(h, true, false));

    // Leaving the card layout brings the header and the folder's columns back.
    Settings::Mail.View = 4;
    // Writing the setting does not change the window by itself; the list takes up the new layout
    // with this load.
    ASSERT_TRUE(reloadedBy([&] { form->LoadMessages(false, QString(), false, false); }));
    EXPECT_FALSE(cards()->cardMode());
    EXPECT_FALSE(cards()->isHeaderHidden());
    EXPECT_GT(form->MessageModel->columnCount(), 1);
}

TEST_F(MessageListCardsTest, ScreenshotsOfCardsGroupedByDate)
{
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    const struct
    {
        const char *From, *Subject, *Body;
        // Days as a fraction: 0.1 is 2.4 hours. The four ages spread the messages over several
        // date groups.
        double DaysAgo;
        bool Unread;
    } made[] = {
        {"Alice Example <alice@example.org>", "Quarterly numbers",
         "Here are the numbers you asked for, with the\r\n"
         "notes from the meeting.",
         0.1, true},
        {"Bob Builder <bob@example.org>", "Site visit on Friday \xF0\x9F\x9A\xA7", "Bring your boots.", 1.2,
         false},
        {"Carol Client <carol@client.example>", "Re: Offer", "Thank you, we accept the offer as sent.", 9,
         true},
        {"Dave <dave@example.org>", "Holiday photos", "Some pictures from the trip.", 40, false},
    };
    qint64 first = 0;
    for (const auto &m : made) {
        const qint64 id = receivedMessage(work, QString::fromUtf8(m.From), QString::fromUtf8(m.Subject),
                                          QString::fromUtf8(m.Body), now - m.DaysAgo, m.Unread);
        // 0 means not set yet, so this keeps the id of the first message, the one that is flagged
        // in the pictures.
        if (!first)
            first = id;
    }
    // The program's controls take their system colours from the palette, as start-up links them.
    InstallPaletteSystemColors();
    // A failed ASSERT returns from the test at once; the destructor takes the colour link away on
    // that path as well.
    struct Unlink
    {
        ~Unlink() { SetSystemColorFunc({}); }
    } unlink;
    for (const bool dark : {false, true}) {
        // The program's dark theme setting and its palette, as the options dialog applies them.
        Settings::Options.Theme = dark ? 1 : 0;
        ApplyProgramLook(dark);
        open();
        ASSERT_TRUE(focusFolder(work));
        ASSERT_TRUE(reloadedBy([&] { form->GroupByClick(MailView::GroupByDate); }));
        ASSERT_TRUE(form->MessageModel->grouped());
        ASSERT_TRUE(cards()->cardMode());
        // Looked up again after the reload, as the window may hold new objects for the same
        // messages. The flag is set on the object only and not stored, so each of the two windows
        // needs it anew.
        TMessage *flagged = listed(first);
        flagged->SetFlagged(true);
        // Handing the model the same message again makes it show the changed flag.
        form->MessageModel->replace(form->MessageModel->rowOf(flagged), flagged);
        // Another row each time: the mouse must move for the row under it to show its icons.
        QTest::mouseMove(cards()->viewport(), rowRect(dark ? msg1 : msg2).center());
        // Paints now, so the hover icons are in place before the picture is taken.
        cards()->viewport()->repaint();
        qrvltest::saveScreenshot(form.get(), dark ? QStringLiteral("mail_list_cards_by_date_dark")
                                                  : QStringLiteral("mail_list_cards_by_date"));
        // The window goes before the next round changes the look, so each picture shows a window
        // opened in its own look.
        form.reset();
    }
    ApplyProgramLook(false);
}

} // namespace
