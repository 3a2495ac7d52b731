#include "FramesTestSupport.h"

#include "u_LDConstant.h"
#include "u_frameContact.h"
#include "u_frmScaling.h"

#include <QTemporaryDir>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

namespace {

// The options window as a person sees it, written beside the test program
// for a look: the picture must be the window's size and not blank.
class RenderOptions : public FrameFixture
{
protected:
    void Render(TLDElement& element, const QString& fileName)
    {
        QWidget page;
        page.setGeometry(50, 50, 640, 300);
        page.show();
        TfrmOptions* window = TfrmOptions::ShowFor(element, diagram, page);
        ASSERT_NE(window, nullptr);
        const QImage image = window->grab().toImage();
        EXPECT_EQ(image.size(), window->size());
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
