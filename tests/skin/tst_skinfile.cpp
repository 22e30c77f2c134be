// Loading and saving skin files: skin.xml, element attributes, logic and assets.
#include "testsupport/testsupport.h"

#include "skin/bcskinimage.h"
#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalfile.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skin/vlmconfigskin.h"
#include "skin/zipcontainer.h"
#include "zipdeclaredsize.h"

#include "common/bcxmlwriter.h"
#include "config/bcxmlelement.h"

#include <QBuffer>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sched.h>

#include <zlib.h>

namespace {

// Collects messages as "kind|title|text" lines instead of showing them, with the kind as its
// number. Tests match the front of a line, such as "0|Loading Skin|Skin error: ", so the order of
// the parts matters.
class RecordingSink : public SkinMessageSink
{
public:
    void show(Kind kind, const QString &title, const QString &text) override
    {
        // Title and text go in through one arg call, which replaces both in a single pass. With
        // two calls, a "%3" inside the title would be taken for the place of the text.
        messages << QStringLiteral("%1|%2|%3").arg(kind).arg(title, text);
    }
    QStringList messages;
};

// A skin holding one element, "kept", that loads with its messages recorded.
struct KeptSkinLoad
{
    // The order of the members matters: sink must exist before the initialiser of previous
    // installs it as the current one. Because members are destroyed after the destructor's body,
    // the sink is also still alive when it is uninstalled.
    RecordingSink sink;
    SkinMessageSink *previous = SkinMessageSink::setCurrent(&sink);
    SkinSPtr skin = makeSkin();

    KeptSkinLoad()
    {
        auto kept = makeSkinElement<SkinElement>(skin);
        kept->setId(QStringLiteral("kept"));
        skin->rootElement->addChild(kept);
        skin->showLoadMessages = true;
    }
    // The sink is a member of this object, so the pointer set as current would dangle once the
    // object is gone. Putting the former one back also keeps the messages of later tests out of
    // this list.
    ~KeptSkinLoad() { SkinMessageSink::setCurrent(previous); }
    // A refused load shows one error and leaves the skin as it was.
    bool refusedKeepingContent() const
    {
        // Exactly one message is demanded, so a refusal that reports the same fault twice fails
        // too. The single child "kept" shows both that the old content is still there and that
        // nothing of the refused text was added.
        return sink.messages.size() == 1
            && sink.messages.first().startsWith(QLatin1String("0|Loading Skin|Skin error: "))
            && skin->rootElement->children.size() == 1
            && skin->rootElement->children.first()->id() == QLatin1String("kept");
    }
};

// The picture is a real PNG made in memory, so the code under test can decode it. Different
// colours give different bytes, which is how the tests tell the pictures of one button apart.
QByteArray tinyPng(QRgb color)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Six significant digits hide the rounding a float suffers on its way through text. A value of
// 100000 / 997 = 100.30090... is compared as "100.301", whether it is held as a float or a double.
QString num(double v)
{
    return QString::number(v, 'g', 6);
}

// The alpha is part of the text, so a lost transparency shows up. An invalid QColor holds black
// components and would look like a real black in the dump, hence a word of its own.
QString colorText(const QColor &c)
{
    return c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("invalid");
}

// Every stored field of an element, its logic and its subtree as "name=value" lines,
// written independently of the skin.xml writer so the round trip test compares values.
void dumpElement(const SkinElement *e, QStringList &out, const QString &path)
{
    // The path in front of the name is built from child indices, for example "root/0/2.alpha=0.5".
    // An element that comes back in another place or order therefore changes its lines, even when
    // its values are intact.
    auto add = [&](const char *name, const QString &value) {
        out << path + QLatin1Char('.') + QLatin1String(name) + QLatin1Char('=') + value;
    };
    add("type", QString::number(e->typeId()));
    add("id", e->id());
    add("highlight", colorText(e->highlightColor));
    add("x", num(e->m_xValue));
    add("y", num(e->m_yValue));
    add("xcss", e->m_xPosCss + QLatin1Char('|') + e->m_yPosCss);
    add("usecss", QStringLiteral("%1%2").arg(e->m_useXPosCss).arg(e->m_useYPosCss));
    add("units", QStringLiteral("%1/%2").arg(e->m_xUnit).arg(e->m_yUnit));
    add("transform", QStringList{num(e->alpha), num(e->angle), num(e->scaleX), num(e->scaleY)}.join(QLatin1Char(' ')));
    // One QStringLiteral takes nine values here because %1 to %9 are filled by successive arg
    // calls, lowest number first. Adding a field means adding a marker at the end, or the later
    // values shift.
    add("flags", QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(e->visible).arg(e->center).arg(e->anchor).arg(e->zIndex).arg(e->permeable)
                     .arg(e->handCursor).arg(e->cursor).arg(e->isPreFlag()).arg(e->noTranslation));
    add("strings", QStringList{e->hotspotProxy, e->cssClasses, e->cssStyles, e->cssStylesInner, e->keyText,
                               e->ariaLabel, e->ariaDescription, e->ariaDetails, e->ariaRole, e->notes}
                       .join(QLatin1Char('|')));
    add("ints", QStringLiteral("%1 %2 %3 %4 %5 %6").arg(e->keyCode).arg(e->tabIndex).arg(e->ariaHidden)
                    .arg(e->guiVisible).arg(e->guiTreeOpen).arg(e->guiLock));
    // Actions are written in list order, and their filters follow inside the same line. Two
    // actions that swap places therefore count as a difference, as does a condition that moves to
    // another action.
    for (const SkinElementActionSPtr &a : e->actions) {
        QStringList parts{QString::number(a->type), QString::number(a->source), a->actionValue, a->actionValue2,
                          a->actionTarget, QString::number(a->actionTransitionTime),
                          QString::number(a->actionTransitionTimingFunction),
                          QString::number(a->actionTransitionDelay), a->actionVariableName};
        for (const SkinElementLogicExpressionSPtr &f : a->filterExpressions) {
            for (const SkinElementLogicConditionSPtr &c : f->conditions)
                parts << QStringLiteral("c%1/%2/%3/%4/%5/%6").arg(c->logicTrigger).arg(c->logicComparison)
                             .arg(c->compareValue).arg(c->logicOperator).arg(c->variableName, c->placeholderName);
        }
        add("action", parts.join(QLatin1Char('|')));
    }
    for (const SkinElementModifierSPtr &m : e->modifiers)
        add("modifier", QStringLiteral("%1 %2 %3 %4").arg(m->type).arg(m->source).arg(num(m->offset), num(m->factor)));
    // The line starts with the settings of the block, then has "s:" and the new value for each
    // state, followed by that state's conditions. The marker keeps a state without conditions
    // apart from the next one.
    for (const SkinElementLogicBlockSPtr &b : e->logicBlocks) {
        QStringList parts{QString::number(b->logicProperty), QString::number(b->transitionEnabled),
                          QString::number(b->transitionTime), QString::number(b->transitionTimingFunction),
                          QString::number(b->transitionDelay), QString::number(b->additiveMode)};
        for (const SkinElementLogicExpressionSPtr &s : b->expressions) {
            parts << QStringLiteral("s:") + s->newValue;
            for (const SkinElementLogicConditionSPtr &c : s->conditions)
                parts << QStringLiteral("c%1/%2/%3/%4/%5/%6").arg(c->logicTrigger).arg(c->logicComparison)
                             .arg(c->compareValue).arg(c->logicOperator).arg(c->variableName, c->placeholderName);
        }
        add("logic", parts.join(QLatin1Char('|')));
    }
    // From here on separate ifs are used and not an else chain, because one object can belong to
    // several of these classes: a rectangle is dumped as resizable, as abstract rectangle and as
    // rectangle.
    if (const auto *r = dynamic_cast<const SkinElementResizable *>(e)) {
        add("size", QStringList{num(r->m_width), num(r->m_height), r->widthCss, r->heightCss,
                                QString::number(r->useWidthCss), QString::number(r->useHeightCss),
                                QString::number(r->wUnit), QString::number(r->hUnit), QString::number(r->mask),
                                QString::number(r->imageBorderRadius), QString::number(r->splitImageBorderRadius)}
                        .join(QLatin1Char(' ')));
        for (int v : r->imageBorderRadiusSplitValues)
            add("imageradius", QString::number(v));
    }
    if (const auto *i = dynamic_cast<const SkinElementImage *>(e)) {
        add("image", QStringLiteral("%1 %2 %3 %4 %5").arg(i->firstFrame).arg(i->imageFormat).arg(i->quality)
                         .arg(i->altText).arg(i->lazyLoading));
        // Whether decoding gave an image is recorded beside the raw bytes. Equal bytes alone would
        // not show a picture that was loaded but not decoded.
        for (const BcSkinImageSPtr &img : i->images)
            add("picture", img->format + QLatin1Char(' ') + img->sourceFileName + QLatin1Char(' ')
                               + QString::number(img->decodedImage.isNull()) + QLatin1Char(' ')
                               + QString::fromLatin1(img->rawData.toBase64()));
    }
    if (const auto *c = dynamic_cast<const SkinElementContainer *>(e))
        add("safearea", QString::number(c->useSafeArea));
    if (const auto *c = dynamic_cast<const SkinElementCloner *>(e)) {
        add("cloner", QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                          .arg(c->clonerDirection).arg(c->clonerInvert).arg(c->clonerCenter).arg(c->clonerInvertOrder)
                          .arg(c->clonerAutosize).arg(c->clonerTransition).arg(num(c->clonerTransitionTime))
                          .arg(num(c->clonerRepeat)).arg(c->clonerRepeatUnit));
        add("cloner2", QStringList{QString::number(c->clonerSource), c->clonerFilterTags.join(QLatin1Char(',')),
                                   c->clonerFilterHsSkinId, c->clonerTitles.join(QLatin1Char(',')),
                                   QString::number(c->clonerExpose), c->clonerExposeDescription,
                                   QString::number(c->clonerInheritTags), QString::number(c->clonerSkipEmpty),
                                   QString::number(c->clonerScrollToView)}.join(QLatin1Char('|')));
    }
    if (const auto *c = dynamic_cast<const SkinElementCode *>(e)) {
        add("code", QStringList{c->code, c->codeFile, QString::number(c->codeFromFile)}.join(QLatin1Char('|')));
        // QVariantMap iterates in key order, so the lines do not depend on the order of insertion.
        // The lines of the three maps follow one another under the same name.
        for (const QVariantMap &map : {c->codeProps, c->codePropsTypes, c->codePropsDefaults}) {
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                add("codeprop", it.key() + QLatin1Char('=') + it.value().toString());
        }
        for (const SkinExternalFileSPtr &f : c->externalFiles)
            add("codeexternal", QString::number(f->fileType) + f->url);
        for (const SkinLocalFileSPtr &f : c->localFiles)
            add("codelocal", f->fileName + QString::fromLatin1(f->data.toBase64()));
    }
    if (const auto *l = dynamic_cast<const SkinElementLottie *>(e))
        add("lottie", QStringList{l->lottieSourceFile, QString::number(l->lottieHoverAction),
                                  QString::number(l->lottieAutoplay), QString::number(l->lottieLoop),
                                  colorText(l->lottieBackground), QString::number(l->lottieBackwards),
                                  num(l->lottieSpeed), QString::number(l->lottieScaling),
                                  QString::number(l->lottieAlignment), QString::fromLatin1(l->lottieData.toBase64())}
                          .join(QLatin1Char('|')));
    if (const auto *s = dynamic_cast<const SkinElementSvg *>(e))
        add("svg", QStringList{QString::number(s->firstFrame), s->altText, s->imageNormalSource, s->imageOverSource,
                               s->imageActiveSource, QString::fromLatin1(s->svgNormal.toBase64()),
                               QString::fromLatin1(s->svgOver.toBase64()), QString::fromLatin1(s->svgActive.toBase64())}
                       .join(QLatin1Char('|')));
    if (const auto *t = dynamic_cast<const SkinElementTimer *>(e))
        add("timer", QStringLiteral("%1 %2 %3").arg(t->timeout).arg(t->timerType).arg(t->timerRepeat));
    if (const auto *v = dynamic_cast<const SkinElementVideo *>(e))
        add("video", QStringList{QString::number(v->videoType), v->fileOrUrl, v->videoId, v->posterFile,
                                 QString::number(v->autoplay), QString::number(v->videoControls),
                                 QString::number(v->loop), QString::number(v->muted), QString::number(v->unloadOnHide)}
                         .join(QLatin1Char('|')));
    if (const auto *r = dynamic_cast<const SkinElementAbstractRectangle *>(e)) {
        add("border", QStringLiteral("%1 %2 %3 %4 %5 %6").arg(r->borderWidth()).arg(r->splitBorderWidth)
                          .arg(colorText(r->borderColor)).arg(r->splitBorderColor)
                          .arg(colorText(r->backgroundColor)).arg(r->backgroundEnabled));
        // value(i) gives 0 or an invalid colour past the end of a list, so four lines come out
        // even when a list is shorter. The dump then differs in a value and not in its number of
        // lines.
        for (int i = 0; i < 4; ++i)
            add("borderside", QString::number(r->m_borderWidthSplitValues.value(i)) + QLatin1Char(' ')
                                  + colorText(r->m_borderColorSplitValues.value(i)));
    }
    if (const auto *r = dynamic_cast<const SkinElementRectangle *>(e)) {
        add("radius", QStringLiteral("%1 %2").arg(r->borderRadius).arg(r->splitBorderRadius));
        for (int v : r->borderRadiusSplitValues)
            add("corner", QString::number(v));
    }
    if (const auto *s = dynamic_cast<const SkinElementScrollarea *>(e))
        add("scroll", QStringList{num(s->innerWidthV7), num(s->innerHeightV7), s->innerWidthCss, s->innerHeightCss,
                                  QString::number(s->innerWidthUnit), QString::number(s->innerHeightUnit),
                                  QString::number(s->alignment), QString::number(s->horScrollbar),
                                  QString::number(s->vertScrollbar), colorText(s->scrollbarForeground),
                                  colorText(s->scrollbarBackground), colorText(s->scrollbarsCorner),
                                  QString::number(s->scrollbarsWidth)}.join(QLatin1Char('|')));
    if (const auto *t = dynamic_cast<const SkinElementText *>(e)) {
        add("text", QStringList{t->text, QString::number(t->textAlign), QString::number(t->textAlignVert),
                                colorText(t->textColor), QString::number(t->defaultFont), QString::number(t->fontSize),
                                QString::number(t->fontWeight), QString::number(t->wordWrap),
                                QString::number(t->autosize), QString::number(t->scrollbar), QString::number(t->elide),
                                QString::number(t->padding), QString::number(t->splitPadding)}.join(QLatin1Char('|')));
        for (int v : t->paddingSplitValues)
            add("padding", QString::number(v));
    }
    if (const auto *x = dynamic_cast<const SkinElementExternal *>(e))
        add("external", QStringList{QString::number(x->unloadOnHide), x->url(), QString::number(x->externalScaling),
                                    QString::number(x->externalEnlarge), QString::number(x->externalClip),
                                    QString::number(x->externalScrollbars), QString::number(x->externalAlignment),
                                    x->altText}.join(QLatin1Char('|')));
    if (const auto *p = dynamic_cast<const SkinElementPdf *>(e))
        add("pdf", QStringLiteral("%1 %2%3%4%5%6%7%8%9").arg(p->pdfFile()).arg(p->pdfToolbar).arg(p->pdfSidebar)
                       .arg(p->pdfTextSearch).arg(p->pdfAllowFullscreen).arg(p->pdfAllowPrinting)
                       .arg(p->pdfAllowDownload).arg(p->pdfTools).arg(p->pdfEnableLinks)
                   + QStringLiteral(" %1 %2").arg(p->pdfStartPage).arg(p->unloadOnHide));
    if (const auto *s = dynamic_cast<const SkinElementSeekbar *>(e))
        add("seekbar", QStringList{colorText(s->downloadProgressColor), colorText(s->playbackProgressColor),
                                   QString::number(s->playheadEnabled), colorText(s->playheadColor),
                                   QString::number(s->playheadSize), s->mediaElement}.join(QLatin1Char('|')));
    if (const auto *h = dynamic_cast<const SkinElementHotspot *>(e))
        add("hotspot", QStringLiteral("%1 %2").arg(h->distort).arg(num(h->distortDistance)));
    if (const auto *m = dynamic_cast<const SkinElementMarker *>(e))
        add("marker", m->normalCloneId + QLatin1Char('|') + m->activeCloneId + QLatin1Char('|') + m->nodeId);
    // Children are dumped depth first, after the element's own lines. With the path "root", the
    // second child of the first child gets the prefix "root/0/1".
    for (int i = 0; i < e->children.size(); ++i)
        dumpElement(e->children.at(i).get(), out, path + QLatin1Char('/') + QString::number(i));
}

// Both sides of a comparison go through this function, so it has to name a field for the tests to
// notice its loss. A new stored field of the skin needs an entry here as well as a random value in
// RandomSkin.
QStringList dumpSkin(const Skin &skin)
{
    QStringList out;
    out << QStringLiteral("skin=%1 %2 %3 %4 %5 %6 %7").arg(skin.width).arg(skin.height).arg(skin.grid)
               .arg(skin.marginLeft).arg(skin.marginTop).arg(skin.marginRight).arg(skin.marginBottom);
    out << QStringLiteral("texts=") + skin.language + QLatin1Char('|') + skin.embeddedStylesheet + QLatin1Char('|')
               + skin.skinNotes;
    dumpElement(skin.rootElement.get(), out, QStringLiteral("root"));
    for (const SkinSoundSPtr &s : skin.sounds)
        out << QStringLiteral("sound=%1 %2 %3 %4 ").arg(s->id, num(s->level)).arg(s->loop).arg(s->frame)
                   + QString::fromLatin1(s->data.toBase64());
    for (const SkinVariableSPtr &v : skin.variables) {
        out << QStringLiteral("variable=%1|%2|%3|%4|%5|%6").arg(v->name).arg(v->type).arg(v->initValue, v->description)
                   .arg(v->propertyType).arg(v->expose);
        // A variable may have no logic block, and RandomSkin makes one of each sort. The check
        // keeps the plain one from dereferencing a null pointer.
        if (v->logicBlock) {
            for (const SkinElementLogicExpressionSPtr &s : v->logicBlock->expressions)
                out << QStringLiteral("variablestate=") + s->newValue;
        }
    }
    for (const SkinExternalFileSPtr &f : skin.externalFiles)
        out << QStringLiteral("external=%1 ").arg(f->fileType) + f->url;
    for (const SkinLocalFileSPtr &f : skin.localFiles)
        out << QStringLiteral("local=") + f->fileName + QString::fromLatin1(f->data.toBase64());
    for (const SkinExternalizedColorSPtr &c : skin.externalizedColors) {
        out << QStringLiteral("color=%1 %2").arg(c->title).arg(c->withAlpha);
        for (const SkinExternalizedSubColorSPtr &s : c->subColors)
            out << QStringLiteral("subcolor=%1 %2 ").arg(colorText(s->color)).arg(s->colorCategory)
                       + s->skinElements.join(QLatin1Char(','));
    }
    return out;
}

// Random content that a skin file can hold.
class RandomSkin
{
public:
    // The seed fixes the whole skin, since each value is drawn from this one generator in turn.
    // Adding, removing or moving a draw anywhere changes what comes after it, and with it the text
    // that savedTextMatchesGolden compares with its file.
    explicit RandomSkin(quint32 seed) : m_random(seed) {}

