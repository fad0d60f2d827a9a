// When a song's events fall due, round after round, with the time handed in; and the playback
// engine's thread against a sink that notes each event: in order and never early, a new song or a
// stop cuts the old one, and songs asked for while it prepares play afterwards.
#include "tools/midi/playback.h"

#include "tools/midi/song_cursor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pelka::tools::midi {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class RecordingSink : public EventSink {
 public:
  struct Arrival {
    double seconds;  // since the sink was made
    MidiEvent event;
  };

  void Send(const MidiEvent& event) override {
    std::lock_guard lock(mutex_);
    arrivals_.push_back({std::chrono::duration<double>(Clock::now() - made_).count(), event});
  }
  void NotesOff() override {
    std::lock_guard lock(mutex_);
    ++notes_off_;
  }
  void Reset() override {
    std::lock_guard lock(mutex_);
    ++resets_;
    last_reset_seconds_ = std::chrono::duration<double>(Clock::now() - made_).count();
  }

  std::vector<Arrival> arrivals() {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }
  int resets() {
    std::lock_guard lock(mutex_);
    return resets_;
  }
  // When the last song was about to start: its events fall due from a moment after this.
  double last_reset_seconds() {
    std::lock_guard lock(mutex_);
    return last_reset_seconds_;
  }

 private:
  std::mutex mutex_;
  const Clock::time_point made_ = Clock::now();
  std::vector<Arrival> arrivals_;
  int notes_off_ = 0;
  int resets_ = 0;
  double last_reset_seconds_ = 0;
};

MidiSong Notes(std::initializer_list<double> times, double length, uint8_t key = 60) {
  MidiSong song;
  for (double t : times)
    song.events.push_back({t, 0x90, key, 100});
  song.length_seconds = length;
  return song;
}

std::vector<double> Times(const std::vector<const MidiEvent*>& events) {
  std::vector<double> times;
  for (const MidiEvent* event : events)
    times.push_back(event->seconds);
  return times;
}

// When each event is taken, as the playback thread takes them at the times it wakes.
TEST(SongCursorTest, EventsComeWhenTheirTimeHasCome) {
  const MidiSong song = Notes({0.0, 0.1, 0.25, 0.25, 0.3}, 0.3);
  SongCursor cursor(song, false);
  struct Step {
    double now;
    std::vector<double> taken;
    std::optional<double> next;
  };
  const Step steps[] = {
      {0.0, {0.0}, 0.1},          {0.05, {}, 0.1},         {0.26, {0.1, 0.25, 0.25}, 0.3},
      {0.3, {0.3}, std::nullopt}, {5.0, {}, std::nullopt},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Times(cursor.TakeDue(step.now)), step.taken) << step.now;
    EXPECT_EQ(cursor.NextDue(), step.next) << step.now;
  }
}

TEST(SongCursorTest, ALoopStartsAgainWhenTheSongsTimeIsUp) {
  // The song lasts past its last event: the next round waits for its end.
  const MidiSong song = Notes({0.0, 0.05}, 0.2);
  SongCursor cursor(song, true);
  EXPECT_EQ(Times(cursor.TakeDue(0.1)), (std::vector<double>{0.0, 0.05}));
  EXPECT_EQ(cursor.NextDue(), 0.2);
  // Woken late, the cursor catches up through whole rounds in order.
  EXPECT_EQ(Times(cursor.TakeDue(0.46)), (std::vector<double>{0.0, 0.05, 0.0, 0.05}));
  ASSERT_TRUE(cursor.NextDue().has_value());
  EXPECT_DOUBLE_EQ(*cursor.NextDue(), 0.6);
}

TEST(SongCursorTest, ALoopOfNoLengthTakesItsShortestRound) {
  const MidiSong song = Notes({0.0}, 0.0);
  SongCursor cursor(song, true);
  EXPECT_EQ(cursor.TakeDue(0.35).size(), 4u) << "one round each " << kMinLoopSeconds << " s";
  const MidiSong empty = Notes({}, 0.0);
  SongCursor silent(empty, true);
  EXPECT_EQ(silent.NextDue(), std::nullopt) << "a loop without events waits for nothing";
}

// Polls until `done`, for at most ten seconds: enough on any machine, never a measure of speed.
template <class Done>
bool Eventually(Done done) {
  for (int i = 0; i < 1000 && !done(); ++i)
    std::this_thread::sleep_for(10ms);
  return done();
}

TEST(PlaybackTest, SendsEveryEventInOrderAndNeverEarly) {
  RecordingSink sink;
  {
    Playback playback(sink);
    playback.Play(Notes({0.0, 0.1, 0.25, 0.25, 0.3}, 0.3), false);
    ASSERT_TRUE(Eventually([&] { return sink.arrivals().size() == 5; }));
  }
  const auto arrivals = sink.arrivals();
  // Measured from before the song's start, not from its first event, which a busy machine can
  // send late: the later events would then seem early.
  const double start = sink.last_reset_seconds();
  const double expected[] = {0.0, 0.1, 0.25, 0.25, 0.3};
  for (size_t i = 0; i < arrivals.size(); ++i)
    EXPECT_GE(arrivals[i].seconds - start, expected[i] - 0.002) << i;
  EXPECT_EQ(sink.resets(), 1);
}

// Songs whose second event lies far ahead: what a request cuts off can never have come.
TEST(PlaybackTest, ANewSongOrAStopCutsWhatPlays) {
  RecordingSink sink;
  {
    Playback playback(sink);
    playback.Play(Notes({0.0, 300.0}, 300.0, 1), true);
    ASSERT_TRUE(Eventually([&] { return sink.arrivals().size() == 1; }));
    playback.Play(Notes({0.0, 300.0}, 300.0, 2), false);
    ASSERT_TRUE(Eventually([&] { return sink.arrivals().size() == 2; }));
    playback.Stop();
    ASSERT_TRUE(Eventually([&] { return sink.resets() == 2; }));
  }
  const auto arrivals = sink.arrivals();
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0].event.data1, 1);
  EXPECT_EQ(arrivals[1].event.data1, 2);
}

TEST(PlaybackTest, SongsAskedForWhilePreparingPlayAfterwards) {
  RecordingSink sink;
  std::atomic<bool> prepared = false;
  std::atomic<bool> go = false;
  {
    Playback playback(sink, [&] {
      while (!go)
        std::this_thread::sleep_for(1ms);
      prepared = true;
    });
    playback.Play(Notes({0.0}, 0.0, 1), false);
    playback.Play(Notes({0.0}, 0.0, 2), false);
    go = true;
    ASSERT_TRUE(Eventually([&] { return !sink.arrivals().empty(); }));
  }
  EXPECT_TRUE(prepared);
  const auto arrivals = sink.arrivals();
  ASSERT_EQ(arrivals.size(), 1u) << "the later request replaces the earlier";
  EXPECT_EQ(arrivals[0].event.data1, 2);
}

}  // namespace
}  // namespace pelka::tools::midi
