#pragma once

#include "support/FakeAudioInput.h"
#include "support/FakeAudioIo.h"
#include "support/FakeAudioSession.h"
#include "support/FakeBattery.h"
#include "support/FakeCameraAccess.h"
#include "support/FakeIdleInhibitor.h"
#include "support/FakeLocationSource.h"
#include "support/FakeMotionSource.h"
#include "support/FakeNotifier.h"
#include "support/FakePermissions.h"
#include "support/FakePlaceSearch.h"
#include "support/FakeScenePhase.h"
#include "support/FakeSpeechOutputs.h"
#include "support/FakeSpeechRecognizers.h"

#include "assistant/Speaker.h"
#include "platform/Shared.h"
#include "translate/TranslateVoice.h"

// The twin of the program's DesktopBackends (src/app/program): a fake of every platform service
// that has no fallback, each in place for as long as this lives, so the program's screens and
// window can be made. A new service gets a line here and one there.
struct FakeBackends
{
    explicit FakeBackends(platform::ScenePhase::Phase start = platform::ScenePhase::Phase::Active) : phase(start) {}

    FakeScenePhase phase;
    FakeCameraAccess camera;
    FakeIdleInhibitor inhibitor;
    platform::InPlace<FakeMotionSource> motion;
    FakeAudioSession audioSession;
    FakePermissions permissions;
    FakeAudioInputs microphones;
    FakeAudioIo speakerOut;
    FakeNotifier notifier;
    FakeSpeechRecognizers recognizers;
    FakeSpeechOutputs speech;
    FakePlaceSearch placeSearch;
    platform::InPlace<Speaker> speaker{speech.outputs()};
    FakeLocationSource location;
    FakeBattery battery;
    platform::InPlace<TranslateVoice> translateVoice{speech.outputs()};
};