    // Gives 0 to bound - 1, so pick(9) covers the ids 0 to 8. The bound has to be positive. Where
    // an id starts at 1, the caller adds the offset, as in 1 + pick(6) for 1 to 6.
    int pick(int bound) { return int(m_random.bounded(bound)); }
    bool flag() { return pick(2) == 1; }
    // The range is about -1003.01 to 1003.01 in steps of 1/997. Most of the quotients have no
    // finite decimal form, so writing them as text has to round, which is what the comparison
    // through num() allows for.
    double number() { return (pick(2000000) - 1000000) / 997.0; }
    QString word()
    {
        // The words cover the empty string, blanks, letters outside ASCII, a slash, markup and
        // quotes. None holds a percent sign: dumpElement passes them through chained arg calls,
        // where "%5" in a value would be read as a marker.
        static const QStringList words{"", "alpha", "Beta 2", "größe", "a/b", "x<y>&z", "\"q\"", "✓ ok", "$self"};
        return words.at(pick(words.size()));
    }
    QColor color()
    {
        // One colour in six is invalid, which stands for no colour at all and has to survive a
        // save as such.
        if (pick(6) == 0)
            return QColor();
        // About a third of the valid colours get a random alpha and the rest are opaque, so the
        // stored form is tested with and without transparency.
        return QColor(pick(256), pick(256), pick(256), pick(3) == 0 ? pick(256) : 255);
    }
    // Used for highlightColor, which gets either no colour or an opaque one here. A translucent
    // value is not part of what the round trip expects of that field.
    QColor opaqueOrNone() { return pick(5) == 0 ? QColor() : QColor(pick(256), pick(256), pick(256)); }
    // The values run from -1 to 18. The -1 is included because it is what an unset side holds, as
    // the row "three split values keep the defaults" of legacyRules_data shows.
    QList<int> four() { return {pick(20) - 1, pick(20) - 1, pick(20) - 1, pick(20) - 1}; }

    SkinElementLogicConditionSPtr condition()
    {
        // The bounds are the ranges of ids: trigger 0 to 66, comparison 0 to 10, operator 0 or 1.
        // Comparison 10 is the one configurationTree sees written as "regexp". An id without a
        // stored word could not come back from the file.
        auto c = std::make_shared<SkinElementLogicCondition>();
        c->logicTrigger = pick(67);
        c->logicComparison = pick(11);
        c->compareValue = word();
        c->logicOperator = pick(2);
        c->variableName = word();
        c->placeholderName = word();
        return c;
    }

    void fillBase(const SkinElementSPtr &e)
    {
        // The counter makes the ids unique within one generator: "e0", "e1" and so on. skin()
        // relies on "e0" being there, because its exposed colour names that element.
        e->setId(QStringLiteral("e%1").arg(m_count++));
        e->highlightColor = opaqueOrNone();
        e->anchor = pick(9);
        e->m_xValue = number();
        e->m_yValue = number();
        e->m_xPosCss = word();
        e->m_yPosCss = word();
        e->m_useXPosCss = flag();
        e->m_useYPosCss = flag();
        e->m_xUnit = pick(2);
        e->m_yUnit = pick(2);
        // Dividing 0 to 999 by 999 reaches both ends, 0.0 and 1.0, so a fully transparent and a
        // fully opaque element can both occur.
        e->alpha = float(pick(1000) / 999.0);
        e->angle = float(number());
        e->scaleX = float(number());
        e->scaleY = float(number());
        e->visible = flag();
        e->center = pick(9);
        e->zIndex = pick(100) - 50;
        e->permeable = flag();
        e->hotspotProxy = word();
        e->handCursor = flag();
        // The four cursors are none (0), default (1), pointer (2) and inherit (3), as the rows of
        // legacyRules_data show. The value is drawn apart from handCursor, so combinations in
        // which the two disagree have to survive as well.
        e->cursor = pick(4);
        e->notInHtml5 = flag();
        e->cssClasses = word();
        e->cssStyles = word();
        e->cssStylesInner = word();
        e->keyCode = pick(100) - 1;
        // A single blank gets its own chance of one in four because it is a special case in the
        // file: it is stored by name, as "Space", and has to come back as the blank.
        e->keyText = pick(4) == 0 ? QStringLiteral(" ") : word();
        e->noTranslation = flag();
        e->tabIndex = pick(10) - 1;
        e->ariaLabel = word();
        e->ariaDescription = word();
        e->ariaDetails = word();
        e->ariaRole = word();
        e->ariaHidden = flag();
        e->notes = word();
        e->guiVisible = flag();
        e->guiTreeOpen = flag();
        e->guiLock = flag();
        // The count is drawn once, in the initialiser, and then counted down. Drawing it in the
        // condition would take a new number on each pass and change both the count and the values
        // that follow.
        for (int i = pick(3); i > 0; --i) {
            auto a = std::make_shared<SkinElementAction>(e);
            // Types and sources start at 1. Type 0 is what an action without a type reads as, as
            // configurationTree shows, so it is not among the values drawn here.
            a->type = 1 + pick(97);
            a->source = 1 + pick(28);
            a->actionValue = word();
            a->actionValue2 = word();
            a->actionTarget = word();
            // The times run from -1 to 2998. The -1 means that no time is set and is also the
            // default of an action read without the key, so it has to stay apart from a time of 0.
            a->actionTransitionTime = pick(3000) - 1;
            a->actionTransitionTimingFunction = pick(6);
            a->actionTransitionDelay = pick(100);
            a->actionVariableName = word();
            for (int f = pick(2); f > 0; --f) {
                auto filter = std::make_shared<SkinElementLogicExpression>(&a->filterExpressions, e);
                filter->addCondition(condition());
                a->filterExpressions.append(filter);
            }
            e->actions.append(a);
        }
        for (int i = pick(2); i > 0; --i) {
            auto m = std::make_shared<SkinElementModifier>(e);
            m->type = 1 + pick(6);
            m->source = 1 + pick(12);
            m->offset = float(number());
            m->factor = float(number());
            e->modifiers.append(m);
        }
        // There is at most one logic block per element, with a property id of 0 to 18. The block
        // gets one or two states, since the loop over states starts at 1 + pick(2).
        for (int i = pick(2); i > 0; --i) {
            auto b = std::make_shared<SkinElementLogicBlock>(e, pick(19));
            b->transitionEnabled = flag();
            b->transitionTime = pick(5000);
            b->transitionTimingFunction = pick(6);
            b->transitionDelay = pick(100);
            b->additiveMode = flag();
            for (int s = 1 + pick(2); s > 0; --s) {
                // The state is created with its block and with the block's property, so
                // logicProperty has to be final before this line.
                auto state = std::make_shared<SkinElementLogicExpression>(b.get(), b->logicProperty);
                state->newValue = word();
                // A state may end up without conditions, which is why dumpElement marks the state
                // itself and not just its conditions.
                for (int c = pick(3); c > 0; --c)
                    state->addCondition(condition());
                b->addExpression(state);
            }
            e->logicBlocks.append(b);
        }
    }

    void fillResizable(SkinElementResizable *r)
    {
        // number() also gives negative sizes. They make no sensible element, but the file has to
        // keep the number it is given, and no layout happens in these tests.
        r->m_width = float(number());
        r->m_height = float(number());
        r->widthCss = word();
        r->heightCss = word();
        r->useWidthCss = flag();
        r->useHeightCss = flag();
        r->wUnit = pick(2);
        r->hUnit = pick(2);
        r->mask = flag();
        r->imageBorderRadius = pick(30);
        r->splitImageBorderRadius = flag();
        r->imageBorderRadiusSplitValues = four();
    }

    void fillRectangle(SkinElementAbstractRectangle *r)
    {
        r->setBorderWidth(pick(10));
        r->splitBorderWidth = flag();
        r->m_borderWidthSplitValues = four();
        r->borderColor = color();
        r->splitBorderColor = flag();
        // Each side gets its own draw, so some sides can be without a colour while others are
        // opaque or translucent. The four have to keep their places in the list.
        r->m_borderColorSplitValues = {color(), color(), color(), color()};
        r->backgroundColor = color();
        r->backgroundEnabled = flag();
        // The corner radius belongs to SkinElementRectangle alone, while the border and background
        // above it are shared by the elements derived from the abstract class.
        if (auto *rect = dynamic_cast<SkinElementRectangle *>(r)) {
            rect->borderRadius = pick(20);
            rect->splitBorderRadius = flag();
            rect->borderRadiusSplitValues = four();
        }
    }

    // Returns an object in either case, without data when the picture is left empty. Callers count
    // on that: the button sets sourceFileName on its second picture without looking whether there
    // is one.
    BcSkinImageSPtr picture(bool allowEmpty)
    {
        auto image = std::make_shared<BcSkinImage>();
        // flag() is not drawn when allowEmpty is false, because && stops early. Swapping the two
        // operands would take one more number from the generator and change the skins of all
        // seeds.
        if (allowEmpty && flag())
            return image;
        image->setData(tinyPng(qRgba(pick(256), pick(256), pick(256), 255)), QStringLiteral("p.png"));
        // Replaces whatever source name setData left from "p.png", so that the name is tested with
        // blanks, markup and the empty string too.
        image->sourceFileName = word();
        return image;
    }

