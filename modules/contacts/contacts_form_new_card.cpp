// The new-style card of split mode 3: a scrolling box of sections (names, phones, internet,
// addresses, further fields, membership, notes), each field a row with its name, its value editor
// and, for phones and addresses, a dial or map button. The rows of the first four sections live as
// long as the window and are refilled for each contact; the others are made anew.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/core/field_grid_rules.h"
#include "modules/contacts/core/new_card_rules.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "modules/contacts/dialogs/phone_dialling.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/new_card_row.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/edit_interposers.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/core/accounts.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <limits>

// The contact the card was last built for, shared by every window as the list's focus is.
static qint64 LastCardContactID = 0;

// An optional replacement for the system clock. When it is set, ncTick calls it instead of reading
// the time of day, and it must then return milliseconds, since the difference of two readings is
// compared with ncRepeatMs.
std::function<qint64()> TContactsForm::CardClock;

namespace {

// Text numbers for LangText. The section headings and the accessible names of the editors draw on
// the same numbers, so changing one here changes both.
enum : int {
    ncTxtPhones = 620,
    ncTxtInternet = 621,
    ncTxtAddresses = 622,
    ncTxtOtherFields = 623,
    ncTxtGroups = 220,
    ncTxtNotes = 226,
    ncTxtNotesPrompt = 325,
    ncTxtCard = 6082,
};

// A repeated build for the same contact within this time keeps the card as it is.
constexpr qint64 ncRepeatMs = 2000;
// The unscaled room for a field's name. newCardRow makes the label 20 wider, which is its margins
// of 10 on either side, so a name shortened to 120 fits exactly.
constexpr int ncLabelWidth = 120;

// Without a replacement this is wall-clock time, which can jump backwards when the system time is
// set. BuildNewCard therefore checks for a negative difference.
qint64 ncTick()
{
    return TContactsForm::CardClock ? TContactsForm::CardClock() : QDateTime::currentMSecsSinceEpoch();
}

int ncRowHeight()
{
    return Contacts::NewCardRowHeight(Settings::MainForm.FontSize, ScaleToDPI(25));
}

// A font sized in points reports a pixel size of -1, so the two kinds are enlarged separately. The
// factor 0.75 turns pixels into points at 96 per inch: unscaled, a heading grows by 2 pixels or by
// 1.5 points.
QFont ncHeadingFont(const QFont &Base)
{
    QFont font = Base;
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + ScaleToDPI(2));
    else
        font.setPointSizeF(font.pointSizeF() + ScaleToDPI(2) * 0.75);
    // A semibold face where the screen has one, else bold.
    font.setWeight(QFontDatabase::styles(font.family()).contains(QStringLiteral("SemiBold")) ? QFont::DemiBold
                                                                                             : QFont::Bold);
    return font;
}

// A heading is known by its place and object name: the first item of the section's layout, a
// QLabel whose name starts with "Label", as newCardSection sets it. reusedRow counts on this
// answer for its offset, so renaming the labels would make it look for rows one place too early. A
// section without a heading gives null.
QWidget *ncSectionHeading(QWidget *Section)
{
    QLayout *layout = Section->layout();
    QLayoutItem *first = layout->count() > 0 ? layout->itemAt(0) : nullptr;
    auto *label = first ? qobject_cast<QLabel *>(first->widget()) : nullptr;
    return label && label->objectName().startsWith(QLatin1String("Label")) ? label : nullptr;
}

} // namespace

