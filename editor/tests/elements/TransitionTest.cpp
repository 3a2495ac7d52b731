/*
 * Drives the positive and negative transition elements through GenerateCode: each call takes a new
 * flag from the TDeviceModel, adds two lines that store it and returns the expression the rung
 * appends. The cases also cover a used-up flag pool and the kinds' captions, name stems and empty
 * options.
 */
#include "ElementFixtures.h"
#include "KindLines.h"

#include "u_DeviceModel.h"
#include "u_LDKinds.h"
#include "u_LDTransition.h"

namespace {

// The negative kind is returned through the positive type, which the conversion allows.
std::unique_ptr<TLDPositiveTransition> MakeTransition(bool negative)
{
    if (negative)
        return MakeFromFixture<TLDNegativeTransition>();
    return MakeFromFixture<TLDPositiveTransition>();
}

} // namespace

TEST(Transition, LinesAndResultWithFlagThreeFree)
{
    const std::tuple<bool, const char*> table[] = {
        {false, "3 FLAG? NOT AND"}, {true, " NOT 3 FLAG? AND "}, // a blank at each end
    };
    for (const auto& [negative, result] : table) {
        SCOPED_TRACE(negative ? "negative" : "positive");
        auto transition = MakeTransition(negative);
        TCommandList commands;
        TDeviceModel model;
        // Flags 1 and 2 are taken whichever value they are given, so the transition takes flag 3.
        model.SetBool(1, false);
        model.SetBool(2, true);
        // The negative result has a blank at each end, unlike the positive one.
        EXPECT_EQ(transition->GenerateCode(commands, model).toStdString(), result);
        EXPECT_EQ(TaggedLines(commands), std::vector<std::string>({"3/-1 3 FLAG!", "7/-1 3 FLAG!"}));
        EXPECT_TRUE(model.GetBool(3));
    }
}

TEST(Transition, EveryRequestTakesAFlagOfItsOwn)
{
    auto positive = MakeTransition(false);
    auto negative = MakeTransition(true);
    TCommandList commands;
    TDeviceModel model;
    EXPECT_EQ(positive->GenerateCode(commands, model), "1 FLAG? NOT AND");
    EXPECT_EQ(negative->GenerateCode(commands, model), " NOT 2 FLAG? AND ");
    // A transition that feeds two rungs is asked twice.
    EXPECT_EQ(positive->GenerateCode(commands, model), "3 FLAG? NOT AND");
    // Three calls at two lines each.
    EXPECT_EQ(commands.Count(), 6u);

    // Flags 4 up to capacity are taken, leaving none, so the next request must throw without
    // adding lines.
    for (int i = 4; i <= TDeviceModel::BoolCapacity; ++i)
        model.SetBool(i, false);
    EXPECT_THROW(negative->GenerateCode(commands, model), TGenerationError);
    EXPECT_EQ(commands.Count(), 6u);
}

TEST(Transition, FreshAndCopiedKindsTakeCaptionAndStemAndWriteNoOptions)
{
    const std::tuple<bool, const char*, const char*> table[] = {
        {false, "Positive transition", "PT"},
        {true, "Negative transition", "NT"},
    };
    for (const auto& [negative, caption, stem] : table) {
        auto prototype = MakeTransition(negative);
        EXPECT_EQ(prototype->NameProp().Value(), caption);
        EXPECT_EQ(prototype->HintProp().Value(), caption);
        EXPECT_TRUE(prototype->NeedsUniqueName());
        EXPECT_EQ(prototype->GetKind(), TLDElement::KindFunctional);
        auto clone = prototype->Clone();
        EXPECT_EQ(clone->ClassName(), prototype->ClassName());
        auto* copy = static_cast<TLDElement*>(clone.get());
        EXPECT_EQ(copy->GetName(), stem);
        EXPECT_EQ(copy->NameProp().Value(), caption);
        // Loaded with no options, the element still writes an empty options tag.
        auto loaded = LoadedWithOptions<TLDNegativeTransition>("");
        EXPECT_NE(SavedScheme(*loaded).find("<options/>"), std::string::npos);
    }
}
