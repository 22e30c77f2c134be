// The factory of element code generators: the most derived model class decides.
#include "skinscript/jsskinelement.h"

#include "common/bclogging.h"
#include "skinscript/jsskinelementbutton.h"
#include "skinscript/jsskinelementcloner.h"
#include "skinscript/jsskinelementcode.h"
#include "skinscript/jsskinelementcontainer.h"
#include "skinscript/jsskinelementexternal.h"
#include "skinscript/jsskinelementhotspot.h"
#include "skinscript/jsskinelementlottie.h"
#include "skinscript/jsskinelementmarker.h"
#include "skinscript/jsskinelementpdf.h"
#include "skinscript/jsskinelementrectangle.h"
#include "skinscript/jsskinelementscrollarea.h"
#include "skinscript/jsskinelementseekbar.h"
#include "skinscript/jsskinelementsvg.h"
#include "skinscript/jsskinelementtext.h"
#include "skinscript/jsskinelementtimer.h"
#include "skinscript/jsskinelementvideo.h"

#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"

#include <QDebug>

namespace createjsskinelement {

// A pointer to a derived class passes the test for its base as well, so the order of the calls
// decides which generator is made. A null pointer fails every test.
template<class Model>
bool is(const SkinElement *element)
{
    return dynamic_cast<const Model *>(element) != nullptr;
}

} // namespace createjsskinelement

// Makes the generator for one element and hands it to the caller, who owns it; JavaScriptSkin
// keeps it in its generators map and deletes it there. The first test that fits wins, so a new
// model class has to go above the classes it derives from, or its branch is not reached. The
// preview flag matters to the PDF and video generators alone.
JsSkinElement *createJsSkinElement(JavaScriptSkinBase *scope, const SkinElementSPtr &element, bool preview)
{
    using createjsskinelement::is;
    // The generators get the plain pointer and not the shared one, so this call gives them no
    // share in the element's ownership.
    const SkinElement *e = element.get();
    // Every class is tested before its bases.
    if (is<SkinElementCloner>(e))
        return new JsSkinElementCloner(scope, e);
    if (is<SkinElementMarker>(e))
        return new JsSkinElementMarker(scope, e);
    if (is<SkinElementHotspot>(e))
        return new JsSkinElementHotspot(scope, e);
    if (is<SkinElementTimer>(e))
        return new JsSkinElementTimer(scope, e);
    if (is<SkinElementContainer>(e))
        return new JsSkinElementContainer(scope, e);
    if (is<SkinElementText>(e))
        return new JsSkinElementText(scope, e);
    if (is<SkinElementScrollarea>(e))
        return new JsSkinElementScrollarea(scope, e);
    if (is<SkinElementExternal>(e))
        return new JsSkinElementExternal(scope, e);
    if (is<SkinElementSeekbar>(e))
        return new JsSkinElementSeekbar(scope, e);
    if (is<SkinElementPdf>(e))
        return new JsSkinElementPdf(scope, e, preview);
    if (is<SkinElementRectangle>(e))
        return new JsSkinElementRectangle(scope, e);
    if (is<SkinElementVideo>(e))
        return new JsSkinElementVideo(scope, e, preview);
    // The model holds no bare abstract rectangle or resizable element; should one turn up
    // anyway, it gets the generator of its class instead of ending the program.
    if (is<SkinElementAbstractRectangle>(e)) {
        qCWarning(lcSkinScript) << "abstract class....";
        return new JsSkinElementAbstractRectangle(scope, e);
    }
    // From here on the element is no abstract rectangle of any kind, since the test above has
    // returned for those.
    if (is<SkinElementSvg>(e))
        return new JsSkinElementSvg(scope, e);
    if (is<SkinElementLottie>(e))
        return new JsSkinElementLottie(scope, e);
    if (is<SkinElementButton>(e))
        return new JsSkinElementButton(scope, e);
    if (is<SkinElementImage>(e))
        return new JsSkinElementImage(scope, e);
    if (is<SkinElementCode>(e))
        return new JsSkinElementCode(scope, e);
    // This test stays below the others because it is the broadest one left: placed higher, it
    // would take each resizable class away from its own generator.
    if (is<SkinElementResizable>(e)) {
        qCWarning(lcSkinScript) << "abstract class....";
        return new JsSkinElementResizable(scope, e);
    }
    // An element that none of the tests knows still gets the basic generator, so the caller does
    // not have to handle a null result.
    return new JsSkinElement(scope, e);
}
