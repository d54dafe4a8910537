#pragma once

// What the tree picker (tree_form.h) decides without widgets: which items it offers as a parent,
// the rows it shows for a search, where it drops down, which edges resize it, where its size is
// kept, and the guard that keeps a parent button from reopening it on the click that closed it.

#include "app/start/settings.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

// The item class whose parent is picked.
enum class TTreeFormKind { None, ToDo, Note, PassGroup };

// One item of the picker's view, in the view's order (parents before children).
struct TPickCandidate
{
    qint64 ID = 0;
    qint64 ParentID = 0;
    bool Completed = false;
    QString Text;
};

// The candidates that stay offered: never the item itself nor anything below it (an entry whose
// parent is not offered goes too, repeated until nothing more goes) and, when HideCompleted, no
// completed entry nor anything below one. Indexes into Candidates, in their order.
QList<int> PrunedCandidates(const QList<TPickCandidate> &Candidates, qint64 ItemID, bool HideCompleted);

// One row of the picker's tree: Candidate -1 is the "no parent" entry; ParentRow -1 the top level.
struct TPickRow
{
    int Candidate = -1;
    int ParentRow = -1;
};

// The rows for a search text: without one, the "no parent" entry first; with one, only entries
// whose text holds it (case ignored), each under its parent's row or at the top level when its
// parent does not show.
QList<TPickRow> PickerRows(const QList<TPickCandidate> &Candidates, const QString &Search);

// The row focused after a fill: the row of SelectedID, else the first row; -1 without rows.
int PickerFocusRow(const QList<TPickRow> &Rows, const QList<TPickCandidate> &Candidates, qint64 SelectedID);

// The parent the picker starts on: the item's own parent when it has one and, for to-dos and
// notes, the item lies in the offered list or notebook; else 0 ("no parent").
qint64 PickerStartParent(TTreeFormKind Kind, qint64 ItemParent, qint32 ItemList, qint32 ListID);

struct TPickerPlacement
{
    QPoint TopLeft;
    bool Above = false;
};

// Under the anchor (global rectangle), or above it when the picker would pass the screen's bottom;
// moved left or right to stay on the screen.
TPickerPlacement PlacePicker(const QRect &Anchor, QSize Size, const QRect &Screen);

// The margin along the edges that resize the picker.
inline constexpr int PickerResizeMargin = 6;

// The edges a press at Pos resizes: the right one and the free one (the bottom while the picker
// hangs under its anchor, the top while above), alone or as the corner; none elsewhere.
Qt::Edges PickerResizeEdges(QPoint Pos, QSize Size, bool ShownAbove);

// The rectangle a manual resize gives when the pointer is at Global, for windowing systems that
// cannot resize a window themselves; never below Minimum.
QRect PickerResized(const QRect &Geometry, Qt::Edges Edges, QPoint Global, QSize Minimum);

inline constexpr QSize PickerMinimumSize{200, 160};

// The settings that keep the picker's size per item class; null members for TTreeFormKind::None.
struct TPickerSizeKeys
{
    int Settings::TMainFormSection::*Width = nullptr;
    int Settings::TMainFormSection::*Height = nullptr;
};
TPickerSizeKeys PickerSizeKeys(TTreeFormKind Kind);

// Ignores a parent button's clicks for 500 ms after its picker closed: the press outside the
// picker that closed it reaches the button too and must not open it again.
class TPickerReopenGuard
{
public:
    static constexpr qint64 QuietMs = 500;
    // NowMs: a monotonic clock in milliseconds; a steady clock when empty.
    explicit TPickerReopenGuard(std::function<qint64()> NowMs = {});

    void Closed();
    bool MayOpen() const;

private:
    std::function<qint64()> m_now;
    qint64 m_closedAt = 0;
    bool m_closed = false;
};
