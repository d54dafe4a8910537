// The grid layout's rows painted into images: the message list's own cell painting gives the same
// pixels as the tree rows' painting through the style did (plain, unread, selected, under the
// mouse, flagged, with an attachment, a category, a subject cut at the column's edge), and what
// must be there is there.

#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_list_delegate.h"
#include "modules/mail/message_list_model.h"

#include "app/widgets/colors.h"
#include "items/core/categories.h"
#include "mail/model/message.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

using namespace MailView;

struct GridPaintRow
{
    const char *Name;
    QString From, Subject, Size;
    bool Unread, Flagged, Attachment;
    qint32 CategoryColor; // a stored colour (blue in the high byte); 0: none
};

const GridPaintRow GridPaintRows[] = {
    {"plain", "Alice Example", "Quarterly numbers", "12 KB", false, false, false, 0},
    {"unread", "Bob Sender", "Lunch on Friday?", "3 KB", true, false, false, 0},
    {"flagged", "Carol Writer", "Contract draft", "120 KB", false, true, false, 0},
    {"attachment", "Dan Files", "Photos from the trip", "4.1 MB", false, false, true, 0},
    {"long subject", "Eve Talker",
     "A subject far too long for its column, so that the cell has to cut it at the right edge", "1 KB", true,
     true, true, 0},
    {"dark category", "Frank Tagged", "Budget review", "8 KB", false, false, false, 0x402000},
    {"light category", "Grace Tagged", "Team outing", "9 KB", true, false, false, 0xA0F0F0},
};

constexpr int GridPaintRowCount = int(std::size(GridPaintRows));
constexpr int FirstCategoryRow = 5;

class MessageGridPaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const GridPaintRow &r : GridPaintRows) {
            auto message = std::make_unique<TMessage>(nullptr);
            message->SetUnread(r.Unread);
            message->SetFlagged(r.Flagged);
            if (r.CategoryColor != 0) {
                message->Category().SetidCategory(7);
                message->Category().SetColor(r.CategoryColor);
            }
            messages.push_back(message.get());
            owned.push_back(std::move(message));
        }
        model.CellText = [this](TMessage *Message, qint32 Field) {
            const GridPaintRow &r = rowOf(Message);
            return Field == mfFrom ? r.From : Field == mfSubject ? r.Subject : r.Size;
        };
        model.CellIcon = [this](TMessage *Message, qint32 Field) {
            TGridIconInput in;
            in.Attachments = rowOf(Message).Attachment;
            in.Unread = Message->Unread();
            in.Flagged = Message->Flagged();
            return GridIconOf(Field, in);
        };
        model.setColumns({MailView::mfAttachments, MailView::mfFlagged, MailView::mfStatus, MailView::mfFrom,
                          MailView::mfSubject, MailView::mfSize},
                         {"", "", "", "FROM", "SUBJECT", "SIZE"});
        view = std::make_unique<TMessageListView>();
        view->setRootIsDecorated(false);
        view->HorizontalGridLines = true;
        view->VerticalGridLines = true;
        view->resize(560, 60 + 22 * GridPaintRowCount);
        view->setModel(&model);
        const int widths[] = {24, 24, 24, 130, 220, 70};
        for (int c = 0; c < int(std::size(widths)); ++c)
            view->header()->resizeSection(c, widths[c]);
        model.append(messages);
        view->show();
        // A selected row with the focus, another row under the mouse.
        view->setFocus();
        view->selectionModel()->setCurrentIndex(
            model.indexOf(messages[2]), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->setHotIndex(model.indexOf(messages[3]));
    }
    const GridPaintRow &rowOf(TMessage *Message) const
    {
        return GridPaintRows[std::find(messages.begin(), messages.end(), Message) - messages.begin()];
    }
    QImage render() const
    {
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        view->viewport()->render(&painter);
        return image;
    }
    // The same list painted through the tree rows' painting by the style.
    QImage renderThroughTheStyle()
    {
        QAbstractItemDelegate *own = view->itemDelegate();
        TTreeRowDelegate styled;
        view->setItemDelegate(&styled);
        const QImage image = render();
        view->setItemDelegate(own);
        return image;
    }
    QRect cellRect(int Row, int Column) const { return view->visualRect(model.index(Row, Column)); }
    static int countColor(const QImage &Image, const QRect &Rect, const QColor &Color)
    {
        int n = 0;
        for (int y = Rect.top(); y <= Rect.bottom(); ++y)
            for (int x = Rect.left(); x <= Rect.right(); ++x)
                n += Image.pixelColor(x, y) == Color ? 1 : 0;
        return n;
    }
    // Pixels of neither the background nor the grid lines: what the cell drew on it.
    static int countDrawn(const QImage &Image, const QRect &Rect, const QColor &Background)
    {
        return Rect.width() * Rect.height() - countColor(Image, Rect, Background);
    }

    std::vector<std::unique_ptr<TMessage>> owned;
    std::vector<TMessage *> messages;
    TMessageListModel model;
    std::unique_ptr<TMessageListView> view;
};

