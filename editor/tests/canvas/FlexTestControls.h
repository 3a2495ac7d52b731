/*
 * Test controls and input helpers for the canvas tests. PinBox is a box with two pins, and
 * TestConnector is a connector type with its own class name. CreateTestControl turns either class
 * name into a new instance for TestDocument, or for any panel that forwards to it. AddBox places a
 * sized, named box in a document. Press, DragTo, Hover and Release send mouse events straight to a
 * widget.
 */
#pragma once

#include "u_FlexConnector.h"
#include "u_FlexDocument.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// A box with two link points, half-way down its left and right edges.
class PinBox : public TFlexControl
{
  public:
    QString ClassName() const override { return QStringLiteral("PinBox"); }
    int GetDefaultLinkPointCount() const override { return 2; }
    // Index 0 gives the left edge and any other index the right edge, both at half the height in
    // the box's own coordinates. A box 100000 by 40000 at (100000, 100000) gets its pins at
    // document (100000, 120000) and (200000, 120000).
    QPoint GetDefaultLinkPoint(int index) const override
    {
        return QPoint(index == 0 ? 0 : Width(), Height() / 2);
    }
    void Paint(DrawSurface& canvas, const QRect& r) override
    {
        canvas.Rectangle(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
};

class TestConnector : public TFlexConnector
{
  public:
    QString ClassName() const override { return QStringLiteral("TestConnector"); }
};

// Names must match ClassName exactly, and an unknown name gives null.
inline std::unique_ptr<TFlexControl> CreateTestControl(const QString& className)
{
    if (className == u"PinBox")
        return TFlexControl::Make<PinBox>();
    if (className == u"TestConnector")
        return TFlexControl::Make<TestConnector>();
    return nullptr;
}

// A page a million units square that re-creates the test controls by name.
class TestDocument : public TFlexDocument
{
  public:
    TestDocument()
    {
        SetDocWidth(1000000);
        SetDocHeight(1000000);
    }
    std::unique_ptr<TFlexControl> CreateControl(const QString& className) override
    {
        return CreateTestControl(className);
    }
};

inline PinBox* AddBox(TFlexDocument& document, QRect rect, const QString& name = {})
{
    auto box = TFlexControl::Make<PinBox>();
    box->SetLeft(rect.left());
    box->SetTop(rect.top());
    box->SetWidth(rect.width());
    box->SetHeight(rect.height());
    box->NameProp().SetValue(name);
    // The cast assumes Add returns the control it was given, which here is a PinBox.
    return static_cast<PinBox*>(document.Add(std::move(box)));
}

// Mouse events with the buttons held stated, as a user's hand makes them.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The global position comes from mapToGlobal. sendEvent delivers the event synchronously, so
    // the handler has already run when this returns.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

inline void Press(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonPress, pos, button, button);
}

inline void DragTo(QWidget* w, QPoint pos)
{
    // A move carries NoButton as its button but lists the left button as held, which makes it a
    // drag. Hover lists no held buttons.
    SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

inline void Hover(QWidget* w, QPoint pos)
{
    SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

inline void Release(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // The held buttons are empty because the released button is no longer down.
    SendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}
