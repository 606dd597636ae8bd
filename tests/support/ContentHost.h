#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zavri::test {

class TestWebService;

// The content host of the test service: the emoticon and gift animation
// files under "/mood/" with the names the client asks for ("001.swf" ..
// "032.swf", "GIFT_*.swf"), and member photos under "/photo/". The files are
// small animated GIFs and still PNGs drawn here, in code.
class ContentHost {
public:
    // Registers every animation file and the demo members' photos.
    static void install(TestWebService &web);

    // Paths of the animation files and of the files the gift codes map to.
    static QStringList animationFiles();
    // Photo address of a demo member as a member record carries it (the
    // small picture; the client asks for the "-135x135." one).
    static QString photoUrl(const TestWebService &web, const QString &member);
    // Registers both photo sizes of a member.
    static void addPhoto(TestWebService &web, const QString &member);

    // An animated GIF of frames frames, size x size pixels, looping forever;
    // the seed picks colours and motion.
    static QByteArray animatedGif(const QString &seed, int frames = 6, int size = 48);
    // A still PNG picture for a member.
    static QByteArray photoPng(const QString &seed, int size = 64);
};

} // namespace zavri::test
