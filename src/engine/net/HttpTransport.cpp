// The desktop's transport: worker threads, each sending one request at a time on cpp-httplib
// (keep-alive connections per origin, TLS through OpenSSL).
#include "engine/net/HttpClientImpl.h"

#include <httplib.h>

#include <chrono>
#include <regex>
#include <thread>
#include <vector>

namespace eng {

// The jobs, the active list and the stopping flag are guarded by the Impl's mutex. Connections are
// not shared: each worker owns its Clients map, and another thread reaches a client only through
// the active list, to stop it.
struct HttpClient::Impl::Transport {
  using Clients = std::map<std::string, std::unique_ptr<httplib::Client>>;

  std::condition_variable jobsChanged;
  std::deque<Job> jobs;
  std::vector<std::thread> workers;
  std::vector<httplib::Client*> active;  // clients mid-request, stopped on shutdown
  bool stopping = false;

  void Work(Impl& impl);
  HttpResponse Perform(Impl& impl, const HttpRequest& request, Clients& clients);
};

HttpClient::Impl::Impl(HttpClientOptions clientOptions)
    : options(std::move(clientOptions)), transport(std::make_unique<Transport>()) {
  // A count of 0 or less still gives one worker; without it queued jobs would never be sent.
  const int n = std::max(1, options.workers);
  for (int i = 0; i < n; ++i) transport->workers.emplace_back([this] { transport->Work(*this); });
}

HttpClient::Impl::~Impl() = default;

void HttpClient::Impl::Submit(Job job) {
  {
    std::lock_guard lock(mutex);
    transport->jobs.push_back(std::move(job));
  }
  transport->jobsChanged.notify_one();
}

void HttpClient::Impl::StopTransport() {
  {
    std::lock_guard lock(mutex);
    transport->stopping = true;
    // Breaks off requests under way, so that the joins below need not wait for their time-outs.
    // The pointers are valid under the lock, because a worker takes its client off the list before
    // it can destroy it.
    for (auto* client : transport->active) client->stop();
  }
  transport->jobsChanged.notify_all();
  for (auto& t : transport->workers) t.join();
}

HttpResponse HttpClient::Impl::Transport::Perform(Impl& impl, const HttpRequest& request, Clients& clients) {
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
    client->enable_server_certificate_verification(impl.options.verifyCertificates);
    if (!impl.options.caCertPath.empty()) client->set_ca_cert_path(impl.options.caCertPath.c_str());
  }
  const auto timeout = std::chrono::duration<double>(request.timeoutSeconds);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout);
  // Set for each request, since a kept client may last have served one with another time-out.
  client->set_connection_timeout(micros);
  client->set_read_timeout(micros);
  client->set_write_timeout(micros);

  httplib::Headers headers;
  for (const auto& [k, v] : request.headers) headers.emplace(k, v);
  {
    std::lock_guard lock(impl.mutex);
    // Tested under the same lock that lists the client, so a shutdown either finds it in the list
    // or is noticed here.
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
    std::lock_guard lock(impl.mutex);
    std::erase(active, client.get());
  }
  if (!result) {
    response.error = httplib::to_string(result.error());
    // A read or write error can also be a dropped connection, so the time spent decides: with a 10
    // s time-out, a failed read counts as timed out after 9 s, but not after 2 s.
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

void HttpClient::Impl::Transport::Work(Impl& impl) {
  Clients clients;  // keep-alive per origin
  for (;;) {
    Job job;
    {
      std::unique_lock lock(impl.mutex);
      jobsChanged.wait(lock, [&] { return stopping || !jobs.empty(); });
      // Stopping wins over waiting jobs: those still queued are never sent and their completions
      // never run.
      if (stopping) return;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    // Runs without the lock, so other workers and the polling thread carry on during a slow
    // request.
    impl.Finish({job.sent, Perform(impl, job.request, clients), std::move(job.done), {}});
  }
}

}  // namespace eng
