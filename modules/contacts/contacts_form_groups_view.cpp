// The groups tree's look and mouse: the rows painted (names as tag text or link-coloured
// addresses with the find box's words marked, the access pictures, the counts in a smaller font,
// the closing row as a link), their heights and order, the counts read once per fill, the hints
// and the hand cursor, a Ctrl-click on a group's link, folds remembered, the double-click rule and
// renames in place.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/groups_tree_rows.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/text_utils.h"
#include "app/widgets/colors.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/core/categories.h"
#include "items/core/item_url.h"
#include "items/modules/contacts.h"
#include "items/modules/item_icons.h"
#include "items/modules/item_texts.h"
#include "items/views/tree_views.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/popup_hints.h"
#include "ui/common/search_edit.h"
#include "ui/common/table_pictures.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

using namespace Contacts;

// Time of the last fold or double click, in GroupsTick milliseconds. It is a static member, so
// every contacts form shares it. GroupsVTCollExpanded and GroupsVTDblClick write it, and the
// double-click rule compares it with the present tick.
qint64 TContactsForm::ExpandTick = 0;

namespace {

// Measuring, painting and link hit-testing of names all start from these flags. A change made for
// just one of them would let the drawn text and its computed rectangle drift apart.
constexpr int grvNameFlags = DT_SINGLELINE | DT_NOPREFIX;
constexpr int grvStaticGap = 6;
constexpr int grvIconGap = 4;
constexpr int grvTxtCollected = 207;
constexpr int grvTxtClosing = 3970;
constexpr int grvTxtCountHint = 3268;

// The height of a row without the first row's and the closing row's extra pixels.
int grvDefaultHeight(const QWidget *Tree)
{
    // The font can only raise the height: with metrics 20 pixels high the text asks for 24, and
    // the larger of that and CompactRowHeight is used. The layout, the size hint and the in-place
    // editor all take their base height from here.
    return std::max(CompactRowHeight, Tree->fontMetrics().height() + 4);
}

QFont grvStaticFont(const QFont &TreeFont)
{
    QFont font = TreeFont;
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    // A QFont is sized either in points or in pixels, and pointSizeF() is -1 for the pixel kind,
    // so each kind is reduced in its own unit. 9 points become 7; the floor of 1 keeps a tiny font
    // valid, since Qt refuses sizes of zero or less.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() - 2));
    else
        font.setPixelSize(std::max(1, font.pixelSize() - 2));
    return font;
}

QColor grvLinkColor(const QWidget *Tree)
{
    return UseDarkTheme() ? Tree->palette().color(QPalette::Link) : QColor(0, 0, 255);
}

bool grvLooksLikeAddress(const QString &Plain)
{
    // Painting and GroupsLinkAt both ask this, so a name drawn in the link colour is also one that
    // opens as a whole.
    return LooksLikeEmail(Plain) || LooksLikeURL(Plain);
}

// The parts of a row, in viewport coordinates.
struct TGrvLayout
{
    QRect Content; // the bottom default-height pixels (the closing row: all of it, 3 pixels left)
    // Stays a null rectangle when the row has no access picture; painting tests isValid() before
    // drawing.
    QRect Icon;
    QRect Text;
    // The contact count behind the name. Null when there is no count to show, which also makes
    // every contains() test on it fail.
    QRect Static;
};

qint64 grvMonotonicMs()
{
    // The timer starts at the first call and lives as long as the process, so ticks are good for
    // differences only and must not be stored or shown as a time of day.
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Well past zero from the start, so a fold made early in a session is a real time.
    return timer.elapsed() + 1000000;
}

// Paints and measures the rows of the groups tree. The geometry comes from layout() alone:
// painting uses it, and so do the form's text and count rectangles, on which the link test, the
// hints and the place of the rename editor rest. Change a position there and not in paint(), or
// clicks will miss what is drawn.
class TGroupsTreeDelegate : public TTreeRowDelegate
{
public:
    TGroupsTreeDelegate(TContactsForm *Form, TListTreeView *Tree)
        : TTreeRowDelegate(Tree), m_form(Form), m_tree(Tree)
    {
    }

