#pragma once

#include "TestWebService.h"

#include <QMap>
#include <QObject>

namespace zavri::test {

// Everything the app talks to, seeded with demo data and wired together:
// the pieces register their paths and servers here as they grow.
class DevService : public QObject {
    Q_OBJECT
public:
    explicit DevService(QObject *parent = nullptr);

    bool start(quint16 webPort = 0);
    // ZAVRI_* variables that point the app at this service.
    QMap<QString, QString> environment() const;

    TestWebService &web() { return m_web; }

private:
    TestWebService m_web;
};

} // namespace zavri::test
