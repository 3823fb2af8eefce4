// The desktop opens addresses in the user's browser through xdg-open.
#include "engine/platform/Browser.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace eng {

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
