// The Advanced page of the global search window: the condition rows with the editors of their
// field's kind, and the field chooser.

#include "modules/crossviews/global_search_form.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "items/core/categories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Turns the user's choice of a field into a condition the search can read. The chooser menu is
// rebuilt from a fixed table whenever it opens, and a chosen entry goes to the current row, which
// replaces its operator list and value editor by those of the field's kind. Category and account
// lists are filled by the form, because a row has no database. The order of the rows is their
// order in the layout, with no second list to keep in step. The current row must be set before the
// menu is used and dropped when that row goes.
enum : int {
    gsrChooseField = 8541,
    gsrTextOperators = 8537,
    gsrDateOperators = 8538,
    gsrAccessValues = 8539,
    gsrCompletionValues = 8540,
    gsrYesNo = 8560,
    gsrIsIsNot = 8561,
    gsrAttachmentOperators = 8562,
    gsrMailStates = 8563,
    gsrSizeOperators = 8567,
    gsrPriorities = 865,
    gsrNoCategory = 877,
};

// Caption is the number of a language text; Field is the search field number that a row keeps and
// hands on in its condition.
struct TFieldMenuItem
{
    int Caption;
    int Field;
};

// A submenu belongs to a module and an item type. The type decides whether it is visible, the
// module whether it can be opened while the search is limited to one module.
struct TFieldSubmenu
{
    int Caption;
    // The module whose choice keeps the submenu enabled; 0 for the common fields.
    int Module;
    // Not looked at when Module is 0: the common fields stay visible whatever item types are
    // enabled.
    TItemType Kind;
    std::vector<TFieldMenuItem> Items;
};

// The chooser's submenus; the event fields are the event view's searchable columns.
const std::vector<TFieldSubmenu> &gsrSubmenus()
{
    // Built once; the order here is the order in the menu. Some field numbers are also tested by
    // value elsewhere: 701 and 799 in SetField, 1003 and 1008 in buildFieldsMenu. Caption 208
    // occurs in each module's submenu, which is why its button text gets the submenu's name in
    // front.
    static const std::vector<TFieldSubmenu> menus = {
        {8517,
         1,
         itTask,
         {{208, 200},
          {1902, 206},
          {1938, 211},
          {8553, 204},
          {8554, 205},
          {1915, 202},
          {1916, 203},
          {1903, 207},
          {242, 210},
          {8532, 216},
          {8533, 217},
          {226, 299},
          {6083, 209},
          {225, 218}}},
        {8518,
         2,
         itToDo,
         {{208, 300},
          {1902, 306},
          {1938, 311},
          {8553, 304},
          {934, 305},
          {242, 310},
          {1915, 302},
          {1903, 307},
          {1916, 303},
          {226, 399},
          {8532, 316},
          {8533, 317},
          {1917, 318},
          {6083, 309},
          {1948, 319},
          {225, 320},
          {1966, 398}}},
        {8519, 3, itNote, {{208, 500}, {8549, 506}, {8552, 599}, {6083, 509}, {225, 510}, {1966, 598}}},
        {8520,
         4,
         itContact,
         {{208, 1}, {8558, 2}, {8559, 3}, {233, 90}, {8570, 80}, {230, 98}, {6083, 92}, {225, 95}}},
        {8521,
         5,
         itMessage,
         {{208, 700},
          {1902, 706},
          {6010, 799},
          {6001, 704},
          {6002, 705},
          {6006, 750},
          {6007, 751},
          {6056, 798},
          {1915, 701},
          {242, 703},
          {6005, 709},
          {6003, 707},
          {6083, 702},
          {225, 713},
          {1916, 714},
          {6402, 711},
          {6696, 790}}},
        {8523,
         6,
         itPassEntry,
         {{208, 600},
          {6851, 601},
          {6852, 602},
          {6853, 603},
          {6855, 605},
          {226, 699},
          {233, 890},
          {6083, 606},
          {225, 895}}},
        {8522,
         0,
         itContact,
         {{1902, 1002}, {6010, 1007}, {2801, 1003}, {406, 1008}, {6083, 1006}, {225, 1010}}},
    };
    return menus;
}

