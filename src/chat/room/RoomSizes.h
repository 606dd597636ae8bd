#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <limits>

namespace zavri {

// The heights of the room screen's parts: the top bar, the video area, the
// chat area, the conversation and member panes and the input area (the
// addressee bar and the input bar), worked out from the screen's size, the
// video area's height, the addressee bar and the emoticon picker.
class RoomSizes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the room screen")
    Q_PROPERTY(int topBarHeight READ topBarHeight NOTIFY changed)
    Q_PROPERTY(int chatAreaHeight READ chatAreaHeight NOTIFY changed)
    Q_PROPERTY(int conversationPaneHeight READ conversationPaneHeight NOTIFY changed)
    Q_PROPERTY(int memberPaneHeight READ memberPaneHeight NOTIFY changed)
    Q_PROPERTY(int inputAreaHeight READ inputAreaHeight NOTIFY changed)
    Q_PROPERTY(double screenWidth READ screenWidth NOTIFY changed)
    Q_PROPERTY(double screenHeight READ screenHeight NOTIFY changed)
    Q_PROPERTY(double videoHeight READ videoHeight NOTIFY changed)
public:
    explicit RoomSizes(QObject *parent = nullptr);

    int topBarHeight() const { return m_topBarH; }
    int chatAreaHeight() const { return m_chatAreaH; }
    int conversationPaneHeight() const { return m_conversationPaneH; }
    int memberPaneHeight() const { return m_memberPaneH; }
    int inputAreaHeight() const { return m_inputAreaH; }
    double screenWidth() const { return m_screenW; }
    double screenHeight() const { return m_screenH; }
    double videoHeight() const { return m_videoH; }

    // The size the screen was given (not a number until then).
    void setScreenSize(int width, int height);
    // The video area's height (the video operations change it).
    void setVideoHeight(double height);
    // The input area's height a room entry starts with.
    void resetInputAreaHeight();
    // Works the heights out again for an addressee bar and a picker of the
    // given heights.
    void recompute(int addresseeBarHeight, int pickerSpace);

    // Truncates toward zero; not a number (or out of range) gives 0.
    static int toInt(double x);

signals:
    void changed();

private:
    int m_topBarH = 45;
    int m_chatAreaH = 45;
    int m_conversationPaneH = 45;
    int m_memberPaneH = 45;
    int m_inputAreaH = 85;
    double m_screenW = std::numeric_limits<double>::quiet_NaN();
    double m_screenH = std::numeric_limits<double>::quiet_NaN();
    double m_videoH = 45;
};

} // namespace zavri
