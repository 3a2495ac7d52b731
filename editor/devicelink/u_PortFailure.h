#pragma once

#include <string>

// Why a port did not open, as the system told it.
struct TPortOpenFailure
{
    enum Kind {
        None = 0,
        NoDevice,     // no such device file, or no hardware behind it
        NoPermission, // the user may not open the device file
        Busy,         // another program holds or has locked the port
        NotSerial,    // the file is not a terminal device
        Other,
    };
    Kind kind = None;
    std::string device; // the device file tried
    // NoPermission: the group that owns the device, when its members may
    // read and write it ("" otherwise or when unknown).
    std::string group;
    // NoPermission: the user that owns the device, when only that user may
    // read and write it ("" otherwise or when unknown).
    std::string owner;
    std::string system; // the system's own text for the error
};
