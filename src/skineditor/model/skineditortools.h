// The skin editor's tools: the canvas holds one of them, and the element-creating ones are
// handed to the controller's element creation and the create command as they are. The
// canvas inherits them, so its code names them as SkinEditorTools::Rectangle.
#pragma once

#include <QObject>

struct SkinEditorTools
{
    Q_GADGET

public:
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
    Q_ENUM(ElementTool)
};
