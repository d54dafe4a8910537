/*
 * Shows the entries of a sync in a table, the local version beside the phone's, and lets the user
 * decide for each row which one counts. The caller's vector is edited in place: filling the table
 * sets a first action from the change times, and clicks on the arrow step it. Row and vector index
 * are the same number throughout, so the rows must stay in the vector's order. Cells carry a text
 * or an image number, which the delegate draws. Actions are written even if the dialog is
 * cancelled, so the caller must go by the result of ShowSyncChangeList.
 */
#include "sync/widgets/sync_change_list.h"

#include "app/core/datetime.h"
#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/window_look.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/modules/item_texts.h"
#include "ui/common/table_pictures.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Numbers of language texts: LangText takes them as they are, SetTag gets them negated.
enum : int {
    txtListCancel = 11,
    txtPreviewClose = 41,
    txtListChanged = 186,
    txtListCaption = 1200,
    txtListApply = 1205,
    txtPreviewCaption = 1207,
};

// The cell's image, kept beside its text.
constexpr int ImageRole = Qt::UserRole + 1;
// The image number in this column is the entry's action itself. Column 0 holds the icon, 1 the
// local version, 3 the phone's.
constexpr int ArrowColumn = 2;
// A double click this soon after a click on an arrow belongs to the arrow and opens no preview.
constexpr int DoubleClickGuardMs = 600;

// The date follows the application's format settings, the time the short format of Qt's default
// locale.
QString changeTimeText(TDateTime Value)
{
    const QDateTime time = qrvl::DateTimeToQDateTime(Value);
    return qrvl::FormatDateText(time.date(), qrvl::GlobalFormatSettings()) + u' ' +
           QLocale().toString(time.time(), QLocale::ShortFormat);
}

// The leading line break sets the change time on a line of its own below the cell's text.
QString changedLine(TDateTime Value)
{
    return QStringLiteral("\n") + LangText(txtListChanged) + u' ' + changeTimeText(Value);
}

// Image 0: a green arrow to the right (the local version goes to the phone); 1: a blue arrow to
// the left (the phone's version comes here); 2: nothing (skip).
void paintArrow(QPainter &Painter, const QRect &Box, int Image)
{
    if (Image != 0 && Image != 1)
        return;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Image == 0 ? QColor(40, 160, 60) : QColor(40, 100, 210);
    const QRectF r(Box);
    const qreal mid = r.center().y();
    // In the 15 by 15 box the delegate passes, the head is 6.75 wide and the shaft 5 high and 8.25
    // long, so head and shaft together fill the width exactly.
    const qreal head = r.width() * 0.45;
    QPainterPath path;
    if (Image == 0) {
        path.moveTo(r.right(), mid);
        path.lineTo(r.right() - head, r.top());
        path.lineTo(r.right() - head, r.bottom());
    } else {
        path.moveTo(r.left(), mid);
        path.lineTo(r.left() + head, r.top());
        path.lineTo(r.left() + head, r.bottom());
    }
    path.closeSubpath();
    Painter.fillPath(path, colour);
    const qreal shaft = r.height() / 3;
    Painter.fillRect(Image == 0 ? QRectF(r.left(), mid - shaft / 2, r.width() - head, shaft)
                                : QRectF(r.left() + head, mid - shaft / 2, r.width() - head, shaft),
                     colour);
    Painter.restore();
}

// Draws the cells completely by itself, without the base class, and so has to provide background,
// selection colours and focus frame too. It reads text and image from the table it was made for,
// which is also its parent and frees it.
class TChangeCellDelegate : public QStyledItemDelegate
{
public:
    explicit TChangeCellDelegate(QTableWidget *List) : QStyledItemDelegate(List), m_list(List) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QRect rect = option.rect.adjusted(3, 2, 0, 0);
        const int image = ListItemCellImage(*m_list, index.row(), index.column());
        // An image of -1 marks a text cell. A cell with an image shows only that: an icon in
        // column 0, chosen for a dark or light background, and an arrow in the others.
        if (image < 0)
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              ListItemCellText(*m_list, index.row(), index.column()));
        else if (index.column() > 0)
            paintArrow(*painter, QRect(rect.left(), rect.top() + 1, 15, 15), image);
        else
            painter->drawPixmap(
                rect.left() + 4, rect.top() + 1,
                TableIconPixmap(image, option.palette.color(QPalette::Base).lightness() < 128));
        if (index.column() == 0 && (option.state & QStyle::State_HasFocus) && m_list->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.rect = m_list->visualRect(index).united(m_list->visualRect(index.siblingAtColumn(3)));
            focus.palette = option.palette;
            m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_list);
        }
        painter->restore();
    }