    // The kinds run from 0 to 15, and other numbers give the marker. skin() loops up to 16, so a
    // new case needs a larger bound there too, or the new kind is not made.
    SkinElementSPtr element(const SkinSPtr &skin, int kind)
    {
        SkinElementSPtr e;
        switch (kind) {
        case 0: {
            auto x = makeSkinElement<SkinElementImage>(skin);
            x->firstFrame = flag();
            x->imageFormat = pick(3);
            x->quality = pick(101);
            x->altText = word();
            x->lazyLoading = flag();
            x->images[0] = picture(false);
            e = x;
            break;
        }
        case 1: {
            auto x = makeSkinElement<SkinElementButton>(skin);
            x->images[0] = picture(false);
            x->images[1] = picture(true);
            x->images[2] = picture(true);
            // The second picture may be empty and still gets a source name. A source without
            // picture data has to survive the round trip as well.
            x->images[1]->sourceFileName = word();
            e = x;
            break;
        }
        case 2: {
            auto x = makeSkinElement<SkinElementContainer>(skin);
            x->useSafeArea = flag();
            e = x;
            break;
        }
        case 3: {
            auto x = makeSkinElement<SkinElementCloner>(skin);
            x->useSafeArea = flag();
            x->clonerDirection = pick(4);
            x->clonerInvert = flag();
            x->clonerCenter = flag();
            x->clonerInvertOrder = flag();
            x->clonerAutosize = flag();
            x->clonerTransition = flag();
            x->clonerTransitionTime = number();
            x->clonerRepeat = float(number());
            // The unit is 2 or 3, the two ids that occur in these skins, so the draw is shifted
            // and does not start at 0.
            x->clonerRepeatUnit = 2 + pick(2);
            x->clonerSource = pick(6);
            x->clonerFilterTags = flag() ? QStringList{"a", "b c"} : QStringList();
            x->clonerFilterHsSkinId = word();
            // One title contains pipes. Were it split there on loading, the dump, which joins
            // titles with commas, would show "t,u,v" in place of "t|u|v" and the comparison would
            // fail.
            x->clonerTitles = {word(), QStringLiteral("t|u|v")};
            x->clonerExpose = flag();
            x->clonerExposeDescription = word();
            x->clonerInheritTags = flag();
            x->clonerSkipEmpty = flag();
            x->clonerScrollToView = flag();
            e = x;
            break;
        }
        case 4: {
            auto x = makeSkinElement<SkinElementCode>(skin);
            // The code holds a comment with tags and a bare "<", which have to be escaped in
            // skin.xml and come back unchanged.
            x->code = QStringLiteral("/*! <style>.a{}</style> */ var a = 1 < 2;");
            x->codeFile = word();
            x->codeFromFile = flag();
            // Property "q" gets a value but no type, and no defaults are set. The three maps are
            // separate, so an entry that is missing from one must not appear there after a load.
            x->codeProps = {{"p", word()}, {"q", QStringLiteral("1")}};
            x->codePropsTypes = {{"p", QStringLiteral("text")}};
            auto ext = std::make_shared<SkinExternalFile>();
            ext->fileType = pick(2);
            ext->url = QStringLiteral("https://example.org/x.js");
            x->externalFiles.append(ext);
            auto local = std::make_shared<SkinLocalFile>();
            local->fileName = QStringLiteral("style.min.css");
            // The last byte is anything from 0 to 255, so the data is often no valid text. It has
            // to be carried as bytes and not pass through a string conversion.
            local->data = QByteArray("body{}") + char(pick(256));
            x->localFiles.append(local);
            e = x;
            break;
        }
        case 5: {
            auto x = makeSkinElement<SkinElementLottie>(skin);
            x->lottieSourceFile = word();
            x->lottieHoverAction = pick(4);
            x->lottieAutoplay = flag();
            x->lottieLoop = pick(5);
            x->lottieBackground = color();
            x->lottieBackwards = flag();
            x->lottieSpeed = number();
            x->lottieScaling = pick(6);
            x->lottieAlignment = pick(9);
            x->lottieData = QByteArray("{\"v\":\"5\"}");
            e = x;
            break;
        }
        case 6: {
            auto x = makeSkinElement<SkinElementSvg>(skin);
            x->firstFrame = flag();
            x->altText = word();
            x->imageNormalSource = word();
            x->imageOverSource = word();
            x->imageActiveSource = word();
            // The normal picture is set, the over picture half the time, and the active one not at
            // all. Missing pictures must come back as empty data.
            x->svgNormal = QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>");
            x->svgOver = flag() ? QByteArray("<svg/>") : QByteArray();
            e = x;
            break;
        }
        case 7: {
            auto x = makeSkinElement<SkinElementTimer>(skin);
            x->timeout = pick(10000);
            x->timerType = pick(4);
            x->timerRepeat = pick(2);
            e = x;
            break;
        }
        case 8: {
            auto x = makeSkinElement<SkinElementVideo>(skin);
            x->videoType = pick(4);
            x->fileOrUrl = word();
            x->videoId = word();
            x->posterFile = word();
            x->autoplay = flag();
            x->videoControls = flag();
            x->loop = flag();
            x->muted = flag();
            x->unloadOnHide = flag();
            e = x;
            break;
        }
        case 9:
            e = makeSkinElement<SkinElementRectangle>(skin);
            break;
        case 10: {
            auto x = makeSkinElement<SkinElementScrollarea>(skin);
            x->innerWidthV7 = float(number());
            x->innerHeightV7 = float(number());
            x->innerWidthCss = word();
            x->innerHeightCss = word();
            // Units run from 0 to 5. The rows for scroll areas in legacyRules_data show 0 as
            // pixels and 5 as auto.
            x->innerWidthUnit = pick(6);
            x->innerHeightUnit = pick(6);
            x->alignment = pick(9);
            x->horScrollbar = pick(3);
            x->vertScrollbar = pick(3);
            x->scrollbarForeground = color();
            x->scrollbarBackground = color();
            x->scrollbarsCorner = color();
            x->scrollbarsWidth = pick(30);
            e = x;
            break;
        }
        case 11: {
            auto x = makeSkinElement<SkinElementText>(skin);
            x->text = word();
            x->textAlign = pick(3);
            x->textAlignVert = pick(3);
            x->textColor = color();
            x->defaultFont = flag();
            x->fontSize = pick(40);
            // Weights are ids from 0 to 13 and not the numbers of CSS: the row "text weight 700"
            // of legacyRules_data reads 700 as id 10.
            x->fontWeight = pick(14);
            x->wordWrap = flag();
            x->autosize = flag();
            x->scrollbar = flag();
            x->elide = flag();
            x->padding = pick(10);
            x->splitPadding = flag();
            x->paddingSplitValues = four();
            e = x;
            break;
        }
        case 12: {
            auto x = makeSkinElement<SkinElementExternal>(skin);
            x->unloadOnHide = flag();
            x->setUrl(word());
            x->externalScaling = pick(6);
            x->externalEnlarge = flag();
            x->externalClip = flag();
            x->externalScrollbars = flag();
            x->externalAlignment = pick(9);
            x->altText = word();
            e = x;
            break;
        }
        case 13: {
            auto x = makeSkinElement<SkinElementPdf>(skin);
            x->setPdfFile(word());
            x->pdfToolbar = flag();
            x->pdfSidebar = flag();
            x->pdfTextSearch = flag();
            x->pdfAllowFullscreen = flag();
            x->pdfAllowPrinting = flag();
            x->pdfAllowDownload = flag();
            x->pdfTools = flag();
            x->pdfEnableLinks = flag();
            x->pdfStartPage = pick(20);
            x->unloadOnHide = flag();
            e = x;
            break;
        }
        case 14: {
            auto x = makeSkinElement<SkinElementSeekbar>(skin);
            x->downloadProgressColor = color();
            x->playbackProgressColor = color();
            x->playheadEnabled = flag();
            x->playheadColor = color();
            x->playheadSize = pick(10);
            x->mediaElement = word();
            e = x;
            break;
        }
        case 15: {
            auto x = makeSkinElement<SkinElementHotspot>(skin);
            x->distort = flag();
            x->distortDistance = float(number());
            e = x;
            break;
        }
        default: {
            auto x = makeSkinElement<SkinElementMarker>(skin);
            x->normalCloneId = word();
            x->activeCloneId = word();
            x->nodeId = word();
            e = x;
            break;
        }
        }
        // The shared fields are drawn after those of the kind, then the size, then the border.
        // This order is part of what a seed stands for, so moving a call changes the skin even if
        // no value range changes.
        fillBase(e);
        // Deciding by class and not by kind number means that a kind added above gets its size and
        // border values without a change here.
        if (auto *r = dynamic_cast<SkinElementResizable *>(e.get()))
            fillResizable(r);
        if (auto *r = dynamic_cast<SkinElementAbstractRectangle *>(e.get()))
            fillRectangle(r);
        return e;
    }

