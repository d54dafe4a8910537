/*
 * Shows a mail's address rows, date, sender picture and tag chips in the preview. For the header
 * strip, AddHeaderRow turns a header value into buttons and HeaderPanResize measures them, has
 * LayoutHeaderRows place them and then applies the result, so data changes end in a new layout.
 * State that belongs to a button, such as its full caption and its contact mark, lives in dynamic
 * properties that the click handler, the event filter and the layout read back. The tag chips are
 * instead rebuilt from scratch on each SetTags call. Actions leave through optional std::function
 * callbacks, which are tested before they are called.
 */
#include "modules/mail/preview_header_panel.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "mail/mime/email_address.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "modules/mail/core/mail_tag_logic.h"
#include "modules/mail/core/message_images.h"
#include "modules/mail/core/preview_logic.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_card_delegate.h"
#include "ui/common/main_window_services.h"

#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

// The widgets and state of one header row. The Qt parent chain owns the widgets: panel belongs to
// the strip, label and box to panel, content to box, and the buttons to content. The struct itself
// only holds plain pointers to them.
struct TPreviewHeaderPanel::TRow
{
    QWidget *panel = nullptr;
    QLabel *label = nullptr;
    QScrollArea *box = nullptr;
    QWidget *content = nullptr;
    std::vector<QToolButton *> buttons;
    // Set for the From row, which stays visible and keeps one button even when its value is empty.
    bool from = false;
    bool emptyTo = false;
    bool visible = false;
    // The outcome of the last HeaderPanResize; RowScrolls answers from it.
    THeaderRowPlace place;
};

namespace {

// Counted at 96 dpi; markWidth() scales it for the screen.
constexpr int MarkAreaWidth = 20; // the rightmost pixels of a button: its contact mark
const QColor LabelColor(102, 102, 102);

// The contact mark: a filled badge for a known contact, a plus to add one.
QIcon contactMark(bool known)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour(0x26, 0x8E, 0xCD);
    p.setPen(QPen(colour, 1.5));
    if (known) {
        p.setBrush(colour);
        p.drawEllipse(QRectF(4, 1, 6, 6));
        // Angles are in sixteenths of a degree, so this is the upper half of an ellipse centred at
        // y = 13. The visible part spans y 8 to 13 and fits the 14 pixel pixmap although the
        // rectangle reaches down to 18.
        p.drawChord(QRectF(1, 8, 12, 10), 0, 180 * 16);
    } else {
        p.drawLine(QPointF(7, 2), QPointF(7, 12));
        p.drawLine(QPointF(2, 7), QPointF(12, 7));
    }
    return QIcon(pixmap);
}

// Returns the full caption. The button's own text can't serve for this, as it may be cut short and
// has its "&" doubled.
QString buttonAddress(const QToolButton *button)
{
    return button->property("address").toString();
}

} // namespace

TPreviewHeaderPanel::TPreviewHeaderPanel(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("Header1Pan"));
}

TPreviewHeaderPanel::~TPreviewHeaderPanel() = default;

// Returns the row at Index, first creating the rows up to it: asking for 3 on an empty strip makes
// rows 0 to 3. Rows made on the way stay invisible until AddHeaderRow fills them. Index must not
// be negative. Rows are never removed here, so an index stays valid once used.
TPreviewHeaderPanel::TRow &TPreviewHeaderPanel::row(int Index)
{
    while (int(m_rows.size()) <= Index) {
        auto r = std::make_unique<TRow>();
        r->panel = new QWidget(this);
        r->label = new QLabel(r->panel);
        QPalette palette = r->label->palette();
        palette.setColor(QPalette::WindowText, LabelColor);
        r->label->setPalette(palette);
        r->box = new QScrollArea(r->panel);
        r->box->setObjectName(QStringLiteral("Scrl"));
        r->box->setFrameShape(QFrame::NoFrame);
        r->box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        r->box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        r->box->setWidgetResizable(false);
        // Created without a parent because setWidget hands it over to the scroll area.
        r->content = new QWidget;
        r->box->setWidget(r->content);
        r->panel->show();
        m_rows.push_back(std::move(r));
    }
    return *m_rows[size_t(Index)];
}

