#include "ui/richtext/editor/pdf_previews.h"

#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "ui/richtext/dialogs/frame_pdf.h"
#include "ui/richtext/dialogs/pdf_page_view.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/message_dialog.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>

#include <cmath>

bool PdfPreviewAvailable()
{
    return Settings::Notes.ShowPDF;
}

namespace {

struct TPreviewed
{
    TAttachment *Attachment;
    bool Linked;
};

QList<TPreviewed> previewedAttachments(TNote &Note, qint64 PageID)
{
    // The frame's copy of the note lists its attachments only once somebody asked for them.
    TAttachmentList &List = Note.Attachments();
    if (List.Count() == 0 && List.DB() && Note.idItem() > 0)
        LoadAttachments(List, false);
    QList<TPreviewed> result;
    const auto exists = [](const QString &Path) { return QFileInfo::exists(Path); };
    for (int i = 0; i < List.Count(); ++i) {
        TAttachment *a = List.Get(i);
        if (PdfPreviewedOnPage(a->FileName(), a->CID(), PageID, exists))
            result.append({a, a->FileName().contains(u'/')});
    }
    return result;
}

} // namespace

TPdfPreviews::TPdfPreviews(TRichEditFrame &Frame, TPageView &View)
    : QObject(&Frame), m_frame(Frame), m_view(View)
{
    setObjectName(QStringLiteral("PdfPreviews"));
    Frame.RVPanel->installEventFilter(this);
}

bool TPdfPreviews::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == m_frame.RVPanel && Event->type() == QEvent::EnabledChange &&
        !m_frame.RVPanel->isEnabled() && PdfPreviewsInUse())
        HidePdfPreviews(true);
    return false;
}

TPdfPreviews::~TPdfPreviews() = default;

TFramePdf *TPdfPreviews::Pane(int Index) const
{
    return m_panes[size_t(Index)];
}

TPdfPreviews &AttachPdfPreviews(TRichEditFrame &Frame, TPageView &View)
{
    auto *previews = new TPdfPreviews(Frame, View);
    Frame.AddPageLoadStep([previews](TRichEditFrame &, TNoteTab &) { previews->PageLoaded(); });
    View.OnScrolled = [previews] { previews->ArrangePdfPreviews(); };
    return *previews;
}

void TPdfPreviews::EnsurePdfPreviewPanes(int Needed)
{
    QWidget *parent = m_frame.ActiveEditor()->viewport();
    while (Count() < Needed) {
        auto *pane = new TFramePdf(parent);
        pane->Offset = -1;
        pane->hide();
        m_panes.push_back(pane);
        m_keys.append(QString());
    }
}

void TPdfPreviews::HidePdfPreviews(bool ClearKeys)
{
    m_view.SetAdditionalScroll(0);
    m_frame.HRPan->hide();
    for (int i = 0; i < Count(); ++i) {
        m_panes[size_t(i)]->Offset = -1;
        if (ClearKeys)
            m_keys[i].clear();
    }
    ArrangePdfPreviews();
}

bool TPdfPreviews::PdfPreviewsInUse() const
{
    for (const auto &pane : m_panes)
        if (pane && pane->Offset >= 0)
            return true;
    return false;
}

void TPdfPreviews::PageLoaded()
{
    TNote *note = m_frame.Note();
    TNoteTab *page = m_frame.CurrentPage();
    if (!note || !page || !PdfPreviewAvailable()) {
        HidePdfPreviews(false);
        return;
    }
    EnsurePdfPreviewPanes(int(previewedAttachments(*note, page->idItem()).size()));
    LayoutPdfPreviews();
}

