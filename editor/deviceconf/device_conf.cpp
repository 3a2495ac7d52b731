/*
 * Reads and edits a device description held as a pugixml tree whose root element is "devices".
 * TDeviceNode wraps one element: reads through a null node give empty results, writes throw
 * TDeviceConfError through RequireNode, and Child creates a missing child element.
 * TDeviceCollection counts, indexes, inserts and removes the children of one item tag and ignores
 * every other child. Devices are looked up by integer id, and TDevicePinIndex reads a device's
 * five pin lists once into sets, so pin queries need no further walk of the tree. ReadDeviceList
 * judges a loaded list without changing it, and SaveDeviceDocument writes the whole tree to a
 * file.
 */
#include "device_conf.h"

#include "FileNames.h"
#include "NumberFormat.h"
#include "u_LangManager.h"
#include "u_Log.h"
#include "u_XmlUtil.h"

#include <QByteArray>
#include <QIODevice>

#include <cstring>
#include <map>
#include <set>

namespace {
// Only element nodes can be items, so text, comments and declarations under the same parent never
// match a tag.
bool IsItem(pugi::xml_node node, const char* tag)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), tag) == 0;
}

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

// Collects the whole serialized document in memory, so the file write is a single call that can be
// checked against the full length.
class ByteArrayWriter : public pugi::xml_writer
{
  public:
    QByteArray bytes;
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
};
} // namespace

pugi::xml_node NextDeviceItem(pugi::xml_node from, const char* tag)
{
    while (from && !IsItem(from, tag))
        from = from.next_sibling();
    return from;
}

// Returns the first child with the tag and appends an empty one when there is none, so even a read
// through Child can add an element; a null node gives a null node and does not throw.
pugi::xml_node TDeviceNode::Child(const char* tag) const
{
    if (!node_)
        return {};
    pugi::xml_node node = node_;
    if (pugi::xml_node child = node.child(tag))
        return child;
    pugi::xml_node created = node.append_child(tag);
    if (!created)
        throw TDeviceConfError(std::string("Unable to create the element \"") + tag + "\" under \"" +
                               node_.name() + "\"");
    return created;
}

QString TDeviceNode::Attribute(const char* name) const
{
    return QString::fromUtf8(node_.attribute(name).value());
}

// An existing attribute is overwritten where it stands; a new one is appended after the others.
void TDeviceNode::SetAttribute(const char* name, const QString& value) const
{
    RequireNode("write an attribute");
    pugi::xml_node node = node_;
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(Utf8(value).constData());
}

void TDeviceNode::RequireNode(const char* operation) const
{
    if (!node_)
        throw TDeviceConfError(std::string("Unable to ") + operation +
                               " without a device description element");
}

// Positions in a collection count only children with the item's tag, never every child of the
// node.
template <class TItem> int TDeviceCollection<TItem>::Count() const
{
    int count = 0;
    for (pugi::xml_node child : node_.children())
        if (IsItem(child, TItem::Tag))
            ++count;
    return count;
}

// The counter advances only on tagged children. For the children pin, name, pin, index 1 is the
// third child. A negative or too large index throws std::out_of_range.
template <class TItem> TItem TDeviceCollection<TItem>::Item(int index) const
{
    int position = 0;
    if (index >= 0)
        for (pugi::xml_node child : node_.children())
            if (IsItem(child, TItem::Tag) && position++ == index)
                return TItem(child);
    throw std::out_of_range(std::string("No \"") + TItem::Tag + "\" with index " + std::to_string(index));
}

template <class TItem> TItem TDeviceCollection<TItem>::Add() const
{
    RequireNode("add an item");
    pugi::xml_node node = node_;
    return TItem(node.append_child(TItem::Tag));
}

// An index equal to Count appends, because Item(Count) would throw. Any other index past the end
// throws from Item. The new item goes before the one now at the index, so it takes that index.
template <class TItem> TItem TDeviceCollection<TItem>::Insert(int index) const
{
    RequireNode("insert an item");
    if (index == Count())
        return Add();
    pugi::xml_node node = node_;
    return TItem(node.insert_child_before(TItem::Tag, Item(index).Node()));
}

