// The find box: the query over the chosen find field, its field menu, history and glyph, the
// hit count beside it and the marks in the preview.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_view.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/core/message_search.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/popup_hints.h"
#include "ui/common/search_edit.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

constexpr int txtFindPrompt = 209;
constexpr int txtFindOptions = 8569;
constexpr int txtKeepFindHint = 521;
constexpr int txtFound = 8842;
constexpr int txtNotFound = 8841;
constexpr int txtRecentSearches = 10487;
constexpr int txtNoHistory = 899;
constexpr int txtAdvancedSearch = 19664;
constexpr int cmdFocusSearch = 701;
// The history the drop-down and the Recent submenu show.
constexpr int FindHistoryShown = 15;
constexpr int FindGlyphSize = 16;
constexpr int FindBoxMinWidth = 220;

// The box's mouse over its glyph; the box itself keeps the text, cancel cross and button.
class FindBoxGlyphFilter : public QObject
{
public:
    FindBoxGlyphFilter(TMailForm *Form, TMySearchEdit *Box) : QObject(Box), m_form(Form), m_box(Box) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched != m_box)
            return false;
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            return mouse->button() == Qt::LeftButton && m_form->FindCBMouseDown(mouse->position().toPoint());
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            m_form->FindCBMouseMove(mouse->position().toPoint(), mouse->globalPosition().toPoint());
            return false;
        }
        case QEvent::Leave:
            m_form->FindCBMouseLeave();
            return false;
        default:
            return false;
        }
    }

private:
    TMailForm *m_form;
    TMySearchEdit *m_box;
};

} // namespace

void TMailForm::createFindControls()
{
    TopPan = new QWidget(this);
    TopPan->setObjectName(QStringLiteral("TopPan"));
    auto *bar = new QHBoxLayout(TopPan);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(ScaleToDPI(6));
    TopTB = new QToolBar(TopPan);
    TopTB->setObjectName(QStringLiteral("TopTB"));
    bar->addWidget(TopTB, 1);

    FindCB = new TMySearchEdit(TopPan);
    FindCB->setObjectName(QStringLiteral("FindCB"));
    FindCB->SetAdditionalWidth(ScaleToDPI(FindGlyphSize + 4));
    // The main window gives the box its width in its strip; alone the window keeps it readable.
    FindCB->setMinimumWidth(ScaleToDPI(FindBoxMinWidth));
    FindCB->OnAdditionalDraw = [this](TMySearchEdit *, QPainter &painter, const QRect &rect) {
        paintFindGlyph(painter, rect);
    };
    FindCB->installEventFilter(new FindBoxGlyphFilter(this, FindCB));
    FindCB->SetListItems(Settings::MailFind.mid(0, FindHistoryShown));
    bar->addWidget(FindCB);
    FindLbl = new QLabel(TopPan);
    FindLbl->setObjectName(QStringLiteral("FindLbl"));
    // The main window carries this bar in its toolbar, whose children would draw in the button
    // text colour and lose the green or red of the count.
    FindLbl->setForegroundRole(QPalette::WindowText);
    FindLbl->hide();
    bar->addWidget(FindLbl);

    m_findFieldsMenu = new QMenu(this);
    m_findFieldsMenu->setObjectName(QStringLiteral("FindFieldsPM"));
    QMenu *recent = m_findFieldsMenu->addMenu(QString());
    recent->setObjectName(QStringLiteral("RecentSMI"));
    recent->menuAction()->setObjectName(QStringLiteral("RecentSMI"));
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { RecentSMIPopup(recent); });
    m_findFieldsMenu->addSeparator();
    auto *fields = new QActionGroup(m_findFieldsMenu);
    for (const MailView::TFindFieldEntry &entry : MailView::FindFieldEntries()) {
        QAction *item = m_findFieldsMenu->addAction(QString());
        item->setObjectName(QStringLiteral("FindField%1").arg(entry.MenuPos));
        item->setCheckable(true);
        item->setActionGroup(fields);
        const int pos = entry.MenuPos;
        connect(item, &QAction::triggered, this, [this, pos] { FindPopupClick(pos); });
    }
    m_findFieldsMenu->addSeparator();
    QAction *advanced = m_findFieldsMenu->addAction(QString());
    advanced->setObjectName(QStringLiteral("AdvSearchMI"));
    connect(advanced, &QAction::triggered, this, [] {
        if (MailModuleHooks().AdvancedSearch)
            MailModuleHooks().AdvancedSearch();
    });
    connect(m_findFieldsMenu, &QMenu::aboutToShow, this, &TMailForm::FindFieldsPMPopup);
    FindCB->SetPopup(m_findFieldsMenu);

    connect(FindCB, &TMySearchEdit::Change, this, &TMailForm::FindCBChange);
    connect(FindCB, &QLineEdit::editingFinished, this, &TMailForm::FindCBExit);
    // The fill runs in slices: the focused row is scrolled to and marked once it stands again.
    connect(this, &TMailForm::listLoaded, this, [this] {
        m_findFill = false;
        UpdateFindLabel();
        if (!m_findScrollPending)
            return;
        m_findScrollPending = false;
        if (MessagesVT->currentIndex().isValid())
            MessagesVT->scrollTo(MessagesVT->currentIndex());
        HighlightFindWords();
    });
}

