// The OpenAL device output against OpenAL Soft's null device (a machine without a sound
// card still has it): it opens, streams the mixer, pauses and resumes without an error.
#ifdef PARADE_HAS_OPENAL
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/audio/openal/OpenAlOutput.h"

TEST(OpenAlOutput, StreamsPausesAndResumesOnTheNullDevice) {
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  engine::OpenAlOutput out;
  std::string err;
  ASSERT_TRUE(out.Open(err)) << err;
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  engine::Mixer mixer;
  engine::SoundBuffer beep;
  beep.samples.assign(4410, 0.5f);
  beep.length = 4410;
  mixer.Start(beep, 1);
  for (int f = 0; f < 10; ++f) out.Pump(mixer, 735, true);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  out.SetPaused(true);
  out.Pump(mixer, 735, true);
  out.SetPaused(false);
  out.Pump(mixer, 735, false);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}
#endif
