/*
 * Builds three rows of timer settings in a grid and binds each editor to one property of the timer
 * elements. The constructor does nearly all the work: it creates the editors, fills the combos
 * with a translated text and a number as item data, and makes the bindings through which values
 * are shown and stored. The type combo also steers the timeout field, since each change of its
 * index runs typeChanged().
 */
#include "skineditor/properties/skintimersection.h"

#include "common/bcdoublespinbox.h"
#include "skin/skinelementtimer.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

namespace {

// Item data of the "Manual" entry; typeChanged() compares against it, so the entry and the test
// must use the same number.
constexpr int timerManual = 3;

} // namespace

SkinTimerSection::SkinTimerSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionTimer);
    QGridLayout *grid = this->grid(SkinProperties::SectionTimer);
    const auto isTimer = ofType(SkinTypeTimer);

    grid->addWidget(new QLabel(SkinProperties::tr("Type:"), body), 0, 0);
    m_type = new QComboBox(body);
    m_type->setObjectName(QStringLiteral("timerType"));
    m_type->addItem(SkinProperties::tr("Images Ready"), 0);
    m_type->addItem(SkinProperties::tr("Start"), 1);
    m_type->addItem(SkinProperties::tr("Player Inactive"), 2);
    m_type->addItem(SkinProperties::tr("Manual"), timerManual);
    grid->addWidget(m_type, 0, 1);
    // The first addItem() moves the index from -1 to 0 and emits this signal. Connecting after the
    // entries are in keeps typeChanged() from running at that point, while m_timeout is still
    // null.
    connect(m_type, &QComboBox::currentIndexChanged, this, &SkinTimerSection::typeChanged);
    bindElement(BcBoundWidget::of(m_type), mixedCombo(m_type), PropTimerType, isTimer);

    grid->addWidget(new QLabel(SkinProperties::tr("Timeout:"), body), 1, 0);
    m_timeout = new BcDoubleSpinBox(body);
    m_timeout->setObjectName(QStringLiteral("timerTimeout"));
    m_timeout->setDecimals(3);
    // 600 seconds become 600000 when stored as milliseconds, well within an int, and the three
    // decimals make the smallest input step one millisecond.
    m_timeout->setRange(0, 600);
    m_timeout->setSingleStep(1);
    auto *timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(m_timeout);
    timeoutRow->addWidget(new QLabel(SkinProperties::tr("seconds"), body));
    grid->addLayout(timeoutRow, 1, 1);
    // Stored in whole milliseconds: the nearest one, so that 1.001 s, which a double
    // holds as a little less, stays 1001 ms.
    bindElement(BcBoundWidget::of(m_timeout), mixedNumber(m_timeout), PropTimerTimeout, isTimer)
        .storing([](const QVariant &seconds) { return QVariant(int(std::llround(seconds.toDouble() * 1000.0))); })
        .showing([](const QVariant &milliseconds) { return QVariant(milliseconds.toInt() / 1000.0); });

    grid->addWidget(new QLabel(SkinProperties::tr("Repeat:"), body), 2, 0);
    auto *repeat = new QComboBox(body);
    repeat->setObjectName(QStringLiteral("timerRepeat"));
    repeat->addItem(SkinProperties::tr("One Time"), 0);
    repeat->addItem(SkinProperties::tr("Toggle"), 1);
    grid->addWidget(repeat, 2, 1);
    bindElement(BcBoundWidget::of(repeat), mixedCombo(repeat), PropTimerRepeat, isTimer);
    new SkinGridStacker(grid, &panel);
}

void SkinTimerSection::typeChanged()
{
    // With no current entry currentData() is invalid and toInt() gives 0, so the field stays
    // enabled.
    m_timeout->setEnabled(m_type->currentData().toInt() != timerManual);
}
