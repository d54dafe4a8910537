/*
 * Keeps the style templates behind the frame's style combo, menu and shortcuts, and applies a
 * chosen style to the text. StyleTemplatesChanged copies the Templates list to the combo, the
 * document's style and the menu, so it has to run after the list changes. The combo holds a line
 * for each template and then two command lines; the id kept as a line's data leads back to its
 * template. Combo, menu and shortcuts all end in StyleCBItemClick, which applies a style or opens
 * a dialog. Edits set FStylesChanged, without which SaveStyleGallery writes nothing.
 * ClearFormatExecute works without the list.
 */
#include "ui/richtext/editor/style_gallery.h"

#include "ui/richtext/editor/format_commands.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_links.h"
#include "ui/richtext/editor/style_files.h"

#include "ui/richtext/dialogs/style_dialog.h"
#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_shortcuts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Compares the stored name, which is the same in every language; the combo shows text 432 in its
// place.
bool isDefault(const TRVStyleTemplate &t)
{
    return t.Name == QLatin1String(DefaultStyleTemplateName);
}

// Family and size stay those of base unless the template's mask says that it sets them.
QFont templateFont(const TRVStyleTemplate &t, const QFont &base)
{
    QFont f = base;
    if (t.ValidText & rvfiFontName)
        f.setFamilies({t.TextStyle.FontName});
    if (t.ValidText & rvfiSize)
        f.setPointSize(std::max(1, t.TextStyle.Size));
    f.setBold(t.TextStyle.Style & fsBold);
    f.setItalic(t.TextStyle.Style & fsItalic);
    f.setUnderline(t.TextStyle.Style & fsUnderline);
    f.setStrikeOut(t.TextStyle.Style & fsStrikeOut);
    return f;
}

// Style lines in the style's font (shrunk to fit the line), aligned as the style's paragraphs;
// a thin line separates the two commands from the styles.
class TStyleLineDelegate : public QStyledItemDelegate
{
public:
    TStyleLineDelegate(TStyleGallery &Gallery, QComboBox *Combo)
        : QStyledItemDelegate(Combo), m_gallery(Gallery), m_combo(Combo)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(22);
        const TRVStyleTemplate *t = m_gallery.TemplateOfLine(*index.model(), index.row());
        // The width is measured in the full font of the style, before paint shrinks it, so it
        // leaves room enough; 30 pixels are added for the margins.
        const QFontMetrics metrics(t ? templateFont(*t, option.font) : option.font);
        s.setWidth(std::max(s.width(), metrics.horizontalAdvance(index.data().toString()) + 30));
        return s;
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        QFont font = option.font;
        QColor color = option.palette.color(QPalette::Text);
        Qt::Alignment align = Qt::AlignLeft;
        if (const TRVStyleTemplate *t = m_gallery.TemplateOfLine(*index.model(), index.row())) {
            font = templateFont(*t, option.font);
            // The line height is fixed, so large fonts step down a point at a time: in a line of
            // 22 pixels until the font is at most 18 high, or until it has come down to about 4
            // points.
            while (QFontMetrics(font).height() > option.rect.height() - 4 && font.pointSizeF() > 4)
                font.setPointSizeF(font.pointSizeF() - 1);
            if (t->ValidText & rvfiColor && t->TextStyle.Color.isValid())
                color = t->TextStyle.Color;
            const QColor base = option.palette.color(QPalette::Base);
            // A colour the list's background would hide is drawn in the text colour.
            if ((color.rgb() & 0xFFFFFF) == (base.rgb() & 0xFFFFFF) ||
                (UseDarkTheme() && (color.rgb() & 0xFFFFFF) == 0))
                color = option.palette.color(QPalette::Text);
            if (t->ValidPara & rvpiAlignment) {
                if (t->ParaStyle.Alignment == rvaRight)
                    align = Qt::AlignRight;
                else if (t->ParaStyle.Alignment == rvaCenter)
                    align = Qt::AlignHCenter;
            }
        }
        // Comes after the style's own colour, so that a selected line stays readable on the
        // highlight.
        if (selected)
            color = option.palette.color(QPalette::HighlightedText);
        p->setFont(font);
        p->setPen(color);
        p->drawText(option.rect.adjusted(5, 2, -5, 0), int(align | Qt::AlignVCenter),
                    index.data().toString());
        // The first of the two command lines draws the separator at its top edge: with 9 styles
        // there are 11 lines, and it is row 9.
        if (index.row() == m_combo->count() - 2) {
            p->setPen(option.palette.color(QPalette::Mid));
            p->drawLine(option.rect.topLeft(), option.rect.topRight());
        }
        p->restore();
    }

