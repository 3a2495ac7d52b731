#pragma once

#include <QString>

class QWidget;

// A window manager shows a window's title followed by the program's name
// ("Scaling \u2014 Kolvane") in a bold title font, beside the window's icon and
// its buttons, and cuts what does not fit. These keep every dialog wide
// enough for its whole title.

// The title as the desktop shows it: followed by the program's name.
QString ShownWindowTitle(const QString& title);

// The width a window needs for its title bar to show the title whole: the
// shown title in a bold form of the program's font, and the room the
// window's icon, its buttons and their margins take.
int TitleBarWidth(const QString& title);

// Makes a dialog or message box at least as wide as its title bar needs,
// within the width of its screen.
void FitWindowToTitle(QWidget& window);

// Fits every dialog and message box of the program (Qt's own file and print
// dialogs and the questions they ask too) to its title as it is shown and
// whenever its title changes, from now on. Needs a QApplication.
void KeepDialogTitlesWhole();
