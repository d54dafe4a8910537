// Printing messages: the printed form goes through the browser engine to PDF, whose pages are
// painted onto the printer (or the print preview) with the print date at the foot of each page.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/tree_view.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/inline_content.h"
#include "modules/mail/core/message_print.h"
#include "ui/richtext/html/html_print.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

namespace {

enum : int { txtPrintCmd = 8900, txtPrintPreviewCmd = 2906, txtPrintingMessage = 3513 };

// The main window merges a module's menu bar by group index: (module + 1) × 256 + the position
// of the main menu it joins; the File menu stands at position 0.
constexpr int PrintFileMenuGroup = (5 + 1) * 256 + 0;

// One message's printed form rendered to PDF by a view of its own that is never shown. The
// view finds the message's inline parts through this object.
class TMailPrintRender : public QObject
{
public:
    TMailPrintRender(TDB *DB, qint64 Id, QObject *Parent = nullptr) : QObject(Parent), m_messages(DB)
    {
        m_messages.Load(QString::number(Id));
        TMessage *message = m_messages.Count() > 0 ? m_messages.Get(0) : nullptr;
        if (!message)
            return;
        m_blocked = PrintBlocksImages(DB, *message);
        m_html = BuildMessagePrintDocument(*message, m_blocked);
        AddInlineAttachments(this, &message->Attachments());
    }
    ~TMailPrintRender() override
    {
        m_pdf.reset();
        RemoveInlineAttachmentsOf(this);
    }
    // False for a message without a local body (or without a row).
    bool Printable() const { return !m_html.isEmpty(); }
    // Done gets the PDF (empty when the engine failed).
    void Render(const QPageLayout &Layout, std::function<void(const QByteArray &Pdf)> Done)
    {
        m_pdf = std::make_unique<THtmlPdfRender>();
        m_pdf->AllowRemoteContent = !m_blocked;
        m_pdf->CidResolver = [this](const QString &ContentId, QByteArray &Data, QString &MimeType) {
            return ResolveInlineContent(this, ContentId, Data, MimeType);
        };
        m_pdf->Render(m_html, Layout, std::move(Done));
    }

private:
    TMessageList m_messages;
    QString m_html;
    bool m_blocked = true;
    std::unique_ptr<THtmlPdfRender> m_pdf;
};

// The messages printed one after the other, each its own job; deletes itself when done.
class TMailPrintRun : public QObject
{
public:
    TMailPrintRun(TDB *DB, std::vector<qint64> Ids, bool ShowDialog, bool ShowProgress)
        : m_db(DB), m_ids(std::move(Ids)), m_dialog(ShowDialog), m_progress(ShowProgress)
    {
    }
    QPointer<QObject> Context;
    std::function<void(int Printed)> Done;

    void Start()
    {
        if (m_progress)
            OpenStatusWithText(LangText(txtPrintCmd), LangText(txtPrintingMessage), true);
        next();
    }

private:
    void next()
    {
        if (m_render)
            m_render.release()->deleteLater();
        if (m_pos >= m_ids.size() || (m_progress && StatusCancelled())) {
            finish();
            return;
        }
        m_render = std::make_unique<TMailPrintRender>(m_db, m_ids[m_pos++]);
        if (!m_render->Printable()) {
            QTimer::singleShot(0, this, [this] { next(); });
            return;
        }
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (TMailForm::MailPrinterSetup())
            TMailForm::MailPrinterSetup()(*m_printer);
        if (!m_dialog) {
            render();
            return;
        }
        auto *dialog = new QPrintDialog(m_printer.get());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::finished, this, [this](int Result) {
            if (Result == QDialog::Accepted)
                render();
            else
                QTimer::singleShot(0, this, [this] { next(); });
        });
        dialog->open();
    }
    void render()
    {
        m_render->Render(HtmlPrintLayout(*m_printer), [this](const QByteArray &Pdf) {
            if (!(m_progress && StatusCancelled()) && PaintPdfPages(Pdf, *m_printer))
                ++m_printed;
            // The engine's call returns first: the view that answered goes only after it.
            QTimer::singleShot(0, this, [this] { next(); });
        });
    }
    void finish()
    {
        if (m_progress)
            CloseStatus();
        if (Context && Done)
            Done(m_printed);
        deleteLater();
    }
    TDB *m_db;
    std::vector<qint64> m_ids;
    bool m_dialog;
    bool m_progress;
    size_t m_pos = 0;
    int m_printed = 0;
    std::unique_ptr<TMailPrintRender> m_render;
    std::unique_ptr<QPrinter> m_printer;
};

