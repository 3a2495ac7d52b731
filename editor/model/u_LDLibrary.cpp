/*
 * Keeps the registries keyed by class name (makers of element kinds, limited to a fixed list of
 * names, and makers of option frames), the pins each kind must have, the library of prototypes and
 * the loader that fills it. The loader posts one read request per symbol file through the client
 * thread; each reply is parsed, its "cid" picks a maker, the new element loads the symbol, its
 * pins are checked against the kind's, and it enters the library as a prototype, else a problem is
 * recorded. A pending count and a posting flag fire onFinished_ after the last reply, or right
 * after posting when none is outstanding. Callbacks hold a weak pointer to the loader, so a reply
 * arriving after the loader is gone is dropped.
 */
#include "u_LDLibrary.h"

#include "ProgramDirectory.h"
#include "u_KolvaneError.h"
#include "u_LDElement.h"
#include "u_Log.h"
#include "u_QueuedThread.h"
#include "u_ThreadMessage.h"
#include "u_XmlUtil.h"

#include <QThread>

namespace {

std::map<QString, TElementMaker>& Makers()
{
    // A function-local static is built on first use, so kinds can register from the static
    // initialisers of other files without depending on their order.
    static std::map<QString, TElementMaker> makers;
    return makers;
}

} // namespace

const QStringList& LDElementClassNames()
{
    // The only class names RegisterElementKind accepts.
    static const QStringList names{"TLDAnalogContact",
                                   "TLDMakeContact",
                                   "TLDBreakContact",
                                   "TLDRelayCoil",
                                   "TLDTimeOnDelay",
                                   "TLDTimeOffDelay",
                                   "TLDCellSMS",
                                   "TLDCellVoice",
                                   "TLDTimeCounter",
                                   "TLDPulseCounter",
                                   "TLDAnalogComparator",
                                   "TLDDigitalComparator",
                                   "TLDTimeComparator",
                                   "TLDPositiveTransition",
                                   "TLDNegativeTransition",
                                   "TLDConstant",
                                   "TLDDisplay"};
    return names;
}

const QStringList& LDSymbolFileNames()
{
    // One symbol file per kind, each read from the folder LoadFrom is given, in this order.
    static const QStringList names{"BreakContact.svg",
                                   "MakeContact.svg",
                                   "AnalogContact.svg",
                                   "RelayCoil.svg",
                                   "TimeOnDelay.svg",
                                   "TimeOffDelay.svg",
                                   "CellSMS.svg",
                                   "CellVoice.svg",
                                   "DigitalComparator.svg",
                                   "AnalogComparator.svg",
                                   "TimeComparator.svg",
                                   "PulseCounter.svg",
                                   "TimeCounter.svg",
                                   "PositiveTransition.svg",
                                   "NegativeTransition.svg",
                                   "Constant.svg",
                                   "Display.svg"};
    return names;
}

std::vector<TSymbolPin> SymbolPins(const QString& className)
{
    constexpr TSymbolPin in{TLDPin::Input, TLDPin::Boolean};
    constexpr TSymbolPin out{TLDPin::Output, TLDPin::Boolean};
    constexpr TSymbolPin intIn{TLDPin::Input, TLDPin::Integer};
    constexpr TSymbolPin intOut{TLDPin::Output, TLDPin::Integer};
    constexpr TSymbolPin floatIn{TLDPin::Input, TLDPin::Float};
    constexpr TSymbolPin floatOut{TLDPin::Output, TLDPin::Float};
    // An output whose value type the kind sets itself; TakeSymbolPins leaves it as the symbol
    // gives it.
    constexpr TSymbolPin ownOut{TLDPin::Output, TLDPin::ValueUnset};
    static const std::map<QString, std::vector<TSymbolPin>> pins{
        {"TLDAnalogContact", {in, floatOut}},
        {"TLDMakeContact", {in, out}},
        {"TLDBreakContact", {in, out}},
        {"TLDRelayCoil", {in, out}},
        {"TLDTimeOnDelay", {in, out}},
        {"TLDTimeOffDelay", {in, out}},
        {"TLDCellSMS", {in, out}},
        {"TLDCellVoice", {in, out}},
        {"TLDTimeCounter", {in, in, intOut}},
        {"TLDPulseCounter", {in, in, intOut}},
        {"TLDAnalogComparator", {floatIn, floatIn, out}},
        {"TLDDigitalComparator", {intIn, intIn, out}},
        {"TLDTimeComparator", {in, out}},
        {"TLDPositiveTransition", {in, out}},
        {"TLDNegativeTransition", {in, out}},
        {"TLDConstant", {in, ownOut}},
        {"TLDDisplay", {in, out}},
    };
    const auto found = pins.find(className);
    // An unknown class gives no pins, which SymbolPinsFault and TakeSymbolPins treat as nothing to
    // check or set.
    return found == pins.end() ? std::vector<TSymbolPin>() : found->second;
}

