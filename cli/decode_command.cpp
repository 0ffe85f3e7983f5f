/*
 * Turns a recorded UBX byte stream, read whole from a file or piecemeal from standard input, into
 * a line of text or JSON per named message. RunDecode hands the bytes to a StreamDecoder, whose
 * parser cuts them into messages; each is named, decoded into a GpsEvent and passed to one of the
 * two formatters. The parser and the clock-drift follower carry state from one chunk to the next,
 * so a stream needs a single decoder, fed in order and closed with End.
 */
#include "cli/decode_command.h"

#include <CLI/CLI.hpp>
#include <array>
#include <istream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

#include "cli/option_checks.h"
#include "cli/reply.h"
#include "core/gps/clock_drift.h"
#include "core/gps/overloaded.h"
#include "core/gps/ubx_messages.h"
#include "core/gps/ubx_parser.h"
#include "platform/user_file.h"
#include "platform/utf8_path.h"
#include "sim/gps_stream.h"

namespace cli {
namespace {

using namespace core::gps;

// Keys in the order they are written.
using Json = nlohmann::ordered_json;

// Indent -1 keeps the object on one line, which line-by-line readers depend on. Invalid UTF-8 in a
// string is replaced with U+FFFD; the default handler would throw in the middle of the stream.
std::string Dump(const Json& line) {
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A missing time becomes null, so the "clock_time" key is present either way.
Json ClockTime(const std::optional<UtcTime>& time) {
  return time ? Json(IsoText(*time)) : Json(nullptr);
}

std::string IgnoredText(const ShortPayload& shortPayload) {
  return "payload of " + std::to_string(shortPayload.length) + " bytes, " +
         std::to_string(shortPayload.needed) + " needed";
}

// The options, checks and help of "decode", added once the command line names it.
void DefineDecode(CLI::App* decode, DecodeOptions& options) {
  decode
      ->add_option("FILE", options.file,
                   "The recorded bytes (a raw capture of the receiver's output); - reads them from standard "
                   "input as they come")
      ->required()
      ->check(UserFileOrStandardInput(sim::kMaxUbxReplayBytes))
      ->option_text("REQUIRED");
  decode->add_flag("--json", options.json, "Print one JSON object per message and line");
  decode->footer(
      "One line for every checksum-valid NAV-PVT, NAV-TIMEUTC, NAV-CLOCK and NAV-SVINFO frame, in\n"
      "stream order, as the window's status display takes it: the position and UTC captions and the\n"
      "map address (NAV-PVT), the time the PC clock would be set to (NAV-PVT while asked, NAV-TIMEUTC),\n"
      "the clock drift and what would be sent to a connected device (NAV-CLOCK), the chart bars\n"
      "(NAV-SVINFO). A message too short for its fields is named with the length it lacks.");
}

}  // namespace

void AddDecodeCommand(CLI::App& app, CommandList& commands) {
  // CLI11 keeps references to these fields once DefineDecode has run. The shared pointer in both
  // lambdas keeps the object alive after this function returns, and lets run see what parsing
  // stored.
  const auto options = std::make_shared<DecodeOptions>();
  CLI::App* decode = app.add_subcommand(
      "decode", "Decode a recorded UBX byte stream as the configuration window does, with no device.");
  commands.push_back({.parser = decode,
                      .define = [decode, options] { DefineDecode(decode, *options); },
                      .run =
                          [options](const Streams& streams) {
                            return RunDecode(*options, streams.in, streams.out, streams.err);
                          }});
}

std::string FormatDecodeJson(std::string_view name, const GpsEvent& event,
                             std::optional<std::int16_t> driftSent) {
  Json line;
  line["message"] = std::string(name);
  // The visitor needs a handler for each alternative of GpsEvent, here and in FormatDecodeText, or
  // std::visit does not compile. An event without data leaves just the "message" key.
  std::visit(
      Overloaded{[](const std::monostate&) {},
                 [&](const PvtUpdate& pvt) {
                   line["position"] = pvt.position;
                   line["utc"] = pvt.utc;
                   line["map_url"] = pvt.mapUrl;
                   line["clock_time"] = ClockTime(pvt.clockTime);
                 },
                 [&](const TimeUtcUpdate& utc) { line["clock_time"] = ClockTime(utc.clockTime); },
                 [&](const ClockReading& clock) {
                   line["drift"] = clock.drift;
                   line["accuracy"] = clock.accuracy;
                   line["drift_sent"] = driftSent ? Json(*driftSent) : Json(nullptr);
                 },
                 [&](const SatelliteBars& svinfo) {
                   // Starting from an array makes an empty list come out as [] and not null. The
                   // three key/value pairs inside the braces are read by the library as one object
                   // per bar.
                   Json bars = Json::array();
                   for (const SatelliteBar& bar : svinfo.bars) {
                     bars.push_back({{"channel", bar.channel}, {"cno", bar.cno}, {"used", bar.used}});
                   }
                   line["bars"] = bars;
                 },
                 [&](const ShortPayload& shortPayload) { line["ignored"] = IgnoredText(shortPayload); }},
      event);
  return Dump(line);
}

std::string FormatDecodeText(std::string_view name, const GpsEvent& event,
                             std::optional<std::int16_t> driftSent) {
  std::string line(name);
  auto clock = [](const std::optional<UtcTime>& time) {
    return time ? "clock " + IsoText(*time) : std::string("clock not set");
  };
  std::visit(
      Overloaded{
          [](const std::monostate&) {},
          [&](const PvtUpdate& pvt) {
            line += "  " + pvt.position + "  " + pvt.utc + "  " + clock(pvt.clockTime) + "  " + pvt.mapUrl;
          },
          [&](const TimeUtcUpdate& utc) { line += "  " + clock(utc.clockTime); },
          [&](const ClockReading& reading) {
            line += "  drift " + std::to_string(reading.drift) + " ns/s  accuracy " +
                    std::to_string(reading.accuracy) + " ps/s  " +
                    (driftSent ? "sent " + std::to_string(*driftSent) : std::string("not sent"));
          },
          [&](const SatelliteBars& svinfo) {
            // Bars are written channel:cno, with a star when used: channel 5 at 42 in use and
            // channel 12 at 30 unused give "2 bars: 5:42* 12:30".
            line += "  " + std::to_string(svinfo.bars.size()) + " bars:";
            for (const SatelliteBar& bar : svinfo.bars) {
              line +=
                  " " + std::to_string(bar.channel) + ":" + std::to_string(bar.cno) + (bar.used ? "*" : "");
            }
          },
          [&](const ShortPayload& shortPayload) { line += "  ignored: " + IgnoredText(shortPayload); }},
      event);
  return line;
}

namespace {

// Feeds bytes through the window's parser and decoder and prints a line per message.
class StreamDecoder {
 public:
  StreamDecoder(bool json, std::ostream& out) : m_json(json), m_out(out) {}

