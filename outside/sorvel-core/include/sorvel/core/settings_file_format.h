#pragma once

#include <QByteArray>
#include <QVariantMap>

namespace sorvel {

// The text of a settings file that holds `values`, keyed by their names as the settings use them ("group/key" for a
// key in a group), in the INI form that QSettings reads and writes. Reading the text back with QSettings gives
// `values` again, each as QSettings itself would give it back (a list of one text reads as that text).
//
// It is the form QSettings writes, with one difference: QSettings writes the characters DEL and U+0080 to U+009F of a
// text unescaped, and a lone surrogate as a replacement character. This form escapes them as QSettings' reader
// expects ("\x7f"), so the file holds no control character and every text comes back as it was written.
QByteArray encodeSettingsFile(const QVariantMap &values);

} // namespace sorvel