private:
    QTableWidget *m_list;
};

// Returns the cell and creates it when the table has none there yet; the table owns it from then
// on.
QTableWidgetItem *cellItem(QTableWidget &List, int Item, int Column)
{
    QTableWidgetItem *cell = List.item(Item, Column);
    if (!cell) {
        cell = new QTableWidgetItem;
        // Without this the role would be unset and read as 0, which is a valid image, and a text
        // cell would be drawn as an arrow or icon.
        cell->setData(ImageRole, -1);
        List.setItem(Item, Column, cell);
    }
    return cell;
}

} // namespace

// Text is the fallback for a null item and for an object of another kind, such as an attachment.
QString ItemFullTextOrText(const TSyncObject &Object, const QString &Text)
{
    if (TQRVLItem *const *item = std::get_if<TQRVLItem *>(&Object); item && *item)
        return (*item)->FullText();
    return Text;
}

// Only a later change on the phone takes the phone's version. Equal times keep the local one, and
// so does a phone time of 0, which stands for none.
int InitialSyncAction(TDateTime LocalChanged, TDateTime PhoneChanged)
{
    return PhoneChanged > LocalChanged ? saTakePhone : saKeepLocal;
}

// Clicks go round in a ring: keep local, take phone, skip, and back to keep local. A negative
// value, as a cell without an image gives, enters the ring at keep local.
int NextSyncAction(int Action)
{
    return Action >= saSkip || Action < 0 ? saKeepLocal : Action + 1;
}

QRect ListViewCellRect(const QTableWidget &List, int Item, int Column)
{
    // A negative column is taken as the first one.
    return List.visualRect(List.model()->index(Item, std::max(Column, 0)));
}

// Gives the logical column, which stays the same when the user drags columns to other places. The
// result is -1 without columns or when no row lies at Y.
int ListViewColumnAt(const QTableWidget &List, int X, int Y)
{
    const int columns = List.columnCount();
    if (columns == 0 || List.rowAt(Y) < 0)
        return -1;
    const QHeaderView *header = List.horizontalHeader();
    // Starts left of the view by the scrolled distance, then adds widths in the order shown. With
    // widths 48, 250, 48 and 250 and no scrolling the right edges are 48, 298, 346 and 596, so X =
    // 300 falls in the third column, the arrows.
    int right = -header->offset();
    for (int visual = 0; visual < columns; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        right += header->sectionSize(logical);
        if (right >= X)
            return logical;
    }
    // A point right of all columns counts as the last one shown.
    return header->logicalIndex(columns - 1);
}

QString ListItemCellText(const QTableWidget &List, int Item, int Column)
{
    const QTableWidgetItem *cell = List.item(Item, Column);
    return cell ? cell->text() : QString();
}

int ListItemCellImage(const QTableWidget &List, int Item, int Column)
{
    const QTableWidgetItem *cell = List.item(Item, Column);
    // A cell that was never created answers like a text cell.
    return cell ? cell->data(ImageRole).toInt() : -1;
}

void SetListItemCellImage(QTableWidget &List, int Item, int Column, int Image)
{
    cellItem(List, Item, Column)->setData(ImageRole, Image);
}

