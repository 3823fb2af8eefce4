// The browser build's page served by the backend itself (`--web DIR`), so the game in a browser
// and its backend share one origin and no cross-origin rule has to be relaxed.
#pragma once

#include <string>

namespace kfb {

struct HttpResponse;

// Answers a GET of `path` (decoded, starting with "/") from the folder `root`: "/" is
// index.html. Only regular files inside the folder are served; a path with a ".." segment, or
// one leading out of the folder through a link, is not found. False when nothing was served.
bool ServePageFile(const std::string& root, const std::string& path, HttpResponse& res);

}  // namespace kfb
