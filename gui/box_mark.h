#pragma once

class QLineEdit;
class QString;

namespace gui {

// A typed box in error: dynamic property "invalid" = true, a red background,
// `why` as its tooltip and accessible description, its text selected so that
// typing replaces it. ClearBoxMark undoes all of it.
void MarkBoxInvalid(QLineEdit* box, const QString& why);
void ClearBoxMark(QLineEdit* box);

}  // namespace gui