private:
    TStyleGallery &m_gallery;
    // Asked only for its number of lines, to find where the commands begin.
    QComboBox *m_combo;
};

// Font names drawn in their own font.
class TFontLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(22);
        return s;
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        QFont font(index.data().toString());
        // Follows the line height and not the list's font: a line of 22 pixels gives 15, and it
        // never goes below 6.
        font.setPixelSize(std::max(6, option.rect.height() - 7));
        p->setFont(font);
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(option.rect.adjusted(2, 0, -2, 0),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic, index.data().toString());
        p->restore();
    }
};

} // namespace

TStyleGallery::TStyleGallery(TRichEditFrame &Frame) : QObject(&Frame), F(Frame)
{
    // StyleGallery() finds the object by this name, so the two must change together.
    setObjectName(QStringLiteral("StyleGallery"));
    F.StyleCB->setItemDelegate(new TStyleLineDelegate(*this, F.StyleCB));
    F.FontsCB->setItemDelegate(new TFontLineDelegate(F.FontsCB));
    connect(F.StyleCB, &QComboBox::activated, this, [this](int index) { StyleCBItemClick(index); });
    // Runs with each page save, but writes the style file only when the templates have changed.
    F.AddPageSaveStep([this](TRichEditFrame &, TNoteTab &) { SaveStyleGallery(); });
    F.FillStyleCombo = [this] { FillStyleCombo(); };
    F.FillStyleTemplates = [this] { FillStyleTemplates(); };
    StyleSMI = F.EditPM->addMenu(LangText(709));
    StyleSMI->setObjectName(QStringLiteral("StyleSMI"));
    SetTag(StyleSMI->menuAction(), -709);
    // Filled afresh each time it opens, so that the check mark shows the combo's current line.
    connect(StyleSMI, &QMenu::aboutToShow, this, [this] { FillStyleTemplates(); });
    F.SetActionHandler(
        QStringLiteral("ClearFormat"), [this] { ClearFormatExecute(F); },
        [this] {
            // The command is enabled only while an editor that can be changed has the focus.
            TRVEditor *e = F.ActiveEditor();
            return e && !e->isReadOnly() && e->hasFocus();
        });
}

const TRVStyleTemplate *TStyleGallery::TemplateOfLine(int Index) const
{
    return TemplateOfLine(*F.StyleCB->model(), Index);
}

// Takes the model as a parameter because the delegate knows its lines only through the index it is
// given. The pointer returned leads into Templates and must not be kept over a change of that
// list.
const TRVStyleTemplate *TStyleGallery::TemplateOfLine(const QAbstractItemModel &Lines, int Index) const
{
    // The last two lines are the commands below the styles.
    if (Index < 0 || Index >= Lines.rowCount() - 2)
        return nullptr;
    // Goes by the id in the line's data and not by the row, so the result does not depend on the
    // order of Templates.
    const int i = TemplateIndexById(Lines.index(Index, 0).data(Qt::UserRole).toInt());
    return i >= 0 ? &Templates.at(i) : nullptr;
}

