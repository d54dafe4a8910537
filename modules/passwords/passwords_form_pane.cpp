// The details pane of the passwords window: the focused entry's header with its icon, linked
// title and tags, page buttons, one row per filled field with copy, mask and generator buttons,
// its groups and its notes, in one column or two when the pane is wide, and its attachments and
// references. Every edit is stored into the entry at once.

#include "modules/passwords/passwords_form.h"
#include "modules/passwords/core/pass_detail_rules.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "modules/passwords/pass_link_hint.h"
#include "modules/passwords/password_generator_dialog.h"
#include "modules/passwords/passwords_services.h"
#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tab_text_button.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tree_view.h"
#include "items/modules/pass_entries.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"
#include "ui/common/note_icon_images.h"
#include "ui/common/popup_hints.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>
#include <QtMath>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>

using namespace Passwords;

namespace {

// Keys for LangText. The texts are looked up while widgets are built or refreshed;
// UpdateTabButtons does so on each call, so the page buttons pick up new texts without being made
// again.
enum : int {
    paneTxtNothingShown = 1072,
    paneTxtGroups = 220,
    paneTxtNotes = 226,
    paneTxtNotesPrompt = 325,
    paneTxtGenerate = 6817,
    paneTxtCopyUser = 16809,
    paneTxtCopyPassword = 16810,
    paneTxtGenerateHint = 16817,
    paneTxtMaskHint = 16819,
    paneTxtRemoveTag = 3279,
    paneTxtAddTags = 13229,
    paneTxtEntryPage = 6811,
    paneTxtAttachmentsPage = 2300,
    paneTxtReferencesPage = 243,
};

// Dynamic property that carries a field's id on its row, on its editor and on the rich editor
// inside a tag frame. storeDetailEdit reads it back to learn which field to store, and ignores an
// editor without it.
const char *const paneFieldProperty = "qrvlField";

// Small drawn glyphs, so the buttons read the same in both looks without picture files.
QIcon paneGlyph(char Kind, const QColor &Ink)
{
    const int size = ScaleToDPI(16);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen stays 1.4 pixels wide at every size, while the shapes below scale with u.
    painter.setPen(QPen(Ink, 1.4));
    // The shapes are laid out on a grid of 16 units. With a size of 24, u is 1.5 and a point at 8
    // lands on pixel 12.
    const qreal u = size / 16.0;
    // 'c' draws two overlapping sheets for copying and 'k' a key. Every other letter draws an eye,
    // and 'm' adds a stroke through it, so 's' gives the open eye used while secrets are shown.
    if (Kind == 'c') {
        painter.drawRect(QRectF(5 * u, 2 * u, 8 * u, 9 * u));
        painter.fillRect(QRectF(2.5 * u, 5 * u, 8 * u, 9 * u), Qt::transparent);
        painter.drawRect(QRectF(2.5 * u, 5 * u, 8 * u, 9 * u));
    } else if (Kind == 'k') {
        // The stand-in for an entry without an icon: a key.
        painter.drawEllipse(QRectF(1.5 * u, 5 * u, 6 * u, 6 * u));
        painter.drawLine(QPointF(7.5 * u, 8 * u), QPointF(14.5 * u, 8 * u));
        painter.drawLine(QPointF(12 * u, 8 * u), QPointF(12 * u, 11 * u));
        painter.drawLine(QPointF(14.5 * u, 8 * u), QPointF(14.5 * u, 11 * u));
    } else {
        painter.drawEllipse(QRectF(1.5 * u, 4.5 * u, 13 * u, 7 * u));
        painter.setBrush(Ink);
        painter.drawEllipse(QPointF(8 * u, 8 * u), 2 * u, 2 * u);
        if (Kind == 'm')
            painter.drawLine(QPointF(2 * u, 14 * u), QPointF(14 * u, 2 * u));
    }
    return QIcon(pixmap);
}

// The row owns the button, so it goes when the row is deleted. The hint also serves as the
// accessible name, since a button that shows an icon alone has no text for a screen reader.
QToolButton *paneRowButton(QWidget *Row, const QString &Name, const QString &Hint)
{
    auto *button = new QToolButton(Row);
    button->setObjectName(Name);
    button->setAutoRaise(true);
    // A click leaves the focus where it is, so pressing the button does not by itself end an edit
    // in the row and store it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(Hint);
    button->setAccessibleName(Hint);
    return button;
}

QLabel *paneHeading(QWidget *Panel, const QString &Text)
{
    auto *heading = new QLabel(Text, Panel);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() + 2);
    font.setBold(true);
    heading->setFont(font);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, QColor(UseDarkTheme() ? 0xD6D6D6 : 0x424242));
    heading->setPalette(palette);
    return heading;
}

// A panel of the fields page under its heading: the groups or the notes.
QVBoxLayout *paneSection(QWidget *&Panel, QWidget *Parent, const QString &Name, const QString &Heading)
{
    // Panel is an out parameter: the caller's member is set here. The returned layout already
    // holds the heading, so whatever the caller adds comes below it.
    Panel = new QWidget(Parent);
    Panel->setObjectName(Name);
    auto *layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(ScaleToDPI(10), ScaleToDPI(4), ScaleToDPI(10), ScaleToDPI(5));
    layout->addWidget(paneHeading(Panel, Heading));
    return layout;
}

// Shared by painting and by the link hit test. Both must lay the line out alike, or a click would
// find a link at another place than where it is drawn.
constexpr int paneTitleFlags = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS;

// The header's title: the entry's title as tag text on one line, the search words highlighted,
// its links opened by a click. text() stays the plain title, the pane's name for screen readers.
class TPaneTitleLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // A plain member: setting it repaints nothing, so the caller must call update() afterwards, as
    // UpdateEntryTitle does.
    QString TitleHTML;
    // Asked at each paint, so the highlight follows the search box without being stored here. When
    // it is not set, the title is drawn without search words.
    std::function<QString()> SearchWords;
    std::function<void(const QString &Link)> OpenLink;
    // The pointer is over Link (empty: over no link, or gone); Global is where its hint goes.
    std::function<void(QPoint Global, const QString &Link)> LinkHovered;

    // Returns the link at Pos, in the label's own coordinates, or an empty string when there is
    // none or the title is empty.
    QString LinkAt(QPoint Pos) const
    {
        if (TitleHTML.isEmpty())
            return QString();
        // The search needs a painter with the label's font to measure the text. Qt allows painting
        // on a widget only inside its paint event, so a one-pixel image stands in; it is never
        // shown.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter canvas(&scratch);
        canvas.setFont(font());
        // The hit test reads the line a little above the mouse, where the glyphs' bodies are.
        return FindTagTextLink(canvas, TitleHTML, contentsRect(), paneTitleFlags, Pos.x(), Pos.y() - 4, 2);
    }

