#include "FramesTestSupport.h"

#include "u_FlexProps.h"
#include "u_LDCellSMS.h"
#include "u_LDCellVoice.h"
#include "u_LDConstant.h"
#include "u_LDDisplay.h"
#include "u_LDLibrary.h"
#include "u_LDRelayCoil.h"
#include "u_LDTimeDelay.h"
#include "u_LangManager.h"
#include "u_frameContact.h"
#include "u_frmScaling.h"

#include <QTemporaryDir>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <functional>

namespace {

// Every visible control of the window that is not shown whole: part of its
// box lies outside the window or outside a widget it sits in (a scroll
// area's view, whose scroll bars cover the rest), one a line as "<object
// name>: <box>, shown <part>"; empty when every control is shown whole.
std::string ControlsCut(const QWidget& window)
{
    QStringList cut;
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window))
            continue;
        const QRect box(control->mapTo(&window, QPoint(0, 0)), control->size());
        QRect shown = box & window.rect();
        for (const QWidget* holder = control->parentWidget(); holder && holder != &window;
             holder = holder->parentWidget())
            shown &= QRect(holder->mapTo(&window, QPoint(0, 0)), holder->size());
        if (shown != box)
            cut << QStringLiteral("%1: %2, shown %3").arg(control->objectName(), text(box), text(shown));
    }
    return cut.join(u'\n').toStdString();
}

// The text the window's control of this name shows in the picture (a pick
// list's current entry, an edit's or a label's text); a failure, and "",
// when there is no such visible control or its box in the picture is all
// one colour (nothing drawn there).
QString ShownText(const QWidget& window, const QImage& image, const char* name)
{
    const auto* control = window.findChild<QWidget*>(QLatin1String(name));
    if (!control || !control->isVisibleTo(&window)) {
        ADD_FAILURE() << name << " is not shown";
        return {};
    }
    const QRect box(control->mapTo(&window, QPoint(0, 0)), control->size());
    QSet<QRgb> colours;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            colours.insert(image.pixel(x, y));
    if (colours.size() < 2) {
        ADD_FAILURE() << name << " drew nothing";
        return {};
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    ADD_FAILURE() << name << " shows no text";
    return {};
}

// The options window as a person sees it, written beside the test program
// for a look: the picture is the window's size and not blank, and every
// control is shown whole; `check` looks at the rest.
class RenderOptions : public FrameFixture
{
  protected:
    void Render(TLDElement& element, const QString& fileName,
                const std::function<void(const TfrmOptions&, const QImage&)>& check = {})
    {
        QWidget page;
        page.setGeometry(50, 50, 820, 300);
        page.show();
        TfrmOptions* window = TfrmOptions::ShowFor(element, diagram, page);
        ASSERT_NE(window, nullptr);
        // The layout the window asked for while it was being built runs in
        // the event loop, before anyone sees it (until then a scroll bar of
        // the first, narrower layout still covers the controls).
        QCoreApplication::processEvents();
        const QImage image = window->grab().toImage();
        EXPECT_EQ(image.size(), window->size());
        // Not blank: the controls drew themselves.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << fileName.toStdString();
        EXPECT_EQ(ControlsCut(*window), "") << fileName.toStdString();
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        if (check)
            check(*window, image);
        window->FormDeactivate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A marker contact whose marker starts at 1: the window shows the pin and
// the marker's initial value.
TEST_F(RenderOptions, TheContactWindowShowsItsPinAndItsMarkersValue)
{
    auto* contact = AddContact<TLDMakeContact>(QStringLiteral("M"), 2);
    diagram.GetModel()->SetBool(2, true);
    Render(*contact, QStringLiteral("options-contact.png"),
           [](const TfrmOptions& window, const QImage& image) {
               EXPECT_EQ(ShownText(window, image, "cbxContacts"), "M2");
               EXPECT_EQ(ShownText(window, image, "cbxDefaultValue"), "1");
           });
}

// A float constant: the window shows its type and its value (in the C
// locale's form; the frame's tests cover the others).
TEST_F(RenderOptions, TheConstantWindowShowsItsTypeAndValue)
{
    LocaleGuard locale(QLocale::c());
    auto* constant = static_cast<TLDConstant*>(diagram.Add(MakeFromFixture<TLDConstant>()));
    constant->SetConstantType(QStringLiteral("float"));
    constant->SetValue(QStringLiteral("1234.5"));
    Render(*constant, QStringLiteral("options-constant.png"),
           [](const TfrmOptions& window, const QImage& image) {
               EXPECT_EQ(ShownText(window, image, "cbxType"), "float");
               EXPECT_EQ(ShownText(window, image, "edtValue"), "1,234.50");
           });
}

// Every text a control of the window shows that its box cannot hold, one a
// line as "<object name>: <text> ..." (labels, check boxes, buttons, group
// titles and the items of lists); empty when all fit.
std::string CutTexts(const QWidget& window)
{
    QStringList cut;
    const auto note = [&cut](const QWidget& control, const QString& text, int needed, int available) {
        if (needed > available)
            cut << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                       .arg(control.objectName(), text)
                       .arg(needed)
                       .arg(available);
    };
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window))
            continue;
        const QFontMetrics metrics = control->fontMetrics();
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            if (!label->text().isEmpty())
                note(*label, label->text(), metrics.horizontalAdvance(label->text()) + 2 * label->margin(),
                     label->contentsRect().width() - std::max(0, label->indent()));
        } else if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
            if (!box->text().isEmpty())
                note(*box, box->text(), box->sizeHint().width(), box->width());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            // The text and the picture within the button's frame, with half
            // the usual margin (a push button's size hint asks for a least
            // width of its own).
            const QStyle* style = button->style();
            const int needed = metrics.horizontalAdvance(button->text()) +
                               (button->icon().isNull() ? 0 : button->iconSize().width() + 4) +
                               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            if (!button->text().isEmpty())
                note(*button, button->text(), needed, button->width());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
            note(*group, group->title(), metrics.horizontalAdvance(group->title()) + 16, group->width());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
            // The room a combo box leaves its text: its width less the frame
            // and the arrow.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i)
                note(*combo, combo->itemText(i), metrics.horizontalAdvance(combo->itemText(i)),
                     field.width());
        }
    }
    return cut.join(u'\n').toStdString();
}