    // Works out the parts from the row's current place in the viewport, so the result holds only
    // until the tree scrolls, folds or is refilled. An index without a node gives null rectangles
    // throughout.
    TGrvLayout layout(const QModelIndex &Index) const
    {
        TGrvLayout parts;
        const TTreeNode *node = m_form->GroupsModel->nodeOf(Index);
        if (!node)
            return parts;
        // Going to column 0 lets an index of any column in the row give the same layout.
        const QRect cell = m_tree->visualRect(Index.siblingAtColumn(0));
        const int height = grvDefaultHeight(m_tree);
        const TGroupsRow row = GroupsRowOf(node);
        if (row == TGroupsRow::Closing) {
            parts.Content = cell.translated(-ScaleToDPI(3), 0);
            parts.Text = parts.Content.adjusted(4, 0, 0, 0);
            return parts;
        }
        // QRect::bottom() is the last pixel inside, hence the +1. A first row 30 pixels high at
        // top 100 has bottom 129; with a default height of 22 its content starts at 108, and the
        // extra 8 pixels stay empty above it.
        parts.Content = QRect(cell.left(), cell.bottom() - height + 1, cell.width(), height);
        int left = parts.Content.left() + TreeTextMargin;
        // Only group rows can carry a picture, and a negative index means there is none; the name
        // then starts at the plain text margin.
        if (TContactGroup *group = GroupsRowGroup(node); group && accessPicture(*group, Index) >= 0) {
            const int side = ScaleToDPI(16);
            parts.Icon =
                QRect(parts.Content.left() + 2, parts.Content.top() + (height - side) / 2, side, side);
            // With 16-pixel pictures and content starting at 0, the picture covers 2 to 17 and the
            // name starts at 17 + 1 + 4 = 22.
            left = parts.Icon.right() + 1 + grvIconGap;
        }
        const int textHeight = m_tree->fontMetrics().height();
        const int top = parts.Content.top() + (height - textHeight) / 2;
        // The name gets its measured width, but no more than is left of the cell; max() keeps that
        // remainder from going negative in a very narrow column. The count is placed after this
        // width, so a name that fills the cell pushes it past the edge, where the clip in paint()
        // cuts it off.
        const int width = std::min(nameWidth(*node), std::max(0, parts.Content.right() + 1 - left));
        parts.Text = QRect(left, top, width, parts.Content.bottom() + 1 - top);
        const QString count = m_form->GroupsVTStaticText(*node);
        if (!count.isEmpty()) {
            // The width has to be measured in the smaller font that paint() uses for the count,
            // not in the tree's own font.
            const QFontMetrics metrics(grvStaticFont(m_tree->font()));
            parts.Static = QRect(parts.Text.right() + 1 + grvStaticGap, parts.Content.top(),
                                 metrics.horizontalAdvance(count) + 2, height);
        }
        return parts;
    }

    int accessPicture(TContactGroup &Group, const QModelIndex &Index) const
    {
        // A folded group also tells of read-only groups below it.
        return AccessIconIndex(&Group, m_tree->isExpanded(Index.siblingAtColumn(0)));
    }

