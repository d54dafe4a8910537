// THTMLEditFrame: the format bar, the browser in edit mode, and the text's inline pictures.
//
// The document lives in the browser engine: SetHTML loads a whole document and the text's state
// (formats, command states, modified mark) arrives through the editor's mirror, so the commands
// follow the editor's display changes and the focus instead of a timer.

#include "modules/message/html_edit_frame.h"

#include "app/widgets/font_families.h"
#include "modules/message/core/canned_logic.h"
#include "app/widgets/format_icons.h"

#include "modules/message/html_edit_commands.h"
#include "modules/message/html_edit_format.h"
#include "modules/message/inline_images.h"

#include "modules/mail/core/inline_content.h"
#include "modules/message/core/compose_setup.h"
#include "modules/message/core/format_logic.h"
#include "modules/message/core/insert_logic.h"
#include "modules/message/core/store_logic.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/html_text.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_shortcuts.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "ui/richtext/dialogs/emoji_list.h"
#include "ui/richtext/dialogs/symbol_dialog.h"
#include "ui/richtext/editor/color_button_icon.h"
#include "ui/richtext/editor/emoji_palette.h"
#include "ui/richtext/html/html_helpers.h"
#include "ui/richtext/html/web_browser.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <optional>

namespace {

// Numbers of the language texts that LangText looks up. The actions, the emoji item and the colour
// button also carry theirs, negated, as a tag.
constexpr int hefTxtUndo = 111, hefTxtRedo = 112, hefTxtCut = 113, hefTxtCopy = 114, hefTxtPaste = 115,
              hefTxtSelectAll = 116, hefTxtPastePlain = 444, hefTxtBold = 450, hefTxtItalic = 451,
              hefTxtUnderline = 452, hefTxtFont = 453, hefTxtFontSize = 454, hefTxtFontColor = 455,
              hefTxtLeft = 459, hefTxtCenter = 460, hefTxtRight = 461, hefTxtPicture = 467,
              hefTxtHyperlink = 470, hefTxtSymbol = 477, hefTxtEmoji = 546, hefTxtAutomatic = 3714,
              hefTxtNoColour = 3715, hefTxtFormatBar = 6270;
// The user's key for "paste as plain text".
constexpr int hefCmdPastePlain = 708;
// The colour emoji font the desktop ships; emoji are written in it.
const char hefEmojiFace[] = "Noto Color Emoji";
// Lengths in pixels at 96 DPI; Qt scales for the screen.
constexpr int hefFontEditWidth = 129, hefFontListRows = 10;
// A picture file larger than this is not taken into the text.
constexpr qint64 hefMaxPictureBytes = 16 * 1024 * 1024;
// An emptied text: the engine leaves a bare paragraph shorter than this.
constexpr int hefBareLimit = 20;

// The first family of a CSS font-family list, without its quotes.
QString hefFirstFamily(const QString &Families)
{
    // For example, "'Noto Sans', Arial" gives "Noto Sans". Quotes go only as a matching pair, and
    // the length test keeps a lone quote character from being cut as if it were two.
    QString first = Families.section(QLatin1Char(','), 0, 0).trimmed();
    if (first.size() >= 2 && (first.startsWith(u'"') || first.startsWith(u'\'')) &&
        first.back() == first.front())
        first = first.mid(1, first.size() - 2);
    return first;
}

// A font name as it may stand inside a quoted CSS value of an HTML attribute.
QString hefCssFontName(const QString &Name)
{
    // The name lands between single quotes inside a double-quoted style attribute. A quote or
    // semicolon in it would end the value early and turn the rest into markup or another
    // declaration.
    QString name = Name;
    name.remove(QLatin1Char('\''));
    name.remove(QLatin1Char('"'));
    name.remove(QLatin1Char(';'));
    return name.toHtmlEscaped();
}

// The default mail font's size in points; a setting that could never show text (a hand-edited
// settings file, settings not read) counts as the usual 12.
int hefDefaultFontSize()
{
    return Settings::MailDefFont.Size > 0 ? Settings::MailDefFont.Size : 12;
}

// The colour an entry stands for as the editor takes it (invalid: the editor's "no colour").
QColor hefShownColor(TColor Color)
{
    if (Color == clNone || Color == clDefault)
        return {};
    return ToQColor(Color);
}

} // namespace

QString EmojiHTMLFromName(const QString &Name)
{
    return CannedResponses::EmojiHTML(Name, QLatin1String(hefEmojiFace));
}

// The order matters: the editor must exist before the actions that command it, the actions before
// the bar whose buttons wrap them, and both before nameControls() and UpdateActions(), which use
// the finished controls without checking each one.
THTMLEditFrame::THTMLEditFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("HTMLEditFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FormatTB = new QToolBar(this);
    FormatTB->setObjectName(QStringLiteral("FormatTB"));
    FormatTB->setMovable(false);
    FormatTB->setFloatable(false);
    FormatTB->setIconSize(QSize(16, 16));
    FormatTB->setToolButtonStyle(Qt::ToolButtonIconOnly);
    HTMLEd = new TWebBrowser(this);
    HTMLEd->setObjectName(QStringLiteral("HTMLEd"));
    layout->addWidget(FormatTB);
    layout->addWidget(HTMLEd, 1);

    HTMLEd->SetForcedBWColors(true);
    HTMLEd->SetBrowseMode(false);
    // The frame's own pointer is the key: SetHTML registers the attachment list under it, and the
    // "cid:" look-up asks with the same key.
    HTMLEd->SetCidResolver([this](const QString &ContentId, QByteArray &Data, QString &MimeType) {
        return ResolveInlineContent(this, ContentId, Data, MimeType);
    });
    HTMLEd->OnChange = [this] { HTMLEdChange(); };
    HTMLEd->OnDisplayChanged = [this] { HTMLEdDisplayChanged(); };
    // The states are brought up to date before the menu opens, since they depend on the focus and
    // the selection at that moment.
    HTMLEd->OnContextMenu = [this](const TWebBrowser::TContextTarget &Target) {
        UpdateActions();
        EditPM->popup(Target.GlobalPoint);
    };

    buildActions();
    buildFormatBar();
    // The edit commands need the editor's focus: they follow it as it comes and goes.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });
    nameControls();
    UpdateActions();
}