    // rounds > 1 makes a larger skin whose elements sit under the root about half the
    // time, so that the root has hundreds of children.
    SkinSPtr skin(int rounds = 1)
    {
        SkinSPtr skin = makeSkin();
        skin->width = 100 + pick(1000);
        skin->height = 100 + pick(1000);
        skin->grid = pick(20);
        skin->marginLeft = pick(10);
        skin->marginTop = pick(10);
        skin->marginRight = pick(10);
        skin->marginBottom = pick(10);
        skin->language = word();
        skin->skinNotes = word();
        // The list starts with the root and grows with each new element, so later elements can
        // land inside earlier ones of whatever kind. That gives trees of varying depth, including
        // children in elements that are no containers.
        QList<SkinElementSPtr> parents{skin->rootElement};
        for (int round = 0; round < rounds; ++round) {
            for (int kind = 0; kind < 17; ++kind) {
                // Each kind is made once or twice, so a round adds 17 to 34 elements. With 40
                // rounds that is 680 to 1360 in all, about half of them directly under the root.
                for (int copies = 1 + pick(2); copies > 0; --copies) {
                    SkinElementSPtr e = element(skin, kind);
                    // For a single round the left side is false and flag() is not drawn. The small
                    // skins, one of which is compared with a golden file, thus do not depend on
                    // this option for large ones.
                    const bool underRoot = rounds > 1 && flag();
                    (underRoot ? skin->rootElement : parents.at(pick(parents.size())))->addChild(e);
                    parents.append(e);
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            auto sound = std::make_shared<SkinSound>(skin);
            sound->id = QStringLiteral("s%1").arg(i);
            sound->level = float(pick(100) / 100.0);
            // The loop count runs from -1 to 3, so the negative value has to survive next to 0 and
            // the plain counts.
            sound->loop = pick(5) - 1;
            sound->frame = pick(5000);
            // The last byte numbers the sound, which shows when two sounds are swapped.
            // damagedPackageIsReported also searches a saved package for "ID3" and expects the
            // first hit to be sound 0.
            sound->data = QByteArray("ID3") + char(i);
            skin->sounds.append(sound);
        }
        for (int i = 0; i < 2; ++i) {
            auto v = std::make_shared<SkinVariable>();
            v->name = QStringLiteral("v%1").arg(i);
            v->type = pick(4);
            v->initValue = word();
            v->description = word();
            v->propertyType = pick(4);
            v->expose = flag();
            // Variable v0 stays without a logic block and v1 gets one with a single state, so both
            // forms are saved.
            if (i == 1) {
                v->logicBlock = std::make_shared<SkinElementLogicBlock>(v.get());
                auto state = std::make_shared<SkinElementLogicExpression>(v->logicBlock.get(), LogicVariable);
                state->newValue = word();
                state->addCondition(condition());
                v->logicBlock->addExpression(state);
            }
            skin->variables.append(v);
        }
        auto ext = std::make_shared<SkinExternalFile>();
        ext->fileType = 0;
        ext->url = QStringLiteral("lib.js");
        skin->externalFiles.append(ext);
        auto local = std::make_shared<SkinLocalFile>();
        local->fileName = QStringLiteral("font.woff2");
        // The length is given because the data begins with a zero byte; taken as a C string it
        // would be empty. The six bytes are 0, 1 and the letters "woff".
        local->data = QByteArray("\x00\x01woff", 6);
        skin->localFiles.append(local);
        auto color = std::make_shared<SkinExternalizedColor>();
        color->title = QStringLiteral("Accent");
        color->withAlpha = true;
        auto sub = std::make_shared<SkinExternalizedSubColor>();
        sub->color = QColor(255, 0, 0, 128);
        // Category 1 is an actual use of the colour. With 0, the master entry, the colour would
        // not survive a save and a load, as exposedColoursKeptWhileUsed shows.
        sub->colorCategory = 1;
        // "e0" is the id of the first element skin() makes with a fresh generator. The colour is
        // kept because it names an element that exists; with an unknown id the round trip would
        // lose it.
        sub->skinElements = {QStringLiteral("e0")};
        color->subColors.append(sub);
        skin->externalizedColors.append(color);
        return skin;
    }

private:
    QRandomGenerator m_random;
    // Not reset between calls: a second skin from the same generator goes on counting, and then
    // has no element "e0".
    int m_count = 0;
};

// Counts the descendants without the parent itself. For a root with "a", "b" holding "b1", and
// "c", the result is 1 + 2 + 1 = 4.
int countElements(const SkinElementSPtr &parent)
{
    int count = 0;
    for (const SkinElementSPtr &child : std::as_const(parent->children))
        count += 1 + countElements(child);
    return count;
}

// A skin whose skin.xml is the given body inside "<skin>", loaded without a package.
SkinSPtr skinFromXml(const QString &body, int *result = nullptr)
{
    // The body may be empty, which gives a skin without a version. The result code is optional,
    // and a caller that leaves it out has to judge the load by the skin alone.
    SkinSPtr skin = makeSkin();
    const int r = skin->fromXml((QStringLiteral("<skin>") + body + QStringLiteral("</skin>")).toUtf8(), nullptr);
    if (result)
        *result = r;
    return skin;
}

} // namespace

// QtTest runs the slots in the order of declaration and fills the table of a test from the slot of
// the same name with "_data". The tests build their own skins and share nothing but the folder
// m_dir.
class TestSkinFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomRoundTrip_data();
    void randomRoundTrip();
    void saveLoadSaveIsByteIdentical();
    void savedTextMatchesGolden_data();
    void savedTextMatchesGolden();
    void savedTextIsTheWholeDocumentsText_data();
    void savedTextIsTheWholeDocumentsText();
    void elementsWrittenPlainAsThroughTheDocument_data();
    void elementsWrittenPlainAsThroughTheDocument();
    void savedPackageHoldsTheText_data();
    void savedPackageHoldsTheText();
    void savedPackageIsTheSameOnOneCore_data();
    void savedPackageIsTheSameOnOneCore();
    void largeSavedDescriptionLoadsBack();
    void elementsReadAloneOrWithTheDocument_data();
    void elementsReadAloneOrWithTheDocument();
    void batchesReadPlainOrAsDocumentsInOrder_data();
    void batchesReadPlainOrAsDocumentsInOrder();
    void elementTextsReadFromTheirBytes_data();
    void elementTextsReadFromTheirBytes();
    void packageLayout();
    void localFileEntryNames_data();
    void localFileEntryNames();
    void failedLoadKeepsContentAndName();
    void parseErrorAndSwfMessages();
    void brokenElementTextsAreRefused_data();
    void brokenElementTextsAreRefused();
    void nestingDepth_data();
    void nestingDepth();
    void damagedPackageIsReported();
    void corpusOfDamagedPackages();
    void descriptionFaultsAreNamed_data();
    void descriptionFaultsAreNamed();
    void hostileDescriptionsAreRefused_data();
    void hostileDescriptionsAreRefused();
    void clipboardFormOfButton();
    void legacyRules_data();
    void legacyRules();
    void assignCopiesDeeply();
    void configurationTree();
    void exposedColoursKeptWhileUsed_data();
    void exposedColoursKeptWhileUsed();

private:
    // Holds the packages of many tests and is removed with the object. File names have to differ
    // between tests, and "missing.bcsk" must not be created, since failedLoadKeepsContentAndName
    // counts on its absence.
    QTemporaryDir m_dir;
};

void TestSkinFile::initTestCase()
{
    // QtTest calls this slot once before the tests, and a failure here keeps them from running.
    // The tables are set up first because reading and writing of enumerated settings in the tests
    // comes after it.
    initSkinEnumerationTables();
    QVERIFY(m_dir.isValid());
}

void TestSkinFile::randomRoundTrip_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("rounds");
    for (quint32 seed : {1u, 2u, 3u, 42u, 2026u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << 1;
    // Hundreds of children of the root are written and read a batch at a time.
    QTest::newRow("seed 5, hundreds of elements under the root") << 5u << 40;
}

void TestSkinFile::randomRoundTrip()
{
    QFETCH(quint32, seed);
    QFETCH(int, rounds);
    RandomSkin random(seed);
    SkinSPtr original = random.skin(rounds);
    // The seed in the name keeps the rows apart, so after a failure with one seed the file of
    // another is not what is looked at. Two rows with the same seed would overwrite each other.
    const QString path = m_dir.filePath(QStringLiteral("random-%1.bcsk").arg(seed));
    QCOMPARE(original->save(path), 0);
    SkinSPtr loaded = makeSkin();
    QCOMPARE(loaded->load(path), 0);
    // load() returns 0 even when it had to leave out an entry, as damagedPackageIsReported shows.
    // The list therefore needs a check of its own, or a lost file would be noticed merely through
    // the dump.
    QVERIFY(loaded->droppedEntries.isEmpty());

    const QStringList before = dumpSkin(*original);
    const QStringList after = dumpSkin(*loaded);
    // Lines are compared one at a time before the number of lines, so a failure names the first
    // field that differs, such as "root/3.angle", and not just two different sizes.
    for (int i = 0; i < std::min(before.size(), after.size()); ++i)
        QCOMPARE(after.at(i), before.at(i));
    QCOMPARE(after.size(), before.size());
}

void TestSkinFile::saveLoadSaveIsByteIdentical()
{
    RandomSkin random(7);
    SkinSPtr skin = random.skin();
    const QString first = m_dir.filePath(QStringLiteral("first.bcsk"));
    const QString second = m_dir.filePath(QStringLiteral("second.bcsk"));
    QCOMPARE(skin->save(first), 0);
    SkinSPtr loaded = makeSkin();
    QCOMPARE(loaded->load(first), 0);
    QCOMPARE(loaded->save(second), 0);
    ZipContainer a, b;
    QCOMPARE(a.read(first), 0);
    QCOMPARE(b.read(second), 0);
    // The texts are compared as unpacked entries and not as package files, because a package also
    // stores the time of writing and two saves may fall into different seconds.
    QCOMPARE(b.entryData(QStringLiteral("skin.xml")), a.entryData(QStringLiteral("skin.xml")));
    // Comparing the number of entries catches a file that the first load dropped or the second
    // save wrote twice, which the text of skin.xml need not reveal.
    QCOMPARE(b.entries.size(), a.entries.size());
    QVERIFY(a.entryData(QStringLiteral("skin.xml")).startsWith("<?xml version='1.0' encoding='utf-8'?>\n<skin>"));
}

void TestSkinFile::savedTextMatchesGolden_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QString>("golden");
    QTest::newRow("every kind of element with actions, modifiers and logic")
        << 3u << 1 << QStringLiteral("skinfile/random3.golden");
}

// The text of skin.xml is what other versions and tools read: pinned byte for byte, as
// written, and again after a load and a save.
void TestSkinFile::savedTextMatchesGolden()
{
    QFETCH(quint32, seed);
    QFETCH(int, rounds);
    QFETCH(QString, golden);
    RandomSkin random(seed);
    SkinSPtr skin = random.skin(rounds);
    // The container receives the pictures, sounds and files that the text refers to by name. The
    // same one has to be handed to fromXml below, or the loaded skin would lack their data and the
    // second text could differ.
    ZipContainer container;
    const QByteArray xml = skin->toXml(&container);
    TURNSCOPE_COMPARE_GOLDEN(xml, TestSupport::dataPath(golden));
    SkinSPtr loaded = makeSkin();
    QCOMPARE(loaded->fromXml(xml, &container), 0);
    ZipContainer again;
    QCOMPARE(loaded->toXml(&again), xml);
}

// The random skin of the row's "rounds", without elements where the row says "empty".
static SkinSPtr rowSkin()
{
    // QFETCH reads the row that is running, so this works outside the test slot as long as the
    // test's table has the columns "rounds" and "empty". The fixed seed gives the same skin for
    // the same row in the tests that use it.
    QFETCH(int, rounds);
    QFETCH(bool, empty);
    RandomSkin random(11);
    SkinSPtr skin = random.skin(rounds);
    if (empty)
        skin->rootElement->children.clear();
    return skin;
}

void TestSkinFile::savedTextIsTheWholeDocumentsText_data()
{
    // This table also serves savedPackageHoldsTheText and savedPackageIsTheSameOnOneCore, whose
    // data slots call this one. The columns are the ones rowSkin() fetches, so a change here
    // reaches three tests.
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("empty");
    QTest::newRow("a few elements") << 1 << false;
    QTest::newRow("hundreds of elements under the root") << 40 << false;
    QTest::newRow("no elements") << 1 << true;
}

void TestSkinFile::savedTextIsTheWholeDocumentsText()
{
    // The elements are written apart from the rest of the document: the text must still
    // be the one the DOM writes of the whole document.
    const SkinSPtr skin = rowSkin();
    const bool empty = skin->rootElement->children.isEmpty();
    ZipContainer container;
    const QByteArray xml = skin->toXml(&container);
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    // The declaration comes back as the document's first node and is written again. An
    // empty value is written with both its tags but reads back as no text at all, which
    // the DOM writes as one empty tag.
    static const QRegularExpression emptyValue(QStringLiteral("<([A-Za-z]+)([^<>]*)></\\1>"));
    // The back reference \1 makes sure that the two tags belong together: "<notes></notes>"
    // becomes "<notes/>", while "<a></b>" would stay. The second group carries over what else
    // stands in the opening tag.
    const QString written = QString::fromUtf8(xml).replace(emptyValue, QStringLiteral("<\\1\\2/>"));
    QCOMPARE(written, xmlText(document, 2));
    // elementsByTagName searches the whole subtree, so nested elements count as well, which
    // matches the recursive countElements. This catches elements lost or doubled in a text that is
    // otherwise well formed.
    QCOMPARE(document.documentElement().firstChildElement(QStringLiteral("elements"))
                 .elementsByTagName(QStringLiteral("element")).size(),
             empty ? 0 : countElements(skin->rootElement));
}

void TestSkinFile::elementsWrittenPlainAsThroughTheDocument_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("setNotes");
    QTest::addColumn<QString>("text");
    // The random skins hold every kind of element with actions, modifiers and logic, and
    // words with markup, quotes, non-ASCII letters and empty values.
    for (quint32 seed : {1u, 3u, 42u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << false << QString();
    QTest::newRow("line breaks, tabs and carriage returns in every element's notes")
        << 5u << true << QStringLiteral("one\r\ntwo\tthree ]]> <four> & \"five\" \u00e9\U0001F600");
    QTest::newRow("empty notes everywhere") << 6u << true << QString();
}

// Elements save themselves through the same node calls into a document or into plain
// elements; the text written of the plain elements must be the document's, byte for byte.
void TestSkinFile::elementsWrittenPlainAsThroughTheDocument()
{
    QFETCH(quint32, seed);
    QFETCH(bool, setNotes);
    QFETCH(QString, text);
    RandomSkin random(seed);
    SkinSPtr skin = random.skin(2);
    if (setNotes) {
        // The lambda calls itself for the children, which needs a named std::function captured by
        // reference; an auto variable could not be used in its own initialiser.
        std::function<void(const SkinElementSPtr &)> fill = [&](const SkinElementSPtr &e) {
            e->notes = text;
            for (const SkinElementSPtr &child : std::as_const(e->children))
                fill(child);
        };
        fill(skin->rootElement);
    }
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("elements"));
    document.appendChild(root);
    VlmConfigSkinElement domNode(root);
    BcXmlElement plainRoot(QStringLiteral("elements"));
    VlmConfigSkinElement plainNode(&plainRoot);
    ZipContainer domFiles;
    ZipContainer plainFiles;
    // Each way of writing has its own counter and its own container. The counter goes into file
    // names that end up in the text, so sharing one would make the two texts differ.
    int domCounter = 0;
    int plainCounter = 0;
    for (const SkinElementSPtr &child : std::as_const(skin->rootElement->children)) {
        // Both calls run the same save code on the same child; the target behind the node is what
        // differs. Saving must leave the child unchanged, otherwise the second call would start
        // from other values.
        child->save(domNode.addElement(), &domFiles, &domCounter);
        child->save(plainNode.addElement(), &plainFiles, &plainCounter);
    }
    QCOMPARE(plainCounter, domCounter);
    QString plainText;
    plainRoot.write(plainText, 1, 2);
    const QString domText = xmlText(root, 2);
    const QStringList plainLines = plainText.split(QLatin1Char('\n'));
    const QStringList domLines = domText.split(QLatin1Char('\n'));
    // Comparing line by line first makes a failure show the differing line. The full comparison
    // after it also covers a text that ends early.
    for (int i = 0; i < std::min(plainLines.size(), domLines.size()); ++i)
        QCOMPARE(plainLines.at(i), domLines.at(i));
    QCOMPARE(plainText, domText);
    // The array already holds "kept" to show that writeUtf8 appends and does not replace. The rest
    // has to equal the UTF-8 form of the text written as a string.
    QByteArray plainBytes("kept");
    plainRoot.writeUtf8(plainBytes, 1, 2);
    QCOMPARE(plainBytes, "kept" + domText.toUtf8());
    QCOMPARE(plainFiles.entries.size(), domFiles.entries.size());
}

void TestSkinFile::savedPackageHoldsTheText_data()
{
    savedTextIsTheWholeDocumentsText_data();
}

void TestSkinFile::largeSavedDescriptionLoadsBack()
{
    // What the program saves it opens again: a skin.xml of more than the 32 MiB the reader
    // once allowed loses nothing. Its elements carry texts of their own, as a skin's do;
    // one text of tens of megabytes is more than a skin may hold.
    const SkinSPtr skin = makeSkin();
    // The fixed seed makes a failure repeatable. Random words matter here because repeated text
    // would deflate so far that the package could pass the limit of 300 times its stored size
    // tested in hostileDescriptionsAreRefused.
    QRandomGenerator rng(7);
    QStringList texts;
    // A word has at most seven digits in base 36 plus a blank, about 7.5 characters on average.
    // 250 words in 12000 elements come to some 22 MB of text, and the other keys of the elements
    // bring the file past 32 MiB.
    for (int i = 0; i < 12000; ++i) {
        auto text = makeSkinElement<SkinElementText>(skin);
        QString words;
        for (int w = 0; w < 250; ++w)
            words += QString::number(rng.generate(), 36) + QLatin1Char(' ');
        // The closing "<end>" has to be escaped, and since it is the last piece of the text, its
        // return shows that the end was not cut off.
        text->text = words + QStringLiteral("<end>");
        texts << text->text;
        skin->rootElement->addChild(text);
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.bcsk"));
    QCOMPARE(skin->save(path), 0);
    ZipContainer saved;
    QCOMPARE(saved.read(path), 0);
    // Guards the test itself: if elements were stored in fewer bytes one day, the file could fall
    // below the size this test is about and the rest would pass without proving it.
    QVERIFY(saved.entryData(QStringLiteral("skin.xml")).size() > 32 * 1024 * 1024);
    const SkinSPtr loaded = makeSkin();
    QCOMPARE(loaded->load(path), 0);
    QCOMPARE(loaded->rootElement->children.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const auto back = std::dynamic_pointer_cast<SkinElementText>(loaded->rootElement->children.at(i));
        QVERIFY(back);
        QCOMPARE(back->text, texts.at(i));
    }
}

void TestSkinFile::savedPackageHoldsTheText()
{
    // A saved package deflates skin.xml in pieces, batch by batch of elements: read back,
    // its entry is the text toXml gives, sum and all.
    const SkinSPtr skin = rowSkin();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pieces.bcsk"));
    QCOMPARE(skin->save(path), 0);
    ZipContainer saved;
    QCOMPARE(saved.read(path), 0);
    // read() can return 0 for a package with entries it had to drop, so damage is asked for
    // separately, with the names of the dropped entries as the message.
    QVERIFY2(!saved.isDamaged(), qPrintable(saved.droppedEntries().join(QLatin1Char(','))));
    ZipContainer container;
    const QByteArray xml = skin->toXml(&container);
    QCOMPARE(saved.entryData(QStringLiteral("skin.xml")), xml);
    QStringList names;
    for (const ZipEntry &entry : std::as_const(saved.entries))
        names << entry.name;
    QStringList expected;
    for (const ZipEntry &entry : std::as_const(container.entries))
        expected << entry.name;
    // toXml puts the asset files into its container but not the text itself. A saved package
    // therefore has the same names in the same order, followed by skin.xml as the last entry.
    QCOMPARE(names, expected << QStringLiteral("skin.xml"));
    // In the ZIP format, method 8 is deflate and 0 is stored. This makes sure that the entry went
    // through the compressed path the test is about.
    QCOMPARE(int(saved.entries.last().method), 8);
}

void TestSkinFile::savedPackageIsTheSameOnOneCore_data()
{
    savedTextIsTheWholeDocumentsText_data();
}

void TestSkinFile::savedPackageIsTheSameOnOneCore()
{
    // With one core the pieces of skin.xml are deflated by the saving thread itself
    // instead of by workers: the file is the same, byte for byte.
    const SkinSPtr skin = rowSkin();
    QTemporaryDir folder;
    const QString many = folder.filePath(QStringLiteral("many.bcsk"));
    const QString one = folder.filePath(QStringLiteral("one.bcsk"));
    QCOMPARE(skin->save(many), 0);
    // Keeps the set of cores the process started with. It serves to find a core that may be used
    // and to undo the restriction after the second save.
    cpu_set_t allowed;
    QCOMPARE(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    if (CPU_COUNT(&allowed) < 2)
        QSKIP("this process may use one core only");
    cpu_set_t first;
    CPU_ZERO(&first);
    // Takes the first core of the allowed set and not simply core 0, which a container or a task
    // set may have excluded; asking for that one would fail.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &first);
            break;
        }
    }
    // The first argument 0 means the calling thread. Threads started by it later inherit the mask.
    QCOMPARE(sched_setaffinity(0, sizeof(first), &first), 0);
    // Asked while the restriction is in force and checked after it is lifted. If Qt still saw
    // several cores, the save would have taken the ordinary path and the comparison would prove
    // nothing.
    const bool oneCore = QThread::idealThreadCount() == 1;
    const int saved = skin->save(one);
    // Comes before the checks on purpose: a failing QVERIFY or QCOMPARE leaves the function at
    // once, and the tests after it would then run on a single core.
    sched_setaffinity(0, sizeof(allowed), &allowed);
    QVERIFY(oneCore);
    QCOMPARE(saved, 0);
    QFile a(many);
    QFile b(one);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The entries carry the time of their write, which may fall on another second.
    QVERIFY(ZipTestSupport::withoutEntryTimes(a.readAll()) == ZipTestSupport::withoutEntryTimes(b.readAll()));
    ZipContainer reread;
    QCOMPARE(reread.read(one), 0);
    QVERIFY(!reread.isDamaged());
}

void TestSkinFile::elementsReadAloneOrWithTheDocument_data()
{
    // Each text has the elements "a" (text "x & y"), "b" and "c" under the root, "b"
    // holding "b1", in the company of declarations, comments and other nodes.
    QTest::addColumn<QString>("xml");
    // The third element has a blank inside its opening tag, a legal form that a search for the
    // exact text "<element>" would miss.
    const QString elements = QStringLiteral(
        "<element><type>text</type><id>a</id><text>x &amp; y</text></element>"
        "<element><type>container</type><id>b</id><element><type>text</type><id>b1</id></element></element>"
        "<element ><type>text</type><id>c</id></element>");
    QTest::newRow("plain") << QStringLiteral("<skin><elements>%1</elements></skin>").arg(elements);
    QTest::newRow("declaration, spaces and comments")
        << QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n<skin>\n <width>9</width><elements>\n <!-- c -->%1\n "
                          "</elements></skin>\n")
               .arg(elements);
    QTest::newRow("character outside the basic plane")
        << QStringLiteral("<skin><notes>\U0001F600</notes><elements>%1</elements></skin>").arg(elements);
    // The element "z" of the second node must not appear in the list of ids, neither added at the
    // end nor in place of the first node's elements.
    QTest::newRow("a second elements node is not the skin's")
        << QStringLiteral("<skin><elements>%1</elements><elements><element><type>text</type><id>z</id></element>"
                          "</elements></skin>")
               .arg(elements);
    QTest::newRow("line breaks of every kind")
        << QStringLiteral("<skin>\r\n<elements>\r\n%1\r\n</elements>\r\n</skin>").arg(elements);
    // Forms the quick cut reads, and forms it leaves to the full reader.
    QTest::newRow("numeric references") << QStringLiteral("<skin><elements>%1</elements></skin>").arg(
        QString(elements).replace(QStringLiteral("x &amp; y"), QStringLiteral("x &#38;&#x20;y")));
    // The two empty elements have neither a type nor an image, so they are skipped on loading and
    // the list of ids stays the same as in the other rows.
    QTest::newRow("empty tags and spaces in tags")
        << QStringLiteral("<skin ><elements><note/><element/>%1<element /></elements ><empty/></skin>").arg(elements);
    QTest::newRow("attributes")
        << QStringLiteral("<skin version=\"5\"><elements>%1</elements></skin>").arg(elements);
    QTest::newRow("CDATA")
        << QStringLiteral("<skin><elements>%1</elements></skin>")
               .arg(QString(elements).replace(QStringLiteral("x &amp; y"), QStringLiteral("<![CDATA[x & y]]>")));
    QTest::newRow("processing instruction among the elements")
        << QStringLiteral("<skin><elements><?note x?>%1</elements></skin>").arg(elements);
}

