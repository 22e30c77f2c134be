// The Sound section of the skin properties panel: the selected sound's id, level and
// loop, and a button that plays it. The section owns its editors and their binding to the
// sound; each edit goes to the controller as one undo step, merged with the edits of the
// same value that follow it.
#pragma once

#include "common/bcfieldbindings.h"
#include "skin/skintypes.h"
#include "skineditor/model/skinmodel2.h"

#include <QObject>

#include <memory>

class BcSkinController;
class QGridLayout;
class QPushButton;
class QWidget;
class SoundPreviewPlayer;

class SkinSoundSection : public QObject
{
    Q_OBJECT

public:
    // Lays the section's rows out on grid, the layout of body.
    SkinSoundSection(const std::weak_ptr<BcSkinController> &controller, const SkinModel2WPtr &model, QWidget *body,
                     QGridLayout *grid, QObject *parent);

    // The editors show the sound's values; they send no edit meanwhile.
    void fill(const SkinSound &sound);

private:
    void bind(const BcBoundWidget &widget, int property, BcBindingTarget<SkinSound> target);
    // A copy of the selected sound with the one value changed goes to the controller.
    void edited(int property, const QVariant &value);
    // Plays the selected sound, or stops the one playing.
    void playOrStop();
    void playingChanged(bool playing);

    std::weak_ptr<BcSkinController> m_controller;
    SkinModel2WPtr m_model;
    BcFieldBindings<SkinSound> m_fields{"SkinProperties"};
    QPushButton *m_previewButton = nullptr;
    SoundPreviewPlayer *m_player = nullptr;
    bool m_filling = false;
};
