/*
 * Takes a picked picture from file to translated lines. A pick becomes a PickedItem, which
 * readPhoto() decodes, shows, reads for text on the thread pool and then sends to the shared
 * PhoneTranslator. Each step is awaited, so the main thread stays free, and a run that gets as far
 * as showing its picture ends by reporting its outcome and lowering the busy mark, provided the
 * tab still exists.
 */
#include "translate/PhotoTabModel.h"

#include "kit/PictureDecoder.h"
#include "link/CallOutcome.h"
#include "link/LinkFailure.h"
#include "platform/Haptics.h"
#include "platform/PickedItem.h"
#include "translate/PhoneTranslator.h"
#include "translate/TranslateLanguages.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// What the pool hands back: with `failure` set, `lines` is empty; with neither, the photo was read
// but held no text.
struct Reading
{
    QStringList lines;
    std::optional<QString> failure;
};

QFuture<Reading> readLater(QImage picture, std::optional<QString> language, PhotoPacks packs)
{
    return QtConcurrent::run(
        [picture = std::move(picture), language = std::move(language), packs = std::move(packs)]() -> Reading {
            // Exceptions are turned into text here on the pool, so the awaiting coroutine gets a
            // plain value and never has to catch.
            try {
                return {PhoneTranslator::read(picture, language, packs), std::nullopt};
            } catch (const std::exception &error) {
                return {{}, failureText(error)};
            }
        });
}

} // namespace

PhotoTabModel::PhotoTabModel(const TranslateLanguages &languages, QObject *parent)
    : ScreenModel(parent)
    , m_languages(languages)
    , m_rows(new KeyedRows<Line, QString>([](const Line &line) { return line.read; },
                                          {KeyedRole<Line>::of("read", [](const Line &line) { return line.read; }),
                                           KeyedRole<Line>::of("translated",
                                                               [](const Line &line) { return line.translated; })},
                                          this))
{
}

PhotoTabModel::~PhotoTabModel() = default;

void PhotoTabModel::showLines(QList<Line> lines)
{
    m_lines = std::move(lines);
    // `lines` was moved from above, so the rows must be made from the member.
    m_rows->setRowsMade(m_lines);
    emit linesChanged();
}

QUrl PhotoTabModel::picturesFolder() const
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QStringList PhotoTabModel::imageFilters() const
{
    return {QStringLiteral("Images (*.jpg *.jpeg *.png *.gif *.webp *.bmp *.tif *.tiff)")};
}

void PhotoTabModel::pick(const QUrl &file)
{
    readPhoto(platform::PickedItem::fromFile(file.toLocalFile()));
}

QCoro::Task<void> PhotoTabModel::readPhoto(std::shared_ptr<platform::PickedItem> item)
{
    if (!item)
        co_return;
    // The tab may be destroyed during any co_await below, so `self` is tested after each one
    // before a member is touched.
    QPointer<PhotoTabModel> self(this);
    platform::PickedItem::Data loaded = co_await item->loadData(platform::PickedItem::anySize);
    std::optional<QByteArray> bytes = std::move(loaded.bytes);
    if (!self || !bytes || bytes->isEmpty())
        co_return;
    const QImage picture = co_await kit::decodePictureLater(std::move(*bytes), {pictureLimitMiB, QSize()});
    if (!self || picture.isNull())
        co_return;
    self->m_picture = picture;
    emit self->pictureChanged();
    self->setBusy(true);
    const std::optional<QString> language = self->m_languages.source();
    const PhotoPacks packs = self->m_packs.value_or(PhotoPacks::installed());
    const Reading reading = co_await readLater(picture, language, packs);
    if (!self)
        co_return;
    if (reading.failure) {
        self->fail(*reading.failure);
        co_return;
    }
    if (reading.lines.isEmpty()) {
        self->showLines({});
        self->fail(noText);
        co_return;
    }
    // The languages are asked for again because the user may have changed them during the reading;
    // the translation follows the choice as it stands now.
    const std::optional<QString> from = self->m_languages.source();
    const QString to = self->m_languages.to();
    CallOutcome<QStringList> outcome = co_await outcomeOf(PhoneTranslator::shared().translate(reading.lines, from, to));
    if (!self)
        co_return;
    if (!outcome.value) {
        self->fail(outcome.failure.value_or(QString()));
        co_return;
    }
    QList<Line> pairs;
    // The shorter list sets the bound, so three lines read with two translations give two pairs
    // and no index runs past the end.
    for (qsizetype i = 0; i < std::min(reading.lines.size(), outcome.value->size()); ++i)
        pairs.append({reading.lines.at(i), outcome.value->at(i)});
    self->showLines(std::move(pairs));
    // An empty report tells the page that this reading succeeded.
    emit self->reported(std::nullopt);
    self->setBusy(false);
}

void PhotoTabModel::copyAll()
{
    // Only the translations are copied, one to a line in reading order, without the text as read.
    QStringList translations;
    for (const Line &line : m_lines)
        translations.append(line.translated);
    QGuiApplication::clipboard()->setText(translations.join(QLatin1Char('\n')));
    platform::Haptics::shared().notify(platform::Haptics::Notice::Success);
}

void PhotoTabModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void PhotoTabModel::fail(QString text)
{
    emit reported(std::move(text));
    setBusy(false);
}