THTMLEditFrame::~THTMLEditFrame()
{
    // The children go after this body and move the focus as they go: the focus watch must not
    // reach a frame that is half gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The editor is a child and goes after this body: its resolver must not ask for this frame's
    // registrations any more.
    HTMLEd->SetCidResolver({});
    // Covers a frame that is destroyed without a call of Done(), so that no registration stays
    // behind under a dead pointer.
    RemoveInlineAttachmentsOf(this);
}

// Runs in the constructor and again at each Init, so the names are read anew when the frame is
// taken into use. Both build functions must have run, because the boxes, the colour button and the
// second row are used unchecked.
void THTMLEditFrame::nameControls()
{
    TranslateComponent(this);
    FontsCB->setAccessibleName(LangText(hefTxtFont));
    FontsCB->lineEdit()->setAccessibleName(LangText(hefTxtFont));
    FontSizeCB->setAccessibleName(LangText(hefTxtFontSize));
    FontColorMI->setAccessibleName(LangText(hefTxtFontColor));
    FormatTB->setAccessibleName(LangText(hefTxtFormatBar));
    FFormatRow2->setAccessibleName(LangText(hefTxtFormatBar));
}

void THTMLEditFrame::buildActions()
{
    // Makes one action owned by the frame. A key works only while the focus is in the frame or one
    // of its children, so Ctrl+B elsewhere in the window is left alone; addAction() is what ties
    // the key to the frame.
    const auto action = [this](const char *Name, int Text, const QKeySequence &Key = {}) {
        auto *a = new QAction(LangText(Text), this);
        a->setObjectName(QLatin1String(Name));
        SetTag(a, -Text);
        if (!Key.isEmpty()) {
            a->setShortcut(Key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        addAction(a);
        return a;
    };
    Bold = action("Bold", hefTxtBold, QKeySequence(Qt::CTRL | Qt::Key_B));
    Italic = action("Italic", hefTxtItalic, QKeySequence(Qt::CTRL | Qt::Key_I));
    Underline = action("Underline", hefTxtUnderline, QKeySequence(Qt::CTRL | Qt::Key_U));
    Left = action("Left", hefTxtLeft);
    Center = action("Center", hefTxtCenter);
    Right = action("Right", hefTxtRight);
    InsertImage = action("InsertImage", hefTxtPicture);
    InsertHyperlink = action("InsertHyperlink", hefTxtHyperlink);
    InsertSymbol = action("InsertSymbol", hefTxtSymbol);
    Undo = action("Undo", hefTxtUndo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo = action("Redo", hefTxtRedo, QKeySequence(Qt::CTRL | Qt::Key_Y));
    Cut = action("Cut", hefTxtCut, QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy = action("Copy", hefTxtCopy, QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste = action("Paste", hefTxtPaste, QKeySequence(Qt::CTRL | Qt::Key_V));
    // Gets no key here: the user can choose it, and Init looks it up.
    PastePlain = action("PastePlain", hefTxtPastePlain);
    SelectAll = action("SelectAll", hefTxtSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A));

    const std::pair<QAction *, TFormatGlyph> glyphs[] = {
        {Bold, TFormatGlyph::Bold},           {Italic, TFormatGlyph::Italic},
        {Underline, TFormatGlyph::Underline}, {Left, TFormatGlyph::Left},
        {Center, TFormatGlyph::Center},       {Right, TFormatGlyph::Right},
        {InsertImage, TFormatGlyph::Picture}, {InsertHyperlink, TFormatGlyph::Link},
        {InsertSymbol, TFormatGlyph::Symbol}};
    for (const auto &[a, glyph] : glyphs)
        a->setIcon(FormatGlyphIcon(glyph));
    for (QAction *a : {Bold, Italic, Underline, Left, Center, Right})
        a->setCheckable(true);
    auto *align = new QActionGroup(this);
    // At most one alignment is checked, and none when the text has a justification without a
    // button here. An exclusive group would insist on one.
    align->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *a : {Left, Center, Right})
        align->addAction(a);

    connect(Bold, &QAction::triggered, this, [this] { HTMLEd->ToggleBold(); });
    connect(Italic, &QAction::triggered, this, [this] { HTMLEd->ToggleItalic(); });
    connect(Underline, &QAction::triggered, this, [this] { HTMLEd->ToggleUnderline(); });
    connect(Left, &QAction::triggered, this, [this] { HTMLEd->SetJustify(JustifyLeft); });
    connect(Center, &QAction::triggered, this, [this] { HTMLEd->SetJustify(JustifyCenter); });
    connect(Right, &QAction::triggered, this, [this] { HTMLEd->SetJustify(JustifyRight); });
    connect(InsertImage, &QAction::triggered, this, [this] { InsertImageClick(); });
    connect(InsertHyperlink, &QAction::triggered, this, [this] { EditHyperlinkInHTMLEditor(*HTMLEd); });
    connect(InsertSymbol, &QAction::triggered, this, [this] { InsertSymbolClick(); });
    connect(Undo, &QAction::triggered, this, [this] { HTMLEd->Undo(); });
    connect(Redo, &QAction::triggered, this, [this] { HTMLEd->Redo(); });
    connect(Cut, &QAction::triggered, this, [this] { HTMLEd->CutToClipboard(); });
    connect(Copy, &QAction::triggered, this, [this] { HTMLEd->CopyToClipboard(); });
    // No attachment strip here: pasted files are left out, a bitmap takes the engine's paste.
    connect(Paste, &QAction::triggered, this, [this] { PasteIntoHTMLEditor(*HTMLEd, nullptr); });
    // Only the clipboard's text is handed on, so no formatting comes with it.
    connect(PastePlain, &QAction::triggered, this, [this] { HTMLEd->SetSelText(GetClipboardText()); });
    connect(SelectAll, &QAction::triggered, this, [this] { HTMLEd->SelectAll(); });
    // The format buttons show the editor's state once it has answered the command.
    for (QAction *a : {Bold, Italic, Underline, Left, Center, Right})
        connect(a, &QAction::triggered, this, [this] {
            // A click flips a checkable button at once, while the editor carries out the command
            // later. Reading the state when the editor is idle corrects a button whose command had
            // no effect, such as a second click on the active alignment. The frame may be gone by
            // then, hence the guarded pointer.
            HTMLEd->WhenIdle([self = QPointer(this)] {
                if (self)
                    self->UpdateActions();
            });
        });

    EditPM = new QMenu(this);
    EditPM->setObjectName(QStringLiteral("EditPM"));
    EditPM->addActions({Undo, Redo});
    EditPM->addSeparator();
    EditPM->addActions({Cut, Copy, Paste, PastePlain});
    EditPM->addSeparator();
    EditPM->addAction(SelectAll);
    connect(EditPM, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
}

// Builds the items once and records them in FBarGroups, the list from which arrangeFormatBar()
// later spreads them over the two rows. It must follow buildActions(), whose actions the buttons
// show.
void THTMLEditFrame::buildFormatBar()
{
    // The bar wraps onto a row of its own below it, group by group, when the frame is narrow.
    FFormatRow2 = new QToolBar(this);
    FFormatRow2->setObjectName(QStringLiteral("FormatTBRow2"));
    FFormatRow2->setMovable(false);
    FFormatRow2->setFloatable(false);
    FFormatRow2->setIconSize(FormatTB->iconSize());
    FFormatRow2->setToolButtonStyle(FormatTB->toolButtonStyle());
    FFormatRow2->hide();
    // Position 1 lies between the bar and the editor. The cast holds because the constructor gave
    // the frame a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, FFormatRow2);

    FontsCB = new QComboBox(FormatTB);
    FontsCB->setObjectName(QStringLiteral("FontsCB"));
    FontsCB->setEditable(true);
    // A font name typed into the box does not become an entry of the list.
    FontsCB->setInsertPolicy(QComboBox::NoInsert);
    FontsCB->setMaxVisibleItems(hefFontListRows);
    FontsCB->setFixedWidth(ScaleToDPI(hefFontEditWidth));
    // activated comes from the user's choice alone, not from setCurrentIndex(), so showing the
    // caret's font does not apply it to the text.
    connect(FontsCB, &QComboBox::activated, this, [this] { FontsCBChange(); });
    FontSizeCB = new QComboBox(FormatTB);
    FontSizeCB->setObjectName(QStringLiteral("FontSizeCB"));
    FontSizeCB->addItems(ComposerFormat::FontSizeItems());
    // Nothing is chosen until the editor reports the size at the caret.
    FontSizeCB->setCurrentIndex(-1);
    connect(FontSizeCB, &QComboBox::activated, this, [this] { FontSizeCBChange(); });

    FontColorMI = new QToolButton(FormatTB);
    FontColorMI->setObjectName(QStringLiteral("FontColorMI"));
    // The button has two parts: the arrow opens the colour menu, the button itself applies the
    // colour chosen last (FFontColor).
    FontColorMI->setPopupMode(QToolButton::MenuButtonPopup);
    FontColorMI->setAutoRaise(true);
    SetTag(FontColorMI, -hefTxtFontColor);
    auto *colours = new QMenu(FontColorMI);
    colours->setObjectName(QStringLiteral("FontColorMIMenu"));
    FontColorMI->setMenu(colours);
    // The menu is filled at each opening, because its current colour is that of the text at the
    // caret.
    connect(colours, &QMenu::aboutToShow, this, [this, colours] { FontColorPopup(colours); });
    connect(FontColorMI, &QToolButton::clicked, this, [this] { HTMLEd->SetForeColor(FFontColor); });

    EmojiSMI = new QAction(LangText(hefTxtEmoji), this);
    EmojiSMI->setObjectName(QStringLiteral("EmojiSMI"));
    SetTag(EmojiSMI, -hefTxtEmoji);
    EmojiSMI->setIcon(FormatGlyphIcon(TFormatGlyph::Emoji));
    // Stays disabled until the shared emoji set is loaded; UpdateEmojiItem() then enables it.
    EmojiSMI->setEnabled(false);
    auto *emojiMenu = new QMenu(this);
    emojiMenu->setObjectName(QStringLiteral("EmojiTPMenu"));
    auto *paletteAction = new QWidgetAction(emojiMenu);
    auto *palette = new TEmojiPalette(TEmojiDialog::Instance(), emojiMenu);
    palette->setObjectName(QStringLiteral("EmojiTP"));
    // The menu closes before the emoji goes in, and the focus returns to the editor, so that
    // typing goes on behind it.
    palette->OnCellClick = [this, emojiMenu](int Index) {
        emojiMenu->close();
        EmojiClick(Index);
        HTMLEd->setFocus();
    };
    paletteAction->setDefaultWidget(palette);
    emojiMenu->addAction(paletteAction);
    // The palette takes its size hint of the moment at each opening, not the one it had when the
    // bar was built.
    connect(emojiMenu, &QMenu::aboutToShow, palette,
            [palette] { palette->setFixedSize(palette->sizeHint()); });
    EmojiSMI->setMenu(emojiMenu);

    // Every item is a widget of its own, so it keeps its state when it moves between the rows.
    const auto button = [this](QAction *Command, QToolButton::ToolButtonPopupMode Mode) -> QWidget * {
        // The default action lends the button its icon, enabled state and check mark, so
        // UpdateActions() has to set the action only. The object name made here is what the loop
        // below looks for to find the emoji button.
        auto *b = new QToolButton(FormatTB);
        b->setObjectName(Command->objectName() + QStringLiteral("Btn"));
        b->setDefaultAction(Command);
        b->setAutoRaise(true);
        b->setPopupMode(Mode);
        b->setIconSize(FormatTB->iconSize());
        return b;
    };
    // A group is the unit of wrapping: its items stay together in one row. The order here is the
    // order on the bar.
    const QList<QList<QWidget *>> groups = {
        {FontsCB, FontSizeCB},
        {button(Bold, QToolButton::DelayedPopup), button(Italic, QToolButton::DelayedPopup),
         button(Underline, QToolButton::DelayedPopup)},
        {button(Left, QToolButton::DelayedPopup), button(Center, QToolButton::DelayedPopup),
         button(Right, QToolButton::DelayedPopup)},
        {FontColorMI},
        {button(InsertImage, QToolButton::DelayedPopup), button(InsertHyperlink, QToolButton::DelayedPopup),
         button(InsertSymbol, QToolButton::DelayedPopup), button(EmojiSMI, QToolButton::InstantPopup)}};
    for (const QList<QWidget *> &group : groups) {
        QList<QAction *> placed;
        // From the second group on, the separator is the group's first entry. arrangeFormatBar()
        // relies on this when it hides the first entry of a group that starts a row.
        if (!FBarGroups.isEmpty())
            placed.append(FormatTB->addSeparator());
        for (QWidget *w : group) {
            QAction *a = FormatTB->addWidget(w);
            // An item on a tool bar is shown and hidden through the action addWidget() returns,
            // not through the widget, so the emoji item's action is kept.
            if (w->objectName() == QLatin1String("EmojiSMIBtn"))
                FEmojiPlaced = a;
            placed.append(a);
        }
        FBarGroups.append(placed);
    }
    // Needs the groups complete, as it also arranges the bar.
    UpdateEmojiItem();
    RefreshColorIcon();
}

void THTMLEditFrame::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    arrangeFormatBar();
}

// Plans a row for each group, moves the items only if the plan differs from the present rows, and
// then sets the separators. With 300 pixels available and groups of 200, 80, 80, 30 and 100, the
// first two fill 280; the third would reach 360 and starts the second row, which takes the rest.
// There is no third row, so everything after the break stays in the second.
void THTMLEditFrame::arrangeFormatBar()
{
    QStyle *style = FormatTB->style();
    const int spacing = style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, FormatTB);
    const int margins = 2 * style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, FormatTB) +
                        2 * style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, FormatTB) +
                        style->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, FormatTB);
    const int available = width() - margins;
    // The row of each group: the first row as long as it holds the groups before, then the second.
    QList<QToolBar *> rows;
    int used = 0;
    bool wrapped = false;
    for (const QList<QAction *> &group : std::as_const(FBarGroups)) {
        int wide = 0;
        for (QAction *a : group) {
            // Items added as widgets are widget actions; the separator is a plain action. A hidden
            // widget takes no room, but a hidden separator still counts: otherwise the sum would
            // depend on the present arrangement.
            auto *wa = qobject_cast<QWidgetAction *>(a);
            if (wa && !a->isVisible())
                continue;
            wide += (wa ? wa->defaultWidget()->sizeHint().width()
                        : style->pixelMetric(QStyle::PM_ToolBarSeparatorExtent)) +
                    spacing;
        }
        // The test for used keeps the first group in the first row even when the frame is narrower
        // than that group.
        if (!wrapped && used > 0 && used + wide > available) {
            wrapped = true;
            used = 0;
        }
        used += wide;
        rows.append(wrapped ? FFormatRow2 : FormatTB);
    }
    bool same = true;
    // The last entry of a group is its last widget, and a group moves as a whole, so this one
    // entry tells which row holds it. When nothing moved, a resize leaves both bars untouched.
    for (qsizetype g = 0; g < FBarGroups.size(); ++g)
        same = same && rows[g]->actions().contains(FBarGroups[g].last());
    if (!same) {
        // Both rows are emptied first, because adding the groups in turn to empty bars is what
        // keeps them in order.
        for (QToolBar *row : {FormatTB, FFormatRow2})
            for (QAction *a : row->actions())
                row->removeAction(a);
        for (qsizetype g = 0; g < FBarGroups.size(); ++g)
            rows[g]->addActions(FBarGroups[g]);
    }
    // A group that starts a row needs no separator before it.
    for (qsizetype g = 1; g < FBarGroups.size(); ++g)
        FBarGroups[g].first()->setVisible(rows[g] == rows[g - 1]);
    // The second row also hides with a bar that was hidden. isVisibleTo() answers as if the frame
    // were on screen, so the result is right before the frame is first shown.
    FFormatRow2->setVisible(wrapped && FormatTB->isVisibleTo(this));
}

