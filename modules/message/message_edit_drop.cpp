// Files dragged onto the composer's body: two panels over the body offer to put pictures into the
// text or to attach the files; a drag of this message's own attachments is refused. The body's
// editors (and whatever widgets the HTML view makes inside) are watched, so their own drop
// handling never sees a file drag.

#include "modules/message/message_edit_form.h"

#include "modules/message/core/insert_logic.h"

#include "app/core/language.h"
#include "app/widgets/window_utils.h"
#include "mail/model/message.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/richtext/dialogs/drop_form.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

namespace {

constexpr int txtDropInline = 6640, txtDropAsFile = 6274;
constexpr char dropInlineName[] = "DropInline", dropAsFileName[] = "DropAsFile";
// The room the body's scroll bar takes at its right (96-DPI pixels).
constexpr int dropScrollBar = 18;

QStringList dropLocalFiles(const QMimeData *Data)
{
    QStringList files;
    if (Data && Data->hasUrls())
        for (const QUrl &url : Data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

bool dropIsDragEvent(QEvent::Type Type)
{
    return Type == QEvent::DragEnter || Type == QEvent::DragMove || Type == QEvent::DragLeave ||
           Type == QEvent::Drop;
}

// Watches the body and every widget made inside it: file drags go to the composer's drop hooks,
// and the body's editing keys reach the window's commands before the HTML view takes them.
class TComposerBodyWatch : public QObject
{
public:
    explicit TComposerBodyWatch(TMessageEditForm *Form) : QObject(Form), m_form(Form) {}

    void Watch(QObject *Object)
    {
        Object->installEventFilter(this);
        for (QObject *child : Object->children())
            if (child->isWidgetType())
                Watch(child);
    }
    // The buttons of the drag going on (the panels hide once the left one is up).
    Qt::MouseButtons Buttons = Qt::LeftButton;
    // A file drag is over the body.
    bool Dragging = false;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        const QEvent::Type type = Event->type();
        if (type == QEvent::ChildAdded || type == QEvent::ChildPolished) {
            QObject *child = static_cast<QChildEvent *>(Event)->child();
            if (child && child->isWidgetType())
                Watch(child);
            return false;
        }
        // The window's first show chooses the body's mode once the body shows.
        if (type == QEvent::Show && Watched == m_form->BodyPan)
            QMetaObject::invokeMethod(
                m_form, [form = m_form] { form->UpdateEditStates(); }, Qt::QueuedConnection);
        if (type == QEvent::ShortcutOverride)
            return shortcutOverride(Watched, static_cast<QKeyEvent *>(Event));
        if (!dropIsDragEvent(type) || !Watched->isWidgetType())
            return false;
        if (type == QEvent::DragLeave) {
            if (Dragging)
                m_form->EditorDragLeave(QCursor::pos());
            Dragging = false;
            return false;
        }
        auto *drop = static_cast<QDropEvent *>(Event);
        const QPoint global = static_cast<QWidget *>(Watched)->mapToGlobal(drop->position().toPoint());
        return HandleDrag(drop, global);
    }

public:
    // A drag event over the body or the window: true when it was a file drag and is settled here.
    bool HandleDrag(QDropEvent *Drop, const QPoint &Global)
    {
        const QEvent::Type type = Drop->type();
        TMessage *message = m_form->Message(), *source = m_form->SourceMessage();
        if (ComposerInsert::IsOwnAttachmentDrag(AttachmentDragSourceID, message ? message->idItem() : 0,
                                                source ? source->idItem() : 0)) {
            Drop->setDropAction(Qt::IgnoreAction);
            Drop->ignore();
            m_form->EditorDragLeave(QPoint(-1, -1));
            Dragging = false;
            return true;
        }
        const QStringList files = dropLocalFiles(Drop->mimeData());
        if (files.isEmpty())
            return false;
        if (type != QEvent::Drop)
            Buttons = Drop->buttons() == Qt::NoButton ? Qt::MouseButtons(Qt::LeftButton) : Drop->buttons();
        Drop->setDropAction(Qt::CopyAction);
        Drop->accept();
        if (type == QEvent::DragEnter) {
            Dragging = true;
            m_form->EditorDragEnter(Drop->mimeData(), Global);
        } else if (type == QEvent::DragMove) {
            if (!Dragging)
                m_form->EditorDragEnter(Drop->mimeData(), Global);
            Dragging = true;
            m_form->EditorDragOver(Global);
        } else {
            Dragging = false;
            if (m_form->EditorDrop(Drop->mimeData(), Global) != 0) {
                m_form->AttachmFrame->AddFiles(files, 0, false);
                m_form->AttachmFrame->UpdateAttachments();
                m_form->AttachmFilesFrame1->UpdateAttachments();
            }
            m_form->FModified = true;
        }
        return true;
    }

private:
    // Paste (and paste as quote, find) over the HTML body run the window's commands: the view would
    // paste a bitmap or a file list its own way.
    bool shortcutOverride(QObject *Watched, QKeyEvent *Key)
    {
        if (!(Key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
            return false;
        TWebBrowser *editor = m_form->HTMLEd;
        auto *widget = qobject_cast<QWidget *>(Watched);
        if (!editor || !widget || (widget != editor && !editor->isAncestorOf(widget)))
            return false;
        const QKeySequence pressed(Key->keyCombination());
        for (const char *name : {"Paste", "PasteAsQuote", "Find"}) {
            QAction *command = m_form->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
            if (!command || !command->shortcuts().contains(pressed))
                continue;
            m_form->UpdateEditStates();
            if (command->isEnabled()) {
                Key->ignore();
                return true;
            }
        }
        return false;
    }

    TMessageEditForm *m_form;
};

// (Neither class has a meta-object of its own, so they are told apart by their C++ type.)
TComposerBodyWatch *dropWatch(const TMessageEditForm *Form)
{
    for (QObject *child : Form->children())
        if (auto *watch = dynamic_cast<TComposerBodyWatch *>(child))
            return watch;
    return nullptr;
}

TDropForm *dropPanel(const TMessageEditForm *Form, const char *Name)
{
    return dynamic_cast<TDropForm *>(
        Form->BodyPan->findChild<QWidget *>(QLatin1String(Name), Qt::FindDirectChildrenOnly));
}

Qt::MouseButtons dropButtons(const TMessageEditForm *Form)
{
    const TComposerBodyWatch *watch = dropWatch(Form);
    return watch ? watch->Buttons : Qt::MouseButtons(Qt::LeftButton);
}

} // namespace

void TMessageEditForm::CreateDropPanels()
{
    for (auto [name, text] :
         {std::pair{dropInlineName, txtDropInline}, std::pair{dropAsFileName, txtDropAsFile}}) {
        auto *panel = new TDropForm(BodyPan);
        panel->setObjectName(QLatin1String(name));
        SetComposerTexts(panel, {text});
        panel->SetCaption(LangText(text));
        panel->hide();
    }
    auto *watch = new TComposerBodyWatch(this);
    watch->Watch(BodyPan);
}

bool TMessageEditForm::ComposerDropEvent(QEvent *Event)
{
    TComposerBodyWatch *watch = dropWatch(this);
    if (!watch)
        return false;
    if (Event->type() == QEvent::DragLeave) {
        EditorDragLeave(QCursor::pos());
        watch->Dragging = false;
        return false;
    }
    if (!dropIsDragEvent(Event->type()))
        return false;
    return watch->HandleDrag(static_cast<QDropEvent *>(Event), QCursor::pos());
}

void TMessageEditForm::EditorDragEnter(const QMimeData *Data, const QPoint &ScreenPoint)
{
    const QStringList files = dropLocalFiles(Data);
    if (files.isEmpty())
        return;
    TDropForm *inlinePanel = dropPanel(this, dropInlineName), *filePanel = dropPanel(this, dropAsFileName);
    if (!inlinePanel || !filePanel)
        return;
    const bool allPictures = !FPlainText && std::all_of(files.begin(), files.end(), [](const QString &File) {
        return ComposerInsert::IsPictureFile(File);
    });
    const int scrollBar = qRound(dropScrollBar * logicalDpiX() / 96.0);
    const ComposerInsert::TDropPanels places =
        ComposerInsert::DropPanelRects(BodyPan->rect(), allPictures, scrollBar);
    inlinePanel->SetCaption(LangText(txtDropInline));
    filePanel->SetCaption(LangText(txtDropAsFile));
    const Qt::MouseButtons buttons = dropButtons(this);
    // Placed afresh for every drag: the body may have been resized since.
    inlinePanel->HideForm();
    filePanel->HideForm();
    if (allPictures)
        ShowDropFormAt(*inlinePanel, places.Inline, buttons);
    ShowDropFormAt(*filePanel, places.AsFile, buttons);
    inlinePanel->TrackMouse(buttons, ScreenPoint);
    filePanel->TrackMouse(buttons, ScreenPoint);
}

void TMessageEditForm::EditorDragOver(const QPoint &ScreenPoint)
{
    const Qt::MouseButtons buttons = dropButtons(this);
    for (const char *name : {dropInlineName, dropAsFileName})
        if (TDropForm *panel = dropPanel(this, name))
            panel->TrackMouse(buttons, ScreenPoint);
}

void TMessageEditForm::EditorDragLeave(const QPoint &ScreenPoint)
{
    EditorDragOver(ScreenPoint);
    // Leaving one of the body's widgets for another one of the window is no leave of the window.
    QWidget *under = QApplication::widgetAt(ScreenPoint);
    if (under && under->window() == this)
        return;
    for (const char *name : {dropInlineName, dropAsFileName})
        if (TDropForm *panel = dropPanel(this, name))
            panel->HideForm();
}

int TMessageEditForm::EditorDrop(const QMimeData *Data, const QPoint &ScreenPoint)
{
    TDropForm *inlinePanel = dropPanel(this, dropInlineName);
    // The drop's own buttons are already up: the place decides, not the buttons.
    if (inlinePanel)
        inlinePanel->TrackMouse(Qt::LeftButton, ScreenPoint);
    const bool intoText = inlinePanel && inlinePanel->Hover() && !FPlainText;
    for (const char *name : {dropInlineName, dropAsFileName})
        if (TDropForm *panel = dropPanel(this, name))
            panel->HideForm();
    if (!intoText)
        return -1;
    QStringList pictures = dropLocalFiles(Data);
    pictures.removeIf([](const QString &File) { return !ComposerInsert::IsPictureFile(File); });
    InsertPictureFiles(pictures);
    return 0;
}
