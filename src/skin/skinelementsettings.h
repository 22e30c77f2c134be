// The stored settings of the skin elements, declared once.
//
// Each element class lists the settings it adds to its base class in one table, one row
// per setting, in the order skin.xml holds them, and names the table in its class body:
//
//     #define SKIN_TIMER_SETTINGS(X, W, H)  [each line but the last continued by a backslash]
//         X(int, timeout, Timeout, "timeout", 5000)
//         X(int, timerType, TimerType, "timertype", 0, EnumTable::TimerStartMode)
//
//     class SkinElementTimer : public SkinElementResizable
//     {
//         SKIN_ELEMENT_SETTINGS(SkinElementResizable, SKIN_TIMER_SETTINGS)
//         ...
//     };
//
// The rows take the form of the project's settings (config/bcsetting.h) after the data
// member that holds the value:
//     X(type, member, Descriptor, "key", default[, table or limits])
//         a plain value: read into the member and written from it by the element's load
//         and save, with no code of its own;
//     W(type, member, value, Descriptor, "key", default[, table or limits])
//         written from the expression `value` (a value kept in another form, a value the
//         element derives, a legacy copy); the class's load reads it by hand;
//     H(type, member, Descriptor, "key", default[, table or limits])
//         read and written by the class's own code: files in the archive, keys written
//         only under a condition, keys of old skins that are read and no longer written.
//         Save hands the row to that code at its place in the order.
// An enumeration may name after its table what a word the table does not hold reads as,
// where that differs from what a missing key reads.
// The descriptor, e.g. SkinElementTimer::Timeout, gives key, default, table and limits
// to every reader: load and save, the property table's check, tests. A missing key reads
// as the default, but for the few W rows read only when stored, which keep what a new
// element has; the member's own initial value is what a new element starts with.
#pragma once

#include "config/bcsetting.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinrecordsettings.h"

#include <QColor>
#include <QList>
#include <QStringList>

class VlmConfigSkinElement;

// Four unset sides (-1 each) and four unset colours, the initial split values of a new
// element. Every element starts with a copy of the same list, which it shares until it
// sets a side of its own: a list of its own each took a few hundred bytes of every
// element of a large skin.
inline const QList<int> &skinUnsetSides()
{
    static const QList<int> unset{-1, -1, -1, -1};
    return unset;
}
inline const QList<QColor> &skinUnsetSideColors()
{
    static const QList<QColor> unset{QColor(), QColor(), QColor(), QColor()};
    return unset;
}

// Four per-side values as skin.xml lists them; an unset side is -1.
QStringList skinSplitIntsText(const QList<int> &values);
// The four values of a stored list; a list of any other length leaves the values alone.
void skinReadSplitInts(const BcSetting<QStringList> &setting, const BcConfigNode &node, QList<int> &values);
// Four per-side colours as alpha-first colour names; an unset side is "none", which reads
// back unset (its alpha-first name would be opaque black).
QStringList skinSplitColorsText(const QList<QColor> &values);
void skinReadSplitColors(const BcSetting<QStringList> &setting, const BcConfigNode &node,
                         QList<QColor> &values);

#define SKIN_SETTING_READ_X(Type, member, Name, ...) member = Name.read(*skinNode);
#define SKIN_SETTING_WRITE_X(Type, member, Name, ...) Name.write(*skinNode, member);
#define SKIN_SETTING_WRITE_W(Type, member, value, Name, ...) Name.write(*skinNode, value);
#define SKIN_SETTING_HAND_H(Type, member, Name, ...) skinHand(Name);

#define SKIN_SETTING_IS_H(Type, member, Name, ...) setting == &Name ||

// Declares the descriptors of the class's own rows and the list of them; settingLists()
// gives the lists of the class and its bases (base class first), isHandWritten() tells
// the H rows among them.
#define SKIN_ELEMENT_OWN_SETTINGS(TABLE)                                                               \
public:                                                                                                \
    TABLE(SKIN_SETTING_DECLARE_X, SKIN_SETTING_DECLARE_W, SKIN_SETTING_DECLARE_X)                      \
    static constexpr const BcSettingInfo *const ownSettingTable[] = {                                  \
        TABLE(SKIN_SETTING_ENTRY_X, SKIN_SETTING_ENTRY_W, SKIN_SETTING_ENTRY_X)};

