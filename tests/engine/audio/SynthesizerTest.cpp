/*
 * Checks synthesis by measuring the samples it returns. A ClipDescription of voices, or of tracks
 * that play instruments, is compiled into a form that is then rendered; Tone(), OneVoice() and
 * Song() build small descriptions that the tests alter. Peak, RMS and zero-crossing rate over time
 * windows stand in for loudness and pitch. Descriptions that must not compile are judged by their
 * first error message.
 */
#include "AudioTestSupport.h"

#include <functional>

namespace eng::test {
namespace {

// The envelope is nearly rectangular, with 1 ms attack, no decay and 10 ms release, so the level
// in the middle of a tone depends on wave and volume alone.
SynthVoice Tone(const char* wave, float freq, float duration) {
  SynthVoice v;
  v.wave = wave;
  v.freq = freq;
  v.duration = duration;
  v.attack = 0.001f;
  v.decay = 0;
  v.sustain = 1;
  v.release = 0.01f;
  return v;
}

// A length of 0 leaves the length to be worked out from the voice.
ClipDescription OneVoice(const SynthVoice& v, float length = 0) {
  ClipDescription d;
  d.voices = {v};
  d.length = length;
  return d;
}

// Sign changes per second over [from, to) seconds of a mono render.
double CrossingRate(const std::vector<float>& s, int rate, double from, double to) {
  const size_t a = size_t(from * rate), b = std::min(s.size(), size_t(to * rate));
  int crossings = 0;
  for (size_t i = a + 1; i < b; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  // A sine crosses zero twice a period, so 440 Hz reads as about 880.
  return crossings / (to - from);
}

double Rms(const std::vector<float>& s, int rate, double from, double to) {
  return Measured(s, size_t(from * rate), size_t(to * rate)).rms;
}

TEST(Synthesizer, RendersAreDeterministicAndFollowTheSeed) {
  ClipDescription d = OneVoice(Tone("noise", 0, 0.2f));
  d.voices.push_back(Tone("saw", 220, 0.2f));
  const std::vector<float> a = Rendered(d), b = Rendered(d);
  ASSERT_FALSE(a.empty());
  // Equality is exact, noise included: the noise follows from the seed alone.
  EXPECT_EQ(a, b);
  d.seed = 2;
  EXPECT_NE(Rendered(d), a);
}

TEST(Synthesizer, ToneHasItsLengthLevelAndPitch) {
  SynthVoice v = Tone("sine", 440, 1);
  v.volume = 0.5f;
  const std::vector<float> s = Rendered(OneVoice(v, 0.5f));
  ASSERT_EQ(s.size(), 22050u);
  const Measure m = Measured(s, 0, 20000);
  EXPECT_NEAR(m.peak, 0.5f, 0.01f);
  // A sine's RMS is its amplitude over the square root of 2, here about 0.354.
  EXPECT_NEAR(m.rms, 0.5 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(CrossingRate(s, 44100, 0.05, 0.45), 880, 10);
}

TEST(Synthesizer, AutomaticLengthCoversGateAndRelease) {
  SynthVoice v = Tone("square", 200, 0.3f);
  v.start = 0.1f;
  v.release = 0.2f;
  const std::vector<float> s = Rendered(OneVoice(v));
  // Start 0.1, gate 0.3 and release 0.2 add up to 0.6 s.
  EXPECT_NEAR(double(s.size()) / 44100, 0.6, 0.01);
  EXPECT_LT(Rms(s, 44100, 0, 0.09), 1e-6);
  EXPECT_GT(Rms(s, 44100, 0.15, 0.35), 0.5);
}

TEST(Synthesizer, EnvelopeRisesDecaysToSustainAndReleases) {
  SynthVoice v = Tone("sine", 1000, 0.4f);
  v.attack = 0.1f;
  v.decay = 0.1f;
  v.sustain = 0.5f;
  v.release = 0.1f;
  const std::vector<float> s = Rendered(OneVoice(v, 0.7f));
  // The envelope climbs until 0.1 s, falls to 0.5 by 0.2, holds until the gate closes at 0.4 and
  // fades out by 0.5. At 1000 Hz even a 10 ms window holds ten cycles, enough for a steady RMS.
  const double early = Rms(s, 44100, 0.01, 0.03), late = Rms(s, 44100, 0.07, 0.09);
  const double top = Rms(s, 44100, 0.095, 0.105), held = Rms(s, 44100, 0.3, 0.4);
  EXPECT_LT(early, late);
  EXPECT_LT(late, top);
  EXPECT_NEAR(top, 1 / std::sqrt(2.0), 0.05);
  EXPECT_NEAR(held, 0.5 / std::sqrt(2.0), 0.03);
  EXPECT_LT(Rms(s, 44100, 0.45, 0.5), held / 4);
  EXPECT_LT(Rms(s, 44100, 0.52, 0.7), 1e-4);
}

TEST(Synthesizer, SweepsAndFiltersMoveTheSpectrum) {
  SynthVoice sweep = Tone("sine", 1600, 0.5f);
  sweep.freqEnd = 200;
  const std::vector<float> s = Rendered(OneVoice(sweep, 0.5f));
  // The sweep falls by a factor of 8, from 1600 to 200 Hz; asking for 4 leaves room for the pitch
  // moving within each window.
  EXPECT_GT(CrossingRate(s, 44100, 0, 0.05), 4 * CrossingRate(s, 44100, 0.44, 0.49));

  const SynthVoice noise = Tone("noise", 0, 0.5f);
  SynthVoice low = noise, high = noise;
  low.lowpass = 400;
  high.highpass = 6000;
  // Noise has no pitch, but its crossing rate falls when high frequencies are removed and rises
  // when low ones are.
  const double raw = CrossingRate(Rendered(OneVoice(noise, 0.5f)), 44100, 0, 0.45);
  EXPECT_LT(CrossingRate(Rendered(OneVoice(low, 0.5f)), 44100, 0, 0.45), raw / 4);
  EXPECT_GT(CrossingRate(Rendered(OneVoice(high, 0.5f)), 44100, 0, 0.45), raw);
}

TEST(Synthesizer, NormalizeSetsThePeakAndPanPlacesStereo) {
  ClipDescription d = OneVoice(Tone("triangle", 300, 0.2f));
  d.voices[0].volume = 0.1f;
  d.normalize = 0.8f;
  EXPECT_NEAR(Measured(Rendered(d)).peak, 0.8f, 1e-4);

  d.channels = 2;
  d.voices[0].pan = -1;
  const std::vector<float> s = Rendered(d);
  double left = 0, right = 0;
  for (size_t i = 0; i + 1 < s.size(); i += 2) left += std::abs(s[i]), right += std::abs(s[i + 1]);
  EXPECT_GT(left, 1000 * right);
}

TEST(Synthesizer, NoteNames) {
  // Equal temperament from A4 = 440: C4 lies nine semitones lower, 440 * 2^(-9/12) = 261.626. A#3
  // and Bb3 name the same pitch.
  struct Case {
    const char* name;
    float hz;
  } cases[] = {{"A4", 440}, {"C4", 261.626f}, {"A#3", 233.082f}, {"Bb3", 233.082f}, {"E2", 82.407f}, {"C0", 16.352f}};
  for (const Case& c : cases) {
    float hz = 0;
    EXPECT_TRUE(Synthesizer::NoteFrequency(c.name, hz)) << c.name;
    EXPECT_NEAR(hz, c.hz, 0.01f) << c.name;
  }
  // Refused are a letter outside A to G, a missing octave, octave 10, lower case and trailing
  // characters.
  for (const char* bad : {"H4", "C", "Cb", "C10", "c4", "A4x", ""}) {
    float hz = 0;
    EXPECT_FALSE(Synthesizer::NoteFrequency(bad, hz)) << bad;
  }
}

// Two bars at 120 bpm are 8 beats of 0.5 s, 4 s in all. The track has no notes yet; the tests fill
// them in.
ClipDescription Song() {
  ClipDescription d;
  d.tempo = 120;
  d.bars = 2;
  SynthInstrument lead;
  lead.name = "lead";
  lead.voices = {Tone("sine", 440, 0.1f)};
  d.instruments = {lead};
  SynthTrack t;
  t.instrument = "lead";
  d.tracks = {t};
  return d;
}

TEST(Synthesizer, SequencerPlacesNotesOnTheBeat) {
  ClipDescription d = Song();
  // The dash is a rest of two beats, so A4 sounds from 1.0 to 1.5 s and A5 from 1.5 to 2.0. The
  // note's beats set the gate, not the voice's 0.1 s.
  d.tracks[0].notes = {"-:2 A4:1", "A5:1"};
  const std::vector<float> s = Rendered(d);
  ASSERT_EQ(s.size(), 4u * 44100);  // two bars of four beats at 120 bpm
  EXPECT_LT(Rms(s, 44100, 0, 0.99), 1e-6);
  EXPECT_NEAR(CrossingRate(s, 44100, 1.05, 1.4), 880, 15);
  EXPECT_NEAR(CrossingRate(s, 44100, 1.55, 1.9), 1760, 20);
  EXPECT_LT(Rms(s, 44100, 2.1, 4), 1e-6);
}

TEST(Synthesizer, PatternsRepeatTransposeAndFill) {
  ClipDescription d = Song();
  SynthPattern p;
  p.name = "p";
  p.notes = {"A4:1 x:1"};
  d.patterns = {p};
  // Plays pattern p twice, 12 semitones up. Its two notes give four events, at 0, 0.5, 1.0 and 1.5
  // s.
  d.tracks[0].notes = {"@p*2^12"};
  Synthesizer::Compiled c;
  std::vector<std::string> errors;
  ASSERT_TRUE(Synthesizer::Compile(d, "song.json", c, errors));
  ASSERT_EQ(c.events.size(), 4u);
  EXPECT_FLOAT_EQ(c.events[0].ratio, 2);  // A4 an octave up
  EXPECT_FLOAT_EQ(c.events[1].ratio, 1);  // x keeps the written pitch
  EXPECT_DOUBLE_EQ(c.events[3].start, 1.5);

  d.tracks[0].notes = {"A4:3"};
  d.tracks[0].repeat = 0;  // fill the 8 beats: starts at 0, 3 and 6
  ASSERT_TRUE(Synthesizer::Compile(d, "song.json", c, errors));
  // Compile replaces the events already in c. The third note would run to beat 9 but still counts,
  // since it starts within the 8.
  ASSERT_EQ(c.events.size(), 3u);
  EXPECT_DOUBLE_EQ(c.events[2].start, 3.0);
}

TEST(Synthesizer, LoopsWrapTheirTailIntoTheStart) {
  ClipDescription d = Song();
  d.instruments[0].voices[0].release = 0.5f;
  d.tracks[0].notes = {"-:7 A4:1"};  // the last beat, ringing past the end
  // The note covers 3.5 to 4.0 s and its release runs on to 4.5. Without loop the render stops at
  // 4 s; with it, that tail lands in the first half second.
  const double cut = Rms(Rendered(d), 44100, 0, 0.3);
  d.loop = true;
  const double looped = Rms(Rendered(d), 44100, 0, 0.3);
  EXPECT_LT(cut, 1e-6);
  EXPECT_GT(looped, 0.01);
}

TEST(Synthesizer, BadDescriptionsNameTheJsonPath) {
  struct Case {
    std::function<void(ClipDescription&)> change;
    // Searched for anywhere in the first error, so a case may give just the start of a message.
    const char* expected;
  };
  const Case cases[] = {
      {[](ClipDescription& d) { d.voices[0].wave = "organ"; }, "song.json: /voices/0/wave: unknown wave \"organ\""},
      {[](ClipDescription& d) { d.voices[0].sustain = 2; }, "song.json: /voices/0/sustain:"},
      {[](ClipDescription& d) { d.voices[0].freq = 0; }, "song.json: /voices/0/freq:"},
      {[](ClipDescription& d) { d.channels = 3; }, "song.json: /channels:"},
      {[](ClipDescription& d) { d.length = 5000; }, "song.json: /length:"},
      {[](ClipDescription& d) { d.instruments[0].voices[0].attack = -1; }, "song.json: /instruments/0/voices/0/attack:"},
      {[](ClipDescription& d) { d.tracks[0].instrument = "harp"; }, "song.json: /tracks/0/instrument: no instrument named \"harp\""},
      {[](ClipDescription& d) { d.tracks[0].notes = {"A4:1", "H4:1"}; }, "song.json: /tracks/0/notes/1: note \"H4:1\""},
      {[](ClipDescription& d) { d.tracks[0].notes = {"A4"}; }, "song.json: /tracks/0/notes/0: note \"A4\" is not pitch:beats"},
      {[](ClipDescription& d) { d.tracks[0].notes = {"A4:0"}; }, "song.json: /tracks/0/notes/0: note \"A4:0\": beats"},
      {[](ClipDescription& d) { d.tracks[0].notes = {"A4:1:3"}; }, "song.json: /tracks/0/notes/0: note \"A4:1:3\": velocity"},
      {[](ClipDescription& d) { d.tracks[0].notes = {"@riff"}; }, "song.json: /tracks/0/notes/0: no pattern named \"riff\""},
      {[](ClipDescription& d) {
         // A pattern that calls itself must end in the nesting error and not in endless recursion.
         d.patterns = {SynthPattern{"loop", {"@loop"}}};
         d.tracks[0].notes = {"@loop"};
       }, "song.json: /patterns/0/notes/0: patterns nest more than"},
      {[](ClipDescription& d) { d.tracks[0].notes = {"A4:12"}; }, "song.json: /tracks/0/notes: the track lasts 12"},
      {[](ClipDescription& d) {
         // Without bars there is no length for a repeat of 0 to fill.
         d.bars = 0;
         d.tracks[0].repeat = 0;
       }, "song.json: /tracks/0/repeat:"},
      {[](ClipDescription& d) {
         d.voices.clear();
         d.tracks.clear();
       }, "song.json: /: the clip has no voices, tracks or wav"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh description with both a voice and a track, so paths into either exist
    // and one case's change cannot leak into the next.
    ClipDescription d = Song();
    d.voices = {Tone("sine", 440, 0.1f)};
    d.tracks[0].notes = {"A4:1"};
    c.change(d);
    Synthesizer::Compiled out;
    std::vector<std::string> errors;
    EXPECT_FALSE(Synthesizer::Compile(d, "song.json", out, errors)) << c.expected;
    ASSERT_FALSE(errors.empty()) << c.expected;
    EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front() << "\nwanted: " << c.expected;
  }
}

}  // namespace
}  // namespace eng::test
