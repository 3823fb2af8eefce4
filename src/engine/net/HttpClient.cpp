#include "engine/net/HttpClient.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include "engine/core/Log.h"

namespace eng {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string HttpResponse::Header(const std::string& name) const {
  const std::string wanted = Lower(name);
  for (const auto& [k, v] : headers)
    if (Lower(k) == wanted) return v;
  return {};
}

struct HttpClient::Impl {
  struct Job {
    HttpRequest request;
    Completion done;
    int64_t sent;
  };
  // A reply to request `sent`, or (sent -1) a deferred answer.
  struct Ready {
    int64_t sent = -1;
    HttpResponse response;
    Completion done;
    std::function<void()> deferred;
  };

  HttpClientOptions options;
  mutable std::mutex mutex;
  std::condition_variable jobsChanged;
  mutable std::condition_variable readyChanged;
  std::deque<Job> jobs;
  std::deque<Ready> ready;
  std::vector<std::thread> workers;
  std::vector<httplib::Client*> active;  // clients mid-request, stopped on shutdown
  bool stopping = false;
  int pending = 0;
  // Main thread only.
  HttpTap* tap = nullptr;
  int64_t sentCount = 0;
  std::map<int64_t, Completion> awaitingPlayback;

  void Work();
  HttpResponse Perform(const HttpRequest& request, std::map<std::string, std::unique_ptr<httplib::Client>>& clients);
  void Finish(Ready item) {
    {
      std::lock_guard lock(mutex);
      ready.push_back(std::move(item));
    }
    readyChanged.notify_all();
  }
  int PollPlayback();
  static void Run(Ready& item);
};

void HttpClient::Impl::Run(Ready& item) {
  try {
    if (item.deferred) item.deferred();
    else if (item.done) item.done(item.response);
  } catch (const std::exception& e) {
    Log::Error("HTTP completion failed: ", e.what());
  } catch (...) {
    Log::Error("HTTP completion failed with an unknown exception");
  }
}

HttpResponse HttpClient::Impl::Perform(const HttpRequest& request,
                                       std::map<std::string, std::unique_ptr<httplib::Client>>& clients) {
  static const std::regex kUrl(R"(^(https?://[^/?#]+)([^#]*))", std::regex::icase);
  HttpResponse response;
  std::smatch m;
  if (!std::regex_search(request.url, m, kUrl)) {
    response.error = "Bad URL";
    return response;
  }
  const std::string origin = m[1].str();
  std::string target = m[2].str();
  if (target.empty() || target[0] != '/') target = "/" + target;

  auto& client = clients[origin];
  if (!client) {
    client = std::make_unique<httplib::Client>(origin);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);  // headers and body go in separate writes; avoid the Nagle wait
    client->enable_server_certificate_verification(options.verifyCertificates);
    if (!options.caCertPath.empty()) client->set_ca_cert_path(options.caCertPath.c_str());
  }
  const auto timeout = std::chrono::duration<double>(request.timeoutSeconds);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout);
  client->set_connection_timeout(micros);
  client->set_read_timeout(micros);
  client->set_write_timeout(micros);

  httplib::Headers headers;
  for (const auto& [k, v] : request.headers) headers.emplace(k, v);
  {
    std::lock_guard lock(mutex);
    if (stopping) {
      response.error = "Canceled";
      return response;
    }
    active.push_back(client.get());
  }
  const auto started = std::chrono::steady_clock::now();
  httplib::Result result = request.method == "POST"
                               ? client->Post(target.c_str(), headers, request.body, request.contentType.c_str())
                               : client->Get(target.c_str(), headers);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  {
    std::lock_guard lock(mutex);
    std::erase(active, client.get());
  }
  if (!result) {
    response.error = httplib::to_string(result.error());
    response.timedOut = result.error() == httplib::Error::ConnectionTimeout ||
                        ((result.error() == httplib::Error::Read || result.error() == httplib::Error::Write) &&
                         elapsed >= timeout * 0.9);
    clients.erase(origin);  // the connection may be half-used; start clean next time
    return response;
  }
  response.status = result->status;
  response.body = std::move(result->body);
  for (const auto& [k, v] : result->headers) response.headers.emplace_back(k, v);
  return response;
}

