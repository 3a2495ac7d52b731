/*
 * Tests the smaller dialogs: the version on the splash and About box, how the splash closes, the
 * scheme settings form, the code viewer, the communication log window and the About link. RunModal
 * runs a form's modal loop with an optional callback that acts once the form is shown. The
 * ItemsTest fixture gives each scheme-settings case two devices. Period and row checks type keys
 * into the real widgets and read OK's state, the refusal note and the dialog result. Geometry and
 * link tests use a temporary settings file and a QDesktopServices URL handler.
 */
#include "../common/Patience.h"
#include "ModalRun.h"
#include "NumberFormat.h"
#include "ScriptedPrompter.h"
#include "SettingsFile.h"
#include "WholeNumberBox.h"
#include "device_conf.h"
#include "u_FlexDiagram.h"
#include "u_Logo.h"
#include "u_Version.h"
#include "u_frmAbout.h"
#include "u_frmCodeViewer.h"
#include "u_frmItems.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// Ids 4 and 7 are not consecutive and the second name is non-ASCII, so lookups must go by id, and
// the list must show names as typed.
const char* const TwoDevices = R"(<devices>
  <device id="4"><name>Relay 8</name></device>
  <device id="7"><name>Реле 12</name></device>
</devices>)";

class ItemsTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(document.load_string(TwoDevices)); }
    // Wraps the fixture document afresh on each call.
    IDevices Devices() { return DevicesOfDocument(document); }

    pugi::xml_document document;
};

} // namespace

TEST(VersionTest, TheSplashAndAboutShowVersion126)
{
    EXPECT_EQ(VersionText(), "1.26");
    TLogoForm splash(nullptr);
    EXPECT_EQ(splash.VersionLabel->text(), "ver. 1.26");
    EXPECT_EQ(splash.size(), QSize(400, 300));
    EXPECT_EQ(TLogoForm::ShowMs, 2500);
    TfrmAbout about;
    EXPECT_EQ(about.Version->text(), "Version 1.26");
    EXPECT_EQ(about.windowTitle(), "About Kolvane");
}