protected:
    // QLabel's own painting is not called, so text() never reaches the screen: what the user sees
    // is TitleHTML alone.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        PaintTagText(painter, TitleHTML, contentsRect(), paneTitleFlags,
                     SearchWords ? SearchWords() : QString());
    }
    void mouseMoveEvent(QMouseEvent *Event) override
    {
        const QString link = LinkAt(Event->position().toPoint());
        if (link.isEmpty())
            unsetCursor();
        else
            setCursor(Qt::PointingHandCursor);
        // Called on every move, with an empty link too, so that the receiver can take the hint
        // away once the pointer leaves a link. The offset puts the hint to the lower right of the
        // pointer.
        if (LinkHovered)
            LinkHovered(mapToGlobal(Event->position().toPoint() + QPoint(8, 16)), link);
        QLabel::mouseMoveEvent(Event);
    }
    void leaveEvent(QEvent *Event) override
    {
        // No move event comes once the pointer is outside, so the hint is ended here.
        if (LinkHovered)
            LinkHovered(QPoint(), QString());
        QLabel::leaveEvent(Event);
    }
    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        QLabel::mouseReleaseEvent(Event);
        if (Event->button() != Qt::LeftButton)
            return;
        // What counts is the place where the button is released. The link is searched anew there
        // and does not depend on an earlier hover.
        const QString link = LinkAt(Event->position().toPoint());
        if (!link.isEmpty() && OpenLink)
            OpenLink(link);
    }
};

// The header's icon: the entry's own, or a key for one without; nothing without an entry.
class TPaneIconBox : public QWidget
{
public:
    using QWidget::QWidget;

    // -2: no entry; -1: an entry without an icon.
    qint32 Icon = -2;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Without an entry the box stays blank but keeps its fixed place in the header, so the
        // title does not shift.
        if (Icon == -2)
            return;
        QPainter painter(this);
        const int size = ScaleToDPI(16);
        // Centres the icon in the box: in a box 32 wide, an icon of 16 starts at 16 - 8 = 8.
        const QRect target(width() / 2 - size / 2, height() / 2 - size / 2, size, size);
        QPixmap pixmap;
        if (Icon >= 0)
            pixmap = TNoteIconImages::Shared().Pixmap(Icon, size, UseDarkTheme());
        // Catches two cases: an entry without an icon, for which nothing was loaded, and an icon
        // number for which no picture came back.
        if (pixmap.isNull())
            pixmap = paneGlyph('k', palette().color(QPalette::WindowText)).pixmap(size, size);
        painter.drawPixmap(target, pixmap);
    }
};

// Empties the layout from index Keep on; the items before it stay. Taking at Keep each time works
// because the later items move down: with four items and Keep 1, index 1 is taken three times.
void paneClearLayout(QLayout *Layout, int Keep)
{
    while (Layout->count() > Keep) {
        QLayoutItem *item = Layout->takeAt(Keep);
        // A row's own button may be running this rebuild: it goes once its event is over, and
        // out of the pane at once.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Without a parent the widget is no longer found by findChildren, so fitTagStrip and
            // applyDetailMask do not count or change old buttons that are still waiting for their
            // deletion.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller. Deleting the item does not delete its widget,
        // which has its own deferred deletion above.
        delete item;
    }
}

} // namespace

