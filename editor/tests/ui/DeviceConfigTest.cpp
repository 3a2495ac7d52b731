/*
 * Tests the device configuration editor by loading a small device document, building the editor
 * over it, and driving its tree and actions. A scripted prompter answers each modal form and
 * question in the order they are queued. The fixture maps XML nodes to tree rows with ItemOf and
 * back with NodeOf. It compares pin labels as stored in the document (Labels) with the labels the
 * tree shows (TreeLabels), because the two can differ in order. A second fixture opens the editor
 * from the main window and checks what reaches device_conf.xml on OK or Cancel, and how open
 * diagrams keep or lose their device. Each queued script is used by the next form shown, so queue
 * order must follow the order in which the code under test opens its dialogs.
 */
#include "MainWindowSupport.h"
#include "Xmllint.h"
#include "u_frmCodeViewer.h"
#include "u_frmDeviceConfig.h"
#include "u_frmItems.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTreeWidget>

#include <pugixml.hpp>

#include <sstream>

namespace {

// Device 1 has one analog input and two relay outputs, and every other list is empty. Devices 2
// and 4 hold only an id and a name, so the editor has to create their lists. Id 3 is left free for
// the new-device tests.
const char* const Devices = R"(<devices>
  <device id="1"><name>One</name>
    <inputs>
      <analog_inputs><pin number="1" name="AI" code="AI" access="r"/></analog_inputs>
      <digital_inputs/>
    </inputs>
    <outputs>
      <relay_outputs><pin number="1" name="RO" code="RO"/><pin number="2" name="RO" code="RO"/></relay_outputs>
      <digital_outputs/>
    </outputs>
    <markers/>
    <features/>
  </device>
  <device id="2"><name>Two</name></device>
  <device id="4"><name>Four</name></device>
</devices>)";

// Relax NG schema that xmllint checks written files against; KS_SOURCE_DIR is pasted in front of
// the string literal to form an absolute path.
const QString ValidDocument = QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.rng");

class DeviceConfigTest : public ::testing::Test
{
  protected:
    // The document must be parsed before the editor is built, because the editor takes it at
    // construction; the ASSERT ends the test if the fixture XML fails to parse.
    void SetUp() override
    {
        ASSERT_TRUE(document.load_string(Devices));
        editor = std::make_unique<TfrmDeviceConfig>(nullptr, document);
    }

    // Returns the first node matching the XPath, or a null node when nothing matches; tests use
    // that null node as false.
    pugi::xml_node Xpath(const char* path) const { return document.select_node(path).node(); }
    // Makes the node's row current and returns it, so a caller can also mark it selected for
    // multi-row commands.
    QTreeWidgetItem* Select(pugi::xml_node node) const
    {
        QTreeWidgetItem* item = editor->ItemOf(node);
        EXPECT_NE(item, nullptr);
        editor->tree->setCurrentItem(item);
        return item;
    }
    // Pin labels in document order, built with the same PinLabel the tree uses; no tree row is
    // involved, so this shows what would be saved.
    QStringList Labels(const char* listPath) const
    {
        QStringList labels;
        for (pugi::xml_node pin : Xpath(listPath).children("pin"))
            labels << PinLabel(IDevicePin(pin));
        return labels;
    }
    // Expands the list's row first, because pin rows exist only after the list is filled, then
    // reads the child texts in row order; a node without a row gives an empty list.
    QStringList TreeLabels(const char* listPath) const
    {
        QStringList labels;
        QTreeWidgetItem* item = editor->ItemOf(Xpath(listPath));
        if (item)
            editor->tree->expandItem(item);
        for (int i = 0; item && i < item->childCount(); ++i)
            labels << item->child(i)->text(0);
        return labels;
    }
    // The next pin editor gets this number and presses OK; a refusal then
    // cancels.
    void QueuePinNumber(int number)
    {
        prompter.QueueForm([number](IModalForm& form) {
            // A reference dynamic_cast throws std::bad_cast if a different form comes up, so a
            // queue out of order fails loudly instead of typing into the wrong dialog.
            auto& editor = dynamic_cast<TfrmPinEditor&>(form);
            editor.edtNumber->setValue(number);
            return editor.btnOkClick();
        });
    }
    void QueueRange(int from, int to)
    {
        // Fills the next pin range form; a later test shows OK refuses when From is not below To,
        // and then the script's false cancels.
        prompter.QueueForm([from, to](IModalForm& form) {
            auto& range = dynamic_cast<TfrmPinRange&>(form);
            range.edtFrom->setValue(from);
            range.edtTo->setValue(to);
            return range.btnOkClick();
        });
    }
    void QueueDeviceName(const QString& name)
    {
        // Types a name into the next device edit form; the returned btnOkClick result tells
        // whether the name was taken, and a refusal cancels the form.
        prompter.QueueForm([name](IModalForm& form) {
            auto& edit = dynamic_cast<TfrmDeviceEdit&>(form);
            edit.edtName->setText(name);
            return edit.btnOkClick();
        });
    }

