#pragma once

// Builds diagram pages in code for the converter tests: a canvas with a left
// and a right power rail, contacts and coils placed on a grid of cells, and
// wires between link points.
#include "ScriptedPrompter.h"
#include "u_Converter.h"
#include "u_DeviceModel.h"
#include "u_FlexConnector.h"
#include "u_FlexDocument.h"
#include "u_LDConnector.h"
#include "u_LDContact.h"
#include "u_LDRelayCoil.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

// A power rail: a plain control that knows its side.
class TestRail : public TFlexControl, public IFlexRail
{
  public:
    int side = 0;
    int GetSide() const override { return side; }

  protected:
    friend class TFlexControl;
    TestRail() = default;
};

class SchemeBuilder
{
  public:
    static constexpr int Cell = 100000;
    static constexpr int Offset = 5000;

    explicit SchemeBuilder(int columns = 7) : columns_(columns)
    {
        left_ = AddRail(0);
        right_ = AddRail(1);
        UseDevice({});
    }

    TFlexDocument& Canvas() { return canvas_; }
    TDeviceModel& Model() { return model_; }
    TestRail* RightRail() { return right_; }

    static constexpr const char* TwoPins = "/editor/tests/elements/fixtures/twopin.xml";
    static constexpr const char* ThreePins = "/editor/tests/codegen/fixtures/threepin.xml";
    // Like ThreePins, with both inputs at one point.
    static constexpr const char* InputsAtOnePoint = "/editor/tests/codegen/fixtures/samepoint.xml";
    // The shipped symbols of the kinds with pins of their own.
    static constexpr const char* AnalogContact = "/editor/LDLib/AnalogContact.svg";
    static constexpr const char* Constant = "/editor/LDLib/Constant.svg";
    static constexpr const char* TimeOnDelay = "/editor/LDLib/TimeOnDelay.svg";
    static constexpr const char* TimeOffDelay = "/editor/LDLib/TimeOffDelay.svg";
    static constexpr const char* PositiveTransition = "/editor/LDLib/PositiveTransition.svg";
    static constexpr const char* NegativeTransition = "/editor/LDLib/NegativeTransition.svg";
    static constexpr const char* PulseCounter = "/editor/LDLib/PulseCounter.svg";
    static constexpr const char* TimeCounter = "/editor/LDLib/TimeCounter.svg";
    static constexpr const char* AnalogComparator = "/editor/LDLib/AnalogComparator.svg";
    static constexpr const char* DigitalComparator = "/editor/LDLib/DigitalComparator.svg";

    // An element made like a library prototype from a fixture symbol, its
    // top-left corner at the cell.
    template <class T> T* Place(int column, int row, const char* fixture = TwoPins)
    {
        pugi::xml_document doc;
        const std::string path = std::string(KS_SOURCE_DIR) + fixture;
        EXPECT_TRUE(doc.load_file(path.c_str())) << path;
        auto element = TFlexControl::Make<T>();
        element->LoadSymbol(doc.document_element());
        element->SetName(element->Primitives().GetText());
        element->SetLeft(Offset + column * Cell);
        element->SetTop(row * Cell);
        return static_cast<T*>(canvas_.Add(std::move(element)));
    }
    TLDMakeContact* Make(const QString& type, int number, int column, int row)
    {
        auto* contact = Place<TLDMakeContact>(column, row);
        contact->SetContactType(type);
        contact->SetNumber(number);
        return contact;
    }
    TLDBreakContact* Break(const QString& type, int number, int column, int row)
    {
        auto* contact = Place<TLDBreakContact>(column, row);
        contact->SetContactType(type);
        contact->SetNumber(number);
        return contact;
    }
    TLDRelayCoil* Coil(const QString& type, int number, int column, int row)
    {
        auto* coil = Place<TLDRelayCoil>(column, row);
        coil->SetOutputType(type);
        coil->SetNumber(number);
        return coil;
    }