// Builds the lasting frame of the card once: the page, the scroll area, two columns, the seven
// sections, the notes editor and the redraw timer. The sections are only children of the scrolled
// pane at first; buildNewCardSections puts them into a column's layout and fills them.
void TContactsForm::createNewCard()
{
    AllNewTS = new QWidget(ContactEditPC);
    AllNewTS->setObjectName(QStringLiteral("AllNewTS"));
    auto *page = new QVBoxLayout(AllNewTS);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The page goes directly behind AllTS, which moves any later page up by one index.
    ContactEditPC->insertWidget(ContactEditPC->indexOf(AllTS) + 1, AllNewTS);

    ContNewSB = new QScrollArea(AllNewTS);
    ContNewSB->setObjectName(QStringLiteral("ContNewSB"));
    ContNewSB->setAccessibleName(LangText(ncTxtCard));
    ContNewSB->setFrameShape(QFrame::NoFrame);
    ContNewSB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ContNewSB->setWidgetResizable(true);
    page->addWidget(ContNewSB);

    ContNewSBPan = new QWidget;
    ContNewSBPan->setObjectName(QStringLiteral("ContNewSBPan"));
    auto *columns = new QHBoxLayout(ContNewSBPan);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    auto column = [this, columns](const char *Name, int LeftMargin) {
        auto *c = new QWidget(ContNewSBPan);
        c->setObjectName(QString::fromLatin1(Name));
        auto *l = new QVBoxLayout(c);
        l->setContentsMargins(LeftMargin, 0, 0, 0);
        l->setSpacing(0);
        // This stretch item has to stay last: buildNewCardSections inserts each section at count()
        // - 1, just in front of it. In a layout without it the first insertion would get index -1
        // and append, the next would get 0, and the names would end up behind all the other
        // sections.
        l->addStretch(0);
        // The first column, with no left margin, takes the stretch. The second gets none and keeps
        // a margin of one pixel.
        columns->addWidget(c, LeftMargin == 0 ? 1 : 0);
        return c;
    };
    ContNewCol1Pan = column("ContNewCol1Pan", 0);
    ContNewCol2Pan = column("ContNewCol2Pan", 1);
    ContNewCol2Pan->hide();
    // The pane was made without a parent; from here on the scroll area owns it.
    ContNewSB->setWidget(ContNewSBPan);

    // A heading of 0 means that the section has none. reusedRow allows for that when it works out
    // the position of a row.
    ContNewNamesPan = newCardSection("ContNewNamesPan", 0, 0);
    ContNewPhonesPan = newCardSection("ContNewPhonesPan", ncTxtPhones, 1);
    ContNewInternetPan = newCardSection("ContNewInternetPan", ncTxtInternet, 2);
    ContNewAddressesPan = newCardSection("ContNewAddressesPan", ncTxtAddresses, 3);
    ContNewAdditPan = newCardSection("ContNewAdditPan", ncTxtOtherFields, 4);
    ContNewMembPan = newCardSection("ContNewMembPan", ncTxtGroups, 5);
    ContNewNotesPan = newCardSection("ContNewNotesPan", ncTxtNotes, 6);

    ContNewNotesTEF = new TTagEditFrame(ContNewNotesPan);
    ContNewNotesTEF->setObjectName(QStringLiteral("ContNewNotesTEF"));
    ContNewNotesTEF->MultiLine = true;
    ContNewNotesTEF->SingleClickLinks = true;
    ContNewNotesTEF->RichViewEdit->setAccessibleName(LangText(ncTxtNotes));
    ContNewNotesTEF->RichViewEdit->setFrameShape(QFrame::NoFrame);
    ContNewNotesTEF->setContentsMargins(ScaleToDPI(10), 0, ScaleToDPI(3), 0);
    ContNewNotesTEF->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { CardTagInserted(Tag); };
    ContNewNotesPan->layout()->addWidget(ContNewNotesTEF);
    // newCardSection gives every section a fixed height; the notes alone may grow into the room
    // that is left.
    ContNewNotesPan->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Edits of the notes adjust their height through this connection. fillNewCardNotes blocks the
    // document's signals, so after a build it is the scope guard in BuildNewCard that calls the
    // resize, with false.
    connect(ContNewNotesTEF->RichViewEdit->document(), &QTextDocument::contentsChanged, this,
            [this] { NewCardNotesResize(true); });

    RedrawTimer = new QTimer(this);
    RedrawTimer->setObjectName(QStringLiteral("RedrawTimer"));
    // Starting a running timer begins its 100 ms again, so a quick run of starts ends in a single
    // call of RedrawTimerTimer.
    RedrawTimer->setSingleShot(true);
    RedrawTimer->setInterval(100);
    connect(RedrawTimer, &QTimer::timeout, this, [this] { RedrawTimerTimer(); });
}

// Heading is a text number and HeadingNumber only makes the label's object name. The section is
// returned hidden; the code that fills it decides whether it shows.
QWidget *TContactsForm::newCardSection(const char *Name, int Heading, int HeadingNumber)
{
    auto *section = new QWidget(ContNewSBPan);
    section->setObjectName(QString::fromLatin1(Name));
    section->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, Heading == 0 ? ScaleToDPI(6) : 0, 0, ScaleToDPI(5));
    layout->setSpacing(0);
    if (Heading != 0) {
        auto *label = new QLabel(LangText(Heading), section);
        label->setObjectName(QStringLiteral("Label%1").arg(HeadingNumber));
        label->setProperty("langText", Heading);
        label->setContentsMargins(ScaleToDPI(10), ScaleToDPI(10), ScaleToDPI(10), ScaleToDPI(5));
        layout->addWidget(label);
    }
    section->hide();
    return section;
}

// The rows in use, from top to bottom. isHidden() asks for the row's own flag, unlike isVisible(),
// so rows still count while their section or the window is not on screen, and those left over from
// an earlier contact do not.
std::vector<TNewCardRow *> TContactsForm::NewCardRows(QWidget *Section) const
{
    std::vector<TNewCardRow *> rows;
    QLayout *layout = Section->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto *row = qobject_cast<TNewCardRow *>(layout->itemAt(i)->widget()); row && !row->isHidden())
            rows.push_back(row);
    return rows;
}

