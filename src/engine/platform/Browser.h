// Opening an address in the system browser. On the desktop the address goes to `xdg-open`
// (started directly, never through a shell); only http and https addresses are opened, so an
// address from a reply or a config file cannot start anything else. Tests and tools replace the
// opener. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace eng {

class Browser {
 public:
  using Opener = std::function<bool(const std::string& url)>;

  // False when the address is refused (not http/https, control characters) or could not be
  // handed to the opener.
  static bool Open(const std::string& url);
  // Replaces the opener; an empty one restores the system's.
  static void SetOpener(Opener opener);

  // http:// or https:// followed by at least one character, with no blank or control character.
  static bool IsOpenable(const std::string& url);

 private:
  static bool SystemOpen(const std::string& url);
  static inline Opener _opener;
};

}  // namespace eng
