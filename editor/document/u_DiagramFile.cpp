#include "u_DiagramFile.h"

#include "FileNames.h"
#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_DeviceModel.h"
#include "u_FlexConnector.h"
#include "u_FlexDiagram.h"
#include "u_FlexDocument.h"
#include "u_FlexSchemeControl.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"
#include "u_LangManager.h"
#include "u_Log.h"
#include "u_XmlUtil.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <limits>

#include <utility>
#include <vector>

namespace {

// The attribute as an integer when present; TDiagramFileError naming the
// attribute when it is not a decimal integer.
std::optional<int32_t> OptionalInt(pugi::xml_node root, const char* name)
{
    if (!HasAttr(root, name))
        return std::nullopt;
    try {
        return StrToInt32(Attr(root, name));
    } catch (const ConversionError& error) {
        throw TDiagramFileError(
            QStringLiteral("attribute \"%1\" of \"%2\": %3")
                .arg(QString::fromLatin1(name), Elided(NodeName(root)), QString::fromUtf8(error.what())));
    }
}

int32_t IntOr(pugi::xml_node root, const char* name, int32_t absent)
{
    return OptionalInt(root, name).value_or(absent);
}

void WriteLogLine(TLog* log, const QString& text)
{
    if (!log)
        return;
    try {
        log->Write(text.toStdString());
    } catch (...) {
    }
}

} // namespace

namespace {

// The period as CyclePeriod writes it, of any length of time.
std::optional<QString> PeriodText(const QString& text)
{
    constexpr qsizetype kMaxPeriodLength = 9;
    QString period = TrimBlanks(text);
    if (period.size() > kMaxPeriodLength || period.count(u'.') > 1)
        return std::nullopt;
    bool positive = false;
    for (const QChar c : period) {
        if (c == u'.')
            continue;
        if (c < u'0' || c > u'9')
            return std::nullopt;
        positive = positive || c != u'0';
    }
    // A period of 0 stops the controller's cycle.
    if (!positive)
        return std::nullopt;
    // The controller takes a period as a number with a point, as the
    // program's other timer periods ("3.0"): the point and a digit on each
    // side of it are always written.
    if (period.startsWith(u'.'))
        period.prepend(u'0');
    if (!period.contains(u'.'))
        period.append(u'.');
    if (period.endsWith(u'.'))
        period.append(u'0');
    return period;
}

// Whether the controller's timer takes a period written by PeriodText.
bool TimerTakes(const QString& period)
{
    const std::optional<double> seconds = ParseDouble(period.toStdString());
    return seconds && *seconds <= MaxTimerSeconds;
}

} // namespace

std::optional<QString> CyclePeriod(const QString& text)
{
    std::optional<QString> period = PeriodText(text);
    if (period && !TimerTakes(*period))
        period.reset();
    return period;
}

TDiagramHeader ReadDiagramHeader(pugi::xml_node root, TLog* log)
{
    TDiagramHeader header;
    header.rows = OptionalInt(root, "rows");
    header.columns = OptionalInt(root, "columns");
    header.cellSize = IntOr(root, "cellsize", DiagramFormat::DefaultCellSize);
    if (header.cellSize < 1)
        throw TDiagramFileError(QStringLiteral("attribute \"cellsize\" of \"%1\": %2 is not a cell size")
                                    .arg(Elided(NodeName(root)))
                                    .arg(header.cellSize));
    header.build = IntOr(root, "build", DiagramFormat::AbsentBuild);
    header.supportedBuild = IntOr(root, "supported_build", DiagramFormat::BaseSupportedBuild);
    if (HasAttr(root, "period"))
        header.period = CheckedPeriod(Attr(root, "period"), log);
    header.device = IntOr(root, "device", -1);
    return header;
}