  void Feed(std::string_view text) {
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // The parser reports in `taken` how much it used, and the remainder is offered again, so one
    // chunk can yield several messages. Without a complete message nothing is printed; the next
    // chunk goes to the same parser.
    while (!bytes.empty()) {
      std::size_t taken = 0;
      const auto message = m_parser->Feed(bytes, taken);
      bytes = bytes.subspan(taken);
      if (!message) continue;
      const std::string_view name = MessageName(*message);
      // Messages without a name are skipped and not counted; one with a short payload still gets
      // its line and counts.
      if (name.empty()) continue;
      const GpsEvent event = DecodeGpsMessage(*message, m_options);
      std::optional<std::int16_t> sent;
      // The follower remembers earlier readings, so it is called once per clock reading, in stream
      // order, and the formatters get the result ready-made. For other events `sent` stays empty.
      if (const auto* reading = std::get_if<ClockReading>(&event)) sent = m_drift.Follow(*reading, true);
      m_out << (m_json ? FormatDecodeJson(name, event, sent) : FormatDecodeText(name, event, sent)) << "\n";
      ++m_messages;
    }
  }

  // With --json, the last line: {"ok":true,"messages":N}.
  int End() {
    if (m_json) m_out << JsonLine(Ok({{"messages", m_messages}})) << "\n";
    return kExitOk;
  }

 private:
  bool m_json;
  std::ostream& m_out;
  // The parser holds a 32 KiB buffer: off the stack, and not zeroed.
  std::unique_ptr<UbxParser> m_parser = std::make_unique_for_overwrite<UbxParser>();
  ClockDriftFollower m_drift;
  // Spelled in full because plain DecodeOptions means the command-line struct of namespace cli
  // here.
  core::gps::DecodeOptions m_options;
  std::uint64_t m_messages = 0;
};

}  // namespace

int RunDecode(const DecodeOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  StreamDecoder decoder(options.json, out);
  if (options.file == "-") {
    // Each message as soon as its bytes are in: what has arrived is taken
    // whenever the stream has something.
    std::array<char, 4096> chunk;
    // The wait for input happens in peek, which blocks until a byte arrives or the stream ends.
    // readsome then takes just what is already buffered, at most one chunk: 5000 buffered bytes
    // are fed as 4096 and then 904.
    while (in.peek() != std::char_traits<char>::eof()) {
      std::streamsize got = in.readsome(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      if (got == 0 && in.get(chunk[0])) got = 1;  // an unbuffered stream (standard input in sync with stdio)
      decoder.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
      // Without the flush, finished lines could sit in the output buffer while the loop waits for
      // more input.
      out.flush();
    }
    return decoder.End();
  }
  std::string error;
  const auto bytes =
      platform::ReadUserFile(platform::PathFromUtf8(options.file), sim::kMaxUbxReplayBytes, error);
  // The option check ran earlier, during parsing, so reading can still fail here. In that case End
  // is not reached and no message count is printed.
  if (!bytes) {
    return Reply(options.json, out, err, "quorvel-cli decode")
        .Fail(Failure::ReadFailed, options.file + ": " + error);
  }
  decoder.Feed(*bytes);
  return decoder.End();
}

}  // namespace cli
