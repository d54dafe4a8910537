#pragma once

// An item's tags as small rounded chips in list cells, as buttons on the tag bar of item editors,
// and as the tag strip beside a title (laid out by app/utils/tag_strip_rules.h). Each tag takes its
// colour from the tag colour list; the text on it is black or white by the colour's brightness.
// UI thread only.

#include "app/widgets/colors.h"
#include "app/widgets/tree_view.h"

#include <QAbstractButton>

#include <functional>

class QPainter;
struct TTagStripLayout;

// The colour of a tag, clNone when it has none. The program installs the lookup in the item
// model's tag colour table at start-up; until then no tag has a colour.
extern std::function<TColor(const QString &tag)> TagColorHook;

// Names up to 18 characters stay; longer ones keep 15 and get "...".
QString ShortenTagName(const QString &name);

// Paints the tags of a comma list (blank and empty parts skipped) as chips inside cell, from the
// left or, right-aligned, from the right edge; chips that do not fit are cut at the cell's edge.
// Occurrences of the search terms are highlighted. Returns the width of all chips with their
// gaps, also with measureOnly, which paints nothing.
int PaintTagChips(QPainter &painter, const QRect &cell, const QString &tags, bool rightAligned,
                  const QString &searchTerms, bool measureOnly, bool darkTheme = false);

// The height of a chip drawn with a painter set to font (chips use an 11-pixel form of it).
int TagChipHeight(const QFont &font);

// One tag-bar button: background, rounded border and its caption (the tag name, shortened with
// "..." until it fits). borderSize insets the caption; a child widget (the close cross) takes its
// width from the caption's room.
void PaintTagButtonBack(QAbstractButton *button, QPainter &painter, bool hovered, const QRect &rect,
                        int borderSize, bool darkTheme = false);

// A tag-bar button painted by PaintTagButtonBack; its text is the tag name.
class TTagButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TTagButton(const QString &tag, QWidget *parent = nullptr);
    bool DarkTheme = false;
    int BorderSize = 4;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A list cell showing its tags (the cell's text, a comma list) as chips over the shared row
// background. Right-aligned chips suit a tags column beside the subject.
class TTagChipsDelegate : public TTreeRowDelegate
{
    Q_OBJECT
public:
    explicit TTagChipsDelegate(QObject *parent = nullptr, bool rightAligned = false);
    // Occurrences are highlighted in the chips, as in the search results of the list.
    QString SearchTerms;
    bool DarkTheme = false;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_rightAligned;
};

// What the chips of a tag strip do when clicked; the caller decides.
struct TTagChipActions
{
    std::function<void(const QString &Tag)> Click;  // empty: the chips show no hand cursor
    std::function<void(const QString &Tag)> Remove; // empty: the crosses are off
    std::function<void()> Add;
};

// Fills the emptied Panel with the strip's chips ("TagBtn<i>", a removable one with its cross
// "TagDelBtn<i>") and the add button ("AddTagBtn"), ButtonHeight high, and gives Panel the strip's
// width. The buttons are Panel's children.
void FillTagChips(QWidget *Panel, const TTagStripLayout &Strip, const QFont &Font, int ButtonHeight,
                  const TTagChipActions &Actions);
