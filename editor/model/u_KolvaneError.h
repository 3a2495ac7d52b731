#pragma once

#include <QString>

#include <stdexcept>

// Misuse of a model object (a pin index out of range, ...): carries a text of
// the language module in the current language.
class KolvaneError : public std::runtime_error
{
  public:
    explicit KolvaneError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& Text() const { return text_; }

  private:
    QString text_;
};