// For the base of every element.
#define SKIN_ELEMENT_ROOT_SETTINGS(TABLE)                                                              \
    SKIN_ELEMENT_OWN_SETTINGS(TABLE)                                                                   \
    static QList<BcSettingList> settingLists() { return {BcSettingList(ownSettingTable)}; }            \
    static bool isHandWritten(const BcSettingInfo *setting)                                            \
    {                                                                                                  \
        return TABLE(SKIN_SETTING_SKIP, SKIN_SETTING_SKIP, SKIN_SETTING_IS_H) false;                   \
    }                                                                                                  \
    virtual QList<BcSettingList> declaredSettings() const { return settingLists(); }

// For a class that adds rows to its base class's.
#define SKIN_ELEMENT_SETTINGS(BASE, TABLE)                                                             \
    SKIN_ELEMENT_OWN_SETTINGS(TABLE)                                                                   \
    static QList<BcSettingList> settingLists()                                                         \
    {                                                                                                  \
        QList<BcSettingList> lists = BASE::settingLists();                                             \
        lists.append(BcSettingList(ownSettingTable));                                                  \
        return lists;                                                                                  \
    }                                                                                                  \
    static bool isHandWritten(const BcSettingInfo *setting)                                            \
    {                                                                                                  \
        return TABLE(SKIN_SETTING_SKIP, SKIN_SETTING_SKIP, SKIN_SETTING_IS_H) BASE::isHandWritten(setting); \
    }                                                                                                  \
    QList<BcSettingList> declaredSettings() const override { return settingLists(); }

// In load: reads the table's plain rows from the node into the members.
#define SKIN_READ_SETTINGS(TABLE, node)                                                                \
    do {                                                                                               \
        const VlmConfigSkinElement *skinNode = (node);                                                 \
        TABLE(SKIN_SETTING_READ_X, SKIN_SETTING_SKIP, SKIN_SETTING_SKIP)                               \
        (void)skinNode;                                                                                \
    } while (false)

// In save: writes every row in table order; `hand` is called with the descriptor of each
// H row at its place.
#define SKIN_WRITE_SETTINGS(TABLE, node, hand)                                                         \
    do {                                                                                               \
        VlmConfigSkinElement *skinNode = (node);                                                       \
        auto &&skinHand = (hand);                                                                      \
        TABLE(SKIN_SETTING_WRITE_X, SKIN_SETTING_WRITE_W, SKIN_SETTING_HAND_H)                         \
        (void)skinNode;                                                                                \
        (void)skinHand;                                                                                \
    } while (false)

// clang-format off