void TestSkinFile::elementsReadAloneOrWithTheDocument()
{
    QFETCH(QString, xml);
    SkinSPtr skin = makeSkin();
    QCOMPARE(skin->fromXml(xml.toUtf8(), nullptr), 0);
    QStringList ids;
    QStringList texts;
    for (const SkinElementSPtr &e : std::as_const(skin->rootElement->children)) {
        // The ids are gathered with the parent's id in front, "b/b1", so an element that was read
        // but hung in the wrong place is noticed as well.
        ids << e->id();
        for (const SkinElementSPtr &c : std::as_const(e->children))
            ids << e->id() + QLatin1Char('/') + c->id();
        if (const auto *text = dynamic_cast<const SkinElementText *>(e.get()))
            texts << text->text;
    }
    QCOMPARE(ids, QStringList({"a", "b", "b/b1", "c"}));
    QCOMPARE(texts.value(0), QStringLiteral("x & y"));
}

// Elements are read a batch at a time, as plain elements where a batch holds only the
// form the program writes and as a document where it holds more (a comment, an
// attribute): a skin of both kinds of batch reads every element, in order, with its text.
void TestSkinFile::batchesReadPlainOrAsDocumentsInOrder_data()
{
    QTest::addColumn<QString>("odd");
    QTest::addColumn<int>("children");
    QTest::newRow("comment") << QStringLiteral("<!-- note -->") << 0;
    QTest::newRow("attribute") << QStringLiteral("<note kind=\"x\"/>") << 0;
    QTest::newRow("CDATA") << QStringLiteral("<note><![CDATA[<x>]]></note>") << 0;
    // Batches of elements that hold many end at their text's size, not their count.
    QTest::newRow("comment among containers") << QStringLiteral("<!-- note -->") << 30;
}

void TestSkinFile::batchesReadPlainOrAsDocumentsInOrder()
{
    QFETCH(QString, odd);
    QFETCH(int, children);
    constexpr int count = 1100;
    QString inner;
    for (int c = 0; c < children; ++c)
        inner += QStringLiteral("<element><type>text</type><id>c%1</id><text>%2</text></element>")
                     .arg(c)
                     .arg(QString(40, QLatin1Char('x')));
    QString xml = QStringLiteral("<skin><elements>");
    for (int i = 0; i < count; ++i) {
        // The first marker occurs twice and both get the number. The text ends in a carriage
        // return and a line feed, which an XML reader has to turn into one line feed, as the
        // comparison below expects.
        xml += QStringLiteral("<element><type>text</type><id>e%1</id><text>t &amp; %1\r\n</text>%2%3</element>")
                   .arg(i)
                   .arg(i == 700 ? odd : QString(), inner);
    }
    xml += QStringLiteral("</elements></skin>");
    for (const bool validUtf8 : {true, false}) {
        SkinSPtr skin = makeSkin();
        // Bytes that are no UTF-8 have the elements cut from the text as a string.
        QByteArray bytes = xml.toUtf8();
        // The byte is put into notes in front of the elements, so the whole is no valid UTF-8
        // while the elements are unchanged. The same expectations then hold for both passes.
        if (!validUtf8)
            bytes.replace("<skin>", "<skin><notes>\xFF</notes>");
        QCOMPARE(skin->fromXml(bytes, nullptr), 0);
        QCOMPARE(skin->rootElement->children.size(), count);
        for (int i = 0; i < count; ++i) {
            const auto *element = dynamic_cast<const SkinElementText *>(skin->rootElement->children.at(i).get());
            QVERIFY(element);
            QCOMPARE(element->id(), QStringLiteral("e%1").arg(i));
            QCOMPARE(element->text, QStringLiteral("t & %1\n").arg(i));
            QCOMPARE(element->children.size(), children);
            // With 30 children the last one has to be "c29". Checking the count and the last id
            // shows that the list is complete and has not run over into the next element.
            if (children > 0)
                QCOMPARE(element->children.last()->id(), QStringLiteral("c%1").arg(children - 1));
        }
    }
}

// The elements of a skin in valid UTF-8 are cut from its bytes; other bytes go through
// the text as before. Either way a text reads the same: as UTF-8 whatever the declaration
// says, bytes that are no UTF-8 as replacement characters, zero bytes dropped.
void TestSkinFile::elementTextsReadFromTheirBytes_data()
{
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("read");
    const QByteArray utf8 = "<?xml version='1.0' encoding='utf-8'?>\n";
    QTest::newRow("two- and three-byte characters")
        << utf8 << QByteArray("caf\xC3\xA9 \xE4\xB8\xAD") << 0 << QStringLiteral("caf\u00E9 \u4E2D");
    QTest::newRow("a character outside the basic plane")
        << utf8 << QByteArray("smile \xF0\x9F\x98\x80") << 0 << QStringLiteral("smile \U0001F600");
    QTest::newRow("a declaration of another encoding is not heeded")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?>\n") << QByteArray("caf\xC3\xA9") << 0
        << QStringLiteral("caf\u00E9");
    // The literal is split after \xFF because "b" is a hexadecimal digit and would otherwise
    // become part of the escape. The result is three bytes, of which the middle one reads as
    // U+FFFD.
    QTest::newRow("a byte that is no UTF-8") << utf8 << QByteArray("a\xFF" "b") << 0 << QStringLiteral("a\uFFFDb");
    // The length 4 is given so that the zero bytes are kept: a, 0, b, 0. Without it the array
    // would end after the first letter.
    QTest::newRow("zero bytes are dropped") << utf8 << QByteArray("a\0b\0", 4) << 0 << QStringLiteral("ab");
    QTest::newRow("a character XML refuses, U+FFFE") << utf8 << QByteArray("a\xEF\xBF\xBE" "b") << -2 << QString();
}

void TestSkinFile::elementTextsReadFromTheirBytes()
{
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QString, read);
    KeptSkinLoad load;
    // A plain element goes first, so the tested text is not at the very start. The declaration
    // comes from the row, since the encoding it names must not change how the bytes are read.
    const QByteArray xml = declaration + "<skin><elements><element><type>text</type><id>first</id></element>"
        "<element><type>text</type><id>second</id><text>" + text + "</text></element></elements></skin>\n";
    QCOMPARE(load.skin->fromXml(xml, nullptr), result);
    // For a refused text there is no element to look at. What counts then is that one error was
    // recorded and that the element "kept" is still the skin's whole content.
    if (result != 0) {
        QVERIFY(load.refusedKeepingContent());
        return;
    }
    QCOMPARE(load.skin->rootElement->children.size(), 2);
    const auto *second = dynamic_cast<const SkinElementText *>(load.skin->rootElement->children.at(1).get());
    QVERIFY(second);
    QCOMPARE(second->text, read);
}

void TestSkinFile::packageLayout()
{
    SkinSPtr skin = makeSkin();
    auto button = makeSkinElement<SkinElementButton>(skin);
    button->setId(QStringLiteral("Btn"));
    // The file names given here do not reach the package. Its entries are named after the
    // element's id in lower case, "btn.png", with "__o" added for the picture shown on hover.
    button->images[0]->setData(tinyPng(qRgb(1, 2, 3)), QStringLiteral("a.png"));
    button->images[1]->setData(tinyPng(qRgb(4, 5, 6)), QStringLiteral("b.png"));
    skin->rootElement->addChild(button);
    for (int i = 0; i < 3; ++i)
        skin->sounds.append(std::make_shared<SkinSound>(skin));
    auto local = std::make_shared<SkinLocalFile>();
    local->fileName = QStringLiteral("style.min.css");
    skin->localFiles.append(local);
    const QString path = m_dir.filePath(QStringLiteral("layout.bcsk"));
    // With false, the skin does not take over the path as its own file name, which the next line
    // checks. Saving without that argument does set it, as failedLoadKeepsContentAndName shows.
    QCOMPARE(skin->save(path, false), 0);
    QVERIFY(skin->fileName.isEmpty());
    ZipContainer zip;
    QCOMPARE(zip.read(path), 0);
    QStringList names;
    for (const ZipEntry &e : zip.entries)
        names << e.name;
    // The number in "__cb_5.css" counts the files before it: two pictures and three sounds take 0
    // to 4. Of "style.min.css" just the last suffix is used.
    QCOMPARE(names, QStringList({"btn.png", "btn__o.png", "snd_0.mp3", "snd_1.mp3", "snd_2.mp3",
                                 "__cb_5.css", "skin.xml"}));
}

void TestSkinFile::localFileEntryNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("entry");

    QTest::newRow("plain suffix") << "logo.svg" << "__cb_0.svg";
    // What follows the last dot is "files/logo", which is no suffix because it contains a
    // separator. The entry then ends in a bare dot, and so do the remaining rows.
    QTest::newRow("no suffix in a dotted folder") << "/home/me/my.files/logo" << "__cb_0.";
    QTest::newRow("Windows path") << "C:\\skins.old\\logo" << "__cb_0.";
    QTest::newRow("suffix that climbs out") << "x./../../evil" << "__cb_0.";
    QTest::newRow("suffix with a separator") << "a.b\\c" << "__cb_0.";
}

