#pragma once

// The tag-text frame's editor content written as the XHTML that XhtmlToTagText reads. Runs carry
// bold, italic, underline, strike-out, colours that differ from the default text style and links;
// paragraphs become "p", list paragraphs "li" in "ul" or "ol". The editor's own markers stand in
// where the XML reader would lose something: "&09;" for a tab and "&20;" for every blank, while
// the user's "&" is "&amp;", so that any typed text (also "%20", "%26" or "&09;") comes back as
// typed. Search-highlight styles are written as the styles they stand in for. Pictures, check boxes
// and tables give nothing.

#include <QString>

class TRVDocument;

QString DocumentToTagXhtml(const TRVDocument &Doc);
