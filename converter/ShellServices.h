#pragma once
// Seams for what a test must never do for real: opening web pages, files and
// folders with the desktop, and the file and folder choosers.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace sabrelune {

class IMessageBoxes;

class IShellOpener
{
public:
  virtual ~IShellOpener() = default;
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// Opens through QDesktopServices.
class TDesktopShellOpener final : public IShellOpener
{
public:
  bool OpenUrl(const QUrl& url) override;
};

// Test double: records the URLs and answers `result`.
class TRecordingShellOpener final : public IShellOpener
{
public:
  bool OpenUrl(const QUrl& url) override
  {
    opened.push_back(url);
    return result;
  }
  std::vector<QUrl> opened;
  bool result = true;
};

// Opens a web address (the Help menu's links, whose targets come from the
// language texts). Only http, https and mailto addresses are opened; anything
// else is refused with an error box. Runs under the busy cursor.
bool OpenURL(const QString& target, IShellOpener& opener, IMessageBoxes& messages);
// Opens a local file or folder with the desktop's default application.
bool OpenLocalPath(const QString& path, IShellOpener& opener);

// Shows a topic of the help file, "<file>::/<topic>". Throws
// std::runtime_error with the text to show when help cannot be displayed.
class IHelpLauncher
{
public:
  virtual ~IHelpLauncher() = default;
  virtual void HtmlHelp(const QString& target) = 0;
};

// Hands the help file to the desktop's handler for its type (the topic is
// lost on the way); without such a handler help cannot be displayed.
class TDesktopHelpLauncher final : public IHelpLauncher
{
public:
  explicit TDesktopHelpLauncher(IShellOpener& opener) : opener_(opener) {}
  void HtmlHelp(const QString& target) override;

private:
  IShellOpener& opener_;
};

// The file part of a help target: the text before "::".
QString HelpFileOf(const QString& target);
// Whether the desktop has an application for help files.
bool DesktopHasHelpHandler();

// Test double: records the targets; throws `failure` when it is not empty.
class TRecordingHelpLauncher final : public IHelpLauncher
{
public:
  void HtmlHelp(const QString& target) override;
  QStringList targets;
  QString failure;
};

class IChoosers
{
public:
  virtual ~IChoosers() = default;
  // Several existing files; `filter` in the "name|masks|..." form of
  // BuildOpenFilter. Empty when cancelled.
  virtual QStringList ChooseOpenFiles(const QString& startFolder, const QString& filter) = 0;
  // One folder; empty when cancelled.
  virtual QString ChooseFolder(const QString& title, const QString& startFolder) = 0;
};

}  // namespace sabrelune
