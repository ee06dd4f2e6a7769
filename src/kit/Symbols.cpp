#include "kit/Symbols.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QLatin1String>
#include <QtEndian>

namespace {

// The family the compiled-in font is made known by. A desktop may have the same font installed
// under the family the file names (Debian ships it as WOFF as well, which FreeType inflates at
// every open, and another version's glyphs may stand at other points); matched by that name,
// every symbol was drawn from the desktop's file. As long as the file's name, so it is written
// over that name where it stands.
constexpr char16_t ownFamily[] = u"Kestrel Symbol Glyphs";

// `font` with every `from` in its naming table, in one-byte and in UTF-16 (big-endian) text,
// written over by `to`, of the same length; as it stands when it has no naming table.
QByteArray renamed(QByteArray font, QStringView from, QStringView to)
{
    Q_ASSERT(from.size() == to.size());
    const auto *bytes = reinterpret_cast<const uchar *>(font.constData());
    const qsizetype tableCount = font.size() >= 12 ? qFromBigEndian<quint16>(bytes + 4) : 0;
    qsizetype begin = 0;
    qsizetype end = 0;
    for (qsizetype table = 0; table < tableCount && 12 + 16 * (table + 1) <= font.size(); ++table) {
        const uchar *record = bytes + 12 + 16 * table;
        if (QByteArrayView(record, 4) != "name")
            continue;
        begin = qFromBigEndian<quint32>(record + 8);
        end = begin + qsizetype(qFromBigEndian<quint32>(record + 12));
    }
    if (end <= begin || end > font.size())
        return font;
    const QByteArray oneByte[] = {from.toLatin1(), to.toLatin1()};
    QByteArray wide[2];
    for (int which = 0; which < 2; ++which)
        for (const QChar unit : which == 0 ? from : to)
            wide[which].append(char(unit.unicode() >> 8)).append(char(unit.unicode() & 0xff));
    for (const QByteArray *pair : {oneByte, static_cast<const QByteArray *>(wide)}) {
        for (qsizetype at = font.indexOf(pair[0], begin); at >= 0 && at + pair[0].size() <= end;
             at = font.indexOf(pair[0], at + pair[0].size()))
            font.replace(at, pair[1].size(), pair[1]);
    }
    return font;
}

struct Entry
{
    const char *name;
    char32_t glyph;
};

// Symbol names used by the screens and sent by the computer, each with the Material Design Icons
// glyph that draws it (the icon's name follows each row).
// One aligned row a symbol: kept as written.
// clang-format off
constexpr Entry table[] = {
    {"airpodspro",                              0xF2CB}, // headphones
    {"app.fill",                                0xF614}, // application
    {"aqi.medium",                              0xF29A}, // gauge
    {"arrow.clockwise",                         0xF450}, // refresh
    {"arrow.down",                              0xF045}, // arrow-down
    {"arrow.down.circle.fill",                  0xF047}, // arrow-down-bold-circle
    {"arrow.left",                              0xF04D}, // arrow-left
    {"arrow.left.arrow.right",                  0xF4E1}, // swap-horizontal
    {"arrow.right",                             0xF054}, // arrow-right
    {"arrow.right.to.line",                     0xF312}, // keyboard-tab
    {"arrow.triangle.2.circlepath",             0xF4E6}, // sync
    {"arrow.up",                                0xF05D}, // arrow-up
    {"arrow.up.circle.fill",                    0xF05F}, // arrow-up-bold-circle
    {"arrow.up.left.and.arrow.down.right",      0xF616}, // arrow-expand
    {"arrow.up.to.line",                        0xF623}, // format-vertical-align-top
    {"backward.fill",                           0xF45F}, // rewind
    {"bell.fill",                               0xF09A}, // bell
    {"bell.slash.fill",                         0xF09B}, // bell-off
    {"blinds.horizontal.closed",                0xF0AC}, // blinds
    {"book",                                    0xF0BE}, // book-open-variant
    {"box.truck.fill",                          0xF53D}, // truck
    {"bubble.left.and.text.bubble.right.fill",  0xF28C}, // forum
    {"building.2.fill",                         0xF1D7}, // domain
    {"camera",                                  0xF100}, // camera
    {"camera.viewfinder",                       0xF104}, // camera-iris
    {"character.bubble",                        0xF5CA}, // translate
    {"character.bubble.fill",                   0xF5CA}, // translate
    {"checkmark",                               0xF12C}, // check
    {"checkmark.circle",                        0xF5E1}, // check-circle-outline
    {"checkmark.circle.fill",                   0xF5E0}, // check-circle
    {"checkmark.seal",                          0xF565}, // verified
    {"checkmark.seal.fill",                     0xF565}, // verified
    {"chevron.down",                            0xF140}, // chevron-down
    {"chevron.down.2",                          0xF13C}, // chevron-double-down
    {"chevron.left",                            0xF141}, // chevron-left
    {"chevron.left.forwardslash.chevron.right", 0xF174}, // code-tags
    {"chevron.right",                           0xF142}, // chevron-right
    {"chevron.up",                              0xF143}, // chevron-up
    {"chevron.up.2",                            0xF13F}, // chevron-double-up
    {"circle.fill",                             0xF12F}, // checkbox-blank-circle
    {"circle.hexagongrid.circle",               0xF2D9}, // hexagon-outline
    {"circle.hexagongrid.circle.fill",          0xF2D8}, // hexagon
    {"circle.lefthalf.filled",                  0xF197}, // contrast-circle
    {"cloud.bolt.rain.fill",                    0xF593}, // weather-lightning
    {"cloud.drizzle.fill",                      0xF597}, // weather-rainy
    {"cloud.fill",                              0xF590}, // weather-cloudy
    {"cloud.fog.fill",                          0xF591}, // weather-fog
    {"cloud.heavyrain.fill",                    0xF596}, // weather-pouring
    {"cloud.moon.fill",                         0xF594}, // weather-night
    {"cloud.rain.fill",                         0xF597}, // weather-rainy
    {"cloud.snow.fill",                         0xF598}, // weather-snowy
    {"cloud.sun.fill",                          0xF595}, // weather-partlycloudy
    {"contextualmenu.and.cursorarrow",          0xF37D}, // mouse
    {"cube",                                    0xF1A7}, // cube-outline
    {"cube.fill",                               0xF1A6}, // cube
    {"cup.and.saucer.fill",                     0xF176}, // coffee
    {"cursorarrow.click",                       0xF1B7}, // cursor-pointer
    {"cursorarrow.motionlines",                 0xF1B4}, // cursor-default
    {"delete.left",                             0xF06E}, // backspace
    {"desktopcomputer",                         0xF1C4}, // desktop-mac
    {"display",                                 0xF379}, // monitor
    {"doc",                                     0xF224}, // file-outline
    {"doc.fill",                                0xF214}, // file
    {"doc.on.clipboard",                        0xF192}, // content-paste
    {"doc.on.doc",                              0xF18F}, // content-copy
    {"drop",                                    0xF58C}, // water
    {"drop.fill",                               0xF58C}, // water
    {"ear",                                     0xF2CB}, // headphones
    {"ear.fill",                                0xF2CB}, // headphones
    {"ellipsis",                                0xF1D8}, // dots-horizontal
    {"ellipsis.circle",                         0xF1D8}, // dots-horizontal
    {"ellipsis.circle.fill",                    0xF1D8}, // dots-horizontal
    {"envelope",                                0xF1F0}, // email-outline
    {"envelope.fill",                           0xF1EE}, // email
    {"equal.circle.fill",                       0xF1FD}, // equal-box
    {"escape",                                  0xF206}, // exit-to-app
    {"exclamationmark.triangle",                0xF02A}, // alert-outline
    {"exclamationmark.triangle.fill",           0xF026}, // alert
    {"eye",                                     0xF208}, // eye
    {"fan.ceiling.fill",                        0xF210}, // fan
    {"fan.fill",                                0xF210}, // fan
    {"figure.flexibility",                      0xF64C}, // human-handsup
    {"figure.walk",                             0xF583}, // walk
    {"flame.fill",                              0xF238}, // fire
    {"folder",                                  0xF24B}, // folder
    {"forward.fill",                            0xF211}, // fast-forward
    {"gamecontroller.fill",                     0xF297}, // gamepad-variant
    {"gearshape",                               0xF493}, // settings
    {"gearshape.fill",                          0xF493}, // settings
    {"hand.draw",                               0xF1DE}, // drawing
    {"hand.point.up.left",                      0xF2C7}, // hand-pointing-right
    {"hand.point.up.left.and.text",             0xF1B7}, // cursor-pointer
    {"hand.point.up.left.fill",                 0xF2C7}, // hand-pointing-right
    {"hand.raised",                             0xF64C}, // human-handsup
    {"hand.raised.fill",                        0xF64C}, // human-handsup
    {"headphones",                              0xF2CB}, // headphones
    {"heart.text.square",                       0xF2D3}, // heart-box-outline
    {"hifispeaker",                             0xF4C3}, // speaker
    {"hifispeaker.fill",                        0xF4C3}, // speaker
    {"homekit",                                 0xF2DD}, // home-modern
    {"house",                                   0xF2DC}, // home
    {"house.fill",                              0xF2DC}, // home
    {"humidity",                                0xF58E}, // water-percent
    {"iphone.gen3.radiowaves.left.and.right",   0xF566}, // vibrate
    {"key",                                     0xF30B}, // key-variant
    {"key.fill",                                0xF306}, // key
    {"laptopcomputer",                          0xF322}, // laptop
    {"lightbulb",                               0xF336}, // lightbulb-outline
    {"lightbulb.fill",                          0xF335}, // lightbulb
    {"lightbulb.slash",                         0xF32B}, // led-off
    {"lightbulb.slash.fill",                    0xF32B}, // led-off
    {"line.3.horizontal",                       0xF1DC}, // drag-horizontal
    {"link",                                    0xF337}, // link
    {"lock.fill",                               0xF33E}, // lock
    {"lock.slash.fill",                         0xF33F}, // lock-open
    {"magnifyingglass",                         0xF349}, // magnify
    {"mic",                                     0xF36E}, // microphone-outline
    {"mic.fill",                                0xF36C}, // microphone
    {"mic.slash",                               0xF36D}, // microphone-off
    {"mic.slash.fill",                          0xF36D}, // microphone-off
    {"minus",                                   0xF374}, // minus
    {"minus.circle.fill",                       0xF376}, // minus-circle
    {"moon.circle.fill",                        0xF0DC}, // brightness-3
    {"moon.fill",                               0xF0DC}, // brightness-3
    {"moon.stars",                              0xF594}, // weather-night
    {"moon.stars.fill",                         0xF594}, // weather-night
    {"music.note",                              0xF387}, // music-note
    {"note.text",                               0xF39E}, // note-text
    {"paperplane.fill",                         0xF48A}, // send
    {"pause.fill",                              0xF3E4}, // pause
    {"pc",                                      0xF1C5}, // desktop-tower
    {"pencil",                                  0xF3EB}, // pencil
    {"person.crop.square",                      0xF006}, // account-box
    {"photo",                                   0xF2E9}, // image
    {"photo.badge.plus",                        0xF2F9}, // image-multiple
    {"photo.on.rectangle.angled",               0xF2EA}, // image-album
    {"pin.fill",                                0xF403}, // pin
    {"play.circle.fill",                        0xF40C}, // play-circle
    {"play.fill",                               0xF40A}, // play
    {"play.rectangle.fill",                     0xF5C3}, // youtube-play
    {"plus",                                    0xF415}, // plus
    {"plus.circle",                             0xF419}, // plus-circle-outline
    {"plus.circle.fill",                        0xF417}, // plus-circle
    {"power",                                   0xF425}, // power
    {"poweroutlet.type.i.fill",                 0xF427}, // power-socket
    {"powersleep",                              0xF4B2}, // sleep
    {"printer.fill",                            0xF42B}, // printer-3d
    {"qrcode",                                  0xF432}, // qrcode
    {"qrcode.viewfinder",                       0xF433}, // qrcode-scan
    {"record.circle",                           0xF43E}, // radiobox-marked
    {"rectangle.and.hand.point.up.left.filled", 0xF37F}, // mouse-variant
    {"rectangle.on.rectangle",                  0xF248}, // flip-to-front
    {"rectangle.slash",                         0xF158}, // close-box-outline
    {"rectangle.split.2x1.fill",                0xF56D}, // view-column
    {"repeat",                                  0xF456}, // repeat
    {"restart",                                 0xF453}, // reload
    {"return",                                  0xF311}, // keyboard-return
    {"safari",                                  0xF039}, // apple-safari
    {"scope",                                   0xF1A3}, // crosshairs
    {"scroll.fill",                             0xF478}, // script
    {"sensor.fill",                             0xF392}, // nest-protect
    {"sensor.tag.radiowaves.forward.fill",      0xF002}, // access-point
    {"shield.lefthalf.filled",                  0xF498}, // shield
    {"shield.slash",                            0xF499}, // shield-outline
    {"shippingbox",                             0xF3D6}, // package-variant
    {"shippingbox.fill",                        0xF3D7}, // package-variant-closed
    {"shuffle",                                 0xF49D}, // shuffle
    {"slider.horizontal.3",                     0xF62E}, // tune
    {"space",                                   0xF30C}, // keyboard
    {"sparkle",                                 0xF068}, // auto-fix
    {"sparkles",                                0xF068}, // auto-fix
    {"speaker.fill",                            0xF57F}, // volume-low
    {"speaker.slash.fill",                      0xF581}, // volume-off
    {"speaker.wave.2",                          0xF580}, // volume-medium
    {"speaker.wave.2.fill",                     0xF580}, // volume-medium
    {"speaker.wave.3.fill",                     0xF57E}, // volume-high
    {"square.3.layers.3d.down.right",           0xF328}, // layers
    {"square.and.arrow.down",                   0xF1DA}, // download
    {"square.and.arrow.up",                     0xF497}, // share-variant
    {"square.grid.2x2",                         0xF570}, // view-grid
    {"square.grid.2x2.fill",                    0xF570}, // view-grid
    {"square.grid.3x3.fill",                    0xF03B}, // apps
    {"square.stack.3d.up",                      0xF328}, // layers
    {"square.stack.3d.up.fill",                 0xF328}, // layers
    {"star",                                    0xF4D2}, // star-outline
    {"star.fill",                               0xF4CE}, // star
    {"stop.fill",                               0xF4DB}, // stop
    {"sun.horizon.fill",                        0xF59A}, // weather-sunset
    {"sun.max",                                 0xF5A8}, // white-balance-sunny
    {"sun.max.fill",                            0xF599}, // weather-sunny
    {"sunrise",                                 0xF59C}, // weather-sunset-up
    {"sunset",                                  0xF59B}, // weather-sunset-down
    {"tag.fill",                                0xF4F9}, // tag
    {"text.viewfinder",                         0xF19F}, // crop-free
    {"thermometer.medium",                      0xF50F}, // thermometer
    {"timer",                                   0xF51B}, // timer
    {"tortoise",                                0xF51F}, // timer-sand
    {"trash",                                   0xF1C0}, // delete
    {"tray",                                    0xF2FB}, // inbox
    {"tv",                                      0xF502}, // television
    {"tv.fill",                                 0xF502}, // television
    {"video",                                   0xF567}, // video
    {"video.fill",                              0xF567}, // video
    {"video.slash",                             0xF568}, // video-off
    {"waveform",                                0xF430}, // pulse
    {"wifi.exclamationmark",                    0xF5AA}, // wifi-off
    {"wind",                                    0xF59D}, // weather-windy
    {"xmark.circle",                            0xF15A}, // close-circle-outline
    {"xmark.octagon",                           0xF15D}, // close-octagon-outline
};
// clang-format on

const QHash<QString, char32_t> &index()
{
    static const QHash<QString, char32_t> byName = [] {
        QHash<QString, char32_t> map;
        for (const Entry &entry : table)
            map.insert(QLatin1String(entry.name), entry.glyph);
        return map;
    }();
    return byName;
}

} // namespace

namespace SymbolTable {

bool contains(const QString &name)
{
    return index().contains(name);
}

char32_t codepoint(const QString &name)
{
    return index().value(name, placeholder);
}

QString glyph(const QString &name)
{
    const char32_t point = codepoint(name);
    return QString::fromUcs4(&point, 1);
}

QStringList names()
{
    QStringList list;
    for (const Entry &entry : table)
        list.append(QLatin1String(entry.name));
    return list;
}

} // namespace SymbolTable

QString Symbols::fontFamily()
{
    return QStringLiteral("Material Design Icons");
}

QUrl Symbols::fontSource()
{
    return QUrl(QStringLiteral("qrc:/kestrel/fonts/materialdesignicons-webfont.ttf"));
}

QString Symbols::loadedFamily()
{
    static const QString family = [] {
        QFile file(u':' + fontSource().path());
        if (!file.open(QIODevice::ReadOnly))
            return fontFamily();
        const int font = QFontDatabase::addApplicationFontFromData(
            renamed(file.readAll(), fontFamily(), QStringView(ownFamily)));
        const QStringList families = QFontDatabase::applicationFontFamilies(font);
        return families.isEmpty() ? fontFamily() : families.first();
    }();
    return family;
}
