#pragma once
// Qt's own texts (the file dialogs, the standard buttons, the questions Qt's
// dialogs ask) in the language of the language file in use.

#include <QString>

#include <memory>

class QTranslator;

namespace sabrelune {

// The language a language file is named after, in English or in the
// language itself ("polish.ini", "POLSKI.ini": "pl"); empty for a name that
// is no language Qt knows.
QString QtLanguageOfFile(const QString& fileName);

// Keeps Qt's translation of one language installed while it lives.
class TQtTranslation
{
  public:
    TQtTranslation();
    ~TQtTranslation();
    TQtTranslation(const TQtTranslation&) = delete;
    TQtTranslation& operator=(const TQtTranslation&) = delete;

    // Installs Qt's translation of the language the file is named after in
    // place of the one installed before; English, a name that is no
    // language and a language Qt has no translation of leave Qt's own
    // English texts.
    void Follow(const QString& languageFileName);

  private:
    std::unique_ptr<QTranslator> translator_;
};

} // namespace sabrelune
