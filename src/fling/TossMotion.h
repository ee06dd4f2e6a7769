#pragma once

#include "platform/MotionSource.h"
#include "platform/SteadyClock.h"

#include <QObject>

#include <functional>
#include <optional>

// The wrist toss: a quick turn about the axis across the screen (the top edge tipping away),
// seen in the device motion, calls the owner's handler, at most once every two seconds. The
// time of the last call outlives stops, so a start soon after a toss still waits out the pause,
// unless the owner has it begin anew at each start (Memory::PerStart).
class TossMotion : public QObject
{
    Q_OBJECT

public:
    // Rotation about x that counts as a toss, in radians a second: below it, strictly.
    static constexpr double threshold = -8.5;
    // Seconds that must pass, strictly, between two calls of the handler.
    static constexpr double pause = 2;

    // How long the time of the last toss is kept: across stops, or only until the next start.
    enum class Memory { AcrossStops, PerStart };

    // `source` must outlive the detector.
    explicit TossMotion(platform::MotionSource &source, QObject *parent = nullptr);
    // On the program's motion source and a steady clock.
    explicit TossMotion(QObject *parent = nullptr);
    ~TossMotion() override;

    void setClock(platform::SteadyClock clock) { m_clock = std::move(clock); }
    void setMemory(Memory memory) { m_memory = memory; }

    bool isRunning() const { return m_running; }

    // Starts watching, calling `handler` on the main thread for each toss. Does nothing without
    // device motion, or while already watching (the first handler stays).
    void start(std::function<void()> handler);
    void stop();

private:
    void update(const platform::MotionSample &sample);

    platform::MotionSource &m_source;
    platform::SteadyClock m_clock = platform::steadySeconds;
    Memory m_memory = Memory::AcrossStops;
    std::function<void()> m_handler;
    bool m_running = false;
    std::optional<double> m_last; // when the handler was last called; never, at first
};
