#pragma once

// The arithmetic and list rules of the search box (search_edit.h), without widgets.

#include <QRect>
#include <QStringList>

// Earlier searches offered while typing: those that begin with the text, ignoring case, in order.
QStringList FilterSearchEntries(const QStringList &entries, const QString &text);
// The rows the drop-down shows at once; more matches scroll.
constexpr int SearchListMaxRows = 5;
inline int SearchListRows(int matches)
{
    return matches < SearchListMaxRows ? matches : SearchListMaxRows;
}
// Line breaks never stay in the box: each CR LF pair becomes one blank (and a lone CR or LF too,
// which a paste from another program may bring).
QString FlattenSearchText(const QString &text);

struct TSearchEditRects
{
    QRect Button;     // empty without a pop-up menu
    QRect Cancel;     // the cancel cross's area
    QRect Text;       // where the text (and the prompt) goes
    QRect Additional; // the owner-drawn area at the left
};
// width, height: the client size; searchWidth: the search picture's width; additionalWidth and
// cancelWidth as set on the box.
TSearchEditRects AdjustSearchEditRects(int width, int height, int textTop, int searchWidth,
                                       int additionalWidth, int cancelWidth, bool hasPopup,
                                       bool buttonToTheRight, bool hasText);
