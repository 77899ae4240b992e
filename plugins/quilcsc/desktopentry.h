#pragma once
// Values of a freedesktop Desktop Entry file, escaped so that any program path reads back as it was
// and the file validates: the one place that knows the format's quoting rules.

#include <QString>

// A string value: backslash, line breaks, tabs and a leading blank escaped.
QString DesktopEntryString(const QString& value);

// One argument of the Exec key, quoted and with "%" doubled so it is never taken for a field code.
// The result is still a string value: pass the whole Exec line through DesktopEntryString.
QString DesktopEntryExecArgument(const QString& argument);