// Prepares the frame for a text and its attachment list; it may be called again for another one.
// The list is not owned: it must stay alive until Done() or an Init with a different list. It may
// be null, and then no picture can be inserted. SetHTML comes after this, as it registers the
// list.
void THTMLEditFrame::Init(TAttachmentList *Attachments)
{
    UpdateEmojiItem();
    TEmojiDialog &emoji = TEmojiDialog::Instance();
    // The flag keeps a repeated Init from putting this frame into the chain twice while the set is
    // still loading.
    if (!emoji.Loaded() && !FEmojiHooked) {
        // The shared set has one completion: the one before keeps being called.
        FEmojiHooked = true;
        // The function stays in the chain after the frame is gone; the guarded pointer then makes
        // it pass the call on and do nothing else.
        emoji.OnLoaded = [self = QPointer(this), before = emoji.OnLoaded](TEmojiDialog &Sender) {
            if (before)
                before(Sender);
            if (self)
                self->UpdateEmojiItem();
        };
    }
    // Started only after the completion is in place, so that it cannot be missed.
    emoji.StartLoading();
    nameControls();
    if (FontsCB->count() == 0) {
        // Filling an empty box selects its first entry. The blocker keeps that passing choice from
        // being signalled, and the index -1 takes it back.
        const QSignalBlocker block(FontsCB);
        FontsCB->addItems(EditorFontFamilies());
        FontsCB->setCurrentIndex(-1);
    }
    // The button starts with the default colour for each new text.
    FFontColor = FDefaultColor;
    RefreshColorIcon();
    // Without this the old list's pictures would still answer to this frame's key. The new list is
    // registered by SetHTML, not here.
    if (FAttachments && FAttachments != Attachments)
        RemoveInlineAttachments(this, FAttachments);
    FAttachments = Attachments;
    HTMLEd->SetForcedBWColors(true);
    HTMLEd->SetBrowseMode(false);
    PastePlain->setShortcut(ShortCutToKeySequence(LookupShortcut(hefCmdPastePlain, true)));
    PastePlain->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    UpdateActions();
}

