// The composer window: its controls and menus, its life cycle (what goes with the window when it
// closes), the texts that change with the language and the message boxes it shows.

#include "modules/message/message_edit_form.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/teardown.h"
#include "items/core/item_rows_by_id.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/inline_content.h"
#include "modules/message/chip_edit.h"
#include "modules/message/tags_frame.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedLayout>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The txt numbers are ids in the language's text table. Controls keep the ids rather than the
// resolved strings, so that their texts can be read again later; the actions and menus below carry
// the same id negated as their tag.
constexpr int txtNewMessage = 6200, txtReplyCaption = 6231;
constexpr int txtFrom = 6001, txtTo = 6002, txtCc = 6006, txtBcc = 6007, txtSubject = 6203;
constexpr int txtPriority = 1915, txtPriorities = 865, txtNormalPriority = 861;
constexpr int txtSend = 3205, txtSendLater = 6241, txtSave = 6672, txtSaveTemplate = 1303, txtClose = 41;
constexpr int txtAttachFile = 6204, txtSelectRecipients = 6205, txtFileMenu = 19400, txtViewMenu = 19407;
constexpr int txtEditMenu = 19414, txtInsertMenu = 19409, txtFormatMenu = 19415, txtToolsMenu = 19658,
              txtPGPMenu = 19416;
constexpr int txtShowStdBtn = 6208;
constexpr int txtMessageText = 6010, txtAttachments = 6083;
constexpr int cmdSend = 803;

// A control's texts come from the language and are read again when it changes: its caption (a
// label's, with a colon after a row's name) and its accessible name (texts joined by ": ").
constexpr char CaptionTextProperty[] = "composerCaption", CaptionIdProperty[] = "composerCaptionText",
               NameTextsProperty[] = "composerNameTexts";

// The ids live in dynamic properties on the widget itself, so no table of controls has to be kept.
// A widget without these properties is left untouched, which lets callers pass every child,
// including ones Qt made for itself. A recipient button holding {6205, 6002} is named with text
// 6205, then ": ", then text 6002.
void applyTexts(QWidget *Widget)
{
    if (const QVariant ids = Widget->property(NameTextsProperty); ids.isValid()) {
        QStringList parts;
        for (const QVariant &id : ids.toList())
            parts << LangText(id.toInt());
        Widget->setAccessibleName(parts.join(QStringLiteral(": ")));
    }
    if (auto *label = qobject_cast<QLabel *>(Widget))
        if (const QVariant caption = label->property(CaptionTextProperty); caption.isValid())
            label->setText(caption.toString().arg(LangText(label->property(CaptionIdProperty).toInt())));
}

// Refreshes the descendants of Root; findChildren does not return Root itself, so the window's own
// name has to be set elsewhere (UpdateCaption does it).
void applyComposerTexts(QWidget *Root)
{
    for (QWidget *widget : Root->findChildren<QWidget *>())
        applyTexts(widget);
    // This loop must come second, because a tab's caption is copied from the accessible name its
    // page has just been given. Every tab widget below Root is treated this way, so a page without
    // an accessible name would end up with an empty caption.
    for (auto *pages : Root->findChildren<QTabWidget *>())
        for (int i = 0; i < pages->count(); ++i)
            pages->setTabText(i, pages->widget(i)->accessibleName());
}

void nameFromTexts(QWidget *Widget, const QVariantList &Texts)
{
    SetComposerTexts(Widget, Texts);
}

// Format needs a "%1", which applyTexts replaces with the text. Both properties have to be set
// before applyTexts runs, since it reads the id as soon as it finds the format.
QLabel *captionLabel(QLabel *Label, int Text, const QString &Format)
{
    Label->setProperty(CaptionIdProperty, Text);
    Label->setProperty(CaptionTextProperty, Format);
    applyTexts(Label);
    return Label;
}

// The visible "..." is the same for every button and in every language, so the accessible name
// carries the difference: it joins the command's text with the name of the field the button
// belongs to.
QToolButton *recipientButton(QWidget *Parent, const char *Name, int Field)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setText(QStringLiteral("..."));
    nameFromTexts(button, {txtSelectRecipients, Field});
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Calling this again replaces the earlier list and renames the control at once. Later language
// changes reach the control only while it is a descendant of the composer window, because that is
// where applyComposerTexts looks.
void SetComposerTexts(QWidget *Widget, const QVariantList &Texts)
{
    Widget->setProperty(NameTextsProperty, Texts);
    applyTexts(Widget);
}

