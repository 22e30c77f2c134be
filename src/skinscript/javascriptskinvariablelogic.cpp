// Logic blocks of skin variables: a variable takes a new value when the conditions of
// one of its block's expressions hold.
#include "skinscript/javascriptskinbase.h"

void JavaScriptSkinBase::writeVariableLogic()
{
}

void JavaScriptSkinBase::writeVariableLogicBlockChange(const SkinVariableSPtr &)
{
}

void JavaScriptSkinBase::writeVariableLogicBlocks(const SkinElementLogicBlockSPtr &, const QStringList &)
{
}
