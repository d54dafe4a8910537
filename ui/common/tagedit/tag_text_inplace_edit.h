#pragma once

// TVTTagTextEdit: the in-place editor of a list cell that holds tag text. A tag-text frame sits
// over the cell, single-line, grows with the text while the user types, and reports the new tag
// text through the change callback when the edit ends with a different text (or always, when the
// host asks). Driven by the list tree like every in-place editor (inplace_editor.h). UI thread.

#include "ui/common/inplace_editors.h"

class TTagEditFrame;

class TVTTagTextEdit : public TVTCustomEditor
{
public:
    // LiveSpelling: misspelt words are marked. NoLinks: no automatic links. Capitalize: a letter
    // typed at a sentence start becomes upper case. AlwaysReport: the text is reported even when
    // unchanged.
    TVTTagTextEdit(const QString &TagText, TVTChangeEvent<const QString &> OnChange,
                   bool LiveSpelling = false, bool NoLinks = false, bool Capitalize = false,
                   bool AlwaysReport = false, bool NoBorder = false);

    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override;
    void SetBounds(QRect R) override;
    bool BeginEdit() override;
    TTagEditFrame *Frame() const;

protected:
    bool ReportChange() override;

private:
    // The width the cell editor needs for its current text.
    int textWidth() const;
    void fitToText();

    QString FTagText;
    TVTChangeEvent<const QString &> FOnChange;
    bool FLiveSpelling;
    bool FNoLinks;
    bool FCapitalize;
    bool FAlwaysReport;
    bool FNoBorder;
};