// Builds the pane's widgets once, empty and hidden; ShowFocusedEntry fills and shows them. The
// order matters: the pages must exist before the scroll area goes into the first of them, and the
// columns before the panels that are made as their children.
void TPasswordsForm::createDetailsPane()
{
    // PreviewPnl must already have a vertical layout. The header and the pages are inserted at
    // places 0 and 1, so whatever the layout held before stays below them.
    auto *pane = static_cast<QVBoxLayout *>(PreviewPnl->layout());
    pane->setSpacing(0);

    PassNewPnl = new QWidget(PreviewPnl);
    PassNewPnl->setObjectName(QStringLiteral("PassNewPnl"));
    PassNewPnl->setFixedHeight(ScaleToDPI(89));
    auto *headerStack = new QVBoxLayout(PassNewPnl);
    headerStack->setContentsMargins(0, 0, 0, 0);
    headerStack->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(ScaleToDPI(10), 0, ScaleToDPI(10), 0);
    header->setSpacing(ScaleToDPI(6));
    headerStack->addLayout(header, 1);
    PassAvaPB = new TPaneIconBox(PassNewPnl);
    PassAvaPB->setObjectName(QStringLiteral("PassAvaPB"));
    PassAvaPB->setFixedSize(ScaleToDPI(32), ScaleToDPI(32));
    header->addWidget(PassAvaPB);
    auto *title = new TPaneTitleLabel(PassNewPnl);
    // The member has the plain label type. UpdateEntryTitle casts it back to TPaneTitleLabel, so
    // no other kind of label may be put here.
    PassNewLbl = title;
    PassNewLbl->setObjectName(QStringLiteral("PassNewLbl"));
    QFont titleFont = PassNewLbl->font();
    titleFont.setPixelSize(ScaleToDPI(22));
    PassNewLbl->setFont(titleFont);
    PassNewLbl->setTextFormat(Qt::PlainText);
    // With an ignored width a long title does not widen the pane; it is cut with an ellipsis
    // instead.
    PassNewLbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Without tracking, Qt sends move events only while a button is pressed, and neither the hand
    // cursor nor the link hint would appear on hovering.
    PassNewLbl->setMouseTracking(true);
    title->SearchWords = [this] { return FindCB->text(); };
    title->OpenLink = [this](const QString &Link) {
        // The entry is looked up at the click and not captured, because the focused entry changes
        // while this label lives on.
        if (TPassEntry *entry = FocusedEntry())
            openLink(*entry, pfTitle, Link);
    };
    title->LinkHovered = [this](QPoint Global, const QString &Link) {
        // An item link shows what it leads to, read as the entry editor's grid reads it.
        if (!Settings::Options.DisableTooltips)
            ShowOrHidePopupHint(PopupHintHook, Global, PassTitleLinkHint(FDB, Link));
    };
    header->addWidget(PassNewLbl, 1);
    TagsPnl = new QWidget(PassNewPnl);
    TagsPnl->setObjectName(QStringLiteral("TagsPnl"));
    auto *tags = new QHBoxLayout(TagsPnl);
    tags->setContentsMargins(0, 0, 0, 0);
    tags->setSpacing(ScaleToDPI(4));
    header->addWidget(TagsPnl, 0);

    PassTabBtnsPnl = new QWidget(PassNewPnl);
    PassTabBtnsPnl->setObjectName(QStringLiteral("PassTabBtnsPnl"));
    auto *tabs = new QHBoxLayout(PassTabBtnsPnl);
    tabs->setContentsMargins(ScaleToDPI(2), 0, 0, 0);
    tabs->setSpacing(0);
    // Makes one page button. The click handler compares the button with the members when it runs,
    // after all three have been assigned; a button that is neither of the two named leads to the
    // fields page.
    const auto makeTab = [this, tabs](const char *Name) {
        TTabTextButton *button = AddPreviewPageButton(PassTabBtnsPnl, tabs, Name);
        connect(button, &QToolButton::clicked, this, [this, button] {
            ShowDetailPage(button == AttachmTabBtn      ? AttachmTS
                           : button == ReferencesTabBtn ? ReferencesTS
                                                        : AllNewTS);
        });
        return button;
    };
    MainTabBtn = makeTab("MainTabBtn");
    AttachmTabBtn = makeTab("AttachmTabBtn");
    ReferencesTabBtn = makeTab("ReferencesTabBtn");
    tabs->addStretch(1);
    headerStack->addWidget(PassTabBtnsPnl);
    // Lets eventFilter see the header's resizes, on which the tags are given new widths.
    PassNewPnl->installEventFilter(this);
    pane->insertWidget(0, PassNewPnl);

    PassEntryEditPC = new QStackedWidget(PreviewPnl);
    PassEntryEditPC->setObjectName(QStringLiteral("PassEntryEditPC"));
    pane->insertWidget(1, PassEntryEditPC, 1);
    // Must come before the scroll area below, which takes AllNewTS as its parent.
    createDetailPages();
    PassNewSB = new QScrollArea(AllNewTS);
    PassNewSB->setObjectName(QStringLiteral("PassNewSB"));
    PassNewSB->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, so captions and notes wrap to the pane; with
    // the horizontal bar off, anything wider could not be reached.
    PassNewSB->setWidgetResizable(true);
    PassNewSB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("PassNewSBPan"));
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // Both columns are made alike, as a vertical stack that so far holds nothing but its stretch.
    for (QWidget **column : {&PassNewCol1Pan, &PassNewCol2Pan}) {
        *column = new QWidget(content);
        auto *stack = new QVBoxLayout(*column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        // The stretch pushes the panels to the top. ArrangeDetailColumns relies on it being the
        // last item of each column and leaves it in place when it empties them.
        stack->addStretch(1);
        columns->addWidget(*column, 1);
    }
    PassNewCol1Pan->setObjectName(QStringLiteral("PassNewCol1Pan"));
    PassNewCol2Pan->setObjectName(QStringLiteral("PassNewCol2Pan"));
    // The hidden state of this column is also the record of the current layout:
    // DetailTwoColumnsShown reads it.
    PassNewCol2Pan->hide();
    PassNewSB->setWidget(content);
    // The width of the scroll area decides between one column and two, and how the notes wrap;
    // eventFilter handles both on a resize.
    PassNewSB->installEventFilter(this);
    // Goes to place 0, above the attachments strip that createDetailPages has already put on this
    // page.
    static_cast<QVBoxLayout *>(AllNewTS->layout())->insertWidget(0, PassNewSB, 1);

    // The three panels start as children of the first column but are not in its layout yet.
    // ArrangeDetailColumns puts them there on the first build.
    PassNewAdditPan = new QWidget(PassNewCol1Pan);
    PassNewAdditPan->setObjectName(QStringLiteral("PassNewAdditPan"));
    auto *rows = new QVBoxLayout(PassNewAdditPan);
    rows->setContentsMargins(0, ScaleToDPI(5), 0, ScaleToDPI(5));
    rows->setSpacing(0);

    QVBoxLayout *membership = paneSection(PassNewMembPan, PassNewCol1Pan, QStringLiteral("PassNewMembPan"),
                                          LangText(paneTxtGroups));
    auto *groupsRow = new QWidget(PassNewMembPan);
    groupsRow->setObjectName(QStringLiteral("PassNewMembRow"));
    auto *groupsLine = new QHBoxLayout(groupsRow);
    groupsLine->setContentsMargins(0, 0, 0, 0);
    groupsLine->setSpacing(ScaleToDPI(5));
    PassNewMembLbl = new QLabel(groupsRow);
    PassNewMembLbl->setObjectName(QStringLiteral("PassNewMembLbl"));
    // Group names are the user's own text: one that contains markup is shown as typed and not
    // interpreted.
    PassNewMembLbl->setTextFormat(Qt::PlainText);
    PassNewMembLbl->setWordWrap(true);
    groupsLine->addWidget(PassNewMembLbl, 1);
    PassMembBtn = new QToolButton(groupsRow);
    PassMembBtn->setObjectName(QStringLiteral("PassMembBtn"));
    PassMembBtn->setText(QStringLiteral("..."));
    PassMembBtn->setFixedWidth(ScaleToDPI(23));
    PassMembBtn->setFocusPolicy(Qt::NoFocus);
    connect(PassMembBtn, &QToolButton::clicked, this, [this] { MembershBtnClick(); });
    groupsLine->addWidget(PassMembBtn, 0, Qt::AlignTop);
    membership->addWidget(groupsRow);

    QVBoxLayout *notes = paneSection(PassNewNotesPan, PassNewCol1Pan, QStringLiteral("PassNewNotesPan"),
                                     LangText(paneTxtNotes));
    PassNewNotesTEF = new TTagEditFrame(PassNewNotesPan);
    PassNewNotesTEF->setObjectName(QStringLiteral("PassNewNotesTEF"));
    PassNewNotesTEF->SingleClickLinks = true;
    PassNewNotesTEF->MultiLine = true;
    PassNewNotesTEF->setMinimumHeight(ScaleToDPI(100));
    if (PassNewNotesTEF->RichViewEdit)
        PassNewNotesTEF->RichViewEdit->installEventFilter(this);
    notes->addWidget(PassNewNotesTEF, 1);
    // A tag picked in the notes is also added to the entry's tags, as it is from the field rows.
    PassNewNotesTEF->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { notesTagAdded(Tag); };
    if (TRVEditor *edit = PassNewNotesTEF->RichViewEdit) {
        // The editor grows with its text and the page scrolls, so it never shows a bar of its own.
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Loading the notes changes the document too. The flag keeps that from resizing the editor
        // halfway; BuildEntryDetails fits it once the columns are arranged.
        connect(edit->document(), &QTextDocument::contentsChanged, this, [this] {
            if (!FNotesFilling)
                FitDetailNotes(true);
        });
    }
    // Nothing of the pane shows until ShowFocusedEntry finds an entry.
    PassNewPnl->hide();
    PassEntryEditPC->hide();
    PassNewSB->hide();
}