// Starts at the control itself and climbs through its parents, so a button nested in a panel, as
// in a check list, also finds its row. The result is null for widgets outside a row, such as the
// headings and the notes editor.
TNewCardRow *TContactsForm::rowOf(QWidget *Control) const
{
    for (QWidget *w = Control; w; w = w->parentWidget())
        if (auto *row = qobject_cast<TNewCardRow *>(w))
            return row;
    return nullptr;
}

// Makes a row that has only its name label and appends it to the section. The caller adds the
// editor: fillRichRow and fillEditRow create one when they do not find their own kind in the row.
TNewCardRow *TContactsForm::newCardRow(QWidget *Section)
{
    auto *row = new TNewCardRow(Section);
    row->setObjectName(QStringLiteral("ContNewRow"));
    row->setFixedHeight(ncRowHeight());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    row->Label = new QLabel(row);
    row->Label->setObjectName(QStringLiteral("ContNewRowLbl"));
    row->Label->setFixedWidth(ScaleToDPI(ncLabelWidth + 20));
    row->Label->setContentsMargins(ScaleToDPI(10), 0, ScaleToDPI(10), 0);
    row->Label->setForegroundRole(QPalette::PlaceholderText);
    // Field names are shown literally. Left to itself, a QLabel would treat text that looks like
    // markup as rich text.
    row->Label->setTextFormat(Qt::PlainText);
    layout->addWidget(row->Label);
    Section->layout()->addWidget(row);
    return row;
}

// Index counts rows, not layout items: in the phones section, row 1 is layout item 2, because the
// heading is item 0. Callers ask for rows in rising order, so at most one is missing and appending
// it puts it in the right place. A row that is returned may be hidden and still hold another
// contact's data, so the caller must set everything and show it.
TNewCardRow *TContactsForm::reusedRow(QWidget *Section, int Index)
{
    // The rows follow the heading; the names section has none.
    const int at = Index + (ncSectionHeading(Section) ? 1 : 0);
    QLayout *layout = Section->layout();
    if (at < layout->count())
        if (auto *row = qobject_cast<TNewCardRow *>(layout->itemAt(at)->widget()))
            return row;
    return newCardRow(Section);
}

// Fills a row that shows its value as formatted text. The frame is made on the first use of the
// row and kept; what depends on the field or the contact is set on each call.
void TContactsForm::fillRichRow(TNewCardRow *Row, TContact &Contact, const TContactField &Field, bool Tags,
                                bool Links)
{
    auto *frame = dynamic_cast<TTagEditFrame *>(Row->Editor);
    if (!frame) {
        frame = new TTagEditFrame(Row);
        frame->setObjectName(QStringLiteral("ContNewRowTEF"));
        frame->SingleClickLinks = true;
        frame->RichViewEdit->setFrameShape(QFrame::NoFrame);
        frame->RichViewEdit->setProperty("helpContext", 99);
        frame->setContentsMargins(0, ScaleToDPI(2), ScaleToDPI(10), 0);
        static_cast<QHBoxLayout *>(Row->layout())->addWidget(frame, 1);
        Row->Editor = frame;
    }
    frame->OnTagSelected = nullptr;
    if (Tags)
        frame->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { CardTagInserted(Tag); };
    frame->RichViewEdit->setAccessibleName(Field.Name());
    frame->setProperty("Tag", Field.idField());
    Row->EditorTag = Field.idField();
    frame->SetHighlightWords(FindCB->text());
    frame->LoadTagText(Contact.GetFieldByIDHTML(Field.idField()));
    // When the link search returns true, the text is saved from the frame and loaded again, so the
    // new links pass through the same loading as stored ones. The contact's own value is not
    // written here.
    if (Links && LinkifyRichViewData(frame->Document(), true))
        frame->LoadTagText(frame->SaveTagText());
    frame->RichViewEdit->setReadOnly(Contact.ReadOnly());
}

