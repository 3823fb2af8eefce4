/*
 * Turns the argument list into an Options value or an error text, by looking up each argument in
 * one static table. A row's callback parses and stores its value, so a new option takes one row
 * and a field to hold it. ParseOptions walks the arguments once from left to right and only then
 * tests combinations, so those tests do not depend on the order in which options were typed. Usage
 * prints the same table; errors found during the walk carry that text, combination errors do not.
 */
#include "Options.h"

#include <charconv>
#include <functional>
#include <sstream>

namespace keepfall {
namespace {

// `value` does two jobs: it is the placeholder shown in the usage text, and when not null it makes
// ParseOptions take the next argument as the value.
struct OptionDecl {
  const char* name;
  const char* value;  // null: a flag
  const char* help;
  // Returns false to reject the value. A callback may have written its field by then, which does
  // no harm because ParseOptions drops the whole Options on failure. Flags return the result of
  // their assignment, which is true.
  std::function<bool(Options&, const std::string&)> apply;
};

// The whole text must be the number: "12" passes, "12x" stops at the x and fails, and so do empty
// text, a leading space or plus sign, and a value out of T's range.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Built on the first call and kept from then on, so a pointer to a row stays valid. Row order is
// the order of the usage text.
const std::vector<OptionDecl>& Declarations() {
  static const std::vector<OptionDecl> declarations = {
      {"--headless", nullptr, "run without window or sound, on a simulated clock",
       [](Options& o, const std::string&) { return o.headless = true; }},
      {"--frames", "N", "stop after N frames",
       [](Options& o, const std::string& v) {
         int64_t n;
         // Run uses -1 for no limit, so negative counts must not get in. 0 is valid and ends the
         // run before its first frame.
         if (!ParseNumber(v, n) || n < 0) return false;
         o.frames = n;
         return true;
       }},
      {"--seconds", "S", "stop after S seconds of game time (unscaled)",
       [](Options& o, const std::string& v) {
         double s;
         // Written as a negated comparison so that "nan", which from_chars accepts, is refused
         // too: `s < 0` would be false for it.
         if (!ParseNumber(v, s) || !(s >= 0)) return false;
         o.seconds = s;
         return true;
       }},
      {"--fixed-dt", "DT", "frame time of the simulated clock in headless runs (default 1/60)",
       [](Options& o, const std::string& v) {
         double s;
         if (!ParseNumber(v, s) || !(s > 0 && s <= 1)) return false;
         o.fixedDt = s;
         return true;
       }},
      {"--seed", "N", "seed of the game's random generator (reproducible runs)",
       [](Options& o, const std::string& v) {
         uint32_t n;
         // The unsigned type sets the range: "-1" and anything above 4294967295 fail to parse.
         if (!ParseNumber(v, n)) return false;
         o.seed = n;
         return true;
       }},
      {"--scene", "NAME", "start in this scene instead of the first one",
       [](Options& o, const std::string& v) {
         o.scene = v;
         return !v.empty();
       }},
      {"--data-dir", "DIR", "where saves and settings live (also KEEPFALL_DATA_DIR)",
       [](Options& o, const std::string& v) {
         o.dataDir = v;
         return !v.empty();
       }},
      {"--content", "DIR", "load content from DIR instead of the shipped content folder",
       [](Options& o, const std::string& v) {
         o.content = v;
         return !v.empty();
       }},
      {"--screenshot", "FILE", "write a PNG of the last frame (after --frames N, default 60) and exit",
       [](Options& o, const std::string& v) {
         o.screenshot = v;
         return !v.empty();
       }},
      {"--window", "WxH", "size of the window, or of the headless screen (default 540x960, portrait)",
       [](Options& o, const std::string& v) {
         // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2"
         // for the height, which fails to parse.
         const size_t x = v.find('x');
         if (x == std::string::npos) return false;
         int w, h;
         if (!ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h)) return false;
         // Both limits are inclusive. The upper one also keeps the sizes within the 16 bits a
         // recording stores them in.
         if (w < 160 || h < 160 || w > 8192 || h > 8192) return false;
         o.windowWidth = w;
         o.windowHeight = h;
         return true;
       }},
      {"--backend", "URL", "use the game backend at URL instead of the in-process one",
       [](Options& o, const std::string& v) {
         o.backend = v;
         // Searching backwards from position 0 can match only at the start, so this is a prefix
         // test. It is case-sensitive.
         return v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
       }},
      {"--deep-link", "URL", "start as if the app was opened by this link (e.g. a payment login's redirect)",
       [](Options& o, const std::string& v) {
         o.deepLink = v;
         return !v.empty();
       }},
      {"--offline", nullptr, "turn the online layer off",
       [](Options& o, const std::string&) { return o.offline = true; }},
      {"--check-content", nullptr, "load every content file, report every error, exit 0 or 1",
       [](Options& o, const std::string&) { return o.checkContent = true; }},
      {"--dump-layout", nullptr, "print a generated dungeon layout as JSON (with --seed, --level, --iterations) and exit",
       [](Options& o, const std::string&) { return o.dumpLayout = true; }},
      {"--level", "L", "dungeon level for --dump-layout (default 1)",
       [](Options& o, const std::string& v) { return ParseNumber(v, o.level) && o.level >= 1; }},
      {"--iterations", "K", "generation attempts for --dump-layout (default 500)",
       [](Options& o, const std::string& v) { return ParseNumber(v, o.iterations) && o.iterations >= 1; }},
      {"--autoplay", nullptr, "a bot plays the hero through the touch controls; prints a summary at exit",
       [](Options& o, const std::string&) { return o.autoplay = true; }},
      {"--record", "FILE", "write a replay of this run to FILE when it ends (how a bug is reported)",
       [](Options& o, const std::string& v) {
         o.record = v;
         return !v.empty();
       }},
      {"--tournament", nullptr, "play the run as a tournament run (with --record: the replay a tournament score carries)",
       [](Options& o, const std::string&) { return o.tournament = true; }},
      {"--replay", "FILE", "play the replay in FILE (in a window, or --headless) and check its end: exit 0 or 1",
       [](Options& o, const std::string& v) {
         o.replay = v;
         return !v.empty();
       }},
      {"--autoplay-report", "FILE", "with the bot playing, also write its summary to FILE as JSON",
       [](Options& o, const std::string& v) {
         o.autoplayReport = v;
         // Turns the bot on as well, because Run uses the bot without a null check once a report
         // path is set.
         return o.autoplay = !v.empty();
       }},
      {"--state-hash", nullptr, "print a hash of the world at exit (determinism check)",
       [](Options& o, const std::string&) { return o.stateHash = true; }},
      {"--verbose", nullptr, "log what the game does (info lines), not only warnings and errors",
       [](Options& o, const std::string&) { return o.verbose = true; }},
      {"--help", nullptr, "print this text", [](Options& o, const std::string&) { return o.help = true; }},
  };
  return declarations;
}

}  // namespace

