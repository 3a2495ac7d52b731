#pragma once

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

// Runs `body` once under the C locale and once under each comma-decimal
// user locale (German, Ukrainian), set both in the C library and as Qt's
// default, and puts the previous locales back. What a body checks must not
// depend on the user's locale.
inline void UnderEveryLocale(const std::function<void(const char* locale)>& body)
{
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    const QLocale previousQt;
    body("C");
    for (const char* name : {"de_DE.UTF-8", "uk_UA.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name << " is not installed";
        QLocale::setDefault(QLocale(QString::fromLatin1(name).left(5)));
        body(name);
    }
    std::setlocale(LC_ALL, previousC.c_str());
    QLocale::setDefault(previousQt);
}
