/*
 * Reads and writes XML through pugixml, with QString passed as UTF-8. LoadXml finds the encoding
 * in the XML declaration and converts 8-bit text to UTF-8 with iconv. It then parses the text and
 * refuses trees deeper than MaxXmlDepth, while LoadXmlText turns its exceptions into a problem
 * record. Every document writer goes through one save call with tab indentation and UTF-8. The
 * remaining helpers read and set node names, attributes and text.
 */
#include "u_XmlUtil.h"

#include "TextFormat.h"

#include <QRegularExpression>

#include <cerrno>
#include <iconv.h>
#include <sstream>

namespace {

// The encoding named in the XML declaration, lower-cased; empty without one.
QString DeclaredEncoding(const QByteArray& bytes)
{
    // Only a declaration at the very first byte counts. A byte-order mark or UTF-16 text starts
    // otherwise and yields empty, which IsUnicodeName takes as Unicode, so pugixml detects the
    // encoding itself.
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    // The name is sought only in the declaration, read as Latin-1. The character class keeps it to
    // ASCII letters, digits and "._:-".
    static const QRegularExpression pattern(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const auto match = pattern.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

bool IsUnicodeName(const QString& encoding)
{
    // These are the names pugixml reads directly with encoding_auto; the prefix test covers
    // utf-16, utf-16le and utf-16be alike. Every other name goes through iconv.
    return encoding.isEmpty() || encoding == u"utf-8" || encoding == u"utf8" ||
           encoding.startsWith(u"utf-16") || encoding == u"us-ascii" || encoding == u"ascii";
}

QByteArray ConvertToUtf8(const QByteArray& bytes, const QString& encoding)
{
    iconv_t cd = iconv_open("UTF-8", encoding.toLatin1().constData());
    if (cd == iconv_t(-1))
        throw XmlParseError("unsupported encoding \"" + Elided(encoding).toStdString() + "\"");
    QByteArray out;
    // iconv moves a non-const input pointer forward, so it works on a mutable copy of the const
    // bytes.
    QByteArray input = bytes;
    char* in = input.data();
    size_t inLeft = size_t(input.size());
    char buffer[4096];
    // Output is drained 4096 bytes at a time. E2BIG only means the buffer filled, so what was
    // written is appended and iconv is called again. Any other failure, such as an invalid
    // sequence or one cut off at the end, closes the descriptor and throws.
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(sizeof buffer - outLeft));
        if (result == size_t(-1) && errno != E2BIG) {
            iconv_close(cd);
            throw XmlParseError("text is not valid " + encoding.toStdString());
        }
    }
    iconv_close(cd);
    return out;
}

// The ranges of characters an XML name may start with; the colon is left out, so a prefixed name
// such as "a:b" is refused.
bool IsNameStart(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c)
{
    return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

void CollectText(pugi::xml_node node, std::string& out)
{
    // Text and CDATA are appended in document order, and comments and processing instructions add
    // nothing. Recursion goes as deep as the tree, which LoadXml limits for loaded text.
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            CollectText(child, out);
    }
}

// Finds an element deeper than MaxXmlDepth without recursion.
struct DepthCheck : pugi::xml_tree_walker
{
    bool tooDeep = false;
    bool for_each(pugi::xml_node&) override
    {
        // for_each sees every node, text included, and depth() is 0 for the document's own
        // children. The first node at depth MaxXmlDepth marks the tree too deep, and returning
        // false stops the walk there.
        tooDeep = depth() >= MaxXmlDepth;
        return !tooDeep;
    }
};

} // namespace

XmlTextProblem LoadXmlText(pugi::xml_document& document, const QByteArray& bytes)
{
    XmlTextProblem problem;
    // Blank-only text is reported as Empty before parsing, where pugixml would only say there is
    // no document element.
    if (bytes.trimmed().isEmpty()) {
        problem.kind = XmlTextProblem::Empty;
        return problem;
    }
    try {
        LoadXml(document, bytes);
    } catch (const XmlParseError& error) {
        problem.kind = error.CutShort() ? XmlTextProblem::CutShort : XmlTextProblem::NotXml;
        problem.line = error.Line();
        problem.detail = QString::fromUtf8(error.what());
    }
    return problem;
}

