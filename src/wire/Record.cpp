#include "wire/Record.h"

#include <QVariant>

#include <cmath>

namespace wire {

QString Path::text() const
{
    QString text;
    for (const Path *p = this; p; p = p->parent) {
        if (p->key)
            text.prepend(QLatin1Char('.') + QString::fromUtf8(p->key));
        else if (p->index >= 0)
            text.prepend(QStringLiteral("[%1]").arg(p->index));
    }
    return text.isEmpty() ? QStringLiteral("the value") : text.mid(text.startsWith(u'.') ? 1 : 0);
}

void fail(const Path &path, const char *problem)
{
    throw DecodeError(path.text() + QLatin1Char(' ') + QString::fromLatin1(problem));
}

std::optional<QByteArray> fromBase64(QByteArrayView text)
{
    // Qt's decoder tolerates missing padding; the wire does not.
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto result = QByteArray::fromBase64Encoding(
        text.toByteArray(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

double wholeNumber(double value, const Path &path)
{
    // The signed 64-bit range is [-2^63, 2^63); both bounds are exact doubles.
    if (!std::isfinite(value) || std::trunc(value) != value || value < -9223372036854775808.0
        || value >= 9223372036854775808.0)
        fail(path, "expected a whole number");
    return value;
}

std::optional<qint64> node::exactInteger(const QJsonValue &v)
{
    const QVariant number = v.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    return std::nullopt;
}

void Coder<double>::write(json::TextWriter &w, double v)
{
    if (!std::isfinite(v))
        throw EncodeError(QStringLiteral("a number that is not finite can't be written"));
    w.number(v);
}

void Coder<JSONValue>::write(json::TextWriter &w, const JSONValue &v)
{
    try {
        w.value(v);
    } catch (const JSONWriteError &error) {
        throw EncodeError(QString::fromStdString(error.what()));
    }
}

} // namespace wire