// Fills a row with a plain edit and a button. Phone matters only when the row is first equipped,
// since it picks the button and the handlers; this works because a row stays in its section, so a
// phone row never becomes an address row.
void TContactsForm::fillEditRow(TNewCardRow *Row, TContact &Contact, const QString &Value, bool Phone)
{
    auto *edit = qobject_cast<TEdit *>(Row->Editor);
    auto *layout = static_cast<QHBoxLayout *>(Row->layout());
    if (!edit) {
        layout->addSpacing(ScaleToDPI(4));
        edit = new TEdit(Row);
        edit->setObjectName(QStringLiteral("ContNewRowEdit"));
        edit->setFrame(false);
        edit->setProperty("helpContext", 99);
        layout->addWidget(edit);
        Row->Editor = edit;
        auto *button = new QToolButton(Row);
        button->setObjectName(QString::fromLatin1(Phone ? "DialBtn" : "MapBtn"));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        const int side = QFontMetrics(font()).height() + 3;
        button->setFixedSize(side, side);
        button->setIcon(FieldRowButtonIcon(!Phone, palette().color(QPalette::Active, QPalette::Text)));
        layout->addSpacing(ScaleToDPI(Phone ? 4 : 10));
        layout->addWidget(button);
        layout->addStretch(0);
        Row->Button = button;
        if (Phone) {
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { FitNewCardPhoneRow(edit); });
            // The contact is looked up at the click, not captured, because the row outlives the
            // contact it was made for. The number dialled is the text now in the edit, even if it
            // has not been stored yet.
            connect(button, &QToolButton::clicked, this, [this, edit] {
                if (TContact *contact = FocusedContact())
                    DialContactNumber(contact->Subject(), edit->text());
            });
        } else {
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { FitNewCardAddressRow(edit); });
            // The tag is read from the row at the click. Capturing the field's id instead would
            // keep that of the first address the row ever showed.
            connect(button, &QToolButton::clicked, this, [this, Row] { ShowAddressOnMapClick(Row->Tag); });
        }
    }
    edit->SetTextToMark(FindCB->text());
    // While the signals are blocked, textChanged does not fit the row, which is not fully set up
    // yet. The callers therefore call the matching fit function themselves once the row is shown.
    edit->blockSignals(true);
    edit->setText(Value);
    edit->blockSignals(false);
    // setText leaves the cursor at the end, which would scroll a long value so that its beginning
    // is out of sight.
    edit->setCursorPosition(0);
    edit->setReadOnly(Contact.ReadOnly());
}

// Shows the focused contact on the card, or hides the card when there is no contact or a group is
// focused. That case returns before drawing is switched off, so it has nothing to restore.
void TContactsForm::BuildNewCard()
{
    TContact *contact = FocusedContact();
    if (!contact || contact->IsGroup()) {
        ContNewSB->hide();
        return;
    }
    // The pane draws once, when the card stands.
    PreviewPnl->setUpdatesEnabled(false);
    ContNewSB->show();
    // Runs on every return from here on, including the early one for a quick repeat; without it
    // the pane would stay frozen. The columns are arranged while drawing is still off, and after a
    // build this must come last, because buildNewCardSections moves all sections back into the
    // first column.
    const auto endSteps = qScopeGuard([this] {
        ArrangeNewCardColumns();
        PreviewPnl->setUpdatesEnabled(true);
        PreviewPnl->update();
        NewCardNotesResize(false);
    });
    const qint64 id = contact->idItem();
    const qint64 now = ncTick();
    // With the last build at 10000, a call at 11500 keeps the card and one at 12000 builds it
    // again. A negative difference, from a clock set back, also builds. While the find box has the
    // focus the card is always rebuilt, since the rows mark the words typed there. A kept card
    // does not renew the time, so repeated calls cannot put off a rebuild for longer than the
    // limit.
    if (!FindCB->hasFocus() && id == LastCardContactID && now - FLastCardBuild >= 0 &&
        now - FLastCardBuild < ncRepeatMs)
        return;
    FLastCardBuild = now;
    LastCardContactID = id;
    buildNewCardSections(*contact);
}

// The id is shared by all windows, so clearing it makes the next build of a contact with a
// non-zero id a full one in each of them.
void TContactsForm::RebuildChangedCard()
{
    // The contact changed under the card: its quick repeat would keep what no longer holds.
    LastCardContactID = 0;
    UpdatePreview(true);
}

