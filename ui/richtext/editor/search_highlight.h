#pragma once

// Search hits shown in the note page: when the notes module searches, the frame paints the hits of
// its search words in highlight styles (text styles named "MS_" + the number of the style they
// stand in for, NextStyleNo pointing back to it) and puts the caret after the hit nearest the top.
// The highlighting is formatting only while it is shown: it never changes the modified flag, and it
// is taken out again before the page is written back and when the user enters the page editor.
// While search words are in force the live spelling marks nothing, so the two kinds of marking do
// not mix. Attached to every frame when it is made. User-interface thread.

#include <QObject>

class QString;
class TFrameSpelling;
class TRichEditFrame;
class TRVDocument;

class TSearchHighlight : public QObject
{
public:
    TSearchHighlight(TRichEditFrame &Frame, TFrameSpelling *Spelling);

    // The page holds highlight styles.
    bool FSearchHighlighted = false;
    // At most this many hits are marked in all; each further word still gets its first hit.
    static constexpr int MaxMarkedHits = 20;

    // Marks the hits of the frame's search words, unless there are none or the page editor has the
    // focus; the page load puts the caret after the first hit of the word found nearest the top.
    void HighlightSearchWords();
    // Gives the highlighted text its own styles back and drops the styles no longer used; keeps
    // the selection, scroll position and modified flag.
    void RemoveSearchHighlights();
    // The live spelling's last word: AWord stays marked only when it has two characters or more,
    // holds no emoji and no search words are in force.
    void RichViewEditSpellingCheck(const QString &AWord, bool &AMisspelled) const;
    // The frame's spelling commands whose live marks this object decides (nullptr: none).
    TFrameSpelling *Spelling() const { return m_spelling; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TRichEditFrame &F;
    TFrameSpelling *m_spelling;
};

// Every run of Doc in a highlight style goes back to the style it stood in for (table cells too).
void UnmarkSearchHits(TRVDocument &Doc);

void AttachSearchHighlight(TRichEditFrame &Frame, TFrameSpelling *Spelling);
// The frame's search highlighting (made by AttachSearchHighlight).
TSearchHighlight *SearchHighlight(TRichEditFrame &Frame);
