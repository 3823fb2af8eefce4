// The authored form of a sound clip: either a WAV file, or a synthesis description rendered at
// load, so that the repository holds no binary sounds. Every field below is a JSON key of a file
// under content/sounds/ (see content/sounds/README.md for the format with examples).
//
// One-shot sounds layer `voices`. Music uses the sequencer: `tracks` play note strings on named
// `instruments` (each a stack of voices) at `tempo`; `bars` fixes the loop length.
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// One oscillator with its envelope, pitch movement and filters.
struct SynthVoice {
  std::string wave = "sine";  // sine, square, saw, triangle, noise
  float freq = 440;           // Hz; inside an instrument, written at A4 (a note transposes it)
  float freqEnd = 0;          // Hz reached at the end of the sweep; 0: no sweep
  float sweep = 0;            // seconds the sweep takes (exponential); 0: the whole gate
  float detune = 0;           // cents
  float pulseWidth = 0.5f;    // square duty, 0.05..0.95
  float vibratoRate = 0;      // Hz
  float vibratoDepth = 0;     // semitones
  float fmRatio = 0;          // sine modulator at freq * ratio; 0: no FM
  float fmIndex = 0;          // modulation depth (radians) at the start
  float fmDecay = 0;          // seconds for the depth to fall to a tenth; 0: constant
  float start = 0;            // seconds after the clip (or note) begins
  float duration = 0;         // gate in seconds; 0: attack + decay; a note's length replaces it
  float volume = 1;
  float pan = 0;              // -1 left .. 1 right (stereo clips)
  float attack = 0.002f;      // seconds, linear rise
  float decay = 0.1f;         // seconds to fall (exponentially) to the sustain level
  float sustain = 0;          // level 0..1 held while the gate is open
  float release = 0.05f;      // seconds to silence after the gate closes
  float lowpass = 0;          // cutoff Hz; 0: off
  float lowpassEnd = 0;       // cutoff reached at the end of the gate; 0: fixed
  float highpass = 0;         // cutoff Hz; 0: off
  float resonance = 0.707f;   // filter Q
  float drive = 0;            // soft saturation, 0..1
  ENG_FIELDS(wave, freq, freqEnd, sweep, detune, pulseWidth, vibratoRate, vibratoDepth, fmRatio, fmIndex,
             fmDecay, start, duration, volume, pan, attack, decay, sustain, release, lowpass, lowpassEnd,
             highpass, resonance, drive)
};

// A named stack of voices that tracks play notes on.
struct SynthInstrument {
  std::string name;
  float volume = 1;
  std::vector<SynthVoice> voices;
  ENG_FIELDS(name, volume, voices)
};

// A named run of note tokens that tracks insert with "@name".
struct SynthPattern {
  std::string name;
  std::vector<std::string> notes;
  ENG_FIELDS(name, notes)
};

// Notes on one instrument. Tokens, separated by spaces:
//   C4:1  F#3:0.5:0.7  A3+C4+E4:4   pitch(es) : beats [: velocity 0..1]
//   x:0.5                            the instrument at its written pitch (drums)
//   -:1                              rest
//   @riff  @riff*2  @riff^-5         a pattern, optionally repeated and transposed (semitones)
// Beats may be fractions ("1/3").
struct SynthTrack {
  std::string instrument;
  float volume = 1;
  float pan = 0;
  int32_t transpose = 0;       // semitones
  float legato = 0.9f;         // gate as a share of each note's length
  int32_t repeat = 1;          // times the notes play; 0: repeat to fill the loop
  std::vector<std::string> notes;
  ENG_FIELDS(instrument, volume, pan, transpose, legato, repeat, notes)
};

struct ClipDescription {
  std::string wav;             // a WAV file under content/ to use instead of synthesis
  int32_t sampleRate = 44100;
  int32_t channels = 1;        // 1 or 2
  float length = 0;            // seconds; 0: until the last voice or note has faded
  float gain = 1;
  float normalize = 0;         // scale so that the peak is this; 0: leave the level alone
  int32_t seed = 1;            // noise seed (the clip's own: synthesis never touches the game stream)
  bool loop = false;           // wrap tails and effects round so that the clip loops seamlessly
  std::vector<SynthVoice> voices;
  float tempo = 120;           // beats per minute
  int32_t beatsPerBar = 4;
  int32_t bars = 0;            // loop length; 0: until the longest track ends
  std::vector<SynthInstrument> instruments;
  std::vector<SynthPattern> patterns;
  std::vector<SynthTrack> tracks;
  float echoTime = 0;          // seconds; 0: no echo
  float echoFeedback = 0.35f;
  float echoMix = 0.25f;
  float reverbMix = 0;         // 0: no reverb
  float reverbRoom = 0.5f;     // 0..1, longer tail when larger
  ENG_FIELDS(wav, sampleRate, channels, length, gain, normalize, seed, loop, voices, tempo, beatsPerBar, bars,
             instruments, patterns, tracks, echoTime, echoFeedback, echoMix, reverbMix, reverbRoom)
};

}  // namespace eng
