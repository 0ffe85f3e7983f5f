/*
 * Synthesizes the payloads of five UBX navigation messages from the configured start time and the
 * time elapsed since. SolutionAt and SolutionTime convert between elapsed time and solution
 * numbers, and Payload picks the builder for a message id. The builders take calendar and GPS time
 * from CivilAt and the satellite picture from the fixed sky table, so messages built for one
 * instant agree with each other. Whether there is a fix decides the validity flags, the accuracies
 * and whether a position is given.
 */
#include "sim/gps_receiver.h"

#include <array>
#include <cmath>
#include <numbers>

#include "sim/ubx_encoder.h"

namespace sim {
namespace {

using std::chrono::microseconds;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// GPS time began 1980-01-06 and runs 18 s ahead of UTC.
constexpr std::int64_t kGpsEpochUnix = 315'964'800;
constexpr std::int64_t kLeapSeconds = 18;
constexpr std::int64_t kWeekMs = 604'800'000;

double Seconds(microseconds at) {
  return static_cast<double>(at.count()) / 1e6;
}

// Integer division: a rate that does not divide 1,000,000 would shorten the period and let
// solutions drift against the whole second.
constexpr microseconds kSolutionPeriod{1'000'000 / kSolutionsPerSecond};

struct Civil {
  int year, month, day, hour, minute, second;
  std::int32_t nano;
  std::uint32_t iTow;
  std::int16_t week;  // GPS weeks since 1980-01-06, not rolled over
};

// Unix second 1,700,000,000 is GPS second 1,384,035,218 once the epoch is taken off and the 18 s
// added: week 2288 and iTow 252,818,000 ms.
Civil CivilAt(const GpsReceiverConfig& config, microseconds at) {
  using namespace std::chrono;
  const std::int64_t unixMs = config.startUnixSeconds * 1000 + (at + config.startFraction).count() / 1000;
  const sys_time<milliseconds> t{milliseconds{unixMs}};
  // floor, unlike a plain duration cast, keeps the time of day non-negative for dates before 1970.
  const auto day = floor<days>(t);
  const year_month_day date{day};
  const hh_mm_ss time{floor<milliseconds>(t - day)};
  const std::int64_t gpsMs = unixMs - (kGpsEpochUnix - kLeapSeconds) * 1000;
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()),
          static_cast<int>(time.seconds().count()),
          static_cast<std::int32_t>(time.subseconds().count() * 1'000'000),
          static_cast<std::uint32_t>(((gpsMs % kWeekMs) + kWeekMs) % kWeekMs),
          static_cast<std::int16_t>(gpsMs / kWeekMs)};
}

struct Satellite {
  std::uint8_t svid;
  double phase;   // radians
  double period;  // seconds for a rise and a set
};
// The index is the channel number reported in NAV-SVINFO. Elevation divides by the period, so
// raising kChannels needs a new row too: a missing one would be filled with zeros.
constexpr std::array<Satellite, kChannels> kSky{{{2, 0.3, 1800},
                                                 {5, 1.1, 2100},
                                                 {7, 2.0, 1500},
                                                 {9, 2.6, 2400},
                                                 {13, 0.8, 1650},
                                                 {15, 3.4, 1950},
                                                 {18, 4.0, 2250},
                                                 {20, 4.9, 1350},
                                                 {24, 5.5, 2700},
                                                 {27, 1.7, 1200},
                                                 {29, 3.0, 3000},
                                                 {30, 5.9, 2550}}};

// Between 5 and 75 degrees: every satellite stays in view.
int Elevation(const Satellite& s, double t) {
  // The first satellite, phase 0.3, stands at 40 + 35 x 0.296, rounded to 50 degrees, when t is 0.
  return static_cast<int>(std::lround(40.0 + 35.0 * std::sin(s.phase + kTwoPi * t / s.period)));
}

// Channel k's satellite starts at k x 150 degrees (mod 360, so twelve
// directions 30 degrees apart) and the sky turns once an hour.
int Azimuth(int channel, double t) {
  // Channel 3 at t = 100 s: 450 + 10 = 460, which wraps to 100 degrees.
  return static_cast<int>(std::lround(std::fmod(channel * 150.0 + t / 10.0, 360.0)));
}

// The limit is exclusive: a satellite at 10 degrees is left out, one at 11 counts. Without a fix
// none is used.
bool Used(bool fix, int elevation) {
  return fix && elevation > 10;
}

}  // namespace

void StartNow(GpsReceiverConfig& config) {
  using namespace std::chrono;
  // Both fields come from one clock reading; two readings could fall on either side of a second
  // and put the start almost a second off.
  const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch());
  config.startUnixSeconds = duration_cast<seconds>(now).count();
  config.startFraction = now % seconds(1);
}

