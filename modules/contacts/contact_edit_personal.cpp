// The contact editor's personal page: the contact as seven sections of field rows in two columns
// (names beside the photo, phones, internet and addresses on the left; other fields, groups and
// notes on the right), each row one value control chosen by the field's type. The rows and the
// all-fields grid show the same values: a change in one is copied into the other at once, and the
// rows' values are what OK writes into the contact.

#include "modules/contacts/contact_edit_dialog.h"

#include "modules/contacts/core/contact_editor_rules.h"
#include "modules/contacts/core/field_grid_rules.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/custom_field_rules.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "modules/contacts/dialogs/field_frame.h"
#include "modules/contacts/dialogs/phone_dialling.h"
#include "modules/contacts/field_grid.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/web_download.h"
#include "app/widgets/colors.h"
#include "app/widgets/link_opening.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/reminders.h"
#include "items/views/contact_views.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <array>

namespace {

enum : int {
    // A text with several parts; LangTextPart picks part 0 as the value of a ticked check box.
    ppTxtYesNo = 27,
    ppTxtPhones = 620,
    ppTxtInternet = 621,
    ppTxtAddresses = 622,
    ppTxtOtherFields = 623,
    ppTxtGroups = 220,
    ppTxtNotes = 226,
};

// This width and the notes height are scaled to the screen's DPI where they are used. The wheel
// step is not: it is added to the scroll bar's value as it stands.
constexpr int ppLeftWidth = 500;
constexpr int ppNotesHeight = 160;
constexpr int ppWheelStep = 16;
// Dynamic property that marks controls whose class alone doesn't tell what they hold: "date",
// "yesno" or "checklist". RowValue and SetPersonalFieldValue choose by it.
constexpr char ppKind[] = "qrvlPersonalKind";

// The collapse state of each section, taken over by the next editor while the program runs.
std::array<bool, Contacts::psCount> &ppCollapsedSections()
{
    // Value-initialised, so every section starts expanded. BuildPersonalPage reads the states and
    // RememberSectionStates writes them.
    static std::array<bool, Contacts::psCount> states{};
    return states;
}

// Hands every watched event to the window's page handler while the window's members exist.
class ppPageFilter : public QObject
{
public:
    // The flag is shared rather than referenced, so it can still be read after the window's
    // members are gone. As a child of the window, the filter is deleted only in the QObject
    // destructor, later than those members.
    ppPageFilter(QObject *Parent, std::shared_ptr<bool> Alive,
                 std::function<bool(QObject *, QEvent *)> Handler)
        : QObject(Parent), m_alive(std::move(Alive)), m_handler(std::move(Handler))
    {
    }
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // The flag is tested first: once it is false the handler, which uses the window's members,
        // is not called and the event goes on its normal way.
        return *m_alive && m_handler(Watched, Event);
    }

private:
    std::shared_ptr<bool> m_alive;
    std::function<bool(QObject *, QEvent *)> m_handler;
};

// A date box's text; empty while its mask holds no digit.
QString ppDateText(const QLineEdit *Edit)
{
    // With an input mask, text() still returns the separators of an unfilled box, so isEmpty()
    // would not recognise a blank date. One digit is enough for the text to count.
    const QString text = Edit->text();
    for (const QChar c : text)
        if (c.isDigit())
            return text;
    return {};
}

// The height follows the window's font: a font 16 pixels high gives rows of 24.
int ppRowHeight(const QWidget *Window)
{
    return QFontMetrics(Window->font()).height() + 8;
}

// Five pixels less than a row, so that the button fits inside a row's box: 19 in a row of 24 for a
// font 16 pixels high.
int ppButtonSide(const QWidget *Window)
{
    return QFontMetrics(Window->font()).height() + 3;
}

QString ppKindOf(const QWidget *Control)
{
    return Control ? Control->property(ppKind).toString() : QString();
}

// The filter sits on the editor inside the frame and on its viewport, so an event's target is a
// descendant of the frame. Walking up the parents finds the frame, or null for other controls.
TTagEditFrame *ppTagFrameOf(QObject *Object)
{
    for (QObject *o = Object; o; o = o->parent())
        if (auto *frame = dynamic_cast<TTagEditFrame *>(o))
            return frame;
    return nullptr;
}

// Puts the button at the right edge, centred in height: in a box of 200 by 24 a button of 19 lands
// at 179, 2. Does nothing while the box has no button yet.
void ppPlaceButton(QWidget *Edit)
{
    if (auto *button = Edit->findChild<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        button->move(Edit->width() - button->width() - 2, (Edit->height() - button->height()) / 2);
}

} // namespace