// Every element. "width" and "height" are written for every element, in the place the
// player reads them; the sized elements keep and read them (SkinElementResizable).
#define SKIN_ELEMENT_BASE_SETTINGS(X, W, H) \
    W(int, typeId, typeId(), TypeName, "type", 0, EnumTable::ElementType) \
    X(QString, m_id, Id, "id") \
    X(QColor, highlightColor, HighlightColor, "highlightcolor") \
    X(double, m_xValue, XValue, "x", 0) \
    X(double, m_yValue, YValue, "y", 0) \
    X(QString, m_xPosCss, XPosCss, "xposcss") \
    X(QString, m_yPosCss, YPosCss, "yposcss") \
    X(bool, m_useXPosCss, UseXPosCss, "usexposcss", false) \
    X(bool, m_useYPosCss, UseYPosCss, "useyposcss", false) \
    X(int, m_xUnit, XUnit, "xunit", 0, EnumTable::SizeUnit) \
    X(int, m_yUnit, YUnit, "yunit", 0, EnumTable::SizeUnit) \
    X(float, alpha, Alpha, "alpha", 1) \
    W(float, alpha, alpha, LegacyAlpha, "Alpha", 1) \
    X(float, angle, Angle, "angle", 0) \
    X(float, scaleX, ScaleX, "scalex", 1) \
    X(float, scaleY, ScaleY, "scaley", 1) \
    X(bool, visible, Visible, "visible", true) \
    X(int, center, Center, "center", 4) \
    W(float, m_width, storedWidth(), Width, "width", 0) \
    W(float, m_height, storedHeight(), Height, "height", 0) \
    W(int, anchor, anchor, Anchor, "anchor", 0, BcSettingLimits{0, 8}) \
    X(int, zIndex, ZIndex, "zindex", -10000) \
    W(bool, permeable, permeable, Permeable, "permeable", false) \
    X(QString, hotspotProxy, HotspotProxy, "hotspotproxy") \
    W(bool, handCursor, handCursor, HandCursor, "handcursor", false) \
    W(int, cursor, cursor, Cursor, "cursor", 3, EnumTable::Cursor) \
    W(bool, notInHtml5, isPreFlag(), NotInHtml5, "notinhtml5", false) \
    X(QString, cssClasses, CssClasses, "cssclasses") \
    X(QString, cssStyles, CssStyles, "cssstyles") \
    X(QString, cssStylesInner, CssStylesInner, "cssstylesinner") \
    X(int, keyCode, KeyCode, "keycode", -1) \
    W(QString, keyText, storedKeyText(), KeyText, "keytext") \
    X(bool, noTranslation, NoTranslation, "notranslation", false) \
    X(int, tabIndex, TabIndex, "tabindex", -1) \
    X(QString, ariaLabel, AriaLabel, "arialabel") \
    X(QString, ariaDescription, AriaDescription, "ariadescription") \
    X(QString, ariaDetails, AriaDetails, "ariadetails") \
    X(QString, ariaRole, AriaRole, "ariarole") \
    X(bool, ariaHidden, AriaHidden, "ariahidden", false) \
    X(QString, notes, Notes, "notes") \
    W(bool, guiVisible, !guiVisible, GuiHide, "guihide", false) \
    W(bool, guiTreeOpen, !guiTreeOpen, GuiTreeClose, "guitreeclose", false) \
    X(bool, guiLock, GuiLock, "guilock", false)

#define SKIN_RESIZABLE_SETTINGS(X, W, H) \
    X(QString, widthCss, WidthCss, "widthcss") \
    X(QString, heightCss, HeightCss, "heightcss") \
    X(bool, useWidthCss, UseWidthCss, "usewidthcss", false) \
    X(bool, useHeightCss, UseHeightCss, "useheightcss", false) \
    X(int, wUnit, WidthUnit, "wunit", 0, EnumTable::SizeUnit) \
    X(int, hUnit, HeightUnit, "hunit", 0, EnumTable::SizeUnit) \
    X(bool, mask, Mask, "mask", false) \
    X(int, imageBorderRadius, ImageBorderRadius, "imageborderradius", 0) \
    X(bool, splitImageBorderRadius, SplitImageBorderRadius, "splitimageborderradius", false) \
    W(QStringList, imageBorderRadiusSplitValues, skinSplitIntsText(imageBorderRadiusSplitValues), ImageBorderRadiusSplitValues, "imageborderradiussplitvalues")

#define SKIN_IMAGE_SETTINGS(X, W, H) \
    X(bool, firstFrame, FirstFrame, "firstframe", false) \
    H(QString, images, ImageFile, "image") \
    X(int, quality, Quality, "quality", 90) \
    X(int, imageFormat, ImageFormat, "imageformat", 0) \
    X(QString, altText, AltText, "alttext") \
    X(bool, lazyLoading, LazyLoading, "lazyloading", false) \
    H(QString, images, ImageSource, "imagenormalsource")

#define SKIN_BUTTON_SETTINGS(X, W, H) \
    H(QString, images, ImageOverSource, "imageoversource") \
    H(QString, images, ImageActiveSource, "imageactivesource") \
    H(QString, images, ImageOverFile, "imageover") \
    H(QString, images, ImageActiveFile, "imageactive")

#define SKIN_SVG_SETTINGS(X, W, H) \
    X(bool, firstFrame, FirstFrame, "firstframe", false) \
    X(QString, altText, AltText, "alttext") \
    X(QString, imageNormalSource, ImageSource, "imagenormalsource") \
    X(QString, imageOverSource, ImageOverSource, "imageoversource") \
    X(QString, imageActiveSource, ImageActiveSource, "imageactivesource") \
    H(QString, svgNormal, SvgFile, "image") \
    H(QString, svgOver, SvgOverFile, "imageover") \
    H(QString, svgActive, SvgActiveFile, "imageactive")