int TStyleGallery::TemplateIndexById(int Id) const
{
    for (int i = 0; i < Templates.size(); ++i)
        if (Templates.at(i).Id == Id)
            return i;
    return -1;
}

void TStyleGallery::LoadStyleGallery()
{
    bool converted = false;
    Templates = LoadStyleGalleryTemplates(StyleFilesFolder(), converted);
    // Only ever sets the flag: a load that converted nothing does not clear a change still waiting
    // to be written.
    if (converted)
        FStylesChanged = true;
    StyleTemplatesChanged();
}

void TStyleGallery::SaveStyleGallery()
{
    if (!FStylesChanged || StyleFilesFolder().isEmpty())
        return;
    // When writing fails the flag stays set, and the next save tries again.
    if (SaveStyleTemplates(QDir(StyleFilesFolder()).filePath(QLatin1String(StyleFileName)), Templates))
        FStylesChanged = false;
}

void TStyleGallery::FillStyleCombo()
{
    // Has to come before the load, which replaces Templates by what the file holds; changes not
    // yet written would be lost.
    SaveStyleGallery();
    LoadStyleGallery();
}

void TStyleGallery::StyleTemplatesChanged()
{
    QComboBox *cb = F.StyleCB;
    // Clearing and filling would otherwise report changes of the current line that no user made.
    const QSignalBlocker block(cb);
    cb->clear();
    for (const TRVStyleTemplate &t : Templates)
        cb->addItem(isDefault(t) ? LangText(432) : t.Name, t.Id);
    // The command lines get no id as data. Code that walks the styles has to leave out the last
    // two lines.
    for (int textNo : {433, 434})
        cb->addItem(LangText(textNo).remove(u'<').remove(u'>'));
    selectLine(FStyleIndex < cb->count() - 2 ? FStyleIndex : -1);
    F.Document().Style().StyleTemplates = Templates;
    FillStyleTemplates();
}

void TStyleGallery::FillStyleTemplates()
{
    // Each action belongs to the menu and to the page panel, so it is taken from the panel and
    // deleted before new ones are made; a leftover would hold its shortcut twice.
    for (QAction *a : std::as_const(m_styleActions)) {
        F.RVPanel->removeAction(a);
        delete a;
    }
    m_styleActions.clear();
    QComboBox *cb = F.StyleCB;
    // Written as i + 2 < count so that the commands are left out and an empty combo gives no
    // actions.
    for (int i = 0; i + 2 < cb->count(); ++i) {
        auto *a = new QAction(cb->itemText(i), StyleSMI);
        SetTag(a, i);
        a->setCheckable(true);
        a->setChecked(i == cb->currentIndex());
        if (const TRVStyleTemplate *t = TemplateOfLine(i); t && t->ShortCut)
            a->setShortcut(ShortCutToKeySequence(t->ShortCut));
        // The shortcut works only while the focus is inside a widget holding the action, not in
        // the whole window.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The action keeps its line number, which stays right because StyleTemplatesChanged
        // rebuilds the actions whenever it rebuilds the lines. The combo is moved first, as a
        // click in the menu does not do that.
        connect(a, &QAction::triggered, this, [this, i] {
            selectLine(i);
            StyleCBItemClick(i);
        });
        StyleSMI->addAction(a);
        // The page panel holds the shortcut while the menu is closed (the editor lies inside it).
        F.RVPanel->addAction(a);
        m_styleActions.append(a);
    }
}

void TStyleGallery::selectLine(int Index)
{
    // Moves the line without signals, since callers apply the style themselves where that is
    // wanted; -1 shows no line.
    const QSignalBlocker block(F.StyleCB);
    F.StyleCB->setCurrentIndex(Index);
}

