/*
 * Tests how element kinds take indexes from a device model's flag, integer and timer pools, and
 * how the factory builds elements by class name. Fill marks indexes as taken so that TakeFreeIndex
 * must hand out the next one. A refusal on a full pool is checked to name both the pool and the
 * element.
 */
#include "ElementFixtures.h"

#include "u_DeviceModel.h"
#include "u_LDContact.h"
#include "u_LDKinds.h"
#include "u_LDLibrary.h"

namespace {

// Takes every index of the pool up to `taken`.
void Fill(TDeviceModel& model, TResourcePool pool, int taken)
{
    // Indexes start at 1, so taking 1 to `taken` leaves `taken + 1` as the lowest free index. Any
    // pool other than Flag or Integer is filled as a timer pool.
    for (int i = 1; i <= taken; ++i) {
        if (pool == TResourcePool::Flag)
            model.SetBool(i, false);
        else if (pool == TResourcePool::Integer)
            model.SetInt(i, 0);
        else
            model.SetTimer(i, 1.0f);
    }
}

} // namespace

TEST(Kinds, LastFreeIndexIsHandedOutAndAFullPoolIsRefusedNamingPoolAndElement)
{
    auto element = MakeFromFixture<TLDMakeContact>();
    struct Case
    {
        TResourcePool pool;
        int capacity;
        const char* name;
    } cases[] = {
        {TResourcePool::Flag, TDeviceModel::BoolCapacity, "flag"},
        {TResourcePool::Integer, TDeviceModel::IntCapacity, "integer variable"},
        {TResourcePool::Timer, TDeviceModel::TimerCapacity, "timer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDeviceModel model;
        // With every index but the last taken, the last one, equal to the capacity, is the only
        // free index left.
        Fill(model, c.pool, c.capacity - 1);
        EXPECT_EQ(TakeFreeIndex(model, c.pool, *element, 0.5f), c.capacity);
        // The pool is now full, so this second call must throw TGenerationError instead of
        // returning an index.
        try {
            TakeFreeIndex(model, c.pool, *element);
            ADD_FAILURE() << "a full pool handed out an index";
        } catch (const TGenerationError& error) {
            EXPECT_TRUE(error.Text().contains(QString::fromUtf8(c.name))) << error.Text().toStdString();
            EXPECT_TRUE(error.Text().contains(element->GetName())) << error.Text().toStdString();
            EXPECT_EQ(error.Element(), element.get());
        }
    }
}

TEST(Kinds, TakenIndexIsMarkedInUse)
{
    auto element = MakeFromFixture<TLDMakeContact>();
    TDeviceModel model;
    model.SetBool(1, false);
    // TakeFreeIndex marks what it hands out. Flag 1 is set here, so two flag takes give 2 and then
    // 3, and the timer take stores the given 0.25 at timer 1.
    EXPECT_EQ(TakeFreeIndex(model, TResourcePool::Flag, *element), 2);
    EXPECT_EQ(TakeFreeIndex(model, TResourcePool::Timer, *element, 0.25f), 1);
    EXPECT_EQ(model.GetTimer(1), 0.25f);
    EXPECT_EQ(TakeFreeIndex(model, TResourcePool::Flag, *element), 3);
}

TEST(Kinds, FactoryMakesEverySeventeenKindByExactClassName)
{
    // Every symbol file's class has its row: the library skips none.
    RegisterElementKinds();
    for (const QString& name : LDElementClassNames()) {
        SCOPED_TRACE(name.toStdString());
        const std::unique_ptr<TLDElement> element = CreateElementByClassName(name);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->ClassName(), name);
    }
    // The lookup is case-sensitive, so a lower-case class name yields null.
    EXPECT_EQ(CreateElementByClassName("tldmakecontact"), nullptr);
}