TEST_F(MessageGridPaintTest, RowsLookAsTheStylePaintedThem)
{
    // The subject column at its own width, narrower (more subjects cut), back again (the texts
    // kept from the first paint), and the sender column too narrow for any name.
    const std::pair<int, int> widths[] = {{4, 220}, {4, 90}, {4, 220}, {3, 30}};
    for (const auto &[column, width] : widths) {
        view->header()->resizeSection(column, width);
        const QImage own = render();
        const QImage styled = renderThroughTheStyle();
        ASSERT_EQ(own.size(), styled.size());
        // Rows without a category: the style's painting knew no category fill.
        const int bottom = cellRect(FirstCategoryRow, 0).top();
        int differing = 0;
        QRect where;
        for (int y = 0; y < bottom; ++y)
            for (int x = 0; x < own.width(); ++x)
                if (own.pixel(x, y) != styled.pixel(x, y)) {
                    ++differing;
                    where |= QRect(x, y, 1, 1);
                }
        EXPECT_EQ(differing, 0) << "column " << column << " at " << width << ": differing pixels within "
                                << where.x() << "," << where.y() << " " << where.width() << "x"
                                << where.height();
        if (differing > 0) {
            own.save(QDir::tempPath() + QStringLiteral("/message_grid_own.png"));
            styled.save(QDir::tempPath() + QStringLiteral("/message_grid_styled.png"));
        }
    }
    view->header()->resizeSection(3, 130);
    qrvltest::saveScreenshot(view.get(), QStringLiteral("message_grid_rows"));
}

TEST_F(MessageGridPaintTest, EachRowShowsItsMarksAndTexts)
{
    const QImage image = render();
    const QColor base = view->palette().color(QPalette::Base);
    const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
    for (int row = 0; row < GridPaintRowCount; ++row) {
        const GridPaintRow &r = GridPaintRows[row];
        SCOPED_TRACE(r.Name);
        const bool selected = row == 2;
        QColor background = selected ? highlight : base;
        if (row == 3 || r.CategoryColor != 0)
            background = image.pixelColor(cellRect(row, 3).center().x(), cellRect(row, 3).top() + 3);
        // Inside the cells, clear of the grid lines and the focus frame.
        auto inner = [&](int Column) { return cellRect(row, Column).adjusted(4, 3, -4, -3); };
        if (r.CategoryColor == 0) {
            EXPECT_EQ(image.pixelColor(inner(4).topLeft()), background);
            // The flag's red shows on a flagged row only; the attachment clip on its row only.
            EXPECT_EQ(countColor(image, inner(1), QColor(0xD9, 0x3B, 0x3B)) > 0, r.Flagged);
            EXPECT_EQ(countDrawn(image, inner(0), background) > 0, r.Attachment);
        }
        // The unread dot or the open circle of a read message always shows.
        EXPECT_GT(countDrawn(image, inner(2), background), 0);
        for (int column : {3, 4, 5})
            EXPECT_GT(countDrawn(image, inner(column), background), 0) << "column " << column;
    }
    // A subject cut at the edge leaves the last pixels before the next column blank.
    const QRect longSubject = cellRect(4, 4);
    EXPECT_EQ(countDrawn(image, QRect(longSubject.right() - 2, longSubject.top() + 3, 2, 14), base), 0);
    EXPECT_GT(countDrawn(image, QRect(longSubject.right() - 30, longSubject.top() + 3, 20, 14), base), 0);
}

TEST_F(MessageGridPaintTest, UnreadRowsAreDrawnHeavier)
{
    // The same text drawn in a read and in an unread row: the unread one darkens more pixels.
    const GridPaintRow &plain = GridPaintRows[0];
    model.CellText = [&plain](TMessage *, qint32 Field) {
        return Field == mfFrom ? plain.From : Field == mfSubject ? plain.Subject : plain.Size;
    };
    const QImage image = render();
    const QColor base = view->palette().color(QPalette::Base);
    EXPECT_GT(countDrawn(image, cellRect(1, 4), base), countDrawn(image, cellRect(0, 4), base) * 11 / 10);
}

TEST_F(MessageGridPaintTest, CategoryRowsAreFilledWithATextColourThatReadsOnTheFill)
{
    // Dark fill: white text; light fill: black text; every text cell filled.
    struct Case
    {
        int Row;
        QColor Fill, Text;
    } cases[] = {
        {FirstCategoryRow, ToQColor(GridPaintRows[FirstCategoryRow].CategoryColor), Qt::white},
        {FirstCategoryRow + 1, ToQColor(GridPaintRows[FirstCategoryRow + 1].CategoryColor), Qt::black}};
    auto check = [this](const Case &c, bool SubjectOnly) {
        const QImage image = render();
        for (int column = 0; column < model.columnCount(); ++column) {
            const QRect inner = cellRect(c.Row, column).adjusted(4, 3, -4, -3);
            const bool filled = !SubjectOnly || column == 4;
            EXPECT_EQ(image.pixelColor(inner.topLeft()) == c.Fill, filled) << c.Row << " column " << column;
            if (filled && column >= 3)
                EXPECT_GT(countColor(image, inner, c.Text), 0) << c.Row << " column " << column;
        }
    };
    for (const Case &c : cases)
        check(c, false);
    // Selected: the selection's colour, but while the list has no focus the subject keeps the
    // category's.
    view->selectionModel()->select(model.indexOf(messages[FirstCategoryRow]),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->clearFocus();
    view->setFocusPolicy(Qt::NoFocus);
    ASSERT_FALSE(view->hasFocus());
    Case selected = cases[0];
    selected.Text = view->palette().color(QPalette::Inactive, QPalette::HighlightedText);
    check(selected, true);
}

} // namespace