    // Plain rows are measured as display text. Group names may hold formatting, so they go through
    // the tag text measurer, which knows the width of their formatted parts. Both results get 2
    // spare pixels.
    int nameWidth(const TTreeNode &Node) const
    {
        if (GroupsRowOf(&Node) != TGroupsRow::Group && GroupsRowOf(&Node) != TGroupsRow::CollectedGroup)
            return m_tree->fontMetrics().horizontalAdvance(
                       m_form->GroupsModel->data(m_form->GroupsModel->indexOf(&Node), Qt::DisplayRole)
                           .toString()) +
                   2;
        // The painter needs some device to take font metrics from, and a single pixel will do:
        // DT_CALCRECT measures without drawing. The 100000-pixel rectangle keeps the column's
        // width from limiting the result.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        painter.setFont(m_tree->font());
        const QString html = m_form->GroupsVTNameHTML(Node);
        return MeasureTagText(painter, html, QRect(0, 0, 100000, m_tree->fontMetrics().height() + 4),
                              grvNameFlags | DT_CALCRECT) +
               2;
    }

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const TTreeNode *node = m_form->GroupsModel->nodeOf(Index);
        // Row 0 also exists under every parent that has children, so the missing parent is what
        // singles out the tree's very first row.
        const bool first = Index.row() == 0 && !Index.parent().isValid();
        const int height = GroupsRowHeight(grvDefaultHeight(m_tree), first,
                                           GroupsRowOf(node) == TGroupsRow::Closing, ScaleToDPI(8));
        int width = TTreeRowDelegate::sizeHint(Option, Index).width();
        // Room for a picture and 40 pixels for the count are reserved whether or not the row has
        // them, so the hint need not ask for the count.
        if (node)
            width = std::max(width, nameWidth(*node) + TreeTextMargin + ScaleToDPI(16) + grvIconGap + 40);
        return QSize(width, height);
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const TTreeNode *node = m_form->GroupsModel->nodeOf(Index);
        if (!node)
            return;
        // The font, pen and clip are changed below, and the view hands the same painter to the
        // next row. Both ways out after this point must therefore call restore().
        Painter->save();
        const TGroupsRow row = GroupsRowOf(node);
        const TGrvLayout parts = layout(Index);
        Painter->setFont(m_tree->font());
        if (row == TGroupsRow::Closing) {
            // The closing row lies on the tree's own colour from edge to edge.
            Painter->fillRect(QRect(0, Option.rect.top(), m_tree->viewport()->width(), Option.rect.height()),
                              m_tree->palette().color(QPalette::Base));
            Painter->setPen(grvLinkColor(m_tree));
            Painter->drawText(parts.Text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              QStringLiteral(" +  ") + LangText(grvTxtClosing));
            Painter->restore();
            return;
        }
        PaintCellBackground(m_tree, *Painter, Index, Option.rect, false);
        const bool highlighted = IsCellHighlighted(m_tree, Index);
        const QPalette &palette = m_tree->palette();
        // Text and background colours are picked by the same two questions, highlighted and
        // focused, so they stay a matching pair. The background is passed on to the text painters
        // together with the search words.
        const QColor text = highlighted
                                ? palette.color(m_tree->hasFocus() ? QPalette::Active : QPalette::Inactive,
                                                QPalette::HighlightedText)
                                : palette.color(QPalette::Text);
        const QColor background =
            highlighted ? palette.color(m_tree->hasFocus() ? QPalette::Active : QPalette::Inactive,
                                        QPalette::Highlight)
                        : palette.color(QPalette::Base);
        TContactGroup *group = GroupsRowGroup(node);
        if (group && parts.Icon.isValid()) {
            const QPixmap picture = TableIconPixmap(accessPicture(*group, Index), UseDarkTheme());
            if (!picture.isNull())
                Painter->drawPixmap(parts.Icon, picture);
        }
        // Set after the picture is drawn, so it bounds only the name and the count. It keeps them
        // out of the first row's extra pixels and inside the cell.
        Painter->setClipRect(parts.Content.intersected(Option.rect));
        if (group) {
            const QString search = m_form->FindCB->text().trimmed();
            const QString plain = group->GetFieldByID(ContactField::GroupName);
            if (grvLooksLikeAddress(plain)) {
                // An address reads as a link, except on the selected row of the focused tree.
                Painter->setPen(highlighted && m_tree->hasFocus() ? text : grvLinkColor(m_tree));
                PaintPlainText(*Painter, plain, parts.Text, grvNameFlags, search, FromQColor(background));
            } else {
                Painter->setPen(text);
                PaintTagText(*Painter, m_form->GroupsVTNameHTML(*node), parts.Text, grvNameFlags, search,
                             false, 0, FromQColor(background));
            }
        } else {
            // Accounts and the other rows that are not groups have plain names. They are drawn up
            // to the cell's right edge, not just over the measured width, and are shortened with
            // an ellipsis only when they outgrow that.
            Painter->setPen(text);
            const QString name = m_form->GroupsModel->data(Index, Qt::DisplayRole).toString();
            const QRect line(parts.Text.left(), parts.Content.top(),
                             parts.Content.right() + 1 - parts.Text.left(), parts.Content.height());
            Painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              m_tree->fontMetrics().elidedText(name, Qt::ElideRight, line.width()));
        }
        if (parts.Static.isValid()) {
            Painter->setFont(grvStaticFont(m_tree->font()));
            Painter->setPen(text);
            Painter->drawText(parts.Static, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              m_form->GroupsVTStaticText(*node));
        }
        Painter->restore();
    }

private:
    TContactsForm *m_form;
    TListTreeView *m_tree;
};

// Gives null when the tree has some other delegate, as before setupGroupsView() has run. The
// rectangle methods below then return empty rectangles.
TGroupsTreeDelegate *grvDelegate(const TListTreeView *Tree)
{
    return dynamic_cast<TGroupsTreeDelegate *>(Tree->itemDelegate());
}

} // namespace

