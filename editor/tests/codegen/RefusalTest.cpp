/*
 * Checks how the scheme converter refuses faulty pages. Each kRefusals case builds a page through
 * SchemeBuilder and returns the elements it expects to turn red. The main test converts the page
 * and checks for an empty program, exactly one Error box containing the case's text, exactly those
 * elements painted red, and no history action. The remaining tests cover edges: the last free flag
 * is still handed out, a huge SMS text is refused quickly with a shortened box, cell texts in the
 * user's code page pass unchanged, a page without a model converts, a coil is driven from the left
 * rail, and rungs grow too large or periods are not numbers above 0. Rung, CellRung,
 * ComparatorRung and Mesh build the rungs that several cases share.
 */
#include "../common/Patience.h"
#include "SchemeBuilder.h"
#include "TestKinds.h"

#include "u_FlexHistory.h"
#include "u_LDAnalogContact.h"
#include "u_LDCellSMS.h"
#include "u_LDCellVoice.h"
#include "u_LDComparator.h"
#include "u_LDConstant.h"
#include "u_LDDisplay.h"
#include "u_LDPulseCounter.h"
#include "u_LDTimeDelay.h"
#include "u_SchemeChecker.h"

#include <chrono>
#include <functional>

namespace {

// A page the converter refuses: the one box it shows, the elements it paints
// red, no program.
struct Refusal
{
    // Passed to SCOPED_TRACE, so a failing assertion names the case it came from.
    const char* name;
    // Builds the page and answers the elements that must turn red.
    std::function<std::vector<TLDElement*>(SchemeBuilder&)> build;
    const char* message; // a part of the box's text
};

// DI1 -> coil; the usual healthy rung.
TLDRelayCoil* Rung(SchemeBuilder& s, int row, int input, int output)
{
    // The contact sits in column 0 and the coil in column 1 of the given row. The coil is returned
    // so a case can alter it, as the pin-type case does, or list it as an offender, as the
    // duplicate-name case does.
    auto* contact = s.Make("DI", input, 0, row);
    auto* coil = s.Coil("RO", output, 1, row);
    s.FromLeft(contact);
    s.Wire(contact, coil);
    s.ToRight(coil);
    return coil;
}

// DI<input> to a cell of kind T at the row, its texts sound, named as a
// drop names it (SMS1, Print1, Voice1...).
template <class T> T* CellRung(SchemeBuilder& s, int row, int input)
{
    auto* contact = s.Make("DI", input, 0, row);
    auto* cell = s.Place<T>(1, row);
    // Casting up to TLDElement first lets the same dynamic_cast compile for every T. Only an SMS
    // cell gets a phone, and only a voice cell a phone list. For any other kind both casts give
    // null and nothing is set.
    if (auto* sms = dynamic_cast<TLDCellSMS*>(static_cast<TLDElement*>(cell)))
        sms->SetPhone("112");
    if (auto* voice = dynamic_cast<TLDCellVoice*>(static_cast<TLDElement*>(cell)))
        voice->GetPhones().SetValue({"112"});
    // Any kind other than TLDCellSMS or TLDDisplay is named Voice. MakeUniqueName(1) then numbers
    // the name, which the boxes show as SMS1, Print1 and Voice1. The pasted-cell case has to copy
    // the first cell's name by hand to make two SMS cells clash.
    const QString kind = cell->ClassName();
    cell->SetName(kind == u"TLDCellSMS" ? "SMS" : kind == u"TLDDisplay" ? "Print" : "Voice");
    cell->MakeUniqueName(1);
    s.FromLeft(contact);
    s.Wire(contact, cell);
    s.ToRight(cell);
    return cell;
}

// A constant compared with itself drives a coil: the rung that carries a
// constant's value or a comparator's condition into the program.
struct ComparedConstant
{
    TLDConstant* constant;
    TLDDigitalComparator* comparator;
};
ComparedConstant ComparatorRung(SchemeBuilder& s)
{
    auto* constant = s.Place<TLDConstant>(0, 0, SchemeBuilder::Constant);
    auto* comparator = s.Place<TLDDigitalComparator>(1, 0, SchemeBuilder::DigitalComparator);
    auto* coil = s.Coil("RO", 1, 2, 0);
    s.FromLeft(constant);
    // Pin 1 of the constant feeds both comparator inputs, so the comparison is between a value and
    // itself. Only the constant's text or the comparator's condition is then left to fault.
    s.Wire(constant, 1, comparator, 0);
    s.Wire(constant, 1, comparator, 1);
    s.Wire(comparator, 2, coil, 0);
    s.ToRight(coil);
    return {constant, comparator};
}

// The main test compares each returned vector with RedElements using ==. The offenders must
// therefore be listed in the order SchemeElements yields them, and a case that expects nothing red
// returns an empty vector.
const Refusal kRefusals[] = {
    {"free pins",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         Rung(s, 0, 1, 1);
         // These two contacts are fed from the left rail, but their outputs go nowhere. The
         // healthy rung above them keeps the rest of the page sound.
         auto* a = s.Make("DI", 2, 0, 1);
         auto* b = s.Make("DI", 3, 0, 2);
         s.FromLeft(a);
         s.FromLeft(b);
         return {a, b};
     },
     "Some scheme elements are not fully connected. Check scheme."},
    {"loop through a timer and a contact",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         // The timer and the contact feed each other, and neither is fed from the left rail.
         auto* timer = s.Place<TLDTimeOnDelay>(0, 0, SchemeBuilder::TimeOnDelay);
         auto* back = s.Make("DI", 1, 1, 0);
         auto* coil = s.Coil("RO", 1, 2, 0);
         s.Wire(timer, back);
         s.Wire(back, timer);
         s.Wire(timer, coil);
         s.ToRight(coil);
         return {timer, back};
     },
     "Scheme contain unresolvable loop. Check scheme."},
    {"coil output led back into the rung",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         auto* contact = s.Make("DI", 1, 0, 0);
         auto* coil = s.Coil("RO", 1, 1, 0);
         // A contact on RO1 takes the coil's output and is wired back into the same coil. The box
         // names both ends as RO1.
         auto* back = s.Make("RO", 1, 2, 0);
         s.FromLeft(contact);
         s.Wire(contact, coil);
         s.Wire(coil, back);
         s.Wire(back, coil);
         return {coil, back};
     },
     "The wire from RO1 to RO1 joins pins that cannot be joined."},
    {"no pin chosen",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         // An empty type and number -1 leave both elements without a pin. The box lists them under
         // the name Proto.
         auto* contact = s.Make("", -1, 0, 0);
         auto* coil = s.Coil("RO", -1, 1, 0);
         s.FromLeft(contact);
         s.Wire(contact, coil);
         s.ToRight(coil);
         return {contact, coil};
     },
     "These elements have no pin chosen: Proto, Proto."},
    {"output with both wire ends on its input pin",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         Rung(s, 0, 1, 1);
         auto* contact = s.Make("DI", 2, 0, 1);
         auto* coil = s.Coil("RO", 2, 1, 1);
         s.FromLeft(contact);
         s.Wire(contact, coil);
         s.Wire(contact, coil); // two ends on the input, none on the output
         return {coil};
     },
     "Pin 2 of element RO2 has no wire. Check scheme."},
    {"different outputs with one name",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         auto* coil = Rung(s, 0, 1, 1);
         auto* contact = s.Make("DI", 2, 0, 1);
         // The test kind is given the name RO1, which the coil of the first rung already carries.
         // Both are expected red.
         auto* named = s.Place<TestNamedOutput>(1, 1);
         named->SetName("RO1");
         s.FromLeft(contact);
         s.Wire(contact, named);
         s.ToRight(named);
         return {coil, named};
     },
     "Different outputs carry the same name RO1."},
    {"contact input wired only to the right rail",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         auto* contact = s.Make("DI", 1, 0, 0);
         auto* coil = s.Coil("RO", 1, 1, 0);
         // Only the contact's input pin is wired, and it goes to the right rail. The contact's
         // output still drives the coil.
         s.Wire(contact, SchemeBuilder::In(contact), s.RightRail(), QPoint(SchemeBuilder::Offset, 55000));
         s.Wire(contact, coil);
         s.ToRight(coil);
         return {contact};
     },
     "These elements are wired to the right rail, where only outputs may end: DI1. Check scheme."},
    {"contacts fed from a node without a driver",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         auto* a = s.Make("DI", 1, 0, 0);
         auto* b = s.Make("DI", 2, 0, 1);
         auto* first = s.Coil("RO", 1, 1, 0);
         auto* second = s.Coil("RO", 2, 1, 1);
         // The only wire into either contact joins their two inputs, so that node has nothing
         // driving it.
         s.Wire(a, SchemeBuilder::In(a), b, SchemeBuilder::In(b));
         s.Wire(a, first);
         s.Wire(b, second);
         s.ToRight(first);
         s.ToRight(second);
         return {a, b};
     },
     "Some scheme elements are not fully connected. Check scheme."},
    {"contact wired straight to the right rail",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         Rung(s, 0, 1, 1);
         auto* contact = s.Make("DI", 2, 0, 1);
         s.FromLeft(contact);
         // The contact's output goes straight to the right rail with no coil between.
         s.ToRight(contact);
         return {contact};
     },
     "These elements are wired to the right rail, where only outputs may end: DI2. Check scheme."},
    {"comparator inputs wired to each other",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         auto* comparator = s.Place<TLDDigitalComparator>(1, 0, SchemeBuilder::DigitalComparator);
         comparator->SetName("CMP1");
         auto* coil = s.Coil("RO", 1, 2, 0);
         // The comparator's two input link points are joined to each other rather than fed from
         // anything.
         s.Wire(comparator, comparator->LinkPointPos(0), comparator, comparator->LinkPointPos(1));
         s.Wire(comparator, 2, coil, 0);
         s.ToRight(coil);
         return {comparator};
     },
     "The wire from CMP1 to CMP1 joins pins that cannot be joined."},
    {"pin type that would add words",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         auto* coil = Rung(s, 0, 1, 1);
         // The box shows the element as RO! 1 DO1, the output type followed by the coil's number
         // 1.
         coil->SetOutputType("RO! 1 DO");
         return {coil};
     },
     "Pin type \"RO! 1 DO\" of element RO! 1 DO1 cannot stand in the program."},
    {"cells on a page without a device",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         // No UseDevice call is made, so the page has no device features. Both cells are refused
         // in one box, and the row-2 display is listed after the SMS cell.
         Rung(s, 0, 1, 1);
         auto* sms = CellRung<TLDCellSMS>(s, 1, 2);
         auto* display = CellRung<TLDDisplay>(s, 2, 3);
         return {sms, display};
     },
     "The diagram's device lacks the feature these elements need: SMS1, Print1."},
    {"a voice cell on a device with the other two features",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         // By this case's name and message, the third listed name does not supply what the voice
         // cell needs. The SMS cell on row 0 passes, and only the voice cell turns red.
         s.UseDevice({"SMS", "LCD Display", "voice"});
         CellRung<TLDCellSMS>(s, 0, 1);
         return {CellRung<TLDCellVoice>(s, 1, 2)};
     },
     "lacks the feature these elements need: Voice1."},
    {"SMS text outside the code page",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         s.UseDevice({"SMS"});
         auto* sms = CellRung<TLDCellSMS>(s, 0, 1);
         // The box quotes the first character the controller cannot take, not the whole text.
         sms->SetText(QString::fromUtf8("Насос"));
         return {sms};
     },
     "Element SMS1 holds characters the controller cannot take: Н"},
    {"display colour that is not a colour word",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         s.UseDevice({"LCD Display"});
         auto* display = CellRung<TLDDisplay>(s, 0, 1);
         // The colour text carries words after a colour name, and the box quotes it whole.
         display->SetTextColor("RED 1 RO!");
         return {display};
     },
     "The colour \"RED 1 RO!\" of element Print1 is not one of"},
    {"a pasted SMS cell keeps the name of the first",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         s.UseDevice({"SMS"});
         auto* first = CellRung<TLDCellSMS>(s, 0, 1);
         auto* pasted = CellRung<TLDCellSMS>(s, 1, 2);
         // Both the first cell and the pasted cell are expected red, in page order.
         pasted->SetName(first->GetName());
         return {first, pasted};
     },
     "Different outputs carry the same name SMS1."},
    {"flags used up",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         // Every flag from 1 to BoolCapacity is taken before the flag user is placed. Compare
         // LastFreeFlagIsStillHandedOut below, which leaves the last one free.
         for (int i = 1; i <= TDeviceModel::BoolCapacity; ++i)
             s.Model().SetBool(i, false);
         auto* user = s.Place<TestFlagUser>(0, 0);
         auto* coil = s.Coil("RO", 1, 1, 0);
         s.FromLeft(user);
         s.Wire(user, coil);
         s.ToRight(coil);
         return {user};
     },
     "No free flag is left for element Proto."},
    {"timers used up",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         // With every timer taken, the healthy rung itself is refused, because the main cycle
         // needs a timer. Nothing turns red, so the case returns an empty list.
         for (int i = 1; i <= TDeviceModel::TimerCapacity; ++i)
             s.Model().SetTimer(i, 1.0f);
         Rung(s, 0, 1, 1);
         return {};
     },
     "No free timer is left for the main cycle."},
    // Element kinds of their own.
    {"analog contact with no number",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         // The analog contact has a type but no number, so the box names it by its name Level.
         auto* contact = s.Place<TLDAnalogContact>(0, 0, SchemeBuilder::AnalogContact);
         contact->SetContactType("AI");
         contact->SetName("Level");
         auto* coil = s.Coil("RO", 1, 1, 0);
         s.FromLeft(contact);
         s.Wire(contact, coil);
         s.ToRight(coil);
         return {contact};
     },
     "These elements have no pin chosen: Level."},
    {"constant that is no decimal number",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         auto* constant = ComparatorRung(s).constant;
         constant->SetName("C1");
         constant->SetValue("1 RO!");
         return {constant};
     },
     "The value \"1 RO!\" of element C1 is not a decimal number."},
    {"condition that is none of the six",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         auto* comparator = ComparatorRung(s).comparator;
         comparator->SetName("CMP1");
         comparator->SetCompareType("< 2 RO! 0");
         return {comparator};
     },
     "Element CMP1 holds the condition \"< 2 RO! 0\""},
    {"timers used up by a delay timer",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         // Here the timer-hungry element is the delay timer, and the box names it TON1 rather than
         // the main cycle.
         for (int i = 1; i <= TDeviceModel::TimerCapacity; ++i)
             s.Model().SetTimer(i, 1.0f);
         auto* timer = s.Place<TLDTimeOnDelay>(0, 0, SchemeBuilder::TimeOnDelay);
         timer->SetName("TON1");
         timer->SetDelay(1.0f);
         auto* coil = s.Coil("RO", 1, 1, 0);
         s.FromLeft(timer);
         s.Wire(timer, coil);
         s.ToRight(coil);
         return {timer};
     },
     "No free timer is left for element TON1."},
    {"integer variables used up by a pulse counter",
     [](SchemeBuilder& s) -> std::vector<TLDElement*> {
         for (int i = 1; i <= TDeviceModel::IntCapacity; ++i)
             s.Model().SetInt(i, 0);
         // The counter's output and a constant feed a comparator. With every integer variable
         // taken, the counter cannot get one.
         auto* counter = s.Place<TLDPulseCounter>(0, 0, SchemeBuilder::PulseCounter);
         counter->SetName("CNT1");
         auto* constant = s.Place<TLDConstant>(0, 2, SchemeBuilder::Constant);
         auto* comparator = s.Place<TLDDigitalComparator>(1, 0, SchemeBuilder::DigitalComparator);
         auto* coil = s.Coil("RO", 1, 2, 0);
         s.FromLeft(counter, 0);
         s.FromLeft(counter, 1);
         s.FromLeft(constant);
         s.Wire(counter, 2, comparator, 0);
         s.Wire(constant, 1, comparator, 1);
         s.Wire(comparator, 2, coil, 0);
         s.ToRight(coil);
         return {counter};
     },
     "No free integer variable is left for element CNT1."},
};

