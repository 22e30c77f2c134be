// The skin editor's canvas. Its tools name the element type that a click or a drawn
// rectangle creates.
#pragma once

class SkinEditor2
{
public:
    // The numbers are stored with the tool bar's actions; 8 and 14 stay free for element
    // kinds this editor no longer creates.
    enum ElementTool {
        Select = 0,
        Rectangle = 1,
        Text = 2,
        Container = 3,
        ScrollArea = 4,
        Timer = 5,
        Image = 6,
        Button = 7,
        NodeImage = 8,
        Cloner = 9,
        Svg = 10,
        External = 11,
        HotspotTemplate = 12,
        Marker = 13,
        Map = 14,
        Video = 15,
        Seekbar = 16,
        Pdf = 17,
        Lottie = 18,
        Code = 19
    };
};