// The package entry of a local file takes the file's suffix only when it is one: a name
// from a folder or a hostile name never puts a path into the package.
void TestSkinFile::localFileEntryNames()
{
    QFETCH(QString, fileName);
    QFETCH(QString, entry);
    SkinSPtr skin = makeSkin();
    auto local = std::make_shared<SkinLocalFile>();
    local->fileName = fileName;
    local->data = "body";
    skin->localFiles.append(local);
    const QString path = m_dir.filePath(QStringLiteral("local.bcsk"));
    QCOMPARE(skin->save(path, false), 0);
    ZipContainer zip;
    QCOMPARE(zip.read(path), 0);
    // The local file is the first entry, since the skin has no other assets and skin.xml is
    // written at the end.
    QCOMPARE(zip.entries.first().name, entry);
    // It loads back under its own name, with its bytes.
    SkinSPtr loaded = makeSkin();
    QCOMPARE(loaded->load(path), 0);
    QCOMPARE(loaded->localFiles.size(), 1);
    QCOMPARE(loaded->localFiles.first()->fileName, fileName);
    QCOMPARE(loaded->localFiles.first()->data, QByteArray("body"));
}

void TestSkinFile::failedLoadKeepsContentAndName()
{
    SkinSPtr skin = makeSkin();
    auto e = makeSkinElement<SkinElement>(skin);
    e->setId(QStringLiteral("kept"));
    skin->rootElement->addChild(e);
    const QString good = m_dir.filePath(QStringLiteral("good.bcsk"));
    QCOMPARE(skin->save(good), 0);
    QCOMPARE(skin->fileName, good);

    QFile broken(m_dir.filePath(QStringLiteral("broken.bcsk")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a package");
    broken.close();
    // A file that is no package and one that does not exist both give -2. Neither may touch the
    // skin, so its name still points to the last good file and its element is still there.
    QCOMPARE(skin->load(broken.fileName()), -2);
    QCOMPARE(skin->load(m_dir.filePath(QStringLiteral("missing.bcsk"))), -2);
    QCOMPARE(skin->fileName, good);
    QCOMPARE(skin->rootElement->children.size(), 1);
    QCOMPARE(skin->rootElement->children.first()->id(), QStringLiteral("kept"));
}

void TestSkinFile::parseErrorAndSwfMessages()
{
    RecordingSink sink;
    SkinMessageSink *previous = SkinMessageSink::setCurrent(&sink);
    SkinSPtr skin = makeSkin();
    // Messages are shown only for a skin that asks for them. The second skin further down leaves
    // this off and has to stay silent for the same text.
    skin->showLoadMessages = true;
    QCOMPARE(skin->fromXml("<skin><elements>", nullptr), -2);
    QCOMPARE(sink.messages.size(), 1);
    QVERIFY(sink.messages.first().startsWith(QLatin1String("0|Loading Skin|Skin error: ")));
    QVERIFY(sink.messages.first().contains(QLatin1String("\nLine ")));

    sink.messages.clear();
    // Two elements of a type that is no longer supported: each gives a message of its own and is
    // left out, while the load as a whole succeeds with 0. changedOnLoad records that the skin no
    // longer matches its file.
    const QByteArray twoSwf = "<skin><elements><element><type>swf</type></element>"
                              "<element><type>swf</type></element></elements></skin>";
    QCOMPARE(skin->fromXml(twoSwf, nullptr), 0);
    QCOMPARE(sink.messages.size(), 2);
    QVERIFY(skin->changedOnLoad);
    QVERIFY(skin->rootElement->children.isEmpty());

    SkinSPtr quiet = makeSkin();
    sink.messages.clear();
    QCOMPARE(quiet->fromXml(twoSwf, nullptr), 0);
    QVERIFY(sink.messages.isEmpty());
    // Without messages the flag stays false as well, although the same elements were left out.
    // Code that needs to know of the change has to switch the messages on before it loads.
    QVERIFY(!quiet->changedOnLoad);
    SkinMessageSink::setCurrent(previous);
}

// Texts that are no well-formed XML inside an element are refused with the place of the
// fault, whichever reader cuts the elements out, and the skin keeps its content.
void TestSkinFile::brokenElementTextsAreRefused_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::newRow("tags that do not match") << QByteArray("<element><id>a</type></element>");
    QTest::newRow("an unknown entity") << QByteArray("<element><id>a &nope; b</id></element>");
    QTest::newRow("a reference to a character XML refuses") << QByteArray("<element><id>a &#1; b</id></element>");
    // A general number parser would accept "+65" and give the letter A. XML allows digits alone,
    // so the reference has to be refused.
    QTest::newRow("a reference with a sign") << QByteArray("<element><id>a &#+65; b</id></element>");
    QTest::newRow("a reference with spaces") << QByteArray("<element><id>a &#x 41; b</id></element>");
    // 0x1100000 lies above 0x10FFFF, the last code point of Unicode. A reader that cuts the value
    // down to its low bits could turn it into some other character.
    QTest::newRow("a reference beyond any character") << QByteArray("<element><id>a &#x1100000; b</id></element>");
    QTest::newRow("a control character") << QByteArray("<element><id>a \x01 b</id></element>");
    QTest::newRow("the end of a CDATA section in text") << QByteArray("<element><id>a ]]> b</id></element>");
    QTest::newRow("a name of several colons") << QByteArray("<element><a:b:c>1</a:b:c></element>");
    QTest::newRow("an unclosed element") << QByteArray("<element><id>a</id>");
    // The piece closes the skin and opens another, and the tags added after it close the second
    // one. The tags match throughout, so the fault is the second root and nothing else.
    QTest::newRow("a second root") << QByteArray("<element/></elements></skin><skin><elements>");
}

void TestSkinFile::brokenElementTextsAreRefused()
{
    QFETCH(QByteArray, element);
    KeptSkinLoad load;
    const QByteArray xml = "<?xml version='1.0' encoding='utf-8'?>\n<skin><elements>"
        "<element><type>text</type><id>fine</id></element>" + element + "</elements></skin>\n";
    QCOMPARE(load.skin->fromXml(xml, nullptr), -2);
    QVERIFY2(load.refusedKeepingContent(), qPrintable(load.sink.messages.join(QLatin1Char('\n'))));
    QVERIFY(load.sink.messages.first().contains(QLatin1String("\nLine 2, Column ")));
}

void TestSkinFile::nestingDepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QByteArray>("prolog");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("result");
    QTest::newRow("a deep but sensible tree loads") << 100 << QByteArray() << QByteArray() << 0;
    // A few kilobytes of package unpack into this; it must fail like any broken file.
    QTest::newRow("a tree nested far beyond any skin is refused") << 20000 << QByteArray() << QByteArray() << -2;
    // Texts whose elements are read as one document, not cut into pieces, are checked
    // just the same.
    QTest::newRow("with a document type, refused") << 20000 << QByteArray("<!DOCTYPE skin>") << QByteArray() << -2;
    QTest::newRow("with a character outside the basic plane, refused")
        << 20000 << QByteArray() << QByteArray("\xF0\x9F\x98\x80") << -2;
    QTest::newRow("with a character outside the basic plane, loads")
        << 100 << QByteArray() << QByteArray("\xF0\x9F\x98\x80") << 0;
}

void TestSkinFile::nestingDepth()
{
    QFETCH(int, depth);
    QFETCH(QByteArray, prolog);
    QFETCH(QByteArray, id);
    QFETCH(int, result);
    KeptSkinLoad load;
    // The first container is written out with the id, depth - 1 more follow inside it, and depth
    // closing tags end them all. With a depth of 100 that gives 100 nested elements.
    const QByteArray xml = prolog + "<skin><elements><element><type>container</type><id>" + id + "</id>"
        + QByteArray("<element><type>container</type>").repeated(depth - 1)
        + QByteArray("</element>").repeated(depth) + "</elements><version>5</version></skin>";
    QCOMPARE(load.skin->fromXml(xml, nullptr), result);
    if (result == 0) {
        QVERIFY(load.sink.messages.isEmpty());
        int levels = 0;
        // Follows the first child down from the root and counts the steps. A deep tree that was
        // cut short would load with 0 but give fewer levels than were written.
        for (SkinElementSPtr e = load.skin->rootElement; !e->children.isEmpty(); e = e->children.first())
            ++levels;
        QCOMPARE(levels, depth);
    } else {
        QVERIFY(load.refusedKeepingContent());
    }
}

void TestSkinFile::damagedPackageIsReported()
{
    RandomSkin random(11);
    SkinSPtr skin = random.skin();
    const QString path = m_dir.filePath(QStringLiteral("damaged.bcsk"));
    QCOMPARE(skin->save(path), 0);
    ZipContainer zip;
    QCOMPARE(zip.read(path), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // Spoil the bytes of the first sound: its entry is dropped, the rest loads.
    const int at = bytes.indexOf("ID3");
    // The mark is found in the raw file because the bytes of a sound stand in the package as they
    // are. Were sounds deflated, the search would find nothing and this check would say so.
    QVERIFY(at > 0);
    // Changing one byte leaves the sizes and the directory of the package intact, so the damage
    // shows up in the entry's checksum alone.
    bytes[at] = 'X';
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    SkinSPtr loaded = makeSkin();
    QCOMPARE(loaded->load(path), 0);
    // Dropping an entry is not a failed load: the result is 0 and the name is listed. The sound
    // itself stays in the skin without data, and the sound after it keeps its own.
    QCOMPARE(loaded->droppedEntries, QStringList({"snd_0.mp3"}));
    QVERIFY(loaded->sounds.first()->data.isEmpty());
    QCOMPARE(loaded->sounds.at(1)->data, QByteArray("ID3") + char(1));
}

// Truncated and corrupted packages from the fixture folder load without a crash; each
// either fails as a whole or names what it dropped.
void TestSkinFile::corpusOfDamagedPackages()
{
    const QString folder = TestSupport::dataPath(QStringLiteral("damaged"));
    QDirIterator it(folder, {QStringLiteral("*.bcsk")}, QDir::Files);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        SkinSPtr skin = makeSkin();
        const int result = skin->load(path);
        // Two results are allowed here, a refusal or a load, because the fixtures are damaged in
        // different ways. The path is the message, as the loop runs over many files.
        QVERIFY2(result == -2 || result == 0, qPrintable(path));
        if (result == 0 && QFileInfo(path).fileName().startsWith(QLatin1String("bad-entry")))
            QVERIFY2(!skin->droppedEntries.isEmpty(), qPrintable(path));
        // Whatever was loaded, even nothing, must still be fit to work with. These calls walk the
        // whole skin and would stumble over half-built elements.
        skin->assignScriptNames();
        skin->toXml(nullptr);
    }
    // If the fixture folder were missing or empty, the loop would not run and the test would pass
    // without testing anything. The minimum count prevents that.
    QVERIFY(files >= 5);
}

// A package whose skin.xml is missing, too large, empty, zeros or nested too deep fails
// with what is wrong, not with a parser's "premature end of document".
void TestSkinFile::descriptionFaultsAreNamed_data()
{
    QTest::addColumn<bool>("withDescription");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<qint64>("declaredSize"); // what skin.xml claims to inflate to; 0: its size
    QTest::addColumn<QString>("error");
    QTest::newRow("no skin.xml") << false << QByteArray() << qint64(0) << "Skin error: the package holds no skin.xml";
    QTest::newRow("larger than a description may be")
        << true << QByteArray(4096, '\0') << ZipContainer::maxDescriptionSize + 1
        << "Skin error: skin.xml is left out: larger than 1024 MiB";
    QTest::newRow("only NUL bytes") << true << QByteArray(4096, '\0') << qint64(0)
                                    << "Skin error: not XML: it holds only NUL bytes";
    QTest::newRow("empty") << true << QByteArray() << qint64(0) << "Skin error: empty, no XML";
    QTest::newRow("nested too deep")
        << true << TestSupport::nestedXml(100000, "skin") << qint64(0)
        << "Skin error: nested more than 256 levels deep\nLine 257, Column 6";
}

void TestSkinFile::descriptionFaultsAreNamed()
{
    QFETCH(bool, withDescription);
    QFETCH(QByteArray, description);
    QFETCH(qint64, declaredSize);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("faulty.bcsk"));
    {
        // Stored, so that each text's own fault is reached, however far it would deflate.
        ZipContainer package;
        package.compress = false;
        // The other entry is added in any case, so a package without skin.xml is still a valid
        // package with content, and the error can be about the missing description alone.
        if (withDescription)
            package.addEntry(description, QStringLiteral("skin.xml"));
        package.addEntry(QByteArray("x"), QStringLiteral("other.txt"));
        QByteArray bytes = package.toByteArray();
        // Overwrites the size that the entry declares while its 4096 bytes stay as they are, so a
        // test of more than 1 GiB needs no such file. The value, 1024 MiB plus one byte, fits the
        // 32 bits of the field.
        if (declaredSize > 0)
            ZipTestSupport::declareEntrySize(bytes, "skin.xml", quint32(declaredSize));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    SkinSPtr skin = makeSkin();
    // The width stands for the skin's settings as a whole: a failed load must not leave it
    // changed, and must not adopt the name of the faulty file.
    const int width = skin->width;
    QCOMPARE(skin->load(path), -2);
    QCOMPARE(skin->loadError, error);
    QCOMPARE(skin->width, width);
    QVERIFY(skin->fileName.isEmpty());
}

namespace {

// A package whose skin.xml is head, count repeats of chunk and tail, deflated in one
// stream at the best level as an archiver would: a few hundred kilobytes of package for
// hundreds of megabytes of text, made without holding the text.
QByteArray repeatedDescriptionPackage(const QByteArray &head, const QByteArray &chunk, int count, const QByteArray &tail)
{
    // The negative window size asks zlib for a raw deflate stream without its own header and
    // checksum, which is the form a ZIP entry holds.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray deflated;
    // The checksum and the size are those of the unpacked text. They are kept up piece by piece
    // because the text as a whole is at no time in memory.
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 size = 0;
    const auto feed = [&](const QByteArray &bytes, bool last) {
        crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()));
        size += bytes.size();
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        char out[65536];
        int rc = Z_OK;
        // A full output buffer means that more may be waiting, so the loop goes round again. For
        // the last piece it also goes on until zlib reports the end of the stream, or the closing
        // bytes would be missing.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof(out);
            rc = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            deflated.append(out, qsizetype(sizeof(out) - stream.avail_out));
        } while (stream.avail_out == 0 || (last && rc != Z_STREAM_END));
    };
    feed(head, false);
    // The same chunk is fed again and again; with one of 1 MiB and a count of 512, half a gigabyte
    // passes through while one chunk is held.
    for (int i = 0; i < count; ++i)
        feed(chunk, false);
    feed(tail, true);
    // Frees the state that deflateInit2 allocated and has to come after the last piece. The output
    // collected so far is an array of our own and stays valid.
    deflateEnd(&stream);
    ZipContainer package;
    package.addDeflatedEntry(deflated, quint32(crc), size, QStringLiteral("skin.xml"));
    return package.toByteArray();
}