// The width of the contact mark area in real pixels, for example 20 at 96 dpi and 30 at 144 dpi.
int TPreviewHeaderPanel::markWidth() const
{
    return qRound(MarkAreaWidth * logicalDpiX() / 96.0);
}

// Fills one row, reusing its existing buttons and adding or dropping only the difference. The
// row's flags have to be set before the buttons are filled, because visibility, the menu and the
// icon of a button depend on them.
void TPreviewHeaderPanel::AddHeaderRow(int Index, const QString &Name, const QString &Value)
{
    TRow &r = row(Index);
    r.from = Index == hrFrom;
    r.label->setText(Name + QLatin1Char(':'));
    r.visible = !Value.isEmpty() || r.from;
    r.label->setVisible(r.visible);
    r.box->setVisible(r.visible);
    r.emptyTo = Index == hrTo && Value.isEmpty();
    QStringList entries = SplitHeaderAddresses(Value);
    if (r.emptyTo) {
        entries = QStringList{LangText(6185)};
        r.visible = true;
        r.label->show();
        r.box->show();
    }
    // An empty From still gets one button with an empty caption. It carries no mark, but a click
    // on it opens the address menu with an empty address.
    if (entries.isEmpty() && r.from)
        entries = QStringList{QString()};
    // Surplus buttons leave the vector at once so that the layout skips them. Their deletion is
    // deferred because this call may come from within a click handler of one of them.
    while (r.buttons.size() > size_t(entries.size())) {
        QToolButton *surplus = r.buttons.back();
        surplus->hide();
        surplus->deleteLater();
        r.buttons.pop_back();
    }
    while (r.buttons.size() < size_t(entries.size())) {
        auto *button = new QToolButton(r.content);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setLayoutDirection(Qt::RightToLeft); // the mark on the right
        // Without tracking, move events would arrive only while a mouse button is held, and the
        // hint over the mark would not appear on hovering.
        button->setMouseTracking(true);
        button->installEventFilter(this);
        // Connected once per button, while the button may later show another address. The handler
        // therefore reads the properties and looks up the owning row at the time of the click.
        connect(button, &QToolButton::clicked, this, [this, button] {
            if (button->property("noMenu").toBool() || !OnAddressMenu)
                return;
            const TRow *owner = nullptr;
            for (const auto &candidate : m_rows)
                if (std::find(candidate->buttons.begin(), candidate->buttons.end(), button) !=
                    candidate->buttons.end())
                    owner = candidate.get();
            OnAddressMenu(button, buttonAddress(button), owner && owner->from, m_outgoing);
        });
        r.buttons.push_back(button);
    }
    for (int i = 0; i < entries.size(); ++i) {
        QToolButton *button = r.buttons[size_t(i)];
        const QString caption = entries[i].trimmed();
        // Accelerator characters off: an "&" in a name shows as it is.
        button->setText(QString(caption).replace(u'&', QLatin1String("&&")));
        button->setProperty("address", caption);
        button->setProperty("noMenu", r.emptyTo);
        button->setProperty("emptyTo", r.emptyTo);
        button->setVisible(!caption.isEmpty() || r.from);
        updateButtonIcon(button);
    }
    HeaderPanResize();
}

// Sets the icon and the "contact" property, which has three states: unset for a button without a
// mark, false for an address that can be added, true for a known one. eventFilter relies on the
// unset state to leave such buttons alone. Without an IsContact callback an address counts as
// unknown and gets the plus.
void TPreviewHeaderPanel::updateButtonIcon(QToolButton *Button)
{
    const QString caption = buttonAddress(Button);
    if (caption.isEmpty() || Button->property("emptyTo").toBool()) {
        Button->setIcon(QIcon());
        Button->setProperty("contact", QVariant());
        return;
    }
    const TIdEMailAddressItem item(caption);
    const bool known = IsContact && IsContact(item.Address);
    Button->setIcon(contactMark(known));
    Button->setProperty("contact", known);
}

