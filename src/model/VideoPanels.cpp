/*
 * Keeps one table of five panel pointers that it does not own. Lookups and stores build the table
 * on first use, and a port being destroyed clears itself from it.
 */
#include "model/VideoPanels.h"

#include <array>
#include <memory>

namespace zavri {

namespace {

struct PlayState
{
    VideoPanels *instance = nullptr;
    std::array<VideoPanelPort *, VideoPanels::panelCount> panels {};
};

std::unique_ptr<PlayState> s_state;

PlayState &state()
{
    if (!s_state)
        VideoPanels::create();
    return *s_state;
}

} // namespace

VideoPanelPort::~VideoPanelPort()
{
    VideoPanels::forget(this);
}

VideoPanels::VideoPanels(QObject *parent)
    : QObject(parent)
{
}

void VideoPanels::create()
{
    // Panels set before a repeated create() must be set again, as the new table starts with empty
    // slots.
    destroy();
    s_state = std::make_unique<PlayState>();
    s_state->instance = new VideoPanels();
}

void VideoPanels::destroy()
{
    // Emptying s_state first lets code run by the delete see no registry instead of a dying one.
    std::unique_ptr<PlayState> old = std::move(s_state);
    if (old)
        delete old->instance;
}

VideoPanels *VideoPanels::getModel() { return state().instance; }

VideoPanelPort *VideoPanels::panel(int n)
{
    if (n < 0 || n >= panelCount)
        return nullptr;
    return state().panels[size_t(n)];
}

void VideoPanels::setPanel(int n, VideoPanelPort *panel)
{
    if (n < 0 || n >= panelCount)
        return;
    state().panels[size_t(n)] = panel;
}

void VideoPanels::forget(VideoPanelPort *panel)
{
    if (!s_state) // no registry: nothing to forget, and none to make now
        return;
    // Scans to the end because setPanel() accepts the same panel in several slots.
    for (VideoPanelPort *&p : s_state->panels) {
        if (p == panel)
            p = nullptr;
    }
}

} // namespace zavri
