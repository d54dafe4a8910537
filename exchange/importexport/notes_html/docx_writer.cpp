/*
 * Turns a rich text document into the bytes of a DOCX package: a set of XML parts and pictures
 * packed into one ZIP. SaveDOCXToStream makes a TDOCXWriter, whose build() first walks the items
 * into the body markup and then writes the other parts around it. That order matters, because the
 * walk also collects the relationships, the pictures and the additional list numberings that
 * documentRels(), numbering() and the media loop write out afterwards. Tables recurse: items()
 * calls table(), which calls items() again for the contents of a cell, so nested content shares
 * the same counters. Problems with the temporary folder or the package file surface as
 * std::runtime_error.
 */
#include "exchange/importexport/notes_html/docx_writer.h"

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_style.h"

#include <minizip/zip.h>

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <stdexcept>

namespace {

const char XmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char MainNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char RelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Ends with a slash because the callers append the bare type name, such as "image" or "styles".
const char RelTypes[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Pixels at 96 DPI into twentieths of a point and into English metric units.
int twips(int Pixels) { return Pixels * 15; }
// An inch is 1440 twips or 914400 EMU, which at 96 pixels per inch gives 15 and 9525 per pixel.
// The product is 64-bit because an int would overflow beyond roughly 225000 pixels.
qint64 emu(int Pixels) { return qint64(Pixels) * 9525; }

// Text for an XML text node or attribute. Control characters other than tab and line ends
// cannot appear in XML 1.0 at all, so they are dropped rather than making the file unreadable.
QString esc(const QString &Text)
{
    // Works one character at a time, so an ampersand that belongs to an entity just written is not
    // escaped again. The apostrophe can stay as it is because the attributes here are delimited by
    // double quotes.
    QString out;
    out.reserve(Text.size());
    for (const QChar ch : Text) {
        const ushort u = ch.unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        // These two code units are excluded from XML 1.0 as well, although they lie far above the
        // control range.
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        switch (u) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += ch;
        }
    }
    return out;
}

// Gives the six digits without the leading #, as WordprocessingML wants them: #ff8000 becomes
// FF8000. Alpha is lost. An invalid colour would come out as 000000, so the callers test optional
// colours before they get here.
QString hex(const QColor &Color) { return Color.name().mid(1).toUpper(); }

// One picture waiting to be packed. picture() fills it during the body walk, and build() stores it
// once the XML parts are listed.
struct TMedia
{
    // Carries the running picture number, so two pictures cannot collide, and an extension that
    // contentTypes() has to declare.
    QString Name; // under word/media
    QByteArray Data;
};

// Holds the state of a single export. The document and the options are kept by reference, so both
// must outlive the writer.
class TDOCXWriter
{
public:
    TDOCXWriter(const TRVDocument &Doc, const TDOCXWriteOptions &Options) : m_doc(Doc), m_opt(Options) {}

    // Meant to run once per object: the counters and the collected relationships, pictures and
    // numberings are not reset, so a second call would append to those of the first.
    QByteArray build()
    {
        QString body;
        items(m_doc.Items(), body);
        // A cell or body must end with a paragraph; an empty document still gets one.
        if (body.isEmpty() || body.endsWith(QStringLiteral("</w:tbl>")))
            body += QStringLiteral("<w:p/>");
        // The arg() call applies to the opening literal alone, and the body is joined with +.
        // Document text may itself contain something like %1, which a later arg() over the whole
        // string would replace.
        const QString document =
            QString::fromLatin1(XmlHead) +
            QStringLiteral("<w:document xmlns:w=\"%1\" xmlns:r=\"%2\""
                           " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
                           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                           " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">")
                .arg(QLatin1String(MainNs), QLatin1String(RelNs)) +
            background() + QStringLiteral("<w:body>") + body +
            QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                           "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\""
                           " w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>"
                           "</w:body></w:document>");

        // The names must agree with the overrides in contentTypes() and with the relationship
        // targets. Adding a part means changing those places too.
        QList<QPair<QString, QByteArray>> parts;
        parts.append({QStringLiteral("[Content_Types].xml"), contentTypes().toUtf8()});
        parts.append({QStringLiteral("_rels/.rels"), packageRels().toUtf8()});
        parts.append({QStringLiteral("word/document.xml"), document.toUtf8()});
        parts.append({QStringLiteral("word/_rels/document.xml.rels"), documentRels().toUtf8()});
        parts.append({QStringLiteral("word/styles.xml"), styles().toUtf8()});
        parts.append({QStringLiteral("word/numbering.xml"), numbering().toUtf8()});
        parts.append({QStringLiteral("word/settings.xml"), settings().toUtf8()});
        for (const TMedia &m : m_media)
            parts.append({QStringLiteral("word/media/") + m.Name, m.Data});
        return zip(parts);
    }

private:
    // --- parts -------------------------------------------------------------------------------

