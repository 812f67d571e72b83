/*
 * Turns the command line into an Options value and prints the help, both from one table of flags.
 * ParseOptions splits an argument into name and value, finds the table row and calls its apply
 * function, which checks the value and writes it to the options. An empty string means success
 * throughout; the first error text ends the parsing and is handed back in the result. Adding a
 * flag takes a row in the table and a field in Options, with no change to the parser.
 */
#include "app/Options.h"

#include <charconv>
#include <functional>
#include <sstream>

#include "sdk/Phone.h"

namespace app {

namespace {

struct Flag {
  const char* name;
  // The placeholder does two jobs: it is printed in the help and in the "needs a value" error, and
  // being non-null it tells the parser to expect a value.
  const char* value;  // nullptr for a switch
  const char* help;
  std::function<std::string(Options&, const std::string&)> apply;  // returns an error or ""
};

// Succeeds only if the number uses up the whole text, so "12abc", "12 " and the empty string fail,
// as does a number too large for T. A leading plus sign or space is refused too, and for an
// unsigned T so is a minus sign.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string ParseSize(const std::string& v, Options& o) {
  // "1280x720" splits at index 4 into 1280 and 720. With "1280x720x2" the second part is "720x2",
  // which ParseNumber refuses. The x must be lower case.
  const std::size_t x = v.find('x');
  int w = 0, h = 0;
  if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
      w < 320 || h < 240 || w > 7680 || h > 4320)
    return "--size needs a width and a height like 1280x720, from 320x240 to 7680x4320, not '" + v + "'";
  // Stored only after both numbers have passed, so a bad size never changes just one of them.
  o.width = w;
  o.height = h;
  return std::string();
}

const std::vector<Flag>& Flags() {
  // Built on the first call and then shared, so pointers to its rows stay valid. The order of the
  // rows is the order in the help. Switches ignore the value argument; their lambdas use the comma
  // operator to set the field and return the empty string in one expression. Note that --bot sets
  // watch while --no-bot clears bot: these are two separate fields.
  static const std::vector<Flag> flags{
      {"--help", nullptr, "show this text and exit",
       [](Options& o, const std::string&) { return o.help = true, std::string(); }},
      {"--headless", nullptr, "run without a window (the default when there is no display)",
       [](Options& o, const std::string&) { return o.headless = true, std::string(); }},
      {"--days", "N", "in-game days to play headless, 1 to 100000 (default 3)",
       [](Options& o, const std::string& v) {
         int n = 0;
         if (!ParseNumber(v, n) || n < 1 || n > 100000)
           return "--days needs a whole number from 1 to 100000, not '" + v + "'";
         o.days = n;
         return std::string();
       }},
      {"--seed", "S", "seed of the game's random source (default 1); the same seed plays the same game",
       [](Options& o, const std::string& v) {
         std::uint64_t n = 0;
         if (!ParseNumber(v, n)) return "--seed needs a non-negative whole number, not '" + v + "'";
         o.seed = n;
         return std::string();
       }},
      {"--data-dir", "DIR", "folder of the save (default $XDG_DATA_HOME/junkyard or ~/.local/share/junkyard)",
       [](Options& o, const std::string& v) {
         // The explicit std::string is needed: a lambda without a declared return type must return
         // the same type from each return statement, and a bare literal would not match the one
         // below.
         if (v.empty()) return std::string("--data-dir needs a folder");
         o.dataDir = v;
         return std::string();
       }},
      {"--fresh", nullptr, "start a new game; an existing save is moved aside, never deleted",
       [](Options& o, const std::string&) { return o.fresh = true, std::string(); }},
      {"--no-bot", nullptr, "headless: run the store without the scripted player",
       [](Options& o, const std::string&) { return o.bot = false, std::string(); }},
      {"--verbose", nullptr, "print the game's log lines to stderr (otherwise the game switches its log off)",
       [](Options& o, const std::string&) { return o.verbose = true, std::string(); }},
      {"--report", "FILE",
       "headless: write a CSV row per day played (the day line and the day's statistics); plays headless",
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--report needs a file name");
         o.report = v;
         return std::string();
       }},
      {"--report-svg", "FILE",
       "headless: draw the run's income, spending and customers per day as an SVG chart; plays headless",
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--report-svg needs a file name");
         o.reportSvg = v;
         return std::string();
       }},
      {"--window", nullptr, "open the window even where no display is detected (fails if none can open)",
       [](Options& o, const std::string&) { return o.window = true, std::string(); }},
      {"--size", "WxH", "the window's size in pixels, 320x240 to 7680x4320 (default 1280x720)",
       [](Options& o, const std::string& v) { return ParseSize(v, o); }},
      {"--mute", nullptr, "the window plays no sound",
       [](Options& o, const std::string&) { return o.mute = true, std::string(); }},
      {"--bot", nullptr, "window: the scripted player plays while you watch (F1 shows what it does)",
       [](Options& o, const std::string&) { return o.watch = true, std::string(); }},
      {"--frames", "N", "window: quit after N frames, 1 to 1000000; with --screenshot, frame N is shot",
       [](Options& o, const std::string& v) {
         int n = 0;
         // Zero is refused here because a frames value of 0 already means that the window plays on
         // without a limit.
         if (!ParseNumber(v, n) || n < 1 || n > 1000000)
           return "--frames needs a whole number from 1 to 1000000, not '" + v + "'";
         o.frames = n;
         return std::string();
       }},
      {"--screenshot", "FILE", "window: write the last frame as a PNG (played at a fixed step, repeatable)",
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--screenshot needs a file name");
         o.screenshot = v;
         return std::string();
       }},
      {"--dump-ui", "FILE",
       "window: write the widgets drawn on the last frame, with their window rectangles, as JSON",
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--dump-ui needs a file name");
         o.dumpUi = v;
         return std::string();
       }},
      {"--sandbox", "FILE",
       "how the outside services (consent, Firebase, the ad networks) answer: a sandbox profile "
       "(default assets/sandbox/default.json: promptly and well)",
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--sandbox needs a profile file");
         o.sandbox = v;
         return std::string();
       }},
      {"--offline", nullptr, "play without network reachability (the package's services cannot be reached)",
       [](Options& o, const std::string&) { return o.offline = true, std::string(); }},
      {"--remote-config", "FILE",
       "the remote configuration document (default: remote-config.json in the data folder, when present)",
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--remote-config needs a file");
         o.remoteConfig = v;
         return std::string();
       }},
      {"--device", "CLASS",
       "present a phone of that class to the package's quality adjuster: poor, low, medium, high or ultra "
       "(default: the machine's own memory, cores and battery)",
       [](Options& o, const std::string& v) {
         // The preset is looked up only to check the name; the options keep the name itself.
         if (!sdk::DevicePreset(v)) return "--device needs poor, low, medium, high or ultra, not '" + v + "'";
         o.device = v;
         return std::string();
       }},
  };
  return flags;
}

}  // namespace

