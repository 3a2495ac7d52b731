#pragma once
// Seams for what a test must never do for real: opening web pages, help
// pages, files and folders with the desktop, and the file and folder choosers.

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

// The help: HTML pages in the folder "help" beside the program, shown by the
// desktop's web browser.
QString HelpFolder(const QString& programFolder);
// Opens `page` of `helpFolder` with the desktop. Throws std::runtime_error
// with the text to show when the page is not there or nothing could open it.
void ShowHelpPage(const QString& helpFolder, const QString& page, IShellOpener& opener);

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

} // namespace sabrelune
