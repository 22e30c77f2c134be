// How a panel binds its widgets to stored settings: one line per field gives the widget,
// the setting, the undo text and the property kind (the undo command's merge id):
//
//     m_bindings.bind(m_x, TscConfigObjectCrop::Xpos, QT_TR_NOOP("Modify Crop X Position"), CropX);
//
// The bindings then fill every widget from the stored values, and turn the widgets back
// into one edit: the stored values with every field the user changed, named by the last
// changed field in binding order. A field counts as changed only while its widget shows
// something else than it was given, so a value a widget cannot show exactly (beyond its
// range, finer than its decimals, an entry it lacks) stays as stored through an edit of
// another field.
//
// Source is what holds the values: a settings record (read and written through the
// record's field table, see project/bcrecordfields.h) or a configuration node.
//
// A panel that edits several sources at once (the selected elements of a skin) fills the
// widgets from all of them, a widget showing that they differ where they do, and has each
// field's edit delivered on its own, with its kind and the value to store: the edit is
// then one command for that kind, and edits of the same kind merge.
#pragma once

#include "common/bcassert.h"
#include "common/bcboundwidget.h"
#include "config/bcsetting.h"

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// How two stored values count as equal.
enum class BcValueMatch {
    // Equal values; colours by their channels, maps by the texts they hold.
    Exact,
    // Doubles read back from the document: equal within twelve significant digits, zero
    // equals only zero.
    Double,
    // Fractions stored in single precision: equal within a relative 1e-5.
    Float
};

namespace bcfieldbindings {

bool sameValue(const QVariant &a, const QVariant &b, BcValueMatch match);

inline BcValueMatch matchOf(const BcSettingInfo &setting)
{
    switch (setting.kind()) {
    case BcSettingKind::Double:
        return BcValueMatch::Double;
    case BcSettingKind::Float:
        return BcValueMatch::Float;
    default:
        return BcValueMatch::Exact;
    }
}

} // namespace bcfieldbindings

// Where a bound value lives in a source, and how its values compare.
template <typename Source>
struct BcBindingTarget
{
    std::function<QVariant(const Source &)> read;
    std::function<void(Source &, const QVariant &)> write;
    BcValueMatch match = BcValueMatch::Exact;
};

// A declared setting of the node that is the source itself.
template <typename Node>
BcBindingTarget<Node> nodeSetting(const BcSettingInfo &setting)
{
    const BcSettingInfo *s = &setting;
    return {[s](const Node &node) { return s->readVariant(node); },
            [s](Node &node, const QVariant &value) { s->writeVariant(node, value); }, bcfieldbindings::matchOf(setting)};
}

// A declared setting of a child node of the source (an output's page or hotspot text).
template <typename Source, typename Owner, typename Child>
BcBindingTarget<Source> nodeSetting(Child *Owner::*child, const BcSettingInfo &setting)
{
    const BcSettingInfo *s = &setting;
    return {[s, child](const Source &source) {
                const Child *node = source.*child;
                return node ? s->readVariant(*node) : QVariant();
            },
            [s, child](Source &source, const QVariant &value) {
                if (Child *node = source.*child)
                    s->writeVariant(*node, value);
            },
            bcfieldbindings::matchOf(setting)};
}

// A declared setting in a source: the node itself, or the record member that its field
// table gives the setting (a record has a static fields() whose rows name their setting).
template <typename Source>
BcBindingTarget<Source> settingTarget(const BcSettingInfo &setting)
{
    if constexpr (std::is_base_of_v<BcConfigNode, Source>) {
        return nodeSetting<Source>(setting);
    } else {
        for (const auto &field : Source::fields()) {
            if (field.setting == &setting)
                return {field.get, field.set, bcfieldbindings::matchOf(setting)};
        }
        // A record without the setting: a binding that neither reads nor writes.
        BC_ASSERT_LOG(settingInRecord);
        return {[](const Source &) { return QVariant(); }, [](Source &, const QVariant &) {}, BcValueMatch::Exact};
    }
}

