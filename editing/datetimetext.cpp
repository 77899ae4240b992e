#include "editing/datetimetext.h"

#include <QRegularExpression>

QString DateTimeText(const QDateTime& moment, const QLocale& locale) {
    const QTime time(moment.time().hour(), moment.time().minute(), moment.time().second());
    QString text = locale.toString(moment.date(), QLocale::ShortFormat);
    if (time == QTime(0, 0)) return text;
    // The long time format ends with the time zone's name ("UTC", "CET"), which has no place in a
    // date written into a document.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    const QString format = locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
    return text + QLatin1Char(' ') + locale.toString(time, format);
}
