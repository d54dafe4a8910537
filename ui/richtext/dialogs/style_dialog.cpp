/*
 * Edits or creates a document's style templates through a dialog with a live preview. The
 * preview's own style sheet holds the work in progress: the font, paragraph and base-style buttons
 * read slot 1, change it and write it back, and the two entry functions copy it into the document
 * after OK. Shortcuts are kept apart from the preview, and a clash is settled by a question whose
 * result is only noted until OK. A negative style id on the way out means removal.
 */
#include "ui/richtext/dialogs/style_dialog.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/paragraph_dialog.h"

#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "items/core/tags.h"

#include <QColorDialog>
#include <QKeySequence>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// The table is one shared list returned by reference, so replacing its contents changes what every
// later conflict check sees. Entries with Id 0 are headings whose text goes in front of the
// commands after them.
QList<TShortcutCommand> &ShortcutCommandTable()
{
    // The rich-text editor's configurable commands: date and time, paste as text, find next,
    // hyperlink and line numbers.
    static QList<TShortcutCommand> table{
        {0, 0, 19381, 0},    {199, 0, 19309, 0}, {198, 0, 19310, 0}, {708, 0, 444, 0},
        {709, 0, 509, 0},    {710, 0, 572, 0},   {510, 0, 19315, 0},
    };
    return table;
}

// The stored shortcut codes and key sequences (style_dialog_keys.cpp: the tag list's header and
// the shortcut table's cannot meet in one file).
QKeySequence StyleKeySequence(int ShortCut);
int StyleShortCutOf(const QKeySequence &Key);

QString ShortcutCaption(int ShortCut)
{
    const QKeySequence key = StyleKeySequence(ShortCut);
    return ShortCut == 0 || key.isEmpty() ? LangText(899) : key.toString(QKeySequence::NativeText);
}

TStyleDialogMessage &StyleDialogMessageHook()
{
    static TStyleDialogMessage hook;
    return hook;
}

namespace {

// Answers with fixed numbers, 6 for Yes, 7 for No and 1 for an information, so the callers treat a
// hook and a real message box alike.
int message(QWidget *owner, const QString &text, const QString &caption, bool question)
{
    if (StyleDialogMessageHook())
        return StyleDialogMessageHook()(owner, text, caption, question);
    if (question)
        return QMessageBox::question(owner, caption, text) == QMessageBox::Yes ? 6 : 7;
    QMessageBox::information(owner, caption, text);
    return 1;
}

// Gives a position in StyleTemplates, not an id, and -1 when the id is absent. Positions and ids
// differ: with ids 4 and 9, id 9 is at position 1.
int templateIndex(const TRVStyle &style, int id)
{
    for (int i = 0; i < style.StyleTemplates.size(); ++i)
        if (style.StyleTemplates.at(i).Id == id)
            return i;
    return -1;
}

// The default template is recognised by its stored name, not by its id, which is why
// EditStyleTemplate must never rename it.
bool isDefault(const TRVStyleTemplate &t)
{
    return t.Name == QLatin1String(DefaultStyleTemplateName);
}

// Builds a sheet with exactly two text styles: 0 for the grey surrounding text and 1 for the style
// being edited. SetEditedStyle, EditedText and EditedPara rely on index 1, so the order must stay.
// Taking value(0) yields a default style when the document has none.
TRVStyle previewSheet(const TRVStyle &doc, const QPalette &palette)
{
    TRVStyle st;
    st.TextStyles.clear();
    TFontInfo peripheral = doc.TextStyles.value(0);
    peripheral.StyleName = QStringLiteral("Peripheral Text");
    peripheral.Color = QColor(0x80, 0x80, 0x80);
    TFontInfo main = peripheral;
    main.StyleName = QStringLiteral("Main Text");
    main.Color = palette.color(QPalette::Text);
    st.TextStyles << peripheral << main;
    st.ParaStyles[0] = doc.ParaStyles.value(0);
    st.ParaStyles[0].StyleName = QStringLiteral("Peripheral");
    TParaInfo mainPara;
    mainPara.StyleName = QStringLiteral("Main");
    st.ParaStyles << mainPara;
    return st;
}

} // namespace

