// The exporter scraped by the real Prometheus: Prometheus on a loopback port
// of its own, scraping every second the exporter on two simulated devices,
// one of which is unplugged and plugged in again on the simulation's
// timeline; each metric is read back through Prometheus's query API, and
// the shipped alerting rules are loaded by it. Every process is the test's,
// ended by its ID; every wait is bounded.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "cli/system_programs.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using Clock = std::chrono::steady_clock;

constexpr auto kBound = std::chrono::seconds(90);

class PrometheusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_prometheus = cli_test::FindSystemProgram("prometheus");
    if (m_prometheus.empty()) {
      GTEST_SKIP() << "prometheus is not installed; it comes with a service of its own, so setup.sh adds it "
                      "only when asked: ./setup.sh --with-prometheus (or with CI set)";
    }
    m_dir = fs::temp_directory_path() / ("quorvel-prometheus-" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }

  // The value of `query`'s one sample, as Prometheus gives it ("1"); none
  // while it has no such sample.
  std::optional<std::string> Query(const std::string& query) {
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(5, 0);
    const auto answer = client.Get("/api/v1/query", {{"query", query}}, httplib::Headers{});
    if (!answer || answer->status != 200) return std::nullopt;
    const auto json = nlohmann::json::parse(answer->body, nullptr, false);
    if (json.is_discarded() || !json.contains("data")) return std::nullopt;
    const auto& result = json["data"]["result"];
    if (result.size() != 1) return std::nullopt;
    return result[0]["value"][1].get<std::string>();
  }
  // Polls `query` until it reads `value`, until `deadline`.
  bool WaitFor(const std::string& query, const std::string& value, Clock::time_point deadline) {
    return Poll([&] { return Query(query) == value; }, deadline);
  }
  // The state of the shipped rule `name` ("inactive", "pending", "firing");
  // empty while Prometheus has not loaded it (or it is not healthy).
  std::string RuleState(const std::string& name) {
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(5, 0);
    const auto answer = client.Get("/api/v1/rules");
    if (!answer || answer->status != 200) return {};
    const auto json = nlohmann::json::parse(answer->body, nullptr, false);
    if (json.is_discarded()) return {};
    for (const auto& group : json["data"]["groups"]) {
      for (const auto& rule : group["rules"]) {
        if (rule["name"] == name && rule["health"] == "ok") return rule["state"];
      }
    }
    return {};
  }
  bool WaitForRule(const std::string& name, const std::string& state, Clock::time_point deadline) {
    return Poll([&] { return RuleState(name) == state; }, deadline);
  }
  template <typename Done>
  static bool Poll(Done&& done, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
  }

  fs::path m_prometheus;
  fs::path m_dir;
  int m_port = 0;
};

TEST_F(PrometheusTest, ScrapesTheDevicesAndSeesAnUnplugAndTheReplug) {
  const auto deadline = Clock::now() + kBound;
  const int exporterPort = cli_test::FreeLoopbackPort();
  m_port = cli_test::FreeLoopbackPort();
  ASSERT_GT(exporterPort, 0);
  ASSERT_GT(m_port, 0);
  ASSERT_NE(exporterPort, m_port);

  std::ofstream(m_dir / "prometheus.yml") << "global:\n"
                                             "  scrape_interval: 1s\n"
                                             "  evaluation_interval: 1s\n"
                                             "rule_files:\n"
                                             "  - "
                                          << QUORVEL_ALERTS
                                          << "\n"
                                             "scrape_configs:\n"
                                             "  - job_name: quorvel\n"
                                             "    static_configs:\n"
                                             "      - targets: ['127.0.0.1:"
                                          << exporterPort << "']\n";
  ChildProcess prometheus(m_prometheus,
                          {"--config.file=" + (m_dir / "prometheus.yml").string(),
                           "--storage.tsdb.path=" + (m_dir / "data").string(),
                           "--web.listen-address=127.0.0.1:" + std::to_string(m_port), "--log.level=warn"},
                          m_dir / "prometheus.err");
  ASSERT_TRUE(prometheus.Started());
  bool ready = false;
  while (!ready && Clock::now() < deadline) {
    httplib::Client client("127.0.0.1", m_port);
    const auto answer = client.Get("/-/ready");
    ready = answer && answer->status == 200;
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_TRUE(ready) << testing_support::ReadText(m_dir / "prometheus.err");

  // The exporter once Prometheus is up, so that the unplug falls among its scrapes.
  std::ofstream(m_dir / "devices.json") << R"({"devices": [{"serial": "SIM001"},
                         {"serial": "SIM002", "events": [{"at_s": 8, "unplug": true}, {"at_s": 16, "replug": true}]}]})";
  ChildProcess exporter(QUORVEL_CLI,
                        {"exporter", "--simulate=" + (m_dir / "devices.json").string(), "--listen",
                         "127.0.0.1:" + std::to_string(exporterPort)},
                        m_dir / "exporter.err", m_dir / "exporter.out");
  ASSERT_TRUE(exporter.Started());

  EXPECT_TRUE(WaitFor("up{job=\"quorvel\"}", "1", deadline))
      << testing_support::ReadText(m_dir / "exporter.err");
  EXPECT_TRUE(WaitFor("quorvel_device_up{serial=\"SIM002\"}", "1", deadline));
  EXPECT_TRUE(WaitFor("quorvel_fix_type{serial=\"SIM001\"}", "3", deadline));
  EXPECT_TRUE(WaitFor("quorvel_satellites_seen{serial=\"SIM001\"}", "12", deadline));
  EXPECT_TRUE(WaitFor("count(quorvel_satellite_cno_dbhz{serial=\"SIM001\"})", "12", deadline));
  EXPECT_TRUE(WaitFor("quorvel_output_frequency_hertz{serial=\"SIM001\"}", "10000000", deadline));
  EXPECT_TRUE(WaitForRule("QuorvelPllLockLost", "inactive", deadline));
  EXPECT_TRUE(WaitForRule("QuorvelDeviceGone", "inactive", deadline));
  // The unplug: down, and the shipped rule for it pending (it fires after 5 minutes).
  EXPECT_TRUE(WaitFor("quorvel_device_up{serial=\"SIM002\"}", "0", deadline));
  EXPECT_EQ(Query("quorvel_device_up{serial=\"SIM001\"}"), "1");
  EXPECT_TRUE(WaitForRule("QuorvelDeviceGone", "pending", deadline));
  // The replug: up again, with its readings, and the rule inactive again.
  EXPECT_TRUE(WaitFor("quorvel_device_up{serial=\"SIM002\"}", "1", deadline));
  EXPECT_TRUE(WaitFor("quorvel_pll_locked{serial=\"SIM002\"}", "1", deadline));
  EXPECT_TRUE(WaitForRule("QuorvelDeviceGone", "inactive", deadline));
  EXPECT_EQ(RuleState("QuorvelPllLockLost"), "inactive");

  for (ChildProcess* process : {&exporter, &prometheus}) {
    kill(process->Pid(), SIGTERM);
    const ChildProcess::End end = process->Wait(std::chrono::seconds(15));
    EXPECT_TRUE(end.ended);
  }
  EXPECT_EQ(testing_support::ReadText(m_dir / "exporter.err"),
            "quorvel-cli exporter: serving device SIM001\n"
            "quorvel-cli exporter: serving device SIM002\n"
            "quorvel-cli exporter: device SIM002 is gone; waiting for it to come back\n"
            "quorvel-cli exporter: device SIM002 is back\n");
}

}  // namespace
