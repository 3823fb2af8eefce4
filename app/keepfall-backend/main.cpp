// keepfall-backend: the local game backend as a standalone program for several clients.
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend/Server.h"
#include "backend/ServerConfig.h"
#include "engine/core/Log.h"

namespace {

// Runs the backend as a process that parses its command line into server options, starts the
// server and then sleeps until a stop signal. One option table drives both the help text and the
// lookup of each argument, so the two can't drift apart. Bad arguments end the program with status
// 2, a failed start with 1, and help or a normal stop with 0. The stop signals have to be blocked
// before the server is constructed, and the main thread then waits for them and stops the server.
struct Option {
  const char* name;
  const char* value;
  const char* help;
};

// A row with a null value is a plain switch; otherwise the next argument is consumed as its value.
// A new row also needs its own branch in main, or the option is accepted and does nothing.
const Option kOptions[] = {
    {"--config", "FILE", "JSON file of the options below; flags after it override it"},
    {"--port", "P", "port to listen on (0 = any free port) [required]"},
    {"--db", "FILE|URL", "SQLite database file, created when missing, or postgresql://user@host:port/dbname [required]"},
    {"--host", "H", "address to bind (default 127.0.0.1)"},
    {"--cert", "C", "TLS certificate (PEM); needs --key"},
    {"--key", "K", "TLS private key (PEM); needs --cert"},
    {"--threads", "N", "HTTP threads, each serving many connections (default 16)"},
    {"--title", "ID", "accept only this title id (default: any)"},
    {"--full-sync", nullptr, "fsync every commit (survives power loss, slower)"},
    {"--auto-approve", nullptr, "payment login page approves at once (tests)"},
    {"--web", "DIR", "also serve the browser build's page from DIR (scripts/web writes build/web/page)"},
    {"--help", nullptr, "print this help and exit"},
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: keepfall-backend --port P --db FILE|URL [--host H] [--cert C --key K] [options]\n");
  for (const auto& o : kOptions)
    std::fprintf(out, "  %-14s %-8s %s\n", o.name, o.value ? o.value : "", o.help);
  std::fprintf(out, "config file keys (key, default, meaning, range):\n%s", kfb::ConfigHelp().c_str());
}

// Returns the exit status so that main can report and leave in one statement.
int Usage(const std::string& message) {
  std::fprintf(stderr, "keepfall-backend: %s\n", message.c_str());
  PrintUsage(stderr);
  return 2;
}

// Leaves out untouched on failure, so the caller's default survives.
bool ParseInt(const char* text, int min, int max, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // The whole text must be a number: "80a" stops at 'a' and an empty string converts nothing, so
  // both fail. An overflowing number is clamped by strtol to the limits of long and then fails the
  // range check.
  if (end == text || *end != '\0' || v < min || v > max) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  kfb::ServerOptions options;
  std::string host = "127.0.0.1";
  // -1 means not given, since 0 is a valid request for any free port.
  int port = -1;
  bool haveDb = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const Option* known = nullptr;
    for (const auto& o : kOptions)
      if (arg == o.name) known = &o;
    if (!known) return Usage("unknown option " + std::string(arg));
    const char* value = nullptr;
    if (known->value) {
      if (i + 1 >= argc) return Usage("missing value for " + std::string(arg));
      value = argv[++i];
    }
    if (arg == "--help") {
      PrintUsage(stdout);
      return 0;
    } else if (arg == "--config") {
      // Applied at its place in the argument order, so only flags after it can override what it
      // loads. An empty result means success.
      if (const std::string problem = kfb::LoadConfig(value, options); !problem.empty()) return Usage(problem);
    } else if (arg == "--port") {
      if (!ParseInt(value, 0, 65535, port)) return Usage("--port needs a number from 0 to 65535");
    } else if (arg == "--db") {
      options.dbPath = value;
      // An empty path counts as no database.
      haveDb = !options.dbPath.empty();
    } else if (arg == "--host") {
      host = value;
    } else if (arg == "--cert") {
      options.certPath = value;
    } else if (arg == "--key") {
      options.keyPath = value;
    } else if (arg == "--threads") {
      if (!ParseInt(value, 1, 1024, options.threads)) return Usage("--threads needs a number from 1 to 1024");
    } else if (arg == "--title") {
      options.titleId = value;
    } else if (arg == "--full-sync") {
      options.fullSync = true;
    } else if (arg == "--auto-approve") {
      options.payment.autoApprove = true;
    } else if (arg == "--web") {
      if (!std::filesystem::is_regular_file(std::filesystem::path(value) / "index.html"))
        return Usage("--web needs a folder holding index.html (build it with scripts/web)");
      options.webRoot = value;
    }
  }
  if (port < 0) return Usage("--port is required");
  if (!haveDb) return Usage("--db is required");
  // Passes when both are given or neither is.
  if (options.certPath.empty() != options.keyPath.empty()) return Usage("--cert and --key go together");

  // Block the stop signals before any thread starts, so only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  kfb::Server server(options);
  if (server.Start(host, port) < 0) return 1;
  eng::Log::Info("Wallet check: ", server.WalletUserExistsUrl());
  eng::Log::Info("World time: ", server.WorldTimeUrl());
  eng::Log::Info("Payment service: ", server.PaymentBaseUrl());
  int signal = 0;
  // A signal that arrived during startup stayed pending because it was blocked, so this returns at
  // once and the server still stops in order.
  sigwait(&stopSignals, &signal);
  eng::Log::Info("Backend stopping");
  server.Stop();
  return 0;
}
