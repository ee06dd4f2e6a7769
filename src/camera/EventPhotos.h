#pragma once

#include "wire/Record.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

// The movement events' photos as their cells show them: each decoded only when its cell asks,
// at the cell's size, one after another on the thread pool, the one asked for last first. Only
// the photos of the last `capacity` rows asked for are kept, so the memory they take does not grow
// with the list. A photo is known by the row it is in and the text it came from: a row that
// holds another photo after a new list is decoded again, and rows of one id stay apart.
// Main thread only.
class EventPhotos : public QObject
{
    Q_OBJECT

public:
    static constexpr int capacity = 64;
    static constexpr int allocationLimitMB = 64;
    // No cell needs more; a box from a view is held to it.
    static constexpr int largestSide = 1024;

    explicit EventPhotos(QObject *parent = nullptr);

    // The photo of `row` from `thumb`, covering `box`: null while it is not decoded (a decode
    // is then started, and `changed` follows) and when it does not decode.
    QImage photo(int row, const wire::Base64Text &thumb, QSize box);
    // How many photos are kept.
    int kept() const { return int(m_kept.size()); }

signals:
    void changed();

private:
    struct Photo
    {
        int row = 0;
        QString text; // the base64 it is decoded from
        QSize box;
        QImage image;
    };

    static QCoro::Task<void> decodeAll(QPointer<EventPhotos> self);
    bool isKept(const Photo &photo) const;
    void keep(Photo photo);

    QList<Photo> m_kept;    // the one used last at the end
    QList<Photo> m_pending; // the one asked for last at the end
    bool m_decoding = false;
};