    // Members are destroyed in reverse order, so the editor goes before the document it refers to,
    // and the guard goes before the prompter it was given.
    ScriptedPrompter prompter;
    PrompterGuard guard{prompter};
    pugi::xml_document document;
    std::unique_ptr<TfrmDeviceConfig> editor;
};

} // namespace

// A pin inside markers gives the kind of its list (1). The features list has kind 6 but no pin
// name or code. A container such as inputs has kind 0.
TEST(DevicePinKindTest, ListsGiveTheirPinNamesAndCodes)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<d><markers><pin/></markers><analog_inputs/><digital_inputs/><digital_outputs/><relay_outputs/>"
        "<features/><inputs/></d>"));
    struct Case
    {
        const char* path;
        int kind;
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {"/d/markers/pin", 1, "M", "FLAG"},
        {"/d/analog_inputs", 2, "AI", "AI"},
        {"/d/digital_inputs", 3, "DI", "DI"},
        {"/d/digital_outputs", 4, "DO", "DO"},
        {"/d/relay_outputs", 5, "RO", "RO"},
        {"/d/features", 6, "", ""},
        {"/d/inputs", 0, "", ""},
    };
    for (const Case& c : cases) {
        const int kind = PinListKind(document.select_node(c.path).node());
        EXPECT_EQ(kind, c.kind) << c.path;
        EXPECT_EQ(PinNameOfKind(kind), c.name) << c.path;
        EXPECT_EQ(PinCodeOfKind(kind), c.code) << c.path;
    }
    // With number -1 the label is the name alone; otherwise it is name, space, number, so "M" and
    // 12 give "M 12".
    pugi::xml_node pin = document.select_node("/d/markers/pin").node();
    pin.append_attribute("name") = "POW";
    pin.append_attribute("number") = "-1";
    EXPECT_EQ(PinLabel(IDevicePin(pin)), "POW");
    pin.attribute("name") = "M";
    pin.attribute("number") = "12";
    EXPECT_EQ(PinLabel(IDevicePin(pin)), "M 12");
}

// Building the editor already rewrites devices that lack lists, so the document differs from the
// fixture before any action runs.
TEST_F(DeviceConfigTest, TheTreeShowsEveryDeviceWithItsListsAndCreatesMissingOnes)
{
    EXPECT_EQ(editor->windowTitle(), "Device Configuration");
    ASSERT_EQ(editor->tree->topLevelItemCount(), 3);
    QTreeWidgetItem* one = editor->tree->topLevelItem(0);
    EXPECT_EQ(one->text(0), "One");
    // Device One's four children come in the order inputs, outputs, markers, features, and each
    // group holds its lists.
    ASSERT_EQ(one->childCount(), 4);
    EXPECT_EQ(one->child(0)->text(0), "inputs");
    EXPECT_EQ(one->child(0)->child(0)->text(0), "analog_inputs");
    // Pin rows appear only once their list is expanded, so the expand must come before reading "AI
    // 1".
    editor->tree->expandItem(one->child(0)->child(0));
    EXPECT_EQ(one->child(0)->child(0)->child(0)->text(0), "AI 1");
    EXPECT_EQ(one->child(1)->child(0)->text(0), "relay_outputs");
    EXPECT_EQ(one->child(2)->text(0), "markers");
    EXPECT_EQ(one->child(3)->text(0), "features");
    // A device with only an id and a name gains its lists, in the order asked.
    std::ostringstream two;
    // format_raw prints with no indentation or newlines, so the whole element compares as one
    // string and the order of the added lists is checked exactly.
    Xpath("/devices/device[@id='2']").print(two, "", pugi::format_raw);
    EXPECT_EQ(two.str(),
              "<device id=\"2\"><name>Two</name><inputs><analog_inputs/><digital_inputs/></inputs>"
              "<outputs><relay_outputs/><digital_outputs/></outputs><markers/><features/></device>");
}