// Works in passes: headings, order of the sections, removal of the rows that are not reused, one
// run over the enabled fields, hiding of leftover rows, then membership and notes. The order of
// the fields gives the order of the rows within a section.
void TContactsForm::buildNewCardSections(TContact &Contact)
{
    const QColor headingColour = UseDarkTheme() ? QColor(214, 214, 214) : QColor(66, 66, 66);
    for (QWidget *section : {ContNewPhonesPan, ContNewInternetPan, ContNewAddressesPan, ContNewAdditPan,
                             ContNewMembPan, ContNewNotesPan})
        if (QWidget *heading = ncSectionHeading(section)) {
            // The font is derived from the section's, not from the heading's own, which would grow
            // by another step with every build.
            heading->setFont(ncHeadingFont(section->font()));
            QPalette colours = heading->palette();
            colours.setColor(QPalette::WindowText, headingColour);
            heading->setPalette(colours);
        }
    // The sections go back into the first column in their order; the arrangement after the build
    // moves some to the second.
    auto *first = static_cast<QVBoxLayout *>(ContNewCol1Pan->layout());
    auto *second = static_cast<QVBoxLayout *>(ContNewCol2Pan->layout());
    const QList<QWidget *> sections = {ContNewNamesPan,     ContNewPhonesPan, ContNewInternetPan,
                                       ContNewAddressesPan, ContNewAdditPan,  ContNewMembPan,
                                       ContNewNotesPan};
    // A section may be in either column, and removing a widget from a layout that does not hold it
    // does nothing. All are taken out before the first goes back in, so the order never depends on
    // the last arrangement.
    for (QWidget *section : sections) {
        second->removeWidget(section);
        first->removeWidget(section);
    }
    for (QWidget *section : sections)
        first->insertWidget(first->count() - 1, section);

    const TContactFieldList &fields = Contact.Fields();
    // The number of rows used so far in each reused section. int(kind) selects entries 0 to 2, so
    // names, phones and internet must have these values in TNewCardSection and stand in this order
    // in the array below; addresses use entry 3 directly.
    int used[4] = {0, 0, 0, 0};
    QWidget *const reused[4] = {ContNewNamesPan, ContNewPhonesPan, ContNewInternetPan, ContNewAddressesPan};

    // The further fields and the membership rows are made anew for each contact.
    for (QWidget *section : {ContNewAdditPan, ContNewMembPan}) {
        QLayout *layout = section->layout();
        // Deleting a row takes it out of the layout at once. Counting down keeps the positions
        // still to be visited unchanged. The heading is no TNewCardRow and stays.
        for (int i = layout->count() - 1; i >= 0; --i)
            if (auto *row = qobject_cast<TNewCardRow *>(layout->itemAt(i)->widget()))
                delete row;
    }
    int additional = 0;
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        const TContactField &field = *fields.Get(i);
        const qint32 id = field.idField();
        const int type = field.FieldType();
        const Contacts::TNewCardSection kind = Contacts::NewCardSectionOf(id, type, field.ShowAtBottom());
        switch (kind) {
        case Contacts::TNewCardSection::Names:
        case Contacts::TNewCardSection::Phones:
        case Contacts::TNewCardSection::Internet: {
            // A value of blanks counts as empty. It gets no row and does not raise the counter, so
            // the rows have no gaps: of three phone fields with the second one empty, the first
            // and third fill rows 0 and 1.
            const QString value = Contact.GetFieldByID(id).trimmed();
            if (value.isEmpty())
                break;
            const int k = int(kind);
            TNewCardRow *row = reusedRow(reused[k], used[k]++);
            row->Tag = id;
            row->Label->setText(
                row->Label->fontMetrics().elidedText(field.Name(), Qt::ElideRight, ScaleToDPI(ncLabelWidth)));
            row->Label->setToolTip(field.Name());
            if (kind == Contacts::TNewCardSection::Phones) {
                fillEditRow(row, Contact, value, true);
                row->EditorTag = id;
                row->Editor->setAccessibleName(field.Name());
                row->Button->setAccessibleName(field.Name());
                row->Button->setProperty("Tag", id);
            } else {
                fillRichRow(row, Contact, field, kind == Contacts::TNewCardSection::Internet,
                            kind == Contacts::TNewCardSection::Internet);
            }
            // A reused row may have been hidden when an earlier contact had fewer values.
            row->show();
            if (kind == Contacts::TNewCardSection::Phones)
                FitNewCardPhoneRow(static_cast<QLineEdit *>(row->Editor));
            break;
        }
        case Contacts::TNewCardSection::Addresses: {
            // The head field builds the rows of the whole address, and the other parts are passed
            // over when the outer loop reaches them. If the head is not among the enabled fields,
            // none of its parts is shown.
            if (!field.IsAddressHead())
                break;
            // Stays true until a part with a value is found, so the address name and the map
            // button go to the first filled part: with the street empty and the city set, the
            // city's row carries them.
            bool firstRow = true;
            for (int j = 0; j < fields.EnabledCount(); ++j) {
                const TContactField &part = *fields.Get(j);
                if (part.FieldType() != ftAddress || part.idParent() != id)
                    continue;
                const QString value = Contact.GetFieldByID(part.idField()).trimmed();
                if (value.isEmpty())
                    continue;
                TNewCardRow *row = reusedRow(ContNewAddressesPan, used[3]++);
                fillEditRow(row, Contact, value, false);
                auto *edit = static_cast<TEdit *>(row->Editor);
                const QString name = field.AddressName();
                // The hint is the part's name without the address name: for the address "Home", a
                // part called "Home city" gives the hint "city".
                QString hint = part.Name();
                const int at = hint.indexOf(name);
                if (at >= 0 && !name.isEmpty())
                    hint.remove(at, name.size());
                hint = hint.trimmed();
                edit->SetTextHint(hint);
                edit->setToolTip(hint);
                edit->setAccessibleName(name + u' ' + hint);
                row->Label->setText(firstRow ? row->Label->fontMetrics().elidedText(name, Qt::ElideRight,
                                                                                    ScaleToDPI(ncLabelWidth))
                                             : QString());
                row->Label->setToolTip(firstRow ? name : QString());
                // The two tags differ in this section: EditorTag names the part that this edit
                // holds, while the row's Tag, set below, names the head field and is what the map
                // button passes on.
                row->EditorTag = part.idField();
                edit->setProperty("Tag", part.idField());
                row->Button->setAccessibleName(name);
                row->Button->setProperty("Tag", firstRow ? id : 0);
                // Only the first row of an address carries the map button; the others' edits
                // fill the row.
                row->Button->setVisible(firstRow);
                auto *layout = static_cast<QHBoxLayout *>(row->layout());
                // Both cases are set each time, as a reused row can be the first of its address
                // for one contact and a later one for the next. For a later row any earlier width
                // limits are lifted as well, so that the stretch can take effect.
                layout->setStretchFactor(edit, firstRow ? 0 : 1);
                if (!firstRow) {
                    edit->setMinimumWidth(0);
                    edit->setMaximumWidth(QWIDGETSIZE_MAX);
                }
                row->Tag = id;
                row->show();
                // Needed here because fillEditRow set the text with the signals blocked.
                FitNewCardAddressRow(edit);
                firstRow = false;
            }
            break;
        }
        case Contacts::TNewCardSection::Additional: {
            const QString value = Contact.GetFieldByID(id).trimmed();
            // A yes/no field always has its row: it shows its second text while unset.
            if (value.isEmpty() && type != ftYesNo)
                break;
            addAdditionalRow(Contact, field, value);
            ++additional;
            break;
        }
        case Contacts::TNewCardSection::None:
            break;
        }
    }
    // Rows a section kept from an earlier contact and does not use now are hidden.
    for (int k = 0; k < 4; ++k) {
        QLayout *layout = reused[k]->layout();
        // Counts rows only, so a heading does not shift the comparison. With four rows from an
        // earlier contact and two used now, those counted as 2 and 3 are hidden. The used ones
        // come first because reusedRow hands them out by position.
        int seen = 0;
        for (int i = 0; i < layout->count(); ++i)
            if (auto *row = qobject_cast<TNewCardRow *>(layout->itemAt(i)->widget()))
                if (seen++ >= used[k])
                    row->hide();
        reused[k]->setVisible(used[k] > 0);
    }
    ContNewAdditPan->setVisible(additional > 0);
    addMembershipRow(Contact);
    fillNewCardNotes(Contact);
}

