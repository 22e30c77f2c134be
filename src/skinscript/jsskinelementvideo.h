// Generator of video elements: a video file of the output, a video at an address, or a
// video of an outside service played by the service's embed player.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class SkinElementVideo;

class JsSkinElementVideo : public JsSkinElementResizable
{
public:
    JsSkinElementVideo(JavaScriptSkinBase *scope, const SkinElement *element, bool preview);

    QStringList writeCreate() override;
    JsCssProperties cssProperties() const override;
    QStringList writeIsActive() override;
    // Loads the video once the skin has started, or remembers it for when it is shown.
    void writeEventHandlers() override;
    // The media events call the activate and deactivate functions.
    void writeActiveChange() override;

    bool preview = false;
    // Where the video comes from in the output, filled by the creation code.
    QString mediaSource;

private:
    const SkinElementVideo *video() const;
    void writeFilePlayer(QStringList &lines);
    void writeEmbedPlayer(QStringList &lines, bool youtubeApi);
    void writeYoutubeApi(QStringList &lines) const;
    void writeVimeoApi(QStringList &lines) const;
};
