/*
 * Builds the block above a message's text and keeps it in step with the message shown. ShowMessage
 * copies what is needed later into m_rowValues, m_tags and m_priority, and m_shown tells whether a
 * message is up, so a new language, size or subject text can be handled without asking the message
 * again. The subject and the tag strip lying on it share one line: ShowTags, resizing and changes
 * of the subject text all end in layoutTags, which divides it. The priority row exists just while
 * it is shown and is found by object name. Tag actions leave through callbacks the owner assigns.
 */
#include "modules/message/message_header_panel.h"

#include "app/core/language.h"
#include "app/utils/text_utils.h"
#include "app/widgets/image_list.h"
#include "items/modules/item_texts.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/message_images.h"
#include "modules/mail/message_flag_steps.h"
#include "modules/mail/preview_header_panel.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int hdrTxtFrom = 6001;
constexpr int hdrTxtTo = 6002;
constexpr int hdrTxtCc = 6006;
constexpr int hdrTxtBcc = 6007;
constexpr int hdrTxtReply = 6018;
constexpr int hdrTxtReplyAll = 6019;
constexpr int hdrTxtForward = 6020;
constexpr int hdrTxtMore = 3209;
constexpr int hdrTxtPriority = 1915;
// One text holding all the priority words, read by part with LangTextPart, unlike the others here,
// which LangText reads whole.
constexpr int hdrTxtPriorities = 865;
constexpr int hdrTxtSubject = 6203;
const QColor hdrLabelColour(102, 102, 102);
// The line edit's own space between its frame and its text.
constexpr int hdrLineEditInset = 2;

// Sizes are written for 96 dpi and scaled to the widget's screen: 10 stays 10 at 96 dpi and
// becomes 15 at 144.
int hdrScaled(const QWidget *Widget, int Pixels)
{
    return qRound(Pixels * Widget->logicalDpiX() / 96.0);
}

// Part (3 - priority) of the priority words: 3 highest … -3 lowest.
QString hdrPriorityWords(int Priority)
{
    // Highest priority 3 reads part 0, normal 0 part 3 and -2 part 5.
    return LangTextPart(hdrTxtPriorities, 3 - Priority);
}

// The priority's picture from the main window's table images, then its words.
class THdrPriorityBox : public QWidget
{
public:
    THdrPriorityBox(int Priority, QWidget *Parent) : QWidget(Parent), m_priority(Priority)
    {
        // PriorityText finds the box by this name.
        setObjectName(QStringLiteral("PriorityPB"));
    }
    // Looked up on each call and not stored, so a repaint is enough to show the words in a new
    // language.
    QString Words() const { return hdrPriorityWords(m_priority); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The hook may be unset or give no list; the words then start at the left edge.
        const TImageList *images = PriorityImagesHook ? PriorityImagesHook() : nullptr;
        const int image = PriorityIconIndex(m_priority);
        int x = 0;
        if (images) {
            // An index outside the list draws no picture, yet x still moves on by the picture's
            // width, so the words keep their column.
            if (image >= 0 && image < images->Count())
                images->Draw(painter, 0, (height() - images->Height()) / 2 - 2, image);
            x = images->Width();
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, Words());
    }

private:
    int m_priority;
};

} // namespace

