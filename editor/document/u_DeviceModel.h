#pragma once

#include "device_conf.h"
#include "u_IOInterface.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>

// Misuse of a model (reading a variable that is not set) and faults in its
// saved form (an index or value that is not a number). Text() is the text for
// the user, in the active language where a table text exists.
class TDeviceModelError : public std::runtime_error
{
  public:
    explicit TDeviceModelError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& Text() const { return text_; }

  private:
    QString text_;
};

// The longest time the controller's timer takes, in seconds: a delay, an
// interval or the main cycle period.
inline constexpr double MaxTimerSeconds = 21474836.47;

// The controller resources a diagram's program uses: flags, integer and float
// variables and timers, each a pool keyed by a 1-based index, plus the counter
// that numbers generated words. A present entry means "in use", whatever its
// value. The capacities bound the free-index search and the saved form: any
// index can be set and read, but only 1 to the capacity is saved and read
// back from a file. Copies are deep: the converter allocates in a copy and
// leaves the diagram's own model alone.
class TDeviceModel : public TIOWithLog
{
  public:
    static constexpr int IntCapacity = 128;
    static constexpr int FloatCapacity = 64;
    static constexpr int BoolCapacity = 128;
    static constexpr int TimerCapacity = 64;

    using IntPool = std::map<std::int32_t, std::int32_t>;
    using FloatPool = std::map<std::int32_t, float>;
    using BoolPool = std::map<std::int32_t, bool>;
    using TimerPool = std::map<std::int32_t, float>;

    // The device is kept for the model's owners; the model reads it only in
    // SetDevice.
    explicit TDeviceModel(IDevice device = {});
    TDeviceModel(const TDeviceModel&) = default;
    TDeviceModel& operator=(const TDeviceModel&) = default;

    IDevice GetDevice() const { return device_; }
    // Makes the device the model's and reads its pins once into DevicePins,
    // for a conversion that asks about them for every element.
    void SetDevice(IDevice device);
    // The pins read by SetDevice; none before.
    const TDevicePinIndex* DevicePins() const { return pins_.get(); }

    // The smallest index 1..capacity without an entry; -1 when all are taken.
    int FreeBoolIndex() const;
    int FreeIntIndex() const;
    int FreeTimerIndex() const;

    // Create or replace an entry.
    void SetBool(int index, bool value) { bools_[index] = value; }
    void SetInt(int index, std::int32_t value) { ints_[index] = value; }
    void SetFloat(int index, float value) { floats_[index] = value; }
    void SetTimer(int index, float period) { timers_[index] = period; }

    // Erases the entry; nothing when it is absent.
    void RemoveBool(int index) { bools_.erase(index); }

    // The value of an entry; TDeviceModelError with the "not initialized"
    // text of its pool when it is absent.
    bool GetBool(int index) const;
    std::int32_t GetInt(int index) const;
    float GetFloat(int index) const;
    float GetTimer(int index) const;

    const BoolPool& GetBoolPool() const { return bools_; }
    const IntPool& GetIntPool() const { return ints_; }
    const FloatPool& GetFloatPool() const { return floats_; }
    const TimerPool& GetTimerPool() const { return timers_; }

    // The next word number: 1 on the first call of a fresh model, then 2, 3...
    // Not saved.
    int NextNumber() { return ++wordCounter_; }

    // Replaces all pools from the "variables" child of a "model" element. The
    // pools are emptied first, also for a null node or one without
    // "variables"; the word counter is left alone. Items of an unknown type,
    // without "index" or without text are skipped; an index or value that is
    // not a number, and an index outside 1 to the capacity of its pool, throw
    // TDeviceModelError (the pools are then empty).
    void LoadVariables(pugi::xml_node model);
    // Appends "variables" to the node with one "item" per entry whose index
    // lies in 1 to the capacity of its pool: ints, floats, flags, then
    // timers, each by ascending index. Nothing for a null node.
    void SaveVariables(pugi::xml_node model) const;

    void LoadSymbol(pugi::xml_node element) override { LoadVariables(element); }
    void SaveSymbol(pugi::xml_node element) override { SaveVariables(element); }
    void Paint(QPainter&, const QRect&) override {}

  private:
    IDevice device_;
    std::shared_ptr<const TDevicePinIndex> pins_;
    int wordCounter_ = 0;
    IntPool ints_;
    FloatPool floats_;
    BoolPool bools_;
    TimerPool timers_;
};
