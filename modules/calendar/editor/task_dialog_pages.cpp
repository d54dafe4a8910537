#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/core/tags_strip_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/tag_strip_buttons.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/event_filter_function.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>
#include <functional>

// The page buttons of the top bar (main, attachments, references) and the tags strip beside the
// title.

namespace {

constexpr int pagesTxtHome = 19425, pagesTxtAttachments = 2300, pagesTxtReferences = 243;
constexpr int pagesCalendarModule = 1;

QString pagesPlain(const QString &Caption)
{
    return QString(Caption).remove(u'&');
}

// The title's text on one line, each run in its own font. Measured from the text, not the
// editor's layout, which lags behind a change until the next paint.
int pagesTitleWidth(TTagEditFrame *Title)
{
    const QTextDocument *document = Title->RichViewEdit->document();
    qreal width = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                width += QFontMetricsF(fragment.charFormat().font()).horizontalAdvance(fragment.text());
        }
    return int(std::ceil(width));
}

} // namespace

void TTaskDialog::createPages()
{
    auto *filter = new TEventFilterFunction(this, [this](QObject *Watched, QEvent *Event) {
        if (Watched == TaskNotesPan) {
            // A new look changes the colours the strip copied from the title's box.
            if (Event->type() == QEvent::Resize || Event->type() == QEvent::PaletteChange)
                UpdateTagsStrip();
            return false;
        }
        auto *button = qobject_cast<QToolButton *>(Watched);
        if (!button)
            return false;
        switch (Event->type()) {
        case QEvent::Paint: {
            // Flat: only the caption, emphasised and underlined on the page shown.
            QPainter painter(button);
            const QFont topFont = TopPan->font();
            DrawTabButtonText(button, painter, button->rect(), UseDarkTheme(), &topFont);
            return true;
        }
        case QEvent::Enter:
        case QEvent::Leave:
            button->update();
            return false;
        default:
            return false;
        }
    });
    TaskNotesPan->installEventFilter(filter);
    for (QToolButton *button : {HomeBtn, AttachmentsBtn, RelatedBtn}) {
        button->setAttribute(Qt::WA_Hover);
        button->installEventFilter(filter);
    }
    connect(HomeBtn, &QToolButton::clicked, this, [this] { HomeBtnClick(); });
    connect(AttachmentsBtn, &QToolButton::clicked, this, [this] { AttachmentsBtnClick(); });
    connect(RelatedBtn, &QToolButton::clicked, this, [this] { RelatedBtnClick(); });
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this] {
        UpdateTabButtons();
        UpdateTagsStrip();
    });
    // The room for the strip follows the title; the delete buttons follow the read-only box.
    connect(TitleEd->RichViewEdit, &QTextEdit::textChanged, this, [this] { UpdateTagsStrip(); });
    connect(ReadOnlyCB, &QCheckBox::toggled, this, [this] { UpdateTagsStrip(); });
    RelatedBtn->hide();
}

void TTaskDialog::pagesLanguageChanged()
{
    UpdateTabButtons();
}

void TTaskDialog::loadPages()
{
    // Tags typed, chosen or removed show at once.
    if (FTaskList) {
        auto previous = FTaskList->OnTagsChange;
        FTaskList->OnTagsChange = [this, previous](TQRVLItem *Item) {
            if (previous)
                previous(Item);
            UpdateTagsStrip();
        };
    }
    if (!LinksFrame1 && FDatabase && FTask && CalendarServices().CreateLinksFrame) {
        LinksFrame1 = CalendarServices().CreateLinksFrame(ReferencesTS, *FDatabase, FTask);
        if (LinksFrame1) {
            LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
            ReferencesTS->layout()->addWidget(LinksFrame1);
        }
    }
    UpdateTabButtons();
    UpdateTagsStrip();
}

void TTaskDialog::UpdateTabButtons()
{
    if (!AttachmentsBtn)
        return;
    AttachmentsBtn->setVisible(Settings::MainForm.AttFullMode[pagesCalendarModule]);
    RelatedBtn->setVisible(LinksFrame1 != nullptr);
    const struct
    {
        QToolButton *Button;
        int Text;
        QWidget *Page;
    } pages[] = {{HomeBtn, pagesTxtHome, TaskTS},
                 {AttachmentsBtn, pagesTxtAttachments, AttachmTS},
                 {RelatedBtn, pagesTxtReferences, ReferencesTS}};
    const QFontMetrics metrics(TopPan->font());
    for (const auto &page : pages) {
        const QString caption = LangText(page.Text);
        page.Button->setText(caption);
        page.Button->setAccessibleName(pagesPlain(caption));
        page.Button->setFixedWidth(metrics.horizontalAdvance(pagesPlain(caption)) + ScaleToDPI(20));
        page.Button->setChecked(PageControl1->currentWidget() == page.Page);
        page.Button->update();
    }
}

void TTaskDialog::HomeBtnClick()
{
    PageControl1->setCurrentWidget(TaskTS);
    UpdateTabButtons();
}

void TTaskDialog::AttachmentsBtnClick()
{
    PageControl1->setCurrentWidget(PageControl1->currentWidget() == AttachmTS ? TaskTS : AttachmTS);
    UpdateTabButtons();
}

