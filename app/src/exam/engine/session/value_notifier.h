#pragma once

#include <QObject>
#include <concepts>
#include <utility>

namespace quorlan {

// The signal half of ValueNotifier: templates cannot carry Q_OBJECT.
class ValueNotifierBase : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool isDisposed() const { return disposed_; }

    // Drops every listener; later changes are kept but told to no one.
    void dispose();

signals:
    void changed();

protected:
    void notify() {
        if (!disposed_)
            emit changed();
    }

private:
    bool disposed_ = false;
};

// A value that tells its listeners when it changes. Listeners connect to
// changed() and read value(). A value of a type with equality is replaced
// quietly when the new one is equal; a type without equality notifies on
// every set (each set is a new value).
template <class T> class ValueNotifier : public ValueNotifierBase {
public:
    explicit ValueNotifier(T initial = T{}, QObject *parent = nullptr)
        : ValueNotifierBase(parent)
        , value_(std::move(initial)) {}

    const T &value() const { return value_; }

    void set(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (value == value_)
                return;
        }
        value_ = std::move(value);
        notify();
    }

private:
    T value_;
};

} // namespace quorlan
