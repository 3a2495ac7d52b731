/*
 * Keeps the Language menu in step with the .ini files of one folder: it is rebuilt each time it
 * opens, with one checkable, exclusive item per file and the one in use checked. Choosing an item
 * loads its file, stores it as the language setting, points the Qt texts at it and reapplies the
 * window's texts; a refused load restores the check.
 */
#include "LanguageMenu.h"

#include "MessageBoxes.h"
#include "globals.h"
#include "res.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <exception>

namespace sabrelune {

namespace {
const char* kFileProperty = "languageFile";

QString CaptionOf(const QString& fileName)
{
    // The name without its last extension, upper-cased: 'english.ini' shows as ENGLISH.
    return QFileInfo(fileName).completeBaseName().toUpper();
}
} // namespace

TLanguageMenu::TLanguageMenu(QMenu* menu, TGlobalVars& vars, QString langresFolder, IMessageBoxes& messages,
                             std::function<void()> applyTexts, QObject* parent)
    : QObject(parent), menu_(menu), group_(new QActionGroup(this)), vars_(vars),
      langresFolder_(std::move(langresFolder)), messages_(messages), applyTexts_(std::move(applyTexts))
{
    group_->setExclusive(true);
    // Language files may come and go while the program runs: the menu lists those there are.
    connect(menu_, &QMenu::aboutToShow, this, &TLanguageMenu::BuildLanguageMenu);
}

void TLanguageMenu::LoadStartLanguage()
{
    const QString path = FindLanguageFile(langresFolder_, vars_.LanguageFile);
    // inUse_ changes only when the load succeeds.
    if (LoadLanguage(path, messages_) == LanguageLoad::Loaded)
        inUse_ = QFileInfo(path).fileName();
    qtTexts_.Follow(inUse_);
}

bool TLanguageMenu::IsInUse(const QString& fileName) const
{
    // Case is ignored, so a setting in another case still checks its item.
    return fileName.compare(inUse_, Qt::CaseInsensitive) == 0;
}

void TLanguageMenu::BuildLanguageMenu()
{
    // Each old action leaves the group and is deleted before the menu is cleared, so neither holds
    // it afterwards.
    for (QAction* action : group_->actions()) {
        group_->removeAction(action);
        delete action;
    }
    menu_->clear();
    const QDir dir(langresFolder_);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden | QDir::System))
        AddLanguageMenuItem(name);
}

QAction* TLanguageMenu::AddLanguageMenuItem(const QString& fileName)
{
    const QString caption = CaptionOf(fileName);
    // A literal & is doubled so it shows rather than marking a shortcut.
    auto* action = new QAction(QString(caption).replace(u'&', QLatin1String("&&")), menu_);
    action->setProperty(kFileProperty, fileName);
    action->setCheckable(true);
    group_->addAction(action);
    menu_->addAction(action);
    action->setChecked(IsInUse(fileName));
    // A failure is shown in an error box instead of leaving the slot.
    connect(action, &QAction::triggered, this, [this, action] {
        try {
            ChangeLanguage(action);
        } catch (const std::exception& e) {
            messages_.ShowMessageBox(QString::fromLocal8Bit(e.what()), LangText("MSG_Error"),
                                     mb::Ok | mb::IconError);
        }
    });
    return action;
}

void TLanguageMenu::CheckCurrent()
{
    for (QAction* action : group_->actions())
        if (IsInUse(action->property(kFileProperty).toString())) {
            action->setChecked(true);
            return;
        }
    // With no listed file in use, no item stays checked.
    if (QAction* checked = group_->checkedAction())
        checked->setChecked(false);
}

void TLanguageMenu::ChangeLanguage(QAction* item)
{
    const QString fileName = item->property(kFileProperty).toString();
    const QString path = QDir(langresFolder_).filePath(fileName);
    // The file was listed when the menu was built; one gone since is told as such.
    if (LoadLanguage(path, messages_, MissingLanguageFile::Report) == LanguageLoad::Refused) {
        CheckCurrent();
        return;
    }
    // Stored as the caption without ampersands plus '.ini': 'english.ini' becomes 'ENGLISH.ini'.
    vars_.LanguageFile = CaptionOf(fileName).remove(u'&') + QStringLiteral(".ini");
    inUse_ = fileName;
    qtTexts_.Follow(inUse_);
    if (applyTexts_)
        applyTexts_();
    item->setChecked(true);
}

} // namespace sabrelune