// Returns a reference to one function object for the whole process, so an assignment through it
// applies to every composer window and stays until another one is made. Assigning an empty
// function brings the real box back.
std::function<int(QWidget *Owner, const QString &Text, const QString &Caption, unsigned Flags)> &
ComposerMessageBox()
{
    static std::function<int(QWidget *, const QString &, const QString &, unsigned)> box;
    return box;
}

int TMessageEditForm::MessageBox(const QString &Text, const QString &Caption, unsigned Flags)
{
    if (ComposerMessageBox())
        return ComposerMessageBox()(this, Text, Caption, Flags);
    return ShowWindowMessageBox(this, Text, Caption, Flags);
}

// Builds the controls first, then the command groups that work on them, then the signal
// connections, and reads the language texts last. No message is loaded here; FormShow does the
// message's own set-up when the window is first shown.
TMessageEditForm::TMessageEditForm(TDB *DB, QWidget *Owner) : TAppWindowForm(Owner), FDB(DB)
{
    setObjectName(QStringLiteral("MessageEditForm"));
    // Closing deletes the object, so the window must be created with new, and a plain pointer to
    // it must not be used after an accepted close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window is still hidden, so Qt holds the resize event back until the first show. That
    // matters because resizeEvent uses the three address fields, which do not exist yet at this
    // point.
    resize(760, 570);
    FAccounts = std::make_unique<TMailAccountList>(DB);
    FMessages = std::make_unique<TMessageList>(DB);
    FMessages->OnTagsChange = [this](TQRVLItem *) { FModified = true; };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu"));
    layout->setMenuBar(menuBar);
    QMenu *fileMenu = menuBar->addMenu(LangText(txtFileMenu));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    // A menu's title belongs to its action, which applyTexts does not handle, as it deals with
    // widgets only. The text's id is therefore kept in the action's tag.
    SetTag(fileMenu->menuAction(), -txtFileMenu);
    QMenu *editMenu = menuBar->addMenu(LangText(txtEditMenu));
    editMenu->setObjectName(QStringLiteral("EditMenu"));
    SetTag(editMenu->menuAction(), -txtEditMenu);
    QMenu *viewMenu = menuBar->addMenu(LangText(txtViewMenu));
    viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    SetTag(viewMenu->menuAction(), -txtViewMenu);
    // Filled by the edit and insert commands and by the formatting commands.
    QMenu *insertMenu = menuBar->addMenu(LangText(txtInsertMenu));
    insertMenu->setObjectName(QStringLiteral("InsertMenu"));
    SetTag(insertMenu->menuAction(), -txtInsertMenu);
    QMenu *formatMenu = menuBar->addMenu(LangText(txtFormatMenu));
    formatMenu->setObjectName(QStringLiteral("FormatMenu"));
    SetTag(formatMenu->menuAction(), -txtFormatMenu);
    // Filled by the spelling, option and PGP commands.
    QMenu *toolsMenu = menuBar->addMenu(LangText(txtToolsMenu));
    toolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    SetTag(toolsMenu->menuAction(), -txtToolsMenu);
    QMenu *pgpMenu = menuBar->addMenu(LangText(txtPGPMenu));
    pgpMenu->setObjectName(QStringLiteral("PGPMenu"));
    SetTag(pgpMenu->menuAction(), -txtPGPMenu);

    // Makes a command owned by the window. SP_CustomBase stands for "no icon" here. Adding the
    // action to the window itself keeps its shortcut working even when no menu or toolbar shows
    // it.
    const auto action = [this](const char *Name, int Text, QStyle::StandardPixmap Icon) {
        auto *item = new QAction(this);
        item->setObjectName(QLatin1String(Name));
        SetTag(item, -Text);
        item->setText(LangText(Text));
        if (Icon != QStyle::SP_CustomBase)
            item->setIcon(style()->standardIcon(Icon));
        addAction(item);
        return item;
    };
    Send = action("Send", txtSend, QStyle::SP_DialogYesButton);
    // The user's own key for Send, when one is set.
    if (const QKeySequence key = ShortCutToKeySequence(LookupShortcut(cmdSend, true)); !key.isEmpty())
        Send->setShortcut(key);
    SendLater = action("SendLater", txtSendLater, QStyle::SP_CustomBase);
    FileSaveMI = action("FileSaveMI", txtSave, QStyle::SP_DialogSaveButton);
    FileSaveMI->setShortcut(QKeySequence::Save);
    FileSaveTemplateMI = action("FileSaveTemplateMI", txtSaveTemplate, QStyle::SP_CustomBase);
    FileCloseMI = action("FileCloseMI", txtClose, QStyle::SP_CustomBase);
    FileCloseMI->setShortcut(Qt::Key_Escape);
    FileCloseMI->setShortcutContext(Qt::WindowShortcut);
    SelectRecipientsMI = action("SelectRecipientsMI", txtSelectRecipients, QStyle::SP_DirHomeIcon);
    QAction *fileNewMI = action("FileNewMI", txtNewMessage, QStyle::SP_FileIcon);
    QAction *attachMI = action("AttachMI", txtAttachFile, QStyle::SP_FileLinkIcon);

    fileMenu->addAction(fileNewMI);
    fileMenu->addSeparator();
    fileMenu->addAction(Send);
    fileMenu->addAction(SendLater);
    fileMenu->addAction(FileSaveMI);
    fileMenu->addAction(FileSaveTemplateMI);
    fileMenu->addSeparator();
    fileMenu->addAction(FileCloseMI);

    // The standard toolbar, Send first with its caption beside the icon.
    StdBB = new QToolBar(this);
    StdBB->setObjectName(QStringLiteral("StdBB"));
    nameFromTexts(StdBB, {txtShowStdBtn});
    StdBB->addAction(Send);
    // The toolbar creates the button while the action is being added, so it can be fetched only
    // afterwards. The cast gives null if the toolbar made some other kind of widget, hence the
    // check.
    SendBtn = qobject_cast<QToolButton *>(StdBB->widgetForAction(Send));
    if (SendBtn) {
        SendBtn->setObjectName(QStringLiteral("SendBtn"));
        SendBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        nameFromTexts(SendBtn, {txtSend});
    }
    StdBB->addSeparator();
    StdBB->addAction(FileSaveMI);
    StdBB->addAction(attachMI);
    StdBB->addAction(SelectRecipientsMI);
    layout->addWidget(StdBB);

    // The header: From (with several identities), To, Cc, Bcc, subject and priority.
    TopPan = new QWidget(this);
    TopPan->setObjectName(QStringLiteral("TopPan"));
    auto *top = new QVBoxLayout(TopPan);
    top->setContentsMargins(6, 4, 6, 4);
    top->setSpacing(2);
    // Adds one captioned line to the header and returns its panel and layout for the caller to
    // fill. Rows appear in the order of the calls, and the common minimum label width lines up the
    // fields of rows with short captions.
    const auto row = [this, top](const char *Name, int Caption) {
        auto *pan = new QWidget(TopPan);
        pan->setObjectName(QLatin1String(Name));
        auto *line = new QHBoxLayout(pan);
        line->setContentsMargins(0, 0, 0, 0);
        auto *label = captionLabel(new QLabel(pan), Caption, QStringLiteral("%1:"));
        label->setMinimumWidth(60);
        line->addWidget(label);
        top->addWidget(pan);
        return std::pair{pan, line};
    };
    {
        auto [pan, line] = row("FromPan", txtFrom);
        FromPan = pan;
        FromCB = new QComboBox(pan);
        FromCB->setObjectName(QStringLiteral("FromCB"));
        nameFromTexts(FromCB, {txtFrom});
        line->addWidget(FromCB, 1);
        // currentIndexChanged is also emitted when code changes the selection, so filling the box
        // or selecting an identity in it runs FromCBChange just as a user's choice does.
        connect(FromCB, &QComboBox::currentIndexChanged, this, [this] { FromCBChange(); });
    }
    // Pan, Field and Button are references to the window's members, which the call fills in. The
    // handlers set inside capture only the window, because they outlive the constructor's local
    // variables that this lambda itself refers to.
    const auto addressRow = [&](const char *PanName, const char *FieldName, const char *ButtonName,
                                int Caption, QWidget *&Pan, TTagsFrame *&Field, QToolButton *&Button) {
        auto [pan, line] = row(PanName, Caption);
        Pan = pan;
        Field = new TTagsFrame(pan);
        Field->setObjectName(QLatin1String(FieldName));
        nameFromTexts(Field, {Caption});
        nameFromTexts(Field->TagEd, {Caption});
        Field->SetOnGetStrings([this](TTagsFrame *Sender, const QString &Text, QStringList &List) {
            EdGetStrings(Sender, Text, List);
        });
        Field->Init(nullptr, false);
        // Attached after Init, so nothing Init does to the field can mark the message as modified.
        Field->OnChange = [this](TTagsFrame *) { FModified = true; };
        line->addWidget(Field, 1);
        Button = recipientButton(pan, ButtonName, Caption);
        line->addWidget(Button);
        connect(Button, &QToolButton::clicked, this, [this] { RecipBtnClick(); });
    };
    addressRow("ToPan", "ToTF", "ToBtn", txtTo, ToPan, ToTF, ToBtn);
    addressRow("CcPan", "CcTF", "CcBtn", txtCc, CcPan, CcTF, CcBtn);
    addressRow("BccPan", "BccTF", "BccBtn", txtBcc, BccPan, BccTF, BccBtn);
    {
        auto [pan, line] = row("SubjectPan", txtSubject);
        SubjectCB = new QComboBox(pan);
        SubjectCB->setObjectName(QStringLiteral("SubjectCB"));
        SubjectCB->setEditable(true);
        // Without this policy, pressing Enter in the editable box would add the typed subject to
        // its list.
        SubjectCB->setInsertPolicy(QComboBox::NoInsert);
        nameFromTexts(SubjectCB, {txtSubject});
        nameFromTexts(SubjectCB->lineEdit(), {txtSubject});
        line->addWidget(SubjectCB, 1);
        // Runs for every change of the text, whether typed or set by code, while activated below
        // reports only an entry the user picked.
        connect(SubjectCB, &QComboBox::editTextChanged, this, [this] { SubjectCBChange(); });
        connect(SubjectCB, &QComboBox::activated, this, [this](int Index) { SubjectCBClick(Index); });
        auto *priorityLabel = captionLabel(new QLabel(pan), txtPriority, QStringLiteral("%1:"));
        line->addWidget(priorityLabel);
        PriorityCB = new QComboBox(pan);
        PriorityCB->setObjectName(QStringLiteral("PriorityCB"));
        nameFromTexts(PriorityCB, {txtPriority});
        line->addWidget(PriorityCB);
        // activated is emitted for the user's choice only. LanguageChanged clears and refills this
        // box, and with currentIndexChanged a mere change of language would mark the message as
        // modified.
        connect(PriorityCB, &QComboBox::activated, this, [this] { FModified = true; });
    }
    layout->addWidget(TopPan);

    // The body: the editor of the current mode above the attachment strip; the list tab beside.
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    nameFromTexts(pages, {txtMessageText});
    nameFromTexts(pages->tabBar(), {txtMessageText});
    auto *textPage = new QWidget(pages);
    textPage->setObjectName(QStringLiteral("TextTS"));
    nameFromTexts(textPage, {txtMessageText});
    auto *textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(2);
    BodyPan = new QWidget(textPage);
    BodyPan->setObjectName(QStringLiteral("BodyPan"));
    // A stacked layout shows one of its widgets at a time, which suits the two body editors. Only
    // the plain one is created here; HTMLEd stays null until the HTML editor is first needed.
    auto *bodyLayout = new QStackedLayout(BodyPan);
    TextEd = new TRVEditor(BodyPan);
    TextEd->setObjectName(QStringLiteral("TextEd"));
    nameFromTexts(TextEd, {txtMessageText});
    bodyLayout->addWidget(TextEd);
    textLayout->addWidget(BodyPan, 1);
    AttachmFrame = new TAttachmFrame2(textPage);
    AttachmFrame->setObjectName(QStringLiteral("AttachmFrame"));
    nameFromTexts(AttachmFrame, {txtAttachments});
    textLayout->addWidget(AttachmFrame);
    // The caption is left empty because applyComposerTexts takes it from the page's accessible
    // name, at the end of the constructor and on each language change.
    pages->addTab(textPage, QString());
    auto *filesPage = new QWidget(pages);
    filesPage->setObjectName(QStringLiteral("AttachmTS"));
    nameFromTexts(filesPage, {txtAttachments});
    auto *filesLayout = new QVBoxLayout(filesPage);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    AttachmFilesFrame1 = new TAttachmFilesFrame(filesPage);
    AttachmFilesFrame1->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    nameFromTexts(AttachmFilesFrame1, {txtAttachments});
    filesLayout->addWidget(AttachmFilesFrame1);
    pages->addTab(filesPage, QString());
    layout->addWidget(pages, 1);

    // These calls rely on the menus, toolbar, header and body made above, and on each other's
    // order: the format bar shows actions that the edit and mode calls create. The menus are not
    // kept in members, so their object names identify them to other code.
    CreateEditActions();
    CreateModeActions();
    CreateFormatBar();
    CreateSpellActions();
    CreateOptionActions();
    CreateWindowCommands();
    CreateCannedActions();

    // Only created and connected here; the constructor neither sets an interval nor starts it.
    AutoSaveTimer = new QTimer(this);
    AutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
    connect(AutoSaveTimer, &QTimer::timeout, this, [this] { AutoSaveTimerTimer(); });

    // triggered carries a "checked" flag. The lambdas drop it, so it cannot be taken for the
    // SendLater argument, which each command states for itself.
    connect(Send, &QAction::triggered, this, [this] { SendClick(false); });
    connect(SendLater, &QAction::triggered, this, [this] { SendClick(true); });
    connect(FileSaveMI, &QAction::triggered, this, [this] { FileSaveMIClick(); });
    connect(FileSaveTemplateMI, &QAction::triggered, this, [this] { FileSaveTemplateMIClick(); });
    // Goes through close(), so the command passes the same close query as the button in the
    // window's frame.
    connect(FileCloseMI, &QAction::triggered, this, [this] { close(); });
    connect(SelectRecipientsMI, &QAction::triggered, this, [this] { RecipBtnClick(); });
    connect(attachMI, &QAction::triggered, this, [this] { AttachmFrame->AddBtnClick(); });
    // Zero or less keeps the default font. Larger settings are capped at 12 points for this
    // window: 10 stays 10, 16 becomes 12.
    if (Settings::MainForm.FontSize > 0) {
        QFont font = this->font();
        font.setPointSize(std::min(Settings::MainForm.FontSize, 12));
        setFont(font);
    }
    // Has to be last, since it fills the priority box, the tab captions and the title and so needs
    // all those controls. Called from the constructor, it runs this class's version even if a
    // subclass is being built.
    LanguageChanged();
}