// Arguments are applied from left to right, so a repeated flag overwrites its earlier value. On an
// error the options already hold what the earlier arguments set, so the caller must look at error
// first. --help only sets its field, and a bad argument after it is still reported.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    // Only an argument that starts with "--" is split, and at its first equals sign:
    // "--report=a=b.csv" gives the name "--report" and the value "a=b.csv".
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      // Remembered apart from the value, because "--seed=" does supply one, though empty. It goes
      // to the flag's own check instead of taking the next argument.
      inlineValue = true;
    }
    const Flag* flag = nullptr;
    for (const Flag& f : Flags())
      if (arg == f.name) flag = &f;
    if (!flag) {
      // Quotes the argument as typed, including the part behind an equals sign that was cut from
      // arg.
      r.error = "unknown option '" + args[i] + "'";
      return r;
    }
    if (flag->value) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          r.error = std::string(flag->name) + " needs a value (" + flag->value + ")";
          return r;
        }
        // Moving i on consumes the value, so the loop does not read it as a flag on its next turn.
        value = args[++i];
      }
    } else if (inlineValue) {
      r.error = std::string(flag->name) + " takes no value";
      return r;
    }
    if (std::string e = flag->apply(r.options, value); !e.empty()) {
      r.error = e;
      return r;
    }
  }
  return r;
}

std::string Usage(const std::string& program) {
  std::ostringstream out;
  out << "Usage: " << program << " [options]\n"
      << "Runs the junkyard store game: in a window where a display is found (or with --window),\n"
      << "otherwise headless: in-game days at a fixed step, each played by the scripted player\n"
      << "through the game's own buttons, one line per day and a summary. Every run goes on\n"
      << "from the save.\n\nOptions:\n";
  for (const Flag& f : Flags()) {
    std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
    // Pads short entries only, since resize would cut longer ones. "  --days N" has 10 characters
    // and is filled up to 18, while "  --remote-config FILE" has 22 and simply pushes its help
    // text to the right.
    if (left.size() < 18) left.resize(18, ' ');
    out << left << "  " << f.help << "\n";
  }
  return out.str();
}

}  // namespace app
