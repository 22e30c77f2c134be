// Every element property that an edit can name, declared once.
//
// One row per property:
//     X(Name, value, Class, member, Setting, Type, Rule, Merge)
// Name and value make the identifier SkinPropertyIds::Name. Class is the element class that
// carries the property, written without its "SkinElement" prefix (empty for SkinElement
// itself); the property belongs to that class and all its subclasses. member is the data
// member that holds the value (for a property of several values, the first of them);
// Setting is the stored setting the class (or a base) declares for it
// (skin/skinelementsettings.h), which gives the skin file's name for it. Type says what
// kind of value it is, Rule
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
    X(PropElementId, 0, , m_id, Id, Text, ElementId, Merges) \
    X(PropHighlightColor, 1, , highlightColor, HighlightColor, Color, Copy, Separate) \
    X(PropX, 2, , m_xValue, XValue, Number, Position, Merges) \
    X(PropY, 3, , m_yValue, YValue, Number, Position, Merges) \
    X(PropXPosCss, 4, , m_xPosCss, XPosCss, Text, Copy, Merges) \
    X(PropYPosCss, 5, , m_yPosCss, YPosCss, Text, Copy, Merges) \
    X(PropUseXPosCss, 6, , m_useXPosCss, UseXPosCss, Flag, Copy, Separate) \
    X(PropUseYPosCss, 7, , m_useYPosCss, UseYPosCss, Flag, Copy, Separate) \
    X(PropXUnit, 8, , m_xUnit, XUnit, Unit, PositionUnit, Separate) \
    X(PropYUnit, 9, , m_yUnit, YUnit, Unit, PositionUnit, Separate) \
    X(PropAnchor, 10, , anchor, Anchor, GridPosition, Anchor, Separate) \
    X(PropWidth, 11, Resizable, m_width, Width, Number, Size, Merges) \
    X(PropHeight, 12, Resizable, m_height, Height, Number, Size, Merges) \
    X(PropWidthCss, 13, Resizable, widthCss, WidthCss, Text, Copy, Merges) \
    X(PropHeightCss, 14, Resizable, heightCss, HeightCss, Text, Copy, Merges) \
    X(PropUseWidthCss, 15, Resizable, useWidthCss, UseWidthCss, Flag, Copy, Separate) \
    X(PropUseHeightCss, 16, Resizable, useHeightCss, UseHeightCss, Flag, Copy, Separate) \
    X(PropWidthUnit, 17, Resizable, wUnit, WidthUnit, Unit, SizeUnit, Separate) \
    X(PropHeightUnit, 18, Resizable, hUnit, HeightUnit, Unit, SizeUnit, Separate) \
    X(PropScaleX, 19, , scaleX, ScaleX, Number, Copy, Merges) \
    X(PropScaleY, 20, , scaleY, ScaleY, Number, Copy, Merges) \
    X(PropCenter, 21, , center, Center, GridPosition, Copy, Merges) \
    X(PropAngle, 22, , angle, Angle, Number, Copy, Merges) \
    X(PropVisible, 23, , visible, Visible, Flag, Copy, Merges) \
    X(PropAlpha, 24, , alpha, Alpha, Number, Copy, Merges) \
    X(PropCursor, 25, , cursor, Cursor, IntegerAndFlag, Cursor, Separate) \
    X(PropMask, 26, Resizable, mask, Mask, Flag, Copy, Merges) \
    X(PropUseSafeArea, 27, Container, useSafeArea, UseSafeArea, Flag, SafeArea, Separate) \
    X(PropZIndex, 28, , zIndex, ZIndex, Integer, Copy, Merges) \
    X(PropPermeable, 29, , permeable, Permeable, Flag, Copy, Separate) \
    X(PropHotspotProxy, 30, , hotspotProxy, HotspotProxy, Text, Copy, Merges) \
    X(PropCssClasses, 31, , cssClasses, CssClasses, Text, Copy, Merges) \
    X(PropCssStyles, 32, , cssStyles, CssStyles, Text, Copy, Merges) \
    X(PropCssStylesInner, 33, , cssStylesInner, CssStylesInner, Text, Copy, Merges) \
    X(PropKeyCode, 34, , keyCode, KeyCode, IntegerAndText, KeyCode, Merges) \
    X(PropNoTranslation, 35, , noTranslation, NoTranslation, Flag, Copy, Separate) \
    X(PropTabIndex, 36, , tabIndex, TabIndex, Integer, Copy, Merges) \
    X(PropAriaLabel, 37, , ariaLabel, AriaLabel, Text, Copy, Separate) \
    X(PropAriaDescription, 38, , ariaDescription, AriaDescription, Text, Copy, Separate) \
    X(PropAriaDetails, 39, , ariaDetails, AriaDetails, Text, Copy, Separate) \
    X(PropAriaRole, 40, , ariaRole, AriaRole, Text, Copy, Separate) \
    X(PropAriaHidden, 41, , ariaHidden, AriaHidden, Flag, Copy, Separate) \
    X(PropNotes, 42, , notes, Notes, Text, Copy, Separate) \
    X(PropBackgroundEnabled, 43, AbstractRectangle, backgroundEnabled, BackgroundEnabled, Flag, Copy, Merges) \
    X(PropBackgroundColor, 44, AbstractRectangle, backgroundColor, BackgroundColor, Color, Copy, Merges) \
    X(PropBorderWidth, 45, AbstractRectangle, m_borderWidth, BorderWidth, Integer, Copy, Merges) \
    X(PropSplitBorderWidth, 46, AbstractRectangle, splitBorderWidth, SplitBorderWidth, Flag, SplitFlag, Separate) \
    X(PropBorderWidthSplitValues, 47, AbstractRectangle, m_borderWidthSplitValues, BorderWidthSplitValues, IntegerList, Copy, Merges) \
    X(PropBorderRadius, 48, Rectangle, borderRadius, BorderRadius, Integer, Copy, Merges) \
    X(PropSplitBorderRadius, 49, Rectangle, splitBorderRadius, SplitBorderRadius, Flag, SplitFlag, Separate) \
    X(PropBorderRadiusSplitValues, 50, Rectangle, borderRadiusSplitValues, BorderRadiusSplitValues, IntegerList, Copy, Merges) \
    X(PropBorderColor, 51, AbstractRectangle, borderColor, BorderColor, Color, Copy, Merges) \
    X(PropSplitBorderColor, 52, AbstractRectangle, splitBorderColor, SplitBorderColor, Flag, SplitFlag, Separate) \
    X(PropBorderColorSplitValues, 53, AbstractRectangle, m_borderColorSplitValues, BorderColorSplitValues, ColorList, Copy, Merges) \
    X(PropText, 54, Text, text, Text, Text, Copy, Merges) \
    X(PropTextColor, 55, Text, textColor, TextColor, Color, Copy, Merges) \
    X(PropDefaultFont, 56, Text, defaultFont, DefaultFont, Flag, Copy, Separate) \
    X(PropFontSize, 57, Text, fontSize, FontSize, Integer, Copy, Merges) \
    X(PropFontWeight, 58, Text, fontWeight, FontWeight, Integer, Copy, Separate) \
    X(PropTextAlign, 59, Text, textAlign, TextAlign, Integer, Copy, Separate) \
    X(PropTextAlignVert, 60, Text, textAlignVert, TextAlignVert, Integer, Copy, Separate) \
    X(PropWordWrap, 61, Text, wordWrap, WordWrap, Flag, Copy, Separate) \
    X(PropAutoSize, 62, Text, autosize, Autosize, Flag, Copy, Separate) \
    X(PropTextScrollbar, 63, Text, scrollbar, Scrollbar, Flag, Copy, Separate) \
    X(PropElide, 64, Text, elide, Elide, Flag, Copy, Separate) \
    X(PropPadding, 66, Text, padding, Padding, Integer, Copy, Merges) \
    X(PropSplitPadding, 67, Text, splitPadding, SplitPadding, Flag, SplitFlag, Separate) \
    X(PropPaddingSplitValues, 68, Text, paddingSplitValues, PaddingSplitValues, IntegerList, Copy, Merges) \
    X(PropImageNormal, 69, Image, images, ImageSource, SkinImage, Image, Separate) \
    X(PropImageFirstFrame, 70, Image, firstFrame, FirstFrame, Flag, Copy, Merges) \
    X(PropImageFormat, 71, Image, imageFormat, ImageFormat, Integer, Copy, Merges) \
    X(PropImageQuality, 72, Image, quality, Quality, Integer, Copy, Merges) \
    X(PropImageAltText, 73, Image, altText, AltText, Text, Copy, Merges) \
    X(PropLazyLoading, 74, Image, lazyLoading, LazyLoading, Flag, Copy, Separate) \
    X(PropImageOver, 75, Button, images, ImageOverSource, SkinImage, Image, Separate) \
    X(PropImageActive, 76, Button, images, ImageActiveSource, SkinImage, Image, Separate) \
    X(PropSvgNormal, 77, Svg, svgNormal, ImageSource, Svg, Svg, Separate) \
    X(PropSvgOver, 78, Svg, svgOver, ImageOverSource, Svg, Svg, Separate) \
    X(PropSvgActive, 79, Svg, svgActive, ImageActiveSource, Svg, Svg, Separate) \
    X(PropSvgFirstFrame, 80, Svg, firstFrame, FirstFrame, Flag, Copy, Merges) \
    X(PropSvgAltText, 81, Svg, altText, AltText, Text, Copy, Merges) \
    X(PropImageBorderRadius, 82, Resizable, imageBorderRadius, ImageBorderRadius, Integer, Copy, Merges) \
    X(PropSplitImageBorderRadius, 83, Resizable, splitImageBorderRadius, SplitImageBorderRadius, Flag, SplitFlag, Separate) \
    X(PropImageBorderRadiusSplitValues, 84, Resizable, imageBorderRadiusSplitValues, ImageBorderRadiusSplitValues, IntegerList, Copy, Merges) \
    X(PropExternalUrl, 85, External, m_url, Url, Text, Copy, Merges) \
    X(PropExternalScaling, 86, External, externalScaling, ExternalScaling, Integer, Copy, Merges) \
    X(PropExternalEnlarge, 87, External, externalEnlarge, ExternalEnlarge, Flag, Copy, Merges) \
    X(PropExternalClip, 88, External, externalClip, ExternalClip, Flag, Copy, Merges) \
    X(PropExternalScrollbars, 89, External, externalScrollbars, ExternalScrollbars, Flag, Copy, Merges) \
    X(PropExternalAlignment, 90, External, externalAlignment, ExternalAlignment, Integer, Copy, Merges) \
    X(PropExternalAltText, 91, External, altText, AltText, Text, Copy, Merges) \
    X(PropExternalUnloadOnHide, 92, External, unloadOnHide, UnloadOnHide, Flag, Copy, Merges) \
    X(PropDistort, 93, Hotspot, distort, Distort, Flag, Copy, Merges) \
    X(PropDistortDistance, 94, Hotspot, distortDistance, DistortDistance, Number, Copy, Merges) \
    X(PropMarkerNodeId, 95, Marker, nodeId, NodeId, Text, Copy, Merges) \
    X(PropNormalCloneId, 96, Marker, normalCloneId, NormalCloneId, Text, Revalidate, Merges) \
    X(PropActiveCloneId, 97, Marker, activeCloneId, ActiveCloneId, Text, Revalidate, Merges) \
    S(PropSoundId, 98, "id", Text) \
    S(PropSoundLevel, 99, "level", Number) \
    S(PropSoundLoop, 100, "loop", Integer) \
    X(PropInnerWidth, 102, Scrollarea, innerWidthV7, InnerWidth, Number, Copy, Merges) \
    X(PropInnerHeight, 103, Scrollarea, innerHeightV7, InnerHeight, Number, Copy, Merges) \
    X(PropInnerWidthCss, 104, Scrollarea, innerWidthCss, InnerWidthCss, Text, Copy, Separate) \
    X(PropInnerHeightCss, 105, Scrollarea, innerHeightCss, InnerHeightCss, Text, Copy, Separate) \
    X(PropInnerWidthUnit, 106, Scrollarea, innerWidthUnit, InnerWidthUnit, Unit, InnerSizeUnit, Separate) \
    X(PropInnerHeightUnit, 107, Scrollarea, innerHeightUnit, InnerHeightUnit, Unit, InnerSizeUnit, Separate) \
    X(PropScrollAlignment, 108, Scrollarea, alignment, Alignment, Integer, Copy, Merges) \
    X(PropHorScrollbar, 109, Scrollarea, horScrollbar, HorScrollbar, Integer, Copy, Merges) \
    X(PropVertScrollbar, 110, Scrollarea, vertScrollbar, VertScrollbar, Integer, Copy, Merges) \
    X(PropScrollbarForeground, 111, Scrollarea, scrollbarForeground, ScrollbarForeground, Color, Copy, Separate) \
    X(PropScrollbarBackground, 112, Scrollarea, scrollbarBackground, ScrollbarBackground, Color, Copy, Separate) \
    X(PropScrollbarCorner, 113, Scrollarea, scrollbarsCorner, ScrollbarsCorner, Color, Copy, Separate) \
    X(PropScrollbarsWidth, 114, Scrollarea, scrollbarsWidth, ScrollbarsWidth, Integer, Copy, Merges) \
    X(PropClonerDirection, 122, Cloner, clonerDirection, ClonerDirection, Integer, ClonerDirection, Separate) \
    X(PropClonerInvert, 123, Cloner, clonerInvert, ClonerInvert, Flag, Copy, Separate) \
    X(PropClonerInvertOrder, 124, Cloner, clonerInvertOrder, ClonerInvertOrder, Flag, Copy, Separate) \
    X(PropClonerAutoSize, 125, Cloner, clonerAutosize, ClonerAutosize, Flag, Copy, Separate) \
    X(PropClonerCenter, 126, Cloner, clonerCenter, ClonerCenter, Flag, Copy, Separate) \
    X(PropClonerTransition, 127, Cloner, clonerTransition, ClonerTransition, Flag, Copy, Separate) \
    X(PropClonerTransitionTime, 128, Cloner, clonerTransitionTime, ClonerTransitionTime, Number, Copy, Merges) \
    X(PropClonerRepeat, 129, Cloner, clonerRepeat, ClonerRepeat, Number, Copy, Merges) \
    X(PropClonerRepeatUnit, 130, Cloner, clonerRepeatUnit, ClonerRepeatUnit, Unit, Copy, Separate) \
    X(PropClonerSource, 131, Cloner, clonerSource, ClonerSource, Integer, Copy, Separate) \
    X(PropClonerFilterTags, 132, Cloner, clonerFilterTags, ClonerFilterTags, TextList, Copy, Separate) \
    X(PropClonerFilterHsSkinId, 133, Cloner, clonerFilterHsSkinId, ClonerFilterHsSkinId, Text, Copy, Merges) \
    X(PropClonerTitles, 134, Cloner, clonerTitles, ClonerTitles, TextList, Copy, Separate) \
    X(PropClonerExpose, 135, Cloner, clonerExpose, ClonerExpose, Flag, Copy, Separate) \
    X(PropClonerExposeDescription, 136, Cloner, clonerExposeDescription, ClonerExposeDescription, Text, Copy, Merges) \
    X(PropClonerInheritTags, 137, Cloner, clonerInheritTags, ClonerInheritTags, Flag, Copy, Separate) \
    X(PropClonerSkipEmpty, 138, Cloner, clonerSkipEmpty, ClonerSkipEmpty, Flag, Copy, Separate) \
    X(PropClonerScrollToView, 139, Cloner, clonerScrollToView, ClonerScrollToView, Flag, Copy, Separate) \
    X(PropTimerTimeout, 140, Timer, timeout, Timeout, Integer, Copy, Merges) \
    X(PropTimerType, 141, Timer, timerType, TimerType, Integer, Copy, Merges) \
    X(PropTimerRepeat, 142, Timer, timerRepeat, TimerRepeat, Integer, Copy, Merges) \
    X(PropVideoType, 165, Video, videoType, VideoType, Integer, VideoType, Separate) \
    X(PropVideoFileOrUrl, 166, Video, fileOrUrl, FileOrUrl, Text, Revalidate, Merges) \
    X(PropVideoId, 167, Video, videoId, VideoId, TextAndText, VideoId, Merges) \
    X(PropVideoPosterFile, 168, Video, posterFile, PosterFile, Text, Revalidate, Merges) \
    X(PropVideoAutoplay, 169, Video, autoplay, Autoplay, Flag, Copy, Separate) \
    X(PropVideoControls, 170, Video, videoControls, VideoControls, Flag, Copy, Separate) \
    X(PropVideoLoop, 171, Video, loop, Loop, Flag, Copy, Separate) \
    X(PropVideoMuted, 172, Video, muted, Muted, Flag, Copy, Separate) \
    X(PropVideoUnloadOnHide, 173, Video, unloadOnHide, UnloadOnHide, Flag, Copy, Separate) \
    X(PropSeekbarDownloadColor, 174, Seekbar, downloadProgressColor, DownloadProgressColor, Color, Copy, Separate) \
    X(PropSeekbarPlaybackColor, 175, Seekbar, playbackProgressColor, PlaybackProgressColor, Color, Copy, Separate) \
    X(PropPlayheadEnabled, 176, Seekbar, playheadEnabled, PlayheadEnabled, Flag, Copy, Separate) \
    X(PropPlayheadColor, 177, Seekbar, playheadColor, PlayheadColor, Color, Copy, Separate) \
    X(PropPlayheadSize, 178, Seekbar, playheadSize, PlayheadSize, Integer, Copy, Merges) \
    X(PropSeekbarMediaElement, 179, Seekbar, mediaElement, MediaElement, Text, Copy, Separate) \
    X(PropPdfFile, 180, Pdf, m_pdfFile, PdfFile, Text, Revalidate, Separate) \
    X(PropPdfToolbar, 181, Pdf, pdfToolbar, PdfToolbar, Flag, Copy, Separate) \
    X(PropPdfSidebar, 182, Pdf, pdfSidebar, PdfSidebar, Flag, Copy, Separate) \
    X(PropPdfTextSearch, 183, Pdf, pdfTextSearch, PdfTextSearch, Flag, Copy, Separate) \
    X(PropPdfAllowFullscreen, 184, Pdf, pdfAllowFullscreen, PdfAllowFullscreen, Flag, Copy, Separate) \
    X(PropPdfAllowPrinting, 185, Pdf, pdfAllowPrinting, PdfAllowPrinting, Flag, Copy, Separate) \
    X(PropPdfAllowDownload, 186, Pdf, pdfAllowDownload, PdfAllowDownload, Flag, Copy, Separate) \
    X(PropPdfTools, 187, Pdf, pdfTools, PdfTools, Flag, Copy, Separate) \
    X(PropPdfEnableLinks, 188, Pdf, pdfEnableLinks, PdfEnableLinks, Flag, Copy, Separate) \
    X(PropPdfStartPage, 189, Pdf, pdfStartPage, PdfStartPage, Integer, Copy, Merges) \
    X(PropPdfUnloadOnHide, 190, Pdf, unloadOnHide, UnloadOnHide, Flag, Copy, Separate) \
    X(PropLottieSourceFile, 191, Lottie, lottieSourceFile, LottieSourceFile, Animation, Lottie, Separate) \
    X(PropLottieAutoplay, 192, Lottie, lottieAutoplay, LottieAutoplay, Flag, Copy, Separate) \
    X(PropLottieLoop, 193, Lottie, lottieLoop, LottieLoop, Integer, Copy, Merges) \
    X(PropLottieHoverAction, 194, Lottie, lottieHoverAction, LottieHoverAction, Integer, Copy, Separate) \
    X(PropLottieBackground, 195, Lottie, lottieBackground, LottieBackground, Color, Copy, Separate) \
    X(PropLottieBackwards, 196, Lottie, lottieBackwards, LottieBackwards, Flag, Copy, Separate) \
    X(PropLottieSpeed, 197, Lottie, lottieSpeed, LottieSpeed, Number, Copy, Merges) \
    X(PropLottieScaling, 198, Lottie, lottieScaling, LottieScaling, Integer, Copy, Separate) \
    X(PropLottieAlignment, 199, Lottie, lottieAlignment, LottieAlignment, Integer, Copy, Separate) \
    X(PropCode, 200, Code, code, Code, Text, Copy, Merges) \
    X(PropCodeFile, 201, Code, codeFile, CodeFile, Text, Copy, Separate) \
    X(PropCodeFromFile, 202, Code, codeFromFile, CodeFromFile, Flag, Copy, Separate) \
    X(PropCodeProperties, 203, Code, codeProps, CodeProps, CodeProperties, CodeProperties, Separate)
// clang-format on
