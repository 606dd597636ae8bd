// The click player that sounds through Qt Multimedia, built as a module of
// its own (zavri_clicksound) that ClickSound loads on the first click, so
// that start-up neither loads Qt Multimedia and its sound libraries nor
// resolves their symbols.
#include "model/ClickSound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <array>

namespace {

// The model folder's category, by name: the module does not link the core
// library that declares it.
Q_LOGGING_CATEGORY(lcClickSound, "zavri.model", QtWarningMsg)

// Plays the built-in click on a small ring of sound effects, so that a new
// click does not cut off one still sounding. Silent where the machine has no
// audio output.
class SoundEffectPlayer : public zavri::ClickPlayer
{
public:
    int play(double volume, double pan) override
    {
        Q_UNUSED(pan) // a centred click; the effect has no panning
        if (!m_checked) {
            m_checked = true;
            m_available = QCoreApplication::instance() && !QMediaDevices::audioOutputs().isEmpty();
            if (!m_available)
                qCDebug(lcClickSound) << "no audio output; clicks are silent";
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

} // namespace

// The module's one entry point (see ClickSound::kPlayerFactory).
extern "C" Q_DECL_EXPORT zavri::ClickPlayer *zavriCreateClickPlayer()
{
    return new SoundEffectPlayer;
}