// The preview document is created in the initialiser list because the view made in the body is
// built on it. StyleId is -1 for a new style, which also picks the other window title.
TRVStyleDialog::TRVStyleDialog(QWidget *Owner, TRVStyle &Style, int StyleId)
    : TParentModalForm(Owner), FStyleId(StyleId), m_style(Style),
      m_preview(std::make_unique<TRVDocument>(previewSheet(Style, palette())))
{
    setObjectName(QStringLiteral("RVStyleDlg"));
    SetTag(this, StyleId == -1 ? -708 : -700);
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const auto label = [this](const char *name, int textNo) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        SetTag(l, -textNo);
        return l;
    };
    StyleNameEd = new QLineEdit(this);
    StyleNameEd->setObjectName(QStringLiteral("StyleNameEd"));
    BaseStyleCB = new QComboBox(this);
    BaseStyleCB->setObjectName(QStringLiteral("BaseStyleCB"));
    ShortCutHK = new QKeySequenceEdit(this);
    ShortCutHK->setObjectName(QStringLiteral("ShortCutHK"));
    grid->addWidget(label("Label1", 701), 0, 0);
    grid->addWidget(StyleNameEd, 0, 1);
    grid->addWidget(label("Label2", 702), 1, 0);
    grid->addWidget(BaseStyleCB, 1, 1);
    grid->addWidget(label("Label11", 710), 2, 0);
    grid->addWidget(ShortCutHK, 2, 1);
    root->addLayout(grid);
    auto *row = new QHBoxLayout;
    const auto button = [this, row](const char *name, int textNo) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        SetTag(b, -textNo);
        row->addWidget(b);
        return b;
    };
    FontBtn = button("FontBtn", 703);
    ParBtn = button("ParBtn", 704);
    row->addStretch(1);
    RemoveBtn = button("RemoveBtn", 705);
    root->addLayout(row);
    RV = MakePreviewView(this, *m_preview, 140);
    // The preview shows the page as the user sees it in the current theme.
    QPalette pal = RV->palette();
    // SetEditedStyle compares text colours with this Base colour, so the palette must be set
    // before a style is loaded.
    pal.setColor(QPalette::Base, UseDarkTheme() ? QColor(0, 0, 0) : palette().color(QPalette::Base));
    RV->setPalette(pal);
    root->addWidget(RV, 1);
    root->addWidget(AddOkCancelButtons(*this, OKBtn, CancelBtn, false));
    // OKBtnClick calls accept() itself, and only after the name has passed its checks.
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    TranslateComponent(this);

    FillStylePreview(*m_preview, 2, 4, 2);

    // The activated signal comes from a user's choice only, so setting the index from code, as
    // both entry functions do, does not overwrite the loaded style.
    connect(BaseStyleCB, &QComboBox::activated, this, [this] { BaseStyleCBSelect(); });
    connect(FontBtn, &QPushButton::clicked, this, [this] { FontBtnClick(); });
    connect(ParBtn, &QPushButton::clicked, this, [this] { ParBtnClick(); });
    connect(RemoveBtn, &QPushButton::clicked, this, [this] { RemoveBtnClick(); });
    // SetShortCut also changes the key box; the flag keeps that from starting a conflict check and
    // asking the user a question.
    connect(ShortCutHK, &QKeySequenceEdit::keySequenceChanged, this, [this] {
        if (!m_settingKey)
            ShortCutHKChange();
    });
    resize(440, 360);
}

TRVStyleDialog::~TRVStyleDialog() = default;

void TRVStyleDialog::FillBaseList(const TStyleNames &Names)
{
    BaseStyleCB->clear();
    // The last two names are commands and are left out: 5 names give 3 entries, and 2 or fewer
    // give none.
    for (int i = 0; i + 2 < Names.size(); ++i)
        BaseStyleCB->addItem(Names.at(i).first, Names.at(i).second);
}

void TRVStyleDialog::SetEditedStyle(const TFontInfo &Text, const TParaInfo &Para)
{
    TFontInfo t = Text;
    t.StyleName = QStringLiteral("Main Text");
    // Colours the page would hide are shown in the text colour of the theme.
    const QColor base = RV->palette().color(QPalette::Base);
    // Only red, green and blue are compared; the mask drops alpha. Black text on the black page of
    // the dark theme is thus shown in the palette's text colour.
    if (t.Color.isValid() && (t.Color.rgb() & 0xFFFFFF) == (base.rgb() & 0xFFFFFF))
        t.Color = RV->palette().color(QPalette::Text);
    m_preview->Style().TextStyles[1] = t;
    TParaInfo p = Para;
    p.StyleName = QStringLiteral("Main");
    m_preview->Style().ParaStyles[1] = p;
    refreshPreview();
}

TFontInfo TRVStyleDialog::EditedText() const
{
    // The copy loses its name so that the preview's label "Main Text" does not end up in the
    // document's template.
    TFontInfo t = m_preview->Style().TextStyles.at(1);
    t.StyleName.clear();
    return t;
}

