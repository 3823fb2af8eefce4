#include "BodyDecoder.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdlib>

namespace kfb {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Surrounding blanks are allowed around a header value.
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// One of the two stream inflaters; each step writes into a fixed buffer, so no step can make
// more than a buffer's worth of output before the limit is checked again.
struct BodyDecoder::Inflater {
  enum Kind { Zlib, Brotli } kind;
  z_stream zs{};
  BrotliDecoderState* br = nullptr;
  bool ended = false;
  // Brotli sizes its window from the stream's header, up to 16 MiB; a body within the limit
  // never needs that much, so the decoder gets a budget and a stream that wants more fails.
  static constexpr size_t kBrotliBudget = 256 * 1024;
  size_t brotliUsed = 0;

  static void* Allocate(void* opaque, size_t size) {
    auto& self = *static_cast<Inflater*>(opaque);
    if (size > kBrotliBudget - self.brotliUsed) return nullptr;
    auto* block = static_cast<size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (!block) return nullptr;
    *block = size;
    self.brotliUsed += size;
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
  }
  static void Free(void* opaque, void* address) {
    if (!address) return;
    auto* block = reinterpret_cast<size_t*>(static_cast<char*>(address) - sizeof(std::max_align_t));
    static_cast<Inflater*>(opaque)->brotliUsed -= *block;
    std::free(block);
  }

  explicit Inflater(Kind k) : kind(k) {
    if (kind == Zlib) {
      // 15 + 32: zlib or gzip framing, told apart by the header (clients send both as "deflate").
      if (inflateInit2(&zs, 15 + 32) != Z_OK) throw std::bad_alloc();
    } else {
      br = BrotliDecoderCreateInstance(&Allocate, &Free, this);
      if (!br) throw std::bad_alloc();
    }
  }
  ~Inflater() {
    if (kind == Zlib) inflateEnd(&zs);
    else BrotliDecoderDestroyInstance(br);
  }
};

BodyDecoder::BodyDecoder(std::string_view encoding, size_t limit) : _limit(limit) {
  const std::string coding = Lower(encoding);
  if (coding.empty() || coding == "identity") return;
  if (coding == "gzip" || coding == "x-gzip" || coding == "deflate") {
    _inflater = std::make_unique<Inflater>(Inflater::Zlib);
  } else if (coding == "br") {
    _inflater = std::make_unique<Inflater>(Inflater::Brotli);
  } else {
    _status = UnknownEncoding;
  }
}

BodyDecoder::~BodyDecoder() = default;

void BodyDecoder::Append(const char* data, size_t size) {
  if (_status != Ok) return;
  if (size > _limit - _text.size()) {
    Fail(TooLarge);
    return;
  }
  _text.append(data, size);
}

void BodyDecoder::Fail(Status status) {
  _status = status;
  _text.clear();
  _text.shrink_to_fit();
  _inflater.reset();
}

void BodyDecoder::Feed(std::string_view wire) {
  if (_status != Ok || wire.empty()) return;
  _wireBytes += wire.size();
  if (_wireBytes > _limit) {
    Fail(TooLarge);
    return;
  }
  if (!_inflater) {
    Append(wire.data(), wire.size());
    return;
  }
  if (_inflater->ended) {  // bytes after the end of the compressed stream
    Fail(Corrupt);
    return;
  }
  std::array<char, 4096> out;
  auto& in = *_inflater;
  if (in.kind == Inflater::Zlib) {
    in.zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(wire.data()));
    in.zs.avail_in = static_cast<uInt>(wire.size());
    for (;;) {
      in.zs.next_out = reinterpret_cast<Bytef*>(out.data());
      in.zs.avail_out = static_cast<uInt>(out.size());
      const int rc = inflate(&in.zs, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        Fail(Corrupt);
        return;
      }
      Append(out.data(), out.size() - in.zs.avail_out);
      if (_status != Ok) return;
      if (rc == Z_STREAM_END) {
        in.ended = true;
        if (in.zs.avail_in > 0) Fail(Corrupt);
        return;
      }
      // A full buffer may leave output pending; otherwise all input is taken.
      if (in.zs.avail_out != 0 && in.zs.avail_in == 0) return;
      if (rc == Z_BUF_ERROR) {
        Fail(Corrupt);
        return;
      }
    }
  }
  const auto* next = reinterpret_cast<const uint8_t*>(wire.data());
  size_t left = wire.size();
  for (;;) {
    auto* to = reinterpret_cast<uint8_t*>(out.data());
    size_t room = out.size();
    const auto rc = BrotliDecoderDecompressStream(in.br, &left, &next, &room, &to, nullptr);
    if (rc == BROTLI_DECODER_RESULT_ERROR) {
      // The allocation errors are the budget refusing a window bigger than any body allowed.
      const int error = BrotliDecoderGetErrorCode(in.br);
      Fail(error <= BROTLI_DECODER_ERROR_ALLOC_CONTEXT_MODES && error >= BROTLI_DECODER_ERROR_ALLOC_BLOCK_TYPE_TREES ? TooLarge : Corrupt);
      return;
    }
    Append(out.data(), out.size() - room);
    if (_status != Ok) return;
    if (rc == BROTLI_DECODER_RESULT_SUCCESS) {
      in.ended = true;
      if (left > 0) Fail(Corrupt);
      return;
    }
    if (rc == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return;
  }
}

void BodyDecoder::Finish() {
  if (_status == Ok && _inflater && !_inflater->ended && _wireBytes > 0) Fail(Corrupt);
}

}  // namespace kfb