// Cleans up what the window leaves in the database and in its helpers while all members are still
// alive. The child widgets themselves are deleted later, by the base class destructor.
TMessageEditForm::~TMessageEditForm()
{
    // A message the message window put into Drafts only to reply to it (parent -2) goes for good.
    if (TMessage *source = SourceMessage(); source && source->RawidParent() == -2)
        HardDeleteItems(*FDB, QString::number(source->idItem()), itMessage, false);
    // Only a positive value is the id of an automatically saved copy. At 0 there is none, and at
    // -1 the user has saved explicitly, so nothing may be deleted.
    if (FAutoSavedId > 0) {
        HardDeleteItems(*FDB, QString::number(FAutoSavedId), itMessage, false);
        TMailEvents::Instance().PostListReload(0);
    }
    if (MainWindowServices().DeleteItemWindow)
        MainWindowServices().DeleteItemWindow(this);
    // Attachments() returns a reference and so cannot report a missing message; it is called only
    // when message 0 exists.
    if (Message())
        RemoveInlineAttachments(this, &Attachments());
    RemoveInlineAttachmentsOf(this);
    // All composers share this one setting, so the window closed last decides its value.
    Settings::MainForm.MsgEditMaximized = isMaximized();
    AttachmFrame->Done();
    AttachmFilesFrame1->Done();
    // Members such as FMessages are destroyed before Qt deletes the child widgets. A child calling
    // back into the window after that would reach destroyed members, so this is done here, at the
    // very end.
    DetachFromChildren(this);
}