// Controls of one frame that lie on each other, one pair a line as
// "<name> / <name>"; empty when none do.
std::string Overlaps(const QWidget& frame)
{
    QStringList overlapping;
    QList<const QWidget*> controls;
    for (const QWidget* control : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->isVisibleTo(&frame))
            controls << control;
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                overlapping << controls[i]->objectName() + QStringLiteral(" / ") + controls[j]->objectName();
    return overlapping.join(u'\n').toStdString();
}

const char* const LanguageCodes[] = {"en", "uk", "pl", "ru"};

// Each of the seventeen kinds opens its own frame in the options window from
// its canvas, in each of the four languages, every text whole and no control
// on another; every window is written as options-<class name>-<language>.png.
TEST_F(RenderOptions, EveryKindOpensItsFrameInEveryLanguageWithItsTextsWhole)
{
    const char* const classNames[] = {
        "TLDMakeContact",  "TLDBreakContact",       "TLDAnalogContact",
        "TLDConstant",     "TLDRelayCoil",          "TLDCellSMS",
        "TLDDisplay",      "TLDCellVoice",          "TLDTimeOnDelay",
        "TLDTimeOffDelay", "TLDPositiveTransition", "TLDNegativeTransition",
        "TLDPulseCounter", "TLDAnalogComparator",   "TLDDigitalComparator",
        "TLDTimeCounter",  "TLDTimeComparator",
    };
    QTemporaryDir programFolder;
    TlangManager module(programFolder.path());
    for (int language = 1; language <= 4; ++language) {
        module.langDispatcher->SetActiveLanguage(language);
        for (const char* className : classNames) {
            auto* element = static_cast<TLDElement*>(
                diagram.Add(CreateElementByClassName(QString::fromLatin1(className))));
            ASSERT_NE(element, nullptr) << className;
            element->SetName(QString::fromLatin1(className).mid(3) + QStringLiteral("1"));
            // Values that fill the frames as a user would have left them.
            if (auto* coil = dynamic_cast<TLDRelayCoil*>(element)) {
                coil->SetOutputType(QStringLiteral("RO"));
                coil->SetNumber(2);
            } else if (auto* contact = dynamic_cast<TLDContact*>(element)) {
                contact->SetContactType(QStringLiteral("M"));
                contact->SetNumber(2);
            } else if (auto* sms = dynamic_cast<TLDCellSMS*>(element)) {
                sms->SetPhone(QStringLiteral("+380501234567"));
                sms->SetText(QStringLiteral("Pump 2 stopped: pressure low"));
            } else if (auto* display = dynamic_cast<TLDDisplay*>(element)) {
                display->SetText(QStringLiteral("T="));
                display->SetTextColor(QStringLiteral("DEEPBLUE"));
                display->SetYPos(1);
            } else if (auto* voice = dynamic_cast<TLDCellVoice*>(element)) {
                voice->GetPhones().SetValue({QStringLiteral("+380501234567"), QStringLiteral("102")});
                voice->SetFile(QStringLiteral("alarm.wav"));
            } else if (auto* timer = dynamic_cast<TLDTimeOnDelay*>(element)) {
                timer->SetDelay(1234.5f);
            } else if (auto* constant = dynamic_cast<TLDConstant*>(element)) {
                constant->SetConstantType(QStringLiteral("float"));
            }
            const QString where =
                QStringLiteral("%1 in %2")
                    .arg(QString::fromLatin1(className), QString::fromLatin1(LanguageCodes[language - 1]));
            Render(*element,
                   QStringLiteral("options-%1-%2.png")
                       .arg(QString::fromLatin1(className), QString::fromLatin1(LanguageCodes[language - 1])),
                   [&where](const TfrmOptions& window, const QImage&) {
                       EXPECT_EQ(CutTexts(window), "") << where.toStdString();
                       EXPECT_EQ(Overlaps(*window.Frame()), "") << where.toStdString();
                   });
        }
    }
}

