/*
 * Prints items and lists straight from the modules, through hooks that InstallQuickPrintServices
 * fills. Item printing loads the ids into a view of the fitting kind, builds a content report from
 * it and sends the prepared pages to one shared printer; mails go to the mail form's own routine
 * instead. Cross-module lists take another path: they are copied into a tree of their own, turned
 * into a list report and shown in a modal preview. The item and list routines need the report data
 * module and return without it.
 */
#include "program/quick_print_setup.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "exchange/importexport/commands/impexp_hooks.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"
#include "items/modules/event_list.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo_lists.h"
#include "items/views/contact_views.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"
#include "items/views/tree_views.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/contacts_services.h"
#include "modules/crossviews/crossviews_print_services.h"
#include "modules/mail/mail_form.h"
#include "modules/todos/editor/todo_editor_services.h"
#include "modules/todos/todos_services.h"
#include "program/program_services.h"
#include "reports/engine/report_engine.h"
#include "reports/preview/preview_form.h"
#include "ui/common/table_pictures.h"
#include "reports/reports_dm.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QFileDialog>
#include <QHeaderView>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>

namespace {

// Prepares the report and prints it without a dialog; false when nothing was printed.
bool qpsPrint(TReport &Report)
{
    // The pages exist only after Prepare. An empty report leaves before the printer is touched, so
    // the user is not asked for a file name that would never be used.
    TReportEngine engine(Report);
    engine.Prepare();
    if (engine.Pages().empty())
        return false;
    QPrinter &printer = QuickPrintPrinter();
    // Only a PDF printer without a file name asks for one. A name set beforehand is used as it is
    // and stays set afterwards; cancelling the dialog returns false with nothing written.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        const QString file = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), QString(),
                                                          QStringLiteral("PDF (*.pdf)"));
        if (file.isEmpty())
            return false;
        printer.setOutputFileName(file);
        // The result is held back because the shared printer's file name has to be cleared before
        // returning, whether or not the rendering succeeded.
        const bool printed = RenderPreparedPages(printer, engine.Pages());
        // The next quick print asks again.
        printer.setOutputFileName(QString());
        return printed;
    }
    return RenderPreparedPages(printer, engine.Pages());
}

// Builds and prints within one call, so the caller's view is still alive while the engine prepares
// the report that was built from it.
void qpsPrintView(TView &view)
{
    TReport report;
    ReportsDM->BuildContentReport(report, &view);
    qpsPrint(report);
}

// The module number in viewMode picks the view to load and ids is a comma-separated list. The
// three unnamed parameters belong to the hook's signature and have no effect here.
void qpsPrintItems(int viewMode, const QString &ids, int, double, double)
{
    TDB *db = ProgramDatabase();
    if (!db || !ReportsDM)
        return;
    switch (viewMode) {
    case 0:
    case 1: {
        TTaskView events(db);
        events.Load(DefaultLayout);
        // Loads the events alone first, to learn whether the ids name any. In mode 0 with ids 7
        // and 9, both to-dos, the count is 0 and control falls through to the to-do printout; if 7
        // is an event, both print in the calendar view. Mode 1 uses the calendar view whatever the
        // count.
        events.Tasks().Load(ids, TItemTypes{itTask});
        const bool anyEvent = events.Tasks().Count() > 0;
        if (viewMode == 1 || anyEvent) {
            // The first load took events only, so the list is emptied and filled again from the
            // same ids with to-dos included.
            events.Tasks().Clear();
            events.Tasks().Load(ids, TItemTypes{itTask, itToDo});
            qpsPrintView(events);
            return;
        }
        [[fallthrough]];
    }
    case 2: {
        TToDoView todos(db, TToDoView::ModuleView);
        todos.Load(DefaultLayout);
        todos.ToDos().Load(ids);
        qpsPrintView(todos);
        return;
    }
    case 4: {
        // The collected addresses print as the contacts window shows them.
        TMainForm *form = MainForm();
        // The hook may be empty and the main window absent. The test below checks both before
        // calling, and with either missing the view is built as one of ordinary contacts.
        const auto &collected = ImpExpHost().ShowsCollectedAddresses;
        TContactView contacts(db, form && collected && collected(form->ModuleForm(4)), false);
        contacts.Load(DefaultLayout);
        contacts.Contacts().Load(ids);
        contacts.Sort();
        qpsPrintView(contacts);
        return;
    }
    case 5: {
        std::vector<qint64> messages;
        // Empty parts are dropped and spaces trimmed, so "12,, 15" gives messages 12 and 15. With
        // no ids left, nothing is handed to the mail form.
        for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
            messages.push_back(id.trimmed().toLongLong());
        if (!messages.empty())
            TMailForm::PrintMailDocument(db, messages, false, true, nullptr);
        return;
    }
    case 6: {
        TPassEntryView entries(db);
        entries.Load(DefaultLayout);
        entries.PassEntries().Load(ids);
        entries.Sort();
        qpsPrintView(entries);
        return;
    }
    default:
        return;
    }
}