qint64 TContactsForm::GroupsTick()
{
    return grvMonotonicMs();
}

void TContactsForm::setupGroupsView()
{
    GroupsVT->setItemDelegate(new TGroupsTreeDelegate(this, GroupsVT));
    // The first row and the closing row are higher than the others.
    GroupsVT->setUniformRowHeights(false);
    // A double click opens the row's editor; folding is the arrow's.
    GroupsVT->setExpandsOnDoubleClick(false);
    GroupsModel->setCompare(
        [this](const TTreeNode &A, const TTreeNode &B) { return GroupsVTCompareNodes(A, B); });
    // Qt sends expanded and collapsed for folds made by code as well as by the user;
    // GroupsVTCollExpanded tells them apart by FFillingGroups.
    connect(GroupsVT, &QTreeView::expanded, this,
            [this](const QModelIndex &Index) { GroupsVTCollExpanded(GroupsModel->nodeOf(Index), true); });
    connect(GroupsVT, &QTreeView::collapsed, this,
            [this](const QModelIndex &Index) { GroupsVTCollExpanded(GroupsModel->nodeOf(Index), false); });
    // The closing row fills its background from one edge of the viewport to the other and not by
    // its cell, so a sideways scroll needs the whole viewport painted anew.
    connect(GroupsVT->horizontalScrollBar(), &QScrollBar::valueChanged, GroupsVT->viewport(),
            qOverload<>(&QWidget::update));

    // Renames in place: a click on the selected row (once no double click follows) or F2.
    GroupsVT->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    GroupsVT->CanEditCell = [this](const QModelIndex &Cell) {
        const TTreeNode *node = GroupsModel->nodeOf(Cell);
        return node && GroupsVTEditing(*node);
    };
    // Gives null for a row that may not be renamed, so the rule holds here as well as in
    // CanEditCell. Account names are edited as plain text, group names as tag text.
    GroupsVT->OnCreateEditor = [this](const QModelIndex &Cell, int) -> IVTEditLink * {
        const TTreeNode *node = GroupsModel->nodeOf(Cell);
        if (!node || !GroupsVTEditing(*node))
            return nullptr;
        if (TAccount *account = GroupsRowAccount(node)) {
            // The account is looked up again when the name comes: a refill makes new ones.
            const qint32 id = account->idAccount();
            auto *editor = new TVTTextEdit(account->Name(), [this, id](TListTreeView *, const QString &Text) {
                GroupsVTNewText(FAccounts->FindAccount(id), Text);
            });
            return editor;
        }
        TContactGroup *group = GroupsRowGroup(node);
        if (!group)
            return nullptr;
        // Only the id is captured, as for accounts. If the group has gone by the time the name
        // arrives, the lookup gives null and GroupNameEdited drops the text.
        const qint64 id = group->idItem();
        auto *editor = new TVTTagTextEdit(
            group->GetFieldByIDHTML(ContactField::GroupName),
            [this, id](TListTreeView *, const QString &TagText) {
                GroupNameEdited(static_cast<TContactGroup *>(GroupList().FindItem(id)), TagText);
            },
            false, true, Settings::Options.CapitalizeFirstLetter, false, true);
        const QRect text = GroupsTextRect(node);
        const QRect cell = GroupsVT->visualRect(Cell);
        // The editor covers the name's line only, not the extra height of a first row, and starts
        // one pixel left of the text. It runs to the cell's edge but never gets narrower than 48
        // scaled pixels: a name starting 20 pixels before the edge still gets 48.
        editor->SetDisplayRect(QRect(text.left() - 1, cell.bottom() + 1 - grvDefaultHeight(GroupsVT),
                                     std::max(ScaleToDPI(48), cell.right() + 1 - text.left()),
                                     grvDefaultHeight(GroupsVT)));
        return editor;
    };

    GroupsVT->viewport()->installEventFilter(new TEventFilterFunction(GroupsVT, [this](QObject *, QEvent *E) {
        switch (E->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(E);
            // True swallows the press, so a Ctrl-click that opened a link does not also change the
            // selection or start a rename. Every other press goes on to the tree.
            return mouse->button() == Qt::LeftButton &&
                   GroupsVTClick(mouse->position().toPoint(), mouse->modifiers());
        }
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(E);
            if (mouse->button() == Qt::LeftButton)
                GroupsVTDblClick(mouse->position().toPoint());
            return false;
        }
        case QEvent::MouseMove:
            GroupsVTMouseMove(static_cast<QMouseEvent *>(E)->position().toPoint());
            return false;
        case QEvent::Leave:
            GroupsVT->viewport()->unsetCursor();
            HidePopupHint();
            return false;
        default:
            return false;
        }
    }));
    // Enter on a group opens its editor, unless a name is being edited in place.
    GroupsVT->installEventFilter(new TEventFilterFunction(GroupsVT, [this](QObject *, QEvent *E) {
        if (E->type() != QEvent::KeyPress || GroupsVT->IsEditing())
            return false;
        auto *key = static_cast<QKeyEvent *>(E);
        // The Enter key of the number pad arrives with KeypadModifier set, so that bit is masked
        // out before the test. Enter with Ctrl, Shift or Alt, or with no current item, is left to
        // the tree.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !CurrentItem())
            return false;
        EditMIClick();
        return true;
    }));
    setupGroupTags();
    setupDrag();
}