// Collects the red elements in SchemeElements order, which fixes the order each case's offender
// list must follow.
std::vector<TLDElement*> RedElements(SchemeBuilder& s)
{
    std::vector<TLDElement*> red;
    for (TLDElement* element : SchemeElements(s.Canvas()))
        if (element->GetColor() == TSchemeChecker::Red)
            red.push_back(element);
    return red;
}

} // namespace

TEST(ConverterRefusal, OneBoxNamingTheFaultTheOffendersRedAndNoProgram)
{
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.name);
        SchemeBuilder scheme;
        std::vector<TLDElement*> offenders = refusal.build(scheme);
        // The history is created after the page is built. ActionCount therefore covers only what
        // Convert does, including painting elements red.
        TFlexHistory history(scheme.Canvas());
        EXPECT_EQ(scheme.Convert(), QString());
        // Exactly one box is allowed. A second box would mean the converter went on after the
        // first fault.
        ASSERT_EQ(scheme.prompter.Prompts().size(), 1u) << scheme.prompter.Texts().join("|").toStdString();
        EXPECT_EQ(scheme.prompter.Prompts().front().kind, PromptKind::Error);
        EXPECT_EQ(scheme.prompter.Prompts().front().caption, "Error");
        EXPECT_TRUE(scheme.prompter.Prompts().front().text.contains(QString::fromUtf8(refusal.message)))
            << scheme.prompter.Prompts().front().text.toStdString();
        EXPECT_EQ(RedElements(scheme), offenders);
        EXPECT_EQ(history.ActionCount(), 0); // colour is never an undo step
    }
}

