/*
 * Keeps an element's named text options in a map keyed by name, which gives at most one option per
 * name and a fixed save order. LoadSymbol turns each element child of "options" into a TLDProperty
 * and passes it to Add, so a later child of the same lower-cased tag replaces an earlier one.
 * SaveSymbol asks each option to append its own child, in name order.
 */
#include "u_LDProperties.h"

#include "NumberFormat.h"
#include "u_XmlUtil.h"

void TLDProperty::LoadSymbol(pugi::xml_node element)
{
    if (!element)
        return;
    // Lowering the name here means "Mode" and "mode" map to the same key in TLDProperties.
    name = NodeName(element).toLower();
    value = TrimBlanks(NodeText(element));
}

void TLDProperty::SaveSymbol(pugi::xml_node parent)
{
    if (!parent)
        return;
    const pugi::xml_node child = AppendChild(parent, name.toLower());
    // A null child means the name could not become a tag; the option is logged and dropped from
    // the output.
    if (!child) {
        WriteLog("Option \"" + name.toStdString() + "\" is not a valid XML name and was not written");
        return;
    }
    SetNodeText(child, value);
}

void TLDProperties::Add(std::unique_ptr<TLDProperty> option)
{
    if (!option)
        return;
    // The key is copied before the option is moved into the map, since the option's name cannot be
    // read after the move.
    const QString key = option->name;
    map_[key] = std::move(option);
}

void TLDProperties::Add(const QString& name, const QString& value)
{
    Add(std::make_unique<TLDProperty>(name, value));
}

QString TLDProperties::GetValue(const QString& name) const
{
    const auto it = map_.find(name);
    return it == map_.end() ? QString() : it->second->value;
}

void TLDProperties::CopyFrom(const TLDProperties& other)
{
    for (const auto& [name, option] : other.map_)
        Add(std::make_unique<TLDProperty>(*option));
}

void TLDProperties::LoadSymbol(pugi::xml_node options)
{
    Clear();
    if (!options)
        return;
    for (pugi::xml_node child : options.children()) {
        if (child.type() != pugi::node_element)
            continue;
        auto option = std::make_unique<TLDProperty>();
        option->LoadSymbol(child);
        option->SetLog(GetLog());
        Add(std::move(option));
    }
}

void TLDProperties::SaveSymbol(pugi::xml_node options)
{
    // There is no null check here: each property's SaveSymbol returns on a null parent, so nothing
    // is written.
    for (const auto& [name, option] : map_)
        option->SaveSymbol(options);
}
