// TMailForm: the column filter drop-down of the message list, opened from a column's filter glyph
// in the header or from the keyboard, filled with the values the loaded messages give the column
// and taken over into the current folder's filter lines when it closes with OK.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_view.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/column_filter_choice.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_list_model.h"
#include "ui/common/filter_form.h"
#include "ui/common/filter_lines.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <chrono>

using namespace MailView;

namespace {

// Shows which list columns carry a filter, opens a drop-down for one column and writes the choice
// back. The header glyph and the keyboard menu both lead to ShowColumnFilter, which places the
// form and starts a timer that gathers the column's values from the loaded messages slice by
// slice. The form's OnClose runs FilterDropDownClose, which on OK rewrites that column's lines and
// reloads the list. FFilterDropDown points to the one open form; the field and closing time kept
// afterwards let HeaderFilterClick ignore a click that comes too soon.
constexpr int txtColumnFilterEmpty = 1981;
// The header's glyph does not reopen the drop-down it has just closed.
constexpr qint64 ColumnFilterReopenGuardMs = 500;
// How long one slice of the fill runs before the event loop gets its turn.
constexpr qint64 ColumnFilterSliceMs = 50;

bool isColumnFilterDateField(qint32 Field)
{
    return Field == mfReceived || Field == mfSent || Field == mfDate;
}

bool hasColumnFilterLines(const QStringList &Lines, qint32 Field)
{
    // The equals sign is part of the prefix so that field 19 does not claim a line of field 190,
    // which starts with "190=" and not "19=".
    const QString prefix = QString::number(Field) + u'=';
    return std::any_of(Lines.begin(), Lines.end(),
                       [&](const QString &line) { return line.startsWith(prefix); });
}

// What one fill of the drop-down has come to.
struct TColumnFilterFill
{
    qint32 Field = 0;
    QString FindText;
    // Index of the next message to read; it is kept between slices, so each slice resumes where
    // the last one stopped.
    int Next = 0;
    TStatusOffer Status;
};

} // namespace

void TMailForm::createColumnFilterControls()
{
    // The value only measures the time since the last closing, and a steady clock does not jump
    // when the system time is changed.
    FilterTicks = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    auto *header = static_cast<TListHeaderView *>(MessagesVT->header());
    header->setFilterStateSource([this](int column) {
        // The header gets -1 while filtering is off or the model has no such column, 1 for a
        // column with filter lines and 0 for one without.
        if (!ColumnFilterOn() || column >= MessageModel->columnCount())
            return -1;
        return hasColumnFilterLines(ColumnFilterLines(), MessageModel->fieldOf(column)) ? 1 : 0;
    });
    connect(header, &TListHeaderView::filterClicked, this, &TMailForm::HeaderFilterClick);
    // The keyboard's way to a column's filter: Alt+Down, as a drop-down opens elsewhere.
    auto *open = new QAction(MessagesVT);
    open->setObjectName(QStringLiteral("ColumnFilterKeyAction"));
    open->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    // Widget scope limits Alt+Down to the time the list itself has the focus, so other controls of
    // the window keep the key.
    open->setShortcutContext(Qt::WidgetShortcut);
    MessagesVT->addAction(open);
    connect(open, &QAction::triggered, this, [this] {
        if (!ColumnFilterOn())
            return;
        QMenu *menu = ColumnFilterMenu();
        if (!menu->isEmpty())
            menu->popup(MessagesVT->viewport()->mapToGlobal(QPoint(0, 0)));
    });
}

TFilterForm *TMailForm::FilterDropDown() const
{
    return FFilterDropDown;
}

QMenu *TMailForm::ColumnFilterMenu()
{
    if (!m_columnFilterMenu) {
        m_columnFilterMenu = new QMenu(this);
        m_columnFilterMenu->setObjectName(QStringLiteral("ColumnFilterPM"));
    }
    m_columnFilterMenu->clear();
    QHeaderView *header = MessagesVT->header();
    const QStringList lines = ColumnFilterLines();
    // Going by visual position lists the columns in the order the user sees them; hidden test,
    // field and caption need the logical index.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column) || column >= MessageModel->columnCount())
            continue;
        const qint32 field = MessageModel->fieldOf(column);
        // Picture columns show no caption; their accessible text names them.
        const QString caption =
            MessageModel->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        QAction *item = m_columnFilterMenu->addAction(caption);
        item->setCheckable(true);
        item->setChecked(hasColumnFilterLines(lines, field));
        // The entry captures the field id, which still names the right column if the columns are
        // rearranged before the click.
        connect(item, &QAction::triggered, this, [this, field] { ShowColumnFilter(field); });
    }
    return m_columnFilterMenu;
}

void TMailForm::HeaderFilterClick(int Column)
{
    if (Column < 0 || Column >= MessageModel->columnCount())
        return;
    const qint32 field = MessageModel->fieldOf(Column);
    // With a closing at 10000 ms, a click on the same column at 10300 is ignored (300 is below
    // 500) and one at 10500 opens again. A different column opens at once, and a negative closing
    // time switches the guard off.
    if (field == FFilterFieldId && FFilterClosedAt >= 0 &&
        FilterTicks() - FFilterClosedAt < ColumnFilterReopenGuardMs)
        return;
    ShowColumnFilter(field);
}

