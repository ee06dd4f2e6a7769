#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// One colour choice of the look: its stored identifier, the label under its circle, its colour
// as 0xRRGGBB and whether content drawn on it should be light.
class Swatch
{
    Q_GADGET
    QML_VALUE_TYPE(swatch)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(quint32 hex MEMBER hex CONSTANT)
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)
    Q_PROPERTY(QColor color READ color CONSTANT)

public:
    QString id;
    QString name;
    quint32 hex = 0;
    bool dark = false;

    // sRGB, each byte divided by 255, opacity 1.
    QColor color() const;

    friend bool operator==(const Swatch &, const Swatch &) = default;
};

size_t qHash(const Swatch &swatch, size_t seed = 0);

// A 0xRRGGBB value as an opaque sRGB colour.
QColor colorFromHex(quint32 hex);

// How far apart two opaque colours are for reading, from 1 (alike) to 21 (black and white): the
// ratio of their relative luminances, each plus 0.05, the lighter over the darker.
double contrastRatio(const QColor &a, const QColor &b);

// The opaque colour `share` of the way from `from` to `to` (0 is `from`, 1 is `to`).
QColor mixed(const QColor &from, const QColor &to, qreal share);

// `color`, with its opacity, laid over the opaque `ground`: the opaque colour a person sees.
QColor over(const QColor &color, const QColor &ground);

// The colour of text and symbols drawn on a filled button or badge of `fill`: white while it
// stands out by at least 3:1 (the least for headline-sized text), else a dark ink.
QColor textOn(const QColor &fill);

// The two fixed swatch tables. The accents are also the colours offered for the user's own pages.
class LookColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList backgrounds READ backgroundList CONSTANT)
    Q_PROPERTY(QVariantList accents READ accentList CONSTANT)

public:
    using QObject::QObject;

    static const QList<Swatch> &backgrounds();
    static const QList<Swatch> &accents();

    // The first row of `table` with this id, or nullptr.
    static const Swatch *find(const QList<Swatch> &table, const QString &id);

    static QVariantList toVariantList(const QList<Swatch> &table);

private:
    QVariantList backgroundList() const { return toVariantList(backgrounds()); }
    QVariantList accentList() const { return toVariantList(accents()); }
};