// One element is 51 bytes long: 9 for the opening tag, 22 for the type, 10 for the id and 10 for
// the closing tag. The expected columns in the table below are calculated from this.
QByteArray flatContainers(int count)
{
    return QByteArray("<element><type>container</type><id>c</id></element>").repeated(count);
}

} // namespace

// Descriptions that ask for far more work than their bytes: each is refused at once,
// naming what was too large, before the text is unpacked or read as a tree.
void TestSkinFile::hostileDescriptionsAreRefused_data()
{
    QTest::addColumn<QByteArray>("package"); // a package to load, or empty
    QTest::addColumn<QByteArray>("description"); // otherwise the text read by fromXml
    QTest::addColumn<QString>("error");

    const QByteArray mib(1024 * 1024, 'a');
    QTest::newRow("one id of 512 MiB in a package of some 500 KB")
        << repeatedDescriptionPackage("<skin><elements><element><type>text</type><id>", mib, 512,
                                      "</id></element></elements></skin>")
        << QByteArray()
        << "Skin error: skin.xml is left out: unpacks to 512.0 MiB from %1 KiB, more than 300 times its stored size";
    // 1.3 million elements of 51 bytes: 64 MiB.
    QTest::newRow("1.3 million flat elements in a package of some 200 KB")
        << repeatedDescriptionPackage("<skin><elements>", flatContainers(20000), 65, "</elements></skin>")
        << QByteArray()
        << "Skin error: skin.xml is left out: unpacks to 63.2 MiB from %1 KiB, more than 300 times its stored size";
    // The place is the start of the first element over the limit: 16 characters for the skin and
    // elements tags, 1000000 times 51 for the elements allowed, and 1, which gives column
    // 51000017.
    QTest::newRow("1.3 million flat elements")
        << QByteArray() << "<skin><elements>" + flatContainers(1300000) + "</elements></skin>"
        << "Skin error: more than 1000000 elements\nLine 1, Column 51000017";
    // The attributes send this text to the full reader, which names the end of the opening tag.
    // The head has 22 characters and an element 47, so 22 + 47000000 + 15 gives column 47000037.
    QTest::newRow("1.3 million flat elements with attributes")
        << QByteArray()
        << "<skin a='1'><elements>" + QByteArray("<element v='1'><type>container</type></element>").repeated(1300000)
            + "</elements></skin>"
        << "Skin error: more than 1000000 elements\nLine 1, Column 47000037";
    // The quick cut names the place where the text begins: 16 characters for the head, 9 + 17 + 4
    // for the element, type and id tags, so the text starts in column 47.
    QTest::newRow("a text longer than a skin's text may be")
        << QByteArray() << "<skin><elements><element><type>text</type><id>" + QByteArray(17 * 1024 * 1024, 'a')
            + "</id></element></elements></skin>"
        << "Skin error: a text longer than 16 MiB\nLine 1, Column 47";
    // The full reader notices the length when the text is over. The head is 52 characters here,
    // the text 17 * 1024 * 1024 = 17825792, and the next column is 17825845.
    QTest::newRow("a long text where the quick cut gives up")
        << QByteArray() << "<skin a='1'><elements><element><type>text</type><id>" + QByteArray(17 * 1024 * 1024, 'a')
            + "</id></element></elements></skin>"
        << "Skin error: a text longer than 16 MiB\nLine 1, Column 17825845";
    // Found as a skin of 60 texts of 16 MiB each: every text within its limit, the skin
    // cost 4.7 GB. Nine texts of 15 MiB pass the skin's 128 MiB of text in all with the
    // ninth; the refusal names where it begins (the quick cut) or ends (the full reader).
    const qsizetype textBytes = 15 * 1024 * 1024;
    const QByteArray textElement =
        "<element><type>text</type><id>" + QByteArray(textBytes, 'a') + "</id></element>";
    // The distance from the start of the elements to the ninth text: eight whole elements and the
    // 30 characters of tags before the text. Eight texts make 120 MiB and pass; the ninth brings
    // the sum to 135 MiB.
    const qint64 ninthText = 8 * textElement.size() + qint64(strlen("<element><type>text</type><id>"));
    QTest::newRow("texts that add up past a skin's text in all")
        << QByteArray() << "<skin><elements>" + textElement.repeated(9) + "</elements></skin>"
        << QStringLiteral("Skin error: more than 128 MiB of text in all\nLine 1, Column %1").arg(16 + ninthText + 1);
    QTest::newRow("texts that add up, where the quick cut gives up")
        << QByteArray() << "<skin a='1'><elements>" + textElement.repeated(9) + "</elements></skin>"
        << QStringLiteral("Skin error: more than 128 MiB of text in all\nLine 1, Column %1").arg(22 + ninthText + textBytes + 1);
    // The declaration is refused for being there, so its entity is not expanded. Column 42 is the
    // closing bracket of the declaration, which is 42 characters long.
    QTest::newRow("a document type")
        << QByteArray()
        << QByteArray("<?xml version='1.0'?>\n<!DOCTYPE skin [<!ENTITY a 'aaaaaaaaaa'>]>\n"
                      "<skin><elements><element><type>text</type><id>&a;&a;</id></element></elements></skin>")
        << "Skin error: a document type declaration, which a skin does not have\nLine 2, Column 42";
    // The second line has 30 characters of tags and the letter a before the character, which puts
    // it in column 32. The column counts characters from the last line break, not from the start
    // of the text.
    QTest::newRow("U+FFFE in a text")
        << QByteArray() << QByteArray("<skin><elements>\n<element><type>text</type><id>a\xef\xbf\xbe</id></element></elements></skin>")
        << "Skin error: the character U+FFFE is not allowed in XML\nLine 2, Column 32";
    QTest::newRow("U+0001 in a text")
        << QByteArray() << QByteArray("<skin><elements><element><type>text</type><id>a\x01</id></element></elements></skin>")
        << "Skin error: the character U+0001 is not allowed in XML\nLine 1, Column 48";
}

void TestSkinFile::hostileDescriptionsAreRefused()
{
    QFETCH(QByteArray, package);
    QFETCH(QByteArray, description);
    QFETCH(QString, error);
    SkinSPtr skin = makeSkin();
    // A row fills one of the two columns. A package goes through load(), where its sizes can be
    // judged before unpacking; a description goes straight to fromXml and its own limits.
    if (!package.isEmpty()) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hostile.bcsk"));
        QVERIFY(TestSupport::putFile(path, package));
        // Keeps the row honest: the point is a small package that asks for much, so one that had
        // grown past 1 MiB would no longer show it.
        QVERIFY2(package.size() < 1024 * 1024, qPrintable(QString::number(package.size())));
        // load() is expected to warn about the entry it drops. QtTest fails the test if no such
        // warning comes, so this line checks the warning as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dropped")));
        QCOMPARE(skin->load(path), -2);
        // The stored size is the deflater's, which differs a little between zlib versions.
        const qint64 stored = qint64(ZipTestSupport::entryCompressedSize(package, "skin.xml"));
        // The row leaves "%1" in its text, and the real stored size goes in here, in KiB with one
        // decimal. 512 MiB packed into 500 KiB is a ratio of about 1050, well over the 300
        // allowed.
        error = error.arg(double(stored) / 1024, 0, 'f', 1);
    } else {
        QCOMPARE(skin->fromXml(description, nullptr), -2);
    }
    QCOMPARE(skin->loadError, error);
    QVERIFY(skin->rootElement->children.isEmpty());
}

void TestSkinFile::clipboardFormOfButton()
{
    SkinSPtr skin = makeSkin();
    auto button = makeSkinElement<SkinElementButton>(skin);
    skin->rootElement->addChild(button);
    // No file name is given, so the format "png" checked at the end cannot have been taken from a
    // suffix.
    button->images[0]->setData(tinyPng(qRgb(10, 20, 30)), QString());
    button->images[1]->setData(tinyPng(qRgb(40, 50, 60)), QString());
    button->images[2]->setData(tinyPng(qRgb(70, 80, 90)), QString());

    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("element"));
    document.appendChild(root);
    VlmConfigSkinElement node(root);
    int counter = 0;
    // Without a container there is no place for separate files, so the pictures have to go into
    // the node itself. This is the form in which an element can travel as a single piece of text.
    button->save(&node, nullptr, &counter);
    QVERIFY(!node.getString(SkinElementButton::ImageOverFile.key()).isEmpty());
    // A package would store a name such as "btn__o.png" under this key. Text without a dot shows
    // that the picture itself is there, since Base64 has no dot among its characters.
    QVERIFY(!node.getString(SkinElementButton::ImageOverFile.key()).contains(QLatin1Char('.')));

    // A new node is built on the same document, so the copy is read from what was stored and not
    // from anything the writing node still remembers.
    VlmConfigSkinElement copyNode(document.documentElement());
    SkinElementSPtr copy = readSkinElement(skin->rootElement, &copyNode, nullptr);
    QVERIFY(copy);
    auto *pasted = dynamic_cast<SkinElementButton *>(copy.get());
    QVERIFY(pasted);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pasted->images.at(i)->format, QStringLiteral("png"));
        QCOMPARE(pasted->images.at(i)->rawData, button->images.at(i)->rawData);
        QCOMPARE(pasted->images.at(i)->decodedImage.pixel(0, 0), button->images.at(i)->decodedImage.pixel(0, 0));
    }
}

void TestSkinFile::legacyRules_data()
{
    // The part of "expected" before the first equals sign is more than a label: legacyRules uses
    // it to choose which value of the skin to read. A new kind of check needs a row here and a
    // branch there.
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");

    QTest::newRow("skin without version is version 0")
        << "" << "version=0";
    QTest::newRow("empty style sheet reads as the default")
        << "<embeddedstylesheet></embeddedstylesheet><version>5</version>" << "stylesheet=default";
    QTest::newRow("anchor out of range stays 0")
        << "<version>5</version><elements><element><type>container</type><anchor>9</anchor><x>10</x></element></elements>"
        << "anchor=0 x=10";
    QTest::newRow("legacy Alpha wins over a missing alpha")
        << "<version>5</version><elements><element><type>container</type><Alpha>0.5</Alpha></element></elements>"
        << "alpha=0.5";
    QTest::newRow("alpha wins over legacy Alpha")
        << "<version>5</version><elements><element><type>container</type><alpha>0.7</alpha><Alpha>0.5</Alpha></element></elements>"
        << "alpha=0.7";
    QTest::newRow("hand cursor derives the pointer cursor")
        << "<version>5</version><elements><element><type>container</type><handcursor>1</handcursor></element></elements>"
        << "cursor=2";
    QTest::newRow("text without cursor gets the default cursor")
        << "<version>5</version><elements><element><type>text</type></element></elements>" << "cursor=1";
    QTest::newRow("explicit cursor none survives")
        << "<version>5</version><elements><element><type>text</type><cursor>none</cursor></element></elements>"
        << "cursor=0";
    QTest::newRow("image without cursor keeps inherit")
        << "<version>5</version><elements><element><type>image</type></element></elements>" << "cursor=3";
    QTest::newRow("Space key text reads as a blank")
        << "<version>5</version><elements><element><type>container</type><keytext>Space</keytext></element></elements>"
        << "keytext=[ ]";
    QTest::newRow("empty permeable keeps the class default")
        << "<version>5</version><elements><element><type>image</type><permeable></permeable></element></elements>"
        << "permeable=0";
    QTest::newRow("container without permeable is permeable")
        << "<version>5</version><elements><element><type>container</type></element></elements>" << "permeable=1";
    // The old action becomes a modifier with type 5, source 4 and offset 0.5. Its second value "x"
    // is no number, and the factor comes out as 1. No action is left behind.
    QTest::newRow("legacy modifier action becomes a modifier")
        << "<version>5</version><elements><element><type>container</type><action><type>movextilt</type>"
           "<actionvalue>0.5</actionvalue><actionvalue2>x</actionvalue2></action></element></elements>"
        << "actions=0 modifier=5/4/0.5/1";
    QTest::newRow("pan action without source is pressed")
        << "<version>5</version><elements><element><type>container</type><action><type>panleft</type></action></element></elements>"
        << "source=5";
    QTest::newRow("other action without source is click")
        << "<version>5</version><elements><element><type>container</type><action><type>show</type></action></element></elements>"
        << "source=3";
    QTest::newRow("dectivate is read as deactivate")
        << "<version>5</version><elements><element><type>container</type><action><type>show</type><source>dectivate</source></action></element></elements>"
        << "source=18";
    // In a skin without a version, the two numbers are joined to "10/20" in the first value and
    // the second one is empty, which leaves nothing after the bar.
    QTest::newRow("version 0 toggle position joins its values")
        << "<elements><element><type>container</type><action><type>toggleposition</type><source>click</source>"
           "<actionvalue>10</actionvalue><actionvalue2>20</actionvalue2></action></element></elements>"
        << "value=10/20|";
    QTest::newRow("action defaults: no time, ease out")
        << "<version>5</version><elements><element><type>container</type><action><type>show</type><source>click</source></action></element></elements>"
        << "timing=-1/3";
    QTest::newRow("untyped element with image and over image is a button")
        << "<version>5</version><elements><element><image>x.png</image><imageover>y.png</imageover></element></elements>"
        << "class=4";
    // Compare the row above: the over image alone does not make an element a button. Without a
    // type and without "image" nothing says what it is, and it is left out.
    QTest::newRow("untyped element without image is skipped")
        << "<version>5</version><elements><element><imageover>y.png</imageover></element></elements>" << "children=0";
    QTest::newRow("map elements are skipped")
        << "<version>5</version><elements><element><type>map</type></element></elements>" << "children=0";
    // The file says mask 0, and the cloner still clips, because the version is 2. The stored value
    // is overruled for old skins and not just used when missing.
    QTest::newRow("cloner of an old skin clips")
        << "<version>2</version><elements><element><type>cloner</type><mask>0</mask></element></elements>" << "mask=1";
    QTest::newRow("filter tags drop empty parts")
        << "<version>5</version><elements><element><type>cloner</type><clonerfiltertags>a||b|</clonerfiltertags></element></elements>"
        << "tags=a,b";
    // A list of sides counts when it has four values. Three are not filled up with a fourth, they
    // are ignored as a whole, which leaves -1 on each side.
    QTest::newRow("three split values keep the defaults")
        << "<version>5</version><elements><element><type>rectangle</type><borderwidthsplitvalues>1</borderwidthsplitvalues>"
           "<borderwidthsplitvalues>2</borderwidthsplitvalues><borderwidthsplitvalues>3</borderwidthsplitvalues></element></elements>"
        << "split=-1,-1,-1,-1";
    QTest::newRow("text of version 3 gets split padding")
        << "<version>3</version><elements><element><type>text</type></element></elements>" << "padding=1 0,1,0,1";
    QTest::newRow("text weight 700")
        << "<version>5</version><elements><element><type>text</type><fontweight>700</fontweight></element></elements>"
        << "weight=10";
    QTest::newRow("scroll area of version 3 in pixels")
        << "<version>3</version><elements><element><type>scrollarea</type><innerwidth>500</innerwidth>"
           "<innerheight>300</innerheight><innersizeauto>0</innersizeauto></element></elements>"
        << "inner=500x300 0/0";
    // The two directions fall back differently for the same unknown word: the width to unit 5,
    // auto, and the height to unit 0, pixels.
    QTest::newRow("unknown inner units: auto and pixels")
        << "<version>5</version><elements><element><type>scrollarea</type><innerwidthunit>x</innerwidthunit>"
           "<innerheightunit>x</innerheightunit></element></elements>"
        << "inner=0x0 5/0";
    QTest::newRow("external legacy true tag enlarges")
        << "<version>5</version><elements><element><type>external</type><externalenlarge>0</externalenlarge>"
           "<true>1</true></element></elements>"
        << "enlarge=1";
    QTest::newRow("pdf without keys forbids download")
        << "<version>5</version><elements><element><type>pdf</type></element></elements>" << "download=0";
    QTest::newRow("lottie scaling unknown gives min")
        << "<version>5</version><elements><element><type>lottie</type><lottiescaling>odd</lottiescaling></element></elements>"
        << "scaling=1";
    QTest::newRow("video controls key in lower case is not read")
        << "<version>5</version><elements><element><type>video</type><videocontrols>1</videocontrols></element></elements>"
        << "controls=0";
    // The line break and the star are no Base64 characters and are skipped. "aGVs" gives "hel" and
    // "bG8=" gives "lo", together "hello".
    QTest::newRow("Base64 with line breaks and junk")
        << "<version>5</version><elements><element><type>code</type><localfile><filename>a.txt</filename>"
           "<binfilename>aGVs\nbG8=*</binfilename></localfile></element></elements>"
        << "local=hello";
    // An unknown word and a missing key are not the same for the property type: "odd" reads as 0
    // and a missing key as 3. For the type both give 1.
    QTest::newRow("variable defaults and fallbacks")
        << "<version>5</version><variable><name>v</name><type>odd</type><propertytype>odd</propertytype></variable>"
           "<variable><name>w</name></variable>"
        << "variables=1/0 1/3";
    QTest::newRow("state without newvalue is empty")
        << "<version>5</version><elements><element><type>rectangle</type><logicblock><logicproperty>alpha</logicproperty>"
           "<expression></expression></logicblock></element></elements>"
        << "state=[]";
    QTest::newRow("non-numbers read as 0")
        << "<version>5</version><width>wide</width><elements><element><type>container</type><x>abc</x>"
           "<zindex>-</zindex></element></elements>"
        << "width=0 x=0 zindex=0";
}