// The splash closes by its timer or by a click, also when either comes while
// Qt is still showing it, before the splash's loop waits: outside the
// application's own loop Qt lets events through as it shows a splash.
TEST(LogoTest, ClosesByItsTimerOrAtOnceOnAClick)
{
    // Three ways the splash can close: by its timer alone, by a click while Qt is still showing
    // it, or by a click once its loop waits.
    enum class Click { None, AsItIsShown, OnceItWaits };
    struct Case
    {
        const char* what;
        int showMs;
        Click click;
    };
    // Where a click closes it, its own timer would take an hour.
    const Case cases[] = {
        {"its timer, whose time is up as it is shown", 0, Click::None},
        {"its timer", 30, Click::None},
        {"a click as it is shown", 3600 * 1000, Click::AsItIsShown},
        {"a click once it waits", 3600 * 1000, Click::OnceItWaits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument sets how long the splash stays before its timer closes it.
        TLogoForm splash(nullptr, c.showMs);
        // A timer due at once fires in the first events let through.
        QTimer early;
        early.setInterval(0);
        // The slot does nothing until the splash is visible, then stops itself so it clicks only
        // once.
        QObject::connect(&early, &QTimer::timeout, &splash, [&] {
            if (!splash.isVisible())
                return;
            early.stop();
            QTest::mouseClick(&splash, Qt::LeftButton);
        });
        if (c.click == Click::AsItIsShown)
            early.start();
        // Used only after the splash's loop waits: returns false while the window is not yet
        // exposed, and clicks only once it is.
        auto click = [](QWidget* shown) {
            if (!shown->windowHandle() || !shown->windowHandle()->isExposed())
                return false;
            QTest::mouseClick(shown, Qt::LeftButton);
            return true;
        };
        bool accepted = false;
        // Only the OnceItWaits case passes the click callback; the other cases pass nullptr.
        RunModal(
            QStringLiteral("the splash to close by ") + c.what, [&] { accepted = splash.ExecModal(); },
            c.click == Click::OnceItWaits ? std::function<bool(QWidget*)>(click) : nullptr, &splash);
        // Every case counts as accepted, whether the timer or a click closed the splash.
        EXPECT_TRUE(accepted);
        EXPECT_FALSE(splash.isVisible());
    }
}

TEST_F(ItemsTest, ANewSchemeStartsWithTheDefaultsAndTheFirstDevice)
{
    TfrmItems items(nullptr, Devices());
    EXPECT_EQ(items.windowTitle(), "Scheme settings");
    // Defaults of a new scheme are 9 columns, 10 rows and a 0.1 period, with the first device, id
    // 4, selected and the list open for a choice.
    EXPECT_EQ(items.ColumnCount(), 9);
    EXPECT_EQ(items.RowCount(), 10);
    EXPECT_EQ(items.Period(), "0.1");
    EXPECT_EQ(items.lstItems->count(), 2);
    EXPECT_EQ(items.lstItems->item(1)->text(), "Реле 12");
    EXPECT_EQ(items.SelectedDevice().Get_Id(), 4);
    EXPECT_TRUE(items.lstItems->isEnabled());
}

TEST_F(ItemsTest, AnExistingSchemeShowsItsValuesWithItsDeviceFixed)
{
    TFlexDiagram diagram;
    diagram.SetDeviceSource([this] { return Devices(); });
    diagram.SetDevice(Devices().FindById(7));
    diagram.SetRowCount(3);
    diagram.SetColumnCount(4);
    diagram.SetPeriod("2.5");
    TfrmItems items(nullptr, diagram, Devices());
    EXPECT_EQ(items.SelectedDevice().Get_Id(), 7);
    // An existing scheme keeps its device, so the list is disabled, while rows, columns and period
    // come from the diagram.
    EXPECT_FALSE(items.lstItems->isEnabled());
    EXPECT_EQ(items.RowCount(), 3);
    EXPECT_EQ(items.ColumnCount(), 4);
    EXPECT_EQ(items.Period(), "2.5");

    // With no devices at all, nothing is selected.
    TfrmItems empty(nullptr, IDevices());
    EXPECT_FALSE(empty.SelectedDevice());
}

// A click on the empty part of the device list leaves no line selected: a
// new scheme's OK is then off and refused by Enter too, until a line is
// chosen again. With no device to choose there is nothing to wait for.
TEST_F(ItemsTest, ANewSchemeKeepsOkOffWhileNoDeviceIsSelected)
{
    TfrmItems items(nullptr, Devices());
    items.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&items, patience::EventMs));
    QWidget* list = items.lstItems->viewport();
    // A click near the bottom of the viewport, below both rows, clears the selection.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, list->height() - 5));
    EXPECT_FALSE(items.SelectedDevice());
    EXPECT_FALSE(items.btnOk->isEnabled());
    EXPECT_FALSE(items.btnOkClick());
    // A result of -1 means none yet, so a refused Enter leaves it at -1.
    items.setResult(-1);
    QTest::keyClick(items.edtPeriod, Qt::Key_Return);
    EXPECT_EQ(items.result(), -1) << "Enter is refused as OK is";

    const QRect second = items.lstItems->visualItemRect(items.lstItems->item(1));
    QTest::mouseClick(list, Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(items.btnOk->isEnabled());
    QTest::keyClick(items.edtPeriod, Qt::Key_Return);
    EXPECT_EQ(items.result(), QDialog::Accepted);
    EXPECT_EQ(items.SelectedDevice().Get_Id(), 7);

    // With no device to choose, OK stays enabled.
    TfrmItems none(nullptr, IDevices());
    EXPECT_TRUE(none.btnOk->isEnabled());
}

// A scheme with no device of the list (none at all, or an id the list does
// not hold) can choose one in Scheme options, or stay as it is.
TEST_F(ItemsTest, AnExistingSchemeWithoutADeviceOfTheListCanChooseOne)
{
    // -1 stands for a scheme with no device; 77 is a device from another document that this list
    // does not hold.
    for (const int id : {-1, 77}) {
        SCOPED_TRACE(id);
        pugi::xml_document other;
        ASSERT_TRUE(other.load_string(R"(<devices><device id="77"><name>Gone</name></device></devices>)"));
        TFlexDiagram diagram;
        diagram.SetDeviceSource([this] { return Devices(); });
        if (id >= 0)
            diagram.SetDevice(DevicesOfDocument(other).FindById(id));
        ASSERT_EQ(diagram.DeviceId(), id);
        TfrmItems items(nullptr, diagram, Devices());
        items.show();
        EXPECT_TRUE(items.lstItems->isEnabled());
        EXPECT_FALSE(items.SelectedDevice());
        EXPECT_TRUE(items.btnOk->isEnabled()) << "the scheme may stay without";
        const QRect second = items.lstItems->visualItemRect(items.lstItems->item(1));
        QTest::mouseClick(items.lstItems->viewport(), Qt::LeftButton, {}, second.center());
        EXPECT_EQ(items.SelectedDevice().Get_Id(), 7);
        EXPECT_TRUE(items.btnOkClick());
    }
}

