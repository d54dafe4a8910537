/*
 * Draws a folder row in layers: the base class paints the name in a rectangle cut short at the
 * right, then come the separator lines, the total and the badge. The counter text is read from the
 * model and split into its parts, while the form supplies the row's shape and the widest total.
 * sizeHint and paint pass on the same shape and scale, so the height of a row and the lines in it
 * agree.
 */
#include "modules/mail/folder_tree_delegate.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tree_model.h"
#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/mail_form.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

QIcon FolderIconImage(int Index)
{
    using namespace MailView;
    struct TIconOf
    {
        int Index;
        QStyle::StandardPixmap Pixmap;
    };
    static const TIconOf icons[] = {
        {fiInbox, QStyle::SP_ArrowDown},
        {fiOutbox, QStyle::SP_ArrowUp},
        {fiSentItems, QStyle::SP_DialogApplyButton},
        {fiDeletedItems, QStyle::SP_TrashIcon},
        {fiDrafts, QStyle::SP_FileIcon},
        {fiFolder, QStyle::SP_DirIcon},
        {fiEmptyTrash, QStyle::SP_DialogDiscardButton},
        {fiPOP3Account, QStyle::SP_DriveHDIcon},
        {fiIMAPAccount, QStyle::SP_DriveNetIcon},
        {fiTemplates, QStyle::SP_FileDialogDetailedView},
        {fiSpam, QStyle::SP_MessageBoxWarning},
        {fiAllInboxes, QStyle::SP_DirHomeIcon},
        {fiArchive, QStyle::SP_DirClosedIcon},
    };
    // The pictures come from the application's current style on each call, so nothing here goes
    // stale when the style changes. An index without an entry gives a null icon.
    for (const TIconOf &icon : icons)
        if (icon.Index == Index)
            return QApplication::style()->standardIcon(icon.Pixmap);
    return {};
}

// Form is borrowed, not owned: sizeHint and paint read it on each call, so it must outlive the
// delegate.
TFolderTreeDelegate::TFolderTreeDelegate(TMailForm *Form, QObject *Parent)
    : TTreeRowDelegate(Parent), m_form(Form)
{
}

QSize TFolderTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = TTreeRowDelegate::sizeHint(option, index);
    // Top-level rows stand a little apart from the folders below them; All Inboxes and the
    // favourites group get room for their separator lines.
    const TTreeNode *node = m_form->FolderModel->nodeOf(index);
    size.setHeight(
        MailView::FolderRowHeight(m_form->FolderRowShape(node), size.height(), ScaleToDPI(96) / 96.0));
    return size;
}

void TFolderTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const MailView::TCounterParts parts = MailView::SplitCounterText(index.data(StaticTextRole).toString());
    QFont small = option.font;
    // One point smaller than the name but at least 6: 9 becomes 8. A font sized in pixels reports
    // -1 and so also ends at 6.
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 1));
    small.setWeight(QFont::Normal);
    const QFontMetrics metrics(small);
    // A row without a total still keeps the column free while the widest total is not 0, so badges
    // line up. With a widest total of 20 and a badge text of 6, the widths are 35 and 18, and the
    // name ends 57 pixels before the row's right edge.
    const int totalWidth =
        parts.Total.isEmpty() && m_form->MaxStaticText2Width() == 0 ? 0 : m_form->MaxStaticText2Width() + 15;
    // New mail without a count still gets 12 pixels, so the badge is drawn for it too.
    const int badgeWidth =
        parts.Badge.isEmpty() && !parts.NewMail ? 0 : metrics.horizontalAdvance(parts.Badge) + 12;

    QStyleOptionViewItem name = option;
    name.rect.setRight(option.rect.right() - totalWidth - badgeWidth - 4);
    TTreeRowDelegate::paint(painter, name, index);

    const TTreeNode *node = m_form->FolderModel->nodeOf(index);
    const MailView::TFolderRowSeparators lines = MailView::FolderRowSeparators(
        m_form->FolderRowShape(node), option.rect.height(), ScaleToDPI(96) / 96.0);
    if (lines.Top >= 0 || lines.Bottom >= 0) {
        painter->save();
        painter->setPen(ToQColor(m_form->FoldersVT->gridLinesColor()));
        // Across the whole row, the indentation included.
        const int left = 3;
        // In a viewport 200 pixels wide the line runs from 3 to 196, leaving 3 pixels free at each
        // end.
        const int right = m_form->FoldersVT->viewport()->width() - 4;
        for (const int offset : {lines.Top, lines.Bottom})
            if (offset >= 0)
                painter->drawLine(left, option.rect.top() + offset, right, option.rect.top() + offset);
        painter->restore();
    }
    // Only after the separators, which a row without counters may have too.
    if (badgeWidth == 0 && parts.Total.isEmpty())
        return;

    painter->save();
    painter->setFont(small);
    const QRect row = option.rect;
    const QPalette &palette = option.palette;
    if (!parts.Total.isEmpty()) {
        const QRect totalRect(row.right() - totalWidth, row.top(), totalWidth, row.height());
        const QColor text = palette.color(QPalette::Text);
        const QColor window = palette.color(QPalette::Base);
        // Halfway between text and background, so black on white gives 127 for each part.
        painter->setPen(QColor((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                               (text.blue() + window.blue()) / 2));
        painter->drawText(totalRect, Qt::AlignCenter, parts.Total);
    }
    if (badgeWidth > 0) {
        const int height = metrics.height() + 2;
        // At least as wide as high, so a short unread count becomes a circle rather than a narrow
        // upright pill.
        const QRect badge(row.right() - totalWidth - badgeWidth, row.top() + (row.height() - height) / 2,
                          qMax(badgeWidth, height), height);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(parts.NewMail ? QColor(0x26, 0x8E, 0xCD) : QColor(0x31, 0x9D, 0xD5));
        // New mail gets a squarer badge than the round unread count.
        const qreal radius = parts.NewMail ? 3 : height / 2.0;
        painter->drawRoundedRect(badge, radius, radius);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter,
                          parts.Badge.isEmpty() ? QStringLiteral("\u2022") : parts.Badge);
    }
    painter->restore();
}
