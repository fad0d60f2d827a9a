/*
 * Hands requests to the engine thread. Play and Stop only record the newest request under the
 * mutex and wake the thread. Several requests made before it wakes collapse into the last one. Run
 * takes each request, silences the sink, and resets it before a new song. PlaySong then sleeps on
 * the condition variable until each event is due.
 */
#include "tools/midi/playback.h"

#include <chrono>
#include <optional>
#include <vector>

#include "tools/midi/song_cursor.h"

namespace pelka::tools::midi {

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

Playback::Playback(EventSink& sink, std::function<void()> prepare) : sink_(sink) {
  // Started in the body, after every member is initialised, so the thread never sees unset fields.
  thread_ = std::thread([this, prepare = std::move(prepare)] { Run(prepare); });
}

Playback::~Playback() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Playback::Play(MidiSong song, bool loop) {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
    next_song_ = std::make_shared<const MidiSong>(std::move(song));
    next_loop_ = loop;
  }
  changed_.notify_all();
}

void Playback::Stop() {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
    next_song_ = nullptr;
  }
  changed_.notify_all();
}

void Playback::Run(std::function<void()> prepare) {
  // Runs without the lock, so Play and Stop return at once while it works. Their requests stay in
  // pending_.
  if (prepare) prepare();
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return quit_ || pending_; });
    if (quit_) break;
    pending_ = false;
    // Moving leaves next_song_ null, so the song is held only by this thread and any later
    // request.
    const std::shared_ptr<const MidiSong> song = std::move(next_song_);
    const bool loop = next_loop_;
    lock.unlock();
    // The sink is called without the lock, so a slow sink does not hold up Play or Stop.
    sink_.NotesOff();
    if (song != nullptr) sink_.Reset();
    lock.lock();
    if (song != nullptr) PlaySong(*song, loop, lock);
  }
  lock.unlock();
  sink_.NotesOff();
}

void Playback::PlaySong(const MidiSong& song, bool loop, std::unique_lock<std::mutex>& lock) {
  const auto interrupted = [this] { return quit_ || pending_; };
  const Clock::time_point start = Clock::now();
  SongCursor cursor(song, loop);
  while (!interrupted()) {
    const std::optional<double> due = cursor.NextDue();
    if (!due) return;
    // The deadline counts from the song's start, so a late wake does not delay later events. It
    // returns true when a request or quit came instead.
    if (changed_.wait_until(lock, start + Seconds(*due), interrupted)) return;
    // Every event that is due goes out at once, without the lock, so requests are not held up.
    const std::vector<const MidiEvent*> events =
        cursor.TakeDue(std::chrono::duration<double>(Clock::now() - start).count());
    lock.unlock();
    for (const MidiEvent* event : events)
      sink_.Send(*event);
    lock.lock();
  }
}

}  // namespace pelka::tools::midi