QString THTMLEditFrame::DefaultHTML() const
{
    // With forced colours a dark look still edits black on white: the window's light text colour
    // would vanish there.
    const QString colour = FDefaultColor == clWindowText && HTMLEd->ForcedBWColors() && IsStyleDark()
                               ? QStringLiteral("#000000")
                               : ColorToCssHex(FDefaultColor);
    // The font name goes in last, so a percent sign and digit within it are not taken for a place
    // to fill. The "<br>" gives the empty paragraph its line.
    return QStringLiteral("<DIV style=\"COLOR:%1;FONT-SIZE:%2pt;FONT-FAMILY:'%3'\"><br></DIV>")
        .arg(colour)
        .arg(hefDefaultFontSize())
        .arg(hefCssFontName(Settings::MailDefFont.Name));
}

// Replaces the whole text. Html is the inner part of a body; when empty, the default paragraph
// takes its place. The load ends later: until the editor is idle, FLoading blocks the font boxes
// and the emoji. Done runs after that, and not at all if the frame is destroyed first.
void THTMLEditFrame::SetHTML(const QString &Html, std::function<void()> Done)
{
    // Loading may itself report a change. This mark makes HTMLEdChange() pass over the next one,
    // so that it counts neither as the user's nor reaches the host.
    FSuppressChange = true;
    FLoading = true;
    FUserChanged = false;
    if (FAttachments) {
        // The parts' bytes stay in the database until the editor shows them.
        if (FAttachments->Count() == 0 && FAttachments->DB() && FAttachments->idParent() != 0)
            LoadAttachments(*FAttachments, false);
        // Registered before the source is set, so that the pictures can be found as soon as the
        // editor asks for them.
        AddInlineAttachments(this, FAttachments);
    }
    const QString body = Html.isEmpty() ? DefaultHTML() : Html;
    HTMLEd->SetSource(QStringLiteral("<html><head></head><body>") + body + QStringLiteral("</body></html>"));
    HTMLEd->SetModified(false);
    HTMLEd->WhenIdle([self = QPointer(this), Done] {
        if (!self)
            return;
        // A new document reports no change of its own: nothing is left to swallow.
        self->FSuppressChange = false;
        self->FLoading = false;
        self->HTMLEdDisplayChanged();
        if (Done)
            Done();
    });
}