TMessageHeaderPanel::TMessageHeaderPanel(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("AllHeadersPan"));
    // The height hint is also the upper limit, so spare height in the window goes to other
    // widgets.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Header1PanPan = new QWidget(this);
    Header1PanPan->setObjectName(QStringLiteral("Header1PanPan"));
    auto *addresses = new QHBoxLayout(Header1PanPan);
    addresses->setContentsMargins(hdrScaled(this, 10), hdrScaled(this, 5), 0, hdrScaled(this, 5));
    addresses->setSpacing(hdrScaled(this, 9));
    Header1PB = new TSenderPicture(Header1PanPan);
    const int side = hdrScaled(this, 32);
    Header1PB->setFixedSize(side, side);
    addresses->addWidget(Header1PB, 0, Qt::AlignTop);
    Header1Pan = new TPreviewHeaderPanel(Header1PanPan);
    addresses->addWidget(Header1Pan, 1, Qt::AlignTop);
    Header1TB = new QToolBar(Header1PanPan);
    Header1TB->setObjectName(QStringLiteral("Header1TB"));
    Header1TB->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addCommand = [this](const char *Name) {
        QAction *action = Header1TB->addAction(QString());
        action->setObjectName(QLatin1String(Name));
        // Their commands come later: shown, never silently dead.
        action->setEnabled(false);
        return action;
    };
    ReplyAction = addCommand("HdrReplyTB");
    ReplyAllAction = addCommand("HdrReplyAllTB");
    ForwardAction = addCommand("HdrForwardTB");
    MoreAction = addCommand("HdrMoreTB");
    addresses->addWidget(Header1TB, 0, Qt::AlignTop);
    layout->addWidget(Header1PanPan);

    SubjectEd = new QLineEdit(this);
    SubjectEd->setObjectName(QStringLiteral("SubjectEd"));
    SubjectEd->setFocusPolicy(Qt::ClickFocus);
    QFont subjectFont = SubjectEd->font();
    subjectFont.setBold(true);
    subjectFont.setPointSizeF(subjectFont.pointSizeF() * 1.2);
    SubjectEd->setFont(subjectFont);
    // Installed before the first SetSubjectEditable, so that later read-only changes made directly
    // on the box also reach applySubjectLook.
    SubjectEd->installEventFilter(this);
    SetSubjectEditable(false);
    SubjectEd->setTextMargins(hdrScaled(this, 8), 0, 0, 0);
    layout->addWidget(SubjectEd);
    connect(SubjectEd, &QLineEdit::textChanged, this, [this](const QString &Text) {
        // With no parent window the panel is its own top-level widget, and its title is left
        // alone.
        if (QWidget *top = window(); top != this)
            // "[*]" in a subject is words, not the modified-mark placeholder.
            top->setWindowTitle(QString(Text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
        // A longer or shorter subject changes the room left for the tags.
        layoutTags();
    });

    // A child of the subject line, not of the layout: it lies over the line's right end, and
    // layoutTags places it by hand.
    TagsPnl = new TPreviewTagChips(SubjectEd);
    TagsPnl->hide();
    TagsPnl->OnParentResized = [this] { layoutTags(); };
    // The callbacks are tested at the click, so the owner may assign them after construction.
    TagsPnl->OnChipClick = [this](const QString &Tag) {
        if (TagClick)
            TagClick(Tag);
    };
    TagsPnl->OnRemove = [this](const QString &Tag) {
        if (RemoveTagClick)
            RemoveTagClick(Tag);
    };
    TagsPnl->OnAdd = [this] {
        if (EditTagsAtCursor)
            EditTagsAtCursor();
    };

    // The row and the folder are packed as bits: 1 for the From row, 2 for an outgoing folder, so
    // From in an outgoing folder gives 3. Without a hook or a menu nothing opens.
    Header1Pan->OnAddressMenu = [](QToolButton *Button, const QString &, bool FromRow, bool Outgoing) {
        const auto &menuFor = MainWindowServices().AddressMenu;
        if (QMenu *menu = menuFor ? menuFor(Button, (FromRow ? 1 : 0) | (Outgoing ? 2 : 0)) : nullptr)
            menu->popup(Button->mapToGlobal(QPoint(0, Button->height())));
    };
    Header1Pan->OnAddToContacts = [this](const QString &Address) {
        Header1Pan->AddAddressToContacts(Address);
    };
    // Both calls need every child widget to exist. m_shown is still false, so LanguageChanged
    // fills no rows, and Clear then puts the panel in its empty state.
    LanguageChanged();
    Clear();
}

TMessageHeaderPanel::~TMessageHeaderPanel() = default;

void TMessageHeaderPanel::LanguageChanged()
{
    ReplyAction->setText(LangText(hdrTxtReply));
    ReplyAllAction->setText(LangText(hdrTxtReplyAll));
    ForwardAction->setText(LangText(hdrTxtForward));
    MoreAction->setText(QStringLiteral("..."));
    // Derived from the text, the button's words would lose the dots.
    MoreAction->setIconText(QStringLiteral("..."));
    MoreAction->setToolTip(LangText(hdrTxtMore));
    SubjectEd->setAccessibleName(LangText(hdrTxtSubject));
    // After the captions, because the bar's width follows from them.
    fitButtonsBar();
    if (QWidget *row = PriorityRow()) {
        if (auto *label = row->findChild<QLabel *>(QStringLiteral("PriorLbl")))
            label->setText(LangText(hdrTxtPriority) + QLatin1Char(':'));
        // The priority box fetches its words while painting, so a repaint translates it.
        row->update();
    }
    if (m_shown)
        fillRows();
}

void TMessageHeaderPanel::ShowMessage(TMessage &Message, bool Outgoing)
{
    // Set before ShowTags, since layoutTags keeps the strip hidden and empty while this is false.
    m_shown = true;
    Header1PanPan->show();
    // A message outside any list has no database, and then no address counts as a contact. The
    // lambda keeps the bare pointer until the next ShowMessage replaces it; Clear does not.
    TDB *db = Message.MessageList() ? Message.MessageList()->DB() : nullptr;
    Header1Pan->IsContact = [db](const QString &Address) { return db && AddressKnownAsContact(db, Address); };
    Header1PB->SetSender(Message.FromAddress(), Message.From());
    Header1Pan->SetOutgoingFolder(Outgoing);
    // The order must match the captions in fillRows, where the position is also the row number.
    m_rowValues = QStringList{Message.FromFull(), Message.RecipientFull(), Message.CC(), Message.BCC()};
    fillRows();
    Header1Pan->SetHeaderDate(Message.Sent(), Message.Created());
    // A changed text fires textChanged, which sets the window title and lays out the previous
    // message's tags; ShowTags below then puts in the new ones.
    SubjectEd->setText(Message.Subject());
    // setText leaves the cursor at the end, which would scroll a long subject to its tail.
    SubjectEd->setCursorPosition(0);
    SubjectEd->show();
    ShowTags(MessageTagChips(&Message));
    // Stored first, because showPriorityRow builds the box from m_priority.
    m_priority = Message.Priority();
    showPriorityRow(m_priority != 0);
}

void TMessageHeaderPanel::fillRows()
{
    const int captions[] = {hdrTxtFrom, hdrTxtTo, hdrTxtCc, hdrTxtBcc};
    // Runs over the stored values, so it does nothing after Clear; ShowMessage stores exactly as
    // many values as there are captions.
    for (int i = 0; i < m_rowValues.size(); ++i)
        Header1Pan->AddHeaderRow(i, LangText(captions[i]), m_rowValues.at(i));
}

void TMessageHeaderPanel::UpdateColors()
{
    applySubjectLook();
}

void TMessageHeaderPanel::Clear()
{
    m_rowValues.clear();
    // Cleared before the subject: emptying the line fires textChanged, and layoutTags must already
    // see that no message is shown. The same signal empties the window title.
    m_shown = false;
    Header1PB->SetSender(QString(), QString());
    Header1PanPan->hide();
    SubjectEd->clear();
    SubjectEd->hide();
    m_priority = 0;
    showPriorityRow(false);
    ShowTags({});
}

void TMessageHeaderPanel::SetSubjectEditable(bool Editable)
{
    SubjectEd->setReadOnly(!Editable);
    // Qt reports only a real change of the read-only state, so the look is also applied here for a
    // call that changes nothing.
    applySubjectLook();
}

// Read-only it reads as a heading on the window's colour; editable it is a field. Follows every
// change of the box's read-only state, whoever makes it.
void TMessageHeaderPanel::applySubjectLook()
{
    const bool editable = !SubjectEd->isReadOnly();
    SubjectEd->setFrame(editable);
    SubjectEd->setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
    // Starts from the application's palette and not the box's own, so colours of an earlier look
    // do not linger.
    QPalette palette = QGuiApplication::palette();
    palette.setBrush(QPalette::Base,
                     QGuiApplication::palette().brush(editable ? QPalette::Base : QPalette::Window));
    SubjectEd->setPalette(palette);
}

bool TMessageHeaderPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == SubjectEd && Event->type() == QEvent::ReadOnlyChange)
        applySubjectLook();
    // The event is only observed here; the box still receives it.
    return QWidget::eventFilter(Watched, Event);
}