// The period box keeps what is typed; OK takes a number of seconds above 0,
// which the diagram keeps with a point and a digit on each side, and a line
// under the box says why any other is refused.
TEST_F(ItemsTest, TheBoxesKeepWhatIsTypedAndOkSaysWhyItRefusesAPeriod)
{
    // The C locale makes '.' the decimal separator for the cases that follow.
    const DesktopLocaleOverride locale(QLocale::c());
    const QString why =
        QStringLiteral("The period is a number of seconds above 0 and not above 21474836.47, of "
                       "at most 9 characters, such as 0.1 or 2.");
    struct Case
    {
        const char* typed;
        const char* shown;
        const char* period; // "" for refused
    };
    // Accepted periods are stored with a digit on each side of the point: "2" becomes "2.0" and
    // ".5" becomes "0.5". "12345678.9" is refused as ten characters, and "21474837" is over the
    // limit.
    const Case cases[] = {
        {"0.25", "0.25", "0.25"},
        {"a1.5", "a1.5", ""},
        {"-3.0", "-3.0", ""},
        {"2", "2", "2.0"},
        {"10", "10", "10.0"},
        {".5", ".5", "0.5"},
        {"5.", "5.", "5.0"},
        {"0", "0", ""},
        {"0.000", "0.000", ""},
        {"0.0", "0.0", ""},
        {"1..2", "1..2", ""},
        {".", ".", ""},
        {"", "", ""},
        {"12345678.9", "12345678.9", ""},
        // No longer than the controller's timer takes.
        {"21474836", "21474836", "21474836.0"},
        {"21474837", "21474837", ""},
        {"999999999", "999999999", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An empty period string marks a refused case.
        const bool taken = *c.period != 0;
        TfrmItems items(nullptr, Devices());
        items.show();
        items.edtPeriod->clear();
        QTest::keyClicks(items.edtPeriod, QString::fromUtf8(c.typed));
        EXPECT_EQ(items.edtPeriod->text(), c.shown);
        EXPECT_EQ(items.btnOk->isEnabled(), taken);
        EXPECT_EQ(items.lblPeriodRefused->isVisible(), !taken);
        EXPECT_EQ(items.lblPeriodRefused->text(), why);
        EXPECT_EQ(items.btnOkClick(), taken);
        EXPECT_EQ(items.result(), taken ? QDialog::Accepted : QDialog::Rejected);
        if (taken) {
            EXPECT_EQ(items.Period(), c.period);
        }
    }
    {
        // The note writes its numbers as a comma-decimal desktop does.
        const DesktopLocaleOverride polish(QLocale(QStringLiteral("pl_PL")));
        TfrmItems items(nullptr, Devices());
        EXPECT_EQ(items.lblPeriodRefused->text(),
                  "The period is a number of seconds above 0 and not above 21474836,47, of at most 9 "
                  "characters, such as 0,1 or 2.");
    }
    // Pasted text passes no key filter; OK still refuses it and says why.
    TfrmItems pasted(nullptr, Devices());
    pasted.show();
    // Text set directly skips the key filter. Surrounding spaces are trimmed, so " 0.5 " is
    // accepted and stored as "0.5".
    pasted.edtPeriod->setText("0.1 FLAG! 1");
    EXPECT_FALSE(pasted.btnOk->isEnabled());
    EXPECT_TRUE(pasted.lblPeriodRefused->isVisible());
    EXPECT_FALSE(pasted.btnOkClick());
    pasted.edtPeriod->setText(" 0.5 ");
    EXPECT_TRUE(pasted.lblPeriodRefused->isHidden());
    EXPECT_EQ(pasted.Period(), "0.5");

    // The row box keeps non-digit text as typed; OK refuses it, and the box's note gives the range
    // 1 to 100.
    TfrmItems spins(nullptr, Devices());
    spins.edtRowCount->clear();
    QTest::keyClicks(spins.edtRowCount, "x2y5");
    EXPECT_EQ(spins.edtRowCount->text(), "x2y5");
    EXPECT_FALSE(spins.btnOkClick());
    EXPECT_EQ(spins.edtRowCount->Note(), "\"x2y5\" is not a whole number from 1 to 100.");
}

TEST_F(ItemsTest, EnterIsOkAndEscIsCancelWhereverTheFocusIs)
{
    struct Case
    {
        const char* name;
        Qt::Key key;
        QDialog::DialogCode result;
    };
    const Case cases[] = {
        {"enter", Qt::Key_Return, QDialog::Accepted},
        {"keypad enter", Qt::Key_Enter, QDialog::Accepted},
        {"escape", Qt::Key_Escape, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        // Focus targets are found by object name, so each key is tried from the list, two edits
        // and the Cancel button.
        for (const char* focus : {"lstItems", "edtPeriod", "edtColCount", "btnCancel"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + focus);
            TfrmItems items(nullptr, Devices());
            items.setResult(-1);
            QWidget* target = items.findChild<QWidget*>(focus);
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.key);
            EXPECT_EQ(items.result(), c.result);
        }
    }
    // A double-click on a row accepts the form with that row's device.
    TfrmItems items(nullptr, Devices());
    QListWidgetItem* second = items.lstItems->item(1);
    items.lstItems->setCurrentItem(second);
    emit items.lstItems->itemDoubleClicked(second);
    EXPECT_EQ(items.result(), QDialog::Accepted);
    EXPECT_EQ(items.SelectedDevice().Get_Id(), 7);
}

TEST(CodeViewerTest, ShowTextReplacesTheContentAndClosingOnlyHides)
{
    TfrmCodeViewer viewer;
    EXPECT_EQ(viewer.windowTitle(), "Code viewer");
    viewer.ShowText("first");
    // Each ShowText replaces the earlier text, and CRLF comes back as LF.
    viewer.ShowText("second\r\nline");
    EXPECT_EQ(viewer.Text(), "second\nline");
    // QPointer becomes null if the widget is deleted, so staying non-null shows that close only
    // hid the viewer.
    QPointer<TfrmCodeViewer> alive(&viewer);
    viewer.show();
    viewer.close();
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_TRUE(alive);
    EXPECT_EQ(viewer.actCopy->text(), "&Copy");
    EXPECT_EQ(viewer.actSelectAll->text(), "Select &All");
}

// The window of a communication log opens large enough for its lines,
// closes on Esc, and opens again where and as large as it was closed.
TEST(CommunicationLogTest, OpensReadableClosesOnEscAndKeepsItsPlace)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("kolvane.ini");
    QString lines;
    // A hundred lines, so the log has more text than the window shows.
    for (int i = 0; i < 100; ++i)
        lines += QStringLiteral("1 DROP\r\n> ");

    QRect closedAt;
    {
        TCodeViewerForm log(lines, ini);
        int shownColumns = 0, shownLines = 0;
        bool closedByEsc = false;
        bool closed = false;
        RunModal(
            "the communication log to close on Esc", [&] { closed = log.ExecModal(); },
            [&](QWidget*) {
                // Visible columns are counted by the width of '0' and lines by line spacing. A
                // fixed geometry is then set before Esc, so the saved size is known.
                QPlainTextEdit* edit = log.Viewer().viewer;
                const QFontMetrics metrics(edit->font());
                shownColumns = edit->viewport()->width() / metrics.horizontalAdvance(QLatin1Char('0'));
                shownLines = edit->viewport()->height() / metrics.lineSpacing();
                log.Viewer().setGeometry(QRect(30, 40, 500, 400));
                closedAt = log.Viewer().geometry();
                QTest::keyClick(edit, Qt::Key_Escape);
                closedByEsc = !log.Viewer().isVisible();
                return true;
            },
            &log.Viewer());
        EXPECT_TRUE(closed);
        EXPECT_TRUE(closedByEsc);
        EXPECT_GE(shownColumns, 60);
        EXPECT_GE(shownLines, 25);
    }
    // Width and height are stored under the TfrmCodeViewer group, and no language tag is written
    // there.
    SettingsFile settings(ini);
    EXPECT_EQ(settings.Value("TfrmCodeViewer", "Width"), QString::number(closedAt.width()));
    EXPECT_EQ(settings.Value("TfrmCodeViewer", "Height"), QString::number(closedAt.height()));
    EXPECT_EQ(settings.Value("TfrmCodeViewer", "cbxLang.Tag"), QString())
        << "the language stays the main window's";

    // A new log built with the same settings file opens at the geometry it had when closed.
    TCodeViewerForm again(lines, ini);
    EXPECT_EQ(again.Viewer().geometry(), closedAt);
}

// QDesktopServices calls its handler by method name, so open must be a slot, which needs Q_OBJECT
// and the moc include at the end of the file.
class UrlCatcher : public QObject
{
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(AboutTest, TheLinkOpensItsAddressOrSaysTheBrowserDidNotStart)
{
    ScriptedPrompter prompter;
    PrompterGuard guard(prompter);
    TfrmAbout about;
    EXPECT_EQ(about.URL->text(), TfrmAbout::HomePage);

    UrlCatcher catcher;
    // The handler is removed right after the click, so the second click below finds none.
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    about.URLClick();
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(catcher.urls, QList<QUrl>({QUrl("http://" + TfrmAbout::HomePage)}));
    EXPECT_TRUE(prompter.Texts().isEmpty());

    about.URLClick(); // no handler on the offscreen platform
    EXPECT_EQ(prompter.Texts(), QStringList({"Unable to start web browser."}));
}

#include "DialogsTest.moc"