// Invisible rows can be skipped, since a row becomes visible only through AddHeaderRow, which
// refreshes its icons itself.
void TPreviewHeaderPanel::UpdateHeaderContactIcons()
{
    for (const auto &r : m_rows)
        if (r->visible)
            for (QToolButton *button : r->buttons)
                updateButtonIcon(button);
}

void TPreviewHeaderPanel::AddAddressToContacts(const QString &Address)
{
    const auto &addContact = MainWindowServices().AddAddressToContacts;
    if (!addContact)
        return;
    addContact(Address);
    // The index has to be dropped before the marks are evaluated again, so that a lookup built on
    // it doesn't answer from the state before the addition.
    InvalidateContactAddressIndex();
    UpdateHeaderContactIcons();
}

void TPreviewHeaderPanel::SetHeaderDate(TDateTime Sent, TDateTime Created)
{
    if (m_rows.size() < 2)
        return;
    // Created on first use: while m_date is null, HeaderPanResize reserves no width for a date.
    if (!m_date) {
        m_date = new QLabel(this);
        m_date->setObjectName(QStringLiteral("DateLbl"));
    }
    // A Sent value of 0 means that no sent time is set.
    const QDateTime when = qrvl::DateTimeToQDateTime(Sent != 0 ? Sent : Created);
    m_date->setText(qrvl::FormatDateText(when.date(), qrvl::GlobalFormatSettings()) + QLatin1Char(' ') +
                    QLocale().toString(when.time(), QLocale::ShortFormat));
    m_date->adjustSize();
    m_date->show();
    HeaderPanResize();
}