// Layout, painting and mouse moves all call this, so it must stay cheap: the database is asked
// only when FGroupCounts has no entry yet. Not const, because it fills that cache. An empty result
// means that no count is shown and no room is kept for one.
QString TContactsForm::GroupsVTStaticText(const TTreeNode &Node)
{
    if (!Settings::Contacts.ShowCount || !FDB || !FDB->Connected())
        return QString();
    const TGroupsRow row = GroupsRowOf(&Node);
    qint64 id = 0;
    if (row == TGroupsRow::Account)
        id = Node.account->idAccount();
    else if (row == TGroupsRow::Group || row == TGroupsRow::CollectedGroup)
        id = RowContact(&Node)->idItem();
    // Accounts, groups and the collected row share one cache, so the key is made from the row's
    // kind as well as its id. A row kind without a key has no count.
    const std::optional<qint64> key = GroupCountKey(row, id);
    if (!key)
        return QString();
    // A count of zero is cached like any other, so an empty group is not counted again at each
    // repaint. The collected row is counted with account 0 and the last argument set, which is
    // what sets it apart from an account's count.
    auto cached = FGroupCounts.constFind(*key);
    if (cached == FGroupCounts.constEnd()) {
        int count = 0;
        if (row == TGroupsRow::Account)
            count = CountContactsOfAccount(*FDB, qint32(id), false);
        else if (row == TGroupsRow::Collected)
            count = CountContactsOfAccount(*FDB, 0, true);
        else
            count = CountContactsOfGroup(*FDB, id);
        cached = FGroupCounts.insert(*key, count);
    }
    return GroupCountText(*cached);
}

// Always gives markup. A group's name is stored as tag text and returned as it is; all other names
// are plain and are escaped, so that an ampersand or an angle bracket in an account's name shows
// as typed.
QString TContactsForm::GroupsVTNameHTML(const TTreeNode &Node) const
{
    if (TContact *group = RowContact(&Node))
        return group->GetFieldByIDHTML(ContactField::GroupName);
    switch (GroupsRowOf(&Node)) {
    case TGroupsRow::Collected:
        return LangText(grvTxtCollected).toHtmlEscaped();
    case TGroupsRow::Closing:
        return (QStringLiteral(" +  ") + LangText(grvTxtClosing)).toHtmlEscaped();
    case TGroupsRow::Account:
        return GroupsRowAccount(&Node) ? GroupsRowAccount(&Node)->Name().toHtmlEscaped() : QString();
    default:
        return QString();
    }
}

int TContactsForm::GroupsVTCompareNodes(const TTreeNode &A, const TTreeNode &B) const
{
    // The item comparison is passed as a callback, so it runs only if CompareGroupRows asks for it
    // once it has seen the row kinds. Rows such as the closing one have no contact to compare.
    return CompareGroupRows(GroupsRowOf(&A), GroupsRowOf(&B),
                            [&] { return FGroupView->CompareItem(RowContact(&A), RowContact(&B)); });
}

QRect TContactsForm::GroupsTextRect(const TTreeNode *Node) const
{
    const TGroupsTreeDelegate *delegate = grvDelegate(GroupsVT);
    if (!Node || !delegate)
        return {};
    return delegate->layout(GroupsModel->indexOf(Node)).Text;
}

QRect TContactsForm::GroupsStaticTextRect(const TTreeNode *Node)
{
    const TGroupsTreeDelegate *delegate = grvDelegate(GroupsVT);
    if (!Node || !delegate)
        return {};
    return delegate->layout(GroupsModel->indexOf(Node)).Static;
}

