#pragma once

#include "cancel/CancelToken.h"
#include "kit/PaintedItem.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace kit {
struct FetchedPicture;
}

// A track's artwork in rounded corners, covering the item: fetched by the kit's picture fetch (so
// only what it lets through arrives) and decoded on the thread pool at most `decodeSide` pixels
// square, or with `decodeSide` 0 at most the item's own size in the window's pixels, fetched again
// should the item outgrow a picture shrunk for it. Once drawn, the decoded picture goes (the
// drawing is the texture's) and only the fetched bytes stay: a redraw at another size or corner
// decodes them again, the last drawing standing meanwhile. A new source drops what the last one
// fetched or drew.
class ArtworkPicture : public PaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal corner MEMBER m_corner NOTIFY shapeChanged)
    Q_PROPERTY(int decodeSide MEMBER m_decodeSide NOTIFY shapeChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // The size the picture was decoded at; empty until it is.
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY statusChanged)

public:
    // As Image numbers its own.
    enum Status { Null = 0, Ready = 1, Loading = 2, Error = 3 };
    Q_ENUM(Status)

    explicit ArtworkPicture(QQuickItem *parent = nullptr);
    ~ArtworkPicture() override;

    const QUrl &source() const { return m_source; }
    void setSource(const QUrl &source);
    Status status() const { return m_status; }
    QSize pictureSize() const { return m_pictureSize; }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void shapeChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    // `keep`: the picture shown stays until the new one is decoded.
    void load(bool keep = false);
    int sideWanted() const;
    QCoro::Task<void> fetch(QUrl source, quint64 load, CancelToken cancel);
    void fetched(kit::FetchedPicture picture, quint64 load);
    // `again`: the bytes of the picture shown, decoded again for a redraw.
    QCoro::Task<void> decode(QByteArray bytes, int side, quint64 load, bool again);
    void decodeAgain();
    void setStatus(Status status);

    QUrl m_source;
    qreal m_corner = 0;
    int m_decodeSide = 1024;
    Status m_status = Null;
    // Decoded and not yet drawn.
    QImage m_picture;
    // The fetched bytes of the picture shown, and its decoded size.
    QByteArray m_bytes;
    QSize m_pictureSize;
    // The side the picture was decoded for; 0 before.
    int m_decodedFor = 0;
    bool m_decodingAgain = false;
    CancelToken m_fetch;
    // Counts the loads: a fetch or decode that ends after a newer one began is dropped.
    quint64 m_load = 0;
};
