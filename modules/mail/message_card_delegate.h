#pragma once

// The card layout of the message list (view mode 3): one cell per message with the sender's
// picture, a first line (sender or recipients, the folder on account-wide lists, state icons), a
// second line (date and subject), the start of the body and the tags. The window gathers what a
// card shows into a TCardRow; PaintMessageCard draws it and says where each part went, which the
// list uses for the hover icons' clicks and the tests for what was drawn. UI thread only.

#include "app/core/datetime.h"
#include "app/widgets/colors.h"

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include <array>
#include <functional>

class QPainter;

// What one card shows.
struct TCardRow
{
    QString Line1; // the sender, or the recipients in the sending folders
    bool Line1IsRecipients = false;
    QString PictureEmail;
    QString PictureName;
    QString FolderPath; // only on lists of an account or All Inboxes
    QString Date;       // CardDateText
    QString Subject;
    QString Preview; // the third line; only while it is switched on
    QString Tags;
    bool Unread = false;
    bool Flagged = false;
    bool NewMail = false;
    // A collapsed thread with an unread reply below.
    bool UnreadBelow = false;
    // A conversation's message with replies below it, shown or closed: its open/close mark.
    bool HasReplies = false;
    bool RepliesOpen = false;
    int Status = 0; // 1 replied, 2 forwarded
    bool Attachments = false;
    int Priority = 0;
    int FollowUp = -2; // -2 none, 100 complete
    TColor Category = clNone;
};

// How the row stands in the list.
struct TCardState
{
    bool Selected = false;
    bool ListFocused = false; // the list has the keyboard focus
    bool Current = false;     // the focused row
    bool Hot = false;         // under the mouse: the hover icons
    bool Dark = false;
    bool ShowPreview = true;
    // Hover icons whose command the window lacks are shown disabled.
    bool FollowUpEnabled = false;
    bool DeleteEnabled = false;
    // The find-box term, and whether it is kept on the sender, recipients, subject and body.
    QString FindTerm;
    std::array<bool, 4> FindIn{};
    TColor GridLines = TColor(0xE3E3E3);
    int Indent = 14;
};

// Which card lines keep the find term, for the find box's field setting (-1 all fields, else 2
// minus the position of the chosen field): sender, recipients, subject, body.
std::array<bool, 4> CardFindLines(int FindField);

// The icons of a card's first line.
// The icons of a card's first line, and the open/close mark of a conversation left of the picture.
enum class TCardIcon { None, Read, Flag, FollowUp, Delete, Status, Attachment, Priority, Thread };

struct TCardIconPlace
{
    TCardIcon Icon = TCardIcon::None;
    QRect Rect;
};

// Where a painted card put its parts, in the painter's coordinates.
struct TCardPaint
{
    QRect Picture;
    QRect FirstLine; // the text box left for the sender after icons and folder
    QRect FolderBox;
    QRect SecondLine;
    QRect DateBox;
    QRect PreviewLine;
    QRect TagLine;
    // The first line's icon slots right to left (hot rows: read, flag, follow-up, delete), then
    // the conversation mark of a card with replies.
    std::vector<TCardIconPlace> Icons;
};

// Pictures are 16 pixels wide; each icon slot takes that plus 8.
inline constexpr int CardIconSize = 16;

// A card's height for the row height H.
int CardRowHeight(int H, bool ShowPreview, bool HasTags);
// The icons of a row not under the mouse, slot 1 first (right to left). Slot 1 and 2 always
// count (None when empty), slots 3 to 5 only when they show an icon.
std::vector<TCardIcon> CardIconSlots(const TCardRow &Row);
// The date a card shows: weekday and time in the date sections of this week (0-6), weekday and
// month-day in section 7 (the month first when the short date format puts it first), later the
// time for today and the short date otherwise.
QString CardDateText(TDateTime Date, int Section, TDateTime Now);
// The picture of a card icon for the row.
QIcon CardIconImage(TCardIcon Icon, const TCardRow &Row);

// Draws the sender's picture into the square; empty: a round placeholder with the initial.
using TCardPictureDraw =
    std::function<void(QPainter &Canvas, const QRect &Rect, const QString &EMail, const QString &Name)>;

// A round placeholder with the first letter of the name (or address) where no picture is drawn.
void DrawCardPlaceholder(QPainter &Painter, const QRect &Rect, const QString &EMail, const QString &Name);

// Paints a card into Cell (the row's rectangle over the whole list width) with the list's font and
// palette and its default row height H.
TCardPaint PaintMessageCard(QPainter &Painter, const QRect &Cell, const TCardRow &Row,
                            const TCardState &State, const QFont &ListFont, const QPalette &Palette, int H,
                            const TCardPictureDraw &DrawPicture);

// The row heights of the card layout; the rows themselves are painted by the list.
class TMessageCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height of a row (0: the default).
    std::function<int(const QModelIndex &Index)> RowHeight;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