// Solutions are numbered from the whole second in which the start falls, not from the start
// itself. Division in C++ truncates toward zero, so negative times are rounded down by hand: 1
// microsecond before that second gives -1, and so does exactly one period before it.
std::int64_t GpsReceiver::SolutionAt(microseconds at) const {
  const std::int64_t sinceSecond = (at + m_config.startFraction).count();
  const std::int64_t period = kSolutionPeriod.count();
  return sinceSecond >= 0 ? sinceSecond / period : -((-sinceSecond + period - 1) / period);
}

// The inverse of SolutionAt for a solution's exact time. With a start fraction of 250 ms, solution
// 0 lies at -250 ms, before the device started.
microseconds GpsReceiver::SolutionTime(std::int64_t n) const {
  return n * kSolutionPeriod - m_config.startFraction;
}

// A slow swing between -40 and 40 with a period of 600 s; at 150 s it peaks at 40.
std::int32_t GpsReceiver::ClockDrift(microseconds at) {
  return static_cast<std::int32_t>(std::lround(40.0 * std::sin(kTwoPi * Seconds(at) / 600.0)));
}

std::vector<std::uint8_t> GpsReceiver::Payload(std::uint8_t id, microseconds at) const {
  switch (id) {
    case kNavPvt:
      return NavPvt(at);
    case kNavTimeGps:
      return NavTimeGps(at);
    case kNavTimeUtc:
      return NavTimeUtc(at);
    case kNavClock:
      return NavClock(at);
    case kNavSvInfo:
      return NavSvInfo(at);
    default:
      // An empty payload marks an id that has no builder here.
      return {};
  }
}