std::string Usage() {
  std::ostringstream out;
  out << "usage: keepfall [options]\n";
  for (const OptionDecl& s : Declarations()) {
    std::string left = std::string(s.name) + (s.value ? std::string(" ") + s.value : "");
    // Pads the left column to 20 characters: "--frames N" has 10 and gets 10 spaces. Longer
    // entries such as "--autoplay-report FILE" get one space, and the test keeps the unsigned
    // subtraction from wrapping.
    out << "  " << left << std::string(left.size() < 20 ? 20 - left.size() : 1, ' ') << s.help << "\n";
  }
  return out.str();
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const OptionDecl* decl = nullptr;
    // Names must match exactly, so "--frames=5" is unknown.
    for (const OptionDecl& s : Declarations())
      if (arg == s.name) decl = &s;
    if (!decl) {
      error = "unknown option '" + arg + "'\n" + Usage();
      return std::nullopt;
    }
    std::string value;
    if (decl->value) {
      if (i + 1 >= args.size()) {
        error = std::string(decl->name) + " needs a value " + decl->value + "\n" + Usage();
        return std::nullopt;
      }
      // Taken whatever it looks like: "--scene --offline" names a scene "--offline". Advancing i
      // keeps the loop from reading the value as an option.
      value = args[++i];
    }
    // A repeated option overwrites the earlier value, so the last one wins.
    if (!decl->apply(options, value)) {
      error = "bad value '" + value + "' for " + decl->name + "\n" + Usage();
      return std::nullopt;
    }
  }
  // A replay brings its own start, frames and input.
  if (!options.replay.empty() && (options.frames || options.seconds || options.fixedDt || options.seed ||
                                  !options.scene.empty() || options.autoplay || !options.record.empty() ||
                                  !options.screenshot.empty() || !options.backend.empty() || options.offline)) {
    // The numeric options are tested for presence, not value, so "--seed 0" conflicts too.
    // --headless, --data-dir and --content stay usable with a replay.
    error = "--replay takes its seed, scene, frames and input from the file: leave out --frames, --seconds, --fixed-dt, "
            "--seed, --scene, --autoplay, --record, --screenshot, --backend and --offline\n";
    return std::nullopt;
  }
  if (options.headless && !options.screenshot.empty()) {
    error = "--screenshot needs a window: a headless run draws no pixels (under no display, run it through xvfb-run)\n";
    return std::nullopt;
  }
  return options;
}

}  // namespace keepfall
