/*
 * Runs EffectPlayer against fake outputs that record what reaches them. A clip passes from play()
 * through a worker to an output of its own, and leaves the player's set when it ends or is
 * stopped. Workers run on their own threads, so the tests wait for a recorded state before they
 * check it. The fakes can limit how much an output takes, hold its opening or make it fail, which
 * keeps a clip sounding for as long as a test needs. Each test creates the outputs before the
 * player, so they outlive the workers that use them.
 */
#include "effects/effect_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "tests/fakes/fake_audio_output.h"
#include "tests/unit/wav_builder.h"

namespace qelvo::effects {
namespace {

using namespace qelvo::testing;
using namespace std::chrono_literals;
using Streams = std::vector<fakes::FakeAudioOutputFactory::Stream>;

// True for an empty list too, so a test that expects outputs must also make sure that they were
// opened.
bool allClosed(const Streams& s) {
  for (const auto& x : s)
    if (!x.closed) return false;
  return true;
}

// Waits until the player's set is empty; false after the timeout.
bool waitIdle(const EffectPlayer& player, std::chrono::milliseconds timeout = 5s) {
  // The steady clock keeps the timeout right even if the system time is changed during a run.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (player.soundingCount() != 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(EffectPlayer, PlaysEachLayoutOnceInItsOwnFormatThenLeavesTheSet) {
  struct Case {
    std::string name;
    Bytes image;
    Fmt format;
    Bytes samples;
  };
  const Fmt mono8{1, 1, 11025, 8};
  const Fmt stereo16{1, 2, 22050, 16};
  const Fmt mono16ext{1, 1, 22050, 16, std::nullopt, true};
  const Bytes odd = pattern(30763 % 1000);  // odd length, as the board's child-laughter clip
  // The last case has 763 data bytes. RIFF pads an odd chunk to an even length, so the pad byte
  // must be skipped to reach the fact chunk and must not be played.
  const std::vector<Case> cases = {
      {"8-bit mono 11025", plainWav(mono8, pattern(7484)), mono8, pattern(7484)},
      {"16-bit stereo 22050", plainWav(stereo16, pattern(4000)), stereo16, pattern(4000)},
      {"18-byte fmt and fact", riff({fmtChunk(mono16ext), factChunk(100), dataChunk(pattern(200))}), mono16ext,
       pattern(200)},
      {"odd data, pad, fact", riff({fmtChunk(mono8), dataChunk(odd), factChunk(763)}), mono8, odd},
  };
  fakes::FakeAudioOutputFactory outputs;
  EffectPlayer player(outputs);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(player.play(c.image));
    // Player and outputs serve all the cases, so stream i belongs to case i, and a size of i + 1
    // shows that each play opened exactly one output.
    ASSERT_TRUE(outputs.waitFor([&](const Streams& s) { return s.size() == i + 1 && s[i].closed; }));
    // The output closing and the clip leaving the set are separate events, so both are waited for.
    ASSERT_TRUE(waitIdle(player));
    const auto s = outputs.streams()[i];
    EXPECT_EQ(s.format.channels, c.format.channels);
    EXPECT_EQ(s.format.samplesPerSecond, c.format.rate);
    EXPECT_EQ(s.format.bitsPerSample, c.format.bits);
    EXPECT_EQ(s.format.blockAlign, c.format.blockAlign());
    EXPECT_EQ(s.written, c.samples);
    // Drained with no reset is the mark of a clip that played to its end; a stopped one shows the
    // reverse.
    EXPECT_TRUE(s.drained);
    EXPECT_EQ(s.resets, 0);
  }
}

TEST(EffectPlayer, RefusesDamagedImagesWithoutOpeningAnOutput) {
  fakes::FakeAudioOutputFactory outputs;
  EffectPlayer player(outputs);
  for (const auto& c : damagedImages()) {
    SCOPED_TRACE(c.name);
    // play() reports the damage in its own return value, even when a loop is asked for, so the set
    // stays empty and no worker has anything to open.
    EXPECT_FALSE(player.play(c.image, true));
  }
  EXPECT_EQ(player.soundingCount(), 0u);
  EXPECT_EQ(outputs.openCalls(), 0);
}

TEST(EffectPlayer, PrepareHandsTheClipsFormatToTheOutputsAndOpensNothing) {
  fakes::FakeAudioOutputFactory outputs;
  EffectPlayer player(outputs);
  const Fmt mono8{1, 1, 44100, 8};
  player.prepare(plainWav(mono8, pattern(100)));
  // prepare() returns no result, so damaged clips show only by what is absent: the list of
  // prepared formats must still hold the good clip alone.
  for (const auto& c : damagedImages()) player.prepare(c.image);
  const auto prepared = outputs.prepared();
  ASSERT_EQ(prepared.size(), 1u);
  EXPECT_EQ(prepared[0].channels, 1);
  EXPECT_EQ(prepared[0].samplesPerSecond, 44100u);
  EXPECT_EQ(prepared[0].bitsPerSample, 8);
  EXPECT_EQ(outputs.openCalls(), 0);
  EXPECT_EQ(player.soundingCount(), 0u);
}

TEST(EffectPlayer, LoopRepeatsTheClipWithNoGapUntilStopped) {
  const Bytes samples = pattern(333);
  fakes::FakeAudioOutputFactory outputs;
  // Room for ten whole passes and 100 bytes more, 3430 in all. A loop has no end of its own, so
  // the full output gives the test a fixed amount to wait for and compare.
  outputs.setCapacity(333 * 10 + 100);
  EffectPlayer player(outputs);
  ASSERT_TRUE(player.play(plainWav({1, 1, 44100, 8}, samples), true));
  ASSERT_TRUE(outputs.waitFor([](const Streams& s) { return s.size() == 1 && s[0].written.size() == 333 * 10 + 100; }));
  EXPECT_EQ(player.soundingCount(), 1u);
  const Bytes written = outputs.streams()[0].written;
  // The index wraps at the clip's length: byte 333 must be sample 0 again, so a gap or a repeated
  // byte at a seam shows up at once.
  for (std::size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], samples[i % samples.size()]) << "byte " << i;