void TMailForm::findLanguageChanged()
{
    const MailView::TFindFieldEntry &chosen = MailView::FindFieldEntry(Settings::Mail.FindField);
    QString prompt = LangText(txtFindPrompt) + u' ' + LangText(chosen.CaptionText);
    const QKeySequence key = ShortCutToKeySequence(LookupShortcut(cmdFocusSearch, true));
    if (!key.isEmpty())
        prompt += QStringLiteral("  <") + key.toString(QKeySequence::NativeText) + u'>';
    FindCB->SetGrayText(prompt);
    FindCB->SetButtonHintText(LangText(txtFindOptions));
    FindCB->setAccessibleName(LangText(txtFindPrompt));
    const QList<QAction *> items = m_findFieldsMenu->actions();
    items[0]->setText(LangText(txtRecentSearches));
    for (const MailView::TFindFieldEntry &entry : MailView::FindFieldEntries())
        items[entry.MenuPos]->setText(LangText(entry.CaptionText));
    items.back()->setText(LangText(txtAdvancedSearch));
    UpdateFindLabel();
}

std::shared_ptr<const MailView::TMessageQuery> TMailForm::findQuery(const QString &FindText)
{
    // A fill tests every loaded message against the same text: normalize it once.
    if (!m_findQuery || m_findQueryText != FindText || m_findQueryField != Settings::Mail.FindField) {
        m_findQuery = std::make_shared<MailView::TMessageQuery>(FindText, Settings::Mail.FindField);
        m_findQueryText = FindText;
        m_findQueryField = Settings::Mail.FindField;
        // The rows keep the sender and recipient texts; the header lines of rows that do not
        // (stored by an older program, or too long) are read in batches now, not one query per
        // message inside the filter.
        if (MailView::FindFieldNeedsHeaderLines(Settings::Mail.FindField))
            FMessageView->Messages().LoadAddresses();
    }
    return m_findQuery;
}

// A message's upper-cased field text, valid while the message keeps its id and change time:
// a keystroke searches the same rows again.
struct TMailForm::TFindTextCache
{
    struct Entry
    {
        qint64 Id = 0;
        TDateTime Changed = 0;
        QString Text;
    };
    QHash<QPair<const TMessage *, qint32>, Entry> Rows;
};

QString TMailForm::upperFindFieldText(TMessage *Message, qint32 FieldId)
{
    // Bodies are long and searched only on demand: not kept.
    if (FieldId == MailView::mfBody)
        return MailView::UpperFindText(MailView::MessageFieldText(*FMessageView, Message, FieldId));
    if (!m_findTexts)
        m_findTexts = std::make_shared<TFindTextCache>();
    auto &rows = m_findTexts->Rows;
    // Rows of lists left behind go now and then.
    if (rows.size() > 8 * qsizetype(FMessageView->Messages().Count()) + 1000)
        rows.clear();
    // The first keystroke fills a row per message: grown once, not step by step.
    if (rows.isEmpty())
        rows.reserve(FMessageView->Messages().Count());
    TFindTextCache::Entry &entry = rows[qMakePair(static_cast<const TMessage *>(Message), FieldId)];
    if (entry.Text.isNull() || entry.Id != Message->idItem() || entry.Changed != Message->LastChanged()) {
        entry.Id = Message->idItem();
        entry.Changed = Message->LastChanged();
        entry.Text = MailView::UpperFindText(MailView::MessageFieldText(*FMessageView, Message, FieldId));
    }
    return entry.Text;
}