TEST_F(DeviceConfigTest, APinListGetsItsRowsWhenFirstExpandedOrReached)
{
    QTreeWidgetItem* relays = editor->ItemOf(Xpath("//device[@id='1']/outputs/relay_outputs"));
    QTreeWidgetItem* digital = editor->ItemOf(Xpath("//device[@id='1']/outputs/digital_outputs"));
    ASSERT_TRUE(relays && digital);
    // Until then a list with pins shows that it can be expanded, an empty
    // one does not.
    EXPECT_EQ(relays->childCount(), 0);
    // ShowIndicator lets a list with pins show an expand arrow before it has any child rows; an
    // empty list shows none.
    EXPECT_EQ(relays->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_NE(digital->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    editor->tree->expandItem(relays);
    EXPECT_EQ(TreeLabels("//device[@id='1']/outputs/relay_outputs"), (QStringList{"RO 1", "RO 2"}));
    // Collapsing and expanding again must not fill the rows a second time: two children stay, and
    // the second row maps back to pin[2].
    editor->tree->collapseItem(relays);
    editor->tree->expandItem(relays);
    EXPECT_EQ(relays->childCount(), 2) << "filled once";
    EXPECT_EQ(editor->NodeOf(relays->child(1)), Xpath("//device[@id='1']/outputs/relay_outputs/pin[2]"));

    // Reaching a pin creates the rows of its list without expanding it.
    const pugi::xml_node pin = Xpath("//device[@id='1']/inputs/analog_inputs/pin");
    // ItemOf on a pin whose list was never opened builds that list's rows, once, and leaves the
    // list collapsed.
    QTreeWidgetItem* item = editor->ItemOf(pin);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), "AI 1");
    EXPECT_EQ(editor->NodeOf(item), pin);
    EXPECT_EQ(item->parent()->childCount(), 1);
}

// A command run on an unfilled list must not show the new pin twice, once from the command and
// again from the lazy fill on the later expand.
TEST_F(DeviceConfigTest, ACommandOnAListNotExpandedYetShowsEachPinOnce)
{
    const char* relays = "//device[@id='1']/outputs/relay_outputs";
    Select(Xpath(relays));
    QueuePinNumber(3);
    editor->actNewPinExecute();
    EXPECT_EQ(TreeLabels(relays), (QStringList{"RO 1", "RO 2", "RO 3"}));

    const char* analog = "//device[@id='1']/inputs/analog_inputs";
    Select(Xpath(analog));
    // actBat adds the BAT source input with no form, so nothing needs to be queued.
    editor->actBatExecute();
    EXPECT_EQ(TreeLabels(analog), (QStringList{"AI 1", "BAT"}));
}

// Ids 1, 2 and 4 are taken, so the first new device gets 3; with 3 then taken, the next gets 5.
TEST_F(DeviceConfigTest, ANewDeviceTakesTheSmallestFreeId)
{
    // The first OK with an empty name is refused and shows a message; the same form then receives
    // a name and its second OK succeeds.
    prompter.QueueForm([](IModalForm& form) {
        auto& edit = dynamic_cast<TfrmDeviceEdit&>(form);
        EXPECT_FALSE(edit.btnOkClick()) << "an empty name";
        edit.edtName->setText("Three");
        return edit.btnOkClick();
    });
    editor->actNewDeviceExecute();
    EXPECT_TRUE(prompter.Texts().contains("Device name can't be empty!"));
    EXPECT_EQ(IDevices(Xpath("/devices")).FindById(3).Get_Name(), "Three");
    QueueDeviceName("Five");
    editor->actNewDeviceExecute();
    EXPECT_EQ(IDevices(Xpath("/devices")).FindById(5).Get_Name(), "Five");
    EXPECT_EQ(editor->tree->topLevelItemCount(), 5);
    // With no script queued the prompter cancels the form, so no device is added.
    editor->actNewDeviceExecute(); // no script: cancelled
    EXPECT_EQ(editor->tree->topLevelItemCount(), 5);
}