TParaInfo TRVStyleDialog::EditedPara() const
{
    TParaInfo p = m_preview->Style().ParaStyles.at(1);
    p.StyleName.clear();
    return p;
}

int TRVStyleDialog::ShortCut() const
{
    return m_shortCut;
}

void TRVStyleDialog::SetShortCut(int ShortCut)
{
    m_shortCut = ShortCut;
    m_settingKey = true;
    ShortCutHK->setKeySequence(StyleKeySequence(ShortCut));
    m_settingKey = false;
}

void TRVStyleDialog::refreshPreview()
{
    m_preview->RefreshFormats();
}

void TRVStyleDialog::BaseStyleCBSelect()
{
    // An entry whose data matches no template, such as a text style number of 0 or below added by
    // NewStyleTemplate, leaves the preview as it is.
    const int index = templateIndex(m_style, BaseStyleCB->currentData().toInt());
    if (index < 0)
        return;
    const TRVStyleTemplate &t = m_style.StyleTemplates.at(index);
    SetEditedStyle(t.TextStyle, t.ParaStyle);
}

// Font and Color serve as the starting values and are written only after OK, so a cancelled dialog
// leaves them alone. The lambdas capture locals by reference, which holds because exec() returns
// before those locals go away.
bool ChooseStyleFont(QWidget *Owner, QFont &Font, QColor &Color)
{
    QDialog dialog(Owner);
    dialog.setObjectName(QStringLiteral("FontDlg"));
    dialog.setWindowTitle(LangText(703));
    auto *layout = new QVBoxLayout(&dialog);
    auto *fonts = new QFontDialog(Font, &dialog);
    // As a plain child widget without its own buttons, the font dialog sits inside this one, whose
    // OK and Cancel decide for font and colour together. The native dialog could not be embedded
    // like this.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    layout->addWidget(fonts);
    // The colour list: a few colours and the custom entry that asks for any colour.
    auto *colors = new QComboBox(&dialog);
    colors->setObjectName(QStringLiteral("ColorCB"));
    const QList<QColor> palette{QColor(0, 0, 0), QColor(128, 0, 0), QColor(0, 128, 0), QColor(128, 128, 0),
                                QColor(0, 0, 128), QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
                                QColor(192, 192, 192), QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 0),
                                QColor(0, 0, 255), QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
    const auto swatch = [](const QColor &c) {
        QPixmap pixmap(14, 14);
        pixmap.fill(c);
        return QIcon(pixmap);
    };
    for (const QColor &c : palette)
        colors->addItem(swatch(c), c.name(), c);
    colors->addItem(LangText(1437), QColor());
    // The custom entry is the last one, index 16 after the 16 fixed colours.
    const int custom = colors->count() - 1;
    // A fixed colour selects its own entry, and any other is stored in the custom entry: pure red
    // selects index 9, while (10, 20, 30) goes to index 16.
    const auto select = [&](const QColor &c) {
        for (int i = 0; i < custom; ++i)
            if (colors->itemData(i).value<QColor>().rgb() == c.rgb()) {
                colors->setCurrentIndex(i);
                return;
            }
        colors->setItemData(custom, c);
        colors->setItemIcon(custom, swatch(c));
        colors->setCurrentIndex(custom);
    };
    select(Color.isValid() ? Color : QColor(0, 0, 0));
    QObject::connect(colors, &QComboBox::activated, &dialog, [&](int index) {
        if (index != custom)
            return;
        QColor start = colors->itemData(custom).value<QColor>();
        const QColor chosen = QColorDialog::getColor(start.isValid() ? start : Color, &dialog);
        // Cancelling the colour chooser goes back to the caller's colour, since Color has not been
        // changed yet.
        if (chosen.isValid())
            select(chosen);
        else
            select(Color.isValid() ? Color : QColor(0, 0, 0));
    });
    layout->addWidget(colors);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Font = fonts->currentFont();
    const QColor chosen = colors->currentData().value<QColor>();
    if (chosen.isValid())
        Color = chosen;
    return true;
}

void TRVStyleDialog::FontBtnClick()
{
    TFontInfo t = EditedText();
    QFont font(t.FontName);
    // QFont does not accept a point size of 0 or less, hence the floor of 1.
    font.setPointSize(std::max(1, t.Size));
    font.setBold(t.Style & fsBold);
    font.setItalic(t.Style & fsItalic);
    font.setUnderline(t.Style & fsUnderline);
    font.setStrikeOut(t.Style & fsStrikeOut);
    QColor color = t.Color;
    const bool ok = ChooseFont ? ChooseFont(this, font, color) : ChooseStyleFont(this, font, color);
    if (!ok)
        return;
    t.FontName = font.family();
    // pointSize() is -1 for a font sized in pixels; the previous size is kept then.
    t.Size = font.pointSize() > 0 ? font.pointSize() : t.Size;
    t.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) | (font.underline() ? fsUnderline : 0) |
              (font.strikeOut() ? fsStrikeOut : 0);
    t.Color = color;
    // Text and paragraph are always set as a pair, so the untouched half is read back from the
    // preview.
    SetEditedStyle(t, EditedPara());
}