// A list given entries starts on the first one; an empty one has no current entry, index -1, until
// something is added.
QComboBox *gsrList(QWidget *Parent, const QStringList &Entries, int Width, const char *Name)
{
    auto *list = new QComboBox(Parent);
    list->setObjectName(QLatin1String(Name));
    list->addItems(Entries);
    list->setMinimumWidth(Width);
    return list;
}

// One language text holds a whole list, its entries separated by carriage returns. Operators and
// most values are passed on as positions in that list, so a translation has to keep the order of
// the entries.
QStringList gsrLines(int ID)
{
    return LangText(ID).split(QChar(13));
}

} // namespace

// A new row shows just the field button. Its field is 0 and it has no editors; "+" and "-" stay
// hidden until SetField has given it a field.
TSearchConditionRow::TSearchConditionRow(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("ConditionRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    FieldBtn = new QPushButton(LangText(gsrChooseField), this);
    FieldBtn->setObjectName(QStringLiteral("FieldBtn"));
    FieldBtn->setFixedWidth(160);
    m_editors = new QWidget(this);
    auto *editors = new QHBoxLayout(m_editors);
    editors->setContentsMargins(0, 0, 0, 0);
    AddCondBtn = new QPushButton(QStringLiteral("+"), this);
    AddCondBtn->setObjectName(QStringLiteral("AddCondBtn"));
    RemoveCondBtn = new QPushButton(QStringLiteral("-"), this);
    RemoveCondBtn->setObjectName(QStringLiteral("RemoveCondBtn"));
    for (QPushButton *b : {AddCondBtn, RemoveCondBtn}) {
        b->setFixedWidth(28);
        b->hide();
    }
    AddCondBtn->setAccessibleName(QStringLiteral("+"));
    RemoveCondBtn->setAccessibleName(QStringLiteral("-"));
    layout->addWidget(FieldBtn);
    layout->addWidget(m_editors, 1);
    layout->addWidget(AddCondBtn);
    layout->addWidget(RemoveCondBtn);
    // The three signals carry the row itself and not a position, because positions shift as rows
    // come and go.
    connect(FieldBtn, &QPushButton::clicked, this, [this] { emit FieldButtonClicked(this); });
    connect(AddCondBtn, &QPushButton::clicked, this, [this] { emit AddClicked(this); });
    connect(RemoveCondBtn, &QPushButton::clicked, this, [this] { emit RemoveClicked(this); });
}

// Deleting a widget also takes it out of its layout. The pointers are cleared because SetField
// does not fill both for every kind, and Row() tests them.
void TSearchConditionRow::clearEditors()
{
    delete Cond;
    delete CondValue;
    Cond = nullptr;
    CondValue = nullptr;
}

// Replaces the editors by those the kind of field asks for. Typed text carries over to another
// field that has a text editor, while the chosen operator and list entry come back only if the
// field is the same. A date starts again at today and a size at 0.
void TSearchConditionRow::SetField(int Field, const QString &Caption, bool HasIMAPAccounts)
{
    // What is to be kept must be read before clearEditors deletes the widgets; -1 marks that there
    // was nothing to keep.
    const int oldOperator = Cond ? Cond->currentIndex() : -1;
    const int oldValue =
        qobject_cast<QComboBox *>(CondValue) ? qobject_cast<QComboBox *>(CondValue)->currentIndex() : -1;
    const bool sameField = Field == m_field;
    QString typed;
    if (auto *edit = qobject_cast<QLineEdit *>(CondValue))
        typed = edit->text();
    clearEditors();
    m_field = Field;
    FieldBtn->setText(Caption);
    FieldBtn->setAccessibleName(Caption);
    auto *layout = static_cast<QHBoxLayout *>(m_editors->layout());
    // Shared by the text and the attachment kinds; it starts with the text saved from the old
    // editor.
    const auto edit = [&] {
        auto *line = new QLineEdit(typed, m_editors);
        line->setObjectName(QStringLiteral("CondValue"));
        line->setAccessibleName(Caption);
        return line;
    };
    int defaultOperator = 0;
    int defaultValue = 0;
    switch (SearchFieldKind(Field)) {
    case TSearchFieldKind::Text:
        Cond = gsrList(m_editors, gsrLines(gsrTextOperators), 100, "Cond");
        // Field 799 with IMAP accounts loses its first two operators. Removing index 0 twice does
        // that, because the rest move up after the first removal.
        if (Field == 799 && HasIMAPAccounts)
            // A server can only tell whether a body contains a text.
            for (int i = 0; i < 2; ++i)
                Cond->removeItem(0);
        // Both cases pick the same operator: once the first two entries are gone, the former index
        // 2 sits at index 0.
        defaultOperator = Cond->count() == 2 ? 0 : 2;
        CondValue = edit();
        break;
    case TSearchFieldKind::Date: {
        Cond = gsrList(m_editors, gsrLines(gsrDateOperators), 80, "Cond");
        auto *date = new QDateEdit(QDate::currentDate(), m_editors);
        date->setObjectName(QStringLiteral("CondValue"));
        date->setCalendarPopup(true);
        CondValue = date;
        break;
    }
    // No operator list here, so Row() reports operator -1 with a count of 0.
    case TSearchFieldKind::YesNo:
        CondValue = gsrList(m_editors, gsrLines(gsrYesNo), 100, "CondValue");
        break;
    case TSearchFieldKind::Attachments:
        Cond = gsrList(m_editors, gsrLines(gsrAttachmentOperators), 100, "Cond");
        defaultOperator = 2;
        CondValue = edit();
        // Operators 0 and 1 need no text. Picking one hides the editor and empties it, so that no
        // forgotten text ends up in the condition. The editor is the context of the connection,
        // which therefore ends when the editor is deleted.
        connect(Cond, &QComboBox::currentIndexChanged, CondValue, [this](int Index) {
            CondValue->setVisible(Index > 1);
            if (Index <= 1)
                static_cast<QLineEdit *>(CondValue)->clear();
        });
        break;
    case TSearchFieldKind::Priority: {
        Cond = gsrList(m_editors, gsrLines(gsrIsIsNot), 80, "Cond");
        QStringList values = gsrLines(gsrPriorities);
        // The higher index goes first so that the lower one still fits. Of entries 0 to 6 there
        // remain 0, 1, 3, 4 and 5, and the former entry 3 is now at index 2.
        if (Field == 701 && values.size() == 7) {
            // Mail knows five priorities: highest, high, normal, low, lowest.
            values.removeAt(6);
            values.removeAt(2);
        }
        CondValue = gsrList(m_editors, values, 90, "CondValue");
        // The same middle priority in both lists: index 2 in the shortened one, 3 in the full one.
        defaultValue = Field == 701 ? 2 : 3;
        break;
    }
    case TSearchFieldKind::Category: {
        Cond = gsrList(m_editors, gsrLines(gsrIsIsNot), 80, "Cond");
        // Starts with the "no category" entry alone, its menu accelerator mark removed;
        // FieldsMIClick adds the categories.
        auto *list = gsrList(m_editors, {LangText(gsrNoCategory).remove(u'&')}, 150, "CondValue");
        // The entry carries id 0 as data, so that Row() reports a category id here as it does for
        // the entries added later.
        list->setItemData(0, 0);
        CondValue = list;
        break;
    }
    case TSearchFieldKind::Completion: {
        // The operators are symbols that need no translation; the condition receives their
        // position, 0 for "=" up to 4 for ">".
        Cond = gsrList(m_editors, {"=", "<=", ">=", "<", ">"}, 40, "Cond");
        CondValue = gsrList(m_editors, gsrLines(gsrCompletionValues), 90, "CondValue");
        break;
    }
    case TSearchFieldKind::Access:
        Cond = gsrList(m_editors, gsrLines(gsrIsIsNot), 80, "Cond");
        CondValue = gsrList(m_editors, gsrLines(gsrAccessValues), 90, "CondValue");
        break;
    case TSearchFieldKind::MailState:
        Cond = gsrList(m_editors, gsrLines(gsrIsIsNot), 80, "Cond");
        CondValue = gsrList(m_editors, gsrLines(gsrMailStates), 90, "CondValue");
        break;
    case TSearchFieldKind::Size: {
        Cond = gsrList(m_editors, gsrLines(gsrSizeOperators), 90, "Cond");
        auto *spin = new QSpinBox(m_editors);
        spin->setObjectName(QStringLiteral("CondValue"));
        spin->setRange(0, 10000000);
        spin->setSuffix(QStringLiteral(" KB"));
        CondValue = spin;
        break;
    }
    // The value list is left empty here. For an account FieldsMIClick fills it afterwards.
    case TSearchFieldKind::Account:
    case TSearchFieldKind::ValueList:
    case TSearchFieldKind::None:
        Cond = gsrList(m_editors, gsrLines(gsrIsIsNot), 80, "Cond");
        CondValue = gsrList(m_editors, {}, 150, "CondValue");
        break;
    }
    if (Cond) {
        Cond->setAccessibleName(Caption);
        layout->addWidget(Cond);
        // An operator chosen before returns only for the same field, since the same index can mean
        // something else in another kind's list.
        Cond->setCurrentIndex(sameField && oldOperator >= 0 ? oldOperator : defaultOperator);
    }
    if (CondValue) {
        CondValue->setAccessibleName(Caption);
        layout->addWidget(CondValue, 1);
        if (auto *list = qobject_cast<QComboBox *>(CondValue))
            list->setCurrentIndex(sameField && oldValue >= 0 ? oldValue : defaultValue);
    }
    layout->addStretch();
    AddCondBtn->show();
    RemoveCondBtn->show();
    // isVisibleTo asks whether the editor would show once the row does, so this also works in a
    // row not yet on screen; an editor that was hidden on purpose gets no focus.
    if (CondValue && CondValue->isVisibleTo(this))
        CondValue->setFocus();
}

// Reads the condition from whatever editor exists, which is recognised by its widget type. A row
// without a field gives field 0, operator -1 and no value.
GlobalSearchRow TSearchConditionRow::Row() const
{
    GlobalSearchRow row;
    row.Field = m_field;
    row.Operator = Cond ? Cond->currentIndex() : -1;
    // The count goes along because an operator index alone is ambiguous: in the shortened list of
    // field 799, index 0 is what index 2 is in the full one.
    row.OperatorCount = Cond ? Cond->count() : 0;
    if (auto *edit = qobject_cast<QLineEdit *>(CondValue))
        row.Text = edit->text();
    else if (auto *date = qobject_cast<QDateEdit *>(CondValue))
        row.Date = qrvl::DateToDateTime(date->date());
    else if (auto *spin = qobject_cast<QSpinBox *>(CondValue))
        row.Value = spin->value();
    else if (auto *list = qobject_cast<QComboBox *>(CondValue)) {
        row.Text = list->currentText();
        const QVariant data = list->currentData();
        // Data attached to an entry wins over its position. A category with id 12 in third place
        // gives 12, while a priority, which has no data, gives its index.
        row.Value = data.isValid() ? data.toInt() : list->currentIndex();
    }
    return row;
}

// Builds the page without any condition row and with an empty field menu; rows come through
// AddConditionRow and the menu is filled when it is opened.
void TGlobalSearchFrm::buildAdvancedPage()
{
    AdvancedTS = new QWidget(SearchPC);
    AdvancedTS->setObjectName(QStringLiteral("AdvancedTS"));
    auto *layout = new QVBoxLayout(AdvancedTS);
    ConditionsSB = new QScrollArea(AdvancedTS);
    ConditionsSB->setObjectName(QStringLiteral("ConditionsSB"));
    ConditionsSB->setWidgetResizable(true);
    ConditionsSB->setFrameShape(QFrame::NoFrame);
    auto *rows = new QWidget(ConditionsSB);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(1);
    // The stretch stays behind the rows and keeps them at the top of the scroll area. It is a
    // layout item without a widget, so Rows() passes over it.
    m_rowsLayout->addStretch();
    ConditionsSB->setWidget(rows);
    ConditionsSB->setMinimumHeight(110);
    layout->addWidget(ConditionsSB, 1);
    auto *match = new QHBoxLayout;
    MatchAllRB = new QRadioButton(AdvancedTS);
    MatchAllRB->setObjectName(QStringLiteral("MatchAllRB"));
    // Both buttons have the same parent, which makes them exclusive; one is checked from the
    // start, so the way of combining rows is always defined.
    MatchAllRB->setChecked(true);
    MatchAnyRB = new QRadioButton(AdvancedTS);
    MatchAnyRB->setObjectName(QStringLiteral("MatchAnyRB"));
    match->addWidget(MatchAllRB);
    match->addWidget(MatchAnyRB);
    match->addStretch();
    layout->addLayout(match);
    SearchPC->addTab(AdvancedTS, QString());
    m_fieldsMenu = new QMenu(this);
    m_fieldsMenu->setObjectName(QStringLiteral("FieldsPM"));
}

// Filled from scratch each time, as the captions, the enabled modules and the time filter may have
// changed since the last opening.
void TGlobalSearchFrm::buildFieldsMenu()
{
    if (!m_fieldsMenu)
        return;
    m_fieldsMenu->clear();
    const int module = ModulesCB->currentData().toInt();
    for (const TFieldSubmenu &sub : gsrSubmenus()) {
        QMenu *menu = m_fieldsMenu->addMenu(LangText(sub.Caption));
        // Two separate limits: a disabled item type hides its submenu, while a search limited to
        // another module just greys it out. Module 0 in the combo stands for no limit.
        menu->menuAction()->setVisible(sub.Module == 0 || IsItemTypeEnabled(sub.Kind));
        menu->setEnabled(sub.Module == 0 || module == 0 || module == sub.Module);
        for (const TFieldMenuItem &item : sub.Items) {
            QAction *action = menu->addAction(LangText(item.Caption));
            action->setData(item.Field);
            action->setCheckable(true);
            // The time filter's own date is no condition while the filter is on.
            const int filtered = TimeFieldCB && TimeFieldCB->currentIndex() == 1 ? 1008 : 1003;
            action->setEnabled(!(TimeCB && TimeCB->isChecked() && item.Field == filtered));
            // The button shows the caption without its submenu, so the text shared by several
            // submenus gets the submenu's caption and a colon in front.
            const QString caption = item.Caption == 208
                                        ? LangText(sub.Caption) + QStringLiteral(": ") + LangText(208)
                                        : LangText(item.Caption);
            // Field and caption are captured by value, because the handler runs long after the
            // loop variables are gone. The row is looked up at that moment and may have been
            // removed meanwhile, in which case the choice has no effect.
            connect(action, &QAction::triggered, this, [this, field = item.Field, caption] {
                if (m_currentRow)
                    FieldsMIClick(m_currentRow, field, caption);
            });
        }
    }
}

// Remembers Row as the target of the next choice, then rebuilds the menu and ticks the row's
// present field. A row without a field has 0, which no entry uses, so nothing is ticked; the same
// goes for a null Row.
QMenu &TGlobalSearchFrm::FieldsMenu(TSearchConditionRow *Row)
{
    m_currentRow = Row;
    buildFieldsMenu();
    for (QAction *sub : m_fieldsMenu->actions())
        if (QMenu *menu = sub->menu())
            for (QAction *item : menu->actions())
                item->setChecked(Row && item->data().toInt() == Row->Field());
    return *m_fieldsMenu;
}

// Gives the row its new editors and then loads the lists that need the database. This has to come
// after SetField, which deletes the old list and creates a fresh one.
void TGlobalSearchFrm::FieldsMIClick(TSearchConditionRow *Row, int Field, const QString &Caption)
{
    Row->SetField(Field, Caption, m_hasIMAPAccounts);
    if (auto *list = qobject_cast<QComboBox *>(Row->CondValue)) {
        // A count of 1 means that just the "no category" entry is there, so the categories are not
        // added twice. Ids of 0 and below are left out; id 0 already belongs to that first entry.
        if (SearchFieldKind(Field) == TSearchFieldKind::Category && list->count() == 1) {
            TCategoryList categories(&m_db);
            categories.Load();
            for (int i = 0; i < categories.Count(); ++i)
                if (categories.Get(i)->idCategory() > 0)
                    list->addItem(categories.Get(i)->Name(), categories.Get(i)->idCategory());
        }
        // Filled only while empty. The account id goes in as data, so Row() returns the id and not
        // the position. The account with id 1 is not offered.
        if (SearchFieldKind(Field) == TSearchFieldKind::Account && list->count() == 0) {
            TMailAccountList accounts(&m_db);
            accounts.LoadAll();
            for (int i = 0; i < accounts.Count(); ++i)
                if (accounts.Get(i)->idAccount() != 1)
                    list->addItem(accounts.Get(i)->Name(), accounts.Get(i)->idAccount());
        }
    }
    updateRowButtons();
}

// Collects the rows from the layout from top to bottom; an index in this list is a valid position
// for AddConditionRow and RemoveConditionRow.
std::vector<TSearchConditionRow *> TGlobalSearchFrm::Rows() const
{
    std::vector<TSearchConditionRow *> rows;
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (auto *row = qobject_cast<TSearchConditionRow *>(m_rowsLayout->itemAt(i)->widget()))
            rows.push_back(row);
    return rows;
}

// Inserts an empty row and makes it the current one. A position outside the range is moved to the
// nearest end: with three rows, -1 becomes 0 and 9 becomes 3, which is still ahead of the stretch.
TSearchConditionRow *TGlobalSearchFrm::AddConditionRow(int Position)
{
    const int count = int(Rows().size());
    Position = std::clamp(Position, 0, count);
    auto *row = new TSearchConditionRow(m_rowsLayout->parentWidget());
    m_rowsLayout->insertWidget(Position, row);
    connect(row, &TSearchConditionRow::FieldButtonClicked, this, [this](TSearchConditionRow *Row) {
        FieldsMenu(Row).popup(Row->FieldBtn->mapToGlobal(QPoint(0, Row->FieldBtn->height())));
    });
    connect(row, &TSearchConditionRow::AddClicked, this, [this](TSearchConditionRow *Row) {
        const std::vector<TSearchConditionRow *> rows = Rows();
        // Looked up at the click, because rows inserted or removed since the connection was made
        // have shifted the positions.
        const int at = int(std::find(rows.begin(), rows.end(), Row) - rows.begin());
        TSearchConditionRow *added = AddConditionRow(at + 1);
        // The row has its successor now, so its "+" is switched off. updateRowButtons enables it
        // again once the row is the last one.
        Row->AddCondBtn->setEnabled(false);
        m_currentRow = added;
        added->FieldBtn->setFocus();
    });
    connect(row, &TSearchConditionRow::RemoveClicked, this, [this](TSearchConditionRow *Row) {
        const std::vector<TSearchConditionRow *> rows = Rows();
        RemoveConditionRow(int(std::find(rows.begin(), rows.end(), Row) - rows.begin()));
    });
    m_currentRow = row;
    updateRowButtons();
    return row;
}

// A position out of range is ignored. Keeping at least one row is left to the disabled "-" button;
// this method would remove the last one as well.
void TGlobalSearchFrm::RemoveConditionRow(int Position)
{
    const std::vector<TSearchConditionRow *> rows = Rows();
    if (Position < 0 || Position >= int(rows.size()))
        return;
    TSearchConditionRow *row = rows[size_t(Position)];
    // Otherwise a choice in a field menu still open would go to a deleted row.
    if (m_currentRow == row)
        m_currentRow = nullptr;
    m_rowsLayout->removeWidget(row);
    delete row;
    updateRowButtons();
}

// A single row can't be removed. The last row gets its "+" back, for instance after the row below
// it has gone; the "+" of the other rows is left as it is.
void TGlobalSearchFrm::updateRowButtons()
{
    const std::vector<TSearchConditionRow *> rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->RemoveCondBtn->setEnabled(rows.size() > 1);
        if (i + 1 == rows.size())
            rows[i]->AddCondBtn->setEnabled(true);
    }
}