    QString background() const
    {
        const QColor page = m_doc.Style().PageColor;
        return page.isValid() ? QStringLiteral("<w:background w:color=\"%1\"/>").arg(hex(page)) : QString();
    }

    QString contentTypes() const
    {
        // The extension defaults cover the three picture formats that picture() can store. A new
        // format there needs its own entry here, or its part would have no content type.
        QString out = QString::fromLatin1(XmlHead) +
                      QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                     "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                                     "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
                                     "<Default Extension=\"gif\" ContentType=\"image/gif\"/>");
        const QString wml = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
        // The xml default names just a generic type, so the WordprocessingML parts are typed one
        // by one by their full path.
        out += QStringLiteral("<Override PartName=\"/word/document.xml\" ContentType=\"%1document.main+xml\"/>"
                              "<Override PartName=\"/word/styles.xml\" ContentType=\"%1styles+xml\"/>"
                              "<Override PartName=\"/word/numbering.xml\" ContentType=\"%1numbering+xml\"/>"
                              "<Override PartName=\"/word/settings.xml\" ContentType=\"%1settings+xml\"/>")
                   .arg(wml);
        return out + QStringLiteral("</Types>");
    }

    QString packageRels() const
    {
        return QString::fromLatin1(XmlHead) +
               QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rId1\" Type=\"%1officeDocument\" Target=\"word/document.xml\"/>"
                              "</Relationships>")
                   .arg(QLatin1String(RelTypes));
    }

    QString documentRels() const
    {
        // Targets are relative to the word folder, where document.xml lives. The named ids of the
        // fixed parts cannot clash with the numbered ones that addRel() hands out.
        const QString types = QLatin1String(RelTypes);
        QString out = QString::fromLatin1(XmlHead) +
                      QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                     "<Relationship Id=\"rIdStyles\" Type=\"%1styles\" Target=\"styles.xml\"/>"
                                     "<Relationship Id=\"rIdNumbering\" Type=\"%1numbering\" Target=\"numbering.xml\"/>"
                                     "<Relationship Id=\"rIdSettings\" Type=\"%1settings\" Target=\"settings.xml\"/>")
                          .arg(types);
        // Already complete markup with escaped targets, hence joined after arg() has run. A
        // percent sign in a link address is thereby left alone.
        out += m_rels;
        return out + QStringLiteral("</Relationships>");
    }

    QString settings() const
    {
        // Without this a page colour is stored but not shown.
        return QString::fromLatin1(XmlHead) +
               QStringLiteral("<w:settings xmlns:w=\"%1\"><w:displayBackgroundShape/></w:settings>")
                   .arg(QLatin1String(MainNs));
    }

    QString styles() const
    {
        // value(0) yields a default TFontInfo when there are no text styles, so this part can be
        // written even then. The size is doubled because w:sz counts half points: 11 becomes 22.
        const TFontInfo base = m_doc.Style().TextStyles.value(0);
        QString out = QString::fromLatin1(XmlHead) +
                      QStringLiteral("<w:styles xmlns:w=\"%1\"><w:docDefaults><w:rPrDefault><w:rPr>"
                                     "<w:rFonts w:ascii=\"%2\" w:hAnsi=\"%2\" w:cs=\"%2\" w:eastAsia=\"%2\"/>"
                                     "<w:sz w:val=\"%3\"/><w:szCs w:val=\"%3\"/></w:rPr></w:rPrDefault>"
                                     "<w:pPrDefault><w:pPr/></w:pPrDefault></w:docDefaults>"
                                     "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                                     "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>")
                          .arg(QLatin1String(MainNs), esc(base.FontName), QString::number(base.Size * 2));
        // The style ids are the ones paraProps() refers to. Outline levels count from 0, so
        // Heading1 gets 0 and Heading6 gets 5. Font, size and colour are written on the runs
        // themselves by runProps(), not here.
        for (int level = 1; level <= 6; ++level)
            out += QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"Heading%1\">"
                                  "<w:name w:val=\"heading %1\"/><w:basedOn w:val=\"Normal\"/>"
                                  "<w:next w:val=\"Normal\"/><w:qFormat/>"
                                  "<w:pPr><w:keepNext/><w:outlineLvl w:val=\"%2\"/></w:pPr>"
                                  "<w:rPr><w:b/></w:rPr></w:style>")
                       .arg(level)
                       .arg(level - 1);
        // Default cell margins of the table style. table() writes a tblCellMar of its own, which
        // takes precedence over these.
        out += QStringLiteral("<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\">"
                              "<w:name w:val=\"Normal Table\"/><w:tblPr><w:tblCellMar>"
                              "<w:left w:w=\"108\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
                              "</w:tblCellMar></w:tblPr></w:style>");
        return out + QStringLiteral("</w:styles>");
    }

    QString numbering() const
    {
        // Indexed by the list type, so the order must follow the numeric values of the types.
        static const char *const formats[] = {"bullet", "decimal", "lowerLetter", "upperLetter",
                                              "lowerRoman", "upperRoman"};
        // Collected separately because the schema wants the abstract numberings ahead of the first
        // w:num.
        QString abstracts, nums;
        const TRVListInfos &lists = m_doc.Style().ListStyles;
        for (int n = 0; n < lists.size(); ++n) {
            // The abstract id is the index of the list style, and its own num is that index plus
            // 1, since numId 0 means no numbering in WordprocessingML.
            abstracts += QStringLiteral("<w:abstractNum w:abstractNumId=\"%1\"><w:multiLevelType w:val=\"%2\"/>")
                             .arg(n)
                             .arg(lists[n].Levels.size() > 1 ? QStringLiteral("multilevel")
                                                             : QStringLiteral("singleLevel"));
            int indent = 0;
            // The format knows nine levels, 0 to 8. Deeper ones are dropped here, and paraProps()
            // limits the level of a paragraph to the same range.
            for (int l = 0; l < lists[n].Levels.size() && l < 9; ++l) {
                const TRVListLevel &level = lists[n].Levels[l];
                // Indents add up from level to level, with at least 8 pixels for each. Two levels
                // of 24 pixels give 360 and 720 twips.
                indent += twips(qMax(level.LeftIndent, 8));
                // Keeps an unexpected type inside the formats table.
                const int type = qBound(0, level.ListType, 5);
                // The doubled percent sign leaves one behind: for l = 0 the text is "%1.", which a
                // word processor reads as the number of the first level followed by a dot. The
                // second level shows "%2.", its own number without the parent's.
                const QString text = type == rvlstBullet ? QStringLiteral("\u2022")
                                                         : QStringLiteral("%%1.").arg(l + 1);
                // The four values go in through one arg() call, which replaces them in a single
                // pass. With chained calls the %1 inside the level text would be taken for a
                // placeholder and overwritten. The left indent is at least 360 so that the hanging
                // 360 does not reach beyond the margin: two levels without an indent add up to 120
                // and 240, and both are written as 360.
                abstracts += QStringLiteral("<w:lvl w:ilvl=\"%1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"%2\"/>"
                                            "<w:lvlText w:val=\"%3\"/><w:lvlJc w:val=\"left\"/>"
                                            "<w:pPr><w:ind w:left=\"%4\" w:hanging=\"360\"/></w:pPr>")
                                 .arg(QString::number(l), QLatin1String(formats[type]), esc(text),
                                      QString::number(qMax(indent, 360)));
                // A bullet keeps to a font that has the character: the text's own font.
                QString rpr;
                // Without a size or a colour of its own, the marker gets no such property and
                // takes what applies to the paragraph.
                if (level.FontSize > 0)
                    rpr += QStringLiteral("<w:sz w:val=\"%1\"/>").arg(level.FontSize * 2);
                if (level.FontColor.isValid())
                    rpr += QStringLiteral("<w:color w:val=\"%1\"/>").arg(hex(level.FontColor));
                if (!rpr.isEmpty())
                    abstracts += QStringLiteral("<w:rPr>") + rpr + QStringLiteral("</w:rPr>");
                abstracts += QStringLiteral("</w:lvl>");
            }
            abstracts += QStringLiteral("</w:abstractNum>");
            nums += QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"%2\"/></w:num>").arg(n + 1).arg(n);
        }
        // Every further list of a style numbers from 1 again, as the document shows it: a num of
        // the same abstract numbering would otherwise go on counting.
        for (const TListNum &extra : m_extraNums) {
            // Points at the abstract numbering of the same style, so the look stays the same and
            // just the count is separate. ListNo was checked against the list styles in
            // paraProps() before numId() recorded it.
            nums += QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"%2\"/>")
                        .arg(extra.NumId)
                        .arg(extra.ListNo);
            // The restart is given for the same levels that were written above, so nested levels
            // begin again at 1 as well.
            for (int l = 0; l < lists[extra.ListNo].Levels.size() && l < 9; ++l)
                nums += QStringLiteral(
                            "<w:lvlOverride w:ilvl=\"%1\"><w:startOverride w:val=\"1\"/></w:lvlOverride>")
                            .arg(l);
            nums += QStringLiteral("</w:num>");
        }
        return QString::fromLatin1(XmlHead) + QStringLiteral("<w:numbering xmlns:w=\"%1\">").arg(QLatin1String(MainNs)) +
               abstracts + nums + QStringLiteral("</w:numbering>");
    }

    // --- body --------------------------------------------------------------------------------

    const TFontInfo &font(int StyleNo) const
    {
        // An index out of range falls back to the first style, which therefore has to exist:
        // unlike value(), at() has no default to offer.
        const TFontInfos &styles = m_doc.Style().TextStyles;
        return styles.at(StyleNo >= 0 && StyleNo < styles.size() ? StyleNo : 0);
    }

    QString runProps(int StyleNo) const
    {
        // Writes the complete look of the run as direct formatting, so the text does not depend on
        // a character style.
        const TFontInfo &f = font(StyleNo);
        QString out = QStringLiteral("<w:rPr><w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\" w:eastAsia=\"%1\"/>")
                          .arg(esc(f.FontName));
        if (f.Style & fsBold)
            out += QStringLiteral("<w:b/><w:bCs/>");
        if (f.Style & fsItalic)
            out += QStringLiteral("<w:i/><w:iCs/>");
        if (f.Style & fsStrikeOut)
            out += QStringLiteral("<w:strike/>");
        out += QStringLiteral("<w:color w:val=\"%1\"/>").arg(hex(f.Color));
        // Half points, with a floor of one point: size 10 gives 20, and size 0 gives 2.
        out += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(qMax(1, f.Size) * 2);
        if (f.BackColor.isValid())
            out += QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/>").arg(hex(f.BackColor));
        if (f.Style & fsUnderline)
            out += QStringLiteral("<w:u w:val=\"single\"/>");
        // Just the sign of the shift survives. The word processor decides how far the text is
        // raised or lowered and how much smaller it gets.
        if (f.VShift != 0)
            out += QStringLiteral("<w:vertAlign w:val=\"%1\"/>")
                       .arg(f.VShift > 0 ? QStringLiteral("superscript") : QStringLiteral("subscript"));
        return out + QStringLiteral("</w:rPr>");
    }

    // The numbering of the list the item's paragraph belongs to: the first list of each style
    // takes the style's own num, each further one a num of its own that starts again.
    int numId(const TRVItem &First)
    {
        // The list object tells apart two lists that use the same style, which ListNo alone cannot
        // do. Without one the style's own num is used, and nothing is recorded.
        const QTextList *list = m_doc.Document()->findBlock(First.Position).textList();
        if (!list)
            return First.ListNo + 1;
        // Later paragraphs of a list must get the id of its first one, or the numbering would
        // restart at each paragraph.
        if (const auto found = m_numOfList.constFind(list); found != m_numOfList.constEnd())
            return found.value();
        int id = First.ListNo + 1;
        // The styles' own nums take 1 up to the number of list styles, and the additional ones
        // follow. With three styles, the first list of style 0 gets 1 and its second list gets 3 +
        // 0 + 1 = 4. The next additional list of any style gets 5.
        if (m_styleUsed.contains(First.ListNo)) {
            id = m_doc.Style().ListStyles.size() + int(m_extraNums.size()) + 1;
            m_extraNums.append({id, First.ListNo});
        }
        m_styleUsed.insert(First.ListNo);
        m_numOfList.insert(list, id);
        return id;
    }

    // "heading 1" ... "heading 6" among the style templates name the paragraph's heading level.
    int headingLevel(const TParaInfo &Para) const
    {
        // Zero stands for no heading level throughout, which lets paraProps() test the result
        // directly.
        if (Para.StyleTemplateId < 0)
            return 0;
        for (const TRVStyleTemplate &t : m_doc.Style().StyleTemplates) {
            if (t.Id != Para.StyleTemplateId)
                continue;
            const QString name = t.Name.trimmed().toLower();
            if (!name.startsWith(u"heading "))
                return 0;
            // The prefix is eight characters long. "Heading 3" gives 3, while "heading 7" and
            // "heading 2 bold" give 0: the first is out of range and the second is not a number as
            // a whole.
            const int level = name.mid(8).toInt();
            return level >= 1 && level <= 6 ? level : 0;
        }
        return 0;
    }

    QString paraProps(const TRVItem &First)
    {
        // The first item of a paragraph decides its properties. A ParaNo out of range uses
        // paragraph style 0, so there must be at least one. The schema prescribes the order of the
        // children of w:pPr, so a new property has to be inserted at its proper place rather than
        // appended.
        const TParaInfos &paras = m_doc.Style().ParaStyles;
        const TParaInfo &p = paras.at(First.ParaNo >= 0 && First.ParaNo < paras.size() ? First.ParaNo : 0);
        QString out = QStringLiteral("<w:pPr>");
        if (const int level = headingLevel(p))
            out += QStringLiteral("<w:pStyle w:val=\"Heading%1\"/>").arg(level);
        const TRVListInfos &lists = m_doc.Style().ListStyles;
        // Guards the call to numId() below, whose result is valid just for an existing list style.
        const bool listed = First.ListNo >= 0 && First.ListNo < lists.size();
        if (listed)
            out += QStringLiteral("<w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/></w:numPr>")
                       .arg(qBound(0, First.ListLevel, 8))
                       .arg(numId(First));
        if (p.BackgroundColor.isValid())
            out += QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/>").arg(hex(p.BackgroundColor));
        // With the auto line rule, 240 stands for single spacing. LineSpacing is a percentage, so
        // 100 gives 240 and 150 gives 360. Negative distances before or after are written as 0.
        out += QStringLiteral("<w:spacing w:before=\"%1\" w:after=\"%2\" w:line=\"%3\" w:lineRule=\"auto\"/>")
                   .arg(twips(qMax(0, p.SpaceBefore)))
                   .arg(twips(qMax(0, p.SpaceAfter)))
                   .arg(qMax(1, p.LineSpacing) * 240 / 100);
        // A list paragraph keeps the list's own indents.
        if (!listed) {
            out += QStringLiteral("<w:ind w:left=\"%1\" w:right=\"%2\"").arg(twips(p.LeftIndent)).arg(twips(p.RightIndent));
            // A first line to the left of the others needs an attribute of its own with a positive
            // value: -20 pixels become w:hanging="300".
            if (p.FirstIndent >= 0)
                out += QStringLiteral(" w:firstLine=\"%1\"/>").arg(twips(p.FirstIndent));
            else
                out += QStringLiteral(" w:hanging=\"%1\"/>").arg(twips(-p.FirstIndent));
        }
        // Indexed by Alignment, which is limited to the four entries. "both" is the
        // WordprocessingML word for justified text.
        static const char *const align[] = {"left", "right", "center", "both"};
        out += QStringLiteral("<w:jc w:val=\"%1\"/>").arg(QLatin1String(align[qBound(0, p.Alignment, 3)]));
        return out + QStringLiteral("</w:pPr>");
    }

    bool isLink(const TRVItem &Item) const
    {
        const TFontInfos &styles = m_doc.Style().TextStyles;
        return Item.Kind == rvikText && Item.StyleNo >= 0 && Item.StyleNo < styles.size() &&
               styles.at(Item.StyleNo).Jump;
    }

    // Tabs and line breaks inside a run become their own elements.
    static QString runText(const QString &Text)
    {
        // Splits the text into w:t elements with tabs and breaks between them, because such
        // characters inside w:t are not dependable as layout. "a", tab, "b" gives a text element,
        // w:tab and another text element.
        QString out;
        QString chunk;
        // Has to run before a tab or a break is written, or the collected text would end up behind
        // it. The preserve attribute keeps leading and trailing blanks, which readers may
        // otherwise strip.
        auto flush = [&] {
            if (!chunk.isEmpty())
                out += QStringLiteral("<w:t xml:space=\"preserve\">") + esc(chunk) + QStringLiteral("</w:t>");
            chunk.clear();
        };
        for (int i = 0; i < Text.size(); ++i) {
            const QChar ch = Text.at(i);
            if (ch == u'\t') {
                flush();
                out += QStringLiteral("<w:tab/>");
            } else if (ch == u'\n' || ch == u'\r' || ch == QChar(0x2028) || ch == QChar::LineSeparator) {
                flush();
                // A CR LF pair counts as one break: CR has already written it, so the LF after it
                // adds nothing.
                if (!(ch == u'\n' && i > 0 && Text.at(i - 1) == u'\r'))
                    out += QStringLiteral("<w:br/>");
            } else {
                chunk += ch;
            }
        }
        flush();
        return out;
    }

    // Numbers come from one counter shared by links and pictures, which keeps the ids distinct
    // within the part. The returned id must be placed in the body, as that is what ties the
    // element to its target.
    QString addRel(const QString &Type, const QString &Target, bool External)
    {
        const QString id = QStringLiteral("rId%1").arg(++m_relCount);
        m_rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2%3\" Target=\"%4\"%5/>")
                      .arg(id, QLatin1String(RelTypes), Type, esc(Target),
                           External ? QStringLiteral(" TargetMode=\"External\"") : QString());
        return id;
    }

    void items(const QList<TRVItem> &List, QString &Out)
    {
        // Local to the call. The contents of a table cell come through a nested call and cannot
        // disturb the paragraph state outside.
        bool open = false;
        auto close = [&] {
            if (open)
                Out += QStringLiteral("</w:p>");
            open = false;
        };
        for (const TRVItem &item : List) {
            // A table stands beside paragraphs and not inside them, so the open paragraph has to
            // end first.
            if (item.Kind == rvikTable) {
                close();
                table(item.Table, Out);
                continue;
            }
            // A horizontal rule has no element of its own here. It becomes an empty paragraph with
            // a bottom border.
            if (item.Kind == rvikBreak) {
                close();
                Out += QStringLiteral("<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\""
                                      " w:color=\"auto\"/></w:pBdr></w:pPr></w:p>");
                continue;
            }
            // Text after a table or a rule begins a new paragraph even when it is not marked as
            // one, since the previous paragraph was closed there.
            if (item.NewPara || !open) {
                close();
                Out += QStringLiteral("<w:p>") + paraProps(item);
                open = true;
            }
            // The bookmark encloses the item, and -1 means there is none. An item with empty text
            // still gets its bookmark, so links to it keep a destination. Tables and rules have
            // left the loop body before this point and get none.
            int bookmark = -1;
            if (!item.Checkpoint.Name.isEmpty()) {
                bookmark = m_bookmarks++;
                Out += QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>")
                           .arg(bookmark)
                           .arg(esc(item.Checkpoint.Name));
            }
            switch (item.Kind) {
            case rvikText: {
                // Leaves before the link handling, so an empty linked item does not use up a link
                // number.
                if (item.Text.isEmpty())
                    break;
                const QString run = QStringLiteral("<w:r>") + runProps(item.StyleNo) + runText(item.Text) +
                                    QStringLiteral("</w:r>");
                if (isLink(item)) {
                    // The callback receives the running number of the link, counted from 0 in the
                    // order of the walk and including links in table cells. Without a callback the
                    // item's tag is the target.
                    const QString target = m_opt.LinkTarget ? m_opt.LinkTarget(m_linkId, item) : item.Tag;
                    ++m_linkId;
                    // A target such as #chapter leads to the bookmark named chapter in this same
                    // document and needs no relationship. Other targets are registered as
                    // external, and an empty one leaves plain text without a link. The number
                    // advances in all three cases, which keeps later links in step with the
                    // callback.
                    if (target.startsWith(u'#') && target.size() > 1)
                        Out += QStringLiteral("<w:hyperlink w:anchor=\"%1\">").arg(esc(target.mid(1))) + run +
                               QStringLiteral("</w:hyperlink>");
                    else if (!target.trimmed().isEmpty())
                        Out += QStringLiteral("<w:hyperlink r:id=\"%1\">")
                                   .arg(addRel(QStringLiteral("hyperlink"), target.trimmed(), true)) +
                               run + QStringLiteral("</w:hyperlink>");
                    else
                        Out += run;
                } else {
                    Out += run;
                }
                break;
            }
            case rvikPicture:
                picture(item, Out);
                break;
            case rvikCheckBox:
                // The box is an ordinary character in the first text style, ticked or empty
                // according to the tag, and not a form field.
                Out += QStringLiteral("<w:r>") + runProps(0) + QStringLiteral("<w:t>") +
                       (item.Tag == QLatin1String(CheckBoxChecked) ? QStringLiteral("\u2611")
                                                                    : QStringLiteral("\u2610")) +
                       QStringLiteral("</w:t></w:r>");
                break;
            default:
                break;
            }
            if (bookmark >= 0)
                Out += QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(bookmark);
        }
        close();
    }

    void picture(const TRVItem &Item, QString &Out)
    {
        QTextCursor c(m_doc.Document());
        // A cursor reports the format of the character before it, so it has to stand just behind
        // the picture to see the picture's format.
        c.setPosition(Item.Position + 1);
        const QTextImageFormat f = c.charFormat().toImageFormat();
        // The original bytes travel as a property of the character format. An item without them
        // writes nothing and uses up no picture number.
        QByteArray data = f.property(rvpPictureData).toByteArray();
        QByteArray format = f.property(rvpPictureFormat).toByteArray().toLower();
        if (data.isEmpty())
            return;
        QImage image;
        // These three are stored byte for byte without being decoded. The names also serve as file
        // extensions, so they must stay in line with the defaults in contentTypes().
        if (format != "png" && format != "jpeg" && format != "gif") {
            // Other kinds go in as PNG when they can be read; a picture that cannot is left out
            // rather than stored as a part no reader understands.
            if (!image.loadFromData(data))
                return;
            // The image has been decoded by now, so the byte array can be emptied and reused to
            // take the PNG.
            QBuffer buffer(&data);
            data.clear();
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            format = "png";
        }
        int width = qRound(f.width());
        int height = qRound(f.height());
        // Falls back to the picture's own pixel size when the format gives no complete size. If
        // both dimensions are not positive after rounding, decoding may still be needed here,
        // since formats stored as they are have not been read yet. An unreadable picture ends up
        // as 1 by 1.
        if (width <= 0 || height <= 0) {
            if (image.isNull())
                image.loadFromData(data);
            width = qMax(1, image.width());
            height = qMax(1, image.height());
        }
        // Serves as the file name number and as the drawing id. It counts from 1 over the whole
        // document.
        const int n = m_media.size() + 1;
        const QString name = QStringLiteral("image%1.%2").arg(n).arg(QString::fromLatin1(format));
        m_media.append({name, data});
        const QString rel = addRel(QStringLiteral("image"), QStringLiteral("media/") + name, false);
        // The size appears twice, in the extent of the inline frame and in that of the picture
        // itself, and both have to agree. The relationship id in a:blip leads to the stored file.
        Out += QStringLiteral(
                   "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                   "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:docPr id=\"%3\" name=\"Picture %3\"/>"
                   "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                   "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"%3\" name=\"%4\"/><pic:cNvPicPr/></pic:nvPicPr>"
                   "<pic:blipFill><a:blip r:embed=\"%5\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                   "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
                   "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                   "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>")
                   .arg(emu(width))
                   .arg(emu(height))
                   .arg(n)
                   .arg(name, rel);
    }

    // Column widths in twips: fixed widths as the document gives them, percentages of the page's
    // text width, and the columns without a width share what is left.
    static QList<int> columnWidths(const QTextTableFormat &Format, int Columns)
    {
        // The page width less both side margins from build(): 11906 - 2 * 1440 = 9026. Changing
        // the page there means changing this as well.
        constexpr int TextWidth = 9026;
        const QList<QTextLength> constraints = Format.columnWidthConstraints();
        QList<int> widths(Columns, 0);
        int taken = 0, open = 0;
        for (int c = 0; c < Columns; ++c) {
            // Columns beyond the given constraints count as having no width, as does a width that
            // rounds to zero.
            const QTextLength length = c < constraints.size() ? constraints[c] : QTextLength();
            if (length.type() == QTextLength::FixedLength)
                widths[c] = twips(qRound(length.rawValue()));
            else if (length.type() == QTextLength::PercentageLength)
                widths[c] = qRound(TextWidth * length.rawValue() / 100);
            if (widths[c] <= 0)
                ++open;
            taken += qMax(0, widths[c]);
        }
        // With columns of 100 pixels, 50 percent and no width, 1500 + 4513 twips are taken and the
        // last column gets 3013. When the others use up the page, each open column still gets 360:
        // two of them beside a fixed 700 pixels (10500) share max(-1474, 720).
        const int share = open > 0 ? qMax(TextWidth - taken, 360 * open) / open : 0;
        for (int &width : widths)
            if (width <= 0)
                width = share;
        return widths;
    }

    static QString margins(const char *Tag, qreal Top, qreal Left, qreal Bottom, qreal Right)
    {
        // The tag decides the scope: tblCellMar sets the default for a table, tcMar overrides it
        // for one cell. Pixels are rounded before they are converted, so the results are multiples
        // of 15.
        QString out = QStringLiteral("<w:%1>").arg(QLatin1String(Tag));
        const std::pair<const char *, qreal> sides[] = {
            {"top", Top}, {"left", Left}, {"bottom", Bottom}, {"right", Right}};
        for (const auto &[side, pixels] : sides)
            out += QStringLiteral("<w:%1 w:w=\"%2\" w:type=\"dxa\"/>")
                       .arg(QLatin1String(side))
                       .arg(twips(qRound(pixels)));
        return out + QStringLiteral("</w:%1>").arg(QLatin1String(Tag));
    }

    static QString shading(const QBrush &Brush)
    {
        // No brush gives no element at all, so whatever lies behind the cell shows through.
        return Brush.style() == Qt::NoBrush
                   ? QString()
                   : QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/>")
                         .arg(hex(Brush.color()));
    }

    void table(QTextTable *Table, QString &Out)
    {
        // A table without rows or columns is left out altogether, as a table needs cells to be
        // valid.
        if (!Table || Table->rows() == 0 || Table->columns() == 0)
            return;
        const int columns = Table->columns();
        const QTextTableFormat format = Table->format();
        const QList<int> widths = columnWidths(format, columns);
        Out += QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>");
        // Border widths are in eighths of a point; a pixel is three quarters of a point.
        const QString border =
            format.border() > 0
                ? QStringLiteral("w:val=\"single\" w:sz=\"%1\" w:space=\"0\" w:color=\"%2\"")
                      .arg(qMax(2, qRound(format.border() * 6)))
                      .arg(format.borderBrush().style() == Qt::NoBrush ? QStringLiteral("auto")
                                                                       : hex(format.borderBrush().color()))
                : QStringLiteral("w:val=\"nil\"");
        for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            Out += QStringLiteral("<w:%1 %2/>").arg(QLatin1String(side), border);
        Out += QStringLiteral("</w:tblBorders>");
        const qreal padding = format.cellPadding();
        Out += margins("tblCellMar", padding, padding, padding, padding);
        Out += QStringLiteral("</w:tblPr><w:tblGrid>");
        for (int width : widths)
            Out += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(width);
        Out += QStringLiteral("</w:tblGrid>");
        for (int r = 0; r < Table->rows(); ++r) {
            Out += QStringLiteral("<w:tr>");
            // The step is made at the end of the body, because a merged cell covers several grid
            // columns but is written once. In a row of three columns whose first cell spans two, c
            // goes 0, 2, 3 and two cells are written.
            for (int c = 0; c < columns;) {
                // For a position covered by a merge this returns the merged cell itself, with its
                // own starting row and column.
                const QTextTableCell cell = Table->cellAt(r, c);
                const int span = qMax(1, cell.columnSpan());
                int width = 0;
                // A merged cell is as wide as the grid columns it covers.
                for (int i = cell.column(); i < cell.column() + span && i < columns; ++i)
                    width += widths[i];
                QString props = QStringLiteral("<w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(width);
                if (span > 1)
                    props += QStringLiteral("<w:gridSpan w:val=\"%1\"/>").arg(span);
                // Cells merged downwards are still present in each row they cover: the first
                // restarts the merge and the others continue it. The column span is repeated in
                // those rows too, which keeps them aligned with the grid.
                if (cell.rowSpan() > 1)
                    props += cell.row() == r ? QStringLiteral("<w:vMerge w:val=\"restart\"/>")
                                             : QStringLiteral("<w:vMerge/>");
                const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                // A cell without its own colour shows the table's.
                props += shading(cellFormat.background().style() != Qt::NoBrush ? cellFormat.background()
                                                                                : format.background());
                if (cellFormat.hasProperty(QTextFormat::TableCellTopPadding) ||
                    cellFormat.hasProperty(QTextFormat::TableCellLeftPadding))
                    props += margins("tcMar", cellFormat.topPadding(), cellFormat.leftPadding(),
                                     cellFormat.bottomPadding(), cellFormat.rightPadding());
                props += QStringLiteral("</w:tcPr>");
                QString content;
                // The rows below the first of a merged cell carry an empty continuation.
                if (cell.row() == r)
                    items(m_doc.CellItems(cell), content);
                // As for the body, a cell must end with a paragraph. This also supplies the one
                // that a continuation cell needs.
                if (content.isEmpty() || content.endsWith(QStringLiteral("</w:tbl>")))
                    content += QStringLiteral("<w:p/>");
                Out += QStringLiteral("<w:tc>") + props + content + QStringLiteral("</w:tc>");
                c = cell.column() + span;
            }
            Out += QStringLiteral("</w:tr>");
        }
        Out += QStringLiteral("</w:tbl>");
    }

    // --- package -----------------------------------------------------------------------------

    static QByteArray zip(const QList<QPair<QString, QByteArray>> &Parts)
    {
        // minizip writes to a file here, so the package takes a detour through a temporary folder.
        // The folder is removed when the function is left, also by an exception, after its
        // contents have been read.
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("Cannot create a temporary folder for the DOCX package");
        const QString name = dir.filePath(QStringLiteral("package.zip"));
        zipFile zip = zipOpen64(QFile::encodeName(name).constData(), APPEND_STATUS_CREATE);
        if (!zip)
            throw std::runtime_error("Cannot create the DOCX package");
        bool ok = true;
        for (const auto &part : Parts) {
            zip_fileinfo info{};
            const QByteArray entry = part.first.toUtf8();
            // The three steps stop at the first failure. The last argument asks for ZIP64 sizes
            // when a part exceeds 2 GB.
            ok = zipOpenNewFileInZip64(zip, entry.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, part.second.size() > 0x7FFFFFFF) == ZIP_OK &&
                 zipWriteInFileInZip(zip, part.second.constData(), unsigned(part.second.size())) == ZIP_OK &&
                 zipCloseFileInZip(zip) == ZIP_OK;
            if (!ok)
                break;
        }
        // zipClose stands first in the condition so that it runs even after a failed entry.
        // Otherwise the handle would leak and the file could remain locked. It also writes the
        // central directory, without which the archive cannot be read, so its result counts as
        // well.
        ok = zipClose(zip, nullptr) == ZIP_OK && ok;
        QFile file(name);
        if (!ok || !file.open(QIODevice::ReadOnly))
            throw std::runtime_error("Cannot write the DOCX package");
        return file.readAll();
    }

    // A numbering for a further list of a style already in use: its own number and the index of
    // the list style it looks like.
    struct TListNum
    {
        int NumId;
        int ListNo;
    };

    const TRVDocument &m_doc;
    const TDOCXWriteOptions &m_opt;
    // Keyed by the list objects of the document, which are not owned here. The document must not
    // be edited while the writer is at work.
    QHash<const QTextList *, int> m_numOfList;
    // List styles whose own num has been given to a list.
    QSet<int> m_styleUsed;
    QList<TListNum> m_extraNums;
    // Finished relationship elements for links and pictures, in the order they were met.
    QString m_rels;
    QList<TMedia> m_media;
    int m_relCount = 0;
    int m_linkId = 0;
    int m_bookmarks = 0;
};

} // namespace

// Returns the whole package in memory. An exception from the packing step passes through to the
// caller, so a returned array comes from a package that was closed without an error.
QByteArray SaveDOCXToStream(const TRVDocument &Doc, const TDOCXWriteOptions &Options)
{
    return TDOCXWriter(Doc, Options).build();
}