// Makes the empty frame of the page; BuildPersonalPage later fills it with sections and rows. The
// event filter is made here because AddFieldRow installs it on the row controls.
void TContEditDialog::CreatePersonalPage()
{
    FPageFilter = new ppPageFilter(this, FPageAlive.Flag, [this](QObject *Watched, QEvent *Event) {
        return PersonalPageEvent(Watched, Event);
    });
    auto *page = qobject_cast<QVBoxLayout *>(PersonalTS->layout());
    if (!page) {
        page = new QVBoxLayout(PersonalTS);
        page->setContentsMargins(0, 0, 0, 0);
        page->setSpacing(0);
    }
    ScrollBox1 = new QScrollArea(PersonalTS);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAccessibleName(LangText(6082));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    page->addWidget(ScrollBox1, 1);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollBox1Content"));
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // The left margin also tells the columns apart. Margin 0 means no stretch, for the left column
    // whose width is fixed below; the other column has stretch 1 and takes the remaining width.
    const auto column = [content, columns](const char *Name, int LeftMargin) {
        auto *pan = new QWidget(content);
        pan->setObjectName(QLatin1String(Name));
        auto *layout = new QVBoxLayout(pan);
        layout->setContentsMargins(LeftMargin, 0, 0, 0);
        layout->setSpacing(0);
        columns->addWidget(pan, LeftMargin == 0 ? 0 : 1);
        return pan;
    };
    LeftPan = column("LeftPan", 0);
    LeftPan->setFixedWidth(ScaleToDPI(ppLeftWidth));
    RightPan = column("RightPan", 1);
    ScrollBox1->setWidget(content);

    // The name section goes first; the avatar is placed at its right.
    PhotoPan = new QWidget(LeftPan);
    PhotoPan->setObjectName(QStringLiteral("PhotoPan"));
    auto *photo = new QHBoxLayout(PhotoPan);
    photo->setContentsMargins(0, 0, 0, 0);
    photo->setSpacing(0);
    LeftPan->layout()->addWidget(PhotoPan);

    // Built hidden and without a place in the column's layout: BuildPersonalPage gives it to the
    // groups section as the control of its single row.
    MembershPan = new QWidget(RightPan);
    MembershPan->setObjectName(QStringLiteral("MembershPan"));
    MembershPan->resize(MembershPan->width(), ppRowHeight(this));
    auto *membership = new QHBoxLayout(MembershPan);
    membership->setContentsMargins(0, 0, 0, 0);
    membership->setSpacing(ScaleToDPI(4));
    MembershLab = new QLabel(MembershPan);
    MembershLab->setObjectName(QStringLiteral("MembershLab"));
    MembershLab->setTextFormat(Qt::PlainText);
    MembershLab->setAccessibleName(LangText(ppTxtGroups));
    membership->addWidget(MembershLab, 1);
    MembershBtn = new QToolButton(MembershPan);
    MembershBtn->setObjectName(QStringLiteral("MembershBtn"));
    MembershBtn->setText(QStringLiteral("..."));
    MembershBtn->setAccessibleName(LangText(ppTxtGroups));
    MembershBtn->setFixedWidth(ScaleToDPI(23));
    membership->addWidget(MembershBtn);
    connect(MembershBtn, &QToolButton::clicked, this, [this] { MembershBtnClick(false); });
    MembershPan->hide();

    // Handed over in the same way as the membership panel, to the notes section.
    NotesPan = new QWidget(RightPan);
    NotesPan->setObjectName(QStringLiteral("NotesPan"));
    NotesPan->resize(NotesPan->width(), ScaleToDPI(ppNotesHeight));
    auto *notes = new QVBoxLayout(NotesPan);
    notes->setContentsMargins(0, 0, 0, 0);
    NotesMem = new TTagEditFrame(NotesPan);
    NotesMem->setObjectName(QStringLiteral("NotesMem"));
    NotesMem->MultiLine = true;
    NotesMem->RichViewEdit->setAccessibleName(LangText(ppTxtNotes));
    notes->addWidget(NotesMem);
    NotesPan->hide();
}

// Runs once per window: a filled FSections ends it at once. Contact, field list and layout must be
// set before, since the rows are made from all three.
void TContEditDialog::BuildPersonalPage()
{
    if (!FSections.empty() || !FContacts || !FContact || !FLayout)
        return;
    static constexpr int titles[Contacts::psCount] = {
        0, ppTxtPhones, ppTxtInternet, ppTxtAddresses, ppTxtOtherFields, ppTxtGroups, ppTxtNotes};
    for (int i = 0; i < Contacts::psCount; ++i) {
        // Depends on the order of the section constants: names go beside the photo, those before
        // psOther to the left column, the rest to the right.
        QWidget *owner = i == Contacts::psNames ? PhotoPan : i < Contacts::psOther ? LeftPan : RightPan;
        auto *section = new TFieldFrame(owner);
        section->setObjectName(QStringLiteral("FieldFrame%1").arg(i));
        section->hide();
        section->setProperty("langText", titles[i]);
        if (titles[i] != 0)
            section->SetTitle(LangText(titles[i]));
        section->SetCollapsed(ppCollapsedSections()[size_t(i)]);
        // Groups and notes hold one fixed row each, so they get no way to add a field and their
        // row can't be removed.
        if (i < Contacts::psGroups)
            section->OnAddField = [this](TFieldFrame *Sender, TFFField *&Row) {
                SectionAddField(Sender, Row);
            };
        else
            section->NoRemove = true;
        connect(section->CollBTN, &QToolButton::clicked, this, [this] { RememberSectionStates(); });
        FSections.push_back(section);
    }

    const TContactFieldList &fields = FContacts->Fields();
    const TFieldList &columns = FLayout->Fields();
    // The layout's columns are walked once per pass, and each pass takes only the fields meant for
    // it. Inside a pass the rows keep the order of the columns, and columns without a matching
    // field are skipped.
    for (int pass = Contacts::psNames; pass <= Contacts::psOther; ++pass)
        for (int i = 0; i < columns.Count(); ++i) {
            const TField *column = columns.Get(i);
            TContactField *field = fields.FindField(column->idField());
            if (!field || !Contacts::PersonalPassTakes(pass, field->idField(), int(field->FieldType()),
                                                       field->ShowAtBottom(), field->IsAddressHead()))
                continue;
            AddFieldRow(field, column->Visible());
        }
    // The section of other fields should not come up blank. If none of its top-level rows is
    // shown, the first one is; address parts, which have a ParentID, are not considered.
    TFieldFrame *other = FSections[Contacts::psOther];
    bool shown = false;
    int first = -1;
    for (int i = 0; i < other->FieldCount(); ++i)
        if (other->Fields(i)->ParentID == 0) {
            shown = shown || other->Fields(i)->Shown;
            if (first < 0)
                first = i;
        }
    if (!shown && first >= 0)
        other->Fields(first)->Shown = true;

    // These two rows use ready-made panels and special ids, by which CopyRowsToContact recognises
    // and skips them.
    FSections[Contacts::psGroups]->AddField(Contacts::PersonalMembershipRowID, QString(), true, MembershPan);
    FSections[Contacts::psNotes]->AddField(ContactNotesFieldID, QString(), true, NotesPan);

    // Index 0 puts the names to the left of whatever the photo panel's layout already holds.
    static_cast<QHBoxLayout *>(PhotoPan->layout())
        ->insertWidget(0, FSections[Contacts::psNames], 1, Qt::AlignTop);
    auto *left = static_cast<QVBoxLayout *>(LeftPan->layout());
    for (int i = Contacts::psPhones; i <= Contacts::psAddresses; ++i)
        left->addWidget(FSections[size_t(i)]);
    FSections[Contacts::psAddresses]->setContentsMargins(0, 0, 0, ScaleToDPI(8));
    left->addStretch(1);
    auto *right = static_cast<QVBoxLayout *>(RightPan->layout());
    FSections[Contacts::psOther]->setContentsMargins(0, ScaleToDPI(8), 0, 0);
    right->addWidget(FSections[Contacts::psOther]);
    right->addWidget(FSections[Contacts::psGroups]);
    right->addWidget(FSections[Contacts::psNotes]);
    right->addStretch(1);
    // The sections stayed hidden while they were filled. They are laid out only now, when the rows
    // and their Shown flags are final, and then shown.
    for (TFieldFrame *section : FSections) {
        section->UpdateLayout();
        section->show();
    }
    // Later size changes arrive by the signal; the direct call sets the height for the first
    // layout.
    connect(FSections[Contacts::psNames], &TFieldFrame::LayoutChanged, this, [this] { NameSectionResize(); });
    NameSectionResize();
}

