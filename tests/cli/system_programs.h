#pragma once

// What the tests that run gpsd and chronyd share: finding a program of the
// machine, a free loopback port, and an IPC namespace of their own.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace cli_test {

// `name` in PATH or in the sbin folders; empty when it is in none.
std::filesystem::path FindSystemProgram(const std::string& name);

// A loopback port free now; -1 when none could be had.
int FreeLoopbackPort();

// An IPC namespace of its own, held by a child (unshare --ipc) that ends by
// itself after a while should the test not end it: gpsd and chronyd started
// through Command() share it, and their shared memory is not the machine's,
// which the machine's own chrony may read.
class PrivateIpc {
 public:
  // Null with `why` when none can be made here (unshare --ipc needs root).
  static std::unique_ptr<PrivateIpc> Make(const std::filesystem::path& folder, std::string& why);
  ~PrivateIpc();  // ends the holder

  // The command that runs `program` with `arguments` inside (nsenter, which
  // becomes the program).
  std::vector<std::string> Command(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments) const;
  const std::filesystem::path& Nsenter() const { return m_nsenter; }
  // The namespace's name ("ipc:[4026532174]").
  const std::string& Name() const { return m_name; }

 private:
  PrivateIpc(std::unique_ptr<testing_support::ChildProcess> holder, std::filesystem::path nsenter,
             std::string name)
      : m_holder(std::move(holder)), m_nsenter(std::move(nsenter)), m_name(std::move(name)) {}

  std::unique_ptr<testing_support::ChildProcess> m_holder;
  std::filesystem::path m_nsenter;
  std::string m_name;
};

// The IPC namespace of process `pid`, as PrivateIpc::Name() gives it.
std::string IpcNamespace(int pid);

}  // namespace cli_test
