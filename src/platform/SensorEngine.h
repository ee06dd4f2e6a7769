#pragma once

// The Qt Sensors engine library (see EngineLibrary.h): the accelerometer and the gyroscope, for
// SensorMotionSource. Loaded when device motion is first asked for, not with the program.
namespace platform {

inline constexpr const char *sensorEngineFile = "libkx_sensor_engine.so";

struct SensorEngine
{
    // Takes one reading, as Qt gives it: acceleration in m/s² (+9.81 upward at rest), rotation in
    // degrees a second. On the main thread.
    using Take = void(void *context, double x, double y, double z);

    // An accelerometer (its acceleration combined, gravity in) and a gyroscope, whose readings go to
    // `accelerated` and `rotated` with `context` while started; ended by close(). Main thread only.
    void *(*open)(Take *accelerated, Take *rotated, void *context);
    // Whether both have a backend; asks for one each time.
    bool (*available)(void *sensors);
    // Both started at `rate` readings a second.
    void (*start)(void *sensors, int rate);
    void (*stop)(void *sensors);
    void (*close)(void *sensors);
};

} // namespace platform

// The library's one export: its engine, never destroyed.
extern "C" const platform::SensorEngine *kx_sensor_engine();