void HttpClient::Impl::Work() {
  std::map<std::string, std::unique_ptr<httplib::Client>> clients;  // keep-alive per origin
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex);
      jobsChanged.wait(lock, [&] { return stopping || !jobs.empty(); });
      if (stopping) return;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    Finish({job.sent, Perform(job.request, clients), std::move(job.done), {}});
  }
}

HttpClient::HttpClient(HttpClientOptions options) : _impl(std::make_shared<Impl>()) {
  _impl->options = std::move(options);
  const int n = std::max(1, _impl->options.workers);
  for (int i = 0; i < n; ++i) _impl->workers.emplace_back([impl = _impl.get()] { impl->Work(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(_impl->mutex);
    _impl->stopping = true;
    for (auto* client : _impl->active) client->stop();
  }
  _impl->jobsChanged.notify_all();
  for (auto& t : _impl->workers) t.join();
}

uint64_t HttpClient::Send(HttpRequest request, Completion done) {
  static std::atomic<uint64_t> nextId{1};
  const uint64_t id = nextId++;
  const int64_t sent = _impl->sentCount++;
  if (_impl->tap && _impl->tap->PlayingBack()) {
    std::lock_guard lock(_impl->mutex);
    _impl->awaitingPlayback.emplace(sent, std::move(done));
    ++_impl->pending;
    return id;
  }
  {
    std::lock_guard lock(_impl->mutex);
    _impl->jobs.push_back({std::move(request), std::move(done), sent});
    ++_impl->pending;
  }
  _impl->jobsChanged.notify_one();
  return id;
}

void HttpClient::SetTap(HttpTap* tap) { _impl->tap = tap; }

void HttpClient::Defer(std::function<void()> done) {
  {
    std::lock_guard lock(_impl->mutex);
    ++_impl->pending;
  }
  _impl->Finish({-1, {}, {}, std::move(done)});
}

// The recorded answers due in this frame, in their recorded order; deferred answers wait in the
// ready queue for their turn.
int HttpClient::Impl::PollPlayback() {
  int ran = 0;
  int64_t sent;
  HttpResponse response;
  while (tap->Due(sent, response)) {
    Ready item;
    {
      std::lock_guard lock(mutex);
      if (sent < 0 && !ready.empty()) {
        item = std::move(ready.front());
        ready.pop_front();
      } else if (auto it = awaitingPlayback.find(sent); sent >= 0 && it != awaitingPlayback.end()) {
        item.done = std::move(it->second);
        item.response = std::move(response);
        awaitingPlayback.erase(it);
      } else {
        // The replayed run went another way than the recorded one; its end will not match.
        Log::Error("Replay: an answer is due for ", sent < 0 ? "a deferred call" : "request " + std::to_string(sent),
                   " that this run has not made");
        continue;
      }
      --pending;
    }
    Run(item);
    ++ran;
  }
  return ran;
}

int HttpClient::Poll() {
  if (_impl->tap && _impl->tap->PlayingBack()) return _impl->PollPlayback();
  {
    std::lock_guard lock(_impl->mutex);
    if (_impl->ready.empty()) return 0;  // most frames: no batch to build
  }
  std::deque<Impl::Ready> batch;
  {
    std::lock_guard lock(_impl->mutex);
    batch.swap(_impl->ready);
    _impl->pending -= static_cast<int>(batch.size());
  }
  for (auto& item : batch) {
    if (_impl->tap) _impl->tap->Delivered(item.sent, item.response);
    Impl::Run(item);
  }
  return static_cast<int>(batch.size());
}

int HttpClient::Pending() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->pending;
}

bool HttpClient::WaitForCompletion(double seconds) const {
  std::unique_lock lock(_impl->mutex);
  return _impl->readyChanged.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !_impl->ready.empty(); });
}

}  // namespace eng
