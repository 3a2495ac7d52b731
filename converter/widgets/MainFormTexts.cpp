/*
 * Relabels the main window from the current language's texts. The application display name and
 * window title come first, then menus, actions, tool buttons and list column headers, and the
 * status bar callback runs last. Each text is looked up by a fixed key and passed through
 * DisplayText. The three Set overloads share one rule: a null target is skipped, so a window may
 * fill only part of TMainFormTexts.
 */
#include "MainFormTexts.h"

#include "FileListModel.h"
#include "QtMessageBoxes.h"
#include "res.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

namespace sabrelune {

namespace {
void Set(QAction* action, const char* key)
{
    if (action)
        action->setText(DisplayText(LangText(key)));
}
void Set(QMenu* menu, const char* key)
{
    if (menu)
        menu->setTitle(DisplayText(LangText(key)));
}
void Set(QAbstractButton* button, const char* key)
{
    if (button)
        button->setText(DisplayText(LangText(key)));
}
} // namespace

void ApplyLanguageTexts(const TMainFormTexts& t)
{
    // The title goes to the application and the window as LangText returns it, without the
    // DisplayText line-ending step that every other text here gets.
    const QString title = LangText("MSG_APP_NAME");
    QGuiApplication::setApplicationDisplayName(title);
    if (t.window)
        t.window->setWindowTitle(title);

    // Indexed in step with mainMenus. This table must stay the same length as that array, because
    // the loop reads both by the same index and has no bound of its own on the table.
    static const char* const kMenuKeys[] = {"MM_File", "MM_Edit", "MM_Tools", "MM_Help"};
    for (size_t i = 0; i < t.mainMenus.size(); ++i)
        Set(t.mainMenus[i], kMenuKeys[i]);
    Set(t.convertToMenu, "MM_File_Covert_To");
    Set(t.languageMenu, "MM_Language");
    Set(t.ActionAddFile, "AC_File_Add_Files");
    // Same rule as the menu keys: one key per convertToActions entry, in the array's order.
    static const char* const kConvertKeys[] = {
        "AC_File_Convert_to_wav",  "AC_File_Convert_to_wma",  "AC_File_Convert_to_mp3",
        "AC_File_Convert_to_mp2",  "AC_File_Convert_to_ogg",  "AC_File_Convert_to_adpcm",
        "AC_File_Convert_to_vox",  "AC_File_Convert_to_gsm",  "AC_File_Convert_to_g723",
        "AC_File_Convert_to_g726", "AC_File_Convert_to_aLaw", "AC_File_Convert_to_uLaw",
    };
    for (size_t i = 0; i < t.convertToActions.size(); ++i)
        Set(t.convertToActions[i], kConvertKeys[i]);
    Set(t.ActionStartConvertion, "AC_File_Start_Convertion");
    Set(t.ActionStopConvertion, "AC_File_Stop_Convertion");
    Set(t.ActionPlaySource, "AC_File_Play_Source");
    Set(t.ActionOpenDestinationFolder, "AC_File_Open_Destination_Folder");
    Set(t.ActionExit, "AC_File_Exit");
    Set(t.ActionSelectAll, "AC_Edit_Select_All");
    Set(t.ActionSelectNone, "AC_Edit_Select_None");
    Set(t.ActionDelete, "AC_Delete");
    Set(t.ActionDeleteAll, "AC_Delete_All");
    Set(t.ActionMoveUp, "AC_Move_Up");
    Set(t.ActionMoveDown, "AC_Move_Down");
    Set(t.ActionSettings, "AC_Tools_Settings");
    Set(t.ActionHelpContent, "AC_Help_Help_content");
    Set(t.ActionQuickStart, "AC_Help_Quick_start");
    Set(t.ActionOnlineResources, "AC_Online_Resources");
    Set(t.ActionContactTechnicalSupport, "AC_Contact_Technical_Support");
    Set(t.ActionAbout, "AC_About");
    // One key per toolButtons entry; the loop relies on both having seven members.
    static const char* const kToolKeys[] = {"TB_Add_File", "TB_Convert", "TB_Delete", "TB_Clear",
                                            "TB_Settings", "TB_Help",    "TB_Stop"};
    for (size_t i = 0; i < t.toolButtons.size(); ++i)
        Set(t.toolButtons[i], kToolKeys[i]);
    // Headers stop at whichever is shorter, the key list or the model's columns. A model with
    // fewer columns leaves the extra keys unused, and extra model columns keep their old headers.
    if (t.listModel)
        for (int i = 0; i < int(kListColumnKeys.size()) && i < t.listModel->columnCount(); ++i)
            t.listModel->setHeaderData(i, Qt::Horizontal, DisplayText(LangText(kListColumnKeys[size_t(i)])));
    // Runs last so the status bar is redrawn in the new language; an empty std::function is
    // skipped.
    if (t.updateStatusBar)
        t.updateStatusBar();
}

} // namespace sabrelune
