#pragma once

// For tests that drive QML views: finding their items by object name and clicking them.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace testsupport {

// The window `qml` describes (a Window or ApplicationWindow around what the test shows), made in
// `engine` with the program's modules importable and dressed in the look's palette as the
// program's window is, once it is exposed; nullptr when it could not be made, with the reason in
// `problem`.
std::unique_ptr<QQuickWindow> showWindow(QQmlEngine &engine, const QByteArray &qml, QString *problem = nullptr);

// The navigation stack rooted at the screen `root`, made in `engine` and filling `window` (shown
// by showWindow), as the program's tabs and More are; nothing when it cannot be made, the reason
// in `problem`. The stack must go before the window.
std::unique_ptr<QQuickItem> showStack(QQmlEngine &engine, QQuickWindow &window, const QString &root,
                                      QString *problem = nullptr);

// The first item named `name` at or under `item`. It walks the item tree, because delegates and
// loaded items are not always QObject children of what shows them.
QQuickItem *findItem(QQuickItem *item, const QString &name);

// The item named `name` in `window` while it is visible, else nullptr.
QQuickItem *shownItem(QQuickWindow *window, const QString &name);

// The texts of the items under `item` named `name`, in tree order.
QStringList texts(QQuickItem *item, const QString &name);
// The same of the items that show: none under a hidden item.
QStringList shownTexts(QQuickItem *item, const QString &name);

// Every item a view made at or under `root`, shown or not: its item tree, the trees of the items
// among its QObject descendants (a menu's entries before it opens) and of its popups (their
// headers, contents and footers), and a control's own parts (labels, placeholders).
QList<QQuickItem *> everyItem(QQuickItem *root);
// Where `item` draws, in scene coordinates: its rectangle, widened by the lines of a text that
// are wider than the text item (a word too long to break, a line that neither wraps nor elides).
QRectF paintedRect(QQuickItem *item);

// The items at or under `root` that show and draw something past `right` (scene coordinates),
// clipped or not, each as its name (else its type), its text if any and its right edge; empty
// when all fit.
QStringList pastRight(QQuickItem *root, qreal right);

// The items at or under `item` named `name`, in tree order, shown or not: for a lazily drawn list,
// the rows it has made.
QList<QQuickItem *> itemsNamed(QQuickItem *item, const QString &name);
// The same of the items whose names begin with `prefix` (rows named by their keys: "task-T-1").
QList<QQuickItem *> itemsNamedFrom(QQuickItem *item, const QString &prefix);
// Scrolls the Flickable `page` to the end of its content, again while the content's height still
// settles (a lazy list's height is an estimate until its last rows are made); false when it did
// not come to rest there.
bool scrollToEnd(QQuickItem *page);
// Whether `item` is visible and lies within its window's height, in part at least.
bool onScreen(QQuickItem *item);

// A left click at the middle of `item`, in the window that shows it.
void click(QQuickItem *item);

// The column "look" of a data table, with a row for each look a view is checked in: the default
// Quill (dark), White and Black.
void addLookRows();

// Saves what `window` shows as `path`, for a person to look at; false when that fails.
bool screenshot(QQuickWindow *window, const QString &path);

} // namespace testsupport
