// The skin's own resources: variables and their logic, external and local files, and
// sounds. Separate because they belong to the skin (or a code element's file lists)
// rather than to the elements on the canvas.
#pragma once

#include "skineditor/model/bcskincontrollerpart.h"

// Gathers the edits that create, change, delete and reorder skin variables, their logic blocks,
// file entries and sounds, with the controller and edit context handed on to the base part. The
// file methods take the list to change as a pointer, so one set of methods serves whichever list
// the caller passes; the variable and sound methods take no list.
class BcSkinResourceEdits : public BcSkinControllerPart
{
    // Makes tr() look texts up under BcSkinController instead of this class's name. Translations
    // are filed by that context, so another name here would leave the texts of this class
    // untranslated.
    Q_DECLARE_TR_FUNCTIONS(BcSkinController)

public:
    BcSkinResourceEdits(BcSkinController &controller, BcSkinEditContext &context)
        : BcSkinControllerPart(controller, context)
    {
    }

    void createVariable(SkinVariableSPtr var);
    void modifyVariable(SkinVariableSPtr var, SkinVariableSPtr modVar);
    void deleteVariable(SkinVariableSPtr var);
    void deleteAllVariables();
    void rearrangeVariable(int oldIndex, int newIndex);
    void createVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb);
    void modifyVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb);
    void removeVariableLogicBlock(SkinVariableSPtr var);
    void addExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles);
    void removeExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles);
    void modifyExternalFile(int index, SkinExternalFileSPtr modifiedExtFile,
                            QList<SkinExternalFileSPtr> *externalFiles);
    void rearrangeExternalFile(int oldIndex, int newIndex, QList<SkinExternalFileSPtr> *externalFiles);
    void addLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles);
    void modifyLocalFile(int index, SkinLocalFileSPtr modifiedLocalFile, QList<SkinLocalFileSPtr> *localFiles);
    void removeLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles);
    void addSound();
    void addOneSound(const QString &filename);
    void addMultipleSounds(const QStringList &sounds);
    void modifySound(SkinSoundSPtr sound, SkinSoundSPtr modifySound,
                     SkinPropertyIds::PropertiesElements modifyProperty);
    void deleteSound(SkinSoundSPtr sound);
};
