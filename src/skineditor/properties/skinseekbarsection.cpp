/*
 * Builds the editors for a seek bar's progress colours, playhead and media element, and binds them
 * with a guard on the seek bar type. Two editors need more than their own value: the size box
 * takes its range from the height of the bar, and the media box takes its list from the videos and
 * sounds of the skin. Both are therefore brought up to date as part of being filled. The media box
 * works with its text and not with a list index, so a name that is not listed can be entered and
 * shown.
 */
#include "skineditor/properties/skinseekbarsection.h"

#include "common/bccolorbutton.h"
#include "common/bcinfoicon.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementvideo.h"
#include "skin/skinsound.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinmediarows.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStringListModel>

#include <algorithm>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;
using namespace skinmediarows;

namespace {

// Every element below the start, in the order the element tree lists them.
void mediaWalkInTreeOrder(const SkinElementSPtr &start, const std::function<void(const SkinElement &)> &visit)
{
    if (!start)
        return;
    // Each child is visited before its own children, and the start itself is not visited: a root
    // with A, which holds A1, and B gives A, A1, B.
    for (const SkinElementSPtr &child : std::as_const(start->children)) {
        visit(*child);
        mediaWalkInTreeOrder(child, visit);
    }
}

} // namespace

SkinSeekbarSection::SkinSeekbarSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionSeekbar);
    QGridLayout *grid = this->grid(SkinProperties::SectionSeekbar);
    auto isSeekbar = [](const SkinElement &element) { return element.typeId() == SkinTypeSeekbar; };

    // The two progress colours are made with alpha and the playhead's colour without.
    auto colorButton = [&](bool alpha, PropertiesElements property) {
        auto *button = new BcColorButton;
        button->setParent(body);
        button->setShowAlpha(alpha);
        nameAfter(button, property);
        bindElement(BcBoundWidget::of(button), [button] { button->setColor(QColor(), true); }, property, isSeekbar);
        return button;
    };
    grid->addWidget(new QLabel(SkinProperties::tr("Playback Progress:"), body), 0, 0);
    grid->addWidget(colorButton(true, PropSeekbarPlaybackColor), 0, 1);
    grid->addWidget(new QLabel(SkinProperties::tr("Download Progress:"), body), 1, 0);
    grid->addWidget(colorButton(true, PropSeekbarDownloadColor), 1, 1);

    grid->addWidget(new QLabel(SkinProperties::tr("Playhead:"), body), 2, 0);
    grid->addWidget(new QLabel(SkinProperties::tr("Enabled:"), body), 2, 1);
    auto *playhead = new QCheckBox(body);
    nameAfter(playhead, PropPlayheadEnabled);
    grid->addWidget(playhead, 2, 2);
    bindElement(boundFlag(playhead), mixedFlag(playhead), PropPlayheadEnabled, isSeekbar);
    auto *colorLabel = new QLabel(SkinProperties::tr("Color:"), body);
    grid->addWidget(colorLabel, 3, 1);
    BcColorButton *playheadColor = colorButton(false, PropPlayheadColor);
    grid->addWidget(playheadColor, 3, 2);
    auto *sizeLabel = new QLabel(SkinProperties::tr("Size:"), body);
    grid->addWidget(sizeLabel, 4, 1);
    auto *size = new QSpinBox;
    // A spin box shows this text in place of its minimum, so the size 1 reads as "inside". It
    // depends on sizeRange keeping 1 as the lower limit.
    size->setSpecialValueText(SkinProperties::tr("inside"));
    nameAfter(size, PropPlayheadSize);
    grid->addWidget(mediaBoxed(size, body), 4, 2);
    // Any size up to the bar's height draws the playhead inside the bar; a larger one
    // sticks out of it. A stored size shows as stored.
    auto sizeRange = [this, size] {
        // The bar is the first selected element or, with nothing selected, the container that has
        // been entered. Anything else leaves the pointer null and the range at its default.
        const SkinModel2SPtr model = this->model();
        SkinElementSPtr reference = model ? model->selectedElements.value(0) : nullptr;
        if (!reference && model && model->containerEntered)
            reference = model->enteredContainer();
        const auto *bar = dynamic_cast<const SkinElementSeekbar *>(reference.get());
        // A bar 30 high gives 1 to 99, one 240 high gives 1 to 240, and no bar gives 1 to 99.
        size->setRange(1, std::max(bar ? int(bar->height()) : 0, 99));
    };
    bindElement(showingAlso(BcBoundWidget::of(size), sizeRange, {}),
                [sizeRange, size] {
                    // The range is set here as well, so that it does not stay at the height of an
                    // earlier selection.
                    sizeRange();
                    mixedNumber(size)();
                },
                PropPlayheadSize, isSeekbar);
    // A partly checked box, as for a selection of bars with and without a playhead, keeps the
    // editors enabled; only a clear one disables them.
    enableWithCheckBox(playhead, {colorLabel, playheadColor, sizeLabel, size},
                       [](Qt::CheckState state) { return state != Qt::Unchecked; });

    grid->addWidget(new QLabel(SkinProperties::tr("Media Element:"), body), 5, 0);
    auto *media = new QComboBox;
    media->setEditable(true);
    media->setMinimumWidth(140);
    // The combo box owns the list model, so the pointer captured below lives as long as the box.
    auto *choices = new QStringListModel(media);
    media->setModel(choices);
    nameAfter(media, PropSeekbarMediaElement);
    auto *hint = new BcInfoIcon(SkinProperties::tr("Select any audio or video element from the skin or project.\n"
                                                   "YouTube or Vimeo videos cannot be controlled with a seekbar."),
                                QString(), QString());
    grid->addWidget(mediaBoxed(media, body, hint), 5, 1, 1, 2);
    // The list changes with the skin's videos and sounds; it is put in only when it differs,
    // so typing in the box is never disturbed.
    auto refreshChoices = [this, choices] {
        const QStringList now = mediaChoices();
        if (choices->stringList() != now)
            choices->setStringList(now);
    };
    bindElement(BcBoundWidget(
                    media, [media] { return QVariant(media->currentText()); },
                    [media, refreshChoices](const QVariant &value) {
                        // The list is refreshed before the text is set, because replacing the
                        // entries can change the current text of the box.
                        refreshChoices();
                        // Setting an equal text again would move the cursor while the user types.
                        if (media->currentText() != value.toString())
                            media->setEditText(value.toString());
                    },
                    [media](QObject *receiver, const std::function<void()> &edited) {
                        // This signal covers both typing and picking from the list, so either
                        // counts as an edit.
                        return connect(media, &QComboBox::currentTextChanged, receiver, [edited] { edited(); });
                    }),
                [media, refreshChoices] {
                    refreshChoices();
                    media->setEditText(QString());
                },
                PropSeekbarMediaElement, isSeekbar);
    new SkinGridStacker(grid, &panel);
}

QStringList SkinSeekbarSection::mediaChoices() const
{
    const SkinModel2SPtr model = this->model();
    // Without a model the list is empty, without even the fixed last entry.
    if (!model)
        return {};
    QStringList choices;
    // The web services play in their own frames, out of a seek bar's reach.
    mediaWalkInTreeOrder(model->rootElement, [&choices](const SkinElement &element) {
        const auto *video = dynamic_cast<const SkinElementVideo *>(&element);
        if (video && video->videoType != videoYoutube && video->videoType != videoVimeo)
            choices << video->id();
    });
    // Sounds are gathered apart so that only they are sorted, while videos keep the order of the
    // tree. Videos v2, v1 and sounds b, a give v2, v1, a, b, _background.
    QStringList sounds;
    for (const SkinSoundSPtr &sound : std::as_const(model->sounds))
        sounds << sound->id;
    // Plain string comparison puts capitals first, so "Zoom" comes before "apple".
    std::sort(sounds.begin(), sounds.end());
    return choices << sounds << QStringLiteral("_background");
}