void TestSkinFile::legacyRules()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    // Starts at 1, a value the test does not accept, so a helper that failed to fill it in could
    // not pass for a successful load.
    int result = 1;
    SkinSPtr skin = skinFromXml(xml, &result);
    QCOMPARE(result, 0);
    // Null when the element was skipped on loading. Rows that expect a skipped element have to use
    // "children", which looks at the root; most of the other branches dereference e.
    const SkinElementSPtr e = skin->rootElement->children.value(0);
    const QString key = expected.section(QLatin1Char('='), 0, 0);
    // A row whose key has no branch below leaves this empty and fails the comparison at the end,
    // so a misspelt key cannot pass unnoticed.
    QString actual;
    if (key == QLatin1String("version")) {
        actual = QStringLiteral("version=%1").arg(skin->version);
    } else if (key == QLatin1String("stylesheet")) {
        actual = skin->embeddedStylesheet == Skin::defaultStylesheet() ? QStringLiteral("stylesheet=default")
                                                                         : skin->embeddedStylesheet;
    } else if (key == QLatin1String("anchor")) {
        actual = QStringLiteral("anchor=%1 x=%2").arg(e->anchor).arg(e->m_xValue);
    } else if (key == QLatin1String("alpha")) {
        actual = QStringLiteral("alpha=%1").arg(num(e->alpha));
    } else if (key == QLatin1String("cursor")) {
        actual = QStringLiteral("cursor=%1").arg(e->cursor);
    } else if (key == QLatin1String("keytext")) {
        actual = QStringLiteral("keytext=[%1]").arg(e->keyText);
    } else if (key == QLatin1String("permeable")) {
        actual = QStringLiteral("permeable=%1").arg(e->permeable);
    } else if (key == QLatin1String("actions")) {
        const SkinElementModifierSPtr m = e->modifiers.value(0);
        actual = QStringLiteral("actions=%1 modifier=%2/%3/%4/%5").arg(e->actions.size()).arg(m->type).arg(m->source)
                     .arg(num(m->offset), num(m->factor));
    } else if (key == QLatin1String("source")) {
        actual = QStringLiteral("source=%1").arg(e->actions.value(0)->source);
    } else if (key == QLatin1String("value")) {
        actual = QStringLiteral("value=%1|%2").arg(e->actions.value(0)->actionValue, e->actions.value(0)->actionValue2);
    } else if (key == QLatin1String("timing")) {
        actual = QStringLiteral("timing=%1/%2").arg(e->actions.value(0)->actionTransitionTime)
                     .arg(e->actions.value(0)->actionTransitionTimingFunction);
    } else if (key == QLatin1String("class")) {
        actual = QStringLiteral("class=%1").arg(e ? e->typeId() : 0);
    } else if (key == QLatin1String("children")) {
        actual = QStringLiteral("children=%1").arg(skin->rootElement->children.size());
    } else if (key == QLatin1String("mask")) {
        // This cast and those in the branches below are unchecked. They are right as long as the
        // row's XML names a type of that class, so a row with "mask=" needs a resizable element.
        actual = QStringLiteral("mask=%1").arg(static_cast<SkinElementResizable *>(e.get())->mask);
    } else if (key == QLatin1String("tags")) {
        actual = QStringLiteral("tags=") + static_cast<SkinElementCloner *>(e.get())->filterTags().join(QLatin1Char(','));
    } else if (key == QLatin1String("split")) {
        QStringList v;
        for (int i : static_cast<SkinElementRectangle *>(e.get())->borderWidthSplitValues())
            v << QString::number(i);
        actual = QStringLiteral("split=") + v.join(QLatin1Char(','));
    } else if (key == QLatin1String("padding")) {
        const auto *t = static_cast<SkinElementText *>(e.get());
        QStringList v;
        for (int i : t->paddingSplitValues)
            v << QString::number(i);
        actual = QStringLiteral("padding=%1 ").arg(t->splitPadding) + v.join(QLatin1Char(','));
    } else if (key == QLatin1String("weight")) {
        actual = QStringLiteral("weight=%1").arg(static_cast<SkinElementText *>(e.get())->fontWeight);
    } else if (key == QLatin1String("inner")) {
        const auto *s = static_cast<SkinElementScrollarea *>(e.get());
        actual = QStringLiteral("inner=%1x%2 %3/%4").arg(s->innerWidthV7).arg(s->innerHeightV7)
                     .arg(s->innerWidthUnit).arg(s->innerHeightUnit);
    } else if (key == QLatin1String("enlarge")) {
        actual = QStringLiteral("enlarge=%1").arg(static_cast<SkinElementExternal *>(e.get())->externalEnlarge);
    } else if (key == QLatin1String("download")) {
        actual = QStringLiteral("download=%1").arg(static_cast<SkinElementPdf *>(e.get())->pdfAllowDownload);
    } else if (key == QLatin1String("scaling")) {
        actual = QStringLiteral("scaling=%1").arg(static_cast<SkinElementLottie *>(e.get())->lottieScaling);
    } else if (key == QLatin1String("controls")) {
        actual = QStringLiteral("controls=%1").arg(static_cast<SkinElementVideo *>(e.get())->videoControls);
    } else if (key == QLatin1String("local")) {
        actual = QStringLiteral("local=") + QString::fromLatin1(static_cast<SkinElementCode *>(e.get())->localFiles.value(0)->data);
    } else if (key == QLatin1String("variables")) {
        actual = QStringLiteral("variables=%1/%2 %3/%4").arg(skin->variables.at(0)->type).arg(skin->variables.at(0)->propertyType)
                     .arg(skin->variables.at(1)->type).arg(skin->variables.at(1)->propertyType);
    } else if (key == QLatin1String("state")) {
        actual = QStringLiteral("state=[%1]").arg(e->logicBlocks.value(0)->expressions.value(0)->newValue);
    } else if (key == QLatin1String("width")) {
        actual = QStringLiteral("width=%1 x=%2 zindex=%3").arg(skin->width).arg(e->m_xValue).arg(e->zIndex);
    }
    QCOMPARE(actual, expected);
}

void TestSkinFile::assignCopiesDeeply()
{
    RandomSkin random(5);
    SkinSPtr source = random.skin();
    SkinSPtr copy = makeSkin();
    copy->assign(*source);
    QCOMPARE(dumpSkin(*copy), dumpSkin(*source));
    // A copy that merely shared the child elements would show the new id in the source too. The
    // dumps compared before cannot tell the two cases apart, since shared elements have equal
    // values.
    copy->rootElement->children.first()->setId(QStringLiteral("changed"));
    QVERIFY(source->rootElement->children.first()->id() != QLatin1String("changed"));
}

void TestSkinFile::configurationTree()
{
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral(
        "<skin><sound/><localfile/><variable><logicblock><logicproperty>alpha</logicproperty></logicblock>"
        "<logicblock><logicproperty>text</logicproperty></logicblock></variable>"
        "<Element/><localfile/></skin>")));
    VlmConfigSkin config(document.documentElement());
    // A root without "elements" gets one, so a written skin always has it.
    QVERIFY(!document.documentElement().firstChildElement(QStringLiteral("elements")).isNull());
    QCOMPARE(config.localFiles.size(), 2);
    QVERIFY(config.elements->elements.isEmpty());
    // The variable has two logic blocks, for alpha and for text, but the node keeps one. The
    // property read is that of the second, so the last block in the file wins.
    QCOMPARE(SkinElementLogicBlock::Property.read(*config.variables.first()->logicBlock), int(LogicText));
    config.removeAllVariables();
    // The nodes are gone from the document itself and not just from the list in memory, while
    // other children such as the sound stay where they are.
    QVERIFY(document.documentElement().firstChildElement(QStringLiteral("variable")).isNull());
    QVERIFY(!document.documentElement().firstChildElement(QStringLiteral("sound")).isNull());

    VlmConfigSkinElementAction *action = config.elements->addAction();
    QCOMPARE(SkinElementAction::Type.read(*action), 0);
    // The spelling is that of the stored word, which reads as type 13, so it has to stand here as
    // it is.
    action->setString(SkinElementAction::Type.key(), QStringLiteral("tooglefullscreen"));
    QCOMPARE(SkinElementAction::Type.read(*action), 13);
    QCOMPARE(config.elements->cursor(), 0);
    VlmConfigSkinElementLogicCondition *condition = config.elements->addLogicBlock()->addExpression()->addCondition();
    QCOMPARE(SkinElementLogicCondition::Comparison.read(*condition), 0);
    // The id goes in as a number and is stored as a word. The text is read back directly, so a
    // wrong word in the table would be noticed even if it could be read again.
    SkinElementLogicCondition::Comparison.write(*condition, 10);
    QCOMPARE(condition->getString(SkinElementLogicCondition::Comparison.key()), QStringLiteral("regexp"));
    // A block without the key gives timing 0, while an action without it gives 3, ease out, as the
    // row "action defaults" of legacyRules_data shows. The two defaults must not be merged.
    QCOMPARE(SkinElementLogicBlock::TransitionTimingFunction.read(*config.elements->logicBlocks.first()), 0);

    VlmConfigSkinElement *nested = config.elements->addElement()->addElement();
    QVERIFY(nested);
    // Builds the nodes anew from the document, so finding both levels again shows that addElement
    // put them into the XML. The pointers taken before, such as nested, are not used after this.
    config.reload();
    QCOMPARE(config.elements->elements.size(), 1);
    QCOMPARE(config.elements->elements.first()->elements.size(), 1);
}

void TestSkinFile::exposedColoursKeptWhileUsed_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<bool>("kept");
    QTest::newRow("on an element of the skin") << 1 << QStringList{"box"} << true;
    // The star stands for all elements, so the colour is kept although no element has that id.
    QTest::newRow("on every element") << 1 << QStringList{"*"} << true;
    QTest::newRow("on an element that is gone") << 1 << QStringList{"gone"} << false;
    // Naming an existing element does not help here: category 0 is the master entry of the colour
    // and does not count as a use.
    QTest::newRow("only the master entry") << 0 << QStringList{"box"} << false;
}

void TestSkinFile::exposedColoursKeptWhileUsed()
{
    QFETCH(int, category);
    QFETCH(QStringList, elements);
    QFETCH(bool, kept);
    SkinSPtr skin = makeSkin();
    auto box = makeSkinElement<SkinElementRectangle>(skin);
    box->setId(QStringLiteral("box"));
    skin->rootElement->addChild(box);
    auto color = std::make_shared<SkinExternalizedColor>();
    color->title = QStringLiteral("Accent");
    auto sub = std::make_shared<SkinExternalizedSubColor>();
    sub->colorCategory = category;
    sub->skinElements = elements;
    color->subColors.append(sub);
    skin->externalizedColors.append(color);

    const QString path = m_dir.filePath(QStringLiteral("exposed.bcsk"));
    QCOMPARE(skin->save(path), 0);
    SkinSPtr loaded = makeSkin();
    QCOMPARE(loaded->load(path), 0);
    // A colour without a use is gone after one save and one load. The test looks at the result of
    // both steps together and does not say which of them removes it.
    QCOMPARE(loaded->externalizedColors.size(), kept ? 1 : 0);
}

TURNSCOPE_TEST(TestSkinFile);
#include "tst_skinfile.moc"
