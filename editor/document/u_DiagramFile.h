#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class TFlexDocument;
class TIOInterface;
class TLDElement;
class TLog;

// The pieces of the diagram file (*.lds) that do not need the canvas: the
// root attributes, the version checks and their messages, the title and
// period rules, the device kept when the device list does not hold it, and
// the file itself (parsed whole on reading, replaced atomically on saving).
//
// Layout of the file:
//   <diagram rows columns cellsize build period [device] supported_build>
//     <title>  <model>  <element>*  <connector>*

// A file the reader cannot take: not readable, not XML, a number that is not
// an integer. Text() says which file and why; nothing of the file is used.
class TDiagramFileError : public std::runtime_error
{
  public:
    explicit TDiagramFileError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& Text() const { return text_; }

  private:
    QString text_;
};

// An element entry (of a diagram file or a paste) that the reader refuses.
// Text() says it in the file's words, with the entry's id and class; the
// rest lets a message say it in the user's language: the element as the
// user knows it (its copied name, else its kind) and what is wrong.
class TElementEntryError : public TDiagramFileError
{
  public:
    enum class Fault {
        UnknownClass, // Item(): the class name
        NotNumber,    // attribute Item() holds Value(), no 32-bit whole number
        BadSize,      // attribute Item() ("realwidth", "realheight") holds
                      // Value(), not between 1 and TLDElement::MaxControlSize
        Pins,         // not the pins of its kind; Detail() says which
        BadOption,    // option Item() holds Value(), which its kind cannot
                      // read; Value() is empty for an option that is missing
        Unreadable,   // anything else; Detail() says why
    };
    TElementEntryError(const QString& text, Fault fault, const QString& name, const QString& item = {},
                       const QString& value = {}, const QString& detail = {})
        : TDiagramFileError(text), fault_(fault), name_(name), item_(item), value_(value), detail_(detail)
    {
    }
    Fault GetFault() const { return fault_; }
    const QString& Name() const { return name_; }
    const QString& Item() const { return item_; }
    const QString& Value() const { return value_; }
    const QString& Detail() const { return detail_; }

  private:
    Fault fault_;
    QString name_, item_, value_, detail_;
};

namespace DiagramFormat {
// The format build this program writes; files from a newer one are refused.
inline constexpr int32_t WriterBuild = 26;
// Files written before this build are refused.
inline constexpr int32_t OldestReadableBuild = 10;
// Build assumed for a file without "build".
inline constexpr int32_t AbsentBuild = 1;
// "supported_build": the oldest build able to read the file.
inline constexpr int32_t BaseSupportedBuild = 10;
inline constexpr int32_t DisplaySupportedBuild = 15;
inline constexpr int32_t DefaultCellSize = 100000;
// The most rows or columns a diagram can have: each row is a link point on
// both rails, and no real ladder comes near it.
inline constexpr int32_t MaxGridCount = 10000;
// The main cycle period of a diagram that gives none or a bad one.
inline constexpr const char* DefaultPeriod = "0.1";
// Read results of the whole file.
enum Result : int { Loaded = 0, TooOld = 1, TooNew = 2 };
} // namespace DiagramFormat

// The root attributes as read or to be written.
struct TDiagramHeader
{
    std::optional<int32_t> rows;    // absent: the canvas keeps its rows
    std::optional<int32_t> columns; // absent: the canvas keeps its columns
    int32_t cellSize = DiagramFormat::DefaultCellSize;
    int32_t build = DiagramFormat::AbsentBuild;
    int32_t supportedBuild = DiagramFormat::BaseSupportedBuild;
    QString period = QString::fromLatin1(DiagramFormat::DefaultPeriod);
    int32_t device = -1; // -1: no device
};

// Reads the root's attributes, each by its exact name; absent ones keep the
// defaults above. A "rows", "columns", "cellsize", "build", "supported_build"
// or "device" that is not a decimal integer, and a cell size below 1, throw
// TDiagramFileError, and so does a period CheckedPeriod refuses.
TDiagramHeader ReadDiagramHeader(pugi::xml_node root, TLog* log);

// The grid a canvas would hold with the header's counts (or the canvas's own
// where the header has none) and cell size: more than MaxGridCount
// rows or columns, or a document taller or wider (with its rails) than 32-bit
// document units reach, throws TDiagramFileError naming the attribute.
void CheckDiagramGrid(int rows, int columns, int32_t cellSize);

// Sets the root's attributes in the order rows, columns, cellsize, build
// (always WriterBuild), period, device (only when 0 or more),
// supported_build. Rows and columns are written when set (the canvas always
// sets them).
void WriteDiagramHeader(pugi::xml_node root, const TDiagramHeader& header);

// The main cycle period as the program writes it, from a text typed or
// read: blanks around it dropped, then digits with at most one "." and at
// least one digit other than 0, at most 9 characters. A whole number or a
// number with a point at one end means that decimal and gets its point and
// digits on both sides ("2" gives "2.0", ".5" "0.5", "5." "5.0"). None for
// anything else: a period of 0 ("0", "0.000"), one longer than the
// controller's timer takes (MaxTimerSeconds: "999999999"), a comma, a sign,
// an exponent, a word after the number, a longer text, nothing at all.
std::optional<QString> CyclePeriod(const QString& text);
// CyclePeriod of a file's "period"; a text it refuses throws
// TDiagramFileError naming the text (elided) and, for a period too long,
// the longest one, also written to the log.
QString CheckedPeriod(const QString& text, TLog* log);