void CheckDiagramGrid(int rows, int columns, int32_t cellSize)
{
    constexpr int64_t reach = std::numeric_limits<int32_t>::max();
    const int64_t rails = 2 * int64_t(TFlexBorder::RailWidth);
    const auto check = [&](const char* name, int count, int64_t extent) {
        if (count > DiagramFormat::MaxGridCount)
            throw TDiagramFileError(
                QStringLiteral("attribute \"%1\": %2 %1 are more than the %3 a diagram can have")
                    .arg(QString::fromLatin1(name))
                    .arg(count)
                    .arg(DiagramFormat::MaxGridCount));
        if (extent > reach)
            throw TDiagramFileError(
                QStringLiteral(
                    "attribute \"%1\": %2 %1 of %3 units are more than the %4 units the canvas reaches")
                    .arg(QString::fromLatin1(name))
                    .arg(count)
                    .arg(cellSize)
                    .arg(reach));
    };
    check("rows", rows, int64_t(rows) * cellSize);
    check("columns", columns, int64_t(columns) * cellSize + rails);
}

void WriteDiagramHeader(pugi::xml_node root, const TDiagramHeader& header)
{
    if (header.rows)
        SetAttr(root, "rows", *header.rows);
    if (header.columns)
        SetAttr(root, "columns", *header.columns);
    SetAttr(root, "cellsize", header.cellSize);
    SetAttr(root, "build", DiagramFormat::WriterBuild);
    SetAttr(root, "period", header.period);
    if (header.device >= 0)
        SetAttr(root, "device", header.device);
    SetAttr(root, "supported_build", header.supportedBuild);
}

QString CheckedPeriod(const QString& text, TLog* log)
{
    const std::optional<QString> period = PeriodText(text);
    if (period && TimerTakes(*period))
        return *period;
    const QString refusal =
        period ? FormatText(LangText("IDS_79"), {Elided(text), FormatGeneral(MaxTimerSeconds)})
               : FormatText(LangText("IDS_78"), {Elided(text)});
    WriteLogLine(log, refusal);
    throw TDiagramFileError(refusal);
}

TVersionVerdict CheckDiagramVersion(int32_t build, int32_t supportedBuild, const QString& fileName)
{
    TVersionVerdict verdict;
    // The file follows, so that a refusal among several files opened at
    // once says which one it is.
    const QString buildText =
        QStringLiteral("1.") + QString::number(build) + QStringLiteral("\n\n") + fileName;
    if (build < DiagramFormat::OldestReadableBuild) {
        verdict.result = DiagramFormat::TooOld;
        verdict.messages << LangText("IDS_45") + buildText;
    }
    if (supportedBuild > DiagramFormat::WriterBuild) {
        verdict.result = DiagramFormat::TooNew;
        verdict.messages << LangText("IDS_44") + buildText;
    }
    return verdict;
}

QString DiagramTitle(const QString& caption)
{
    const qsizetype cut = std::max(caption.lastIndexOf(u'/'), caption.lastIndexOf(u'\\'));
    if (cut < 0 || cut == caption.size() - 1)
        return caption;
    return caption.mid(cut + 1);
}

QString UnmatchedDeviceMessage(int32_t deviceId, const QString& devicesFile, bool listRead)
{
    return FormatText(LangText(listRead ? "IDS_76" : "IDS_77"), {deviceId, devicesFile});
}

TKeptDevice& TKeptDevice::operator=(const TKeptDevice& other)
{
    if (this == &other)
        return *this;
    deviceId_ = other.deviceId_;
    model_.reset(other.model_);
    return *this;
}

void TKeptDevice::Keep(int32_t deviceId, pugi::xml_node model)
{
    deviceId_ = deviceId;
    model_.reset();
    if (model)
        model_.append_copy(model);
}

void TKeptDevice::Clear()
{
    deviceId_ = -1;
    model_.reset();
}

pugi::xml_node TKeptDevice::AppendModel(pugi::xml_node parent) const
{
    if (const pugi::xml_node kept = model_.document_element())
        return parent.append_copy(kept);
    return parent.append_child("model");
}

namespace {

bool IsElementEntry(pugi::xml_node node)
{
    return node.type() == pugi::node_element && NodeName(node).toLower() == u"element";
}

bool IsConnectorEntry(pugi::xml_node node)
{
    return node.type() == pugi::node_element && NodeName(node).toLower() == u"connector";
}

// How a message names an entry of the file: its id attribute as written.
QString EntryId(pugi::xml_node entry)
{
    return Elided(Attr(entry, "id"));
}

} // namespace

