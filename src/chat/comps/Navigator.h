#pragma once

#include <QString>

namespace zavri {

// The page router as every screen sees it: screens hold a non-owning pointer
// to it (their `_root`) and ask for a page by name. Implemented by the root
// view; tests use a fake that records the requests.
class Navigator {
public:
    virtual ~Navigator() = default;
    // Shows the named page. The title is accepted for the callers' sake and
    // not used.
    virtual void SET_CURRENTSTATE(const QString &page, const QString &title) = 0;
};

} // namespace zavri