// The version checks, both always made: a build below OldestReadableBuild
// gives the "too old" text, a supported build above WriterBuild the "too new"
// text, in that order; each text ends with "1." and the file's build, then
// an empty line and the file's name. The
// result is TooNew when the second fired, else TooOld when the first did,
// else Loaded.
struct TVersionVerdict
{
    int result = DiagramFormat::Loaded;
    QStringList messages;
};
TVersionVerdict CheckDiagramVersion(int32_t build, int32_t supportedBuild, const QString& fileName);

// The title written for a caption: what follows its last "/" or "\"; the
// whole caption when it has neither or ends with one.
QString DiagramTitle(const QString& caption);

// The message for a device id that the device list (read from the file
// devicesFile) does not hold, or that no list could be looked up in, since
// the file could not be read (listRead false).
QString UnmatchedDeviceMessage(int32_t deviceId, const QString& devicesFile, bool listRead = true);

// A device id of a file that no device of the list has, with the file's
// "model" element. Saving writes both back unchanged, so opening a diagram
// without its device never loses the device binding or the marker values.
class TKeptDevice
{
  public:
    TKeptDevice() = default;
    TKeptDevice(const TKeptDevice& other) { *this = other; }
    TKeptDevice& operator=(const TKeptDevice& other);

    // Keeps the id and a copy of the model element (none: an empty model).
    void Keep(int32_t deviceId, pugi::xml_node model);
    void Clear();
    bool IsSet() const { return deviceId_ >= 0; }
    int32_t DeviceId() const { return deviceId_; }

    // Appends the kept "model" element to the parent: the copy as read, or an
    // empty "model" when the file had none.
    pugi::xml_node AppendModel(pugi::xml_node parent) const;

  private:
    int32_t deviceId_ = -1;
    pugi::xml_document model_;
};

// The element factory the reader builds elements with: a fresh element of the
// class, none for a class it does not know.
using TElementFactory = std::function<std::unique_ptr<TLDElement>(const QString& className)>;

// The element pass: every child of the root whose lower-cased name is
// "element", first to last, becomes an element of the class its first "cid"
// child names. Each joins the canvas (at the front), reads its entry, and is
// made visible and selectable; an id that another control of the canvas
// already bears is replaced by a fresh one. An entry of a class no factory
// entry knows, one that holds another "element" entry, one whose "id",
// "left", "top", "width", "height", "realwidth" or "realheight" is no 32-bit
// whole number, or whose "realwidth" or "realheight" is not between 1 and
// TLDElement::MaxControlSize, a reading error of an element, and an element
// without the pins of its kind's symbol (TakeSymbolPins) throw
// TElementEntryError naming it, with the element on the canvas; the pins an
// element keeps take its kind's value types.
void ReadDiagramElements(TFlexDocument& canvas, pugi::xml_node root, const TElementFactory& factory);

// The connector pass: every child whose lower-cased name is "connector",
// last to first, becomes a connector made by the canvas's re-creation by
// class name ("TLDConnector"); it joins the canvas, reads its entry (its ends
// find their controls by id, so the elements are read first), gets circle
// caps at both ends and goes to the back. The connectors thus end up behind
// every other control, in file order. A reading error, and an end that names
// no control of the canvas (TDiagramFileError naming the wire), leave here
// with the connector on the canvas.
void ReadDiagramConnectors(TFlexDocument& canvas, pugi::xml_node root);

// The class name of the display kind, whose presence raises the supported
// build of a file.
inline constexpr const char* DisplayClassName = "TLDDisplay";
// DisplaySupportedBuild when any element is a display, else BaseSupportedBuild.
int32_t SupportedBuildFor(const std::vector<TLDElement*>& elements);
// Appends one child named tag ("element", "connector") per object, in
// order, each written in its scheme form by the object itself.
void WriteSchemeChildren(pugi::xml_node root, const char* tag, const std::vector<TIOInterface*>& objects);

// Why a file could not be opened as a diagram.
enum class TFileProblem { Unreadable, NotDiagram, CutShort, Newer, Damaged };
// What the user is told: the file named and the problem in plain words, then
// the reader's own detail.
QString FileProblemText(TFileProblem problem, const QString& fileName, const QString& detail);
// Whether the diagram's root says that a newer writer made it.
bool MadeByNewerWriter(pugi::xml_node root);

// Refuses a diagram whose grid the canvas cannot hold (CheckDiagramGrid,
// with the canvas's own rows and columns where the root gives none) from the
// root element's start tag at the beginning of the file alone, before the
// rest of a file of any size is read; throws TDiagramFileError with the text
// the whole read would give. Does nothing when the start tag is not found
// there as plain XML in an 8-bit encoding: the whole read decides then.
void CheckDiagramHead(const QString& fileName, int rows, int columns);

// Reads and parses the whole file. A file that cannot be read, is not
// well-formed XML (also one cut short), has no root element or one that is
// not "diagram" (CheckDiagramRoot) throws TDiagramFileError with the
// FileProblemText.
void LoadDiagramDocument(pugi::xml_document& document, const QString& fileName);
// Refuses XML that is not a diagram: a root element other than "diagram"
// (any case) throws TDiagramFileError (TFileProblem::NotDiagram) naming the
// file.
void CheckDiagramRoot(pugi::xml_node root, const QString& fileName);

// The document as the file holds it: XML declaration, one tab per level,
// UTF-8. Saving and the text form both use it, so they are the same bytes.
QByteArray DiagramDocumentBytes(const pugi::xml_document& document);

// Replaces the file with the bytes of the document (DiagramDocumentBytes)
// through a temporary file in the same folder, written as they are produced
// instead of gathered first; a failure throws TDiagramFileError and leaves
// the original file as it was.
void SaveDiagramDocument(const QString& fileName, const pugi::xml_document& document);