// Builds the widgets only; the rows come when the dialog is shown. Items is kept by reference, so
// the vector must outlive the dialog and keep its size while it is open.
TSynchrForm::TSynchrForm(std::vector<TSyncItems> &Items, QWidget *parent) : QDialog(parent), FItems(Items)
{
    setObjectName(QStringLiteral("SynchrForm"));
    SetTag(this, -txtListCaption);
    QRect bounds = Settings::MainForm.SynchrForm;
    // Bounds without a size cannot be used, so a default place and size step in.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        bounds = QRect(100, 100, 640, 480);
    setGeometry(FitRectToDesktop(bounds));

    FTextLab = new QLabel(this);
    FTextLab->setObjectName(QStringLiteral("TextLab"));
    FTextLab->setWordWrap(true);
    FSyncItemsLV = new QTableWidget(0, 4, this);
    FSyncItemsLV->setObjectName(QStringLiteral("SyncItemsLV"));
    FSyncItemsLV->setAccessibleName(LangText(txtListCaption));
    FSyncItemsLV->setItemDelegate(new TChangeCellDelegate(FSyncItemsLV));
    FSyncItemsLV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FSyncItemsLV->setSelectionBehavior(QAbstractItemView::SelectRows);
    FSyncItemsLV->setSelectionMode(QAbstractItemView::SingleSelection);
    FSyncItemsLV->setShowGrid(false);
    FSyncItemsLV->verticalHeader()->hide();
    QHeaderView *header = FSyncItemsLV->horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(true);
    // The modes go by logical column, and the four columns must exist by now, which the table's
    // constructor saw to. Icons and arrows keep their width, the two texts share the rest.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    header->resizeSection(0, 48);
    header->resizeSection(2, 48);
    // Mouse events of a table arrive at its viewport, so a filter on the table itself would miss
    // the clicks.
    FSyncItemsLV->viewport()->installEventFilter(this);

    FOKBtn = new QPushButton(this);
    FOKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetTag(FOKBtn, -txtListApply);
    FOKBtn->setDefault(true);
    FCancelBtn = new QPushButton(this);
    FCancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(FCancelBtn, -txtListCancel);
    connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOKBtn);
    buttons->addWidget(FCancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FTextLab);
    layout->addWidget(FSyncItemsLV, 1);
    layout->addLayout(buttons);
    // Comes last, when the buttons exist and carry their tags; no caption was set on them above.
    TranslateComponent(this);
}

// Captions are separated by CR. "A" CR "B" becomes empty, A, empty, B. Any other number fills the
// columns from the left; missing ones stay empty and surplus ones are dropped.
void TSynchrForm::SetCaptions(const QString &Captions)
{
    QStringList pieces = Captions.split(u'\r');
    // Two captions name the two sides: each stands over its version, not over the icons and arrows.
    if (pieces.size() == 2)
        pieces = {QString(), pieces[0], QString(), pieces[1]};
    QStringList labels;
    for (int i = 0; i < FSyncItemsLV->columnCount(); ++i)
        labels << (i < pieces.size() ? pieces[i] : QString());
    FSyncItemsLV->setHorizontalHeaderLabels(labels);
}

void TSynchrForm::SetText(const QString &Text)
{
    FTextLab->setText(Text);
}

// Runs on each show event and starts afresh: old rows go, and every entry gets its first action
// again, whatever it held before.
void TSynchrForm::FormShow()
{
    TranslateComponent(this);
    FSyncItemsLV->setRowCount(0);
    // Room for three lines of text and some space: if the digit measures 16 pixels, a row is 63
    // high.
    const int rowHeight = 3 * fontMetrics().boundingRect(QStringLiteral("0")).height() + 15;
    FSyncItemsLV->verticalHeader()->setMinimumSectionSize(rowHeight);
    FSyncItemsLV->verticalHeader()->setDefaultSectionSize(rowHeight);
    FSyncItemsLV->setRowCount(int(FItems.size()));
    for (int row = 0; row < int(FItems.size()); ++row) {
        TSyncItems &record = FItems[size_t(row)];
        // All four cells must exist first, because the lines below use item() without testing for
        // null.
        for (int column = 0; column < 4; ++column)
            cellItem(*FSyncItemsLV, row, column);
        // Stays for entries with neither a local item nor an attachment; their column 1 stays
        // empty.
        record.Action = saKeepLocal;
        if (TQRVLItem *const *item = std::get_if<TQRVLItem *>(&record.Item); item && *item) {
            SetListItemCellImage(*FSyncItemsLV, row, 0, ItemIconIndex(nullptr, (*item)->idItem()));
            FSyncItemsLV->item(row, 1)->setText((*item)->ShortText() + changedLine((*item)->LastChanged()));
            record.Action = InitialSyncAction((*item)->LastChanged(), record.ChangeTime);
        } else if (TAttachment *const *file = std::get_if<TAttachment *>(&record.Item); file && *file) {
            SetListItemCellImage(*FSyncItemsLV, row, 0, ItemIconIndex(nullptr, (*file)->idAttachment()));
            FSyncItemsLV->item(row, 1)->setText((*file)->FileName() + changedLine((*file)->LastChanged()));
            record.Action = InitialSyncAction((*file)->LastChanged(), record.ChangeTime);
        }
        // A change time of 0 means none is known, and the line for it is left out.
        FSyncItemsLV->item(row, 3)->setText(
            record.ShortText + (record.ChangeTime != 0 ? changedLine(record.ChangeTime) : QString()));
        SetListItemCellImage(*FSyncItemsLV, row, ArrowColumn, record.Action);
    }
    QApplication::alert(this);
}

