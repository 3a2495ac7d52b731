#pragma once

#include <QString>

// The program's version as the splash and the About box show it ("1.26").
QString VersionText();