bool TMailForm::MessageMatchesFind(TMessage *Message, const QString &FindText)
{
    if (FindText.trimmed().isEmpty())
        return true;
    if (!Message)
        return false;
    const std::shared_ptr<const MailView::TMessageQuery> query = findQuery(FindText);
    return query->Matches([this, Message](qint32 field) { return upperFindFieldText(Message, field); });
}

bool TMailForm::MatchFindField(TMessage *Message, const QString &Word)
{
    if (!Message)
        return false;
    return MailView::MatchFindWord(Settings::Mail.FindField, Word, [this, Message](qint32 field) {
        return upperFindFieldText(Message, field);
    });
}

void TMailForm::FindCBChange()
{
    if (!isVisible() || FFoldersLoading)
        return;
    FFindWords = MailView::FindWords(FindCB->text());
    refilterForFind();
    UpdateFindLabel();
}

void TMailForm::refilterForFind()
{
    m_findScrollPending = true;
    // Only the fill this call starts at once may keep the sorted order; a fill that waits for a
    // thread run sorts again.
    m_findRefilter = true;
    m_findFill = true;
    LoadMessages(false, QString(), false, false);
    m_findRefilter = false;
}

void TMailForm::FindCBExit()
{
    const QString text = FindCB->text().trimmed();
    if (text.isEmpty())
        return;
    PushHistoryItem(Settings::MailFind, text);
    while (Settings::MailFind.size() > FindHistoryShown)
        Settings::MailFind.removeLast();
    FindCB->SetListItems(Settings::MailFind);
}

void TMailForm::FindFieldsPMPopup()
{
    const int pos =
        MailView::MenuPosOfFindField(MailView::FindFieldEntry(Settings::Mail.FindField).FindField);
    const QList<QAction *> items = m_findFieldsMenu->actions();
    items[pos]->setChecked(true);
    items.back()->setEnabled(bool(MailModuleHooks().AdvancedSearch));
}

void TMailForm::FindPopupClick(int MenuPos)
{
    Settings::Mail.FindField = MailView::FindFieldOfMenuPos(MenuPos);
    findLanguageChanged();
    FindCB->setFocus(Qt::PopupFocusReason);
    if (!FindCB->text().trimmed().isEmpty())
        refilterForFind();
}

void TMailForm::RecentSMIPopup(QMenu *Menu)
{
    Menu->clear();
    if (Settings::MailFind.isEmpty()) {
        Menu->addAction(LangText(txtNoHistory))->setEnabled(false);
        return;
    }
    for (int i = 0; i < std::min<int>(FindHistoryShown, int(Settings::MailFind.size())); ++i) {
        QAction *item = Menu->addAction(Settings::MailFind[i]);
        connect(item, &QAction::triggered, this, [this, i] { RecentSearchClick(i); });
    }
}

void TMailForm::RecentSearchClick(int Index)
{
    if (Index < 0 || Index >= Settings::MailFind.size())
        return;
    const QString text = Settings::MailFind[Index];
    {
        // One search for the whole step, not one for the set text and one for the change below.
        const QSignalBlocker blocker(FindCB);
        FindCB->setText(text);
    }
    PushHistoryItem(Settings::MailFind, text);
    FindCB->SetListItems(Settings::MailFind);
    FindCBChange();
}

