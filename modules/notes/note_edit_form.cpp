#include "modules/notes/note_edit_form.h"

#include "modules/notes/core/note_edit_rules.h"
#include "modules/notes/notes_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/window_look.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The window's controls, its first show and its life cycle.

namespace {

enum : int {
    noteEdTxtUntitled = 410,
    noteEdTxtText = 417,
    noteEdTxtAttachments = 2300,
    noteEdTxtReferences = 243,
    noteEdTxtOK = 10,
    noteEdTxtCancel = 11,
    noteEdTxtDelete = 13,
    noteEdTxtRestore = 180,
    noteEdTxtNoteGone = 2520, // the note of a trashed page opened alone is gone
    noteEdTxtWordsHint = 524,
    noteEdTxtDatesHint = 526,
};
constexpr int noteEdNotesModule = 3;
constexpr int noteEdTitleHeight = 40;
constexpr int noteEdTitleFont = 15;
constexpr int noteEdZoomPanelWidth = 200;
constexpr int noteEdTabPadding = 20;

QString plainCaption(const QString &Caption)
{
    return QString(Caption).remove(u'&');
}

} // namespace

TNoteEditForm::TNoteEditForm(QWidget *Owner) : TAppWindowForm(Owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("NoteEditForm"));
    FormCreate();
}

TNoteEditForm::~TNoteEditForm()
{
    FormDestroy();
}

TNote *TNoteEditForm::Note() const
{
    return FNotes && FNotes->Count() > 0 ? FNotes->Items(0) : nullptr;
}