// Shows the print actions' states whenever a menu holding them opens: the main window's File menu
// takes them in when it merges the window's menus and switches them on with the mail view, which
// comes before or after the window is shown.
class TPrintMenuWatcher : public QObject
{
public:
    explicit TPrintMenuWatcher(TMailForm *Form) : QObject(Form), m_form(Form) {}
    void HookMenus()
    {
        for (QObject *holder : m_form->PrintAction->associatedObjects()) {
            auto *menu = qobject_cast<QMenu *>(holder);
            if (!menu || m_hooked.contains(menu))
                continue;
            m_hooked.append(menu);
            connect(menu, &QMenu::aboutToShow, m_form, &TMailForm::UpdatePrintActions);
        }
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == m_form && Event->type() == QEvent::Show)
            HookMenus();
        return false;
    }

private:
    TMailForm *m_form;
    QList<QPointer<QMenu>> m_hooked;
};

} // namespace

std::function<void(QPrinter &Printer)> &TMailForm::MailPrinterSetup()
{
    static std::function<void(QPrinter &)> setup;
    return setup;
}

void TMailForm::PrintMailDocument(TDB *DB, const std::vector<qint64> &Ids, bool ShowDialog, bool ShowProgress,
                                  QObject *Context, std::function<void(int Printed)> Done)
{
    auto *run = new TMailPrintRun(DB, Ids, ShowDialog, ShowProgress);
    run->Context = Context ? Context : run;
    run->Done = std::move(Done);
    run->Start();
}

void TMailForm::PreviewMailDocument(TDB *DB, qint64 Id, QWidget *Parent,
                                    std::function<void(QWidget *Preview)> Shown)
{
    // Goes with Parent: a window closed before the pages are ready takes the view along.
    auto *render = new TMailPrintRender(DB, Id, Parent);
    if (!render->Printable()) {
        delete render;
        if (Shown)
            Shown(nullptr);
        return;
    }
    QPrinter layoutOf(QPrinter::HighResolution);
    render->Render(HtmlPrintLayout(layoutOf), [render, Parent, Shown](const QByteArray &Pdf) {
        // The engine's call returns before the view that answered goes.
        QTimer::singleShot(0, render, [render, Parent, Shown, Pdf] {
            render->deleteLater();
            auto *preview = new QPrintPreviewDialog(Parent);
            preview->setObjectName(QStringLiteral("MailPrintPreview"));
            preview->setAttribute(Qt::WA_DeleteOnClose);
            connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                    [Pdf](QPrinter *Printer) { PaintPdfPages(Pdf, *Printer); });
            preview->open();
            if (Shown)
                Shown(preview);
        });
    });
}

void TMailForm::createPrintControls()
{
    // A hidden bar: the main window takes the entries into its File menu while the mail view is
    // shown; the trailing separator puts them first there.
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MailPrintMenuBar"));
    bar->hide();
    auto *file = new QMenu(LangText(19400), bar);
    file->menuAction()->setProperty("groupIndex", PrintFileMenuGroup);
    bar->addMenu(file);
    const auto entry = [&](const char *Name, int Text) {
        auto *action = new QAction(LangText(Text), this);
        action->setObjectName(QLatin1String(Name));
        action->setProperty("groupIndex", PrintFileMenuGroup);
        file->addAction(action);
        addAction(action);
        return action;
    };
    PrintAction = entry("Print", txtPrintCmd);
    PrintAction->setShortcut(QKeySequence::Print);
    PrintAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    PrintPreviewAction = entry("PrintPreview", txtPrintPreviewCmd);
    auto *separator = new QAction(file);
    separator->setSeparator(true);
    separator->setProperty("groupIndex", PrintFileMenuGroup);
    file->addAction(separator);
    connect(PrintAction, &QAction::triggered, this, &TMailForm::PrintExecute);
    connect(PrintPreviewAction, &QAction::triggered, this, &TMailForm::PrintPreviewExecute);
    auto *watcher = new TPrintMenuWatcher(this);
    installEventFilter(watcher);
    connect(PrintAction, &QAction::changed, watcher, &TPrintMenuWatcher::HookMenus);
    connect(MessagesVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMailForm::UpdatePrintActions);
    connect(MessagesVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TMailForm::UpdatePrintActions);
    connect(this, &TMailForm::listLoaded, this, &TMailForm::UpdatePrintActions);
    UpdatePrintActions();
}

void TMailForm::UpdatePrintActions()
{
    const size_t selected = selectedIds().size();
    PrintAction->setEnabled(selected > 0);
    PrintPreviewAction->setEnabled(selected == 1 && FocusedMessage());
}

void TMailForm::PrintExecute()
{
    const std::vector<qint64> ids = selectedIds();
    if (!ids.empty())
        PrintMailDocument(FDB, ids, false, true, this);
}

void TMailForm::PrintPreviewExecute()
{
    if (TMessage *message = FocusedMessage())
        PreviewMailDocument(FDB, message->idItem(), this);
}
