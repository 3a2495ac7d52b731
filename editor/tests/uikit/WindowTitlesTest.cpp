#include "WindowTitles.h"
#include "ModalRun.h"
#include "QtPrompter.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The program's name as the desktop shows it after every title.
class ProgramName
{
  public:
    ProgramName() : saved_(QGuiApplication::applicationDisplayName())
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Kolvane"));
        KeepDialogTitlesWhole();
    }
    ~ProgramName() { QGuiApplication::setApplicationDisplayName(saved_); }

  private:
    QString saved_;
};

// Runs `open` (which shows a modal window) and measures the first window of
// that kind shown meanwhile, then closes it. The window's width, and the
// width its title bar needs.
template <class Window> std::pair<int, int> MeasureModal(const std::function<void()>& open)
{
    std::pair<int, int> measured{0, 0};
    RunModal(QStringLiteral("a %1 to measure").arg(QLatin1String(Window::staticMetaObject.className())), open,
             [&](QWidget* modal) {
                 auto* window = qobject_cast<Window*>(modal);
                 if (!window)
                     return false;
                 measured = {window->width(), TitleBarWidth(window->windowTitle())};
                 window->reject();
                 return true;
             });
    return measured;
}

} // namespace

// The shown title is the title followed by the program's name.
TEST(WindowTitles, TheShownTitleEndsWithTheProgramsName)
{
    const ProgramName name;
    EXPECT_EQ(ShownWindowTitle("Pin Range Editor"), QString::fromUtf8("Pin Range Editor \u2014 Kolvane"));
    EXPECT_EQ(ShownWindowTitle("Kolvane"), "Kolvane");
    EXPECT_EQ(ShownWindowTitle("Scheme[*]"), QString::fromUtf8("Scheme \u2014 Kolvane"));
    EXPECT_GT(TitleBarWidth("Zapisz jako"), TitleBarWidth("Zapisz"));
}

// Every kind of window with a title bar is wide enough for its whole title
// when it is shown: the program's boxes, its own dialogs, and Qt's own
// questions and file dialogs.
TEST(WindowTitles, EveryDialogShowsItsWholeTitle)
{
    const ProgramName name;
    QtPrompter prompter;
    struct Case
    {
        const char* what;
        std::function<std::pair<int, int>()> measure;
    };
    const Case cases[] = {
        {"a box of the program",
         [&] {
             return MeasureModal<QMessageBox>(
                 [&] { prompter.Show(PromptKind::Information, QString::fromUtf8("Інформація"), "Done!"); });
         }},
        {"a question of Qt's own",
         [] {
             return MeasureModal<QMessageBox>([] {
                 QMessageBox::warning(nullptr, QString::fromUtf8("Zapisz jako"), "a.lds już istnieje.",
                                      QMessageBox::Yes | QMessageBox::No);
             });
         }},
        {"a small dialog with a layout",
         [] {
             return MeasureModal<QDialog>([] {
                 QDialog dialog;
                 dialog.setWindowTitle(QString::fromUtf8("Редактор цифрових входів"));
                 auto* layout = new QVBoxLayout(&dialog);
                 layout->addWidget(new QLabel("1"));
                 dialog.resize(120, 60);
                 dialog.exec();
             });
         }},
        {"a small dialog without a layout",
         [] {
             return MeasureModal<QDialog>([] {
                 QDialog dialog;
                 dialog.setWindowTitle("Digital Input Editor");
                 dialog.setFixedSize(150, 60);
                 dialog.exec();
             });
         }},
        {"Qt's own file dialog",
         [] {
             return MeasureModal<QFileDialog>([] {
                 QFileDialog dialog(nullptr, QString(200, u'n'));
                 dialog.setOption(QFileDialog::DontUseNativeDialog);
                 dialog.exec();
             });
         }},
    };
    for (const Case& c : cases) {
        const auto [width, needed] = c.measure();
        ASSERT_GT(needed, 0) << c.what;
        const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
        EXPECT_GE(width, std::min(needed, screen)) << c.what;
        EXPECT_LE(width, std::max(needed, screen)) << c.what;
    }
}

// A dialog whose title grows while it is shown (a language switch) widens.
TEST(WindowTitles, ADialogWidensWhenItsTitleGrows)
{
    const ProgramName name;
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("1"));
    dialog.setWindowTitle("Pins");
    dialog.show();
    dialog.setWindowTitle(QString::fromUtf8("Редактор діапазону виводів"));
    EXPECT_GE(dialog.width(), TitleBarWidth(dialog.windowTitle()));
    dialog.hide();
}
