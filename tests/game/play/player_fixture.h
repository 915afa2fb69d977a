// Play-field tests start from program-start state: the recording library
// cleared, the game's globals zeroed and its object pools empty, the
// configuration at its defaults and a new game's player.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "play/bullet_cancel.h"
#include "play/enemies.h"
#include "play/enemy_bullets.h"
#include "play/explosions.h"
#include "play/items.h"
#include "play/player.h"
#include "play/player_movement.h"
#include "play/player_shots.h"
#include "play/score_popups.h"
#include "play/stage.h"
#include "play/stage_clear.h"
#include "screens/config.h"
#include "screens/overlays.h"
#include "shell/game_flags.h"
#include "shell/game_math.h"
#include "support/kesto_fake/kesto_fake.h"

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An earlier case's enemies would be targets for homing shots and
    // colliders for the fighter.
    ResetAllEnemies();
    ResetAllEnemyBullets();
    ResetAllPlayerShots();
    ResetAllItems();
    ResetAllExplosions();
    ResetAllScorePopups();
    ResetAllBulletCancelSlots();
    kesto_fake::Reset();
    g_flags = GameFlags{};
    g_continue_screen = ContinueScreenState{};
    RandomSeed = 10;
    g_config = DefaultConfig();
    InvincibleMode = InfiniteBombMode = FreePowerMode = 0;
    ResetStageObject();
    ResetStageClearSequence();
    std::memset(static_cast<void*>(&g_player), 0, sizeof g_player);
    InitPlayerForGame();
  }

  kesto_fake::State& fake() { return kesto_fake::state(); }
  void HoldPad(uint32_t bits) { fake().pad_default = bits; }

  // A new game's fighter after the stage-start fly-in, under the user's control.
  void StartInControl(int fighter) {
    SetPlayerFighter(fighter, 0);
    ResetPlayerForStage();
    for (int frame = 0; g_player.control == 0; ++frame) {
      ASSERT_LT(frame, 1000) << "the fighter never came under control";
      UpdatePlayer();
    }
  }
  // Puts the sprite's top-left at (x, y) and recomputes what follows from it.
  void PlaceAt(double x, double y) {
    g_player.x = x;
    g_player.y = y;
    g_player.vx = g_player.vy = 0.0;
    UpdatePlayerPosition();
  }
};