  player.stopAll();
  EXPECT_EQ(player.soundingCount(), 0u);  // the set is empty as soon as stop all returns
  // stopAll() empties the set itself but leaves the closing to the worker, which may come later,
  // hence the wait.
  ASSERT_TRUE(outputs.waitFor([](const Streams& s) { return s[0].closed; }));
  const auto s = outputs.streams()[0];
  EXPECT_EQ(s.resets, 1);
  EXPECT_FALSE(s.drained);
}

// An output that is open already starts inside play(): what it takes there is on it when play()
// returns, and the worker goes on from there, so the clip is heard exactly once (or repeated
// without a gap) whatever was taken at once.
TEST(EffectPlayer, AnOpenOutputStartsInsidePlayAndTheWorkerGoesOnFromThere) {
  const Bytes samples = pattern(333);
  // The amounts cover a single byte, part of the clip, exactly the whole clip and more than the
  // clip holds.
  for (const std::size_t atOnce : {std::size_t{1}, std::size_t{100}, std::size_t{333}, std::size_t{5000}}) {
    for (const bool loop : {false, true}) {
      SCOPED_TRACE(std::to_string(atOnce) + (loop ? " looped" : " once"));
      fakes::FakeAudioOutputFactory outputs;
      outputs.setTakenAtOnce(atOnce);
      // A looped clip is followed for 333 * 4 + 50 = 1382 bytes, enough to cross four seams; one
      // played once must stop at 333.
      const std::size_t total = loop ? 333 * 4 + 50 : 333;
      if (loop) outputs.setCapacity(total);
      EffectPlayer player(outputs);
      ASSERT_TRUE(player.play(plainWav({1, 1, 44100, 8}, samples), loop));
      const auto first = outputs.streams();
      ASSERT_EQ(first.size(), 1u);
      // play() offers one pass at most, even for a loop: with 5000 allowed, min(5000, 333) = 333
      // bytes are taken.
      EXPECT_EQ(first[0].writtenAtOnce, std::min(atOnce, samples.size()));
      // The worker may have written more by the time the streams are read, so this is a lower
      // bound only.
      EXPECT_GE(first[0].written.size(), first[0].writtenAtOnce);
      // A loop never closes its output by itself, so it is awaited by size and a single play by
      // its close.
      ASSERT_TRUE(
          outputs.waitFor([&](const Streams& st) { return loop ? st[0].written.size() == total : st[0].closed; }));
      const Bytes written = outputs.streams()[0].written;
      ASSERT_EQ(written.size(), total);
      for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(written[i], samples[i % samples.size()]) << "byte " << i;
      player.stopAll();
    }
  }
}