// Creates the three pages and both attachment views. Both views exist all the time, and
// loadDetailPages decides which one is used. The references page stays empty until an entry is
// shown.
void TPasswordsForm::createDetailPages()
{
    const auto page = [this](const char *Name) {
        auto *widget = new QWidget(PassEntryEditPC);
        widget->setObjectName(QString::fromLatin1(Name));
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // QStackedWidget makes the first page added its current one, so the pane starts on the
        // fields page.
        PassEntryEditPC->addWidget(widget);
        return widget;
    };
    AllNewTS = page("AllNewTS");
    AttachmTS = page("AttachmTS");
    ReferencesTS = page("ReferencesTS");
    AttachmFilesFrame1 = new TAttachmFrame2(AllNewTS);
    AttachmFilesFrame1->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    AllNewTS->layout()->addWidget(AttachmFilesFrame1);
    AttachmFilesFrame2 = new TAttachmFilesFrame(AttachmTS);
    AttachmFilesFrame2->setObjectName(QStringLiteral("AttachmFilesFrame2"));
    AttachmTS->layout()->addWidget(AttachmFilesFrame2);
    // Keeps the buttons right when the page changes by some other way than ShowDetailPage. While
    // the window is hidden this is left out; loadDetailPages refreshes them when an entry is
    // shown.
    connect(PassEntryEditPC, &QStackedWidget::currentChanged, this, [this] {
        if (isVisible())
            UpdateTabButtons();
    });
}

void TPasswordsForm::UpdateTabButtons()
{
    struct TPageButton
    {
        TTabTextButton *Button;
        QWidget *Page;
        int Text;
    };
    // All buttons are measured with the font of TopPan: a text 60 wide gives a button of 80 before
    // scaling, 10 to spare on each side.
    const QFontMetrics metrics(TopPan->font());
    for (const TPageButton &b : {TPageButton{MainTabBtn, AllNewTS, paneTxtEntryPage},
                                 TPageButton{AttachmTabBtn, AttachmTS, paneTxtAttachmentsPage},
                                 TPageButton{ReferencesTabBtn, ReferencesTS, paneTxtReferencesPage}}) {
        const QString text = LangText(b.Text);
        b.Button->setText(text);
        b.Button->setAccessibleName(text);
        b.Button->setFixedWidth(metrics.horizontalAdvance(text) + ScaleToDPI(20));
        // The mark follows the page that is really shown. When a click is answered with another
        // page, the clicked button does not stay marked.
        b.Button->setChecked(PassEntryEditPC->currentWidget() == b.Page);
    }
    // The two pages are treated differently: the attachments button disappears when the strip is
    // in use, while the references button stays and is disabled as long as there is no list to
    // show.
    AttachmTabBtn->setVisible(FAttachmentsPage);
    ReferencesTabBtn->setEnabled(LinksFrame1 != nullptr);
}

void TPasswordsForm::ShowDetailPage(QWidget *Page)
{
    // Any pointer other than the two named pages, null included, counts as a request for the
    // fields page.
    const TDetailPage asked = Page == AttachmTS      ? dpAttachments
                              : Page == ReferencesTS ? dpReferences
                                                     : dpFields;
    // The page asked for may have nothing to show for this entry or setting, so the rule is told
    // which pages are available and its answer is used instead of the request.
    const TDetailPage shown = DetailPageShown(asked, FAttachmentsPage, LinksFrame1 != nullptr);
    PassEntryEditPC->setCurrentWidget(shown == dpAttachments  ? AttachmTS
                                      : shown == dpReferences ? ReferencesTS
                                                              : AllNewTS);
    // Needed even when the page stays the same: the stack sends no signal then, but the available
    // pages may have changed.
    UpdateTabButtons();
}

void TPasswordsForm::loadDetailPages(TPassEntry *Entry)
{
    // The module's setting picks the strip on the fields page or the list on a page of its own.
    FAttachmentsPage = SelectAttachmentsView(PassEntryEditPC, PasswordsModule, false) != AttachmFilesFrame1;
    // With a page of its own for attachments, the strip on the fields page is hidden, so the files
    // are not shown twice.
    AttachmFilesFrame1->setVisible(!FAttachmentsPage);
    // Without an entry both views are still loaded, with id 0 and read-only, so they do not keep
    // the files of the entry shown before.
    const qint64 id = Entry ? Entry->idItem() : 0;
    const bool readOnly = !Entry || Entry->ReadOnly();
    AttachmFilesFrame1->Load(FDB, id, readOnly, !Entry);
    AttachmFilesFrame2->Load(FDB, id, readOnly, !Entry);
    // The references list is made for its entry: a new one for each entry shown.
    delete LinksFrame1;
    // Cleared at once because a non-null pointer means that the references page can be shown. If
    // no new list is made below, ShowDetailPage and UpdateTabButtons must see null and not the
    // deleted one.
    LinksFrame1 = nullptr;
    if (Entry && FDB && PasswordsServices().CreateLinksFrame)
        LinksFrame1 = PasswordsServices().CreateLinksFrame(ReferencesTS, *FDB, Entry);
    if (LinksFrame1) {
        LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
        ReferencesTS->layout()->addWidget(LinksFrame1);
    }
    // The page the user chose stays while the next entry can fill it.
    ShowDetailPage(PassEntryEditPC->currentWidget());
}

bool TPasswordsForm::DetailTwoColumnsShown() const
{
    // isHidden tells whether the column itself was hidden. isVisible would also be false while the
    // window or the page is not showing, and the layout would then look like one column.
    return PassNewCol2Pan && !PassNewCol2Pan->isHidden();
}

