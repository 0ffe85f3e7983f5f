// Writes the demo firmware image for the simulated bootloader: firmware 1.19
// (VersionNumber 0x0119) in the record format of sim/firmware_records.h.
//   make_demo_image FILE
#include <cstdio>
#include <fstream>
#include <vector>

#include "sim/firmware_records.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_image FILE\n");
    return 2;
  }
  // 24 KiB of made-up firmware: 768 data records.
  std::vector<std::uint8_t> firmware(24 * 1024);
  for (std::size_t i = 0; i < firmware.size(); ++i)
    firmware[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFFu);
  const auto image = sim::BuildImage(0x0119, firmware);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "make_demo_image: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
