#pragma once

// The value types of the tab strip: enumerations, the record of one tab and its owning list, the
// cache of tab hit areas and the strip's failure type. No widgets here, so the layout arithmetic
// and its tests use them without a display.

#include "app/core/colors.h"
#include "app/core/exception.h"

#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

enum TOrientation { orHorizontal, orVertical };
// The side of the control that carries the tabs.
enum TQRVLTabOrientation { toTop, toLeft, toBottom, toRight };
// Standard runs left to right for horizontal tabs, bottom to top for toLeft and top to bottom for
// toRight; reverse runs the other way.
enum TQRVLTabSequence { tsStandard, tsReverse };
enum TQRVLImagePosition { ipLeft, ipTop, ipRight, ipBottom, ipBack, ipStretch };
enum TQRVLHorizontalAlignment { haLeft, haCenter, haRight };
enum TQRVLVerticalAlignment { vaTop, vaCenter, vaBottom };
enum TQRVLTextStyle { tsHotTrack, tsSelected, tsUnselected, tsDisabled };
enum TQRVLTabHotTrackStyle { htsTab, htsText, htsTabBar };
enum TQRVLTabHotTrackColorSource { htcsTabColor, htcsHotTrackColorProp };
enum TQRVLHotTrackColorType { htctComplement, htctActual };
enum TQRVLTabScrollerBtn { sbDownLeft, sbUpRight };

// System colours the strip uses beyond those of app/core (index into the desktop scheme).
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;

class EQRVLTabControlError : public Exception
{
public:
    using Exception::Exception;
};

// A rectangle given by its four edges, right and bottom exclusive, as the layout arithmetic counts:
// keeping edges instead of QRect's width keeps every "+ 1" of the geometry where it belongs.
struct EdgeRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    void Offset(int dx, int dy)
    {
        Left += dx;
        Right += dx;
        Top += dy;
        Bottom += dy;
    }
    void Inflate(int dx, int dy)
    {
        Left -= dx;
        Right += dx;
        Top -= dy;
        Bottom += dy;
    }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const EdgeRect &) const = default;
};

// One tab as the layout sees it.
class TQRVLTabData
{
public:
    QString Caption; // several lines separated by CR LF
    TColor Color = clBtnFace;
    int DisabledIndex = -1;
    bool Enabled = true;
    QString Hint;
    int ImageIndex = -1;
    EdgeRect RawRect; // layout coordinates
    bool Visible = true;
    int Row = 0;         // 0 next to the card
    QSize TabFaceExtent; // cached face size; empty means not measured

    // Copies what the user set, not the layout fields.
    void Assign(const TQRVLTabData &source);
};

class TQRVLTabDataList
{
public:
    virtual ~TQRVLTabDataList() = default;

    int Add(std::unique_ptr<TQRVLTabData> tab = nullptr);
    void Clear() { m_tabList.clear(); }
    virtual int Count() const { return int(m_tabList.size()); }
    virtual TQRVLTabData *Items(int index) const { return m_tabList.at(std::size_t(index)).get(); }
    // Replaces (and frees) the record at index.
    virtual void SetItem(int index, std::unique_ptr<TQRVLTabData> tab);
    void Assign(const TQRVLTabDataList &source);
    void Insert(int index, std::unique_ptr<TQRVLTabData> tab);
    void Delete(int index);
    void Move(int from, int to);
    int IndexOf(const TQRVLTabData *tab) const;

private:
    std::vector<std::unique_ptr<TQRVLTabData>> m_tabList;
};

// Most-recently-used hit areas of tabs, found by their client rectangle. The default capacity 1
// keeps the area of the tab last hit-tested or painted.
class TQRVLTabRegionCache
{
public:
    // The region cached for an equal rectangle, else nullptr; valid until the next Add or Clear.
    const QRegion *Find(const QRect &rect) const;
    // Moves an entry for an equal rectangle to the front or puts a new one there, then drops the
    // least recently used entries beyond the capacity.
    const QRegion &Add(const QRect &rect, const QRegion &region);
    void Clear() { m_cache.clear(); }
    int Count() const { return int(m_cache.size()); }
    int Capacity() const { return m_capacity; }
    // -1 caches every region; 0 and values below -1 raise EQRVLTabControlError.
    void SetCapacity(int value);

private:
    struct Item
    {
        QRect TabRect;
        QRegion TabRegion;
    };
    void trim();

    std::vector<Item> m_cache;
    int m_capacity = 1;
};

extern const char *const SCapacityError;
extern const char *const SSaveDCError;
extern const char *const SRegionError;
extern const char *const SPointCountError;
