// The shipped race, played by the bot with a fixed seed, run twice must give the same state,
// bit for bit: the objects and the stored progress every ten seconds. The hashes are printed
// on one line; tests/determinism/same_in_debug_and_release compares the release build's
// line with the debug build's (ctest -L release).

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "bot.hpp"
#include "fixtures/shipped_game.hpp"

namespace fr::test {
namespace {

constexpr int kSeconds = 60;
constexpr int kFramesBetweenHashes = 600;

std::uint64_t hashState(Engine& engine) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (const auto& o : engine.objects()) {
        const Vec3 p = o->position();
        const Quat q = o->rotation();
        const bool active = o->activeInHierarchy();
        mix(&p, sizeof p);
        mix(&q, sizeof q);
        mix(&active, sizeof active);
        mix(o->name().data(), o->name().size());
    }
    const std::string stored = engine.settings().document();
    mix(stored.data(), stored.size());
    return h;
}

std::vector<std::uint64_t> playedByTheBot(std::uint64_t seed) {
    ShippedGame game(seed);
    std::vector<std::uint64_t> hashes;
    if (!game.start()) return hashes;
    app::Bot bot;
    game.driver().addBeforeFrame([&] { bot.beforeFrame(game.engine()); });
    for (int frame = 1; frame <= kSeconds * 60; ++frame) {
        game.frames(1);
        if (frame % kFramesBetweenHashes == 0) hashes.push_back(hashState(game.engine()));
    }
    EXPECT_GT(bot.purchases(), 0) << "the bot bought nothing: the run does not cover the shop";
    return hashes;
}

TEST(ShippedRaceDeterminism, TheBotsRaceReplaysBitForBit) {
    const std::vector<std::uint64_t> first = playedByTheBot(7);
    const std::vector<std::uint64_t> second = playedByTheBot(7);
    std::printf("race determinism hashes:");
    for (std::uint64_t h : first) std::printf(" %016" PRIx64, h);
    std::printf("\n");
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kSeconds * 60 / kFramesBetweenHashes));
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace fr::test