// Also serves as the first fill of the texts, called by the constructor. The priority chosen is
// read before the box is cleared, as clearing loses it; on the first call the box is empty and
// index 2, normal, is used.
void TMessageEditForm::LanguageChanged()
{
    TAppWindowForm::LanguageChanged();
    // Seven priorities in the text; the message knows five: "high" and "lowest" go.
    const int selected = PriorityCB->count() == 5 ? PriorityCB->currentIndex() : 2;
    QStringList priorities;
    for (int i = 0; i < 7; ++i)
        priorities << LangTextPart(txtPriorities, i);
    // The normal priority's text is also written as a menu caption, so its "&" mark is removed for
    // use in the box.
    priorities[3] = LangText(txtNormalPriority).remove(QLatin1Char('&'));
    // The higher index goes first; after removing entry 2 the list would have only six entries and
    // no index 6. Parts 0, 1, 3, 4 and 5 remain and become priorities 0 to 4, so part 3, normal,
    // lands on index 2.
    priorities.removeAt(6);
    priorities.removeAt(2);
    PriorityCB->clear();
    PriorityCB->addItems(priorities);
    PriorityCB->setCurrentIndex(selected);
    AttachmFrame->LanguageChanged();
    AttachmFilesFrame1->LanguageChanged();
    // Follows the frames' own language updates, so the names given by the composer are the ones
    // that remain. The title comes last and changes with the language only while the subject is
    // empty.
    applyComposerTexts(this);
    UpdateCaption();
}

