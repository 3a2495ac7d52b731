#pragma once

#include <pugixml.hpp>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

class TLog;

// Typed access to the device description document ("device_conf.xml"):
//
//   devices > device@id > name (text)
//                       > inputs  > analog_inputs, digital_inputs   > pin
//                       > outputs > digital_outputs, relay_outputs  > pin
//                       > markers > pin
//                       > features > feature@name
//   pin@number, pin@name, pin@code, pin@access
//
// Every class is a thin value handle on one element of the document: reads and
// writes go straight to the nodes and nothing is copied. Names are matched
// exactly, case included. Asking a device or a list for a child element that
// it lacks appends that child, empty, so the document gains the missing
// elements in the order they were first asked for. A null handle (no device,
// or a view of a null node) reads as empty and creates nothing; writing
// through it throws TDeviceConfError.

class TDeviceConfError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Feature names the element kinds test for.
inline constexpr const char* FeatureSMS = "SMS";
inline constexpr const char* FeatureLCDDisplay = "LCD Display";
inline constexpr const char* FeatureVoice = "Voice";

// Common part of every view: the element it stands for.
class TDeviceNode
{
  public:
    TDeviceNode() = default;
    explicit TDeviceNode(pugi::xml_node node) : node_(node) {}

    // The element itself, for its name, parent and child list.
    pugi::xml_node Node() const { return node_; }
    bool IsNull() const { return !node_; }
    explicit operator bool() const { return bool(node_); }
    friend bool operator==(const TDeviceNode& a, const TDeviceNode& b) { return a.node_ == b.node_; }

  protected:
    // The first child element with exactly this name, appended when missing.
    pugi::xml_node Child(const char* tag) const;
    QString Attribute(const char* name) const;
    void SetAttribute(const char* name, const QString& value) const;
    void RequireNode(const char* operation) const;

    pugi::xml_node node_;
};

// The first element named `tag` among `from` and the siblings after it; a
// null node when there is none.
pugi::xml_node NextDeviceItem(pugi::xml_node from, const char* tag);

// Walks the items of a list in document order, one sibling at a time.
template <class TItem> class TDeviceItemIterator
{
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TItem;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TItem;

    TDeviceItemIterator() = default;
    explicit TDeviceItemIterator(pugi::xml_node item) : item_(item) {}

    TItem operator*() const { return TItem(item_); }
    TDeviceItemIterator& operator++()
    {
        item_ = NextDeviceItem(item_.next_sibling(), TItem::Tag);
        return *this;
    }
    TDeviceItemIterator operator++(int)
    {
        TDeviceItemIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const TDeviceItemIterator& a, const TDeviceItemIterator& b)
    {
        return a.item_ == b.item_;
    }

  private:
    pugi::xml_node item_;
};

// A list of item elements with one tag (TItem::Tag) in document order; other
// children of the list element are neither counted nor touched.
template <class TItem> class TDeviceCollection : public TDeviceNode
{
  public:
    using TDeviceNode::TDeviceNode;
    using iterator = TDeviceItemIterator<TItem>;

    // The items in document order: a loop over them walks the list once,
    // where Count() and each Item() walk it from the start. Nothing is
    // added to the document; a null list has none.
    iterator begin() const { return iterator(NextDeviceItem(node_.first_child(), TItem::Tag)); }
    iterator end() const { return iterator(); }

    int Count() const;
    // The index-th item; throws std::out_of_range outside 0..Count()-1.
    TItem Item(int index) const;
    // Appends a new empty item.
    TItem Add() const;
    // A new empty item before the index-th one; index Count() appends.
    // Throws std::out_of_range outside 0..Count().
    TItem Insert(int index) const;
    // Removes the index-th item; throws std::out_of_range outside 0..Count()-1.
    void Delete(int index) const;
    // Removes every item.
    void Clear() const;
};

class IDevicePin : public TDeviceNode
{
  public:
    static constexpr const char* Tag = "pin";
    using TDeviceNode::TDeviceNode;

    // "number"; 0 when it is missing or not a number.
    int Get_Number() const;
    void Set_Number(int number) const;
    QString Get_Name() const { return Attribute("name"); }
    void Set_Name(const QString& name) const { SetAttribute("name", name); }
    QString Get_Code() const { return Attribute("code"); }
    void Set_Code(const QString& code) const { SetAttribute("code", code); }
    QString Get_Access() const { return Attribute("access"); }
    void Set_Access(const QString& access) const { SetAttribute("access", access); }

    // The variable name of the pin: name followed by the number ("DI3").
    QString VariableName() const;
};

class IDevicePins : public TDeviceCollection<IDevicePin>
{
  public:
    using TDeviceCollection::TDeviceCollection;
    IDevicePin Get_Pin(int index) const { return Item(index); }
};

