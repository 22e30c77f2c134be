// Forward declarations and shared-handle names of the skin document model.
// Elements, logic objects and skins are held by std::shared_ptr; every reference that
// points upwards (element -> parent, element -> skin, action -> element, sound -> skin)
// is a weak one, so dropping the last outside handle of a skin frees the whole tree.
#pragma once

#include <memory>

class Skin;
class SkinElement;
class SkinElementAction;
class SkinElementModifier;
class SkinElementLogicBlock;
class SkinElementLogicExpression;
class SkinElementLogicCondition;
class SkinVariable;
class SkinSound;
class SkinExternalFile;
class SkinLocalFile;
class SkinExternalizedColor;
class SkinExternalizedSubColor;
class BcSkinImage;
class BcObjectProject;
class VlmConfigSkinElement;
class ZipContainer;

using SkinSPtr = std::shared_ptr<Skin>;
using SkinWPtr = std::weak_ptr<Skin>;
using SkinElementSPtr = std::shared_ptr<SkinElement>;
using SkinElementWPtr = std::weak_ptr<SkinElement>;
using SkinElementActionSPtr = std::shared_ptr<SkinElementAction>;
using SkinElementModifierSPtr = std::shared_ptr<SkinElementModifier>;
using SkinElementLogicBlockSPtr = std::shared_ptr<SkinElementLogicBlock>;
using SkinElementLogicExpressionSPtr = std::shared_ptr<SkinElementLogicExpression>;
using SkinElementLogicConditionSPtr = std::shared_ptr<SkinElementLogicCondition>;
using SkinVariableSPtr = std::shared_ptr<SkinVariable>;
using SkinSoundSPtr = std::shared_ptr<SkinSound>;
using SkinExternalFileSPtr = std::shared_ptr<SkinExternalFile>;
using SkinLocalFileSPtr = std::shared_ptr<SkinLocalFile>;
using SkinExternalizedColorSPtr = std::shared_ptr<SkinExternalizedColor>;
using SkinExternalizedSubColorSPtr = std::shared_ptr<SkinExternalizedSubColor>;
using BcSkinImageSPtr = std::shared_ptr<BcSkinImage>;

// Element type ids; the "type" key of each is in the element type table.
enum SkinElementTypeId {
    SkinTypeNone = 0,
    SkinTypeElement = 1,
    SkinTypeResizable = 2,
    SkinTypeImage = 3,
    SkinTypeButton = 4,
    SkinTypeNodeImage = 5,
    SkinTypeMap = 6,
    SkinTypeRectangle = 7,
    SkinTypeText = 8,
    SkinTypeContainer = 9,
    SkinTypeScrollarea = 10,
    SkinTypeTimer = 11,
    SkinTypeHotspot = 12,
    SkinTypeSvg = 13,
    SkinTypeSwf = 14,
    SkinTypeExternal = 15,
    SkinTypeMarker = 16,
    SkinTypeCloner = 17,
    SkinTypeVideo = 18,
    SkinTypeSeekbar = 19,
    SkinTypePdf = 20,
    SkinTypeLottie = 21,
    SkinTypeCode = 22
};