// Makes the row and its control for one field, filled from the contact, and puts it into the
// section the field belongs to. Returns null when there is no contact or sections, when the field
// is an address part, or when the section is full, so callers must test the result.
TFFField *TContEditDialog::AddFieldRow(TContactField *Field, bool Shown)
{
    if (!Field || !FContact || FSections.size() < size_t(Contacts::psCount))
        return nullptr;
    const qint32 id = Field->idField();
    const int type = int(Field->FieldType());
    // An address is added whole through its head, which brings its parts along.
    if (type == ftAddress && !Field->IsAddressHead())
        return nullptr;
    TFieldFrame *section = FSections[size_t(Contacts::PersonalSectionOf(id, type, Field->ShowAtBottom()))];
    if (section->FieldCount() >= Contacts::PersonalSectionMaxRows)
        return nullptr;
    const QString value = FContact->GetFieldByIDHTML(id);
    const TField *column = FLayout ? FLayout->Fields().FindField(id) : nullptr;
    // Whether the row is visible is decided by rule from the field type, the layout column, the
    // caller's wish and whether there is a value, not by Shown alone.
    Contacts::TPersonalShownInput in;
    in.FieldType = type;
    in.HasColumn = column != nullptr;
    in.ColumnVisible = column && column->Visible();
    in.Shown = Shown;
    in.HasValue = !value.isEmpty();
    const bool shown = Contacts::PersonalRowShown(in);
    const bool readOnly = FContact->ReadOnly();
    const int rowHeight = ppRowHeight(this);
    const int side = ppButtonSide(this);
    // Returns the control as a plain QWidget, which is why the yes/no label below has to be cast
    // back.
    const auto sized = [rowHeight](QWidget *Control) {
        Control->resize(Control->width(), rowHeight);
        return Control;
    };

    switch (type) {
    case ftPhone: {
        TFFField *row = section->AddEditField(id, Field->Name(), shown, value);
        auto *edit = static_cast<QLineEdit *>(row->Control);
        // Keeps the typed number clear of the button at the right: a 19 pixel button leaves a
        // margin of 23.
        edit->setTextMargins(0, 0, side + 4, 0);
        edit->setReadOnly(readOnly);
        edit->setAccessibleName(Field->Name());
        edit->installEventFilter(FPageFilter);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { PhoneEditChange(edit); });
        return row;
    }
    case ftAddress: {
        const TContactFieldList &fields = FContacts->Fields();
        const QString group = Field->AddressName();
        TFFField *head = nullptr;
        // The first part found becomes the head row: it carries the group's name and has ParentID
        // 0. Each later part is added under the head's id with no name of its own. If no enabled
        // part matches, the result is null.
        for (int i = 0; i < fields.EnabledCount(); ++i) {
            TContactField *part = fields.Get(i);
            if (part->FieldType() != ftAddress || part->idParent() != id)
                continue;
            const QString hint = Contacts::AddressPartPlaceholder(part->Name(), group);
            const QString text = FContact->GetFieldByIDHTML(part->idField());
            TFFField *row = head ? section->AddEditFieldEx(part->idField(), id, QString(), true, hint, text)
                                 : section->AddEditFieldEx(part->idField(), 0, group, shown, hint, text);
            auto *edit = static_cast<QLineEdit *>(row->Control);
            edit->setReadOnly(readOnly);
            edit->setAccessibleName(group + u' ' + hint);
            // One map button serves the whole address, so only the head's box gets room for it and
            // the filter that keeps it in place on resize.
            if (!head) {
                head = row;
                edit->setTextMargins(0, 0, side + 4, 0);
                edit->installEventFilter(FPageFilter);
            }
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { AddressEditChange(edit); });
        }
        return head;
    }
    case ftDate: {
        auto *panel = sized(new QWidget);
        panel->setProperty(ppKind, QStringLiteral("date"));
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *box = new QLineEdit(panel);
        box->setObjectName(QStringLiteral("DateEdit"));
        box->setInputMask(FieldGridDateMask());
        box->setFixedWidth(FieldGridDateWidth(box->fontMetrics()) + 4);
        box->setText(value);
        box->setEnabled(!readOnly);
        box->setAccessibleName(Field->Name());
        layout->addWidget(box);
        auto *frame = new TDateFieldFrame(panel);
        frame->setObjectName(QStringLiteral("DateFieldFrame"));
        // With a database the frame is set up with the contact's reminder for this field,
        // otherwise with the date alone. A blank value is passed as date 0 instead of being
        // parsed.
        if (FDB)
            frame->InitReminder(*FDB, FidContact, id,
                                value.trimmed().isEmpty() ? 0 : TextToContactDate(value));
        else
            frame->Init(id, value.trimmed().isEmpty() ? 0 : TextToContactDate(value));
        frame->setEnabled(!readOnly);
        frame->show();
        layout->addWidget(frame);
        layout->addStretch(1);
        frame->OnDateChange = [this, frame] { DateFieldDateChanged(frame); };
        frame->OnReminderChange = [this, frame] { DateFieldReminderChanged(frame); };
        // Connected after the stored date was put in, so that filling the box doesn't count as
        // typing.
        connect(box, &QLineEdit::textChanged, this, [this, box] { DateEditChange(box); });
        return section->AddField(id, Field->Name(), shown, panel);
    }
    case ftComboBox: {
        auto *box = new QComboBox;
        box->addItems(Field->Values());
        // A value that isn't among the field's choices gives index -1, which leaves the box with
        // nothing selected. The signal is connected only afterwards, so this first selection stays
        // silent.
        box->setCurrentIndex(int(Field->Values().indexOf(value)));
        box->setEnabled(!readOnly);
        box->setAccessibleName(Field->Name());
        box->resize(box->width(), std::max(rowHeight, box->sizeHint().height()));
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { ChoiceChange(box); });
        return section->AddField(id, Field->Name(), shown, box);
    }
    case ftYesNo: {
        // A label has no click signal, so the page filter watches it for mouse releases. The Tag
        // property carries the field id to YesNoLabelClick.
        auto *label = sized(new QLabel(Contacts::ShownYesNo(value, Field->Values())));
        static_cast<QLabel *>(label)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setProperty("Tag", id);
        label->setProperty(ppKind, QStringLiteral("yesno"));
        label->setCursor(Qt::PointingHandCursor);
        label->setEnabled(!readOnly);
        label->setAccessibleName(Field->Name());
        label->installEventFilter(FPageFilter);
        return section->AddField(id, Field->Name(), shown, label);
    }
    case ftCheckBox: {
        auto *box = new QCheckBox;
        sized(box);
        // Any stored text means ticked and an empty one unticked, whatever the text says.
        box->setChecked(!value.isEmpty());
        box->setEnabled(!readOnly);
        box->setAccessibleName(Field->Name());
        // The clicked signal comes only from the user. A setChecked call that copies a value from
        // the grid doesn't raise it, so the copy isn't sent back.
        connect(box, &QCheckBox::clicked, this, [this, box] { ChoiceChange(box); });
        return section->AddField(id, Field->Name(), shown, box);
    }
    case ftCheckList: {
        auto *panel = new QFrame;
        sized(panel);
        panel->setProperty(ppKind, QStringLiteral("checklist"));
        panel->setFrameShape(QFrame::Box);
        panel->setForegroundRole(QPalette::Mid);
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(ScaleToDPI(6), 1, 1, 1);
        layout->setSpacing(ScaleToDPI(5));
        // The label is where the row's value lives. RowValue, SetPersonalFieldValue and
        // CheckListBtnClick find it by its object name, so the name must stay the same in all of
        // them.
        auto *label = new QLabel(value, panel);
        label->setObjectName(QStringLiteral("CheckListLbl"));
        label->setForegroundRole(QPalette::WindowText);
        label->setEnabled(!readOnly);
        label->setAccessibleName(Field->Name());
        layout->addWidget(label, 1);
        auto *button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("CheckListBtn"));
        button->setText(QStringLiteral("..."));
        button->setAutoRaise(true);
        button->setProperty("Tag", id);
        button->setFixedWidth(ScaleToDPI(23));
        button->setEnabled(!readOnly);
        button->setAccessibleName(Field->Name());
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, button] { CheckListBtnClick(button); });
        return section->AddField(id, Field->Name(), shown, panel);
    }
    default:
        break;
    }

    // Text and internet rows: the tag-text editor.
    auto *frame = new TTagEditFrame;
    sized(frame);
    frame->setProperty("Tag", id);
    frame->RichViewEdit->setFont(font());
    frame->RichViewEdit->setAccessibleName(Field->Name());
    frame->LoadTagText(value);
    frame->RichViewEdit->setReadOnly(readOnly);
    // Both objects need the filter: focus events go to the editor itself, wheel events to its
    // viewport.
    frame->RichViewEdit->installEventFilter(FPageFilter);
    frame->RichViewEdit->viewport()->installEventFilter(FPageFilter);
    frame->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { TagTyped(Tag); };
    TFFField *row = section->AddField(id, Field->Name(), shown, frame);
    // Sends the loaded text on to the grid. It has to follow AddField, because RowValueToGrid
    // finds the row through the section the control sits in. While FUpdating is set it does
    // nothing.
    TextRowExit(frame);
    // The middle name sits right after the last name, whichever of the two came first.
    if (id == ContactField::MiddleName || id == ContactField::LastName)
        if (TFFField *middle = section->FieldByID(ContactField::MiddleName);
            middle && section->IndexOfField(ContactField::LastName) >= 0) {
            // Taking the middle name out from above moves the last name up by one, so the last
            // name's old index is the right target: middle at 0 and last at 2 gives 2. From below
            // nothing moves: middle at 4 and last at 1 gives 2 as well.
            middle->MoveTo(section->IndexOfField(ContactField::MiddleName) <
                                   section->IndexOfField(ContactField::LastName)
                               ? section->IndexOfField(ContactField::LastName)
                               : section->IndexOfField(ContactField::LastName) + 1);
        }
    return row;
}

