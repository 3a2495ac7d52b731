#include "u_Version.h"

QString VersionText()
{
    // The release "1.0" line with its minor number dropped, followed by the
    // build of the diagram format the program writes.
    QString version = QStringLiteral("1.0");
    version.remove(2, 1);
    return version + QString::number(26);
}
