#pragma once

#include "DrawSurface.h"
#include "u_FlexProps.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TFlexDocument;

// Everything needed to re-create a control exactly: its class name, its id and
// the text of every property in creation order.
struct TFlexControlState
{
    QString className;
    uint32_t id = 0;
    std::vector<std::pair<QString, QString>> props;
    // A derived document's own saved form of the control (an element's
    // scheme form); empty for plain controls.
    QString form = {};
    friend bool operator==(const TFlexControlState&, const TFlexControlState&) = default;
};

// Text form of a state: the first line is "object <Name>: <ClassName>", then
// one line "  <property> = <value>" per property (with \\, \n and \r escaped),
// the id as the line "  ID = <id>", and "end".
QString StateToText(const TFlexControlState& state);
// Throws ConversionError on a malformed text.
TFlexControlState StateFromText(const QString& text);

// A control of the canvas: a rectangle in document units (1000 to a pixel at
// 100 % zoom), an id, named typed properties and link points.
//
// Construction is two-phase so that the most derived CreateProperties and
// ControlCreate run: create controls with Make<T>(...) and copies with
// MakeCopy<T>(source), never with a bare new. A copy constructor of a
// control copies only its plain fields; the properties are copied by
// CopyControlFrom once they exist.
class TFlexControl : private TPropListener
{
  public:
    virtual ~TFlexControl();
    TFlexControl& operator=(const TFlexControl&) = delete;

    template <class T, class... A> static std::unique_ptr<T> Make(A&&... args)
    {
        std::unique_ptr<T> control(new T(std::forward<A>(args)...));
        static_cast<TFlexControl*>(control.get())->InitializeControl();
        return control;
    }

    template <class T> static std::unique_ptr<T> MakeCopy(const T& source)
    {
        std::unique_ptr<T> control(new T(source));
        TFlexControl* base = control.get();
        base->InitializeControl();
        base->CopyControlFrom(source);
        return control;
    }

    // The class name that re-creation by name uses ("TLDMakeContact", ...).
    virtual QString ClassName() const { return QStringLiteral("TFlexControl"); }

    uint32_t ID() const { return id_; }
    // Sets the id as it stands (ids read from a file are kept); the
    // document's id index follows.
    void SetID(uint32_t id);

    TFlexDocument* Owner() const { return owner_; }

    TPropList& Props() { return props_; }
    const TPropList& Props() const { return props_; }

    // The pack's properties.
    TStrProp& NameProp() const { return *name_; }
    TIntProp& LeftProp() const { return *left_; }
    TIntProp& TopProp() const { return *top_; }
    TIntProp& WidthProp() const { return *width_; }
    TIntProp& HeightProp() const { return *height_; }
    TStrProp& HintProp() const { return *hint_; }
    TBoolProp& ShowHintProp() const { return *showHint_; }
    TIntProp& TagProp() const { return *tag_; }
    TIntProp& TransparencyProp() const { return *transparency_; }
    TBoolProp& VisibleProp() const { return *visible_; }
    TBoolProp& SelectableProp() const { return *selectable_; }

    int32_t Left() const { return left_->Value(); }
    int32_t Top() const { return top_->Value(); }
    int32_t Width() const { return width_->Value(); }
    int32_t Height() const { return height_->Value(); }
    void SetLeft(int32_t v) { left_->SetValue(v); }
    void SetTop(int32_t v) { top_->SetValue(v); }
    void SetWidth(int32_t v) { width_->SetValue(v); }
    void SetHeight(int32_t v) { height_->SetValue(v); }
    QRect DocRect() const { return QRect(Left(), Top(), Width(), Height()); }

    // Link points relative to the control's top-left corner, document units.
    virtual int GetDefaultLinkPointCount() const { return 0; }
    virtual QPoint GetDefaultLinkPoint(int index) const;
    // Link point i in document coordinates.
    QPoint LinkPointPos(int index) const;

    // Paints the control into paintRect, its rectangle in client pixels.
    virtual void Paint(DrawSurface& canvas, const QRect& paintRect);
    // True when the client pixel lies on the control; false off a canvas.
    virtual bool IsPointInside(int x, int y) const;

    // The full state and its restoration (id and every property by name).
    TFlexControlState SaveState() const;
    void LoadState(const TFlexControlState& state);

  protected:
    TFlexControl() : props_(*this) {}
    // The copy gets no properties, no id and no canvas yet (see MakeCopy).
    TFlexControl(const TFlexControl&) : props_(*this) {}

    // Creates the property list's members, in order; overrides call the base
    // first and then add their own.
    virtual void CreateProperties();
    // Sets the defaults after CreateProperties.
    virtual void ControlCreate();
    // Runs after a property's value really changed.
    virtual void PropChanged(TFlexProp& prop);
    // Copies the properties of a copy's source (see MakeCopy).
    virtual void CopyControlFrom(const TFlexControl& source);

  private:
    friend class TFlexDocument;

    void InitializeControl();
    void PropChanging(TFlexProp& prop) override;
    void PropChangedNotify(TFlexProp& prop) override;

    TPropList props_;
    uint32_t id_ = 0;
    TFlexDocument* owner_ = nullptr;
    // The control's place in its document's z-order, as the document last
    // numbered it (see TFlexDocument::IndexOf).
    mutable int zIndex_ = -1;

    TStrProp* name_ = nullptr;
    TIntProp* left_ = nullptr;
    TIntProp* top_ = nullptr;
    TIntProp* width_ = nullptr;
    TIntProp* height_ = nullptr;
    TStrProp* hint_ = nullptr;
    TBoolProp* showHint_ = nullptr;
    TIntProp* tag_ = nullptr;
    TIntProp* transparency_ = nullptr;
    TBoolProp* visible_ = nullptr;
    TBoolProp* selectable_ = nullptr;
};

// Finds which of a control's link points lies at a document point: the first
// index with that position, -1 for none. For many look-ups on a control with
// many link points (a rail has one per row) the positions are put in a table
// once, so each look-up takes constant time; otherwise each one walks them.
class TLinkPointIndex
{
  public:
    TLinkPointIndex(const TFlexControl& control, size_t lookups);
    int Find(QPoint point) const;

  private:
    const TFlexControl& control_;
    std::unordered_map<uint64_t, int> table_;
    bool tabled_ = false;
};
