// The header's name line over the card, drawn as tag text with its links, and the splitter between
// the lists and the preview: the room each pane keeps, the collapsed preview, the handle's look
// and the window's colours on a theme change.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/core/contact_list_rules.h"
#include "modules/contacts/core/contacts_layout_rules.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/splitter_handles.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/modules/item_texts.h"
#include "ui/common/customized_view_bar.h"
#include "ui/common/letters_bar.h"
#include "ui/common/search_edit.h"

#include <QApplication>
#include <QLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>

namespace {

// The name line's text flags: one line, cut with an ellipsis where the header is too narrow.
constexpr int paneNameFormat = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// The header's name line: a label whose text is the plain name (its accessible name) and whose
// picture is the tag text, search words marked.
class TCardNameLine : public QLabel
{
public:
    TCardNameLine(TContactsForm *Form, QLabel *Replaced) : QLabel(Replaced->parentWidget()), m_form(Form)
    {
        setObjectName(Replaced->objectName());
        setFont(Replaced->font());
        setTextFormat(Qt::PlainText);
        setMouseTracking(true);
        setMinimumHeight(fontMetrics().height() + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        m_form->ContNewNameLblPaint(painter, contentsRect());
    }
    void mousePressEvent(QMouseEvent *Event) override
    {
        if (Event->button() == Qt::LeftButton)
            m_form->ContNewNameLblClick(Event->position().toPoint());
        QLabel::mousePressEvent(Event);
    }
    void mouseMoveEvent(QMouseEvent *Event) override
    {
        m_form->ContNewNameLblMouseMove(Event->position().toPoint());
        QLabel::mouseMoveEvent(Event);
    }

private:
    TContactsForm *m_form;
};

} // namespace

void TContactsForm::setupPane()
{
    auto *line = new TCardNameLine(this, ContNewNameLbl);
    ContNewNameLbl->parentWidget()->layout()->replaceWidget(ContNewNameLbl, line);
    delete ContNewNameLbl;
    ContNewNameLbl = line;

    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });
    PaintSplitterHandles(Splitter1, this, [this](QPainter &P, QSplitterHandle *H) { Splitter1Paint(P, H); });
}

// ---- the name line

void TContactsForm::ContNewNameLblPaint(QPainter &Painter, const QRect &Client)
{
    PaintTagText(Painter, FCardName, Client, paneNameFormat, FindCB->text());
}

QString TContactsForm::nameLineLinkAt(QPoint Pos)
{
    if (FCardName.isEmpty())
        return {};
    // Laid out as it is painted, on a canvas of its own: a widget paints only in its paint event.
    QPixmap canvas(1, 1);
    QPainter painter(&canvas);
    painter.setFont(ContNewNameLbl->font());
    // The text sits a little lower in the label than the point the mouse gives.
    return FindTagTextLink(painter, FCardName, ContNewNameLbl->contentsRect(), paneNameFormat, Pos.x(),
                           Pos.y() - 4);
}

void TContactsForm::ContNewNameLblClick(QPoint Pos)
{
    const QString link = nameLineLinkAt(Pos);
    if (!link.isEmpty())
        OpenLinkTarget(link);
}

void TContactsForm::ContNewNameLblMouseMove(QPoint Pos)
{
    const QString link = nameLineLinkAt(Pos);
    ContNewNameLbl->setCursor(link.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (Settings::Options.DisableTooltips)
        return;
    const QString database = FDB ? FDB->DatabaseName() : QString();
    const QString text = link.isEmpty()
                             ? QString()
                             : Contacts::LinkHint(
                                   link, database, [&] { return ItemFullTextByURL(*FDB, link); }, QString());
    listHint(ContNewNameLbl->mapToGlobal(Pos + QPoint(8, 16)), text);
}

// ---- the splitter

void TContactsForm::Splitter1Moved()
{
    QList<int> sizes = Splitter1->sizes();
    if (sizes.size() < 2)
        return;
    const int total = sizes[0] + sizes[1];
    if (Splitter1->orientation() == Qt::Horizontal) {
        // The contact list's left edge as the groups tree keeps it: by now the drag has already
        // squeezed the tree, which gets its width back when the lists are widened again.
        const bool groupsShown = !GroupsVT->isHidden();
        const int groups = groupsShown ? std::max(ScaleToDPI(60), Settings::MainForm.ContGroupsWidth) : 0;
        // The letters bar and its splitter stand between the tree and the list.
        const int letters = BtnPan->isHidden() ? 0 : BtnPan->WantedWidth() + Splitter3->handleWidth();
        const int left = (groupsShown ? groups + Splitter2->handleWidth() : 0) + letters;
        const int width = std::min(total - PreviewPnl->minimumWidth(),
                                   Contacts::ListsWidthAfterDrag(sizes[0], left, ScaleToDPI(20)));
        if (width != sizes[0]) {
            Splitter1->setSizes({width, total - width});
            if (groupsShown)
                Splitter2->setSizes(
                    {groups, std::max(1, Splitter2->width() - Splitter2->handleWidth() - groups)});
        }
        savePaneSizes(false);
    } else {
        const QScreen *screen = this->screen();
        const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
        const int height = Contacts::PreviewHeightAfterDrag(sizes[1], dpi);
        if (height != sizes[1])
            Splitter1->setSizes({total - height, height});
        savePaneSizes(false);
    }
    updatePreviewPages();
    for (QSplitter *splitter : {Splitter1, Splitter3})
        for (int i = 0; i < splitter->count(); ++i)
            if (QWidget *handle = splitter->handle(i))
                handle->update();
    BtnPan->update();
}

void TContactsForm::updatePreviewPages()
{
    const bool shown = CurrentItem() != nullptr;
    // Beside the lists the preview keeps its width; below them a collapsed preview hides its pages.
    const bool room = Splitter1->orientation() == Qt::Horizontal || PreviewPnl->height() <= 0 ||
                      Contacts::PreviewPagesShown(PreviewPnl->height(), shown);
    ContactEditPC->setVisible(shown && room);
}

void TContactsForm::Splitter1Paint(QPainter &Painter, QWidget *Handle)
{
    const Contacts::TSplitterLook look =
        Contacts::SplitterLook(ContactEditPC->isVisibleTo(this), Settings::Contacts.VerticalSplit2);
    const QPalette &colours = Handle->palette();
    Painter.fillRect(Handle->rect(), colours.color(look.WindowColour ? QPalette::Window : QPalette::Light));
    if (look.EdgeLines) {
        Painter.setPen(colours.color(QPalette::Mid));
        Painter.drawLine(Handle->rect().topLeft(), Handle->rect().topRight());
        Painter.drawLine(Handle->rect().topLeft(), Handle->rect().bottomLeft());
    }
}

// ---- colours

void TContactsForm::UpdateColors()
{
    // The customized-view bar takes the info colours of the look (a light bar on the dark one).
    if (TCustomizedViewBar *bar = TCustomizedViewBar::Of(CustomizedPnl))
        bar->Refresh(palette());
    GroupsVT->viewport()->update();
    ContactsVT->viewport()->update();
    ContNewNameLbl->update();
    for (QSplitter *splitter : {Splitter1, Splitter3})
        for (int i = 0; i < splitter->count(); ++i)
            if (QWidget *handle = splitter->handle(i))
                handle->update();
    BtnPan->update();
}
