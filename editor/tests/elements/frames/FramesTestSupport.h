#pragma once

#include "../ElementFixtures.h"

#include "AppActivity.h"
#include "NumberFormat.h"
#include "OptionFrames.h"
#include "ScriptedPrompter.h"
#include "u_FlexDiagram.h"
#include "u_LDContact.h"
#include "u_LDKinds.h"
#include "u_frmOptions.h"

#include <QComboBox>
#include <QLocale>

#include <memory>

#include <gtest/gtest.h>

// The desktop's locale, and Qt's default, for the guard's lifetime.
class LocaleGuard
{
  public:
    explicit LocaleGuard(const QLocale& locale) : desktop_(locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(previous_); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

  private:
    QLocale previous_;
    DesktopLocaleOverride desktop_;
};

// A ladder canvas on a small device: digital inputs 1-2, digital output 1,
// relay outputs 1-3, markers 1-2 and the analog inputs POW (-1), BAT (-1),
// AI 0 and AI 1. Boxes go to a scripted prompter, animations take no time,
// and the program's activation is driven by the test.
class FrameFixture : public ::testing::Test
{
  protected:
    static constexpr const char* DeviceXml = R"(<devices><device id="1"><name>Fixture</name>
        <inputs>
          <digital_inputs><pin number="1" name="DI"/><pin number="2" name="DI"/></digital_inputs>
          <analog_inputs><pin number="-1" name="POW"/><pin number="-1" name="BAT"/>
                         <pin number="0" name="AI"/><pin number="1" name="AI"/></analog_inputs>
        </inputs>
        <outputs>
          <digital_outputs><pin number="1" name="DO"/></digital_outputs>
          <relay_outputs><pin number="1" name="RO"/><pin number="2" name="RO"/><pin number="3" name="RO"/></relay_outputs>
        </outputs>
        <markers><pin number="1" name="M"/><pin number="2" name="M"/></markers>
      </device></devices>)";

    void SetUp() override
    {
        RegisterElementKinds();
        RegisterOptionFrames();
        TfrmOptions::DefaultTiming() = {0, 0, 0};
        AppActivity::Instance().FollowApplication(false);
        AppActivity::Instance().SetActive(true);
        ASSERT_TRUE(devices.load_string(DeviceXml));
        diagram.SetDeviceSource([this] { return DevicesOfDocument(devices); });
        diagram.SetDevice(DevicesOfDocument(devices).FindById(1));
        ASSERT_NE(diagram.GetModel(), nullptr);
    }

    pugi::xml_node Device() { return diagram.GetDeviceNode().Node(); }

    template <class T> T* AddContact(const QString& type = {}, int number = -1)
    {
        auto contact = MakeFromFixture<T>();
        contact->SetContactType(type);
        contact->SetNumber(number);
        return static_cast<T*>(diagram.Add(std::move(contact)));
    }

    // An element of the kind on the canvas, made from the two-pin symbol.
    template <class T> T* AddKind() { return static_cast<T*>(diagram.Add(MakeFromFixture<T>())); }

    // The element's frame (made through the frame table) as frame class F.
    template <class F> std::unique_ptr<F> OpenFrame(TLDElement& element)
    {
        TframeOptions* frame = element.CreateOptionsFrame(Device());
        auto* typed = dynamic_cast<F*>(frame);
        EXPECT_NE(typed, nullptr) << element.ClassName().toStdString();
        if (!typed)
            delete frame;
        return std::unique_ptr<F>(typed);
    }

    static QStringList Items(const QComboBox& combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }

    // A user's choice of the entry with this text (what a click sends).
    static void Choose(QComboBox& combo, const QString& text)
    {
        const int index = combo.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }

    bool MarkerSet(int number) const { return diagram.GetModel()->GetBoolPool().contains(number); }

    ScriptedPrompter prompter;
    PrompterGuard guard{prompter};
    pugi::xml_document devices;
    TFlexDiagram diagram;
};
