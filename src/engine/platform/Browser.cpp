#include "engine/platform/Browser.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

extern char** environ;

namespace eng {

bool Browser::IsOpenable(const std::string& url) {
  const bool http = url.rfind("http://", 0) == 0 && url.size() > 7;
  const bool https = url.rfind("https://", 0) == 0 && url.size() > 8;
  if (!http && !https) return false;
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

bool Browser::Open(const std::string& url) {
  if (!IsOpenable(url)) {
    Log::Warning("Not an address for the browser (only http and https are opened)");
    return false;
  }
  return _opener ? _opener(url) : SystemOpen(url);
}

void Browser::SetOpener(Opener opener) { _opener = std::move(opener); }

bool Browser::SystemOpen(const std::string& url) {
  // The address may carry an OAuth state and challenge: never log it in full.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("No browser could be started; open the address by hand: ", Log::Redact(url));
    return false;
  }
  // xdg-open hands over to the browser and ends quickly; reap it so no zombie is left.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace eng
