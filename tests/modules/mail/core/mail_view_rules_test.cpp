// The mail window's rules as tables: what a key does where the focus is, the folder tree's row
// heights and separator lines, where a dragged folder may land, and which columns a folder or an
// account shows.

#include "modules/mail/core/mail_view_logic.h"

#include "tests/items/english_texts.h"

#include "app/core/datetime.h"
#include "app/core/datetime_format.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <algorithm>

using namespace MailView;

namespace {

// One row of the key table. State is brace-initialised and its left-out members keep their
// defaults, so {F::Other} sets the focus alone. The second value says whether deleting is enabled,
// the third whether there is a message.
struct MvKeyCase
{
    int Key;
    Qt::KeyboardModifiers Modifiers;
    TMailKeyState State;
    TMailKeyAction Expected;
    const char *Name;
};

TEST(MailViewRulesTest, KeyTable)
{
    using F = TMailKeyFocus;
    using A = TMailKeyAction;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Key_Plus is the same key code on the main keyboard and on the keypad, and the keypad flag is
    // what tells them apart. Zooming needs Ctrl with that flag and no Shift, while sending a quick
    // reply works with the flag and without it.
    const Qt::KeyboardModifiers keypadCtrl = Qt::ControlModifier | Qt::KeypadModifier;
    // Neighbouring rows differ in one input, so a failing row points at one condition.
    // Shift+Delete deletes from the quick reply's controls but not from its editor, where the key
    // belongs to text editing. Shift with Tab steps back whether it arrives as Key_Backtab or as
    // Key_Tab.
    const MvKeyCase cases[] = {
        {Qt::Key_Alt, Qt::AltModifier, {F::Browser}, A::FocusWindow, "Alt from the browser"},
        {Qt::Key_Alt, Qt::AltModifier, {F::Other}, A::None, "Alt elsewhere"},
        {Qt::Key_Delete, shift, {F::Other, true}, A::Delete, "Shift+Delete"},
        {Qt::Key_Delete, shift, {F::Other, false}, A::None, "Shift+Delete, delete disabled"},
        {Qt::Key_Delete, shift, {F::QuickReplyEditor, true}, A::None, "Shift+Delete in the quick reply"},
        {Qt::Key_Delete, shift, {F::QuickReplyControl, true}, A::Delete, "Shift+Delete on the send button"},
        {Qt::Key_Delete, none, {F::Other, true}, A::None, "plain Delete is the list's"},
        {Qt::Key_Plus, keypadCtrl, {}, A::ZoomIn, "Ctrl+Num+"},
        {Qt::Key_Minus, keypadCtrl, {}, A::ZoomOut, "Ctrl+Num-"},
        {Qt::Key_Plus, ctrl, {}, A::None, "Ctrl and the main keyboard's plus"},
        {Qt::Key_Plus, keypadCtrl | Qt::ShiftModifier, {}, A::None, "Ctrl+Shift+Num+"},
        {Qt::Key_Return, ctrl, {F::QuickReplyEditor}, A::SendQuickReply, "Ctrl+Enter in the quick reply"},
        {Qt::Key_Enter,
         keypadCtrl,
         {F::QuickReplyControl},
         A::SendQuickReply,
         "Ctrl+keypad Enter on the box"},
        {Qt::Key_Return, ctrl, {F::Other}, A::None, "Ctrl+Enter in the list"},
        {Qt::Key_Return, none, {F::QuickReplyEditor}, A::None, "Enter alone writes a line"},
        {Qt::Key_F, ctrl, {F::TextView, false, true, true}, A::FindInText, "Ctrl+F in the text view"},
        {Qt::Key_F, ctrl, {F::LegacyBrowser, false, true, false}, A::FindInBrowser, "Ctrl+F in the browser"},
        {Qt::Key_F, ctrl, {F::TextView, false, false, true}, A::None, "Ctrl+F without a message"},
        {Qt::Key_F, ctrl, {F::Other, false, true, true}, A::None, "Ctrl+F in the list"},
        {Qt::Key_Tab, none, {F::LegacyBrowser}, A::NextTabStop, "Tab out of the browser"},
        {Qt::Key_Backtab, shift, {F::LegacyBrowser}, A::PreviousTabStop, "Shift+Tab out of the browser"},
        {Qt::Key_Tab, shift, {F::LegacyBrowser}, A::PreviousTabStop, "Tab with Shift"},
        {Qt::Key_Tab, ctrl, {F::LegacyBrowser}, A::None, "Ctrl+Tab stays with the browser"},
        {Qt::Key_Tab, none, {F::TextView}, A::None, "Tab elsewhere"},
    };
    for (const MvKeyCase &c : cases) {
        const TMailKeyAction action = MailFormKeyAction(c.Key, c.Modifiers, c.State);
        // The casts make a mismatch print as plain numbers.
        EXPECT_EQ(int(action), int(c.Expected)) << c.Name;
        // Alt is the exception here: it moves the focus, yet the key is not swallowed and goes on
        // to its normal handling.
        EXPECT_EQ(MailKeySwallowed(action), c.Expected != A::None && c.Expected != A::FocusWindow) << c.Name;
    }
}

// The expected numbers add up from the plain row of 20. An account row adds 2, All Inboxes 3 more,
// with its line on the last pixel (25 - 1 = 24). A header at the bottom adds 4 pixels times the
// scale above its 25, so 25 + 8 = 33 at scale 2. The last favourite adds 8 times the scale and
// draws its line halfway through that gap: at 1.5 the height is 20 + 12 = 32 and the line is at 32
// - 6 = 26.
TEST(MailViewRulesTest, FolderRowHeightsAndSeparators)
{
    struct MvRowCase
    {
        // The flags after the row kind mean, in order: account-level row, All Inboxes, header at
        // the bottom, last favourite.
        TFolderRowShape Shape;
        double Scale;
        int Height;
        // Offsets count down from the top of the row; -1 means no line.
        int Top;
        int Bottom;
        const char *Name;
    };
    // The base height stays 20 at each scale, so differences between scales come from the gaps
    // alone.
    const int H = 20;
    const MvRowCase cases[] = {
        {{fnkAccountOrFolder, false}, 1.0, 20, -1, -1, "folder"},
        {{fnkAccountOrFolder, true}, 1.0, 22, -1, -1, "account"},
        {{fnkAccountOrFolder, true, true}, 1.0, 25, -1, 24, "All Inboxes"},
        {{fnkFavoritesHeader, true}, 1.0, 25, -1, -1, "favourites header at the top"},
        {{fnkFavoritesHeader, true, false, true}, 1.0, 29, 4, -1, "favourites header at the bottom"},
        {{fnkFavoritesHeader, true, false, true}, 2.0, 33, 8, -1, "at the bottom, twice the pixels"},
        {{fnkFavoriteFolder, false}, 1.0, 20, -1, -1, "favourite"},
        {{fnkFavoriteFolder, false, false, false, true}, 1.0, 28, -1, 24, "last favourite"},
        {{fnkFavoriteFolder, false, false, false, true}, 1.5, 32, -1, 26, "last favourite, 144 DPI"},
        {{fnkFavoritesAccount, true}, 1.0, 22, -1, -1, "favourites account"},
    };
    for (const MvRowCase &c : cases) {
        const int height = FolderRowHeight(c.Shape, H, c.Scale);
        EXPECT_EQ(height, c.Height) << c.Name;
        // The computed height is passed on, not the expected one, so a wrong height can make the
        // bottom line fail as well.
        const TFolderRowSeparators lines = FolderRowSeparators(c.Shape, height, c.Scale);
        EXPECT_EQ(lines.Top, c.Top) << c.Name;
        EXPECT_EQ(lines.Bottom, c.Bottom) << c.Name;
    }
}

TEST(MailViewRulesTest, WhereADraggedFolderMayLand)
{
    // Folder 10 (ordinary, top of account 5) with child 11; 20 a sibling with child 21; 30 the
    // Sent folder; account 6 is another account.
    const TFolderDragSource ordinary{5, 10, -1, false, 0};
    const TFolderDragSource nested{5, 21, -1, false, 20};
    const TFolderDragSource special{5, 30, 2, false, 0};
    const TFolderDragSource system{5, 40, -1, true, 0};
    const TFolderDragSource none{5, 0, -1, false, 0};
    // The values are row kind, account-row flag, account, folder id and parent id. An account row
    // has folder id 0, which doubles as the top-level parent.
    const TFolderDropTarget account5{fnkAccountOrFolder, true, 5, 0, 0};
    const TFolderDropTarget account6{fnkAccountOrFolder, true, 6, 0, 0};
    const TFolderDropTarget sibling{fnkAccountOrFolder, false, 5, 20, 0};
    // The trailing true marks a row inside the dragged branch. It is set with folder 10 in mind,
    // so this target and the next make sense only with the source "ordinary".
    const TFolderDropTarget child{fnkAccountOrFolder, false, 5, 11, 10, true};
    const TFolderDropTarget self{fnkAccountOrFolder, false, 5, 10, 0, true};
    const TFolderDropTarget nestedTarget{fnkAccountOrFolder, false, 5, 21, 20};
    const TFolderDropTarget otherAccount{fnkAccountOrFolder, false, 6, 60, 0};
    const TFolderDropTarget favourite{fnkFavoriteFolder, false, 5, 20, 0};
    const TFolderDropTarget header{fnkFavoritesHeader, false, 0, 0, 0};
    using P = TFolderDropPlace;
    struct MvDropCase
    {
        TFolderDragSource Source;
        TFolderDropTarget Target;
        TFolderDropPlace Place;
        bool Allowed;
        // This is checked for refused drops too, because the parent follows from target and place
        // alone. OnNode gives the target's own id; Above and Below give the target's parent, so
        // below folder 21 means parent 20.
        qint64 NewParent;
        const char *Name;
    };
    // A drop onto a row is refused when it would leave the parent unchanged: folder 10 already has
    // parent 0, so its account refuses it, while folder 21 moves there from parent 20. A special
    // folder may change its order among its siblings but not its parent: above folder 20 it stays
    // at 0, above folder 21 it would go to 20.
    const MvDropCase cases[] = {
        {ordinary, sibling, P::OnNode, true, 20, "onto a sibling"},
        {ordinary, account5, P::OnNode, false, 0, "onto its own account: already there"},
        {nested, account5, P::OnNode, true, 0, "a subfolder onto its account"},
        {nested, sibling, P::OnNode, false, 20, "onto its own parent"},
        {ordinary, account6, P::OnNode, false, 0, "onto another account"},
        {ordinary, otherAccount, P::Below, false, 0, "beside another account's folder"},
        {ordinary, child, P::OnNode, false, 11, "into its own branch"},
        {ordinary, self, P::Above, false, 0, "above itself"},
        {ordinary, sibling, P::Above, true, 0, "above a sibling"},
        {ordinary, nestedTarget, P::Below, true, 20, "below a nested folder"},
        {ordinary, account5, P::Below, false, 0, "beside an account row"},
        {special, sibling, P::OnNode, false, 20, "a special folder onto another"},
        {special, sibling, P::Above, true, 0, "a special folder reordered at the top"},
        {special, nestedTarget, P::Above, false, 20, "a special folder moved down a level"},
        {system, sibling, P::Above, false, 0, "a system folder"},
        {none, sibling, P::OnNode, false, 20, "nothing dragged"},
        {ordinary, favourite, P::OnNode, false, 20, "onto a favourite"},
        {ordinary, header, P::Below, false, 0, "below the favourites header"},
    };
    for (const MvDropCase &c : cases) {
        EXPECT_EQ(FolderDropAllowed(c.Source, c.Target, c.Place), c.Allowed) << c.Name;
        EXPECT_EQ(FolderParentAfterDrop(c.Target, c.Place), c.NewParent) << c.Name;
    }
}

std::vector<TMessageColumn> mvDefaultColumns()
{
    // The stored defaults: id, visible, width, position.
    return {{701, true, 28, 1},    {702, true, 28, 2},   {703, true, 28, 4},    {704, true, 200, 5},
            {705, false, 200, 6},  {706, true, 200, 7},  {707, false, 110, 8},  {708, false, 110, 9},
            {709, true, 48, 10},   {710, true, 110, 11}, {711, false, 110, 12}, {712, true, 28, 3},
            {713, false, 120, 13}, {714, false, 28, 14}, {790, false, 200, 0},  {797, true, 28, 15},
            {799, false, 120, 16}};
}

// The visible ids in screen order.
QList<qint32> mvShown(std::vector<TMessageColumn> columns)
{
    // The parameter is a copy, so sorting leaves the caller's columns in their own order. Columns
    // with equal positions keep their list order. In the defaults, 712 has position 3 and
    // therefore lands between 702 and 703.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const TMessageColumn &a, const TMessageColumn &b) { return a.Index < b.Index; });
    QList<qint32> ids;
    for (const TMessageColumn &c : columns)
        if (c.Visible)
            ids << c.idField;
    return ids;
}

TEST(MailViewRulesTest, ColumnsPerFolderTypeAndAccount)
{
    struct MvColumnCase
    {
        // The values are account flag, All Inboxes flag, special folder type (-1 for none) and
        // whether the place has a layout of its own.
        TColumnPlace Place;
        QList<qint32> Shown;
        // Tells whether column 790 is in the list at all, which differs from being shown: an
        // account with its own layout has the column, but hidden.
        bool HasFolderColumn;
        const char *Name;
    };
    const QList<qint32> folderDefault{701, 702, 712, 703, 704, 706, 709, 710, 797};
    // Outgoing folders show 705 in place of 704. This is a change to the defaults only, as Sent
    // Items with its own layout keeps 704.
    const QList<qint32> outgoing{701, 702, 712, 703, 705, 706, 709, 710, 797};
    const QList<qint32> accountDefault{790, 701, 702, 712, 703, 704, 705, 706, 707, 708, 709, 710, 797};
    const MvColumnCase cases[] = {
        {{false, false, -1, false}, folderDefault, false, "ordinary folder"},
        {{false, false, 0, false}, folderDefault, false, "Inbox"},
        {{false, false, 1, false}, outgoing, false, "Outbox"},
        {{false, false, 2, false}, outgoing, false, "Sent Items"},
        {{false, false, 3, false}, outgoing, false, "Deleted Items"},
        {{false, false, 5, false}, outgoing, false, "Templates"},
        {{false, false, 6, false}, folderDefault, false, "Spam"},
        {{false, false, 2, true}, folderDefault, false, "Sent Items with a layout of its own"},
        {{true, false, -1, false}, accountDefault, true, "account"},
        {{true, true, -1, false}, accountDefault, true, "All Inboxes"},
        {{true, false, -1, true}, folderDefault, true, "account with its own layout"},
        {{true, true, -1, true},
         {701, 702, 712, 703, 704, 706, 709, 710, 711, 797},
         false,
         "All Inboxes with its own layout"},
    };
    for (const MvColumnCase &c : cases) {
        // AdjustMessageColumns changes the vector in place, so each case starts from fresh
        // defaults.
        std::vector<TMessageColumn> columns = mvDefaultColumns();
        AdjustMessageColumns(columns, c.Place);
        EXPECT_EQ(mvShown(columns), c.Shown) << c.Name;
        const bool folderColumn = std::any_of(columns.begin(), columns.end(),
                                              [](const TMessageColumn &m) { return m.idField == 790; });
        EXPECT_EQ(folderColumn, c.HasFolderColumn) << c.Name;
    }
}

TEST(MailViewRulesTest, GridPictureColumns)
{
    struct MvIconCase
    {
        qint32 Field;
        TGridIconInput Row;
        int Expected;
        const char *Name;
    };
    // Unread moves the status picture up by 4, so status 1 becomes 1 + 4 = 5 and status 3 becomes
    // 7. New mail overrides that with 9. In Drafts the picture is 3 although the status is 2, and
    // in Sent Items it is 0 although the status is 1.
    TGridIconInput unreadReplied;
    unreadReplied.Status = 1;
    unreadReplied.Unread = true;
    TGridIconInput unreadNew = unreadReplied;
    unreadNew.NewMail = true;
    TGridIconInput draft;
    draft.InDrafts = true;
    draft.Status = 2;
    TGridIconInput draftElsewhere;
    draftElsewhere.Status = 3;
    TGridIconInput unreadDraft = draftElsewhere;
    unreadDraft.Unread = true;
    TGridIconInput sent;
    sent.InSentItems = true;
    sent.Status = 1;
    TGridIconInput high;
    high.Priority = 2;
    TGridIconInput low;
    low.Priority = -1;
    TGridIconInput attached;
    attached.Attachments = true;
    TGridIconInput flagged;
    flagged.Flagged = true;
    TGridIconInput followOpen;
    // Zero is a real value, a follow-up that is open but not started. A default row shows no
    // follow-up picture, so the default must not be 0.
    followOpen.FollowUp = 0;
    TGridIconInput followDone;
    followDone.FollowUp = 100;
    const MvIconCase cases[] = {
        {703, {}, giStatus + 0, "read, new"},
        {703, unreadReplied, giStatus + 5, "unread replied"},
        {703, unreadNew, giStatus + 9, "unread new mail"},
        {703, draft, giStatus + 3, "in Drafts"},
        {703, sent, giStatus + 0, "in Sent Items"},
        {703, draftElsewhere, giStatus + 3, "a draft outside Drafts"},
        {703, unreadDraft, giStatus + 7, "an unread draft"},
        {701, {}, giNone, "normal priority"},
        {701, high, giPriority + 2, "high priority"},
        {701, low, giPriority - 1, "low priority"},
        {702, {}, giNone, "no attachment"},
        {702, attached, giAttachment, "attachment"},
        {712, {}, giNotFlagged, "not flagged"},
        {712, flagged, giFlagged, "flagged"},
        {797, {}, giNone, "no follow-up"},
        {797, followOpen, giFollowUpOpen, "open follow-up"},
        {797, followDone, giFollowUpDone, "completed follow-up"},
        {706, flagged, giNone, "subject is text"},
    };
    for (const MvIconCase &c : cases) {
        EXPECT_EQ(GridIconOf(c.Field, c.Row), c.Expected) << c.Name;
        EXPECT_EQ(IsPictureField(c.Field), c.Field != 706) << c.Name;
    }
}

TEST(MailViewRulesTest, OutboxDateOfAScheduledMessage)
{
    EnglishTexts english;
    // This is a reference to settings shared by the whole process, hence the copy kept before the
    // changes.
    qrvl::TFormatSettings &format = qrvl::GlobalFormatSettings();
    const qrvl::TFormatSettings kept = format;
    format.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    format.DateSeparator = u'/';
    const TDateTime now = qrvl::DateTimeFromParts(QDate(2026, 12, 15), QTime(14, 0));
    struct MvSendCase
    {
        TDateTime Send;
        const char *Expected;
    };
    // A time at or before now gives no text, so the minute before and the exact moment are both
    // empty. A send time of exactly midnight shows the date without a time.
    const MvSendCase cases[] = {
        {qrvl::DateTimeFromParts(QDate(2026, 12, 16), QTime(9, 30, 5)), "To be sent 16/12/2026 09:30:05"},
        {qrvl::DateTimeFromParts(QDate(2026, 12, 17), QTime(0, 0)), "To be sent 17/12/2026"},
        {qrvl::DateTimeFromParts(QDate(2026, 12, 15), QTime(13, 59)), ""},
        {now, ""},
    };
    for (const MvSendCase &c : cases)
        EXPECT_EQ(ScheduledSendText(c.Send, now), QString::fromLatin1(c.Expected)) << c.Expected;
    // Later tests in the same process would otherwise see this date format. The checks above are
    // EXPECTs, which do not leave the function, so a mismatch still reaches this line.
    format = kept;
}

} // namespace