// Brings the whole pane in line with the focused entry: visibility, title and tags, rows and
// notes, then attachments and references. IfOther does nothing more when that entry is shown
// already, and Again lets BuildEntryDetails skip a repeated build.
void TPasswordsForm::ShowFocusedEntry(TPaneShow How)
{
    // A delayed call that is still pending is fulfilled by this one and would only repeat the
    // work.
    ShowPassEntryTimer->stop();
    if (!isVisible())
        return;
    TPassEntry *entry = FocusedEntry();
    PassNewPnl->setVisible(entry);
    PassEntryEditPC->setVisible(entry);
    PassNewSB->setVisible(entry);
    // Without an entry the pane says so, unless a search is under way.
    PreviewLbl->setVisible(!entry);
    PreviewLbl->setText(FindCB->text().isEmpty() ? LangText(paneTxtNothingShown) : QString());
    const qint64 id = entry ? entry->idItem() : 0;
    // Id 0 stands for no entry, so going from no entry to no entry ends here as well.
    if (id == FShownEntryID && How == TPaneShow::IfOther)
        return;
    // Rows kept from an earlier build may still show a secret the user revealed then.
    if (id != FShownEntryID)
        maskDetailSecrets();
    // Set before the editors are filled: the store methods compare the focused entry with this id
    // and drop a text that belongs to another entry.
    FShownEntryID = id;
    UpdateEntryTitle(entry);
    BuildEntryDetails(How != TPaneShow::Again);
    loadDetailPages(entry);
    const TTreeNode *node = EntriesModel->nodeOf(PassEntriesVT->currentIndex());
    // The line for a new entry is no stored entry yet, so the pane's direct children are disabled
    // as long as it is the current row.
    const bool newLine = node && IsNewEntryKind(node->kind);
    for (QWidget *child : PreviewPnl->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(!newLine);
    // Marks the entry modified without a change stamp: it is written when the focus leaves it.
    if (entry)
        entry->SetLastUsed(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
}

// Sets the title in two forms: the tag text that is painted, and the plain text that screen
// readers get and fitTagStrip measures. It also runs after each stored field edit, because the
// edited field may be part of the header.
void TPasswordsForm::UpdateEntryTitle(TPassEntry *Entry)
{
    auto *title = static_cast<TPaneTitleLabel *>(PassNewLbl);
    title->TitleHTML = Entry ? Entry->GetFieldByIDHTML(pfTitle).trimmed() : QString();
    PassNewLbl->setText(Entry ? Entry->Subject().trimmed() : QString());
    PassNewLbl->setAccessibleName(PassNewLbl->text());
    PassNewLbl->update();
    static_cast<TPaneIconBox *>(PassAvaPB)->Icon = Entry ? Entry->IconIndex() : -2;
    PassAvaPB->update();
    // Comes last because the widths of the tags depend on the title text set above.
    BuildTagStrip();
}

// Makes the tag buttons anew from the entry's tag string. An entry that can be written also gets a
// remove button after each tag and one button to add tags, the latter if a picker is available.
void TPasswordsForm::BuildTagStrip()
{
    QLayout *strip = TagsPnl->layout();
    // Cleared before the checks below, so that no tags of the last entry stay when there is none
    // now.
    paneClearLayout(strip, 0);
    TPassEntry *entry = FocusedEntry();
    if (!entry || PassNewPnl->isHidden())
        return;
    // The parts are trimmed and blank ones dropped: "work, home, " splits into "work", " home" and
    // " ", and leaves "work" and "home".
    QStringList tags = entry->Tags().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &tag : tags)
        tag = tag.trimmed();
    tags.removeAll(QString());
    if (Settings::Tags.Sort)
        tags.sort(Qt::CaseInsensitive);
    const bool writable = !entry->ReadOnly();
    QFont font = TagsPnl->font();
    font.setPixelSize(ScaleToDPI(11));
    // The handlers keep the id and not the pointer, because an entry can be freed by a merge while
    // its buttons still show. A click then finds another entry or none, and does nothing.
    const qint64 id = entry->idItem();
    for (const QString &tag : tags) {
        auto *button = new QToolButton(TagsPnl);
        button->setObjectName(QStringLiteral("TagBtn"));
        button->setFont(font);
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::NoFocus);
        // The button may show a shortened name; the tooltip and the accessible name carry the
        // whole tag.
        button->setText(ShortenTagName(tag));
        button->setToolTip(tag);
        button->setAccessibleName(tag);
        strip->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, id, tag] {
            TPassEntry *shown = FocusedEntry();
            if (!shown || shown->idItem() != id || !PasswordsServices().OpenTagExplorer)
                return;
            // The strip writes ", " between tags; the explorer reads plain commas.
            QString all = shown->Tags();
            all.replace(QStringLiteral(", "), QStringLiteral(","));
            PasswordsServices().OpenTagExplorer(all, tag);
        });
        if (!writable)
            continue;
        auto *remove = new QToolButton(TagsPnl);
        remove->setObjectName(QStringLiteral("TagRemoveBtn"));
        remove->setAutoRaise(true);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setText(QStringLiteral("\u00D7"));
        remove->setFixedWidth(ScaleToDPI(15));
        remove->setToolTip(LangText(paneTxtRemoveTag));
        remove->setAccessibleName(LangText(paneTxtRemoveTag) + QStringLiteral(" ") + tag);
        strip->addWidget(remove);
        connect(remove, &QToolButton::clicked, this, [this, id, tag] {
            // The strip goes with the rebuild: the entry is looked up again.
            TPassEntry *shown = FocusedEntry();
            if (!shown || shown->idItem() != id)
                return;
            // The entry is changed and stored first; then the list is rebuilt and the pane shown
            // again, which replaces this strip.
            shown->RemoveTag(tag);
            storeEntry(*shown);
            ReloadEntries(QString(), false);
            ShowFocusedEntry(true);
        });
    }
    if (writable && PasswordsServices().ChooseItemTags) {
        auto *add = new QToolButton(TagsPnl);
        add->setObjectName(QStringLiteral("TagAddBtn"));
        add->setFocusPolicy(Qt::NoFocus);
        add->setText(QStringLiteral("+"));
        // The width is taken from the button's height, which makes it nearly square in any font.
        add->setFixedWidth(add->sizeHint().height() + ScaleToDPI(5));
        add->setToolTip(LangText(paneTxtAddTags));
        add->setAccessibleName(LangText(paneTxtAddTags));
        strip->addWidget(add);
        connect(add, &QToolButton::clicked, this,
                [this, add] { ChooseEntryTags(add->mapToGlobal(QPoint(0, add->height()))); });
    }
    // Only now are all buttons in the strip, and the room for the tags depends on their number and
    // sizes.
    fitTagStrip();
}