QString SymbolPinsFault(const TLDElement& element)
{
    const std::vector<TSymbolPin> wanted = SymbolPins(element.ClassName());
    const TLDPins& pins = element.Pins();
    // Only the direction of each expected pin is checked here; value types are set afterwards by
    // TakeSymbolPins. Example: a TLDTimeCounter symbol with two pins gives "pin 3 (output) is
    // missing".
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const QString pin = QStringLiteral("pin %1 (%2)")
                                .arg(i + 1)
                                .arg(wanted[i].direction == TLDPin::Input ? QStringLiteral("input")
                                                                          : QStringLiteral("output"));
        if (int(i) >= pins.Count())
            return pin + QStringLiteral(" is missing");
        if (pins[int(i)].direction != wanted[i].direction)
            return pin + QStringLiteral(" has another direction");
    }
    // Extra pins are a fault only for a kind with a known pin list.
    if (!wanted.empty() && std::size_t(pins.Count()) > wanted.size())
        return QStringLiteral("%1 pins where the kind has %2").arg(pins.Count()).arg(wanted.size());
    return QString();
}

void TakeSymbolPins(TLDElement& element)
{
    const QString fault = SymbolPinsFault(element);
    // Checked before any write, so the SetPinValueType calls below never meet an index out of
    // range.
    if (!fault.isEmpty())
        throw KolvaneError(QStringLiteral("element %1 (%2): %3")
                               .arg(QString::number(element.ID()), element.ClassName(), fault));
    const std::vector<TSymbolPin> wanted = SymbolPins(element.ClassName());
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i].valueType != TLDPin::ValueUnset)
            element.SetPinValueType(int(i), wanted[i].valueType);
}

bool RegisterElementKind(const QString& className, TElementMaker maker)
{
    // An empty maker or a name outside the fixed list is refused; a second registration of a name
    // replaces the first.
    if (!maker || !LDElementClassNames().contains(className))
        return false;
    Makers()[className] = std::move(maker);
    return true;
}

void UnregisterElementKind(const QString& className)
{
    Makers().erase(className);
}

bool IsElementKindRegistered(const QString& className)
{
    return Makers().count(className) != 0;
}

std::unique_ptr<TLDElement> CreateElementByClassName(const QString& className)
{
    const auto it = Makers().find(className);
    return it == Makers().end() ? nullptr : it->second();
}

namespace {

std::map<QString, TOptionsFrameMaker>& FrameMakers()
{
    static std::map<QString, TOptionsFrameMaker> makers;
    return makers;
}

} // namespace

void RegisterOptionsFrame(const QString& className, TOptionsFrameMaker maker)
{
    // Registering an empty maker removes the class's frame.
    if (maker)
        FrameMakers()[className] = std::move(maker);
    else
        FrameMakers().erase(className);
}

void UnregisterOptionsFrame(const QString& className)
{
    FrameMakers().erase(className);
}

TframeOptions* CreateOptionsFrameFor(TLDElement& element, pugi::xml_node device)
{
    const auto it = FrameMakers().find(element.ClassName());
    return it == FrameMakers().end() ? nullptr : it->second(element, device);
}

QString DirectoryOfPath(const QString& path)
{
    // Either separator counts, and the result keeps it: "a/b\\c.svg" gives "a/b\\"; a path with no
    // separator gives an empty string.
    const qsizetype at = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return at < 0 ? QString() : path.left(at + 1);
}

void TLDControlsLibrary::Add(std::unique_ptr<TFlexSchemeControl> prototype)
{
    if (!prototype)
        return;
    const QString key = prototype->ClassName();
    // The old prototype of that class is destroyed, so a pointer Find gave for it is no longer
    // valid after Add or Remove.
    Remove(key);
    prototypes_[key] = std::move(prototype);
}

void TLDControlsLibrary::Remove(const QString& className)
{
    prototypes_.erase(className);
}

TFlexSchemeControl* TLDControlsLibrary::Find(const QString& className) const
{
    const auto it = prototypes_.find(className);
    return it == prototypes_.end() ? nullptr : it->second.get();
}

std::unique_ptr<TFlexSchemeControl> TLDControlsLibrary::CreateElement(const QString& className) const
{
    const TFlexSchemeControl* prototype = Find(className);
    // Each element comes as a clone of the prototype; an unknown class gives none.
    return prototype ? prototype->Clone() : nullptr;
}

QStringList TLDControlsLibrary::ClassNames() const
{
    QStringList names;
    for (const auto& entry : prototypes_)
        names << entry.first;
    return names;
}

// self_ holds a pointer to this loader; request callbacks keep only weak copies, which stop
// resolving once the loader and self_ are destroyed.
TLDLibraryLoader::TLDLibraryLoader(TLog* log, TClientThread* clientThread)
    : log_(log), client_(clientThread), self_(std::make_shared<TLDLibraryLoader*>(this))
{
}

TLDLibraryLoader::~TLDLibraryLoader() = default;

bool TLDLibraryLoader::Load(TLDControlsLibrary* library)
{
    return LoadFrom(library, ProgramDirectory() + QStringLiteral("LDLib/"), DefaultPauseMs);
}