// The filter's handler for the page's controls. True swallows the event; false lets the control
// handle it as usual, which is the answer in all cases but a wheel turn that scrolled the page and
// a click on a yes/no label.
bool TContEditDialog::PersonalPageEvent(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::Resize:
        if (auto *edit = qobject_cast<QLineEdit *>(Watched))
            ppPlaceButton(edit);
        return false;
    case QEvent::FocusOut:
        // Opening a popup such as the context menu takes the focus only for a while, so it doesn't
        // count as leaving the row.
        if (static_cast<QFocusEvent *>(Event)->reason() != Qt::PopupFocusReason)
            if (TTagEditFrame *frame = ppTagFrameOf(Watched))
                TextRowExit(frame);
        return false;
    case QEvent::Wheel: {
        // A row editor has nothing to scroll: the page does.
        if (!ppTagFrameOf(Watched))
            return false;
        // The bar keeps its value in range, so the comparison tells whether the page moved. From 8
        // a turn upwards asks for -8, ends at 0 and is swallowed; at 0 already, nothing moves and
        // the event goes on.
        QScrollBar *bar = ScrollBox1->verticalScrollBar();
        const int before = bar->value();
        bar->setValue(before +
                      (static_cast<QWheelEvent *>(Event)->angleDelta().y() > 0 ? -ppWheelStep : ppWheelStep));
        return bar->value() != before;
    }
    case QEvent::MouseButtonRelease: {
        auto *label = qobject_cast<QLabel *>(Watched);
        if (label && ppKindOf(label) == u"yesno" &&
            static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
            YesNoLabelClick(label);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Searches the sections in order and gives the first row with this id, shown or hidden; null means
// that the page has no row for the field.
TFFField *TContEditDialog::FindFieldRow(qint32 idField) const
{
    for (TFieldFrame *section : FSections)
        if (TFFField *row = section->FieldByID(idField))
            return row;
    return nullptr;
}

QString TContEditDialog::FieldNameOf(qint32 idField) const
{
    const TContactField *field = FContacts ? FContacts->Fields().FindField(idField) : nullptr;
    return field ? field->Name() : QString();
}

// Climbs from the control to the section around it, then looks for the row whose control is this
// one or contains it. So the date box inside its panel leads to the date row. Null when the
// control lies in no section.
TFFField *TContEditDialog::RowOfControl(QWidget *Control) const
{
    TFieldFrame *section = nullptr;
    for (QWidget *w = Control; w && !section; w = w->parentWidget())
        section = qobject_cast<TFieldFrame *>(w);
    if (!section)
        return nullptr;
    for (int i = 0; i < section->FieldCount(); ++i) {
        TFFField *row = section->Fields(i);
        if (row->Control && (row->Control == Control || row->Control->isAncestorOf(Control)))
            return row;
    }
    return nullptr;
}

// Reads a row's value from whatever control it has. Tag editors give tag text and the others plain
// text, a difference CopyRowsToContact has to respect. Unmarked classes are tried first, then the
// ppKind mark, and the yes/no label last.
QString TContEditDialog::RowValue(const TFFField *Row) const
{
    QWidget *control = Row ? Row->Control : nullptr;
    if (!control)
        return {};
    if (auto *frame = dynamic_cast<TTagEditFrame *>(control))
        return frame->SaveTagText();
    if (auto *box = qobject_cast<QComboBox *>(control))
        return box->currentText();
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->isChecked() ? LangTextPart(ppTxtYesNo, 0) : QString();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    const QString kind = ppKindOf(control);
    if (kind == u"date")
        return ppDateText(control->findChild<QLineEdit *>(QStringLiteral("DateEdit")));
    if (kind == u"checklist")
        return control->findChild<QLabel *>(QStringLiteral("CheckListLbl"))->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    return {};
}

// Copies a page row's value into the grid. Nothing happens while FUpdating is set, since the
// change then comes from the program and not from typing.
void TContEditDialog::RowValueToGrid(QWidget *Control)
{
    if (FUpdating)
        return;
    TFFField *row = RowOfControl(Control);
    if (!row)
        return;
    const QString value = RowValue(row);
    // A value typed on the page counts as a change, so that closing asks before it is lost.
    if (!FCreating && value != gridTextOf(row->ID))
        FModified = true;
    // Must follow the comparison above: once the grid holds the new value, gridTextOf would return
    // it and no change would be noticed.
    SetGridFieldValue(row->ID, value);
}

// Gives the text the grid holds for a field, looking inside address rows line by line. A field the
// grid doesn't have reads as empty, like a blank one.
QString TContEditDialog::gridTextOf(qint32 idField) const
{
    if (!PersonalSG)
        return {};
    // Written as r + 1 so that an empty grid gives no round and the membership row is left out.
    for (int r = 0; r + 1 < PersonalSG->rowCount(); ++r) {
        if (const TAddressGrid *address = PersonalSG->AddressGrid(r)) {
            for (int line = 0; line < address->LineCount(); ++line)
                if (address->LineField(line) && address->LineField(line)->idField() == idField)
                    return address->LineText(line);
        } else if (const TContactField *field = PersonalSG->RowField(r);
                   field && field->idField() == idField) {
            return PersonalSG->Cell(r);
        }
    }
    return {};
}

// Tag text rows are passed on when they lose the focus, not at each key as phone and address boxes
// are.
void TContEditDialog::TextRowExit(TTagEditFrame *Frame)
{
    if (FUpdating)
        return;
    RowValueToGrid(Frame);
}

// False for an empty grid and for one whose first row is already the membership row, which has no
// field.
bool TContEditDialog::GridHasFieldRows() const
{
    return PersonalSG && PersonalSG->rowCount() > 0 && PersonalSG->RowField(0);
}

// Writes a value into the grid's row or address line for the field and stops at the first match. A
// field without a row is ignored, so the caller need not check.
void TContEditDialog::SetGridFieldValue(qint32 idField, const QString &Value)
{
    if (!GridHasFieldRows())
        return;
    // The last row is the membership row.
    for (int row = 0; row < PersonalSG->rowCount() - 1; ++row) {
        // An address row is searched by its parts only; if none matches, the loop goes on with the
        // next row.
        if (TAddressGrid *address = PersonalSG->AddressGrid(row)) {
            for (int line = 0; line < address->LineCount(); ++line)
                if (const TContactField *part = address->LineField(line);
                    part && part->idField() == idField) {
                    if (QTableWidgetItem *cell = address->item(line, 0))
                        cell->setText(Value);
                    return;
                }
            continue;
        }
        const TContactField *field = PersonalSG->RowField(row);
        if (!field || field->idField() != idField)
            continue;
        PersonalSG->SetCell(row, Value);
        if (TTagEditFrame *editor = PersonalSG->RowEditor(row)) {
            // The old state is put back rather than set to false, because a caller may already
            // have FUpdating set.
            const bool was = FUpdating;
            FUpdating = true;
            editor->LoadTagText(Value);
            FUpdating = was;
        }
        return;
    }
}

// The way from the grid to the page: sets the row's control and, where needed, adds or uncovers
// the row first. A field without a row and with an empty value gets none, as there is nothing to
// show.
void TContEditDialog::SetPersonalFieldValue(TContactField *Field, const QString &Value)
{
    if (!Field || !FContacts || FSections.size() < size_t(Contacts::psCount))
        return;
    const qint32 id = Field->idField();
    TFFField *row = FindFieldRow(id);
    bool relayout = false;
    if (!row && !Value.isEmpty()) {
        if (Field->FieldType() != ftAddress) {
            row = AddFieldRow(Field, true);
        } else if (TContactField *head = FContacts->Fields().FindField(Field->idParent())) {
            // A part can't be added alone, so the whole address is added through its head and the
            // part's own row is then looked up.
            AddFieldRow(head, true);
            row = FindFieldRow(id);
        }
        relayout = row != nullptr;
    }
    if (!row)
        return;
    TFieldFrame *section = row->Frame;
    // A part can only be seen with its address, so a hidden head is uncovered along with it.
    if (row->ParentID != 0)
        if (TFFField *head = section->FieldByID(row->ParentID); head && !head->Shown) {
            head->Shown = true;
            relayout = true;
        }
    if (!row->Shown) {
        row->Shown = true;
        relayout = true;
    }
    // The rows' boxes announce their old texts as they are laid out: the grid, which already
    // holds the new value, must not take them.
    const bool was = FUpdating;
    FUpdating = true;
    if (relayout)
        section->UpdateLayout();

    QWidget *control = row->Control;
    if (auto *frame = dynamic_cast<TTagEditFrame *>(control)) {
        frame->LoadTagText(Value);
    } else if (auto *box = qobject_cast<QComboBox *>(control)) {
        box->setCurrentIndex(box->findText(Value));
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        box->setChecked(!Value.isEmpty());
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(Value);
    } else if (ppKindOf(control) == u"date") {
        // Setting the text still runs DateEditChange. With FUpdating set it brings the date frame
        // up to date but leaves the grid alone.
        control->findChild<QLineEdit *>(QStringLiteral("DateEdit"))->setText(Value);
    } else if (ppKindOf(control) == u"checklist") {
        control->findChild<QLabel *>(QStringLiteral("CheckListLbl"))->setText(Value);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setText(Contacts::ShownYesNo(Value, Field->Values()));
    }
    // Restored, not cleared, so a call made inside another update doesn't end that update's
    // protection.
    FUpdating = was;
}

// Walks all rows, shown or not, and writes each value into the contact and each row's state into
// the layout.
void TContEditDialog::CopyRowsToContact()
{
    if (!FContact || !FLayout)
        return;
    TFieldList &columns = FLayout->Fields();
    const TContactFieldList &fields = FContacts->Fields();
    for (TFieldFrame *section : FSections)
        for (int i = 0; i < section->FieldCount(); ++i) {
            const TFFField *row = section->Fields(i);
            // The notes are stored by the window itself; the membership row holds no value.
            if (row->ID == ContactNotesFieldID || row->ID == Contacts::PersonalMembershipRowID)
                continue;
            TField *column = columns.FindField(row->ID);
            // The layout remembers which rows were open on the page, whether or not they hold a
            // value.
            if (column)
                column->SetVisible(row->Shown);
            const TContactField *field = fields.FindField(row->ID);
            if (field && row->Control) {
                const QString value = RowValue(row);
                // Tag editors save text with tags, which needs the HTML setter; the other controls
                // give plain text, which goes through the plain one.
                if (dynamic_cast<TTagEditFrame *>(row->Control))
                    FContact->SetFieldByIDHTML(row->ID, value);
                else
                    FContact->SetFieldByID(row->ID, value);
            }
            // Brings the layout column to the field's position in the field list.
            if (column && field)
                column->SetIndex(field->Index());
        }
}

// Gives the box's button, making it on first use, so the callers can ask for it at each change. A
// new one starts hidden; the caller decides on its visibility.
QToolButton *TContEditDialog::RowButton(QWidget *Edit, bool Map, qint32 Tag)
{
    if (auto *button = Edit->findChild<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        return button;
    auto *button = new QToolButton(Edit);
    button->setObjectName(QLatin1String(Map ? "MapBtn" : "DialBtn"));
    button->setAutoRaise(true);
    // The button takes no focus, so a click leaves the cursor in the text box and Tab passes it
    // by.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    const int side = ppButtonSide(this);
    button->setFixedSize(side, side);
    button->setIcon(FieldRowButtonIcon(Map, palette().color(QPalette::Active, QPalette::Text)));
    button->setProperty("Tag", Tag);
    button->setAccessibleName(Edit->accessibleName());
    button->hide();
    // Map is captured by value, since the connection lives on after this call has returned.
    connect(button, &QToolButton::clicked, this, [this, button, Map] {
        if (Map)
            MapBtnClick(button);
        else
            DialBtnClick(button);
    });
    ppPlaceButton(Edit);
    return button;
}

// Shows the dial button while there is text to dial, then passes the number on to the grid. A box
// outside any row is ignored.
void TContEditDialog::PhoneEditChange(QWidget *Edit)
{
    auto *edit = qobject_cast<QLineEdit *>(Edit);
    TFFField *row = RowOfControl(Edit);
    if (!edit || !row)
        return;
    RowButton(edit, false, row->ID)->setVisible(!edit->text().isEmpty());
    RowValueToGrid(edit);
}

// The button is a child of its phone box, so the number is read from there at the moment of the
// click.
void TContEditDialog::DialBtnClick(QToolButton *Button)
{
    if (auto *edit = qobject_cast<QLineEdit *>(Button->parentWidget()); edit && FContact)
        DialContactNumber(FContact->Subject(), edit->text());
}

// Joins the lines of one address. The grid's row is preferred; otherwise the head's row and all
// rows with the head as ParentID are read from the addresses section.
QString TContEditDialog::AddressGroupText(qint32 idHead) const
{
    if (PersonalSG)
        if (const TAddressGrid *address = PersonalSG->AddressGrid(PersonalSG->RowOfField(idHead)))
            return Contacts::AddressFieldText(address->Lines());
    // Without the grid's row the page's own boxes of the group hold the same lines.
    QStringList lines;
    if (FSections.size() > size_t(Contacts::psAddresses))
        for (int i = 0; i < FSections[Contacts::psAddresses]->FieldCount(); ++i) {
            const TFFField *row = FSections[Contacts::psAddresses]->Fields(i);
            if (row->ID == idHead || row->ParentID == idHead)
                lines << RowValue(row);
        }
    return Contacts::AddressFieldText(lines);
}

void TContEditDialog::AddressEditChange(QWidget *Edit)
{
    TFFField *row = RowOfControl(Edit);
    if (!row)
        return;
    // The change may come from any line, but the button belongs to the head's box.
    TFFField *head = row->ParentID == 0 ? row : row->Frame->FieldByID(row->ParentID);
    if (!head || !head->Control)
        return;
    QToolButton *button = RowButton(head->Control, true, head->ID);
    // Comes before the visibility test, because AddressGroupText reads the grid first and would
    // otherwise judge the address by its old text.
    RowValueToGrid(Edit);
    button->setVisible(!AddressGroupText(head->ID).trimmed().isEmpty());
}

void TContEditDialog::MapBtnClick(QToolButton *Button)
{
    // An empty address link ends the click without a message.
    const QString url = MapSearchURL(AddressGroupText(Button->property("Tag").toInt()));
    if (url.isEmpty())
        return;
    try {
        OpenLinkTarget(url);
    } catch (const Exception &) {
        // A map the desktop cannot open leaves the editor as it is.
    }
}

// Runs for each change of the box. A mask without digits is passed on as an empty text, so
// clearing the date also clears it in the date frame and the grid.
void TContEditDialog::DateEditChange(QWidget *Edit)
{
    auto *box = qobject_cast<QLineEdit *>(Edit);
    auto *frame = box && box->parentWidget() ? box->parentWidget()->findChild<TDateFieldFrame *>() : nullptr;
    if (!frame)
        return;
    const QString text = ppDateText(box);
    frame->SetDateText(text);
    // While the program sets the box, the grid already has the value and isn't written again.
    if (!FUpdating)
        SetGridFieldValue(frame->idField(), text);
}

// Takes over a date picked in the frame. A changed box text raises textChanged, so DateEditChange
// carries the date to the grid and this method only marks the contact as modified.
void TContEditDialog::DateFieldDateChanged(QWidget *Frame)
{
    auto *frame = qobject_cast<TDateFieldFrame *>(Frame);
    auto *box = frame ? frame->parentWidget()->findChild<QLineEdit *>(QStringLiteral("DateEdit")) : nullptr;
    if (!box)
        return;
    box->setText(ContactDateToText(frame->PickedDate()));
    FModified = true;
}

namespace {

// The other frame of a date field takes the reminder settings of From.
void ppCopyReminder(TDateFieldFrame *From, TDateFieldFrame *To)
{
    // Setting the tick and the days can make the target announce a change of its own, so both
    // callers hold FUpdating while this runs. The reminder itself is assigned only when both
    // frames have one.
    To->ReminderCB->setChecked(From->ReminderCB->isChecked());
    To->DaysUD->SetPosition(From->DaysUD->Position());
    if (From->Reminder() && To->Reminder())
        To->Reminder()->Assign(*From->Reminder(), true);
}

} // namespace

// Page to grid: looks for the date frame in the grid's row for the same field and gives it the
// same settings. Rows without a field or with another kind of control are passed over.
void TContEditDialog::DateFieldReminderChanged(QWidget *Frame)
{
    auto *frame = qobject_cast<TDateFieldFrame *>(Frame);
    if (FUpdating || !frame || !GridHasFieldRows())
        return;
    for (int row = 0; row < PersonalSG->rowCount() - 1; ++row) {
        const TContactField *field = PersonalSG->RowField(row);
        auto *twin = qobject_cast<TDateFieldFrame *>(PersonalSG->RowControl(row));
        if (!field || field->idField() != frame->idField() || !twin)
            continue;
        FUpdating = true;
        ppCopyReminder(frame, twin);
        FUpdating = false;
    }
}

// Grid to page, the counterpart of DateFieldReminderChanged. Only the section of other fields is
// searched, and a hidden row is left as it is.
void TContEditDialog::GridReminderChanged(QWidget *Frame)
{
    auto *frame = qobject_cast<TDateFieldFrame *>(Frame);
    if (FUpdating || !frame || FSections.size() <= size_t(Contacts::psOther))
        return;
    const TFFField *row = FSections[Contacts::psOther]->FieldByID(frame->idField());
    auto *twin = row && row->Shown && row->Control ? row->Control->findChild<TDateFieldFrame *>() : nullptr;
    if (!twin)
        return;
    FUpdating = true;
    ppCopyReminder(frame, twin);
    FUpdating = false;
}

// Takes a combo box or check box change from the page to the grid. Only rows in the section of
// other fields take part.
void TContEditDialog::ChoiceChange(QWidget *Control)
{
    if (FUpdating || !GridHasFieldRows() || FSections.size() <= size_t(Contacts::psOther))
        return;
    const TFFField *row = RowOfControl(Control);
    if (!row || row->Frame != FSections[Contacts::psOther])
        return;
    for (int at = 0; at < PersonalSG->rowCount() - 1; ++at) {
        const TContactField *field = PersonalSG->RowField(at);
        if (!field || field->idField() != row->ID)
            continue;
        FUpdating = true;
        if (auto *page = qobject_cast<QComboBox *>(Control)) {
            // The selection is copied by index, not by text, so both boxes must list the field's
            // values in the same order.
            if (auto *grid = qobject_cast<QComboBox *>(PersonalSG->RowControl(at)))
                grid->setCurrentIndex(page->currentIndex());
            PersonalSG->SetCell(at, page->currentText());
        } else if (auto *page = qobject_cast<QCheckBox *>(Control)) {
            if (auto *grid = qobject_cast<QCheckBox *>(PersonalSG->RowControl(at)))
                grid->setChecked(page->isChecked());
        }
        FUpdating = false;
        break;
    }
}

// The counterpart of ChoiceChange for a box in the grid. The page's row is set only when its
// control is of the same class as the one that changed.
void TContEditDialog::GridChoiceChange(QWidget *Control)
{
    if (FUpdating || !PersonalSG || FSections.size() <= size_t(Contacts::psOther))
        return;
    const TContactField *field = PersonalSG->RowField(PersonalSG->RowOfControl(Control));
    TFFField *row = field ? FSections[Contacts::psOther]->FieldByID(field->idField()) : nullptr;
    if (!row)
        return;
    // A choice made in the grid brings a hidden row into view on the page.
    if (!row->Shown) {
        row->Shown = true;
        row->Frame->UpdateLayout();
    }
    FUpdating = true;
    if (auto *grid = qobject_cast<QComboBox *>(Control); grid && qobject_cast<QComboBox *>(row->Control))
        static_cast<QComboBox *>(row->Control)->setCurrentIndex(grid->currentIndex());
    else if (auto *box = qobject_cast<QCheckBox *>(Control); box && qobject_cast<QCheckBox *>(row->Control))
        static_cast<QCheckBox *>(row->Control)->setChecked(box->isChecked());
    FUpdating = false;
}

// Each click moves the label to the value ToggledYesNo gives for its present text. Unlike the text
// rows, the contact takes the value at once and not only on OK.
void TContEditDialog::YesNoLabelClick(QLabel *Label)
{
    const qint32 id = Label->property("Tag").toInt();
    const TContactField *field = FContacts ? FContacts->Fields().FindField(id) : nullptr;
    if (!field || !Label->isEnabled())
        return;
    const QString value = Contacts::ToggledYesNo(Label->text(), field->Values());
    Label->setText(value);
    // The label holds plain text while this setter expects tag text, so the value is converted
    // first.
    FContact->SetFieldByIDHTML(id, PlainTextToTagText(value));
    SetGridFieldValue(id, value);
}

// Serves buttons of both views. A button inside the grid's viewport works on the cell of its row,
// any other on the label beside it. Cancelling the dialog changes nothing in either.
void TContEditDialog::CheckListBtnClick(QToolButton *Button)
{
    const qint32 id = Button->property("Tag").toInt();
    TContactField *field = FContacts ? FContacts->Fields().FindField(id) : nullptr;
    if (!field)
        return;
    const bool fromGrid = PersonalSG && PersonalSG->viewport()->isAncestorOf(Button);
    // -1 stands for a button on the page, or a field that has no row in the grid; both then skip
    // the cell.
    const int gridRow = fromGrid ? PersonalSG->RowOfField(id) : -1;
    auto *label =
        fromGrid ? nullptr : Button->parentWidget()->findChild<QLabel *>(QStringLiteral("CheckListLbl"));
    if (fromGrid && gridRow >= 0) {
        PersonalSG->setCurrentCell(gridRow, 1);
        PersonalSG->setFocus(Qt::OtherFocusReason);
    }
    QString value = label ? label->text() : gridRow >= 0 ? PersonalSG->Cell(gridRow) : QString();
    if (!ChooseCheckListValues(this, field->Name(), JoinStrictCommaText(field->Values()), value))
        return;
    if (label) {
        // Each side writes its own display first and then the other one: the page passes the value
        // to the grid, the grid to the page.
        label->setText(value);
        SetGridFieldValue(id, value);
    } else if (gridRow >= 0) {
        PersonalSG->SetCell(gridRow, value);
        SetPersonalFieldValue(field, value);
    }
}

void TContEditDialog::NameSectionResize()
{
    if (FSections.empty())
        return;
    // The photo panel grows and shrinks with the names beside the avatar.
    PhotoPan->setMinimumHeight(FSections[Contacts::psNames]->sizeHint().height());
}

// Saves all states after any click on a collapse button. The double bound keeps to the shorter of
// the two lists, so with no sections built the remembered states stay untouched.
void TContEditDialog::RememberSectionStates()
{
    for (size_t i = 0; i < FSections.size() && i < ppCollapsedSections().size(); ++i)
        ppCollapsedSections()[i] = FSections[i]->Collapsed();
}