// Shares the free width of the header among the tag buttons. It runs after each rebuild of the
// strip and on each resize of the header.
void TPasswordsForm::fitTagStrip()
{
    const QList<QToolButton *> tagButtons =
        TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagBtn"), Qt::FindDirectChildrenOnly);
    QList<int> texts;
    for (QToolButton *button : tagButtons)
        texts << button->fontMetrics().horizontalAdvance(button->text());
    // Everything of the strip that does not shrink: the remove and add buttons and the gaps.
    const QLayout *strip = TagsPnl->layout();
    // One gap fewer than there are items: five items with a spacing of 4 take 16. An empty strip
    // counts as 0 and not as a negative gap.
    int fixed = strip->spacing() * std::max(0, strip->count() - 1);
    for (QToolButton *button : TagsPnl->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (!tagButtons.contains(button))
            fixed += button->sizeHint().width();
    // The room: a third of the header, and never over the title's text.
    const QFontMetrics title(PassNewLbl->font());
    // In a header 600 wide with the title at 48 and its text 300 wide, 600 - 48 - 300 - 20 = 232
    // is left beside it. A third of the header is 200, so the tags get 200; with a text 400 wide
    // they get 132.
    const int besideTitle =
        PassNewPnl->width() - PassNewLbl->x() - title.horizontalAdvance(PassNewLbl->text()) - ScaleToDPI(20);
    const int room = std::min(PassNewPnl->width() / 3, besideTitle);
    // The result is read by the index of the button, so it must hold one width for each text, in
    // the same order.
    const QList<int> widths = DetailTagWidths(texts, ScaleToDPI(12), fixed, room);
    for (int i = 0; i < tagButtons.size(); ++i)
        tagButtons[i]->setFixedWidth(widths[i]);
}

// Adds one row to the end of the fields panel: caption, editor, then the buttons the field's rule
// allows. Rows appear in the order of the calls.
void TPasswordsForm::addDetailRow(TPassEntry &Entry, qint32 Field, bool Masked, int CaptionWidth)
{
    auto *row = new QWidget(PassNewAdditPan);
    row->setObjectName(QStringLiteral("PassNewRow"));
    row->setProperty(paneFieldProperty, Field);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, ScaleToDPI(10), 0);
    line->setSpacing(0);
    auto *caption = new QLabel(row);
    caption->setObjectName(QStringLiteral("PassNewCaption"));
    const int margin = ScaleToDPI(10);
    caption->setContentsMargins(margin, 0, margin, 0);
    // CaptionWidth is the room for the text alone. The margins on both sides come on top: 100
    // becomes 120 before scaling.
    caption->setFixedWidth(CaptionWidth + 2 * margin);
    // Whole, on more lines when it is longer than the room: a field's name is what tells the
    // user's own fields apart (an imported "Account number" beside an "Account name").
    caption->setWordWrap(true);
    // The field must be among the definitions, as its name is read without a check.
    // BuildEntryDetails passes ids that it collected from them.
    const QString name = Entries().Fields().Get(Entries().Fields().IndexOfField(Field, false))->Name();
    caption->setText(name);
    caption->setEnabled(false);
    // The row takes the larger of the usual height and the wrapped caption plus 6. The caption
    // needs its text and its fixed width before this, since heightForWidth depends on both.
    row->setFixedHeight(std::max(DetailRowHeight(ScaleToDPI(25), Settings::MainForm.FontSize),
                                 caption->heightForWidth(caption->width()) + ScaleToDPI(6)));
    line->addWidget(caption);
    const bool readOnly = Entry.ReadOnly();
    // A secret gets a plain line edit because that can mask its text; every other field gets a tag
    // editor, which shows links and highlighted search words.
    if (DetailRowIsSecret(Field, Masked)) {
        auto *edit = new QLineEdit(row);
        edit->setObjectName(QStringLiteral("PassEdit"));
        edit->setProperty(paneFieldProperty, Field);
        edit->setFrame(false);
        edit->setText(Entry.GetFieldByID(Field));
        // Taken from the pane's current state, so rows rebuilt for the same entry stay revealed or
        // masked as the user left them.
        edit->setEchoMode(FPaneSecretsShown ? QLineEdit::Normal : QLineEdit::Password);
        edit->setReadOnly(readOnly);
        edit->setAccessibleName(name);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        // Qt sends editingFinished on Enter and on losing the focus, so the line needs no event
        // filter of its own.
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit, Field] { detailEditExit(Field, edit->text()); });
        line->addWidget(edit, 1);
    } else {
        auto *editor = new TTagEditFrame(row);
        editor->setObjectName(QStringLiteral("PassNewFieldTEF"));
        editor->setProperty(paneFieldProperty, Field);
        editor->SingleClickLinks = true;
        editor->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { notesTagAdded(Tag); };
        editor->LoadTagText(Entry.GetFieldByIDHTML(Field));
        editor->SetHighlightWords(FindCB->text());
        editor->setAccessibleName(name);
        if (editor->RichViewEdit) {
            editor->RichViewEdit->setFrameShape(QFrame::NoFrame);
            editor->RichViewEdit->setReadOnly(readOnly);
            // The inner editor is the widget that gets the focus and whose events are filtered, so
            // it needs the field id as well as its frame.
            editor->RichViewEdit->setProperty(paneFieldProperty, Field);
            editor->RichViewEdit->installEventFilter(this);
        }
        line->addWidget(editor, 1);
    }
    // A set of bits, one for each button; a field may have several or none.
    const unsigned buttons = DetailRowButtons(Field, readOnly);
    const QColor ink = palette().color(QPalette::WindowText);
    if (buttons & dbGenerate) {
        QToolButton *generate =
            paneRowButton(row, QStringLiteral("PassGenBtn"), LangText(paneTxtGenerateHint));
        generate->setText(LangText(paneTxtGenerate).remove(u'&'));
        generate->setToolButtonStyle(Qt::ToolButtonTextOnly);
        generate->setFixedWidth(ScaleToDPI(89));
        generate->setAutoRaise(false);
        line->addWidget(generate);
        // The user may be in the dialog for a while. The password is stored only if one was
        // returned and the focused entry is still the one from before the dialog.
        connect(generate, &QToolButton::clicked, this, [this] {
            TPassEntry *shown = FocusedEntry();
            const QString password = ShowPasswordGenerator(this, false);
            if (!shown || password.isEmpty() || FocusedEntry() != shown)
                return;
            shown->SetFieldByID(pfPassword, password);
            storeEntry(*shown);
            PassEntriesVT->viewport()->update();
            // The row's editor still holds the old password; building the rows again shows the new
            // one.
            BuildEntryDetails();
        });
    }
    if (buttons & dbMask) {
        QToolButton *mask = paneRowButton(row, QStringLiteral("MaskBtn"), LangText(paneTxtMaskHint));
        mask->setIcon(paneGlyph(FPaneSecretsShown ? 's' : 'm', ink));
        mask->setCheckable(true);
        mask->setChecked(FPaneSecretsShown);
        line->addWidget(mask);
        connect(mask, &QToolButton::clicked, this, [this] { MaskBtnClick(); });
    }
    if (buttons & dbCopy) {
        // The user name has its own hint; any other field with a copy button gets the one for the
        // password.
        QToolButton *copy =
            paneRowButton(row, QStringLiteral("CopyBtn"),
                          LangText(Field == pfUserName ? paneTxtCopyUser : paneTxtCopyPassword));
        copy->setIcon(paneGlyph('c', ink));
        line->addWidget(copy);
        const qint64 id = Entry.idItem();
        // The value is read at the click, so a text stored since the row was made is the one
        // copied.
        connect(copy, &QToolButton::clicked, this, [this, id, Field] {
            if (TPassEntry *shown = FocusedEntry(); shown && shown->idItem() == id)
                copyToClipboard(shown->GetFieldByID(Field));
        });
    }
    PassNewAdditPan->layout()->addWidget(row);
}