TEST_F(DeviceConfigTest, NewPinsAreNumberedWithoutDuplicates)
{
    Select(Xpath("//device[@id='1']/inputs/digital_inputs"));
    QueuePinNumber(1);
    editor->actNewPinExecute();
    EXPECT_EQ(Labels("//device[@id='1']/inputs/digital_inputs"), QStringList{"DI 1"});
    EXPECT_EQ(TreeLabels("//device[@id='1']/inputs/digital_inputs"), QStringList{"DI 1"});

    // Number 1 is taken, so the pin editor refuses, the script returns false, and the form is
    // cancelled with the list unchanged.
    QueuePinNumber(1); // refused, then cancelled
    editor->actNewPinExecute();
    EXPECT_TRUE(
        prompter.Texts().contains("Element with such number already exists. Please, type another one."));
    EXPECT_EQ(Labels("//device[@id='1']/inputs/digital_inputs"), QStringList{"DI 1"});

    // Editing a pin and keeping its number is accepted.
    Select(Xpath("//device[@id='1']/inputs/digital_inputs/pin"));
    // OK with the number untouched: the pin's own number does not count as a duplicate, so the
    // refusal text is still recorded only once.
    prompter.QueueForm([](IModalForm& form) { return dynamic_cast<TfrmPinEditor&>(form).btnOkClick(); });
    editor->actEditPinExecute();
    EXPECT_EQ(prompter.Texts().count("Element with such number already exists. Please, type another one."),
              1);
}

TEST_F(DeviceConfigTest, SourceInputsStandFirstAndBecomeAnalogInputsWhenEdited)
{
    const char* analog = "//device[@id='1']/inputs/analog_inputs";
    Select(Xpath(analog));
    // mnuPopup sets which actions are visible for the current row; POW and BAT are offered only
    // while the list does not yet hold them.
    editor->mnuPopup();
    EXPECT_TRUE(editor->actPow->isVisible());
    editor->actPowExecute();
    editor->actBatExecute();
    // In the document, source inputs stand ahead of numbered pins, and the one added last comes
    // first; the tree lists AI 1, POW, BAT instead.
    EXPECT_EQ(Labels(analog), (QStringList{"BAT", "POW", "AI 1"}));
    EXPECT_EQ(TreeLabels(analog), (QStringList{"AI 1", "POW", "BAT"}));
    editor->mnuPopup();
    EXPECT_FALSE(editor->actPow->isVisible());
    EXPECT_FALSE(editor->actBat->isVisible());

    // Giving POW a number turns it into AI 2 at the same place in the document, and the tree then
    // lists it after AI 1.
    Select(Xpath("//device[@id='1']/inputs/analog_inputs/pin[@code='POW']"));
    QueuePinNumber(2);
    editor->actEditPinExecute();
    EXPECT_EQ(Labels(analog), (QStringList{"BAT", "AI 2", "AI 1"}));
    EXPECT_EQ(TreeLabels(analog), (QStringList{"AI 1", "AI 2", "BAT"}));
}

TEST_F(DeviceConfigTest, ResetByRangeReplacesTheWholeList)
{
    // Selecting a pin applies the range to its list: 1 to 4 replaces the two relay pins with four
    // new ones.
    Select(Xpath("//device[@id='1']/outputs/relay_outputs/pin"));
    QueueRange(1, 4);
    editor->actPinRangeExecute();
    EXPECT_EQ(Labels("//device[@id='1']/outputs/relay_outputs"),
              (QStringList{"RO 1", "RO 2", "RO 3", "RO 4"}));
    EXPECT_EQ(TreeLabels("//device[@id='1']/outputs/relay_outputs"),
              (QStringList{"RO 1", "RO 2", "RO 3", "RO 4"}));

    const char* analog = "//device[@id='1']/inputs/analog_inputs";
    Select(Xpath(analog));
    editor->actPowExecute();
    QueueRange(3, 4);
    editor->actPinRangeExecute();
    // Resetting the analog list also drops the POW input added just before.
    EXPECT_EQ(Labels(analog), (QStringList{"AI 3", "AI 4"})) << "the source inputs go too";

    // From equal to To is refused; the script returns false to cancel, so the list keeps AI 3 and
    // AI 4.
    prompter.QueueForm([](IModalForm& form) {
        auto& range = dynamic_cast<TfrmPinRange&>(form);
        range.edtFrom->setValue(5);
        range.edtTo->setValue(5);
        EXPECT_FALSE(range.btnOkClick());
        return false;
    });
    editor->actPinRangeExecute();
    EXPECT_TRUE(prompter.Texts().contains("'From' value should be less than 'To' value!"));
    EXPECT_EQ(Labels(analog), (QStringList{"AI 3", "AI 4"}));
}

