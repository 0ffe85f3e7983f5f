/*
 * Finds machine tools and a spare port for tests, and keeps a child process alive whose IPC
 * namespace other programs can join. Make looks up both tools, starts the child and polls its
 * /proc link until it differs from this process's own. Command then names that link by the child's
 * pid, so its result works only while the PrivateIpc that built it lives.
 */
#include "system_programs.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace cli_test {

namespace fs = std::filesystem;

fs::path FindSystemProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Appended last, so a match in PATH wins over the sbin folders.
  path += ":/usr/sbin:/sbin:/usr/local/sbin";
  std::stringstream folders(path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry would turn into a bare relative name, looked up in the current folder.
    if (!folder.empty() && access((fs::path(folder) / name).c_str(), X_OK) == 0)
      return fs::path(folder) / name;
  }
  return {};
}

int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = -1;
  // Port 0 from the zeroed address lets the kernel choose; getsockname then reads the choice back.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  // Nothing reserves the port from here on, so the caller should bind it soon.
  close(fd);
  return port;
}

std::string IpcNamespace(int pid) {
  std::error_code error;
  // With the error_code overload a vanished process gives an empty string instead of an exception.
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/ns/ipc", error).string();
}

std::unique_ptr<PrivateIpc> PrivateIpc::Make(const fs::path& folder, std::string& why) {
  const fs::path unshare = FindSystemProgram("unshare");
  const fs::path nsenter = FindSystemProgram("nsenter");
  if (unshare.empty() || nsenter.empty()) {
    why = "unshare and nsenter (util-linux) are missing";
    return nullptr;
  }
  // Long enough for any test of ours; the test ends it before.
  auto holder = std::make_unique<testing_support::ChildProcess>(
      unshare, std::vector<std::string>{"--ipc", "--", "sleep", "180"}, folder / "unshare.err");
  const std::string ours = IpcNamespace(getpid());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (holder->Started() && std::chrono::steady_clock::now() < deadline) {
    // Ours until unshare made its own; none once it failed and ended.
    const std::string theirs = IpcNamespace(holder->Pid());
    if (theirs.empty()) break;
    if (theirs != ours)
      return std::unique_ptr<PrivateIpc>(new PrivateIpc(std::move(holder), nsenter, theirs));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  why = "cannot make a private IPC namespace here (unshare --ipc needs root, as in CI): " +
        testing_support::ReadText(folder / "unshare.err");
  return nullptr;
}

PrivateIpc::~PrivateIpc() {
  // Without --fork, unshare execs sleep in its own process, so this pid is the one that holds the
  // namespace.
  kill(m_holder->Pid(), SIGTERM);
  m_holder->Wait(std::chrono::seconds(10));
}

std::vector<std::string> PrivateIpc::Command(const fs::path& program,
                                             const std::vector<std::string>& arguments) const {
  // The result holds arguments only; the program to start with them is Nsenter(). The "--" keeps
  // nsenter from reading the program's own options.
  std::vector<std::string> command{"--ipc=/proc/" + std::to_string(m_holder->Pid()) + "/ns/ipc", "--",
                                   program.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

}  // namespace cli_test
