#pragma once

// Paints the agenda's item cells through the pane's handlers and gives every row the height the
// pane measured for it. It also keeps what the pane's drawing reuses from paint to paint: the row
// heights with the rows and width they were measured for, the text measurer on the list font, the
// caption fonts and the series pictures of the items. UI thread only.

#include "modules/calendar/core/agenda_layout.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QStyledItemDelegate>

#include <memory>

class QImage;
class QPainter;
class TBaseTask;
class TTasksSubForm;

// Measures titles as the pane paints them: tag text in the list font, tags as chips. Every layout
// it makes is counted in the counter it was given, so a test can tell that a width measured
// before lays out nothing again.
class TAgendaFontMeasurer : public Agenda::TAgendaTextMeasurer
{
public:
    TAgendaFontMeasurer(const QFont &Font, int *LayoutCounter);
    ~TAgendaFontMeasurer() override;
    int TextHeight(const QString &Text, int Width, bool WordWrap) const override;
    int LineWidth(const QString &Text) const override;
    int ChipsWidth(const QStringList &Tags) const override;
    const QFont &Font() const { return m_font; }

private:
    QPainter &painter() const;

    QFont m_font;
    int *m_counter;
    mutable std::unique_ptr<QImage> m_image;
    mutable std::unique_ptr<QPainter> m_painter;
};

class TAgendaDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TAgendaDelegate(TTasksSubForm *Form);
    ~TAgendaDelegate() override;

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    // The check box stays beside a wrapped title's first line: a click is tested there.
    bool editorEvent(QEvent *Event, QAbstractItemModel *Model, const QStyleOptionViewItem &Option,
                     const QModelIndex &Index) override;

    // The measurer on the list font (made again when the font changed).
    const TAgendaFontMeasurer &Measurer(const QFont &Font);
    // How many titles and chips were laid out to measure rows since the pane was made.
    int MeasureLayouts() const { return m_layouts; }

    // The heights of the rows as last measured, with what they were measured for.
    QList<int> Heights;
    const void *HeightsRows = nullptr; // the rows' list data
    qsizetype HeightsRowCount = -1;
    int HeightsWidth = -1; // of the title column
    // Item heights of titles with pictures at their right, by the pictures' room (the pane's own
    // cache holds the titles without).
    QHash<int, Agenda::TAgendaHeightCache> RoomHeights;

    // The Today view's day captions and dates.
    QFont CaptionFont, DateFont;
    // Series pictures of the items; reading one may query the database, so once per measuring.
    QHash<const TBaseTask *, int> RecurrenceIcons;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TTasksSubForm *m_form;
    std::unique_ptr<TAgendaFontMeasurer> m_measurer;
    int m_layouts = 0;
};
