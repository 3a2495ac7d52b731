// The cells and the time comparator on a real diagram page: saved, checked
// against the diagram schema by xmllint, and read back.
#include "../common/TestFiles.h"
#include "../common/Xmllint.h"

#include "ScriptedPrompter.h"
#include "device_conf.h"
#include "u_FlexDiagram.h"
#include "u_LDCellSMS.h"
#include "u_LDCellVoice.h"
#include "u_LDConnector.h"
#include "u_LDDisplay.h"
#include "u_LDKinds.h"
#include "u_LDTimeComparator.h"
#include "u_XmlUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the first element of kind T in the diagram. When there is none, it records a test
// failure and returns nullptr.
template <class T> T* Find(const TFlexDiagram& diagram)
{
    for (TLDElement* element : CollectElements(diagram))
        if (auto* found = dynamic_cast<T*>(element))
            return found;
    ADD_FAILURE() << "no element of the kind";
    return nullptr;
}

} // namespace

TEST(CellsDiagram, TextsWithMarkupQuotesAndCyrillicSaveToAValidFileAndReadBack)
{
    // Kinds are registered before LoadDiagram builds elements from the file. The scripted prompter
    // takes any prompts, and their texts are joined into the failure messages.
    RegisterElementKinds();
    ScriptedPrompter prompter;
    PrompterGuard guard(prompter);
    pugi::xml_document deviceDocument;
    LoadXml(deviceDocument, ReadAll(QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.xml")));
    const IDevices devices = DevicesOfDocument(deviceDocument);
    const QString fixture = QStringLiteral(KS_SOURCE_DIR "/editor/tests/codegen/fixtures/cells.lds");

    TFlexDiagram diagram;
    // The lambda captures devices by value, so the diagram's device source holds its own copy.
    diagram.SetDeviceSource([devices] { return devices; });
    // LoadDiagram returns 0 on success. The phone, colour, days and interval checked after
    // reloading come from the fixture file unchanged.
    ASSERT_EQ(diagram.LoadDiagram(fixture, devices), 0) << prompter.Texts().join("|").toStdString();
    // These texts mix markup characters, both kinds of quote and Cyrillic, all of which the file
    // has to escape and then restore.
    const QString smsText = QString::fromUtf8("Бак <повний> & \"стоп\" 'a'");
    const QString displayText = QString::fromUtf8("  Рівень <&>  ");
    const QStringList phones{"+380501234567", "112"};
    Find<TLDCellSMS>(diagram)->SetText(smsText);
    Find<TLDDisplay>(diagram)->SetText(displayText);
    Find<TLDCellVoice>(diagram)->GetPhones().SetValue(phones);
    Find<TLDCellVoice>(diagram)->SetFile(QString::fromUtf8("тривога & <1>.wav"));
    Find<TLDTimeComparator>(diagram)->SetCompareType("<>");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.lds"));
    diagram.SaveDiagram(path);
    // With --noout, xmllint prints only problems, so empty output means the saved file matches the
    // RelaxNG schema.
    EXPECT_EQ(Xmllint({"--noout", "--relaxng", QStringLiteral(KS_SOURCE_DIR "/editor/data/lds.rng"), path}),
              QString());
    EXPECT_TRUE(ReadAll(path).contains("supported_build=\"15\""));

    TFlexDiagram again;
    again.SetDeviceSource([devices] { return devices; });
    ASSERT_EQ(again.LoadDiagram(path, devices), 0) << prompter.Texts().join("|").toStdString();
    EXPECT_EQ(Find<TLDCellSMS>(again)->GetText(), smsText);
    EXPECT_EQ(Find<TLDCellSMS>(again)->GetPhone().toStdString(), "+380501234567");
    EXPECT_EQ(Find<TLDDisplay>(again)->GetText(), displayText);
    EXPECT_EQ(Find<TLDDisplay>(again)->GetTextColor().toStdString(), "GREEN");
    EXPECT_EQ(Find<TLDCellVoice>(again)->GetPhones().Value(), phones);
    EXPECT_EQ(Find<TLDCellVoice>(again)->GetFile(), QString::fromUtf8("тривога & <1>.wav"));
    EXPECT_EQ(Find<TLDTimeComparator>(again)->GetCompareType().toStdString(), "<>");
    EXPECT_EQ(Find<TLDTimeComparator>(again)->DaysProp().Value(), 62);
    EXPECT_EQ(Find<TLDTimeComparator>(again)->IntervalProp().Value().toStdString(), "1");
    // Saved again, the file is the same bytes.
    const QString second = dir.filePath(QStringLiteral("again.lds"));
    again.SaveDiagram(second);
    // Equal bytes show that a load followed by a save neither drops nor reorders anything.
    EXPECT_EQ(ReadAll(second), ReadAll(path));
}
