#pragma once

#include <QString>

// The folder the program file lies in, always ending with "/". The settings
// file, the log, the translation file, the symbol folder and the device
// description file lie there. The environment variable KOLVANE_PROGRAM_DIR
// overrides it, so end-to-end runs can use a temporary folder.
QString ProgramDirectory();

// A file beside the program named after it: ProgramFile(dir, ".ini") gives
// "<dir>/kolvane.ini" for the program "kolvane".
QString ProgramFile(const QString& directory, const QString& extension);

// Where the program writes its settings file and its log: the program's
// folder when the program may write there, else the user's configuration
// folder for the program (created when missing), as for an installed copy.
// Always ends with "/".
QString SettingsDirectory(const QString& programDirectory);
