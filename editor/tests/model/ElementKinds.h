/*
 * Gives each of the three element bases a concrete ClassName, a null options frame, empty
 * generated code and a Clone, so tests can make elements of each base.
 */
#pragma once

#include "u_LDElement.h"

// Minimal kinds over the three kind bases, for tests and the render tool.
template <class Base> class TestKind : public Base
{
  public:
    explicit TestKind(QString className = QStringLiteral("TestContact")) : className_(std::move(className)) {}
    TestKind(const TestKind&) = default;

    QString ClassName() const override { return className_; }
    TframeOptions* CreateOptionsFrame(pugi::xml_node) override { return nullptr; }
    QString GenerateCode(TCommandList&, TDeviceModel&) override { return {}; }
    // The defaulted copy constructor lets the copy keep className_.
    std::unique_ptr<TFlexSchemeControl> Clone() const override
    {
        return TFlexControl::MakeCopy<TestKind>(*this);
    }

  private:
    QString className_;
};

using TestInput = TestKind<TLDInput>;
using TestOutput = TestKind<TLDOutput>;
using TestFunctional = TestKind<TLDFunctional>;
