/*
 * Runs the two banners drawn over play, the stage title and the boss WARNING. Each has one global
 * record: Start only sets its active flag, Update advances its phase counter one step per call,
 * and Draw reads the same record, so both are called every frame while it is active. The last
 * phase of each calls its Reset, which clears active and stops both. Zoom factors live in the
 * records' factor arrays behind the accessors below.
 */
#include "kesto/kesto.h"
#include "play/stage.h"
#include "screens/hud_cells.h"
#include "screens/overlays.h"
#include "shell/draw.h"
#include "shell/sound_bank.h"

namespace {

// The WARNING's rows start staggered and fully opaque: a zeroed record would
// leave the text invisible.
BossWarningBanner FreshBossWarning() {
  BossWarningBanner b{};
  for (int r = 0; r < kBannerRows; ++r) {
    // Row r starts 2r behind row 0 and every row moves 10 a step, so the last row arrives last;
    // phase 3's hold waits for it.
    b.row_offset[r] = -2 * r;
    b.row_alpha[r] = 255;
  }
  return b;
}

// ---- stage title ----
constexpr int kTitleHoldFrames = 40;
constexpr int kColumnStep = 10;
constexpr int kTitleFadeStep = 5;
// start.dat runs
constexpr int kStartRunTitleColumns = 3;
constexpr int kStartRunTitlePlate = 4;
constexpr int kStartRunStageDigits = 6;

// The title's three zoom factors share one array: slot 0 the plate, slots 1 and 2 the digit's two
// factors.
double& PlateFactor() { return g_stage_title.factor[0]; }
double& DigitXFactor() { return g_stage_title.factor[1]; }
double& DigitYFactor() { return g_stage_title.factor[2]; }

void GrowTitle() {
  StageTitleBanner& t = g_stage_title;
  if (PlateFactor() < 1.0) PlateFactor() += 0.05;
  // A column that overshoots 255 is drawn opaque and set to 255 on the next
  // update, which the digit zoom and the hold wait for.
  for (int i = 0; i < kTitleColumns; ++i)
    t.alpha[i] = t.alpha[i] < 255 ? t.alpha[i] + kColumnStep : 255;
  // The digit zooms only once column 1 is opaque. X grows from 0 by 0.05 and Y shrinks from 6 by
  // 0.3 (17 steps). Each is clamped to exactly 1.0 so that the equality test below can be met.
  if (t.alpha[1] == 255) {
    if (DigitXFactor() < 1.0) DigitXFactor() += 0.05;
    if (DigitXFactor() >= 1.0) DigitXFactor() = 1.0;
    if (DigitYFactor() > 1.0) DigitYFactor() -= 0.3;
    if (DigitYFactor() <= 1.0) DigitYFactor() = 1.0;
  }
  if (DigitXFactor() == 1.0 && DigitYFactor() == 1.0 && t.alpha[kTitleColumns - 1] == 255)
    t.phase = 2;
}

// ---- WARNING ----
constexpr int kWarningSoundEvery = 60;
constexpr int kWarningSound = 82;
constexpr int kBossMusic = 7;
constexpr int kBarStep = 10;
constexpr int kBarEnd = 180;
constexpr int kRowStep = 10;
constexpr int kRowEnd = 360;
constexpr int kRowFadeStep = 15;
constexpr int kWarningHoldFrames = 180;
constexpr int kStripes = 25;
// warning2.dat runs
constexpr int kWarning2RunBar = 0;
constexpr int kWarning2RunStripes = 1;

double& StripeFactor() { return g_boss_warning.factor[0]; }

// One step per update: the bars slide in, the stripes grow, and the rows slide to the centre and
// hold. Then each runs back in reverse order before the music changes.
void StepWarningPhase() {
  BossWarningBanner& w = g_boss_warning;
  const int last = kBannerRows - 1;
  switch (w.phase) {
    case 0:
      w.bar_offset[0] = w.bar_offset[1] = 0;
      w.phase = 1;
      break;
    case 1:
      for (int32_t& b : w.bar_offset)
        if (b < kBarEnd) b += kBarStep;
      // Both bars move together from 0 in steps of 10, so reaching 180 takes 18 steps.
      if (w.bar_offset[0] >= kBarEnd) w.phase = 2;
      break;
    case 2:
      StripeFactor() += 0.1;
      if (StripeFactor() >= 1.0) {
        StripeFactor() = 1.0;
        w.phase = 3;
      }
      break;
    case 3:
      for (int32_t& r : w.row_offset) {
        r += kRowStep;
        if (r > kRowEnd) r = kRowEnd;
      }
      // The hold counts only after the last row arrives. With the greater-than test it lasts 181
      // updates.
      if (w.row_offset[last] >= kRowEnd) ++w.hold_counter;
      if (w.hold_counter > kWarningHoldFrames) w.phase = 4;
      break;
    case 4:
      for (int32_t& r : w.row_offset) {
        r -= kRowStep;
        if (r < 0) r = 0;
      }
      for (int32_t& a : w.row_alpha) {
        if (a > 0) a -= kRowFadeStep;
        if (a < 0) a = 0;
      }
      // Phase 3 clamped every row at 360, so all rows come back together in 36 steps; their alpha,
      // falling 15 a step, is 0 after 17.
      if (w.row_offset[last] <= 0) w.phase = 5;
      break;
    case 5:
      if (StripeFactor() > 0.0) StripeFactor() -= 0.1;
      if (StripeFactor() <= 0.0) {
        StripeFactor() = 0.0;
        w.phase = 6;
      }
      break;
    case 6:
      for (int32_t& b : w.bar_offset)
        if (b > 0) b -= kBarStep;
      if (w.bar_offset[0] < 1) w.phase = 7;
      break;
    default: {
      // Stage 5 and its boss practice start their boss's music from the boss.
      const int stage = GetStageNumber();
      if (stage != 5 && stage != 20) PlayBgm(kBossMusic);
      // Clears active, so later updates and draws do nothing until StartBossWarning.
      ResetBossWarning();
      break;
    }
  }
}

}  // namespace

