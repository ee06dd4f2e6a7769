#pragma once

#include "assistant/Speaker.h"
#include "parcels/GeocoderSearch.h"
#include "platform/AudioIo.h"
#include "platform/AudioSession.h"
#include "platform/Battery.h"
#include "platform/CameraAccess.h"
#include "platform/IdleInhibitor.h"
#include "platform/Notifier.h"
#include "platform/Permissions.h"
#include "platform/PocketSphinx.h"
#include "platform/QtAudioInput.h"
#include "platform/ScenePhase.h"
#include "platform/SensorMotionSource.h"
#include "platform/Shared.h"
#include "sensors/QtLocationSource.h"
#include "translate/TranslateVoice.h"

// The desktop's backend of every platform service that has no fallback, each in place for as long
// as this lives: what the program (and its start-up benchmark) runs on. Nothing else chooses a
// backend. Its twin of fakes is FakeBackends (tests/support): a new service gets a line in both.
struct DesktopBackends
{
    platform::InPlace<platform::DesktopScenePhase> phase;
    platform::InPlace<platform::DesktopCameraAccess> camera;
    platform::InPlace<platform::ScreenSaverInhibitor> inhibitor;
    platform::InPlace<platform::SensorMotionSource> motion;
    platform::InPlace<platform::DesktopAudioSession> audioSession;
    platform::InPlace<platform::DesktopPermissions> permissions;
    platform::InPlace<platform::DesktopAudioInputs> microphones;
    platform::InPlace<platform::QtAudioIo> speakerOut;
    platform::InPlace<platform::FreedesktopNotifier> notifier;
    platform::InPlace<platform::PocketSphinxRecognizers> recognizers;
    platform::InPlace<Speaker> speaker{platform::SpeechOutputs::desktop()};
    platform::InPlace<QtLocationSource> location;
    platform::InPlace<platform::UPowerBattery> battery;
    platform::InPlace<GeocoderSearch> placeSearch;
    platform::InPlace<TranslateVoice> translateVoice{platform::SpeechOutputs::desktop()};
};
