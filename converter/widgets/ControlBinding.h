#pragma once
// Binds dialog controls to fields of the settings record: one pair of
// functions fills the controls from a record and stores them back. A combo
// or radio group with nothing selected keeps the field's previous value; a
// stored index outside the control's items leaves nothing selected.

#include "globals.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include <functional>
#include <vector>

namespace sabrelune {

class TControlBindings
{
  public:
    void Combo(QComboBox* combo, uint8_t TGlobalVars::*field)
    {
        Add(
            [=](const TGlobalVars& v) {
                combo->setCurrentIndex(v.*field < combo->count() ? int(v.*field) : -1);
            },
            [=](TGlobalVars& v) {
                if (combo->currentIndex() >= 0)
                    v.*field = static_cast<uint8_t>(combo->currentIndex());
            });
    }
    // A radio group whose button ids are the indexes.
    void Group(QButtonGroup* group, uint8_t TGlobalVars::*field)
    {
        Add(
            [=](const TGlobalVars& v) {
                if (QAbstractButton* b = group->button(int(v.*field)))
                    b->setChecked(true);
            },
            [=](TGlobalVars& v) {
                if (group->checkedId() >= 0)
                    v.*field = static_cast<uint8_t>(group->checkedId());
            });
    }
    // A radio pair for a flag: the button of id 0 stands for true.
    void Pair(QButtonGroup* group, bool TGlobalVars::*field)
    {
        Add([=](const TGlobalVars& v) { group->button(v.*field ? 0 : 1)->setChecked(true); },
            [=](TGlobalVars& v) {
                if (group->checkedId() >= 0)
                    v.*field = group->checkedId() == 0;
            });
    }
    template <class T> void Slider(QSlider* slider, T TGlobalVars::*field)
    {
        Add([=](const TGlobalVars& v) { slider->setValue(int(v.*field)); },
            [=](TGlobalVars& v) { v.*field = static_cast<T>(slider->value()); });
    }
    void Spin(QSpinBox* spin, int32_t TGlobalVars::*field)
    {
        Add([=](const TGlobalVars& v) { spin->setValue(v.*field); },
            [=](TGlobalVars& v) { v.*field = spin->value(); });
    }
    void Check(QCheckBox* check, bool TGlobalVars::*field)
    {
        Add([=](const TGlobalVars& v) { check->setChecked(v.*field); },
            [=](TGlobalVars& v) { v.*field = check->isChecked(); });
    }
    void Text(QLineEdit* edit, QString TGlobalVars::*field)
    {
        Add([=](const TGlobalVars& v) { edit->setText(v.*field); },
            [=](TGlobalVars& v) { v.*field = edit->text(); });
    }

    void Load(const TGlobalVars& vars) const
    {
        for (const auto& b : bindings_)
            b.load(vars);
    }
    void Save(TGlobalVars& vars) const
    {
        for (const auto& b : bindings_)
            b.save(vars);
    }

  private:
    struct TBinding
    {
        std::function<void(const TGlobalVars&)> load;
        std::function<void(TGlobalVars&)> save;
    };
    void Add(std::function<void(const TGlobalVars&)> load, std::function<void(TGlobalVars&)> save)
    {
        bindings_.push_back({std::move(load), std::move(save)});
    }
    std::vector<TBinding> bindings_;
};

} // namespace sabrelune
