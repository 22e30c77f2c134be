// Every element property that an edit can name, declared once.
//
// One row per property:
//     X(Name, value, Class, member, "attribute", Type, Rule, Merge)
// Name and value make the identifier SkinPropertyIds::Name. Class is the element class that
// carries the property, written without its "SkinElement" prefix (empty for SkinElement
// itself); the property belongs to that class and all its subclasses. member is the data
// member that holds the value (for a property of several values, the first of them);
// "attribute" is the skin file's name for it, which the class declares with the member
// among its stored settings (skin/skinelementsettings.h; the element settings test holds
// the two together). Type says what kind of value it is, Rule
// what an edit does besides copying the member (SkinPropertyRule), and Merge whether
// consecutive edits of the same elements fold into one undo step.
//
// Sound properties have rows of their own, S(Name, value, "attribute", Type): they name a
// value of a skin sound, never of an element.
//
// From this list follow the identifiers (skinpropertyids.h) and the descriptors that the
// modify command, the properties panel and search read (skinelementproperty.h). Values
// missing from the list (65, 101, 115 to 121, 143 to 164) name no property.
#pragma once

// clang-format off
#define SKIN_ELEMENT_PROPERTIES(X, S) \
    X(PropElementId, 0, , m_id, "id", Text, ElementId, Merges) \
    X(PropHighlightColor, 1, , highlightColor, "highlightcolor", Color, Copy, Separate) \
    X(PropX, 2, , m_xValue, "x", Number, Position, Merges) \
    X(PropY, 3, , m_yValue, "y", Number, Position, Merges) \
    X(PropXPosCss, 4, , m_xPosCss, "xposcss", Text, Copy, Merges) \
    X(PropYPosCss, 5, , m_yPosCss, "yposcss", Text, Copy, Merges) \
    X(PropUseXPosCss, 6, , m_useXPosCss, "usexposcss", Flag, Copy, Separate) \
    X(PropUseYPosCss, 7, , m_useYPosCss, "useyposcss", Flag, Copy, Separate) \
    X(PropXUnit, 8, , m_xUnit, "xunit", Unit, PositionUnit, Separate) \
    X(PropYUnit, 9, , m_yUnit, "yunit", Unit, PositionUnit, Separate) \
    X(PropAnchor, 10, , anchor, "anchor", GridPosition, Anchor, Separate) \
    X(PropWidth, 11, Resizable, m_width, "width", Number, Size, Merges) \
    X(PropHeight, 12, Resizable, m_height, "height", Number, Size, Merges) \
    X(PropWidthCss, 13, Resizable, widthCss, "widthcss", Text, Copy, Merges) \
    X(PropHeightCss, 14, Resizable, heightCss, "heightcss", Text, Copy, Merges) \
    X(PropUseWidthCss, 15, Resizable, useWidthCss, "usewidthcss", Flag, Copy, Separate) \
    X(PropUseHeightCss, 16, Resizable, useHeightCss, "useheightcss", Flag, Copy, Separate) \
    X(PropWidthUnit, 17, Resizable, wUnit, "wunit", Unit, SizeUnit, Separate) \
    X(PropHeightUnit, 18, Resizable, hUnit, "hunit", Unit, SizeUnit, Separate) \
    X(PropScaleX, 19, , scaleX, "scalex", Number, Copy, Merges) \
    X(PropScaleY, 20, , scaleY, "scaley", Number, Copy, Merges) \
    X(PropCenter, 21, , center, "center", GridPosition, Copy, Merges) \
    X(PropAngle, 22, , angle, "angle", Number, Copy, Merges) \
    X(PropVisible, 23, , visible, "visible", Flag, Copy, Merges) \
    X(PropAlpha, 24, , alpha, "alpha", Number, Copy, Merges) \
    X(PropCursor, 25, , cursor, "cursor", IntegerAndFlag, Cursor, Separate) \
    X(PropMask, 26, Resizable, mask, "mask", Flag, Copy, Merges) \
    X(PropUseSafeArea, 27, Container, useSafeArea, "usesafearea", Flag, SafeArea, Separate) \
    X(PropZIndex, 28, , zIndex, "zindex", Integer, Copy, Merges) \
    X(PropPermeable, 29, , permeable, "permeable", Flag, Copy, Separate) \
    X(PropHotspotProxy, 30, , hotspotProxy, "hotspotproxy", Text, Copy, Merges) \
    X(PropCssClasses, 31, , cssClasses, "cssclasses", Text, Copy, Merges) \
    X(PropCssStyles, 32, , cssStyles, "cssstyles", Text, Copy, Merges) \
    X(PropCssStylesInner, 33, , cssStylesInner, "cssstylesinner", Text, Copy, Merges) \
    X(PropKeyCode, 34, , keyCode, "keycode", IntegerAndText, KeyCode, Merges) \
    X(PropNoTranslation, 35, , noTranslation, "notranslation", Flag, Copy, Separate) \
    X(PropTabIndex, 36, , tabIndex, "tabindex", Integer, Copy, Merges) \
    X(PropAriaLabel, 37, , ariaLabel, "arialabel", Text, Copy, Separate) \
    X(PropAriaDescription, 38, , ariaDescription, "ariadescription", Text, Copy, Separate) \
    X(PropAriaDetails, 39, , ariaDetails, "ariadetails", Text, Copy, Separate) \
    X(PropAriaRole, 40, , ariaRole, "ariarole", Text, Copy, Separate) \
    X(PropAriaHidden, 41, , ariaHidden, "ariahidden", Flag, Copy, Separate) \
    X(PropNotes, 42, , notes, "notes", Text, Copy, Separate) \
    X(PropBackgroundEnabled, 43, AbstractRectangle, backgroundEnabled, "backgroundenabled", Flag, Copy, Merges) \
    X(PropBackgroundColor, 44, AbstractRectangle, backgroundColor, "backgroundcolor", Color, Copy, Merges) \
    X(PropBorderWidth, 45, AbstractRectangle, m_borderWidth, "borderwidth", Integer, Copy, Merges) \
    X(PropSplitBorderWidth, 46, AbstractRectangle, splitBorderWidth, "splitborderwidth", Flag, SplitFlag, Separate) \
    X(PropBorderWidthSplitValues, 47, AbstractRectangle, m_borderWidthSplitValues, "borderwidthsplitvalues", IntegerList, Copy, Merges) \
    X(PropBorderRadius, 48, Rectangle, borderRadius, "borderradius", Integer, Copy, Merges) \
    X(PropSplitBorderRadius, 49, Rectangle, splitBorderRadius, "splitborderradius", Flag, SplitFlag, Separate) \
    X(PropBorderRadiusSplitValues, 50, Rectangle, borderRadiusSplitValues, "borderradiussplitvalues", IntegerList, Copy, Merges) \
    X(PropBorderColor, 51, AbstractRectangle, borderColor, "bordercolor", Color, Copy, Merges) \
    X(PropSplitBorderColor, 52, AbstractRectangle, splitBorderColor, "splitbordercolor", Flag, SplitFlag, Separate) \
    X(PropBorderColorSplitValues, 53, AbstractRectangle, m_borderColorSplitValues, "bordercolorsplitvalues", ColorList, Copy, Merges) \
    X(PropText, 54, Text, text, "text", Text, Copy, Merges) \
    X(PropTextColor, 55, Text, textColor, "textcolor", Color, Copy, Merges) \
    X(PropDefaultFont, 56, Text, defaultFont, "defaultfont", Flag, Copy, Separate) \
    X(PropFontSize, 57, Text, fontSize, "fontsize", Integer, Copy, Merges) \
    X(PropFontWeight, 58, Text, fontWeight, "fontweight", Integer, Copy, Separate) \
    X(PropTextAlign, 59, Text, textAlign, "textalign", Integer, Copy, Separate) \
    X(PropTextAlignVert, 60, Text, textAlignVert, "textalignvert", Integer, Copy, Separate) \
    X(PropWordWrap, 61, Text, wordWrap, "wordwrap", Flag, Copy, Separate) \
    X(PropAutoSize, 62, Text, autosize, "autosize", Flag, Copy, Separate) \
    X(PropTextScrollbar, 63, Text, scrollbar, "scrollbar", Flag, Copy, Separate) \
    X(PropElide, 64, Text, elide, "elide", Flag, Copy, Separate) \
    X(PropPadding, 66, Text, padding, "padding", Integer, Copy, Merges) \
    X(PropSplitPadding, 67, Text, splitPadding, "splitpadding", Flag, SplitFlag, Separate) \
    X(PropPaddingSplitValues, 68, Text, paddingSplitValues, "paddingsplitvalues", IntegerList, Copy, Merges) \
    X(PropImageNormal, 69, Image, images, "imagenormalsource", SkinImage, Image, Separate) \
    X(PropImageFirstFrame, 70, Image, firstFrame, "firstframe", Flag, Copy, Merges) \
    X(PropImageFormat, 71, Image, imageFormat, "imageformat", Integer, Copy, Merges) \
    X(PropImageQuality, 72, Image, quality, "quality", Integer, Copy, Merges) \
    X(PropImageAltText, 73, Image, altText, "alttext", Text, Copy, Merges) \
    X(PropLazyLoading, 74, Image, lazyLoading, "lazyloading", Flag, Copy, Separate) \
    X(PropImageOver, 75, Button, images, "imageoversource", SkinImage, Image, Separate) \
    X(PropImageActive, 76, Button, images, "imageactivesource", SkinImage, Image, Separate) \
    X(PropSvgNormal, 77, Svg, svgNormal, "imagenormalsource", Svg, Svg, Separate) \
    X(PropSvgOver, 78, Svg, svgOver, "imageoversource", Svg, Svg, Separate) \
    X(PropSvgActive, 79, Svg, svgActive, "imageactivesource", Svg, Svg, Separate) \
    X(PropSvgFirstFrame, 80, Svg, firstFrame, "firstframe", Flag, Copy, Merges) \
    X(PropSvgAltText, 81, Svg, altText, "alttext", Text, Copy, Merges) \
    X(PropImageBorderRadius, 82, Resizable, imageBorderRadius, "imageborderradius", Integer, Copy, Merges) \
    X(PropSplitImageBorderRadius, 83, Resizable, splitImageBorderRadius, "splitimageborderradius", Flag, SplitFlag, Separate) \
    X(PropImageBorderRadiusSplitValues, 84, Resizable, imageBorderRadiusSplitValues, "imageborderradiussplitvalues", IntegerList, Copy, Merges) \
    X(PropExternalUrl, 85, External, m_url, "url", Text, Copy, Merges) \
    X(PropExternalScaling, 86, External, externalScaling, "externalscaling", Integer, Copy, Merges) \
    X(PropExternalEnlarge, 87, External, externalEnlarge, "externalenlarge", Flag, Copy, Merges) \
    X(PropExternalClip, 88, External, externalClip, "externalclip", Flag, Copy, Merges) \
    X(PropExternalScrollbars, 89, External, externalScrollbars, "externalscrollbars", Flag, Copy, Merges) \
    X(PropExternalAlignment, 90, External, externalAlignment, "externalalignment", Integer, Copy, Merges) \
    X(PropExternalAltText, 91, External, altText, "alttext", Text, Copy, Merges) \
    X(PropExternalUnloadOnHide, 92, External, unloadOnHide, "unloadonhide", Flag, Copy, Merges) \
    X(PropDistort, 93, Hotspot, distort, "distort", Flag, Copy, Merges) \
    X(PropDistortDistance, 94, Hotspot, distortDistance, "distortdistance", Number, Copy, Merges) \
    X(PropMarkerNodeId, 95, Marker, nodeId, "nodeid", Text, Copy, Merges) \
    X(PropNormalCloneId, 96, Marker, normalCloneId, "normalcloneid", Text, Revalidate, Merges) \
    X(PropActiveCloneId, 97, Marker, activeCloneId, "activecloneid", Text, Revalidate, Merges) \
    S(PropSoundId, 98, "id", Text) \
    S(PropSoundLevel, 99, "level", Number) \
    S(PropSoundLoop, 100, "loop", Integer) \
    X(PropInnerWidth, 102, Scrollarea, innerWidthV7, "innerwidthv7", Number, Copy, Merges) \
    X(PropInnerHeight, 103, Scrollarea, innerHeightV7, "innerheightv7", Number, Copy, Merges) \
    X(PropInnerWidthCss, 104, Scrollarea, innerWidthCss, "innerwidthcss", Text, Copy, Separate) \
    X(PropInnerHeightCss, 105, Scrollarea, innerHeightCss, "innerheightcss", Text, Copy, Separate) \
    X(PropInnerWidthUnit, 106, Scrollarea, innerWidthUnit, "innerwidthunit", Unit, InnerSizeUnit, Separate) \
    X(PropInnerHeightUnit, 107, Scrollarea, innerHeightUnit, "innerheightunit", Unit, InnerSizeUnit, Separate) \
    X(PropScrollAlignment, 108, Scrollarea, alignment, "alignment", Integer, Copy, Merges) \
    X(PropHorScrollbar, 109, Scrollarea, horScrollbar, "horscrollbar", Integer, Copy, Merges) \
    X(PropVertScrollbar, 110, Scrollarea, vertScrollbar, "vertscrollbar", Integer, Copy, Merges) \
    X(PropScrollbarForeground, 111, Scrollarea, scrollbarForeground, "scrollbarforeground", Color, Copy, Separate) \
    X(PropScrollbarBackground, 112, Scrollarea, scrollbarBackground, "scrollbarbackground", Color, Copy, Separate) \
    X(PropScrollbarCorner, 113, Scrollarea, scrollbarsCorner, "scrollbarscorner", Color, Copy, Separate) \
    X(PropScrollbarsWidth, 114, Scrollarea, scrollbarsWidth, "scrollbarswidth", Integer, Copy, Merges) \
    X(PropClonerDirection, 122, Cloner, clonerDirection, "clonerdirection", Integer, ClonerDirection, Separate) \
    X(PropClonerInvert, 123, Cloner, clonerInvert, "clonerinvert", Flag, Copy, Separate) \
    X(PropClonerInvertOrder, 124, Cloner, clonerInvertOrder, "clonerinvertorder", Flag, Copy, Separate) \
    X(PropClonerAutoSize, 125, Cloner, clonerAutosize, "clonerautosize", Flag, Copy, Separate) \
    X(PropClonerCenter, 126, Cloner, clonerCenter, "clonercenter", Flag, Copy, Separate) \
    X(PropClonerTransition, 127, Cloner, clonerTransition, "clonertransition", Flag, Copy, Separate) \
    X(PropClonerTransitionTime, 128, Cloner, clonerTransitionTime, "clonertransitiontime", Number, Copy, Merges) \
    X(PropClonerRepeat, 129, Cloner, clonerRepeat, "clonerrepeat", Number, Copy, Merges) \
    X(PropClonerRepeatUnit, 130, Cloner, clonerRepeatUnit, "clonerrepeatunit", Unit, Copy, Separate) \
    X(PropClonerSource, 131, Cloner, clonerSource, "clonersource", Integer, Copy, Separate) \
    X(PropClonerFilterTags, 132, Cloner, clonerFilterTags, "clonerfiltertags", TextList, Copy, Separate) \
    X(PropClonerFilterHsSkinId, 133, Cloner, clonerFilterHsSkinId, "clonerfilterhsskinid", Text, Copy, Merges) \
    X(PropClonerTitles, 134, Cloner, clonerTitles, "clonertitles", TextList, Copy, Separate) \
    X(PropClonerExpose, 135, Cloner, clonerExpose, "clonerexpose", Flag, Copy, Separate) \
    X(PropClonerExposeDescription, 136, Cloner, clonerExposeDescription, "clonerexposedescription", Text, Copy, Merges) \
    X(PropClonerInheritTags, 137, Cloner, clonerInheritTags, "clonerinherittags", Flag, Copy, Separate) \
    X(PropClonerSkipEmpty, 138, Cloner, clonerSkipEmpty, "clonerskipempty", Flag, Copy, Separate) \
    X(PropClonerScrollToView, 139, Cloner, clonerScrollToView, "clonerscrolltoview", Flag, Copy, Separate) \
    X(PropTimerTimeout, 140, Timer, timeout, "timeout", Integer, Copy, Merges) \
    X(PropTimerType, 141, Timer, timerType, "timertype", Integer, Copy, Merges) \
    X(PropTimerRepeat, 142, Timer, timerRepeat, "timerrepeat", Integer, Copy, Merges) \
    X(PropVideoType, 165, Video, videoType, "videotype", Integer, VideoType, Separate) \
    X(PropVideoFileOrUrl, 166, Video, fileOrUrl, "fileorurl", Text, Revalidate, Merges) \
    X(PropVideoId, 167, Video, videoId, "videoid", TextAndText, VideoId, Merges) \
    X(PropVideoPosterFile, 168, Video, posterFile, "posterfile", Text, Revalidate, Merges) \
    X(PropVideoAutoplay, 169, Video, autoplay, "autoplay", Flag, Copy, Separate) \
    X(PropVideoControls, 170, Video, videoControls, "videoControls", Flag, Copy, Separate) \
    X(PropVideoLoop, 171, Video, loop, "loop", Flag, Copy, Separate) \
    X(PropVideoMuted, 172, Video, muted, "muted", Flag, Copy, Separate) \
    X(PropVideoUnloadOnHide, 173, Video, unloadOnHide, "unloadonhide", Flag, Copy, Separate) \
    X(PropSeekbarDownloadColor, 174, Seekbar, downloadProgressColor, "downloadprogresscolor", Color, Copy, Separate) \
    X(PropSeekbarPlaybackColor, 175, Seekbar, playbackProgressColor, "playbackprogresscolor", Color, Copy, Separate) \
    X(PropPlayheadEnabled, 176, Seekbar, playheadEnabled, "playheadenabled", Flag, Copy, Separate) \
    X(PropPlayheadColor, 177, Seekbar, playheadColor, "playheadcolor", Color, Copy, Separate) \
    X(PropPlayheadSize, 178, Seekbar, playheadSize, "playheadsize", Integer, Copy, Merges) \
    X(PropSeekbarMediaElement, 179, Seekbar, mediaElement, "mediaelement", Text, Copy, Separate) \
    X(PropPdfFile, 180, Pdf, m_pdfFile, "pdffile", Text, Revalidate, Separate) \
    X(PropPdfToolbar, 181, Pdf, pdfToolbar, "pdftoolbar", Flag, Copy, Separate) \
    X(PropPdfSidebar, 182, Pdf, pdfSidebar, "pdfsidebar", Flag, Copy, Separate) \
    X(PropPdfTextSearch, 183, Pdf, pdfTextSearch, "pdftextsearch", Flag, Copy, Separate) \
    X(PropPdfAllowFullscreen, 184, Pdf, pdfAllowFullscreen, "pdfallowfullscreen", Flag, Copy, Separate) \
    X(PropPdfAllowPrinting, 185, Pdf, pdfAllowPrinting, "pdfallowprinting", Flag, Copy, Separate) \
    X(PropPdfAllowDownload, 186, Pdf, pdfAllowDownload, "pdfallowdownload", Flag, Copy, Separate) \
    X(PropPdfTools, 187, Pdf, pdfTools, "pdftools", Flag, Copy, Separate) \
    X(PropPdfEnableLinks, 188, Pdf, pdfEnableLinks, "pdfenablelinks", Flag, Copy, Separate) \
    X(PropPdfStartPage, 189, Pdf, pdfStartPage, "pdfstartpage", Integer, Copy, Merges) \
    X(PropPdfUnloadOnHide, 190, Pdf, unloadOnHide, "unloadonhide", Flag, Copy, Separate) \
    X(PropLottieSourceFile, 191, Lottie, lottieSourceFile, "lottiesourcefile", Animation, Lottie, Separate) \
    X(PropLottieAutoplay, 192, Lottie, lottieAutoplay, "lottieautoplay", Flag, Copy, Separate) \
    X(PropLottieLoop, 193, Lottie, lottieLoop, "lottieloop", Integer, Copy, Merges) \
    X(PropLottieHoverAction, 194, Lottie, lottieHoverAction, "lottiehoveraction", Integer, Copy, Separate) \
    X(PropLottieBackground, 195, Lottie, lottieBackground, "lottiebackground", Color, Copy, Separate) \
    X(PropLottieBackwards, 196, Lottie, lottieBackwards, "lottiebackwards", Flag, Copy, Separate) \
    X(PropLottieSpeed, 197, Lottie, lottieSpeed, "lottiespeed", Number, Copy, Merges) \
    X(PropLottieScaling, 198, Lottie, lottieScaling, "lottiescaling", Integer, Copy, Separate) \
    X(PropLottieAlignment, 199, Lottie, lottieAlignment, "lottiealignment", Integer, Copy, Separate) \
    X(PropCode, 200, Code, code, "code", Text, Copy, Merges) \
    X(PropCodeFile, 201, Code, codeFile, "codefile", Text, Copy, Separate) \
    X(PropCodeFromFile, 202, Code, codeFromFile, "codefromfile", Flag, Copy, Separate) \
    X(PropCodeProperties, 203, Code, codeProps, "codeprops", CodeProperties, CodeProperties, Separate)
// clang-format on
