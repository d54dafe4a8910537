/*
 * Builds the tag chips shown over an editor's title or a preview's button bar, and drives the page
 * buttons of an editor. Both strips follow one path: the comma list becomes names, the shortened
 * names are measured, a layout function turns the widths into positions, and chips with their
 * crosses are made there from scratch. The preview strip is filled by one call and keeps no state,
 * while the editor's strip holds its buttons and rebuilds itself when the panel or the title's
 * text changes. Page buttons take their checked state from the page stack, never from their own
 * clicks.
 */
#include "modules/calendar/editor/tag_strip_buttons.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/tag_chips.h"
#include "modules/calendar/core/preview_rules.h"
#include "modules/calendar/core/tags_strip_rules.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QPixmap>
#include <QToolButton>

#include <cmath>

namespace {

const int tagStripTextRemoveTag = 3279;

// Two strokes from 2 to 8 on a 10 by 10 transparent square, so the cross keeps a margin and the
// button's colour shows through.
QIcon tagStripCross(const QColor &Colour)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Colour, 1.5));
    painter.drawLine(QPointF(2, 2), QPointF(8, 8));
    painter.drawLine(QPointF(8, 2), QPointF(2, 8));
    return QIcon(pixmap);
}

// Drops the accelerator marks, which would otherwise be measured as visible characters and read
// out in the accessible name.
QString tagStripPlain(const QString &Caption)
{
    return QString(Caption).remove(u'&');
}

// The title's text on one line, each run in its own font. Measured from the text, not the
// editor's layout, which lags behind a change until the next paint.
int tagStripTitleWidth(TTagEditFrame *Title)
{
    const QTextDocument *document = Title->RichViewEdit->document();
    qreal width = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                width += QFontMetricsF(fragment.charFormat().font()).horizontalAdvance(fragment.text());
        }
    // Rounded up, so a text of 80.2 pixels counts as 81 and its last letter is not cut.
    return int(std::ceil(width));
}

} // namespace

TTagButton *MakeTagStripChip(QWidget *Parent, const QString &Name, int Index, const QFont &Font,
                             const QRect &Rect)
{
    auto *chip = new TTagButton(Name, Parent);
    chip->setObjectName(QStringLiteral("TagBtn%1").arg(Index));
    chip->setFont(Font);
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setToolTip(Name);
    chip->setAccessibleName(Name);
    chip->DarkTheme = UseDarkTheme();
    chip->BorderSize = ScaleToDPI(3);
    chip->setGeometry(Rect);
    return chip;
}

