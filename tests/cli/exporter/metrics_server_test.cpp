// The exporter's HTTP server on a loopback port: GET /metrics answers the
// rendered text in Prometheus's content type, GET / links to it, any other
// method is refused with 405 and any other path is not found; a connection
// that sends nothing is closed after the read timeout; a port in use is an
// error.
#include "cli/exporter/metrics_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace cli::exporter {
namespace {

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server = StartHttpMetricsServer(
        {"127.0.0.1", 0}, [this] { return "up " + std::to_string(++renders) + "\n"; }, error);
    ASSERT_TRUE(server) << error;
    port = std::stoi(server->Address().substr(server->Address().rfind(':') + 1));
  }

  std::atomic<int> renders{0};
  std::unique_ptr<MetricsServer> server;
  int port = 0;
};

TEST_F(ServerTest, ServesGetMetricsAndTheIndexAndRefusesTheRest) {
  httplib::Client client("127.0.0.1", port);
  auto metrics = client.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->status, 200);
  EXPECT_EQ(metrics->body, "up 1\n");
  EXPECT_EQ(metrics->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
  EXPECT_EQ(client.Get("/metrics")->body, "up 2\n");

  auto index = client.Get("/");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->status, 200);
  EXPECT_NE(index->body.find("<a href=\"/metrics\">"), std::string::npos);

  auto posted = client.Post("/metrics", "x", "text/plain");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 405);
  EXPECT_EQ(posted->get_header_value("Allow"), "GET");
  for (auto* method : {"DELETE", "PUT", "HEAD"}) {
    httplib::Request request;
    request.method = method;
    request.path = "/metrics";
    auto answer = client.send(request);
    ASSERT_TRUE(answer) << method;
    EXPECT_EQ(answer->status, 405) << method;
  }
  for (auto* path : {"/metrics/", "/metrics.txt", "/../metrics", "/debug"}) {
    auto answer = client.Get(path);
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 404) << path;
  }
  EXPECT_EQ(renders, 2);  // nothing but the two GETs of /metrics rendered
}

TEST_F(ServerTest, ClosesAConnectionThatSendsNothingAfterTheReadTimeout) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const auto start = std::chrono::steady_clock::now();
  char byte = 0;
  EXPECT_EQ(::read(fd, &byte, 1), 0);  // the server closed it
  const auto waited = std::chrono::steady_clock::now() - start;
  ::close(fd);
  EXPECT_GE(waited, std::chrono::seconds(MetricsServer::kIoTimeoutSeconds) - std::chrono::milliseconds(100));
  EXPECT_LT(waited, std::chrono::seconds(MetricsServer::kIoTimeoutSeconds + 5));
  EXPECT_EQ(renders, 0);
}

TEST_F(ServerTest, APortInUseIsAnError) {
  std::string error;
  EXPECT_FALSE(StartHttpMetricsServer(
      {"127.0.0.1", static_cast<std::uint16_t>(port)}, [] { return ""; }, error));
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace cli::exporter