// Hands the inner body HTML to Done, later and not as a return value. With a list, the inline
// pictures are stored on the way; without one, the document is read once the editor is idle. Both
// ways end in the same clean-up.
void THTMLEditFrame::GetHTML(std::function<void(const QString &)> Done)
{
    const auto inner = [Done](const QString &Html) {
        QString body = ComposeSetup::SplitHTMLBody(Html).Inner;
        // No invisible placeholder goes into a signature or canned response, which messages take
        // over; an empty line keeps its line break.
        body = ComposerStore::RemoveZeroWidthSpaces(body);
        if (Done)
            Done(body);
    };
    QPointer<THTMLEditFrame> self(this);
    if (FAttachments) {
        // The list is passed as a function and looked up when needed: the frame may be gone or
        // Done() may have dropped the list in the meantime, and both give null.
        StoreInlineImagesOf(
            *HTMLEd, this, [self]() -> TAttachmentList * { return self ? self->FAttachments : nullptr; },
            [inner](const QString &Html, int, bool) { inner(Html); });
        return;
    }
    // Without a list no picture can be kept: the document is read as it stands.
    HTMLEd->WhenIdle([self, inner] {
        if (!self)
            return;
        // Reading the source clears the editor's modified mark, so it is noted before and put back
        // in the answer. Without that, reading a text would make it look unchanged.
        const bool modified = self->HTMLEd->Modified();
        self->HTMLEd->Source([self, modified, inner](const QString &Html) {
            if (!self)
                return;
            self->HTMLEd->SetModified(modified);
            inner(Html);
        });
    });
}