namespace {

// The element as the user knows it: the name its entry shows (its first
// text), else its kind.
QString EntryName(pugi::xml_node entry, const TLDElement* element)
{
    const pugi::xml_node text =
        entry.child("g").find_node([](pugi::xml_node node) { return NodeName(node).toLower() == u"text"; });
    const QString name = TrimBlanks(NodeText(text));
    if (!name.isEmpty())
        return Elided(name);
    return element ? element->MessageName() : QString();
}

// The entry's placement and sizes, each a 32-bit whole number when present,
// and its control sizes positive and within the canvas's reach.
void CheckEntryNumbers(pugi::xml_node entry, const TLDElement& element)
{
    using Fault = TElementEntryError::Fault;
    const QString head = QStringLiteral("element %1 (%2): ").arg(EntryId(entry), element.ClassName());
    for (const char* name : {"id", "left", "top", "width", "height", "realwidth", "realheight"}) {
        if (!HasAttr(entry, name))
            continue;
        const QString attribute = QString::fromLatin1(name);
        const QString value = Attr(entry, name);
        int64_t number = 0;
        try {
            number = attribute == u"id" ? int64_t(StrToUInt32(value)) : int64_t(StrToInt32(value));
        } catch (const ConversionError&) {
            throw TElementEntryError(
                head + QStringLiteral("attribute \"%1\" holds \"%2\", which is no 32-bit whole number")
                           .arg(attribute, Elided(value)),
                Fault::NotNumber, EntryName(entry, &element), attribute, Elided(value));
        }
        // A control of no width or height is an invisible dot nobody can
        // find, select or wire.
        if (attribute.startsWith(u"real") && (number < 1 || number > TLDElement::MaxControlSize))
            throw TElementEntryError(
                head + QStringLiteral("attribute \"%1\" holds %2, which is not between 1 "
                                      "and %3")
                           .arg(attribute)
                           .arg(number)
                           .arg(TLDElement::MaxControlSize),
                Fault::BadSize, EntryName(entry, &element), attribute, QString::number(number));
    }
}

} // namespace

void ReadDiagramElements(TFlexDocument& canvas, pugi::xml_node root, const TElementFactory& factory)
{
    using Fault = TElementEntryError::Fault;
    for (pugi::xml_node child : root.children()) {
        if (!IsElementEntry(child))
            continue;
        // An element or a wire inside an element is never read: wires to a
        // nested element would lead nowhere, and a nested wire would leave
        // the pins it joins unwired.
        for (const auto& [inner, what] :
             {std::pair{&IsElementEntry, "another element"}, std::pair{&IsConnectorEntry, "a wire"}}) {
            if (child.find_node(*inner)) {
                const QString holds = QStringLiteral("holds ") + QLatin1String(what);
                throw TElementEntryError(QStringLiteral("element %1 ").arg(EntryId(child)) + holds,
                                         Fault::Unreadable, EntryName(child, nullptr), {}, {},
                                         QStringLiteral("it ") + holds);
            }
        }
        const QString className = NodeText(child.child("cid"));
        std::unique_ptr<TLDElement> made = factory ? factory(className) : nullptr;
        if (!made)
            throw TElementEntryError(QStringLiteral("element %1 is of the unknown class \"%2\"")
                                         .arg(EntryId(child), Elided(className)),
                                     Fault::UnknownClass, EntryName(child, nullptr), Elided(className));
        TLDElement* element = made.get();
        canvas.Add(std::move(made));
        CheckEntryNumbers(child, *element);
        try {
            element->LoadFromScheme(child);
        } catch (const std::exception& error) {
            const QString detail = QString::fromUtf8(error.what());
            throw TElementEntryError(
                QStringLiteral("element %1 (%2): %3").arg(EntryId(child), element->ClassName(), detail),
                Fault::Unreadable, EntryName(child, element), {}, {}, detail);
        }
        try {
            TakeSymbolPins(*element);
        } catch (const std::exception& error) {
            const QString detail = QString::fromUtf8(error.what());
            throw TElementEntryError(detail, Fault::Pins, EntryName(child, element), {}, {}, detail);
        }
        element->VisibleProp().SetValue(true);
        element->SelectableProp().SetValue(true);
        if (canvas.ControlsWithId(element->ID()).size() > 1)
            element->SetID(canvas.AllocateId());
    }
}

