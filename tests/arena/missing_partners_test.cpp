// Every arena component in a scene that holds none of its partners: no object tagged
// "Player", "UI", "MainCamera" or "Joystick", no controller, agent, animator or mesh holder,
// no templates. Each skips what is absent, frame after frame and in every operation.

#include <gtest/gtest.h>

#include "arena/arena_rules.hpp"
#include "arena/buy_areas.hpp"
#include "arena/collectables.hpp"
#include "arena/enemy_basics.hpp"
#include "arena/generator_enemie.hpp"
#include "arena/joystick_inputs.hpp"
#include "arena/player_basics.hpp"
#include "arena/stat_bars.hpp"
#include "arena/stats.hpp"
#include "platform/runtime/engine.hpp"

namespace fr::test {
namespace {

// One scene holds all the components at once and goes through three stages: two seconds of plain
// frames, then direct calls to the operations, then a few more frames. Reaching the end without a
// crash is most of the check.
TEST(ArenaMissingPartnersTest, EveryComponentSkipsWhatTheSceneLacks) {
    Engine engine;
    engine.log().setEcho(nullptr);
    // The hero has a player's components but not the "Player" tag, so a search by tag finds
    // nothing although such components exist.
    SceneObject* hero = engine.createObject("Hero");
    auto* stat = hero->addComponent<Status_Player>();
    hero->addComponent<UI_Personal>()->lookatscreen = true;
    hero->addComponent<Player_Basics>();
    auto* general = engine.createObject("Bars")->addComponent<Ui_General>();
    SceneObject* foe = engine.createObject("Foe");
    auto* foeStat = foe->addComponent<Status_Enemy>();
    foe->addComponent<UI_Enemy>()->lookatscreen = true;
    foe->addComponent<Enemy_Basics>();
    auto* gen = engine.createObject("Spawner")->addComponent<Generator_Enemie>();
    // The short delay runs out many times within the 120 frames, so the spawner comes to the point
    // of spawning without a template.
    engine.createObject("Tokens")->addComponent<CollectableSpawner>()->timeToRespawn = 0.1f;
    engine.createObject("Token")->addComponent<Collectable>();
    auto* popup = engine.createObject("Shop")->addComponent<PopUpBuyArea>();
    engine.createObject("Pad")->addComponent<GroundBuyArea>()->price = 3;
    auto* joystick = engine.createObject("Stick")->addComponent<Joystick_Inputs>();
    engine.createObject("Rules")->addComponent<Arena_Rules>();
    for (int i = 0; i < 120; ++i) engine.frame(1.0 / 60);
    joystick->PointerDown({10, 10});
    joystick->Drag({40, 10});
    joystick->PointerUp();
    general->attUI();
    stat->UpLevel();
    stat->AddPoints(3);
    stat->TakeDamage(200);
    gen->respawnall();
    popup->Button0();
    popup->Button1();
    popup->Button2();
    popup->CloseButton();
    foeStat->AddSpeed(1);
    foeStat->TakeDamage(100);
    // An enemy that dies is removed from the scene as a frame runs, so the search for "Foe" below
    // has to wait for these.
    for (int i = 0; i < 10; ++i) engine.frame(1.0 / 60);
    EXPECT_EQ(gen->numberOfLivingEnemies, 0);
    EXPECT_EQ(engine.findObject("Foe"), nullptr) << "the enemy died, without a spawner to tell";
    // The words are Portuguese for the money having run out. Finding them shows that the run
    // reached the branch that reports it.
    EXPECT_TRUE(engine.log().contains("acabou o dinheiro"));
}

}  // namespace
}  // namespace fr::test
