// The MIDI file reader on small files: each kind of message, running status, tempo changes,
// merged tracks, and what is skipped.
#include "tools/midi/midi_file.h"

#include <gtest/gtest.h>

#include "midi/smf_builder.h"

namespace pelka::tools::midi {
namespace {

using namespace testing;

// One file to parse and the channel events it must give, in order, each as seconds, status and two
// data bytes, plus the song's length.
struct ReadCase {
  const char* name;
  Bytes file;
  std::vector<MidiEvent> events;
  double length_seconds;
};

// At 480 ticks a quarter and the default 120 quarters a minute, a tick is 1/960 s.
const ReadCase kReadCases[] = {
    {"format 0 note on and off",
     File(0, 480, {Track({At(0, {0x90, 60, 100}), At(480, {0x80, 60, 0})})}),
     {{0.0, 0x90, 60, 100}, {0.5, 0x80, 60, 0}},
     0.5},
    {"running status repeats the last status",
     File(0, 480, {Track({At(0, {0x91, 60, 100}), At(240, {62, 90}), At(240, {60, 0})})}),
     {{0.0, 0x91, 60, 100}, {0.25, 0x91, 62, 90}, {0.5, 0x91, 60, 0}},
     0.5},
    {"every channel message kind, on channel 10 too",
     File(0, 480,
          {Track({At(0, {0xA3, 60, 10}), At(0, {0xB4, 7, 99}), At(0, {0xC5, 19}), At(0, {20}),
                  At(0, {0xD6, 33}), At(0, {0xE7, 0x00, 0x40}), At(0, {0x99, 36, 127})})}),
     {{0, 0xA3, 60, 10},
      {0, 0xB4, 7, 99},
      {0, 0xC5, 19, 0},
      {0, 0xC5, 20, 0},
      {0, 0xD6, 33, 0},
      {0, 0xE7, 0x00, 0x40},
      {0, 0x99, 36, 127}},
     0},
    {"tempo changes time what follows them",
     File(0, 480,
          {Track({At(0, Tempo(1'000'000)), At(480, {0x90, 60, 1}), At(0, Tempo(250'000)),
                  At(480, {0x90, 62, 1}), At(960, {0x90, 64, 1})})}),
     {{1.0, 0x90, 60, 1}, {1.25, 0x90, 62, 1}, {1.75, 0x90, 64, 1}},
     1.75},
    {"format 1 tracks merge in time; a tempo in any track times them all",
     File(1, 480,
          {Track({At(0, Tempo(250'000))}), Track({At(480, {0x90, 60, 1}), At(480, {0x80, 60, 0})}),
           Track({At(240, {0x91, 67, 1}), At(240, Tempo(1'000'000)), At(480, {0x81, 67, 0})})}),
     {{0.125, 0x91, 67, 1}, {0.25, 0x90, 60, 1}, {1.25, 0x80, 60, 0}, {1.25, 0x81, 67, 0}},
     1.25},
    {"at one instant the earlier track comes first",
     File(1, 480, {Track({At(10, {0x92, 1, 1})}), Track({At(10, {0x93, 2, 2})})}),
     {{10 / 960.0, 0x92, 1, 1}, {10 / 960.0, 0x93, 2, 2}},
     10 / 960.0},
    {"sysex and other meta events are skipped; running status carries over them",
     File(0, 480,
          {Track({At(0, {0x90, 60, 1}), At(0, {0xF0, 3, 0x7E, 0x09, 0xF7}), At(0, {0xF7, 1, 0xF7}),
                  At(0, {0xFF, 0x01, 4, 't', 'e', 'x', 't'}), At(0, {0xFF, 0x58, 4, 4, 2, 24, 8}),
                  At(96, {61, 2})})}),
     {{0.0, 0x90, 60, 1}, {0.1, 0x90, 61, 2}},
     0.1},
    {"chunks of other kinds and a longer header are skipped",
     Join({Chunk("MThd", {0, 1, 0, 2, 1, 0xE0, 0xAA, 0xBB}), Chunk("XFIH", {1, 2, 3}),
           Track({At(480, {0x90, 1, 1})}), Chunk("junk", {}), Track({At(0, {0x91, 2, 2})})}),
     {{0.0, 0x91, 2, 2}, {0.5, 0x90, 1, 1}},
     0.5},
    {"SMPTE division: 25 frames of 40 ticks, whatever the tempo",
     File(0, 0xE728, {Track({At(0, Tempo(100'000)), At(500, {0x90, 60, 1})})}),
     {{0.5, 0x90, 60, 1}},
     0.5},
    {"format 2 plays its first track",
     File(2, 480, {Track({At(480, {0x90, 60, 1})}), Track({At(0, {0x91, 61, 1})})}),
     {{0.5, 0x90, 60, 1}},
     0.5},
    {"the song lasts to the end of its longest track",
     File(1, 480, {Track({At(0, {0x90, 60, 1})}), Track({At(1920, {0xFF, 0x01, 1, 'x'})})}),
     {{0.0, 0x90, 60, 1}},
     2.0},
    {"a tempo of the wrong size or of zero is ignored",
     File(0, 480, {Track({At(0, {0xFF, 0x51, 2, 1, 2}), At(0, Tempo(0)), At(960, {0x90, 1, 1})})}),
     {{1.0, 0x90, 1, 1}},
     1.0},
    {"a track may end without its end event; events after the end event are not read",
     File(1, 480,
          {Chunk("MTrk", Join({At(0, {0x90, 1, 1}), At(480, {0x80, 1, 0})})),
           Chunk("MTrk", Join({At(0, kEndOfTrack), At(0, {0x90, 2, 2})}))}),
     {{0.0, 0x90, 1, 1}, {0.5, 0x80, 1, 0}},
     0.5},
};

// In the tempo case, 1,000,000 µs a quarter makes a tick 1/480 s, so the first note is at 1.0.
// After the change to 250,000 a tick is 1/1920 s, so 480 ticks add 0.25 and 960 more add 0.5,
// giving 1.25 and 1.75. In the format 1 case the first track's tempo sets 1/1920 s a tick from the
// start, and track 3's change at tick 480 sets 1/480 s. Both notes off, at tick 960, then land on
// 0.25 + 1.0 = 1.25, the earlier track first.
TEST(MidiFileTest, ReadsEventsAndTheirTimes) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    MidiSong song;
    try {
      // A case that fails to parse stops here with the reader's message.
      song = ParseMidi(c.file);
    } catch (const MidiError& error) {
      FAIL() << error.message();
    }
    ASSERT_EQ(song.events.size(), c.events.size());
    for (size_t i = 0; i < c.events.size(); ++i) {
      SCOPED_TRACE(i);
      // Times are compared within 1e-9 because they are sums of fractions such as 10/960.
      EXPECT_NEAR(song.events[i].seconds, c.events[i].seconds, 1e-9);
      EXPECT_EQ(song.events[i].status, c.events[i].status);
      EXPECT_EQ(song.events[i].data1, c.events[i].data1);
      EXPECT_EQ(song.events[i].data2, c.events[i].data2);
    }
    // In the SMPTE case the division 0xE728 reads as 25 frames of 40 ticks, or 1000 ticks a
    // second, so tick 500 is at 0.5 s. The length counts meta events too, so the text event at
    // tick 1920 makes a 2.0 s song even though its only note is at 0.
    EXPECT_NEAR(song.length_seconds, c.length_seconds, 1e-9);
  }
}

// One file the reader must refuse, the limits it is parsed with, and a piece of the message it
// must give.
struct RefuseCase {
  const char* name;
  Bytes file;
  MidiLimits limits;
  const char* error;
};

// A note on with no delay, reused wherever a case needs a valid track.
const Bytes kNote = At(0, {0x90, 60, 100});

// Limits {} take the defaults; the others are bytes, events and seconds. In the five-byte case the
// four delta bytes all ask for one more, which reads as cut short. 0x0FFFFFFF ticks at 1/960 s are
// about 279,620 seconds, well beyond 3600. The header chunk alone is 14 bytes and the track
// chunk's header 8 more, past the 20-byte limit.
const RefuseCase kRefuseCases[] = {
    {"nothing", {}, {}, "not a MIDI file"},
    {"a wave file", Join({Chunk("RIFF", Bytes(20, 0))}), {}, "not a MIDI file"},
    {"a short header",
     Join({Chunk("MThd", {0, 0, 0, 1, 0}), Track({kNote})}),
     {},
     "header is damaged"},
    {"a header longer than the file",
     Bytes{'M', 'T', 'h', 'd', 0x7F, 0, 0, 0, 0, 0, 0, 1, 1, 0},
     {},
     "header is damaged"},
    {"format 3", File(3, 480, {Track({kNote})}), {}, "format 3"},
    {"no tracks", Header(1, 0, 480), {}, "no tracks"},
    {"a division of zero", File(0, 0, {Track({kNote})}), {}, "division is zero"},
    {"an SMPTE rate of 23 frames", File(0, 0xE928, {Track({kNote})}), {}, "SMPTE"},
    {"fewer tracks than the header says",
     Join({Header(1, 2, 480), Track({kNote})}),
     {},
     "cut short after 1 of 2 tracks"},
    {"a track longer than the file",
     Join({Header(0, 1, 480), Bytes{'M', 'T', 'r', 'k', 0, 0, 1, 0}}),
     {},
     "runs past the end"},
    {"data before any status",
     File(0, 480, {Track({At(0, {60, 100})})}),
     {},
     "data before any status"},
    {"a system status in a track", File(0, 480, {Track({At(0, {0xF4})})}), {}, "status byte 244"},
    {"a data byte missing",
     File(0, 480, {Chunk("MTrk", {0, 0x90, 60, 0x80, 60, 0})}),
     {},
     "missing data bytes"},
    {"a message cut by the track's end",
     File(0, 480, {Chunk("MTrk", {0, 0x90, 60})}),
     {},
     "cut short"},
    {"a delta time of five bytes",
     File(0, 480, {Chunk("MTrk", {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})}),
     {},
     "cut short"},
    {"a meta event longer than its track",
     File(0, 480, {Chunk("MTrk", {0, 0xFF, 0x01, 9, 'a'})}),
     {},
     "cut short"},
    {"a sysex longer than its track",
     File(0, 480, {Chunk("MTrk", {0, 0xF0, 0x7F, 1, 2})}),
     {},
     "cut short"},
    {"more events than allowed",
     File(0, 480, {Track({kNote, kNote, kNote})}),
     {1 << 20, 3, 60},
     "more than 3 events"},
    {"longer than allowed",
     File(0, 480, {Track({At(0x0FFFFFFF, {0x90, 1, 1})})}),
     {1 << 20, 100, 3600},
     "longer than 3600 seconds"},
    {"larger than allowed", File(0, 480, {Track({kNote})}), {20, 100, 60}, "larger than 20 bytes"},
};

// A case passes only if parsing throws and the message holds the case's error text; parsing
// without error counts as a failure.
TEST(MidiFileTest, RefusesDamagedFilesAndFilesBeyondTheLimits) {
  for (const RefuseCase& c : kRefuseCases) {
    SCOPED_TRACE(c.name);
    try {
      ParseMidi(c.file, c.limits);
      ADD_FAILURE() << "read";
    } catch (const MidiError& error) {
      EXPECT_NE(error.message().find(c.error), std::string::npos) << error.message();
    }
  }
}

}  // namespace
}  // namespace pelka::tools::midi