std::vector<std::uint8_t> GpsReceiver::NavPvt(microseconds at) const {
  const Civil c = CivilAt(m_config, at);
  const bool fix = HasFix(at);
  // Bytes not written below stay 0. The date and time are filled in even without a fix; byte 11
  // then tells the reader not to rely on them.
  std::vector<std::uint8_t> p(92, 0);
  PutLe(p, 0, c.iTow, 4);
  PutLe(p, 4, static_cast<std::uint64_t>(c.year), 2);
  p[6] = static_cast<std::uint8_t>(c.month);
  p[7] = static_cast<std::uint8_t>(c.day);
  p[8] = static_cast<std::uint8_t>(c.hour);
  p[9] = static_cast<std::uint8_t>(c.minute);
  p[10] = static_cast<std::uint8_t>(c.second);
  p[11] = fix ? 0x37 : 0x00;                // date, time, fully resolved, confirmed
  PutLe(p, 12, fix ? 25 : 0xFFFFFFFFu, 4);  // tAcc, ns
  PutLe(p, 16, static_cast<std::uint32_t>(c.nano), 4);
  p[20] = fix ? 3 : 0;     // 3D fix
  p[21] = fix ? 0x01 : 0;  // gnssFixOK
  p[23] = static_cast<std::uint8_t>(UsedSatellites(at));
  if (fix) {
    // The height moves by up to 30 mm either way over 97 s. Both heights take the same wander, so
    // they stay 47 m apart.
    const auto wander = static_cast<std::int32_t>(std::lround(30.0 * std::sin(kTwoPi * Seconds(at) / 97.0)));
    PutLe(p, 24, static_cast<std::uint32_t>(kLongitude), 4);
    PutLe(p, 28, static_cast<std::uint32_t>(kLatitude), 4);
    PutLe(p, 32, static_cast<std::uint32_t>(kHeight + wander), 4);
    PutLe(p, 36, static_cast<std::uint32_t>(kHeight - 47'000 + wander), 4);  // above mean sea level
    PutLe(p, 40, 1'500, 4);                                                  // hAcc, mm
    PutLe(p, 44, 2'500, 4);                                                  // vAcc, mm
    PutLe(p, 76, 140, 2);                                                    // pDOP 1.40
  }
  return p;
}

std::vector<std::uint8_t> GpsReceiver::NavTimeGps(microseconds at) const {
  // The same CivilAt call as in NavPvt, so iTow is identical in both messages for the same
  // instant.
  const Civil c = CivilAt(m_config, at);
  const bool fix = HasFix(at);
  std::vector<std::uint8_t> p(16, 0);
  PutLe(p, 0, c.iTow, 4);
  // fTOW (bytes 4..7) stays 0: solutions fall on whole milliseconds.
  PutLe(p, 8, static_cast<std::uint16_t>(c.week), 2);
  p[10] = static_cast<std::uint8_t>(kLeapSeconds);
  p[11] = fix ? 0x07 : 0x00;  // TOW, week and leap seconds valid
  PutLe(p, 12, fix ? 25 : 0xFFFFFFFFu, 4);
  return p;
}

std::vector<std::uint8_t> GpsReceiver::NavTimeUtc(microseconds at) const {
  const Civil c = CivilAt(m_config, at);
  const bool fix = HasFix(at);
  std::vector<std::uint8_t> p(20, 0);
  PutLe(p, 0, c.iTow, 4);
  PutLe(p, 4, fix ? 25 : 0xFFFFFFFFu, 4);
  PutLe(p, 8, static_cast<std::uint32_t>(c.nano), 4);
  PutLe(p, 12, static_cast<std::uint64_t>(c.year), 2);
  p[14] = static_cast<std::uint8_t>(c.month);
  p[15] = static_cast<std::uint8_t>(c.day);
  p[16] = static_cast<std::uint8_t>(c.hour);
  p[17] = static_cast<std::uint8_t>(c.minute);
  p[18] = static_cast<std::uint8_t>(c.second);
  // The value matches byte 11 of NAV-PVT, but the bits mean something else here, so the two cannot
  // share a constant by meaning.
  p[19] = fix ? 0x37 : 0x00;  // TOW, week and UTC valid; UTC(USNO)
  return p;
}

std::vector<std::uint8_t> GpsReceiver::NavClock(microseconds at) const {
  const bool fix = HasFix(at);
  const std::int32_t drift = ClockDrift(at);
  std::vector<std::uint8_t> p(20, 0);
  PutLe(p, 0, CivilAt(m_config, at).iTow, 4);
  // The bias follows the drift and stays between 249,600 and 250,400 ns. Neither depends on the
  // fix; only the two accuracies below do.
  PutLe(p, 4, static_cast<std::uint32_t>(250'000 + drift * 10), 4);  // bias, ns
  PutLe(p, 8, static_cast<std::uint32_t>(drift), 4);
  PutLe(p, 12, fix ? 20 : 5'000'000, 4);  // time accuracy, ns
  PutLe(p, 16, fix ? 150 : 50'000, 4);    // frequency accuracy, ps/s
  return p;
}

int GpsReceiver::UsedSatellites(microseconds at) const {
  int used = 0;
  // Applies the same Elevation and Used as NavSvInfo, so the count in NAV-PVT equals the number of
  // channels flagged as used there. Change the rule in Used, not in one caller.
  for (const Satellite& s : kSky) used += Used(HasFix(at), Elevation(s, Seconds(at))) ? 1 : 0;
  return used;
}

std::vector<std::uint8_t> GpsReceiver::NavSvInfo(microseconds at) const {
  const bool fix = HasFix(at);
  const double t = Seconds(at);
  // An 8-byte head, then 12 bytes for each channel: channel 3 starts at byte 44.
  std::vector<std::uint8_t> p(8 + 12 * kChannels, 0);
  PutLe(p, 0, CivilAt(m_config, at).iTow, 4);
  p[4] = kChannels;
  p[5] = 4;  // chip generation: u-blox 8
  for (int k = 0; k < kChannels; ++k) {
    const Satellite& s = kSky[static_cast<std::size_t>(k)];
    const int elevation = Elevation(s, t);
    const auto entry = static_cast<std::size_t>(8 + 12 * k);
    // Signal strength rises with elevation and ripples by up to 3; adding k shifts the ripple so
    // that the channels do not move in step.
    int cno = static_cast<int>(std::lround(25.0 + 0.3 * elevation + 3.0 * std::sin(1.3 * t + k)));
    // Multiplying first matters in integers: 37 becomes 74 / 3 = 24, while 2 / 3 on its own would
    // be 0.
    if (!fix) cno = cno * 2 / 3;  // still acquiring
    const bool used = Used(fix, elevation);
    p[entry] = static_cast<std::uint8_t>(k);
    p[entry + 1] = s.svid;
    // Bit 0 alone follows use in the solution; 0x0C is set for every channel, fix or not.
    p[entry + 2] = static_cast<std::uint8_t>((used ? 0x01 : 0x00) | 0x0C);
    p[entry + 3] = 7;  // code and carrier locked
    p[entry + 4] = static_cast<std::uint8_t>(cno);
    p[entry + 5] = static_cast<std::uint8_t>(static_cast<std::int8_t>(elevation));
    PutLe(p, entry + 6, static_cast<std::uint64_t>(Azimuth(k, t)), 2);
  }
  return p;
}

}  // namespace sim
