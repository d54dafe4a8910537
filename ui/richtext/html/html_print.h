#pragma once

// Printing HTML: the browser engine lays the document out as PDF in a view that is never shown,
// and the PDF's pages are painted onto a printer (or a print preview) as pictures, with the print
// date at the foot of each page. UI thread only.

#include "ui/richtext/html/web_browser.h"

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;

// The page layout the engine prints into: the printer's paper and orientation, with margins that
// leave room at the foot for the date.
QPageLayout HtmlPrintLayout(const QPrinter &Printer);

// Paints the PDF's pages onto the printer, each with the print date at its foot; false when the
// PDF cannot be read or the printer does not start.
bool PaintPdfPages(const QByteArray &Pdf, QPrinter &Printer);

// One HTML document rendered to PDF by a view of its own that is never shown.
class THtmlPdfRender : public QObject
{
public:
    explicit THtmlPdfRender(QObject *Parent = nullptr);
    ~THtmlPdfRender() override;
    // Set before Render: remote content (off by default) and the "cid:" parts of the document.
    bool AllowRemoteContent = false;
    TCidResolver CidResolver;
    // Done gets the PDF (empty when the engine failed). The engine's call returns after Done, so
    // Done must not delete this object directly (deleteLater does).
    void Render(const QString &HTML, const QPageLayout &Layout,
                std::function<void(const QByteArray &Pdf)> Done);

private:
    std::unique_ptr<TWebBrowser> m_browser;
};