void TMessageHeaderPanel::ShowTags(const QStringList &Tags)
{
    // Kept so that layoutTags can run again on a resize or a subject change.
    m_tags = Tags;
    layoutTags();
}

void TMessageHeaderPanel::layoutTags()
{
    const bool shown = m_shown && !m_tags.isEmpty();
    const QFontMetrics metrics(SubjectEd->font());
    const int subjectWidth = metrics.horizontalAdvance(SubjectEd->text());
    // Where the subject's text begins: the strip must leave all of it in sight.
    const int frame = SubjectEd->hasFrame()
                          ? SubjectEd->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, SubjectEd)
                          : 0;
    const int textLeft = SubjectEd->textMargins().left() + frame + hdrLineEditInset;
    const int room =
        std::max(0, std::min(width() / 3, SubjectEd->width() - textLeft - subjectWidth - hdrScaled(this, 5)));
    TagsPnl->setFixedHeight(SubjectEd->height());
    TagsPnl->SetTags(m_shown ? m_tags : QStringList(), room);
    // Whether the callbacks are set is read here, so one assigned later enables its button at the
    // next layout.
    TagsPnl->AddButton()->setEnabled(bool(EditTagsAtCursor));
    for (int i = 0; i < TagsPnl->ChipCount(); ++i) {
        // The remove button lies on its chip: a chip without the explorer stays enabled while the
        // remove button works.
        TagsPnl->Chip(i)->setEnabled(TagClick || RemoveTagClick);
        TagsPnl->RemoveButton(i)->setEnabled(bool(RemoveTagClick));
    }
    // Right-aligned, so it has to follow SetTags, which can change the strip's width.
    TagsPnl->move(SubjectEd->width() - TagsPnl->width(), 0);
    TagsPnl->setVisible(shown);
    // The right margin keeps the subject's text from running under the strip; without tags the
    // whole line is free again.
    SubjectEd->setTextMargins(hdrScaled(this, 8), 0, shown ? TagsPnl->width() : 0, 0);
}