TEST_F(DeviceConfigTest, ThePopupOffersWhatFitsTheNode)
{
    struct Case
    {
        const char* path;
        QList<QAction*> visible;
    };
    // Each case lists the only actions that must be visible for that node; every other action in
    // the menu must be hidden.
    TfrmDeviceConfig& e = *editor;
    const Case cases[] = {
        {"//device[@id='1']", {e.actNewDevice}},
        {"//device[@id='1']/inputs", {e.actNewDevice}},
        {"//device[@id='1']/outputs/relay_outputs/pin",
         {e.actNewDevice, e.actRemove, e.actNewPin, e.actEditPin, e.actPinRange}},
        {"//device[@id='1']/inputs/analog_inputs",
         {e.actNewDevice, e.actBat, e.actPow, e.actNewPin, e.actPinRange}},
        {"//device[@id='1']/markers", {e.actNewDevice, e.actNewPin, e.actPinRange}},
        {"//device[@id='1']/features",
         {e.actNewDevice, e.actAddSMSFeature, e.actAddVoiceFeature, e.actAddScreenFeature}},
    };
    for (const Case& c : cases) {
        Select(Xpath(c.path));
        editor->mnuPopup();
        // Checking every action in the menu, not only the expected ones, means an action shown
        // where it does not fit also fails.
        for (QAction* action : editor->mnu->actions())
            EXPECT_EQ(action->isVisible(), c.visible.contains(action))
                << c.path << " " << action->objectName().toStdString();
    }
}

TEST_F(DeviceConfigTest, FeaturesAreAddedOnceAndRemoveTakesOnlyDevicesPinsAndFeatures)
{
    Select(Xpath("//device[@id='1']/features"));
    // The second SMS add changes nothing, so two features remain; the screen feature, though added
    // last, stands first in the document.
    editor->actAddSMSFeatureExecute();
    editor->actAddSMSFeatureExecute();
    editor->actAddScreenFeatureExecute();
    EXPECT_EQ(document.select_nodes("//device[@id='1']/features/feature").size(), 2u);
    EXPECT_EQ(Xpath("//device[@id='1']/features/feature[1]").attribute("name").as_string(),
              std::string("LCD Display"));

    // Two sibling pins at once.
    Select(Xpath("//device[@id='1']/outputs/relay_outputs/pin[1]"))->setSelected(true);
    editor->ItemOf(Xpath("//device[@id='1']/outputs/relay_outputs/pin[2]"))->setSelected(true);
    prompter.QueueAnswer(PromptButton::Yes);
    editor->actRemoveExecute();
    EXPECT_EQ(Labels("//device[@id='1']/outputs/relay_outputs"), QStringList{});
    EXPECT_FALSE(prompter.Texts().contains("One or more objects wheren't deleted!"));

    // A list node is not removed.
    Select(Xpath("//device[@id='1']/features"))->setSelected(true);
    prompter.QueueAnswer(PromptButton::Yes);
    editor->actRemoveExecute();
    EXPECT_TRUE(Xpath("//device[@id='1']/features"));
    EXPECT_TRUE(prompter.Texts().contains("One or more objects wheren't deleted!"));

    // No: nothing goes.
    Select(Xpath("//device[@id='4']"))->setSelected(true);
    // No keeps the device; the Yes that follows removes it along with its top-level row.
    prompter.QueueAnswer(PromptButton::No);
    editor->actRemoveExecute();
    EXPECT_TRUE(Xpath("//device[@id='4']"));
    Select(Xpath("//device[@id='4']"))->setSelected(true);
    prompter.QueueAnswer(PromptButton::Yes);
    editor->actRemoveExecute();
    EXPECT_FALSE(Xpath("//device[@id='4']"));
    EXPECT_EQ(editor->tree->topLevelItemCount(), 2);
}

TEST_F(DeviceConfigTest, SelectionStaysAmongSiblings)
{
    // The analog pin sits under another list, so it is not added to the selection and only the two
    // relay pins stay selected.
    Select(Xpath("//device[@id='1']/outputs/relay_outputs/pin[1]"))->setSelected(true);
    editor->ItemOf(Xpath("//device[@id='1']/outputs/relay_outputs/pin[2]"))->setSelected(true);
    editor->ItemOf(Xpath("//device[@id='1']/inputs/analog_inputs/pin"))->setSelected(true);
    EXPECT_EQ(editor->tree->selectedItems().size(), 2);
}

