#pragma once

#include "DrawSurface.h"
#include "u_Log.h"

#include <pugixml.hpp>

#include <string>

class QPainter;
class QRect;

// Objects that paint themselves and read or write themselves from or to an
// XML element, in two forms: the symbol form (an element symbol file) and the
// scheme form (inside a diagram file). A null node is a legal argument to the
// readers; each reader says what it does with one.
//
// Painting goes through a DrawSurface; the QPainter overload paints through a
// QPainterSurface on that painter. Objects that draw nothing keep the empty
// default.
class TIOInterface
{
  public:
    virtual ~TIOInterface() = default;

    virtual void Paint(DrawSurface& canvas, const QRect& rect);
    virtual void Paint(QPainter& canvas, const QRect& rect);
    virtual void LoadSymbol(pugi::xml_node element) = 0;
    virtual void SaveSymbol(pugi::xml_node element) = 0;
    virtual void LoadFromScheme(pugi::xml_node element) = 0;
    virtual void SaveToScheme(pugi::xml_node element) = 0;
};

// TIOInterface with an optional log (not owned) that receives the texts of
// faults met while reading. The scheme form defaults to the symbol form.
class TIOWithLog : public TIOInterface
{
  public:
    TIOWithLog() = default;
    TIOWithLog(const TIOWithLog& other) : log_(other.log_) {}
    TIOWithLog& operator=(const TIOWithLog& other)
    {
        log_ = other.log_;
        return *this;
    }

    void LoadFromScheme(pugi::xml_node element) override { LoadSymbol(element); }
    void SaveToScheme(pugi::xml_node element) override { SaveSymbol(element); }

    // Passes the text to the log when one is set; never throws.
    virtual void WriteLog(const std::string& text)
    {
        if (!log_)
            return;
        try {
            log_->Write(text);
        } catch (...) {
        }
    }
    virtual void SetLog(TLog* log) { log_ = log; }
    virtual TLog* GetLog() const { return log_; }

  private:
    TLog* log_ = nullptr;
};
