// Renders clip descriptions (ClipDescription.h) to PCM. Two steps, so that the content check and
// the null audio backend can know a clip's length without paying for its samples:
//   Compile  checks the description and lays out every voice and note in time;
//   Render   produces interleaved float samples.
// Deterministic: the same description gives the same samples on every run (noise comes from the
// clip's own seed, never from the game's random streams).
#pragma once

#include "engine/audio/ClipDescription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Synthesizer {
 public:
  enum class Wave : uint8_t { Sine, Square, Saw, Triangle, Noise };

  // One voice sounding once: a clip voice, or one instrument voice of one note.
  struct Event {
    const SynthVoice* voice = nullptr;
    Wave wave = Wave::Sine;
    double start = 0;    // seconds
    float gate = 0;      // seconds the envelope is held open
    float ratio = 1;     // frequency multiplier (note transposition)
    float gain = 1;
    float pan = 0;
    uint32_t seed = 1;
  };

  struct Compiled {
    const ClipDescription* description = nullptr;
    int32_t sampleRate = 44100;
    int32_t channels = 1;
    int64_t frames = 0;   // the clip's length
    std::vector<Event> events;
  };

  // Checks `d` and lays out its events. Every problem is appended to `errors` as
  // "file: /json/path: problem"; returns false when there was one. `d` must outlive `out`.
  static bool Compile(const ClipDescription& d, const std::string& file, Compiled& out,
                      std::vector<std::string>& errors);

  // Interleaved samples, frames * channels of them, nominally within [-1, 1].
  static std::vector<float> Render(const Compiled& c);

  // Frequency in Hz of a note name such as "A4", "C#3", "Bb2"; false when it is not one.
  static bool NoteFrequency(const std::string& name, float& hz);

  // Clip lengths are capped so that a typo cannot ask for gigabytes.
  static constexpr float kMaxSeconds = 600;
};

}  // namespace eng
