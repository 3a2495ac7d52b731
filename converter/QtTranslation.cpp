/*
 * Maps a language file's name to a Qt language and keeps Qt's own "qtbase" translation of that
 * language installed. LanguageOfFile compares the file's base name with every language Qt knows,
 * both by English and native name. QtLanguageOfFile turns the match into a code.
 * TQtTranslation::Follow swaps out the previously installed translator and owns the new one until
 * the next Follow or destruction.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace sabrelune {

namespace {

// The language whose name, in English or in itself, is the file's base name,
// letter case aside ("polish.ini", "POLSKI.ini").
QLocale::Language LanguageOfFile(const QString& fileName)
{
    // completeBaseName drops only the last suffix, so "a.b.ini" is compared as "a.b".
    const QString name = QFileInfo(fileName).completeBaseName();
    if (name.isEmpty())
        return QLocale::AnyLanguage;
    // Scans from the first real language upward and takes the first match; "polish.ini" matches
    // Polish by its English name.
    for (int language = QLocale::AnyLanguage + 1; language <= QLocale::LastLanguage; ++language) {
        const auto candidate = static_cast<QLocale::Language>(language);
        if (QLocale::languageToString(candidate).compare(name, Qt::CaseInsensitive) == 0 ||
            QLocale(candidate).nativeLanguageName().compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return QLocale::AnyLanguage;
}

} // namespace

QString QtLanguageOfFile(const QString& fileName)
{
    const QLocale::Language language = LanguageOfFile(fileName);
    return language == QLocale::AnyLanguage ? QString() : QLocale::languageToCode(language);
}

TQtTranslation::TQtTranslation() = default;

TQtTranslation::~TQtTranslation()
{
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}

void TQtTranslation::Follow(const QString& languageFileName)
{
    if (!QCoreApplication::instance())
        return;
    // The old translation goes first, so English, an unknown name or a failed load leave no stale
    // translation behind.
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    const QLocale::Language language = LanguageOfFile(languageFileName);
    if (language == QLocale::AnyLanguage || language == QLocale::English)
        return;
    auto translator = std::make_unique<QTranslator>();
    // On a failed load the translator is dropped and nothing is installed.
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // Installed before the move; the pointer stays valid because moving the unique_ptr does not
    // move the translator.
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
}

} // namespace sabrelune
