/*
 * Lets the user change a sound's id, level and loop, and listen to it. fill puts a sound's values
 * into the bound editors under a flag that mutes edited. An edit finds the selected sound in the
 * model, changes a copy and hands the old and the new sound to the controller, so the model's
 * sound is not touched here. The preview works apart from the bindings: a click starts or stops
 * the player, and the player's signal sets the button's icon. Model and controller are held
 * weakly, so each use locks them first.
 */
#include "skineditor/properties/skinsoundsection.h"

#include "common/bcdoublespinbox.h"
#include "skin/skinsound.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinproperties.h"
#include "skineditor/skinpropertiesbinding.h"
#include "skineditor/soundpreviewplayer.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>

namespace {

// The section's texts are the panel's own.
QString panelText(const char *text)
{
    return QCoreApplication::translate("SkinProperties", text);
}

} // namespace

SkinSoundSection::SkinSoundSection(const std::weak_ptr<BcSkinController> &controller, const SkinModel2WPtr &model,
                                   QWidget *body, QGridLayout *grid, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_model(model)
{
    // QT_TRANSLATE_NOOP marks the literal for text extraction under the panel's context. The
    // lookup happens in panelText, which sees only a variable.
    grid->addWidget(new QLabel(panelText(QT_TRANSLATE_NOOP("SkinProperties", "ID:")), body), 0, 0);
    auto *id = new QLineEdit(body);
    grid->addWidget(id, 0, 1);
    grid->addWidget(new QLabel(panelText(QT_TRANSLATE_NOOP("SkinProperties", "Level:")), body), 1, 0);
    auto *level = new BcDoubleSpinBox(body);
    level->setDecimals(3);
    level->setRange(0, 1);
    level->setSingleStep(0.1);
    level->setObjectName(QStringLiteral("soundLevel"));
    grid->addWidget(level, 1, 1);
    grid->addWidget(new QLabel(panelText(QT_TRANSLATE_NOOP("SkinProperties", "Loop:")), body), 2, 0);
    auto *loop = new QSpinBox(body);
    // The lower bound is -1 so that both special values in the tooltip can be entered.
    loop->setRange(-1, 1000);
    loop->setToolTip(panelText(QT_TRANSLATE_NOOP("SkinProperties", "Use 0 for endless and -1 to avoid automatic start.")));
    grid->addWidget(loop, 2, 1);

    // textEdited fires for typing but not for setText, so filling the id does not report an edit.
    bind(skinpropertiesbinding::boundLineEdit(id, &QLineEdit::textEdited), SkinProperties::PropSoundId,
         {[](const SkinSound &sound) { return QVariant(sound.id); },
          [](SkinSound &sound, const QVariant &value) { sound.id = value.toString(); }});
    bind(BcBoundWidget::of(level), SkinProperties::PropSoundLevel,
         {[](const SkinSound &sound) { return QVariant(double(sound.level)); },
          [](SkinSound &sound, const QVariant &value) { sound.level = value.toFloat(); }});
    bind(BcBoundWidget::of(loop), SkinProperties::PropSoundLoop,
         {[](const SkinSound &sound) { return QVariant(sound.loop); },
          [](SkinSound &sound, const QVariant &value) { sound.loop = value.toInt(); }});

    grid->addWidget(new QLabel(panelText(QT_TRANSLATE_NOOP("SkinProperties", "Preview:")), body), 3, 0);
    m_previewButton = new QPushButton(QIcon(QStringLiteral(":/images/media_play.png")), QString(), body);
    m_previewButton->setObjectName(QStringLiteral("soundPreview"));
    // In a dialog a push button is an auto-default one, and Enter pressed in an editor could then
    // start the sound.
    m_previewButton->setDefault(false);
    m_previewButton->setAutoDefault(false);
    grid->addWidget(m_previewButton, 3, 1, Qt::AlignLeft);
    connect(m_previewButton, &QPushButton::clicked, this, &SkinSoundSection::playOrStop);
}

void SkinSoundSection::bind(const BcBoundWidget &widget, int property, BcBindingTarget<SkinSound> target)
{
    // The property id is the binding's kind and comes back with each change, which lets one
    // handler serve all three editors.
    const auto &binding = m_fields.bind(widget, std::move(target), nullptr, property);
    BcFieldBindings<SkinSound>::connectFieldEdit(binding, this,
                                                 [this](int kind, const QVariant &value) { edited(kind, value); });
}

void SkinSoundSection::fill(const SkinSound &sound)
{
    // The rollback restores the flag's earlier value on leaving, so a fill inside another fill
    // does not unmute the outer one.
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_fields.show(sound);
}

void SkinSoundSection::edited(int property, const QVariant &value)
{
    if (m_filling)
        return;
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!model || !controller || !model->selectedElements.isEmpty() || !model->selectedSound)
        return;
    // The model's selection is a raw pointer, while the controller is given shared ones. The
    // search finds the owner in the list; a selected sound that is no longer listed leaves current
    // null and the edit is dropped.
    SkinSoundSPtr current;
    for (const SkinSoundSPtr &sound : std::as_const(model->sounds)) {
        if (sound.get() == model->selectedSound)
            current = sound;
    }
    if (!current)
        return;
    auto copy = std::make_shared<SkinSound>(model->selfPointer());
    *copy = *current;
    // The controller hears of the change only if the binding reports that it wrote the value into
    // the copy.
    if (m_fields.write(property, *copy, value))
        controller->slotModifySound(current, copy, SkinProperties::PropertiesElements(property));
}

void SkinSoundSection::playOrStop()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    // Stopping comes before the look at the selection, so a sound still playing can be stopped
    // after its selection is gone.
    if (m_player && m_player->isPlaying()) {
        m_player->stop();
        return;
    }
    const SkinSound *sound = model->selectedSound;
    if (!sound)
        return;
    // The player is made at the first preview and kept, so its signal is connected once.
    if (!m_player) {
        m_player = SoundPreviewPlayer::create(this);
        connect(m_player, &SoundPreviewPlayer::playingChanged, this, &SkinSoundSection::playingChanged);
    }
    if (!m_player->canPlay()) {
        m_previewButton->setEnabled(false);
        m_previewButton->setToolTip(panelText(QT_TRANSLATE_NOOP("SkinProperties", "There is no audio output to play the sound through.")));
        return;
    }
    m_player->play(sound->data);
}

void SkinSoundSection::playingChanged(bool playing)
{
    m_previewButton->setIcon(
        QIcon(playing ? QStringLiteral(":/images/media_stop.png") : QStringLiteral(":/images/media_play.png")));
}
