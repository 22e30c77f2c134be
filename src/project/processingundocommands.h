// Undo commands of the image-processing settings (crop, levels, sharpen, masks, offset
// and wobble corrections, the 3D transform) and of the ruler guides.
#pragma once

#include "project/bcobjectrecords.h"
#include "project/bcprojectundocommand.h"
#include "project/bcrecordundocommand.h"

#include <array>

class TscConfigObject;

class ModifyCropUndoCommand : public BcRecordUndoCommand<ModifyCropUndoCommand, BcObjectCrop>
{
public:
    ModifyCropUndoCommand(const std::shared_ptr<BcObjectProject> &project, int x, int y, int width, int height,
                          CropProperty property);
    ModifyCropUndoCommand(const std::shared_ptr<BcObjectProject> &project, BcObjectCrop *crop,
                          CropProperty property);

    // Turns the stored crop rectangle by the angle in degrees (quarter turns), and for
    // a turn that is not a half turn also the recorded size of every image.
    static void rotateCropRect(BcObjectProject &project, int angle);

protected:
    bool mergeable() const override;
    void write(BcObjectProject &project, const BcObjectCrop &crop, bool undoing) override;
    void notify(BcObjectProject &project) override;
};

class ModifyLevelsUndoCommand : public BcRecordUndoCommand<ModifyLevelsUndoCommand, BcObjectLevels>
{
public:
    ModifyLevelsUndoCommand(const std::shared_ptr<BcObjectProject> &project, BcObjectLevels *levels,
                            LevelsProperty property);

protected:
    bool mergeable() const override;
    // Undo writes the stored gains back as they were: going through temperature and
    // tint and back would round them.
    void write(BcObjectProject &project, const BcObjectLevels &levels, bool undoing) override;
    void notify(BcObjectProject &project) override;

private:
    double m_oldGains[3] = {1.0, 1.0, 1.0};
};

class ModifySharpenUndoCommand : public BcRecordUndoCommand<ModifySharpenUndoCommand, BcObjectSharpen>
{
public:
    ModifySharpenUndoCommand(const std::shared_ptr<BcObjectProject> &project, BcObjectSharpen *sharpen,
                             SharpenProperty property);

protected:
    bool mergeable() const override { return property() != SharpenEnable; }
    void notify(BcObjectProject &project) override;
};

class ModifyMasksUndoCommand : public BcRecordUndoCommand<ModifyMasksUndoCommand, BcObjectMasks>
{
public:
    ModifyMasksUndoCommand(const std::shared_ptr<BcObjectProject> &project, BcObjectMasks *masks,
                           MasksProperty property);

protected:
    bool mergeable() const override { return property() == MasksFeather; }
    void notify(BcObjectProject &project) override;
};

class EnableTransformUndoCommand : public BcProjectUndoCommand
{
public:
    EnableTransformUndoCommand(const std::shared_ptr<BcObjectProject> &project, bool enabled);
    void undo() override { apply(m_wasEnabled); }
    void redo() override { apply(m_enabled); }

private:
    void apply(bool enabled);

    bool m_enabled;
    // Undo writes back what was stored, which need not be the opposite of the new value.
    bool m_wasEnabled;
};

class IndividualTransformUndoCommand : public BcProjectUndoCommand
{
public:
    IndividualTransformUndoCommand(const std::shared_ptr<BcObjectProject> &project, int offsetX, int offsetY,
                                   int column, int row, int state, bool mergeable);
    void undo() override { apply(m_oldX, m_oldY); }
    void redo() override { apply(m_x, m_y); }
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(int x, int y);

    int m_x;
    int m_y;
    int m_oldX = 0;
    int m_oldY = 0;
    int m_column;
    int m_row;
    int m_state;
    bool m_mergeable;
};

class DewobbleUndoCommand : public BcProjectUndoCommand
{
public:
    // anchor image, major x, major y, minor x, minor y, row offset x, row offset y
    using Values = std::array<int, 7>;

    DewobbleUndoCommand(const std::shared_ptr<BcObjectProject> &project, const Values &values, int row, int state,
                        bool mergeable);
    void undo() override { apply(m_oldValues); }
    void redo() override { apply(m_values); }
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(const Values &values);

    Values m_values;
    Values m_oldValues{};
    int m_row;
    int m_state;
    bool m_mergeable;
};

class Transform3dUndoCommand : public BcProjectUndoCommand
{
public:
    // translation x, y, z, rotation x, y, z, scale
    using Values = std::array<double, 7>;

    Transform3dUndoCommand(const std::shared_ptr<BcObjectProject> &project, const Values &values,
                           Transform3DProperty property);
    void undo() override { apply(m_oldValues); }
    void redo() override { apply(m_values); }
    int id() const override { return m_property; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(const Values &values);

    Values m_values;
    Values m_oldValues{{0, 0, 0, 0, 0, 0, 1}};
    Transform3DProperty m_property;
};

class AddGuideUndoCommand : public BcProjectUndoCommand
{
public:
    AddGuideUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcGuide &guide);
    void undo() override;
    void redo() override;

    // Shared with the delete command, whose undo adds and whose redo removes.
    static void addGuide(BcObjectProject &project, const BcGuide &guide);
    static void removeGuide(BcObjectProject &project, const QString &id);

private:
    BcGuide m_guide;
};

class DeleteGuideUndoCommand : public BcProjectUndoCommand
{
public:
    DeleteGuideUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcGuide &guide);
    void undo() override;
    void redo() override;

private:
    BcGuide m_guide;
};

class ModifyGuideUndoCommand : public BcProjectUndoCommand
{
public:
    ModifyGuideUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcGuide &guide);
    void undo() override { apply(m_oldGuide); }
    void redo() override { apply(m_guide); }

private:
    void apply(const BcGuide &guide);

    BcGuide m_guide;
    BcGuide m_oldGuide;
};

class ModifyGlobalGuidesUndoCommand : public BcProjectUndoCommand
{
public:
    ModifyGlobalGuidesUndoCommand(const std::shared_ptr<BcObjectProject> &project, Qt::Orientation orientation,
                                  const QString &guides);
    void undo() override { apply(m_oldGuides); }
    void redo() override { apply(m_guides); }

private:
    void apply(const QString &guides);

    Qt::Orientation m_orientation;
    QString m_guides;
    QString m_oldGuides;
};