void LoadXml(pugi::xml_document& document, const QByteArray& bytes)
{
    const QString encoding = DeclaredEncoding(bytes);
    pugi::xml_parse_result result;
    QByteArray parsed;
    // parsed keeps the exact bytes pugixml saw, so the error offset and line below count in them.
    // For converted text those are the UTF-8 result, not the file's own bytes.
    if (IsUnicodeName(encoding)) {
        parsed = bytes;
        result =
            document.load_buffer(bytes.constData(), size_t(bytes.size()),
                                 pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    } else {
        parsed = ConvertToUtf8(bytes, encoding);
        result =
            document.load_buffer(parsed.constData(), size_t(parsed.size()),
                                 pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    }
    if (!result) {
        // An error in the last, unfinished piece of a text that began an
        // element (nothing but blanks or part of one tag after it): the rest
        // of the text is missing.
        const QByteArray rest = parsed.mid(qsizetype(result.offset));
        // An unfinished last tag, such as the text after the offset in "<devices><device id=",
        // holds no '<' or '>', so it counts as cut short. A later '>' or '<', or a text with no
        // element at all, makes it NotXml.
        const bool cutShort =
            result.status != pugi::status_no_document_element && !rest.contains('>') && !rest.contains('<');
        const int line = int(parsed.left(qsizetype(result.offset)).count('\n')) + 1;
        throw XmlParseError(std::string(result.description()) + " at offset " + std::to_string(result.offset),
                            cutShort, line);
    }
    DepthCheck depth;
    document.traverse(depth);
    if (depth.tooDeep) {
        // The document is emptied so a caller that catches the error never works on the over-deep
        // tree.
        document.reset();
        throw XmlParseError("elements are nested more than " + std::to_string(MaxXmlDepth) + " levels deep");
    }
}

std::string XmlToString(const pugi::xml_document& document)
{
    return XmlToBytes(document).toStdString();
}

QByteArray XmlToBytes(const pugi::xml_document& document)
{
    struct TBytesWriter final : pugi::xml_writer
    {
        QByteArray bytes;
        void write(const void* data, size_t size) override
        {
            bytes.append(static_cast<const char*>(data), qsizetype(size));
        }
    } writer;
    WriteXml(document, writer);
    return std::move(writer.bytes);
}

void WriteXml(const pugi::xml_document& document, pugi::xml_writer& writer)
{
    // XmlToBytes and WriteXml both go through this single save call, so all document text comes
    // out alike.
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
}

std::string XmlToString(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

std::string XmlToRawString(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

bool IsValidXmlName(const QString& name)
{
    // The check runs on UTF-32, so a character beyond the BMP, which QString holds as a surrogate
    // pair, is tested as one code point.
    const std::u32string chars = name.toStdU32String();
    if (chars.empty() || !IsNameStart(chars[0]))
        return false;
    for (char32_t c : chars)
        if (!IsNameChar(c))
            return false;
    return true;
}

pugi::xml_node AppendChild(pugi::xml_node parent, const QString& name)
{
    if (!parent || !IsValidXmlName(name))
        return {};
    return parent.append_child(name.toStdString().c_str());
}

QString NodeName(pugi::xml_node node)
{
    return QString::fromUtf8(node.name());
}

QString Attr(pugi::xml_node node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

bool HasAttr(pugi::xml_node node, const char* name)
{
    return bool(node.attribute(name));
}

void SetAttr(pugi::xml_node node, const char* name, const QString& value)
{
    // An existing attribute of this name is reused, so setting it twice never duplicates it.
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value.toStdString().c_str());
}

void SetAttr(pugi::xml_node node, const char* name, long long value)
{
    SetAttr(node, name, QString::number(value));
}

QString NodeText(pugi::xml_node node)
{
    std::string text;
    CollectText(node, text);
    return QString::fromStdString(text);
}

void SetNodeText(pugi::xml_node node, const QString& text)
{
    if (!node)
        return;
    // Every child is removed, child elements included, not only text; an empty text leaves the
    // node with no children.
    while (node.first_child())
        node.remove_child(node.first_child());
    if (!text.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(text.toStdString().c_str());
}