QWidget *TMessageHeaderPanel::PriorityRow() const
{
    // Looked up each time, so no pointer is left behind when showPriorityRow deletes the row.
    return findChild<QWidget *>(QStringLiteral("PriorPan"), Qt::FindDirectChildrenOnly);
}

QString TMessageHeaderPanel::PriorityText() const
{
    QWidget *row = PriorityRow();
    // THdrPriorityBox has no meta-object of its own, so it is sought as a plain QWidget by name
    // and the cast checks the type.
    auto *box = row ? dynamic_cast<THdrPriorityBox *>(row->findChild<QWidget *>(QStringLiteral("PriorityPB")))
                    : nullptr;
    return box ? box->Words() : QString();
}

void TMessageHeaderPanel::showPriorityRow(bool Show)
{
    QWidget *row = PriorityRow();
    if (!Show) {
        // Deleted at once and not later, so PriorityRow gives null as soon as this returns.
        // Deleting null is harmless.
        delete row;
        return;
    }
    const int height = fontMetrics().height() + 6;
    if (!row) {
        row = new QWidget(this);
        row->setObjectName(QStringLiteral("PriorPan"));
        row->setFixedHeight(height);
        // Below the address block, above the subject.
        static_cast<QVBoxLayout *>(layout())->insertWidget(1, row);
    }
    // A reload replaces what the row shows; it never piles up.
    qDeleteAll(row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    auto *label = new QLabel(LangText(hdrTxtPriority) + QLatin1Char(':'), row);
    label->setObjectName(QStringLiteral("PriorLbl"));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, hdrLabelColour);
    label->setPalette(palette);
    label->adjustSize();
    // Label and box are placed by hand at fixed columns, since the row has no layout: the box's 98
    // becomes 123 at 120 dpi.
    label->move(hdrScaled(this, 11), (height - label->height()) / 2);
    auto *box = new THdrPriorityBox(m_priority, row);
    box->setGeometry(hdrScaled(this, 98), 0, hdrScaled(this, 100), height);
    // Children added to a parent that is already visible stay hidden until shown, which is the
    // case when the row is reused.
    label->show();
    box->show();
    row->show();
}

// All four buttons stay in sight, in whatever font the window gives: the rows give way, not the bar.
void TMessageHeaderPanel::fitButtonsBar()
{
    // Lifts the width fixed by the previous call, then fixes the bar at its present hint, so it
    // follows longer and shorter captions alike.
    Header1TB->setMinimumWidth(0);
    Header1TB->setMaximumWidth(QWIDGETSIZE_MAX);
    Header1TB->setFixedWidth(Header1TB->sizeHint().width());
}

void TMessageHeaderPanel::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    // Both changes alter the size the buttons ask for.
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)
        fitButtonsBar();
}

void TMessageHeaderPanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // The room for tags depends on the panel's width.
    layoutTags();
}