// The scaling dialog's title, as a desktop shows it (followed by the
// program's name), fits its title bar in every language. The bar is modelled
// on a common window manager's default look, measured on its screen: the
// title in a bold sans font of 11 pixels, and 110 pixels taken by the
// window's icon, three buttons and the margins beside the title (there
// "Масштабування — Kolvane" is cut at 277 pixels and whole at 285).
TEST_F(RenderOptions, TheScalingDialogsTitleFitsItsTitleBarInEveryLanguage)
{
    auto constant = MakeFromFixture<TLDConstant>();
    QTemporaryDir folder;
    TlangManager module(folder.path());
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kolvane"));
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setPixelSize(11);
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    for (int language = 1; language <= 4; ++language) {
        module.langDispatcher->SetActiveLanguage(language);
        TfrmScaling dialog(nullptr, constant->GetScaleData(), folder.filePath(QStringLiteral("kolvane.ini")));
        const QString title = dialog.windowTitle() + QString::fromUtf8(" \u2014 Kolvane");
        EXPECT_GE(dialog.width(), metrics.horizontalAdvance(title) + 110) << title.toStdString();
        EXPECT_EQ(dialog.height(), TfrmScaling::ClientHeight);
    }
    QGuiApplication::setApplicationDisplayName(program);
}

TEST_F(RenderOptions, TheScalingDialogShowsItsTextsWholeInEveryLanguage)
{
    auto constant = MakeFromFixture<TLDConstant>();
    constant->GetScaleData().GetSecondPoint().SetX(QStringLiteral("20"));
    constant->GetScaleData().GetFirstPoint().SetX(QStringLiteral("4"));
    constant->GetScaleData().GetSecondPoint().SetY(QStringLiteral("100"));
    constant->GetScaleData().SetValueToScale(QStringLiteral("50"));
    QTemporaryDir folder;
    TlangManager module(folder.path());
    for (int language = 1; language <= 4; ++language) {
        module.langDispatcher->SetActiveLanguage(language);
        TfrmScaling dialog(nullptr, constant->GetScaleData(), folder.filePath(QStringLiteral("kolvane.ini")));
        const QImage image = dialog.grab().toImage();
        EXPECT_EQ(image.size(), dialog.size());
        const QString code = QString::fromLatin1(LanguageCodes[language - 1]);
        EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("scaling-dialog-%1.png").arg(code))));
        EXPECT_EQ(CutTexts(dialog), "") << code.toStdString();
    }
}

} // namespace