void TNoteEditForm::FormCreate()
{
    QFont windowFont = QApplication::font();
    if (windowFont.pointSizeF() > 12)
        windowFont.setPointSizeF(12);
    setFont(windowFont);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    HeaderPan = new QWidget(this);
    HeaderPan->setObjectName(QStringLiteral("HeaderPan"));
    auto *headerLay = new QHBoxLayout(HeaderPan);
    headerLay->setContentsMargins(ScaleToDPI(6), ScaleToDPI(4), ScaleToDPI(6), 0);
    HeaderTEF = new TTagEditFrame(HeaderPan);
    HeaderTEF->setObjectName(QStringLiteral("HeaderTEF"));
    HeaderTEF->MultiLine = false;
    QFont titleFont = HeaderTEF->font();
    titleFont.setPixelSize(int(std::lround(noteEdTitleFont * (logicalDpiY() / 96.0))));
    HeaderTEF->setFont(titleFont);
    HeaderTEF->setFixedHeight(ScaleToDPI(noteEdTitleHeight));
    if (HeaderTEF->RichViewEdit)
        HeaderTEF->RichViewEdit->setFrameShape(QFrame::NoFrame);
    HeaderTEF->LoadTagText(QString());
    headerLay->addWidget(HeaderTEF);
    // The tag bar lies over the header's right end, placed by UpdateTagBar.
    TagsPnl = new QWidget(HeaderPan);
    TagsPnl->setObjectName(QStringLiteral("TagsPnl"));
    TagsPnl->setFixedSize(0, ScaleToDPI(24));
    root->addWidget(HeaderPan);

    NoteTabBtnsPnl = new QWidget(this);
    NoteTabBtnsPnl->setObjectName(QStringLiteral("NoteTabBtnsPnl"));
    auto *tabLay = new QHBoxLayout(NoteTabBtnsPnl);
    tabLay->setContentsMargins(ScaleToDPI(6), 0, ScaleToDPI(6), 0);
    tabLay->setSpacing(0);
    const auto tabButton = [this, tabLay](const char *Name) {
        auto *button = new QToolButton(NoteTabBtnsPnl);
        button->setObjectName(QLatin1String(Name));
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAttribute(Qt::WA_Hover);
        tabLay->addWidget(button);
        return button;
    };
    MainTabBtn = tabButton("MainTabBtn");
    AttachmTabBtn = tabButton("AttachmTabBtn");
    ReferencesTabBtn = tabButton("ReferencesTabBtn");
    tabLay->addStretch(1);
    root->addWidget(NoteTabBtnsPnl);

    NoteGoneLbl = new QLabel(this);
    NoteGoneLbl->setObjectName(QStringLiteral("NoteGoneLbl"));
    NoteGoneLbl->setWordWrap(true);
    NoteGoneLbl->setContentsMargins(ScaleToDPI(8), ScaleToDPI(4), ScaleToDPI(8), ScaleToDPI(4));
    NoteGoneLbl->hide();
    root->addWidget(NoteGoneLbl);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const auto page = [this](const char *Name) {
        auto *sheet = new QWidget(PageControl1);
        sheet->setObjectName(QLatin1String(Name));
        auto *lay = new QVBoxLayout(sheet);
        lay->setContentsMargins(0, 0, 0, 0);
        PageControl1->addWidget(sheet);
        return sheet;
    };
    TextTS = page("TextTS");
    RichEditFrame1 = new TRichEditFrame(TextTS);
    RichEditFrame1->setObjectName(QStringLiteral("RichEditFrame1"));
    TextTS->layout()->addWidget(RichEditFrame1);
    AttachmTS = page("AttachmTS");
    AttachmFilesFrame1 = new TAttachmFilesFrame(AttachmTS);
    AttachmFilesFrame1->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    AttachmTS->layout()->addWidget(AttachmFilesFrame1);
    ReferencesTS = page("ReferencesTS");
    if (NotesServices().CreateLinksFrame)
        LinksFrame1 = NotesServices().CreateLinksFrame(ReferencesTS);
    if (LinksFrame1) {
        LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
        ReferencesTS->layout()->addWidget(LinksFrame1);
    }
    root->addWidget(PageControl1, 1);

    // Status bar: the free panel, the word count, the dates, then the frame's zoom control.
    StatusBar1 = new QWidget(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    if (QWidget *main = QApplication::activeWindow())
        StatusBar1->setFont(main->font());
    auto *statusLay = new QHBoxLayout(StatusBar1);
    statusLay->setContentsMargins(ScaleToDPI(4), 0, 0, 0);
    statusLay->setSpacing(0);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    WordsPanel = new QLabel(StatusBar1);
    WordsPanel->setObjectName(QStringLiteral("WordsPanel"));
    DatesPanel = new QLabel(StatusBar1);
    DatesPanel->setObjectName(QStringLiteral("DatesPanel"));
    for (QLabel *panel : {WordsPanel, DatesPanel}) {
        panel->setAlignment(Qt::AlignCenter);
        panel->setMouseTracking(true);
        panel->installEventFilter(this);
    }
    statusLay->addWidget(StatusPanel0, 1);
    statusLay->addWidget(WordsPanel);
    statusLay->addWidget(DatesPanel);
    if (RichEditFrame1->ScalePnl) {
        RichEditFrame1->ScalePnl->setParent(StatusBar1);
        RichEditFrame1->ScalePnl->setFixedWidth(ScaleToDPI(noteEdZoomPanelWidth));
        if (RichEditFrame1->ScalePercentLbl)
            RichEditFrame1->ScalePercentLbl->setContentsMargins(0, ScaleToDPI(1), 0, 0);
        statusLay->addWidget(RichEditFrame1->ScalePnl);
        RichEditFrame1->ScalePnl->show();
    }

    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("Panel2"));
    auto *buttonsLay = new QHBoxLayout(buttons);
    buttonsLay->setContentsMargins(ScaleToDPI(8), ScaleToDPI(6), ScaleToDPI(8), ScaleToDPI(6));
    DeleteBtn = new QPushButton(buttons);
    DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
    OKBtn = new QPushButton(buttons);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(buttons);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttonsLay->addWidget(DeleteBtn);
    buttonsLay->addStretch(1);
    buttonsLay->addWidget(OKBtn);
    buttonsLay->addWidget(CancelBtn);
    root->addWidget(buttons);
    root->addWidget(StatusBar1);

    // Tab buttons: flat, the caption emphasised on the page shown.
    auto *tabPainter = new TEventFilterFunction(this, [this](QObject *Watched, QEvent *Event) {
        auto *button = qobject_cast<QToolButton *>(Watched);
        if (!button)
            return false;
        if (Event->type() == QEvent::Paint) {
            QPainter painter(button);
            const QFont font = NoteTabBtnsPnl->font();
            DrawTabButtonText(button, painter, button->rect(), UseDarkTheme(), &font);
            return true;
        }
        if (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave)
            button->update();
        return false;
    });
    for (QToolButton *button : {MainTabBtn, AttachmTabBtn, ReferencesTabBtn})
        button->installEventFilter(tabPainter);
    connect(MainTabBtn, &QToolButton::clicked, this, [this] { ShowPage(TextTS); });
    connect(AttachmTabBtn, &QToolButton::clicked, this, [this] { ShowPage(AttachmTS); });
    connect(ReferencesTabBtn, &QToolButton::clicked, this, [this] { ShowPage(ReferencesTS); });
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this] { UpdateTabButtons(); });

    // The attachments follow the note at once in a free-standing window.
    AttachmFilesFrame1->OnDataChange = [this] { NoteChange(); };
    AttachmFilesFrame1->OnDelete = [this] { NoteChange(); };
    HeaderTEF->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { tagAdded(Tag); };
    RichEditFrame1->OnHashTag = [this](const QString &Tag) { tagAdded(Tag); };
    HeaderTEF->OnEditorKeyDown = [this](QWidget *, int &Key, Qt::KeyboardModifiers) { titleKeyDown(Key); };
    RichEditFrame1->OnWordCount = [this](TRichEditFrame &Frame) {
        ShowWordCount(Frame.FWordCount, Frame.FSelWordCount);
    };
    if (HeaderTEF->RichViewEdit)
        HeaderTEF->RichViewEdit->installEventFilter(this);
    RichEditFrame1->ActiveEditor()->installEventFilter(this);
    HeaderPan->installEventFilter(this);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this,
            [this] { DeleteBtnClick(QGuiApplication::keyboardModifiers()); });
    createCommands();
    LanguageChanged();
}

