#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <stdexcept>
#include <string>

// Raised when XML text cannot be read; what() says where and why.
class XmlParseError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
    XmlParseError(const std::string& what, bool cutShort, int line = 0)
        : std::runtime_error(what), cutShort_(cutShort), line_(line)
    {
    }
    // The text ends where more of it was needed (a file cut short).
    bool CutShort() const { return cutShort_; }
    // The line (from 1) where the text stopped being XML; 0 when not known.
    int Line() const { return line_; }

  private:
    bool cutShort_ = false;
    int line_ = 0;
};

// The deepest nesting a file may have. The program's files are a few levels
// deep; deeper ones are refused, since walking or writing them costs stack
// and time in proportion to their depth.
inline constexpr int MaxXmlDepth = 256;

// Parses a whole XML file into the document, replacing its content. A file
// that declares an 8-bit encoding (windows-1251, ...) is converted to UTF-8
// first. Text nodes that hold only white space are dropped, except
// the only child of an element (an option whose value is blanks). Text that is not
// well-formed or nests more than MaxXmlDepth levels raises XmlParseError.
void LoadXml(pugi::xml_document& document, const QByteArray& bytes);

// What kept a file's text from being read as XML, for messages that say why.
struct XmlTextProblem
{
    enum Kind {
        None,
        Empty,    // no text, or only blanks
        CutShort, // the text ends before its elements do
        NotXml,   // not well-formed: line (from 1, 0 when not known) and the parser's words
    };
    Kind kind = None;
    int line = 0;
    QString detail;
};

// LoadXml, with what went wrong told instead of raised; text of only blanks
// is Empty rather than malformed.
XmlTextProblem LoadXmlText(pugi::xml_document& document, const QByteArray& bytes);

// Copies a problem of the text into a reader's own problem record, whose
// kinds Empty, CutShort and NotXml mean what they mean here; false when the
// text was read.
template <class Problem> bool TakeXmlTextProblem(const XmlTextProblem& text, Problem& problem)
{
    if (text.kind == XmlTextProblem::None)
        return false;
    problem.kind = text.kind == XmlTextProblem::Empty      ? Problem::Empty
                   : text.kind == XmlTextProblem::CutShort ? Problem::CutShort
                                                           : Problem::NotXml;
    problem.line = text.line;
    problem.detail = text.detail;
    return true;
}

// The document or element as UTF-8 text: one tab per indent level; for a
// document with the XML declaration, for an element without.
std::string XmlToString(const pugi::xml_document& document);
std::string XmlToString(pugi::xml_node node);
// The same text as XmlToString of the document, written straight into the
// bytes without a stream and a string in between (each a copy of the whole).
QByteArray XmlToBytes(const pugi::xml_document& document);
// The same text given to the writer piece by piece as it is produced.
void WriteXml(const pugi::xml_document& document, pugi::xml_writer& writer);
// The node (a whole document too) as UTF-8 text on one line: no indentation,
// no line breaks, no XML declaration.
std::string XmlToRawString(pugi::xml_node node);

// True when the text is a valid XML element or attribute name (no colon).
bool IsValidXmlName(const QString& name);

// Appends a child element; a null node when the parent is null or the name is
// not a valid XML name.
pugi::xml_node AppendChild(pugi::xml_node parent, const QString& name);

QString NodeName(pugi::xml_node node);
// The attribute's value; empty when absent.
QString Attr(pugi::xml_node node, const char* name);
bool HasAttr(pugi::xml_node node, const char* name);
// Sets the attribute, appending it after the existing ones when new.
void SetAttr(pugi::xml_node node, const char* name, const QString& value);
void SetAttr(pugi::xml_node node, const char* name, long long value);

// All text below the node (its own and its descendants'), joined in order.
QString NodeText(pugi::xml_node node);
// Replaces the node's children with one text node (none for an empty text).
void SetNodeText(pugi::xml_node node, const QString& text);
