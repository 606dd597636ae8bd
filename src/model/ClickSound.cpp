#include "model/ClickSound.h"

#include "platform/core/Logging.h"
#include "platform/core/ModuleLoader.h"

#include <QLibrary>

namespace zavri {

namespace {

// The default player: the first click loads the sound module and takes its
// player; where the module cannot be loaded, clicks are silent.
class ModulePlayer : public ClickPlayer
{
public:
    int play(double volume, double pan) override
    {
        if (!m_loaded) {
            m_loaded = true;
            m_player.reset(ClickSound::loadModulePlayer());
        }
        return m_player ? m_player->play(volume, pan) : 0;
    }

private:
    std::unique_ptr<ClickPlayer> m_player;
    bool m_loaded = false;
};

struct SoundState
{
    std::unique_ptr<ClickPlayer> player;
    int channel = 0;
};

SoundState &state()
{
    static SoundState s;
    return s;
}

} // namespace

ClickPlayer *ClickSound::loadModulePlayer()
{
    // Never unloaded: the player it makes lives to the end of the process.
    if (QLibrary *module = loadOwnModule(QLatin1String(kModuleName))) {
        using Factory = ClickPlayer *(*)();
        if (auto factory = reinterpret_cast<Factory>(module->resolve(kPlayerFactory)))
            return factory();
        qCDebug(lcModel) << "sound module without a player:" << module->fileName();
        return nullptr;
    }
    qCDebug(lcModel) << "no sound module; clicks are silent";
    return nullptr;
}

void ClickSound::playClick()
{
    SoundState &st = state();
    if (!st.player)
        st.player = std::make_unique<ModulePlayer>();
    st.channel = st.player->play(ClickVolume, ClickPan);
}

int ClickSound::lastChannel()
{
    return state().channel;
}

void ClickSound::setPlayer(std::unique_ptr<ClickPlayer> player)
{
    state().player = std::move(player);
}

void ClickSound::reset()
{
    state().player.reset();
    state().channel = 0;
}

} // namespace zavri