void TNoteEditForm::LanguageChanged()
{
    TAppWindowForm::LanguageChanged();
    OKBtn->setText(LangText(noteEdTxtOK));
    CancelBtn->setText(LangText(noteEdTxtCancel));
    DeleteBtn->setText(LangText(FDeleted ? noteEdTxtRestore : noteEdTxtDelete));
    NoteGoneLbl->setText(LangText(noteEdTxtNoteGone));
    WordsPanel->setToolTip(LangText(noteEdTxtWordsHint));
    DatesPanel->setToolTip(LangText(noteEdTxtDatesHint));
    RichEditFrame1->Relocalize();
    AttachmFilesFrame1->LanguageChanged();
    UpdateTabButtons();
}

void TNoteEditForm::UpdateTabButtons()
{
    const struct
    {
        QToolButton *Button;
        int Text;
        QWidget *Page;
    } pages[] = {{MainTabBtn, noteEdTxtText, TextTS},
                 {AttachmTabBtn, noteEdTxtAttachments, AttachmTS},
                 {ReferencesTabBtn, noteEdTxtReferences, ReferencesTS}};
    QFont font = PageControl1->font();
    font.setPixelSize(ScaleToDPI(12));
    const QFontMetrics metrics(font);
    for (const auto &page : pages) {
        const QString caption = LangText(page.Text);
        page.Button->setText(caption);
        page.Button->setAccessibleName(plainCaption(caption));
        page.Button->setFixedWidth(metrics.horizontalAdvance(plainCaption(caption)) +
                                   ScaleToDPI(noteEdTabPadding));
        page.Button->setChecked(PageControl1->currentWidget() == page.Page);
        page.Button->update();
    }
    // Without a references list the page has nothing to show.
    ReferencesTabBtn->setVisible(LinksFrame1 != nullptr);
}

void TNoteEditForm::ShowPage(QWidget *Page)
{
    PageControl1->setCurrentWidget(Page);
    // The References list is filled when its page shows, with the links as they are stored now.
    if (Page == ReferencesTS && LinksFrame1 && Note() && NotesServices().LoadLinksFrame)
        NotesServices().LoadLinksFrame(LinksFrame1, Note());
    UpdateTabButtons();
}

