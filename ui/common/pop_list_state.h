#pragma once

// What the pop-up choice list does with typed characters and keys, without widgets: the editor
// keeps the focus and hands every key to the list first (pop_list_form.h shows it).

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QVector>

#include <functional>

enum class TPopKey { Down, Up, Tab, Enter, Alt, Escape, Left, Right, Delete, Comma, Space, Other };

// What the list's size depends on that only the display knows.
struct TPopListMetrics
{
    std::function<int(const QString &)> TextWidth;
    int ZeroTextHeight = 13; // text height of "0"
    int ScrollBarWidth = 16;
    QSize Picture;            // empty without pictures
    int DesktopHeight = 1080; // the desktop's bottom edge
};

class TPopListState
{
public:
    struct Entry
    {
        QString Text;
        int Picture = -1; // the entry's object: its picture index
    };

    // All candidates; duplicates kept.
    QVector<Entry> FCandidates;
    QString FTypedText;
    char16_t FTrigger = 0; // '#', '@', 1 or 2 (kept between uses), 0 none
    QPoint FAnchor;
    int FLineHeight = 0;
    bool FReportUnmatched = false;
    bool FShowAll = false;
    TPopListMetrics Metrics;

    // index -1: closed without a choice.
    std::function<void(int index, int picture, const QString &typedText)> OnSelect;
    std::function<void(const QString &typedText, QVector<Entry> &candidates)> OnGetItems;
    // The view shows the list at geometry (client rectangle, screen coordinates) or hides it.
    std::function<void(const QRect &geometry)> OnShow;
    std::function<void()> OnHide;

    bool Shown() const { return m_shown; }
    const QVector<Entry> &Items() const { return m_items; }
    int Selected() const { return m_selected; }
    void SetSelected(int index);
    int ItemHeight() const { return m_itemHeight; }
    QRect Geometry() const { return m_geometry; }

    void AddTypedChar(QChar ch, QPoint screenPoint, int lineHeight);
    void SetTypedText(const QString &text, QPoint screenPoint, int lineHeight);
    bool ProcessKey(TPopKey key);
    void RefreshList();
    // A button press at a screen point while shown: outside the list it closes it.
    void CheckClickOutside(QPoint screenPoint);
    void Close();

private:
    bool m_shown = false;
    QVector<Entry> m_items;
    int m_selected = -1;
    int m_itemHeight = 0;
    QRect m_geometry;
};

// The list's limits: at most 8 rows show, never wider than S(300).
constexpr int PopListMaxRows = 8;
constexpr int PopListMaxWidth = 300;
