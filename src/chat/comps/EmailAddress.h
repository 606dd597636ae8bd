#pragma once

#include <QStringView>

namespace zavri {

// Whether text has the shape the account forms accept for an e-mail address:
// one or more of letters, digits, "_", "." and "-"; an "@"; one or more
// labels (letters, digits and "-") each followed by any one character but a
// line break; and at least two letters or digits at the end. The character
// after a label is deliberately any character, not only a dot: that is the
// language the service has always accepted, so "a@bbbbb" passes.
//
// Checked in one pass over the text with a handful of states, so a long
// hostile input costs no more than a short one. The length bounds (6 to 100)
// are each form's own check.
bool isWellFormedEmail(QStringView text);

} // namespace zavri
