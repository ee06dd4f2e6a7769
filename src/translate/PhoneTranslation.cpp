#include "translate/PhoneTranslation.h"

namespace {

// The epoch the stored dates count from.
const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

} // namespace

double PhoneTranslation::secondsOf(const QDateTime &instant)
{
    return double(referenceDate.msecsTo(instant)) / 1000;
}

QDateTime PhoneTranslation::when() const
{
    return referenceDate.addMSecs(qint64(date * 1000));
}
