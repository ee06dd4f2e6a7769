/*
 * Keeps a parcel list in one JSON record and answers the parcel calls from it, next to a small
 * geocoder and a map tile server for the same places. install() resets the record and the places,
 * then registers handlers that read them at each call. Handlers that change a parcel work on
 * copies and write the list back into `parcels`, the record every successful parcel call returns.
 * The two HTTP routes log what was asked before they decide on an answer, so failed requests show
 * up in the logs too.
 */
#include "ParcelsArea.h"

#include "TestComputer.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPainter>
#include <QUrlQuery>

#include <array>
#include <cmath>
#include <optional>

namespace peer {

namespace {

const QString unknownParcel = QStringLiteral("That parcel isn't tracked any more.");

// A time `hours` before now as a carrier writes it in `format` (Qt's date format, in English).
QString carrierTime(double hours, const QString &format)
{
    // Local time, cut to whole seconds; 1.5 hours goes back 5400 seconds. The C locale keeps day
    // and month names English on a machine set to another language.
    const QDateTime moment = QDateTime::currentDateTime().addSecs(qint64(-hours * 3600));
    return QLocale::c().toString(moment, format);
}

// Only a null place, as the default gives, leaves the key out; an empty one that isn't null is
// still written.
QJsonObject event(const QString &when, const QString &text, const QString &place = {})
{
    QJsonObject step{{QStringLiteral("when"), when}, {QStringLiteral("text"), text}};
    if (!place.isNull())
        step.insert(QStringLiteral("place"), place);
    return step;
}

// Holds the fields shared by all parcels; callers insert the optional ones, such as "link" or
// "problem", afterwards. A parcel starts unarchived.
QJsonObject parcel(const QString &id, const QString &number, const QString &carrier, const QString &title,
                   const QString &status, const QString &statusTitle, const QJsonArray &events)
{
    return {{QStringLiteral("id"), id},           {QStringLiteral("number"), number},
            {QStringLiteral("carrier"), carrier}, {QStringLiteral("title"), title},
            {QStringLiteral("status"), status},   {QStringLiteral("statusTitle"), statusTitle},
            {QStringLiteral("events"), events},   {QStringLiteral("archived"), false}};
}

// Believable deliveries whose step times use every way of writing them the phone reads, and a
// few it does not.
QJsonArray startingParcels()
{
    // Some of these formats carry no year, and "h.mmap" writes a time like 3.05pm. Two steps name
    // Melbourne in different case and spacing: the geocoder evens out case but not blanks, so the
    // text with its blanks finds no place.
    QJsonObject shoes =
        parcel(QStringLiteral("pc-1"), QStringLiteral("33LPX0123456"), QStringLiteral("Australia Post"),
               QStringLiteral("Running shoes"), QStringLiteral("transit"), QStringLiteral("In transit"),
               QJsonArray{event(carrierTime(3, QStringLiteral("ddd d MMM h.mmap")),
                                QStringLiteral("Arrived at facility"), QStringLiteral("Alexandria NSW")),
                          event(carrierTime(20, QStringLiteral("dddd d MMMM h:mm AP")), QStringLiteral("In transit"),
                                QStringLiteral("Melbourne VIC")),
                          event(carrierTime(30, QStringLiteral("ddd d MMM HH:mm")), QStringLiteral("Processed"),
                                QStringLiteral("  melbourne vic\t")),
                          event(carrierTime(52, QStringLiteral("d MMM yyyy h:mm AP")),
                                QStringLiteral("Shipping information received"), QStringLiteral("Geelong VIC"))});
    // Counted from the day install() runs, like the step times, so the parcel looks current
    // whenever the tests run.
    shoes.insert(QStringLiteral("expected"),
                 QLocale::c().toString(QDate::currentDate().addDays(2), QStringLiteral("dddd, d MMMM")));
    shoes.insert(QStringLiteral("link"), QStringLiteral("https://auspost.example/track/33LPX0123456"));

    QJsonObject filament =
        parcel(QStringLiteral("pc-2"), QStringLiteral("1Z999AA10123456784"), QStringLiteral("UPS"),
               QStringLiteral("Printer filament"), QStringLiteral("out"), QStringLiteral("Out for delivery"),
               QJsonArray{event(carrierTime(1, QStringLiteral("d/M/yyyy h:mm AP")), QStringLiteral("Out for delivery"),
                                QStringLiteral("Sydney NSW")),
                          event(carrierTime(26, QStringLiteral("ddd d MMM yyyy h:mm AP")),
                                QStringLiteral("Departed facility"), QStringLiteral("Strathfield NSW"))});
    filament.insert(QStringLiteral("problem"), QStringLiteral("Address line 2 is missing"));

    // The parcel without any steps, which has a "statusText" instead.
    QJsonObject book = parcel(QStringLiteral("pc-3"), QStringLiteral("RR123456785CN"), QStringLiteral("China Post"),
                              QStringLiteral("Book from a friend"), QStringLiteral("ordered"),
                              QStringLiteral("Label created"), QJsonArray{});
    book.insert(QStringLiteral("statusText"), QStringLiteral("Waiting for the sender to hand it over."));

    // Its only step has a word where the time belongs, and it is the one parcel that starts
    // archived.
    QJsonObject lamp = parcel(QStringLiteral("pc-4"), QStringLiteral("CPAB12345678"), QStringLiteral("CouriersPlease"),
                              QStringLiteral("Desk lamp"), QStringLiteral("delivered"), QStringLiteral("Delivered"),
                              QJsonArray{event(QStringLiteral("Pending"),
                                               QStringLiteral("Delivered, left at front door"),
                                               QStringLiteral("Sydney NSW"))});
    lamp.insert(QStringLiteral("archived"), true);
    return {shoes, filament, book, lamp};
}

// A missing id reads as an empty string, which matches no parcel made here and so ends in the
// refusal.
QString idOf(const Call &call)
{
    return call.params.value(QStringLiteral("id")).toString();
}

// The tile "Z/X/Y" as its numbers, when it is one of the world's at a zoom the map uses.
std::optional<std::array<int, 3>> tileOf(const QString &name)
{
    // Exactly three parts are needed; "3//5" has three, but its empty middle fails toInt().
    const QStringList parts = name.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    std::array<int, 3> tile{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        tile[i] = parts.at(i).toInt(&ok);
        if (!ok || tile[i] < 0)
            return std::nullopt;
    }
    const auto [zoom, x, y] = tile;
    // The zoom is tested first because shifting by a large number is undefined. At zoom 1 there
    // are two tiles each way, so "1/1/1" passes and "1/2/0" doesn't.
    if (zoom > 19 || x >= (1 << zoom) || y >= (1 << zoom))
        return std::nullopt;
    return tile;
}

// A 256-pixel tile of a made-up land with lakes and roads, the same wherever two tiles meet, so
// the map reads as a map. Drawn with shapes alone: fonts need a GUI application, and the
// computer is a plain one.
QByteArray tilePng(const std::array<int, 3> &tile)
{
    const auto [zoom, x, y] = tile;
    constexpr int size = 256;
    // The world's width in pixels at this zoom: 1024 at zoom 2. At zoom 19 the pixel positions
    // stay below 2^27, so the int products further down don't overflow.
    const double world = size * std::exp2(zoom);
    QImage image(size, size, QImage::Format_RGB32);
    const QRgb land = qRgb(0xE8, 0xEE, 0xE4);
    const QRgb water = qRgb(0xAA, 0xD3, 0xDF);
    for (int row = 0; row < size; ++row) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        const double v = (y * size + row) / world * 40;
        for (int column = 0; column < size; ++column) {
            // u and v run from 0 to 40 across the whole world, so the land depends on the place
            // and not on the tile. The left edge of x 1 at zoom 1 is 256 / 512 * 40 = 20, and that
            // of x 2 at zoom 2 is 512 / 1024 * 40 = 20 as well.
            const double u = (x * size + column) / world * 40;
            const double height = std::sin(u * 1.7) + std::sin(v * 2.3 + u * 0.6) + std::sin(u * 0.4 - v * 1.1);
            line[column] = height > 1.6 ? water : land;
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Roads every so many world pixels at this zoom, wider at the lower levels' spacing.
    for (const auto &[spacing, width] : {std::pair(size * 2.0, 3.0), std::pair(size / 2.0, 1.5)}) {
        painter.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), width));
        const double left = x * size, top = y * size;
        // Starts at the first multiple of the spacing at or after the tile's left edge, counted in
        // world pixels. For x 1 and spacing 512 that is 512, drawn at column 256, the very edge;
        // tile x 2 draws the same road at column 0. Including both ends lets each tile paint its
        // half of a road on the border.
        for (double at = std::ceil(left / spacing) * spacing; at <= left + size; at += spacing)
            painter.drawLine(QPointF(at - left, 0), QPointF(at - left, size));
        for (double at = std::ceil(top / spacing) * spacing; at <= top + size; at += spacing)
            painter.drawLine(QPointF(0, at - top), QPointF(size, at - top));
    }
    // The painter has to finish before the image is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

void ParcelsArea::install(TestComputer &computer)
{
    parcels = {{QStringLiteral("online"), true}, {QStringLiteral("parcels"), startingParcels()}};
    // The keys must be upper case, since the lookup upper-cases the searched text.
    places = {{QStringLiteral("ALEXANDRIA NSW"), {-33.9057, 151.1940}},
              {QStringLiteral("MELBOURNE VIC"), {-37.8136, 144.9631}},
              {QStringLiteral("GEELONG VIC"), {-38.1499, 144.3617}},
              {QStringLiteral("SYDNEY NSW"), {-33.8688, 151.2093}},
              {QStringLiteral("STRATHFIELD NSW"), {-33.8807, 151.0830}}};

    const auto whole = [this](const Call &) { return Outcome::success(parcels); };
    // Runs `change` on the parcel the call names; the list, or the refusal of an unknown id.
    const auto onParcel = [this](std::function<void(QJsonObject &, const Call &)> change) {
        // The returned handler keeps its own copy of `change`, because it runs long after
        // install() has returned.
        return [this, change](const Call &call) {
            QJsonArray list = parcels.value(QStringLiteral("parcels")).toArray();
            for (qsizetype i = 0; i < list.size(); ++i) {
                QJsonObject item = list.at(i).toObject();
                if (item.value(QStringLiteral("id")).toString() != idOf(call))
                    continue;
                change(item, call);
                // toArray() and toObject() gave copies, so the change reaches the record only
                // through these two writes. The first parcel with the id is the only one changed.
                list.replace(i, item);
                parcels.insert(QStringLiteral("parcels"), list);
                return Outcome::success(parcels);
            }
            return Outcome::refusal(unknownParcel);
        };
    };
    computer.handle(QStringLiteral("parcels.get"), whole);
    // Without an id the whole list is answered. With one, an empty change is run just for its
    // check of the id, so an unknown parcel is refused here too.
    computer.handle(QStringLiteral("parcels.refresh"), [whole, onParcel](const Call &call) {
        if (!call.params.contains(QStringLiteral("id")))
            return whole(call);
        return onParcel([](QJsonObject &, const Call &) {})(call);
    });
    computer.handle(QStringLiteral("parcels.online"), [this](const Call &call) {
        // A missing "on" reads as false and takes the list offline.
        parcels.insert(QStringLiteral("online"), call.params.value(QStringLiteral("on")).toBool());
        return Outcome::success(parcels);
    });
    computer.handle(QStringLiteral("parcels.add"), [this](const Call &call) {
        const QString number = call.params.value(QStringLiteral("number")).toString();
        const QString title = call.params.value(QStringLiteral("title")).toString();
        // Ids run "added-1", "added-2" and so on; the counter only rises, so a removed parcel's id
        // isn't given out again. An empty title falls back to the number, and a number already on
        // the list is simply added once more.
        QJsonObject added = parcel(QStringLiteral("added-%1").arg(nextId++), number,
                                   call.params.value(QStringLiteral("carrier")).toString(),
                                   title.isEmpty() ? number : title, QStringLiteral("ordered"),
                                   QStringLiteral("Waiting for the first scan"), QJsonArray{});
        QJsonArray list = parcels.value(QStringLiteral("parcels")).toArray();
        list.prepend(added);
        parcels.insert(QStringLiteral("parcels"), list);
        return Outcome::success(parcels);
    });
    // A toggle: a second call for the same parcel brings it back.
    computer.handle(QStringLiteral("parcels.archive"), onParcel([](QJsonObject &item, const Call &) {
                        item.insert(QStringLiteral("archived"), !item.value(QStringLiteral("archived")).toBool());
                    }));
    computer.handle(QStringLiteral("parcels.rename"), onParcel([](QJsonObject &item, const Call &call) {
                        // Unlike adding, renaming has no fallback, so a missing title leaves the
                        // parcel with an empty one.
                        item.insert(QStringLiteral("title"), call.params.value(QStringLiteral("title")).toString());
                    }));
    computer.handle(QStringLiteral("parcels.remove"), [this](const Call &call) {
        // Has its own loop because onParcel() would write the item back. It returns right after
        // the removal, so the shifted indexes are not used.
        QJsonArray list = parcels.value(QStringLiteral("parcels")).toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).toObject().value(QStringLiteral("id")).toString() == idOf(call)) {
                list.removeAt(i);
                parcels.insert(QStringLiteral("parcels"), list);
                return Outcome::success(parcels);
            }
        }
        return Outcome::refusal(unknownParcel);
    });

    computer.routeUnder(geocoderPath, [this, &computer](const HttpRequest &request, HttpResponder responder) {
        // The query is taken still encoded and decoded once, when the item is read: "Sydney%20NSW"
        // becomes "Sydney NSW". A plus sign stays a plus.
        const QUrlQuery query(QUrl::fromEncoded(request.path).query(QUrl::FullyEncoded));
        const QString text = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        searches.append(text);
        // Tested for null, so an empty reply that isn't null is sent as well.
        if (!geocoderReply.isNull())
            return responder.reply(200, geocoderReply, computer.replyHeaders("application/json"));
        // An unknown place gets status 200 with an empty array, not an error. Coordinates go out
        // as strings with four decimals, such as "151.1940".
        QJsonArray found;
        const auto place = places.constFind(text.toUpper());
        if (place != places.constEnd())
            found.append(QJsonObject{{QStringLiteral("lat"), QString::number(place->x(), 'f', 4)},
                                     {QStringLiteral("lon"), QString::number(place->y(), 'f', 4)},
                                     {QStringLiteral("display_name"), text}});
        responder.reply(200, QJsonDocument(found).toJson(QJsonDocument::Compact),
                        computer.replyHeaders("application/json"));
    });
    computer.routeUnder(tilesPath, [this, &computer](const HttpRequest &request, HttpResponder responder) {
        // sizeof counts the closing zero, so one is taken off: "/tiles/" is 7 characters, and
        // "/tiles/3/7/4.png" leaves "3/7/4.png". This needs `tilesPath` to be an array; a pointer
        // would give the wrong size.
        QString name = QString::fromLatin1(request.path.mid(qsizetype(sizeof(tilesPath)) - 1));
        // Removes the ending only if it is there, so "3/7/4" is served without it as well.
        name.chop(name.endsWith(QLatin1String(".png")) ? 4 : 0);
        tiles.append(name);
        const std::optional<std::array<int, 3>> tile = tileOf(name);
        if (!tilesServed || !tile)
            return responder.reply(404, {}, computer.replyHeaders("text/plain"));
        responder.reply(200, tilePng(*tile), computer.replyHeaders("image/png"));
    });
}

} // namespace peer
