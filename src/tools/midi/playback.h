#pragma once
// The playback engine: a thread that sends a song's events to a sink when their time comes, by
// the steady clock from the song's start, so a song keeps its tempo however late the thread
// wakes. A new song replaces the one playing; a looping song starts again at its end.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/midi/event_sink.h"
#include "tools/midi/midi_file.h"

namespace pelka::tools::midi {

class Playback {
 public:
  // `prepare` runs first on the engine's thread (loading a SoundFont takes a while); songs asked
  // for meanwhile wait for it.
  explicit Playback(EventSink& sink, std::function<void()> prepare = {});
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  void Play(MidiSong song, bool loop);
  void Stop();

 private:
  void Run(std::function<void()> prepare);
  // Plays the song until it ends or another request comes; the lock is held on entry and exit.
  void PlaySong(const MidiSong& song, bool loop, std::unique_lock<std::mutex>& lock);

  EventSink& sink_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // The request the thread has not taken yet.
  bool pending_ = false;
  std::shared_ptr<const MidiSong> next_song_;  // null: stop
  bool next_loop_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace pelka::tools::midi
