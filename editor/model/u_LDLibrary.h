#pragma once

#include "u_FlexSchemeControl.h"

#include <QMimeData>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TClientThread;
class TFileMessage;
class TLDElement;
class TLog;
class TThreadMessage;

// The class names of the seventeen element kinds, in the factory's order.
const QStringList& LDElementClassNames();
// The seventeen symbol files, in the order the loader requests them.
const QStringList& LDSymbolFileNames();

// A pin of a kind's element symbol: its direction (TLDPin::Input,
// TLDPin::Output) and value type (TLDPin::Boolean, Integer, Float), or
// TLDPin::ValueUnset for a pin whose value type the element sets from its
// own options (the constant's output follows the constant's type).
struct TSymbolPin
{
    int32_t direction;
    int32_t valueType;
};

// The pins of the kind's element symbol, in order, as the shipped symbol
// files give them; empty for a name that is not one of the seventeen.
std::vector<TSymbolPin> SymbolPins(const QString& className);

// A diagram file's element must bring the pins of its kind's symbol: the
// same number, each with its direction, or wires would go astray (a contact
// without pins drops out of its rung, a coil without an input pin is always
// on). Throws KolvaneError naming the element, its id and the first pin that
// is missing or differs. The value types are the kind's own whatever the
// file says (a digital comparator compares integers, whatever its pins are
// marked): each pin takes its kind's, so that the wire rules see the types
// the code is made for. Pin places may differ (files of earlier builds).
// Nothing for a kind outside the seventeen.
void TakeSymbolPins(TLDElement& element);
// Why the element's pins are not those of its kind's symbol (the first pin
// that is missing or has another direction, or pins beyond the kind's), as
// TakeSymbolPins says it; "" when they are, or for a kind outside the
// seventeen.
QString SymbolPinsFault(const TLDElement& element);

// The element factory is a table from class name to the kind's default
// constructor; each kind adds its row when it is built, and tests add stub
// kinds. Only the seventeen class names can have a row.
using TElementMaker = std::function<std::unique_ptr<TLDElement>()>;
// Adds or replaces the row of a kind; false (nothing added) for a name that
// is not one of the seventeen.
bool RegisterElementKind(const QString& className, TElementMaker maker);
void UnregisterElementKind(const QString& className);
bool IsElementKindRegistered(const QString& className);
// A fresh element of the kind whose class name is exactly this text (bytes
// and case); none for any other text and for a kind without a row yet. The
// caller owns it.
std::unique_ptr<TLDElement> CreateElementByClassName(const QString& className);

// The option frames: a table from class name to the function that makes the
// kind's frame for an element and the diagram's device node (null without a
// device). The frames are widgets and live in a target of their own, which
// fills the table once at start-up; TLDElement::CreateOptionsFrame reads it,
// so the model never sees a widget. The frame is owned by the caller.
using TOptionsFrameMaker = std::function<TframeOptions*(TLDElement& element, pugi::xml_node device)>;
void RegisterOptionsFrame(const QString& className, TOptionsFrameMaker maker);
void UnregisterOptionsFrame(const QString& className);
// The frame of the element's class; none when its class has no row.
TframeOptions* CreateOptionsFrameFor(TLDElement& element, pugi::xml_node device);

// The part of a path up to and including its last "/" or "\"; "" without one.
QString DirectoryOfPath(const QString& path);

// The element library: one prototype per class name, ordered by name; owns
// them. The palette finds prototypes here and the canvas clones them.
class TLDControlsLibrary
{
  public:
    TLDControlsLibrary() = default;
    virtual ~TLDControlsLibrary() = default;
    TLDControlsLibrary(const TLDControlsLibrary&) = delete;
    TLDControlsLibrary& operator=(const TLDControlsLibrary&) = delete;

