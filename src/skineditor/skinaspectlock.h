// The skin model's aspect-ratio lock, read wherever the model declares it: size edits
// keep an element's width-to-height ratio while it is on. A model without the lock reads
// as unlocked.
#pragma once

#include <type_traits>
#include <utility>

namespace skinaspectlock {

template<class Model, class = void>
struct Lock
{
    static bool get(const Model &) { return false; }
    static bool set(Model &, bool) { return false; }
};

template<class Model>
struct Lock<Model, std::void_t<decltype(std::declval<Model &>().aspectRatioLocked = true)>>
{
    static bool get(const Model &model) { return model.aspectRatioLocked; }
    static bool set(Model &model, bool on)
    {
        model.aspectRatioLocked = on;
        return true;
    }
};

} // namespace skinaspectlock

template<class Model>
bool aspectRatioLockOf(const Model &model)
{
    return skinaspectlock::Lock<Model>::get(model);
}

// False when the model has no lock to set.
template<class Model>
bool setAspectRatioLockOf(Model &model, bool on)
{
    return skinaspectlock::Lock<Model>::set(model, on);
}
