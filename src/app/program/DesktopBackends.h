#pragma once

#include "assistant/Speaker.h"
#include "platform/AudioSession.h"
#include "platform/CameraAccess.h"
#include "platform/IdleInhibitor.h"
#include "platform/Permissions.h"
#include "platform/PocketSphinx.h"
#include "platform/QtAudioInput.h"
#include "platform/ScenePhase.h"
#include "platform/SensorMotionSource.h"

// The desktop's backend of every platform service, each in place for as long as this lives:
// what the program (and its start-up benchmark) runs on. Nothing else chooses a backend.
struct DesktopBackends
{
    platform::DesktopScenePhase phase;
    const platform::ScenePhase::Scope phaseInPlace{phase};
    platform::DesktopCameraAccess camera;
    const platform::CameraAccess::Scope cameraInPlace{camera};
    platform::ScreenSaverInhibitor inhibitor;
    const platform::IdleInhibitor::Scope inhibitorInPlace{inhibitor};
    platform::SensorMotionSource motion;
    const platform::MotionSource::Scope motionInPlace{motion};
    DesktopAudioSession audioSession;
    const AudioSession::Scope audioSessionInPlace{audioSession};
    DesktopPermissions permissions;
    const Permissions::Scope permissionsInPlace{permissions};
    DesktopAudioInputs microphones;
    const AudioInputs::Scope microphonesInPlace{microphones};
    PocketSphinxRecognizers recognizers;
    const SpeechRecognizers::Scope recognizersInPlace{recognizers};
    Speaker speaker{SpeechOutputs::desktop()};
    const Speaker::Scope speakerInPlace{speaker};
};
