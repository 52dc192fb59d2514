#pragma once

#include "ScriptedPrompts.h"
#include "SimulatedMediaService.h"
#include "playback/cMCI.h"
#include "window/frmMain.h"

#include <QSettings>
#include <QStandardPaths>
#include <functional>

// The settings store of a test: the user's real one is never touched, and every rig starts
// from an empty store, or from what the test stores in it first.
struct TestSettings
{
    using Preset = std::function<void(QSettings&)>;

    explicit TestSettings(const Preset& preset = {})
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings settings = store();
        settings.clear();
        if (preset)
            preset(settings);
        settings.sync();
    }

    static QSettings store()
    {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, "Varnosk", "Varnosk");
    }
};

// A main window on a simulated media service and scripted prompts.
struct WindowRig
{
    explicit WindowRig(const TestSettings::Preset& preset = {}) : settings(preset) {}

    TestSettings settings;
    ScriptedPrompts prompts;
    SimulatedMediaService media;
    frmMain window{prompts, media};
};

// A main window on the process's real media service, for what only real decoding shows. All
// channels of the process share the one alias, so the rig closes it again when it ends.
struct RealMediaWindowRig
{
    explicit RealMediaWindowRig(const TestSettings::Preset& preset = {}) : settings(preset) {}
    ~RealMediaWindowRig() { cMCI(processMediaService()).CloseMCI(); }
    RealMediaWindowRig(const RealMediaWindowRig&) = delete;
    RealMediaWindowRig& operator=(const RealMediaWindowRig&) = delete;

    TestSettings settings;
    ScriptedPrompts prompts;
    frmMain window{prompts, processMediaService()};
};