void TRVStyleDialog::ParBtnClick()
{
    TParaInfo p = EditedPara();
    if (EditParagraphStyle(this, p))
        SetEditedStyle(EditedText(), p);
}

void TRVStyleDialog::RemoveBtnClick()
{
    // Turning id 5 into -5 is the signal EditStyleTemplate passes to its caller. Accepting
    // directly skips OKBtnClick, so there is no name check and no noted shortcut release is
    // carried out.
    FStyleId = -FStyleId;
    accept();
}

void TRVStyleDialog::OKBtnClick()
{
    const QString name = StyleNameEd->text();
    // The name box is disabled for the default template, which therefore skips both checks.
    if (StyleNameEd->isEnabled()) {
        if (name.trimmed().isEmpty()) {
            message(this, LangText(707), LangText(83), false);
            StyleNameEd->setFocus();
            return;
        }
        for (const TRVStyleTemplate &t : m_style.StyleTemplates)
            if (t.Name == name && t.Id != FStyleId) {
                message(this, LangText(712).arg(name), LangText(83), false);
                return;
            }
    }
    // The releases wait until here because every check has passed; a cancelled dialog leaves the
    // old owners their keys.
    if (FReleaseCommand >= 0)
        StoreShortcut(FReleaseCommand, 0);
    if (FReleaseStyle >= 0 && FReleaseStyle < m_style.StyleTemplates.size())
        m_style.StyleTemplates[FReleaseStyle].ShortCut = 0;
    if (!FReleaseTag.isEmpty())
        AssignTagShortcut(FReleaseTag, 0);
    accept();
}

// Looks for another owner of the key among commands first, then tags, then styles, and stops at
// the first group that has one. At most one of command, tag and styleIndex is therefore set when
// the question is asked.
void TRVStyleDialog::ShortCutHKChange()
{
    const int key = StyleShortCutOf(ShortCutHK->keySequence());
    // Stored before the search, so a key without conflict needs no further step and an emptied box
    // stores 0.
    m_shortCut = key;
    if (key == 0)
        return;
    QString conflict;
    int command = -1, styleIndex = -1;
    QString tag;
    QString group;
    for (const TShortcutCommand &entry : ShortcutCommandTable()) {
        if (entry.Id == 0) {
            group = LangText(entry.TextNo);
            continue;
        }
        // The hundreds of the id decide whether a command takes part: 199 gives 1 and 708 gives 7,
        // both checked, while 301 gives 3 and is skipped.
        const int kind = entry.Id / 100;
        if (kind != 1 && kind != 2 && kind != 5 && kind != 7 && kind != 10)
            continue;
        if (LookupShortcut(entry.Id, true) == key) {
            command = entry.Id;
            conflict = group + u'/' + LangText(entry.TextNo);
            break;
        }
    }
    if (command < 0) {
        const TTagValueList &shortcuts = TagTables().Shortcuts;
        for (int i = 0; i < shortcuts.Count(); ++i)
            if (shortcuts.ValueAt(i).toInt() == key) {
                tag = shortcuts.Name(i);
                conflict = LangText(8602) + QStringLiteral(" \"") + tag + u'"';
                break;
            }
    }
    if (command < 0 && tag.isEmpty()) {
        // Runs from the last template to the first and ends at the first match. If that is the
        // edited style itself, there is no conflict.
        for (int i = int(m_style.StyleTemplates.size()) - 1; i >= 0; --i) {
            const TRVStyleTemplate &t = m_style.StyleTemplates.at(i);
            if (t.ShortCut == key) {
                if (t.Id != FStyleId) {
                    styleIndex = i;
                    conflict = LangText(709) + QStringLiteral(" \"") + (isDefault(t) ? LangText(432) : t.Name) + u'"';
                }
                break;
            }
        }
    }
    if (conflict.isEmpty())
        return;
    const QString keyText = ShortcutCaption(key);
    const int answer =
        message(this, LangText(1505).arg(keyText, conflict, keyText, LangText(711)), LangText(82), true);
    // On Yes the new key stays in m_shortCut and the old owner is only noted for OKBtnClick.
    if (answer == 6) {
        if (command >= 0)
            FReleaseCommand = command;
        else if (!tag.isEmpty())
            FReleaseTag = tag;
        else
            FReleaseStyle = styleIndex;
        return;
    }
    if (command >= 0)
        FReleaseCommand = -1;
    else if (!tag.isEmpty())
        FReleaseTag.clear();
    else
        FReleaseStyle = -1;
    // On No the key returns to the one stored in the template, or to 0 for a new style, whose id
    // -1 finds no template.
    const int index = templateIndex(m_style, FStyleId);
    SetShortCut(index >= 0 ? m_style.StyleTemplates.at(index).ShortCut : 0);
}