// Works in two passes: the first measures the shown buttons of each row, the second applies the
// geometry that LayoutHeaderRows returns. Both passes address rows by index, so invisible rows
// also contribute an input entry.
void TPreviewHeaderPanel::HeaderPanResize()
{
    if (m_laying)
        return;
    // Fixing the height at the end can resize the strip and bring resizeEvent back here; the flag
    // makes that nested call return. Nothing is lost, because the layout depends on the width and
    // not on the height.
    m_laying = true;
    const int h = fontMetrics().height() + 6;
    const int dateWidth = m_date ? m_date->sizeHint().width() + qRound(10 * logicalDpiX() / 96.0) : 0;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Space in a button beyond its text, which includes the mark.
    const int padding = qRound(logicalDpiX() * 32 / 96.0);
    QList<THeaderRowInput> inputs;
    for (const auto &r : m_rows) {
        THeaderRowInput in;
        in.Visible = r->visible;
        in.LabelWidth = r->label->sizeHint().width() + 6;
        in.LineHeight = h;
        // A button never wider than its row: a long name is cut short, its mark stays in sight.
        const int room = width() - in.LabelWidth - (r->from ? 0 : scrollBar + dateWidth);
        for (QToolButton *button : r->buttons) {
            // Asks only for the button's own state relative to content. isVisible() would be false
            // for all buttons while the preview itself is hidden, and the rows would be measured
            // as empty.
            if (!button->isVisibleTo(r->content))
                continue;
            const QString caption = buttonAddress(button);
            const QFontMetrics metrics = button->fontMetrics();
            int w = metrics.horizontalAdvance(caption) + padding;
            QString shown = caption;
            // With room 200 and padding 32, a caption of 250 pixels would need 282, so its text is
            // cut to 168 and the button becomes 200 wide. When room does not exceed padding,
            // nothing would be left for text, and the button keeps its full width.
            if (w > room && room > padding) {
                shown = metrics.elidedText(caption, Qt::ElideRight, room - padding);
                w = room;
            }
            // The full caption becomes a tooltip only when it was cut. The comparison must precede
            // the next line, which doubles "&" in shown itself and would make an uncut "A & B"
            // look different.
            button->setToolTip(shown == caption ? QString() : caption);
            button->setText(shown.replace(u'&', QLatin1String("&&")));
            in.ButtonWidths.append(w);
        }
        inputs.append(in);
    }
    const THeaderRowsLayout layout = LayoutHeaderRows(inputs, width(), scrollBar, dateWidth);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        TRow &r = *m_rows[i];
        r.place = layout.Rows[int(i)];
        r.panel->setVisible(r.visible);
        if (!r.visible)
            continue;
        const int labelWidth = inputs[int(i)].LabelWidth;
        r.panel->setGeometry(r.place.Row);
        r.label->setGeometry(0, 0, labelWidth, h);
        r.box->setGeometry(labelWidth, 0, qMax(0, r.place.Row.width() - labelWidth), r.place.Row.height());
        r.box->setVerticalScrollBarPolicy(r.place.VScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        int right = 0, bottom = h;
        // Counts shown buttons only, matching the order in which the first pass appended widths.
        // Both loops must skip the same buttons, or positions and widths would go to the wrong
        // ones.
        int b = 0;
        for (QToolButton *button : r.buttons) {
            if (!button->isVisibleTo(r.content))
                continue;
            const QPoint at = r.place.Buttons.value(b);
            const int w = inputs[int(i)].ButtonWidths.value(b);
            button->setGeometry(at.x(), at.y() + 2, w, h - 5);
            right = qMax(right, at.x() + w);
            bottom = qMax(bottom, at.y() + h);
            ++b;
        }
        // The scroll area does not size its content (setWidgetResizable is off), so it is given
        // the extent of the buttons here, at least one line high. With h = 22, a last button at y
        // = 44 makes it 66 high.
        r.content->resize(right, bottom);
    }
    if (m_date) {
        m_date->move(width() - qRound(8 * logicalDpiX() / 96.0) - m_date->width(), layout.DateTop + 3);
        // Keeps the date above the row panels, which may overlap it.
        m_date->raise();
    }
    setMinimumHeight(layout.Height);
    setMaximumHeight(layout.Height);
    m_laying = false;
}

void TPreviewHeaderPanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    HeaderPanResize();
}

// Watches the address buttons to split each into a mark area and a menu area. Buttons whose
// "contact" property is unset have no mark and behave as plain buttons.
bool TPreviewHeaderPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *button = qobject_cast<QToolButton *>(Watched);
    if (!button || button->property("contact").isNull())
        return QWidget::eventFilter(Watched, Event);
    // A 120 pixel wide button at 96 dpi has its mark from x = 100 on.
    const auto inMark = [&](const QPoint &pos) { return pos.x() >= button->width() - markWidth(); };
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() == Qt::LeftButton && inMark(mouse->position().toPoint())) {
            // The mark adds the address; the menu does not open for this press.
            if (OnAddToContacts)
                OnAddToContacts(TIdEMailAddressItem(buttonAddress(button)).Address);
            // Consuming the press keeps the button from going down, so clicked() is not emitted
            // and the menu stays closed. This holds even when no OnAddToContacts callback is set.
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        if (inMark(mouse->position().toPoint())) {
            const QPoint at = button->mapToGlobal(QPoint(button->width() - 16, button->height() + 4));
            QToolTip::showText(at, LangText(button->property("contact").toBool() ? 6140 : 6103), button);
        } else {
            QToolTip::hideText();
        }
        break;
    }
    case QEvent::Leave:
        QToolTip::hideText();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}

int TPreviewHeaderPanel::RowCount() const
{
    return int(m_rows.size());
}

// Gives full captions, even where a button shows cut text. An empty To yields its placeholder
// text, and an empty From yields one empty string.
QStringList TPreviewHeaderPanel::RowAddresses(int Index) const
{
    QStringList out;
    if (Index < 0 || Index >= RowCount())
        return out;
    for (QToolButton *button : m_rows[size_t(Index)]->buttons)
        if (button->isVisibleTo(m_rows[size_t(Index)]->content))
            out.append(buttonAddress(button));
    return out;
}

