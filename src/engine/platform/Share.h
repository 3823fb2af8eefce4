// Sharing a text with other apps. On a phone this is the system share sheet; on the desktop the
// text goes to the clipboard (when a window's video system is up) and is kept as the last
// shared text either way, so the headless game and tests can see what was shared. Main thread.
#pragma once

#include <functional>
#include <string>

namespace eng {

class Share {
 public:
  using Sharer = std::function<bool(const std::string& text)>;

  // Hands `text` to the sharer; false when nothing took it.
  static bool ShareText(const std::string& text);
  static const std::string& LastShared() { return _last; }
  // Replaces the desktop clipboard (tests); an empty one restores it.
  static void SetSharer(Sharer sharer);

 private:
  static bool ToClipboard(const std::string& text);
  static inline Sharer _sharer;
  static inline std::string _last;
};

}  // namespace eng
