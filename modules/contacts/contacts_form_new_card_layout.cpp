// The new-style card's layout: its sections in one column, or in two on a wide box with the notes
// and the lower sections on the right; phone and address rows as wide as their text with their
// button after it; the notes filling the rest of their column, or growing with their text while
// the card is taller than its box; and the header over the card.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/core/contacts_layout_rules.h"
#include "modules/contacts/core/new_card_rules.h"
#include "modules/contacts/new_card_row.h"

#include "app/start/settings.h"
#include "app/widgets/edit_interposers.h"
#include "app/widgets/colors.h"
#include "items/modules/contacts.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace {

// The notes' height while they share the second column or the card is taller than its box.
int nlNotesHeight()
{
    return ScaleToDPI(134);
}

int nlTwoColumnsWidth()
{
    return ScaleToDPI(800);
}

QList<QWidget *> nlSections(QWidget *Column)
{
    QList<QWidget *> sections;
    QLayout *layout = Column->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *w = layout->itemAt(i)->widget())
            sections << w;
    return sections;
}

int nlColumnHeight(QWidget *Column, QWidget *Notes, int NotesHeight)
{
    int height = 0;
    for (QWidget *section : nlSections(Column))
        if (!section->isHidden())
            height += section == Notes ? NotesHeight : section->sizeHint().height();
    return height;
}

// The room in a row left of its edit box: the name and the gap after it.
int nlEditLeft(const TNewCardRow *Row)
{
    return Row->Label->isHidden() ? 0 : Row->Label->width() + ScaleToDPI(4);
}

} // namespace

bool TContactsForm::NewCardTwoColumnsShown() const
{
    return ContNewCol2Pan && !ContNewCol2Pan->isHidden();
}

void TContactsForm::ArrangeNewCardColumns()
{
    if (Settings::Contacts.VerticalSplit2 != 3 || !ContNewSB)
        return;
    auto *first = static_cast<QVBoxLayout *>(ContNewCol1Pan->layout());
    auto *second = static_cast<QVBoxLayout *>(ContNewCol2Pan->layout());
    for (QWidget *section : nlSections(ContNewCol2Pan)) {
        second->removeWidget(section);
        first->insertWidget(first->count() - 1, section);
    }
    QList<QWidget *> shown;
    for (QWidget *section : nlSections(ContNewCol1Pan))
        if (!section->isHidden() && section != ContNewNotesPan)
            shown << section;
    const int width = ContNewSB->viewport()->width();
    const bool two = Contacts::NewCardTwoColumns(width, nlTwoColumnsWidth()) && !shown.isEmpty();
    ContNewCol2Pan->setVisible(two);
    if (two) {
        ContNewCol2Pan->setFixedWidth(width / 2);
        first->removeWidget(ContNewNotesPan);
        second->insertWidget(0, ContNewNotesPan);
        std::vector<int> heights;
        for (QWidget *section : shown) {
            section->layout()->activate();
            heights.push_back(section->sizeHint().height());
        }
        const int moved =
            Contacts::NewCardSecondColumnCount(heights, nlNotesHeight(), ContNewSB->viewport()->height());
        // The moved sections keep their order above the notes.
        for (int i = int(shown.size()) - moved, at = 0; i < shown.size(); ++i, ++at) {
            first->removeWidget(shown[i]);
            second->insertWidget(at, shown[i]);
        }
    }
    UpdateNewCardLayout();
    for (QWidget *section : {ContNewPhonesPan, ContNewAddressesPan})
        for (TNewCardRow *row : NewCardRows(section))
            if (auto *edit = qobject_cast<QLineEdit *>(row->Editor))
                section == ContNewPhonesPan ? FitNewCardPhoneRow(edit) : FitNewCardAddressRow(edit);
}

