#include "u_LangManager.h"

#include "DialogTexts.h"
#include "NumberFormat.h"
#include "ProgramDirectory.h"

#include "FileNames.h"
#include "Prompter.h"
#include "SettingsFile.h"
#include "TextFormat.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <iterator>
#include <optional>

TlangManager* langManager = nullptr;

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

void LanguageDispatcher::SetActiveLanguage(int language)
{
    if (language < 1 || language > count_ || language == active_.load())
        return;
    active_.store(language);
    emit languageChanged(language);
}

void LanguageDispatcher::SetLanguageCount(int count)
{
    count_ = std::clamp(count, 1, TextTable::LanguageCount);
    if (active_ > count_)
        SetActiveLanguage(1);
}

QStringList LanguageDispatcher::LanguageNames() const
{
    static const QStringList names = {QStringLiteral("English"), QStringLiteral("Українська"),
                                      QStringLiteral("Polski"), QStringLiteral("Русский")};
    return names.mid(0, count_);
}

TlangManager::TlangManager(const QString& programDirectory, QObject* parent)
    : QObject(parent), langDispatcher(new LanguageDispatcher(this))
{
    FillModuleTable(siLang1);
    DataModuleCreate(programDirectory);
    connect(langDispatcher, &LanguageDispatcher::languageChanged, this, &TlangManager::FollowQtTexts);
    FollowQtTexts(langDispatcher->ActiveLanguage());
    if (!langManager)
        langManager = this;
}

TlangManager::~TlangManager()
{
    if (langManager == this)
        langManager = nullptr;
    if (qtTexts_)
        QCoreApplication::removeTranslator(qtTexts_.get());
}

void TlangManager::FollowQtTexts(int language)
{
    if (!QCoreApplication::instance())
        return;
    if (qtTexts_) {
        QCoreApplication::removeTranslator(qtTexts_.get());
        qtTexts_.reset();
    }
    // The dispatcher's languages in order, after English.
    static const QLocale::Language languages[] = {QLocale::Ukrainian, QLocale::Polish, QLocale::Russian};
    if (language < 2 || language > 1 + int(std::size(languages)))
        return;
    auto translator = std::make_unique<QTranslator>();
    // Without Qt's translation installed Qt's windows stay English.
    if (!translator->load(QLocale(languages[language - 2]), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    qtTexts_ = std::move(translator);
}

void TlangManager::DataModuleCreate(const QString& programDirectory)
{
    // The settings file is shared with other writers, so it is read under
    // its lock.
    const SettingsFile settings(ProgramFile(programDirectory, QStringLiteral(".ini")));
    QStringList values;
    QString unread;
    if (!settings.Read({{QStringLiteral("Languages"), QStringLiteral("Count"), QString()}}, values,
                       &unread)) {
        settingsFile_ = settings.Path();
        // The reason without the file's name, which the message gives.
        settingsError_ = unread.startsWith(settingsFile_ + QStringLiteral(": "))
                             ? unread.mid(settingsFile_.size() + 2)
                             : unread;
    }
    // A count beyond 32 bits is held at the nearest limit, so that the clamp
    // below takes it to the nearest count the tables hold. A count that is
    // no number is told with its line, which reads the same in every
    // language.
    const QString text = values.value(0);
    const std::optional<int32_t> count = ParseIntegerHeld(text);
    if (!text.isEmpty() && !count) {
        settingsFile_ = settings.Path();
        settingsError_ = QStringLiteral("[Languages] Count=") + text;
    }
    langDispatcher->SetLanguageCount(
        std::clamp<int32_t>(count.value_or(TextTable::LanguageCount), 1, TextTable::LanguageCount));

    // The translation file replaces built-in cells; the language names and
    // their number stay the built-in ones and the settings file's count.
    // A file that is there but cannot be read is kept to be told, so the
    // user learns why the built-in texts are shown.
    TranslationFile translations;
    const QString path = ProgramFile(programDirectory, QStringLiteral(".sil"));
    if (!PathExists(path))
        return;
    QString error;
    if (!translations.Load(path, error)) {
        translationFile_ = path;
        translationError_ = error;
        return;
    }
    // Lines that could not be read leave their cells built in: told too.
    if (translations.SkippedLines() > 0) {
        translationFile_ = path;
        translationSkipped_ = translations.SkippedLines();
    }
    translations.ApplyTo(QString::fromLatin1(TableName), siLang1);
    langDispatcher->SetTranslations(std::move(translations));
}

QString TlangManager::TranslationProblem() const
{
    if (translationFile_.isEmpty())
        return QString();
    if (translationSkipped_ > 0)
        return FormatText(Text("IDS_332"), {translationFile_, static_cast<long long>(translationSkipped_)});
    return FormatText(Text("IDS_330"), {translationFile_, translationError_});
}

QString TlangManager::SettingsProblem() const
{
    if (settingsFile_.isEmpty())
        return QString();
    return FormatText(Text("IDS_331"), {settingsFile_, settingsError_});
}

QString TlangManager::Text(std::string_view key) const
{
    return siLang1.Text(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                        langDispatcher->ActiveLanguage());
}

QString LangText(std::string_view key)
{
    if (langManager)
        return langManager->Text(key);
    static const TextTable builtIn = [] {
        TextTable table;
        TlangManager::FillModuleTable(table);
        return table;
    }();
    return builtIn.Text(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), 1);
}

std::string LangTextUtf8(std::string_view key)
{
    return LangText(key).toStdString();
}

QString WithDetail(const QString& text, const QString& detail)
{
    if (detail.isEmpty())
        return text;
    return text + QStringLiteral("\n\n") + LangText("IDS_295") + QLatin1Char(' ') + detail;
}

QString WriteFailureText(const QString& path, const TWriteFailure& failure)
{
    if (failure.folder.isEmpty())
        return WriteFailureLine(path, failure);
    return WithDetail(FormatText(LangText("IDS_296"), {failure.folder, path}), failure.reason);
}

QString LangBoxCaption(PromptKind kind)
{
    return BoxCaption(kind, langManager ? langManager->langDispatcher->ActiveLanguage() : 1);
}

void ShowLangBox(PromptKind kind, const QString& text)
{
    Prompter().Show(kind, LangBoxCaption(kind), text);
}