// Fills the fields page from the focused entry: rows, groups, notes, then the arrangement of the
// columns. The title, the tags and the other pages are ShowFocusedEntry's part.
void TPasswordsForm::BuildEntryDetails(bool Forced)
{
    TPassEntry *entry = FocusedEntry();
    PassNewSB->setVisible(entry);
    // Without an entry the rows stay, hidden: the entry shown again soon after keeps them.
    if (!entry)
        return;
    // PaneTick replaces the clock when it is set. Otherwise milliseconds of the steady clock are
    // used, which a change of the system time does not move, so the distance between two builds
    // stays right.
    const qint64 now = PaneTick ? PaneTick()
                                : std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count();
    // The rule compares this build with the last one by entry and time, and also weighs whether it
    // is forced and whether the user is typing in the search box. A skipped build leaves the rows
    // as they are and only fits the notes.
    if (Passwords::DetailBuildSkipped(FLastDetailBuild, entry->idItem(), now, Forced, FindCB->hasFocus())) {
        FitDetailNotes(false);
        return;
    }
    // Noted for a build that really happens; a skipped one does not move the time on.
    FLastDetailBuild = {entry->idItem(), now};
    ++FDetailBuilds;
    paneClearLayout(PassNewAdditPan->layout(), 0);
    QList<TDetailFieldValue> values;
    TPassEntryFieldList &definitions = Entries().Fields();
    for (int i = 0; i < definitions.Count(); ++i) {
        TPassEntryField *definition = definitions.Get(i);
        // Disabled and empty fields are collected too; DetailRowFields decides which of them get a
        // row.
        values.append({definition->idField(), definition->Enabled() > 0, definition->Masked(),
                       entry->GetFieldByID(definition->idField())});
    }
    const QList<qint32> rows = DetailRowFields(values);
    QList<int> captionWidths;
    const QFontMetrics captionFont(PassNewAdditPan->font());
    for (qint32 field : rows)
        captionWidths << captionFont.horizontalAdvance(
            definitions.Get(definitions.IndexOfField(field, false))->Name());
    // All rows share one caption width, so that their editors line up. A name that needs more
    // wraps in addDetailRow.
    const int captionWidth = DetailCaptionWidth(captionWidths, ScaleToDPI(100), ScaleToDPI(220));
    for (qint32 field : rows) {
        // The result is used without a check for the end, so rows may hold only fields that are
        // also in values.
        const auto at = std::find_if(values.cbegin(), values.cend(), [field](const TDetailFieldValue &Value) {
            return Value.Field == field;
        });
        addDetailRow(*entry, field, at->Masked, captionWidth);
    }
    PassNewAdditPan->setVisible(DetailRowsShown(int(rows.size())));

    const QString groups = entry->GroupNames();
    PassNewMembLbl->setText(groups);
    PassNewMembLbl->setEnabled(!entry->ReadOnly());
    PassMembBtn->setVisible(bool(PasswordsServices().ChooseGroupMembership));
    PassMembBtn->setEnabled(!entry->ReadOnly());
    PassMembBtn->setToolTip(LangText(paneTxtGroups));
    PassMembBtn->setAccessibleName(LangText(paneTxtGroups));
    PassNewMembPan->setVisible(!groups.isEmpty());

    // While this is set, changes in the notes do not refit the editor and leaving it stores
    // nothing, so a half-loaded text is never written back to the entry.
    FNotesFilling = true;
    PassNewNotesTEF->SetPromptText(LangText(paneTxtNotesPrompt));
    PassNewNotesTEF->SetHighlightWords(FindCB->text());
    PassNewNotesTEF->LoadTagText(entry->NotesHTML());
    if (PassNewNotesTEF->RichViewEdit)
        PassNewNotesTEF->RichViewEdit->setReadOnly(entry->ReadOnly());
    FNotesFilling = false;
    PassNewNotesPan->show();
    // Follows the filling because it measures the panels and counts the hidden ones as empty.
    ArrangeDetailColumns();
    // The columns may have given the notes another width, and with it another number of lines.
    FitDetailNotes(false);
}

// Makes the notes editor as tall as its text. FromChange marks a call from typing, which may stop
// early; the other calls go on because the width or the frame may have changed.
void TPasswordsForm::FitDetailNotes(bool FromChange)
{
    TRVEditor *edit = PassNewNotesTEF->RichViewEdit;
    if (!edit)
        return;
    // The text wraps at the editor's width: a page not laid out yet is measured once it is.
    const int content = qCeil(edit->document()->size().height());
    // Typing within a line leaves the height alone, so most keystrokes end here.
    if (FromChange && content == FNotesContentHeight)
        return;
    FNotesContentHeight = content;
    // The part of the frame that is not text: a frame 130 tall with a viewport of 110 has 20 of
    // it.
    const int chrome = PassNewNotesTEF->height() - edit->viewport()->height();
    const int height = DetailNotesHeight(content, chrome, ScaleToDPI(100));
    // Setting the same height again would only ask for another layout pass.
    if (PassNewNotesTEF->minimumHeight() != height)
        PassNewNotesTEF->setMinimumHeight(height);
}

// Distributes the three panels over one column or two. It may be called again at any width: it
// always starts from the full list and not from the present arrangement.
void TPasswordsForm::ArrangeDetailColumns()
{
    auto *first = static_cast<QVBoxLayout *>(PassNewCol1Pan->layout());
    auto *second = static_cast<QVBoxLayout *>(PassNewCol2Pan->layout());
    const bool two = DetailTwoColumns(PassNewSB->width(), ScaleToDPI(DetailTwoColumnWidth));
    QList<QWidget *> left{PassNewAdditPan, PassNewMembPan, PassNewNotesPan};
    QList<QWidget *> right;
    if (two) {
        // The notes head the second column; the panels at the end of the first follow them while
        // they would start below the middle of everything shown.
        left.removeOne(PassNewNotesPan);
        right << PassNewNotesPan;
        // Panels that are hidden take no room, so they must not move the middle.
        const auto shownHeight = [](QWidget *Panel) {
            return Panel->isHidden() ? 0 : Panel->sizeHint().height();
        };
        int total = shownHeight(PassNewNotesPan);
        for (QWidget *panel : left)
            total += shownHeight(panel);
        // With fields 300, groups 60 and notes 200 tall, the total is 560 and the middle 280. The
        // groups would start at 300, so they move under the notes. With fields of 200 the middle
        // is 230, and the groups stay. The first panel never moves.
        while (left.size() > 1) {
            int top = 0;
            for (int i = 0; i + 1 < left.size(); ++i)
                top += shownHeight(left[i]);
            if (top < total / 2)
                break;
            // Place 1 is right below the notes. Panels are taken from the end, so each one goes
            // before those moved earlier and their order is kept.
            right.insert(1, left.takeLast());
        }
    }
    // Empties both layouts down to the closing stretch. The panels themselves live on and are
    // inserted again below, in front of it.
    for (QVBoxLayout *column : {first, second})
        while (column->count() > 1)
            column->takeAt(0);
    for (int i = 0; i < left.size(); ++i) {
        left[i]->setParent(PassNewCol1Pan);
        first->insertWidget(i, left[i]);
    }
    for (int i = 0; i < right.size(); ++i) {
        right[i]->setParent(PassNewCol2Pan);
        second->insertWidget(i, right[i]);
    }
    // Panels reparented while shown must be told again what they show.
    PassNewAdditPan->setVisible(PassNewAdditPan->layout()->count() >= 2);
    // An entry without groups has an empty label, which hides the panel with its heading.
    PassNewMembPan->setVisible(!PassNewMembLbl->text().isEmpty());
    PassNewNotesPan->show();
    PassNewCol2Pan->setVisible(two);
}

// At is a global position, below the add button when the call comes from the strip.
void TPasswordsForm::ChooseEntryTags(QPoint At)
{
    TPassEntry *entry = FocusedEntry();
    if (!entry || entry->ReadOnly() || !PasswordsServices().ChooseItemTags)
        return;
    // A false answer means that there is nothing new to show, so the list and the pane are left
    // alone.
    if (!PasswordsServices().ChooseItemTags(this, At, entry))
        return;
    // The picker stored the entry: the list shows its new tags, the strip too.
    ReloadEntries(QString(), false);
    ShowFocusedEntry(true);
}