void TMailForm::ShowColumnFilter(qint32 idField)
{
    if (!ColumnFilterOn())
        return;
    // An earlier drop-down is cancelled before the new form takes over FFilterDropDown, because
    // the fill and the closing code both recognise the current form by that pointer.
    if (FFilterDropDown)
        FFilterDropDown->CancelBtnClick();
    auto *form = new TFilterForm(this);
    FFilterDropDown = form;
    form->OnClose = [this](TFilterForm *closing) { FilterDropDownClose(closing); };

    // Under the column's right end, just below the header, kept on the screen.
    QHeaderView *header = MessagesVT->header();
    // A section starting at 300 and 120 wide with a form 200 wide gives x = 220, so both end at
    // 420. If no column shows the field, x stays 0 and the form opens at the list's left edge.
    int x = 0;
    for (int column = 0; column < MessageModel->columnCount(); ++column)
        if (MessageModel->fieldOf(column) == idField)
            x = header->sectionViewportPosition(column) + header->sectionSize(column) - form->width();
    QPoint at = MessagesVT->viewport()->mapToGlobal(QPoint(x, 0));
    if (const QScreen *screen = MessagesVT->screen())
        at.setX(std::max(at.x(), screen->availableGeometry().left()));
    form->move(at.x(), at.y() - 1);

    form->FFieldID = idField;
    form->FDates = isColumnFilterDateField(idField);
    form->Variants.FShowLogic = idField == mfTags;
    form->Variants.FMatchByObject = idField == mfStatus;
    form->Variants.FSortByObject = idField == mfStatus;
    form->show();
    form->activateWindow();

    // The values come in slices between which the event loop runs; closing the drop-down stops
    // the fill, since its timer goes with it.
    auto fill = std::make_shared<TColumnFilterFill>();
    fill->Field = idField;
    // The search text is taken once, so typing in the search box during the fill does not mix the
    // values of two searches.
    fill->FindText = FindCB->text();
    auto *timer = new QTimer(form);
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, form, [this, form, timer, fill] {
        // A closed or replaced form can live on for a moment, and a late tick must not go on
        // filling it.
        if (FFilterDropDown != form) {
            timer->stop();
            return;
        }
        TMessageList &messages = FMessageView->Messages();
        TMailAccount *account = CurrentAccount();
        const qint64 drafts = account ? account->GetSpecialFolders(mftDrafts) : -1;
        QElapsedTimer clock;
        clock.start();
        const QString empty = LangText(txtColumnFilterEmpty);
        // The count is read anew on each tick and the clock is tested before each message, so a
        // slice ends shortly after 50 ms and a list that shrank in the meantime simply ends the
        // fill.
        while (fill->Next < messages.Count() && clock.elapsed() < ColumnFilterSliceMs) {
            TMessage *message = messages.Get(fill->Next++);
            // Statuses are only collected here and offered once all messages are read. This branch
            // leaves before MessagePassesFilters, so every message read counts towards them.
            if (fill->Field == mfStatus) {
                fill->Status.Add(MessageFilterFactsOf(*message, {}).Status, message->idFolder() == drafts);
                continue;
            }
            if (!MessagePassesFilters(message, fill->FindText, fill->Field))
                continue;
            // One message can give several values. An empty one is offered under the text for
            // empty, the same text FilterDropDownClose hands to SetFilterColumnLines.
            for (const QString &value :
                 OfferedColumnValues(fill->Field, MessageFindText(*FMessageView, message, fill->Field)))
                form->Variants.AddValue(value.isEmpty() ? empty : value);
        }
        if (fill->Next < messages.Count())
            return;
        timer->stop();
        if (fill->Field == mfStatus)
            for (qint32 code : fill->Status.Codes())
                form->Variants.AddValue(StatusCodeText(code), code);
        // The present lines of the column preselect the drop-down.
        const TFilterColumnState state = FilterColumnState(ColumnFilterLines(), fill->Field, empty);
        // Preselection waits until the values are complete. Status lines hold codes, so a chosen
        // "3" becomes the number 3 together with its status text.
        for (const QString &value : state.Chosen) {
            if (fill->Field == mfStatus)
                form->Variants.AddChosen(StatusCodeText(value.toInt()), value.toInt());
            else
                form->Variants.AddChosen(value);
        }
        form->Variants.FIncluded = state.Included;
        if (state.AllOf)
            form->LogicCB->setCurrentIndex(1);
        form->ShowVariants();
    });
    timer->start();
}

void TMailForm::FilterDropDownClose(TFilterForm *Form)
{
    // Kept after a cancel too, since the guard in HeaderFilterClick needs the field of whichever
    // drop-down closed last.
    FFilterFieldId = Form->FFieldID;
    if (Form->ModalResult == QDialog::Accepted) {
        const qint32 field = Form->FFieldID;
        QStringList chosen = Form->Result();
        if (field == mfStatus) {
            QList<QPair<QString, qint32>> offered;
            for (const TFilterValue &value : Form->Variants.Values())
                offered.append({value.Text, value.Number});
            // The form's result holds texts while status lines hold codes, so the offered pairs of
            // text and number serve to translate back.
            chosen = StatusResultCodes(chosen, offered);
        }
        QStringList lines = ColumnFilterLines();
        SetFilterColumnLines(lines, field, chosen, LangText(txtColumnFilterEmpty));
        StoreColumnFilter(lines);
        // The glyph state is computed from the filter lines, so the header repaints only after
        // they are stored.
        MessagesVT->header()->viewport()->update();
        LoadMessages(false, QString(), false, false);
    }
    // The drop-down frees itself once closed.
    if (FFilterDropDown == Form)
        FFilterDropDown = nullptr;
    FFilterClosedAt = FilterTicks();
}
