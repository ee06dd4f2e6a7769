#pragma once

#include "support/ManualSleeper.h"

#include "platform/PickedItem.h"

#include <QFile>

#include <chrono>
#include <memory>

// A photo-picker item whose content types and bytes the test chooses. A movie is handed over as
// a file of its own name, as the picker does. With `gate` set, a load waits until the test wakes
// it; with `fails`, a load yields nothing. Bytes past a load's limit are refused as too many.
class FakePickedItem final : public platform::PickedItem
{
public:
    static std::shared_ptr<FakePickedItem> photo(QByteArray bytes, QStringList types = {QStringLiteral("image/png")})
    {
        auto item = std::make_shared<FakePickedItem>();
        item->types = std::move(types);
        item->bytes = std::move(bytes);
        return item;
    }

    static std::shared_ptr<FakePickedItem> movie(QString fileName, QByteArray bytes,
                                                 QStringList types = {QStringLiteral("video/quicktime")})
    {
        auto item = photo(std::move(bytes), std::move(types));
        item->fileName = std::move(fileName);
        return item;
    }

    QStringList contentTypes() const override { return types; }

    QCoro::Task<Data> loadData(qint64 limit) override
    {
        co_await waitForGate();
        if (fails)
            co_return Data{};
        if (bytes.size() > limit)
            co_return Data{std::nullopt, true};
        co_return Data{bytes, false};
    }

    QCoro::Task<std::optional<QString>> loadMovie(QString folder) override
    {
        co_await waitForGate();
        if (fails)
            co_return std::nullopt;
        QFile copy(folder + u'/' + fileName);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(bytes) != bytes.size())
            co_return std::nullopt;
        co_return copy.fileName();
    }

    QStringList types;
    QByteArray bytes;
    QString fileName;
    bool fails = false;
    testsupport::ManualSleeper *gate = nullptr;

private:
    QCoro::Task<void> waitForGate()
    {
        if (gate) {
            const Sleeper sleep = gate->sleeper();
            co_await sleep(std::chrono::milliseconds(0), CancelToken());
        }
    }
};
