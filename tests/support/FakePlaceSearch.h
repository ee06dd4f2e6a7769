#pragma once

#include "parcels/PlaceSearch.h"

#include <QStringList>

// A place search that finds nothing and writes down what it was asked; the shared one for its
// lifetime.
class FakePlaceSearch final : public PlaceSearch
{
public:
    QCoro::Task<std::optional<Coordinate>> find(QString text) override
    {
        asked.append(text);
        co_return std::nullopt;
    }

    QStringList asked;

private:
    const Scope m_scope{*this};
};