StageTitleBanner g_stage_title{};
BossWarningBanner g_boss_warning = FreshBossWarning();

// Only arms the banner; phase 0 of the next update sets the starting alphas and factors.
int StartStageTitle() {
  g_stage_title.active = 1;
  return 0;
}

int UpdateStageTitle() {
  StageTitleBanner& t = g_stage_title;
  if (t.active != 1) return 0;
  switch (t.phase) {
    case 0:
      // Column i starts at -2i and rises 10 a step, so the columns appear one after another from
      // the left. Column 5 (-10) is first drawn after two steps, at 10.
      for (int i = 0; i < kTitleColumns; ++i) t.alpha[i] = -2 * i;
      DigitXFactor() = 0.0;
      DigitYFactor() = 6.0;
      t.alpha[kTitlePlateAlphaSlot] = 255;
      t.alpha[kTitleDigitAlphaSlot] = 255;
      t.phase = 1;
      break;
    case 1:
      GrowTitle();
      break;
    case 2:
      if (++t.hold_counter >= kTitleHoldFrames) t.phase = 3;
      break;
    case 3:
      for (int32_t& a : t.alpha) {
        a -= kTitleFadeStep;
        if (a < 1) a = 0;
      }
      // The columns, plate and digit all stand at 255 here, so they fade together and reach 0
      // after 51 steps.
      if (t.alpha[0] == 0) t.phase = 4;
      break;
    default:
      ResetStageTitle();
      break;
  }
  return 0;
}

int DrawStageTitle() {
  const StageTitleBanner& t = g_stage_title;
  if (t.active != 1) return 0;
  DrawSpriteQuad(320, 160, 360, 48, RunCell(kSheetStart, kStartRunTitlePlate, 0),
                 t.alpha[kTitlePlateAlphaSlot], 1.0, PlateFactor());
  // A wipe from left to right; columns not yet faded in are skipped.
  for (int i = 0; i < kTitleColumns; ++i) {
    if (t.alpha[i] < 1) continue;
    DrawSprite(84 + i, 160, 1.0, 0.0, RunCell(kSheetStart, kStartRunTitleColumns, i), t.alpha[i]);
  }
  // Only stages 1-5 have a digit.
  const int stage = GetStageNumber();
  if (stage >= 1 && stage <= 5)
    DrawSpriteQuad(396, 160, 32, 48, RunCell(kSheetStart, kStartRunStageDigits, stage - 1),
                   t.alpha[kTitleDigitAlphaSlot], DigitXFactor(), DigitYFactor());
  return 0;
}

int ResetStageTitle() {
  g_stage_title = StageTitleBanner{};
  return 0;
}

int StartBossWarning() {
  g_boss_warning.active = 1;
  return 0;
}

int UpdateBossWarning() {
  BossWarningBanner& w = g_boss_warning;
  if (w.active != 1) return 0;
  HaltMusic();
  // Sound 82 plays on the first update and every 60th after it. The counter stops at INT32_MAX, so
  // the modulo never sees an overflowed value.
  if (w.sound_counter % kWarningSoundEvery == 0) PlaySoundEffect(kWarningSound);
  if (w.sound_counter < INT32_MAX) ++w.sound_counter;
  StepWarningPhase();
  return 0;
}

int DrawBossWarning() {
  BossWarningBanner& w = g_boss_warning;
  if (w.active != 1) return 0;
  // Animation time advances per draw, not per update.
  if (w.anim_counter < INT32_MAX) ++w.anim_counter;
  const int counter = w.anim_counter;
  if (StripeFactor() > 0.0) {
    // Each of the 25 stripes, 4 pixels apart, shows a cell offset by its index, so the pattern
    // moves one cell every two draws.
    for (int i = 0; i < kStripes; ++i)
      DrawSprite(180, 122 + 4 * i, StripeFactor(), 0.0,
                 RunCell(kSheetWarning2, kWarning2RunStripes, (counter / 2 + i) % kStripes), 255);
  }
  const int32_t bar = RunCell(kSheetWarning2, kWarning2RunBar, 0);
  DrawSprite(w.bar_offset[0] - 90, 170, 1.0, 0.0, bar, 255);
  // The right bar mirrors the left one, turned 180 degrees: at offset 180 they stand at 90 and
  // 270.
  DrawSprite(450 - w.bar_offset[1], 170, 1.0, 180.0, bar, 255);
  const int frame = (counter / 4) % 4;
  for (int r = 0; r < kBannerRows; ++r) {
    if (w.row_alpha[r] < 1) continue;
    const int32_t row = RunCell(kSheetWarning, frame, r);
    // Each row is drawn from both sides, and at offset 360 the two halves meet at x 180.
    DrawSprite(w.row_offset[r] - 180, 140 + r, 1.0, 0.0, row, w.row_alpha[r]);
    DrawSprite(540 - w.row_offset[r], 140 + r, 1.0, 0.0, row, w.row_alpha[r]);
  }
  return 0;
}

int ResetBossWarning() {
  g_boss_warning = FreshBossWarning();
  return 0;
}
