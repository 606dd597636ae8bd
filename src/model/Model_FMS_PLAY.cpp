#include "model/Model_FMS_PLAY.h"

#include <array>
#include <memory>

namespace zavri {

namespace {

struct PlayState
{
    Model_FMS_PLAY *instance = nullptr;
    std::array<VideoPanelPort *, Model_FMS_PLAY::PANEL_COUNT> panels {};
};

std::unique_ptr<PlayState> s_state;

PlayState &state()
{
    if (!s_state)
        Model_FMS_PLAY::create();
    return *s_state;
}

} // namespace

VideoPanelPort::~VideoPanelPort()
{
    Model_FMS_PLAY::forget(this);
}

Model_FMS_PLAY::Model_FMS_PLAY(QObject *parent)
    : QObject(parent)
{
}

void Model_FMS_PLAY::create()
{
    destroy();
    s_state = std::make_unique<PlayState>();
    s_state->instance = new Model_FMS_PLAY();
}

void Model_FMS_PLAY::destroy()
{
    std::unique_ptr<PlayState> old = std::move(s_state);
    if (old)
        delete old->instance;
}

Model_FMS_PLAY *Model_FMS_PLAY::getModel() { return state().instance; }

VideoPanelPort *Model_FMS_PLAY::_VIDEO(int n)
{
    if (n < 0 || n >= PANEL_COUNT)
        return nullptr;
    return state().panels[size_t(n)];
}

void Model_FMS_PLAY::set_VIDEO(int n, VideoPanelPort *panel)
{
    if (n < 0 || n >= PANEL_COUNT)
        return;
    state().panels[size_t(n)] = panel;
}

void Model_FMS_PLAY::forget(VideoPanelPort *panel)
{
    if (!s_state) // no registry: nothing to forget, and none to make now
        return;
    for (VideoPanelPort *&p : s_state->panels) {
        if (p == panel)
            p = nullptr;
    }
}

} // namespace zavri