// Makes a row whose editor depends on the field's type. The row lives until the next full build,
// which deletes it, so its handlers may capture the row's own widgets. Called from
// buildNewCardSections, Value is trimmed and can be empty only for a yes/no field.
void TContactsForm::addAdditionalRow(TContact &Contact, const TContactField &Field, const QString &Value)
{
    TNewCardRow *row = newCardRow(ContNewAdditPan);
    const qint32 id = Field.idField();
    row->Tag = id;
    row->EditorTag = id;
    row->Label->setText(
        row->Label->fontMetrics().elidedText(Field.Name(), Qt::ElideRight, ScaleToDPI(ncLabelWidth)));
    row->Label->setToolTip(Field.Name());
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    const bool enabled = !Contact.ReadOnly();
    const int textHeight = QFontMetrics(font()).height();
    switch (Field.FieldType()) {
    case ftDate: {
        layout->addSpacing(ScaleToDPI(4));
        auto *edit = new TEdit(row);
        edit->setObjectName(QStringLiteral("ContNewDateEdit"));
        edit->setFrame(false);
        edit->setProperty("helpContext", 99);
        edit->setInputMask(FieldGridDateMask());
        edit->setFixedWidth(FieldGridDateWidth(edit->fontMetrics()) + 8);
        edit->setText(Contact.GetFieldByIDHTML(id));
        edit->setEnabled(enabled);
        edit->setAccessibleName(Field.Name());
        layout->addWidget(edit);
        row->Editor = edit;
        auto *frame = new TDateFieldFrame(row);
        frame->setObjectName(QStringLiteral("ContNewDateFrame"));
        // Without a database the picker is still shown, but no reminder is read for it. An empty
        // value is passed on as date 0.
        if (FDB)
            frame->InitReminder(*FDB, Contact.idItem(), id, Value.isEmpty() ? 0 : TextToContactDate(Value));
        // Only the date picker shows beside the typed date; the reminder is set in the editor.
        for (QWidget *part : std::initializer_list<QWidget *>{frame->ReminderCB, frame->Label2, frame->DaysEd,
                                                              frame->DaysUD, frame->Label1, frame->RemAdvBtn})
            if (part)
                part->hide();
        // Cuts the frame off one pixel behind the picker, leaving no room for the hidden parts: a
        // picker at 4 with a width of 20 gives 25.
        frame->setFixedWidth(frame->CalendarDTP->x() + frame->CalendarDTP->width() + 1);
        frame->setEnabled(enabled);
        frame->OnDateChange = [this, frame] { NewCardDatePicked(frame); };
        layout->addWidget(frame);
        layout->addStretch(1);
        frame->show();
        row->DateFrame = frame;
        // textEdited comes only from typing. Unlike textChanged, it is not sent when code sets the
        // text, so filling the edit does not look like a change by the user.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { NewCardDateChange(edit); });
        break;
    }
    case ftComboBox: {
        layout->addSpacing(ScaleToDPI(4));
        auto *box = new QComboBox(row);
        box->setObjectName(QStringLiteral("ContNewCombo"));
        box->addItems(Field.Values());
        const QFontMetrics metrics(box->font());
        // The box is as wide as its longest entry plus 30 for the arrow and borders, so a longest
        // entry of 80 gives 110 unscaled; with no entries the 30 remain.
        int width = ScaleToDPI(30);
        for (const QString &item : Field.Values())
            width = std::max(width, metrics.horizontalAdvance(item) + ScaleToDPI(30));
        box->setFixedWidth(width);
        // Adding entries to an empty box selects the first one. A value that is not in the list
        // gives -1 here, which clears that selection, so the box does not show a value the contact
        // does not have.
        box->setCurrentIndex(int(Field.Values().indexOf(Value)));
        box->setEnabled(enabled);
        box->setAccessibleName(Field.Name());
        layout->addWidget(box);
        layout->addStretch(1);
        row->Editor = box;
        // Connected only after the index is set; otherwise filling the box would run the handler
        // that is meant for the user's choice.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { NewCardEditExit(box); });
        break;
    }
    case ftYesNo: {
        // A label has no click signal. newCardEventFilter recognises it as the row's Editor and
        // turns a release of the left button into NewCardYesNoClick.
        auto *label = new QLabel(Contacts::ShownYesNo(Value, Field.Values()), row);
        label->setObjectName(QStringLiteral("ContNewYesNo"));
        label->setContentsMargins(ScaleToDPI(3), 0, ScaleToDPI(10), 0);
        label->setFixedHeight(textHeight + 8);
        label->setCursor(Qt::PointingHandCursor);
        label->setEnabled(enabled);
        label->setAccessibleName(Field.Name());
        layout->addWidget(label, 1);
        row->Editor = label;
        break;
    }
    case ftCheckBox: {
        layout->addSpacing(ScaleToDPI(4));
        auto *box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("ContNewCheck"));
        box->setProperty("helpContext", 99);
        box->setFixedHeight(textHeight + 8);
        // Any value that is not empty counts as checked, whatever its text is.
        box->setChecked(!Value.isEmpty());
        box->setEnabled(enabled);
        box->setAccessibleName(Field.Name());
        layout->addWidget(box);
        layout->addStretch(1);
        row->Editor = box;
        // clicked is sent for the user's click but not by setChecked, so only a real click reaches
        // the handler.
        connect(box, &QCheckBox::clicked, this, [this, box] { NewCardCheckBoxClick(box); });
        break;
    }
    case ftCheckList: {
        auto *panel = new QWidget(row);
        panel->setObjectName(QStringLiteral("ContNewCheckList"));
        auto *inner = new QHBoxLayout(panel);
        inner->setContentsMargins(ScaleToDPI(4), 0, ScaleToDPI(10), 0);
        auto *text = new QLabel(Value, panel);
        text->setObjectName(QStringLiteral("ContNewCheckListLbl"));
        text->setAccessibleName(Field.Name());
        inner->addWidget(text, 1);
        auto *button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("CheckListBtn"));
        button->setText(QStringLiteral("..."));
        button->setAccessibleName(Field.Name());
        button->setFixedWidth(ScaleToDPI(23));
        button->setEnabled(enabled);
        inner->addWidget(button);
        layout->addWidget(panel, 1);
        // The editor is the panel, not the label inside it, so the test for clicked labels in
        // newCardEventFilter does not respond to this text; the list opens through the button.
        row->Editor = panel;
        row->Button = button;
        connect(button, &QToolButton::clicked, this, [this, row] { NewCardCheckListClick(row); });
        break;
    }
    default:
        // The remaining types get a rich text row that accepts tags but is not searched for links.
        fillRichRow(row, Contact, Field, true, false);
        break;
    }
    row->show();
}

