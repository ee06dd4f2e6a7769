#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QtGlobal>

class QQmlEngine;

// How views fetch pictures from outside (artwork, pictures inside texts): http and https only,
// no redirect to another scheme, no cookies, no disk cache, and a body past `maxBytes` is given
// up. Every engine that shows views has it: the program's and every view test's.
class PictureNetwork : public QQmlNetworkAccessManagerFactory
{
public:
    static constexpr qint64 maxBytes = 16 * 1024 * 1024;

    // Puts the one factory on `engine` (it does not own it).
    static void setUp(QQmlEngine &engine);

    // May be called on any thread: each call makes an access manager of its own.
    QNetworkAccessManager *create(QObject *parent) override;
};