#define SKIN_LOTTIE_SETTINGS(X, W, H) \
    H(QString, lottieData, LottieFile, "lottiefile") \
    X(QString, lottieSourceFile, LottieSourceFile, "lottiesourcefile") \
    X(int, lottieHoverAction, LottieHoverAction, "lottiehoveraction", 0, EnumTable::LottieHoverAction) \
    X(bool, lottieAutoplay, LottieAutoplay, "lottieautoplay", true) \
    X(int, lottieLoop, LottieLoop, "lottieloop", 1) \
    X(QColor, lottieBackground, LottieBackground, "lottiebackground", 0, 0, 0, 0) \
    X(bool, lottieBackwards, LottieBackwards, "lottiebackwards", false) \
    X(double, lottieSpeed, LottieSpeed, "lottiespeed", 1) \
    X(int, lottieScaling, LottieScaling, "lottiescaling", 1, EnumTable::ScaleMode) \
    X(int, lottieAlignment, LottieAlignment, "lottiealignment", 0)

#define SKIN_CODE_SETTINGS(X, W, H) \
    X(QString, code, Code, "code") \
    X(QString, codeFile, CodeFile, "codefile") \
    X(bool, codeFromFile, CodeFromFile, "codefromfile", false) \
    X(QVariantMap, codeProps, CodeProps, "codeprops") \
    X(QVariantMap, codePropsTypes, CodePropsTypes, "codepropstypes") \
    X(QVariantMap, codePropsDefaults, CodePropsDefaults, "codepropsdefaults")

#define SKIN_CONTAINER_SETTINGS(X, W, H) \
    X(bool, useSafeArea, UseSafeArea, "usesafearea", false)

#define SKIN_CLONER_SETTINGS(X, W, H) \
    X(int, clonerDirection, ClonerDirection, "clonerdirection", 0, EnumTable::ClonerDirection) \
    X(bool, clonerInvert, ClonerInvert, "clonerinvert", false) \
    X(bool, clonerCenter, ClonerCenter, "clonercenter", false) \
    X(bool, clonerInvertOrder, ClonerInvertOrder, "clonerinvertorder", false) \
    X(bool, clonerAutosize, ClonerAutosize, "clonerautosize", false) \
    X(bool, clonerTransition, ClonerTransition, "clonertransition", false) \
    X(double, clonerTransitionTime, ClonerTransitionTime, "clonertransitiontime", 1) \
    X(float, clonerRepeat, ClonerRepeat, "clonerrepeat", 0) \
    X(int, clonerRepeatUnit, ClonerRepeatUnit, "clonerrepeatunit", 2, EnumTable::SizeUnit) \
    X(int, clonerSource, ClonerSource, "clonersource", 0, EnumTable::ClonerSource) \
    W(QString, clonerFilterTags, clonerFilterTags.join(QLatin1Char('|')), ClonerFilterTags, "clonerfiltertags") \
    X(QString, clonerFilterHsSkinId, ClonerFilterHsSkinId, "clonerfilterhsskinid") \
    X(QStringList, clonerTitles, ClonerTitles, "clonertitles") \
    X(bool, clonerExpose, ClonerExpose, "clonerexpose", false) \
    X(QString, clonerExposeDescription, ClonerExposeDescription, "clonerexposedescription") \
    X(bool, clonerInheritTags, ClonerInheritTags, "clonerinherittags", true) \
    X(bool, clonerSkipEmpty, ClonerSkipEmpty, "clonerskipempty", true) \
    X(bool, clonerScrollToView, ClonerScrollToView, "clonerscrolltoview", true)

#define SKIN_TIMER_SETTINGS(X, W, H) \
    X(int, timeout, Timeout, "timeout", 5000) \
    X(int, timerType, TimerType, "timertype", 0, EnumTable::TimerStartMode) \
    X(int, timerRepeat, TimerRepeat, "timerrepeat", 0, EnumTable::TimerMode)