// Devices are chosen by name in the scheme settings: a name another device
// has, also one added in the same run of the editor, is refused.
TEST_F(DeviceConfigTest, ANewDeviceNeedsANameNoOtherDeviceHas)
{
    // Cases share one editor and run in order, so the second "two" is refused because the first
    // was added. " Two " is refused as the same name as "Two", while "two" is taken, since case
    // counts.
    const struct
    {
        const char* typed;
        bool accepted;
    } cases[] = {
        {"Two", false}, {" Two ", false}, {"Four", false}, {"two", true}, {"two", false}, {"Two 2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case clears the recorded texts so the refusal check sees only that case's messages.
        prompter.Clear();
        const int before = editor->tree->topLevelItemCount();
        QueueDeviceName(QString::fromUtf8(c.typed)); // a refusal cancels
        editor->actNewDeviceExecute();
        EXPECT_EQ(editor->tree->topLevelItemCount(), before + (c.accepted ? 1 : 0));
        EXPECT_EQ(document.select_nodes("/devices/device").size(),
                  std::size_t(before + (c.accepted ? 1 : 0)));
        const QString refusal =
            "A device named \"" + QString::fromUtf8(c.typed) + "\" already exists. Please type another name.";
        EXPECT_EQ(prompter.Texts().mid(1), c.accepted ? QStringList() : QStringList{refusal});
    }
}

// Removing rows or adding a device leaves every node that was open open.
TEST_F(DeviceConfigTest, RemovingAndAddingKeepTheTreeAsItWasOpened)
{
    const char* relays = "//device[@id='1']/outputs/relay_outputs";
    // True only when the node has a row and that row is open.
    auto expanded = [&](const char* path) {
        QTreeWidgetItem* item = editor->ItemOf(Xpath(path));
        return item && item->isExpanded();
    };
    // Opens the device, its outputs and the relay list, so later steps can check that each stays
    // open.
    for (const char* path : {"//device[@id='1']", "//device[@id='1']/outputs", relays})
        editor->tree->expandItem(editor->ItemOf(Xpath(path)));

    Select(Xpath("//device[@id='1']/outputs/relay_outputs/pin[1]"))->setSelected(true);
    prompter.QueueAnswer(PromptButton::Yes);
    editor->actRemoveExecute();
    EXPECT_EQ(Labels(relays), QStringList{"RO 2"});
    EXPECT_TRUE(expanded(relays)) << "removing a pin";
    EXPECT_TRUE(expanded("//device[@id='1']"));

    Select(Xpath("//device[@id='2']"))->setSelected(true);
    prompter.QueueAnswer(PromptButton::Yes);
    editor->actRemoveExecute();
    EXPECT_EQ(editor->tree->topLevelItemCount(), 2);
    EXPECT_TRUE(expanded(relays)) << "removing a device";

    QueueDeviceName("Five");
    editor->actNewDeviceExecute();
    EXPECT_TRUE(expanded(relays)) << "adding a device";
    ASSERT_EQ(editor->tree->topLevelItemCount(), 3);
    EXPECT_EQ(editor->tree->topLevelItem(2)->text(0), "Five");
    // The new device becomes the current row, last among the top-level rows, and already has its
    // four list children.
    EXPECT_EQ(editor->tree->currentItem(), editor->tree->topLevelItem(2));
    EXPECT_EQ(editor->tree->topLevelItem(2)->childCount(), 4);
    EXPECT_EQ(TreeLabels(relays), QStringList{"RO 2"});
}

namespace {

class DeviceEditorWindowTest : public MainWindowTest
{
  protected:
    // Returns an empty array when the file cannot be opened, so a before/after comparison catches
    // any write.
    QByteArray FileBytes() const
    {
        QFile file(Path("device_conf.xml"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Adds a device named `name` in the editor and closes it with OK or Cancel.
    void AddDevice(const QString& name, bool ok)
    {
        // The first script runs inside the configuration editor and triggers New device, which
        // opens the edit form answered by the second script. The first script's return value then
        // decides OK or Cancel for the whole editor.
        prompter.QueueForm([name, ok](IModalForm& form) {
            auto& editor = dynamic_cast<TfrmDeviceConfig&>(form);
            editor.tree->setCurrentItem(editor.tree->topLevelItem(0));
            editor.actNewDevice->trigger();
            return ok;
        });
        prompter.QueueForm([name](IModalForm& form) {
            auto& edit = dynamic_cast<TfrmDeviceEdit&>(form);
            edit.edtName->setText(name);
            return edit.btnOkClick();
        });
        form->actEditDevice->trigger();
    }
};

} // namespace

TEST_F(DeviceEditorWindowTest, CancelWritesNothingAndOkWritesAValidFileTheDiagramsStillUse)
{
    Make();
    ASSERT_TRUE(form->actEditDevice->isEnabled());
    const QByteArray before = FileBytes();
    TFlexDiagram* diagram = NewDiagram();
    ASSERT_NE(diagram, nullptr);
    const int deviceId = diagram->DeviceId();

    // Cancel leaves the file byte for byte as it was.
    AddDevice("Cancelled", false);
    EXPECT_EQ(FileBytes(), before);
    AddDevice("Written", true);
    EXPECT_TRUE(
        prompter.Texts().contains("Please reopen all active diagrams after saving new configuration!"));
    // With --noout, xmllint prints nothing when the file matches the schema, so an empty result
    // means the file is valid.
    EXPECT_EQ(Xmllint({"--noout", "--relaxng", ValidDocument, Path("device_conf.xml")}), "");
    pugi::xml_document written;
    ASSERT_TRUE(written.load_file(Path("device_conf.xml").toStdString().c_str()));
    EXPECT_FALSE(written.select_node("/devices/device/name[text()='Cancelled']"));
    EXPECT_TRUE(written.select_node("/devices/device/name[text()='Written']"));
    // The number of pins carrying an access attribute must match the file as it was, so saving
    // keeps those attributes.
    EXPECT_EQ(written.select_nodes("//pin[@access]").size(), [&] {
        pugi::xml_document original;
        original.load_buffer(before.constData(), size_t(before.size()));
        return original.select_nodes("//pin[@access]").size();
    }()) << "the access attributes stay";

    // The open diagram is bound to its device in the document read again.
    ASSERT_TRUE(diagram->GetDeviceNode());
    EXPECT_EQ(diagram->GetDeviceNode().Get_Id(), deviceId);
    prompter.Clear();
    form->actGetForthCodeExecute();
    EXPECT_NE(form->ActiveCodePageRecord(), nullptr) << prompter.Texts().join("\n").toStdString();
}

TEST_F(DeviceEditorWindowTest, ADiagramWhoseDeviceWasRemovedSaysSo)
{
    Make();
    TFlexDiagram* diagram = NewDiagram();
    ASSERT_NE(diagram, nullptr);
    const int deviceId = diagram->DeviceId();
    // The script finds the row of the diagram's device by id and removes it; the Yes queued after
    // the script answers the removal question asked during that run.
    prompter.QueueForm([deviceId](IModalForm& form) {
        auto& editor = dynamic_cast<TfrmDeviceConfig&>(form);
        for (int i = 0; i < editor.tree->topLevelItemCount(); ++i)
            if (IDevice(editor.NodeOf(editor.tree->topLevelItem(i))).Get_Id() == deviceId)
                editor.tree->setCurrentItem(editor.tree->topLevelItem(i));
        editor.tree->currentItem()->setSelected(true);
        editor.actRemoveExecute();
        return true;
    });
    prompter.QueueAnswer(PromptButton::Yes);
    form->actEditDevice->trigger();
    // The diagram loses its device node and its status line says so, while the saved file still
    // passes the schema.
    EXPECT_FALSE(diagram->GetDeviceNode());
    EXPECT_TRUE(form->StatusText().startsWith("The device of this diagram was removed"))
        << form->StatusText().toStdString();
    EXPECT_EQ(Xmllint({"--noout", "--relaxng", ValidDocument, Path("device_conf.xml")}), "");
}

// One run of the editor over the device of an open diagram takes a pin the
// diagram uses away, adds a device and resets a pin list, and is cancelled:
// the list is back as it was, in memory as on disk.
TEST_F(DeviceEditorWindowTest, CancelPutsTheListBackAsItWasWhenTheEditorOpened)
{
    Make();
    form->OpenDiagramFile(Example("start-stop.lds", "a.lds"));
    TFlexDiagram* diagram = form->ActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    const int deviceId = diagram->DeviceId();
    ASSERT_TRUE(form->ShowForthCode());
    const QString code = form->ActiveCodePageRecord()->Code()->Viewer()->Text();
    // The generated code refers to relay output 1, the pin the editor run below takes away.
    ASSERT_TRUE(code.contains("1 RO!")) << code.toStdString();
    const QByteArray before = FileBytes();

    // The editor run removes relay pin 1, resets digital_inputs to 7 through 8, adds a device
    // named "Added", and returns false to cancel. The answers it needs follow in the queue in the
    // order it asks: the removal Yes, the range form, then the device edit form.
    prompter.QueueForm([deviceId](IModalForm& form) {
        auto& editor = dynamic_cast<TfrmDeviceConfig&>(form);
        pugi::xml_node device;
        for (int i = 0; i < editor.tree->topLevelItemCount(); ++i)
            if (IDevice(editor.NodeOf(editor.tree->topLevelItem(i))).Get_Id() == deviceId)
                device = editor.NodeOf(editor.tree->topLevelItem(i));
        QTreeWidgetItem* pin =
            editor.ItemOf(device.select_node("outputs/relay_outputs/pin[@number='1']").node());
        EXPECT_NE(pin, nullptr);
        editor.tree->setCurrentItem(pin);
        editor.actRemoveExecute();
        EXPECT_FALSE(device.select_node("outputs/relay_outputs/pin[@number='1']"));
        editor.tree->setCurrentItem(editor.ItemOf(device.select_node("inputs/digital_inputs").node()));
        editor.actPinRangeExecute();
        EXPECT_EQ(device.select_nodes("inputs/digital_inputs/pin").size(), 2u);
        editor.actNewDeviceExecute();
        EXPECT_EQ(editor.tree->topLevelItemCount(), 4);
        return false;
    });
    prompter.QueueAnswer(PromptButton::Yes); // remove the pin
    prompter.QueueForm([](IModalForm& form) {
        auto& range = dynamic_cast<TfrmPinRange&>(form);
        range.edtFrom->setValue(7);
        range.edtTo->setValue(8);
        return range.btnOkClick();
    });
    prompter.QueueForm([](IModalForm& form) {
        auto& edit = dynamic_cast<TfrmDeviceEdit&>(form);
        edit.edtName->setText("Added");
        return edit.btnOkClick();
    });
    form->actEditDevice->trigger();
    // Cancelling after all those changes leaves the file exactly as before.
    EXPECT_EQ(FileBytes(), before);

    // The open diagram sees its device as it was: its code is the same, and
    // the diagram has not changed.
    prompter.Clear();
    // Goes back to the diagram page; its code must match the code captured before the editor ran.
    form->PageControl()->setCurrentIndex(0);
    ASSERT_TRUE(form->ShowForthCode()) << prompter.Texts().join('\n').toStdString();
    EXPECT_EQ(form->ActiveCodePageRecord()->Code()->Viewer()->Text(), code);
    EXPECT_TRUE(form->IsDiagramUnchanged(*diagram));

    // New offers the devices of the list as it was.
    QStringList offered;
    // The new-scheme form lists the devices it offers; the script copies them and returns false to
    // cancel.
    prompter.QueueForm([&offered](IModalForm& form) {
        auto& items = dynamic_cast<TfrmItems&>(form);
        for (int i = 0; i < items.lstItems->count(); ++i)
            offered << items.lstItems->item(i)->text();
        return false;
    });
    form->actNewSchemeExecute();
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_FALSE(offered.contains("Added")) << offered.join(", ").toStdString();

    // An OK with nothing touched writes the list as it was.
    prompter.QueueForm([](IModalForm&) { return true; });
    form->actEditDevice->trigger();
    pugi::xml_document written;
    ASSERT_TRUE(written.load_file(Path("device_conf.xml").toStdString().c_str()));
    pugi::xml_document original;
    ASSERT_TRUE(original.load_buffer(before.constData(), std::size_t(before.size())));
    std::ostringstream writtenText, originalText;
    written.save(writtenText, "", pugi::format_raw);
    original.save(originalText, "", pugi::format_raw);
    EXPECT_EQ(writtenText.str(), originalText.str());
}