void TStyleGallery::StyleCBItemClick(int Index)
{
    QComboBox *cb = F.StyleCB;
    const int count = cb->count();
    if (Index >= 0 && Index < count - 2) {
        FStyleIndex = Index;
        ApplyChosenStyle();
    } else if (Index == count - 2) {
        // The combo now shows the command just clicked; the style chosen before is put back, also
        // for when the dialog is cancelled. With no style chosen there is nothing to edit, and the
        // command makes a new one.
        selectLine(FStyleIndex);
        if (FStyleIndex < 0)
            newStyle();
        else
            editStyle();
    } else if (Index == count - 1) {
        selectLine(FStyleIndex);
        newStyle();
    }
}

namespace {

// Takes in every line of the combo; the two command lines come with id 0, as they have no data.
TStyleNames comboNames(QComboBox *cb)
{
    TStyleNames names;
    for (int i = 0; i < cb->count(); ++i)
        names.append({cb->itemText(i), cb->itemData(i).toInt()});
    return names;
}

} // namespace

void TStyleGallery::editStyle()
{
    QComboBox *cb = F.StyleCB;
    TRVStyle &style = F.Document().Style();
    // The dialog works on the templates of the document's style, so they are brought up to date
    // before it and taken back into Templates after it.
    style.StyleTemplates = Templates;
    int id = cb->itemData(FStyleIndex).toInt();
    QString name = cb->itemText(FStyleIndex);
    if (!EditStyleTemplate(&F, style, comboNames(cb), id, name))
        return;
    Templates = style.StyleTemplates;
    FStylesChanged = true;
    // The dialog answers with the negative id for a removed style: -12 means that template 12
    // goes.
    if (id < 0) {
        // Removed: its template and line go, the default line is chosen.
        for (int i = Templates.size() - 1; i >= 0; --i)
            if (Templates.at(i).Id == -id)
                Templates.removeAt(i);
        // Set before the refresh, which selects the line by FStyleIndex; the old number could now
        // stand for another style or a command.
        FStyleIndex = 0;
        StyleTemplatesChanged();
        selectLine(0);
        return;
    }
    if (id == cb->itemData(0).toInt() && !Templates.isEmpty()) {
        // The default style is the notes font of new pages.
        const TFontInfo &f = Templates.first().TextStyle;
        Settings::NotesDefFont.Name = f.FontName;
        Settings::NotesDefFont.Size = f.Size;
        Settings::NotesDefFont.Style = f.Style;
    }
    StyleTemplatesChanged();
    int line = 0;
    for (int i = cb->count() - 3; i >= 1; --i)
        if (cb->itemData(i).toInt() == id) {
            line = i;
            break;
        }
    FStyleIndex = line;
    selectLine(line);
    ApplyChosenStyle();
}

void TStyleGallery::newStyle()
{
    QComboBox *cb = F.StyleCB;
    TRVStyle &style = F.Document().Style();
    style.StyleTemplates = Templates;
    // Says what the new style starts from: a template id when positive, else the negative number
    // of a text style. After the dialog it holds the id of the new template.
    int base;
    if (FStyleIndex > 0) {
        base = cb->itemData(FStyleIndex).toInt();
    } else {
        const QTextCharFormat f = F.ActiveEditor()->textCursor().charFormat();
        // With the caret in text style 5 the base is -5; text without a style number counts as
        // style 0.
        base = -(f.hasProperty(rvpStyleNo) ? f.intProperty(rvpStyleNo) : 0);
    }
    QString name;
    if (!NewStyleTemplate(&F, style, comboNames(cb), base, name))
        return;
    Templates = style.StyleTemplates;
    FStylesChanged = true;
    StyleTemplatesChanged();
    // Looked up only after the refresh, since the new style has no line before it.
    const int line = cb->findData(base);
    FStyleIndex = line;
    selectLine(line);
    ApplyChosenStyle();
}