void TTaskDialog::RelatedBtnClick()
{
    PageControl1->setCurrentWidget(PageControl1->currentWidget() == ReferencesTS ? TaskTS : ReferencesTS);
    UpdateTabButtons();
}

void TTaskDialog::setTitleRightMargin(int Margin)
{
    // The strip lies over the title's right end: the title's text keeps clear of it.
    if (TitleEd->RichViewEdit->RightMargin() != Margin)
        TitleEd->RichViewEdit->SetRightMargin(Margin);
}

void TTaskDialog::UpdateTagsStrip()
{
    // Showing the strip lays the panel out, whose resize asks for the strip again: that request
    // waits for the rebuild running and then runs.
    if (!TagsPnl)
        return;
    if (FTagsStripBusy) {
        FTagsStripAgain = true;
        return;
    }
    FTagsStripBusy = true;
    // The second pass sees the settled panel; a third is never needed, a loop never allowed.
    for (int pass = 0; pass < 3; ++pass) {
        FTagsStripAgain = false;
        rebuildTagsStrip();
        if (!FTagsStripAgain)
            break;
    }
    FTagsStripBusy = false;
}

void TTaskDialog::rebuildTagsStrip()
{
    // A button being clicked may be among the old ones: they go once its click is over.
    for (QAbstractButton *button : FTagButtons) {
        button->hide();
        button->deleteLater();
    }
    FTagButtons.clear();
    FTagDelButtons.clear();
    const bool shown = FTask && !FTask->Tags().isEmpty();
    TagsPnl->setVisible(shown);
    // Without the strip the title has its whole width again.
    setTitleRightMargin(0);
    if (!shown || !FTaskList || FTaskList->Count() == 0)
        return;
    const QStringList names = CalendarView::TagsStripNames(FTask->Tags(), Settings::Tags.Sort);
    // Another user's event this user may not write keeps its tags whatever the box says.
    const bool readOnly = ReadOnlyCB->isChecked() || FTask->NetworkReadOnly();
    if (readOnly && names.isEmpty())
        return;

    TaskNotesPan->setUpdatesEnabled(false);
    // The strip and the margin kept for it lie inside the title's box and take its colour; the
    // buttons' rounded corners show the strip's.
    const QColor box = TaskNotesPan->palette().color(QPalette::Base);
    for (QWidget *inside : {static_cast<QWidget *>(TitleEd->RichViewEdit), TagsPnl}) {
        QPalette palette = inside->palette();
        palette.setColor(QPalette::Window, box);
        inside->setPalette(palette);
    }
    TitleEd->RichViewEdit->setAutoFillBackground(true);
    QFont font = TagsPnl->font();
    font.setPixelSize(ScaleToDPI(11));
    const QFontMetrics metrics(font);
    CalendarView::TTagsStripInput input;
    input.Padding = ScaleToDPI(12);
    input.DeleteWidth = readOnly ? 0 : ScaleToDPI(15);
    input.Gap = ScaleToDPI(4);
    input.EndMargin = ScaleToDPI(10);
    input.TitleGap = ScaleToDPI(5);
    input.ClientWidth = TaskNotesPan->contentsRect().width();
    input.TitleWidth = pagesTitleWidth(TitleEd);
    input.TitleMargins =
        2 * (int(TitleEd->RichViewEdit->document()->documentMargin()) + TitleEd->RichViewEdit->frameWidth());
    for (const QString &name : names)
        input.TextWidths.push_back(metrics.horizontalAdvance(ShortenTagName(name)));
    const CalendarView::TTagsStripLayout layout = CalendarView::LayoutTagsStrip(input);

    // The strip lies over the title's right end, centred on its line.
    const int buttonTop = ScaleToDPI(2);
    const int buttonHeight = metrics.height() + 2 * ScaleToDPI(3);
    const int stripHeight = buttonHeight + 2 * buttonTop;
    const QRect title = TitleEd->geometry();
    TagsPnl->setGeometry(layout.StripLeft, title.top() + qMax(0, (title.height() - stripHeight) / 2),
                         layout.StripWidth, stripHeight);
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        TTagButton *button = MakeTagStripChip(
            TagsPnl, name, i, font,
            QRect(layout.Left.at(size_t(i)), buttonTop, layout.Width.at(size_t(i)), buttonHeight));
        connect(button, &QAbstractButton::clicked, this, [this, name] { tagBtnClick(name); });
        QToolButton *remove = nullptr;
        if (!readOnly) {
            remove = MakeTagStripRemoveButton(button, name, i, input.DeleteWidth);
            connect(remove, &QToolButton::clicked, this, [this, name] { tagDelBtnClick(name); });
        }
        button->show();
        FTagButtons.push_back(button);
        FTagDelButtons.push_back(remove);
    }
    TagsPnl->raise();
    setTitleRightMargin(layout.TitleRightMargin);
    TaskNotesPan->setUpdatesEnabled(true);
    TaskNotesPan->update();
}

void TTaskDialog::tagBtnClick(const QString &Tag)
{
    if (FTask && CalendarServices().OpenTagExplorer)
        CalendarServices().OpenTagExplorer(CalendarView::TagsForExplorer(FTask->Tags()), Tag);
}

void TTaskDialog::tagDelBtnClick(const QString &Tag)
{
    // The list's tags change marks the edit and rebuilds the strip.
    if (FTask)
        FTask->RemoveTag(Tag);
}