void TContactsForm::UpdateNewCardLayout()
{
    if (!ContNewSB)
        return;
    ContNewSBPan->layout()->activate();
    const int needed = std::max(
        nlColumnHeight(ContNewCol1Pan, ContNewNotesPan, nlNotesHeight()),
        NewCardTwoColumnsShown() ? nlColumnHeight(ContNewCol2Pan, ContNewNotesPan, nlNotesHeight()) : 0);
    // The notes fill the rest of their column while the card fits its box; on a taller card they
    // grow with their text and the box scrolls.
    FNotesFill = ContNewSB->viewport()->height() >= needed;
    QWidget *column = ContNewNotesPan->parentWidget();
    if (auto *layout = column ? static_cast<QVBoxLayout *>(column->layout()) : nullptr)
        layout->setStretchFactor(ContNewNotesPan, FNotesFill ? 1 : 0);
    if (FNotesFill) {
        ContNewNotesPan->setMinimumHeight(nlNotesHeight());
        ContNewNotesPan->setMaximumHeight(QWIDGETSIZE_MAX);
        ContNewNotesPan->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        ContNewNotesPan->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    ContNewSBPan->setMinimumHeight(needed);
}

void TContactsForm::NewCardNotesResize(bool Changed)
{
    if (!ContNewNotesTEF)
        return;
    QTextDocument *document = ContNewNotesTEF->RichViewEdit->document();
    const int textHeight = int(document->size().height());
    if (Changed && textHeight == FNotesTextHeight)
        return;
    FNotesTextHeight = textHeight;
    TRVEditor *editor = ContNewNotesTEF->RichViewEdit;
    if (FNotesFill) {
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        ContNewNotesTEF->setMinimumHeight(0);
        ContNewNotesTEF->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // The whole text shows; the card's box scrolls instead of the editor.
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int height = textHeight + editor->contentsMargins().top() + editor->contentsMargins().bottom() +
                           ContNewNotesTEF->contentsMargins().top() +
                           ContNewNotesTEF->contentsMargins().bottom() + 2 * editor->frameWidth() + 2;
        ContNewNotesTEF->setFixedHeight(std::max(height, QFontMetrics(editor->font()).height() * 2));
        ContNewNotesPan->layout()->activate();
        ContNewNotesPan->setFixedHeight(ContNewNotesPan->sizeHint().height());
    }
    UpdateNewCardLayout();
}

void TContactsForm::ContNewSBCanResize(QSize Old, QSize New)
{
    if (Old == New || !ContNewSB->isVisibleTo(this) || ContactEditPC->currentWidget() != AllNewTS)
        return;
    // The box's viewport takes its new size after this event: the columns follow once the sizes
    // have settled.
    if (NewCardTwoColumnsShown() && Contacts::NewCardTwoColumns(New.width(), nlTwoColumnsWidth()))
        ContNewCol2Pan->setFixedWidth(New.width() / 2);
    RedrawTimer->start();
}

void TContactsForm::RedrawTimerTimer()
{
    RedrawTimer->stop();
    const int width = ContNewSB->viewport()->width();
    if (Contacts::NewCardTwoColumns(width, nlTwoColumnsWidth()) != NewCardTwoColumnsShown())
        ArrangeNewCardColumns();
    else if (NewCardTwoColumnsShown())
        ContNewCol2Pan->setFixedWidth(width / 2);
    UpdateNewCardLayout();
    NewCardNotesResize(false);
    ContNewSBPan->update();
    // The user was typing the notes when the card changed its size: they keep the keyboard.
    if (FFocusNewNotes && !ContNewNotesTEF->RichViewEdit->hasFocus() && ContNewNotesTEF->isVisible())
        ContNewNotesTEF->RichViewEdit->setFocus(Qt::OtherFocusReason);
}

void TContactsForm::FitNewCardPhoneRow(QLineEdit *Edit)
{
    TNewCardRow *row = rowOf(Edit);
    if (!row || !row->Button)
        return;
    row->Button->setVisible(!Edit->text().trimmed().isEmpty());
    const int text = Edit->fontMetrics().horizontalAdvance(Edit->text());
    const int rowWidth = row->width() > 0 ? row->width() : QWIDGETSIZE_MAX / 2;
    Edit->setFixedWidth(std::max(
        ScaleToDPI(8), Contacts::NewCardEditWidth(text, rowWidth, nlEditLeft(row), row->Button->width())));
}

void TContactsForm::FitNewCardAddressRow(QLineEdit *Edit)
{
    TNewCardRow *own = rowOf(Edit);
    if (!own)
        return;
    TNewCardRow *head = nullptr;
    for (TNewCardRow *row : NewCardRows(ContNewAddressesPan))
        if (row->Tag == own->Tag && row->Button && row->Button->property("Tag").toInt() != 0) {
            head = row;
            break;
        }
    auto *edit = head ? qobject_cast<TEdit *>(head->Editor) : nullptr;
    if (!edit)
        return;
    head->Button->setVisible(!GetNewCardAddressText(head->Tag).trimmed().isEmpty());
    const QFontMetrics metrics = Edit->fontMetrics();
    const int rowWidth = head->width() > 0 ? head->width() : QWIDGETSIZE_MAX / 2;
    const int minimum = metrics.horizontalAdvance(edit->TextHint()) + 8;
    edit->setFixedWidth(Contacts::NewCardEditWidth(metrics.horizontalAdvance(edit->text()), rowWidth,
                                                   nlEditLeft(head), head->Button->width(), minimum));
}

QString TContactsForm::GetNewCardAddressText(qint32 idField) const
{
    if (idField == 0)
        return {};
    QStringList parts;
    for (TNewCardRow *row : NewCardRows(ContNewAddressesPan))
        if (row->Tag == idField)
            if (auto *edit = qobject_cast<QLineEdit *>(row->Editor))
                parts << edit->text();
    return Contacts::JoinNewCardAddress(parts);
}

void TContactsForm::UpdateCardHeader(TContact *Contact)
{
    if (ContNewPnl->isHidden())
        return;
    ContAvaPB->update();
    FCardName = Contact ? GetContactName(Contact) : QString();
    ContNewNameLbl->setText(Contact ? Contact->Subject() : QString());
    ContNewNameLbl->update();
    UpdateTagsPanel();
}
