/*
 * Checks how cables fill the slots, merge and survive a restart, with the settings store as the
 * link between runs. Each level's cable count is kept under "Pipes" plus the level, and the plug
 * count under "CurrentPlug". Tests of loading write these ints before the first frames, because
 * the board is built from them there; the others change a running board and compare slots, levels
 * and counts. The fixture offers four slots, three cable levels and three plugs, which set the
 * limits seen in the expected values.
 */
#include "cables/pipes_manager.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>

#include "board_fixture.hpp"
#include "platform/runtime/reflect.hpp"

namespace fr::test {
namespace {

using Ints = std::vector<int>;

// A restart: a new board on the stored ints of the last.
struct Restart : ::testing::Test {
    // Held by pointer so that restart() can replace the whole board, engine state included.
    std::unique_ptr<Board> board = std::make_unique<Board>();
    void SetUp() override { board->frames(2); }
    void restart() {
        // A copy, because the assignment below destroys the old board together with its store.
        const SettingsMap kept = board->store().values();
        board = std::make_unique<Board>();
        // Carries over the int32 entries alone; a value of another type is dropped. The ints go in
        // before the frames, since the load reads them there.
        for (const auto& [key, value] : kept)
            if (const auto* i = std::get_if<std::int32_t>(&value)) board->store().setInt(key, *i);
        board->frames(2);
    }
};

TEST_F(BoardTest, AFreshStartHasOneLevel0CableInTheFirstSlotAndOnePlug) {
    frames(2);
    EXPECT_EQ(levels(), Ints{0});
    EXPECT_EQ(cables()[0]->MyPos, slots[0]);
    EXPECT_TRUE(slots[0]->IsLocked);
    EXPECT_FALSE(slots[1]->IsLocked);
    // The default of -1 tells a missing key from a stored 0. The starter cable is counted in the
    // store, while the starter plug leaves "CurrentPlug" unwritten.
    EXPECT_EQ(store().getInt("Pipes0", -1), 1);
    EXPECT_FALSE(store().hasKey("Pipes1"));
    EXPECT_EQ(plugsInPlay(), 1);
    EXPECT_EQ(plugs->currentPlug, 1);
    EXPECT_FALSE(store().hasKey("CurrentPlug"));
    EXPECT_EQ(wallet->MyPipes.size(), 1u);
    EXPECT_EQ(wallet->Speed, 1);
}

TEST_F(BoardTest, CablesFillTheFirstFreeSlotUntilTheBoardIsFull) {
    frames(2);
    EXPECT_TRUE(pipes->verify());
    // With the starter cable on the board, three of these calls fill slots 1 to 3 and the last two
    // find no room, so the stored count ends at 4, not 6.
    for (int i = 0; i < 5; ++i) pipes->InstancePipe();
    frames();
    EXPECT_EQ(levels(), (Ints{0, 0, 0, 0}));
    EXPECT_FALSE(pipes->verify());
    EXPECT_EQ(store().getInt("Pipes0"), 4);  // the fifth found no slot and was never made
    pipes->InstancePipeByLevel(7, false);    // no template: nothing
    frames();
    EXPECT_EQ(engine.findComponents<Cable>().size(), 4u);
}

TEST(BoardMerge, TwoCablesOfALevelMakeOneOfTheNextAtEveryLevelButTheLast) {
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        Board board;
        const std::string key = "Pipes" + std::to_string(level);
        // A stored cable of any level replaces the starter: with "Pipes1" at 2 the board loads as
        // {1, 1}, without an extra level-0 cable.
        board.store().setInt(key, 2);  // two cables of `level` on the board
        board.frames(2);
        ASSERT_EQ(board.levels(), (Ints{level, level}));
        std::vector<Cable*> pair = board.cables();
        // At the last level this call must leave its cable in place too, since both cables and the
        // count of 2 are expected to remain.
        pair[1]->MergeAux();
        pair[0]->Merge();
        board.frames();
        if (level < 2) {
            EXPECT_EQ(board.levels(), Ints{level + 1});
            EXPECT_EQ(board.store().getInt(key), 0);
            EXPECT_EQ(board.store().getInt("Pipes" + std::to_string(level + 1)), 1);
            EXPECT_EQ(board.wallet->MyPipes.size(), 1u);
        } else {
            // The last level has nothing to merge into: both stay, counted as before.
            EXPECT_EQ(board.levels(), (Ints{2, 2}));
            EXPECT_EQ(board.store().getInt(key), 2);
            EXPECT_EQ(board.wallet->MyPipes.size(), 2u);
        }
    }
}

TEST_F(BoardTest, ThePromotedCableTakesTheFirstFreeSlotAtTheMomentOfTheMerge) {
    frames(2);
    pipes->InstancePipe();
    pipes->InstancePipe();
    frames();
    std::vector<Cable*> row = cables();  // slots 0, 1 and 2
    row[0]->MergeAux();                  // frees slot 0
    row[2]->Merge();                     // frees slot 2; the new cable takes slot 0
    frames();
    // The new cable stands in slot 0 and the untouched one in slot 1. Had it taken the slot of the
    // cable that called Merge, the row would read {0, 1}.
    EXPECT_EQ(levels(), (Ints{1, 0}));
    EXPECT_EQ(cables()[0]->MyPos, slots[0]);
    EXPECT_EQ(cables()[1]->MyPos, slots[1]);
    EXPECT_FALSE(slots[2]->IsLocked);
}

TEST_F(Restart, CountsAndPlugsAreRebuiltOnTheNextStart) {
    board->pipes->InstancePipe();
    board->plugs->TurnPlugOn(false, true);
    board->frames();
    EXPECT_EQ(board->store().getInt("CurrentPlug"), 2);
    restart();
    EXPECT_EQ(board->levels(), (Ints{0, 0}));
    EXPECT_EQ(board->store().getInt("Pipes0"), 2);  // loaded cables are not counted again
    EXPECT_EQ(board->plugsInPlay(), 2);
    // Merged, then restarted: one level-1 cable in the first slot.
    std::vector<Cable*> pair = board->cables();
    // The cables are fetched again after restart(), as pointers into the old board no longer hold.
    pair[0]->MergeAux();
    pair[1]->Merge();
    board->frames();
    restart();
    // "Pipes0" is now 0, yet no starter cable appears, because the level-1 cable already makes the
    // board non-empty.
    EXPECT_EQ(board->levels(), Ints{1});
    EXPECT_EQ(board->store().getInt("Pipes0"), 0);
    EXPECT_EQ(board->store().getInt("Pipes1"), 1);
}

TEST_F(BoardTest, AStoredPlugCountBringsThatManyPlugsIntoPlayWithoutWritingIt) {
    store().setInt("CurrentPlug", 3);
    // Must precede the frames: the plugs are brought into play from this count during the load.
    frames(2);
    EXPECT_EQ(plugsInPlay(), 3);
    EXPECT_EQ(plugs->currentPlug, 3);
    EXPECT_FALSE(plugs->TurnPlugOn(false, false));
    EXPECT_FALSE(plugs->TurnPlugOn(false, true));  // every plug in play
    EXPECT_EQ(plugs->currentPlug, 3);
    plugs->gameOff();
    for (PlugScript* p : plugList) EXPECT_FALSE(p->GameOn);
}

TEST(BoardLoad, HostileStoredCountsLoadWithinTheBoard) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Row {
        const char* what;
        std::vector<std::pair<const char*, std::int32_t>> ints;
        Ints levels;
        int plugs;
    };
    // Levels load from the lowest up until the four slots are full: 9 at level 1 gives {1, 1, 1,
    // 1} and leaves nothing for level 2. Counts that yield no cable fall back to the starter. For
    // plugs, a missing key means one, a stored 0 or less means none, and a large count stops at
    // three.
    const Row rows[] = {
        {"two billion level-0 cables", {{"Pipes0", 2000000000}}, {0, 0, 0, 0}, 1},
        {"the largest count at every level", {{"Pipes0", kMax}, {"Pipes1", kMax}, {"Pipes2", kMax}}, {0, 0, 0, 0}, 1},
        {"level 1 fills the board, level 2 waits", {{"Pipes1", 9}, {"Pipes2", kMax}}, {1, 1, 1, 1}, 1},
        {"negative counts: the starter cable",
         {{"Pipes0", -5}, {"Pipes1", std::numeric_limits<std::int32_t>::min()}},
         {0},
         1},
        {"a level without a template", {{"Pipes7", 3}}, {0}, 1},
        {"two billion plugs", {{"CurrentPlug", 2000000000}}, {0}, 3},
        {"no plugs at all", {{"CurrentPlug", 0}}, {0}, 0},
        {"negative plugs", {{"CurrentPlug", -4}}, {0}, 0},
    };
    // One clock spans all rows, building the boards included; a steady clock is unaffected by
    // changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Board board;
        for (const auto& [key, value] : r.ints) board.store().setInt(key, value);
        board.frames(2);
        EXPECT_EQ(board.levels(), r.levels);
        EXPECT_EQ(board.plugsInPlay(), r.plugs);
    }
    // Loose bound, only to catch a load that scans its stored count (milliseconds otherwise).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Plants three set-up mistakes and expects one message for each. No frame is run, as the checks
// are called directly on the components.
TEST_F(BoardTest, SetUpChecksNameWhatTheBoardLacks) {
    CableBoard* board = engine.createObject("Rules")->addComponent<CableBoard>();
    board->pipes = pipes;
    board->plugs = plugs;
    board->groups = {groups[0]};  // the third plug's group is left out
    plugList[1]->getPluggedFeel.resize(1);
    templates[2]->getComponent<Cable>()->Level = 5;
    // Runs every check registered for the component's type and gathers the messages. Whole lists
    // are compared, so an unexpected extra message fails the test as well.
    const auto faults = [](const Component& c) {
        std::vector<std::string> out;
        for (const auto& check : c.type().checks) check(c, out);
        return out;
    };
    EXPECT_EQ(faults(*pipes), std::vector<std::string>{"pipesList[2]'s Cable has Level 5: it must equal its index"});
    EXPECT_EQ(faults(*board), (std::vector<std::string>{"plugs[1] has 1 getPluggedFeel hooks for 3 cable levels",
                                                        "plugs[2] belongs to no group of groups"}));
}

}  // namespace
}  // namespace fr::test