bool TPreviewHeaderPanel::RowVisible(int Index) const
{
    return Index >= 0 && Index < RowCount() && m_rows[size_t(Index)]->visible;
}

// A hidden row still reports the geometry it had when last shown, since the layout leaves hidden
// panels where they are.
QRect TPreviewHeaderPanel::RowGeometry(int Index) const
{
    return Index >= 0 && Index < RowCount() ? m_rows[size_t(Index)]->panel->geometry() : QRect();
}

bool TPreviewHeaderPanel::RowScrolls(int Index) const
{
    return Index >= 0 && Index < RowCount() && m_rows[size_t(Index)]->place.VScroll;
}

// Index counts hidden buttons too, unlike the list from RowAddresses, so the two can differ when
// an entry is blank. The pointer stays owned by the panel and may go away when AddHeaderRow next
// shortens the row.
QToolButton *TPreviewHeaderPanel::AddressButton(int Row, int Index) const
{
    if (Row < 0 || Row >= RowCount() || Index < 0 || size_t(Index) >= m_rows[size_t(Row)]->buttons.size())
        return nullptr;
    return m_rows[size_t(Row)]->buttons[size_t(Index)];
}

// ---- sender picture

TSenderPicture::TSenderPicture(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("Header1PB"));
}

void TSenderPicture::SetSender(const QString &EMail, const QString &Name)
{
    m_email = EMail;
    m_name = Name;
    update();
}

void TSenderPicture::paintEvent(QPaintEvent *)
{
    if (m_email.isEmpty() && m_name.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hook is looked up on each paint, so one that is set later takes effect with the next
    // repaint.
    if (MailModuleHooks().DrawMailIcon)
        MailModuleHooks().DrawMailIcon(painter, rect(), m_email, m_name);
    else
        DrawCardPlaceholder(painter, rect(), m_email, m_name);
}

// ---- tag chips

namespace {

constexpr int txtRemoveTag = 3279;
constexpr int txtAddTag = 13229;

// A small cross or plus drawn in the text colour of the palette.
QIcon tagChipGlyph(bool Plus, const QColor &Colour)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Colour, 1.5));
    if (Plus) {
        p.drawLine(QPointF(5, 1), QPointF(5, 9));
        p.drawLine(QPointF(1, 5), QPointF(9, 5));
    } else {
        p.drawLine(QPointF(2, 2), QPointF(8, 8));
        p.drawLine(QPointF(8, 2), QPointF(2, 8));
    }
    return QIcon(pixmap);
}

// Scales from 96 dpi with integer division, which rounds down: 11 pixels at 120 dpi give 13, not
// 14.
int scaledTo(const QWidget *Widget, int Pixels)
{
    return Pixels * Widget->logicalDpiX() / 96;
}

} // namespace

TPreviewTagChips::TPreviewTagChips(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TagsPnl"));
    // Parent must not be null. Watching it is how eventFilter learns that the room for the chips
    // has changed.
    Parent->installEventFilter(this);
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("TagsAddBtn"));
    m_add->setAutoRaise(true);
    m_add->setFocusPolicy(Qt::NoFocus);
    m_add->setIcon(tagChipGlyph(true, palette().color(QPalette::ButtonText)));
    m_add->setToolTip(LangText(txtAddTag));
    m_add->setAccessibleName(LangText(txtAddTag));
    connect(m_add, &QToolButton::clicked, this, [this] {
        if (OnAdd)
            OnAdd();
    });
}

