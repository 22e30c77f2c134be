// Changes one skin-wide setting (canvas size, grid, margins, language, embedded style
// sheet, notes) as one undo step. Consecutive changes of the same numeric setting fold
// into one step; text settings never do.
#pragma once

#include "skineditor/model/bcskinundocommand.h"
#include "skineditor/model/skinpropertyids.h"

class ModifySkinSettingsCommand : public BcSkinUndoCommand
{
public:
    // For the numeric settings (canvas width to right margin).
    ModifySkinSettingsCommand(const SkinModel2SPtr &model, int value, SkinPropertyIds::CanvasProperties prop,
                              QUndoCommand *parent = nullptr);
    // For the text settings (embedded style sheet, notes, language). An empty text is
    // stored as a single space: these settings are never emptied through an edit.
    ModifySkinSettingsCommand(const SkinModel2SPtr &model, const QString &value,
                              SkinPropertyIds::CanvasProperties prop, QUndoCommand *parent = nullptr);
    ~ModifySkinSettingsCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return m_setting; }
    bool mergeWith(const QUndoCommand *other) override;

    static bool isTextSetting(SkinPropertyIds::CanvasProperties prop);
    // The setting's value in the skin: its number, or its text for a text setting.
    static int intSetting(const Skin &skin, SkinPropertyIds::CanvasProperties prop);
    static QString textSetting(const Skin &skin, SkinPropertyIds::CanvasProperties prop);

private:
    void apply(Skin &skin, int value, const QString &text) const;
    QString newValueText() const;

    SkinPropertyIds::CanvasProperties m_setting;
    int m_newValue = 0;
    int m_oldValue = 0;
    QString m_newText;
    QString m_oldText;
};
