#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/exporter/metrics_server.h"

namespace cli::exporter {
namespace {

// The server's connections: `workers` threads, and at most `capacity`
// accepted connections waiting for one; the accepting thread waits while
// that many wait, leaving the others in the listen backlog.
class BoundedQueue : public httplib::TaskQueue {
 public:
  BoundedQueue(std::size_t workers, std::size_t capacity) : m_capacity(capacity) {
    for (std::size_t i = 0; i < workers; ++i) m_threads.emplace_back([this] { Work(); });
  }

  void enqueue(std::function<void()> job) override {
    std::unique_lock lock(m_mutex);
    m_room.wait(lock, [this] { return m_jobs.size() < m_capacity; });
    m_jobs.push_back(std::move(job));
    m_work.notify_one();
  }

  // Every job queued is done first: each closes its connection.
  void shutdown() override {
    {
      const std::lock_guard lock(m_mutex);
      m_shutdown = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }

 private:
  void Work() {
    while (true) {
      std::function<void()> job;
      {
        std::unique_lock lock(m_mutex);
        m_work.wait(lock, [this] { return !m_jobs.empty() || m_shutdown; });
        if (m_jobs.empty()) return;
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_room.notify_one();
      }
      job();
    }
  }

  std::size_t m_capacity;
  std::mutex m_mutex;
  std::condition_variable m_work;
  std::condition_variable m_room;
  std::deque<std::function<void()>> m_jobs;
  bool m_shutdown = false;
  std::vector<std::thread> m_threads;
};

constexpr const char* kIndex =
    "<!DOCTYPE html>\n<html><head><title>quorvel-cli exporter</title></head>\n"
    "<body><h1>quorvel-cli exporter</h1><p><a href=\"/metrics\">Metrics</a></p></body></html>\n";

// The server and the thread that accepts its connections.
class HttpMetricsServer final : public MetricsServer {
 public:
  ~HttpMetricsServer() override {
    // A stop before the thread listens would be lost: it waits for that first.
    if (m_thread.joinable()) {
      while (!m_ended && !http.is_running()) std::this_thread::yield();
      http.stop();
      m_thread.join();
    }
  }
  const std::string& Address() const override { return m_address; }

  // Serves, once bound, at `address`.
  void Run(std::string address) {
    m_address = std::move(address);
    m_thread = std::thread([this] {
      http.listen_after_bind();
      m_ended = true;
    });
  }

  httplib::Server http;

 private:
  std::string m_address;
  std::thread m_thread;
  std::atomic<bool> m_ended{false};  // listen_after_bind returned
};

}  // namespace

std::unique_ptr<MetricsServer> StartHttpMetricsServer(const ListenAddress& address,
                                                      MetricsServer::Render render, std::string& error) {
  const bool v6 = address.host.find(':') != std::string::npos;
  const std::string host = v6 ? "[" + address.host + "]" : address.host;
  auto server = std::make_unique<HttpMetricsServer>();
  httplib::Server& http = server->http;
  http.new_task_queue = [] { return new BoundedQueue(MetricsServer::kWorkers, MetricsServer::kWaiting); };
  http.set_read_timeout(MetricsServer::kIoTimeoutSeconds, 0);
  http.set_write_timeout(MetricsServer::kIoTimeoutSeconds, 0);
  http.set_keep_alive_timeout(MetricsServer::kIoTimeoutSeconds);
  http.set_payload_max_length(0);
  // SO_REUSEADDR only: the library's default adds SO_REUSEPORT, with which a
  // second exporter on the same port would start and take half the scrapes.
  http.set_socket_options([](socket_t socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    if (request.method != "GET") {
      response.status = 405;
      response.set_header("Allow", "GET");
      response.set_content("only GET is served\n", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.path != "/" && request.path != "/metrics") {
      response.status = 404;
      response.set_content("not found: the metrics are at /metrics\n", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http.Get("/metrics", [render = std::move(render)](const httplib::Request&, httplib::Response& response) {
    response.set_content(render(), "text/plain; version=0.0.4; charset=utf-8");
  });
  http.Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(kIndex, "text/html; charset=utf-8");
  });

  int port = address.port;
  if (address.port == 0) {
    port = http.bind_to_any_port(address.host);
  } else if (!http.bind_to_port(address.host, address.port)) {
    port = -1;
  }
  if (port <= 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  server->Run(host + ":" + std::to_string(port));
  return server;
}

}  // namespace cli::exporter