// A text is empty when it has no picture and nothing but blanks. So "<div><br></div>" is empty,
// while a lone IMG is not, although its plain text is blank.
void THTMLEditFrame::IsEmpty(std::function<void(bool)> Done)
{
    GetHTML([Done](const QString &Html) {
        static const QRegularExpression picture(QStringLiteral("<img\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        QString text = ConvertHTMLToPlainText(Html);
        // trimmed() does not treat a zero-width space as a blank, so one left here would make the
        // text look filled.
        text.remove(QChar(0x200B));
        const bool empty = !picture.match(Html).hasMatch() && text.trimmed().isEmpty();
        if (Done)
            Done(empty);
    });
}

// Lets go of the list, which the caller may then delete. Its pictures no longer resolve for this
// frame, inserting pictures is disabled at the next update, and GetHTML reads without storing any,
// until Init brings a list again.
void THTMLEditFrame::Done()
{
    if (FAttachments)
        RemoveInlineAttachments(this, FAttachments);
    FAttachments = nullptr;
}

bool THTMLEditFrame::Modified() const
{
    // The editor's own mark is cleared for a moment by every read of the document.
    return FUserChanged || HTMLEd->Modified();
}

// Sets both marks, because Modified() is true when either one is; clearing one alone would leave
// the text modified.
void THTMLEditFrame::SetModified(bool Value)
{
    FUserChanged = Value;
    HTMLEd->SetModified(Value);
}

// Hides the emoji item when its font is not installed and enables it once the set is loaded.
// Called while the bar is built, by Init and when loading ends.
void THTMLEditFrame::UpdateEmojiItem()
{
    if (!EmojiSMI)
        return;
    const bool font = EditorFontFamilies().contains(QLatin1String(hefEmojiFace));
    EmojiSMI->setVisible(font);
    if (FEmojiPlaced)
        FEmojiPlaced->setVisible(font);
    EmojiSMI->setEnabled(TEmojiDialog::Instance().Loaded());
    // Showing or hiding the item changes the width of its group, so the rows are worked out again.
    if (!FBarGroups.isEmpty())
        arrangeFormatBar();
}

void THTMLEditFrame::EmojiClick(int Index)
{
    TEmojiDialog &emoji = TEmojiDialog::Instance();
    // While a text loads, the insertion would go into a document about to be replaced. The index
    // comes from the palette and is checked against the loaded set.
    if (FLoading || !emoji.Loaded() || Index < 0 || Index >= emoji.Count())
        return;
    if (const QString html = EmojiHTMLFromName(emoji.Emoji(Index).Name); !html.isEmpty())
        HTMLEd->InsertHTML(html);
}

// Handles a change in three steps: it counts the change as the user's unless SetHTML asked to pass
// over it, puts an emptied text back into the default font, and tells the host. A change passed
// over still gets the second step, but not the third.
void THTMLEditFrame::HTMLEdChange()
{
    QPointer<THTMLEditFrame> self(this);
    const bool suppressed = FSuppressChange;
    // The mark holds for one change only; the next one is the user's again.
    FSuppressChange = false;
    if (!suppressed)
        FUserChanged = true;
    // Noted before the read, which clears it, and restored first thing in the answer.
    const bool modified = HTMLEd->Modified();
    HTMLEd->Source([self, suppressed, modified](const QString &Html) {
        if (!self)
            return;
        TWebBrowser *editor = self->HTMLEd;
        editor->SetModified(modified);
        const QString inner = ComposeSetup::SplitHTMLBody(Html).Inner;
        const QString lower = inner.toLower();
        // An emptied text leaves a bare paragraph, or the engine's bare line break in the body:
        // typing goes on in the default font. The inner part keeps its letter case (it may
        // already hold what the user typed).
        QString part;
        bool bare = false;
        // For example, "<div><br></div>" has 15 characters; without the 5 of the opening and the 6
        // of the closing tag, "<br>" is left and kept. A DIV with a style does not match, so a
        // paragraph that has its formats is left alone.
        if (inner.size() < hefBareLimit && lower.startsWith(QLatin1String("<div>")) &&
            lower.endsWith(QLatin1String("</div>"))) {
            part = inner.mid(5, inner.size() - 11);
            bare = true;
        } else if (lower.trimmed().isEmpty() || lower.trimmed() == QLatin1String("<br>")) {
            part = inner.trimmed();
            bare = true;
        }
        if (bare) {
            editor->SelectAll();
            // The style on the new paragraph also ends the matter: the change this insertion
            // causes no longer finds a plain "<div>". Both texts go in with one arg() call, so a
            // "%" typed by the user is not taken for a place to fill.
            editor->InsertHTML(QStringLiteral("<DIV style=\"FONT-SIZE:%1pt;FONT-FAMILY:'%2'\">%3</DIV>")
                                   .arg(hefDefaultFontSize())
                                   .arg(hefCssFontName(Settings::MailDefFont.Name), part));
            editor->SetSelStart(0);
            editor->SetSelLength(0);
        }
        // The host loaded this text itself and hears nothing about it.
        if (suppressed)
            return;
        // The host reads the modified mark: it is told once the mark stands again.
        editor->WhenIdle([self] {
            if (self && self->OnChange)
                self->OnChange(self);
        });
    });
}

// The focus may lie on a widget inside the browser and not on the browser itself, so its
// descendants count too.
bool THTMLEditFrame::editorFocused() const
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == HTMLEd || HTMLEd->isAncestorOf(focused));
}