bool TLDLibraryLoader::LoadFrom(TLDControlsLibrary* library, const QString& folder, int pauseMs)
{
    library_ = library;
    bool ok = true;
    // While posting, ReplyArrived does not fire onFinished_, so a reply handled before the last
    // request is posted cannot end the load early.
    posting_ = true;
    for (const QString& file : LDSymbolFileNames()) {
        // With no client thread the first request fails and posting stops; the result is then
        // false.
        ok = PostReadRequest(folder + file);
        if (!ok)
            break;
    }
    posting_ = false;
    // When no request is outstanding, nothing else will fire onFinished_.
    if (pending_ == 0 && onFinished_)
        onFinished_();
    // The file thread reads the files meanwhile, while the window is still
    // being built: their replies are waiting when the message loop starts,
    // so the palette is full as soon as the window shows. No reply is
    // handled during the pause.
    if (pauseMs > 0)
        QThread::msleep(static_cast<unsigned long>(pauseMs));
    return ok;
}

void TLDLibraryLoader::ReplyArrived()
{
    // Never below zero, so a stray reply cannot wrap the count.
    if (pending_ > 0)
        --pending_;
    if (pending_ == 0 && !posting_ && onFinished_)
        onFinished_();
}

bool TLDLibraryLoader::PostReadRequest(const QString& fileName)
{
    if (!client_)
        return false;
    auto message = std::make_unique<TFileMessage>(TFileMessage::Read);
    message->sender = client_->Identifier();
    message->SetFileName(fileName.toStdString());
    const std::weak_ptr<TLDLibraryLoader*> self = self_;
    // Both paths count the reply, so one symbol that throws cannot leave the loader waiting
    // forever; the exception still goes on to the caller.
    message->callback = [self](TThreadMessage* reply) {
        const auto loader = self.lock();
        if (!loader)
            return;
        // A symbol that cannot be read still answers its request.
        try {
            (*loader)->OnSymbolRead(reply);
        } catch (...) {
            (*loader)->ReplyArrived();
            throw;
        }
        (*loader)->ReplyArrived();
    };
    text_.clear();
    // Counted before forwarding, so a reply can never arrive for a request that is not yet
    // counted.
    ++pending_;
    client_->Forward(std::move(message));
    return true;
}

void TLDLibraryLoader::OnSymbolRead(TThreadMessage* reply)
{
    const auto* file = dynamic_cast<const TFileMessage*>(reply);
    // A reply that is not a file message gives no problem, though its callback still counts it.
    if (!file)
        return;
    std::optional<TSymbolProblem> problem = ReadSymbol(*file);
    if (!problem)
        return;
    problem->fileName = QString::fromStdString(file->GetFileName());
    // The file thread has logged a file it could not read.
    if (log_ && problem->kind != TSymbolProblem::Unreadable)
        log_->Write("The element symbol file " + file->GetFileName() + " gives no element" +
                    (problem->detail.isEmpty() ? std::string() : ": " + problem->detail.toStdString()));
    // Problems are kept with their file name for the caller to show.
    problems_.push_back(std::move(*problem));
}

std::optional<TSymbolProblem> TLDLibraryLoader::ReadSymbol(const TFileMessage& file)
{
    TSymbolProblem problem;
    // The file thread could not read the file; the problem keeps its default kind.
    if (file.HasFlag(TThreadMessage::FailedFlag))
        return problem;
    text_ = file.GetContent();
    const QByteArray bytes = QByteArray::fromStdString(text_);
    pugi::xml_document document;
    if (TakeXmlTextProblem(LoadXmlText(document, bytes), problem))
        return problem;
    const pugi::xml_node root = document.document_element();
    const QString className = NodeText(root.child("cid"));
    if (!root || className.isEmpty()) {
        problem.kind = TSymbolProblem::NoKind;
        return problem;
    }
    std::unique_ptr<TLDElement> element = CreateElementByClassName(className);
    if (!element) {
        problem.kind = TSymbolProblem::UnknownKind;
        problem.detail = className;
        return problem;
    }
    // Set before loading, so both a symbol that throws and one with the wrong pins report a bad
    // symbol.
    problem.kind = TSymbolProblem::BadSymbol;
    try {
        element->LoadSymbol(root);
    } catch (const std::exception& error) {
        problem.detail = QString::fromUtf8(error.what());
        return problem;
    }
    // Elements dropped from the palette are clones of the prototype: pins
    // that are not the kind's would wire them wrongly, and their diagram
    // could not be opened again.
    problem.detail = SymbolPinsFault(*element);
    if (!problem.detail.isEmpty())
        return problem;
    // Without a library the checked element is dropped, and the file still counts as read.
    if (library_)
        library_->Add(std::move(element));
    return std::nullopt;
}

const QString TLDElementDragObject::MimeType = QStringLiteral("application/x-kolvane-element");

TLDElementDragObject::TLDElementDragObject(TFlexSchemeControl* prototype) : prototype_(prototype)
{
    // The drag carries only the class name; a null prototype gives empty data.
    setData(MimeType, prototype ? prototype->ClassName().toUtf8() : QByteArray());
}

QString TLDElementDragObject::ClassNameOf(const QMimeData* data)
{
    // Empty for null data or data without the element format.
    return data && data->hasFormat(MimeType) ? QString::fromUtf8(data->data(MimeType)) : QString();
}
