#pragma once

#include <atomic>
#include <memory>

// The one installed implementation of a platform or user-interface interface, which
// tests replace with a fake. Interface derives from BcReplaceable<Interface, Default>;
// Default is made on first use. Swapping is safe while other threads read it.
template <typename Interface, typename Default>
class BcReplaceable
{
public:
    static std::shared_ptr<Interface> current() { return std::atomic_load(&slot()); }

    // Installs another implementation; returns the previous one.
    static std::shared_ptr<Interface> setCurrent(std::shared_ptr<Interface> next)
    {
        return std::atomic_exchange(&slot(), std::move(next));
    }

private:
    static std::shared_ptr<Interface> &slot()
    {
        static std::shared_ptr<Interface> installed = std::make_shared<Default>();
        return installed;
    }
};
