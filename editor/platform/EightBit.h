#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit text the controller takes: the program, and every text inside it,
// travels in the code page the user's locale implies, as Windows derives its
// ANSI code page from the user's language.
enum class CodePage { CP1250, CP1251, CP1252 };

// uk, ru, be, bg, sr give CP1251; pl, cs, sk, hu, ro, hr, sl give CP1250;
// every other language, and a name without one ("C", ""), CP1252. Takes a
// locale name such as "uk_UA.UTF-8", "pl-PL" or "de".
CodePage CodePageForLocale(const QString& localeName);

// The code page of the user's locale (QLocale::system()).
CodePage UserCodePage();

// The iconv name of the page ("CP1251").
const char* CodePageName(CodePage page);

struct EightBitText
{
    QByteArray bytes;   // the text in the code page, up to the first character it cannot hold
    QString unmappable; // that first character; empty when the whole text converted

    bool IsComplete() const { return unmappable.isEmpty(); }
};

// Converts `text` into `page` with iconv, in one pass. The conversion stops at
// the first character the page cannot hold: `bytes` then hold what came
// before it and `unmappable` names it, so that a caller can refuse the text.
// Throws std::runtime_error when iconv does not know the page.
EightBitText ToEightBit(const QString& text, CodePage page);

// Reads 8-bit text of `page`; a byte the page does not define becomes U+FFFD.
QString FromEightBit(const QByteArray& bytes, CodePage page);
