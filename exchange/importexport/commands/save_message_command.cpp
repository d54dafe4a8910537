/*
 * Asks for a target file, writes one message to it as PDF or EML, and ends with an information
 * box. The type written is kept through LastSaveExtension, which puts that type's filter and
 * extension first on the next call. An Exception during the write is shown in a box of its own,
 * and the function returns before the closing one.
 */
#include "exchange/importexport/commands/save_message_command.h"

#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "exchange/importexport/csv_mailfiles/mail_files.h"
#include "exchange/importexport/csv_mailfiles/mail_pdf.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QFileInfo>

namespace {

const QString pdfExt = QStringLiteral(".pdf");
const QString emlExt = QStringLiteral(".eml");

// The message loaded afresh by its id, so the PDF export may take it out of its own list.
bool savePdf(TMessage &Message, const QString &File)
{
    TDB *db = impexp::OpenDatabase();
    if (!db)
        return false;
    TMessageList messages(db);
    messages.Load(QString::number(Message.idItem()));
    impexp::TStatusScope status(QString(), 1);
    return messages.Count() == 1 && ExportMessagesToPDF(messages, File) == 1;
}

} // namespace

void SaveMessageToFile(TMessage &Message, QWidget *Owner)
{
    const bool pdfFirst = LastSaveExtension() == pdfExt;
    const QString ext = pdfFirst ? pdfExt : emlExt;
    const QString pdf = LangText(3244), eml = LangText(3245);
    const QString filter = pdfFirst ? pdf + QStringLiteral(";;") + eml : eml + QStringLiteral(";;") + pdf;
    const QString file = ImpExpDialogs().SaveFile(Owner, QString(), MessageFileName(Message, ext), filter, ext);
    if (file.isEmpty())
        return;
    bool saved = true;
    try {
        // The name that comes back decides, not the filter picked: "Report.PDF" has the suffix
        // "pdf", which equals ".pdf" without its dot, while any other suffix, "txt" included,
        // takes the EML branch.
        if (QFileInfo(file).suffix().toLower() == pdfExt.mid(1)) {
            // Remembered before the write, so a failed export changes the next default too.
            LastSaveExtension() = pdfExt;
            saved = savePdf(Message, file);
        } else {
            LastSaveExtension() = emlExt;
            SaveMessageToEml(Message, file);
        }
    } catch (const Exception &e) {
        return ImpExpDialogs().Inform(Owner, e.message(), LangText(6680));
    }
    // Nothing rendered leaves no file: saying it was saved would be false.
    ImpExpDialogs().Inform(Owner, LangText(saved ? 6678 : 1739), LangText(6680));
}