// Gives the link under a viewport position, or an empty string. A name that is itself an address
// is one link over its whole text rectangle; in any other name the single links of the tag text
// are searched.
QString TContactsForm::GroupsLinkAt(const TTreeNode *Node, QPoint Pos) const
{
    TContactGroup *group = GroupsRowGroup(Node);
    if (!group)
        return QString();
    const QRect text = GroupsTextRect(Node);
    const QString plain = group->GetFieldByID(ContactField::GroupName);
    if (grvLooksLikeAddress(plain))
        return text.contains(Pos) ? AddressToURL(plain.trimmed()) : QString();
    if (!text.contains(Pos))
        return QString();
    // Finding the link lays the text out again, so it needs the font and the rectangle used for
    // painting; with others the links would be sought beside the place where they are drawn.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    painter.setFont(GroupsVT->font());
    return FindTagTextLink(painter, group->GetFieldByIDHTML(ContactField::GroupName), text,
                           grvNameFlags | DT_EXPANDTABS, Pos.x(), Pos.y());
}

void TContactsForm::GroupsVTCollExpanded(TTreeNode *Node, bool Expanded)
{
    // A fold made while FFillingGroups is set must leave no trace: it would otherwise be stored as
    // the user's choice and would also move ExpandTick.
    if (FFillingGroups || !Node)
        return;
    const TGroupsRow row = GroupsRowOf(Node);
    // The first top-level row is passed on as a special case, because the first account's fold has
    // a memory of its own, FirstAccountExpanded, apart from the flag stored with an account.
    const bool first = GroupsModel->root()->childCount() > 0 && GroupsModel->root()->child(0) == Node;
    switch (GroupsFoldMemory(row, first)) {
    case TFoldMemory::GroupFlag:
        if (TContactGroup *group = GroupsRowGroup(Node)) {
            group->SetExpanded(Expanded);
            group->Store(false);
        }
        break;
    case TFoldMemory::FirstAccount:
        FirstAccountExpanded = Expanded;
        break;
    case TFoldMemory::CollectedNode:
        CollectedNodeExpanded = Expanded;
        break;
    case TFoldMemory::AccountFlag:
        if (TAccount *account = GroupsRowAccount(Node)) {
            // Accounts store the opposite sense of groups: opening the row writes Collapsed =
            // false.
            account->SetCollapsed(!Expanded);
            account->Store(false);
        }
        break;
    case TFoldMemory::None:
        break;
    }
    // Set even when the fold itself is not remembered, so that a double click right after it can
    // be told from one on a row at rest.
    ExpandTick = GroupsTick();
}

bool TContactsForm::GroupsVTClick(QPoint Pos, Qt::KeyboardModifiers Modifiers)
{
    if (!(Modifiers & Qt::ControlModifier))
        return false;
    const QModelIndex index = GroupsVT->indexAt(Pos);
    // Links open only in the current row. A Ctrl-click on another row returns false and goes to
    // the tree as an ordinary press. Comparing the column 0 siblings makes a hit in any column
    // count.
    if (!index.isValid() || index.siblingAtColumn(0) != GroupsVT->currentIndex().siblingAtColumn(0))
        return false;
    const TTreeNode *node = GroupsModel->nodeOf(index);
    const QString link = GroupsLinkAt(node, Pos);
    if (link.isEmpty())
        return false;
    // The group cannot be null here, since GroupsLinkAt gives a non-empty link only for a group
    // row.
    openGroupLink(GroupsRowGroup(node), link);
    return true;
}

void TContactsForm::openGroupLink(TContactGroup *Group, const QString &Link)
{
    // Taken before the link is opened: after that call the pointer may no longer be valid and must
    // not be used.
    const qint64 id = Group->idItem();
    if (OpenLinkTargetOrRemove(Link)) {
        // The user chose to take the dead file link out of the name; the group is found again,
        // since the question ran the event loop.
        auto *group = static_cast<TContactGroup *>(GroupList().FindItem(id));
        if (!group)
            return;
        QString html = group->GetFieldByIDHTML(ContactField::GroupName);
        if (!StripLinkFromTagText(Link, html))
            return;
        group->SetFieldByIDHTML(ContactField::GroupName, html);
        group->Store(false);
        FillGroupsTree();
        UpdatePreview(true);
    }
}