#define SKIN_VIDEO_SETTINGS(X, W, H) \
    X(int, videoType, VideoType, "videotype", 0, EnumTable::VideoType) \
    X(QString, fileOrUrl, FileOrUrl, "fileorurl") \
    X(QString, videoId, VideoId, "videoid") \
    X(QString, posterFile, PosterFile, "posterfile") \
    X(bool, autoplay, Autoplay, "autoplay", true) \
    X(bool, videoControls, VideoControls, "videoControls", false) \
    X(bool, loop, Loop, "loop", false) \
    X(bool, muted, Muted, "muted", false) \
    X(bool, unloadOnHide, UnloadOnHide, "unloadonhide", true)

#define SKIN_HOTSPOT_SETTINGS(X, W, H) \
    X(bool, distort, Distort, "distort", false) \
    X(float, distortDistance, DistortDistance, "distortdistance", 500)

#define SKIN_MARKER_SETTINGS(X, W, H) \
    X(QString, normalCloneId, NormalCloneId, "normalcloneid") \
    X(QString, activeCloneId, ActiveCloneId, "activecloneid") \
    X(QString, nodeId, NodeId, "nodeid")

// Border colours per side go as the toolkit's alpha-first colour names.
#define SKIN_ABSTRACT_RECTANGLE_SETTINGS(X, W, H) \
    X(QColor, borderColor, BorderColor, "bordercolor", 0, 0, 0) \
    X(bool, splitBorderColor, SplitBorderColor, "splitbordercolor", false) \
    W(QStringList, m_borderColorSplitValues, skinSplitColorsText(m_borderColorSplitValues), BorderColorSplitValues, "bordercolorsplitvalues") \
    X(QColor, backgroundColor, BackgroundColor, "backgroundcolor", 255, 255, 255) \
    X(int, m_borderWidth, BorderWidth, "borderwidth", 1) \
    X(bool, splitBorderWidth, SplitBorderWidth, "splitborderwidth", false) \
    W(QStringList, m_borderWidthSplitValues, skinSplitIntsText(m_borderWidthSplitValues), BorderWidthSplitValues, "borderwidthsplitvalues") \
    X(bool, backgroundEnabled, BackgroundEnabled, "backgroundenabled", true)

#define SKIN_RECTANGLE_SETTINGS(X, W, H) \
    X(int, borderRadius, BorderRadius, "borderradius", 0) \
    X(bool, splitBorderRadius, SplitBorderRadius, "splitborderradius", false) \
    W(QStringList, borderRadiusSplitValues, skinSplitIntsText(borderRadiusSplitValues), BorderRadiusSplitValues, "borderradiussplitvalues")

// Skins before version 4 kept the inner size in "innerwidth", "innerheight" and
// "innersizeauto".
#define SKIN_SCROLLAREA_SETTINGS(X, W, H) \
    X(int, innerWidthUnit, InnerWidthUnit, "innerwidthunit", 5, EnumTable::SizeUnit) \
    X(int, innerHeightUnit, InnerHeightUnit, "innerheightunit", 5, EnumTable::SizeUnit, 0) \
    X(float, innerWidthV7, InnerWidth, "innerwidthv7", 0) \
    X(float, innerHeightV7, InnerHeight, "innerheightv7", 0) \
    X(QString, innerWidthCss, InnerWidthCss, "innerwidthcss") \
    X(QString, innerHeightCss, InnerHeightCss, "innerheightcss") \
    X(int, alignment, Alignment, "alignment", 0) \
    X(int, horScrollbar, HorScrollbar, "horscrollbar", 2, EnumTable::ScrollbarMode, 0) \
    X(int, vertScrollbar, VertScrollbar, "vertscrollbar", 2, EnumTable::ScrollbarMode, 0) \
    X(QColor, scrollbarForeground, ScrollbarForeground, "scrollbarforeground", 192, 192, 192) \
    X(QColor, scrollbarBackground, ScrollbarBackground, "scrollbarbackground", 128, 128, 128) \
    X(QColor, scrollbarsCorner, ScrollbarsCorner, "scrollbarscorner", 255, 255, 255) \
    X(int, scrollbarsWidth, ScrollbarsWidth, "scrollbarswidth", 15) \
    H(int, innerWidthV7, LegacyInnerWidth, "innerwidth", 0) \
    H(int, innerHeightV7, LegacyInnerHeight, "innerheight", 0) \
    H(bool, innerWidthUnit, LegacyInnerSizeAuto, "innersizeauto", true)