// A bad index throws from Item before anything is removed.
template <class TItem> void TDeviceCollection<TItem>::Delete(int index) const
{
    pugi::xml_node node = node_;
    node.remove_child(Item(index).Node());
}

template <class TItem> void TDeviceCollection<TItem>::Clear() const
{
    pugi::xml_node node = node_;
    // The next sibling is taken before removal, since a removed child can no longer lead to it.
    // Children with other tags stay.
    for (pugi::xml_node child = node.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        if (IsItem(child, TItem::Tag))
            node.remove_child(child);
        child = next;
    }
}

// Explicit instantiations let other translation units use these member definitions for the three
// item types.
template class TDeviceCollection<IDevicePin>;
template class TDeviceCollection<IDeviceFeature>;
template class TDeviceCollection<IDevice>;

// Blanks around the number are trimmed, and a number that does not parse reads as 0.
int IDevicePin::Get_Number() const
{
    return ParseInt32(TrimmedBlanks(node_.attribute("number").value())).value_or(0);
}

void IDevicePin::Set_Number(int number) const
{
    SetAttribute("number", QString::number(number));
}

// The name followed by the number, e.g. name "I" and number 3 give "I3".
QString IDevicePin::VariableName() const
{
    return Get_Name() + QString::number(Get_Number());
}

// An id that does not parse reads as -1; HasValidId tells a real -1 apart from no id.
int IDevice::Get_Id() const
{
    return ParseInt32(TrimmedBlanks(node_.attribute("id").value())).value_or(-1);
}

bool IDevice::HasValidId() const
{
    return ParseInt32(TrimmedBlanks(node_.attribute("id").value())).has_value();
}

void IDevice::Set_Id(int id) const
{
    SetAttribute("id", QString::number(id));
}

// Goes through Child, so reading the name of a device that has none adds an empty name element.
QString IDevice::Get_Name() const
{
    return QString::fromUtf8(Child("name").text().get());
}

void IDevice::Set_Name(const QString& name) const
{
    RequireNode("name a device");
    Child("name").text().set(Utf8(name).constData());
}

// Returns the first device in document order with that valid id, skipping devices without one, or
// a null device when none matches.
IDevice IDevices::FindById(int id) const
{
    for (pugi::xml_node child : node_.children()) {
        const IDevice device(child);
        if (IsItem(child, IDevice::Tag) && device.HasValidId() && device.Get_Id() == id)
            return device;
    }
    return {};
}

// Gives the smallest positive id no device uses. With ids 1, 2 and 4 it gives 3; zero, negative
// and invalid ids block nothing.
int IDevices::NewDeviceId() const
{
    std::set<int> used;
    for (pugi::xml_node child : node_.children())
        if (IsItem(child, IDevice::Tag) && IDevice(child).HasValidId())
            used.insert(IDevice(child).Get_Id());
    int id = 1;
    while (used.count(id))
        ++id;
    return id;
}

// An empty document gets a "devices" root, and any other root throws. The log only reports devices
// without a valid id.
IDevices DevicesOfDocument(pugi::xml_document& document, TLog* log)
{
    pugi::xml_node root = document.document_element();
    if (!root)
        root = document.append_child("devices");
    if (std::strcmp(root.name(), "devices") != 0)
        throw TDeviceConfError(std::string("The device description has the root \"") + root.name() +
                               "\" instead of \"devices\"");
    if (log) {
        for (pugi::xml_node child : root.children()) {
            if (!IsItem(child, IDevice::Tag) || IDevice(child).HasValidId())
                continue;
            // Read without the automatic creation: logging must not change the document.
            log->Write(std::string("Device \"") + child.child("name").text().get() +
                       "\" has no valid id (\"" + child.attribute("id").value() +
                       "\"); no diagram can use it");
        }
    }
    return IDevices(root);
}

bool DeviceHasFeature(const IDevice& device, const QString& feature)
{
    if (device.IsNull())
        return false;
    for (const IDeviceFeature item : device.Get_Features())
        if (item.Get_Name() == feature)
            return true;
    return false;
}

