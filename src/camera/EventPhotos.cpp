#include "camera/EventPhotos.h"

#include "kit/PictureDecoder.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The base64 read, and the photo decoded, on the thread pool. (Not a lambda made inside the
// coroutine: GCC 12 destroys the captures of one made in a co_await twice.)
QFuture<QImage> decodeLater(QString text, QSize box)
{
    return QtConcurrent::run([text = std::move(text), box] {
        std::optional<QByteArray> bytes = wire::Base64Text{text}.bytes();
        if (!bytes)
            return QImage();
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        return kit::decodePicture(buffer, kit::PictureBounds::fromOutside(EventPhotos::allocationLimitMB, box, true));
    });
}

} // namespace

EventPhotos::EventPhotos(QObject *parent) : QObject(parent) {}

QImage EventPhotos::photo(int row, const wire::Base64Text &thumb, QSize box)
{
    box = box.boundedTo({largestSide, largestSide});
    if (box.isEmpty())
        return {};
    const auto same = [&](const Photo &photo) { return photo.row == row && photo.text == thumb.text; };
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(), same);
    QImage image;
    if (kept != m_kept.end()) {
        image = kept->image;
        const bool fits = kept->box == box;
        m_kept.append(m_kept.takeAt(kept - m_kept.begin()));
        if (fits)
            return image;
    }
    // Asked again, it goes to the end of the queue; the oldest asks beyond what is kept go.
    m_pending.removeIf(same);
    m_pending.append({row, thumb.text, box, QImage()});
    while (m_pending.size() > capacity)
        m_pending.removeFirst();
    if (!m_decoding) {
        m_decoding = true;
        // Begun on the next turn: a photo decoded at once would signal its change inside this call,
        // while the binding that asked for it is still being worked out (a binding loop).
        QMetaObject::invokeMethod(
            this, [this] { decodeAll(this); }, Qt::QueuedConnection);
    }
    return image;
}

QCoro::Task<void> EventPhotos::decodeAll(QPointer<EventPhotos> self)
{
    // A plain pointer, checked at the start and after every wait: to GCC's optimiser each read
    // of the QPointer may be null, and the Release build warned of every one.
    EventPhotos *photos = self.data();
    if (!photos)
        co_return;
    photos->m_decoding = true;
    while (!photos->m_pending.isEmpty()) {
        Photo next = photos->m_pending.takeLast();
        if (photos->isKept(next))
            continue;
        next.image = co_await decodeLater(next.text, next.box);
        photos = self.data();
        if (!photos)
            co_return;
        photos->keep(std::move(next));
        emit photos->changed();
    }
    photos->m_decoding = false;
}

bool EventPhotos::isKept(const Photo &photo) const
{
    return std::any_of(m_kept.begin(), m_kept.end(), [&photo](const Photo &held) {
        return held.row == photo.row && held.box == photo.box && held.text == photo.text;
    });
}

void EventPhotos::keep(Photo photo)
{
    m_kept.removeIf([&photo](const Photo &held) { return held.row == photo.row; });
    m_kept.append(std::move(photo));
    while (m_kept.size() > capacity)
        m_kept.removeFirst();
}
