#pragma once

#include "chat/comps/Page.h"

#include <QString>

namespace zavri {

// The page router as every screen sees it: screens hold a non-owning pointer
// to it and ask for a page. Implemented by the root view; tests use a fake
// that records the requests.
class Navigator {
public:
    virtual ~Navigator() = default;
    // Shows the page. The title is accepted for the callers' sake and not
    // used.
    virtual void showPage(Page page, const QString &title) = 0;
    // The page last asked for, where the router keeps it. A reply that
    // changes the page compares it with the page in front when it was asked
    // for: a user who has gone elsewhere meanwhile is left there.
    virtual std::optional<Page> frontPage() const { return std::nullopt; }
};

} // namespace zavri