void FillPreviewTagStrip(QWidget *Strip, const TPreviewTagStripInput &Input)
{
    constexpr int textAddTags = 13229;
    // Only chips and the add button are direct children; the crosses belong to their chips and go
    // with them. Taking the parent away at once keeps the old buttons out of the next search,
    // although their deletion waits for the event loop.
    for (QWidget *old : Strip->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    // Hidden before the checks, so each early return below leaves the strip out of sight.
    Strip->hide();
    if (!Input.HasItem)
        return;
    const QStringList names = CalendarView::TagsStripNames(Input.Tags, Settings::Tags.Sort);
    QFont font = Strip->font();
    font.setPixelSize(ScaleToDPI(11));
    const QFontMetrics metrics(font);
    // Text height plus three scaled pixels above and below: at normal scale a 14 pixel font gives
    // 20.
    const int buttonHeight = metrics.height() + 2 * ScaleToDPI(3);
    CalendarView::TPreviewTagsInput input;
    input.ReadOnly = Input.ReadOnly;
    input.Padding = ScaleToDPI(12);
    input.DeleteWidth = ScaleToDPI(15);
    input.AddWidth = buttonHeight + ScaleToDPI(5);
    input.LeftMargin = ScaleToDPI(4);
    input.EndWritable = ScaleToDPI(10);
    input.EndReadOnly = ScaleToDPI(15);
    // QRect's right() is the last pixel inside, hence the further 1: in a bar 600 wide whose last
    // button ends at pixel 199, the chips have 400 pixels, 200 to 599.
    input.Room = Input.Bar->contentsRect().width() - Input.LastButton->geometry().right() - 1;
    // One width per name, in order: the layout's Left and Width are read below by the same index.
    for (const QString &name : names)
        input.TextWidths.push_back(metrics.horizontalAdvance(ShortenTagName(name)));
    const CalendarView::TPreviewTagsLayout layout = CalendarView::LayoutPreviewTags(input);
    if (!layout.Visible)
        return;

    const int top = ScaleToDPI(2);
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        TTagButton *chip =
            MakeTagStripChip(Strip, name, i, font,
                             QRect(layout.Left.at(size_t(i)), top, layout.Width.at(size_t(i)), buttonHeight));
        // The handlers are copied into the connections, because Input is only borrowed for this
        // call and a click comes later. Strip as the context ends the connection with the strip.
        QObject::connect(chip, &QAbstractButton::clicked, Strip, [click = Input.OnTagClick, name] {
            if (click)
                click(name);
        });
        if (!Input.ReadOnly) {
            QToolButton *remove = MakeTagStripRemoveButton(chip, name, i, input.DeleteWidth);
            if (!Input.RemoveHint.isEmpty())
                remove->setToolTip(Input.RemoveHint);
            QObject::connect(remove, &QToolButton::clicked, Strip, [drop = Input.OnTagRemove, name] {
                if (drop)
                    drop(name);
            });
        }
    }
    if (!Input.ReadOnly) {
        auto *add = new QToolButton(Strip);
        add->setObjectName(QStringLiteral("AddTagBtn"));
        add->setAutoRaise(true);
        add->setFocusPolicy(Qt::NoFocus);
        add->setText(QStringLiteral("+"));
        add->setToolTip(LangText(textAddTags));
        add->setAccessibleName(LangText(textAddTags));
        add->setEnabled(Input.CanAdd);
        add->setGeometry(layout.AddLeft, top, input.AddWidth, buttonHeight);
        QObject::connect(add, &QToolButton::clicked, Strip, [onAdd = Input.OnAdd] {
            if (onAdd)
                onAdd();
        });
    }
    // The strip ends five scaled pixels past the bar's contents: with a bar of 600 and a strip of
    // 150 it starts at 455. The value of top serves twice, as the strip's own offset and as the
    // space above and below the chips.
    Strip->setGeometry(Input.Bar->contentsRect().width() + ScaleToDPI(5) - layout.StripWidth, top,
                       layout.StripWidth, buttonHeight + 2 * top);
    Strip->show();
    Strip->raise();
}

QToolButton *MakeTagStripRemoveButton(TTagButton *Chip, const QString &Name, int Index, int Width)
{
    auto *remove = new QToolButton(Chip);
    remove->setObjectName(QStringLiteral("TagDelBtn%1").arg(Index));
    remove->setAutoRaise(true);
    remove->setFocusPolicy(Qt::NoFocus);
    remove->setToolTip(LangText(tagStripTextRemoveTag));
    remove->setAccessibleName(LangText(tagStripTextRemoveTag) + QLatin1Char(' ') + Name);
    // Without a hook, or for a tag that has no colour, the cross gets the ordinary button face and
    // the palette's text colour.
    const TColor colour = TagColorHook ? TagColorHook(Name) : clNone;
    QPalette palette = remove->palette();
    palette.setColor(QPalette::Button, ToQColor(colour == clNone ? clBtnFace : colour));
    remove->setPalette(palette);
    // A dark tag colour takes a white cross.
    const bool darkTag = colour != clNone && ColorLuma(colour) < 0.5f;
    remove->setIcon(tagStripCross(darkTag ? QColor(Qt::white) : palette.color(QPalette::ButtonText)));
    const int margin = ScaleToDPI(3);
    // Placed from the chip's size, so the chip must have its geometry before this call. A chip 80
    // by 24 with a cross 15 wide puts it at x 62, y 3, 18 high; the height never goes below zero
    // on a very low chip.
    remove->setGeometry(Chip->width() - Width - margin, margin, Width, qMax(0, Chip->height() - 2 * margin));
    return remove;
}

TTagsStrip::TTagsStrip(QWidget *Panel, QWidget *Strip, TTagEditFrame *Title)
    : QObject(Panel), FPanel(Panel), FStrip(Strip), FTitle(Title)
{
    // Nothing is built here, as the callbacks Tags and ReadOnly can be set only after
    // construction; the first strip comes with Update, called directly or by one of these events.
    // The filter returns false so that the panel still handles its own events.
    auto *filter = new TEventFilterFunction(this, [this](QObject *, QEvent *Event) {
        // A new look changes the colours the strip copied from the title's box.
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::PaletteChange)
            Update();
        return false;
    });
    FPanel->installEventFilter(filter);
    // The room for the strip follows the title.
    connect(FTitle->RichViewEdit, &QTextEdit::textChanged, this, [this] { Update(); });
}

