#pragma once

#include "FileNames.h"
#include "Prompter.h"
#include "TextTable.h"
#include "TranslationFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QTranslator;

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// The one language switch of the program. Forms and frames linked to it
// re-apply their texts when the language changes.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
  public:
    explicit LanguageDispatcher(QObject* parent = nullptr);

    // 1 English, 2 Ukrainian, 3 Polish, 4 Russian. Read by worker threads
    // when they look texts up, so it is atomic; it is set on the main thread.
    int ActiveLanguage() const { return active_.load(); }
    void SetActiveLanguage(int language);

    int LanguageCount() const { return count_; }
    // Clamped to 1..TextTable::LanguageCount.
    void SetLanguageCount(int count);

    // Names of the offered languages, in order.
    QStringList LanguageNames() const;

    // The translations loaded from the translation file. Every table linked
    // to the dispatcher takes its entries from here (form tables when their
    // form is created, so later forms get them too).
    const TranslationFile& Translations() const { return translations_; }
    void SetTranslations(TranslationFile translations) { translations_ = std::move(translations); }

  signals:
    void languageChanged(int language);

  private:
    std::atomic<int> active_{1};
    int count_ = TextTable::LanguageCount;
    TranslationFile translations_;
};

// The language data module: the dispatcher and the text table of the code
// that is not a form (worker threads, model, code generator, element names,
// the caption of a new page, the undo captions).
class TlangManager : public QObject
{
    Q_OBJECT
  public:
    // Reads the language count from "<program>.ini" [Languages] Count and
    // loads "<program>.sil" from the given folder when it exists.
    explicit TlangManager(const QString& programDirectory, QObject* parent = nullptr);
    ~TlangManager() override;

    // The name of the module's table in the translation file.
    static constexpr const char* TableName = "langManager";

    LanguageDispatcher* langDispatcher;
    TextTable siLang1;

    // The text of a key in the active language.
    QString Text(std::string_view key) const;

    // Why the translation file was there but could not be read, or how
    // many of its lines could not be read and were skipped, naming it, in
    // the active language; empty when it was read whole or is not there.
    QString TranslationProblem() const;
    // Why the number of languages in the settings file could not be read
    // (the file cannot be read, or the count is no number), naming the
    // file, in the active language; empty when it was read or is not there.
    QString SettingsProblem() const;

    // The built-in table of the module (English and the translated cells).
    static void FillModuleTable(TextTable& table);

  private:
    void DataModuleCreate(const QString& programDirectory);
    // Qt's own windows (file and print dialogs, standard buttons, the
    // questions they ask) speak the active language through Qt's own
    // translation of it; English is Qt's own text.
    void FollowQtTexts(int language);

    QString translationFile_;
    QString translationError_;
    int translationSkipped_ = 0;
    QString settingsFile_;
    QString settingsError_;
    std::unique_ptr<QTranslator> qtTexts_;
};

// The module instance; null until the program creates it.
extern TlangManager* langManager;

// The text of a key of the module's table in the active language; English
// from the built-in table when no module exists (tests, tools).
QString LangText(std::string_view key);
std::string LangTextUtf8(std::string_view key);

// The text, then a blank line and "Detail:" in the active language with the
// detail; the text alone without a detail.
QString WithDetail(const QString& text, const QString& detail);
// Why a save did not write the file `path`, for the user: when its folder
// refused the save's temporary copy, that, naming the folder, the file and
// the system's reason, in the active language; otherwise WriteFailureLine.
QString WriteFailureText(const QString& path, const TWriteFailure& failure);

// The caption of a message box of the kind ("Error", "Warning"...) in the
// active language; English when no module exists.
QString LangBoxCaption(PromptKind kind);
// Shows the text in a box of the kind, captioned in the active language.
void ShowLangBox(PromptKind kind, const QString& text);