void TNoteEditForm::showEvent(QShowEvent *Event)
{
    if (!FFilled)
        FormShow();
    TAppWindowForm::showEvent(Event);
}

void TNoteEditForm::FormShow()
{
    if (FFilled)
        return;
    FFilled = true;
    // Placement: the remembered rectangle, inside the desktop (a silent window never shows).
    if (!parentWidget() && Settings::MainForm.NoteEd.isValid()) {
        setGeometry(FitRectToDesktop(Settings::MainForm.NoteEd));
        if (Settings::MainForm.NoteEdMaximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    } else if (!parentWidget()) {
        resize(ScaleToDPI(760), ScaleToDPI(560));
    }
    CancelBtn->setVisible(FModal);
    loadNote();
}

void TNoteEditForm::loadNote()
{
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db)
        return;
    FNotes = std::make_unique<TNoteList>(db, FDeleted);
    FNotes->OnTagsChange = [this](TQRVLItem *) {
        FModified = true;
        UpdateTagBar();
    };

    Notes::TNoteLoadFacts facts;
    facts.History = FHistory;
    facts.Deleted = FDeleted;
    facts.PageAlone = FidNote == 0 && FidNoteTab != 0;
    if (FHistory) {
        FNotes->LoadHistory(qint32(FidNote));
        facts.Found = FNotes->Count() > 0;
    } else if (FidNote != 0) {
        // The whole notebook, so that the note's path can be built.
        const int tree = db->ReadFieldAsInteger(
            QStringLiteral("select idNoteTree from NoteEditView where idNote=:P0"), FidNote);
        if (tree > 0)
            FNotes->LoadTree(tree);
        // A note the notebook's list leaves out (another state than the list reads) is read by id.
        if (FNotes->IndexOfItem(FidNote) < 0)
            FNotes->Load(QString::number(FidNote));
        const int at = FNotes->IndexOfItem(FidNote);
        facts.Found = at >= 0;
        if (at > 0) {
            std::vector<int> order;
            order.push_back(at);
            for (int i = 0; i < FNotes->Count(); ++i)
                if (i != at)
                    order.push_back(i);
            FNotes->Reorder(order);
        }
    }
    if (!facts.Found && !FHistory && !FDeleted && FidNote != 0 && ItemIsInTrash(*db, FidNote)) {
        // A trashed note asked for as a live one is shown as what it is: from the trash.
        FDeleted = true;
        facts.Deleted = true;
        FNotes = std::make_unique<TNoteList>(db, true);
        FNotes->OnTagsChange = [this](TQRVLItem *) {
            FModified = true;
            UpdateTagBar();
        };
        FNotes->Load(QString::number(FidNote));
        facts.Found = FNotes->Count() > 0;
        DeleteBtn->setText(LangText(noteEdTxtRestore));
    }
    if (!facts.Found) {
        // Not found: none of the notebook's notes may stand in for it.
        FNotes->Clear();
        if (facts.PageAlone && FDeleted) {
            const qint64 owner = ReadItemParentID(*db, FidNoteTab);
            TNoteList live(db, false);
            if (owner > 0)
                live.Load(QString::number(owner));
            TNote *copy = FNotes->AddNew();
            if (live.Count() > 0) {
                facts.PageNoteFound = true;
                copy->Assign(*live.Items(0), true);
                copy->Tabs().Clear();
            } else {
                copy->SetidItem(owner > 0 ? owner : 0);
            }
            copy->Tabs().Load(FidNoteTab);
            if (!facts.PageNoteFound) {
                copy->SetStatusReadOnly(true);
                for (int i = 0; i < copy->Tabs().Count(); ++i)
                    copy->Tabs().Items(i)->SetModified(false);
            }
            copy->SetModified(false);
        } else {
            TNote *note = FNotes->AddNew();
            if (FidNote != 0)
                note->SetidItem(FidNote);
        }
    }
    FSource = Notes::EditedNoteSource(facts);
    TNote *note = Note();
    if (FUndoStack)
        static_cast<TItemUndoStack *>(FUndoStack)->RegisterList(*FNotes);
    if (FFromItem && note->Tabs().Count() == 0) {
        note->Tabs().Load();
        if (note->Tabs().Count() == 0)
            note->Tabs().AddNew()->Store(false);
    }
    setWindowTitle(note->Path() + note->Title());
    RichEditFrame1->LoadNote(note, false, FDeleted, FidAnchor);
    if (FidNoteTab != 0)
        RichEditFrame1->SelectTabByID(FidNoteTab);
    if (FFromItem)
        copyInitAttachments();

    FReadOnly = Notes::NoteEditorReadOnly(FSource, note->ReadOnly());
    NoteGoneLbl->setVisible(FSource == Notes::TEditedNoteSource::PageWithoutNote);
    HeaderTEF->LoadTagText(
        Notes::ShownTitleHTML(note->Title(), note->SubjectHTML(), LangText(noteEdTxtUntitled)));
    if (HeaderTEF->RichViewEdit) {
        HeaderTEF->RichViewEdit->setReadOnly(!Notes::TitleEditable(FSource, FReadOnly));
        HeaderTEF->RichViewEdit->SetModified(false);
    }
    DeleteBtn->setEnabled(Notes::DeleteEnabled(FSource, FReadOnly, FFromItem));
    AttachmFilesFrame1->Load(note, FReadOnly || !Notes::StoresNoteRecord(FSource), false);
    SelectAttachmentsView(this, noteEdNotesModule, false);
    if (FFromItem)
        insertInitText();
    storeLastViewed();

    UpdateTagBar();
    UpdateTabButtons();
    if (MainWindowServices().AddItemWindow)
        MainWindowServices().AddItemWindow(FidNote, this);
    RichEditFrame1->UpdateWordCount();
    if (RichEditFrame1->ActiveEditor()->isEnabled())
        RichEditFrame1->ActiveEditor()->setFocus(Qt::OtherFocusReason);
}

