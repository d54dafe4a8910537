#pragma once

// TAnSXmlReader: a pull reader over one command document, on expat. Next() steps through the
// start, end and empty-element events in document order, each with its nesting depth ("command"
// is depth 1) and its byte span in the document, so a caller can hand a record's whole element
// text to its reader. "<x/>" is one empty-element event; "<x></x>" is a start and an end.
//
// The document is parsed in full when the reader is made; a document that is not well formed
// (or declares a document type, which no command does) raises EAnSXmlError at once, before any
// event, so a caller never acts on half a message.

#include "app/core/exception.h"

#include <QByteArray>
#include <QString>

#include <vector>

class EAnSXmlError : public Exception
{
public:
    using Exception::Exception;
};

enum class TAnSXmlEvent : quint8 { Start, End, Empty };

class TAnSXmlReader
{
public:
    explicit TAnSXmlReader(const QByteArray &Document);

    // Moves to the next event; false at the end of the document.
    bool Next();
    void Rewind() { m_at = -1; }

    TAnSXmlEvent Event() const { return current().Kind; }
    QString Name() const { return current().Name; }
    // Start and empty: the element's own depth; end: the same as its start had.
    int Depth() const { return current().Depth; }
    // End: the element's direct character data (entities resolved, white space kept); empty for
    // the others.
    QByteArray Content() const { return current().Content; }
    // The bytes of the tag of this event.
    qsizetype TagBegin() const { return current().TagBegin; }
    qsizetype TagEnd() const { return current().TagEnd; }
    // End and empty: the whole element, from its start tag to its end tag.
    QByteArray ElementText() const;

    int EventCount() const { return int(m_events.size()); }

private:
    struct TItem
    {
        TAnSXmlEvent Kind;
        QString Name;
        int Depth;
        QByteArray Content;
        qsizetype TagBegin;
        qsizetype TagEnd;
        // End: the index of its start event.
        int StartIndex;
    };
    const TItem &current() const;

    QByteArray m_document;
    std::vector<TItem> m_events;
    int m_at = -1;

    friend struct TAnSXmlBuilder;
};
