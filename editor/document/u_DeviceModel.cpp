/*
 * Implements the model's pools: the free-index search, checked reads that throw TDeviceModelError
 * with a language-table text when an entry is absent, and the XML load and save of the "variables"
 * element. LoadVariables parses into local pools and swaps them in only after every item has
 * passed, so a throw leaves the model empty. SaveVariables writes only the indexes LoadVariables
 * accepts, so a saved file reads back whole. Floats are stored as their 32-bit pattern in decimal,
 * and timers as formatted float text.
 */
#include "u_DeviceModel.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_LangManager.h"

#include <QByteArray>

#include <bit>

namespace {
// Linear scan upward from 1: with indexes 1, 2 and 3 taken and capacity 128 it returns 4. Entries
// above the capacity are never looked at.
template <class Pool> int FreeIndex(const Pool& pool, int capacity)
{
    for (int index = 1; index <= capacity; ++index)
        if (!pool.count(index))
            return index;
    return -1;
}

template <class Pool>
typename Pool::mapped_type Value(const Pool& pool, int index, const char* missingTextKey)
{
    const auto found = pool.find(index);
    // The error text is the key's table text formatted with the missing index.
    if (found == pool.end())
        throw TDeviceModelError(FormatText(LangText(missingTextKey), {index}));
    return found->second;
}

void AppendItem(pugi::xml_node variables, int index, const char* type, const QByteArray& text)
{
    pugi::xml_node item = variables.append_child("item");
    item.append_attribute("index").set_value(QByteArray::number(index).constData());
    item.append_attribute("type").set_value(type);
    item.text().set(text.constData());
}

QString LowerTrimmed(const char* text)
{
    return QString::fromUtf8(text).trimmed().toLower();
}

[[noreturn]] void ThrowNotANumber(const char* what, const char* text)
{
    throw TDeviceModelError(QStringLiteral("The variable item's %1 \"%2\" is not a number")
                                .arg(QString::fromUtf8(what), Elided(QString::fromUtf8(text))));
}

std::int32_t IntegerOf(const char* what, const char* text)
{
    // Blanks around the number are trimmed first; any other non-digit text throws, naming which
    // attribute ("index" or "value") held it.
    const auto value = ParseInt32(TrimmedBlanks(text));
    if (!value)
        ThrowNotANumber(what, text);
    return *value;
}
} // namespace

TDeviceModel::TDeviceModel(IDevice device) : device_(device) {}

void TDeviceModel::SetDevice(IDevice device)
{
    device_ = device;
    // Copies of the model share this one const pin index through the shared pointer rather than
    // reading the device again.
    pins_ = std::make_shared<const TDevicePinIndex>(device);
}

int TDeviceModel::FreeBoolIndex() const
{
    return FreeIndex(bools_, BoolCapacity);
}

int TDeviceModel::FreeIntIndex() const
{
    return FreeIndex(ints_, IntCapacity);
}

int TDeviceModel::FreeTimerIndex() const
{
    return FreeIndex(timers_, TimerCapacity);
}

bool TDeviceModel::GetBool(int index) const
{
    return Value(bools_, index, "IDS_0");
}

std::int32_t TDeviceModel::GetInt(int index) const
{
    return Value(ints_, index, "IDS_1");
}

float TDeviceModel::GetFloat(int index) const
{
    return Value(floats_, index, "IDS_3");
}

float TDeviceModel::GetTimer(int index) const
{
    return Value(timers_, index, "IDS_4");
}

void TDeviceModel::LoadVariables(pugi::xml_node model)
{
    ints_.clear();
    floats_.clear();
    bools_.clear();
    timers_.clear();
    // Clearing before these checks is what empties the pools for a null node or one without
    // "variables".
    if (!model)
        return;
    const pugi::xml_node variables = model.child("variables");
    if (!variables)
        return;

    // Read into fresh pools so that a fault leaves the model empty rather than half read.
    IntPool ints;
    FloatPool floats;
    BoolPool bools;
    TimerPool timers;
    for (pugi::xml_node item : variables.children()) {
        // Text, comment and other non-element children of "variables" are ignored.
        if (item.type() != pugi::node_element)
            continue;
        const QString type = LowerTrimmed(item.attribute("type").value());
        const pugi::xml_attribute indexAttribute = item.attribute("index");
        const char* text = item.text().get();
        // The type is trimmed and lowercased first, so " Int " counts as "int".
        const bool known = type == "int" || type == "float" || type == "bool" || type == "timer";
        // These items are skipped before their index is parsed, so a bad index on an unknown-type
        // item never throws.
        if (!known || !indexAttribute || QByteArray(text).trimmed().isEmpty())
            continue;

        const std::int32_t index = IntegerOf("index", indexAttribute.value());
        const int capacity = type == "int"     ? IntCapacity
                             : type == "float" ? FloatCapacity
                             : type == "bool"  ? BoolCapacity
                                               : TimerCapacity;
        // The capacity is per type: index 65 throws for a float but is accepted for an int.
        if (index < 1 || index > capacity)
            throw TDeviceModelError(
                QStringLiteral("The variable item's index \"%1\" is outside 1..%2 of its type %3")
                    .arg(Elided(QString::fromUtf8(indexAttribute.value())))
                    .arg(capacity)
                    .arg(type));
        if (type == "timer") {
            const auto period = ParseFloat(TrimmedBlanks(text));
            if (!period)
                ThrowNotANumber("value", text);
            // A repeated index replaces the earlier item's value.
            timers[index] = *period;
            continue;
        }
        const std::int32_t value = IntegerOf("value", text);
        if (type == "int")
            ints[index] = value;
        else if (type == "float")
            floats[index] = std::bit_cast<float>(value);
        else
            bools[index] = value != 0;
    }
    // Reached only when no item threw; until then the members stay as cleared above.
    ints_.swap(ints);
    floats_.swap(floats);
    bools_.swap(bools);
    timers_.swap(timers);
}

void TDeviceModel::SaveVariables(pugi::xml_node model) const
{
    if (!model)
        return;
    // Each call appends a new "variables" child and does not replace one that is already there.
    pugi::xml_node variables = model.append_child("variables");
    // Only indexes the reader takes back: 1 up to the pool's capacity.
    const auto inPool = [](int index, int capacity) { return index >= 1 && index <= capacity; };
    for (const auto& [index, value] : ints_)
        if (inPool(index, IntCapacity))
            AppendItem(variables, index, "int", QByteArray::number(value));
    for (const auto& [index, value] : floats_)
        if (inPool(index, FloatCapacity))
            AppendItem(variables, index, "float", QByteArray::number(std::bit_cast<std::int32_t>(value)));
    for (const auto& [index, value] : bools_)
        if (inPool(index, BoolCapacity))
            AppendItem(variables, index, "bool", value ? "1" : "0");
    for (const auto& [index, value] : timers_)
        if (inPool(index, TimerCapacity))
            AppendItem(variables, index, "timer", QByteArray::fromStdString(FormatFloat(value)));
}
