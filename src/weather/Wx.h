#pragma once

#include <QColor>
#include <QString>

#include <array>

// What the weather page draws for a WMO weather interpretation code: a symbol, a condition text
// and the two colours of the top card. Codes outside every listed range take each table's
// default row.
namespace Wx {

// The symbol of the code by day or by night.
QString symbol(qint64 code, bool day);
// The condition in words; the day plays no part.
QString text(qint64 code);
// The top card's colours, top first.
std::array<QColor, 2> colors(qint64 code, bool day);

// Every temperature on the weather page: rounded half away from zero with the degree sign, in
// whatever unit the computer sent ("22°", "-1°", never "-0°"; "–" for what is not a number or
// lies beyond 64 bits).
QString t(double temperature);

} // namespace Wx