TEST(ConverterRefusal, LastFreeFlagIsStillHandedOut)
{
    SchemeBuilder scheme;
    // The loop stops one short of BoolCapacity, so only the flag numbered BoolCapacity stays free.
    // The expected text shows that number as 128.
    for (int i = 1; i < TDeviceModel::BoolCapacity; ++i)
        scheme.Model().SetBool(i, false);
    auto* user = scheme.Place<TestFlagUser>(0, 0);
    auto* coil = scheme.Coil("RO", 1, 1, 0);
    scheme.FromLeft(user);
    scheme.Wire(user, coil);
    scheme.ToRight(coil);
    EXPECT_TRUE(scheme.Convert().contains("128 FLAG! 128 FLAG?"));
    EXPECT_TRUE(scheme.prompter.Prompts().empty());
}

TEST(ConverterRefusal, AMillionCharactersOutsideTheCodePageAreRefusedAtTheFirst)
{
    // Converting on after every character the page lacks, and naming the
    // whole text, took seconds and gave a box of megabytes.
    SchemeBuilder scheme;
    scheme.UseDevice({"SMS"});
    auto* sms = CellRung<TLDCellSMS>(scheme, 0, 1);
    // The name is 1000 characters long, and the box is expected to cut it to 40 characters
    // followed by "...". The box quotes only the first character the page lacks, not the
    // million-character text.
    sms->SetName(QString(1000, u'N'));
    sms->SetText(QString(1000000, QChar(0x0416)));
    // Thread CPU time is measured rather than elapsed time, so a loaded machine does not push the
    // check past its 5-second limit.
    const auto started = patience::ThreadCpuTime();
    EXPECT_EQ(scheme.Convert(), QString());
    EXPECT_LT(patience::ThreadCpuTime() - started, std::chrono::seconds(5));
    ASSERT_EQ(scheme.prompter.Prompts().size(), 1u);
    EXPECT_EQ(scheme.prompter.Prompts().front().text,
              "Element " + QString(40, u'N') +
                  "... holds characters the controller cannot take: " + QChar(0x0416));
}

