#pragma once

#include <functional>
#include <utility>

namespace sorvel::features {

// A read-write view of a value some other object owns: the way a screen hands a part of its state to a sheet or a
// child view without handing over the whole screen. Copies refer to the same value.
template <typename T> struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;

    T operator()() const { return get(); }

    // A binding over a value that outlives every copy of the binding.
    static Binding over(T &value) {
        return Binding{[&value] { return value; }, [&value](T next) { value = std::move(next); }};
    }
};

} // namespace sorvel::features