// A value a record holds that no single setting stores (a white balance computed from
// three stored gains).
template <typename Record, typename Value>
BcBindingTarget<Record> recordMember(Value Record::*member)
{
    const BcValueMatch match = std::is_floating_point_v<Value> ? BcValueMatch::Double : BcValueMatch::Exact;
    return {[member](const Record &record) { return QVariant::fromValue(record.*member); },
            [member](Record &record, const QVariant &value) { record.*member = value.value<Value>(); }, match};
}

// A value read and written through a pair of typed accessors of the source (or of a node
// it owns): a value no declaration describes as one setting, such as a list or a map.
template <typename Source, typename Owner, typename Value, typename Arg>
BcBindingTarget<Source> accessorPair(Value (Owner::*get)() const, void (Owner::*set)(Arg))
{
    using Stored = std::decay_t<Arg>;
    const BcValueMatch match = std::is_same_v<Value, float> ? BcValueMatch::Float
        : std::is_floating_point_v<Value>                  ? BcValueMatch::Double
                                                           : BcValueMatch::Exact;
    return {[get](const Source &source) { return QVariant::fromValue((source.*get)()); },
            [set](Source &source, const QVariant &value) { (source.*set)(value.value<Stored>()); }, match};
}

template <typename Source, typename Owner, typename Child, typename Value, typename Arg>
BcBindingTarget<Source> accessorPair(Child *Owner::*child, Value (Child::*get)() const, void (Child::*set)(Arg))
{
    const BcBindingTarget<Child> inner = accessorPair<Child>(get, set);
    return {[child, inner](const Source &source) {
                const Child *node = source.*child;
                return node ? inner.read(*node) : QVariant();
            },
            [child, inner](Source &source, const QVariant &value) {
                if (Child *node = source.*child)
                    inner.write(*node, value);
            },
            inner.match};
}

template <typename Source>
class BcFieldBindings
{
public:
    // One bound field.
    class Binding
    {
    public:
        // How a stored value shows in the widget, when not as it is (a gamma with two
        // decimals, a white balance in slider steps).
        Binding &showing(std::function<QVariant(const QVariant &)> toWidget)
        {
            m_toWidget = std::move(toWidget);
            return *this;
        }
        // How the widget's value is stored, when not as it is.
        Binding &storing(std::function<QVariant(const QVariant &)> fromWidget)
        {
            m_fromWidget = std::move(fromWidget);
            return *this;
        }
        // A switch is named by what it turns to: the text when turned off.
        Binding &offText(const char *text)
        {
            m_offText = text;
            return *this;
        }
        // How the values compare, when not as the setting's type says (a double the
        // document keeps in single precision).
        Binding &matching(BcValueMatch match)
        {
            m_target.match = match;
            return *this;
        }
        // The panel delivers this widget's edits by a path of its own (a timer, a slider
        // the box follows).
        Binding &editedByPanel()
        {
            m_connect = false;
            return *this;
        }
        // How the widget shows that the sources it is filled from differ (an emptied
        // number, a partly checked box); without it the widget keeps what it showed.
        Binding &mixedShowing(std::function<void()> showMixed)
        {
            m_showMixed = std::move(showMixed);
            return *this;
        }
        // Which sources an edit of the field is for; without it every source that holds
        // the value.
        Binding &servedWhen(std::function<bool(const Source &)> serves)
        {
            m_serves = std::move(serves);
            return *this;
        }
        // Writes what the value carries besides its own place in the source (the hand
        // cursor beside the cursor kind).
        Binding &alsoWriting(std::function<void(Source &, const QVariant &)> alsoWrite)
        {
            m_alsoWrite = std::move(alsoWrite);
            return *this;
        }

    private:
        friend class BcFieldBindings;

        QVariant stored(const QVariant &shown) const { return m_fromWidget ? m_fromWidget(shown) : shown; }

        BcBoundWidget m_widget;
        BcBindingTarget<Source> m_target;
        const char *m_text;
        const char *m_offText = nullptr;
        int m_kind;
        std::function<QVariant(const QVariant &)> m_toWidget;
        std::function<QVariant(const QVariant &)> m_fromWidget;
        std::function<void()> m_showMixed;
        std::function<bool(const Source &)> m_serves;
        std::function<void(Source &, const QVariant &)> m_alsoWrite;
        // What the widget was last given; invalid before the first fill, when the widget
        // is compared with the stored value.
        QVariant m_shown;
        bool m_connect = true;

