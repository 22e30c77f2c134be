// A value given once or per side or corner (a border's width, radius or colour, a text's
// padding): its editor stands for three properties of the selected elements, the single
// value, the split mode and the four values, and an edit sends one step for each of them
// that differs from the current element.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/model/skinmodel2.h"
#include "skineditor/model/skinpropertyids.h"

#include <QObject>
#include <QVariant>

#include <memory>

class BcSkinController;
class SplitValuesWidget;

class SkinSplitValueRow : public QObject, public SkinPropertyIds
{
    Q_OBJECT

public:
    // filling is the panel's flag: raised while it fills its editors, when what the
    // editor reports is no edit.
    SkinSplitValueRow(SplitValuesWidget *widget, PropertiesElements single, PropertiesElements split,
                      PropertiesElements values, const bool &filling, const SkinModel2WPtr &model,
                      const std::weak_ptr<BcSkinController> &controller);

    SplitValuesWidget *widget() const { return m_widget; }
    // Shows what the selected elements have in common: the single value, the reference's
    // mode, and each of the four values the selection agrees on.
    void fill(const SkinModel2 &model, const SkinElementSPtr &reference);
    // Back to one value: the mode off, then the single value, as one "Modify Element" step.
    void reset(const QVariant &value);

private:
    void edited();

    SplitValuesWidget *m_widget;
    PropertiesElements m_single;
    PropertiesElements m_split;
    PropertiesElements m_values;
    // The four values are colours (else whole numbers).
    bool m_colors;
    const bool &m_filling;
    SkinModel2WPtr m_model;
    std::weak_ptr<BcSkinController> m_controller;
};