void TStyleGallery::ApplyChosenStyle()
{
    TRVEditor *editor = F.ActiveEditor();
    TFormatCommands *commands = FormatCommands(F);
    const TRVStyleTemplate *t = TemplateOfLine(FStyleIndex);
    if (!editor || editor->isReadOnly() || !commands || !t)
        return;
    TRVDocument &doc = F.Document();
    QTextCursor cursor = editor->textCursor();
    // Kept as plain numbers, so that the selection can be rebuilt in the same direction, whichever
    // end the caret was at.
    const int anchor = cursor.anchor(), position = cursor.position();
    const QTextBlock first = doc.Document()->findBlock(cursor.selectionStart());
    const QTextBlock last = doc.Document()->findBlock(cursor.selectionEnd());
    // The caret alone or a selection over paragraphs: whole paragraphs take both parts; a piece
    // of one paragraph takes the text part only.
    const bool wholeParagraphs = !cursor.hasSelection() || first != last;
    // The template codes read the chosen style from the state for the time of this command.
    const TRVStyleTemplate *previous = commands->State.Template;
    commands->State.Template = t;
    {
        TRVUndoGroup group(cursor);
        QTextCursor range(doc.Document());
        if (wholeParagraphs) {
            range.setPosition(first.position());
            // The length of a block counts its paragraph end, which is left out: a paragraph at 40
            // with length 6 ends the range at 45.
            range.setPosition(last.position() + std::max(0, last.length() - 1), QTextCursor::KeepAnchor);
        } else {
            range = cursor;
        }
        doc.ConvertTextStyles(
            range, [&](int no) { return commands->RichViewEditStyleConversion(no, fcTextTemplate); });
        if (wholeParagraphs)
            doc.ConvertParaStyles(
                range, [&](int no) { return commands->RichViewEditParaStyleConversion(no, fcParaTemplate); });
        // An empty paragraph has no run to convert: the caret's typing format takes the style.
        if (!cursor.hasSelection()) {
            const QTextCharFormat f = cursor.charFormat();
            // The number comes from the text's format, so it is held within the list of text
            // styles before it is used as an index.
            const int no = f.hasProperty(rvpStyleNo)
                               ? qBound(0, f.intProperty(rvpStyleNo), int(doc.Style().TextStyles.size()) - 1)
                               : 0;
            editor->setCurrentCharFormat(
                doc.CharFormat(commands->RichViewEditStyleConversion(no, fcTextTemplate)));
        }
    }
    // Put back before the two calls at the end, so that they do not run with the borrowed
    // template.
    commands->State.Template = previous;
    QTextCursor restored(doc.Document());
    restored.setPosition(anchor);
    restored.setPosition(position, QTextCursor::KeepAnchor);
    // With the caret alone the editor keeps its own cursor, because a new one would drop the
    // typing format set above.
    if (restored.hasSelection() || cursor.hasSelection())
        editor->setTextCursor(restored);
    commands->RichViewEditCurTextStyleChanged();
    commands->RichViewEditCurParaStyleChanged();
}

// --- clear formatting ----------------------------------------------------------------------------

namespace {

// Clears the range From..To of one flow of text (the root frame or a cell): text style 0 (links
// in the link look, their targets kept), paragraph style 0, no lists, no check boxes.
void clearRange(TRVDocument &doc, const TFormatState &state, int from, int to, bool wholeParagraphs)
{
    QTextDocument *qdoc = doc.Document();
    QTextCursor range(qdoc);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    TFontInfos &texts = doc.Style().TextStyles;
    // A run that is no link simply goes to style 0. A link gets a copy of style 0 with the link
    // look added, and that style is looked up in the list or added to it.
    doc.ConvertTextStyles(range, [&](int no) {
        if (!texts.at(no).Jump)
            return 0;
        TFontInfo s = texts.at(0);
        ConvertTextStyle(s, 0, fcLinkLook, state);
        return FindOrAddTextStyle(texts, s, 0, fcLinkLook);
    });
    doc.ConvertParaStyles(range, [](int) { return 0; });
    // Lists and check boxes go from the paragraphs touched.
    const QTextBlock first = qdoc->findBlock(from), last = qdoc->findBlock(to);
    // Goes block by block up to and including the last one; a range within one paragraph runs the
    // loop once.
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (b.textList()) {
            QTextCursor c(b);
            doc.RemoveListMarker(c);
        }
        if (b == last)
            break;
    }
    // Boxes come last: removing them shortens the text, and from and to would no longer fit the
    // steps above.
    QTextCursor boxes(qdoc);
    boxes.setPosition(from);
    boxes.setPosition(to, QTextCursor::KeepAnchor);
    RemoveCheckBoxes(doc, boxes);
    Q_UNUSED(wholeParagraphs);
}

} // namespace