// Measures the tag names, lets LayoutTagChips share out Room, then creates the chips at the
// resulting positions. Chip heights come from the panel's current height, so that must be set
// beforehand, and a later change of height needs another call.
void TPreviewTagChips::SetTags(const QStringList &Tags, int Room)
{
    // Gone at once: until the deferred delete a replaced chip would still be drawn and clicked.
    for (QAbstractButton *chip : m_chips) {
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    // Each remove button is a child of its chip and is deleted with it, so these pointers must go
    // too.
    m_removers.clear();
    m_tags = Tags;
    // The same font measures the names and is set on the chips, so that the computed widths fit
    // the text.
    QFont font = this->font();
    font.setPixelSize(scaledTo(this, 11));
    const QFontMetrics metrics(font);
    MailTags::TChipLayoutInput input;
    input.Padding = scaledTo(this, 12);
    input.RemoveWidth = scaledTo(this, 15);
    input.Gap = scaledTo(this, 4);
    input.Margin = scaledTo(this, 10);
    const int height = std::max(0, this->height());
    input.AddWidth = height + scaledTo(this, 5);
    input.Room = Room;
    for (const QString &tag : Tags)
        input.TextWidths.push_back(metrics.horizontalAdvance(ShortenTagName(tag)));
    const MailTags::TChipLayout layout = MailTags::LayoutTagChips(input);
    const int top = scaledTo(this, 2);
    for (int i = 0; i < int(Tags.size()); ++i) {
        const QString tag = Tags.at(i);
        auto *chip = new TTagButton(tag, this);
        chip->setFont(font);
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setToolTip(tag);
        chip->setAccessibleName(tag);
        chip->BorderSize = scaledTo(this, 3);
        // In a panel 24 pixels high at 96 dpi, top is 2 and the chip is 20 high; its remove
        // button, with a margin of 3, is 14 high. The lower bound of 0 covers a panel too flat for
        // the margins.
        chip->setGeometry(layout.Left[size_t(i)], top, layout.Width[size_t(i)],
                          std::max(0, height - 2 * top));
        // The tag is captured by value, as the handler outlives the loop and m_tags may be
        // replaced while the chip awaits deletion.
        connect(chip, &QAbstractButton::clicked, this, [this, tag] {
            if (OnChipClick)
                OnChipClick(tag);
        });
        // Being a child on top of the chip, it takes its own clicks, so removing a tag does not
        // also trigger OnChipClick.
        auto *remove = new QToolButton(chip);
        remove->setAutoRaise(true);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setToolTip(LangText(txtRemoveTag));
        remove->setAccessibleName(LangText(txtRemoveTag) + QLatin1Char(' ') + tag);
        const TColor colour = TagColorHook ? TagColorHook(tag) : clNone;
        QPalette palette = remove->palette();
        palette.setColor(QPalette::Button, colour == clNone ? ToQColor(clBtnFace) : ToQColor(colour));
        remove->setPalette(palette);
        // A dark tag colour gets a white cross for contrast. A tag without a colour, or a missing
        // TagColorHook, gives clNone and keeps the normal button text colour.
        const bool darkTag = colour != clNone && ColorLuma(colour) < 0.5f;
        remove->setIcon(
            tagChipGlyph(false, darkTag ? QColor(Qt::white) : palette.color(QPalette::ButtonText)));
        const int margin = scaledTo(this, 3);
        remove->setGeometry(chip->width() - input.RemoveWidth - margin, margin, input.RemoveWidth,
                            std::max(0, chip->height() - 2 * margin));
        connect(remove, &QToolButton::clicked, this, [this, tag] {
            if (OnRemove)
                OnRemove(tag);
        });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        chip->show();
        m_chips.push_back(chip);
        m_removers.push_back(remove);
    }
    m_add->setGeometry(layout.AddLeft, 0, input.AddWidth, height);
    setFixedWidth(layout.PanelWidth);
}

// Only observes the parent's resize and passes the event on, so the parent still handles it.
bool TPreviewTagChips::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == parent() && Event->type() == QEvent::Resize && OnParentResized)
        OnParentResized();
    return QWidget::eventFilter(Watched, Event);
}