TEST(EffectPlayer, PlayAndStopReturnAtOnceWhileTheOutputIsSlowToOpen) {
  fakes::FakeAudioOutputFactory outputs;
  // Opens now stay unanswered until releaseOpens(), so a play() or stopAll() that waited for the
  // device would hang here.
  outputs.holdOpens();
  outputs.setTakenAtOnce(1000);  // an output still opening takes nothing at once
  EffectPlayer player(outputs);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(player.play(plainWav({}, pattern(1000)), true));
  // The stop must meet an open already under way, so the test first waits until the worker has
  // asked for its output.
  ASSERT_TRUE(outputs.waitFor([](const Streams& s) { return s.size() == 1; }));
  EXPECT_EQ(player.soundingCount(), 1u);
  player.stopAll();
  player.stopAll();  // twice, and with nothing left, is harmless
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
  EXPECT_EQ(player.soundingCount(), 0u);

  // The output that opens after the stop is closed unused: the stopped clip never sounds.
  outputs.releaseOpens();
  ASSERT_TRUE(outputs.waitFor([](const Streams& s) { return s[0].closed; }));
  EXPECT_TRUE(outputs.streams()[0].written.empty());
}

// The board's hotkeys against a device that does not answer: every press stops the clip before
// and plays anew, then a stop. Nothing may stay behind waiting for the device.
TEST(EffectPlayer, StopAllEndsOutputsThatAreStillOpening) {
  fakes::FakeAudioOutputFactory outputs;
  outputs.holdOpens();
  EffectPlayer player(outputs);
  // The first stop finds nothing; each later one ends the clip of the round before, so at most one
  // clip is in the set at a time.
  for (int i = 0; i < 20; ++i) {
    player.stopAll();
    ASSERT_TRUE(player.play(plainWav({}, pattern(1000))));
  }
  player.stopAll();
  EXPECT_EQ(player.soundingCount(), 0u);
  // Closed while the device still has not answered.
  ASSERT_TRUE(outputs.waitFor([](const Streams& s) { return s.size() == 20 && allClosed(s); }, 2s));
  // A worker still blocked in its open would be counted here.
  EXPECT_EQ(outputs.waitingOpens(), 0);
  for (const auto& s : outputs.streams()) {
    // The reset reaches an output even before it has opened; that is what ends the wait.
    EXPECT_EQ(s.resets, 1);
    EXPECT_TRUE(s.written.empty());
  }
  outputs.releaseOpens();
}

TEST(EffectPlayer, ClipWithoutOutputStaysSilentAndLaterClipsStillPlay) {
  fakes::FakeAudioOutputFactory outputs;
  outputs.setFailOpen(true);
  EffectPlayer player(outputs);
  EXPECT_TRUE(player.play(plainWav({}, pattern(100))));  // accepted; it just cannot sound
  // The open happens on the worker, so the failure must stay switched on until the first clip has
  // gone; cleared earlier, that clip might find an output after all.
  ASSERT_TRUE(waitIdle(player));
  outputs.setFailOpen(false);
  ASSERT_TRUE(player.play(plainWav({}, pattern(100))));
  // The failed open is recorded as a stream too, so the clip that plays is the second one, at
  // index 1.
  ASSERT_TRUE(outputs.waitFor([](const Streams& s) { return s.size() == 2 && s[1].closed; }));
  EXPECT_EQ(outputs.streams()[1].written, pattern(100));
}

