#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The one table from symbol names to icon-font glyphs. Names come from the screens and from the
// computer; a name the table does not hold draws the placeholder.
namespace SymbolTable {
// help-circle-outline: a question mark in a ring.
inline constexpr char32_t placeholder = 0xF625;

bool contains(const QString &name);
char32_t codepoint(const QString &name);
QString glyph(const QString &name);
QStringList names();
} // namespace SymbolTable

class Symbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString loadedFamily READ loadedFamily CONSTANT)

public:
    using QObject::QObject;

    // The icon font, compiled into the program from Debian's fonts-materialdesignicons-webfont.
    static QUrl fontSource();
    static QString fontFamily();
    // The icon font made known to the program once, at its first use (ViewEngine::setUp), from the program's own
    // copy and under a family of the program's own, so a copy the desktop has installed is never
    // the one drawn (fontFamily() when it cannot be loaded): every symbol draws with it, none
    // loads it again.
    static QString loadedFamily();

    Q_INVOKABLE QString glyph(const QString &name) const { return SymbolTable::glyph(name); }
    Q_INVOKABLE bool contains(const QString &name) const { return SymbolTable::contains(name); }
};