void TTagsStrip::Update()
{
    // Showing the strip lays the panel out, whose resize asks for the strip again: that request
    // waits for the rebuild running and then runs.
    if (FBusy) {
        FAgain = true;
        return;
    }
    FBusy = true;
    // The second pass sees the settled panel; a third is never needed, a loop never allowed.
    for (int pass = 0; pass < 3; ++pass) {
        // Cleared before the rebuild, not after it, so a request arriving while it runs is still
        // seen by the check below.
        FAgain = false;
        rebuild();
        if (!FAgain)
            break;
    }
    FBusy = false;
}

void TTagsStrip::setTitleRightMargin(int Margin)
{
    // The strip lies over the title's right end: the title's text keeps clear of it.
    if (FTitle->RichViewEdit->RightMargin() != Margin)
        FTitle->RichViewEdit->SetRightMargin(Margin);
}

void TTagsStrip::rebuild()
{
    // A button being clicked may be among the old ones: they go once its click is over.
    for (QAbstractButton *button : FButtons) {
        // Hidden now because deletion comes later; otherwise old and new chips would show on top
        // of each other. The crosses are children of the chips, so both lists must be emptied
        // together or FDeleteButtons would keep dangling pointers.
        button->hide();
        button->deleteLater();
    }
    FButtons.clear();
    FDeleteButtons.clear();
    const QString tags = Tags ? Tags() : QString();
    const bool shown = !tags.isEmpty();
    FStrip->setVisible(shown);
    // Without the strip the title has its whole width again.
    setTitleRightMargin(0);
    if (!shown)
        return;
    const QStringList names = CalendarView::TagsStripNames(tags, Settings::Tags.Sort);
    const bool readOnly = ReadOnly && ReadOnly();
    if (readOnly && names.isEmpty())
        return;

    // Painting of the panel stays off until the end of this method, so the half-built strip is not
    // seen. The early returns all come before this line; one added further down would leave the
    // panel frozen.
    FPanel->setUpdatesEnabled(false);
    // The strip and the margin kept for it lie inside the title's box and take its colour; the
    // buttons' rounded corners show the strip's.
    const QColor box = FPanel->palette().color(QPalette::Base);
    for (QWidget *inside : {static_cast<QWidget *>(FTitle->RichViewEdit), FStrip}) {
        QPalette palette = inside->palette();
        palette.setColor(QPalette::Window, box);
        inside->setPalette(palette);
    }
    // The Window colour set above is painted only by a widget that fills its own background.
    FTitle->RichViewEdit->setAutoFillBackground(true);
    QFont font = FStrip->font();
    font.setPixelSize(ScaleToDPI(11));
    const QFontMetrics metrics(font);
    CalendarView::TTagsStripInput input;
    input.Padding = ScaleToDPI(12);
    // A read-only item has no crosses, so its chips reserve no room for them.
    input.DeleteWidth = readOnly ? 0 : ScaleToDPI(15);
    input.Gap = ScaleToDPI(4);
    input.EndMargin = ScaleToDPI(10);
    input.TitleGap = ScaleToDPI(5);
    input.ClientWidth = FPanel->contentsRect().width();
    input.TitleWidth = tagStripTitleWidth(FTitle);
    // Both sides count: a document margin of 4 and a frame of 1 make 10.
    input.TitleMargins =
        2 * (int(FTitle->RichViewEdit->document()->documentMargin()) + FTitle->RichViewEdit->frameWidth());
    input.TitleKeepsHalf = TitleKeepsHalf;
    for (const QString &name : names)
        input.TextWidths.push_back(metrics.horizontalAdvance(ShortenTagName(name)));
    const CalendarView::TTagsStripLayout layout = CalendarView::LayoutTagsStrip(input);

    // The strip lies over the title's right end, centred on its line.
    const int buttonTop = ScaleToDPI(2);
    const int buttonHeight = metrics.height() + 2 * ScaleToDPI(3);
    const int stripHeight = buttonHeight + 2 * buttonTop;
    const QRect title = FTitle->geometry();
    // A strip 24 high over a title 40 high at y 10 lands at y 18; a strip taller than the title
    // starts at the title's top.
    FStrip->setGeometry(layout.StripLeft, title.top() + qMax(0, (title.height() - stripHeight) / 2),
                        layout.StripWidth, stripHeight);
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        TTagButton *button = MakeTagStripChip(
            FStrip, name, i, font,
            QRect(layout.Left.at(size_t(i)), buttonTop, layout.Width.at(size_t(i)), buttonHeight));
        // Unlike the preview's chips, these read the callback through this at click time, so it
        // can be replaced without a rebuild. The name is copied, as the list it came from is
        // local.
        connect(button, &QAbstractButton::clicked, this, [this, name] {
            if (OnTagClick)
                OnTagClick(name);
        });
        QToolButton *remove = nullptr;
        if (!readOnly) {
            remove = MakeTagStripRemoveButton(button, name, i, input.DeleteWidth);
            connect(remove, &QToolButton::clicked, this, [this, name] {
                if (OnTagRemove)
                    OnTagRemove(name);
            });
        }
        // The strip was made visible before its chips existed, and Qt does not show a child added
        // to a visible parent by itself. The cross appears along with its chip.
        button->show();
        FButtons.push_back(button);
        // Pushed even when null, so that DeleteButton and Button agree on the index; on a
        // read-only item DeleteButton gives null.
        FDeleteButtons.push_back(remove);
    }
    FStrip->raise();
    // Set last, since the layout had to measure first; it replaces the zero margin from the start
    // of the rebuild.
    setTitleRightMargin(layout.TitleRightMargin);
    FPanel->setUpdatesEnabled(true);
    FPanel->update();
}

