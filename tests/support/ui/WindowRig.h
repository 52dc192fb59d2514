#pragma once

#include "ScriptedPrompts.h"
#include "SimulatedMediaService.h"
#include "controls/CustomControl.h"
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

// What a test reads of a rig's window: its panels and the digits the clock shows.
template <class Rig> struct WindowShortcuts
{
    const CutPanel& cut() const { return window().cutPanel(); }
    const DividePanel& divide() const { return window().dividePanel(); }
    const JoinPanel& join() const { return window().joinPanel(); }
    QString digits() const
    {
        QString text;
        for (CustomControl* cell : cut().MusicTime)
            text += QString::number(cell->PictureId() - 11); // pictures 11 to 20 are 0 to 9
        return text;
    }

private:
    const frmMain& window() const { return static_cast<const Rig*>(this)->window; }
};

// A main window on a simulated media service and scripted prompts.
struct WindowRig : WindowShortcuts<WindowRig>
{
    explicit WindowRig(const TestSettings::Preset& preset = {}) : settings(preset) {}

    TestSettings settings;
    ScriptedPrompts prompts;
    SimulatedMediaService media;
    frmMain window{prompts, media};
};

// A main window on the process's real media service, for what only real decoding shows. All
// channels of the process share the one alias, so the rig closes it again when it ends.
struct RealMediaWindowRig : WindowShortcuts<RealMediaWindowRig>
{
    explicit RealMediaWindowRig(const TestSettings::Preset& preset = {}) : settings(preset) {}
    ~RealMediaWindowRig() { cMCI(processMediaService()).CloseMCI(); }
    RealMediaWindowRig(const RealMediaWindowRig&) = delete;
    RealMediaWindowRig& operator=(const RealMediaWindowRig&) = delete;

    TestSettings settings;
    ScriptedPrompts prompts;
    frmMain window{prompts, processMediaService()};
};