    // A wire between two link points; a null control leaves that end free.
    TFlexConnector* Wire(TFlexControl* a, QPoint pa, TFlexControl* b, QPoint pb)
    {
        auto* wire = static_cast<TFlexConnector*>(canvas_.Add(TFlexControl::Make<TFlexConnector>()));
        wire->SetEnd(0, a, pa);
        wire->SetEnd(1, b, pb);
        return wire;
    }
    // Output pin of `from` to the input pin of `to`.
    TFlexConnector* Wire(TLDElement* from, TLDElement* to) { return Wire(from, Out(from), to, In(to)); }
    // The left rail at the element's row to its input pin.
    TFlexConnector* FromLeft(TLDElement* element)
    {
        return Wire(left_, RailPoint(0, element), element, In(element));
    }
    // The element's output pin to the right rail at its row.
    TFlexConnector* ToRight(TLDElement* element)
    {
        return Wire(element, Out(element), right_, RailPoint(1, element));
    }

    static QPoint In(const TLDElement* element) { return element->LinkPointPos(0); }
    static QPoint Out(const TLDElement* element) { return element->LinkPointPos(1); }
    // Output pin `from` of one element to input pin `to` of another.
    TFlexConnector* Wire(TLDElement* a, int from, TLDElement* b, int to)
    {
        return Wire(a, a->LinkPointPos(from), b, b->LinkPointPos(to));
    }
    // The left rail to input pin `pin` of the element.
    TFlexConnector* FromLeft(TLDElement* element, int pin)
    {
        const QPoint at = element->LinkPointPos(pin);
        return Wire(left_, QPoint(Offset, at.y()), element, at);
    }

    // The page's device: one with the given features ("SMS", "LCD Display",
    // "Voice") and pins enough for every test: DI, AI, DO and RO 1 to 64,
    // markers M 1 to 128, and the supply and battery levels. A page starts
    // with it, without features.
    void UseDevice(std::initializer_list<const char*> features)
    {
        deviceDocument_.reset();
        pugi::xml_node device = deviceDocument_.append_child("devices").append_child("device");
        device.append_attribute("id") = 1;
        const auto pins = [&](const char* parent, const char* list, const char* name, int last) {
            pugi::xml_node parentNode = parent ? device.child(parent) : device;
            if (!parentNode)
                parentNode = device.append_child(parent);
            pugi::xml_node pinList = parentNode.append_child(list);
            for (int number = 1; number <= last; ++number) {
                pugi::xml_node pin = pinList.append_child("pin");
                pin.append_attribute("number") = number;
                pin.append_attribute("name") = name;
            }
            return pinList;
        };
        pins("inputs", "digital_inputs", "DI", 64);
        pugi::xml_node analog = pins("inputs", "analog_inputs", "AI", 64);
        for (const char* level : {"POW", "BAT"}) {
            pugi::xml_node pin = analog.append_child("pin");
            pin.append_attribute("number") = -1;
            pin.append_attribute("name") = level;
        }
        pins("outputs", "digital_outputs", "DO", 64);
        pins("outputs", "relay_outputs", "RO", 64);
        pins(nullptr, "markers", "M", 128);
        pugi::xml_node list = device.append_child("features");
        for (const char* feature : features)
            list.append_child("feature").append_attribute("name") = feature;
        device_ = IDevice(device);
    }

    TSchemeSource Source(bool withModel = true, const QString& period = QStringLiteral("0.1"))
    {
        TSchemeSource source;
        source.canvas = &canvas_;
        source.device = device_;
        source.model = withModel ? &model_ : nullptr;
        source.period = period;
        source.codePage = CodePage::CP1252;
        return source;
    }

    // Converts with a scripted prompter; the boxes shown land in `prompts`.
    QString Convert(bool withModel = true, const QString& period = QStringLiteral("0.1"))
    {
        PrompterGuard guard(prompter);
        return TSchemeConverter::Convert(Source(withModel, period));
    }

    ScriptedPrompter prompter;

  private:
    TestRail* AddRail(int side)
    {
        auto rail = TFlexControl::Make<TestRail>();
        rail->side = side;
        rail->SetLeft(side == 0 ? 0 : Offset + columns_ * Cell);
        rail->SetWidth(Offset);
        return static_cast<TestRail*>(canvas_.Add(std::move(rail)));
    }
    QPoint RailPoint(int side, const TLDElement* element) const
    {
        const int y = side == 0 ? In(element).y() : Out(element).y();
        return QPoint(side == 0 ? Offset : Offset + columns_ * Cell, y);
    }

    int columns_;
    TFlexDocument canvas_;
    TDeviceModel model_;
    TestRail* left_ = nullptr;
    TestRail* right_ = nullptr;
    pugi::xml_document deviceDocument_;
    IDevice device_;
};