void TMailForm::paintFindGlyph(QPainter &Painter, const QRect &Area)
{
    const int size = ScaleToDPI(FindGlyphSize);
    FFindGlyphRect = QRect(Area.left() + 2, Area.top() + (Area.height() - size) / 2, size, size);
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = FindCB->palette();
    if (Settings::Mail.KeepFind || m_findGlyphHot) {
        QColor back = pal.color(QPalette::Highlight);
        back.setAlpha(Settings::Mail.KeepFind ? 90 : 40);
        Painter.setPen(Settings::Mail.KeepFind ? pal.color(QPalette::Highlight) : Qt::NoPen);
        Painter.setBrush(back);
        Painter.drawRoundedRect(QRectF(FFindGlyphRect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    // A pin: the text stays where it is pinned when another folder is chosen.
    const QRectF r = QRectF(FFindGlyphRect).adjusted(size * 0.25, size * 0.15, -size * 0.25, -size * 0.15);
    const QColor ink =
        Settings::Mail.KeepFind ? pal.color(QPalette::Text) : pal.color(QPalette::PlaceholderText);
    Painter.setPen(QPen(ink, std::max(1.0, size / 12.0)));
    Painter.setBrush(Settings::Mail.KeepFind ? ink : QColor(Qt::transparent));
    QPainterPath head;
    head.moveTo(r.left() + r.width() * 0.2, r.top());
    head.lineTo(r.right() - r.width() * 0.2, r.top());
    head.lineTo(r.right() - r.width() * 0.3, r.top() + r.height() * 0.45);
    head.lineTo(r.right(), r.top() + r.height() * 0.62);
    head.lineTo(r.left(), r.top() + r.height() * 0.62);
    head.lineTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.45);
    head.closeSubpath();
    Painter.drawPath(head);
    Painter.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.62),
                     QPointF(r.center().x(), r.bottom()));
    Painter.restore();
}

bool TMailForm::FindCBMouseDown(const QPoint &Pos)
{
    if (!FindCB->AdditionalRect().contains(Pos) || !FFindGlyphRect.contains(Pos))
        return false;
    Settings::Mail.KeepFind = !Settings::Mail.KeepFind;
    FindCB->update();
    return true;
}

void TMailForm::FindCBMouseMove(const QPoint &Pos, const QPoint &GlobalPos)
{
    const bool hot = FindCB->AdditionalRect().contains(Pos) && FFindGlyphRect.contains(Pos);
    if (hot != m_findGlyphHot) {
        m_findGlyphHot = hot;
        FindCB->update();
    }
    if (hot)
        ShowPopupHint(GlobalPos + QPoint(8, 16), LangText(txtKeepFindHint));
    else if (FindCB->AdditionalRect().contains(Pos))
        HidePopupHint();
}

void TMailForm::FindCBMouseLeave()
{
    if (m_findGlyphHot) {
        m_findGlyphHot = false;
        FindCB->update();
    }
    HidePopupHint();
}

void TMailForm::findAfterFolderChange()
{
    if (Settings::Mail.KeepFind || FindCB->text().isEmpty())
        return;
    // The folder's full list loads next anyway: no search of the old one first.
    const QSignalBlocker blocker(FindCB);
    FindCB->clear();
    FFindWords.clear();
    FindLbl->hide();
}

void TMailForm::UpdateFindLabel()
{
    const bool hasText = !FindCB->text().trimmed().isEmpty();
    const int count = MessageNodeCount();
    // While a fill has not shown its first row, "not found" would be a guess.
    const bool waiting = (Loading() || FillRunning()) && count == 0;
    if (!hasText || waiting) {
        FindLbl->hide();
        return;
    }
    const bool found = count > 0;
    FindLbl->setText(found ? LangText(txtFound).replace(QLatin1String("%d"), QString::number(count))
                           : LangText(txtNotFound));
    QPalette pal = FindLbl->palette();
    pal.setColor(QPalette::WindowText, found ? QColor(0x00, 0x80, 0x00) : QColor(0xE0, 0x00, 0x00));
    FindLbl->setPalette(pal);
    FindLbl->show();
}

void TMailForm::HighlightFindWords()
{
    TMessage *focused = FocusedMessage();
    if (!focused || !PreviewPane || !PreviewPane->isVisible())
        return;
    // Marks only where the message text is searched; the view drops earlier marks itself.
    const QStringList words =
        MailView::FindFieldMarksText(Settings::Mail.FindField) ? FFindWords : QStringList();
    if (words.isEmpty() && FHighlightedId == 0)
        return;
    PreviewPane->Body()->HighlightFindWords(words);
    FHighlightedId = words.isEmpty() ? 0 : focused->idItem();
}
