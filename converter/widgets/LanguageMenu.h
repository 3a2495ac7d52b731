#pragma once
// The Language menu: one radio item per "*.ini" file in "langres"; choosing
// one loads that language and puts its texts on.

#include "QtTranslation.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;

namespace sabrelune {

struct TGlobalVars;
class IMessageBoxes;

class TLanguageMenu final : public QObject
{
    Q_OBJECT

  public:
    // `applyTexts` puts the current texts onto the window after a change.
    TLanguageMenu(QMenu* menu, TGlobalVars& vars, QString langresFolder, IMessageBoxes& messages,
                  std::function<void()> applyTexts, QObject* parent = nullptr);

    // Loads the language of LanguageFile, as the program starts. A file that
    // is missing or refused leaves the built-in English in use; LanguageFile
    // keeps the user's choice.
    void LoadStartLanguage();
    // Clears the menu and adds one item per language file, in the order the
    // folder lists them; the item of the language in use is checked. Runs
    // again each time the menu is opened.
    void BuildLanguageMenu();
    // `fileName` is the real file name (with ".ini"); the caption is its base
    // name in upper case.
    QAction* AddLanguageMenuItem(const QString& fileName);
    // Loads the item's file. On success LanguageFile becomes the caption plus
    // ".ini", the texts are applied and the item is checked; a refused file
    // changes neither LanguageFile nor the texts, and the check stays on the
    // language in use.
    void ChangeLanguage(QAction* item);

  private:
    void CheckCurrent();
    bool IsInUse(const QString& fileName) const;

    QMenu* menu_;
    QActionGroup* group_;
    TGlobalVars& vars_;
    QString langresFolder_;
    IMessageBoxes& messages_;
    std::function<void()> applyTexts_;
    // The name of the file whose texts are shown; the built-in texts are English.
    QString inUse_ = QStringLiteral("english.ini");
    // Qt's own dialogs speak the language in use.
    TQtTranslation qtTexts_;
};

} // namespace sabrelune
