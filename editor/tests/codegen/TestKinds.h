#pragma once

// Element kinds for the converter tests that the shipped kinds do not cover:
// one that allocates a flag, one with two inputs that contributes lines to
// every section, and a plain output with a name of its own.
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDElement.h"
#include "u_LDKinds.h"

// Stores its input in a fresh flag and reads it back.
class TestFlagUser : public TLDFunctional
{
  public:
    QString ClassName() const override { return QStringLiteral("TestFlagUser"); }
    TframeOptions* CreateOptionsFrame(pugi::xml_node) override { return nullptr; }
    QString GenerateCode(TCommandList&, TDeviceModel& model) override
    {
        const QString flag = QString::number(TakeFreeIndex(model, TResourcePool::Flag, *this));
        return flag + QStringLiteral(" FLAG! ") + flag + QStringLiteral(" FLAG?");
    }

  protected:
    friend class TFlexControl;
    TestFlagUser() = default;
};

// Two inputs whose texts go into extra lines, like a counter's count and
// reset: the code itself takes no input.
class TestTwoInputs : public TLDFunctional
{
  public:
    QString ClassName() const override { return QStringLiteral("TestTwoInputs"); }
    TframeOptions* CreateOptionsFrame(pugi::xml_node) override { return nullptr; }
    bool InputsBeforeCode() const override { return false; }
    QString GenerateCode(TCommandList& commands, TDeviceModel&) override
    {
        commands.Add(QStringLiteral(": WORD1 ;"), TPart(TPartKind::pkDefinition));
        commands.Add(QStringLiteral("0 1 VAR!"), TPart(TPartKind::pkInitFixed, 0));
        commands.Add(QStringLiteral("2 VAR!"), TPart(TPartKind::pkExecHeadInput, 1));
        commands.Add(QStringLiteral("3 VAR!"), TPart(TPartKind::pkExecTailInput, 0));
        commands.Add(QStringLiteral("4 VAR!"), TPart(TPartKind::pkInitInput, 1));
        return QStringLiteral("2 VAR?");
    }

  protected:
    friend class TFlexControl;
    TestTwoInputs() = default;
};

// An output that keeps the name it is given and leaves an input line that
// nothing completes.
class TestNamedOutput : public TLDOutput
{
  public:
    QString ClassName() const override { return QStringLiteral("TestNamedOutput"); }
    TframeOptions* CreateOptionsFrame(pugi::xml_node) override { return nullptr; }
    QString GenerateCode(TCommandList& commands, TDeviceModel&) override
    {
        commands.Add(QStringLiteral("9 VAR!"), TPart(TPartKind::pkExecTailInput));
        return QStringLiteral("5 DO!");
    }

  protected:
    friend class TFlexControl;
    TestNamedOutput() = default;
};