void TNoteEditForm::copyInitAttachments()
{
    TNote *note = Note();
    if (!FInitAttachments || !note)
        return;
    if (FInitAttachments->Count() == 0)
        LoadAttachments(*FInitAttachments, false);
    // Inline parts of a message (with a content id) belong to its text, not to the note.
    for (int i = 0; i < FInitAttachments->Count(); ++i) {
        TAttachment *source = FInitAttachments->Get(i);
        if (!source->CID().isEmpty())
            continue;
        TAttachment *copy = note->Attachments().AddNew();
        copy->SetFileName(source->FileName());
        StoreAttachmentDataTo(*source, *copy);
    }
}

void TNoteEditForm::insertInitText()
{
    if (FInitText.isEmpty())
        return;
    TRVEditor *editor = RichEditFrame1->ActiveEditor();
    const bool wasReadOnly = editor->isReadOnly();
    editor->setReadOnly(false);
    QTextCursor cursor = editor->textCursor();
    if (FInitTextPlain) {
        cursor.insertText(FInitText);
    } else {
        cursor.insertHtml(FInitText);
        cursor.movePosition(QTextCursor::Start);
    }
    editor->setTextCursor(cursor);
    editor->SetModified(true);
    editor->setReadOnly(wasReadOnly);
}

void TNoteEditForm::storeLastViewed()
{
    TNote *note = Note();
    if (!note || !Notes::StoresLastViewed(FSource, FReadOnly))
        return;
    // Only the user's row: the note's own record stays as it was read.
    const bool recordModified = note->Modified();
    note->SetModified(false);
    note->SetLastViewed(NowDateTime());
    note->Store(false);
    note->SetModified(recordModified);
}

bool TNoteEditForm::canStore() const
{
    return FNotes && FSaveOnLeave && Notes::StoresText(FSource);
}

void TNoteEditForm::SaveText()
{
    if (canStore() && RichEditFrame1->Note())
        RichEditFrame1->SaveNote();
}

void TNoteEditForm::NoteChange()
{
    FModified = true;
    if (!FModal)
        SaveText();
}

