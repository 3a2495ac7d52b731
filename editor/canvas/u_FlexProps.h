#pragma once

#include "DrawSurface.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TPropList;

// One line of text from any text: a backslash, line feed and carriage return
// become a backslash followed by a backslash, "n" and "r". UnescapeLine
// takes them back; a backslash before any other character, or at the end,
// stands for itself.
QString EscapeLine(const QString& text);
QString UnescapeLine(const QString& text);

// A named, typed property of a control. Every kind converts its value to and
// from one line of text, so a control's full state can be saved as
// (class name, id, property texts) and re-created exactly. Setting a value
// notifies the owning control only when the value really changes; the
// notification may set the same property again.
class TFlexProp
{
  public:
    TFlexProp(TPropList& owner, QString name);
    virtual ~TFlexProp() = default;
    TFlexProp(const TFlexProp&) = delete;
    TFlexProp& operator=(const TFlexProp&) = delete;

    const QString& Name() const { return name_; }

    virtual QString GetText() const = 0;
    // Throws ConversionError when the text is not a value of this kind.
    virtual void SetText(const QString& text) = 0;

  protected:
    // Stores the value, with the history hook before and the notification
    // after, unless it equals the held one.
    template <class V> void Assign(V& field, const V& value)
    {
        if (field == value)
            return;
        Changing();
        field = value;
        Changed();
    }

  private:
    void Changing();
    void Changed();

    TPropList& owner_;
    QString name_;
};

class TStrProp final : public TFlexProp
{
  public:
    TStrProp(TPropList& owner, QString name, QString value = {});
    const QString& Value() const { return value_; }
    void SetValue(const QString& value) { Assign(value_, value); }
    QString GetText() const override { return value_; }
    void SetText(const QString& text) override { SetValue(text); }

  private:
    QString value_;
};

class TIntProp final : public TFlexProp
{
  public:
    TIntProp(TPropList& owner, QString name, int32_t value = 0);
    int32_t Value() const { return value_; }
    void SetValue(int32_t value) { Assign(value_, value); }
    QString GetText() const override;
    void SetText(const QString& text) override;

  private:
    int32_t value_;
};

class TBoolProp final : public TFlexProp
{
  public:
    TBoolProp(TPropList& owner, QString name, bool value = false);
    bool Value() const { return value_; }
    void SetValue(bool value) { Assign(value_, value); }
    QString GetText() const override;
    void SetText(const QString& text) override;

  private:
    bool value_;
};

class TDoubleProp final : public TFlexProp
{
  public:
    TDoubleProp(TPropList& owner, QString name, double value = 0);
    double Value() const { return value_; }
    void SetValue(double value) { Assign(value_, value); }
    // Shortest text that reads back to the same double, with ".".
    QString GetText() const override;
    void SetText(const QString& text) override;

  private:
    double value_;
};

// A list of text lines. Text form: the number of lines, then each line after
// a line feed, escaped by EscapeLine. An empty list ("0") and a list of one
// empty line ("1" and a line feed) stay apart.
class TStringListProp final : public TFlexProp
{
  public:
    TStringListProp(TPropList& owner, QString name);
    const QStringList& Value() const { return value_; }
    void SetValue(const QStringList& value) { Assign(value_, value); }
    int Count() const { return int(value_.size()); }
    QString GetText() const override;
    void SetText(const QString& text) override;

  private:
    QStringList value_;
};

struct TBrushValue
{
    TColor color = clWhite;
    BrushStyle style = BrushStyle::Solid;
    friend bool operator==(const TBrushValue&, const TBrushValue&) = default;
};

// Text form: "<colour> <style>", style 0 solid, 1 clear.
class TBrushProp final : public TFlexProp
{
  public:
    TBrushProp(TPropList& owner, QString name);
    const TBrushValue& Value() const { return value_; }
    void SetValue(const TBrushValue& value) { Assign(value_, value); }
    void SetColor(TColor color) { SetValue({color, value_.style}); }
    void SetStyle(BrushStyle style) { SetValue({value_.color, style}); }
    QString GetText() const override;
    void SetText(const QString& text) override;
    // Puts the brush on the surface.
    void Setup(DrawSurface& canvas) const;

  private:
    TBrushValue value_;
};

struct TPenValue
{
    TColor color = clBlack;
    int32_t width = 0; // document units
    Qt::PenStyle style = Qt::SolidLine;
    friend bool operator==(const TPenValue&, const TPenValue&) = default;
};

// Text form: "<colour> <width> <style>", style as Qt::PenStyle.
class TPenProp final : public TFlexProp
{
  public:
    TPenProp(TPropList& owner, QString name);
    const TPenValue& Value() const { return value_; }
    void SetValue(const TPenValue& value) { Assign(value_, value); }
    void SetColor(TColor color) { SetValue({color, value_.width, value_.style}); }
    void SetWidth(int32_t width) { SetValue({value_.color, width, value_.style}); }
    QString GetText() const override;
    void SetText(const QString& text) override;
    // Puts the pen on the surface with its width scaled to pixels at the
    // zoom in percent (document width x zoom / 100 / 1000, truncated).
    void Setup(DrawSurface& canvas, int zoomPercent) const;

  private:
    TPenValue value_;
};

// Receives the property list's notifications; the control implements it.
class TPropListener
{
  public:
    virtual void PropChanging(TFlexProp& prop) = 0;
    virtual void PropChangedNotify(TFlexProp& prop) = 0;

  protected:
    ~TPropListener() = default;
};

// A control's properties in creation order; owns them.
class TPropList
{
  public:
    explicit TPropList(TPropListener& listener) : listener_(listener) {}

    template <class P, class... A> P& Create(A&&... args)
    {
        auto prop = std::make_unique<P>(*this, std::forward<A>(args)...);
        P& result = *prop;
        props_.push_back(std::move(prop));
        return result;
    }

    // The property of that exact name, or none.
    TFlexProp* Find(const QString& name) const;
    QStringList Names() const;
    int Count() const { return int(props_.size()); }
    TFlexProp& At(int index) const { return *props_[size_t(index)]; }
    void Clear() { props_.clear(); }

    TPropListener& Listener() const { return listener_; }

  private:
    TPropListener& listener_;
    std::vector<std::unique_ptr<TFlexProp>> props_;
};