    // Stores the prototype under its class name, deleting an earlier one of
    // that name. None does nothing.
    void Add(std::unique_ptr<TFlexSchemeControl> prototype);
    // Deletes the prototype of that name; nothing when there is none.
    void Remove(const QString& className);
    TFlexSchemeControl* Find(const QString& className) const;
    // A clone of the prototype, owned by the caller; none without a prototype.
    std::unique_ptr<TFlexSchemeControl> CreateElement(const QString& className) const;

    int Count() const { return int(prototypes_.size()); }
    QStringList ClassNames() const;

  private:
    std::map<QString, std::unique_ptr<TFlexSchemeControl>> prototypes_;
};

// Why a symbol file gave no prototype.
struct TSymbolProblem
{
    enum Kind {
        Unreadable,  // the file thread could not read it (missing, a folder, no permission...)
        Empty,       // no text, or only blanks
        CutShort,    // the text ends before the symbol does
        NotXml,      // not well-formed XML: line, or detail when the line is not known
        NoKind,      // no "cid", or an empty one
        UnknownKind, // "cid" names no element kind: detail is its text
        BadSymbol,   // the kind's element cannot take the symbol: detail says why
    };
    QString fileName;
    Kind kind = Unreadable;
    int line = 0;
    QString detail;
};

// Fills a library from the symbol files: one read request per file to the
// file thread through the client thread (the main-thread endpoint), and on
// each reply, on the main thread, the element of the file's "cid" class reads
// the symbol and becomes the prototype of its class.
//
// A file that gives no prototype registers nothing and is noted with the
// reason among the problems: it could not be read, is not XML, names no
// kind or one the factory has no row for, or its symbol cannot be read or
// lacks the pins of its kind. The other files go on loading.
class TLDLibraryLoader
{
  public:
    static constexpr int DefaultPauseMs = 500;

    // Neither is owned; the client thread may be none.
    TLDLibraryLoader(TLog* log, TClientThread* clientThread);
    virtual ~TLDLibraryLoader();
    TLDLibraryLoader(const TLDLibraryLoader&) = delete;
    TLDLibraryLoader& operator=(const TLDLibraryLoader&) = delete;

    // Requests the files of the folder "LDLib" beside the program, then
    // pauses 500 ms; true when every request was posted.
    virtual bool Load(TLDControlsLibrary* library);
    // The same for a folder (ending with "/") and a pause; the first request
    // that cannot be posted ends the loop.
    bool LoadFrom(TLDControlsLibrary* library, const QString& folder, int pauseMs);

    // False without a client thread; otherwise posts a read of the file.
    bool PostReadRequest(const QString& fileName);
    // The completion callback of every read request.
    void OnSymbolRead(TThreadMessage* reply);

    // Called once every request LoadFrom posted has its reply (a missing or
    // unreadable file included), or at once when it posted none.
    void SetOnFinished(std::function<void()> onFinished) { onFinished_ = std::move(onFinished); }

    // The files that gave no prototype so far, in the order their replies
    // came.
    const std::vector<TSymbolProblem>& Problems() const { return problems_; }

  private:
    void ReplyArrived();
    // Reads the symbol and registers its prototype; a problem when it gives
    // none.
    std::optional<TSymbolProblem> ReadSymbol(const TFileMessage& file);

    TLog* log_;
    TClientThread* client_;
    std::function<void()> onFinished_;
    int pending_ = 0;
    bool posting_ = false;
    TLDControlsLibrary* library_ = nullptr;
    std::string text_;
    std::vector<TSymbolProblem> problems_;
    // Replies that arrive after the loader is gone are dropped.
    std::shared_ptr<TLDLibraryLoader*> self_;
};

// What the palette hands to QDrag: the prototype being dragged (not owned)
// and, under a private format, its class name.
class TLDElementDragObject : public QMimeData
{
    Q_OBJECT
  public:
    static const QString MimeType;

    explicit TLDElementDragObject(TFlexSchemeControl* prototype);
    TFlexSchemeControl* Prototype() const { return prototype_; }

    // The class name carried by drag data; "" when it carries none.
    static QString ClassNameOf(const QMimeData* data);

  private:
    TFlexSchemeControl* prototype_;
};
