#pragma once

namespace config::widgets {

// The user's decimal separator, as the logic takes it: the default QLocale's,
// or '.' where that is not a single ASCII character.
char DecimalSeparator();

}  // namespace config::widgets
