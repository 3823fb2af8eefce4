/*
 * Turns a textual clip description into audio samples in two stages. Compile checks the
 * description and flattens its free-standing voices and its tracks into a list of timed events,
 * reporting problems by their place in the file. Render then synthesises each event on its own,
 * mixes them, deals with tails past the end, applies echo and reverb, and sets the level. Events
 * point into the description, so it must stay alive and unmoved until Render has finished. Noise
 * seeds come from the description's seed and the event's index, which makes the noise repeatable.
 */
#include "engine/audio/Synthesizer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace eng {
namespace {

using Wave = Synthesizer::Wave;
constexpr double kPi = std::numbers::pi;
// Tracks are read at depth 0 and each pattern reference adds one, so a reference met at depth 8 is
// refused.
constexpr int kMaxPatternDepth = 8;
constexpr float kTailSeconds = 3.0f;  // effect tails kept when the clip length is automatic

// --- compile ------------------------------------------------------------------------------

class Problems {
 public:
  // Keeps references to both arguments, so the file name and the list must outlive this object.
  Problems(const std::string& file, std::vector<std::string>& out) : _file(file), _out(out) {}
  // A problem inside a pattern used several times is reported once.
  void Add(const std::string& pointer, const std::string& problem) {
    std::string line = _file + ": " + pointer + ": " + problem;
    if (std::find(_out.begin(), _out.end(), line) != _out.end()) return;
    _out.push_back(std::move(line));
    ++_count;
  }
  // Counts the lines added through this object, not those the list already held. Compile uses it
  // to decide whether to go on.
  int Count() const { return _count; }

