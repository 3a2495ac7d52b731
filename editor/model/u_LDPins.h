#pragma once

#include "u_IOInterface.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A point of an element symbol where a wire can be attached, read from and
// written to one "pin" element.
class TLDPin : public TIOWithLog
{
  public:
    enum Direction : int32_t { Input = 0, Output = 1, DirectionUnset = 2, DirectionInvalid = 3 };
    enum ValueType : int32_t { Boolean = 0, Integer = 1, Float = 2, ValueUnset = 3, ValueInvalid = 4 };

    TLDPin() = default;
    TLDPin(const TLDPin&) = default;

    bool IsValid() const { return direction != DirectionInvalid && valueType != ValueInvalid; }

    // A failure (x or y missing or not an integer, linkid not an integer) is
    // logged and marks the pin invalid; fields read before it keep their new
    // values. A null element changes nothing.
    void LoadSymbol(pugi::xml_node element) override;
    // Into the pin's own element: x, y, name, type, valuetype, linkid, then
    // the text; nothing for an invalid pin.
    void SaveSymbol(pugi::xml_node element) override;

    int32_t linkId = -1; // id of the linked control; -1 none
    int32_t x = 0;       // symbol units
    int32_t y = 0;
    int32_t direction = DirectionUnset;
    QString text;
    int32_t valueType = ValueUnset;
    QString name;
};

// The pins of an element in order (pin i gives link point i); owns them.
class TLDPins : public TIOWithLog
{
  public:
    TLDPins() = default;
    TLDPins(const TLDPins&) = delete;
    TLDPins& operator=(const TLDPins&) = delete;

    // A copy of every pin, in order, with no log on the list.
    std::unique_ptr<TLDPins> Clone() const;
    // Appends a copy of every pin of the other list.
    void CopyFrom(const TLDPins& other);

    int Count() const { return int(pins_.size()); }
    TLDPin& operator[](int index) const { return *pins_[size_t(index)]; }
    void Add(std::unique_ptr<TLDPin> pin) { pins_.push_back(std::move(pin)); }
    void Clear() { pins_.clear(); }

    // Reads the children whose lower-cased tag is "pin"; null: no pins.
    void LoadSymbol(pugi::xml_node io) override;
    // Appends one "pin" child per pin.
    void SaveSymbol(pugi::xml_node io) override;

  private:
    std::vector<std::unique_ptr<TLDPin>> pins_;
};