        Binding(BcBoundWidget widget, BcBindingTarget<Source> target, const char *text, int kind)
            : m_widget(std::move(widget))
            , m_target(std::move(target))
            , m_text(text)
            , m_kind(kind)
        {
        }
    };

    // What the widgets make of the stored values.
    struct Edit
    {
        // Whether any field changed; the kind and text of the field that names the edit.
        bool made = false;
        int kind = 0;
        QString text;
        // Every changed field's kind, in binding order.
        QList<int> kinds;

        bool changed(int fieldKind) const { return kinds.contains(fieldKind); }
    };

    // Undo texts are translated in the context, the panel's class name.
    explicit BcFieldBindings(const char *context)
        : m_context(context)
    {
    }

    template <typename Widget>
    Binding &bind(Widget *widget, BcBindingTarget<Source> target, const char *text, int kind)
    {
        return bind(BcBoundWidget::of(widget), std::move(target), text, kind);
    }

    template <typename Widget>
    Binding &bind(Widget *widget, const BcSettingInfo &setting, const char *text, int kind)
    {
        return bind(BcBoundWidget::of(widget), settingTarget<Source>(setting), text, kind);
    }

    template <typename Widget, typename Owner, typename Child>
    Binding &bind(Widget *widget, Child *Owner::*child, const BcSettingInfo &setting, const char *text, int kind)
    {
        return bind(BcBoundWidget::of(widget), nodeSetting<Source>(child, setting), text, kind);
    }

    template <typename Widget, typename Owner, typename Value, typename Arg>
    Binding &bind(Widget *widget, Value (Owner::*get)() const, void (Owner::*set)(Arg), const char *text, int kind)
    {
        return bind(BcBoundWidget::of(widget), accessorPair<Source>(get, set), text, kind);
    }

    template <typename Widget, typename Owner, typename Child, typename Value, typename Arg>
    Binding &bind(Widget *widget, Child *Owner::*child, Value (Child::*get)() const, void (Child::*set)(Arg),
                  const char *text, int kind)
    {
        return bind(BcBoundWidget::of(widget), accessorPair<Source>(child, get, set), text, kind);
    }

    Binding &bind(BcBoundWidget widget, BcBindingTarget<Source> target, const char *text, int kind)
    {
        m_bindings.push_back(std::unique_ptr<Binding>(new Binding(std::move(widget), std::move(target), text, kind)));
        return *m_bindings.back();
    }

    // When more than one of the fields changes at once, the edit is named by the text and
    // kind given here (a default view set from column, row and state together).
    void combine(std::initializer_list<int> kinds, const char *text, int kind)
    {
        m_groups.push_back({QList<int>(kinds), text, kind});
    }

    // Every widget shows its stored value.
    void show(const Source &stored)
    {
        for (const auto &binding : m_bindings)
            showField(*binding, stored);
    }

    // The widget of the kind shows its stored value.
    void show(const Source &stored, int kind)
    {
        for (const auto &binding : m_bindings) {
            if (binding->m_kind == kind)
                showField(*binding, stored);
        }
    }

    // The value the widget of the kind shows is what the user asks for, even where it is
    // what the widget was given (a reset to a cell the box showed already).
    void markEdited(int kind)
    {
        for (const auto &binding : m_bindings) {
            if (binding->m_kind == kind)
                binding->m_shown = QVariant();
        }
    }

    // Writes every changed field into edited, which the caller starts as a copy of
    // stored; the edit tells which fields changed and which names the edit.
    Edit collect(const Source &stored, Source &edited) const
    {
        Edit edit;
        std::vector<const Binding *> changed;
        for (const auto &binding : m_bindings) {
            const Binding &b = *binding;
            const QVariant shown = b.m_widget.value();
            if (!shown.isValid() || (b.m_shown.isValid() && b.m_shown == shown))
                continue;
            const QVariant value = b.stored(shown);
            if (bcfieldbindings::sameValue(value, b.m_target.read(stored), b.m_target.match))
                continue;
            writeField(b, edited, value);
            changed.push_back(&b);
            edit.kinds << b.m_kind;
        }
        for (const Binding *b : changed) {
            edit.made = true;
            edit.kind = b->m_kind;
            const bool off = b->m_offText && !b->m_widget.value().toBool();
            edit.text = translated(off ? b->m_offText : b->m_text);
            for (const Group &group : m_groups) {
                if (!group.kinds.contains(b->m_kind))
                    continue;
                const auto inGroup = std::count_if(edit.kinds.cbegin(), edit.kinds.cend(),
                                                   [&group](int k) { return group.kinds.contains(k); });
                if (inGroup > 1) {
                    edit.kind = group.kind;
                    edit.text = translated(group.text);
                }
            }
        }
        return edit;
    }

