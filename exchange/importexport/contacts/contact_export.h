#pragma once

// Contact exports other than vCard, and the small routines other exports share: the CSV writer of
// any list view, the contact text (RTF or plain) and HTML card pages, and the picture files beside
// an HTML page.
//
// HTML pages escape every value, caption and note, and link only http, https, ftp and mailto
// addresses: contact data is outside text (a vCard from a mail) and must not become markup.
//
// User-interface thread, with the progress window for status and cancel.

#include <QByteArray>
#include <QChar>
#include <QString>

#include <functional>

class QImage;

class TQRVLItemList;
class TRVDocument;
class TView;
class TContactView;
class TGroupView;

// The list separator of the program's format: ";" where decimals are written with a comma.
QChar CSVListSeparator();
// The visible columns of the view over Items: a caption line, one line per item, the cells
// separated by the separator (RFC 4180: none after the last, every line as many cells as the
// caption line); a cell (caption or value) holding a quote, the separator or a line break is
// quoted with its quotes doubled. UTF-8 with a byte-order mark, CR LF. The number of items.
int ExportViewToCSV(TView &View, TQRVLItemList &Items, const QString &FileName,
                    QChar Separator = CSVListSeparator());

// Groups (may be null) then contacts as paragraphs "caption: value"; a file name ending exactly in
// ".rtf" is written as RTF, any other as UTF-16 plain text. The contact count, -1 when cancelled.
int ExportContactsToTextFile(TContactView &Contacts, TGroupView *Groups, const QString &FileName);
void AddItemsToRichText(TView &View, TRVDocument &Editor, int Total);

// Groups (may be null) then contacts as cards, two to a table row, UTF-8 with a byte-order mark;
// pictures are written beside the page. The contact count, -1 when cancelled (nothing written).
int ExportContactsToHTML(TContactView &Contacts, TGroupView *Groups, const QString &FileName);
QString ItemCardHTML(TView &View, int Index, const QString &FileName);
// The escaped value, as a link when it is a web, FTP or e-mail address.
QString ValueLinkHTML(const QString &Value);
// Writes the picture file (in its own format) as Name beside TargetFile; its img tag.
QString GraphicImageHTML(const QByteArray &PictureFile, const QString &Name, const QString &TargetFile);
QString HTMLEscape(const QString &Text);

// The icons of the main window's export lists (1, 2, 3: the 8-, 12- and 14-pixel lists), installed
// by the window layer; unset or an unknown icon gives a null image.
std::function<QImage(int List, int Index)> &ExportIconImageHook();
// Writes the icon as "img<list, two digits><index>.bmp" beside TargetFile; its img tag, empty
// when there is no such icon.
QString IconImageHTML(int List, int Index, const QString &TargetFile);