// Shows the font and size at the caret in the boxes and refreshes the actions. FLoading is set
// meanwhile, so that the boxes' handlers ignore what is only being shown. The value before is
// restored, not cleared, because this can also run in the middle of a load.
void THTMLEditFrame::HTMLEdDisplayChanged()
{
    const bool loading = FLoading;
    FLoading = true;
    // While the left button is held over the editor, the boxes keep their values; the first
    // display change after its release brings them up to date.
    const bool dragging = (QGuiApplication::mouseButtons() & Qt::LeftButton) && HTMLEd->underMouse();
    if (!dragging) {
        const QString name = hefFirstFamily(HTMLEd->FontName());
        // This match ignores letter case, so "arial" from the document finds "Arial". A family not
        // in the list is shown as plain text in the box instead.
        const int index = name.isEmpty() ? -1 : FontsCB->findText(name, Qt::MatchFixedString);
        if (index >= 0)
            FontsCB->setCurrentIndex(index);
        else
            FontsCB->setEditText(name);
        // The HTML sizes count from 1 and the entries from 0: size 3 is entry 2. A size of 0 gives
        // -1, which leaves the box blank.
        FontSizeCB->setCurrentIndex(int(HTMLEd->FontHTMLSize()) - 1);
    }
    FontsCB->setEnabled(HTMLEd->CanSetFontName());
    FontSizeCB->setEnabled(HTMLEd->CanSetFontHTMLSize());
    UpdateActions();
    FLoading = loading;
}

void THTMLEditFrame::UpdateActions()
{
    // The editor's callbacks are set before the actions are built, so a call may find none yet.
    if (!Bold)
        return;
    TWebBrowser *e = HTMLEd;
    // Writes only what differs, so that an update with no news causes no signals or repaints.
    // Setting a check mark does not trigger the action, so no command runs from here.
    const auto set = [](QAction *Item, bool Enabled, std::optional<bool> Checked = std::nullopt) {
        if (Item->isEnabled() != Enabled)
            Item->setEnabled(Enabled);
        if (Checked && Item->isChecked() != *Checked)
            Item->setChecked(*Checked);
    };
    set(Bold, e->CanToggleBold(), e->Bold());
    set(Italic, e->CanToggleItalic(), e->Italic());
    set(Underline, e->CanToggleUnderline(), e->Underline());
    const TJustify justify = e->Justify();
    set(Left, e->CanJustifyLeft(), justify == JustifyLeft);
    set(Center, e->CanJustifyCenter(), justify == JustifyCenter);
    set(Right, e->CanJustifyRight(), justify == JustifyRight);
    set(InsertImage, FAttachments && e->CanInsertImage());
    set(InsertHyperlink, e->CanInsertHTML());
    set(InsertSymbol, e->CanInsertHTML());
    // The edit commands act on the editor's selection, so they need its focus; their keys then
    // stay free for the font box. The open edit menu counts as focus, or its entries could go grey
    // while it is shown.
    const bool focused = editorFocused() || (EditPM && EditPM->isVisible());
    set(Undo, focused && e->CanUndo());
    set(Redo, focused && e->CanRedo());
    set(Cut, focused && e->CanCut());
    set(Copy, focused && e->CanCopy());
    set(Paste, focused && e->CanPaste());
    set(PastePlain, focused && e->CanPaste());
    set(SelectAll, focused && e->CanSelectAll());
    // The colour button follows the font command's state. Its icon is drawn for the enabled or the
    // disabled look, so it is made again when that changes.
    const bool colour = e->CanSetFontName();
    if (FontColorMI->isEnabled() != colour) {
        FontColorMI->setEnabled(colour);
        RefreshColorIcon();
    }
}

void THTMLEditFrame::FontsCBChange()
{
    if (FLoading)
        return;
    const QString name = FontsCB->currentText().trimmed();
    if (name.isEmpty())
        return;
    // Fonts set within the selection would win over one set around it, so they go first. Both
    // commands wait in the editor's queue in this order; the other way round, the clean-up would
    // take out the new font.
    StripFontFamilyFromSelection(*HTMLEd);
    HTMLEd->SetFontName(name);
}

void THTMLEditFrame::FontSizeCBChange()
{
    if (FLoading || FontSizeCB->currentIndex() < 0)
        return;
    // Entry 0 stands for size 1, the reverse of the step in HTMLEdDisplayChanged().
    HTMLEd->SetFontHTMLSize(THTMLFontSize(FontSizeCB->currentIndex() + 1));
}

