#include "model/ClickSound.h"

#include "platform/core/Logging.h"

#include <QCoreApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <array>

namespace zavri {

namespace {

// Plays the built-in click on a small ring of sound effects, so that a new
// click does not cut off one still sounding. Silent where the machine has no
// audio output.
class SoundEffectPlayer : public ClickPlayer
{
public:
    int play(double volume, double pan) override
    {
        Q_UNUSED(pan) // a centred click; the effect has no panning
        if (!m_checked) {
            m_checked = true;
            m_available = QCoreApplication::instance() && !QMediaDevices::audioOutputs().isEmpty();
            if (!m_available)
                qCDebug(lcModel) << "no audio output; clicks are silent";
        }
        if (!m_available)
            return 0;
        QPointer<QSoundEffect> &effect = m_ring[m_next];
        m_next = (m_next + 1) % m_ring.size();
        if (!effect) {
            // Owned by the application object so it never outlives it.
            effect = new QSoundEffect(QCoreApplication::instance());
            effect->setSource(QUrl(QStringLiteral("qrc:/zavri/model/sound/click.wav")));
        }
        effect->setVolume(float(volume));
        effect->setLoopCount(1);
        effect->play();
        return ++m_channel;
    }

    ~SoundEffectPlayer() override
    {
        for (QPointer<QSoundEffect> &e : m_ring)
            delete e.data();
    }

private:
    std::array<QPointer<QSoundEffect>, 4> m_ring;
    size_t m_next = 0;
    int m_channel = 0;
    bool m_checked = false;
    bool m_available = false;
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

void ClickSound::playClick()
{
    SoundState &st = state();
    if (!st.player)
        st.player = std::make_unique<SoundEffectPlayer>();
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
