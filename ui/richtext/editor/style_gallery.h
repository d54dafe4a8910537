#pragma once

// The style gallery of the editor frame: the named styles (style templates) in the style combo,
// kept program-wide in "Styles4.dat"; choosing a line applies the style to the text, the last two
// lines modify the current style or make a new one through the text-style dialog. The combo draws
// each style in its own font, the font combo each font in itself. User-interface thread.

#include "ui/richtext/document/rv_style.h"

#include <QList>
#include <QObject>

class QAbstractItemModel;
class QAction;
class QMenu;
class QTextCursor;
class TRichEditFrame;

class TStyleGallery : public QObject
{
public:
    explicit TStyleGallery(TRichEditFrame &Frame);

    QList<TRVStyleTemplate> Templates;
    int FStyleIndex = -1;
    bool FStylesChanged = false;

    // Loads or converts the templates and fills the combo's style lines.
    void LoadStyleGallery();
    // Writes "Styles4.dat" when the templates changed.
    void SaveStyleGallery();
    // Writes pending changes, reads the file again and refills the combo.
    void FillStyleCombo();
    // Rebuilds the combo lines from the templates.
    void StyleTemplatesChanged();
    // The style submenu of the editor's menu: one item per style with its shortcut.
    void FillStyleTemplates();
    QMenu *StyleSMI = nullptr;
    void StyleCBItemClick(int Index);
    void ApplyChosenStyle();
    // The template of a combo line, nullptr for the command lines.
    const TRVStyleTemplate *TemplateOfLine(int Index) const;
    // The same for a line of Lines, the style list's own model: its delegate draws and measures
    // lines while the frame goes, when the frame's parts can no longer be asked.
    const TRVStyleTemplate *TemplateOfLine(const QAbstractItemModel &Lines, int Index) const;
    int TemplateIndexById(int Id) const;

private:
    void editStyle();
    void newStyle();
    void selectLine(int Index);

    TRichEditFrame &F;
    QList<QAction *> m_styleActions;
};

void AttachStyleGallery(TRichEditFrame &Frame);
TStyleGallery *StyleGallery(TRichEditFrame &Frame);

// Clears the formatting of the editor's selection (the caret's paragraph without one) as one
// undo step: default text and paragraph style, links kept as links with their targets, lists
// and check boxes removed; selected table cells are cleared each.
void ClearFormatExecute(TRichEditFrame &Frame);