TEST(ConverterRefusal, CellTextsOfTheUsersCodePagePassUnchanged)
{
    SchemeBuilder scheme;
    scheme.UseDevice({"Voice", "LCD Display", "SMS"});
    CellRung<TLDCellSMS>(scheme, 0, 1)->SetText(QString::fromUtf8("Насос <1> & «стоп»"));
    CellRung<TLDDisplay>(scheme, 1, 2)->SetText(QString::fromUtf8(" Рівень "));
    CellRung<TLDCellVoice>(scheme, 2, 3)->SetFile(QString::fromUtf8("тривога.wav"));
    TSchemeSource source = scheme.Source();
    // The source is converted with CP1251, where these Cyrillic texts fit, so no box is expected.
    // The quoted fragments must appear in the program as given.
    source.codePage = CodePage::CP1251;
    // TSchemeConverter::Convert is called directly here rather than through scheme.Convert. The
    // guard sends any box to the scheme's prompter, which the check below reads.
    PrompterGuard guard(scheme.prompter);
    const QString program = TSchemeConverter::Convert(source);
    EXPECT_TRUE(scheme.prompter.Prompts().empty()) << scheme.prompter.Texts().join("|").toStdString();
    for (const char* text :
         {".\" 112 Насос <1> & «стоп» \"", ".\"  Рівень  \"", ".\"          \"", ".\" тривога.wav \""})
        EXPECT_TRUE(program.contains(QString::fromUtf8(text))) << text << "\n" << program.toStdString();
}