void ReadDiagramConnectors(TFlexDocument& canvas, pugi::xml_node root)
{
    static const QString connectorClass = QStringLiteral("TLDConnector");
    // Read from the last to the first, each joining the front; at the end
    // (or at a reading error) they all go to the back in one move, in file
    // order, which is where sending each to the back as it was read puts them.
    std::vector<TFlexControl*> read;
    const auto toBack = [&] { canvas.SendToBack(std::vector<TFlexControl*>(read.rbegin(), read.rend())); };
    try {
        for (pugi::xml_node child = root.last_child(); child; child = child.previous_sibling()) {
            if (child.type() != pugi::node_element || NodeName(child).toLower() != u"connector")
                continue;
            std::unique_ptr<TFlexControl> made = canvas.CreateControl(connectorClass);
            auto* connector = dynamic_cast<TFlexConnector*>(made.get());
            auto* io = dynamic_cast<TIOInterface*>(made.get());
            if (!connector || !io)
                throw std::logic_error("the canvas makes no readable connector");
            canvas.Add(std::move(made));
            read.push_back(connector);
            io->LoadFromScheme(child);
            // Both ends must sit on an element or a rail of the diagram: an
            // end that names nothing leaves its branch out of the program.
            for (int end : {0, 1}) {
                const uint32_t id = connector->LinkProp(end).ControlId();
                if (id == 0 || !canvas.FindControlById(id))
                    throw TDiagramFileError(
                        QStringLiteral("wire %1: end %2 names no element of the diagram")
                            .arg(EntryId(child), QString(QLatin1Char(end == 0 ? 'A' : 'B'))));
            }
            connector->BeginCapProp().SetValue(TFlexSchemeControl::MarkerCircle);
            connector->EndCapProp().SetValue(TFlexSchemeControl::MarkerCircle);
        }
    } catch (...) {
        toBack();
        throw;
    }
    toBack();
}

int32_t SupportedBuildFor(const std::vector<TLDElement*>& elements)
{
    const bool display = std::any_of(elements.begin(), elements.end(), [](const TLDElement* element) {
        return element->ClassName() == QLatin1String(DisplayClassName);
    });
    return display ? DiagramFormat::DisplaySupportedBuild : DiagramFormat::BaseSupportedBuild;
}

void WriteSchemeChildren(pugi::xml_node root, const char* tag, const std::vector<TIOInterface*>& objects)
{
    for (TIOInterface* object : objects)
        object->SaveToScheme(root.append_child(tag));
}

QString FileProblemText(TFileProblem problem, const QString& fileName, const QString& detail)
{
    // By TFileProblem, in its order.
    static const char* const keys[] = {"IDS_290", "IDS_291", "IDS_292", "IDS_293", "IDS_294"};
    return WithDetail(FormatText(LangText(keys[size_t(problem)]), {fileName}), detail);
}

bool MadeByNewerWriter(pugi::xml_node root)
{
    // Read as the header reads them: a value the header refuses says nothing
    // of its writer.
    for (const char* name : {"build", "supported_build"}) {
        try {
            if (IntOr(root, name, DiagramFormat::AbsentBuild) > DiagramFormat::WriterBuild)
                return true;
        } catch (const TDiagramFileError&) {
        }
    }
    return false;
}

namespace {

// Where the root element's start tag ends in the head of a file (the index
// of its ">"), -1 when the head does not reach it or is not XML. The prolog
// before it (declaration, processing instructions, comments, a document type)
// is skipped; quotes are respected inside tags.
qsizetype RootStartTagEnd(const QByteArray& head)
{
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const auto skipPast = [&](const char* end) {
        const qsizetype at = head.indexOf(end, i);
        if (at < 0)
            return false;
        i = at + qsizetype(qstrlen(end));
        return true;
    };
    for (;;) {
        while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i])))
            ++i;
        if (i >= head.size() || head[i] != '<')
            return -1;
        const QByteArray rest = head.mid(i, 4);
        if (rest.startsWith("<?")) {
            if (!skipPast("?>"))
                return -1;
        } else if (rest.startsWith("<!--")) {
            if (!skipPast("-->"))
                return -1;
        } else if (rest.startsWith("<!")) {
            // A document type, with an internal subset in brackets.
            int depth = 0;
            char quote = 0;
            for (++i; i < head.size(); ++i) {
                const char c = head[i];
                if (quote) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++depth;
                } else if (c == ']') {
                    --depth;
                } else if (c == '>' && depth <= 0) {
                    break;
                }
            }
            if (i >= head.size())
                return -1;
            ++i;
        } else {
            char quote = 0;
            for (; i < head.size(); ++i) {
                const char c = head[i];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    return i;
            }
            return -1;
        }
    }
}

