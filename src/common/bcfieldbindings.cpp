#include "common/bcfieldbindings.h"

namespace {

bool sameFraction(double a, double b)
{
    const float fa = float(a);
    const float fb = float(b);
    return std::fabs(fa - fb) * 100000.0f <= std::min(std::fabs(fa), std::fabs(fb));
}

// Maps read back from the document hold text; a form gives typed values.
bool sameMap(const QVariantMap &a, const QVariantMap &b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (it.value().toString() != b.value(it.key()).toString())
            return false;
    }
    return true;
}

} // namespace

bool bcfieldbindings::sameValue(const QVariant &value, const QVariant &stored, BcValueMatch match)
{
    if (match == BcValueMatch::Double)
        return qFuzzyCompare(value.toDouble(), stored.toDouble());
    if (match == BcValueMatch::Float)
        return sameFraction(value.toDouble(), stored.toDouble());
    switch (stored.metaType().id()) {
    case QMetaType::QColor: {
        const QColor a = value.value<QColor>();
        const QColor b = stored.value<QColor>();
        return a.rgba() == b.rgba() && a.isValid() == b.isValid();
    }
    case QMetaType::QVariantMap:
        return sameMap(value.toMap(), stored.toMap());
    case QMetaType::QStringList:
        return value.toStringList() == stored.toStringList();
    default:
        break;
    }
    if (!stored.isValid())
        return !value.isValid();
    // A text that is no number reads as zero, as the widget's own reading would take it.
    QVariant converted = value;
    converted.convert(stored.metaType());
    return converted == stored;
}
