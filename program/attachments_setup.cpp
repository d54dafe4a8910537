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

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/control_routines.h"
#include "exchange/importexport/icalendar/ical_import.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_reader.h"
#include "mail/pgp/pgp_store.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QBuffer>
#include <QPalette>
#include <QPointer>
#include <QSaveFile>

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

constexpr int txtBadSignatureCaption = 81;
constexpr int txtSignatureCaption = 83;

// Files are stored at once while a module window may still hold an edit of the same item: the
// edit goes first, or the module would later write its older copy over the new attachment.
void saveCurrentModuleData()
{
    if (TMainForm *main = MainForm())
        if (TSyncForm *module = main->ActiveForm())
            module->SaveData();
}

// An attached ".pgp" file, decrypted with the keys of its own database into FileName; the
// signature's report follows, as the message view shows it. Raises on failure ("Cancel" when the
// user cancelled the passphrase); the caller removes what was written.
bool decryptAttachment(TAttachment &Attachment, const QString &FileName, QWidget *Control)
{
    TDB *db = Attachment.List() ? Attachment.List()->DB() : nullptr;
    if (!db)
        return false;
    TPGPKeyring keyring;
    PGPKeyringFromDatabase(db, keyring);
    TPGPEvents events(Control);
    const QByteArray plain =
        PGPReadMessage(keyring, events, AttachmentData(Attachment),
                       [&events](const TPGPKeyring &Keys, const QList<TPGPSignatureCheck> &Checks) {
                           events.Signatures(Keys, Checks);
                       });
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(plain) != plain.size() || !file.commit())
        throw Exception(file.errorString() + QStringLiteral(": ") + FileName);
    if (!events.SignatureText.isEmpty())
        ShowWindowMessageBox(Control, events.SignatureText,
                             LangText(events.SignatureValid ? txtSignatureCaption : txtBadSignatureCaption),
                             MB_OK | (events.SignatureValid ? MB_ICONINFORMATION : MB_ICONWARNING));
    return true;
}

// A calendar file attached to a message goes into the calendar, not to another program: the
// import opens a single event in its editor, where Cancel takes it out again.
bool importAttachedCalendar(TAttachment &Attachment)
{
    TDB *db = Attachment.List() ? Attachment.List()->DB() : nullptr;
    if (!db)
        return false;
    QByteArray bytes = AttachmentData(Attachment);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    return ImportIcsStream(*db, stream, false, QString(), QString());
}

} // namespace

void InstallAttachmentServices()
{
    RegisterAttachmentWatcherEvents();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        StopAttachmentWatchers();
        DeleteTempFilesToDelete();
    });
    AttachmentsFrameHooks.OpenAttachmentManager = [](qint64 idParent) { OpenAttachmentManager(idParent); };
    AttachmentsFrameHooks.SaveCurrentModuleData = saveCurrentModuleData;
    AttachmentsFrameHooks.Decrypt = decryptAttachment;
    AttachmentsFrameHooks.ImportIcs = importAttachedCalendar;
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
