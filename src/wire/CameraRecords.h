#pragma once

#include "wire/Record.h"

// The newest camera picture and the camera's state ("camera.get").
struct CameraDTO : wire::Record<CameraDTO>
{
    wire::Base64Text jpeg;
    bool armed = false;
    std::optional<qint64> frame; // sent back as "after"
    std::optional<bool> alarm; // absent reads as false
    std::optional<bool> recording; // absent reads as false

    static constexpr auto fields()
    {
        return std::tuple{wire::field("jpeg", &CameraDTO::jpeg), wire::field("armed", &CameraDTO::armed),
                          wire::field("frame", &CameraDTO::frame), wire::field("alarm", &CameraDTO::alarm),
                          wire::field("recording", &CameraDTO::recording)};
    }
};

// One movement the camera saw.
struct CameraEventDTO : wire::Record<CameraEventDTO>
{
    QString id;
    double at = 0; // seconds since 1970
    wire::Base64Text thumb; // JPEG
    std::optional<double> clipSeconds; // present exactly when the event has a clip
    std::optional<qint64> clipBytes;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &CameraEventDTO::id), wire::field("at", &CameraEventDTO::at),
                          wire::field("thumb", &CameraEventDTO::thumb),
                          wire::field("clipSeconds", &CameraEventDTO::clipSeconds),
                          wire::field("clipBytes", &CameraEventDTO::clipBytes)};
    }
};

// Whether the camera is armed and its movement events ("camera.events").
struct CameraEventsDTO : wire::Record<CameraEventsDTO>
{
    bool armed = false;
    QList<CameraEventDTO> events;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("armed", &CameraEventsDTO::armed),
                          wire::field("events", &CameraEventsDTO::events)};
    }
};

// One piece of an event's clip ("camera.clip").
struct CameraClipPartDTO : wire::Record<CameraClipPartDTO>
{
    wire::Base64Text data;
    qint64 total = 0; // bytes of the whole clip

    static constexpr auto fields()
    {
        return std::tuple{wire::field("data", &CameraClipPartDTO::data),
                          wire::field("total", &CameraClipPartDTO::total)};
    }
};

// The newest pieces of sound from the computer's microphone ("camera.listen").
struct CameraSoundDTO : wire::Record<CameraSoundDTO>
{
    qint64 seq = 0; // sent back as "after"
    double rate = 0; // hertz
    QList<wire::Base64Text> chunks; // signed 16-bit little-endian mono samples

    static constexpr auto fields()
    {
        return std::tuple{wire::field("seq", &CameraSoundDTO::seq), wire::field("rate", &CameraSoundDTO::rate),
                          wire::field("chunks", &CameraSoundDTO::chunks)};
    }
};