void TNoteEditForm::tagAdded(const QString &TagName)
{
    if (TNote *note = Note(); note && Notes::TitleEditable(FSource, FReadOnly))
        note->AddTag(TagName);
}

void TNoteEditForm::AddTag(const QString &TagName)
{
    if (RichEditFrame1->ActiveEditor()->isReadOnly())
        return;
    tagAdded(TagName);
}

void TNoteEditForm::titleEditExit()
{
    // The title itself is taken by OK; the bar measures the title's new width.
    TagsPnl->show();
    UpdateTagBar();
}

void TNoteEditForm::titleKeyDown(int &Key)
{
    if (Key != Qt::Key_Tab && Key != Qt::Key_Return && Key != Qt::Key_Enter && Key != Qt::Key_Escape)
        return;
    Key = 0;
    if (RichEditFrame1->ActiveEditor()->isEnabled())
        RichEditFrame1->ActiveEditor()->setFocus(Qt::TabFocusReason);
}

void TNoteEditForm::Reopen(qint64 idNoteTab, int idAnchor)
{
    if (isMinimized())
        showNormal();
    if (idAnchor != 0 && Note())
        RichEditFrame1->LoadNote(Note(), false, FDeleted, idAnchor);
    if (idNoteTab != 0)
        RichEditFrame1->SelectTabByID(idNoteTab);
    raise();
    activateWindow();
}

bool TNoteEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    if (Watched == HeaderPan && type == QEvent::Resize) {
        UpdateTagBar();
    } else if (HeaderTEF->RichViewEdit && Watched == HeaderTEF->RichViewEdit) {
        if (type == QEvent::FocusIn)
            TagsPnl->hide();
        else if (type == QEvent::FocusOut)
            titleEditExit();
    } else if (Watched == RichEditFrame1->ActiveEditor() && type == QEvent::FocusOut) {
        SaveText();
    } else if ((Watched == DatesPanel || Watched == WordsPanel) && type == QEvent::MouseButtonRelease) {
        if (Watched == DatesPanel && !DatesPanel->text().isEmpty())
            StatusDatesClick();
        else if (Watched == WordsPanel)
            StatusWordsClick();
    }
    return TAppWindowForm::eventFilter(Watched, Event);
}

void TNoteEditForm::changeEvent(QEvent *Event)
{
    if (Event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            // The module window's pending edits go first, so the note is read after them.
            if (MainWindowServices().CurrentModuleWindow)
                if (TSyncForm *module = MainWindowServices().CurrentModuleWindow())
                    module->SaveData();
        } else {
            SaveText();
        }
    }
    TAppWindowForm::changeEvent(Event);
}

void TNoteEditForm::closeEvent(QCloseEvent *Event)
{
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    TAppWindowForm::closeEvent(Event);
}

void TNoteEditForm::resizeEvent(QResizeEvent *Event)
{
    TAppWindowForm::resizeEvent(Event);
    FormCanResize();
}

void TNoteEditForm::moveEvent(QMoveEvent *Event)
{
    TAppWindowForm::moveEvent(Event);
    FormCanResize();
}

void TNoteEditForm::FormCanResize()
{
    if (!FFilled || parentWidget() || !isVisible())
        return;
    // A maximized window's size is not its own: the flag is kept apart.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    Settings::MainForm.NoteEd = geometry();
}

void TNoteEditForm::FormDestroy()
{
    if (FModalResultTarget)
        *FModalResultTarget = FModalResult;
    if (MainWindowServices().DeleteItemWindow)
        MainWindowServices().DeleteItemWindow(this);
    releaseFindHandler();
    if (FFilled && !parentWidget() && windowHandle())
        Settings::MainForm.NoteEdMaximized = isMaximized();
    if (RichEditFrame1)
        RichEditFrame1->ReleaseNote();
    if (AttachmFilesFrame1)
        AttachmFilesFrame1->Done();
    if (LinksFrame1 && NotesServices().DoneLinksFrame)
        NotesServices().DoneLinksFrame(LinksFrame1);
    FNotes.reset();
}
