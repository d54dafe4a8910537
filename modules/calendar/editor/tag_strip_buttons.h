#pragma once

// The buttons of a tags strip (the event and to-do editors' title strips, the calendar window's
// preview header): one chip per tag and, on a writable item, the chip's remove cross in the tag's colour.
// The caller places them and connects their clicks. UI thread only.

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QFont;
class QStackedWidget;
class TTagEditFrame;
class QRect;
class QToolButton;
class QWidget;
class TTagButton;

// A chip for Name at Rect in Parent, named "TagBtn<Index>", the whole name as its hint.
TTagButton *MakeTagStripChip(QWidget *Parent, const QString &Name, int Index, const QFont &Font,
                             const QRect &Rect);
// The chip's remove cross, Width wide at its right end, named "TagDelBtn<Index>".
QToolButton *MakeTagStripRemoveButton(TTagButton *Chip, const QString &Name, int Index, int Width);

// The tags strip of a preview pane, over the right end of its page-button bar: one chip per tag of
// the shown item, a remove cross on each and an add button while it is writable, the chips shrunk
// to the room right of the bar's last page button. Without an item, or without room, the strip
// hides. The old buttons go once the event being handled (maybe one of their clicks) is over.
struct TPreviewTagStripInput
{
    QWidget *Bar = nullptr;        // the page-button bar the strip lies over
    QWidget *LastButton = nullptr; // the bar's last page button
    bool HasItem = false;
    QString Tags; // the item's comma list
    bool ReadOnly = false;
    bool CanAdd = false; // the add button takes clicks
    QString RemoveHint;  // the crosses' hint; empty: none
    std::function<void(const QString &Tag)> OnTagClick;
    std::function<void(const QString &Tag)> OnTagRemove;
    std::function<void()> OnAdd;
};
void FillPreviewTagStrip(QWidget *Strip, const TPreviewTagStripInput &Input);

// The tags strip over the right end of an item editor's title: one chip per tag of the item, a
// remove cross on each while the item is writable, the chips shrinking in proportion when they do
// not fit, and the title's text kept clear of the strip. Rebuilt on Update and whenever Panel is
// resized or takes a new look. UI thread only.
class TTagsStrip : public QObject
{
public:
    // Panel: holds the title and the strip; Strip: the strip's own widget, a child of Panel.
    TTagsStrip(QWidget *Panel, QWidget *Strip, TTagEditFrame *Title);

    std::function<QString()> Tags; // the item's comma list; empty: no item or no tags
    std::function<bool()> ReadOnly;
    std::function<void(const QString &Tag)> OnTagClick;
    std::function<void(const QString &Tag)> OnTagRemove;
    // The title keeps at least half of the panel (else the strip may take half of it).
    bool TitleKeepsHalf = false;

    void Update();
    int ButtonCount() const { return int(FButtons.size()); }
    QAbstractButton *Button(int Index) const { return FButtons.at(size_t(Index)); }
    QToolButton *DeleteButton(int Index) const { return FDeleteButtons.at(size_t(Index)); }

private:
    void rebuild();
    void setTitleRightMargin(int Margin);

    QWidget *FPanel;
    QWidget *FStrip;
    TTagEditFrame *FTitle;
    bool FBusy = false;
    bool FAgain = false;
    std::vector<QAbstractButton *> FButtons;
    std::vector<QToolButton *> FDeleteButtons;
};

// The page buttons of an item editor's top bar: flat, captioned by their page, checked while
// their page shows; a click shows the page, or the home page when it shows already. UI thread
// only.
class TPageButtons : public QObject
{
public:
    // FontSource: the bar whose font the captions are measured in.
    TPageButtons(QStackedWidget *Pages, QWidget *Home, QWidget *FontSource);

    // A button for Page, captioned with text Text.
    void Add(QToolButton *Button, int Text, QWidget *Page);
    // Captions, widths and checked states.
    void Update();
    // Shows Page, or the home page when Page shows already.
    void Toggle(QWidget *Page);

private:
    struct TPage
    {
        QToolButton *Button;
        int Text;
        QWidget *Page;
    };
    QStackedWidget *FPages;
    QWidget *FHome;
    QWidget *FFontSource;
    std::vector<TPage> FButtons;
};