// Only a click on the arrow of an existing row counts; rowAt gives -1 below the last row.
void TSynchrForm::SyncItemsLVClick(QPoint Point)
{
    const int row = FSyncItemsLV->rowAt(Point.y());
    if (row < 0 || row >= int(FItems.size()) ||
        ListViewColumnAt(*FSyncItemsLV, Point.x(), Point.y()) != ArrowColumn)
        return;
    const int action = NextSyncAction(ListItemCellImage(*FSyncItemsLV, row, ArrowColumn));
    // The entry carries the decision to the caller, the cell shows it and is where the next click
    // reads it, so both must change together.
    FItems[size_t(row)].Action = action;
    SetListItemCellImage(*FSyncItemsLV, row, ArrowColumn, action);
    FLastArrowClick.start();
}

// A quick double click on an arrow brings two releases, each of which steps the action, say from
// keep local to skip. The first release started the timer, so the preview stays shut. Before any
// arrow click the timer is not valid and blocks nothing.
void TSynchrForm::SyncItemsLVDblClick()
{
    if (FLastArrowClick.isValid() && FLastArrowClick.elapsed() <= DoubleClickGuardMs)
        return;
    const int row = FSyncItemsLV->currentRow();
    if (row < 0 || row >= int(FItems.size()) || !FSyncItemsLV->item(row, 0)->isSelected())
        return;
    const TSyncItems &record = FItems[size_t(row)];
    // The left side stays empty when there is no local item. The right side prefers the second
    // item and otherwise shows the full text the entry brought along.
    PreviewTwoTexts(ItemFullTextOrText(record.Item, QString()),
                    ItemFullTextOrText(record.Item2, record.FullText));
}

void TSynchrForm::showEvent(QShowEvent *event)
{
    // Fills the table before the base class handles the event.
    FormShow();
    QDialog::showEvent(event);
}

void TSynchrForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Sizes set before the dialog is visible come from the constructor or the layout and must not
    // replace the stored bounds.
    if (isVisible())
        Settings::MainForm.SynchrForm = geometry();
}

bool TSynchrForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FSyncItemsLV->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            SyncItemsLVClick(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (event->type() == QEvent::MouseButtonDblClick)
            // The selection moves with the press the double click begins with.
            QMetaObject::invokeMethod(this, &TSynchrForm::SyncItemsLVDblClick, Qt::QueuedConnection);
    }
    // The events are only watched, not consumed, so the table still selects rows as usual.
    return QDialog::eventFilter(watched, event);
}

// Blocks until the dialog closes; true only when it was accepted.
bool ShowSyncChangeList(std::vector<TSyncItems> &Items, const QString &Captions, const QString &Text)
{
    TSynchrForm form(Items, QApplication::activeWindow());
    form.SetText(Text);
    form.SetCaptions(Captions);
    return form.exec() == QDialog::Accepted;
}

// The memos hold copies, so nothing typed there reaches the entries.
void PreviewTwoTexts(const QString &Left, const QString &Right)
{
    QDialog form(QApplication::activeWindow());
    form.setObjectName(QStringLiteral("PreviewTextForm"));
    form.setWindowTitle(LangText(txtPreviewCaption));
    form.resize(472, 326);
    auto *memo1 = new QPlainTextEdit(Left, &form);
    memo1->setObjectName(QStringLiteral("Memo1"));
    auto *memo2 = new QPlainTextEdit(Right, &form);
    memo2->setObjectName(QStringLiteral("Memo2"));
    // With both bars always present, a long text on one side does not make its lines wrap narrower
    // than the other's.
    for (QPlainTextEdit *memo : {memo1, memo2})
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *splitter = new QSplitter(&form);
    splitter->setHandleWidth(5);
    splitter->addWidget(memo1);
    splitter->addWidget(memo2);
    auto *panel = new QWidget(&form);
    panel->setFixedHeight(40);
    auto *close = new QPushButton(LangText(txtPreviewClose), panel);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &form, &QDialog::accept);
    auto *buttons = new QHBoxLayout(panel);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(splitter, 1);
    layout->addWidget(panel);
    // Centres the dialog over its owner; with no active window the position is left to the system.
    if (QWidget *owner = form.parentWidget())
        form.move(owner->geometry().center() - form.rect().center());
    form.exec();
}