void ClearFormatExecute(TRichEditFrame &Frame)
{
    TRVEditor *editor = Frame.ActiveEditor();
    TFormatCommands *commands = FormatCommands(Frame);
    if (!editor || editor->isReadOnly() || !commands)
        return;
    TRVDocument &doc = Frame.Document();
    QTextCursor cursor = editor->textCursor();
    const int anchor = cursor.anchor(), position = cursor.position();
    {
        TRVUndoGroup group(cursor);
        // A rectangle of cells is cleared cell by cell, since the span between anchor and caret
        // would also cover cells outside it.
        if (QTextTable *table = cursor.currentTable(); table && cursor.hasComplexSelection()) {
            int r0, nr, c0, nc;
            cursor.selectedTableCells(&r0, &nr, &c0, &nc);
            QList<QPair<int, int>> cells;
            for (int r = r0; r < r0 + nr; ++r)
                for (int c = c0; c < c0 + nc; ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // A merged cell answers for every grid place it covers, so it is taken only at
                    // its own row and column. A cell over columns 1 and 2 is added at 1 and
                    // skipped at 2.
                    if (cell.isValid() && cell.row() == r && cell.column() == c)
                        cells.append({cell.firstPosition(), cell.lastPosition()});
                }
            // From the last cell to the first, so that removed boxes do not move cells still to do.
            for (qsizetype i = cells.size() - 1; i >= 0; --i)
                clearRange(doc, commands->State, cells.at(i).first, cells.at(i).second, true);
        } else {
            QTextDocument *qdoc = doc.Document();
            const QTextBlock first = qdoc->findBlock(cursor.selectionStart());
            const QTextBlock last = qdoc->findBlock(cursor.selectionEnd());
            const bool wholeParagraphs = !cursor.hasSelection() || first != last;
            int from = cursor.selectionStart(), to = cursor.selectionEnd();
            if (wholeParagraphs) {
                from = first.position();
                // Stops before the paragraph end of the last block, as in ApplyChosenStyle.
                to = last.position() + std::max(0, last.length() - 1);
            }
            clearRange(doc, commands->State, from, to, wholeParagraphs);
            if (!cursor.hasSelection())
                editor->setCurrentCharFormat(doc.CharFormat(0));
        }
    }
    // Removed boxes may have made the text shorter, so both ends are held within it: when the
    // character count falls from 50 to 47, an anchor at 49 becomes 46.
    const int end = doc.Document()->characterCount() - 1;
    QTextCursor restored(doc.Document());
    restored.setPosition(qBound(0, anchor, end));
    restored.setPosition(qBound(0, position, end), QTextCursor::KeepAnchor);
    editor->setTextCursor(restored);
    commands->RichViewEditCurTextStyleChanged();
    commands->RichViewEditCurParaStyleChanged();
}

void AttachStyleGallery(TRichEditFrame &Frame)
{
    // Not kept in a variable: the constructor makes the frame its parent, which deletes it.
    new TStyleGallery(Frame);
}

TStyleGallery *StyleGallery(TRichEditFrame &Frame)
{
    // Gives nullptr for a frame to which no gallery has been attached.
    return Frame.findChild<TStyleGallery *>(QStringLiteral("StyleGallery"), Qt::FindDirectChildrenOnly);
}