// A null device leaves the index empty. A missing list element is a null node with no children, so
// that list adds nothing. A pin whose number does not parse is found by name only.
TDevicePinIndex::TDevicePinIndex(const IDevice& device)
{
    if (device.IsNull())
        return;
    const pugi::xml_node node = device.Node();
    const std::pair<TDevicePinList, pugi::xml_node> sources[] = {
        {PinsDigitalInputs, node.child("inputs").child("digital_inputs")},
        {PinsAnalogInputs, node.child("inputs").child("analog_inputs")},
        {PinsDigitalOutputs, node.child("outputs").child("digital_outputs")},
        {PinsRelayOutputs, node.child("outputs").child("relay_outputs")},
        {PinsMarkers, node.child("markers")},
    };
    for (const auto& [list, pins] : sources) {
        for (pugi::xml_node pin : pins.children(IDevicePin::Tag)) {
            const QString name = QString::fromUtf8(pin.attribute("name").value());
            names_.emplace(list, name);
            if (const std::optional<int32_t> number =
                    ParseInt32(TrimmedBlanks(pin.attribute("number").value())))
                numbered_.emplace(list, name, *number);
        }
    }
}

// `lists` is a bit mask of the pin lists to search. With a number, name and number must both match
// in one selected list; without one, the name alone is enough.
bool TDevicePinIndex::Has(unsigned lists, const QString& name, std::optional<int> number) const
{
    for (const unsigned list :
         {PinsDigitalInputs, PinsAnalogInputs, PinsDigitalOutputs, PinsRelayOutputs, PinsMarkers}) {
        if (!(lists & list))
            continue;
        if (number ? numbered_.count({list, name, *number}) != 0 : names_.count({list, name}) != 0)
            return true;
    }
    return false;
}

// Each call builds a fresh index by walking every pin list of the device.
bool DeviceHasPin(const IDevice& device, unsigned lists, const QString& name, std::optional<int> number)
{
    return TDevicePinIndex(device).Has(lists, name, number);
}

// Saved as UTF-8 with tab indentation. A failure that names a folder is described by
// WriteFailureText; any other failure reports the path and the reason. Both throw
// TDeviceConfError.
void SaveDeviceDocument(const pugi::xml_document& document, const QString& path)
{
    ByteArrayWriter writer;
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    TWriteFailure failure;
    if (!WriteFileWhole(
            path, [&](QIODevice& file) { return file.write(writer.bytes) == writer.bytes.size(); }, failure))
        throw TDeviceConfError(failure.folder.isEmpty()
                                   ? "Unable to write the device description \"" + path.toStdString() +
                                         "\": " + failure.reason.toStdString()
                                   : WriteFailureText(path, failure).toStdString());
}

// Checks in order: the XML text, a missing root (Empty), a root other than "devices" (OtherRoot
// with its name), and then the first two devices that share a valid id (SameId). When none
// applies, the problem keeps its default kind.
TDeviceListProblem ReadDeviceList(pugi::xml_document& document, const QByteArray& bytes)
{
    TDeviceListProblem problem;
    if (TakeXmlTextProblem(LoadXmlText(document, bytes), problem))
        return problem;
    const pugi::xml_node root = document.document_element();
    if (!root) {
        problem.kind = TDeviceListProblem::Empty;
        return problem;
    }
    if (std::strcmp(root.name(), "devices") != 0) {
        problem.kind = TDeviceListProblem::OtherRoot;
        problem.detail = QString::fromUtf8(root.name());
        return problem;
    }
    std::map<int, QString> names;
    for (const pugi::xml_node child : root.children(IDevice::Tag)) {
        const IDevice device(child);
        if (!device.HasValidId())
            continue;
        // Read without the automatic creation: judging must not change the
        // document.
        const QString name = QString::fromUtf8(child.child("name").text().get());
        // emplace keeps the earlier entry, so `at` names the device met first and `name` the one
        // met second.
        const auto [at, added] = names.emplace(device.Get_Id(), name);
        if (!added) {
            problem.kind = TDeviceListProblem::SameId;
            problem.id = device.Get_Id();
            problem.first = at->second;
            problem.second = name;
            return problem;
        }
    }
    return problem;
}
