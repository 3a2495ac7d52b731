#include "../common/Patience.h"
#include "MainWindowSupport.h"
#include "WaitPumping.h"
#include "u_LDLibrary.h"
#include "u_LangManager.h"
#include "u_MainRuntime.h"
#include "u_Pages.h"
#include "u_Palette.h"
#include "u_frmOptions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Lets events through until `done` holds or the wait's bound has gone.
bool WaitFor(const std::function<bool()>& done)
{
    return WaitPumping(done, patience::EventMs, 20);
}

// The share of the pixels of `part` that stand the same in `screen` with the
// part's top-left corner at `at`.
double ShareShown(const QImage& screen, const QImage& part, QPoint at)
{
    const QImage a = screen.convertToFormat(QImage::Format_RGB32);
    const QImage b = part.convertToFormat(QImage::Format_RGB32);
    qint64 same = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            same += a.valid(at.x() + x, at.y() + y) && a.pixel(at.x() + x, at.y() + y) == b.pixel(x, y);
    return b.isNull() ? 0.0 : double(same) / (qint64(b.width()) * b.height());
}

class ScreenshotTest : public MainWindowTest
{
  protected:
    void TearDown() override
    {
        TfrmOptions::DefaultTiming() = savedTiming;
        MainWindowTest::TearDown();
    }

    // The whole screen once shown(screen) holds, kept in the build folder
    // under `name`. The X server puts on the screen what the program painted
    // in its own time, so the screen is taken again until it shows it (or a
    // test's patience is used up, and the last picture is returned).
    QImage GrabScreen(const QString& name, const std::function<bool(const QImage&)>& shown) const
    {
        QImage shot;
        WaitFor([&] {
            shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            return shown(shot);
        });
        const QString file = QCoreApplication::applicationDirPath() + "/" + name;
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
        return shot;
    }

    // A widget's own picture and where it stands on the screen.
    struct Part
    {
        const char* name;
        QImage picture;
        QPoint at;
    };
    static bool Shown(const QImage& screen, const Part& part)
    {
        return ShareShown(screen, part.picture, part.at) > 0.97;
    }

    // The options window, the palette and the diagram page above the options
    // window, as they draw themselves.
    std::vector<Part> WindowParts(QWidget* options) const
    {
        QWidget* page = form->Pages().At(0)->Diagram();
        const QRect pageAbove(QPoint(), QSize(page->width(), page->height() - options->height()));
        return {
            {"options window", options->grab().toImage(), options->mapToGlobal(QPoint())},
            {"palette", form->palette->grab().toImage(), form->palette->mapToGlobal(QPoint())},
            {"page above the options window", page->grab(pageAbove).toImage(), page->mapToGlobal(QPoint())},
        };
    }
    static bool AllShown(const QImage& screen, const std::vector<Part>& parts)
    {
        return std::all_of(parts.begin(), parts.end(), [&](const Part& part) { return Shown(screen, part); });
    }

    // The parts stand on the screen as they draw themselves: nothing covers
    // them.
    static void ExpectShown(const QImage& screen, const std::vector<Part>& parts)
    {
        EXPECT_EQ(screen.size(), QGuiApplication::primaryScreen()->geometry().size());
        for (const Part& part : parts)
            EXPECT_GT(ShareShown(screen, part.picture, part.at), 0.97) << part.name;
    }

    TfrmOptions::Timing savedTiming = TfrmOptions::DefaultTiming();
};

TEST_F(ScreenshotTest, TheScreenShowsTheWindowWithItsPaletteADiagramAndAnOptionsWindowInTwoLanguages)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "a picture of the whole screen needs an X server (xvfb-run)";
    QTemporaryDir settings;
    TlangManager module(settings.path());
    // The options window opens at once instead of sliding in.
    TfrmOptions::DefaultTiming() = {0, 0, 0};

    Make();
    ASSERT_TRUE(WaitFor([&] { return form->Runtime()->Library()->Count() == TElementPalette::ButtonCount; }));
    const QString diagram = Path("all-kinds.lds");
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KS_SOURCE_DIR "/editor/tests/codegen/fixtures/all-kinds.lds"), diagram));
    form->OpenDiagramFile(diagram);
    TFlexDiagram* canvas = form->ActiveDiagram();
    ASSERT_NE(canvas, nullptr);
    form->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), patience::EventMs));

    TframeDiagram* page = form->Pages().At(0)->Diagram();
    TFlexControl* timer = nullptr;
    for (TFlexControl* control : canvas->Controls())
        if (control->ClassName() == QLatin1String("TLDTimeOnDelay"))
            timer = control;
    ASSERT_NE(timer, nullptr);
    canvas->UnselectAll();
    canvas->Select(timer);
    page->actOptionsExecute();
    QWidget* options = page->OptionsWindow();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options, patience::EventMs));

    const std::vector<Part> englishParts = WindowParts(options);
    const QImage english = GrabScreen(QStringLiteral("kolvane-screen-en.png"),
                                      [&](const QImage& screen) { return AllShown(screen, englishParts); });
    ExpectShown(english, englishParts);

    form->cbxLangChange(1);
    EXPECT_EQ(module.langDispatcher->ActiveLanguage(), 2);
    ASSERT_EQ(page->OptionsWindow(), options) << "the options window stays open";
    EXPECT_EQ(form->menuBar()->actions().first()->text(), "Файл");
    const QRect menus = QRect(form->menuBar()->mapToGlobal(QPoint()), form->menuBar()->size());
    const std::vector<Part> ukrainianParts = WindowParts(options);
    const QImage ukrainian = GrabScreen(QStringLiteral("kolvane-screen-uk.png"), [&](const QImage& screen) {
        return AllShown(screen, ukrainianParts) && screen.copy(menus) != english.copy(menus);
    });
    ExpectShown(ukrainian, ukrainianParts);
    EXPECT_NE(english.copy(menus), ukrainian.copy(menus)) << "the menu titles changed on the screen";
}

TEST_F(ScreenshotTest, TheScreenShowsTwoTabsOfDifferentFilesAndAPaletteWhoseKindsCanBeToldApart)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "a picture of the whole screen needs an X server (xvfb-run)";
    Make();
    ASSERT_TRUE(WaitFor([&] { return form->Runtime()->Library()->Count() == TElementPalette::ButtonCount; }));
    // Two files whose stored titles are the same.
    const QString first = Example("start-stop.lds", "pump-a.lds");
    const QString second = Example("start-stop.lds", "pump-b-renamed.lds");
    form->OpenDiagramFile(first);
    form->OpenDiagramFile(second);
    form->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), patience::EventMs));
    EXPECT_EQ(TabCaptions(), QStringList({"pump-a.lds", "pump-b-renamed.lds"}));

    QTabBar* tabs = form->PageControl()->tabBar();
    const QImage palette = form->palette->grab().toImage();
    const std::vector<Part> parts = {
        {"the tabs", tabs->grab().toImage(), tabs->mapToGlobal(QPoint())},
        {"the palette", palette, form->palette->mapToGlobal(QPoint())},
    };
    const QImage screen = GrabScreen(QStringLiteral("kolvane-screen-tabs.png"),
                                     [&](const QImage& shot) { return AllShown(shot, parts); });
    ExpectShown(screen, parts);
    // The palette three times its size, to be looked at.
    EXPECT_TRUE(palette.scaled(palette.size() * 3)
                    .save(QCoreApplication::applicationDirPath() + "/kolvane-palette.png"));
}

} // namespace
