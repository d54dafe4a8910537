#include "ui/richtext/editor/symbol_commands.h"

#include "ui/richtext/editor/rich_edit_frame.h"

#include "ui/richtext/dialogs/symbol_dialog.h"
#include "ui/richtext/document/rv_document.h"

#include <QComboBox>

void InsSymbolExecute(TRichEditFrame &Frame)
{
    TRVEditor *e = Frame.ActiveEditor();
    if (e->isReadOnly())
        return;
    QString font = Frame.FontsCB ? Frame.FontsCB->currentText() : QString();
    char16_t ch = 0;
    if (!ShowInsertSymbolDialog(Frame.window(), font, ch))
        return;
    TRVDocument &doc = Frame.Document();
    QTextCursor cursor = e->textCursor();
    const int current = cursor.charFormat().intProperty(rvpStyleNo);
    const int base = current >= 0 && current < doc.Style().TextStyles.size() ? current : 0;
    TFontInfo style = doc.Style().TextStyles[base];
    style.FontName = font;
    style.Standard = false;
    style.StyleName.clear();
    const int styleNo = doc.Style().TextStyles.FindOrAdd(style, base);
    doc.InsertText(cursor, QString(QChar(ch)), styleNo);
    // The typing style stays the one before the symbol.
    cursor.setCharFormat(doc.CharFormat(base));
    e->setTextCursor(cursor);
}

void AttachSymbolCommands(TRichEditFrame &Frame)
{
    TRVEditor *e = Frame.ActiveEditor();
    TRichEditFrame *f = &Frame;
    Frame.SetActionHandler(QStringLiteral("InsSymbol"), [f] { InsSymbolExecute(*f); },
                           [e] { return !e->isReadOnly(); });
}
