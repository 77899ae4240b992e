/*
 * Escapes Desktop Entry values in two layers. An Exec argument is double-quoted, with quote,
 * backquote, dollar and backslash each prefixed by a backslash. The whole line's string escaping
 * then doubles every backslash again, so one backslash in a path ends as four.
 */
#include "desktopentry.h"

QString DesktopEntryString(const QString& value) {
    QString escaped;
    escaped.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\')) escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n')) escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\r')) escaped += QLatin1String("\\r");
        else if (c == QLatin1Char('\t')) escaped += QLatin1String("\\t");
        else if (c == QLatin1Char(' ') && i == 0) escaped += QLatin1String("\\s");  // leading blanks are trimmed
        else escaped += c;
    }
    return escaped;
}

QString DesktopEntryExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
        // The percent sign is doubled after it is copied, so "a%f" becomes "a%%f".
        if (c == QLatin1Char('%')) quoted += QLatin1Char('%');
    }
    return quoted + QLatin1Char('"');
}