 private:
  const std::string& _file;
  std::vector<std::string>& _out;
  int _count = 0;
};

// Leaves `wave` untouched when the name is unknown.
bool ParseWave(const std::string& name, Wave& wave) {
  static constexpr std::array<std::pair<const char*, Wave>, 5> kWaves{{
      {"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle}, {"noise", Wave::Noise}}};
  for (const auto& [n, w] : kWaves)
    if (name == n) {
      wave = w;
      return true;
    }
  return false;
}

void CheckVoice(const SynthVoice& v, const std::string& at, Wave& wave, Problems& p) {
  if (!ParseWave(v.wave, wave))
    p.Add(at + "/wave", "unknown wave \"" + v.wave + "\" (sine, square, saw, triangle or noise)");
  // Noise has no pitch, so its frequency is not checked. The negated comparison also catches NaN,
  // which would pass a plain `freq <= 0` test.
  if (wave != Wave::Noise && !(v.freq > 0)) p.Add(at + "/freq", "must be above 0 Hz");
  if (v.freqEnd < 0) p.Add(at + "/freqEnd", "must be 0 (no sweep) or above");
  const std::pair<const char*, float> nonNegative[] = {
      {"sweep", v.sweep},     {"start", v.start},     {"duration", v.duration}, {"attack", v.attack},
      {"decay", v.decay},     {"release", v.release}, {"lowpass", v.lowpass},   {"lowpassEnd", v.lowpassEnd},
      {"highpass", v.highpass}, {"vibratoRate", v.vibratoRate}, {"fmRatio", v.fmRatio}, {"fmDecay", v.fmDecay},
      {"volume", v.volume}};
  // Written as !(value >= 0) so that NaN is reported along with negative values.
  for (const auto& [name, value] : nonNegative)
    if (!(value >= 0)) p.Add(at + "/" + name, "must not be negative");
  if (v.sustain < 0 || v.sustain > 1) p.Add(at + "/sustain", "must be within 0..1");
  if (v.pan < -1 || v.pan > 1) p.Add(at + "/pan", "must be within -1..1");
  if (v.pulseWidth < 0.05f || v.pulseWidth > 0.95f) p.Add(at + "/pulseWidth", "must be within 0.05..0.95");
  if (v.drive < 0 || v.drive > 1) p.Add(at + "/drive", "must be within 0..1");
  // Resonance is the filter's q, and Svf::Set divides by it, so it has to stay clear of zero.
  if (!(v.resonance > 0.1f) || v.resonance > 20) p.Add(at + "/resonance", "must be within 0.1..20");
}

// Accepts decimals and fractions, so that triplets can be written exactly: "3/2" gives 1.5. The
// split is at the first slash and the right side is parsed the same way, so "1/2/4" is 1 / (2/4) =
// 2.
bool ParseNumber(std::string_view s, double& out) {
  if (s.empty()) return false;
  const size_t slash = s.find('/');
  if (slash != std::string_view::npos) {
    double a = 0, b = 0;
    if (!ParseNumber(s.substr(0, slash), a) || !ParseNumber(s.substr(slash + 1), b) || b == 0) return false;
    out = a / b;
    return true;
  }
  // from_chars for doubles wants no leading '+' and accepts ".5" only with a digit before on
  // some libraries, so go through strtod on a copy.
  const std::string copy(s);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  // The whole text must be consumed, so "1.5x" fails; infinities and NaN, which strtod accepts,
  // fail as well.
  return end == copy.c_str() + copy.size() && std::isfinite(out);
}

bool ParseInt(std::string_view s, int& out) {
  // from_chars rejects a leading '+', but shifts such as "^+12" should work.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

constexpr int kRest = -1000;      // a rest
// A marker kept far from real pitches: note names alone give -58 (Cb0) to 63 (B#9) before
// transposing. It is stored without the transposition, so it can still be recognised by equality.
constexpr int kWritten = -2000;   // "x": the instrument at its written pitch

struct Note {
  // Position and length in beats, counted from the start of the track, not of the pattern the note
  // came from.
  double beat = 0;
  double beats = 0;
  float velocity = 1;
  std::vector<int> pitches;  // semitones from A4, or kWritten
};

// Expands note tokens (with pattern references) into notes starting at `beat`.
class NoteReader {
 public:
  NoteReader(const ClipDescription& d, Problems& p) : _d(d), _p(p) {}

  // `beat` is a running cursor shared with nested patterns: it moves past each note and rest, so
  // after the call it holds the end of the passage. CompileTracks starts it at 0 and uses the
  // result as the track's length. Notes are appended in order of their beat.
  void Read(const std::vector<std::string>& notes, const std::string& at, int transpose, int depth, double& beat,
            std::vector<Note>& out) {
    for (size_t i = 0; i < notes.size(); ++i) {
      // One string may hold several tokens separated by white space.
      std::istringstream tokens(notes[i]);
      std::string token;
      const std::string where = at + "/" + std::to_string(i);
      while (tokens >> token) ReadToken(token, where, transpose, depth, beat, out);
    }
  }

 private:
  void ReadToken(const std::string& token, const std::string& where, int transpose, int depth, double& beat,
                 std::vector<Note>& out) {
    // The stream extraction never yields an empty token, so front() is valid.
    if (token.front() == '@') return ReadPattern(token, where, transpose, depth, beat, out);
    std::vector<std::string> parts;
    std::istringstream fields(token);
    for (std::string part; std::getline(fields, part, ':');) parts.push_back(part);
    if (parts.size() < 2 || parts.size() > 3)
      return _p.Add(where, "note \"" + token + "\" is not pitch:beats or pitch:beats:velocity");
    Note n;
    n.beat = beat;
    if (!ParseNumber(parts[1], n.beats) || !(n.beats > 0))
      return _p.Add(where, "note \"" + token + "\": beats must be a number above 0");
    if (parts.size() == 3) {
      double v = 0;
      if (!ParseNumber(parts[2], v) || v < 0 || v > 1)
        return _p.Add(where, "note \"" + token + "\": velocity must be within 0..1");
      n.velocity = static_cast<float>(v);
    }
    // Time moves on before the rest check, so a rest takes up its beats although it adds no note.
    beat += n.beats;
    if (parts[0] == "-") return;
    // A '+' joins the pitches of a chord: "C4+E4+G4:2" becomes one note of two beats with three
    // pitches.
    std::istringstream pitches(parts[0]);
    for (std::string pitch; std::getline(pitches, pitch, '+');) {
      if (pitch == "x") {
        n.pitches.push_back(kWritten);
        continue;
      }
      float hz = 0;
      if (!Synthesizer::NoteFrequency(pitch, hz))
        return _p.Add(where, "note \"" + token + "\": \"" + pitch + "\" is not a note name (like C4, F#3, Bb2), x or -");
      // Back from hertz to whole semitones around A4: C4 is about 261.63 Hz, 12 * log2(261.63 /
      // 440) rounds to -9, and a transposition of 12 makes it 3.
      n.pitches.push_back(static_cast<int>(std::lround(12 * std::log2(hz / 440.0))) + transpose);
    }
    out.push_back(std::move(n));
  }

  void ReadPattern(const std::string& token, const std::string& where, int transpose, int depth, double& beat,
                   std::vector<Note>& out) {
    // The name ends at the first '*' (repeat count) or '^' (shift in semitones), which may come in
    // either order. "@riff*2^12" reads as riff, played twice, an octave up.
    const size_t cut = token.find_first_of("*^");
    const std::string name = token.substr(1, cut == std::string::npos ? std::string::npos : cut - 1);
    int times = 1, shift = 0;
    for (size_t i = cut; i != std::string::npos && i < token.size();) {
      const size_t next = token.find_first_of("*^", i + 1);
      const std::string_view value(token.data() + i + 1, (next == std::string::npos ? token.size() : next) - i - 1);
      int parsed = 0;
      if (!ParseInt(value, parsed)) return _p.Add(where, "pattern reference \"" + token + "\" is malformed");
      (token[i] == '*' ? times : shift) = parsed;
      i = next;
    }
    if (times < 1) return _p.Add(where, "pattern reference \"" + token + "\": the count must be 1 or more");
    // Without this limit a pattern that refers to itself would recurse until the stack ran out.
    if (depth >= kMaxPatternDepth)
      return _p.Add(where, "patterns nest more than " + std::to_string(kMaxPatternDepth) + " deep (one refers to itself?)");
    for (size_t k = 0; k < _d.patterns.size(); ++k) {
      if (_d.patterns[k].name != name) continue;
      // Shifts add up through the nesting: a track transposed by 2 that uses "^12" reads the
      // pattern at 14. The shared cursor places each repetition right after the one before.
      for (int t = 0; t < times; ++t)
        Read(_d.patterns[k].notes, "/patterns/" + std::to_string(k) + "/notes", transpose + shift, depth + 1, beat, out);
      return;
    }
    _p.Add(where, "no pattern named \"" + name + "\"");
  }

  const ClipDescription& _d;
  Problems& _p;
};

// Hashes the clip's seed with an event's index, so that events of the same noise voice do not get
// identical noise.
uint32_t Mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  // Zero is replaced because Xorshift would stay at zero for good.
  return h ? h : 1;
}

// The end in seconds, release included. Events hold only a pointer to their voice, so the
// description must still exist.
float EventEnd(const Synthesizer::Event& e) { return static_cast<float>(e.start) + e.gate + e.voice->release; }

// Relies on Compile having stopped at earlier problems: the tempo is above zero and instrument
// names are unique. Each note becomes one event per pitch and per voice of the instrument, so a
// three-note chord on a two-voice instrument makes six.
void CompileTracks(const ClipDescription& d, std::vector<Synthesizer::Event>& events, double& endBeat, Problems& p) {
  const double secondsPerBeat = 60.0 / d.tempo;
  const double loopBeats = static_cast<double>(d.bars) * d.beatsPerBar;
  NoteReader reader(d, p);
  std::vector<Wave> waves;
  for (size_t t = 0; t < d.tracks.size(); ++t) {
    const SynthTrack& track = d.tracks[t];
    const std::string at = "/tracks/" + std::to_string(t);
    const SynthInstrument* instrument = nullptr;
    for (const SynthInstrument& i : d.instruments)
      if (i.name == track.instrument) instrument = &i;
    if (!instrument) p.Add(at + "/instrument", "no instrument named \"" + track.instrument + "\"");
    if (track.repeat < 0) p.Add(at + "/repeat", "must be 0 (fill the loop) or more");
    if (track.repeat == 0 && d.bars <= 0) p.Add(at + "/repeat", "0 (fill the loop) needs the clip's bars");
    if (!(track.legato > 0) || track.legato > 4) p.Add(at + "/legato", "must be within 0..4");
    if (track.pan < -1 || track.pan > 1) p.Add(at + "/pan", "must be within -1..1");
    double length = 0;
    std::vector<Note> notes;
    reader.Read(track.notes, at + "/notes", track.transpose, 0, length, notes);
    // The small tolerance absorbs rounding from summed fractions, so a track of thirds that fills
    // the bars exactly is accepted.
    if (d.bars > 0 && track.repeat > 0 && length * track.repeat > loopBeats + 1e-9)
      p.Add(at + "/notes", "the track lasts " + std::to_string(length * track.repeat) + " beats, longer than the " +
                               std::to_string(static_cast<int>(loopBeats)) + " beats of the clip's bars");
    // After a problem, later tracks are still checked but add no events. The length test also
    // protects the fill loop below, where a track of zero beats would never reach the end.
    if (!instrument || length <= 0 || p.Count() > 0) continue;
    waves.assign(instrument->voices.size(), Wave::Sine);
    for (size_t v = 0; v < instrument->voices.size(); ++v) ParseWave(instrument->voices[v].wave, waves[v]);
    // With repeat 0 the track is repeated until the bars are full. For 16 beats and a track of 6,
    // passes begin at 0, 6 and 12, and the last one plays only its notes before beat 4.
    for (int pass = 0; track.repeat == 0 ? pass * length < loopBeats : pass < track.repeat; ++pass) {
      const double offset = pass * length;
      for (const Note& n : notes) {
        // Stopping at the first late note works because the notes are in order of beat. A note
        // that begins in time keeps its full length, even past the loop's end.
        if (track.repeat == 0 && offset + n.beat >= loopBeats) break;
        for (int pitch : n.pitches)
          for (size_t v = 0; v < instrument->voices.size(); ++v) {
            const SynthVoice& voice = instrument->voices[v];
            Synthesizer::Event e;
            e.voice = &voice;
            e.wave = waves[v];
            e.start = (offset + n.beat) * secondsPerBeat + voice.start;
            // The gate comes from the written beats, not from the voice's duration. One beat at
            // 120 per minute with a legato of 0.5 holds for 0.25 s.
            e.gate = static_cast<float>(n.beats * secondsPerBeat * track.legato);
            // A factor on the voice's own frequency, not an absolute pitch: A4 gives 1 and
            // therefore plays at `freq`. With `freq` at 440, C4 gives 2^(-9/12), about 0.595, and
            // sounds at about 261.6 Hz.
            e.ratio = pitch == kWritten ? 1.0f : static_cast<float>(std::exp2(pitch / 12.0));
            e.gain = track.volume * instrument->volume * n.velocity * voice.volume;
            e.pan = std::clamp(track.pan + voice.pan, -1.0f, 1.0f);
            // The size before the push is this event's index, which continues after the
            // free-standing voices.
            e.seed = Mix(static_cast<uint32_t>(d.seed), static_cast<uint32_t>(events.size()));
            events.push_back(e);
          }
      }
      endBeat = std::max(endBeat, offset + length);
    }
  }
}

// Seconds until the echo and reverb have faded to about -40 dB.
double EffectTail(const ClipDescription& d) {
  // The n-th echo has a level of echoMix * echoFeedback^(n-1), and the logarithms solve for the n
  // that brings it to 0.01. With mix 0.5, feedback 0.5 and 0.25 s between echoes, n is about 6.6
  // and the tail about 1.66 s.
  double tail = 0;
  if (d.echoTime > 0 && d.echoMix > 0 && d.echoFeedback > 0)
    tail += d.echoTime * std::max(1.0, std::log(0.01 / d.echoMix) / std::log(d.echoFeedback) + 1);
  else if (d.echoTime > 0 && d.echoMix > 0)
    tail += d.echoTime;
  if (d.reverbMix > 0) {
    // The combs lose 20*log10(feedback) dB per pass of about 28 ms.
    const double feedback = 0.7 + 0.28 * std::clamp(d.reverbRoom, 0.0f, 1.0f);
    // A room of 0.5 gives a feedback of 0.84, a loss of about 1.51 dB per pass, so 40 dB take
    // about 26 passes or 0.74 s.
    tail += 40 / (-20 * std::log10(feedback)) * 0.028;
  }
  return std::min<double>(tail, kTailSeconds);
}

// --- render -------------------------------------------------------------------------------

constexpr int kSineBits = 12;
constexpr int kSineSize = 1 << kSineBits;

// The table is built on the first call and shared afterwards. Its extra entry repeats the start of
// the wave, so that interpolating from the last step can read its right-hand neighbour without
// wrapping.
const std::array<float, kSineSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kSineSize + 1> t{};
    for (int i = 0; i <= kSineSize; ++i) t[i] = static_cast<float>(std::sin(2 * kPi * i / kSineSize));
    return t;
  }();
  return table;
}

// Sine of a phase in turns (any value; wraps).
inline float Sine(const std::array<float, kSineSize + 1>& table, double phase) {
  // floor, unlike truncation, also wraps the negative phases that frequency modulation produces:
  // -0.25 becomes 0.75.
  const double wrapped = phase - std::floor(phase);
  const double x = wrapped * kSineSize;
  const int i = static_cast<int>(x);
  const float f = static_cast<float>(x - i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// Softens the steps of saw and square waves so that high notes do not alias harshly.
inline float PolyBlep(double t, double dt) {
  // `t` is the phase in turns and `dt` its step per sample. The correction covers one sample on
  // each side of the wrap, going up to 1 just before it and from -1 just after it, and is zero
  // elsewhere. For a saw at phase 0 this turns -1 into 0, the middle of the jump.
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1);
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return static_cast<float>(t * t + t + t + 1);
  }
  return 0;
}

// A rational tanh: close enough for saturation and many times cheaper.
inline float SoftClip(float x) {
  // The curve reaches exactly 1 at 3 (3 * 36 / 108), so the limits join it without a step.
  if (x > 3) return 1;
  if (x < -3) return -1;
  const float x2 = x * x;
  return x * (27 + x2) / (27 + 9 * x2);
}

// Zavalishin's state-variable filter: stable while its cutoff moves.
struct Svf {
  // ic1 and ic2 are the filter's memory and belong to one signal. Set changes only the
  // coefficients, which is why the cutoff can be moved in the middle of a note without clearing
  // the filter.
  float ic1 = 0, ic2 = 0;
  float a1 = 0, a2 = 0, a3 = 0, k = 1.414f;
  void Set(float cutoff, float q, float rate) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops
    // short of it, at 21600 Hz for a rate of 48000.
    const float fc = std::clamp(cutoff, 10.0f, rate * 0.45f);
    const float g = static_cast<float>(std::tan(kPi * fc / rate));
    k = 1 / q;
    a1 = 1 / (1 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  // Returns the low-pass output; `high` gets the high-pass one.
  float Step(float x, float& high) {
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    high = x - k * v1 - v2;
    return v2;
  }
};

struct Xorshift {
  // Must not start at 0, or the sequence stays there; Mix guarantees that for events.
  uint32_t s;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the 32-bit state to about -1..1; 2^31 lands on 0.
    return static_cast<float>(s) * (2.0f / 4294967296.0f) - 1.0f;
  }
};

// ADSR: linear attack, exponential decay and release. Level 1 is the peak.
class Envelope {
 public:
  // Times are converted to samples and the curves to factors per sample. Decay covers 99% of the
  // way to the sustain level in its set time, and release falls to a thousandth (-60 dB) in its
  // own. A time of zero gives a factor of 0, which jumps straight to the target, and a zero attack
  // starts at the peak.
  Envelope(const SynthVoice& v, float gate, float rate)
      : _attack(v.attack * rate), _gate(gate * rate), _sustain(v.sustain),
        _decayMul(v.decay > 0 ? std::exp(std::log(0.01f) / (v.decay * rate)) : 0.0f),
        _releaseMul(v.release > 0 ? std::exp(std::log(0.001f) / (v.release * rate)) : 0.0f),
        _level(v.attack > 0 ? 0.0f : 1.0f) {}

  float Next() {
    const float n = static_cast<float>(_n++);
    // The gate is tested first, so a note shorter than its attack is released from the level it
    // has reached rather than from the peak.
    if (n >= _gate) {
      _level *= _releaseMul;
    } else if (n < _attack) {
      // The +1 brings the last attack sample to exactly 1: with 480 samples, number 479 gives 480
      // / 480.
      _level = (n + 1) / _attack;
    } else {
      _level = _sustain + (_level - _sustain) * _decayMul;
    }
    return _level;
  }

  // Nothing more will be heard: past the attack and below -80 dB with nothing to hold it up.
  bool Done() const {
    return _level < 1e-4f && static_cast<float>(_n) > _attack && (_sustain <= 0 || static_cast<float>(_n) >= _gate);
  }

 private:
  float _attack, _gate, _sustain, _decayMul, _releaseMul;
  float _level;
  int64_t _n = 0;
};

// Renders one event into `out` (mono, `n` samples, already zeroed).
void RenderEvent(const Synthesizer::Event& e, float rate, float* out, int64_t n) {
  const SynthVoice& v = *e.voice;
  const auto& sine = SineTable();
  const double baseHz = v.freq * e.ratio * std::exp2(v.detune / 1200.0);
  // At least one sample, because the sweep exponents below divide by this.
  const double gateSamples = std::max(1.0, static_cast<double>(e.gate) * rate);
  // A sweep time of 0 spreads the pitch sweep over the whole gate.
  const double sweepSamples = v.sweep > 0 ? v.sweep * rate : gateSamples;
  // A constant factor per sample makes the sweep even in pitch. It uses the ratio of the written
  // frequencies, so the interval follows the note: a voice from 880 to 220 Hz played an octave up
  // goes from 1760 to 440.
  const double sweepMul = v.freqEnd > 0 ? std::pow(v.freqEnd / v.freq, 1.0 / sweepSamples) : 1.0;
  const double vibInc = v.vibratoRate / rate;
  // The modulation depth falls to a tenth every fmDecay seconds; 0 keeps it constant.
  const double fmDecayMul = v.fmDecay > 0 ? std::exp(std::log(0.1) / (v.fmDecay * rate)) : 1.0;
  const bool lowpass = v.lowpass > 0;
  const double cutoffMul = lowpass && v.lowpassEnd > 0 ? std::pow(v.lowpassEnd / v.lowpass, 1.0 / gateSamples) : 1.0;
  const float drive = 1 + 9 * v.drive;
  // Brings a full-scale input back to full scale after the drive. A drive of 0.1 multiplies by
  // 1.9, which SoftClip turns into about 0.978, so the result is scaled by about 1.023.
  const float driveNorm = 1 / SoftClip(drive);

  Envelope env(v, e.gate, rate);
  Xorshift noise{e.seed};
  Svf low, high;
  double cutoff = v.lowpass;
  if (lowpass) low.Set(static_cast<float>(cutoff), v.resonance, rate);
  if (v.highpass > 0) high.Set(v.highpass, v.resonance, rate);
  // The modulation index is given in radians, while Sine takes turns, hence the division by 2 pi.
  double hz = baseHz, phase = 0, vibPhase = 0, modPhase = 0, fmIndex = v.fmIndex / (2 * kPi);

  double vibrato = 1;
  for (int64_t i = 0; i < n; ++i) {
    // Vibrato is slow enough to update every eighth sample, which saves an exp2 on the others; its
    // phase therefore moves eight steps at a time. The depth is in semitones either way.
    if (v.vibratoDepth > 0 && (i & 7) == 0) {
      vibrato = std::exp2(v.vibratoDepth / 12.0 * Sine(sine, vibPhase));
      vibPhase += vibInc * 8;
    }
    const double f = hz * vibrato;
    // Half a turn per sample is the highest frequency the rate can carry. The cap also keeps the
    // phase below 1.5, so the single subtraction after the switch is enough to wrap it.
    const double inc = std::min(f / rate, 0.5);
    float s = 0;
    switch (e.wave) {
      case Wave::Sine:
        if (v.fmRatio > 0) {
          s = Sine(sine, phase + fmIndex * Sine(sine, modPhase));
          modPhase += inc * v.fmRatio;
          fmIndex *= fmDecayMul;
        } else {
          s = Sine(sine, phase);
        }
        break;
      case Wave::Square: {
        s = phase < v.pulseWidth ? 1.0f : -1.0f;
        s += PolyBlep(phase, inc);
        // Moves the phase so that the falling edge at pulseWidth lies at 0, where PolyBlep expects
        // a step. The rising edge is already there and is corrected with the opposite sign.
        double t2 = phase + 1 - v.pulseWidth;
        s -= PolyBlep(t2 - std::floor(t2), inc);
        break;
      }
      case Wave::Saw:
        s = static_cast<float>(2 * phase - 1) - PolyBlep(phase, inc);
        break;
      case Wave::Triangle:
        // Runs from 1 at phase 0 down to -1 at 0.5 and back. It has corners but no jumps, so no
        // step correction is applied.
        s = static_cast<float>(4 * std::abs(phase - 0.5) - 1);
        break;
      case Wave::Noise:
        s = noise.Next();
        break;
    }
    phase += inc;
    if (phase >= 1) phase -= 1;
    // Once the sweep time is over the pitch holds at the final frequency.
    if (i < sweepSamples) hz *= sweepMul;

    if (lowpass) {
      // The cutoff moves every sample, but the coefficients, which need a tangent, are refreshed
      // only every 32.
      if (cutoffMul != 1.0 && (i & 31) == 0) {
        low.Set(static_cast<float>(cutoff), v.resonance, rate);
      }
      cutoff *= cutoffMul;
      float unused;
      s = low.Step(s, unused);
    }
    // The sample may be both input and output here because Step takes its input by value. The
    // low-pass result is discarded.
    if (v.highpass > 0) high.Step(s, s);
    // Saturation comes before the envelope, so the tone keeps its distortion while the note fades.
    if (v.drive > 0) s = SoftClip(s * drive) * driveNorm;
    out[i] = s * env.Next();
    // Leaving early relies on the buffer having been zeroed, since the remaining samples are not
    // written. Testing every 64 samples keeps the check cheap.
    if ((i & 63) == 63 && env.Done()) break;
  }
}

// Freeverb-style: parallel damped combs into series all-passes, one set per channel.
class Reverb {
 public:
  Reverb(float room, float rate, int channel) {
    // The delay lengths are given in samples at 44100 Hz and scaled to keep the same times: 1116
    // becomes 1214 at 48000. The second channel's lines are 23 samples longer before scaling, so
    // that left and right differ.
    const float scale = rate / 44100.0f;
    const int spread = channel * 23;
    static constexpr int kCombs[] = {1116, 1188, 1277, 1356};
    static constexpr int kPasses[] = {556, 441};
    for (int c : kCombs) _combs.push_back({std::vector<float>(static_cast<size_t>((c + spread) * scale), 0.0f)});
    for (int a : kPasses) _passes.push_back({std::vector<float>(static_cast<size_t>((a + spread) * scale), 0.0f)});
    _feedback = 0.7f + 0.28f * std::clamp(room, 0.0f, 1.0f);
  }

  float Step(float x) {
    float sum = 0;
    for (Line& c : _combs) {
      const float y = c.buffer[c.pos];
      // A one-pole low-pass inside the loop makes high frequencies die away faster than low ones.
      c.store = y * (1 - kDamp) + c.store * kDamp;
      // The quarter balances the sum of four combs. The feedback stays at or below 0.98, so the
      // loop decays.
      c.buffer[c.pos] = x * 0.25f + c.store * _feedback;
      if (++c.pos == c.buffer.size()) c.pos = 0;
      sum += y;
    }
    for (Line& a : _passes) {
      const float y = a.buffer[a.pos];
      // The all-pass stages run in series, each taking the last one's output, and thicken the
      // echoes. The result is the wet signal alone; the caller adds the dry one.
      a.buffer[a.pos] = sum + y * 0.5f;
      if (++a.pos == a.buffer.size()) a.pos = 0;
      sum = y - sum;
    }
    return sum;
  }

 private:
  static constexpr float kDamp = 0.3f;
  struct Line {
    std::vector<float> buffer;
    size_t pos = 0;
    float store = 0;
  };
  std::vector<Line> _combs, _passes;
  float _feedback;
};

// Echo and reverb over interleaved samples, in place. A loop first runs the effects over its
// last `warmup` frames, so that its start already holds the tail of its end.
void ApplyEffects(const ClipDescription& d, std::vector<float>& samples, int channels, float rate, size_t warmup) {
  const bool echo = d.echoTime > 0 && d.echoMix > 0;
  const bool reverb = d.reverbMix > 0;
  if (!echo && !reverb) return;
  const size_t frames = samples.size() / channels;
  // A loop shorter than the requested warm-up is run through once in full.
  warmup = std::min(warmup, frames);
  // The dry end, kept before the main pass overwrites it.
  const std::vector<float> end(samples.end() - static_cast<std::ptrdiff_t>(warmup * channels), samples.end());
  for (int c = 0; c < channels; ++c) {
    // At least one sample, since the position wraps by comparing with the size. Each channel has
    // its own delay and reverb, so nothing crosses between left and right.
    std::vector<float> delay(echo ? std::max<size_t>(1, static_cast<size_t>(d.echoTime * rate)) : 1, 0.0f);
    size_t pos = 0;
    Reverb room(d.reverbRoom, rate, c);
    // Pass 0 feeds the loop's end through the effects and drops the output, only to fill their
    // delay lines; pass 1 writes the result. One-shot clips have no warm-up and begin with pass 1
    // and silent lines.
    for (int pass = warmup > 0 ? 0 : 1; pass < 2; ++pass) {
      const bool keep = pass == 1;
      const size_t count = keep ? frames : warmup;
      for (size_t i = 0; i < count; ++i) {
        const size_t at = i * channels + c;
        // `end` starts at its own index 0, so the same frame arithmetic serves both buffers.
        const float x = keep ? samples[at] : end[at];
        float y = x;
        if (echo) {
          const float wet = delay[pos];
          delay[pos] = x + wet * d.echoFeedback;
          if (++pos == delay.size()) pos = 0;
          y += wet * d.echoMix;
        }
        // The reverb is fed the signal with its echoes, so they reverberate too.
        if (reverb) y += room.Step(y) * d.reverbMix;
        if (keep) samples[at] = y;
      }
    }
  }
}

}  // namespace

bool Synthesizer::NoteFrequency(const std::string& name, float& hz) {
  // Octave numbers change at C, so within octave 4 the C is 9 semitones below A4 and the B is 2
  // above it. Bb2 is 2 - 1 - 24 = -23, about 116.5 Hz.
  static constexpr int kSemitones[] = {0, 2, -9, -7, -5, -4, -2};  // A B C D E F G from A4's octave
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int semis = kSemitones[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') semis += 1, ++i;
  else if (name[i] == 'b') semis -= 1, ++i;
  int octave = 0;
  // The rest of the name must be one octave digit's worth, 0 to 9, with nothing after it; `hz` is
  // written only on success.
  if (i >= name.size() || !ParseInt(std::string_view(name).substr(i), octave) || octave < 0 || octave > 9) return false;
  // C..B belong to their octave number; A and B of octave 4 sit above C4.
  semis += (octave - 4) * 12;
  hz = static_cast<float>(440.0 * std::exp2(semis / 12.0));
  return true;
}

bool Synthesizer::Compile(const ClipDescription& d, const std::string& file, Compiled& out,
                          std::vector<std::string>& errors) {
  Problems p(file, errors);
  // Starts from an empty result, so nothing is left from an earlier compile. On failure it may be
  // partly filled and should not be rendered.
  out = Compiled{};
  out.description = &d;
  out.sampleRate = d.sampleRate;
  out.channels = d.channels;
  if (d.sampleRate < 8000 || d.sampleRate > 192000) p.Add("/sampleRate", "must be within 8000..192000");
  if (d.channels != 1 && d.channels != 2) p.Add("/channels", "must be 1 or 2");
  if (d.length < 0 || d.length > kMaxSeconds) p.Add("/length", "must be within 0.." + std::to_string(int(kMaxSeconds)) + " seconds");
  if (d.normalize < 0 || d.normalize > 1) p.Add("/normalize", "must be within 0..1");
  if (d.gain < 0) p.Add("/gain", "must not be negative");
  if (!(d.tempo > 0)) p.Add("/tempo", "must be above 0");
  if (d.beatsPerBar < 1) p.Add("/beatsPerBar", "must be 1 or more");
  if (d.bars < 0) p.Add("/bars", "must not be negative");
  if (d.echoTime < 0 || d.echoTime > 2) p.Add("/echoTime", "must be within 0..2 seconds");
  if (d.echoFeedback < 0 || d.echoFeedback > 0.95f) p.Add("/echoFeedback", "must be within 0..0.95");
  if (d.reverbMix < 0 || d.reverbMix > 1) p.Add("/reverbMix", "must be within 0..1");
  if (d.voices.empty() && d.tracks.empty()) p.Add("/", "the clip has no voices, tracks or wav");

  for (size_t i = 0; i < d.voices.size(); ++i) {
    Event e;
    e.voice = &d.voices[i];
    CheckVoice(d.voices[i], "/voices/" + std::to_string(i), e.wave, p);
    e.start = e.voice->start;
    // A voice without a duration is held just for its attack and decay: 0.01 s and 0.2 s give a
    // gate of 0.21 s.
    e.gate = e.voice->duration > 0 ? e.voice->duration : e.voice->attack + e.voice->decay;
    e.gain = e.voice->volume;
    e.pan = e.voice->pan;
    e.seed = Mix(static_cast<uint32_t>(d.seed), static_cast<uint32_t>(i));
    out.events.push_back(e);
  }
  for (size_t i = 0; i < d.instruments.size(); ++i) {
    const std::string at = "/instruments/" + std::to_string(i);
    if (d.instruments[i].voices.empty()) p.Add(at + "/voices", "an instrument needs at least one voice");
    // Compares with earlier instruments only, so the problem is reported at the later of the two.
    for (size_t k = 0; k < i; ++k)
      if (d.instruments[k].name == d.instruments[i].name) p.Add(at + "/name", "a second instrument named \"" + d.instruments[i].name + "\"");
    for (size_t v = 0; v < d.instruments[i].voices.size(); ++v) {
      Wave w;
      CheckVoice(d.instruments[i].voices[v], at + "/voices/" + std::to_string(v), w, p);
    }
  }
  // Tracks are compiled only after these checks pass, because that step divides by the tempo and
  // looks instruments up by name.
  if (p.Count() > 0) return false;

  double endBeat = 0;
  CompileTracks(d, out.events, endBeat, p);
  if (p.Count() > 0) return false;

  // An explicit length wins, then the bars: 4 bars of 4 beats at a tempo of 120 last 8 s.
  // Otherwise the clip ends with its last beat or the last release, whichever is later.
  double seconds = d.length;
  if (seconds <= 0 && d.bars > 0) seconds = d.bars * d.beatsPerBar * 60.0 / d.tempo;
  if (seconds <= 0) {
    seconds = endBeat * 60.0 / d.tempo;
    for (const Event& e : out.events) seconds = std::max(seconds, static_cast<double>(EventEnd(e)));
    // Loops get no extra time for effects; Render carries their tail over into the start instead.
    if (!d.loop) seconds += EffectTail(d);
  }
  if (seconds > kMaxSeconds) {
    p.Add("/", "the clip would last " + std::to_string(static_cast<int>(seconds)) + " s, more than " +
                   std::to_string(static_cast<int>(kMaxSeconds)));
    return false;
  }
  // At least one frame, so that Render's wrap by the clip length never divides by zero.
  out.frames = std::max<int64_t>(1, static_cast<int64_t>(std::llround(seconds * d.sampleRate)));
  return true;
}

std::vector<float> Synthesizer::Render(const Compiled& c) {
  const ClipDescription& d = *c.description;
  const float rate = static_cast<float>(c.sampleRate);
  const int ch = c.channels;

  // 1. Dry mix, with room for tails past the end.
  int64_t total = c.frames;
  // The buffer covers the latest release, with one spare frame for the rounding of start times.
  for (const Event& e : c.events) total = std::max(total, static_cast<int64_t>(std::ceil(EventEnd(e) * rate)) + 1);
  std::vector<float> mix(static_cast<size_t>(total) * ch, 0.0f);
  std::vector<float> voice;
  for (const Event& e : c.events) {
    const int64_t begin = static_cast<int64_t>(std::llround(e.start * rate));
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(std::ceil((e.gate + e.voice->release) * rate)), total - begin);
    // Silent events are skipped before the costly synthesis.
    if (n <= 0 || e.gain <= 0) continue;
    voice.assign(static_cast<size_t>(n), 0.0f);
    RenderEvent(e, rate, voice.data(), n);
    // Constant-power pan; mono clips take the plain gain.
    const float angle = static_cast<float>((e.pan + 1) * kPi / 4);
    // The factor sqrt(2) makes the centre neutral: at pan 0 both cosine and sine are about 0.707,
    // giving a gain of 1 on each side. Hard left gives about 1.414 and 0.
    const float gains[2] = {ch == 1 ? e.gain : e.gain * std::cos(angle) * std::numbers::sqrt2_v<float>,
                            e.gain * std::sin(angle) * std::numbers::sqrt2_v<float>};
    for (int64_t i = 0; i < n; ++i)
      for (int k = 0; k < ch; ++k) mix[static_cast<size_t>((begin + i) * ch + k)] += voice[static_cast<size_t>(i)] * gains[k];
  }

  // 2. Tails: folded into the start of a loop, otherwise cut (with a short fade against a click).
  const size_t keep = static_cast<size_t>(c.frames) * ch;
  if (d.loop) {
    // The modulo wraps a tail longer than the loop as often as needed: with 100 samples kept,
    // sample 250 is added to sample 50. `keep` is a multiple of the channel count, so left stays
    // left.
    for (size_t i = keep; i < mix.size(); ++i) mix[i % keep] += mix[i];
  } else if (static_cast<size_t>(total) * ch > keep) {
    // Five milliseconds, or the whole clip if that is shorter: 240 frames at 48000. Counting back
    // from the end, the last frame is multiplied by 0 and earlier ones by steadily more.
    const int64_t fade = std::min<int64_t>(c.frames, static_cast<int64_t>(0.005f * rate));
    for (int64_t i = 0; i < fade; ++i)
      for (int k = 0; k < ch; ++k) mix[static_cast<size_t>((c.frames - 1 - i) * ch + k)] *= static_cast<float>(i) / fade;
  }
  mix.resize(keep);

  // 3. Effects, 4. level.
  const size_t warmup = d.loop ? static_cast<size_t>((EffectTail(d) + d.echoTime + 0.5) * rate) : 0;
  ApplyEffects(d, mix, ch, rate, warmup);
  float scale = d.gain;
  // Normalising replaces the gain instead of adding to it, and measures the peak after the effects
  // so that they are included. A silent mix keeps a scale of 1, which avoids dividing by zero.
  if (d.normalize > 0) {
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    scale = peak > 0 ? d.normalize / peak : 1;
  }
  if (scale != 1)
    for (float& s : mix) s *= scale;
  return mix;
}

}  // namespace eng