// Appends a new row at each call. It relies on buildNewCardSections having deleted the previous
// one; called by itself it would add a second row.
void TContactsForm::addMembershipRow(TContact &Contact)
{
    const QString groups = Contact.GroupNames();
    if (groups.isEmpty()) {
        ContNewMembPan->hide();
        return;
    }
    TNewCardRow *row = newCardRow(ContNewMembPan);
    // The section's heading already says what the row shows, so the name is hidden and the row's
    // own margins replace those of the label.
    row->Label->hide();
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    layout->setContentsMargins(ScaleToDPI(10), 0, ScaleToDPI(10), 0);
    const TAccount *account = Accounts().FindAccount(Contact.idAccount());
    // A contact of an account the window does not list shows its groups alone.
    auto *text = new QLabel((account ? account->Name() + QStringLiteral(": ") : QString()) + groups, row);
    text->setObjectName(QStringLiteral("ContNewMembLbl"));
    text->setTextFormat(Qt::PlainText);
    text->setAccessibleName(LangText(ncTxtGroups));
    layout->addWidget(text, 1);
    auto *button = new QToolButton(row);
    button->setObjectName(QStringLiteral("ContNewMembBtn"));
    button->setText(QStringLiteral("..."));
    button->setAccessibleName(LangText(ncTxtGroups));
    button->setFixedWidth(ScaleToDPI(23));
    button->setEnabled(!Contact.ReadOnly());
    layout->addWidget(button);
    row->Editor = text;
    row->Button = button;
    connect(button, &QToolButton::clicked, this, [this] { MembershBtnClick(); });
    row->show();
    ContNewMembPan->show();
}

