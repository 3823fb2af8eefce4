// Who plays the music: the audio manager registers itself here, so that the game core can switch
// songs without depending on the audio code above it.
#pragma once

namespace eng {
class AudioClip;
}

class MusicPlayer {
 public:
  static MusicPlayer* Current() { return _current; }
  static void SetCurrent(MusicPlayer* player) { _current = player; }
  virtual void PlayMusic(const eng::AudioClip* song) = 0;

 protected:
  ~MusicPlayer() = default;

 private:
  static inline MusicPlayer* _current = nullptr;
};