bool TContactsForm::GroupsVTDblClick(QPoint Pos)
{
    const QModelIndex index = GroupsVT->indexAt(Pos);
    // The old ExpandTick has to be read before the line below overwrites it, or the time passed
    // would always come out as about zero.
    const TGroupsDblClick action = GroupsDoubleClick(GroupsTick(), ExpandTick, ShowsCollectedAddresses(),
                                                     index.isValid(), CurrentItem() != nullptr);
    // Written before the action starts, so it marks the moment of the click however long an editor
    // then stays open. Ignored double clicks set it too.
    ExpandTick = GroupsTick();
    if (action == TGroupsDblClick::AddGroup)
        AddGroupMIClick();
    else if (action == TGroupsDblClick::EditItem)
        EditMIClick();
    return action != TGroupsDblClick::Ignored;
}

void TContactsForm::GroupsVTMouseMove(QPoint Pos)
{
    const QModelIndex index = GroupsVT->indexAt(Pos);
    const TTreeNode *node = GroupsModel->nodeOf(index);
    TGroupsHoverIn in;
    in.Row = GroupsRowOf(node);
    in.ShowCount = Settings::Contacts.ShowCount;
    in.DisableTooltips = Settings::Options.DisableTooltips;
    // Getting the count's rectangle can lead to a database count, so it is asked for only while
    // counts are shown.
    if (node && in.ShowCount)
        in.OverCount = GroupsStaticTextRect(node).contains(Pos);
    if (in.Row == TGroupsRow::Group || in.Row == TGroupsRow::CollectedGroup) {
        in.Link = GroupsLinkAt(node, Pos);
        // Database names are compared without regard to case. Only a link into the open database
        // can be answered from FDB, which the LinkedItemText case below dereferences; this flag is
        // what tells GroupsHover about it.
        in.LinkIsItemOfOpenDatabase =
            FDB && IsItemURL(in.Link) &&
            ItemURLDatabaseName(in.Link).compare(FDB->DatabaseName(), Qt::CaseInsensitive) == 0;
    }
    const TGroupsHover hover = GroupsHover(in);
    if (hover.LinkCursor)
        GroupsVT->viewport()->setCursor(Qt::PointingHandCursor);
    else
        GroupsVT->viewport()->unsetCursor();
    // The hint goes 8 pixels right of and 16 below the pointer, so that it does not lie under it.
    const QPoint at = GroupsVT->viewport()->mapToGlobal(Pos) + QPoint(8, 16);
    QString text;
    switch (hover.Hint) {
    case TGroupsHover::Hide:
        break;
    case TGroupsHover::CountHint:
        text = LangText(grvTxtCountHint);
        break;
    case TGroupsHover::LinkedItemText:
        text = ItemFullTextByURL(*FDB, in.Link);
        break;
    case TGroupsHover::GroupText:
        if (TContactGroup *group = GroupsRowGroup(node))
            text = EllipsizeText(group->FullText(), GroupsHintMaxLength);
        break;
    }
    ShowOrHidePopupHint(GroupsHintHook, at, text);
}

bool TContactsForm::GroupsVTEditing(const TTreeNode &Node) const
{
    const TGroupsRow row = GroupsRowOf(&Node);
    const TContactGroup *group = GroupsRowGroup(&Node);
    // Rows without an account pass id 0, and rows without a group pass read-only as false, so
    // GroupsRowRenamable decides from plain values and needs no node.
    return GroupsRowRenamable(row, Node.account ? qint32(Node.account->idAccount()) : 0,
                              group && group->ReadOnly());
}

void TContactsForm::GroupsVTNewText(TAccount *Account, const QString &Text)
{
    // An account keeps a name: a blank one is not taken.
    if (!Account || Text.trimmed().isEmpty())
        return;
    Account->SetName(Text);
    Account->Store(false);
    // This only repaints. The rows are neither refilled nor put in order here, so node pointers
    // stay valid after a rename.
    GroupsVT->viewport()->update();
}

void TContactsForm::GroupNameEdited(TContactGroup *Group, const QString &TagText)
{
    // Group is null when it went away while the editor was open. A text that GroupNameAccepted
    // refuses leaves the old name in place.
    if (!Group || !GroupNameAccepted(TagText))
        return;
    Group->SetFieldByIDHTML(ContactField::GroupName, TagText);
    Group->Store(false);
    GroupsVT->viewport()->update();
}