TEST(EffectPlayer, ClipsOfDifferentFormatsFollowAndMixUntilStopAll) {
  fakes::FakeAudioOutputFactory outputs;
  // Each clip is longer than 500 bytes, so each output fills up and holds its clip, and none can
  // leave the set before the count is taken.
  outputs.setCapacity(500);
  EffectPlayer player(outputs);
  ASSERT_TRUE(player.play(plainWav({1, 1, 11025, 8}, pattern(7484)), false));
  ASSERT_TRUE(player.play(plainWav({1, 1, 44100, 8}, pattern(1000)), true));
  ASSERT_TRUE(player.play(plainWav({1, 2, 22050, 16}, pattern(4000)), false));
  ASSERT_TRUE(outputs.waitFor([](const Streams& s) {
    return s.size() == 3 && s[0].written.size() == 500 && s[1].written.size() == 500 && s[2].written.size() == 500;
  }));
  EXPECT_EQ(player.soundingCount(), 3u);  // a new play does not stop the others
  player.stopAll();
  ASSERT_TRUE(outputs.waitFor(allClosed));
  std::vector<std::uint32_t> rates;
  for (const auto& s : outputs.streams()) {
    EXPECT_EQ(s.resets, 1);
    rates.push_back(s.format.samplesPerSecond);
  }
  std::sort(rates.begin(), rates.end());  // the workers open in any order
  EXPECT_EQ(rates, (std::vector<std::uint32_t>{11025, 22050, 44100}));
}

TEST(EffectPlayer, DestructionStopsAndJoinsEveryWorker) {
  fakes::FakeAudioOutputFactory outputs;
  // Both clips are 100 bytes long and an output takes 64, so both workers are stuck in the middle
  // of a write when the player is destroyed.
  outputs.setCapacity(64);
  {
    EffectPlayer player(outputs);
    ASSERT_TRUE(player.play(plainWav({}, pattern(100)), true));
    ASSERT_TRUE(player.play(plainWav({}, pattern(100)), false));
    ASSERT_TRUE(outputs.waitFor([](const Streams& s) { return s.size() == 2; }));
  }
  // Every output was closed before the player was gone.
  const auto s = outputs.streams();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(allClosed(s));
}

// Plays and stops from several threads at once (run under the thread sanitizer).
TEST(EffectPlayer, ConcurrentPlayAndStopAllKeepTheSetConsistent) {
  fakes::FakeAudioOutputFactory outputs;
  // A clip of 300 bytes never fits into 256, so even one played once sounds until a stop reaches
  // it.
  outputs.setCapacity(256);
  const Bytes clip = plainWav({}, pattern(300));
  EffectPlayer player(outputs);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      // A fixed seed for each thread repeats its choices from run to run; only the interleaving
      // differs.
      std::mt19937 rng(static_cast<unsigned>(t));
      for (int i = 0; i < 100; ++i) {
        if (rng() % 3 == 0)
          player.stopAll();
        else
          player.play(clip, rng() % 2 == 0);
      }
    });
  }
  for (auto& th : threads) th.join();
  // A play may come after the last stop of the threads, and its clip would never end by itself, so
  // the set is sure to be empty only after this stop.
  player.stopAll();
  EXPECT_EQ(player.soundingCount(), 0u);
  ASSERT_TRUE(outputs.waitFor(allClosed));
  for (const auto& s : outputs.streams()) EXPECT_LE(s.written.size(), 256u);
}

}  // namespace
}  // namespace qelvo::effects