// The root element alone, read from the head of the file; false when it is
// not found there.
bool ReadDiagramRoot(const QString& fileName, pugi::xml_document& document)
{
    // Start tags longer than this are read with the whole file.
    constexpr qint64 HeadLimit = 1 << 20;
    QFile file;
    QString error;
    if (!OpenForReading(file, fileName, error))
        return false;
    QByteArray head;
    qsizetype end = -1;
    while (end < 0 && head.size() < HeadLimit) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        head += chunk;
        // Text in a 16- or 32-bit encoding is not scanned byte by byte.
        if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.left(64).contains('\0'))
            return false;
        end = RootStartTagEnd(head);
    }
    if (end < 0)
        return false;
    // The prolog (which may declare the encoding) and the root as an empty
    // element.
    QByteArray alone = head.left(end);
    if (!alone.endsWith('/'))
        alone += '/';
    alone += '>';
    try {
        LoadXml(document, alone);
    } catch (const XmlParseError&) {
        return false;
    }
    return bool(document.document_element());
}

} // namespace

void CheckDiagramHead(const QString& fileName, int rows, int columns)
{
    pugi::xml_document document;
    if (!ReadDiagramRoot(fileName, document))
        return;
    const pugi::xml_node root = document.document_element();
    CheckDiagramRoot(root, fileName);
    try {
        const TDiagramHeader header = ReadDiagramHeader(root, nullptr);
        CheckDiagramGrid(header.rows.value_or(rows), header.columns.value_or(columns), header.cellSize);
    } catch (const std::exception& error) {
        throw TDiagramFileError(
            FileProblemText(MadeByNewerWriter(root) ? TFileProblem::Newer : TFileProblem::Damaged, fileName,
                            QString::fromUtf8(error.what())));
    }
}

void LoadDiagramDocument(pugi::xml_document& document, const QString& fileName)
{
    QFile file;
    QString reason;
    if (!OpenForReading(file, fileName, reason))
        throw TDiagramFileError(FileProblemText(TFileProblem::Unreadable, fileName, reason));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TDiagramFileError(FileProblemText(TFileProblem::Unreadable, fileName, file.errorString()));
    try {
        LoadXml(document, bytes);
    } catch (const XmlParseError& error) {
        throw TDiagramFileError(
            FileProblemText(error.CutShort() ? TFileProblem::CutShort : TFileProblem::NotDiagram, fileName,
                            QString::fromUtf8(error.what())));
    }
    if (!document.document_element())
        throw TDiagramFileError(
            FileProblemText(TFileProblem::NotDiagram, fileName, QStringLiteral("no root element")));
    CheckDiagramRoot(document.document_element(), fileName);
}

void CheckDiagramRoot(pugi::xml_node root, const QString& fileName)
{
    if (QString::fromUtf8(root.name()).toLower() != QLatin1String("diagram"))
        throw TDiagramFileError(FileProblemText(
            TFileProblem::NotDiagram, fileName,
            QStringLiteral("its root element is <%1>, not <diagram>").arg(Elided(NodeName(root)))));
}

QByteArray DiagramDocumentBytes(const pugi::xml_document& document)
{
    return XmlToBytes(document);
}

void SaveDiagramDocument(const QString& fileName, const pugi::xml_document& document)
{
    struct TFileWriter final : pugi::xml_writer
    {
        explicit TFileWriter(QIODevice& target) : file(target) {}
        void write(const void* data, size_t size) override
        {
            written = written && file.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
        }
        QIODevice& file;
        bool written = true;
    };
    TWriteFailure failure;
    const bool saved = WriteFileWhole(
        fileName,
        [&](QIODevice& file) {
            TFileWriter writer(file);
            WriteXml(document, writer);
            return writer.written;
        },
        failure);
    if (!saved)
        throw TDiagramFileError(WriteFailureText(fileName, failure));
}