class IInputs : public TDeviceNode
{
  public:
    using TDeviceNode::TDeviceNode;
    IDevicePins Get_Analog_inputs() const { return IDevicePins(Child("analog_inputs")); }
    IDevicePins Get_Digital_inputs() const { return IDevicePins(Child("digital_inputs")); }
};

class IOutputs : public TDeviceNode
{
  public:
    using TDeviceNode::TDeviceNode;
    IDevicePins Get_Digital_outputs() const { return IDevicePins(Child("digital_outputs")); }
    IDevicePins Get_Relay_outputs() const { return IDevicePins(Child("relay_outputs")); }
};

class IDeviceFeature : public TDeviceNode
{
  public:
    static constexpr const char* Tag = "feature";
    using TDeviceNode::TDeviceNode;
    QString Get_Name() const { return Attribute("name"); }
    void Set_Name(const QString& name) const { SetAttribute("name", name); }
};

class IDeviceFeatures : public TDeviceCollection<IDeviceFeature>
{
  public:
    using TDeviceCollection::TDeviceCollection;
    IDeviceFeature Get_Feature(int index) const { return Item(index); }
};

class IDevice : public TDeviceNode
{
  public:
    static constexpr const char* Tag = "device";
    using TDeviceNode::TDeviceNode;

    // "id"; -1 when it is missing or not a number (HasValidId() tells).
    int Get_Id() const;
    bool HasValidId() const;
    void Set_Id(int id) const;
    QString Get_Name() const;
    void Set_Name(const QString& name) const;
    IInputs Get_Inputs() const { return IInputs(Child("inputs")); }
    IOutputs Get_Outputs() const { return IOutputs(Child("outputs")); }
    IDevicePins Get_Markers() const { return IDevicePins(Child("markers")); }
    IDeviceFeatures Get_Features() const { return IDeviceFeatures(Child("features")); }
};

class IDevices : public TDeviceCollection<IDevice>
{
  public:
    using TDeviceCollection::TDeviceCollection;
    IDevice Get_Device(int index) const { return Item(index); }

    // The first device whose valid id equals id; a null device when none has
    // it. A device without a valid id never matches.
    IDevice FindById(int id) const;
    // The smallest id from 1 upwards that no device has.
    int NewDeviceId() const;
};

extern template class TDeviceCollection<IDevicePin>;
extern template class TDeviceCollection<IDeviceFeature>;
extern template class TDeviceCollection<IDevice>;

// The device list of a document whose root is "devices". An empty document
// gets the root. Throws TDeviceConfError when the root has another name.
// Every device without a valid "id" is reported to the log, when one is given.
IDevices DevicesOfDocument(pugi::xml_document& document, TLog* log = nullptr);

// Why a file's bytes are not a device list; kind None when they are one.
struct TDeviceListProblem
{
    enum Kind {
        None,
        Empty,     // no text, or only blanks
        CutShort,  // the text ends before the list does
        NotXml,    // not well-formed XML: line, or detail when the line is not known
        OtherRoot, // the root element is detail, not "devices"
        SameId,    // two devices have the id: named first and second
    };
    Kind kind = None;
    int line = 0;
    QString detail;
    int id = 0;
    QString first, second;
};

// Parses the bytes of a device list file into the document and says whether
// they are a device list: well-formed XML whose root is "devices", no two
// devices with one id (a diagram names its device by id, so it would take
// whichever came first). Reads only: the document gains nothing.
TDeviceListProblem ReadDeviceList(pugi::xml_document& document, const QByteArray& bytes);

// True when the device's feature list holds a feature whose name is exactly
// the given one, case included; false for a null device.
bool DeviceHasFeature(const IDevice& device, const QString& feature);

// The pin lists of a device, as flags to combine.
enum TDevicePinList : unsigned {
    PinsDigitalInputs = 1,
    PinsAnalogInputs = 2,
    PinsDigitalOutputs = 4,
    PinsRelayOutputs = 8,
    PinsMarkers = 16,
};

// The pins of a device, read once, for answering many questions about them
// in logarithmic time each. It holds what the document held when it was made.
class TDevicePinIndex
{
  public:
    // Reads only: nothing is added to the document. Empty for a null device.
    explicit TDevicePinIndex(const IDevice& device);

    // Whether one of the pins in `lists` is named exactly `name`, case
    // included; with a `number`, one that also carries that number (a pin
    // whose number is not an integer carries none).
    bool Has(unsigned lists, const QString& name, std::optional<int> number = {}) const;

  private:
    std::set<std::pair<unsigned, QString>> names_;
    std::set<std::tuple<unsigned, QString, int>> numbered_;
};

// TDevicePinIndex(device).Has(lists, name, number), for a single question.
bool DeviceHasPin(const IDevice& device, unsigned lists, const QString& name, std::optional<int> number = {});

// Writes the document as UTF-8 with tab indentation, atomically (a temporary
// file renamed over the target). Throws TDeviceConfError on failure.
void SaveDeviceDocument(const pugi::xml_document& document, const QString& path);