// Fontweight and padding: see the class's load for what skins before version 4 kept.
#define SKIN_TEXT_SETTINGS(X, W, H) \
    X(QString, text, Text, "text") \
    X(int, textAlign, TextAlign, "textalign", 1) \
    X(int, textAlignVert, TextAlignVert, "textalignvert", 0) \
    X(QColor, textColor, TextColor, "textcolor", 0, 0, 0) \
    X(bool, defaultFont, DefaultFont, "defaultfont", true) \
    X(int, fontSize, FontSize, "fontsize", 14) \
    X(int, fontWeight, FontWeight, "fontweight", 13, EnumTable::FontWeight, 0) \
    X(bool, autosize, Autosize, "autosize", false) \
    X(bool, wordWrap, WordWrap, "wordwrap", false) \
    X(bool, scrollbar, Scrollbar, "scrollbar", false) \
    X(bool, elide, Elide, "elide", false) \
    X(bool, splitPadding, SplitPadding, "splitpadding", false) \
    X(int, padding, Padding, "padding", 0) \
    W(QStringList, paddingSplitValues, skinSplitIntsText(paddingSplitValues), PaddingSplitValues, "paddingsplitvalues") \
    H(int, paddingSplitValues, LegacyPaddingTopBottom, "paddingtb", 0) \
    H(int, paddingSplitValues, LegacyPaddingLeftRight, "paddinglr", 1)

// Early files kept the enlarge and clip flags under the tags "true" and "false".
#define SKIN_EXTERNAL_SETTINGS(X, W, H) \
    X(bool, unloadOnHide, UnloadOnHide, "unloadonhide", true) \
    X(QString, m_url, Url, "url") \
    X(int, externalScaling, ExternalScaling, "externalscaling", 0, EnumTable::ScaleMode) \
    X(bool, externalEnlarge, ExternalEnlarge, "externalenlarge", false) \
    X(bool, externalClip, ExternalClip, "externalclip", false) \
    X(bool, externalScrollbars, ExternalScrollbars, "externalscrollbars", false) \
    X(int, externalAlignment, ExternalAlignment, "externalalignment", 0) \
    X(QString, altText, AltText, "alttext")

#define SKIN_PDF_SETTINGS(X, W, H) \
    X(QString, m_pdfFile, PdfFile, "pdffile") \
    X(bool, pdfToolbar, PdfToolbar, "pdftoolbar", true) \
    X(bool, pdfSidebar, PdfSidebar, "pdfsidebar", true) \
    X(bool, pdfTextSearch, PdfTextSearch, "pdftextsearch", true) \
    X(bool, pdfAllowFullscreen, PdfAllowFullscreen, "pdfallowfullscreen", true) \
    X(bool, pdfAllowPrinting, PdfAllowPrinting, "pdfallowprinting", true) \
    X(bool, pdfAllowDownload, PdfAllowDownload, "pdfallowdownload", false) \
    X(bool, pdfTools, PdfTools, "pdftools", true) \
    X(bool, pdfEnableLinks, PdfEnableLinks, "pdfenablelinks", true) \
    X(int, pdfStartPage, PdfStartPage, "pdfstartpage", 1) \
    X(bool, unloadOnHide, UnloadOnHide, "unloadonhide", true)

#define SKIN_SEEKBAR_SETTINGS(X, W, H) \
    X(QColor, downloadProgressColor, DownloadProgressColor, "downloadprogresscolor", 0, 0, 0) \
    X(QColor, playbackProgressColor, PlaybackProgressColor, "playbackprogresscolor", 15, 15, 15) \
    X(bool, playheadEnabled, PlayheadEnabled, "playheadenabled", true) \
    X(QColor, playheadColor, PlayheadColor, "playheadcolor", 0, 0, 0) \
    X(int, playheadSize, PlayheadSize, "playheadsize", 0) \
    X(QString, mediaElement, MediaElement, "mediaelement")

// clang-format on
