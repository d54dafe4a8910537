#pragma once

// Messages rendered into one PDF file, in process: each message's printed form (HTML) is laid
// out by the rich-text engine and written by the PDF writer. Nothing is fetched while rendering:
// a "cid:" picture shows the message's own inline part of that content id, no remote or local
// resource is loaded and no script runs. User-interface thread, under the
// caller's status window.

#include <QString>

#include <functional>

class TMessage;
class TMessageList;

// The message's printed form as an HTML document; an empty text skips the message. Set by the
// message view; the default prints the main headers and the body.
std::function<QString(TMessage &)> &RenderMessageForPrint();

// Renders the messages of the list (taking them out as it goes) into FileName, each after the
// first on a new page; the number rendered. The PDF goes to a temporary file beside the target
// that replaces it only when complete: a failure (an Exception naming the message's subject) or
// a cancel (-1) leaves an existing target as it was. No message rendered: no file is written.
int ExportMessagesToPDF(TMessageList &Messages, const QString &FileName);