// Id, Name and the template itself receive the edited values only after OK. The caller must test
// Id on a true return, because removal is reported there and not carried out here.
bool EditStyleTemplate(QWidget *Owner, TRVStyle &Style, const TStyleNames &Names, int &Id, QString &Name)
{
    const int index = templateIndex(Style, Id);
    if (index < 0)
        return false;
    TRVStyleDialog dialog(Owner, Style, Id);
    dialog.FillBaseList(Names);
    dialog.BaseStyleCB->setCurrentIndex(dialog.BaseStyleCB->findData(Id));
    const TRVStyleTemplate &t = Style.StyleTemplates.at(index);
    if (isDefault(t)) {
        dialog.StyleNameEd->setEnabled(false);
        dialog.RemoveBtn->setEnabled(false);
    }
    dialog.StyleNameEd->setText(Name);
    dialog.SetEditedStyle(t.TextStyle, t.ParaStyle);
    dialog.SetShortCut(t.ShortCut);
    if (ShowRichDialog(dialog) != QDialog::Accepted)
        return false;
    // Checked before anything is copied, so a style about to be removed keeps its stored format.
    if (dialog.FStyleId < 0) {
        Id = dialog.FStyleId;
        return true;
    }
    TRVStyleTemplate &edited = Style.StyleTemplates[templateIndex(Style, Id)];
    Name = dialog.StyleNameEd->text();
    edited.TextStyle = dialog.EditedText();
    edited.ParaStyle = dialog.EditedPara();
    edited.ShortCut = dialog.ShortCut();
    // Name still returns the displayed text for the default template, but its stored name stays,
    // as isDefault depends on it.
    if (!isDefault(edited))
        edited.Name = Name;
    return true;
}

// Base and Name are changed only after OK, once the template has been appended.
bool NewStyleTemplate(QWidget *Owner, TRVStyle &Style, const TStyleNames &Names, int &Base, QString &Name)
{
    TRVStyleDialog dialog(Owner, Style, -1);
    dialog.FillBaseList(Names);
    dialog.BaseStyleCB->addItem(LangText(535), Base);
    dialog.BaseStyleCB->setCurrentIndex(0);
    dialog.RemoveBtn->setEnabled(false);
    const int index = Base >= 1 ? templateIndex(Style, Base) : -1;
    if (index >= 0) {
        // findData returns the first match, so a listed template wins over the extra entry with
        // the same data added at the end.
        dialog.BaseStyleCB->setCurrentIndex(dialog.BaseStyleCB->findData(Base));
        dialog.SetEditedStyle(Style.StyleTemplates.at(index).TextStyle, Style.StyleTemplates.at(index).ParaStyle);
    } else {
        // Base -3 starts from text style 3. A number beyond the list, or a positive id without a
        // template, falls back to text style 0.
        const int textNo = Base <= 0 ? -Base : 0;
        dialog.SetEditedStyle(Style.TextStyles.value(textNo, Style.TextStyles.value(0)), Style.ParaStyles.value(0));
    }
    if (ShowRichDialog(dialog) != QDialog::Accepted)
        return false;
    TRVStyleTemplate t;
    int maxId = 0;
    for (const TRVStyleTemplate &other : Style.StyleTemplates)
        maxId = std::max(maxId, other.Id);
    // One above the highest id: ids 1, 2 and 7 give 8, and an empty list gives 1. New ids thus
    // stay positive, as a negative one means removal.
    t.Id = maxId + 1;
    t.Name = dialog.StyleNameEd->text();
    t.Kind = rvstkParaText;
    t.ValidText = AllTextProperties;
    t.ValidPara = AllParaProperties;
    t.TextStyle = dialog.EditedText();
    t.ParaStyle = dialog.EditedPara();
    t.ShortCut = dialog.ShortCut();
    Style.StyleTemplates.append(t);
    Base = t.Id;
    Name = t.Name;
    return true;
}