void TPdfPreviews::LayoutPdfPreviews()
{
    int additional = 0;
    TNote *note = m_frame.Note();
    const qint64 noteID = note ? note->idItem() : 0;
    TNoteTab *page = m_frame.CurrentPage();
    int n = 0;
    const double ppi = m_frame.logicalDpiY();
    if (note && page && PdfPreviewAvailable()) {
        const QList<TPreviewed> list = previewedAttachments(*note, page->idItem());
        for (const TPreviewed &entry : list) {
            TAttachment *a = entry.Attachment;
            const QString key = QString::number(a->idAttachment());
            ++n;
            EnsurePdfPreviewPanes(n);
            const int found = m_keys.indexOf(key);
            if (found > n - 1) {
                m_keys.swapItemsAt(found, n - 1);
                std::swap(m_panes[size_t(found)], m_panes[size_t(n - 1)]);
            }
            TFramePdf *pane = Pane(n - 1);
            if (m_keys[n - 1] != key) {
                try {
                    pane->PDF->Close();
                    pane->PDF->OnNeedPassword = [this] { PdfViewerNotice(); };
                    QPointer<TFramePdf> alive(pane);
                    if (entry.Linked)
                        pane->PDF->OpenFile(a->FileName());
                    else
                        pane->PDF->OpenData(AttachmentData(*a));
                    ++m_opened;
                    if (!alive || m_frame.Note() != note || !note || note->idItem() != noteID)
                        return;
                    if (m_needPassword) {
                        m_needPassword = false;
                        if (Settings::Notes.ShowEncrPDFWarning) {
                            bool show = true;
                            ShowMessageDialogCheck(
                                LangText(8911).replace(QLatin1String("%s"),
                                                       QFileInfo(a->FileName()).fileName()),
                                show, false, 8912);
                            Settings::Notes.ShowEncrPDFWarning = show;
                        }
                        m_keys[n - 1].clear();
                        --n;
                        continue;
                    }
                    QList<QSizeF> pages;
                    for (int i = 0; i < pane->PDF->PageCount(); ++i)
                        pages << pane->PDF->PageSizePoints(i);
                    const QSize size = PdfPaneSize(pages, ppi);
                    pane->NaturalWidth = size.width();
                    pane->NaturalHeight = size.height();
                    pane->resize(size);
                    pane->PDF->SetMouseMode(0);
                    pane->SetFileName(a->FileName());
                } catch (...) {
                    // The pane keeps what it reached; the next attachment goes on.
                }
            }
            m_keys[n - 1] = key;
            pane->Offset = additional;
            additional += pane->NaturalHeight + 10;
        }
    }
    m_frame.HRPan->setVisible(additional > 0);
    if (additional > 0)
        additional += int(std::lround(30 * ppi / 96));
    for (int i = n; i < Count(); ++i) {
        TFramePdf *pane = Pane(i);
        pane->PDF->Close();
        pane->hide();
        pane->SetFileName(QString());
        pane->Offset = -1;
        m_keys[i].clear();
    }
    m_view.SetAdditionalScroll(additional);
    ArrangePdfPreviews();
}

void TPdfPreviews::ArrangePdfPreviews()
{
    if (m_panes.empty())
        return;
    QTextEdit *e = m_frame.ActiveEditor();
    QWidget *vp = e->viewport();
    const int margin = int(std::lround(15 * m_frame.logicalDpiX() / 96.0));
    const int textEnd = m_view.TextBottom();
    const bool inUse = PdfPreviewsInUse();
    if (inUse) {
        // The separator lies in the room's first 30 pixels, the panes below it.
        if (m_frame.HRPan->parentWidget() != vp) {
            m_frame.HRPan->setParent(vp);
            static_cast<QFrame *>(m_frame.HRPan)->setFrameShape(QFrame::HLine);
        }
        m_frame.HRPan->setGeometry(margin - e->horizontalScrollBar()->value(), textEnd + margin,
                                   vp->width() - margin, 1);
        m_frame.HRPan->show();
    }
    const int top = textEnd + int(std::lround(30 * m_frame.logicalDpiY() / 96.0));
    for (const auto &pane : m_panes) {
        if (!pane)
            continue;
        if (pane->Offset < 0) {
            pane->hide();
            continue;
        }
        const QRect place(margin - e->horizontalScrollBar()->value(), top + pane->Offset, pane->NaturalWidth,
                          pane->NaturalHeight);
        pane->setGeometry(place);
        pane->setVisible(place.intersects(vp->rect()));
    }
}