void THTMLEditFrame::FontColorPopup(QMenu *Menu)
{
    TColor current = HTMLEd->ForeColor();
    // The document knows only a colour value. When it equals the default's, the default itself is
    // passed on, so that the menu can tell "automatic" from a picked colour. clNone is no colour
    // and is not compared.
    if (current != clNone && ColorToRGB(current) == ColorToRGB(FDefaultColor))
        current = FDefaultColor;
    QPointer<THTMLEditFrame> self(this);
    // The chosen entry carries its colour in its tag.
    BuildTextColorMenu(
        Menu,
        [self](QAction *Chosen) {
            if (self)
                self->PickFontColor(TColor(MenuItemTag(Chosen)));
        },
        FDefaultColor, current, LangText(FDefaultColor == clNone ? hefTxtNoColour : hefTxtAutomatic));
}

// Applies a colour from the menu; -1 is the entry for more colours, which opens a dialog and
// applies the choice later.
void THTMLEditFrame::PickFontColor(TColor Color)
{
    QPointer<THTMLEditFrame> self(this);
    // Used by all ways of choosing: the colour becomes the button's own, its icon follows, and the
    // text is coloured. It may run after the frame has gone and then does nothing.
    const auto apply = [self](TColor Chosen) {
        if (!self)
            return;
        self->FFontColor = Chosen;
        self->RefreshColorIcon();
        self->HTMLEd->SetForeColor(Chosen);
    };
    if (Color != TColor(-1)) {
        apply(Color);
        return;
    }
    // More colours: the dialog starts at the colour the button applies; Cancel changes nothing.
    if (OnPickColor) {
        // A host that sets this takes the place of the dialog. It gets the colour to start from
        // and the function to call with the choice.
        OnPickColor(FFontColor, apply);
        return;
    }
    const QColor start = hefShownColor(FFontColor);
    // open() returns at once, and the dialog deletes itself on closing. It belongs to the window
    // and can outlive the frame, but the connection ends with the frame. A start without a colour
    // becomes black.
    auto *dialog = new QColorDialog(start.isValid() ? start : QColor(Qt::black), window());
    dialog->setObjectName(QStringLiteral("HTMLEditFrameColorDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QColorDialog::colorSelected, this, [apply](const QColor &Chosen) {
        if (Chosen.isValid())
            apply(FromQColor(Chosen));
    });
    dialog->open();
}

// The icon shows the colour a click on the button would apply, not the one at the caret. It must
// be called whenever FFontColor or the button's enabled state changes.
void THTMLEditFrame::RefreshColorIcon()
{
    FontColorMI->setIcon(ColorButtonIcon(QStringLiteral("A"), hefShownColor(FFontColor),
                                         FontColorMI->isEnabled(), FontColorMI->devicePixelRatioF()));
}

void THTMLEditFrame::InsertImageClick()
{
    // A picture becomes a part of the list, so without a list there is nowhere to put it.
    if (!FAttachments || !HTMLEd->CanInsertImage())
        return;
    // The "&" that marks a menu key in the text would show up in the filter's name.
    const QString filter = QStringLiteral("%1 (*.bmp *.ico *.jpg *.jpeg *.jpe *.jfif *.png *.gif)")
                               .arg(LangText(hefTxtPicture).remove(QLatin1Char('&')));
    QPointer<THTMLEditFrame> self(this);
    auto *dialog = new QFileDialog(window(), LangText(hefTxtPicture), QString(), filter);
    dialog->setObjectName(QStringLiteral("HTMLEditFramePictureDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    connect(dialog, &QFileDialog::filesSelected, this, [self](const QStringList &Files) {
        // Done() may have dropped the list while the dialog was open.
        if (!self || !self->FAttachments)
            return;
        for (const QString &file : Files) {
            const QFileInfo info(file);
            QFile source(file);
            // Only ordinary picture files: a device or pipe named like a picture would never end.
            if (!info.isFile() || info.size() > hefMaxPictureBytes || !source.open(QIODevice::ReadOnly))
                continue;
            const QByteArray data = source.readAll();
            // The reader works on the bytes already read, so what is checked is exactly what is
            // stored.
            QBuffer buffer;
            buffer.setData(data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            const QSize size = reader.size();
            // Usually the size alone proves a picture. If the format does not tell it in advance,
            // the picture is decoded as a test. A file that fails both is skipped before a part is
            // made, so no empty part is left in the list.
            if (!size.isValid() && reader.read().isNull())
                continue;
            TAttachment *part = self->FAttachments->AddNew();
            // Each insertion gets an id of its own, so the same file chosen twice makes two
            // separate parts.
            const QString cid = ComposerStore::NewInlineContentID();
            part->SetFileName(info.fileName());
            part->SetData(data);
            part->SetCID(cid);
            // Comes after the part has its data and id, because the editor asks for the "cid:"
            // picture once the HTML is in. An unknown size is passed as width 0.
            self->HTMLEd->InsertHTML(
                ComposerInsert::PictureHTML(cid, size.isValid() ? size.width() : 0, self->HTMLEd->width()));
        }
    });
    dialog->open();
}

void THTMLEditFrame::InsertSymbolClick()
{
    if (!HTMLEd->CanInsertHTML())
        return;
    // The dialog starts with the font shown in the box. It may change both the font and the code,
    // and the symbol is written with what it leaves there; a cancelled dialog inserts nothing.
    QString font = FontsCB->currentText();
    char16_t code = 0;
    if (!ShowInsertSymbolDialog(this, font, code))
        return;
    HTMLEd->InsertHTML(ComposerInsert::SymbolHTML(font, int(code)));
}
