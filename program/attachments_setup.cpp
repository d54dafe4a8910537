#include "program/attachments_setup.h"

#include "modules/message/att_man_form.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/file_run_thread.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_window_logic.h"
#include "ui/main/navigation_panel_glyphs.h"
#include "ui/main/navigation_panel_layout.h"
#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/pdf_previews.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/start/environment.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>

namespace {

// The note editor's strip: the attachment strip, told which page shows and asking the frame for
// its pages and to reload one.
class TNoteAttachmentStrip : public TEditorAttachmentStrip, public TAttachmentStripNoteHost
{
public:
    explicit TNoteAttachmentStrip(QWidget *Parent) : m_strip(new TAttachmFrame2(Parent)) {}
    ~TNoteAttachmentStrip() override
    {
        if (m_strip)
            m_strip->SetPage(0, nullptr);
    }

    QWidget *Widget() override { return m_strip; }
    void SetPage(TDB *DB, qint64 idNote, qint64 idPage, TRichEditFrame *Frame) override
    {
        m_frame = Frame;
        if (!m_strip)
            return;
        m_strip->SetPage(idPage, this);
        m_strip->Load(DB, idNote, false, false);
    }
    void AddBtnClick() override
    {
        if (m_strip)
            m_strip->AddBtnClick();
    }
    void Done() override
    {
        if (m_strip)
            m_strip->Done();
    }
    void LanguageChanged() override
    {
        if (m_strip)
            m_strip->LanguageChanged();
    }

    QList<QPair<qint64, QString>> NotePages() override
    {
        QList<QPair<qint64, QString>> pages;
        if (m_frame && m_frame->Note())
            for (int i = 0; i < m_frame->Note()->Tabs().Count(); ++i) {
                const TNoteTab *page = m_frame->Note()->Tabs().Items(i);
                pages.append({page->idItem(), page->Name()});
            }
        return pages;
    }
    void ReloadPage() override
    {
        if (m_frame)
            m_frame->TabsTCChange();
    }
    bool PdfPreviewAvailable() override { return ::PdfPreviewAvailable(); }

private:
    QPointer<TAttachmFrame2> m_strip;
    QPointer<TRichEditFrame> m_frame;
};

} // namespace

void InstallAttachmentServices()
{
    RegisterAttachmentWatcherEvents();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        StopAttachmentWatchers();
        DeleteTempFilesToDelete();
    });
    AttachmentsFrameHooks.OpenAttachmentManager = [](qint64 idParent) { OpenAttachmentManager(idParent); };
    MainCommandHooks().OpenAttachmentManager = [] { OpenAttachmentManager(0); };
    // An item's picture is its module's, as the navigation panel draws it, in the text's colour.
    AttachmentManagerHooks().ItemKindPicture = [](TItemType Kind) {
        const int module = ModuleOfItemType(Kind);
        return module == NoModule ? QIcon()
                                  : NavGlyphIcon(module, QApplication::palette().color(QPalette::Text));
    };
    EditorFrameServices().CreateAttachmentStrip = [](QWidget *Parent) {
        return std::unique_ptr<TEditorAttachmentStrip>(std::make_unique<TNoteAttachmentStrip>(Parent));
    };
}
