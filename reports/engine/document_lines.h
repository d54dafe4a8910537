#pragma once

// The lines of a plain document laid out only as far down as its box shows. A calendar printout's
// event cells are narrow boxes of fixed height holding a time, a subject and notes: broken into a
// few characters a line, most of a cell's lines lie below its box and are never drawn, yet the
// document's own layout lays every line out (and shapes every paragraph) before it tells the height.
// Here each paragraph's own text layout is given its lines in the steps the document's layout takes
// for paragraphs of its main frame (the same widths, wrap modes, positions and line heights), so the
// lines drawn are the lines the document's layout would have made, and the lines below the box are
// never made. Only documents of plain paragraphs written left to right qualify (DocumentLinesFit);
// every other document keeps the document's layout.
//
// A document laid out here has no size of its own (the document's layout never ran): the engine
// uses it only for boxes whose height does not follow the text.

#include <memory>

class QTextDocument;

struct TDocumentLines
{
    double Width = 0;      // the text width the lines were broken for
    double Bottom = 0;     // every line whose top lies above this (document units) is laid out
    bool Complete = false; // every line of the document is laid out
    int Blocks = 0;        // the visible paragraphs given lines, from the first
};

// Whether the document is plain paragraphs, drawn by its lines alone: no tables or other frames, no
// lists, rules or backgrounds, which the document's own drawing adds around the lines.
bool DocumentOfPlainParagraphs(const QTextDocument &Document);

// Whether the document is one the lines can be laid out for here: plain paragraphs written left to
// right, without space between them, indents by level, line heights of their own or inline objects.
bool DocumentLinesFit(const QTextDocument &Document);

// Lays the document's paragraphs out at Width on the report's measuring device, every line that
// starts above Bottom. The document must fit (DocumentLinesFit).
std::shared_ptr<TDocumentLines> LayOutDocumentLines(QTextDocument &Document, double Width, double Bottom);

// Lays more lines out when a box shows the document further down than Lines reaches (a box that
// grew after the lay-out) or when the document's lines were dropped since (a change to it).
void EnsureDocumentLines(QTextDocument &Document, TDocumentLines &Lines, double Bottom);