TEST(ConverterRefusal, PageWithoutAModelConvertsFromAnEmptyOne)
{
    // The page's model sets marker 5 and takes timers 1 and 2; without it
    // nothing is set or taken.
    SchemeBuilder scheme;
    Rung(scheme, 0, 1, 1);
    scheme.Model().SetBool(5, true);
    scheme.Model().SetTimer(1, 0.5f);
    scheme.Model().SetTimer(2, 0.5f);
    const QString withModel = scheme.Convert(true);
    EXPECT_TRUE(withModel.contains(": INIT 1 5 FLAG! ;\r\n")) << withModel.toStdString();
    // The model takes timers 1 and 2, so the main cycle gets timer 3. In the model-less program
    // below it gets timer 1, and INIT sets no flag.
    EXPECT_TRUE(withModel.contains(" 0.1 3 TIMER! EXEC ;\r\n")) << withModel.toStdString();
    EXPECT_EQ(scheme.Convert(false),
              "FORGET PRG_START\r\nSTOPALL\r\n: PRG_START ;\r\n: INIT  ;\r\n"
              ": EXEC    1 DI? 1 RO!\r\n 0.1 1 TIMER! EXEC ;\r\n .\" INIT EXEC \" BOOT\r\n"
              "INIT\r\nEXEC\r\n");
    EXPECT_TRUE(scheme.prompter.Prompts().empty()) << scheme.prompter.Texts().join("|").toStdString();
}