void TContactsForm::fillNewCardNotes(TContact &Contact)
{
    // Filling is no edit: the notes' own exit and change handling stays out meanwhile.
    const QSignalBlocker quiet(ContNewNotesTEF->RichViewEdit->document());
    // The flag marks the fill for code that looks at the frame. Its guard is declared after the
    // signal blocker and so ends first: the flag is already down when the document may send
    // signals again.
    ContNewNotesTEF->setProperty("filling", true);
    const auto attach = qScopeGuard([this] { ContNewNotesTEF->setProperty("filling", false); });
    ContNewNotesTEF->SetPromptText(LangText(ncTxtNotesPrompt));
    ContNewNotesTEF->SetHighlightWords(FindCB->text());
    ContNewNotesTEF->LoadTagText(Contact.NotesHTML());
    ContNewNotesTEF->RichViewEdit->setReadOnly(Contact.ReadOnly());
    // Shown even when there are no notes, unlike the other sections, so that there is a place to
    // type the first one.
    ContNewNotesPan->show();
}

// The window filters the application's events: the card's editors need no filters of their own.
bool TContactsForm::newCardEventFilter(QObject *Watched, QEvent *Event)
{
    // This filter sees the events of the whole application, so the many types that do not matter
    // to the card leave at once, before any cast or search through the parents.
    switch (Event->type()) {
    case QEvent::Resize:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    if (!ContNewSB)
        return false;
    // The chips take the room the pane leaves them.
    if (Watched == PreviewPnl && Event->type() == QEvent::Resize) {
        UpdateTagsPanel();
        return false;
    }
    // A filter runs before the widget's own handling. Returning false lets the scroll area carry
    // out its resize as usual.
    if (Watched == ContNewSB && Event->type() == QEvent::Resize) {
        auto *resize = static_cast<QResizeEvent *>(Event);
        ContNewSBCanResize(resize->oldSize(), resize->size());
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(Watched);
    // From here on only widgets inside the card count. Sections can change columns without
    // affecting this, as both columns lie within the same pane.
    if (!widget || !ContNewSBPan->isAncestorOf(widget))
        return false;
    switch (Event->type()) {
    case QEvent::FocusIn:
        if (ContNewNotesTEF && widget == ContNewNotesTEF->RichViewEdit)
            FFocusNewNotes = true;
        return false;
    case QEvent::FocusOut: {
        // A menu takes the focus for a moment; its commands store the open edit first.
        if (static_cast<QFocusEvent *>(Event)->reason() == Qt::PopupFocusReason)
            return false;
        // Leaving an editor is what stores its value. The notes have their own exit; any other
        // widget is handed to storeNewCardEditor. The result is false in each case, so the focus
        // change itself goes on.
        if (ContNewNotesTEF && widget == ContNewNotesTEF->RichViewEdit)
            NewCardNotesExit();
        else
            storeNewCardEditor(widget);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *label = qobject_cast<QLabel *>(widget);
        TNewCardRow *row = rowOf(widget);
        if (label && row && label == row->Editor &&
            static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
            NewCardYesNoClick(label);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        TNewCardRow *row = rowOf(widget);
        // Only the name label of a row responds, and returning true ends the event there. Double
        // clicks in the editors pass through and keep their usual meaning, such as selecting a
        // word.
        if (row && widget == row->Label) {
            ContNewNameLblDblClick(row);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
