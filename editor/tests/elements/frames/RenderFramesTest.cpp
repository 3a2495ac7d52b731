#include "FramesTestSupport.h"

#include "u_LDCellSMS.h"
#include "u_LDCellVoice.h"
#include "u_LDConstant.h"
#include "u_LDDisplay.h"
#include "u_LDLibrary.h"
#include "u_LDRelayCoil.h"
#include "u_LDTimeDelay.h"
#include "u_FlexProps.h"
#include "u_frameContact.h"
#include "u_frmScaling.h"

#include <QTemporaryDir>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSet>

namespace {

// The options window as a person sees it, written beside the test program
// for a look: the picture must be the window's size and not blank.
class RenderOptions : public FrameFixture
{
protected:
    void Render(TLDElement& element, const QString& fileName)
    {
        QWidget page;
        page.setGeometry(50, 50, 820, 300);
        page.show();
        TfrmOptions* window = TfrmOptions::ShowFor(element, diagram, page);
        ASSERT_NE(window, nullptr);
        const QImage image = window->grab().toImage();
        EXPECT_EQ(image.size(), window->size());
        // Not blank: the controls drew themselves.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << fileName.toStdString();
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        window->FormDeactivate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(RenderOptions, ContactWindow)
{
    auto* contact = AddContact<TLDMakeContact>(QStringLiteral("M"), 2);
    diagram.GetModel()->SetBool(2, true);
    Render(*contact, QStringLiteral("options-contact.png"));
}

TEST_F(RenderOptions, ConstantWindow)
{
    auto* constant = static_cast<TLDConstant*>(diagram.Add(MakeFromFixture<TLDConstant>()));
    constant->SetConstantType(QStringLiteral("float"));
    constant->SetValue(QStringLiteral("1234.5"));
    Render(*constant, QStringLiteral("options-constant.png"));
}

// Each of the seventeen kinds opens its own frame in the options window from
// its canvas; every window is written as options-<class name>.png.
TEST_F(RenderOptions, EveryKindOpensItsFrameFromTheCanvas)
{
    const char* const classNames[] = {
        "TLDMakeContact",      "TLDBreakContact",      "TLDAnalogContact", "TLDConstant",     "TLDRelayCoil",
        "TLDCellSMS",          "TLDDisplay",           "TLDCellVoice",     "TLDTimeOnDelay",  "TLDTimeOffDelay",
        "TLDPositiveTransition", "TLDNegativeTransition", "TLDPulseCounter", "TLDAnalogComparator",
        "TLDDigitalComparator", "TLDTimeCounter",      "TLDTimeComparator",
    };
    for (const char* className : classNames) {
        auto* element = static_cast<TLDElement*>(diagram.Add(CreateElementByClassName(QString::fromLatin1(className))));
        ASSERT_NE(element, nullptr) << className;
        element->SetName(QString::fromLatin1(className).mid(3) + QStringLiteral("1"));
        // Values that fill the frames as a user would have left them.
        if (auto* coil = dynamic_cast<TLDRelayCoil*>(element)) {
            coil->SetOutputType(QStringLiteral("RO"));
            coil->SetNumber(2);
        } else if (auto* sms = dynamic_cast<TLDCellSMS*>(element)) {
            sms->SetPhone(QStringLiteral("+380501234567"));
            sms->SetText(QStringLiteral("Pump 2 stopped: pressure low"));
        } else if (auto* display = dynamic_cast<TLDDisplay*>(element)) {
            display->SetText(QStringLiteral("T="));
            display->SetTextColor(QStringLiteral("GREEN"));
            display->SetYPos(1);
        } else if (auto* voice = dynamic_cast<TLDCellVoice*>(element)) {
            voice->GetPhones().SetValue({QStringLiteral("+380501234567"), QStringLiteral("102")});
            voice->SetFile(QStringLiteral("alarm.wav"));
        } else if (auto* timer = dynamic_cast<TLDTimeOnDelay*>(element)) {
            timer->SetDelay(1234.5f);
        }
        Render(*element, QStringLiteral("options-%1.png").arg(QString::fromLatin1(className)));
    }
}

TEST_F(RenderOptions, ScalingDialog)
{
    auto constant = MakeFromFixture<TLDConstant>();
    constant->GetScaleData().GetSecondPoint().SetX(QStringLiteral("20"));
    constant->GetScaleData().GetFirstPoint().SetX(QStringLiteral("4"));
    constant->GetScaleData().GetSecondPoint().SetY(QStringLiteral("100"));
    constant->GetScaleData().SetValueToScale(QStringLiteral("50"));
    QTemporaryDir folder;
    TfrmScaling dialog(nullptr, constant->GetScaleData(), folder.filePath(QStringLiteral("kolvane.ini")));
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(image.size(), QSize(277, 188));
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("scaling-dialog.png"))));
}

} // namespace
