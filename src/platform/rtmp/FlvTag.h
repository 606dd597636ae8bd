#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QtGlobal>

namespace zavri::rtmp {

// FLV codec ids, shared by whatever reads or writes tag bodies.
namespace flv {
// Video codec ids (lower four bits of a video tag's first byte).
constexpr int sorensonH263 = 2;
constexpr int vp6 = 4;
constexpr int vp6Alpha = 5;
constexpr int avc = 7;
// Sound formats (upper four bits of an audio tag's first byte).
constexpr int mp3 = 2;
constexpr int nellymoser16k = 4;
constexpr int nellymoser8k = 5;
constexpr int nellymoser = 6;
constexpr int aac = 10;
constexpr int speex = 11;
constexpr int mp38k = 14;
} // namespace flv

// One audio, video or script message of a stream in FLV tag terms: the tag
// type (the RTMP message type), the timestamp in milliseconds and the tag
// body, whose first byte carries the codec id.
struct FlvTag {
    enum Type : quint8 { Audio = 8, Video = 9, Script = 18 };

    quint8 type = Audio;
    quint32 timestamp = 0;
    QByteArray payload;

    // Audio: the sound format (upper four bits: 2 MP3, 4-6 Nellymoser, 10 AAC,
    // 11 Speex, ...). Video: the codec id (lower four bits: 2 Sorenson H.263,
    // 7 H.264, ...). -1 for an empty body or a script tag.
    int codecId() const
    {
        if (payload.isEmpty() || type == Script)
            return -1;
        const auto b = quint8(payload.at(0));
        return type == Audio ? b >> 4 : b & 0x0f;
    }
    // Video: frame type 1 (key frame).
    bool isKeyFrame() const { return type == Video && !payload.isEmpty() && (quint8(payload.at(0)) >> 4) == 1; }
};

} // namespace zavri::rtmp

Q_DECLARE_METATYPE(zavri::rtmp::FlvTag)
