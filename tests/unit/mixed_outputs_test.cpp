// Clips to the default output and, while a mix sink is set, the same bytes to that sink.
#include "effects/mixed_outputs.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/fakes/fake_audio_output.h"

namespace qelvo::effects {
namespace {

using fakes::FakeAudioOutputFactory;

// The opener records each sink name it is asked for, so an empty list proves that no mix stream
// was even tried. outputs comes last because it is built from main and its opener uses sinks and
// mix. The opener holds this, so a Fixture must stay where it was made.
struct Fixture {
  FakeAudioOutputFactory main, mix;
  std::vector<std::string> sinks;
  MixedOutputs outputs{main, [this](const std::string& sink, const platform::PcmFormat& format) {
                         sinks.push_back(sink);
                         return mix.open(format);
                       }};
};

TEST(MixedOutputs, SameBytesToBothWhileAMixSinkIsSet) {
  Fixture f;
  platform::PcmFormat format{1, 2, 44100, 176400, 4, 16};
  const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};

  auto alone = f.outputs.open(format);
  ASSERT_TRUE(alone->write(bytes, sizeof bytes));
  EXPECT_TRUE(f.sinks.empty());

  f.outputs.setMixSink("qelvo_effects_mix");
  auto both = f.outputs.open(format);
  ASSERT_TRUE(both->write(bytes, sizeof bytes));
  both->reset();
  ASSERT_EQ(f.sinks, std::vector<std::string>{"qelvo_effects_mix"});
  const auto mixStreams = f.mix.streams();
  ASSERT_EQ(mixStreams.size(), 1u);
  EXPECT_EQ(mixStreams[0].written, std::vector<std::uint8_t>(bytes, bytes + sizeof bytes));
  EXPECT_EQ(mixStreams[0].resets, 1);
  // Index 1, because the stream opened before the sink was set is the default output's first.
  EXPECT_EQ(f.main.streams()[1].written, mixStreams[0].written);

  // An empty name switches mixing off again: the next open adds no entry to the list.
  f.outputs.setMixSink("");
  f.outputs.open(format);
  EXPECT_EQ(f.sinks.size(), 1u);
}

TEST(MixedOutputs, FormatsArePreparedAtTheDefaultOutputOnly) {
  Fixture f;
  f.outputs.setMixSink("mix");
  f.outputs.prepare(platform::PcmFormat{1, 1, 11025, 11025, 1, 8});
  ASSERT_EQ(f.main.prepared().size(), 1u);
  EXPECT_EQ(f.main.prepared()[0].samplesPerSecond, 11025u);
  EXPECT_TRUE(f.mix.prepared().empty());
  EXPECT_TRUE(f.sinks.empty());
}

// The two failures weigh differently. Without the mix stream, open still returns an output and its
// writes succeed on the default one; without the default output, open returns nothing.
TEST(MixedOutputs, AMixSinkThatFailsNeverStopsTheClip) {
  Fixture f;
  platform::PcmFormat format{1, 1, 8000, 16000, 2, 16};
  f.outputs.setMixSink("qelvo_effects_mix");
  f.mix.setFailOpen(true);
  auto out = f.outputs.open(format);
  ASSERT_TRUE(out);
  const std::uint8_t bytes[] = {9, 9};
  EXPECT_TRUE(out->write(bytes, 2));
  EXPECT_EQ(f.main.streams()[0].written.size(), 2u);

  f.main.setFailOpen(true);  // no default output: no clip at all
  EXPECT_FALSE(f.outputs.open(format));
}

}  // namespace
}  // namespace qelvo::effects
