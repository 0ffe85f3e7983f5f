#pragma once

class QLineEdit;
class QString;

namespace config::window {

// The user's decimal separator, as the logic takes it: the default QLocale's,
// or '.' where that is not a single ASCII character.
char DecimalSeparator();

// A typed box in error: dynamic property "invalid" = true, a red background,
// `why` as its tooltip, and its text selected so that typing replaces it.
// ClearBoxMark undoes all of it (and does nothing to a box not marked).
void MarkBoxInvalid(QLineEdit* box, const QString& why);
void ClearBoxMark(QLineEdit* box);

}  // namespace config::window