TEST(ConverterRefusal, CoilStraightFromTheLeftRailIsAlwaysOn)
{
    SchemeBuilder scheme;
    auto* coil = scheme.Coil("RO", 1, 0, 0);
    scheme.FromLeft(coil);
    scheme.ToRight(coil);
    // With no contact between the coil and the left rail, the program writes a constant 1 to RO1.
    EXPECT_TRUE(scheme.Convert().contains(": EXEC  1 1 RO!\r\n"));
}

namespace {

// Pairs of contacts in series stages, each contact of a stage fed by both of
// the stage before: every stage doubles the paths to the last node. Answers
// that node's two drivers.
std::pair<TLDElement*, TLDElement*> Mesh(SchemeBuilder& s, int stages)
{
    TLDElement* a = nullptr;
    TLDElement* b = nullptr;
    // Stage k places DI1 at column k, row 0, and DI2 at column k, row 1. The first stage hangs
    // from the left rail, and each later stage hangs from the one before.
    for (int k = 0; k < stages; ++k) {
        auto* nextA = s.Make("DI", 1, k, 0);
        auto* nextB = s.Make("DI", 2, k, 1);
        if (k == 0) {
            s.FromLeft(nextA);
            s.FromLeft(nextB);
        } else {
            // nextA is fed by both previous contacts and nextB by the previous row-0 contact. The
            // count of paths to the last stage therefore grows with every stage.
            s.Wire(a, nextA);
            s.Wire(b, nextA);
            s.Wire(a, nextB);
        }
        a = nextA;
        b = nextB;
    }
    return {a, b};
}

} // namespace

