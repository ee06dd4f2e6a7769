#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "translate/PhotoText.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace platform {
class PickedItem;
}

class TranslateLanguages;

// The Photo tab: a picked picture is shown at once, its lines of text are read off the main
// thread and translated in one request, each translated line listed above the line as read. A
// reading is never cancelled: each sets the tab when it ends, while the tab exists. The text is
// read with the language packs there are; a chosen source language whose pack is missing is told.
class PhotoTabModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The translator page makes its tabs.")
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    Q_PROPERTY(QImage picture READ picture NOTIFY pictureChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The pairs in reading order, rows {read, translated}: a photo of a page of small print has
    // as many lines as it likes, so its rows are made as they come into view.
    Q_PROPERTY(KeyedListModel *lines READ lines CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY linesChanged)
    Q_PROPERTY(QUrl picturesFolder READ picturesFolder CONSTANT)
    Q_PROPERTY(QStringList imageFilters READ imageFilters CONSTANT)

public:
    struct Line
    {
        QString read;
        QString translated;
    };

    static inline const QString noText = QStringLiteral("No text found in that photo.");
    // The most a picked picture's pixels may take.
    static constexpr int pictureLimitMiB = 256;

    PhotoTabModel(const TranslateLanguages &languages, QObject *parent);
    ~PhotoTabModel() override;

    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage &picture() const { return m_picture; }
    bool busy() const { return m_busy; }
    const QList<Line> &photoLines() const { return m_lines; }
    KeyedListModel *lines() const { return m_rows; }
    int lineCount() const { return int(m_lines.size()); }
    QUrl picturesFolder() const;
    QStringList imageFilters() const;

    // A file chosen in the picker.
    Q_INVOKABLE void pick(const QUrl &file);
    // Reads and translates the item's picture; an item that does not load as a picture changes
    // nothing.
    QCoro::Task<void> readPhoto(std::shared_ptr<platform::PickedItem> item);
    Q_INVOKABLE void copyAll();
    // Shows `lines` as a reading's translated lines (as a reading ends).
    void showLines(QList<Line> lines);
    // Where the photos' language packs are looked for (`PhotoPacks::installed()` at each reading
    // unless set).
    void setPhotoPacks(PhotoPacks packs) { m_packs = std::move(packs); }

signals:
    // A reading ended: nothing when its lines were translated, else its failure's text, for the
    // page's error line.
    void reported(std::optional<QString> problem);
    void pictureChanged();
    void busyChanged();
    void linesChanged();

private:
    void setBusy(bool busy);
    void fail(QString text);

    const TranslateLanguages &m_languages;
    QImage m_picture;
    bool m_busy = false;
    QList<Line> m_lines;
    KeyedRows<Line, QString> *m_rows;
    std::optional<PhotoPacks> m_packs;
};
