#pragma once
// Puts the named texts onto the main window's menus, actions, tool buttons
// and list columns. The window hands over the widgets it has; a null entry is
// left alone.

#include <array>
#include <functional>

class QAbstractButton;
class QAbstractItemModel;
class QAction;
class QMenu;
class QWidget;

namespace sabrelune {

// The main window's commands other than the twelve Convert-to ones.
struct TMainActions
{
    QAction* ActionAddFile = nullptr;
    QAction* ActionStartConvertion = nullptr;
    QAction* ActionStopConvertion = nullptr;
    QAction* ActionPlaySource = nullptr;
    QAction* ActionOpenDestinationFolder = nullptr;
    QAction* ActionExit = nullptr;
    QAction* ActionSelectAll = nullptr;
    QAction* ActionSelectNone = nullptr;
    QAction* ActionDelete = nullptr;
    QAction* ActionDeleteAll = nullptr;
    QAction* ActionMoveUp = nullptr;
    QAction* ActionMoveDown = nullptr;
    QAction* ActionSettings = nullptr;
    QAction* ActionHelpContent = nullptr;
    QAction* ActionQuickStart = nullptr;
    QAction* ActionOnlineResources = nullptr;
    QAction* ActionContactTechnicalSupport = nullptr;
    QAction* ActionAbout = nullptr;
};

struct TMainFormTexts : TMainActions
{
    QWidget* window = nullptr;
    std::array<QMenu*, 4> mainMenus{}; // File, Edit, Tools, Help
    QMenu* convertToMenu = nullptr;
    QMenu* languageMenu = nullptr;
    // WAV, WMA, MP3, MP2, OGG, ADPCM, VOX, GSM, G723, G726, a-Law, u-Law
    std::array<QAction*, 12> convertToActions{};
    // Add Files, Convert, Delete, Delete All, Settings, Help, Stop
    std::array<QAbstractButton*, 7> toolButtons{};
    // The file list; each of its nine columns gets its header text.
    QAbstractItemModel* listModel = nullptr;
    std::function<void()> updateStatusBar;
};

// Sets the application's display name and the window title to MSG_APP_NAME,
// then every target above, then refreshes the status bar.
void ApplyLanguageTexts(const TMainFormTexts& targets);

} // namespace sabrelune