TEST(ConverterRefusal, SchemeWhoseTextWouldDoubleWithEveryStageIsRefused)
{
    struct Case
    {
        const char* name;
        int stages;
        int coils;
    };
    // One rung of a deep mesh; many rungs of a shallow one.
    const Case cases[] = {{"one rung too long", 24, 1}, {"all rungs too long", 10, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchemeBuilder scheme(c.stages + 2);
        const auto [a, b] = Mesh(scheme, c.stages);
        for (int row = 0; row < c.coils; ++row) {
            auto* coil = scheme.Coil("RO", row + 1, c.stages, row);
            // Every coil hangs from the same last stage, so each rung repeats the whole mesh's
            // text.
            scheme.Wire(a, coil);
            scheme.Wire(b, coil);
            scheme.ToRight(coil);
        }
        EXPECT_EQ(scheme.Convert(), QString());
        ASSERT_EQ(scheme.prompter.Prompts().size(), 1u) << scheme.prompter.Texts().join("|").toStdString();
        EXPECT_TRUE(scheme.prompter.Prompts().front().text.contains("The program grows too large at element"))
            << scheme.prompter.Prompts().front().text.toStdString();
        // One element is painted red, the one at which the program grew too large.
        EXPECT_EQ(RedElements(scheme).size(), 1u);
    }

    // Below the limits the same mesh converts.
    SchemeBuilder small(8);
    const auto [a, b] = Mesh(small, 6);
    auto* coil = small.Coil("RO", 1, 6, 0);
    small.Wire(a, coil);
    small.Wire(b, coil);
    small.ToRight(coil);
    EXPECT_TRUE(
        small.Convert().endsWith(" 0.1 1 TIMER! EXEC ;\r\n .\" INIT EXEC \" BOOT\r\nINIT\r\nEXEC\r\n"));
    EXPECT_TRUE(small.prompter.Prompts().empty());
}

// A period of 0 would stop the controller's cycle.
TEST(ConverterRefusal, PeriodThatIsNoNumberAbove0NeverReachesTheProgram)
{
    // The periods tested are a comma decimal, a number with words after it, an empty text, a word,
    // zero written two ways, and a negative number. Each is refused with exactly one box that
    // quotes it.
    for (const char* period : {"0,1", "0.1 1 RO! 0.1", "", "fast", "0", "0.000", "-1.0"}) {
        SCOPED_TRACE(period);
        SchemeBuilder scheme;
        Rung(scheme, 0, 1, 1);
        EXPECT_EQ(scheme.Convert(true, QString::fromLatin1(period)), QString());
        ASSERT_EQ(scheme.prompter.Prompts().size(), 1u);
        EXPECT_EQ(scheme.prompter.Prompts().front().text,
                  QStringLiteral(
                      "The main cycle period \"%1\" is not a number of seconds above 0. The program is not "
                      "generated.")
                      .arg(QString::fromLatin1(period)));
    }
}
