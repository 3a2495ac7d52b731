#include "ShellServices.h"

#include "MessageBoxes.h"
#include "UtilFuncs.h"
#include "res.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace sabrelune {

bool TDesktopShellOpener::OpenUrl(const QUrl& url)
{
  return QDesktopServices::openUrl(url);
}

bool OpenURL(const QString& target, IShellOpener& opener, IMessageBoxes& messages)
{
  TWaitGuard wait;
  const QUrl url(target.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                         scheme != QLatin1String("mailto"))) {
    messages.ShowMessageBox(FormatText(QStringLiteral("Only web and mail addresses can be opened: \"%s\"."), {target}),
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

QString HelpFileOf(const QString& target)
{
  const qsizetype sep = target.indexOf(QLatin1String("::"));
  return sep < 0 ? target : target.left(sep);
}

bool DesktopHasHelpHandler()
{
  QProcess query;
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/vnd.ms-htmlhelp")});
  if (!query.waitForStarted(3000) || !query.waitForFinished(5000) || query.exitCode() != 0)
    return false;
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

void TDesktopHelpLauncher::HtmlHelp(const QString& target)
{
  const QString file = HelpFileOf(target);
  if (!QFileInfo(file).isFile())
    throw std::runtime_error(FormatText(QStringLiteral("Cannot find \"%s\"."), {file}).toStdString());
  if (!DesktopHasHelpHandler() || !OpenLocalPath(file, opener_))
    throw std::runtime_error("HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!");
}

void TRecordingHelpLauncher::HtmlHelp(const QString& target)
{
  targets << target;
  if (!failure.isEmpty())
    throw std::runtime_error(failure.toStdString());
}

}  // namespace sabrelune
