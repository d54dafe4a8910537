/*
 * Fills a list with the contacts' dates and paints each row by hand. UpdateData asks the
 * anniversary rules for the records to show, keeps their pointers in FDates and gives the model
 * one row per pointer that carries only its index. The delegate and the click handler both turn
 * that index back into a record through FDates, so the rows and FDates have to be replaced
 * together.
 */
#include "modules/crossviews/today_contacts_pane.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/modules/contact_dates.h"
#include "modules/crossviews/core/today_rules.h"
#include "ui/common/main_window_services.h"

#include <QDate>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int todayContactsRowRole = Qt::UserRole + 1;
constexpr int todayContactsModule = 4;

// A date badge in the colour of the date's day of the year, the day bold and larger over the
// month's short name, then the name and the age on two lines.
class TodayContactsDelegate : public QStyledItemDelegate
{
public:
    TodayContactsDelegate(TContSubForm *Pane) : QStyledItemDelegate(Pane), m_pane(Pane) {}

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &) const override
    {
        // Room for two lines of text and 16 pixels of margin: with a font height of 16 a row is 16
        // + 2 * 16 = 48 pixels high.
        return {Option.rect.width(), 16 + 2 * Option.fontMetrics.height()};
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // The index is valid only while FDates is still the list the rows were built from.
        const TContactDate *d = m_pane->Dates()[size_t(Index.data(todayContactsRowRole).toInt())];
        Painter->save();
        const QRect cell = Option.rect;
        const bool hot = Option.state & QStyle::State_MouseOver;
        Painter->fillRect(cell.adjusted(4, 0, -4, 0),
                          hot ? (UseDarkTheme() ? QColor(0x38, 0x38, 0x38) : QColor(0xE6, 0xF2, 0xFA))
                              : Option.palette.base().color());
        const QRect content = cell.adjusted(12, 6, -12, -6);
        // Two pixels narrower than high: in a 48 pixel row the content is 48 - 12 = 36 high, so
        // the badge measures 34 by 36.
        const QRect badge(content.left(), content.top(), content.height() - 2, content.height());
        const TAnniversaryColor colours = AnniversaryColorOf(d->Date);
        Painter->fillRect(badge, QColor(QRgb(colours.Badge)));
        Painter->setPen(QColor(QRgb(colours.Text)));
        const QDate date = qrvl::DateOf(d->Date);
        QFont dayFont = Option.font;
        dayFont.setBold(true);
        dayFont.setPointSizeF(Option.font.pointSizeF() + 2);
        Painter->setFont(dayFont);
        // Measured with the larger day font, because this height also decides where the month
        // starts below the day.
        const int line = QFontMetrics(dayFont).height();
        Painter->drawText(QRect(badge.left(), badge.top() + 1, badge.width(), line), Qt::AlignCenter,
                          QString::number(date.day()));
        QFont monthFont = Option.font;
        monthFont.setBold(true);
        // The list's own size: three bold capitals one point larger overflow the badge here.
        Painter->setFont(monthFont);
        // Short month names have more than three letters in some languages, so the name is cut to
        // fit the badge.
        Painter->drawText(QRect(badge.left(), badge.top() + line, badge.width(), badge.height() - line),
                          Qt::AlignHCenter | Qt::AlignTop,
                          QLocale().monthName(date.month(), QLocale::ShortFormat).left(3).toUpper());
        Painter->setFont(Option.font);
        Painter->setPen(UseDarkTheme() ? Option.palette.windowText().color() : QColor(0x3B, 0x3B, 0x3B));
        // Starts to the right of the badge: in a 48 pixel row at 12 + 48 - 6 = 54 from the cell's
        // left, 8 pixels past the badge's end at 12 + 34 = 46.
        const QRect text(cell.left() + 12 + cell.height() - 6, cell.top() + 6, cell.width(),
                         cell.height() - 6);
        Painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, d->FullName + QLatin1Char('\n') + d->AgeText);
        Painter->restore();
    }

private:
    TContSubForm *m_pane;
};

} // namespace

TContSubForm::TContSubForm(QWidget *Parent, TDB &DB) : TSyncForm(Parent), FDB(DB)
{
    setObjectName(QStringLiteral("ContSubForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 0, 0);
    layout->setSpacing(4);
    ContactsCaptionLbl = new QLabel(this);
    ContactsCaptionLbl->setObjectName(QStringLiteral("ContactsCaptionLbl"));
    QFont captionFont = ContactsCaptionLbl->font();
    captionFont.setPixelSize(16);
    ContactsCaptionLbl->setFont(captionFont);
    layout->addWidget(ContactsCaptionLbl);
    ContVT = new QListView(this);
    ContVT->setObjectName(QStringLiteral("ContVT"));
    ContVT->setFrameShape(QFrame::NoFrame);
    // Lets the hover colour in paint follow the pointer while no button is held.
    ContVT->setMouseTracking(true);
    ContVT->setCursor(Qt::PointingHandCursor);
    // A view does not own its delegate; the pane frees it as its parent.
    ContVT->setItemDelegate(new TodayContactsDelegate(this));
    FModel = new QStandardItemModel(this);
    ContVT->setModel(FModel);
    layout->addWidget(ContVT, 1);
    connect(ContVT, &QListView::clicked, this, &TContSubForm::ContVTMouseUp);
    LanguageChanged();
}

void TContSubForm::LanguageChanged()
{
    ContactsCaptionLbl->setText(LangText(2205).toUpper());
}

void TContSubForm::UpdateData()
{
    QFont font = ContVT->font();
    font.setPointSize(Settings::MainForm.FontSize);
    ContVT->setFont(font);
    // The old rows go first, as their indexes refer to the FDates that is replaced below.
    FModel->clear();
    const TDateTime today = TodayClock ? TodayClock() : qrvl::DateToDateTime(QDate::currentDate());
    FDates = TodayAnniversaries(ContactDatesOf(FDB), today, PrivateHidden && PrivateHidden());
    for (size_t i = 0; i < FDates.size(); ++i) {
        auto *item = new QStandardItem;
        item->setEditable(false);
        item->setData(int(i), todayContactsRowRole);
        // The delegate draws everything and the rows have no display text, so assistive tools get
        // the text from here.
        item->setData(FDates[i]->Text, Qt::AccessibleTextRole);
        FModel->appendRow(item);
    }
}

// SelectRecord is an optional callback: while none is installed a click does nothing.
void TContSubForm::ContVTMouseUp(const QModelIndex &Index)
{
    if (Index.isValid() && MainWindowServices().SelectRecord)
        MainWindowServices().SelectRecord(todayContactsModule,
                                          FDates[size_t(Index.data(todayContactsRowRole).toInt())]->idContact,
                                          QString());
}
