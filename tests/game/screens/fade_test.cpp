/*
 * Tests the screen fade. StartFade chooses a fade by mode, UpdateFade moves alpha by 3 each frame,
 * and DrawFade paints a white field at that alpha. Modes 0 and 2 fade out to white and hold it,
 * mode 1 fades in from white, and other modes start nothing.
 */
#include "overlays_fixture.h"

namespace {

using FadeTest = OverlaysTest;

struct FadeFrame {
  int frame;  // 1-based frames of UpdateFade since the start
  int alpha;
  int fade_out;
  int fade_in;
};

// Expected frames must be listed in ascending order, because the iterator moves on only when a
// listed frame is reached.
void ExpectFrames(int mode, std::initializer_list<FadeFrame> frames, int last) {
  StartFade(mode);
  auto it = frames.begin();
  for (int f = 1; f <= last; ++f) {
    UpdateFade();
    if (it != frames.end() && it->frame == f) {
      EXPECT_EQ(g_fade.alpha, it->alpha) << "mode " << mode << " frame " << f;
      EXPECT_EQ(g_fade.fade_out, it->fade_out) << "mode " << mode << " frame " << f;
      EXPECT_EQ(g_fade.fade_in, it->fade_in) << "mode " << mode << " frame " << f;
      ++it;
    }
  }
}

TEST_F(FadeTest, FadeOutReachesWhiteAndHoldsIt) {
  for (int mode : {0, 2}) {
    ResetFade();
    // Alpha rises by 3 a frame: frame 1 gives 3 and frame 84 gives 252. Frame 85 clamps to 255 and
    // clears fade_out.
    ExpectFrames(mode, {{1, 3, 1, 0}, {84, 252, 1, 0}, {85, 255, 0, 0}, {300, 255, 0, 0}}, 300);
  }
}

TEST_F(FadeTest, FadeInStartsFromWhiteAndLastsEightyFiveFrames) {
  ExpectFrames(1, {{1, 252, 0, 1}, {84, 3, 0, 1}, {85, 0, 0, 0}, {86, 0, 0, 0}}, 86);
  EXPECT_EQ(g_fade.fade_in_counter, 0);
}

TEST_F(FadeTest, OtherModesDoNothing) {
  for (int mode : {-1, 3, 100}) StartFade(mode);
  EXPECT_EQ(g_fade.fade_out, 0);
  EXPECT_EQ(g_fade.fade_in, 0);
}

TEST_F(FadeTest, FadeOutWinsOverAFadeInAndAFadeInAfterItStartsFromWhite) {
  StartFade(1);
  // Forty fade-in frames leave alpha at 255 - 120 = 135. The fade-out then climbs from there by 3
  // instead of restarting.
  for (int i = 0; i < 40; ++i) UpdateFade();
  StartFade(0);
  UpdateFade();
  EXPECT_EQ(g_fade.fade_in, 0);
  EXPECT_EQ(g_fade.alpha, 255 - 3 * 40 + 3);
  StartFade(1);  // while the fade-out still runs: dropped
  UpdateFade();
  EXPECT_EQ(g_fade.fade_in, 0);
  for (int frames = 0; g_fade.fade_out == 1; ++frames) {
    ASSERT_LT(frames, 1000) << "the fade-out never ended";
    UpdateFade();
  }
  StartFade(1);
  UpdateFade();
  EXPECT_EQ(g_fade.alpha, 252);
}

TEST_F(FadeTest, DrawsAWhiteFieldAtTheFadeAlphaOnlyWhenVisible) {
  DrawFade();
  EXPECT_EQ(Count("PaintRectangle"), 0);
  StartFade(0);
  UpdateFade();
  DrawFade();
  const auto rects = kesto_fake::CallsNamed("PaintRectangle");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].args, (std::vector<double>{140, 0, 640, 480, double(PackRgbColor(255, 255, 255)), 1}));
  const auto blends = kesto_fake::CallsNamed("ChooseBlendMode");
  ASSERT_EQ(blends.size(), 2u);
  // Blend is set to the fade alpha (3 after one frame) for the rectangle, then put back to 255.
  EXPECT_EQ(blends[0].iarg(1), 3);
  EXPECT_EQ(blends[1].iarg(1), 255);
}

}  // namespace