void TPasswordsForm::MembershBtnClick()
{
    TPassEntry *entry = FocusedEntry();
    if (!entry || entry->ReadOnly() || !PasswordsServices().ChooseGroupMembership)
        return;
    // The id outlives the dialog and the reloads after it; the entry is looked up by it again
    // below.
    const qint64 id = entry->idItem();
    if (!PasswordsServices().ChooseGroupMembership(this, id))
        return;
    // The dialog wrote the member lists (and may have made or renamed groups): the window reads
    // the groups again, keeps the group the user looks at, and lists the entry even if it left
    // that group, so that the pane stays on it.
    FGroupSelection = SelectedGroupIDs().split(u',', Qt::SkipEmptyParts);
    LoadGroups();
    // Nothing happens if the entry is gone by now. Otherwise its group names are refreshed before
    // the list and the pane show them.
    if (auto *shown = dynamic_cast<TPassEntry *>(Entries().FindItem(id)))
        shown->UpdateGroupNames();
    ReloadEntries(QString::number(id), true);
    PassEntriesVT->viewport()->update();
    ShowFocusedEntry(true);
}

void TPasswordsForm::MaskBtnClick()
{
    // Not written to the settings: one look at one entry must not show every entry in clear.
    FPaneSecretsShown = !FPaneSecretsShown;
    applyDetailMask();
    // Puts the focus on the list of entries, whichever widget had it before.
    PassEntriesVT->setFocus();
}

// Puts the pane back to the user's setting. With ShowPassField on, that means the secrets are
// shown and not masked.
void TPasswordsForm::maskDetailSecrets()
{
    if (FPaneSecretsShown == Settings::Passwords.ShowPassField)
        return;
    FPaneSecretsShown = Settings::Passwords.ShowPassField;
    applyDetailMask();
}

// Changes the existing lines and buttons in place. The rows are not built again, so a text being
// typed is kept.
void TPasswordsForm::applyDetailMask()
{
    const bool shown = FPaneSecretsShown;
    for (QLineEdit *edit : PassNewSB->findChildren<QLineEdit *>(QStringLiteral("PassEdit")))
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    const QColor ink = palette().color(QPalette::WindowText);
    for (QToolButton *mask : PassNewSB->findChildren<QToolButton *>(QStringLiteral("MaskBtn"))) {
        mask->setIcon(paneGlyph(shown ? 's' : 'm', ink));
        mask->setChecked(shown);
    }
}

void TPasswordsForm::detailEditExit(qint32 Field, const QString &Text)
{
    TPassEntry *entry = FocusedEntry();
    // The focus in the list may have moved on before the editor reports its end. Without the
    // comparison the text of the entry shown would be written into the newly focused one.
    if (!entry || entry->ReadOnly() || entry->idItem() != FShownEntryID)
        return;
    entry->SetFieldByID(Field, Text);
    storeEntry(*entry);
    PassEntriesVT->viewport()->update();
    // The edited field may be the one shown in the header.
    UpdateEntryTitle(entry);
}

void TPasswordsForm::detailTagTextExit(TTagEditFrame *Editor, qint32 Field)
{
    TPassEntry *entry = FocusedEntry();
    if (!entry || entry->ReadOnly() || entry->idItem() != FShownEntryID)
        return;
    // Saved as tag text and not as plain text, so links and formatting in the field survive the
    // edit.
    entry->SetFieldByIDHTML(Field, Editor->SaveTagText());
    storeEntry(*entry);
    PassEntriesVT->viewport()->update();
    UpdateEntryTitle(entry);
}

void TPasswordsForm::notesTagAdded(const QString &Tag)
{
    TPassEntry *entry = FocusedEntry();
    if (!entry || entry->ReadOnly() || entry->idItem() != FShownEntryID || Tag.trimmed().isEmpty())
        return;
    // Trimmed as in BuildTagStrip; a blank tag has already been turned away above.
    entry->AddTag(Tag.trimmed());
    storeEntry(*entry);
    PassEntriesVT->viewport()->update();
    // A new tag changes the strip alone, so neither the rows nor the editor the user is typing in
    // are rebuilt.
    BuildTagStrip();
}

// Stores the notes when their editor loses the focus. Title and list are not refreshed here,
// unlike after an edit of a field.
void TPasswordsForm::detailNotesExit()
{
    TPassEntry *entry = FocusedEntry();
    if (FNotesFilling || !entry || entry->ReadOnly() || entry->idItem() != FShownEntryID)
        return;
    entry->SetNotesHTML(PassNewNotesTEF->SaveTagText());
    storeEntry(*entry);
}

bool TPasswordsForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == PassNewSB && Event->type() == QEvent::Resize) {
        // The panels are rearranged only when the width crosses the limit, not at every step of a
        // resize. The timer puts it off until the resize event has been handled.
        if (DetailTwoColumns(PassNewSB->width(), ScaleToDPI(DetailTwoColumnWidth)) != DetailTwoColumnsShown())
            QTimer::singleShot(0, this, [this] { ArrangeDetailColumns(); });
        // A new width wraps the notes anew.
        QTimer::singleShot(0, this, [this] { FitDetailNotes(false); });
    } else if (Watched == PassNewPnl && Event->type() == QEvent::Resize) {
        fitTagStrip();
    } else if (Event->type() == QEvent::FocusOut && Watched->isWidgetType()) {
        // The rich editors; the secret lines store on their editingFinished.
        storeDetailEdit(static_cast<QWidget *>(Watched));
    }
    // The filter only watches: each event still goes on to the base class.
    return TSyncForm::eventFilter(Watched, Event);
}

// Stores the text of one editor, choosing the way by the kind of editor. Widgets that are no
// editors of this pane are ignored, so it may be called for any widget that loses the focus.
void TPasswordsForm::storeDetailEdit(QWidget *Editor)
{
    if (!Editor)
        return;
    // Tested first, because the notes editor carries no field property and would be turned away
    // below.
    if (PassNewNotesTEF && Editor == PassNewNotesTEF->RichViewEdit) {
        detailNotesExit();
        return;
    }
    const QVariant field = Editor->property(paneFieldProperty);
    // A row already taken out of the pane by a rebuild is no longer below the panel, so its late
    // focus event stores nothing.
    if (!field.isValid() || !PassNewAdditPan->isAncestorOf(Editor))
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(Editor)) {
        detailEditExit(field.toInt(), edit->text());
        return;
    }
    // The event comes from the rich editor inside, but the tag text is saved by its frame, so the
    // parents are climbed until the frame is found.
    for (QWidget *parent = Editor->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *frame = dynamic_cast<TTagEditFrame *>(parent)) {
            detailTagTextExit(frame, field.toInt());
            return;
        }
}