TPageButtons::TPageButtons(QStackedWidget *Pages, QWidget *Home, QWidget *FontSource)
    : QObject(Pages), FPages(Pages), FHome(Home), FFontSource(FontSource)
{
    // Page changes made elsewhere also reach the buttons this way, not only those made through
    // Toggle.
    connect(FPages, &QStackedWidget::currentChanged, this, [this] { Update(); });
}

void TPageButtons::Add(QToolButton *Button, int Text, QWidget *Page)
{
    // The button gets no caption, width or checked state until Update runs, and its click is not
    // connected here: the owner has to call Toggle.
    FButtons.push_back({Button, Text, Page});
    Button->setAttribute(Qt::WA_Hover);
    Button->setCheckable(true);
    auto *filter = new TEventFilterFunction(Button, [this, Button](QObject *, QEvent *Event) {
        switch (Event->type()) {
        case QEvent::Paint: {
            // Flat: only the caption, emphasised and underlined on the page shown.
            QPainter painter(Button);
            const QFont barFont = FFontSource->font();
            DrawTabButtonText(Button, painter, Button->rect(), UseDarkTheme(), &barFont);
            // True ends the event here; the button's own painting would otherwise draw its frame
            // and text over this caption.
            return true;
        }
        case QEvent::Enter:
        case QEvent::Leave:
            // Asks for a repaint only and lets the button have the event too, so its own hover
            // handling goes on.
            Button->update();
            return false;
        default:
            return false;
        }
    });
    Button->installEventFilter(filter);
}

void TPageButtons::Update()
{
    // Font and captions are read anew each time, so a new language or bar font needs just another
    // Update.
    const QFontMetrics metrics(FFontSource->font());
    for (const TPage &page : FButtons) {
        const QString caption = LangText(page.Text);
        page.Button->setText(caption);
        page.Button->setAccessibleName(tagStripPlain(caption));
        // Measured without the accelerator mark: a caption 48 pixels wide gives a button of 68 at
        // normal scale.
        page.Button->setFixedWidth(metrics.horizontalAdvance(tagStripPlain(caption)) + ScaleToDPI(20));
        page.Button->setChecked(FPages->currentWidget() == page.Page);
        page.Button->update();
    }
}

void TPageButtons::Toggle(QWidget *Page)
{
    FPages->setCurrentWidget(FPages->currentWidget() == Page ? FHome : Page);
    // Needed although currentChanged calls it as well: that signal stays silent when the page does
    // not change. Toggling the home page while it shows is such a case, and the click has by then
    // flipped the checkable button, which this sets right.
    Update();
}