// A picture cell as the list draws it (every picture of the list comes from the table icons, an
// overlay drawn over it), written as a bitmap of the temporary folder; its file name and image.
std::pair<QString, QImage> qpsListPicture(const TCrossModulePicture &Picture)
{
    QImage icon = TableIconPixmap(Picture.Index, false).toImage();
    if (icon.isNull()) {
        // A picture the icons do not have prints as an empty square.
        icon = QImage(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
    }
    // A bitmap holds no transparency: what is clear shows as white paper.
    QImage opaque(icon.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, icon);
    if (Picture.Overlay >= 0)
        painter.drawImage(0, 0, TableIconPixmap(Picture.Overlay, false).toImage());
    painter.end();
    QDir().mkpath(TempFolder);
    // The name is built from the picture and its overlay: picture 5 with overlay 2 becomes
    // imgtbl5o2.bmp, without one imgtbl5.bmp. The letter between the numbers keeps 1 with 12 apart
    // from 11 with 2. The same combination writes the same file again.
    const QString name =
        TempFolder + (Picture.Overlay >= 0
                          ? QStringLiteral("imgtbl%1o%2.bmp").arg(Picture.Index).arg(Picture.Overlay)
                          : QStringLiteral("imgtbl%1.bmp").arg(Picture.Index));
    opaque.save(name, "BMP");
    return {name, opaque};
}

void qpsPrintList(QWidget *Owner, const QList<TCrossModuleReportColumn> &Columns,
                  const QList<TCrossViewsReportRow> &Rows)
{
    if (!ReportsDM)
        return;
    // Declared before the report so that it is destroyed after it, as the report is built from
    // this table's tree.
    TShownListTable table(Columns, Rows);
    TReport report;
    table.Build(report);
    PreviewReportModal(report, Owner);
}

void qpsQuickPrint(int Module, const QString &IDs, int Mode)
{
    // The main window's own quick print goes first; the direct route serves when there is no main
    // window.
    if (TMainForm *form = MainForm())
        form->QuickPrint(Module, IDs, Mode, 0, 0);
    else
        qpsPrintItems(Module, IDs, Mode, 0, 0);
}

} // namespace

TShownListTable::TShownListTable(const QList<TCrossModuleReportColumn> &Columns,
                                 const QList<TCrossViewsReportRow> &Rows)
    : m_model(std::make_unique<QStandardItemModel>(int(Rows.size()), int(Columns.size()))),
      m_tree(std::make_unique<QTreeView>())
{
    for (int c = 0; c < Columns.size(); ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, Columns[c].Caption);
        // The report lays a header picture on the caption colour itself.
        if (Columns[c].Image >= 0)
            m_model->setHeaderData(c, Qt::Horizontal, TableIconPixmap(Columns[c].Image, false).toImage(),
                                   Qt::DecorationRole);
    }
    for (int r = 0; r < Rows.size(); ++r)
        for (int c = 0; c < Rows[r].size() && c < Columns.size(); ++c) {
            // Cells beyond the last column are ignored, and a row shorter than the columns leaves
            // its remaining places without an item.
            const TCrossModuleReportCell &cell = Rows[r][c];
            auto *item = new QStandardItem;
            // A picture cell carries the path of its bitmap as text, and the file is written at
            // this moment. The model takes ownership of the item in setItem.
            item->setText(cell.Picture.Valid() ? qpsListPicture(cell.Picture).first : cell.Text);
            m_model->setItem(r, c, item);
        }
    // The header has sections only once the model is set, so the widths can be applied only after
    // this. Turning off the stretched last section and the minimum size keeps narrow columns and
    // the last one at the widths given.
    m_tree->setModel(m_model.get());
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setMinimumSectionSize(0);
    // The widths the user sees: the report scales them down together when they pass the page.
    for (int c = 0; c < Columns.size(); ++c)
        m_tree->header()->resizeSection(c, Columns[c].Width);
}

// Defined here because the header only declares the model and tree classes, and unique_ptr needs
// the complete types to delete them. The tree, declared last, goes before the model it shows.
TShownListTable::~TShownListTable() = default;

void TShownListTable::Build(TReport &Report)
{
    QStandardItemModel *model = m_model.get();
    // The callback holds the model by plain pointer, so this table must live as long as the report
    // may call it. It finds the cell by the node's row and parent and the column asked for,
    // whatever column the node itself is in.
    ReportsDM->BuildListReport(Report, m_tree.get(),
                               [model](const QModelIndex &Node, int Column, QString &Text) {
                                   Text = model->index(Node.row(), Column, Node.parent()).data().toString();
                               });
}

QPrinter &QuickPrintPrinter()
{
    // Made at the first call and kept, so later calls share its settings and a default printer
    // changed in the meantime is not picked up.
    static QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return printer;
}

void InstallQuickPrintServices()
{
    MainCommandHooks().PrintItems = qpsPrintItems;
    CrossViewsPrintServices().QuickPrint = qpsQuickPrint;
    CrossViewsPrintServices().PrintList = qpsPrintList;
    ToDoEditorServices().QuickPrint = [](int Kind, const QString &IDs) {
        // The editor names the item kind; the main window prints by module.
        qpsQuickPrint(Kind == itToDo ? 2 : 1, IDs, 4);
    };
    const auto printSelected = [] {
        if (TMainForm *form = MainForm())
            form->PrintSelected();
    };
    ToDosServices().PrintSelected = printSelected;
    ContactsServices().PrintSelected = printSelected;
    // The agenda pane hands its own selection: events print as the calendar prints them, a choice
    // of scheduled to-dos alone as the to-dos do.
    CalendarServices().PrintSelected = [](const QString &IDs) {
        if (TMainForm *form = MainForm())
            form->QuickPrint(0, IDs, 4, 0, 0);
    };
}
