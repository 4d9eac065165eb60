/*
 * Checks that a handle stops finding its target once the target is removed, even when the slot, or
 * the whole table number, is used again. Lookup and remove are static: the handle's index carries
 * the table number as well as the slot, and its generation tells one use of a slot from the next.
 */
#include "platform/runtime/handle.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace fr {
namespace {

TEST(HandleTable, HandlesReadAbsentOnceFreedAndNeverMatchALaterTarget) {
    int first = 1, second = 2;
    HandleTable table;
    const RawHandle h = table.add(&first, HandleTable::Kind::Object);
    EXPECT_EQ(HandleTable::lookup(h, HandleTable::Kind::Object), &first);
    EXPECT_EQ(HandleTable::lookup(h, HandleTable::Kind::Component), nullptr) << "another kind";
    EXPECT_EQ(HandleTable::lookup(RawHandle{}, HandleTable::Kind::Object), nullptr);
    HandleTable::remove(h);
    EXPECT_EQ(HandleTable::lookup(h, HandleTable::Kind::Object), nullptr);
    // The slot is used again with the next generation.
    const RawHandle again = table.add(&second, HandleTable::Kind::Object);
    EXPECT_EQ(again.index, h.index);
    EXPECT_NE(again.generation, h.generation);
    EXPECT_EQ(HandleTable::lookup(h, HandleTable::Kind::Object), nullptr);
    EXPECT_EQ(HandleTable::lookup(again, HandleTable::Kind::Object), &second);
    EXPECT_EQ(table.liveCount(), 1u);
}

TEST(HandleTable, ATableNumberGivenAgainContinuesTheGenerations) {
    int target = 0;
    auto old = std::make_unique<HandleTable>();
    const std::uint32_t number = old->number();
    const RawHandle stale = old->add(&target, HandleTable::Kind::Component);
    HandleTable::remove(stale);
    old.reset();
    HandleTable fresh;
    // Without the same number the two handles would differ by index, and the lookup of the stale
    // one would prove nothing about generations.
    ASSERT_EQ(fresh.number(), number);
    const RawHandle h = fresh.add(&target, HandleTable::Kind::Component);
    EXPECT_EQ(h.index, stale.index);
    EXPECT_EQ(HandleTable::lookup(stale, HandleTable::Kind::Component), nullptr);
    EXPECT_EQ(HandleTable::lookup(h, HandleTable::Kind::Component), &target);
}

}  // namespace
}  // namespace fr