// Tags go to the message being written, not to the source of a reply; without a message 0 the call
// does nothing.
void TMessageEditForm::AddTag(const QString &tagName)
{
    if (TMessage *message = Message())
        message->AddTag(tagName);
}

// Covers the body only; edits to the addresses, priority and tags are recorded in FModified. In
// HTML mode the answer is false as long as no HTML editor has been made.
bool TMessageEditForm::BodyModified() const
{
    if (FPlainText)
        return TextEd->Modified();
    return HTMLEd && HTMLEd->Modified();
}

// The subject takes precedence over both captions. With an empty subject, every mode but memNew
// shows the reply caption, forwards included. The accessible name is copied after the title is
// set, so the two agree.
void TMessageEditForm::UpdateCaption()
{
    const QString subject = SubjectCB->currentText();
    if (!subject.isEmpty())
        setWindowTitle(subject);
    else
        setWindowTitle(LangText(FEditMode != memNew ? txtReplyCaption : txtNewMessage));
    setAccessibleName(windowTitle());
}

// A window can receive several show events, for instance when it is hidden and shown again. The
// flag keeps the message from being set up, and its text quoted, a second time.
void TMessageEditForm::showEvent(QShowEvent *Event)
{
    TAppWindowForm::showEvent(Event);
    if (!FShownOnce)
        FormShow();
}

// An ignored event keeps the window open and, despite WA_DeleteOnClose, alive. The base class sees
// the event only once the query has agreed.
void TMessageEditForm::closeEvent(QCloseEvent *Event)
{
    if (!CloseQuery()) {
        Event->ignore();
        return;
    }
    TAppWindowForm::closeEvent(Event);
}

void TMessageEditForm::keyPressEvent(QKeyEvent *Event)
{
    if (SetupKeyPress(Event))
        return;
    // Esc reaches the window when no control used it (the shortcut covers the focused ones).
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        // Triggers the command rather than closing directly, so both ways Esc can arrive end in
        // the same handler. Esc with a modifier held is passed on to the base class.
        FileCloseMI->trigger();
        return;
    }
    TAppWindowForm::keyPressEvent(Event);
}

void TMessageEditForm::resizeEvent(QResizeEvent *Event)
{
    TAppWindowForm::resizeEvent(Event);
    for (TTagsFrame *field : {ToTF, CcTF, BccTF})
        field->FrameResize();
}

// Returning true stops the event before it reaches Watched; the base class filter is asked only
// when the composer's own did not take the event.
bool TMessageEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    return SetupEventFilter(Watched, Event) || TAppWindowForm::eventFilter(Watched, Event);
}
