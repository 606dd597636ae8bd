#pragma once

namespace zavri {

// A stand-in's link to the root view through the port its real screen's
// folder declares (ListsRootPort, AccountRootPort, ...). The root view hands
// itself over with setRootView(), as it does to every real screen.
template <typename Port>
class RootViewLink {
public:
    Port *rootView() const { return m_rootView; }
    void setRootView(Port *rootView) { m_rootView = rootView; }

private:
    Port *m_rootView = nullptr;
};

} // namespace zavri