    // Every widget's edits call the handler, but those the panel delivers itself.
    void connectEdits(QObject *receiver, const std::function<void()> &edited) const
    {
        for (const auto &binding : m_bindings) {
            if (binding->m_connect)
                binding->m_widget.connectEdited(receiver, edited);
        }
    }

    // Every widget shows the value its field has in the sources that hold it (whose
    // reading is valid), or that they differ. A field that the first source does not hold
    // is left as it is. The others are the range [begin, end) of pointers to sources.
    // Fields shown so are edited field by field (connectFieldEdits), not collected.
    template <typename Iterator>
    void showCommon(const Source &first, Iterator begin, Iterator end)
    {
        for (const auto &binding : m_bindings) {
            Binding &b = *binding;
            const QVariant value = b.m_target.read(first);
            if (!value.isValid())
                continue;
            bool agree = true;
            for (Iterator other = begin; agree && other != end; ++other) {
                const QVariant otherValue = b.m_target.read(**other);
                agree = !otherValue.isValid() || otherValue == value
                    || bcfieldbindings::sameValue(otherValue, value, b.m_target.match);
            }
            if (agree)
                b.m_widget.show(b.m_toWidget ? b.m_toWidget(value) : value);
            else if (b.m_showMixed)
                b.m_showMixed();
            b.m_shown = QVariant();
        }
    }

    // Each field's edit calls the handler with the field's kind and the value its widget
    // asks to store, but those the panel delivers itself.
    void connectFieldEdits(QObject *receiver, const std::function<void(int kind, const QVariant &value)> &edited) const
    {
        for (const auto &binding : m_bindings)
            connectFieldEdit(*binding, receiver, edited);
    }

    // The same for one field, connected now: before what is connected later to the same
    // signal of the widget.
    static void connectFieldEdit(const Binding &binding, QObject *receiver,
                                 const std::function<void(int kind, const QVariant &value)> &edited)
    {
        if (!binding.m_connect)
            return;
        const Binding *b = &binding;
        b->m_widget.connectEdited(receiver, [b, edited] { edited(b->m_kind, b->stored(b->m_widget.value())); });
    }

    // Writes the value of the field of the kind into target when the field serves it
    // (holds a value there and passes its servedWhen); false when it does not.
    bool write(int kind, Source &target, const QVariant &value) const
    {
        for (const auto &binding : m_bindings) {
            const Binding &b = *binding;
            if (b.m_kind != kind)
                continue;
            if (!b.m_target.read(target).isValid() || (b.m_serves && !b.m_serves(target)))
                return false;
            writeField(b, target, value);
            return true;
        }
        return false;
    }

    // What the widget of the kind was last given; invalid when it was never filled.
    QVariant shown(int kind) const
    {
        for (const auto &binding : m_bindings) {
            if (binding->m_kind == kind)
                return binding->m_shown;
        }
        return QVariant();
    }

    QString translated(const char *text) const { return QCoreApplication::translate(m_context, text); }

private:
    struct Group
    {
        QList<int> kinds;
        const char *text;
        int kind;
    };

    static void writeField(const Binding &binding, Source &target, const QVariant &value)
    {
        binding.m_target.write(target, value);
        if (binding.m_alsoWrite)
            binding.m_alsoWrite(target, value);
    }

    void showField(Binding &binding, const Source &stored)
    {
        const QVariant value = binding.m_target.read(stored);
        binding.m_widget.show(binding.m_toWidget ? binding.m_toWidget(value) : value);
        binding.m_shown = binding.m_widget.value();
    }

    const char *m_context;
    std::vector<std::unique_ptr<Binding>> m_bindings;
    std::vector<Group> m_groups;
};
