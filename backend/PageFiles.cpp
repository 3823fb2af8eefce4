/*
 * Maps a URL path to a regular file under a root folder and fills an HTTP response with its bytes.
 * The path is first screened for ".." segments, then root and file are both resolved to canonical
 * form so that links are followed before the containment test. The response is touched only once
 * the file has opened, so a false result leaves it as it was.
 */
#include "PageFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "HttpServer.h"

namespace kfb {

namespace {

const char* ContentType(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js") return "text/javascript";
  if (ext == ".wasm") return "application/wasm";  // the browser compiles it while it arrives only with this type
  if (ext == ".png") return "image/png";
  if (ext == ".json") return "application/json";
  return "application/octet-stream";
}

}  // namespace

bool ServePageFile(const std::string& root, const std::string& path, HttpResponse& res) {
  if (root.empty() || path.empty() || path[0] != '/') return false;
  // The leading slash has to go, since joining an absolute path to base would replace base.
  const std::filesystem::path relative = std::filesystem::path(path == "/" ? "/index.html" : path).relative_path();
  for (const auto& part : relative)
    if (part == "..") return false;
  std::error_code error;
  const auto base = std::filesystem::canonical(root, error);
  if (error) return false;
  const auto file = std::filesystem::canonical(base / relative, error);
  if (error || !std::filesystem::is_regular_file(file, error)) return false;
  // Compares whole path components, so with base /srv/web the file /srv/web2/a is refused, though
  // a plain string prefix would match.
  const auto [end, _] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  if (end != base.end()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  res.status = 200;
  res.contentType = ContentType(file);
  res.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A rebuilt page must not mix with an old wasm held in the browser's cache.
  res.headers.emplace_back("Cache-Control", "no-cache");
  return true;
}

}  // namespace kfb
