// Reads a request body as it arrives, inflating gzip, deflate or brotli in a stream, and
// stops as soon as the body on the wire or the inflated body passes the limit: a small
// compressed request can never grow into more memory than the limit allows.
//
//   BodyDecoder body(req.Header("Content-Encoding"), limits.maxBodyBytes);
//   if (body.State() == BodyDecoder::UnknownEncoding) ...  // answer 415
//   body.Feed(chunk) ...; body.Finish();
//   if (body.State() == BodyDecoder::Ok) use(body.Text());
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kfb {

class BodyDecoder {
 public:
  enum Status { Ok, TooLarge, Corrupt, UnknownEncoding };

  // encoding: the Content-Encoding header ("", "identity", "gzip", "x-gzip", "deflate", "br").
  BodyDecoder(std::string_view encoding, size_t limit);
  ~BodyDecoder();
  BodyDecoder(const BodyDecoder&) = delete;
  BodyDecoder& operator=(const BodyDecoder&) = delete;

  // Takes the next bytes from the wire; ignored once the status is not Ok.
  void Feed(std::string_view wire);
  // The body has ended: a compressed stream that stops short is Corrupt.
  void Finish();

  Status State() const { return _status; }
  const std::string& Text() const { return _text; }

 private:
  struct Inflater;
  void Append(const char* data, size_t size);
  void Fail(Status status);  // drops what was read: nothing of a refused body is kept

  size_t _limit;
  size_t _wireBytes = 0;
  Status _status = Ok;
  std::string _text;
  std::unique_ptr<Inflater> _inflater;
};

}  // namespace kfb
