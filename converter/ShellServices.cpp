/*
 * Opens web addresses, local paths and help pages through an IShellOpener, so a recording double
 * can replace the desktop. Each opening holds the busy cursor for its duration.
 */
#include "ShellServices.h"

#include "MessageBoxes.h"
#include "UtilFuncs.h"
#include "res.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <stdexcept>

namespace sabrelune {

bool TDesktopShellOpener::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool OpenURL(const QString& target, IShellOpener& opener, IMessageBoxes& messages)
{
    TWaitGuard wait;
    // Trimmed and parsed strictly; the scheme is lowered so "HTTPS:" is accepted like "https:".
    const QUrl url(target.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An invalid address or any other scheme, such as "file:", gets the error box and never
    // reaches the opener.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto"))) {
        messages.ShowMessageBox(
            FormatText(QStringLiteral("Only web and mail addresses can be opened: \"%s\"."), {target}),
            LangText("MSG_Error"), mb::Ok | mb::IconError);
        return false;
    }
    return opener.OpenUrl(url);
}

bool OpenLocalPath(const QString& path, IShellOpener& opener)
{
    TWaitGuard wait;
    return opener.OpenUrl(QUrl::fromLocalFile(path));
}

QString HelpFolder(const QString& programFolder)
{
    // "/opt/app" gives "/opt/app/help".
    return EnsureTrailingBackslash(programFolder) + QStringLiteral("help");
}

void ShowHelpPage(const QString& helpFolder, const QString& page, IShellOpener& opener)
{
    const QString file = EnsureTrailingBackslash(helpFolder) + page;
    // Checked first, so a missing page gives its own message, apart from the desktop failing to
    // open an existing one.
    if (!QFileInfo(file).isFile())
        throw std::runtime_error(FormatText(QStringLiteral("Cannot find \"%s\"."), {file}).toStdString());
    if (!OpenLocalPath(file, opener))
        throw std::runtime_error("HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!");
}

} // namespace sabrelune
