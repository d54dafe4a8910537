/*
 * Builds the to-do window once, straight from the constructor, as one tree of child widgets.
 * FormCreate works from outside in: top bar, page stack, scrolling left column, notes side, bottom
 * buttons, then the parts made by createFields and createPages. Every control is stored in a
 * member, which the dialog's other methods read and write later. Most signals are connected near
 * the end, when the controls their handlers touch exist, and the date formats and texts go in
 * last.
 */
#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/editor/editor_parts.h"

#include "app/start/settings.h"
#include "app/widgets/select_combos.h"
#include "app/widgets/window_look.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/common/template_panel_frame.h"
#include "ui/common/tree_form_logic.h"
#include "items/modules/participants.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

// Building the controls. Texts come from LanguageChanged; here only structure, names and signals.
// The dates, reminders, recurrence, location, participants, tag bar and page buttons are made by
// their own files' create functions, called in the column's order.

TToDoDialog::TToDoDialog(QWidget *Owner) : TAppWindowForm(Owner)
{
    // Qt deletes the dialog once a close is accepted, so it has to be created with new, and a
    // pointer kept elsewhere dangles after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    FormCreate();
}

void TToDoDialog::FormCreate()
{
    setObjectName(QStringLiteral("ToDoDialog"));
    // Smart pointers own these two, as they are not part of the widget tree. They are set before
    // any create function below runs.
    FPickerGuard = std::make_unique<TPickerReopenGuard>();
    FNewParticipants = std::make_unique<TParticipantList>(nullptr);
    resize(920, 640);
    const QFont windowFont = EditorParts::SetWindowFont(this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    // CreatePans hands back the layout of the main pan. Whatever is added to mainLay stacks
    // downwards in call order: top bar, pages, bottom buttons.
    const EditorParts::TPans pans = EditorParts::CreatePans(this, root);
    MainPan = pans.Main;
    SecondPan = pans.Second;
    QVBoxLayout *mainLay = pans.MainLay;

    // Top bar: the kind of the new item and quick print on the left, the page buttons right.
    TopPan = new QWidget(MainPan);
    TopPan->setObjectName(QStringLiteral("TopPan"));
    auto *topLay = new QHBoxLayout(TopPan);
    topLay->setContentsMargins(0, 0, 0, 0);
    TopTB = new QToolBar(TopPan);
    TopTB->setObjectName(QStringLiteral("TopTB"));
    TopTB->setToolButtonStyle(Qt::ToolButtonTextOnly);
    NewItemCB = EditorParts::ListCombo(TopTB, "NewItemCB");
    TopTB->addWidget(NewItemCB);
    QuickPrintTBI = TopTB->addAction(QString());
    QuickPrintTBI->setObjectName(QStringLiteral("QuickPrintTBI"));
    topLay->addWidget(TopTB, 1);
    mainLay->addWidget(TopPan);

    // The pages, chosen by the top bar's buttons (no tabs).
    PageControl1 = new QStackedWidget(MainPan);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    mainLay->addWidget(PageControl1, 1);
    ToDoTS = new QWidget(PageControl1);
    ToDoTS->setObjectName(QStringLiteral("ToDoTS"));
    UserFieldsTS = new QWidget(PageControl1);
    UserFieldsTS->setObjectName(QStringLiteral("UserFieldsTS"));
    AttachmTS = new QWidget(PageControl1);
    AttachmTS->setObjectName(QStringLiteral("AttachmTS"));
    ReferencesTS = new QWidget(PageControl1);
    ReferencesTS->setObjectName(QStringLiteral("ReferencesTS"));
    for (QWidget *page : {ToDoTS, UserFieldsTS, AttachmTS, ReferencesTS})
        PageControl1->addWidget(page);
    AttachmFilesFrame2 = EditorParts::CreateAttachmentsPage(AttachmTS);
    // The local pointers to these two layouts are dropped, but each layout belongs to its page and
    // can be reached again through the page's layout().
    auto *referencesLay = new QVBoxLayout(ReferencesTS);
    referencesLay->setContentsMargins(0, 0, 0, 0);
    auto *fieldsLay = new QVBoxLayout(UserFieldsTS);
    fieldsLay->setContentsMargins(0, 0, 0, 0);

    QHBoxLayout *body = EditorParts::CreatePageBody(ToDoTS);

    // The left column, top to bottom.
    Panel1 = EditorParts::CreateColumnArea(ToDoTS);
    Panel1->setFocusPolicy(Qt::NoFocus); // Tab goes to its controls, not to the column itself
    // Made without a parent because setWidget below passes it to the scroll area, which then owns
    // it.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("LeftColumn"));
    // The layout is installed on the column at once. createDates asks the layout for its
    // parentWidget to learn where its controls belong, and that would be null for a loose layout.
    Panel1Layout = new QVBoxLayout(column);
    Panel1Layout->setContentsMargins(0, 0, 4, 0);
    Panel1Layout->setSpacing(6);
    Panel1->setWidget(column);
    column->installEventFilter(this);
    body->addWidget(Panel1);

    // Each create call appends to the same layout, so the order of calls is the order on screen.
    // Qt's default tab order follows creation, so moving a call moves its controls in the tab
    // order too.
    createDates(Panel1Layout);

    auto *props = new QGridLayout;
    props->setHorizontalSpacing(6);
    props->setVerticalSpacing(4);
    PriorityCB = EditorParts::ListCombo(column, "PriorityCB");
    // The control comes before its label throughout, because BuddyLabel needs the finished control
    // to attach to.
    PriorityLbl = EditorParts::BuddyLabel(column, "PriorityLbl", PriorityCB);
    CategoryCB = EditorParts::ListCombo(column, "CategoryCB");
    CategoryLbl = EditorParts::BuddyLabel(column, "CategoryLbl", CategoryCB);
    CompletionCB = EditorParts::ListCombo(column, "CompletionCB");
    // Being editable gives the combo a line edit, which editTextChanged and the second event
    // filter below depend on. NoInsert keeps typed values from piling up in the list.
    CompletionCB->setEditable(true);
    CompletionCB->setInsertPolicy(QComboBox::NoInsert);
    Label6 = EditorParts::BuddyLabel(column, "Label6", CompletionCB);
    props->addWidget(PriorityLbl, 0, 0);
    props->addWidget(PriorityCB, 0, 1);
    props->addWidget(CategoryLbl, 1, 0);
    props->addWidget(CategoryCB, 1, 1);
    props->addWidget(Label6, 2, 0);
    props->addWidget(CompletionCB, 2, 1);
    props->setColumnStretch(1, 1);
    Panel1Layout->addLayout(props);

    createLocation(Panel1Layout);
    createRepeat(Panel1Layout);
    createReminders(Panel1Layout);

    MoreOptPan = new QWidget(column);
    MoreOptPan->setObjectName(QStringLiteral("MoreOptPan"));
    auto *moreLay = new QHBoxLayout(MoreOptPan);
    moreLay->setContentsMargins(0, 0, 0, 0);
    MoreOptBtn = EditorParts::PlainButton(MoreOptPan, "MoreOptBtn");
    MoreOptBtn->setFlat(true);
    moreLay->addWidget(MoreOptBtn, 0, Qt::AlignLeft);
    Panel1Layout->addWidget(MoreOptPan);

    Shape3 = new QFrame(column);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    Shape3->setFrameShape(QFrame::HLine);
    Shape3->setFrameShadow(QFrame::Sunken);
    Panel1Layout->addWidget(Shape3);
    TemplatePanelFrame1 = new TTemplatePanelFrame(column);
    TemplatePanelFrame1->setObjectName(QStringLiteral("TemplatePanelFrame1"));
    Panel1Layout->addWidget(TemplatePanelFrame1);

    createParticipants(Panel1Layout);

    MoreFieldsPan = new QWidget(column);
    MoreFieldsPan->setObjectName(QStringLiteral("MoreFieldsPan"));
    auto *fields = new QGridLayout(MoreFieldsPan);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(6);
    ListCB = EditorParts::ListCombo(MoreFieldsPan, "ListCB");
    ListLbl = EditorParts::BuddyLabel(MoreFieldsPan, "ListLbl", ListCB);
    ParentBtn = EditorParts::PlainButton(MoreFieldsPan, "ParentBtn");
    ParentBtn->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    ParentLbl = EditorParts::BuddyLabel(MoreFieldsPan, "ParentLbl", ParentBtn);
    StatusCB = EditorParts::ListCombo(MoreFieldsPan, "StatusCB");
    StatusLbl = EditorParts::BuddyLabel(MoreFieldsPan, "StatusLbl", StatusCB);
    ReadOnlyCB = new QCheckBox(MoreFieldsPan);
    ReadOnlyCB->setObjectName(QStringLiteral("ReadOnlyCB"));
    fields->addWidget(ListLbl, 0, 0);
    fields->addWidget(ListCB, 0, 1);
    fields->addWidget(ParentLbl, 1, 0);
    fields->addWidget(ParentBtn, 1, 1);
    fields->addWidget(StatusLbl, 2, 0);
    fields->addWidget(StatusCB, 2, 1);
    // The check box carries its own caption, so it takes row 3 across both columns instead of
    // needing a label.
    fields->addWidget(ReadOnlyCB, 3, 0, 1, 2);
    fields->setColumnStretch(1, 1);
    Panel1Layout->addWidget(MoreFieldsPan);
    // The stretch takes up the spare height and keeps the rows packed at the top. A row appended
    // after it would sink to the bottom of the column.
    Panel1Layout->addStretch(1);

    // The right side: title, notes, the tag toolbar, attachments and assignees.
    ToDoNotesPan = new QWidget(ToDoTS);
    ToDoNotesPan->setObjectName(QStringLiteral("ToDoNotesPan"));
    auto *right = new QVBoxLayout(ToDoNotesPan);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(6);
    // The title's size is worked out from the window font's point size, which is why that font was
    // kept above.
    TitleEd = EditorParts::CreateTitleEdit(ToDoNotesPan, windowFont.pointSize());
    right->addWidget(TitleEd);
    TextMem = EditorParts::CreateNotesEdit(ToDoNotesPan);
    right->addWidget(TextMem, 1);
    // The formatting bar follows whichever of the two editors is in use; the tag and assignee
    // commands are the dialog's own, enabled and shown by its rules.
    TagToolBarFrame1 = new TTagToolBarFrame(ToDoNotesPan);
    TagToolBarFrame1->setObjectName(QStringLiteral("TagToolBarFrame1"));
    SelectTagsAC = new QAction(this);
    SelectTagsAC->setObjectName(QStringLiteral("SelectTagsAC"));
    TagToolBarFrame1->AddItem(SelectTagsAC);
    AssigneeBtn = new QAction(this);
    AssigneeBtn->setObjectName(QStringLiteral("AssigneeBtn"));
    AssigneeBtn->setVisible(false);
    TagToolBarFrame1->AddItem(AssigneeBtn);
    right->addWidget(TagToolBarFrame1);
    AttachmFilesFrame1 = new TAttachmFrame2(ToDoNotesPan);
    AttachmFilesFrame1->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    right->addWidget(AttachmFilesFrame1);
    createAssignees(right);
    body->addWidget(ToDoNotesPan, 1);
    createTagBar();

    // This call fills in the button members passed to it, so the connects on them must stay below
    // it.
    EditorParts::CreateBottomButtons(MainPan, mainLay, Panel2, DeleteBtn, SaveAndNewBtn, OKBtn, CancelBtn);

    createFields();
    createPages(TopTB);

    EditorParts::WireTextEdits(
        TitleEd, TextMem, [this](const QString &Tag) { TagAdded(Tag); }, 2);
    // These are callback members, not signals: each holds one handler, and a later assignment
    // would replace this one.
    AttachmFilesFrame1->OnChange = [this] { ToDoChange(); };
    AttachmFilesFrame2->OnDataChange = [this] { ToDoChange(); };

    // FModalResult is set before OKBtnClick runs, so the handler and whatever it calls already see
    // mrOK.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        FModalResult = mrOK;
        OKBtnClick(OKBtn);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    // The clicked signal says nothing about Shift or Ctrl, so the modifiers are read here, at the
    // moment of the click.
    connect(DeleteBtn, &QPushButton::clicked, this,
            [this] { DeleteBtnClick(QGuiApplication::keyboardModifiers()); });
    connect(SaveAndNewBtn, &QPushButton::clicked, this, [this] { SaveAndNewBtnClick(); });
    // The activated signal comes only from a choice by the user. Code can fill the combos and set
    // their index without running these handlers or marking the to-do as changed.
    connect(NewItemCB, &QComboBox::activated, this, [this] { NewItemCBChange(); });
    connect(QuickPrintTBI, &QAction::triggered, this, [this] { QuickPrintTBIClick(); });
    connect(SelectTagsAC, &QAction::triggered, this, [this] { SelectTagsACExecute(); });
    connect(PriorityCB, &QComboBox::activated, this, [this] { ToDoChange(); });
    connect(CategoryCB, &QComboBox::activated, this, [this] {
        CategoryCBClick();
        CategoryCBChange();
    });
    // Unlike activated, this fires for each edit and also when code sets the text. Typing 50%
    // arrives as 5, 50 and 50%, so the handler must cope with half-typed values.
    connect(CompletionCB, &QComboBox::editTextChanged, this, [this] { CompletionCBChange(); });
    // In an editable combo, keys and focus go mostly to the inner line edit, so both objects are
    // filtered. The left column uses the same filter, so eventFilter has to go by the watched
    // object.
    CompletionCB->installEventFilter(this);
    if (CompletionCB->lineEdit())
        CompletionCB->lineEdit()->installEventFilter(this);
    connect(StatusCB, &QComboBox::activated, this, [this] { StatusCBChange(); });
    connect(ReadOnlyCB, &QCheckBox::clicked, this, [this] { ReadOnlyCBClick(); });
    connect(ListCB, &QComboBox::activated, this, [this] { ListCBSelect(); });
    connect(ParentBtn, &QPushButton::clicked, this, [this] { ParentBtnClick(); });
    connect(MoreOptBtn, &QPushButton::clicked, this, [this] { MoreOptBtnClick(); });
    TemplatePanelFrame1->OnChange = [this](QObject *Sender) { TemplateChosen(Sender); };
    connect(TemplatePanelFrame1->SaveBtn, &QAbstractButton::clicked, this, [this] { TemplateSave(); });
    // A second connection on purpose: clicked above reports only the user, while toggled also
    // fires when code changes the tick, so the tag actions follow in both cases.
    connect(ReadOnlyCB, &QCheckBox::toggled, this, [this] { updateTagActions(); });

    // createDates has called this already, but only for the controls that existed then. The second
    // call covers date pickers built since.
    ApplyDatePickerFormats(this);
    // Texts come last because setting them touches controls from all the create functions, and a
    // null member would crash here.
    LanguageChanged();
}
