// The bare window the program's start-up and memory are measured beside: Qt Quick Controls in the
// program's style, one label, the program's window size.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char **argv)
{
    const QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                    "ApplicationWindow { visible: true; width: 390; height: 844; Label { text: \"Kestrel\" } }");
    return QGuiApplication::exec();
}
